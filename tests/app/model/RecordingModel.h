#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"

#include <QtCore/QItemSelection>
#include <QtCore/QSet>
#include <QtCore/QStringList>

// A table model for the operations' tests: records each call of the three operation entries
// ("insert 0", "update 2", ...), keeps the set of files in the table as inserts and removes change
// it, and applies updates to the files as the table model does (a clone of the new tag for apply
// and redo, of the old tag or no tag for undo). Throws when told to.
class RecordingModel : public IAudioFileModel
{
public:
    RecordingModel() = default;
    virtual ~RecordingModel() = default;

    QStringList calls;
    bool throwOnCall = false;
    // The files in the table.
    QSet<AudioFile*> table;

    QList<ModelDataType> columns() const override { return _columns; }
    void setColumns(QList<ModelDataType> const& columns) override { _columns = columns; }
    void insert_E(ModelInsertOperation* operation, OperationApplyType type) override;
    void update_E(ModelUpdateOperation* operation, OperationApplyType type) override;
    void remove_E(ModelRemoveOperation* operation, OperationApplyType type) override;
    QAbstractItemModel* itemModel() override { return nullptr; }
    AudioFileModelData* dataSource() const override { return nullptr; }
    QList<AudioFile const*> rows() const override { return {}; }
    AudioFile const* audioFile(QModelIndex const&) const override { return nullptr; }
    ModelDataType dataType(QModelIndex const&) const override { return {}; }
    MimeDataEntry* mimeData(QModelIndex const&, QObject*) const override { return nullptr; }
    bool isInPlaceEditable(QModelIndex const&) const override { return false; }
    AudioFileSelection audioFileSelection(QItemSelection const&) override { return AudioFileSelection(this); }
    QItemSelection itemSelection(AudioFileSelection const&) const override { return {}; }
    void setHighlight(AudioFileHighlightType, QItemSelection const&) override {}

private:
    void record(char const* what, OperationApplyType type);

    QList<ModelDataType> _columns;
};
