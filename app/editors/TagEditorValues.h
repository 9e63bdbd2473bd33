#pragma once

#include "app/editors/TagEditorType.h"
#include "app/model/AudioFileSelection.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QtGlobal>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <vector>

class AudioFile;
class AudioTag;
class TagEditorWidget;
class TagItem;

// The value lists of one tag editor: for every selected file, the items of the editor's type at
// the editor's positions as loaded and as edited, the window of positions a load reads and an
// accepted edit replaces, and the undo text of the edit. The edited items are the files' own items until the editor changes one:
// it then works on a clone it owns (made with the editor as parent). Owned by its editor; GUI
// thread only.
//
// The items as loaded lie in one array, file after file; a file whose edited items differ from
// them (an edit) has a list of its own, and once positions are added, moved or removed every file
// has its lists, until the next load. A dock holds some twenty editors over every selected file:
// a few bytes per file and editor, not a list each.
class TagEditorValues
{
public:
    explicit TagEditorValues(TagEditorWidget& editor);
    Q_DISABLE_COPY(TagEditorValues)

    // A selected file and the tag its items were read from.
    struct Row
    {
        AudioFile const* file = nullptr;
        AudioTag const* tag = nullptr;
    };

    // What an editor loads of the files of a selection, in the order of its file map: of each
    // file its first items of the type, at most loadedItemLimit() of them (-1: all), and how many
    // the file holds. The items of file i are items[starts[i]] up to items[starts[i + 1]].
    // The rows, when given, are the files with their current tags (editors loaded together share
    // one array of them).
    struct LoadedItems
    {
        QVector<Row> rows;
        QVector<int> counts;
        QVector<int> starts;
        QVector<TagItem*> items;

        int fileCount() const { return counts.size(); }
        // Adds the next file.
        void append(TagItem* const* first, int size, int count);
    };
    int loadedItemLimit() const;

    // Reads the selected files' items; discards every unapplied edit. With the loaded items of
    // every file of the selection, takes those instead of reading.
    void load(AudioFileSelection const& selection, LoadedItems const& loaded = {});
    // Loads a selection that may share files with the one loaded: a file of both whose tag is not
    // in changedFiles and whose items were not edited keeps what was read of it (when the file
    // still holds the tag object it was read from). Falls back to a full load when positions were
    // added, moved or removed since the last load. False, with nothing changed, when the same
    // cells with no file changed are asked for again.
    // With tagsChecked, changedFiles holds every loaded file whose tag object was replaced (see
    // filesWithReplacedTags), and the rows are not looked at for it again.
    bool reload(AudioFileSelection const& selection, AudioFileSelection::FileSet const& changedFiles,
                bool tagsChecked = false);
    // Forgets that the editor's own set-up after a load moved positions.
    void markLoaded() { _positionsChanged = false; }
    // Whether every loaded file still holds the tag its items were read from.
    bool holdsCurrentTags() const;
    // The loaded files of the selection that no longer hold the tag their items were read from
    // (loaded files outside it may have been deleted and are not looked at).
    AudioFileSelection::FileSet filesWithReplacedTags(AudioFileSelection const& selection) const;

    AudioFileSelection const& selection() const { return _selection; }
    // The positions the editor holds, the first loaded one (counted among a file's items of the
    // type) and how many a load read.
    int indexCount() const { return _indexCount; }
    int firstIndex() const { return _firstIndex; }
    int loadedIndexCount() const { return _loadedIndexCount; }

    // The loaded files, in the order of the selection's file map, and their edited values.
    int fileCount() const { return _rows.size(); }
    // Changes whenever another list of files is taken (not when files are read again in place).
    quint64 filesGeneration() const { return _filesGeneration; }
    AudioFile const* fileAt(int row) const { return _rows.at(row).file; }
    QList<TagItem*> editedItems(int row) const;
    TagItem* tagItemAt(int row, int index) const;
    // The edited item of every file at the position (null where there is none), in row order.
    QList<TagItem const*> itemsAt(int index) const;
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
    // The positions the editor loads for the counts of the type's items in the selected files.
    void setLoadedPositions(int largestCount);
    // Reads the file's items at the loaded positions into the loaded items.
    void readFile(AudioFile const* file, LoadedItems& into, QVector<Row>& rows) const;
    // Takes the new rows and loaded items; every file's edited items are its loaded ones.
    void takeLoaded(QVector<Row>&& rows, LoadedItems&& loaded);
    // The tag the row's items were read from.
    AudioTag const* rowTag(int row) const;
    // Reads the rows again in place (the same files as loaded, in the same order).
    void rereadRows(std::vector<int> const& rows);
    // The loaded and edited items of a row as lists.
    QList<TagItem*> loadedList(int row) const;
    // Gives every file lists of its own (before positions change).
    void makeListsExplicit();
    // Deletes the items the editor made for the row.
    void releaseRow(int row);
    void deleteOwnedItems();

    TagEditorWidget& _editor;
    AudioFileSelection _selection;
    int _indexCount = 0;
    int _firstIndex = 0;
    int _loadedIndexCount = 0;
    // One row per selected file, ordered by file as the selection's file map orders them, and
    // their items as loaded.
    QVector<Row> _rows;
    quint64 _filesGeneration = 0;
    LoadedItems _loaded;
    // The tags of the rows read again since the load, which the shared rows do not hold.
    QHash<int, AudioTag const*> _rereadTags;
    // The rows whose edited items are not their loaded ones.
    QHash<int, QList<TagItem*>> _edited;
    // Once positions changed: every row's lists (the loaded ones with the positions added too).
    bool _explicit = false;
    QVector<QList<TagItem*>> _explicitEdited;
    QVector<QList<TagItem*>> _explicitLoaded;
    // Whether positions were added, moved or removed since the last load.
    bool _positionsChanged = false;
    // The row last looked up, tried first (loops over the files ask for each file in turn).
    mutable int _lookupHint = 0;
    QSet<TagItem const*> _ownedItems;
    QString _description;
};
