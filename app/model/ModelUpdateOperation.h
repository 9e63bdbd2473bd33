#pragma once

#include "app/model/ModelOperation.h"
#include "app/model/UpdateType.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QMap>

class AudioTag;
class TagItem;
class UpdateSet;

// Changes the tags of loaded files: per file a snapshot of its combined tag taken when the file
// entered the operation, and the tag it is to get. Apply and redo put the new tags into the
// files through the model, undo the old ones. Filled through newAudioTag() before it is handed
// to the operation queue; may be filled in a worker thread and moved to the GUI thread then.
class ModelUpdateOperation : public ModelOperation
{
    Q_OBJECT

public:
    // The two tags of one file, both children of the operation.
    struct ChangedAudioTag
    {
        AudioTag* oldTag = nullptr; // null when the file had no tag
        AudioTag* newTag = nullptr; // never null
    };
    using TagMap = QMap<AudioFile const*, ChangedAudioTag>;

    explicit ModelUpdateOperation(AudioFileSelection const& selection, QObject* parent = nullptr);

    // The file's editable new tag; the first call for a file takes the snapshot of its old tag.
    // Every call marks the modified cells for a rebuild, so callers fetch the tag before each
    // change they make.
    AudioTag* newAudioTag(AudioFile const* file);
    // Whether the operation holds the two tags of the file.
    bool hasEntry(AudioFile const* file) const { return _tags.contains(file); }
    // The items of the type in the file's old tag, in tag order; empty when the operation holds no
    // old tag of the file.
    QList<TagItem const*> oldTagItems(AudioFile const* file, TagItemType type) const;
    TagMap const& tags() const { return _tags; }

    // The cells whose value the operation changes: per file the tag item types whose items differ
    // between its old and new tag.
    AudioFileSelection modifiedSelection() const;
    // Makes the next modifiedSelection() compare the tags again (the model calls it before it
    // puts the new tags in).
    void setModifiedSelectionStale() { _stale = true; }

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
    QString defaultDescription() const;

    TagMap _tags;
    mutable bool _stale = false;
    mutable AudioFileSelection _modifiedSelection;
    bool _selectOnApply = false;
    OperationApplyType _lastApplyType = OperationApplyType::Apply;
};
