/*
 * Presents the rows of an audio file model sorted and filtered: calls pass on to the source model
 * with indexes and selections mapped to its rows, and its selections are mapped back. Sorting does
 * its costly work up front: one pass over the source turns the cell values of the column into
 * integer ranks, a second ranks the file paths of the rows that share a value, and the comparisons
 * of the base class then read two small arrays. These keys are indexed by source row, so they must
 * be made just before a sort and dropped right after it. Without them the same order comes from
 * comparing values and paths directly. The last converted selection is also kept, until rows or
 * columns change.
 */
#include "app/model/AudioFileProxyModel.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>

namespace {

// The rows as ranges of rows that follow each other, from the first to the last column.
void appendRowRanges(QItemSelection& selection, QAbstractItemModel const* model, QList<int>& rows, int first,
                     int last, QModelIndex const& parent)
{
    // Sorts the caller's list in place. Duplicates are harmless, as the loop also joins a row
    // equal to the one before it: 5, 2, 3, 3 becomes 2, 3, 3, 5 and gives the ranges 2 to 3 and 5
    // to 5.
    std::sort(rows.begin(), rows.end());
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) <= rows.at(j) + 1)
            ++j;
        selection.append(QItemSelectionRange(model->index(rows.at(i), first, parent), model->index(rows.at(j), last, parent)));
        i = j + 1;
    }
}

} // namespace

AudioFileProxyModel::AudioFileProxyModel(IAudioFileModel* source, QObject* parent)
    : ExtSortFilterProxyModel(parent)
    , _source(source)
{
    // The source must not be null: it is used here at once and by nearly every method later.
    QAbstractItemModel* model = source->itemModel();
    // A reset of the source sorts every row again: the keys are made before the base class sorts
    // (connected first) and dropped after it (connected after it).
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (sortColumn() >= 0)
            makeSortKeys(sortColumn());
    });
    // The base class makes its own connection to modelReset in this call, and Qt runs slots in the
    // order they were connected. Moving either of the two neighbouring connections across this
    // line would sort without keys or leave stale ones behind.
    setSourceModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &AudioFileProxyModel::dropSortKeys);
    setSortRole(Qt::UserRole + 1);
    setSortLocaleAware(true);
    // Rows or columns that come, go or move change what a selection's cells are.
    connect(this, &QAbstractItemModel::modelReset, this, &AudioFileProxyModel::forgetLastConversion);
    // Sorting is announced by this signal: afterwards the same proxy cells stand for other files.
    connect(this, &QAbstractItemModel::layoutChanged, this, &AudioFileProxyModel::forgetLastConversion);
    connect(this, &QAbstractItemModel::rowsInserted, this, &AudioFileProxyModel::forgetLastConversion);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &AudioFileProxyModel::forgetLastConversion);
    connect(this, &QAbstractItemModel::rowsMoved, this, &AudioFileProxyModel::forgetLastConversion);
    connect(this, &QAbstractItemModel::columnsInserted, this, &AudioFileProxyModel::forgetLastConversion);
    connect(this, &QAbstractItemModel::columnsRemoved, this, &AudioFileProxyModel::forgetLastConversion);
    connect(this, &QAbstractItemModel::columnsMoved, this, &AudioFileProxyModel::forgetLastConversion);
    // The model is known here only as a QAbstractItemModel, which does not declare these signals,
    // so they are named by text and looked up at run time. A renamed signal or changed parameter
    // still compiles and shows up only as a warning when the connection is made.
    connect(model, SIGNAL(modelChanged()), this, SIGNAL(modelChanged()));
    connect(model, SIGNAL(selectionUpdated()), this, SIGNAL(selectionUpdated()));
    connect(model, SIGNAL(selectionChanged(QItemSelection)), this, SLOT(onSelectionChanged(QItemSelection)));
}

AudioFileProxyModel::~AudioFileProxyModel() = default;

QList<ModelDataType> AudioFileProxyModel::columns() const
{
    return _source->columns();
}

void AudioFileProxyModel::setColumns(QList<ModelDataType> const& columns)
{
    _source->setColumns(columns);
}

void AudioFileProxyModel::insert_E(ModelInsertOperation* operation, OperationApplyType type)
{
    _source->insert_E(operation, type);
}

void AudioFileProxyModel::update_E(ModelUpdateOperation* operation, OperationApplyType type)
{
    _source->update_E(operation, type);
}

void AudioFileProxyModel::remove_E(ModelRemoveOperation* operation, OperationApplyType type)
{
    _source->remove_E(operation, type);
}

AudioFileModelData* AudioFileProxyModel::dataSource() const
{
    return _source->dataSource();
}

// The files in the order of the proxy's rows, without the filtered ones. The source's list is
// fetched once and then picked from by mapped row number.
QList<AudioFile const*> AudioFileProxyModel::rows() const
{
    QList<AudioFile const*> const sourceRows = _source->rows();
    QList<AudioFile const*> result;
    int const count = rowCount();
    result.reserve(count);
    for (int row = 0; row < count; ++row)
        result.append(sourceRows.at(mapToSource(index(row, 0)).row()));
    return result;
}

// Takes an index of this proxy, as do the three methods below. An invalid index maps to an invalid
// source index, which is passed on as it is.
AudioFile const* AudioFileProxyModel::audioFile(QModelIndex const& index) const
{
    return _source->audioFile(mapToSource(index));
}

ModelDataType AudioFileProxyModel::dataType(QModelIndex const& index) const
{
    return _source->dataType(mapToSource(index));
}

MimeDataEntry* AudioFileProxyModel::mimeData(QModelIndex const& index, QObject* parent) const
{
    return _source->mimeData(mapToSource(index), parent);
}

bool AudioFileProxyModel::isInPlaceEditable(QModelIndex const& index) const
{
    return _source->isInPlaceEditable(mapToSource(index));
}

// Keeps one conversion, the latest. Selections are compared range by range in order, so the same
// cells cut into other ranges are simply converted again.
AudioFileSelection AudioFileProxyModel::audioFileSelection(QItemSelection const& selection)
{
    // The window asks again for the table's selection after every update of the files; while no
    // row or column moved, the same cells are the same files and data types.
    if (_lastConversion && _lastItemSelection == selection)
        return *_lastConversion;
    AudioFileSelection result(this);
    result.unite(_source->audioFileSelection(mapSelectionToSource(selection)));
    _lastItemSelection = selection;
    _lastConversion = result;
    return result;
}

// Both members go together, since the selection is the key under which the conversion is found.
// Its ranges hold persistent indexes, which the model has to keep up to date for as long as they
// are stored.
void AudioFileProxyModel::forgetLastConversion()
{
    _lastConversion.reset();
    _lastItemSelection = QItemSelection();
}

// Cells of rows that the filter hides have no proxy index and drop out on the way, so the result
// can cover fewer files than the given selection.
QItemSelection AudioFileProxyModel::itemSelection(AudioFileSelection const& selection) const
{
    return ItemSelectionUtil::simplified(mapSelectionFromSource(_source->itemSelection(selection)));
}

void AudioFileProxyModel::setHighlight(AudioFileHighlightType type, QItemSelection const& selection)
{
    _source->setHighlight(type, ItemSelectionUtil::simplified(mapSelectionToSource(selection)));
}

QVariant AudioFileProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows are numbered by their place in the sorted table, from 1. The base class would map the
    // section to its source row and show that row's header, so the numbers would be shuffled by a
    // sort.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    return ExtSortFilterProxyModel::headerData(section, orientation, role);
}

// Rows next to each other here can lie anywhere in the source, so every row is mapped by itself
// and the results are grouped anew: proxy rows 0 to 2 that map to source rows 7, 2 and 3 give the
// ranges 2 to 3 and 7 to 7. For the columns, mapping the two ends is enough.
QItemSelection AudioFileProxyModel::mapSelectionToSource(QItemSelection const& proxySelection) const
{
    QItemSelection result;
    QAbstractItemModel const* source = sourceModel();
    if (!source)
        return result;
    for (QItemSelectionRange const& range : proxySelection) {
        // Mapping an index of another model is an error in Qt, so foreign ranges are skipped.
        if (!range.isValid() || range.model() != this)
            continue;
        QModelIndex const topLeft = mapToSource(range.topLeft());
        QModelIndex const topRight = mapToSource(range.topLeft().sibling(range.top(), range.right()));
        if (!topLeft.isValid() || !topRight.isValid())
            continue;
        QList<int> rows;
        rows.reserve(range.height());
        for (int row = range.top(); row <= range.bottom(); ++row) {
            QModelIndex const mapped = mapToSource(index(row, range.left(), range.parent()));
            if (mapped.isValid())
                rows.append(mapped.row());
        }
        appendRowRanges(result, source, rows, topLeft.column(), topRight.column(), topLeft.parent());
    }
    return result;
}

// The counterpart of mapSelectionToSource, with one difference: a source row can be filtered out,
// so the first row of a range need not have a proxy index to read the columns from.
QItemSelection AudioFileProxyModel::mapSelectionFromSource(QItemSelection const& sourceSelection) const
{
    QItemSelection result;
    QAbstractItemModel const* source = sourceModel();
    if (!source)
        return result;
    for (QItemSelectionRange const& range : sourceSelection) {
        if (!range.isValid() || range.model() != source)
            continue;
        QList<int> rows;
        rows.reserve(range.height());
        int left = -1, right = -1;
        QModelIndex parent;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            QModelIndex const mapped = mapFromSource(source->index(row, range.left(), range.parent()));
            if (!mapped.isValid())
                continue;
            // left stays at -1 until a row maps at both ends. That row settles the columns and the
            // parent for the whole range; later rows only add their number.
            if (left < 0) {
                QModelIndex const last = mapFromSource(source->index(row, range.right(), range.parent()));
                if (!last.isValid())
                    continue;
                left = mapped.column();
                right = last.column();
                parent = mapped.parent();
            }
            rows.append(mapped.row());
        }
        // Still -1 when no row of the range is visible: nothing is added then.
        if (left >= 0)
            appendRowRanges(result, this, rows, left, right, parent);
    }
    return result;
}

// The base class calls lessThan while it sorts, so the keys have to be there before it starts.
// modelChanged comes last, when the rows are in their new order.
void AudioFileProxyModel::sort(int column, Qt::SortOrder order)
{
    makeSortKeys(column);
    ExtSortFilterProxyModel::sort(column, order);
    dropSortKeys();
    emit modelChanged();
}

void AudioFileProxyModel::makeSortKeys(int column)
{
    // Also sets _sortKeyColumn to -1, so every early return below leaves lessThan on its direct
    // comparison.
    dropSortKeys();
    QAbstractItemModel const* source = sourceModel();
    if (!source)
        return;
    int const rows = source->rowCount();
    // The range checks come first because rankValues relies on a valid column. When it gives up,
    // it may already have filled the ranks, so they are cleared; any two rows can then turn out
    // equal, and every row needs a tie key.
    if (column < 0 || column >= source->columnCount() || !rankValues(column, _sortRanks)) {
        _sortRanks.clear();
        makeTieKeys(std::vector<bool>(size_t(rows), true));
        return;
    }
    // Set only once the ranks are complete, as lessThan takes it as the sign that they can be
    // used.
    _sortKeyColumn = column;
    // Paths are compared only between rows of one rank.
    std::vector<int> rowsOfRank;
    // Counts the rows of each rank. Ranks 0, 1, 2, 1 give the counts 1, 2, 1: rows 1 and 3 share a
    // rank and need their paths compared, rows 0 and 2 do not.
    for (int rank : _sortRanks) {
        if (size_t(rank) >= rowsOfRank.size())
            rowsOfRank.resize(size_t(rank) + 1, 0);
        ++rowsOfRank[size_t(rank)];
    }
    std::vector<bool> needed(size_t(rows), true);
    for (size_t row = 0; row < _sortRanks.size(); ++row) {
        if (rowsOfRank[size_t(_sortRanks[row])] == 1)
            needed[row] = false;
    }
    makeTieKeys(needed);
}

namespace {

// The ranks of the keys (0 for the least; equal keys share one) in the order of less, placed at
// each key's index plus first.
template <typename Key, typename Less>
int rankKeys(std::vector<Key> const& keys, std::vector<int> const& indexes, Less less, int first,
             std::vector<int>& ranks)
{
    // Sorts positions instead of the keys themselves. With keys b, a, b, indexes 0, 2, 3 and first
    // 1, the order starts with position 1: ranks[2] becomes 1, and ranks[0] and ranks[3] both
    // become 2. Entries of ranks not named in indexes stay as they are. The result is one more
    // than the highest rank given, here 3.
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return less(keys[size_t(a)], keys[size_t(b)]); });
    int rank = first - 1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || less(keys[size_t(order[i - 1])], keys[size_t(order[i])]))
            ++rank;
        ranks[size_t(indexes[size_t(order[i])])] = rank;
    }
    return rank + 1;
}

// The values of the rows of one kind as keys of type Key.
template <typename Key, typename Less>
void rankValuesAs(std::vector<QVariant> const& values, std::vector<int> const& indexes, Key (*toKey)(QVariant const&),
                  Less less, std::vector<int>& ranks)
{
    // keys runs parallel to indexes: keys[i] is the value of row indexes[i].
    std::vector<Key> keys;
    keys.reserve(indexes.size());
    for (int index : indexes)
        keys.push_back(toKey(values[size_t(index)]));
    // Rows without a value come first, all equal.
    rankKeys(keys, indexes, less, 1, ranks);
}

// Plain functions, one for each kind, because rankValuesAs takes a pointer to a function of one
// QVariant and learns the key type from what it returns.
qint64 toLongLong(QVariant const& value)
{
    return value.toLongLong();
}

quint64 toULongLong(QVariant const& value)
{
    return value.toULongLong();
}

float toFloat(QVariant const& value)
{
    return value.toFloat();
}

double toDouble(QVariant const& value)
{
    return value.toDouble();
}

QChar toChar(QVariant const& value)
{
    return value.toChar();
}

QDate toDate(QVariant const& value)
{
    return value.toDate();
}

QTime toTime(QVariant const& value)
{
    return value.toTime();
}

QDateTime toDateTime(QVariant const& value)
{
    return value.toDateTime();
}

} // namespace

// Fetches each cell once, where direct comparisons would fetch two for every pair. Returns false
// when the values have no single ranking here, which leaves the column to the base class; ranks is
// then not to be used.
bool AudioFileProxyModel::rankValues(int column, std::vector<int>& ranks) const
{
    QAbstractItemModel const* source = sourceModel();
    int const rows = source->rowCount();
    std::vector<QVariant> values;
    values.reserve(size_t(rows));
    int type = QMetaType::UnknownType;
    for (int row = 0; row < rows; ++row) {
        values.push_back(source->index(row, column).data(sortRole()));
        int const valueType = values.back().userType();
        if (valueType == QMetaType::UnknownType)
            continue;
        // Values of several kinds are compared by their texts, one pair at a time.
        if (type != QMetaType::UnknownType && valueType != type)
            return false;
        type = valueType;
    }
    // Cells without a value get rank 0; the values ranks from 1 as the base class compares
    // them (QAbstractItemModel's comparison of two values of one kind).
    ranks.assign(size_t(rows), 0);
    // The rows that have a value; the others keep the rank 0 just assigned.
    std::vector<int> indexes;
    indexes.reserve(values.size());
    for (size_t row = 0; row < values.size(); ++row) {
        if (values[row].userType() != QMetaType::UnknownType)
            indexes.push_back(int(row));
    }
    auto const less = [](auto const& a, auto const& b) { return a < b; };
    switch (type) {
    // No cell has a value: all rows share rank 0, and their paths alone decide the order.
    case QMetaType::UnknownType:
        return true;
    // The values of these three all fit into qint64. ULongLong has its own case because its upper
    // half does not.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        rankValuesAs(values, indexes, &toLongLong, less, ranks);
        return true;
    case QMetaType::ULongLong:
        rankValuesAs(values, indexes, &toULongLong, less, ranks);
        return true;
    case QMetaType::Float:
        rankValuesAs(values, indexes, &toFloat, less, ranks);
        return true;
    case QMetaType::Double:
        rankValuesAs(values, indexes, &toDouble, less, ranks);
        return true;
    case QMetaType::QChar:
        rankValuesAs(values, indexes, &toChar, less, ranks);
        return true;
    case QMetaType::QDate:
        rankValuesAs(values, indexes, &toDate, less, ranks);
        return true;
    case QMetaType::QTime:
        rankValuesAs(values, indexes, &toTime, less, ranks);
        return true;
    case QMetaType::QDateTime:
        rankValuesAs(values, indexes, &toDateTime, less, ranks);
        return true;
    case QMetaType::QString:
        break;
    // A kind without a case here is compared by the base class.
    default:
        return false;
    }
    // Each distinct text is ranked once: by the key of the default locale's collation (as
    // QString::localeAwareCompare), or as QString::compare with the sort's case sensitivity.
    QHash<QString, int> textIds;
    QStringList texts;
    std::vector<int> textOfValue(indexes.size());
    for (size_t i = 0; i < indexes.size(); ++i) {
        QString const text = values[size_t(indexes[i])].toString();
        auto found = textIds.constFind(text);
        if (found == textIds.constEnd()) {
            // The id is the text's position in texts, so it must be taken before the append. The
            // values b, a, b give the texts b, a and the ids 0, 1, 0; the texts rank 2, 1, and so
            // the rows get 2, 1, 2.
            found = textIds.insert(text, texts.size());
            texts.append(text);
        }
        textOfValue[i] = found.value();
    }
    std::vector<int> textIndexes(size_t(texts.size()));
    for (size_t i = 0; i < textIndexes.size(); ++i)
        textIndexes[i] = int(i);
    std::vector<int> rankOfText(textIndexes.size());
    if (isSortLocaleAware()) {
        // The sort's case sensitivity plays no part in this branch.
        QCollator const collator;
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(texts.size()));
        for (QString const& text : qAsConst(texts))
            keys.push_back(collator.sortKey(text));
        rankKeys(keys, textIndexes, [](QCollatorSortKey const& a, QCollatorSortKey const& b) { return a.compare(b) < 0; },
                 1, rankOfText);
    } else {
        std::vector<QString> keys(texts.constBegin(), texts.constEnd());
        Qt::CaseSensitivity const cs = sortCaseSensitivity();
        // Without case sensitivity, texts that differ only in case share a rank here, and their
        // rows are then ordered by path.
        rankKeys(keys, textIndexes, [cs](QString const& a, QString const& b) { return a.compare(b, cs) < 0; }, 1,
                 rankOfText);
    }
    for (size_t i = 0; i < indexes.size(); ++i)
        ranks[size_t(indexes[i])] = rankOfText[size_t(textOfValue[i])];
    return true;
}

// Ranks the rows marked in needed, which is indexed by source row, by folder and then by file
// name. Rows with equal paths share a rank.
void AudioFileProxyModel::makeTieKeys(std::vector<bool> const& needed)
{
    QAbstractItemModel const* source = sourceModel();
    if (!source || source->columnCount() == 0)
        return;
    int const rows = qMin(source->rowCount(), int(needed.size()));
    // Rows that are not needed or have no file keep -1, which tieLessThan treats as equal to
    // everything.
    _tieRanks.assign(size_t(rows), -1);
    // The folders once each (neighbouring rows mostly share theirs), then their ranks in the order
    // the comparison of two paths gives them; then the rows by folder and file name.
    QHash<QString, int> folderIds;
    QStringList folders;
    struct Tie
    {
        int row;
        int folder;
        int nameStart;
        QString path;
    };
    std::vector<Tie> ties;
    QString previous;
    int previousId = -1;
    for (int row = 0; row < rows; ++row) {
        if (!needed[size_t(row)])
            continue;
        AudioFile const* file = _source->audioFile(source->index(row, 0));
        if (!file)
            continue;
        Tie tie{row, -1, 0, file->path()};
        // For /m/x/1.flac the slash is at 4: the folder is /m/x and the name starts at 5. Without
        // a slash the result is -1, which gives an empty folder and a name from 0.
        int const slash = tie.path.lastIndexOf(QLatin1Char('/'));
        tie.nameStart = slash + 1;
        QStringRef const folder = tie.path.leftRef(qMax(slash, 0));
        // The test of previousId matters for the first row: its folder may be empty and would then
        // match the still empty previous, leaving it without an id.
        if (previousId < 0 || folder != previous) {
            QString const text = folder.toString();
            auto found = folderIds.constFind(text);
            if (found == folderIds.constEnd()) {
                found = folderIds.insert(text, folders.size());
                folders.append(text);
            }
            previousId = found.value();
            previous = found.key();
        }
        tie.folder = previousId;
        // folder refers to the path inside tie and must not be used after this move.
        ties.push_back(std::move(tie));
    }
    std::vector<int> order(size_t(folders.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [&folders](int a, int b) { return folders.at(a).compare(folders.at(b)) < 0; });
    std::vector<int> folderRanks(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        folderRanks[size_t(order[i])] = int(i);
    // The rows by folder rank (counted, not compared), then by file name within each folder: the
    // comparisons grow with the files of a folder, not with the whole table.
    std::vector<int> folderStart(folderRanks.size() + 1, 0);
    // Counts are stored one place up, so that the running sum below turns them into start
    // positions: folders with 3 and 2 rows give 0, 3, 2 and then 0, 3, 5. Folder 1 thus owns
    // positions 3 and 4, and the last entry is the end of all.
    for (Tie& tie : ties) {
        tie.folder = folderRanks[size_t(tie.folder)];
        ++folderStart[size_t(tie.folder) + 1];
    }
    for (size_t i = 1; i < folderStart.size(); ++i)
        folderStart[i] += folderStart[i - 1];
    std::vector<int> byFolder(ties.size());
    {
        // A copy, because the positions advance as rows are placed, while folderStart is still
        // needed for the bounds of each folder.
        std::vector<int> next(folderStart.cbegin(), folderStart.cend() - 1);
        for (size_t i = 0; i < ties.size(); ++i)
            byFolder[size_t(next[size_t(ties[i].folder)]++)] = int(i);
    }
    auto const name = [&ties](int i) { return QStringView(ties[size_t(i)].path).mid(ties[size_t(i)].nameStart); };
    // Runs on across folders without restarting, so every row of a later folder ranks above all
    // rows of an earlier one.
    int rank = -1;
    for (size_t folder = 0; folder + 1 < folderStart.size(); ++folder) {
        auto const first = byFolder.begin() + folderStart[folder];
        auto const last = byFolder.begin() + folderStart[folder + 1];
        std::sort(first, last, [&name](int a, int b) { return name(a).compare(name(b)) < 0; });
        for (auto it = first; it != last; ++it) {
            if (it == first || name(*(it - 1)).compare(name(*it)) != 0)
                ++rank;
            _tieRanks[size_t(ties[size_t(*it)].row)] = rank;
        }
    }
}

// Empty tie ranks make tieLessThan compare the paths themselves, so comparisons between sorts
// never see ranks of rows that have since changed.
void AudioFileProxyModel::dropSortKeys()
{
    _sortRanks.clear();
    _sortRanks.shrink_to_fit();
    _sortKeyColumn = -1;
    _tieRanks.clear();
    _tieRanks.shrink_to_fit();
}

// Ranks and direct comparison must give the same order, since rows can be sorted either way. The
// sort order is ignored for the values, as the base class swaps the arguments for a descending
// sort.
bool AudioFileProxyModel::lessThan(QModelIndex const& left, QModelIndex const& right) const
{
    // The source is a table: its indexes have no parent.
    if (_sortKeyColumn >= 0 && left.column() == _sortKeyColumn && right.column() == _sortKeyColumn) {
        size_t const l = size_t(left.row());
        size_t const r = size_t(right.row());
        if (l < _sortRanks.size() && r < _sortRanks.size()) {
            if (_sortRanks[l] != _sortRanks[r])
                return _sortRanks[l] < _sortRanks[r];
            return tieLessThan(left, right);
        }
    }
    // Two values are equal when neither is less than the other, so the base class is asked both
    // ways before the paths decide.
    if (ExtSortFilterProxyModel::lessThan(left, right))
        return true;
    if (ExtSortFilterProxyModel::lessThan(right, left))
        return false;
    return tieLessThan(left, right);
}

bool AudioFileProxyModel::tieLessThan(QModelIndex const& left, QModelIndex const& right) const
{
    size_t const l = size_t(left.row());
    size_t const r = size_t(right.row());
    if (!_tieRanks.empty() && l < _tieRanks.size() && r < _tieRanks.size()) {
        int const a = _tieRanks[l];
        int const b = _tieRanks[r];
        if (a < 0 || b < 0)
            return false;
        // Descending, to learn whether a row of tie rank 3 goes before one of rank 5, the base
        // class asks with 5 on the left: 5 > 3 is true, and the 3 goes first, as it does in
        // ascending order.
        return sortOrder() == Qt::DescendingOrder ? a > b : a < b;
    }
    AudioFile const* a = _source->audioFile(left);
    AudioFile const* b = _source->audioFile(right);
    if (!a || !b || a == b)
        return false;
    QString const pathA = a->path();
    QString const pathB = b->path();
    int const slashA = pathA.lastIndexOf(QLatin1Char('/'));
    int const slashB = pathB.lastIndexOf(QLatin1Char('/'));
    // Folders are compared apart from names, to keep each folder's files together and parents
    // first: /m/a/2 comes before /m/a b/1, although in whole paths the space sorts before the
    // slash. makeTieKeys has to follow the same order.
    int order = pathA.leftRef(qMax(slashA, 0)).compare(pathB.leftRef(qMax(slashB, 0)));
    if (order == 0)
        order = pathA.midRef(slashA + 1).compare(pathB.midRef(slashB + 1));
    // The base class sorts in descending order by asking with the two rows swapped: equal rows
    // stay in ascending order of their paths either way.
    return sortOrder() == Qt::DescendingOrder ? order > 0 : order < 0;
}

// The source reports its own cells; listeners of this proxy get them as proxy cells, without the
// rows that the filter hides.
void AudioFileProxyModel::onSelectionChanged(QItemSelection const& selection)
{
    emit selectionChanged(ItemSelectionUtil::simplified(mapSelectionFromSource(selection)));
}
