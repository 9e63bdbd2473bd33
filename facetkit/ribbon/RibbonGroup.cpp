/*
 * Arranges buttons in a grid above a caption and switches them between a grown and a shrunk form.
 * shrink() and grow() set the flag and the button sizes, then updateLayout() places the buttons
 * from these. Each also records a width: the shrunk one becomes the minimum and the grown one the
 * maximum, from which RibbonPage works out how much room a switch gains or needs.
 */
#include "facetkit/ribbon/RibbonGroup.h"

#include "facetkit/util/LayoutUtil.h"

#include <QtGui/QFontInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QVBoxLayout>

RibbonGroup::RibbonGroup(QString const& title, QWidget* parent)
    : QWidget(parent)
    , _title(title)
{
    setStyleSheet(QStringLiteral(".RibbonGroup {border: 1px solid #bac9db;border-radius: 3px;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _grid = new QGridLayout;
    _grid->setContentsMargins(4, 4, 4, 0);
    _grid->setSpacing(0);
    layout->addLayout(_grid);

    _caption = new QLabel(QStringLiteral(" %1 ").arg(title), this);
    _caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Measured before the style sheet below makes the font one point smaller.
    _caption->setFixedHeight(_caption->fontMetrics().height() + 6);
    _caption->setStyleSheet(
        QStringLiteral("QLabel {background-color: #c9e0f7;border: 1px solid #bac9db;border-top: none;"
                       "border-bottom-left-radius: 3px;border-bottom-right-radius: 3px;font-size: $labelFontSize;}")
            .replace(QLatin1String("$labelFontSize"),
                     QStringLiteral("%1pt").arg(QFontInfo(QApplication::font()).pointSize() - 1)));
    layout->addWidget(_caption);
}

RibbonButton* RibbonGroup::addButton(QAction* action)
{
    auto* button = new RibbonButton(action, RibbonButtonSize::LargeWithText, this);
    addButton(button);
    return button;
}

void RibbonGroup::addButton(RibbonButton* button)
{
    // Setting the same parent again would polish the button again.
    if (button->parentWidget() != this)
        button->setParent(this);
    _buttons.append(button);
    // Laying the group out both ways sets its shrunk (minimum) and grown (maximum) widths anew.
    if (_shrunk) {
        // Both calls return at once when the group is already in their form, so the opposite form
        // comes first; the second call restores the form the group had.
        grow();
        shrink();
    } else {
        shrink();
        grow();
    }
    QAction* action = button->defaultAction();
    if (action) {
        // An action can choose its button's popup mode through this dynamic property, holding the
        // enum's number: 2, for example, is InstantPopup. Without the property the button keeps
        // its mode.
        QVariant const popupMode = action->property("popupMode");
        if (popupMode.isValid())
            button->setPopupMode(static_cast<QToolButton::ToolButtonPopupMode>(popupMode.toInt()));
    }
    // A widget given a new parent is hidden, as is one added to a parent already on screen, until
    // it is shown.
    button->show();
}

void RibbonGroup::shrink()
{
    if (_shrunk)
        return;
    // Set before updateLayout(), which gives small icons a column each only in a shrunk group.
    _shrunk = true;
    for (RibbonButton* button : _buttons) {
        // setButtonSize() overwrites the preferred size, which grow() needs later, so it is kept
        // and put back.
        RibbonButtonSize const preferred = button->preferredSize();
        button->setButtonSize(preferred == RibbonButtonSize::LargeWithText ? RibbonButtonSize::LargeIconOnly
                                                                           : RibbonButtonSize::SmallIconOnly);
        button->setPreferredSize(preferred);
    }
    updateLayout();
    setMinimumWidth(sizeHint().width());
}

void RibbonGroup::grow()
{
    if (!_shrunk)
        return;
    _shrunk = false;
    for (RibbonButton* button : _buttons)
        button->setButtonSize(button->preferredSize());
    updateLayout();
    // RibbonPage takes the shrunk size hint from this maximum to get the room that growing back
    // needs.
    setMaximumWidth(sizeHint().width());
}

void RibbonGroup::updateLayout()
{
    // takeAt() hands over the layout item; deleting it leaves the button itself alive.
    while (QLayoutItem* item = _grid->takeAt(0))
        delete item;

    // "used" counts the filled rows of the current column. With 3 rows, one large and four small
    // text buttons go like this: the large one fills column 0, three small ones fill column 1 and
    // the fourth starts column 2. A large button after that begins column 3, as column 2 is partly
    // filled.
    int column = 0;
    int used = 0;
    for (RibbonButton* button : _buttons) {
        RibbonButtonSize const size = button->currentSize();
        bool const tall = size == RibbonButtonSize::LargeWithText || size == RibbonButtonSize::LargeIconOnly ||
                          (size == RibbonButtonSize::SmallIconOnly && _shrunk);
        Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop;
        if (size == RibbonButtonSize::SmallWithText)
            alignment = Qt::AlignLeft | Qt::AlignVCenter;
        else if (size == RibbonButtonSize::SmallIconOnly)
            alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        if (tall) {
            if (used != 0)
                ++column;
            _grid->addWidget(button, 0, column, _rows, 1, alignment);
            used = _rows;
        } else {
            if (used >= _rows) {
                ++column;
                used = 0;
            }
            _grid->addWidget(button, used, column, 1, 1, alignment);
            ++used;
        }
    }
    LayoutUtil::forceUpdate(this);
}

// Needed for the frame of the style sheet, which a QWidget subclass does not draw by itself.
void RibbonGroup::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
