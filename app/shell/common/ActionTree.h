#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QAction>

class QMenuBar;
class QToolBar;
class QWidget;
class RibbonBar;

// A node of the command structure: a titled list of process-wide actions and of child trees. The
// main window's untitled root holds the command trees (ribbon pages or menus), which hold groups;
// only the actions of groups are shown by the bars built from the root.
class ActionTree : public QObject
{
    Q_OBJECT

public:
    explicit ActionTree(QObject* parent = nullptr);
    ActionTree(QString const& title, QObject* parent);
    ~ActionTree() override;

    QString title() const { return _title; }
    QList<ActionTree*> const& childTrees() const { return _childTrees; }
    QList<QAction*> const& actions() const { return _actions; }
    bool showInToolBar() const { return _showInToolBar; }
    bool isApplicationMenu() const { return _isApplicationMenu; }

    // Appends a sub-tree (not owned: its Qt parent is whoever made it).
    void addChildTree(ActionTree* tree) { _childTrees.append(tree); }

    // Appends the action and connects its triggered signal to the receiver's slot.
    template <typename T>
    void addAction(QAction* action, T const* receiver, void (T::*slot)())
    {
        _actions.append(action);
        connect(action, &QAction::triggered, const_cast<T*>(receiver), slot);
    }
    // Appends an action without a slot of this tree.
    void addAction(QAction* action) { _actions.append(action); }

    // Brings the enabled, checked and text state of the actions up to date; the base calls every
    // child tree in order.
    virtual void updateActions();

    // The bars built from this tree as the root (see the main window).
    RibbonBar* toRibbonBar(QWidget* parent) const;
    QMenuBar* toMenuBar(QWidget* parent) const;
    QList<QToolBar*> toToolBars(int iconExtent, QWidget* parent) const;
    QToolBar* toToolBar(int iconExtent, QWidget* parent) const;

protected:
    void setShowInToolBar(bool show) { _showInToolBar = show; }
    void setApplicationMenu(bool isApplicationMenu) { _isApplicationMenu = isApplicationMenu; }

    // A group of this tree: a plain tree appended to the child list, Qt child of groupParent.
    ActionTree* addGroup(QString const& title, QObject* groupParent, bool showInToolBar = false);

private:
    QString _title;
    QList<ActionTree*> _childTrees;
    QList<QAction*> _actions;
    bool _showInToolBar = false;
    bool _isApplicationMenu = false;
};
