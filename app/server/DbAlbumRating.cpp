// The rating of a release against the user's files: DbAlbum::trackCountRating and ratingWeight.
#include "app/server/DbRecords.h"

#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QSet>

#include <cmath>
#include <cstdlib>

namespace {

// Types without a case, such as None, Broadcast or a number outside the enumeration, score 0.
double primaryTypeScore(DbAlbumGroupPrimaryType type)
{
    switch (type) {
    case DbAlbumGroupPrimaryType::Album:
        return 1.0;
    case DbAlbumGroupPrimaryType::Single:
        return 0.25;
    case DbAlbumGroupPrimaryType::Ep:
        return 0.75;
    default:
        return 0.0;
    }
}

// Starts at 1.0, takes off 0.25 for each distinct penalised type and a single 0.15 if the list
// holds anything more. Soundtrack, Live and Compilation give 1.0 - 0.5 - 0.15 = 0.35; an empty
// list keeps 1.0.
double contentTypeScore(QList<DbAlbumGroupContentType> const& types)
{
    static QSet<int> const penalised{1, 6, 7, 8, 9, 10};
    QSet<int> found;
    for (DbAlbumGroupContentType const type : types) {
        if (penalised.contains(int(type)))
            found.insert(int(type));
    }
    double score = 1.0 - 0.25 * found.size();
    // The list size counts repeats while the set does not, so a penalised type listed twice also
    // costs the 0.15.
    if (types.size() > found.size())
        score -= 0.15;
    return score < 0 ? 0.0 : score;
}

double formatScore(DbMediumFormat format, PartialDateTime const& firstRelease)
{
    switch (int(format)) {
    case 1:
        return 1.0;
    case 12:
        return 0.9;
    case 3:
    case 6:
    case 26:
    case 62:
        return 0.75;
    case 4:
    case 5:
        return 0.5;
    case 8:
        return 0.1;
    // The score of a phonograph record depends on its release year: full up to 1983, then 0.03
    // less per year. 1993 gives 1.0 - 0.3 = 0.7, which meets the constant for later years without
    // a jump.
    case 73: {
        if (!firstRelease.isValid() || firstRelease.year < 0)
            return 0.7;
        int const year = firstRelease.year;
        if (year <= 1983)
            return 1.0;
        if (year <= 1993)
            return 1.0 - 0.03 * (year - 1983);
        return 0.7;
    }
    default:
        return 0.0;
    }
}

// Closeness of the release's date to its group's first release.
double dateClosenessScore(PartialDateTime const& release, PartialDateTime const& group)
{
    if (!release.isValid() || !group.isValid())
        return 0.0;
    // Equal dates, or dates that differ only in how precisely they are given, count as a full
    // match before any days are measured.
    if (release == group || release.isTruncationOf(group) || group.isTruncationOf(release))
        return 1.0;
    // From the end of the earlier one's range to the beginning of the later one's: the same both ways.
    PartialDateTime const& earlier = group < release ? group : release;
    PartialDateTime const& later = group < release ? release : group;
    qint64 const days = earlier.endDateTime().daysTo(later.beginDateTime());
    // The limits are inclusive: 14 days still score 1.0, 15 days 0.7, and anything beyond 180 days
    // 0.
    if (days <= 14)
        return 1.0;
    if (days <= 45)
        return 0.7;
    if (days <= 180)
        return 0.3;
    return 0.0;
}

double countryScore(QMap<QString, PartialDateTime> const& events)
{
    QString const preferred = Settings::stringValue(BrindletuneAppSettings::preferredLocaleSetting);
    // Without a preferred locale in the settings, the application's default locale decides the
    // country.
    QLocale const locale = preferred.isEmpty() ? QLocale() : QLocale(preferred);
    QString const code = LocaleUtil::countryToCode(locale.country(), LocaleUtil::CountryCodeType(0));
    if (!code.isEmpty() && events.contains(code))
        return 1.0;
    struct Fallback
    {
        char const* code;
        double score;
    };
    // Ordered from the highest score down, because the first hit returns: a release with both US
    // and GB events gets 0.8.
    for (Fallback const& fallback : {Fallback{"XW", 0.9}, Fallback{"US", 0.8}, Fallback{"XE", 0.7},
                                     Fallback{"GB", 0.6}, Fallback{"DE", 0.5}}) {
        if (events.contains(QString::fromLatin1(fallback.code)))
            return fallback.score;
    }
    return 0.0;
}

} // namespace

int DbAlbum::buildYear()
{
    // The year is fixed when this source file is compiled, not when the program is linked or
    // started.
    static char const date[] = __DATE__; // "Mmm dd yyyy"
    return QString::fromLatin1(date).right(4).toInt();
}

// The release total is rated like one more medium. With media of 12 and 10 tracks, 22 files give 2
// through the total, 11 files give 1 and 23 files give 0.
int DbAlbum::trackCountRating(int fileCount) const
{
    QList<int> counts;
    int total = 0;
    for (DbMedium const* medium : media) {
        counts << medium->tracks.size();
        total += medium->tracks.size();
    }
    counts << total;
    int best = 0;
    for (int const count : counts)
        best = qMax(best, count < fileCount ? 0 : count == fileCount ? 2 : 1);
    return best;
}

// Each partial score lies between 0 and 1 and the weights in the last line add up to 1, which
// keeps the result in that range; a changed weight must be balanced by another.
double DbAlbum::ratingWeight(int fileCount) const
{
    double const t = group ? primaryTypeScore(group->type) : 0.0;
    double const c = group ? contentTypeScore(group->contentTypes) : 1.0;

    PartialDateTime const released = firstReleaseDate();
    double f = 0.0;
    for (DbMedium const* medium : media)
        f += formatScore(medium->format, released);
    // Several media score their average, reduced by a tenth for each medium after the first: two
    // CDs give 0.9, three 0.81. The size check also avoids dividing by zero without media.
    if (media.size() > 1)
        f = f / media.size() * std::pow(0.9, media.size() - 1);

    double k = 1.0;
    if (fileCount != 0) {
        int total = 0;
        for (DbMedium const* medium : media)
            total += medium->tracks.size();
        // The distance is the smallest one to the total or to a single medium, and each track of
        // difference halves the score. Media of 12 and 10 tracks with 11 files give a distance of
        // 1, so 0.5.
        int d = std::abs(total - fileCount);
        for (DbMedium const* medium : media)
            d = qMin(d, std::abs(int(medium->tracks.size()) - fileCount));
        k = std::pow(0.5, d);
    }

    double a = 0.0;
    if (released.isValid() && released.year >= 0) {
        // Older releases score higher, approaching 1: an age of 10 years gives 1 - 0.925^10, about
        // 0.54. Releases of the current year or later stay at 0.
        int const age = qMax(DateTimeUtil::currentYear(), buildYear()) - released.year;
        if (age >= 1)
            a = 1.0 - std::pow(0.925, age);
    }
    double const p = dateClosenessScore(released, group ? group->firstReleaseDate : PartialDateTime());
    double const d = 0.5 * (a + p);

    double const l = countryScore(releaseEvents);
    return 0.2 * t + 0.2 * c + 0.15 * f + 0.2 * k + 0.2 * d + 0.05 * l;
}
