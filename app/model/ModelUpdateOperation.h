#pragma once

#include "app/model/ModelOperation.h"
#include "app/model/UpdateType.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>

#include <vector>

class AudioTag;
class TagItem;
class UpdateSet;

// Changes the tags of loaded files: per file the tag it is to get, filled through newAudioTag()
// before the operation is handed to the operation queue (it may be filled in a worker thread and
// moved to the GUI thread then). Until it is first applied, the old tag is the file's current
// one. Applying, undoing and redoing exchange the file's tag object with the one the operation
// keeps, through the model: the file gets the new items (apply, redo) or the old ones back
// (undo), the very objects it had, in another tag object than before the step, and the operation
// keeps the other. So no step copies a tag or moves its items, and an undo restores exactly what
// the apply replaced.
class ModelUpdateOperation : public ModelOperation
{
    Q_OBJECT

public:
    explicit ModelUpdateOperation(AudioFileSelection const& selection, QObject* parent = nullptr);

    // The file's editable new tag, a copy of the items of its current tag made by the first call
    // for the file (a new empty tag for a file without one); later calls return the same tag.
    // Every call marks the modified cells for a rebuild, so callers fetch the tag before each
    // change they make. Once the operation has run it takes no changes: the call then gives a
    // copy of the file's new items (made once per file) that changes nothing.
    AudioTag* newAudioTag(AudioFile const* file);
    // Whether the operation has an entry for the file.
    bool hasEntry(AudioFile const* file) const { return _entryIndexes.contains(file); }
    // The files with an entry, in the order of the entries (of their first newAudioTag()).
    QList<AudioFile const*> audioFiles() const;
    // The items of the type in the file's old tag, in tag order; empty when the operation has no
    // entry for the file or the file had no tag.
    QList<TagItem const*> oldTagItems(AudioFile const* file, TagItemType type) const;
    // The old and the new tag of the file; the old one is null when the file had (or, before the
    // operation is applied, has) no tag, both are null for a file without an entry.
    AudioTag const* oldTag(AudioFile const* file) const;
    AudioTag const* newTag(AudioFile const* file) const;
    // The tag whose items the file had before the operation last ran (its old tag after apply and
    // redo, its new one after undo); null when the file had no tag then or the operation has not
    // run.
    AudioTag const* replacedTag(AudioFile const* file) const;

    // Puts the new items into the files (apply, redo) or the old ones back (undo), each time in
    // another tag object of the file; the tags they replace stay with the operation. Nothing
    // happens when the files hold that side already. For the model's update_E, in the files'
    // thread.
    void putTagsIntoFiles(OperationApplyType type);

    // The cells whose value the operation changes: per file the tag item types whose items differ
    // between its old and new tag.
    AudioFileSelection modifiedSelection() const;
    // Makes the next modifiedSelection() compare the tags again (the model calls it before it
    // puts the new tags in; within apply_E(), which compares them first, it changes nothing).
    // Once the operation has run, its steps only hand tags back and forth, and the changed cells
    // stay those of the first apply.
    void setModifiedSelectionStale()
    {
        if (!_applied && !_comparedForStep)
            _stale = true;
    }

    // Whether the changed cells become the table's selection when the operation is first applied
    // (they always do after undo and redo).
    bool selectOnApply() const { return _selectOnApply; }
    void setSelectOnApply(bool select) { _selectOnApply = select; }

    // The items the file will have for the type under the update type: items of the old or the
    // new tag (not copies); empty when the operation holds no entry for the file. Pictures are
    // judged per picture type.
    QList<TagItem const*> previewTagItems(AudioFile const* file, TagItemType type, UpdateType updateType) const;
    // Every file's new items of the data type become their preview under the update type (the
    // program uses it for the album cover). Before the operation is applied.
    void restrictByUpdateType(ModelDataType const& dataType, UpdateType updateType);
    // Every file's new tag becomes its old tag with only the listed tag item data types updated,
    // each by its update type; set 0 (the built-in "update all tags") keeps every new value and
    // takes pictures only when they are larger. Before the operation is applied.
    void restrictByUpdateTypes(int setId, QMap<ModelDataType, UpdateType> const& updateTypes);
    // The same with the id and the map of an update set.
    void restrictByUpdateSet(UpdateSet const& set);

    // How the operation last ran (apply, undo or redo); Apply before it ran.
    OperationApplyType lastApplyType() const { return _lastApplyType; }

    // Names the operation from its changed cells unless it has a description, then applies it.
    void apply_E() override;
    void undo_E() override;
    void redo_E() override;
    // Every file with an entry, changed or not.
    QSet<AudioFile const*> referencedAudioFiles() const override;

private:
    struct Entry
    {
        AudioFile const* file = nullptr;
        // The side of the change that is not in the file: the new items until the operation is
        // applied and after undo, the old ones after apply and redo.
        AudioTag* kept = nullptr;
        // Whether the file had a tag when the operation was first applied (before that: whether
        // it has one now).
        bool hadTag = true;
    };

    QString defaultDescription() const;
    AudioTag* oldSide(AudioFile const* file, Entry const& entry) const;
    AudioTag* newSide(AudioFile const* file, Entry const& entry) const;

    // The entry of the file, null for none.
    Entry const* findEntry(AudioFile const* file) const;

    // In the order of their first newAudioTag(), which is also the order of the kept tags among
    // the operation's children: the steps walk them in that order, so that each tag leaves the
    // children list at its front (Qt finds a child to remove by a linear search).
    std::vector<Entry> _entries;
    QHash<AudioFile const*, int> _entryIndexes;
    // The files hold the new items (after apply and redo).
    bool _newInFiles = false;
    // Applied at least once: from then on the old items are those the first apply replaced.
    bool _applied = false;
    // What newAudioTag() gave for files after the operation ran.
    QHash<AudioFile const*, AudioTag*> _detached;
    mutable bool _stale = false;
    // The changed cells were compared at the start of the step that runs (the first apply).
    bool _comparedForStep = false;
    mutable AudioFileSelection _modifiedSelection;
    bool _selectOnApply = false;
    OperationApplyType _lastApplyType = OperationApplyType::Apply;

    static constexpr unsigned int editFilesId = 0x0f0ac303;
    static constexpr unsigned int andId = 0xe2aac156;
    static constexpr unsigned int editTypesOfFilesId = 0x7aad7533;
};
