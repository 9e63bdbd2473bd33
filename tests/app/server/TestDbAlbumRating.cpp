/*
 * Checks the numbers by which DbAlbum rates a release: trackCountRating for the fit of a file
 * count, and ratingWeight for the overall weight. Each case builds a Release with the wanted
 * media, events and dates and compares the result with a value worked out by hand. The weight also
 * depends on the current year and on the user's country. Therefore init pins the clock and the
 * locale setting before each data row, and cleanup undoes both.
 */
#include "tests/support/TestSupport.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/server/DbRecords.h"
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/xml/Settings.h"
#include "tests/support/PartialDates.h"

#include <QtTest/QtTest>

#include <cmath>
#include <memory>

namespace {

// A group with one release: the media's formats and track counts, the release events, and the
// group's first release.
struct Release
{
    // Must stay declared before album, whose initializer already uses the group; members are
    // initialized in the order of declaration.
    std::unique_ptr<DbAlbumGroup> group = std::make_unique<DbAlbumGroup>();
    DbAlbum* album = new DbAlbum(group.get());

    Release(QList<QPair<int, int>> const& media, QMap<QString, PartialDateTime> const& events,
            PartialDateTime const& groupDate)
    {
        group->type = DbAlbumGroupPrimaryType::Album;
        group->firstReleaseDate = groupDate;
        album->releaseEvents = events;
        // The first number of a pair is cast to the medium format, the second is the track count.
        // The tracks stay blank because these tests need only their number.
        for (auto const& [format, tracks] : media) {
            auto* medium = new DbMedium(album);
            medium->format = DbMediumFormat(format);
            for (int i = 0; i < tracks; ++i)
                medium->tracks << new DbTrack(medium);
            album->media << medium;
        }
    }
};

qint64 midYear(int year)
{
    // Noon on 1 July is months away from either end of the year, so no time zone offset can move
    // the moment into another year.
    return QDateTime(QDate(year, 7, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

class TestDbAlbumRating : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Makes the year of buildYear the current one, so the expected weights do not shift as
        // time passes. A test may pin another time later; cleanup releases that one too.
        DateTimeUtil::pinClock(midYear(DbAlbum::buildYear()));
        Settings::setValue(BrindletuneAppSettings::preferredLocaleSetting, QStringLiteral("de_DE"));
    }

    void cleanup()
    {
        DateTimeUtil::unpinClock();
        Settings::setValue(BrindletuneAppSettings::preferredLocaleSetting, QString());
        // The default locale belongs to the whole process. One test sets it to German, and without
        // this reset the tests after it would inherit that.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void trackCountRating_data()
    {
        QTest::addColumn<QList<int>>("media");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("rating");
        // The rating is 2 if the file count equals that of one medium or of all media together (10
        // + 12 = 22), 1 if the release has more tracks than files, and 0 if it has fewer.
        QTest::newRow("a medium fits") << QList<int>{10, 12} << 12 << 2;
        QTest::newRow("the whole release fits") << QList<int>{10, 12} << 22 << 2;
        QTest::newRow("more tracks") << QList<int>{10, 12} << 11 << 1;
        QTest::newRow("fewer tracks") << QList<int>{10, 12} << 23 << 0;
        QTest::newRow("no media") << QList<int>() << 1 << 0;
    }

    void trackCountRating()
    {
        QFETCH(QList<int>, media);
        QFETCH(int, files);
        QFETCH(int, rating);
        QList<QPair<int, int>> cds;
        for (int const tracks : media)
            cds << qMakePair(1, tracks);
        Release release(cds, {}, PartialDateTime());
        QCOMPARE(release.album->trackCountRating(files), rating);
    }

    void weight_data()
    {
        // Qt Test calls the data function before init, so the clock is not pinned yet. The year
        // must come from buildYear and not from the current time.
        int const year = DbAlbum::buildYear();
        QTest::addColumn<QList<int>>("formats");
        QTest::addColumn<QList<int>>("contentTypes");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("releaseYear");
        QTest::addColumn<QString>("country");
        QTest::addColumn<double>("weight");
        // This row is the yardstick: 0.6 + 0.15 for the format + 0.1 for matching dates + 0.05 for
        // the country = 0.9, with nothing for age. The other rows with a current date change one
        // thing and show what it costs, such as 0.05 for a country that does not match.
        QTest::newRow("the single CD of this year, 12 files") << QList<int>{1} << QList<int>() << 12 << year << "DE" << 0.9;
        // A file count of 0 costs nothing, while 11 files for 12 tracks lose 0.1 in the next row.
        QTest::newRow("the same without files") << QList<int>{1} << QList<int>() << 0 << year << "DE" << 0.9;
        QTest::newRow("11 files halve the track part") << QList<int>{1} << QList<int>() << 11 << year << "DE" << 0.8;
        QTest::newRow("two CDs") << QList<int>{1, 1} << QList<int>() << 0 << year << "DE" << 0.885;
        QTest::newRow("a CD and a DVD") << QList<int>{1, 2} << QList<int>() << 0 << year << "DE" << 0.8175;
        QTest::newRow("soundtrack") << QList<int>{1} << QList<int>{2} << 0 << year << "DE" << 0.87;
        QTest::newRow("live compilation") << QList<int>{1} << QList<int>{6, 1} << 0 << year << "DE" << 0.8;
        QTest::newRow("worldwide release") << QList<int>{1} << QList<int>() << 0 << year << "XW" << 0.895;
        QTest::newRow("no country of the list") << QList<int>{1} << QList<int>() << 0 << year << "FR" << 0.85;
        // The age share starts at 0 in the current year and approaches 1. For a difference of 36
        // years it is 1 - 0.0604 = 0.9396, which brings the 1990 record to about 0.9625.
        double const age36 = 1 - std::pow(0.925, year - 1990);
        QTest::newRow("a record of 1990") << QList<int>{73} << QList<int>() << 0 << 1990 << "DE"
                                          << 0.6 + 0.15 * 0.79 + 0.1 * (age36 + 1) + 0.05;
        // Without a date both the age share and the share for matching dates drop out, and the
        // format factor is 0.7 instead of the 0.79 of the dated record.
        QTest::newRow("an undated record") << QList<int>{73} << QList<int>() << 0 << -1 << "DE"
                                           << 0.6 + 0.15 * 0.7 + 0.05;
    }

    void weight()
    {
        QFETCH(QList<int>, formats);
        QFETCH(QList<int>, contentTypes);
        QFETCH(int, files);
        QFETCH(int, releaseYear);
        QFETCH(QString, country);
        QFETCH(double, weight);
        QList<QPair<int, int>> media;
        for (int const format : formats)
            media << qMakePair(format, 12);
        // The value -1 marks an undated release. The group gets the same date as the release
        // event, so a dated release earns the full share for matching dates.
        PartialDateTime const date = releaseYear > 0 ? TestSupport::partialDate(releaseYear) : PartialDateTime();
        Release release(media, {{country, date}}, date);
        for (int const type : contentTypes)
            release.group->contentTypes << DbAlbumGroupContentType(type);
        // The weights are sums of binary fractions and rarely hit a decimal exactly, hence the
        // small tolerance.
        QVERIFY2(std::abs(release.album->ratingWeight(files) - weight) < 1e-9,
                 qPrintable(QString::number(release.album->ratingWeight(files), 'g', 12)));
    }

    void dateCloseness_data()
    {
        QTest::addColumn<PartialDateTime>("release");
        QTest::addColumn<PartialDateTime>("group");
        QTest::addColumn<double>("closeness");
        PartialDateTime const march = TestSupport::partialDate(2001, 3);
        PartialDateTime const january10 = TestSupport::partialDate(2001, 1, 10);
        // A date without a day counts from the first of its month: 10 January to 1 March 2001 are
        // 50 days.
        QTest::newRow("50 days") << march << january10 << 0.3;
        QTest::newRow("50 days, the other way round") << january10 << march << 0.3;
        // The year alone agrees with any day in it, so closeness is full although 1 January is 165
        // days away from 15 June.
        QTest::newRow("a truncation") << TestSupport::partialDate(2001) << TestSupport::partialDate(2001, 6, 15) << 1.0;
        QTest::newRow("ten days") << TestSupport::partialDate(2001, 1, 20) << january10 << 1.0;
        QTest::newRow("a month") << TestSupport::partialDate(2001, 2, 15) << january10 << 0.7;
        QTest::newRow("a year") << TestSupport::partialDate(2002, 3) << january10 << 0.0;
        QTest::newRow("the group undated") << march << PartialDateTime() << 0.0;
    }

    void dateCloseness()
    {
        QFETCH(PartialDateTime, release);
        QFETCH(PartialDateTime, group);
        QFETCH(double, closeness);
        // Against the same release in a group of the same date, which is close by definition.
        Release rated({{1, 12}}, {{QStringLiteral("DE"), release}}, group);
        Release same({{1, 12}}, {{QStringLiteral("DE"), release}}, release);
        // Both releases are alike except for the group date, so the other shares cancel out. A
        // closeness of 0.3 must leave a difference of 0.1 * 0.7 = 0.07.
        double const difference = same.album->ratingWeight(0) - rated.album->ratingWeight(0);
        QVERIFY2(std::abs(difference - 0.1 * (1 - closeness)) < 1e-9, qPrintable(QString::number(difference)));
    }

    void systemLocaleCountry()
    {
        // With the setting empty, the country has to come from the default locale. If it were not
        // found there, the DE event would not match and the weight would be 0.85.
        Settings::setValue(BrindletuneAppSettings::preferredLocaleSetting, QString());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        int const year = DbAlbum::buildYear();
        Release release({{1, 12}}, {{QStringLiteral("DE"), TestSupport::partialDate(year)}}, TestSupport::partialDate(year));
        QVERIFY(std::abs(release.album->ratingWeight(0) - 0.9) < 1e-9);
    }

    void clockBeforeTheBuildYear()
    {
        Release release({{1, 12}}, {{QStringLiteral("DE"), TestSupport::partialDate(2001)}}, TestSupport::partialDate(2001));
        double const atBuildYear = release.album->ratingWeight(0);
        DateTimeUtil::pinClock(midYear(2000));
        // A clock that lies before the build year counts as the build year, so the weight stays
        // the same. Three years past it, the release of 2001 is older and must weigh more.
        QCOMPARE(release.album->ratingWeight(0), atBuildYear);
        DateTimeUtil::pinClock(midYear(DbAlbum::buildYear() + 3));
        QVERIFY(release.album->ratingWeight(0) > atBuildYear);
    }
};

BRINDLE_TEST(TestDbAlbumRating)
#include "TestDbAlbumRating.moc"
