#pragma once

#include "app/script/TsExpression.h"

// Plain text of a script, quoted or not; never empty.
class TsLiteral : public TsExpression
{
    Q_OBJECT

public:
    TsLiteral(QString const& value, QObject* parent);

    QVariant evaluate(AudioFile const* file, EvaluationContext context) const override;
    QVariant const& value() const { return _value; }

private:
    QVariant _value;
};
