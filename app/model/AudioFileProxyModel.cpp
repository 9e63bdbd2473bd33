#include "app/model/AudioFileProxyModel.h"

#include "app/model/AudioFileSelection.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"

AudioFileProxyModel::AudioFileProxyModel(IAudioFileModel* source, QObject* parent)
    : ExtSortFilterProxyModel(parent)
    , _source(source)
{
    QAbstractItemModel* model = source->itemModel();
    setSourceModel(model);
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

void AudioFileProxyModel::sort(int column, Qt::SortOrder order)
{
    ExtSortFilterProxyModel::sort(column, order);
    emit modelChanged();
}

void AudioFileProxyModel::onSelectionChanged(QItemSelection const& selection)
{
    emit selectionChanged(ItemSelectionUtil::simplified(mapSelectionFromSource(selection)));
}
