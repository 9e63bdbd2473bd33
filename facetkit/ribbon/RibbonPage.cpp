/*
 * Keeps ribbon groups in a row and fits them to the page's width. Groups arrive through
 * addGroup(), called directly or by the maker that makeGroups() runs once. fitGroups() uses
 * _shrunkGroups as a stack: the group shrunk last grows back first.
 */
#include "facetkit/ribbon/RibbonPage.h"

#include "facetkit/ribbon/RibbonGroup.h"

#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>

RibbonPage::RibbonPage(QString const& title, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _layout(new QHBoxLayout(this))
{
    _layout->setContentsMargins(3, 3, 3, 3);
    _layout->setSpacing(3);
    // The stretch stays the last item and keeps the groups at the left; addGroup() and groups()
    // count on it with count() - 1.
    _layout->addStretch();
}

void RibbonPage::setGroupMaker(QList<QAction*> const& actions, GroupMaker maker)
{
    _actionsToMake = actions;
    _maker = std::move(maker);
}

void RibbonPage::makeGroups()
{
    if (!_maker)
        return;
    // The maker is taken out before it runs: addGroup() calls groups(), which comes back here and
    // must find nothing to make.
    GroupMaker const maker = std::move(_maker);
    _maker = nullptr;
    _actionsToMake.clear();
    maker(this);
    if (isVisible()) {
        // Added to a page on screen, the groups show at once, fitted to its width.
        for (RibbonGroup* group : groups())
            group->show();
        fitGroups(width());
    }
}

QList<RibbonGroup*> RibbonPage::groups() const
{
    const_cast<RibbonPage*>(this)->makeGroups();
    QList<RibbonGroup*> result;
    for (int i = 0; i < _layout->count() - 1; ++i) {
        if (auto* group = qobject_cast<RibbonGroup*>(_layout->itemAt(i)->widget()))
            result.append(group);
    }
    return result;
}

void RibbonPage::addGroup(RibbonGroup* group)
{
    _layout->insertWidget(_layout->count() - 1, group);
    // With a size hint of 359 and two groups that give up 80 and 60 when shrunk, the minimum is
    // 219.
    int width = sizeHint().width();
    for (RibbonGroup* each : groups())
        width -= each->sizeHint().width() - each->minimumWidth();
    setMinimumWidth(width);
}

void RibbonPage::showEvent(QShowEvent* event)
{
    // The page already counts as visible here and Qt has shown its children, so makeGroups() shows
    // the new groups itself.
    makeGroups();
    QWidget::showEvent(event);
}

void RibbonPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitGroups(event->size().width());
}

void RibbonPage::fitGroups(int width)
{
    int spare = width - sizeHint().width();
    QList<RibbonGroup*> const all = groups();
    while (spare < 0) {
        RibbonGroup* narrowest = nullptr;
        for (RibbonGroup* group : all) {
            if (!group->isShrunk() && group->sizeHint().width() > group->minimumWidth() &&
                (!narrowest || group->width() < narrowest->width()))
                narrowest = group;
        }
        if (!narrowest)
            break;
        // Read before shrink() changes the size hint. At a spare of -59, a group giving up 60
        // leaves 1.
        spare += narrowest->sizeHint().width() - narrowest->minimumWidth();
        narrowest->shrink();
        _shrunkGroups.append(narrowest);
    }
    while (spare > 0 && !_shrunkGroups.isEmpty()) {
        RibbonGroup* last = _shrunkGroups.last();
        int const extra = last->maximumWidth() - last->sizeHint().width();
        if (extra > spare)
            break;
        _shrunkGroups.removeLast();
        spare -= extra;
        last->grow();
    }
}
