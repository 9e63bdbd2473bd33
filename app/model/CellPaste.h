#pragma once

#include "quillkit/model/TagItemType.h"

#include <QtCore/QItemSelection>

class AudioFileSelection;
class IAudioFileModel;
class MimeDataEntry;
class ModelUpdateOperation;
class QAbstractItemModel;
class QObject;

// The model side of the paste and swap commands: which cells a paste writes, the operation that
// tiles clipboard data over them, and the operation that swaps two tag fields.
class CellPaste
{
public:
    CellPaste() = delete;

    // The cells a grid of the size pastes into. A rectangular selection grows, without leaving the
    // table, to hold at least one copy of the grid (it never shrinks); any other selection stays
    // as it is, and takes only a single value: for a larger grid it throws Exception 0xaed23169
    // (logged).
    static QItemSelection target_E(QItemSelection const& selection, QAbstractItemModel const* itemModel,
                                   int gridRows, int gridColumns);

    // The operation that pastes the clipboard data (a grid of entries in row-major order, or one
    // value) into the cells of the selection on the model's item model, owned by parent; its
    // description, select-on-apply flag and the warnings of failed columns are set. Target cell
    // (i, j) of each range, counted from its top-left cell, takes grid cell (i mod rows, j mod
    // columns); an empty grid slot clears its cell. A column that is no tag field, or in which no
    // cell took a value, is reported once per data type. Throws Exception 0xaed23169 (see
    // target_E) or 0x42a381ce (logged) when no cell took data.
    static ModelUpdateOperation* pasteOperation_E(IAudioFileModel* model, QItemSelection const& selection,
                                                  MimeDataEntry const* root, QObject* parent);

    // The operation that exchanges, in every file of the selection, the values of the two tag
    // fields, owned by parent, with its description and select-on-apply flag. A value the other
    // field cannot hold is dropped.
    static ModelUpdateOperation* swapOperation(AudioFileSelection const& selection, TagItemType source,
                                               TagItemType target, QObject* parent);

private:
    static constexpr unsigned int pasteSelectionId = 0xc6c7e335;
    static constexpr unsigned int swapForFilesId = 0x9de131e0;
    static constexpr unsigned int notRectangularId = 0xaed23169;
    static constexpr unsigned int clipboardIncompatibleId = 0x42a381ce;
    static constexpr unsigned int columnPasteFailedId = 0xbe02c946;
    static constexpr unsigned int somePastesFailedId = 0x85744372;
};
