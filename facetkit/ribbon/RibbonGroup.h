#pragma once

#include "facetkit/ribbon/RibbonButton.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QGridLayout;
class QLabel;

// A captioned, framed group of ribbon buttons. Grown, its buttons show their preferred sizes;
// shrunk, large buttons lose their text and the others show as icons, one per column.
class RibbonGroup : public QWidget
{
    Q_OBJECT

public:
    explicit RibbonGroup(QString const& title, QWidget* parent = nullptr);

    QString title() const { return _title; }
    QList<RibbonButton*> buttons() const { return _buttons; }
    bool isShrunk() const { return _shrunk; }
    // The rows of small buttons per column.
    int rows() const { return _rows; }

    // A new button for the action, large with its text where the icon allows.
    RibbonButton* addButton(QAction* action);
    // Takes the button over.
    void addButton(RibbonButton* button);

    void shrink();
    void grow();
    // Places the buttons column by column for their current sizes.
    void updateLayout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _title;
    QGridLayout* _grid;
    QLabel* _caption;
    QList<RibbonButton*> _buttons;
    int _rows = 3;
    bool _shrunk = false;
};
