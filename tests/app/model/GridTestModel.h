#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QItemSelection>
#include <QtCore/QObject>
#include <QtGui/QStandardItemModel>

class AudioFile;
class AudioTag;

// A file table for the command tests: one row per file, one column per data type, over an item
// model of the same shape. Applies tag updates to the files as the table model does (a clone of
// the new tag for apply and redo, of the old tag or no tag for undo).
class GridTestModel : public QObject, public IAudioFileModel
{
    Q_OBJECT

public:
    GridTestModel(QList<AudioFile*> const& files, QList<ModelDataType> const& columns, QObject* parent = nullptr);

    // Files with a title, an artist and an album ("t<i>", "a<i>", "b<i>"), owned by parent.
    static QList<AudioFile*> makeFiles(int count, QObject* parent);
    // The combined tag of the file; made when missing.
    static AudioTag* tagOf(AudioFile* file);
    static QString text(AudioFile const* file, TagItemType type);

    QList<AudioFile*> const& files() const { return _files; }
    // The cells (row, column) as an item selection of single-cell ranges.
    QItemSelection cells(QList<QPair<int, int>> const& cells) const;
    QItemSelection rect(int top, int left, int bottom, int right) const;

    QList<ModelDataType> columns() const override { return _columns; }
    void setColumns(QList<ModelDataType> const& columns) override { _columns = columns; }
    void insert_E(ModelInsertOperation*, OperationApplyType) override {}
    void update_E(ModelUpdateOperation* operation, OperationApplyType type) override;
    void remove_E(ModelRemoveOperation*, OperationApplyType) override {}
    QAbstractItemModel* itemModel() override { return &_items; }
    AudioFileModelData* dataSource() const override { return nullptr; }
    QList<AudioFile const*> rows() const override;
    AudioFile const* audioFile(QModelIndex const& index) const override { return _files.value(index.row()); }
    ModelDataType dataType(QModelIndex const& index) const override { return _columns.value(index.column()); }
    MimeDataEntry* mimeData(QModelIndex const&, QObject*) const override { return nullptr; }
    bool isInPlaceEditable(QModelIndex const&) const override { return false; }
    AudioFileSelection audioFileSelection(QItemSelection const& selection) override;
    QItemSelection itemSelection(AudioFileSelection const&) const override { return {}; }
    void setHighlight(AudioFileHighlightType, QItemSelection const&) override {}

    // The selection the last applied or undone operation asked to select, as the table would.
    AudioFileSelection lastSelected;

private:
    QList<AudioFile*> _files;
    QList<ModelDataType> _columns;
    QStandardItemModel _items;
};
