/*
 * Presents the displayed files of a data object as a table and translates between rectangles of
 * the table and sets of files with their data types. Operations change the data object first; a
 * change of its displayed files comes back as a pair of signals that wrap a model reset and drop
 * the row lookup. Selections are therefore computed after the change, from the new rows. Painting
 * goes from a cell to its highlight mask and on to the colour table, while other roles are
 * answered by the data object.
 */
#include "app/model/AudioFileModel.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileGroup.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/TagItemMimeDataEntry.h"
#include "app/model/VariantMimeDataEntry.h"
#include "basalkit/messages/Exception.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"

#include <QtCore/QDir>

#include <algorithm>
#include <vector>

namespace {

// The enum's values are not the bit positions: Selection is 1 but has bit 4, Modified is 2 and has
// bit 2. Shifting 1 by the enum value would swap the colours of the two.
int highlightBit(AudioFileHighlightType type)
{
    switch (type) {
    case AudioFileHighlightType::SearchResult:
        return 1;
    case AudioFileHighlightType::Modified:
        return 2;
    case AudioFileHighlightType::Selection:
        return 4;
    }
    return 0;
}

// The column of each data type.
QHash<ModelDataType, int> columnsByType(QList<ModelDataType> const& types)
{
    QHash<ModelDataType, int> columns;
    // A type listed twice ends up with its last column, because insert replaces the earlier value.
    for (int column = 0; column < types.size(); ++column)
        columns.insert(types.at(column), column);
    return columns;
}

} // namespace

void AudioFileModel::setInPlaceEditorLookup(InPlaceEditorLookup lookup)
{
    // The lookup is static, so one function serves all models; an empty one turns editing in place
    // off.
    _inPlaceEditorLookup = std::move(lookup);
}

AudioFileModel::AudioFileModel(AudioFileModelData* data, QList<ModelDataType> const& columns, QObject* parent)
    : QAbstractTableModel(parent)
    , _data(data)
    , _columns(columns)
    , _rowIndex(data)
{
    // The first signal begins a reset and the second ends it, so the data object has to emit them
    // as a pair.
    connect(_data, &AudioFileModelData::displayedFilesAboutToBeChanged, this,
            &AudioFileModel::onDisplayedFilesAboutToBeChanged);
    connect(_data, &AudioFileModelData::displayedFilesChanged, this, &AudioFileModel::onDisplayedFilesChanged);
    // A file that leaves for good leaves its highlights.
    connect(_data, &AudioFileModelData::audioFileAboutToBeDeleted, this, [this](AudioFile* file) {
        // Highlights are keyed by the bare pointer. An entry left behind could colour a later file
        // that happens to get the same address.
        for (Cells& cells : _highlights)
            cells.remove(file);
    });
}

AudioFileModel::~AudioFileModel() = default;

int AudioFileModel::rowCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : _data->displayedAudioFiles().size();
}

int AudioFileModel::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : _columns.size();
}

QVariant AudioFileModel::data(QModelIndex const& index, int role) const
{
    // The model is compared too, because a row of another model, such as a proxy sorting this one,
    // may stand for a different file.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    AudioFile const* file = _data->displayedAudioFiles().at(index.row());
    ModelDataType const& type = _columns.at(index.column());
    switch (role) {
    case Qt::BackgroundRole: {
        QBrush const& brush = _colors.background(highlightMask(file, type));
        // An invalid variant leaves the background of a cell without highlights to the view.
        return brush.style() == Qt::NoBrush ? QVariant() : QVariant(brush);
    }
    case Qt::ForegroundRole: {
        int const mask = highlightMask(file, type);
        return mask ? QVariant(QBrush(_colors.textColor(mask))) : QVariant();
    }
    default:
        // The data object answers the display role and two user roles; for others, such as icons
        // or tooltips, it returns an invalid variant.
        return _data->data(file, type, role);
    }
}

QVariant AudioFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= _columns.size())
        return QVariant();
    return toUiString(_columns.at(section)).toString(true);
}

Qt::ItemFlags AudioFileModel::flags(QModelIndex const& index) const
{
    if (!index.isValid() || index.column() >= _columns.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Editable means here that the column holds a tag field. Whether an editor may open inside the
    // cell is decided by isInPlaceEditable, which also looks at the file's tag.
    if (_columns.at(index.column()).isTagItem())
        flags |= Qt::ItemIsEditable;
    return flags;
}

void AudioFileModel::setColumns(QList<ModelDataType> const& columns)
{
    if (columns == _columns)
        return;
    // The row lookup stays as it is, since other columns move no file to another row. Highlights
    // stay as well: those of a type without a column show again once its column returns.
    beginResetModel();
    _columns = columns;
    endResetModel();
    emit modelChanged();
}

QList<AudioFile const*> AudioFileModel::rows() const
{
    return _data->displayedAudioFiles();
}

AudioFile const* AudioFileModel::audioFile(QModelIndex const& index) const
{
    // Expects a valid index with its row in range, because at() does not report a bad one in a
    // release build.
    return _data->displayedAudioFiles().at(index.row());
}

ModelDataType AudioFileModel::dataType(QModelIndex const& index) const
{
    return _columns.at(index.column());
}

void AudioFileModel::checkTarget_E(AudioFileSelection const& selection, unsigned int id) const
{
    // Data objects are compared, not models, so an operation whose selection belongs to another
    // model of the same data is accepted. The caller passes the id of its own message.
    if (!selection.model() || selection.model()->dataSource() != _data)
        throw Exception(id);
}

void AudioFileModel::insert_E(ModelInsertOperation* operation, OperationApplyType type)
{
    checkTarget_E(operation->selection(), insertFailedId);
    QList<AudioFile*> const files = operation->audioFiles();
    if (type == OperationApplyType::Undo) {
        _data->remove(files);
    } else {
        // This also switches the display to the root path and so resets the model. The new files
        // have rows only afterwards, hence the selection is computed on the next line and not
        // before.
        _data->insert(files);
        emit selectionChanged(itemSelection(QList<AudioFile const*>(files.constBegin(), files.constEnd())));
    }
    emit modelChanged();
    emit selectionUpdated();
}

void AudioFileModel::remove_E(ModelRemoveOperation* operation, OperationApplyType type)
{
    checkTarget_E(operation->selection(), removeFailedId);
    QList<AudioFile*> const files = operation->audioFiles();
    if (type == OperationApplyType::Undo) {
        // Undoing a removal is an insertion: the files come back and are selected by their new
        // rows. The removal itself emits no selection.
        _data->insert(files);
        emit selectionChanged(itemSelection(QList<AudioFile const*>(files.constBegin(), files.constEnd())));
    } else {
        _data->remove(files);
    }
    emit modelChanged();
    emit selectionUpdated();
}

void AudioFileModel::update_E(ModelUpdateOperation* operation, OperationApplyType type)
{
    checkTarget_E(operation->selection(), updateFailedId);
    QList<AudioFile const*> const files = operation->audioFiles();
    // Every parent is checked before a tag moves, so that a foreign file throws while all files
    // are still unchanged.
    for (AudioFile const* file : files) {
        if (file->parent() != _data)
            throw Exception(invalidFileParentId, {QDir::toNativeSeparators(file->path())});
    }
    if (type != OperationApplyType::Undo)
        operation->setModifiedSelectionStale();
    AudioFileSelection const modified = operation->modifiedSelection();
    QList<ModelDataType> const changedTypes = modified.dataTypes();

    if (!files.isEmpty()) {
        // The items change hands between the files' tags and the operation; the model data owns
        // the files, which the operation names as const.
        operation->putTagsIntoFiles(type);
        // Has to follow the exchange of the tags, or a value read in between would be cached from
        // the old ones. With no changed types the set is empty, which dropCachedValues takes as
        // every value of these files.
        _data->dropCachedValues(files, QSet<ModelDataType>(changedTypes.constBegin(), changedTypes.constEnd()));
        // The tree files the songs by these fields only; an edit of any other leaves it as it is.
        bool const regroup = std::any_of(changedTypes.constBegin(), changedTypes.constEnd(),
                                         [](ModelDataType const& type) { return AudioFileGroup::isGroupingType(type); });
        if (regroup) {
            // The displayed files are not replaced here. The path is fitted to them instead:
            // adjustPathToDisplay looks for the deepest node that holds exactly these files and
            // leaves the path empty when there is none.
            _data->updateBrowsingTree();
            emit _data->dataChanged();
            _data->adjustPathToDisplay();
        }
    }

    // One hidden file is enough to switch to the root, which holds every file of the table. That
    // resets the model, so the item selection below must not be computed earlier. An empty list
    // counts as shown.
    bool const allShown = std::all_of(files.constBegin(), files.constEnd(),
                                      [this](AudioFile const* file) { return _rowIndex.row(file) >= 0; });
    if (!allShown)
        _data->setPath({AudioFileModelData::pathPrefix});

    QItemSelection const selection = itemSelection(modified);
    // An edit of tags by itself resets nothing, so the views learn of the new values through these
    // signals.
    for (QItemSelectionRange const& range : selection)
        emit dataChanged(range.topLeft(), range.bottomRight());
    // A first apply moves the selection only if the operation asks for it; the other directions do
    // so in any case.
    if (type != OperationApplyType::Apply || operation->selectOnApply())
        emit selectionChanged(selection);
    emit modelChanged();
    emit selectionUpdated();
}

MimeDataEntry* AudioFileModel::mimeData(QModelIndex const& index, QObject* parent) const
{
    // Null tells the caller that the cell has nothing to carry, be it for a bad index, an invalid
    // value or a field without items.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount() || index.column() >= columnCount())
        return nullptr;
    AudioFile const* file = audioFile(index);
    ModelDataType const type = dataType(index);
    if (!type.isTagItem()) {
        // The user role is taken because the display text is altered for the table: line breaks
        // are replaced and long texts cut.
        QVariant const value = _data->data(file, type, Qt::UserRole);
        if (!value.isValid())
            return nullptr;
        return new VariantMimeDataEntry(value, ModelDataProvider::displayHint(type), parent);
    }
    AudioTag const* tag = file->tag(AudioTagType::All);
    QList<TagItem*> const items = tag ? tag->tagItems(TagItemType(type.type)) : QList<TagItem*>();
    if (items.isEmpty())
        return nullptr;
    // A field with three items gives a 1 by 3 grid with the children 0 to 2.
    auto* grid = new MimeDataEntry(1, items.size(), parent);
    for (int i = 0; i < items.size(); ++i) {
        // The entry gets clones, since the originals belong to the file's tag and an update
        // operation can take them out of it.
        grid->setChild(i, new TagItemMimeDataEntry(items.at(i)->clone(nullptr), grid));
    }
    return grid;
}

bool AudioFileModel::isInPlaceEditable(QModelIndex const& index) const
{
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    ModelDataType const type = dataType(index);
    if (!type.isTagItem())
        return false;
    TagItemType const itemType = TagItemType(type.type);
    if (AudioTag const* tag = audioFile(index)->tag(AudioTagType::All)) {
        // Several items have no single value that one cell editor could show. A field with one
        // item or none passes, as does a file without this tag.
        if (tag->tagItemCount(itemType) > 1)
            return false;
    }
    // The lookup is tested first because calling an empty std::function throws.
    return _inPlaceEditorLookup && _inPlaceEditorLookup(itemType);
}

AudioFileSelection AudioFileModel::audioFileSelection(QItemSelection const& selection)
{
    AudioFileSelection result(this);
    QList<AudioFile const*> const& displayed = _data->displayedAudioFiles();
    for (QItemSelectionRange const& range : ItemSelectionUtil::simplified(selection)) {
        if (!range.isValid() || range.model() != this)
            continue;
        // Cuts the range to the present table: rows 3 to 9 of a table with 6 rows become 3 to 5,
        // that is mid(3, 3).
        int const bottom = qMin(range.bottom(), displayed.size() - 1);
        int const right = qMin(range.right(), _columns.size() - 1);
        if (range.top() > bottom || range.left() > right)
            continue;
        result.unite(displayed.mid(range.top(), bottom - range.top() + 1),
                     _columns.mid(range.left(), right - range.left() + 1));
    }
    return result;
}

QItemSelection AudioFileModel::itemSelection(AudioFileSelection const& selection) const
{
    QHash<ModelDataType, int> const columns = columnsByType(_columns);
    RowsOfColumns cells;
    auto addCells = [&](int row, QSet<ModelDataType> const& types) {
        for (ModelDataType const& type : types) {
            // Types that have no column at present are dropped without notice.
            auto column = columns.constFind(type);
            if (column != columns.constEnd())
                cells[*column].append(row);
        }
    };
    // Walked in place: neither a list of the files nor a copy of any file's types is made.
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    // With 8000 displayed files the walk starts at 1000 selected ones. Under 8 displayed files the
    // quotient is 0 and the walk is taken for any selection.
    if (files.size() >= _data->displayedAudioFiles().size() / 8) {
        // Much of the table: the selection's files and the displayed ones, both in the order of
        // their addresses, walked side by side (looking each file up would reach all over the
        // memory).
        std::vector<std::pair<AudioFile const*, int>> const& shown = _rowIndex.rowsInFileOrder();
        auto next = shown.cbegin();
        for (auto it = files.constBegin(); it != files.constEnd() && next != shown.cend(); ++it) {
            // Skips displayed files that are not selected. If the selected file is hidden, next
            // stops at the first larger address and waits there for the following key. std::less
            // orders unrelated pointers, which the plain operator does not guarantee.
            while (next != shown.cend() && std::less<AudioFile const*>()(next->first, it.key()))
                ++next;
            if (next != shown.cend() && next->first == it.key())
                addCells(next->second, it.value());
        }
    } else {
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            int const row = _rowIndex.row(it.key());
            if (row >= 0)
                addCells(row, it.value());
        }
    }
    return ranges(cells);
}

QItemSelection AudioFileModel::ranges(RowsOfColumns& cells) const
{
    QItemSelection result;
    std::vector<bool> marked;
    // Each column is cut into runs of neighbouring rows, one range per run. The lists may be
    // unordered and hold a row twice.
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        QList<int>& list = it.value();
        int const column = it.key();
        auto append = [&](int first, int last) {
            result.append(QItemSelectionRange(createIndex(first, column), createIndex(last, column)));
        };
        // Counts up to the highest row in the list, not to the end of the table, so the marks
        // cover no more than needed.
        int const rows = list.isEmpty() ? 0 : *std::max_element(list.constBegin(), list.constEnd()) + 1;
        // 100 entries with 799 as the highest row give 800 / 8 = 100 and are marked; with 999 the
        // limit is 125 and they are sorted. Lists under 64 entries are sorted in any case.
        if (list.size() >= 64 && list.size() >= rows / 8) {
            // Many rows of the table: marked by row and read back in order, in time linear in the
            // rows (sorting them grows faster).
            marked.assign(size_t(rows), false);
            for (int row : qAsConst(list))
                marked[size_t(row)] = true;
            for (int row = 0; row < rows;) {
                if (!marked[size_t(row)]) {
                    ++row;
                    continue;
                }
                int last = row;
                while (last + 1 < rows && marked[size_t(last + 1)])
                    ++last;
                append(row, last);
                row = last + 1;
            }
            continue;
        }
        std::sort(list.begin(), list.end());
        for (int i = 0; i < list.size();) {
            int j = i;
            // The comparison lets a repeated row pass as well as the next one: 2, 3, 3, 4, 7
            // becomes the runs 2 to 4 and 7 to 7.
            while (j + 1 < list.size() && list.at(j + 1) <= list.at(j) + 1)
                ++j;
            append(list.at(i), list.at(j));
            i = j + 1;
        }
    }
    return ItemSelectionUtil::simplified(result);
}

QItemSelection AudioFileModel::itemSelection(QList<AudioFile const*> const& files) const
{
    // Whole rows: their runs over every column, without a cell selection in between (the
    // simplified form depends on the cells alone).
    if (_columns.isEmpty())
        return QItemSelection();
    QList<int> list;
    list.reserve(files.size());
    for (AudioFile const* file : files) {
        // A file that is not displayed has a negative row and is left out.
        int const row = _rowIndex.row(file);
        if (row >= 0)
            list.append(row);
    }
    // The files may come in any order and more than once; the sort and the run test below absorb
    // both.
    std::sort(list.begin(), list.end());
    QItemSelection result;
    // Cannot be negative, as a table without columns has already returned.
    int const last = _columns.size() - 1;
    for (int i = 0; i < list.size();) {
        int j = i;
        while (j + 1 < list.size() && list.at(j + 1) <= list.at(j) + 1)
            ++j;
        result.append(QItemSelectionRange(createIndex(list.at(i), 0), createIndex(list.at(j), last)));
        i = j + 1;
    }
    return ItemSelectionUtil::simplified(result);
}

void AudioFileModel::setHighlight(AudioFileHighlightType type, QItemSelection const& selection)
{
    setHighlight(type, audioFileSelection(selection));
}

void AudioFileModel::setHighlight(AudioFileHighlightType type, AudioFileSelection const& selection)
{
    Cells cells;
    for (AudioFile const* file : selection.audioFiles())
        cells.insert(file, selection.selectedDataTypeSet(file));
    Cells const old = _highlights.value(int(type));
    // Stored before the signals go out, because views answer them by calling data(), which reads
    // the highlights from here.
    _highlights.insert(int(type), cells);
    emitChanged(old, cells);
}

bool AudioFileModel::isHighlighted(AudioFileHighlightType type, AudioFile const* file, ModelDataType const& dataType) const
{
    auto cells = _highlights.constFind(int(type));
    if (cells == _highlights.constEnd())
        return false;
    auto types = cells->constFind(file);
    return types != cells->constEnd() && types->contains(dataType);
}

void AudioFileModel::refresh(QList<AudioFile const*> const& files)
{
    if (_columns.isEmpty())
        return;
    // Column 0 stands for the whole row: one list yields the runs of rows, and each run is widened
    // to every column when it is emitted.
    RowsOfColumns cells;
    for (AudioFile const* file : files) {
        int const row = _rowIndex.row(file);
        if (row >= 0)
            cells[0].append(row);
    }
    for (QItemSelectionRange const& range : ranges(cells))
        emit dataChanged(index(range.top(), 0), index(range.bottom(), _columns.size() - 1));
}

QModelIndex AudioFileModel::index(AudioFile const* file, ModelDataType const& dataType) const
{
    int const row = _rowIndex.row(file);
    int const column = _columns.indexOf(dataType);
    return row < 0 || column < 0 ? QModelIndex() : createIndex(row, column);
}

void AudioFileModel::emitChanged(Cells const& oldCells, Cells const& newCells)
{
    QHash<ModelDataType, int> const columns = columnsByType(_columns);
    RowsOfColumns changed;
    // Collects the shown cells that a has and b lacks. Called both ways round it finds gains and
    // losses but not cells highlighted before and after. If a file goes from title to title and
    // artist, the first call finds nothing and the second finds artist.
    auto addDifference = [&](Cells const& a, Cells const& b) {
        for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
            int const row = _rowIndex.row(it.key());
            if (row < 0)
                continue;
            auto other = b.constFind(it.key());
            if (other != b.constEnd() && *other == *it)
                continue;
            for (ModelDataType const& type : *it) {
                auto column = columns.constFind(type);
                // The order of the tests matters: other may be dereferenced only when b has an
                // entry for the file.
                if (column != columns.constEnd() && (other == b.constEnd() || !other->contains(type)))
                    changed[*column].append(row);
            }
        }
    };
    addDifference(oldCells, newCells);
    addDifference(newCells, oldCells);
    for (QItemSelectionRange const& range : ranges(changed))
        emit dataChanged(range.topLeft(), range.bottomRight());
}

int AudioFileModel::highlightMask(AudioFile const* file, ModelDataType const& dataType) const
{
    int mask = 0;
    // A selected search result gives 1 | 4 = 5, the index of its pair in the colour table.
    for (AudioFileHighlightType type : {AudioFileHighlightType::SearchResult, AudioFileHighlightType::Modified,
                                        AudioFileHighlightType::Selection}) {
        if (isHighlighted(type, file, dataType))
            mask |= highlightBit(type);
    }
    return mask;
}

void AudioFileModel::readHighlightColors()
{
    _colors.read();
    // An empty table would give row or column -1 and with it invalid indexes. Naming the two roles
    // tells views that no text has changed.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(createIndex(0, 0), createIndex(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void AudioFileModel::onDisplayedFilesAboutToBeChanged()
{
    beginResetModel();
}

void AudioFileModel::onDisplayedFilesChanged()
{
    // The data object has replaced its list by now, so the old rows are wrong. They must go before
    // endResetModel, whose signal lets listeners ask for rows at once.
    _rowIndex.invalidate();
    endResetModel();
    emit modelChanged();
}
