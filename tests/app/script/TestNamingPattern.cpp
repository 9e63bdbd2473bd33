/*
 * Tests how naming patterns are stored in the settings and how NamingPatternPath makes a file's
 * target path from them. Settings are global state: the defaults are loaded once, and init()
 * replaces the user settings before each test, so what one test writes doesn't reach the next. The
 * path tests parse the pattern's levels into expressions owned by a QObject and pass these with a
 * file to filePath. Several expected values follow from the default patterns, so a change to the
 * defaults can change them too.
 */
#include "ScriptTestFiles.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/script/NamingPattern.h"
#include "app/script/NamingPatternPath.h"
#include "app/script/TsVariable.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

using namespace ScriptTestFiles;

namespace {

QString const singleArtistKey = QStringLiteral("library/defaultSettings/pattern/singleArtistAlbums");

void resetUserSettings()
{
    Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
    // The cache goes with the document: an entry left from the previous test would outlive the
    // settings it was read from.
    Settings::_cache.clear();
}

// Goes through the ordinary lookup, so it gives the default pattern just as long as the test has
// written nothing under that key.
NamingPattern defaultPattern(QString const& name)
{
    return NamingPattern::readFromSettings(QStringLiteral("library/defaultSettings/pattern/") + name);
}

} // namespace

class TestNamingPattern : public QObject
{
    Q_OBJECT

    QObject _owner;

private slots:
    void initTestCase()
    {
        useEnglish();
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
    }

    // QtTest calls init() before each test function and, for data-driven ones, before each row.
    void init() { resetUserSettings(); }

    void readsTheDefaultLibraryPatterns()
    {
        NamingPattern const single = defaultPattern(QStringLiteral("singleArtistAlbums"));
        QCOMPARE(single.subfolderPath, QStringLiteral("Artists"));
        QVERIFY(single.folder.isSimple);
        // One list per folder level, its parts joined to one script. For artist "Band", album
        // "Album" and a 1999 release the first two give "Band" and "1999 - Album"; the third stays
        // empty unless there is more than one disc.
        QCOMPARE(single.folder.levels,
                 (QList<QStringList>{{QStringLiteral("$if(%albumArtist%,%artist%)")},
                                     {QStringLiteral("$date(%releaseDate%,yyyy)"), QStringLiteral(" - "),
                                      QStringLiteral("%album%")},
                                     {QStringLiteral("$ifgreater(%discCount%,1,Disc %discNumber%,)")}}));
        QCOMPARE(BasicNamingPattern::levelScript(single.file.levels.value(0)),
                 QStringLiteral("$num(%trackNumber%,2) - %artist% - %album% - %title%"));
        NamingPattern const various = defaultPattern(QStringLiteral("variousArtistAlbums"));
        QCOMPARE(various.subfolderPath, QStringLiteral("Compilations"));
        QCOMPARE(various.folder.levels.size(), 2);
        NamingPattern const tracks = defaultPattern(QStringLiteral("nonAlbumTracks"));
        QCOMPARE(BasicNamingPattern::levelScript(tracks.file.levels.value(0)), QStringLiteral("%artist% - %title%"));
        QVERIFY(tracks.file.isSimple);
    }

    void roundTrips()
    {
        for (QString const& name : {QStringLiteral("singleArtistAlbums"), QStringLiteral("variousArtistAlbums"),
                                    QStringLiteral("nonAlbumTracks")}) {
            NamingPattern const pattern = defaultPattern(name);
            NamingPattern::writeToSettings(pattern, QStringLiteral("copy/") + name);
            QCOMPARE(NamingPattern::readFromSettings(QStringLiteral("copy/") + name), pattern);
        }
    }

    void readsAbsentAndPartialKeys()
    {
        // With nothing stored the pattern is simple and has no levels; with levels but no stored
        // flag, as below, it isn't simple.
        BasicNamingPattern const absent = BasicNamingPattern::readFromSettings(QStringLiteral("rename/pattern"));
        QVERIFY(absent.isSimple);
        QVERIFY(absent.levels.isEmpty());

        Settings::setValue(QStringLiteral("rename/pattern/level[0]/part"), QStringLiteral("%title%"), 0);
        // The last argument is the index of the part. This null part reads back as a space, so the
        // part after it keeps its place.
        Settings::setValue(QStringLiteral("rename/pattern/level[0]/part"), QString(), 1);
        Settings::setValue(QStringLiteral("rename/pattern/level[0]/part"), QStringLiteral(" "), 2);
        BasicNamingPattern const partial = BasicNamingPattern::readFromSettings(QStringLiteral("rename/pattern"));
        QVERIFY(!partial.isSimple);
        QCOMPARE(partial.levels,
                 (QList<QStringList>{{QStringLiteral("%title%"), QStringLiteral(" "), QStringLiteral(" ")}}));
    }

    void writingReplacesOldLevels()
    {
        BasicNamingPattern pattern;
        pattern.levels = {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}};
        BasicNamingPattern::writeToSettings(pattern, QStringLiteral("p"));
        pattern.isSimple = false;
        // Two levels over three: a leftover "c" would read back as a third level.
        pattern.levels = {{QStringLiteral("x"), QStringLiteral("y")}, {QStringLiteral("z")}};
        BasicNamingPattern::writeToSettings(pattern, QStringLiteral("p"));
        QCOMPARE(BasicNamingPattern::readFromSettings(QStringLiteral("p")), pattern);
    }

    // A level without parts has no place in the settings: it is left out, and the levels after it
    // are kept.
    void levelsWithoutPartsAreDropped()
    {
        BasicNamingPattern pattern;
        // Counted from 0, "c" is written as level 2 and reads back as level 1.
        pattern.levels = {{QStringLiteral("a")}, {}, {QStringLiteral("c")}};
        BasicNamingPattern::writeToSettings(pattern, QStringLiteral("p"));
        QCOMPARE(BasicNamingPattern::readFromSettings(QStringLiteral("p")).levels,
                 (QList<QStringList>{{QStringLiteral("a")}, {QStringLiteral("c")}}));
    }

    // A pattern saved over a default one with fewer levels, or none, reads back as saved, not
    // filled up from the defaults.
    void savedPatternHidesTheDefaults()
    {
        NamingPattern pattern = defaultPattern(QStringLiteral("singleArtistAlbums"));
        // The default has three folder levels. None of them may show through when the saved
        // pattern has none.
        pattern.folder.levels.clear();
        NamingPattern::writeToSettings(pattern, singleArtistKey);
        QCOMPARE(NamingPattern::readFromSettings(singleArtistKey), pattern);

        pattern.folder.levels = {{QStringLiteral("%album%")}};
        pattern.file.levels = {{QStringLiteral("%title%")}};
        NamingPattern::writeToSettings(pattern, singleArtistKey);
        QCOMPARE(NamingPattern::readFromSettings(singleArtistKey), pattern);
    }

    void filePaths_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Band" << "Song" << "/root/Artists/Band/1999 - Album/07 - Band - Album - Song.mp3";
        // Slashes and backslashes are removed from values, so a value can't add a folder level.
        QTest::newRow("slashes in values") << "AC/DC" << "Live\\Now" << "/root/Artists/ACDC/1999 - Album/07 - ACDC - Album - LiveNow.mp3";
        // A folder named ".." is dropped as a whole, so the album folder follows "Artists"
        // directly. In the file name ".." is part of a longer text and stays, while the title's
        // dot at the end is cut along with the space before it.
        QTest::newRow("dots") << ".." << "." << "/root/Artists/1999 - Album/07 - .. - Album -.mp3";
        QTest::newRow("drive") << "C:" << "C:\\x" << "/root/Artists/C/1999 - Album/07 - C - Album - Cx.mp3";
        // What does not show never reaches a name: a name shows the suffix it has.
        QTest::newRow("direction override") << "Band" << QString::fromUtf8("Song\u202Egpj.exe")
                                            << "/root/Artists/Band/1999 - Album/07 - Band - Album - Songgpj.exe.mp3";
        // The artist loses U+200B, U+200D and DEL, and the title U+FEFF and U+2066, which leaves
        // the same path as the plain row.
        QTest::newRow("zero-width characters and DEL")
            << QString::fromUtf8("\u200BBa\u200Dnd\x7f") << QString::fromUtf8("So\uFEFFng\u2066")
            << "/root/Artists/Band/1999 - Album/07 - Band - Album - Song.mp3";
    }

    void filePaths()
    {
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // There is no album artist, so $if falls back to the artist, and no disc count, so the
        // disc level is empty and left out of the path. The date is given as a year, which is what
        // $date(%releaseDate%,yyyy) prints.
        AudioFile* f = file(QStringLiteral("/music/in/track.mp3"),
                            {{TagItemType::Artist, artist},
                             {TagItemType::Title, title},
                             {TagItemType::Album, QStringLiteral("Album")},
                             {TagItemType::TrackNumber, 7},
                             {TagItemType::ReleaseDate, QVariant::fromValue(PartialDateTime(QStringLiteral("1999"),
                                                                                             QStringLiteral("yyyy")))}},
                            &_owner);
        NamingPattern const pattern = defaultPattern(QStringLiteral("singleArtistAlbums"));
        // Owns the parsed expressions, so it must outlive the filePath call.
        QObject parsed;
        QCOMPARE(NamingPatternPath::filePath(QStringLiteral("/root"), pattern.subfolderPath,
                                             NamingPatternPath::parseLevels_E(pattern.folder, &parsed),
                                             NamingPatternPath::parseLevels_E(pattern.file, &parsed), f),
                 expected);
    }

    void keepsTheFileNameWithoutFileLevels()
    {
        AudioFile* f = file(QStringLiteral("/music/in/01 Track.FLAC"), {{TagItemType::Album, QStringLiteral("A")}},
                            &_owner);
        QObject parsed;
        BasicNamingPattern folder;
        // A slash in the pattern text does separate folders, unlike one in a value. The file has
        // no disc number, so the bracketed part gives nothing and no folder is added for it. The
        // root's own trailing slash isn't doubled.
        folder.levels = {{QStringLiteral("%album%/[%discNumber%]")}};
        QCOMPARE(NamingPatternPath::filePath(QStringLiteral("/target/"), QString(),
                                             NamingPatternPath::parseLevels_E(folder, &parsed), {}, f),
                 QStringLiteral("/target/A/01 Track.FLAC"));
        // An empty file pattern keeps the name too.
        BasicNamingPattern name;
        // The file has no title, so the pattern gives an empty name and the source name is used,
        // with the case of its suffix.
        name.levels = {{QStringLiteral("%title%")}};
        QCOMPARE(NamingPatternPath::filePath(QStringLiteral("/target"), QString(), {},
                                             NamingPatternPath::parseLevels_E(name, &parsed), f),
                 QStringLiteral("/target/01 Track.FLAC"));
    }

    void trimsOnlyWhenTheSettingIsOn()
    {
        AudioFile* f = file(QStringLiteral("/music/x.mp3"), {{TagItemType::Title, QStringLiteral("Song")}}, &_owner);
        QObject parsed;
        BasicNamingPattern name;
        name.levels = {{QStringLiteral("%artist% - %title%")}};
        // Parsed once for both checks: the setting takes effect in filePath, not in the parser.
        QList<TsExpression*> const levels = NamingPatternPath::parseLevels_E(name, &parsed);
        // The missing artist leaves " - Song". With trimming the separator goes too; without it
        // just the leading space does.
        Settings::setValue(BrindletuneAppSettings::trimSeparatorsSetting, true);
        QCOMPARE(NamingPatternPath::filePath(QStringLiteral("/t"), QString(), {}, levels, f), QStringLiteral("/t/Song.mp3"));
        Settings::setValue(BrindletuneAppSettings::trimSeparatorsSetting, false);
        QCOMPARE(NamingPatternPath::filePath(QStringLiteral("/t"), QString(), {}, levels, f), QStringLiteral("/t/- Song.mp3"));
    }

    // Hostile tag values through the three default patterns and a folder pattern: every file gets
    // a non-empty path below the root, no component is "." or "..", and none holds an invalid
    // character or is longer than a file system takes.
    void hostileValuesStayBelowTheRoot()
    {
        // Length counts in bytes, not in characters: 200 times U+00E4 is 400 bytes in UTF-8, more
        // than the 300 of the string of 300 x.
        QStringList const values = {
            QStringLiteral(".."), QStringLiteral("."), QStringLiteral("../.."), QStringLiteral("/"),
            QStringLiteral("\\"), QStringLiteral("C:"), QStringLiteral("C:\\x"), QStringLiteral(":"),
            QStringLiteral("a\u0001b\u001f\nc"), QString(300, QLatin1Char('x')), QString::fromUtf8("\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB6"),
            QStringLiteral("name..."), QStringLiteral(" . "), QStringLiteral("- _ -"), QStringLiteral("/etc/passwd"),
            QStringLiteral("..\\..\\x"), QStringLiteral("a.:"), QStringLiteral("\"<>|?*"), QString(200, QChar(0x00e4)),
        };
        QList<NamingPattern> patterns = {defaultPattern(QStringLiteral("singleArtistAlbums")),
                                         defaultPattern(QStringLiteral("variousArtistAlbums")),
                                         defaultPattern(QStringLiteral("nonAlbumTracks"))};
        // There are no file levels here, so the source name is kept, and the slashes of the
        // pattern split one level into up to three folders.
        NamingPattern folderOnly;
        folderOnly.folder.levels = {{QStringLiteral("%artist%/%album%/%title%")}};
        patterns.append(folderOnly);
        QString const root = QStringLiteral("/library/root");
        QList<UnicodeChar> const& invalid = FileSystem::invalidCharacters();
        for (bool trim : {true, false}) {
            Settings::setValue(BrindletuneAppSettings::trimSeparatorsSetting, trim);
            for (NamingPattern const& pattern : patterns) {
                // Owns the expressions and the files of one pattern, and frees them before the
                // next.
                QObject parsed;
                QList<TsExpression*> const folder = NamingPatternPath::parseLevels_E(pattern.folder, &parsed);
                QList<TsExpression*> const fileName = NamingPatternPath::parseLevels_E(pattern.file, &parsed);
                for (QString const& v : values) {
                    // The second source name is awkward in itself: without ".mp3" just a dot is
                    // left, and folderOnly keeps the source name.
                    for (QString const& path : {QStringLiteral("/music/in/a.mp3"), QStringLiteral("/music/in/..mp3")}) {
                        // The value goes into the date and the disc number too. A disc count of 2
                        // makes $ifgreater give "Disc " and the value, so the disc level of the
                        // first pattern is tested as well.
                        AudioFile* f = file(path,
                                            {{TagItemType::Artist, v},
                                             {TagItemType::AlbumArtist, v},
                                             {TagItemType::Album, v},
                                             {TagItemType::Title, v},
                                             {TagItemType::DiscCount, 2},
                                             {TagItemType::DiscNumber, v},
                                             {TagItemType::ReleaseDate, v}},
                                            &parsed);
                        QString const target =
                            NamingPatternPath::filePath(root, pattern.subfolderPath, folder, fileName, f);
                        QString const context = QStringLiteral("\"%1\" gave \"%2\"").arg(v, target);
                        // The slash is part of the check, as "/library/rootx" also starts with the
                        // root.
                        QVERIFY2(target.startsWith(root + QLatin1Char('/')), qPrintable(context));
                        // split() keeps empty parts, so a doubled or trailing slash shows as an
                        // empty component and fails below.
                        QStringList const components = target.mid(root.size() + 1).split(QLatin1Char('/'));
                        for (QString const& component : components) {
                            QVERIFY2(!component.isEmpty() && component != QLatin1String(".")
                                         && component != QLatin1String(".."),
                                     qPrintable(context));
                            QVERIFY2(component.toUtf8().size() <= NamingPatternPath::maximumNameBytes,
                                     qPrintable(context));
                            for (UnicodeChar c : StringUtil::toCharList(component))
                                QVERIFY2(!invalid.contains(c), qPrintable(context));
                        }
                        // cleanPath resolves ".", ".." and doubled slashes; an unchanged result
                        // means there were none.
                        QCOMPARE(QDir::cleanPath(target), target);
                    }
                }
            }
        }
    }
};

BRINDLE_TEST(TestNamingPattern)
#include "TestNamingPattern.moc"
