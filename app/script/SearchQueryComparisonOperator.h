#pragma once

#include "basalkit/messages/UiString.h"

#include <QtCore/QList>

// How a search compares a cell with what is searched for.
enum class SearchQueryComparisonOperator : qint32 {
    Contains = 0,
    Equals = 1,
    EqualsNot = 2,
    StartsWith = 3,
    EndsWith = 4,
    LessThan = 5,
    GreaterThan = 6,
    LessThanOrEquals = 7,
    GreaterThanOrEquals = 8,
};

// The nine operators in their order.
QList<SearchQueryComparisonOperator> allSearchQueryComparisonOperators();
// The name of an operator as the find dialog offers it; empty for a value outside the enumeration.
UiString toUiString(SearchQueryComparisonOperator op);
// True for the operators that order texts or numbers (less than ... greater than or equals).
bool isOrderingOperator(SearchQueryComparisonOperator op);
