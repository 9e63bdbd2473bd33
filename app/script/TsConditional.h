#pragma once

#include "app/script/TsExpression.h"

// A bracketed part: its content's value when a variable inside it has a value, else "".
class TsConditional : public TsExpression
{
    Q_OBJECT

public:
    // The expression becomes a child of the conditional.
    TsConditional(TsExpression* expression, QObject* parent);

    QVariant evaluate(AudioFile const* file, EvaluationContext context) const override;
    QList<TsExpression*> nestedExpressions() const override { return {_expression}; }
    TsExpression* expression() const { return _expression; }

    // Depth first: whether a variable anywhere below the expression (the expression included)
    // has a value for the file.
    static bool containsNonEmptyVariable(TsExpression const* expression, AudioFile const* file,
                                         EvaluationContext context);

private:
    TsExpression* _expression;
};
