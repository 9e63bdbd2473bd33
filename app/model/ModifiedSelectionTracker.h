#pragma once

#include "app/model/AudioFileSelection.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>

class AudioFile;
class AudioTag;
class Operation;

// Knows which tag cells hold unsaved changes. Knows per loaded file its combined tag as it was
// last read from or written to disk (the saved tag), and the cells whose current value differs
// from it. The comparison is by value: an edit undone, or edited back, is no longer a change.
// A file's saved tag is its current tag until an update changes the file; only then is a copy
// kept (the tag the file had before that update), so that loading copies no tag. GUI thread only.
class ModifiedSelectionTracker : public QObject
{
    Q_OBJECT

public:
    // The modified cells are bound to the model (the main window's table model).
    explicit ModifiedSelectionTracker(IAudioFileModel* model, QObject* parent = nullptr);
    ~ModifiedSelectionTracker() override;

    AudioFileSelection const& modifiedSelection() const { return _modifiedSelection; }
    void setModifiedSelection(AudioFileSelection const& selection) { _modifiedSelection = selection; }
    // The saved tag of the file; null when it has none or the tracker does not know the file.
    AudioTag const* savedTag(AudioFile const* file) const;

    // The file's saved tag becomes a copy of its combined tag (none when it has none).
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
    void setSavedTag(AudioFile const* file, AudioTag const* tag);
    // The files a rename or move put in place of others take over their saved tags, so that
    // unsaved edits stay unsaved.
    void inheritSavedTags(Operation* operation);
    // Marks every tag cell of the file that differs from its saved tag, and no other.
    void compareWholeFile(AudioFile const* file);
    // Keeps a copy of the tag as the file's saved tag, unless a copy is kept already; before is
    // the tag the file had before the update that changed it (its saved tag until then).
    void keepSavedTag(AudioFile const* file, AudioTag const* before);
    // Forgets the kept copy: the saved tag is the current one again.
    void dropSavedTag(AudioFile const* file);

    AudioFileSelection _modifiedSelection;
    // The files the tracker knows (loaded and not deleted).
    QSet<AudioFile const*> _files;
    // The kept saved tags (null for a file that had none); a known file without an entry has its
    // current tag as its saved tag.
    QHash<AudioFile const*, AudioTag const*> _savedTags;
    // Files that entered the model since the last operation was processed.
    QSet<AudioFile const*> _newFiles;
};
