#pragma once

#include <QtCore/QVector>
#include <QtWidgets/QWidget>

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
    QList<RibbonGroup*> groups() const;
    // The groups shrunk by resizing, in the order in which they shrank.
    QVector<RibbonGroup*> shrunkGroups() const { return _shrunkGroups; }

    // Appends the group; the page's minimum width becomes its width with every group shrunk.
    void addGroup(RibbonGroup* group);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString _title;
    QHBoxLayout* _layout;
    QVector<RibbonGroup*> _shrunkGroups;
};
