#pragma once

#include "basalkit/progress/ProgressObject.h"

// Progress as a count towards a target. The target is set while Idle; the count only grows, never
// past the target, and reaching a non-zero target finishes the object.
class LinearProgressObject : public ProgressObject
{
    Q_OBJECT

public:
    explicit LinearProgressObject(QObject* parent = nullptr);

    int currentValue() const;
    int targetValue() const;
    void setTargetValue(int target);
    void increaseCurrentValue(int amount = 1);

    double currentProgress() const override;

private:
    int _currentValue = 0;
    int _targetValue = 0;
};
