#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class AudioFile;
class AudioTag;
class TagItem;

// A file table for the editors' tests: applies tag updates to the files as the table model does
// (a clone of the new tag on apply and redo, of the old tag or none on undo) and counts them.
class EditorTestModel : public IAudioFileModel
{
public:
    EditorTestModel() = default;
    virtual ~EditorTestModel() = default;

    int updates = 0;

    QList<ModelDataType> columns() const override { return {}; }
    void setColumns(QList<ModelDataType> const&) override {}
    void insert_E(ModelInsertOperation*, OperationApplyType) override {}
    void update_E(ModelUpdateOperation* operation, OperationApplyType type) override;
    void remove_E(ModelRemoveOperation*, OperationApplyType) override {}
    QAbstractItemModel* itemModel() override { return nullptr; }
    AudioFileModelData* dataSource() const override { return nullptr; }
    QList<AudioFile const*> rows() const override { return {}; }
    AudioFile const* audioFile(QModelIndex const&) const override { return nullptr; }
    ModelDataType dataType(QModelIndex const&) const override { return {}; }
    MimeDataEntry* mimeData(QModelIndex const&, QObject*) const override { return nullptr; }
    bool isInPlaceEditable(QModelIndex const&) const override { return false; }
    AudioFileSelection audioFileSelection(QItemSelection const&) override { return AudioFileSelection(this); }
    QItemSelection itemSelection(AudioFileSelection const&) const override;
    void setHighlight(AudioFileHighlightType, QItemSelection const&) override {}
};

namespace EditorFixture {

// English texts, once per process.
void useEnglishTexts();
// A file on a path that need not exist, with a combined tag (no tag for an empty list), owned by
// parent. values: pairs of item type and value, in tag order.
AudioFile* file(QString const& path, QList<QPair<TagItemType, QVariant>> const& values, QObject* parent);
// A file whose combined tag holds the given items (taken over), in order.
AudioFile* fileWithItems(QString const& path, QList<TagItem*> const& items, QObject* parent);
// The cells of the files in the column of the type.
AudioFileSelection cells(EditorTestModel* model, QList<AudioFile*> const& files, TagItemType type);
// The display texts of the file's items of the type, in order; "<no tag>" without a tag.
QStringList texts(AudioFile const* file, TagItemType type);
// The types of the file's items in tag order, as numbers.
QList<int> itemOrder(AudioFile const* file);

} // namespace EditorFixture
