#pragma once

#include "app/model/AudioFileHighlightType.h"
#include "app/model/ModelDataType.h"
#include "app/model/OperationApplyType.h"

#include <QtCore/QList>

class AudioFile;
class AudioFileModelData;
class AudioFileSelection;
class MimeDataEntry;
class ModelInsertOperation;
class ModelRemoveOperation;
class ModelUpdateOperation;
class QAbstractItemModel;
class QItemSelection;
class QModelIndex;
class QObject;

// What every part of the program works with of the file table: the table model and its
// sort/filter proxy implement it. A cell selection is bound to one implementation, and a model
// operation applies itself through the implementation of its selection without knowing which one
// it is. Implementations declare the signals modelChanged(), selectionChanged(QItemSelection) and
// selectionUpdated().
class IAudioFileModel
{
public:
    // The data types of the columns, in column order.
    virtual QList<ModelDataType> columns() const = 0;
    virtual void setColumns(QList<ModelDataType> const& columns) = 0;

    // Called only by the model operations, with the operation and why it runs; may throw.
    virtual void insert_E(ModelInsertOperation* operation, OperationApplyType type) = 0;
    virtual void update_E(ModelUpdateOperation* operation, OperationApplyType type) = 0;
    virtual void remove_E(ModelRemoveOperation* operation, OperationApplyType type) = 0;

    // The Qt model to show.
    virtual QAbstractItemModel* itemModel() = 0;
    // The one store of loaded files behind the table.
    virtual AudioFileModelData* dataSource() const = 0;
    // The file of each row, in row order.
    virtual QList<AudioFile const*> rows() const = 0;
    // The file of the index's row and the data type of its column; the index must be a valid
    // index of this model.
    virtual AudioFile const* audioFile(QModelIndex const& index) const = 0;
    virtual ModelDataType dataType(QModelIndex const& index) const = 0;
    // The clipboard data of one cell, owned by parent; null when the cell has none.
    virtual MimeDataEntry* mimeData(QModelIndex const& index, QObject* parent) const = 0;
    virtual bool isInPlaceEditable(QModelIndex const& index) const = 0;
    // The cells of an item selection of this model, and back: the shown cells of a cell selection.
    virtual AudioFileSelection audioFileSelection(QItemSelection const& selection) = 0;
    virtual QItemSelection itemSelection(AudioFileSelection const& selection) const = 0;
    virtual void setHighlight(AudioFileHighlightType type, QItemSelection const& selection) = 0;

protected:
    ~IAudioFileModel() = default;
};
