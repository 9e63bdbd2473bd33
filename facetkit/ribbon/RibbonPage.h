#pragma once

#include <QtCore/QVector>
#include <QtWidgets/QWidget>

#include <functional>

class QAction;
class QHBoxLayout;
class RibbonGroup;

// One tab of the ribbon: its groups side by side. When the page becomes narrower than its groups
// need, the narrowest group that can shrink shrinks first; when it widens, the groups grow back
// in the reverse order, each only when its whole extra width fits.
class RibbonPage : public QWidget
{
    Q_OBJECT

public:
    explicit RibbonPage(QString const& title, QWidget* parent = nullptr);

    QString title() const { return _title; }
    // Makes the page's groups.
    using GroupMaker = std::function<void(RibbonPage* page)>;
    // The groups of a page the window does not show at first are made when the page is first
    // shown or its groups are asked for; until then the page knows only their actions, which the
    // bar carries for their shortcuts.
    void setGroupMaker(QList<QAction*> const& actions, GroupMaker maker);
    bool hasGroupsToMake() const { return bool(_maker); }
    QList<QAction*> const& actionsOfGroupsToMake() const { return _actionsToMake; }
    // Makes the groups now when they are still to be made.
    void makeGroups();
    QList<RibbonGroup*> groups() const;
    // The groups shrunk by resizing, in the order in which they shrank.
    QVector<RibbonGroup*> shrunkGroups() const { return _shrunkGroups; }

    // Appends the group; the page's minimum width becomes its width with every group shrunk.
    void addGroup(RibbonGroup* group);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shrinks or grows the groups for the page's width.
    void fitGroups(int width);

    QString _title;
    GroupMaker _maker;
    QList<QAction*> _actionsToMake;
    QHBoxLayout* _layout;
    QVector<RibbonGroup*> _shrunkGroups;
};
