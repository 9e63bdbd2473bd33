#pragma once

#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QVariant>

// The sort/filter proxy under the program's tables. Sorting puts cells without a value first in
// ascending order, compares pictures and byte arrays by their content and values of different types
// by their texts. With a filter value set, rows are kept by equality of the filter role's value
// instead of the regular expression: in the filter key column, or in any column when it is -1.
class ExtSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ExtSortFilterProxyModel(QObject* parent = nullptr);

    QVariant filterValue() const { return _filterValue; }
    // An invalid value goes back to the regular-expression filter.
    void setFilterValue(QVariant const& value);

protected:
    bool filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const override;
    bool lessThan(QModelIndex const& left, QModelIndex const& right) const override;

private:
    QVariant _filterValue;
};
