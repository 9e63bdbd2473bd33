/*
 * Turns the records of the online database into text for display and gathers values across a
 * release. The toUiString functions map enumeration values to message ids, and the descriptions of
 * groups and releases build on them, with an empty text meaning that a value has no name. The type
 * line is composed in two ways: as a nested compound when its parts have texts, otherwise as a
 * plain row of words. Apart from the constructors, which set up the parents and back pointers, the
 * code here only reads the records.
 */
#include "app/server/DbRecords.h"

#include "basalkit/common/ListUtil.h"
#include "basalkit/text/LocaleUtil.h"

#include <QtCore/QLocale>

#include <algorithm>

// Unknown has no case and ends in the default like a number outside the table; mediumDescription
// puts its own text in its place.
UiString toUiString(DbMediumFormat format)
{
    switch (format) {
    case DbMediumFormat::Cd:
        return UiString(0x0a5e9a79);
    case DbMediumFormat::Dvd:
        return UiString(0x6d552acb);
    case DbMediumFormat::SuperAudioCd:
        return UiString(0x30295610);
    case DbMediumFormat::DualDisc:
        return UiString(0xb5ff6a47);
    case DbMediumFormat::LaserDisc:
        return UiString(0xdff006b7);
    case DbMediumFormat::MiniDisc:
        return UiString(0xbbde6ae0);
    case DbMediumFormat::Cassette:
        return UiString(0xfbe2e011);
    case DbMediumFormat::DigitalMedia:
        return UiString(0xb568eb02);
    case DbMediumFormat::BluRay:
        return UiString(0x199807f8);
    case DbMediumFormat::VideoCassette:
        return UiString(0x6bbd207a);
    case DbMediumFormat::VideoCd:
        return UiString(0xaa80b9a7);
    case DbMediumFormat::UsbDrive:
        return UiString(0x16c4d640);
    case DbMediumFormat::CdVideo:
        return UiString(0x01765251);
    case DbMediumFormat::SdCard:
        return UiString(0x3399133f);
    case DbMediumFormat::PhonographRecord:
        return UiString(0xda8fd654);
    default:
        return UiString(QString());
    }
}

// The empty text for None and unlisted numbers matters to typeDescription, which builds a compound
// only when there is a type text to end it.
UiString toUiString(DbAlbumGroupPrimaryType type)
{
    switch (type) {
    case DbAlbumGroupPrimaryType::Album:
        return UiString(0x1a64148a);
    case DbAlbumGroupPrimaryType::Single:
        return UiString(0xad1a92b7);
    case DbAlbumGroupPrimaryType::Ep:
        return UiString(0xe90a2b21);
    case DbAlbumGroupPrimaryType::Broadcast:
        return UiString(0x69f2fb84);
    default:
        return UiString(QString());
    }
}

UiString toUiString(DbAlbumGroupContentType type)
{
    // Indexed by the enumeration value minus one, so the order must follow the enumeration. A new
    // content type needs an entry here and in compoundTemplate, and a higher limit in the range
    // checks.
    static unsigned int const ids[] = {0x1ec50ca1, 0x93467736, 0x75d6cc2d, 0x528ab414, 0xa181d5cd, 0x0375f687,
                                       0xc88f64ed, 0xb580949c, 0x04cd09db, 0xad6a7886, 0x3b69ffc2};
    int const value = int(type);
    if (value < 1 || value > 11)
        return UiString(QString());
    return UiString(ids[value - 1]);
}

UiString toUiString(DbAlbumStatus status)
{
    switch (status) {
    case DbAlbumStatus::Promotion:
        return UiString(0xe3b7a31b);
    case DbAlbumStatus::Bootleg:
        return UiString(0xe91e81d7);
    case DbAlbumStatus::PseudoRelease:
        return UiString(0x832ca752);
    default:
        return UiString(QString());
    }
}

namespace {

// A content type as the first part of a compound with the rest of the type line: "live %1"
// ("Live-%1" in German, "Kompilations%1" where German writes the parts as one word).
UiString compoundTemplate(DbAlbumGroupContentType type)
{
    // There is no range check here: the type must lie between 1 and 11, which typeDescription
    // makes sure of before it calls.
    static unsigned int const ids[] = {0x7e0b1f9d, 0xf4fc72fc, 0x1073a76d, 0x6891ab38, 0x2dea6e2a, 0xcf1361fc,
                                       0xbb7228db, 0x6be71be9, 0x5d75670d, 0xff115137, 0xfdedb179};
    return UiString(ids[int(type) - 1]);
}

// The template filled with the rest. A template that joins its part to the rest without a space or
// a hyphen ("Kompilations%1") continues a rest of one plain word in lower case
// ("Kompilationsalbum"); a rest that is hyphenated itself or begins with an abbreviation follows a
// hyphen ("Kompilations-Remix-Album", "Kompilations-EP").
QString joinedCompound(QString const& pattern, QString const& rest)
{
    // A place below 1 means that the placeholder is missing (-1) or comes first (0). Either way
    // there is no character before it to look at, and the template is filled as it is.
    int const place = pattern.indexOf(QLatin1String("%1"));
    if (place < 1 || !pattern.at(place - 1).isLetter() || rest.isEmpty())
        return UiString(pattern).arg(rest).toString(false);
    // A capital as the second character marks an abbreviation. "Album" is a plain word and becomes
    // "album", while "EP" stays as it is and gets a hyphen in front.
    bool const plainWord = !rest.contains(QLatin1Char('-')) && !rest.contains(QLatin1Char(' '))
                           && !(rest.size() > 1 && rest.at(1).isUpper());
    QString joined = rest;
    if (plainWord)
        joined[0] = rest.at(0).toLower();
    else
        joined.prepend(QLatin1Char('-'));
    return UiString(pattern).arg(joined).toString(false);
}

} // namespace

QString DbArtist::displayName() const
{
    if (comment.isEmpty())
        return name;
    return name + QStringLiteral(" (") + comment + QLatin1Char(')');
}

bool DbArtist::operator<(DbArtist const& other) const
{
    // Since the comment is part of the display name, artists of the same name are ordered by their
    // comments.
    return QString::localeAwareCompare(displayName(), other.displayName()) < 0;
}

QString DbAlbumGroup::typeDescription(DbAlbumStatus status) const
{
    QString text;
    if (int(status) > 1)
        text += toUiString(status).toString(false) + QLatin1Char(' ');

    // Sorting a copy leaves the record as it came and makes the text independent of the order in
    // the answer. Live is then moved to the front: Live (6) and Compilation (1) sort to
    // Compilation, Live and end as Live, Compilation.
    QList<DbAlbumGroupContentType> types = contentTypes;
    std::sort(types.begin(), types.end(), [](auto a, auto b) { return int(a) < int(b); });
    int const live = types.indexOf(DbAlbumGroupContentType::Live);
    if (live >= 0) {
        types.removeAt(live);
        types.prepend(DbAlbumGroupContentType::Live);
    }
    QString const typeText = toUiString(type).toString(false);
    // True for an empty list too, so a group without content types takes the compound branch and
    // shows its bare type text. An unlisted number must not get there, because it would index
    // outside the template table.
    bool const allKnown =
        std::all_of(types.cbegin(), types.cend(), [](auto t) { return int(t) >= 1 && int(t) <= 11; });
    if (!typeText.isEmpty() && allKnown) {
        // Each content type leads the compound of the rest: "live compilation album", and in
        // German "Live-Kompilationsalbum".
        QString compound = typeText;
        // Built from the inside out, hence the reverse order: "album" becomes "compilation album"
        // and then "live compilation album".
        for (auto it = types.crbegin(); it != types.crend(); ++it)
            compound = joinedCompound(compoundTemplate(*it).toString(false), compound);
        text += compound;
    } else {
        // The enumeration is made for as many entries as there are types, so the loop has to
        // supply one argument per type, even for one without text.
        UiString contents = UiString::enumString(types.size(), QStringLiteral(" "));
        for (DbAlbumGroupContentType const type : types)
            contents.arg(toUiString(type));
        QString const contentText = contents.toString(false);
        if (!contentText.isEmpty())
            text += contentText + QLatin1Char(' ');
        text += typeText;
    }
    // Trimming removes the space left after the status or the contents when no type text follows.
    return UiString(text).toString(true).trimmed();
}

// Sets the parent and the back pointer only. The release does not enter itself in the group's
// albums; that list has to be filled separately, as do the lists of media and tracks.
DbAlbum::DbAlbum(DbAlbumGroup* group) : QObject(group), group(group) {}

QList<DbTrack const*> DbAlbum::tracks() const
{
    QList<DbTrack const*> all;
    for (DbMedium const* medium : media) {
        for (DbTrack const* track : medium->tracks)
            all << track;
    }
    return all;
}

QString DbAlbum::mediumDescription() const
{
    // The map orders by format number, not by the order of the media: a DVD followed by two CDs is
    // counted as 1 → 2, 2 → 1 and reads "2×CD + DVD".
    QMap<int, int> counts;
    for (DbMedium const* medium : media)
        ++counts[int(medium->format)];
    UiString description = UiString::enumString(counts.size(), QStringLiteral(" + "));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        UiString const name = it.key() == int(DbMediumFormat::Unknown) ? UiString(unknownFormatId)
                                                                         : toUiString(DbMediumFormat(it.key()));
        QString place = name.toString(true);
        if (it.value() > 1)
            place = QString::number(it.value()) + QChar(0x00d7) + place;
        description.arg(place);
    }
    return description.toString(true);
}

QString DbAlbum::trackCountDescription() const
{
    // Unlike the formats, the counts keep the order of the media and are not merged, so two media
    // of 12 tracks read "12 + 12".
    UiString description = UiString::enumString(media.size(), QStringLiteral(" + "));
    for (DbMedium const* medium : media)
        description.arg(qlonglong(medium->tracks.size()));
    return description.toString(true);
}

QString DbAlbum::countryDescription() const
{
    QStringList names;
    for (auto it = releaseEvents.cbegin(); it != releaseEvents.cend(); ++it) {
        QLocale::Country const country = LocaleUtil::codeToCountry(it.key());
        // Worldwide, Europe and the empty code name no country: Qt would call it "Default".
        if (country == QLocale::AnyCountry)
            continue;
        QString const name = QLocale::countryToString(country);
        // Compares names rather than codes, so two codes that lead to the same country name are
        // listed once.
        if (name.isEmpty() || names.contains(name))
            continue;
        names << name;
    }
    // The map is ordered by code, which differs from the order of the names: CH comes before DE,
    // but Switzerland after Germany.
    ListUtil::sort(names, ListUtil::SortOrder::Ascending);
    // Made only after the filtering, because its size must match the number of names that are
    // left.
    UiString description = UiString::enumString(names.size(), QStringLiteral(", "));
    for (QString const& name : names)
        description.arg(name);
    return description.toString(true);
}

PartialDateTime DbAlbum::firstReleaseDate() const
{
    // An unset field orders after every set one, so an unset start never beats a date.
    PartialDateTime first;
    // Iterating over the map yields its values, so this walks the dates and ignores the countries.
    for (PartialDateTime const& date : releaseEvents) {
        if (date < first)
            first = date;
    }
    return first;
}

// Deleting a release deletes its media, and through them their tracks, so pointers to these must
// not be kept longer than the release.
DbMedium::DbMedium(DbAlbum* album) : QObject(album), album(album) {}

DbTrack::DbTrack(DbMedium* medium) : QObject(medium), medium(medium) {}
