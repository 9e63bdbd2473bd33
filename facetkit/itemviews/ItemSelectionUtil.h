#pragma once

#include <QtCore/QItemSelection>
#include <QtCore/QRect>

class QAbstractItemModel;

// Geometry of a selection of one flat table model. Rectangles are in cell units: x is the column,
// y the row, and right() and bottom() are inclusive. All ranges are taken to lie under the parent
// index of the first range.
class ItemSelectionUtil
{
public:
    ItemSelectionUtil() = delete;

    // The smallest rectangle that holds every range; a null rectangle for an empty selection.
    static QRect boundingRect(QItemSelection const& selection);

    // True when the ranges together have as many cells as their bounding rectangle. Overlapping
    // ranges count their shared cells once per range, so a simplified selection is the one to ask;
    // false for an empty selection.
    static bool isRectangular(QItemSelection const& selection);

    // One range over the cells of the rectangle under the parent; empty when a corner of the
    // rectangle lies outside the model.
    static QItemSelection fromBoundingRect(QAbstractItemModel const* model, QRect const& rect,
                                           QModelIndex const& parent = QModelIndex());

    // Every range with its top and bottom rows and its left and right columns moved by the given
    // amounts. A range moved outside the model is kept as an invalid range; ranges without a model
    // are dropped.
    static QItemSelection adjusted(QItemSelection const& selection, int dTop, int dLeft, int dBottom, int dRight);

    // The same cells as few non-overlapping rectangular ranges, in the order of their top-left cells
    // (row by row). Each rectangle grows from its top-left cell to the right and down in turns
    // while the new column or row is fully selected. A selection of fewer than two ranges comes
    // back unchanged.
    static QItemSelection simplified(QItemSelection const& selection);
};
