#pragma once

#include <QtCore/QStringList>

// One matched range of a cell's text: its start and length in UTF-16 code units, and the texts
// the expression captured (index 0 the whole match, then one per group).
struct SearchResultMatch
{
    int start = 0;
    int length = 0;
    QStringList capturedTexts;
};
