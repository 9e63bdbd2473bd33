/*
 * Checks the album records of the server code: the texts built from type, status, media and
 * countries, the earliest release date, artist names, and the choice of the largest picture
 * version. Many tests are pairs in which a slot ending in _data fills a table and the slot of the
 * same name fetches one row, so column names and types must agree on both sides. The language of
 * the texts is shared by the whole process: initTestCase() sets it to English, and
 * typeDescription() switches it for a moment and puts it back.
 */
#include "tests/support/TestSupport.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbRecords.h"
#include "basalkit/xml/Settings.h"
#include "tests/support/PartialDates.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>

#include <climits>
#include <numeric>


namespace {

using Size = QPair<int, int>;

// The URL is made from the position in the list, so each version has one of its own and a test can
// mark a single version as failed by its URL. The second size gets the URL ending in "/1.png".
// Sizes are passed on unchecked, negative ones included, because the tests need those too.
DbAlbumImage imageOf(QList<Size> const& sizes)
{
    DbAlbumImage image;
    for (int i = 0; i < sizes.size(); ++i) {
        DbAlbumImage::ImageVersion version;
        version.url = QStringLiteral("http://127.0.0.1:1/%1.png").arg(i);
        version.width = sizes.at(i).first;
        version.height = sizes.at(i).second;
        image.versions << version;
    }
    return image;
}

} // namespace

class TestDbRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected texts are fixed English strings, so the language is set explicitly instead
        // of being taken from the machine that runs the test.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
    }

    void typeDescription_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("contentTypes");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QLocale::Language const en = QLocale::English;
        QLocale::Language const de = QLocale::German;
        QTest::newRow("album") << en << 1 << QList<int>() << 1 << "Album";
        // One live entry moves to the front whatever its place in the list, and compilation comes
        // before remix: {7, 6, 1} reads "live compilation remix". The capital goes to the first
        // word of the whole text, here the status.
        QTest::newRow("bootleg, live first") << en << 3 << QList<int>{7, 6, 1} << 1 << "Bootleg live compilation remix album";
        // Neither status 1 nor type 11 adds a word, so with no content types the text is empty.
        QTest::newRow("no type") << en << 1 << QList<int>() << 11 << "";
        QTest::newRow("live only") << en << 1 << QList<int>{6} << 11 << "Live";
        QTest::newRow("pseudo-release live") << en << 4 << QList<int>{6} << 11 << "Pseudo-release live";
        // Duplicates are not removed. Only one of the two live entries moves to the front; the
        // other stays behind the compilation.
        QTest::newRow("live twice") << en << 1 << QList<int>{6, 6, 1} << 11 << "Live compilation live";
        // Numbers without a text are left out silently, so 9, 42 and 5 together give an empty
        // string and no placeholder.
        QTest::newRow("unknown values") << en << 9 << QList<int>{42} << 5 << "";
        QTest::newRow("promotion broadcast") << en << 2 << QList<int>() << 12 << "Promotion broadcast";
        QTest::newRow("compilation EP") << en << 1 << QList<int>{1} << 3 << "Compilation EP";
        QTest::newRow("live DJ-mix single") << en << 1 << QList<int>{8, 6} << 2 << "Live DJ-mix single";
        // German joins the content types and the type into one compound; without a type the
        // content types stay words of their own.
        QTest::newRow("German album") << de << 1 << QList<int>() << 1 << "Album";
        // The joint before the type varies: "Kompilations" takes a lower-case "album" directly,
        // while "Remix-Album", "Live-Single" and "Kompilations-EP" in the rows below keep a hyphen
        // and the capital. The status stays a separate word in front of the compound.
        QTest::newRow("German live compilation album") << de << 1 << QList<int>{1, 6} << 1 << "Live-Kompilationsalbum";
        QTest::newRow("German bootleg, three parts")
            << de << 3 << QList<int>{7, 6, 1} << 1 << "Bootleg Live-Kompilations-Remix-Album";
        QTest::newRow("German compilation EP") << de << 1 << QList<int>{1} << 3 << "Kompilations-EP";
        QTest::newRow("German live single") << de << 1 << QList<int>{6} << 2 << "Live-Single";
        QTest::newRow("German live broadcast") << de << 1 << QList<int>{6} << 12 << "Live-Sendung";
        QTest::newRow("German spoken word album") << de << 1 << QList<int>{3} << 1 << "Wortbeitragsalbum";
        QTest::newRow("German live only") << de << 1 << QList<int>{6} << 11 << "Live";
    }

    void typeDescription()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(int, status);
        QFETCH(QList<int>, contentTypes);
        QFETCH(int, type);
        QFETCH(QString, text);
        DbAlbumGroup group;
        // The plain numbers of the row are cast unchecked, which lets a row use values the records
        // have no text for.
        group.type = DbAlbumGroupPrimaryType(type);
        for (int const value : contentTypes)
            group.contentTypes << DbAlbumGroupContentType(value);
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(QLocale(language, QLocale::AnyCountry), english);
        QString const description = group.typeDescription(DbAlbumStatus(status));
        // The language goes back to English before the comparison, because QCOMPARE returns from
        // the function when it fails and would leave German active for the rows and tests that
        // follow.
        UiString::createTranslations_E(english, english);
        QCOMPARE(description, text);
    }

    void media_data()
    {
        QTest::addColumn<QList<int>>("formats");
        QTest::addColumn<QList<int>>("trackCounts");
        QTest::addColumn<QString>("mediumText");
        QTest::addColumn<QString>("trackText");
        // Equal formats are gathered under one count, while the track counts keep the order of the
        // media, so the two texts need not line up: the DVD comes first in the list with 3 tracks,
        // yet its name follows the CDs.
        QTest::newRow("two CDs and a DVD") << QList<int>{2, 1, 1} << QList<int>{3, 12, 10} << QString::fromUtf8("2×CD + DVD")
                                           << "3 + 12 + 10";
        QTest::newRow("unknown format") << QList<int>{1, 1, 13} << QList<int>{1, 1, 2}
                                        << QString::fromUtf8("2×CD + Unknown format") << "1 + 1 + 2";
        // A format without a text adds nothing to the medium text, but the medium still has its
        // track count. One medium without tracks therefore gives "0", and no media at all gives an
        // empty text.
        QTest::newRow("format without a text") << QList<int>{7} << QList<int>{0} << "" << "0";
        QTest::newRow("lower-case text") << QList<int>{8} << QList<int>{4} << "Cassette" << "4";
        QTest::newRow("no media") << QList<int>() << QList<int>() << "" << "";
    }

    void media()
    {
        QFETCH(QList<int>, formats);
        QFETCH(QList<int>, trackCounts);
        QFETCH(QString, mediumText);
        QFETCH(QString, trackText);
        // Each record gets the one above it as parent, which settles ownership. The lists media
        // and tracks are filled separately, and the descriptions depend on them.
        auto* group = new DbAlbumGroup;
        auto* album = new DbAlbum(group);
        for (int i = 0; i < formats.size(); ++i) {
            auto* medium = new DbMedium(album);
            medium->format = DbMediumFormat(formats.at(i));
            album->media << medium;
            for (int t = 0; t < trackCounts.at(i); ++t) {
                auto* track = new DbTrack(medium);
                // The title holds the positions of medium and track, so "0.0" below shows that the
                // joined list begins with the first medium.
                track->title = QStringLiteral("%1.%2").arg(i).arg(t);
                medium->tracks << track;
            }
        }
        QCOMPARE(album->mediumDescription(), mediumText);
        QCOMPARE(album->trackCountDescription(), trackText);
        QList<DbTrack const*> const tracks = album->tracks();
        QCOMPARE(tracks.size(), std::accumulate(trackCounts.cbegin(), trackCounts.cend(), 0));
        // first() must not be called on an empty list. The check also relies on the first medium
        // having tracks whenever there are any: a row with the counts {0, 2} would begin with
        // "1.0".
        if (!tracks.isEmpty())
            QCOMPARE(tracks.first()->title, QStringLiteral("0.0"));
        // The group owns the whole chain.
        QPointer<DbAlbum> const watched = album;
        // QPointer clears itself when its object is destroyed, which a raw pointer could not show.
        delete group;
        QVERIFY(watched.isNull());
    }

    void countries_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("text");
        QTest::newRow("sorted by name") << QStringList{"GB", "DE"} << "Germany, United Kingdom";
        // XW, XE and the empty code add neither a name nor a separator, so XW beside DE leaves
        // just "Germany".
        QTest::newRow("worldwide, Europe, none") << QStringList{"XW", "XE", ""} << "";
        QTest::newRow("worldwide and a country") << QStringList{"XW", "DE"} << "Germany";
        QTest::newRow("none") << QStringList() << "";
    }

    void countries()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, text);
        // The group is declared first so that the album is destroyed before it and leaves its
        // parent. In the other order the group would delete an object that lives on the stack.
        DbAlbumGroup group;
        DbAlbum album(&group);
        for (QString const& code : codes)
            album.releaseEvents.insert(code, TestSupport::partialDate(2001));
        QCOMPARE(album.countryDescription(), text);
    }

    void firstReleaseDate_data()
    {
        QTest::addColumn<QList<PartialDateTime>>("dates");
        QTest::addColumn<PartialDateTime>("first");
        QTest::newRow("earlier year") << QList<PartialDateTime>{TestSupport::partialDate(2001), TestSupport::partialDate(1999)}
                                      << TestSupport::partialDate(1999);
        // When one date is the beginning of the other, the one that says more wins: 2001-05 over a
        // bare 2001.
        QTest::newRow("the more precise date") << QList<PartialDateTime>{TestSupport::partialDate(2001), TestSupport::partialDate(2001, 5)}
                                               << TestSupport::partialDate(2001, 5);
        QTest::newRow("unset dates never win") << QList<PartialDateTime>{PartialDateTime(), TestSupport::partialDate(2003)}
                                               << TestSupport::partialDate(2003);
        QTest::newRow("all unset") << QList<PartialDateTime>{PartialDateTime()} << PartialDateTime();
        QTest::newRow("no events") << QList<PartialDateTime>() << PartialDateTime();
    }

    void firstReleaseDate()
    {
        QFETCH(QList<PartialDateTime>, dates);
        QFETCH(PartialDateTime, first);
        DbAlbumGroup group;
        auto* album = new DbAlbum(&group);
        // Distinct made-up keys, "C0", "C1" and so on, keep the dates apart as separate events.
        for (int i = 0; i < dates.size(); ++i)
            album->releaseEvents.insert(QStringLiteral("C%1").arg(i), dates.at(i));
        QCOMPARE(album->firstReleaseDate(), first);
    }

    void artists()
    {
        DbArtist a;
        a.name = QStringLiteral("Abc");
        QCOMPARE(a.displayName(), QStringLiteral("Abc"));
        a.comment = QStringLiteral("UK band");
        QCOMPARE(a.displayName(), QStringLiteral("Abc (UK band)"));
        DbArtist b;
        b.name = QStringLiteral("abd");
        // Both directions are checked because sorting needs a strict order, in which two records
        // can't each come before the other.
        QVERIFY(a < b);
        QVERIFY(!(b < a));
    }

    void imageEquality()
    {
        DbAlbumImage a = imageOf({{500, 500}});
        a.provider = QStringLiteral("301266ba");
        DbAlbumImage b = a;
        // Failed URLs are not part of equality: b still equals a after one is noted, while a
        // changed version text further down makes them differ.
        b.failedUrls.insert(a.versions.first().url);
        QVERIFY(a == b);
        // QVariant compares a custom type by value only when comparison functions are registered
        // for it, so this checks the registration as well as the operator.
        QVERIFY(QVariant::fromValue(a) == QVariant::fromValue(b));
        QCOMPARE(QMetaType::type("DbAlbumImage"), qMetaTypeId<DbAlbumImage>());
        // Copies keep what failed.
        DbAlbumImage const c = b;
        QCOMPARE(c.failedUrls, b.failedUrls);
        b.versions.first().dText = QStringLiteral("x");
        QVERIFY(a != b);
        QVERIFY(QVariant::fromValue(a) != QVariant::fromValue(b));
    }

    void largestImage_data()
    {
        QTest::addColumn<QList<Size>>("sizes");
        QTest::addColumn<QList<int>>("failed");
        QTest::addColumn<int>("index");
        // Both areas are 250000, and a later version has to be strictly larger to win.
        QTest::newRow("equal areas: the first") << QList<Size>{{500, 500}, {250, 1000}} << QList<int>() << 0;
        QTest::newRow("larger later") << QList<Size>{{250, 250}, {-1, -1}, {1200, 1200}} << QList<int>() << 2;
        // One negative side is enough to make the size unknown. If no version has a known size,
        // the index is -1.
        QTest::newRow("all unknown") << QList<Size>{{-1, -1}, {100, -1}} << QList<int>() << -1;
        QTest::newRow("all sized ones failed") << QList<Size>{{500, 500}, {-1, -1}, {300, 300}} << QList<int>{0, 2} << -1;
        QTest::newRow("a failed one is passed over") << QList<Size>{{1200, 1200}, {500, 500}} << QList<int>{0} << 1;
        // 70000 × 70000 is 4,900,000,000 and would overflow 32 bits. INT_MAX squared still fits
        // into a signed 64-bit number.
        QTest::newRow("areas beyond 32 bits") << QList<Size>{{70000, 70000}, {INT_MAX, INT_MAX}, {3, 3}} << QList<int>() << 1;
        // Multiplied without a check, -5 × -5 would give 25 and beat the 4 of the second version.
        QTest::newRow("negative sizes are unknown") << QList<Size>{{-5, -5}, {2, 2}} << QList<int>() << 1;
        QTest::newRow("no versions") << QList<Size>() << QList<int>() << -1;
    }

    void largestImage()
    {
        QFETCH(QList<Size>, sizes);
        QFETCH(QList<int>, failed);
        QFETCH(int, index);
        DbAlbumImage const image = imageOf(sizes);
        // The numbers in failed are positions in versions. Noting a failure works on a const
        // image, in keeping with equality ignoring it.
        for (int const i : failed)
            image.failedUrls.insert(image.versions.at(i).url);
        QCOMPARE(image.indexOfLargestImage(), index);
    }

    void preferredProviders_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("providers");
        QTest::newRow("the defaults") << "301266ba,4d7c3290" << QStringList{"301266ba", "4d7c3290"};
        QTest::newRow("the user's order") << "4d7c3290,301266ba" << QStringList{"4d7c3290", "301266ba"};
        // The C++ literal stands for a\,b,c: a backslash keeps the comma within the name, and the
        // second comma separates.
        QTest::newRow("escaped comma") << "a\\,b,c" << QStringList{"a,b", "c"};
        // An empty setting has to give an empty list, not a list with one empty name.
        QTest::newRow("empty") << "" << QStringList();
    }

    void preferredProviders()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, providers);
        Settings::setValue(ImageHandler::preferredArtworkProvidersSetting, setting);
        QCOMPARE(ImageHandler::preferredProviders(), providers);
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included after the class, as done
// below.
BRINDLE_TEST(TestDbRecords)
#include "TestDbRecords.moc"
