#pragma once

#include "app/model/AudioFileSelection.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>

class AudioFile;
class AudioTag;
class Operation;
class TagItem;

// Knows which tag cells hold unsaved changes. Knows per loaded file its combined tag as it was
// last read from or written to disk (the saved tag), and the cells whose current value differs
// from it. The comparison is by value: an edit undone, or edited back, is no longer a change.
// Only what changed is kept: for each file, copies of the saved items of the tag item types that
// an update has changed since the file was read or saved (every other type's saved items are
// its current ones), so loading copies no tag and an edit copies only the items it replaces.
// GUI thread only.
class ModifiedSelectionTracker : public QObject
{
    Q_OBJECT

public:
    // The modified cells are bound to the model (the main window's table model).
    explicit ModifiedSelectionTracker(IAudioFileModel* model, QObject* parent = nullptr);
    ~ModifiedSelectionTracker() override;

    AudioFileSelection const& modifiedSelection() const { return _modifiedSelection; }
    void setModifiedSelection(AudioFileSelection const& selection) { _modifiedSelection = selection; }
    // The saved tag of the file; null when it has none or the tracker does not know the file. A
    // file with unsaved changes gets a tag made for the call (its current items with those of the
    // changed types replaced by the saved ones, put last), valid until the tracker next changes.
    AudioTag const* savedTag(AudioFile const* file) const;
    // The saved items of the type of a known file, in tag order.
    QList<TagItem const*> savedTagItems(AudioFile const* file, TagItemType type) const;

    // The file's saved tag becomes its current combined tag (none when it has none).
    void updateSavedTag(AudioFile const* file);
    // Compares again the cells the operation touched (model updates, also inside compounds).
    void processOperation(Operation* operation);
    // After a save: the saved files' tags are their saved tags, and none of their cells is
    // modified.
    void onAudioFilesSaved(QList<AudioFile const*> const& files);

public slots:
    void onAudioFileLoaded(AudioFile* file);
    // Forgets the file quietly (no signal).
    void onAudioFileAboutToBeDeleted(AudioFile* file);
    void onOperationQueueChanged(Operation* operation);

signals:
    void modifiedSelectionChanged();

private:
    // The saved items of the changed types of one file.
    struct SavedItems
    {
        // The file had no tag when it was read or saved.
        bool noTag = false;
        QMap<TagItemType, QList<TagItem*>> items;
    };

    // Forgets the kept items of the file: its saved tag is the current one again.
    void dropSavedItems(AudioFile const* file);
    // Drops the tags savedTag() made.
    void dropMadeTags() const;
    // The files a rename or move put in place of others take over their saved items, so that
    // unsaved edits stay unsaved.
    void inheritSavedTags(Operation* operation);
    // Marks the cells of the file's changed types whose items differ from the saved ones; a type
    // whose items are the saved ones again is forgotten.
    void compareChangedTypes(AudioFile const* file);

    AudioFileSelection _modifiedSelection;
    // The files the tracker knows (loaded and not deleted).
    QSet<AudioFile const*> _files;
    // Per known file with changed types; the items are copies without a parent, owned here.
    QHash<AudioFile const*, SavedItems> _saved;
    // Files that entered the model since the last operation was processed.
    QSet<AudioFile const*> _newFiles;
    // The tags savedTag() made, without a parent, until the next change.
    mutable QHash<AudioFile const*, AudioTag*> _madeTags;
};
