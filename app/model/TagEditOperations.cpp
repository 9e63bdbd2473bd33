/*
 * Builds undoable operations that delete tag items or put back the saved ones, without applying
 * them. For each file of the selection, the operation hands out a new tag, which is edited here in
 * place: either field by field for the selected cells, or as a whole. The caller gets the finished
 * operation with its description set and still has to run it, for example through the operation
 * queue.
 */
#include "app/model/TagEditOperations.h"

#include "app/model/AudioFileSelection.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

namespace {

// Removes every item of the tag.
void emptyTagItems(AudioTag* tag)
{
    // The keys are a separate list, so removing items does not disturb the loop.
    for (TagItemType const type : tag->tagItemGroups().keys())
        tag->removeTagItems(type);
}

} // namespace

ModelUpdateOperation* TagEditOperations::deleteTagsOperation(AudioFileSelection const& selection, Context context,
                                                             QObject* parent)
{
    auto* operation = new ModelUpdateOperation(selection, parent);
    for (AudioFile const* file : selection.audioFiles()) {
        AudioTag* tag = operation->newAudioTag(file);
        if (context == Context::EntireTag) {
            emptyTagItems(tag);
            continue;
        }
        // Selected cells that are not tag fields are passed over, so a file with only such cells
        // selected keeps its tag items.
        for (ModelDataType const& dataType : selection.selectedDataTypeSet(file)) {
            if (dataType.isTagItem())
                tag->removeTagItems(TagItemType(dataType.type));
        }
    }
    // Cut and Selection remove the same items; they differ only in the description the user sees.
    unsigned int const description = context == Context::Cut         ? cutSelectionId
                                     : context == Context::Selection ? deleteSelectedTagsId
                                                                     : deleteEntireTagsId;
    operation->setDescription(UiString(description).toString(false));
    return operation;
}

ModelUpdateOperation* TagEditOperations::revertTagsOperation(AudioFileSelection const& selection,
                                                             ModifiedSelectionTracker const* tracker, Context context,
                                                             QObject* parent)
{
    auto* operation = new ModelUpdateOperation(selection, parent);
    for (AudioFile const* file : selection.audioFiles()) {
        AudioTag* tag = operation->newAudioTag(file);
        // Without a saved tag the code below still runs, and the reverted fields end up empty.
        AudioTag const* saved = tracker ? tracker->savedTag(file) : nullptr;
        if (context == Context::Selection) {
            for (ModelDataType const& dataType : selection.selectedDataTypeSet(file)) {
                if (!dataType.isTagItem())
                    continue;
                auto const type = TagItemType(dataType.type);
                // Each selected field is replaced as a whole. A field absent from the saved tag
                // gets an empty list, which removes a value added since.
                QList<TagItem*> copies;
                if (saved) {
                    for (TagItem const* item : saved->tagItems(type))
                        copies.append(item->clone(tag));
                }
                tag->setTagItems(type, copies);
            }
            continue;
        }
        // Emptying comes first because the saved items are appended; otherwise the current items
        // would stay beside them.
        emptyTagItems(tag);
        if (saved) {
            // Clones are used so that the saved tag keeps its own items and can serve a later
            // revert.
            for (TagItem const* item : saved->tagItems())
                tag->appendTagItem(item->clone(tag));
        }
    }
    operation->setDescription(
        UiString(context == Context::Selection ? revertSelectedChangesId : revertAllChangesId).toString(false));
    return operation;
}
