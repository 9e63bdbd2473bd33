#pragma once

#include <QtGui/QIcon>
#include <QtWidgets/QDockWidget>

// A dock whose title bar shows an icon before the title, inside a sunken frame. The drawing is done
// by its own ExtDockWidgetStyle, which the dock installs on itself and owns.
class ExtDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit ExtDockWidget(QWidget* parent = nullptr);

    QIcon icon() const { return _icon; }
    void setIcon(QIcon const& icon);

private:
    QIcon _icon;
};
