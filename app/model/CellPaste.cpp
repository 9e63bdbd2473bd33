/*
 * Builds the update operations for pasting and swapping, and leaves applying them to the caller.
 * For a paste, target_E first settles the cells; pasteOperation_E then walks them column by column
 * and puts each converted clipboard entry into the tag that the operation hands out for the file.
 * A cell whose conversion fails is skipped and the rest go on, so the paste as a whole fails only
 * when the selection does not suit the grid or no cell took anything.
 */
#include "app/model/CellPaste.h"

#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/MimeDataEntry.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QAbstractItemModel>

#include <algorithm>

QItemSelection CellPaste::target_E(QItemSelection const& selection, QAbstractItemModel const* itemModel,
                                   int gridRows, int gridColumns)
{
    // A size of zero or less counts as one cell.
    gridRows = std::max(gridRows, 1);
    gridColumns = std::max(gridColumns, 1);
    // Overlapping ranges would count their shared cells twice; the simplified form tells the shape.
    if (selection.isEmpty() || !ItemSelectionUtil::isRectangular(ItemSelectionUtil::simplified(selection))) {
        if (gridRows > 1 || gridColumns > 1)
            throw Exception(notRectangularId);
        // An empty selection comes back empty here when the grid is a single value;
        // pasteOperation_E turns that into its own exception.
        return selection;
    }
    QRect rect = ItemSelectionUtil::boundingRect(selection);
    QModelIndex const parent = selection.first().parent();
    int const rowCount = itemModel->rowCount(parent);
    int const columnCount = itemModel->columnCount(parent);
    // Grown to the grid's size, then cut at the table's edge. With rows 2 to 3 selected, a grid of
    // 4 rows and a table of 5, the bottom is max(3, 5) = 5, cut to 4: rows 2 to 4 take grid rows 0
    // to 2, and grid row 3 is not pasted.
    rect.setBottom(std::min(rowCount - 1, std::max(rect.bottom(), rect.top() + gridRows - 1)));
    rect.setRight(std::min(columnCount - 1, std::max(rect.right(), rect.left() + gridColumns - 1)));
    return ItemSelectionUtil::fromBoundingRect(itemModel, rect, parent);
}

ModelUpdateOperation* CellPaste::pasteOperation_E(IAudioFileModel* model, QItemSelection const& selection,
                                                  MimeDataEntry const* root, QObject* parent)
{
    int const gridRows = std::max(root->rows(), 1);
    int const gridColumns = std::max(root->columns(), 1);
    // Without children the root itself is the value, and every target cell takes it.
    bool const single = root->children().isEmpty();
    QAbstractItemModel* itemModel = model->itemModel();
    QItemSelection const target = target_E(selection, itemModel, gridRows, gridColumns);
    if (target.isEmpty())
        throw Exception(clipboardIncompatibleId);

    // The converted items live under the scratch object until a tag takes them.
    QObject scratch;
    // Held by the scratch object at first, so that an exception thrown further down deletes the
    // operation as well.
    auto* operation = new ModelUpdateOperation(model->audioFileSelection(target), &scratch);
    QList<ModelDataType> const columns = model->columns();
    QList<ModelDataType> failedColumns;
    bool pasted = false;
    bool anyFailed = false;
    for (QItemSelectionRange const& range : target) {
        for (int column = range.left(), j = 0; column <= range.right(); ++column, ++j) {
            ModelDataType const dataType = columns.value(column);
            bool columnTook = false;
            if (dataType.isTagItem()) {
                auto const type = TagItemType(dataType.type);
                for (int row = range.top(), i = 0; row <= range.bottom(); ++row, ++i) {
                    AudioFile const* file = model->audioFile(itemModel->index(row, column, range.parent()));
                    // In a grid of 2 rows and 3 columns, target cell (3, 4) takes entry (3 % 2) *
                    // 3 + 4 % 3 = 4. An index past the end of the list gives null, which clears
                    // the cell like an empty slot.
                    MimeDataEntry const* source = single
                        ? root
                        : root->children().value((i % gridRows) * gridColumns + j % gridColumns);
                    try {
                        AudioTag* tag = operation->newAudioTag(file);
                        if (source)
                            tag->setTagItems(type, source->toTagItems_E(type, &scratch));
                        else
                            tag->removeTagItems(type);
                        // Clearing a cell counts as well, so a column that meets only empty slots
                        // is not reported as failed.
                        columnTook = true;
                    } catch (Exception const&) {
                        // The cell keeps its value; the conversion logged why.
                    }
                }
            }
            // One cell that took its value is enough for the column; its other cells may have
            // failed without a warning from here. The verdict is per range, so a data type can
            // succeed in one range and be reported for another.
            if (columnTook) {
                pasted = true;
                continue;
            }
            anyFailed = true;
            if (!failedColumns.contains(dataType)) {
                failedColumns.append(dataType);
                Logger::logWarning(columnPasteFailedId, {toUiString(dataType).toString(true)});
            }
        }
    }
    // The warnings of the single columns have been logged by now; this exception comes on top of
    // them.
    if (!pasted)
        throw Exception(clipboardIncompatibleId);
    if (anyFailed)
        Logger::logWarning(somePastesFailedId);
    operation->setDescription(UiString(pasteSelectionId).toString(false));
    operation->setSelectOnApply(true);
    // Moves the operation out of the scratch object, whose destructor would otherwise delete it on
    // return.
    operation->setParent(parent);
    return operation;
}

ModelUpdateOperation* CellPaste::swapOperation(AudioFileSelection const& selection, TagItemType source,
                                               TagItemType target, QObject* parent)
{
    auto* operation = new ModelUpdateOperation(selection, parent);
    QList<AudioFile const*> const files = selection.audioFiles();
    for (AudioFile const* file : files) {
        AudioTag* tag = operation->newAudioTag(file);
        // Both lists are read before either field is written: after the first write the source
        // field holds the target's values, and reading it then would leave both fields the same.
        QList<QVariant> const sourceValues = tag->tagValues(source);
        QList<QVariant> const targetValues = tag->tagValues(target);
        tag->setTagValues(source, targetValues, false);
        tag = operation->newAudioTag(file);
        tag->setTagValues(target, sourceValues, false);
    }
    operation->setDescription(UiString(swapForFilesId)
                                  .arg(toUiString(source))
                                  .arg(toUiString(target))
                                  .arg(qlonglong(files.size()))
                                  .toString(false));
    operation->setSelectOnApply(true);
    return operation;
}
