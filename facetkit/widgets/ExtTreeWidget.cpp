/*
 * Sets up the tree once, in the constructor; uniform row heights spare the view from measuring the
 * rows one by one.
 */
#include "facetkit/widgets/ExtTreeWidget.h"

#include <QtWidgets/QHeaderView>

ExtTreeWidget::ExtTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    header()->hide();
    header()->setSectionsMovable(false);
    header()->setHighlightSections(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}
