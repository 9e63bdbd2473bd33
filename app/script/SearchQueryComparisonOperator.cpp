/*
 * Lists the search operators, maps each one to the message id of its name and picks out those that
 * compare by order. The functions hold no state and work from the enumeration's values alone.
 */
#include "app/script/SearchQueryComparisonOperator.h"

QList<SearchQueryComparisonOperator> allSearchQueryComparisonOperators()
{
    QList<SearchQueryComparisonOperator> operators;
    // Counts through the numeric values, so the enumerators must run from 0 without a gap and
    // GreaterThanOrEquals must stay the last; one added behind it would be missing from the list.
    for (int i = 0; i <= int(SearchQueryComparisonOperator::GreaterThanOrEquals); ++i)
        operators.append(SearchQueryComparisonOperator(i));
    return operators;
}

UiString toUiString(SearchQueryComparisonOperator op)
{
    switch (op) {
    case SearchQueryComparisonOperator::Contains:
        return UiString(0x4f6b0ae5);
    case SearchQueryComparisonOperator::Equals:
        return UiString(0x77c47c41);
    case SearchQueryComparisonOperator::EqualsNot:
        return UiString(0xe27a536c);
    case SearchQueryComparisonOperator::StartsWith:
        return UiString(0x4be9cbc1);
    case SearchQueryComparisonOperator::EndsWith:
        return UiString(0xc3a60ea3);
    case SearchQueryComparisonOperator::LessThan:
        return UiString(0xf513556f);
    case SearchQueryComparisonOperator::GreaterThan:
        return UiString(0x575d8496);
    case SearchQueryComparisonOperator::LessThanOrEquals:
        return UiString(0xae3051ae);
    case SearchQueryComparisonOperator::GreaterThanOrEquals:
        return UiString(0x9db4c990);
    }
    // Reached when an integer cast to the type names no operator, such as 9.
    return UiString();
}

bool isOrderingOperator(SearchQueryComparisonOperator op)
{
    return op == SearchQueryComparisonOperator::LessThan || op == SearchQueryComparisonOperator::GreaterThan
        || op == SearchQueryComparisonOperator::LessThanOrEquals
        || op == SearchQueryComparisonOperator::GreaterThanOrEquals;
}
