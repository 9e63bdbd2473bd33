/*
 * Decides which source rows pass and how two cells order, from what the model returns for the
 * filter role and the sort role. A valid filter value replaces the base class's pattern filter
 * with a test for equality, and setting one filters the rows again. The comparison settles missing
 * values first, then the bytes of images and byte arrays; other pairs of one type go to the base
 * class.
 */
#include "facetkit/itemviews/ExtSortFilterProxyModel.h"

#include <QtGui/QImage>
#include <cstring>

namespace {

// Whether the first byte string orders before the second: by their bytes (zero bytes included) as
// far as the shorter one goes, then the shorter one first.
bool bytesLessThan(char const* left, qint64 leftSize, char const* right, qint64 rightSize)
{
    qint64 common = qMin(leftSize, rightSize);
    // memcmp compares unsigned bytes, so 0x80 comes after 0x7f. With an equal common part the
    // length decides: "ab" comes before "abc", and equal strings give false both ways, as a sort
    // requires.
    int order = common > 0 ? std::memcmp(left, right, static_cast<size_t>(common)) : 0;
    return order != 0 ? order < 0 : leftSize < rightSize;
}

} // namespace

ExtSortFilterProxyModel::ExtSortFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void ExtSortFilterProxyModel::setFilterValue(QVariant const& value)
{
    _filterValue = value;
    invalidateFilter();
}

bool ExtSortFilterProxyModel::filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const
{
    if (!_filterValue.isValid())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    QAbstractItemModel const* source = sourceModel();
    if (!source)
        return false;
    if (filterKeyColumn() == -1) {
        int const columns = source->columnCount(sourceParent);
        for (int column = 0; column < columns; ++column) {
            if (source->index(sourceRow, column, sourceParent).data(filterRole()) == _filterValue)
                return true;
        }
        return false;
    }
    QModelIndex cell = source->index(sourceRow, filterKeyColumn(), sourceParent);
    // A source without the key column, say column 5 of three, gives an invalid cell, and the row
    // is kept.
    return !cell.isValid() || cell.data(filterRole()) == _filterValue;
}

bool ExtSortFilterProxyModel::lessThan(QModelIndex const& left, QModelIndex const& right) const
{
    QVariant const leftValue = left.data(sortRole());
    QVariant const rightValue = right.data(sortRole());
    // The right side is tested first so that two missing values give false in both directions and
    // count as equal. The null image and empty array tests below keep the same order for the same
    // reason.
    if (!rightValue.isValid())
        return false;
    if (!leftValue.isValid())
        return true;

    if (leftValue.userType() == rightValue.userType()) {
        if (leftValue.userType() == QMetaType::QImage) {
            QImage const leftImage = leftValue.value<QImage>();
            QImage const rightImage = rightValue.value<QImage>();
            if (rightImage.isNull())
                return false;
            if (leftImage.isNull())
                return true;
            // Images with the same cache key share their content, which spares a walk over all
            // their bytes.
            if (leftImage.cacheKey() == rightImage.cacheKey())
                return false;
            return bytesLessThan(reinterpret_cast<char const*>(leftImage.constBits()), leftImage.sizeInBytes(),
                                 reinterpret_cast<char const*>(rightImage.constBits()), rightImage.sizeInBytes());
        }
        if (leftValue.userType() == QMetaType::QByteArray) {
            QByteArray const leftBytes = leftValue.toByteArray();
            QByteArray const rightBytes = rightValue.toByteArray();
            if (rightBytes.isEmpty())
                return false;
            if (leftBytes.isEmpty())
                return true;
            return bytesLessThan(leftBytes.constData(), leftBytes.size(), rightBytes.constData(), rightBytes.size());
        }
        return QSortFilterProxyModel::lessThan(left, right);
    }

    // Mixed types are ordered as text, so the number 10 comes before the string "9".
    QString const leftText = leftValue.toString();
    QString const rightText = rightValue.toString();
    if (isSortLocaleAware())
        return QString::localeAwareCompare(leftText, rightText) < 0;
    return QString::compare(leftText, rightText, sortCaseSensitivity()) < 0;
}
