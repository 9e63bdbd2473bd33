#include "app/model/AudioFileProxyModel.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"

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
    if (!source || column < 0 || column >= source->columnCount() || !isSortLocaleAware())
        return;
    // As QString::localeAwareCompare: the collation of the default locale.
    QCollator const collator;
    int const rows = source->rowCount();
    _sortKeys.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        QVariant const value = source->index(row, column).data(sortRole());
        if (value.userType() == QMetaType::QString)
            _sortKeys.emplace_back(collator.sortKey(value.toString()));
        else
            _sortKeys.emplace_back(std::nullopt);
    }
    _sortKeyColumn = column;
}

void AudioFileProxyModel::dropSortKeys()
{
    _sortKeys.clear();
    _sortKeys.shrink_to_fit();
    _sortKeyColumn = -1;
}

bool AudioFileProxyModel::lessThan(QModelIndex const& left, QModelIndex const& right) const
{
    if (_sortKeyColumn >= 0 && left.column() == _sortKeyColumn && right.column() == _sortKeyColumn
        && !left.parent().isValid() && !right.parent().isValid()) {
        size_t const l = size_t(left.row());
        size_t const r = size_t(right.row());
        if (l < _sortKeys.size() && r < _sortKeys.size() && _sortKeys[l] && _sortKeys[r]) {
            int const order = _sortKeys[l]->compare(*_sortKeys[r]);
            if (order != 0)
                return order < 0;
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
