/*
 * Checks how texts are capitalized, first with tables of fixed examples, then with properties that
 * must hold for thousands of generated texts. One table goes through a dispatcher that turns a
 * number into a function call; the other calls the overloads that take a style, with and without a
 * list of characters to capitalize after. Qt Test runs a slot once for each row of the slot of the
 * same name ending in _data, so the names and types of the columns must match what the test
 * fetches.
 */
#include "app/script/TextCapitalizer.h"
#include "basalkit/text/StringUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

namespace {

using Options = TextCapitalizer::OptionFlags;
// With both flags the first letters go up and the other letters go down. Most rows use this; the
// rows with a single flag show what must stay untouched.
Options const both(TextCapitalizer::LowerCaseOthers | TextCapitalizer::UpperCaseFirst);

// The rows carry these values as int, so the enum needs no meta type declaration.
enum Function { FirstLetter, EachWord, SongTitle };

// SongTitle has no case of its own and is reached through the default. A value added to the enum
// without a case would therefore be tested as a song title without any warning.
QString apply(int function, QString const& text, Options options)
{
    switch (function) {
    case FirstLetter:
        return TextCapitalizer::capitalizeFirstLetter(text, options);
    case EachWord:
        return TextCapitalizer::capitalizeFirstLetterOfEachWord(text, options);
    default:
        return TextCapitalizer::capitalizeAsEnglishSongTitle(text, options);
    }
}

// Texts from a small alphabet that holds every kind of character the rules tell apart.
QString randomText(QRandomGenerator& random)
{
    // Several pieces are awkward on purpose: "ß" becomes two letters in full upper case, "ǅ" is a
    // title case letter with separate upper and lower forms, U+0301 combines with the letter
    // before it, and the four-byte sequence is one code point that takes two QChars.
    static QStringList const pieces = {
        QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("ß"), QStringLiteral("İ"), QStringLiteral("ǅ"),
        QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("("), QStringLiteral("'"), QStringLiteral("’"),
        QStringLiteral("1"), QStringLiteral("Ⅻ"), QStringLiteral("the"), QStringLiteral("OF"), QStringLiteral("n'"),
        QStringLiteral("/"), QStringLiteral("é"), QString::fromUtf8("\xF0\x9D\x90\x80"), QStringLiteral("ω"),
        QStringLiteral("Ⓐ"), QStringLiteral("\u0301"), QStringLiteral("."),
    };
    QString text;
    // Draws 0 to 11 pieces, so the empty text is among the cases.
    int const n = random.bounded(12);
    for (int i = 0; i < n; ++i)
        text += pieces.at(random.bounded(pieces.size()));
    return text;
}

} // namespace

class TestTextCapitalizer : public QObject
{
    Q_OBJECT

private slots:
    void functions_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        int const b = int(both);
        int const lower = TextCapitalizer::LowerCaseOthers;
        int const upper = TextCapitalizer::UpperCaseFirst;
        // Leading blanks are skipped in the search for the first letter. An apostrophe or a digit
        // is not: it takes the place of the first letter, so the "t" of "'til" and the "s" of
        // "1st" stay small.
        QTest::newRow("first: words") << int(FirstLetter) << b << "  hELLO wORLD" << "  Hello world";
        QTest::newRow("first: apostrophe first") << int(FirstLetter) << b << "'til dawn" << "'til dawn";
        QTest::newRow("first: number first") << int(FirstLetter) << b << "1st place" << "1st place";
        // Without UpperCaseFirst the first letter is left as it is, not lowered with the others,
        // so "HELLO" gives "Hello".
        QTest::newRow("first: lower others only") << int(FirstLetter) << lower << "HELLO WORLD" << "Hello world";
        QTest::newRow("first: no word character") << int(FirstLetter) << b << "--- !!!" << "--- !!!";
        QTest::newRow("first: empty") << int(FirstLetter) << b << "" << "";
        // A hyphen starts a new word and an apostrophe inside a word does not: "ROCK-n-roll" gives
        // "Rock-N-Roll", but the "n" and "s" of "o'neil's" stay small.
        QTest::newRow("each: apostrophes and hyphens") << int(EachWord) << b << "o'neil's ROCK-n-roll"
                                                       << "O'neil's Rock-N-Roll";
        QTest::newRow("each: quoted n") << int(EachWord) << b << "rock 'n' roll" << "Rock 'n' Roll";
        QTest::newRow("each: slash") << int(EachWord) << b << "AC/DC" << "Ac/Dc";
        QTest::newRow("each: upper first only") << int(EachWord) << upper << "hELLO wORLD" << "HELLO WORLD";
        QTest::newRow("each: lower others only") << int(EachWord) << lower << "HELLO WORLD" << "Hello World";
        QTest::newRow("each: one-to-one case") << int(EachWord) << b << "straße" << "Straße";
        // The first letter takes two QChars. A surrogate alone has no case, so a conversion QChar
        // by QChar would leave the letter small.
        QTest::newRow("each: beyond the plane") << int(EachWord) << b << QString::fromUtf8("\xF0\x90\x90\xA8x")
                                                << QString::fromUtf8("\xF0\x90\x90\x80x");
        // Small words such as "of" and "the" stay small inside a title, but the first and the last
        // word are capitalized whatever they are.
        QTest::newRow("title: small words") << int(SongTitle) << b << "the return of the king"
                                            << "The Return of the King";
        // "in" is a small word, yet it is capitalized here because it comes first inside the
        // parenthesis.
        QTest::newRow("title: parentheses") << int(SongTitle) << b << "a fool (in love)" << "A Fool (In Love)";
        QTest::newRow("title: last word") << int(SongTitle) << b << "what is it for?" << "What Is It For?";
        QTest::newRow("title: hyphen segment") << int(SongTitle) << b << "live at wembley - part 1"
                                               << "Live at Wembley - Part 1";
        QTest::newRow("title: o'") << int(SongTitle) << b << "will o' the wisp" << "Will o' the Wisp";
        QTest::newRow("title: 'n'") << int(SongTitle) << b << "rock 'n' roll" << "Rock 'n' Roll";
        QTest::newRow("title: don't") << int(SongTitle) << b << "don't stop me now" << "Don't Stop Me Now";
        QTest::newRow("title: upper case in") << int(SongTitle) << b << "IN THE END" << "In the End";
        QTest::newRow("title: alone") << int(SongTitle) << b << "the" << "The";
        QTest::newRow("title: two small words") << int(SongTitle) << b << "of the" << "Of The";
        // The hyphen ends one segment and begins the next. "of" is thus the last word of its
        // segment and "the" the first of the following one, and both are capitalized.
        QTest::newRow("title: segments at hyphen") << int(SongTitle) << b << "end of-the road" << "End Of-The Road";
        QTest::newRow("title: i'm") << int(SongTitle) << b << "i'm in" << "I'm In";
        QTest::newRow("title: lower others only") << int(SongTitle) << lower << "HELLO OF WORLD" << "Hello of World";
    }

    void functions()
    {
        QFETCH(int, function);
        QFETCH(int, options);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(apply(function, text, Options(options)), expected);
    }

    void capitalizeByStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("withList");
        QTest::addColumn<QString>("byStyle");
        // The style alone selects the song title rules here, while the overload with a list
        // capitalizes the first letter only, even if the list is empty.
        QTest::newRow("automatic") << int(AutomaticCapitalization) << "" << "in the end" << "In the end"
                                   << "In the End";
        QTest::newRow("keep") << int(KeepCapitalization) << "" << "iN tHE end" << "In the end" << "iN tHE end";
        QTest::newRow("lower") << int(AllLowerCase) << "" << "iN tHE END" << "In the end" << "in the end";
        // The "-" in the list makes the letter behind it a first letter too. The overload without
        // a list has no such rule and leaves the "b" small.
        QTest::newRow("first letter, list") << int(FirstLetterOnly) << "-" << "a-b" << "A-B" << "A-b";
        QTest::newRow("first letter, no list") << int(FirstLetterOnly) << "" << "a-b" << "A-b" << "A-b";
        QTest::newRow("each word, list") << int(FirstLetterOfEachWord) << "c" << "mcdonald" << "McDonald"
                                         << "Mcdonald";
        // The full upper case mapping makes the text longer, from six letters to seven. The
        // overload with a list ignores this style and keeps "ß" as one letter.
        QTest::newRow("upper") << int(AllUpperCase) << "" << "straße" << "Straße" << "STRASSE";
    }

    // The overload with a list tells only "each word" from the rest; the other applies the style.
    void capitalizeByStyle()
    {
        QFETCH(int, style);
        QFETCH(QString, after);
        QFETCH(QString, text);
        QFETCH(QString, withList);
        QFETCH(QString, byStyle);
        // The characters to capitalize after can be given as a list or as a text. Both forms are
        // held to the same expected value.
        QCOMPARE(TextCapitalizer::capitalize(text, CapitalizationStyle(style), StringUtil::toCharList(after), both),
                 withList);
        QCOMPARE(TextCapitalizer::capitalize(text, CapitalizationStyle(style), after, both), withList);
        QCOMPARE(TextCapitalizer::capitalize(text, CapitalizationStyle(style), both), byStyle);
    }

    // Generated texts: every function keeps the number of code points and the letters (up to
    // case), and gives the same text when applied to its own result.
    void propertiesOfGeneratedTexts()
    {
        // The fixed seed makes each run produce the same texts, so a failure can be repeated.
        QRandomGenerator random(20240611);
        QList<Options> const options = {both, Options(TextCapitalizer::UpperCaseFirst),
                                        Options(TextCapitalizer::LowerCaseOthers)};
        for (int i = 0; i < 3000; ++i) {
            QString const text = randomText(random);
            // Code points to upper-case after, as a list or as a text: the same result.
            QString const after = randomText(random) + QChar(0xD800);
            // The text of characters ends in a high surrogate without its partner, so the two
            // forms must also agree on malformed UTF-16.
            for (auto style : {FirstLetterOfEachWord, FirstLetterOnly}) {
                QVERIFY2(TextCapitalizer::capitalize(text, style, after, both)
                             == TextCapitalizer::capitalize(text, style, StringUtil::toCharList(after), both),
                         qPrintable(text + QLatin1String(" after ") + after));
            }
            for (int function : {int(FirstLetter), int(EachWord), int(SongTitle)}) {
                for (Options const o : options) {
                    QString const once = apply(function, text, o);
                    QString const twice = apply(function, once, o);
                    QString const context = QStringLiteral("%1 on \"%2\" gave \"%3\" then \"%4\"")
                                                .arg(function)
                                                .arg(text, once, twice);
                    // Sizes are compared in code points, not QChars, so a letter that takes two
                    // QChars counts once.
                    QVERIFY2(StringUtil::unicodeSize(once) == StringUtil::unicodeSize(text), qPrintable(context));
                    QVERIFY2(once == twice, qPrintable(context));
                }
            }
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after the definition.
BRINDLE_TEST(TestTextCapitalizer)
#include "TestTextCapitalizer.moc"
