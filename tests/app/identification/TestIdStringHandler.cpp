/*
 * Tests the static functions of IdStringHandler with Qt Test: loading word lists from resources,
 * case-blind word lookups, reading years and track or disc numbers, trimming, and rating whole
 * strings. A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same
 * name without that ending once per row, which fetches its columns by name. The year test pins the
 * clock of DateTimeUtil, and cleanup releases it again, so the tests do not depend on their order.
 */
#include "app/identification/IdStringHandler.h"
#include "basalkit/common/DateTimeUtil.h"
#include "tests/app/identification/IdTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtTest/QtTest>

namespace {

// Noon on 1 July is months away from both ends of the year, so the result falls in the same year
// whether it is read back as local time or as UTC.
qint64 middleOfYear(int year)
{
    return QDateTime(QDate(year, 7, 1), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

} // namespace

// The word lists and the text tests built on them.
class TestIdStringHandler : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a failed check has
    // left the slot early, so a pinned clock cannot reach the next test.
    void cleanup() { DateTimeUtil::unpinClock(); }

    // Each resource: UTF-8, one entry a line, LF only, no final LF, its header first.
    void readsEachList_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("header");
        // Counts the lines below the header, while the next column counts the entries left in the
        // set. The two differ where a list repeats an entry.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<QString>("member");
        using H = IdStringHandler;
        QTest::newRow("articles") << H::articlesFile << "Article" << 25 << 25 << "l'";
        // The 44 rows make a set of 41, so three of them add nothing new.
        QTest::newRow("common") << H::commonWordsFile << "Common word" << 44 << 41 << "bonus";
        QTest::newRow("track") << H::trackNumberWordsFile << "Track number word" << 5 << 5 << "titel";
        QTest::newRow("bridge") << H::numberBridgeWordsFile << "Number word" << 4 << 4 << "nummer";
        QTest::newRow("disc") << H::discNumberWordsFile << "Disc number word" << 2 << 2 << "disc";
        QTest::newRow("separator") << H::numberSeparatorWordsFile << "Separator word" << 3 << 3 << "\\";
        QTest::newRow("single") << H::invalidSingleWordsFile << "Invalid single word" << 3 << 3 << "untitled";
        QTest::newRow("artist") << H::invalidArtistWordsFile << "Invalid artist word" << 6 << 6
                                << QString::fromUtf8("künstler");
        QTest::newRow("album") << H::invalidAlbumWordsFile << "Invalid album word" << 11 << 11 << "compilation";
        QTest::newRow("title") << H::invalidTitleWordsFile << "Invalid title word" << 6 << 6 << "name";
        QTest::newRow("general") << H::invalidGeneralWordsFile << "Invalid general word" << 6 << 6 << "kbps";
        QTest::newRow("various") << H::invalidVariousArtistsWordsFile << "Invalid various artist word" << 4 << 4
                                 << "va";
        QTest::newRow("additional") << H::invalidAdditionalWordsFile << "Invalid additional word" << 9 << 9
                                    << "unrecognised";
    }

    void readsEachList()
    {
        QFETCH(QString, path);
        QFETCH(QString, header);
        QFETCH(int, rows);
        QFETCH(int, distinct);
        QFETCH(QString, member);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        // With a final line feed, split would return one more, empty line, and the row count below
        // would come out one too high.
        QVERIFY(!bytes.endsWith('\n'));
        QVERIFY(!bytes.contains('\r'));
        QStringList const lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), header);
        QCOMPARE(lines.size() - 1, rows);
        QSet<QString> const set = IdStringHandler::readCsvFile(path);
        QCOMPARE(set.size(), distinct);
        QVERIFY(set.contains(member));
        QVERIFY(!set.contains(header));
        // An entry that kept a capital letter differs from its lower-case form and fails here,
        // duplicates having already merged in the set.
        for (QString const& entry : set)
            QCOMPARE(entry, entry.toLower());
    }

    void missingResourceIsLoggedOnce()
    {
        // Has to exist before the read, so that the error raised there can be found in it.
        BufferedLogger logger;
        QString const path = QStringLiteral(":/data/noSuchList.csv");
        QSet<QString> const set = IdStringHandler::readCsvFile(path);
        QVERIFY(set.isEmpty());
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xef5ee2c0), 1);
        LogEvent const event = logger.lastError();
        QCOMPARE(event.id(), 0xef5ee2c0u);
        QCOMPARE(event.arguments(), QList<QVariant>{path});
        // The shipped lists load without a word.
        int const before = logger.events().size();
        // The event count was taken just before, so the error of the missing list is already
        // included and only a new event would break the comparison.
        QVERIFY(IdStringHandler::isArticle(QStringLiteral("The")));
        QVERIFY(IdStringHandler::isCommonWord(QStringLiteral("remix")));
        QCOMPARE(logger.events().size(), before);
    }

    void testsMembership_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("member");
        // The values index the array of functions in testsMembership, so both must keep the same
        // order: Track is 5 and picks the sixth function, isTrackNumberWord. The column is a plain
        // int because this enum is local to the slot.
        enum { Article, Common, Disc, Bridge, Separator, Track };
        QTest::newRow("article The") << int(Article) << "The" << true;
        QTest::newRow("article THE") << int(Article) << "THE" << true;
        QTest::newRow("no trimming") << int(Article) << " the" << false;
        QTest::newRow("article with apostrophe") << int(Article) << "L'" << true;
        QTest::newRow("common empty") << int(Common) << "" << false;
        QTest::newRow("common Feat") << int(Common) << "Feat" << true;
        QTest::newRow("disc CD") << int(Disc) << "CD" << true;
        QTest::newRow("bridge Nr") << int(Bridge) << "Nr" << true;
        QTest::newRow("separator backslash") << int(Separator) << "\\" << true;
        QTest::newRow("separator OF") << int(Separator) << "OF" << true;
        QTest::newRow("track Track") << int(Track) << "Track" << true;
        QTest::newRow("track TRK") << int(Track) << "TRK" << true;
        // A track word may end a longer word: five letters precede "track" here and pass, while
        // the ten of "extrasoundtrack" below are too many.
        QTest::newRow("track soundtrack") << int(Track) << "soundtrack" << true;
        QTest::newRow("track tracknr") << int(Track) << "tracknr" << true;
        QTest::newRow("track Trackno") << int(Track) << "Trackno" << true;
        QTest::newRow("track extrasoundtrack") << int(Track) << "extrasoundtrack" << false;
        QTest::newRow("track with number") << int(Track) << "track 5" << false;
        // Seven letters, a to g, before "trackno" are accepted and the eight of the next row are
        // not, so the pair pins the limit from both sides.
        QTest::newRow("seven before the bridge form") << int(Track) << "abcdefgtrackno" << true;
        QTest::newRow("eight before the bridge form") << int(Track) << "abcdefghtrackno" << false;
        QTest::newRow("bridge apart") << int(Track) << "track no" << false;
        // The case-blind comparison folds: a Kelvin sign ends "track" as a k does.
        QTest::newRow("track with a Kelvin sign") << int(Track) << QStringLiteral("TRAC\u212A") << true;
        // Joins "titel" from the track list with "nummer" from the bridge list, in capitals. The
        // blank in "track no" above prevents such a join.
        QTest::newRow("track TITELNUMMER") << int(Track) << "TITELNUMMER" << true;
        QTest::newRow("shorter than any track word") << int(Track) << "rk" << false;
        QTest::newRow("track before a symbol") << int(Track) << QStringLiteral("track\U0001F600") << false;
    }

    void testsMembership()
    {
        QFETCH(int, list);
        QFETCH(QString, text);
        QFETCH(bool, member);
        using H = IdStringHandler;
        // Indexed by the list column, in the order of the enum in testsMembership_data. A function
        // added in the middle would shift the rows of those behind it.
        bool (*const tests[])(QString const&) = {H::isArticle, H::isCommonWord, H::isDiscNumberWord,
                                                  H::isNumberBridgeWord, H::isNumberSeparatorWord,
                                                  H::isTrackNumberWord};
        QCOMPARE(tests[list](text), member);
    }

    void readsYearsAgainstTheClock()
    {
        int const build = IdStringHandler::buildYear();
        QVERIFY(build >= 2024);
        // Ten years past the build year, the pinned clock is the later of the two and sets the
        // upper limit. With a build year of 2024 the clock shows 2034, so 2035 is still a year and
        // 2036 gives -1.
        int const now = build + 10;
        DateTimeUtil::pinClock(middleOfYear(now));
        QCOMPARE(IdStringHandler::toYear(QStringLiteral("1899")), -1);
        QCOMPARE(IdStringHandler::toYear(QStringLiteral("1900")), 1900);
        // Leading zeros are dropped, so five digits can still give a valid year.
        QCOMPARE(IdStringHandler::toYear(QStringLiteral("02001")), 2001);
        QCOMPARE(IdStringHandler::toYear(QString::number(now + 1)), now + 1);
        QCOMPARE(IdStringHandler::toYear(QString::number(now + 2)), -1);
        QCOMPARE(IdStringHandler::toYear(QStringLiteral("20x1")), -1);
        // A clock behind the build: the build year counts.
        DateTimeUtil::pinClock(middleOfYear(2000));
        // The clock now shows 2000, yet the limit is one past the build year: with 2024, 2025 is
        // read and 2026 gives -1. A wrong system clock thus does not reject recent years.
        QCOMPARE(IdStringHandler::toYear(QString::number(build + 1)), build + 1);
        QCOMPARE(IdStringHandler::toYear(QString::number(build + 2)), -1);
    }

    void readsTrackAndDiscNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("0") << "0" << -1;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("007") << "007" << 7;
        // The highest number accepted. From 1900 on, the text is left to toYear, whose lower limit
        // is the same value, so no text reads as both a year and a track number.
        QTest::newRow("1899") << "1899" << 1899;
        QTest::newRow("1900") << "1900" << -1;
        QTest::newRow("negative") << "-3" << -1;
        QTest::newRow("letters") << "5a" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void readsTrackAndDiscNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(IdStringHandler::toTrackDiscNumber(text), number);
    }

    void trimsSectionDelimiters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("dashes, blanks and a tab") << " - Title -\t" << "Title";
        QTest::newRow("brackets stay") << "(Live)" << "(Live)";
        // Mixes a blank, a hyphen, an en dash, a no-break space and a line feed. With nothing else
        // in the text, the trims from both ends must meet and give an empty string.
        QTest::newRow("delimiters only") << QString::fromUtf8(" -\u2013\u00a0\n") << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("inner delimiters stay") << "-A - B-" << "A - B";
        QTest::newRow("line separator") << QString::fromUtf8("\u2028A\u2029") << "A";
        // The text is put together from QChar because a lone surrogate has no valid UTF-8 form. It
        // is no delimiter, so the blank behind it goes, the surrogate stays, and the trim stops
        // there.
        QTest::newRow("unpaired surrogate ends the trim at the back")
            << QString(" A") + QChar(0xD800) + QString(" ") << QString("A") + QChar(0xD800);
        QTest::newRow("unpaired surrogate ends the trim at the front")
            << QString(" ") + QChar(0xDC00) + QString(" A ") << QString(QChar(0xDC00)) + QString(" A");
        // The symbol takes two UTF-16 units. Trimming the blank behind it must leave both, since
        // half a pair would be an invalid string.
        QTest::newRow("pair at the back") << QString::fromUtf8(" A\U0001F3B5 ") << QString::fromUtf8("A\U0001F3B5");
    }

    void trimsSectionDelimiters()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(IdStringHandler::trimSectionDelimiters(text), trimmed);
    }

    void validatesStrings_data()
    {
        QTest::addColumn<QString>("text");
        // Holds the number of the enum value that validateString returns. In the rows below 0 goes
        // to usable names, 2 to various artists, 3, 4 and 5 to placeholder artist, album and track
        // names, and 1 to the other rejected texts.
        QTest::addColumn<int>("validity");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("delimiters only") << " - ( )" << 1;
        QTest::newRow("single unknown") << "unknown" << 1;
        QTest::newRow("single Untitled") << "Untitled" << 1;
        QTest::newRow("Unknown Artist") << "Unknown Artist" << 3;
        QTest::newRow("Unknown Album") << "Unknown Album" << 4;
        QTest::newRow("Untitled Track") << "Untitled Track" << 5;
        QTest::newRow("Various Artists") << "Various Artists" << 2;
        // The abbreviation alone gives 1, not the 2 of the written-out "Various Artists" above.
        QTest::newRow("VA") << "VA" << 1;
        QTest::newRow("Track 05") << "Track 05" << 1;
        QTest::newRow("Greatest Hits") << "Greatest Hits" << 0;
        QTest::newRow("technical words only") << "kbps - kbit" << 1;
        // Even if the number counts along with "kbps", two words of three are about 67 percent,
        // which stays below the threshold.
        QTest::newRow("technical words below 70 percent") << "Live 320 kbps" << 0;
        // A number counts as part of a bit rate only in front of the technical word: "320 kbps" is
        // rejected, while "kbps 320" and "320 Days" pass.
        QTest::newRow("bit rate") << "320 kbps" << 1;
        QTest::newRow("bit rate without a blank") << "192kbit" << 1;
        QTest::newRow("number after a technical word") << "kbps 320" << 0;
        QTest::newRow("number before a name") << "320 Days" << 0;
        QTest::newRow("one album word of two") << "Album Sessions" << 0;
        QTest::newRow("tokens of mp3 are no list word") << "mp3" << 0;
        QTest::newRow("New Album of a band") << "New Album Sessions" << 0;
        QTest::newRow("unknown www") << "unknown www" << 1;
    }

    void validatesStrings()
    {
        QFETCH(QString, text);
        QFETCH(int, validity);
        // Handed to the helper that builds the words, and declared first so that it lives until
        // validateString has read them.
        QObject owner;
        QCOMPARE(int(IdStringHandler::validateString(IdTestUtil::words(text, &owner))), validity);
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included below.
// Without it, the class has no meta-object and the slots cannot be found or linked.
BRINDLE_TEST(TestIdStringHandler)
#include "TestIdStringHandler.moc"
