/*
 * Works on the ranges of a selection as plain row and column numbers and turns the results back
 * into model indexes. To simplify, the ranges are painted into a bitmap of their bounding
 * rectangle, where overlaps merge by themselves. The bitmap is then scanned for set bits, and each
 * one found grows into a rectangle whose cells are cleared as they are taken. That clearing keeps
 * the resulting ranges apart and brings the scan to its end.
 */
#include "facetkit/itemviews/ItemSelectionUtil.h"

#include <QtCore/QAbstractItemModel>
#include <vector>

namespace {

// The cells of a rectangle, one bit each, row by row.
class CellBits
{
public:
    // Rounds up to whole words: 10 by 7 cells are 70 bits, and (70 + 63) / 64 gives 2 words. The
    // factors are widened before multiplying so that a large selection does not overflow int.
    CellBits(int width, int height)
        : _width(width)
        , _words((static_cast<size_t>(width) * static_cast<size_t>(height) + 63) / 64, 0)
    {
    }

    // With a width of 10, row 2 and column 3 give bit 23. Neighbours in a row are neighbouring
    // bits, so part of a row can be handled as one span; a part of a column cannot.
    size_t bit(int row, int column) const { return static_cast<size_t>(row) * _width + column; }

    bool test(size_t bit) const { return (_words[bit >> 6] >> (bit & 63)) & 1u; }
    void clear(size_t bit) { _words[bit >> 6] &= ~(quint64(1) << (bit & 63)); }

    // Sets the bits from first to last, both included.
    void setSpan(size_t first, size_t last)
    {
        forSpan(first, last, [](quint64& word, quint64 mask) {
            word |= mask;
            return true;
        });
    }

    bool allSet(size_t first, size_t last) const
    {
        // The cast only lets the const method share forSpan; this operation reads the word and
        // never writes it.
        return const_cast<CellBits*>(this)->forSpan(first, last,
                                                    [](quint64& word, quint64 mask) { return (word & mask) == mask; });
    }

    void clearSpan(size_t first, size_t last)
    {
        forSpan(first, last, [](quint64& word, quint64 mask) {
            word &= ~mask;
            return true;
        });
    }

    // The first set bit at or after from, or npos.
    size_t nextSet(size_t from) const
    {
        size_t index = from >> 6;
        // A search that starts just behind the last bit may point past the last word, as from 64
        // does with a single word.
        if (index >= _words.size())
            return npos;
        // Masks out the bits below from, so that only the first word looked at needs special care.
        quint64 word = _words[index] & (~quint64(0) << (from & 63));
        while (word == 0) {
            if (++index == _words.size())
                return npos;
            word = _words[index];
        }
        // The word is not zero here, which __builtin_ctzll requires: its result for zero is
        // undefined.
        return index * 64 + static_cast<size_t>(__builtin_ctzll(word));
    }

    static constexpr size_t npos = ~size_t(0);

private:
    // Calls op on each word the span touches with the mask of its bits there; stops when op
    // returns false and returns whether every call returned true.
    template <typename Op>
    bool forSpan(size_t first, size_t last, Op op)
    {
        size_t firstWord = first >> 6;
        size_t lastWord = last >> 6;
        for (size_t index = firstWord; index <= lastWord; ++index) {
            // For bits 60 to 70 the first word gets the mask of bits 60 to 63 and the second that
            // of bits 0 to 6. When the span lies in one word both cuts apply to the same mask.
            // Shifting by 63 minus the last bit keeps the shift below 64, where it would be
            // undefined.
            quint64 mask = ~quint64(0);
            if (index == firstWord)
                mask &= ~quint64(0) << (first & 63);
            if (index == lastWord)
                mask &= ~quint64(0) >> (63 - (last & 63));
            if (!op(_words[index], mask))
                return false;
        }
        return true;
    }

    size_t _width;
    std::vector<quint64> _words;
};

} // namespace

QRect ItemSelectionUtil::boundingRect(QItemSelection const& selection)
{
    if (selection.isEmpty())
        return QRect();
    int left = selection.first().left();
    int top = selection.first().top();
    int right = selection.first().right();
    int bottom = selection.first().bottom();
    for (QItemSelectionRange const& range : selection) {
        left = qMin(left, range.left());
        top = qMin(top, range.top());
        right = qMax(right, range.right());
        bottom = qMax(bottom, range.bottom());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool ItemSelectionUtil::isRectangular(QItemSelection const& selection)
{
    if (selection.isEmpty())
        return false;
    // Counted in 64 bits, since rows times columns can exceed int. A 2 by 2 range with a single
    // cell beside it has 5 cells in a bounding rectangle of 6, so it is not rectangular.
    qint64 cells = 0;
    for (QItemSelectionRange const& range : selection)
        cells += qint64(range.height()) * range.width();
    QRect rect = boundingRect(selection);
    return cells == qint64(rect.width()) * rect.height();
}

QItemSelection ItemSelectionUtil::fromBoundingRect(QAbstractItemModel const* model, QRect const& rect,
                                                   QModelIndex const& parent)
{
    QItemSelection result;
    if (!model)
        return result;
    QModelIndex topLeft = model->index(rect.top(), rect.left(), parent);
    QModelIndex bottomRight = model->index(rect.bottom(), rect.right(), parent);
    if (topLeft.isValid() && bottomRight.isValid())
        result.append(QItemSelectionRange(topLeft, bottomRight));
    return result;
}

QItemSelection ItemSelectionUtil::adjusted(QItemSelection const& selection, int dTop, int dLeft, int dBottom,
                                           int dRight)
{
    QItemSelection result;
    for (QItemSelectionRange const& range : selection) {
        // An invalid range has no model to ask for the moved indexes.
        QAbstractItemModel const* model = range.topLeft().model();
        if (!model)
            continue;
        QModelIndex parent = range.topLeft().parent();
        // Appended as it is: an index outside the model leaves an invalid range in its place.
        result.append(QItemSelectionRange(model->index(range.top() + dTop, range.left() + dLeft, parent),
                                          model->index(range.bottom() + dBottom, range.right() + dRight, parent)));
    }
    return result;
}

QItemSelection ItemSelectionUtil::simplified(QItemSelection const& selection)
{
    if (selection.size() < 2 || !selection.first().topLeft().model())
        return selection;
    QAbstractItemModel const* model = selection.first().topLeft().model();
    QModelIndex parent = selection.first().topLeft().parent();

    // Ranges that hold no cell (an index outside the model, corners the wrong way round) add nothing.
    QItemSelection cellRanges;
    for (QItemSelectionRange const& range : selection) {
        // Left in, the -1 coordinates of an invalid range would stretch the bounding rectangle and
        // with it the bitmap.
        if (range.isValid())
            cellRanges.append(range);
    }
    if (cellRanges.isEmpty())
        return cellRanges;
    QRect const bounds = boundingRect(cellRanges);
    int const width = bounds.width();
    int const height = bounds.height();

    CellBits bits(width, height);
    for (QItemSelectionRange const& range : cellRanges) {
        int const left = range.left() - bounds.left();
        int const right = range.right() - bounds.left();
        for (int row = range.top() - bounds.top(); row <= range.bottom() - bounds.top(); ++row)
            bits.setSpan(bits.bit(row, left), bits.bit(row, right));
    }

    QItemSelection result;
    // The first set bit in row order is always the top-left cell of a new rectangle, since
    // everything before it has been cleared already. For the same reason the next search can start
    // right behind it.
    for (size_t seed = bits.nextSet(0); seed != CellBits::npos; seed = bits.nextSet(seed + 1)) {
        int const r0 = static_cast<int>(seed / width);
        int const c0 = static_cast<int>(seed % width);
        int r1 = r0;
        int c1 = c0;
        bits.clear(seed);
        bool canGrowRight = true;
        bool canGrowDown = true;
        bool rightsTurn = true;
        // For a full block of 3 columns and 2 rows, the cell grows right to 2 by 1, down to 2 by 2
        // and right to 3 by 2, then both directions fail and one range remains. A direction that
        // failed once stays closed: growth the other way only lengthens the edge that has to be
        // full.
        while (canGrowRight || canGrowDown) {
            if (rightsTurn && canGrowRight) {
                int const column = c1 + 1;
                bool fits = column < width;
                // The cells of a column are a whole row apart in the bitmap, so they are tested
                // one by one. Nothing is cleared until all of them fit.
                for (int row = r0; fits && row <= r1; ++row)
                    fits = bits.test(bits.bit(row, column));
                if (fits) {
                    for (int row = r0; row <= r1; ++row)
                        bits.clear(bits.bit(row, column));
                    c1 = column;
                } else {
                    canGrowRight = false;
                }
            } else if (!rightsTurn && canGrowDown) {
                int const row = r1 + 1;
                if (row < height && bits.allSet(bits.bit(row, c0), bits.bit(row, c1))) {
                    bits.clearSpan(bits.bit(row, c0), bits.bit(row, c1));
                    r1 = row;
                } else {
                    canGrowDown = false;
                }
            }
            // The turn also passes when its direction is closed; otherwise the other direction
            // would never come up again and the loop would not end.
            rightsTurn = !rightsTurn;
        }
        result.append(QItemSelectionRange(model->index(bounds.top() + r0, bounds.left() + c0, parent),
                                          model->index(bounds.top() + r1, bounds.left() + c1, parent)));
    }
    return result;
}
