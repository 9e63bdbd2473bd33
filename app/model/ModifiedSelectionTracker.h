#pragma once

#include "app/model/AudioFileSelection.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>

class AudioFile;
class AudioTag;
class Operation;

// Knows which tag cells hold unsaved changes. Keeps per loaded file a copy of its combined tag as
// it was last read from or written to disk (the saved tag), and the cells whose current value
// differs from it. The comparison is by value: an edit undone, or edited back, is no longer a
// change. GUI thread only.
class ModifiedSelectionTracker : public QObject
{
    Q_OBJECT

public:
    // The modified cells are bound to the model (the main window's table model).
    explicit ModifiedSelectionTracker(IAudioFileModel* model, QObject* parent = nullptr);
    ~ModifiedSelectionTracker() override;

    AudioFileSelection const& modifiedSelection() const { return _modifiedSelection; }
    void setModifiedSelection(AudioFileSelection const& selection) { _modifiedSelection = selection; }
    QHash<AudioFile const*, AudioTag const*> const& savedTags() const { return _savedTags; }
    // The saved tag of the file; null when it has none.
    AudioTag const* savedTag(AudioFile const* file) const { return _savedTags.value(file, nullptr); }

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

    AudioFileSelection _modifiedSelection;
    QHash<AudioFile const*, AudioTag const*> _savedTags;
    // Files that entered the model since the last operation was processed.
    QSet<AudioFile const*> _newFiles;
};
