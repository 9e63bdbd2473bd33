#pragma once

#include "basalkit/progress/ProgressObject.h"

// Progress made of weighted child progress objects. Children are added while Idle; the object
// runs when a child runs, finishes when every child has finished, and is canceled when a child is
// canceled. Finishing or canceling it finishes or cancels its children. The lock order is this
// object before its children.
class CombinedProgressObject : public ProgressObject
{
    Q_OBJECT

public:
    struct ChildProgress
    {
        ProgressObject* child = nullptr;
        double weight = 0.0;
    };

    explicit CombinedProgressObject(QObject* parent = nullptr);

    // Only while Idle. A negative weight counts as 0.0. With takeOwnership the child becomes a Qt
    // child of this object, moved into its thread, and is deleted with it. A child that is deleted
    // while this object lives is dropped from the list.
    void addChildProgress(ProgressObject* child, double weight, bool takeOwnership);

    QList<ChildProgress> childProgresses() const;
    // Drops the child from the list. An owner that deletes a child in another thread than the one
    // this object reports in calls it first: the list must not name a child that is half destroyed.
    void removeChildProgress(QObject* child);

    double currentProgress() const override;

public slots:
    void onChildProgressUpdated();

protected:
    void onFinish() override;
    void onCancel() override;

private:

    QList<ChildProgress> _children;
};
