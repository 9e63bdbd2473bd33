/*
 * Gives each dock a title style of its own, made its child because setStyle() takes no ownership.
 */
#include "facetkit/widgets/ExtDockWidget.h"

#include "facetkit/widgets/ExtDockWidgetStyle.h"

ExtDockWidget::ExtDockWidget(QWidget* parent)
    : QDockWidget(parent)
{
    auto* style = new ExtDockWidgetStyle;
    style->setParent(this);
    setStyle(style);
}

void ExtDockWidget::setIcon(QIcon const& icon)
{
    _icon = icon;
    update();
}
