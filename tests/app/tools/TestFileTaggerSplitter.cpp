/*
 * Checks how a path becomes a row of cells, one stage at a time and without a dialog.
 * sourceStrings() turns the path into its levels, base name first. From there splitRow() cuts the
 * levels at a separator expression, while matchRow() collects the capturing groups of one
 * expression per level, which come from a format pattern or from a regular expression cut at its
 * path separators. Rows and pattern parts run the other way round, from the farthest folder to the
 * base name.
 */
#include "app/tools/FileTaggerSplitter.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Cutting "Artist - Album" at "-" leaves blanks beside the hyphen. Trimming a copy of the cells
// keeps these tests about where the cuts fall.
QStringList trimmed(QStringList cells)
{
    for (QString& cell : cells)
        cell = cell.trimmed();
    return cells;
}

} // namespace

// Paths to source strings, and the three manual ways of cutting them into cells.
class TestFileTaggerSplitter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // The base name comes first, then the folders from the nearest outwards.
    void sourceStrings_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("sources");
        QTest::newRow("nested") << "/Music/Artist/Album/01 Intro.mp3" << QStringList{"01 Intro", "Album", "Artist", "Music"};
        // Only the last dot starts the extension, so "a.b" stays whole.
        QTest::newRow("several dots") << "/x/a.b.mp3" << QStringList{"a.b", "x"};
        QTest::newRow("no dot") << "/x/name" << QStringList{"name", "x"};
        QTest::newRow("drive-like first component") << "C:/a.b.mp3" << QStringList{"a.b", "C:"};
        // Empty pieces between slashes are dropped and do not count as levels.
        QTest::newRow("doubled slashes") << "//server//share/a.mp3" << QStringList{"a", "share", "server"};
    }

    void sourceStrings()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, sources);
        QCOMPARE(FileTaggerSplitter::sourceStrings(path), sources);
    }

    // Splitting at characters and by an expression: the nearest three folders and the base name.
    void split_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("characters"); // the pattern is a character list, else an expression
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("default hyphen") << "C:/Music/Artist - Album/01 - Title.mp3" << true << "-"
                                        << QStringList{"C:", "Music", "Artist", "Album", "01", "Title"};
        // In a character list the dot stands for itself. As an expression it would match every
        // character.
        QTest::newRow("dots") << "C:/a.b.mp3" << true << "." << QStringList{"C:", "a", "b"};
        // An empty list gives an invalid expression, so the levels stay uncut and even "a-b" is
        // one cell. Folder "w" is the fourth from the name and left out.
        QTest::newRow("empty list: levels whole") << "/w/x/y/z/a-b.mp3" << true << "" << QStringList{"x", "y", "z", "a-b"};
        // Two separators in a row enclose an empty cell. Dropping it would shift "b" into another
        // column.
        QTest::newRow("empty cell kept") << "/a--b.mp3" << true << "-" << QStringList{"a", "", "b"};
        // Each character in the list has a meaning of its own inside square brackets and has to be
        // escaped to separate as plain text. The backslash in the path does not start a new level.
        QTest::newRow("special characters") << "/a]b^c\\d[e-f.mp3" << true << "]^\\[-" << QStringList{"a", "b", "c", "d", "e", "f"};
        QTest::newRow("farther folders unused") << "/f4-x/f3/f2/f1/base.mp3" << true << "-" << QStringList{"f3", "f2", "f1", "base"};
        // The expression applies to folders as well as the name. "22" is one match, so no empty
        // cell arises between "c" and "d".
        QTest::newRow("expression") << "/A1B/c22d.mp3" << false << "\\d+" << QStringList{"A", "B", "c", "d"};
        QTest::newRow("invalid expression: whole") << "/x/a(b.mp3" << false << "(" << QStringList{"x", "a(b"};
    }

    void split()
    {
        QFETCH(QString, path);
        QFETCH(bool, characters);
        QFETCH(QString, pattern);
        QFETCH(QStringList, cells);
        // A character list is first turned into a bracket expression, so both kinds of row take
        // the same way through createRegex() and splitRow().
        QString const expression = characters ? FileTaggerSplitter::characterClassPattern(pattern) : pattern;
        QStringList const row = FileTaggerSplitter::splitRow(FileTaggerSplitter::sourceStrings(path),
                                                             FileTaggerSplitter::createRegex(expression));
        QCOMPARE(trimmed(row), cells);
    }

    void characterClass()
    {
        QCOMPARE(FileTaggerSplitter::characterClassPattern(QStringLiteral("-")), QStringLiteral("[\\-]"));
        // "[]" is not a valid expression, because a closing bracket right after the opening one
        // counts as a member of the set. splitRow() then leaves the levels whole.
        QCOMPARE(FileTaggerSplitter::characterClassPattern(QString()), QStringLiteral("[]"));
        QVERIFY(!FileTaggerSplitter::createRegex(QStringLiteral("[]")).isValid());
    }

    // Format patterns: one expression per level, the tag fields of the cells in order.
    void formatPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QList<int>>("types");
        // Literal text is escaped and each tag field becomes a capturing group, so the number of
        // types equals the number of groups.
        QTest::newRow("two fields") << "%artist% - %title%" << QStringList{"(.*)\\ \\-\\ (.*)"}
                                    << QList<int>{int(TagItemType::Artist), int(TagItemType::Title)};
        // A number field takes digits only, so for "07 Song" the first group ends at the blank.
        QTest::newRow("levels, number field") << "%album%/%trackNumber% %title%" << QStringList{"(.*)", "(\\d*)\\ (.*)"}
                                              << QList<int>{int(TagItemType::Album), int(TagItemType::TrackNumber), int(TagItemType::Title)};
        QTest::newRow("backslash separates") << "%album%\\%title%" << QStringList{"(.*)", "(.*)"}
                                             << QList<int>{int(TagItemType::Album), int(TagItemType::Title)};
        // An unknown name still matches any text but has no group, so it makes no column and the
        // types stay in step with the groups.
        QTest::newRow("unknown name") << "%foo% - %title%" << QStringList{".*\\ \\-\\ (.*)"} << QList<int>{int(TagItemType::Title)};
        // "%%" is a placeholder with an empty name, not an escaped percent sign.
        QTest::newRow("percent pair") << "a%%b" << QStringList{"a.*b"} << QList<int>{};
        QTest::newRow("file attribute") << "%fileName%" << QStringList{".*"} << QList<int>{};
        // Without its closing percent sign the field is dropped, while the text before it is kept.
        QTest::newRow("open placeholder dropped") << "x %title" << QStringList{"x\\ "} << QList<int>{};
        QTest::newRow("any letter case") << "%TITLE%" << QStringList{"(.*)"} << QList<int>{int(TagItemType::Title)};
    }

    void formatPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, parts);
        QFETCH(QList<int>, types);
        FileTaggerSplitter::FormatPattern const parsed = FileTaggerSplitter::parseFormatPattern(pattern);
        QCOMPARE(parsed.parts, parts);
        // The data rows hold the types as int, so the parsed ones are converted before comparing.
        QList<int> parsedTypes;
        for (TagItemType type : parsed.columnTypes)
            parsedTypes.append(int(type));
        QCOMPARE(parsedTypes, types);
    }

    void regexPatternLevels_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("one level") << "(\\d+) (.*)" << QStringList{"(\\d+) (.*)"};
        // The slash in "[^/]*" belongs to the expression; only the one outside the brackets
        // separates levels.
        QTest::newRow("slash inside brackets") << "([^/]*)/(\\d+) (.*)" << QStringList{"([^/]*)", "(\\d+) (.*)"};
        // The C++ literal stands for two backslashes, which is how an expression writes one
        // literal backslash. Outside brackets that separates levels like a slash.
        QTest::newRow("two backslashes separate") << "(a)\\\\(b)" << QStringList{"(a)", "(b)"};
        QTest::newRow("two backslashes in brackets") << "[\\\\]" << QStringList{"[\\\\]"};
        // The escaped bracket opens nothing, so the slash after "(.*)" still separates.
        QTest::newRow("escaped bracket keeps depth") << "\\((.*)/(.*)" << QStringList{"\\((.*)", "(.*)"};
        // A closing bracket with nothing open does not keep the following slash from separating.
        QTest::newRow("unbalanced close") << "a)/b" << QStringList{"a)", "b"};
    }

    void regexPatternLevels()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, parts);
        QCOMPARE(FileTaggerSplitter::splitRegexPattern(pattern), parts);
    }

    // Parts matched level by level from the base name outwards; a level that does not match gives
    // nothing, so the row gets shorter.
    void matching_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("base name only") << "/Album/07 Song.mp3" << QStringList{"(\\d+) (.*)"} << QStringList{"07", "Song"};
        QTest::newRow("with the folder") << "/Album/07 Song.mp3" << QStringList{"([^/]*)", "(\\d+) (.*)"}
                                         << QStringList{"Album", "07", "Song"};
        // "Album" has no digits, so the folder adds no cells and "07" moves from index 1 to index
        // 0.
        QTest::newRow("folder does not match") << "/Album/07 Song.mp3" << QStringList{"(\\d+)", "(\\d+) (.*)"}
                                               << QStringList{"07", "Song"};
        // Cells come from the groups alone; a match without groups gives an empty row.
        QTest::newRow("no groups") << "/Album/07 Song.mp3" << QStringList{"\\d+"} << QStringList{};
        // Five parts reach the fourth folder, which splitRow() would leave out. The levels with a
        // plain ".*" match but add no cells.
        QTest::newRow("fourth folder reached") << "/f4/f3/f2/f1/base.mp3" << QStringList{"(.*)", ".*", ".*", ".*", "(.*)"}
                                               << QStringList{"f4", "base"};
        // The last part belongs to the base name. The part before it has no folder left to match
        // and adds nothing.
        QTest::newRow("more parts than levels") << "/base.mp3" << QStringList{"(.*)", "(.*)"} << QStringList{"base"};
        // A group that took no part in the match still gives an empty cell, so "ab" keeps its
        // column.
        QTest::newRow("unused group is empty") << "/ab.mp3" << QStringList{"(x)?(ab)"} << QStringList{"", "ab"};
        QTest::newRow("format pattern") << "/Mira - Lune.mp3"
                                        << FileTaggerSplitter::parseFormatPattern(QStringLiteral("%artist% - %title%")).parts
                                        << QStringList{"Mira", "Lune"};
        // With a single field the group takes the whole base name, hyphen included.
        QTest::newRow("format pattern, one field") << "/Artist - Title.mp3"
                                                   << FileTaggerSplitter::parseFormatPattern(QStringLiteral("%artist%")).parts
                                                   << QStringList{"Artist - Title"};
    }

    // The cells are compared without trimmed(), so the groups have to deliver exactly these texts.
    void matching()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, parts);
        QFETCH(QStringList, cells);
        QCOMPARE(FileTaggerSplitter::matchRow(FileTaggerSplitter::sourceStrings(path), FileTaggerSplitter::createRegexes(parts)),
                 cells);
    }
};

BRINDLE_TEST(TestFileTaggerSplitter)
#include "TestFileTaggerSplitter.moc"
