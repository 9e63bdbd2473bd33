#pragma once

#include <QtWidgets/QTreeWidget>

// A tree without header, of rows of one height and not editable, as the navigation trees and the
// docks show it.
class ExtTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ExtTreeWidget(QWidget* parent = nullptr);
};
