#pragma once

#include "app/script/TsExpression.h"

// A sequence of zero, two or more nodes; their display texts joined.
class TsOperation : public TsExpression
{
    Q_OBJECT

public:
    enum Operator {
        Concatenation = 0,
    };

    // The expressions become children of the operation.
    TsOperation(Operator op, QList<TsExpression*> const& expressions, QObject* parent);

    QVariant evaluate(AudioFile const* file, EvaluationContext context) const override;
    QList<TsExpression*> nestedExpressions() const override { return _expressions; }
    Operator op() const { return _operator; }

private:
    Operator _operator;
    QList<TsExpression*> _expressions;
};
