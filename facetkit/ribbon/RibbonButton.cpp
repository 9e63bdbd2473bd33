/*
 * Shows one action as a tool button whose icon size, text and style sheet follow from one of four
 * sizes. setButtonSize() does the main work: it lowers the wanted size to what the action's icon
 * allows and derives everything else from the result. When the action changes later, actionEvent()
 * renews only the wrapped text. Tool tips are put together at each request and placed under the
 * ribbon.
 */
#include "facetkit/ribbon/RibbonButton.h"

#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/ribbon/RibbonButtonStyle.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtGui/QActionEvent>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

namespace {

// setButtonSize() fills the $ placeholders; the menu part lies along the bottom of a large button
// and at the right of a small one.
QString const buttonStyleSheet = QStringLiteral(
    "QToolButton {border: 1px solid transparent;padding: 2px;font-size: $toolButtonFontSize;$paddingProperty}"
    "QToolButton:hover {background-color: #e8eff7;border-color: #a4cef9;}"
    "QToolButton:pressed, QToolButton:checked {background-color: #c9e0f7;border-color: #62a2e4;}"
    "QToolButton:checked:hover {background-color: #aacef2;border-color: #3488dc;}"
    "QToolButton::menu-button {border: 1px solid transparent;subcontrol-position: $subcontrolPosition;"
    "position: absolute;$widthProperty$heightProperty}"
    "QToolButton::menu-button:hover {background-color: #e8eff7;border-color: #a4cef9;}"
    "QToolButton::menu-button:pressed {background-color: #c9e0f7;border-color: #62a2e4;}"
    "QToolButton::menu-indicator {subcontrol-position: $subcontrolPosition;}");

bool isLarge(RibbonButtonSize size)
{
    return size == RibbonButtonSize::LargeWithText || size == RibbonButtonSize::LargeIconOnly;
}

} // namespace

RibbonButton::RibbonButton(QAction* action, RibbonButtonSize size, QWidget* parent)
    : QToolButton(parent)
{
    // setStyle() does not take ownership, so the button becomes the parent of its style and
    // deletes it with itself.
    auto* style = new RibbonButtonStyle;
    style->setParent(this);
    setStyle(style);
    // The action comes first because setButtonSize() reads its icon. The size hint is measured
    // while the smallest mode is set, and the last call then replaces both the current and the
    // preferred size.
    setDefaultAction(action);
    setButtonSize(RibbonButtonSize::SmallIconOnly);
    LayoutUtil::forceUpdate(this);
    setMinimumSize(sizeHint());
    setButtonSize(size);
}

// The size given is a wish. Without an action or icon the result is SmallWithText, even when
// SmallIconOnly was asked for. The result also overwrites the preferred size, so a caller that
// changes the size only for a time must put the preferred one back, as RibbonGroup::shrink() does.
void RibbonButton::setButtonSize(RibbonButtonSize size)
{
    QAction* action = defaultAction();
    QIcon const icon = action ? action->icon() : QIcon();
    if (icon.isNull()) {
        size = RibbonButtonSize::SmallWithText;
    } else if (!icon.availableSizes(QIcon::Normal, QIcon::Off).contains(QSize(32, 32))) {
        // The image must be exactly 32 x 32: with only 16 and 48 pixel images, LargeWithText
        // becomes SmallWithText and LargeIconOnly becomes SmallIconOnly.
        if (size == RibbonButtonSize::LargeWithText)
            size = RibbonButtonSize::SmallWithText;
        else if (size == RibbonButtonSize::LargeIconOnly)
            size = RibbonButtonSize::SmallIconOnly;
    }
    _currentSize = _preferredSize = size;
    int const extent = isLarge(size) ? 32 : 16;
    setIconSize(QSize(extent, extent));
    switch (size) {
    case RibbonButtonSize::LargeWithText:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    case RibbonButtonSize::SmallWithText:
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        break;
    default:
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    }
    // Runs after the icon size and button style are set, since the wrapping depends on both.
    updateText();

    bool const hasMenu = action && action->menu();
    QString sheet = buttonStyleSheet;
    // QFontInfo tells a point size also for a font set in pixels, where QFont::pointSize() is -1.
    // An application font of 9pt gives 8pt here.
    sheet.replace(QLatin1String("$toolButtonFontSize"),
                  QStringLiteral("%1pt;").arg(QFontInfo(QApplication::font()).pointSize() - 1));
    // Only an action with a menu gets padding on the side of the menu part. The placeholder that
    // does not apply is replaced by nothing, so that no $ name is left in the sheet.
    if (isLarge(size)) {
        sheet.replace(QLatin1String("$paddingProperty"), hasMenu ? QStringLiteral("padding-bottom: 12px;") : QString());
        sheet.replace(QLatin1String("$subcontrolPosition"), QStringLiteral("center bottom"));
        sheet.replace(QLatin1String("$widthProperty"), QString());
        sheet.replace(QLatin1String("$heightProperty"), QStringLiteral("height: 14px;"));
    } else {
        sheet.replace(QLatin1String("$paddingProperty"), hasMenu ? QStringLiteral("padding-right: 12px;") : QString());
        sheet.replace(QLatin1String("$subcontrolPosition"), QStringLiteral("right center"));
        sheet.replace(QLatin1String("$widthProperty"), QStringLiteral("width: 14px;"));
        sheet.replace(QLatin1String("$heightProperty"), QString());
    }
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

void RibbonButton::updateText()
{
    QAction* action = defaultAction();
    QString text = action ? action->iconText() : QString();
    // Line breaks in the icon text become spaces first, so that the count below sees only those of
    // the wrapping. Checkable buttons and the other styles keep the icon text as it is.
    if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !isCheckable()) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // A 32 pixel icon gives the widths 32, 48, 64 and so on. The step is at least 1, so the
        // width grows even for an icon width of 0.
        int const iconWidth = iconSize().width();
        QString wrapped;
        // Widen the line until the text takes at most two lines; a single word never breaks.
        for (int width = iconWidth;; width += qMax(1, iconWidth / 2)) {
            wrapped = LayoutUtil::wordWrap(text, fontMetrics(), width);
            if (wrapped.count(QLatin1Char('\n')) <= 1)
                break;
        }
        text = wrapped;
    }
    setText(text);
}

void RibbonButton::actionEvent(QActionEvent* event)
{
    // The base class takes over the changed action's unwrapped text, so the wrapping has to follow
    // it.
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
        updateText();
}

// "Save" with Ctrl+S gives "Save (Ctrl+S)" in bold, followed by the indented what's-this paragraph
// if there is one. The action's text is escaped, while the what's-this text goes in as rich text.
QString RibbonButton::toolTipText() const
{
    QAction* action = defaultAction();
    if (!action)
        return QString();
    QString const shortcut = action->shortcut().isEmpty()
                                 ? QString()
                                 : QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::PortableText));
    QString const help = action->whatsThis().isEmpty()
                             ? QString()
                             : QStringLiteral("<p style='margin-left:10px;'>%1</p>").arg(action->whatsThis());
    return QStringLiteral("<b>%1%2</b>%3").arg(action->text().toHtmlEscaped(), shortcut, help);
}

bool RibbonButton::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QToolButton::event(event);

    // Under the ribbon, at the button's left edge.
    RibbonBar const* bar = nullptr;
    // Finds the nearest ribbon above the button; a button used elsewhere has none, and its tip
    // goes under the button itself.
    for (QWidget* ancestor = parentWidget(); ancestor && !bar; ancestor = ancestor->parentWidget())
        bar = qobject_cast<RibbonBar const*>(ancestor);
    QPoint pos(mapToGlobal(QPoint(0, 0)).x(),
               bar ? bar->mapToGlobal(QPoint(0, bar->height() - 1)).y() + 2 : mapToGlobal(QPoint(0, height() - 1)).y() + 2);
    // The tool tip moves itself right of and below the mouse cursor: 2 pixels across and the
    // cursor's height down. Qt tells that height only through its private headers, so the 16 pixels
    // it falls back on stand for it.
    QScreen* screen = QGuiApplication::screenAt(pos);
    // The point under the ribbon can lie outside every screen, for which screenAt() returns null.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        pos -= QPoint(2, 16);
    QToolTip::showText(pos, toolTipText());
    // The event ends here, so QWidget does not show its own tool tip for it.
    return true;
}
