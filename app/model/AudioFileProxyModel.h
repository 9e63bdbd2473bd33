#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "facetkit/itemviews/ExtSortFilterProxyModel.h"

#include <QtCore/QCollator>
#include <QtCore/QItemSelection>

#include <optional>
#include <vector>

// The sorting proxy of the file table, which the table view shows. It sorts by the comparable form
// of the cells (Qt::UserRole + 1), maps indexes and selections to its source and forwards the
// model operations to it, so that everything working on the file table can work on either.
class AudioFileProxyModel : public ExtSortFilterProxyModel, public IAudioFileModel
{
    Q_OBJECT

public:
    // The source is not owned; its item model must declare the signals modelChanged(),
    // selectionChanged(QItemSelection) and selectionUpdated().
    explicit AudioFileProxyModel(IAudioFileModel* source, QObject* parent = nullptr);
    ~AudioFileProxyModel() override;

    IAudioFileModel* source() const { return _source; }

    QList<ModelDataType> columns() const override;
    void setColumns(QList<ModelDataType> const& columns) override;
    void insert_E(ModelInsertOperation* operation, OperationApplyType type) override;
    void update_E(ModelUpdateOperation* operation, OperationApplyType type) override;
    void remove_E(ModelRemoveOperation* operation, OperationApplyType type) override;
    QAbstractItemModel* itemModel() override { return this; }
    AudioFileModelData* dataSource() const override;
    QList<AudioFile const*> rows() const override;
    AudioFile const* audioFile(QModelIndex const& index) const override;
    ModelDataType dataType(QModelIndex const& index) const override;
    MimeDataEntry* mimeData(QModelIndex const& index, QObject* parent) const override;
    bool isInPlaceEditable(QModelIndex const& index) const override;
    AudioFileSelection audioFileSelection(QItemSelection const& selection) override;
    QItemSelection itemSelection(AudioFileSelection const& selection) const override;
    void setHighlight(AudioFileHighlightType type, QItemSelection const& selection) override;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Row by row, the rows that follow each other on the other side joined into one range: the
    // same cells as the base class's mapping, which makes a range of every single cell.
    QItemSelection mapSelectionToSource(QItemSelection const& proxySelection) const override;
    QItemSelection mapSelectionFromSource(QItemSelection const& sourceSelection) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

public slots:
    void onSelectionChanged(QItemSelection const& selection);

signals:
    void modelChanged();
    void selectionChanged(QItemSelection const& selection);
    void selectionUpdated();

protected:
    // While sort() runs, the rows are compared by the ranks of their values (and of their ties),
    // worked out once per sort in the order the comparison of two values gives them: texts by
    // their collation keys, made once per distinct text, which order them as the locale-aware
    // comparison does; numbers, dates and times as the base class compares them; cells without a
    // value first. A column of other values (pictures, bytes, values of several kinds) is compared
    // as the base class compares it.
    // Rows whose sort values are equal are ordered by folder path, then file name, so that their
    // order does not depend on where the source keeps them (a renamed or re-inserted file).
    bool lessThan(QModelIndex const& left, QModelIndex const& right) const override;

private:
    // Makes the ranks of the column's values and of the rows' paths, for one sort of every row.
    void makeSortKeys(int column);
    // The ranks of the rows' values, by source row; false (and no ranks) for values the ranks
    // cannot order as the base class does.
    bool rankValues(int column, std::vector<int>& ranks) const;
    // The tie ranks of the rows marked as needed.
    void makeTieKeys(std::vector<bool> const& needed);
    void dropSortKeys();
    // Equal rows by the folder path, then the file name, of their files.
    bool tieLessThan(QModelIndex const& left, QModelIndex const& right) const;
    void forgetLastConversion();

    IAudioFileModel* _source;
    // The ranks of the sort column's values by source row, during sort() (empty when the column's
    // values are compared by the base class).
    std::vector<int> _sortRanks;
    int _sortKeyColumn = -1;
    // By source row during sort(): the rank of the file's folder path, then its file name, among
    // the rows that need one (-1 for a row without a file or whose value no other row shares).
    // Rows of many equal values are then told apart by one number, without reaching for their
    // files.
    std::vector<int> _tieRanks;
    // The last item selection audioFileSelection() converted, and what it gave.
    QItemSelection _lastItemSelection;
    std::optional<AudioFileSelection> _lastConversion;
};
