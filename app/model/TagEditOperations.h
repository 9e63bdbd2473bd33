#pragma once

class AudioFileSelection;
class ModelUpdateOperation;
class ModifiedSelectionTracker;
class QObject;

// The operations that delete tags and revert them to what was saved, over a cell selection.
class TagEditOperations
{
public:
    TagEditOperations() = delete;

    // What the operations work on.
    enum class Context {
        Cut = 0, // the selected cells, after they were copied to the clipboard
        Selection = 1, // the selected cells
        EntireTag = 2 // the whole tags of the files with a selected cell
    };

    // The operations, owned by parent. Delete: Cut and Selection remove the items of every
    // selected tag field (file and audio attribute cells are left alone), EntireTag empties the
    // tags. Revert: the same cells, or the whole tags, get copies of the items of the saved tag the
    // tracker holds (none when it holds no saved tag, or without a tracker).
    static ModelUpdateOperation* deleteTagsOperation(AudioFileSelection const& selection, Context context,
                                                     QObject* parent);
    static ModelUpdateOperation* revertTagsOperation(AudioFileSelection const& selection,
                                                     ModifiedSelectionTracker const* tracker, Context context,
                                                     QObject* parent);

private:
    static constexpr unsigned int cutSelectionId = 0x1e6ca4db;
    static constexpr unsigned int deleteSelectedTagsId = 0xd01467e3;
    static constexpr unsigned int deleteEntireTagsId = 0xfd93b849;
    static constexpr unsigned int revertSelectedChangesId = 0x4a7a3e86;
    static constexpr unsigned int revertAllChangesId = 0x777b5c40;
};
