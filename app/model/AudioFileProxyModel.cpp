#include "app/model/AudioFileProxyModel.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>

namespace {

// The rows as ranges of rows that follow each other, from the first to the last column.
void appendRowRanges(QItemSelection& selection, QAbstractItemModel const* model, QList<int>& rows, int first,
                     int last, QModelIndex const& parent)
{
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
    QAbstractItemModel* model = source->itemModel();
    // A reset of the source sorts every row again: the keys are made before the base class sorts
    // (connected first) and dropped after it (connected after it).
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (sortColumn() >= 0)
            makeSortKeys(sortColumn());
    });
    setSourceModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &AudioFileProxyModel::dropSortKeys);
    setSortRole(Qt::UserRole + 1);
    setSortLocaleAware(true);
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

AudioFileSelection AudioFileProxyModel::audioFileSelection(QItemSelection const& selection)
{
    AudioFileSelection result(this);
    result.unite(_source->audioFileSelection(mapSelectionToSource(selection)));
    return result;
}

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
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    return ExtSortFilterProxyModel::headerData(section, orientation, role);
}

QItemSelection AudioFileProxyModel::mapSelectionToSource(QItemSelection const& proxySelection) const
{
    QItemSelection result;
    QAbstractItemModel const* source = sourceModel();
    if (!source)
        return result;
    for (QItemSelectionRange const& range : proxySelection) {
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
        if (left >= 0)
            appendRowRanges(result, this, rows, left, right, parent);
    }
    return result;
}

void AudioFileProxyModel::sort(int column, Qt::SortOrder order)
{
    makeSortKeys(column);
    ExtSortFilterProxyModel::sort(column, order);
    dropSortKeys();
    emit modelChanged();
}

void AudioFileProxyModel::makeSortKeys(int column)
{
    dropSortKeys();
    QAbstractItemModel const* source = sourceModel();
    if (!source)
        return;
    int const rows = source->rowCount();
    if (column < 0 || column >= source->columnCount() || !isSortLocaleAware()) {
        makeTieKeys(std::vector<bool>(size_t(rows), true));
        return;
    }
    // Each distinct text gets the key of the default locale's collation (as
    // QString::localeAwareCompare), the keys are ordered once, and every row gets the rank of its
    // text among them: texts of equal keys share a rank.
    QHash<QString, int> textIds;
    QStringList texts;
    std::vector<int> ids(size_t(rows), -1);
    for (int row = 0; row < rows; ++row) {
        QVariant const value = source->index(row, column).data(sortRole());
        if (value.userType() != QMetaType::QString)
            continue;
        QString const text = value.toString();
        auto found = textIds.constFind(text);
        if (found == textIds.constEnd()) {
            found = textIds.insert(text, texts.size());
            texts.append(text);
        }
        ids[size_t(row)] = found.value();
    }
    QCollator const collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (QString const& text : qAsConst(texts))
        keys.push_back(collator.sortKey(text));
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<int> rankOfText(keys.size());
    int rank = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || keys[size_t(order[i - 1])].compare(keys[size_t(order[i])]) != 0)
            ++rank;
        rankOfText[size_t(order[i])] = rank;
    }
    std::vector<int> rowsOfRank(size_t(rank + 1), 0);
    _sortRanks.assign(size_t(rows), -1);
    for (size_t row = 0; row < ids.size(); ++row) {
        if (ids[row] >= 0) {
            _sortRanks[row] = rankOfText[size_t(ids[row])];
            ++rowsOfRank[size_t(_sortRanks[row])];
        }
    }
    _sortKeyColumn = column;
    // Paths are compared only between rows of one rank, unless some row's value has none (the
    // base class compares those with any other row).
    bool const allRanked = std::find(ids.begin(), ids.end(), -1) == ids.end();
    std::vector<bool> needed(size_t(rows), true);
    for (size_t row = 0; allRanked && row < _sortRanks.size(); ++row) {
        if (rowsOfRank[size_t(_sortRanks[row])] == 1)
            needed[row] = false;
    }
    makeTieKeys(needed);
}

void AudioFileProxyModel::makeTieKeys(std::vector<bool> const& needed)
{
    QAbstractItemModel const* source = sourceModel();
    if (!source || source->columnCount() == 0)
        return;
    int const rows = qMin(source->rowCount(), int(needed.size()));
    _tieKeys.assign(size_t(rows), TieKey());
    // The folders once each (neighbouring rows mostly share theirs), then their ranks in the order
    // the comparison of two paths gives them.
    QHash<QString, int> folderIds;
    QStringList folders;
    std::vector<int> ids(size_t(rows), -1);
    QStringRef previous;
    int previousId = -1;
    for (int row = 0; row < rows; ++row) {
        if (!needed[size_t(row)])
            continue;
        AudioFile const* file = _source->audioFile(source->index(row, 0));
        if (!file)
            continue;
        TieKey& key = _tieKeys[size_t(row)];
        key.path = file->path();
        int const slash = key.path.lastIndexOf(QLatin1Char('/'));
        key.nameStart = slash + 1;
        QStringRef const folder = key.path.leftRef(qMax(slash, 0));
        if (previousId < 0 || folder != previous) {
            QString const text = folder.toString();
            auto found = folderIds.constFind(text);
            if (found == folderIds.constEnd()) {
                found = folderIds.insert(text, folders.size());
                folders.append(text);
            }
            previousId = found.value();
            previous = folder;
        }
        ids[size_t(row)] = previousId;
    }
    std::vector<int> order(size_t(folders.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [&folders](int a, int b) { return folders.at(a).compare(folders.at(b)) < 0; });
    std::vector<int> ranks(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        ranks[size_t(order[i])] = int(i);
    for (size_t row = 0; row < ids.size(); ++row) {
        if (ids[row] >= 0)
            _tieKeys[row].folderRank = ranks[size_t(ids[row])];
    }
}

void AudioFileProxyModel::dropSortKeys()
{
    _sortRanks.clear();
    _sortRanks.shrink_to_fit();
    _sortKeyColumn = -1;
    _tieKeys.clear();
    _tieKeys.shrink_to_fit();
}

bool AudioFileProxyModel::lessThan(QModelIndex const& left, QModelIndex const& right) const
{
    if (_sortKeyColumn >= 0 && left.column() == _sortKeyColumn && right.column() == _sortKeyColumn
        && !left.parent().isValid() && !right.parent().isValid()) {
        size_t const l = size_t(left.row());
        size_t const r = size_t(right.row());
        if (l < _sortRanks.size() && r < _sortRanks.size() && _sortRanks[l] >= 0 && _sortRanks[r] >= 0) {
            if (_sortRanks[l] != _sortRanks[r])
                return _sortRanks[l] < _sortRanks[r];
            return tieLessThan(left, right);
        }
    }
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
    if (!_tieKeys.empty() && !left.parent().isValid() && !right.parent().isValid() && l < _tieKeys.size()
        && r < _tieKeys.size()) {
        TieKey const& a = _tieKeys[l];
        TieKey const& b = _tieKeys[r];
        if (a.folderRank < 0 || b.folderRank < 0 || l == r)
            return false;
        int order = a.folderRank - b.folderRank;
        if (order == 0)
            order = a.path.midRef(a.nameStart).compare(b.path.midRef(b.nameStart));
        return sortOrder() == Qt::DescendingOrder ? order > 0 : order < 0;
    }
    AudioFile const* a = _source->audioFile(left);
    AudioFile const* b = _source->audioFile(right);
    if (!a || !b || a == b)
        return false;
    QString const pathA = a->path();
    QString const pathB = b->path();
    int const slashA = pathA.lastIndexOf(QLatin1Char('/'));
    int const slashB = pathB.lastIndexOf(QLatin1Char('/'));
    int order = pathA.leftRef(qMax(slashA, 0)).compare(pathB.leftRef(qMax(slashB, 0)));
    if (order == 0)
        order = pathA.midRef(slashA + 1).compare(pathB.midRef(slashB + 1));
    // The base class sorts in descending order by asking with the two rows swapped: equal rows
    // stay in ascending order of their paths either way.
    return sortOrder() == Qt::DescendingOrder ? order > 0 : order < 0;
}

void AudioFileProxyModel::onSelectionChanged(QItemSelection const& selection)
{
    emit selectionChanged(ItemSelectionUtil::simplified(mapSelectionFromSource(selection)));
}
