/*
 * Turns the widget's visible actions into rows of links in taskLayout. Qt reports action changes
 * through actionEvent, which calls updateTasks; that empties the layout and builds it anew instead
 * of patching single rows. taskText picks the words of a row, and enabledWithParents helps decide
 * whether it becomes a link. With autoUpdate off, the owner has to call updateTasks itself.
 */
#include "facetkit/widgets/TaskWidget.h"

#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

TaskWidget::TaskWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(10);
    taskLayout = new QVBoxLayout();
    grid->addLayout(taskLayout, 0, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    headerLabel = new QLabel();
    taskLayout->addWidget(headerLabel, 0, Qt::AlignHCenter);
    taskLayout->addSpacing(14);
}

static QString taskText(QAction const* action)
{
    // A rich What's This text is passed over, since the row shows its text escaped or plain and
    // tags would appear literally.
    QString const whatsThis = action->whatsThis();
    if (!whatsThis.isEmpty() && !Qt::mightBeRichText(whatsThis))
        return whatsThis;
    if (!action->text().isEmpty())
        return action->text();
    if (!action->toolTip().isEmpty())
        return action->toolTip();
    return action->iconText();
}

static bool enabledWithParents(QAction const* action)
{
    if (!action->isEnabled())
        return false;
    for (QWidget const* w = action->parentWidget(); w; w = w->parentWidget()) {
        if (!w->isEnabled())
            return false;
    }
    return true;
}

void TaskWidget::updateTasks()
{
    LayoutUtil::setGuiLock(this, true);
    // Taken out before the layout is cleared, so that the same label can go back in at the top.
    taskLayout->removeWidget(headerLabel);
    LayoutUtil::clear(taskLayout, true);
    taskLayout->addWidget(headerLabel, 0, Qt::AlignHCenter);
    taskLayout->addSpacing(14);
    for (QAction* action : actions()) {
        if (!action->isVisible())
            continue;
        QString const text = taskText(action);
        if (text.isEmpty())
            continue;
        bool const enabled = enabledWithParents(action);
        auto* row = new QHBoxLayout();
        taskLayout->addLayout(row);
        taskLayout->setAlignment(row, Qt::AlignLeft);
        if (!action->icon().isNull()) {
            QLabel* icon = LayoutUtil::iconLabel(action->icon(), IconProvider::defaultIconExtent());
            icon->setEnabled(enabled);
            row->addWidget(icon);
        }
        QLabel* label = nullptr;
        // While its signals are blocked, an action could not announce a trigger, so it gets no
        // link. The link is rich text, hence the escaping; the other label is set to plain text
        // instead.
        if (enabled && !action->signalsBlocked()) {
            label = new QLabel(QStringLiteral("<a href='.'>%1</a>").arg(text.toHtmlEscaped()));
        } else {
            label = new QLabel(text);
            label->setTextFormat(Qt::PlainText);
        }
        label->setEnabled(enabled);
        label->setContextMenuPolicy(Qt::NoContextMenu);
        connect(label, &QLabel::linkActivated, action, &QAction::trigger);
        row->addWidget(label);
    }
    LayoutUtil::setGuiLock(this, false);
}

void TaskWidget::actionEvent(QActionEvent* event)
{
    QWidget::actionEvent(event);
    if (!autoUpdate)
        return;
    // One widget without a layout on the way to the topmost parent stops the rebuild.
    for (QWidget const* w = this; w; w = w->parentWidget()) {
        if (!w->layout())
            return;
    }
    updateTasks();
}
