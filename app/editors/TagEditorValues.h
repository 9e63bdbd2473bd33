#pragma once

#include "app/editors/TagEditorType.h"
#include "app/model/AudioFileSelection.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVector>

class AudioFile;
class AudioTag;
class TagEditorWidget;
class TagItem;

// The value lists of one tag editor: for every selected file, the items of the editor's type at
// the editor's positions as loaded and as edited, the window of positions a load reads and an
// accepted edit replaces, and the undo text of the edit. The edited items are the files' own items until the editor changes one:
// it then works on a clone it owns (made with the editor as parent). Owned by its editor; GUI
// thread only.
class TagEditorValues
{
public:
    explicit TagEditorValues(TagEditorWidget& editor);
    Q_DISABLE_COPY(TagEditorValues)

    // What an editor loads of a file: its first items of the type, at most loadedItemLimit() of
    // them (-1: all), and how many the file holds.
    struct LoadedItems
    {
        QList<TagItem*> items;
        int count = 0;
    };
    int loadedItemLimit() const;

    // Reads the selected files' items; discards every unapplied edit. With one LoadedItems per
    // file of the selection (in the order of its file map), takes those instead of reading.
    void load(AudioFileSelection const& selection, QVector<LoadedItems> const& loaded = {});
    // Loads a selection that may share files with the one loaded: a file of both whose tag is not
    // in changedFiles and whose items were not edited keeps what was read of it (when the file
    // still holds the tag object it was read from). Falls back to a full load when positions were
    // added, moved or removed since the last load. False, with nothing changed, when the same
    // cells with no file changed are asked for again.
    bool reload(AudioFileSelection const& selection, AudioFileSelection::FileSet const& changedFiles);
    // Forgets that the editor's own set-up after a load moved positions.
    void markLoaded() { _positionsChanged = false; }
    // Whether every loaded file still holds the tag its items were read from.
    bool holdsCurrentTags() const;

    AudioFileSelection const& selection() const { return _selection; }
    // The positions the editor holds, the first loaded one (counted among a file's items of the
    // type) and how many a load read.
    int indexCount() const { return _indexCount; }
    int firstIndex() const { return _firstIndex; }
    int loadedIndexCount() const { return _loadedIndexCount; }

    // The loaded files, in the order of the selection's file map, and their edited values.
    int fileCount() const { return _entries.size(); }
    AudioFile const* fileAt(int row) const { return _entries.at(row).file; }
    QList<TagItem*> const& editedItems(int row) const { return _entries.at(row).edited; }
    TagItem* tagItemAt(int row, int index) const { return _entries.at(row).edited.value(index, nullptr); }
    // The row of a loaded file; -1 when it is not loaded.
    int fileRow(AudioFile const* file) const;
    // The item the file held at the position as the editor was loaded (never changed through
    // this pointer); null when there was none.
    TagItem const* loadedTagItem(AudioFile const* file, int index) const;
    // Puts an edited value at a position of a file; the list grows as needed.
    void setEditedItem(int row, int index, TagItem* item);

    // Inserts, moves and removes a position in every file's lists. An inserted position holds a
    // clone of item per file, or nothing when item is null.
    void insertPosition(TagItem const* item, int index);
    void movePosition(int from, int to);
    void removePosition(int index);

    // Whether the item is one the editor made and still owns; never looks at the item itself, which
    // may be a file's item that an applied operation has deleted meanwhile.
    bool ownsItem(TagItem const* item) const { return item && _ownedItems.contains(item); }
    // A clone of the item owned by the editor.
    TagItem* ownedClone(TagItem const* item);
    // Deletes an item the editor owns; nothing for any other.
    void deleteOwned(TagItem* item);
    // Hands an owned item over (to an operation): the editor no longer deletes it.
    void disown(TagItem* item) { _ownedItems.remove(item); }

    // The undo text of the next accepted edit; empty by default. Set by editors whose commands
    // change the values themselves.
    QString const& description() const { return _description; }
    void setDescription(QString const& description) { _description = description; }

private:
    // What the editor holds of one selected file: the items of the type at the editor's positions
    // as edited and as loaded (the lists share their data until an edit replaces an item), and
    // how many items of the type the file's tag held. A position past a list's end holds no item.
    struct FileEntry
    {
        AudioFile const* file = nullptr;
        // The tag the items were read from.
        AudioTag const* tag = nullptr;
        QList<TagItem*> edited;
        QList<TagItem*> loaded;
        int count = 0;
    };

    // The positions the editor loads for the counts of the type's items in the selected files.
    void setLoadedPositions(int largestCount);
    // Reads the file's items at the loaded positions.
    FileEntry readEntry(AudioFile const* file) const;
    // Deletes the items the editor made for the entry.
    void releaseEntry(FileEntry const& entry);
    void deleteOwnedItems();

    TagEditorWidget& _editor;
    AudioFileSelection _selection;
    int _indexCount = 0;
    int _firstIndex = 0;
    int _loadedIndexCount = 0;
    // One entry per selected file, ordered by file as the selection's file map orders them.
    QVector<FileEntry> _entries;
    // Whether positions were added, moved or removed since the last load.
    bool _positionsChanged = false;
    // The row last looked up, tried first (loops over the files ask for each file in turn).
    mutable int _lookupHint = 0;
    QSet<TagItem const*> _ownedItems;
    QString _description;
};
