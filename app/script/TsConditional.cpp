/*
 * Guards an expression: its value is passed on only when a search through its tree finds a
 * variable that evaluates to a valid value, so the variables may be evaluated twice for one file.
 */
#include "app/script/TsConditional.h"

#include "app/script/TsVariable.h"

TsConditional::TsConditional(TsExpression* expression, QObject* parent)
    : TsExpression(parent)
    , _expression(expression)
{
    _expression->setParent(this);
}

QVariant TsConditional::evaluate(AudioFile const* file, EvaluationContext context) const
{
    if (containsNonEmptyVariable(_expression, file, context))
        return _expression->evaluate(file, context);
    return QString(QLatin1String(""));
}

bool TsConditional::containsNonEmptyVariable(TsExpression const* expression, AudioFile const* file,
                                             EvaluationContext context)
{
    // Validity alone decides, so a variable whose value is an empty text also counts.
    if (qobject_cast<TsVariable const*>(expression))
        return expression->evaluate(file, context).isValid();
    for (TsExpression const* nested : expression->nestedExpressions()) {
        if (containsNonEmptyVariable(nested, file, context))
            return true;
    }
    return false;
}
