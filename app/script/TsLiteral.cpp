/*
 * Yields the same stored text on each evaluation, whatever the file or context.
 */
#include "app/script/TsLiteral.h"

TsLiteral::TsLiteral(QString const& value, QObject* parent)
    : TsExpression(parent)
    , _value(value)
{
}

QVariant TsLiteral::evaluate(AudioFile const*, EvaluationContext) const
{
    return _value;
}
