/*
 * Takes ownership of its child nodes and joins their display texts in order.
 */
#include "app/script/TsOperation.h"

TsOperation::TsOperation(Operator op, QList<TsExpression*> const& expressions, QObject* parent)
    : TsExpression(parent)
    , _operator(op)
    , _expressions(expressions)
{
    for (TsExpression* expression : _expressions)
        expression->setParent(this);
}

QVariant TsOperation::evaluate(AudioFile const* file, EvaluationContext context) const
{
    QString text;
    for (TsExpression const* expression : _expressions) {
        text += displayText(expression->evaluate(file, context));
        // Reaching the limit ends the loop early, so the nodes after it are not evaluated.
        if (text.size() >= maximumTextLength)
            return capped(text);
    }
    return text;
}
