#pragma once

#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentGroup.h"

#include <QtCore/QStringList>

namespace IdScoreText {

// The scores of the eight interpretations that are not 0, as "ar-15 al-7 ti-50": artist, album,
// title, track number, track count, disc number, disc count, release date.
template <typename Score>
QString format(Score const& score)
{
    static char const* const names[] = {"ar", "al", "ti", "tn", "tc", "dn", "dc", "rd"};
    QStringList parts;
    for (int i = 1; i <= 8; ++i) {
        int const value = score(IdSegmentInterpretation(i));
        if (value != 0)
            parts << QStringLiteral("%1%2").arg(QLatin1String(names[i - 1])).arg(value);
    }
    return parts.join(QLatin1Char(' '));
}

inline QString of(IdSegment* segment)
{
    return format([segment](IdSegmentInterpretation i) { return segment->interpretationValue(i); });
}

inline QString of(IdSegmentGroup const* group)
{
    return format([group](IdSegmentInterpretation i) { return group->interpretationValue(i); });
}

} // namespace IdScoreText
