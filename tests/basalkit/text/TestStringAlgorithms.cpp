/*
 * Pins the text comparison functions of StringUtil: index strings, edit distances, the similarity
 * and truncation tests built around them, tokens and the most frequent string. Tables of worked
 * cases cover the edges, and random texts cover what nobody would think of. The random checks
 * build on each other: editDistance is compared with a plain reference, and editDistanceWithin is
 * then compared with editDistance, so look at a failure of the first before one of the second.
 * Seeds are fixed, which makes a failing round repeatable.
 */
#include "basalkit/text/StringUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QVector>
#include <QtTest/QtTest>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

// The length passed is in code points; beyond the BMP each one becomes two QChars in the result.
QString fromUcs4(std::u32string const& text)
{
    return QString::fromUcs4(text.data(), int(text.size()));
}

// Textbook optimal string alignment over a full (m+1)*(n+1) matrix, as a reference.
int referenceDistance(QString const& a, QString const& b)
{
    // Converting to code points first makes a surrogate pair count as one symbol, as the tested
    // function must also do.
    QVector<uint> const x = a.toUcs4();
    QVector<uint> const y = b.toUcs4();
    int const m = x.size();
    int const n = y.size();
    // d[i][j] is the distance between the first i symbols of x and the first j of y, hence the
    // extra row and column for empty beginnings.
    QVector<QVector<int>> d(m + 1, QVector<int>(n + 1));
    // Against an empty text the distance is the number of symbols to delete or, in the first row,
    // to insert.
    for (int i = 0; i <= m; ++i)
        d[i][0] = i;
    for (int j = 0; j <= n; ++j)
        d[0][j] = j;
    for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= n; ++j) {
            int const cost = x[i - 1] == y[j - 1] ? 0 : 1;
            // The three sources are a deletion, an insertion, and a substitution that is free when
            // the symbols are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of neighbours costs 1 on top of the cell before both pairs: for "ab" and
            // "ba", d[2][2] is d[0][0] + 1 = 1. Because it jumps back over both symbols, a swapped
            // pair cannot be edited again. The first two conditions keep the indexes from going
            // below 0.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[m][n];
}

// The first n letters of "abcdefghijklmnopqrstuvwxyz", repeated as often as needed.
QString letters(int n)
{
    QString result;
    // After 'z' the letters start over, so letters(27) ends in 'a'. Any two neighbours differ,
    // which the swaps in the tables rely on.
    for (int i = 0; i < n; ++i)
        result += QChar('a' + i % 26);
    return result;
}

#ifdef Q_OS_LINUX
// Linux gives ru_maxrss in KiB. It is the peak of the whole process and never falls, so a
// difference of two readings shows only growth beyond the earlier peak.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
#endif

} // namespace

class TestStringAlgorithms : public QObject
{
    Q_OBJECT

private slots:
    // Letters and numbers of any script are kept in lower case; blanks, punctuation, symbols and
    // combining marks go.
    void indexString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("punctuation") << QStringLiteral("Rock/Pop") << QStringLiteral("rockpop");
        // The precomposed letter stays, while the same letter written as "e" with a combining
        // accent loses the accent further down. The two spellings therefore give different index
        // strings.
        QTest::newRow("accents stay") << QStringLiteral("Café Noir!") << QStringLiteral("cafénoir");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks, symbols, underscore") << QStringLiteral(" a_b $ + c ") << QStringLiteral("abc");
        QTest::newRow("combining mark dropped") << QStringLiteral("Cafe\u0301") << QStringLiteral("cafe");
        QTest::newRow("digits of other scripts") << QStringLiteral("No. \u0663 \u00BD") << QStringLiteral("no\u0663\u00BD");
        QTest::newRow("letter number lower-cased") << QStringLiteral("Louis \u216B") << QStringLiteral("louis\u217B");
        QTest::newRow("modifier and title case") << QStringLiteral("k\u02B0 \u01C5") << QStringLiteral("k\u02B0\u01C6");
        QTest::newRow("other letters") << QStringLiteral("\u65E5\u672C - \u05D0") << QStringLiteral("\u65E5\u672C\u05D0");
        // The capital and its lower-case form both lie beyond the BMP, so the case mapping has to
        // work on the code point and not on its two halves.
        QTest::newRow("supplementary letter kept") << fromUcs4(U"x\U00010400!") << fromUcs4(U"x\U00010428");
        QTest::newRow("supplementary symbol dropped") << fromUcs4(U"a\U0001F600b") << QStringLiteral("ab");
        // A high surrogate without its partner is dropped alone; the "A" after it must not be
        // swallowed as its second half.
        QTest::newRow("unpaired surrogate dropped") << QString(QChar(0xD800)) + QStringLiteral("A") << QStringLiteral("a");
    }

    void indexString()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StringUtil::indexString(text), expected);
    }

    void editDistance_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("distance");
        QTest::newRow("equal") << QStringLiteral("abc") << QStringLiteral("abc") << 0;
        QTest::newRow("both empty") << QString() << QString() << 0;
        QTest::newRow("first empty") << QString() << QStringLiteral("abc") << 3;
        // Three UTF-16 units, but two code points and so two deletions.
        QTest::newRow("second empty, code points") << fromUcs4(U"\U0001F600a") << QString() << 2;
        QTest::newRow("transposition") << QStringLiteral("ab") << QStringLiteral("ba") << 1;
        // Swapping to "ac" and then inserting "b" between the two would take 2 steps, but that
        // edits a swapped pair again, which this distance rules out.
        QTest::newRow("transposed pair not edited again") << QStringLiteral("ca") << QStringLiteral("abc") << 3;
        QTest::newRow("transposition inside") << QStringLiteral("recieve") << QStringLiteral("receive") << 1;
        QTest::newRow("substitutions and insertion") << QStringLiteral("kitten") << QStringLiteral("sitting") << 3;
        QTest::newRow("case-sensitive") << QStringLiteral("Abc") << QStringLiteral("abc") << 1;
        QTest::newRow("supplementary substitution") << fromUcs4(U"a\U0001F600") << fromUcs4(U"a\U0001F601") << 1;
        // Counted in UTF-16 units, this would be two substitutions of low surrogates; as code
        // points it is one swap.
        QTest::newRow("supplementary transposition") << fromUcs4(U"\U0001F600\U0001F601") << fromUcs4(U"\U0001F601\U0001F600") << 1;
        // One substitution, although the texts differ in length as UTF-16.
        QTest::newRow("supplementary against one unit") << fromUcs4(U"\U0001F600") << QStringLiteral("x") << 1;
        QTest::newRow("shared high surrogate") << fromUcs4(U"\U0001F600") << fromUcs4(U"\U0001F601") << 1;
        // Texts longer than one machine word of rows, edited where two words meet.
        QString swapped = letters(130);
        // Index 63 holds 'l' (63 % 26 = 11) and index 64 holds 'm', so writing "ml" swaps the last
        // row of the first 64 with the first row of the next.
        swapped.replace(63, 2, QStringLiteral("ml"));
        QTest::newRow("transposition across 64 rows") << letters(130) << swapped << 1;
        QString inserted = letters(200);
        inserted.insert(64, QLatin1Char('#'));
        // The text is already one letter longer here, so this mark lands at index 128 of the
        // edited text but before index 127 of the original.
        inserted.insert(128, QLatin1Char('#'));
        QTest::newRow("insertions at two words' starts") << letters(200) << inserted << 2;
        // 'c' occurs in the long text, so one letter is matched and the other 199 are inserted.
        QTest::newRow("one letter against 200") << QStringLiteral("c") << letters(200) << 199;
        QTest::newRow("200 against 199 shifted") << letters(200) << letters(200).mid(1) << 1;
        std::u32string supplementary;
        for (int i = 0; i < 4096; ++i)
            supplementary += char32_t(0x1F600 + i % 50);
        std::u32string edited = supplementary;
        edited[100] = U'x';
        // Indexes 3000 and 3001 hold different code points (3000 % 50 = 0, 3001 % 50 = 1), so the
        // swap is a real edit; with the 'x' above that makes 2.
        std::swap(edited[3000], edited[3001]);
        QTest::newRow("4,096 code points beyond the BMP, two edits") << fromUcs4(supplementary) << fromUcs4(edited) << 2;
    }

    void editDistance()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, distance);
        QCOMPARE(StringUtil::editDistance(a, b), distance);
        // Swapping the arguments turns insertions into deletions and must not change the distance,
        // whichever text is the longer.
        QCOMPARE(StringUtil::editDistance(b, a), distance);
    }

    // Random texts over a small alphabet (with case and a supplementary code point) give many
    // repeats and transpositions.
    void editDistance_matchesReference()
    {
        QRandomGenerator random(20240613);
        // 'a' and 'A' together would expose a comparison that ignores case; the last entry takes
        // two UTF-16 units.
        QVector<uint> const alphabet{'a', 'b', 'c', 'A', 0x1F600};
        auto randomText = [&](int maxLength) {
            // bounded() excludes its argument, so the + 1 makes maxLength itself possible; 0 gives
            // an empty text.
            int const length = random.bounded(maxLength + 1);
            std::u32string text;
            for (int i = 0; i < length; ++i)
                text += char32_t(alphabet.at(random.bounded(alphabet.size())));
            return fromUcs4(text);
        };
        // Short texts, then texts of several words of rows (with their ends at every row of a word).
        for (int round = 0; round < 2400; ++round) {
            // Rounds 0 to 999 use up to 6 symbols, 1000 to 1999 up to 14, and the remaining 400 up
            // to 300. Of these, the last 200 derive b from a instead of drawing it, unless a is
            // empty.
            int const length = round < 1000 ? 6 : round < 2000 ? 14 : 300;
            QString const a = randomText(length);
            QString const b = round < 2200 || a.isEmpty() ? randomText(length) : [&] {
                // A few edits of a, so that long runs of equal diagonals cross the words' ends.
                QString edited = a;
                // Up to five attempts. A skipped one still counts, so the loop ends even if the
                // text is full of surrogates, and the size test keeps the argument of bounded()
                // below at 1 or more.
                for (int e = random.bounded(6); e > 0 && edited.size() > 1; --e) {
                    int const at = random.bounded(edited.size() - 1);
                    // An edit at half of a surrogate pair would tear the pair apart, so such
                    // positions are passed over.
                    if (edited.at(at).isSurrogate() || edited.at(at + 1).isSurrogate())
                        continue;
                    switch (random.bounded(3)) {
                    case 0:
                        // Two equal neighbours stay as they are, so the number of edits made is
                        // only an upper limit; the expected value comes from the reference.
                        edited.replace(at, 2, QString(edited.at(at + 1)) + edited.at(at));
                        break;
                    case 1:
                        edited.remove(at, 1);
                        break;
                    default:
                        edited.insert(at, QLatin1Char('b'));
                    }
                }
                return edited;
            }();
            int const expected = referenceDistance(a, b);
            int const actual = StringUtil::editDistance(a, b);
            // The condition is tested by hand so that the message can show both texts, which are
            // needed to repeat the case.
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("\"%1\" / \"%2\": %3 instead of %4").arg(a, b).arg(actual).arg(expected)));
        }
    }

    // Two long texts, three edits apart; a full alignment table would need about 10 GB here.
    void editDistance_longTexts()
    {
        QRandomGenerator random(7);
        QString a;
        a.reserve(50000);
        for (int i = 0; i < 50000; ++i)
            a += QChar('a' + random.bounded(26));
        QString b = a;
        // The new letter is chosen to differ from the old one, so this is certain to be a
        // substitution.
        b[10000] = a.at(10000) == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
        int p = 40000;
        // Swapping two equal letters would change nothing and leave the distance at 2, so the
        // search moves on to a pair that differs.
        while (a.at(p) == a.at(p + 1))
            ++p;
        b[p] = a.at(p + 1);
        b[p + 1] = a.at(p);
        // The removal comes last because it shifts the letters after it; up to here a and b share
        // their indexes.
        b.remove(25000, 1);

#ifdef Q_OS_LINUX
        // Read after the texts are built, so that only the distance itself can raise the peak.
        long const before = peakResidentKiB();
#endif
        int const distance = StringUtil::editDistance(a, b);
#ifdef Q_OS_LINUX
        long const grown = peakResidentKiB() - before;
        // The limit is 256 MiB. A table of 50,000 by 50,000 ints of 4 bytes would exceed it about
        // forty times over.
        QVERIFY2(grown < 256 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grown)));
#endif
        QCOMPARE(distance, 3);
    }

    // The bounded distance agrees with the whole table wherever the distance is within the bound,
    // transpositions and code points beyond the BMP included.
    void editDistanceWithinAgreesWithEditDistance()
    {
        QRandomGenerator random(20261217);
        QStringList const symbols = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                     fromUcs4(U"\U0001F600")};
        auto const randomText = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += symbols.at(random.bounded(symbols.size()));
            return text;
        };
        for (int round = 0; round < 3000; ++round) {
            QString const a = randomText(random.bounded(12));
            // Half of the rounds start from a copy, because two independent texts would seldom lie
            // within the small limit.
            QString b = random.bounded(2) ? randomText(random.bounded(12)) : a;
            // The index counts UTF-16 units, so it can hit one half of a pair and leave the other
            // unpaired; both functions must agree on such texts as well.
            if (!b.isEmpty() && random.bounded(2))
                b[random.bounded(b.size())] = QLatin1Char('c');
            int const limit = random.bounded(6);
            int const distance = StringUtil::editDistance(a, b);
            int const within = StringUtil::editDistanceWithin(a, b, limit);
            // Above the limit the result is limit + 1, whatever the true distance: "kitten" and
            // "sitting", 3 apart, give 3 for a limit of 2 and would give 2 for a limit of 1.
            QVERIFY2(distance <= limit ? within == distance : within == limit + 1,
                     qPrintable(QStringLiteral("%1 / %2 within %3: %4 against %5").arg(a, b).arg(limit).arg(within).arg(distance)));
        }
    }

    // The number of edits allowed grows in steps with the length, and the rows sit on both sides
    // of a step: 3 edits fail at 11 letters and pass at 12, 4 fail at 19 and pass at 20.
    void isSimilarIndexString_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("similar");
        QTest::newRow("equal short") << QStringLiteral("ab") << QStringLiteral("ab") << true;
        QTest::newRow("both empty") << QString() << QString() << true;
        QTest::newRow("3 units allow no edit") << QStringLiteral("abc") << QStringLiteral("abd") << false;
        QTest::newRow("4 units allow 1") << QStringLiteral("abcd") << QStringLiteral("abce") << true;
        QTest::newRow("4 units, 2 edits") << QStringLiteral("abcd") << QStringLiteral("abef") << false;
        QTest::newRow("transposition is 1 edit") << QStringLiteral("abcd") << QStringLiteral("abdc") << true;
        QTest::newRow("length difference above tolerance") << QStringLiteral("abcdefgh") << QStringLiteral("abcdefghijk") << false;
        QTest::newRow("length difference at tolerance") << QStringLiteral("abcdefgh") << QStringLiteral("abcdefghij") << true;
        // Replacing the beginning by letters that do not occur elsewhere in the text makes the
        // number of substitutions exact, here 3.
        QTest::newRow("11 units allow 2") << letters(11) << QStringLiteral("xyz") + letters(11).mid(3) << false;
        QTest::newRow("12 units allow 3") << letters(12) << QStringLiteral("xyz") + letters(12).mid(3) << true;
        QTest::newRow("19 units allow 3") << letters(19) << QStringLiteral("wxyz") + letters(19).mid(4) << false;
        QTest::newRow("20 units allow 4") << letters(20) << QStringLiteral("wxyz") + letters(20).mid(4) << true;
        // letters(25) runs up to 'y', so digits take the place of the letters used above.
        QTest::newRow("25 units allow 5") << letters(25) << QStringLiteral("01234") + letters(25).mid(5) << true;
        QTest::newRow("25 units, 6 edits") << letters(25) << QStringLiteral("012345") + letters(25).mid(6) << false;
        // 8 units allow 2 edits, but 4 code points only 1.
        QString const faces = fromUcs4(U"\U0001F600\U0001F601\U0001F602\U0001F603");
        QTest::newRow("code points, 1 edit") << faces << fromUcs4(U"\U0001F600\U0001F601\U0001F602\U0001F604") << true;
        QTest::newRow("code points, 2 edits") << faces << fromUcs4(U"\U0001F600\U0001F601\U0001F604\U0001F604") << false;
    }

    void isSimilarIndexString()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, similar);
        QCOMPARE(StringUtil::isSimilarIndexString(a, b), similar);
        QCOMPARE(StringUtil::isSimilarIndexString(b, a), similar);
    }

    void isTruncationOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("truncation");
        QTest::newRow("beginning") << QStringLiteral("A Very Long Song Title") << QStringLiteral("A Very Long Song Title Part Two") << true;
        QTest::newRow("beginning with a typo") << QStringLiteral("A Very Lnog Song Title") << QStringLiteral("A Very Long Song Title Part Two") << true;
        QTest::newRow("too short") << QStringLiteral("Hello Wor") << QStringLiteral("Hello World") << false;
        // Equal index strings pass at any length; the minimum length applies only to real
        // beginnings.
        QTest::newRow("equal index strings") << QStringLiteral("A-B") << QStringLiteral("ab") << true;
        QTest::newRow("first is longer") << QStringLiteral("A Very Long Song Title Part Two") << QStringLiteral("A Very Long Song Title") << false;
        QTest::newRow("different beginning") << QStringLiteral("Something Else Entirely") << QStringLiteral("A Very Long Song Title Part Two") << false;
        // The rows mark the steps of the rule. From 12 letters the other text may be 3 times as
        // long (36, not 37), from 17 letters 4 times (68, not 69), and at 25 even 1000 letters
        // pass. Rows 16 and 24 show that the lower factor holds until just before the next step.
        QTest::newRow("12 of 36") << letters(12) << letters(36) << true;
        QTest::newRow("12 of 37") << letters(12) << letters(37) << false;
        // Only one letter is missing, but 11 is below the minimum of 12.
        QTest::newRow("11 of 12") << letters(11) << letters(12) << false;
        QTest::newRow("16 of 49") << letters(16) << letters(49) << false;
        QTest::newRow("17 of 68") << letters(17) << letters(68) << true;
        QTest::newRow("17 of 69") << letters(17) << letters(69) << false;
        QTest::newRow("24 of 97") << letters(24) << letters(97) << false;
        QTest::newRow("25 of 1000") << letters(25) << letters(1000) << true;
        QTest::newRow("counted in code points")
            << fromUcs4(U"\U00010400\U00010401\U00010402\U00010403") + letters(8)
            << fromUcs4(U"\U00010400\U00010401\U00010402\U00010403") + letters(20) << true;
    }

    void isTruncationOf()
    {
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(bool, truncation);
        // Not repeated with the arguments swapped, unlike the similarity tests: only the first
        // text can be the truncated one.
        QCOMPARE(StringUtil::isTruncationOf(text, other), truncation);
    }

    // Bounded, a first index string over the limit counts only as an exact beginning.
    void isTruncationOfBounded_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("typo");
        QTest::addColumn<bool>("truncation");
        QTest::newRow("at the limit, a typo") << 40 << true << true;
        QTest::newRow("over the limit, a typo") << 41 << true << false;
        QTest::newRow("over the limit, exact") << 41 << false << true;
    }

    void isTruncationOfBounded()
    {
        QFETCH(int, length);
        QFETCH(bool, typo);
        QFETCH(bool, truncation);
        // Twice the length keeps the proportion harmless, so only the limit of 40 decides.
        QString const other = letters(2 * length);
        QString text = other.left(length);
        // A digit is kept in index strings, so the typo is one substitution and the length stays
        // the same.
        if (typo)
            text[5] = QLatin1Char('0');
        QCOMPARE(StringUtil::isTruncationOf(text, other, 40), truncation);
    }

    void tokenize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        // The short ending after an apostrophe is cut off, whereas "L'Été" further down is joined
        // into one token.
        QTest::newRow("contraction") << QStringLiteral("Don't Look Back Now") << QStringList{"don", "look", "back", "now"};
        QTest::newRow("typographic apostrophe") << QStringLiteral("We\u2019re Here") << QStringList{"we", "here"};
        // Dots between single letters join them; after a longer word, as in "Vol.2", a dot
        // separates.
        QTest::newRow("abbreviation and dash") << QStringLiteral("U.S.A. \u2013 Live Tour") << QStringList{"usa", "live", "tour"};
        QTest::newRow("accents and underscore") << QStringLiteral("Caf\u00E9_\u00C6re \u00D8st") << QStringList{"cafe", "aere", "ost"};
        QTest::newRow("elision") << QStringLiteral("L'\u00C9t\u00E9") << QStringList{"lete"};
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("punctuation only") << QStringLiteral(" -- ... ' ") << QStringList();
        QTest::newRow("combining accent becomes a break") << QStringLiteral("cafe\u0301") << QStringList{"cafe"};
        // The mark works as a break here, and the lone "s" behind it is lost like the ending of a
        // contraction.
        QTest::newRow("ending after a combining accent") << QStringLiteral("cafe\u0301s") << QStringList{"cafe"};
        QTest::newRow("letters without decomposition") << QStringLiteral("Stra\u00DFe \u0152uvre \u0141\u00F3d\u017A")
                                                       << QStringList{"strasse", "oeuvre", "lodz"};
        // Some pairs of letter and mark are replaced as a unit before marks count as breaks, which
        // is why "Bär" in this spelling stays whole.
        QTest::newRow("letter and mark pairs") << QStringLiteral("Ba\u0364r \u0117\u0304") << QStringList{"baer", "e"};
        QTest::newRow("symbols split") << QStringLiteral("AC/DC & Friends+2") << QStringList{"ac", "dc", "friends", "2"};
        QTest::newRow("dot after a word") << QStringLiteral("Vol.2 feat.Someone") << QStringList{"vol", "2", "feat", "someone"};
        QTest::newRow("other scripts stay") << QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442, \u4E16\u754C")
                                            << QStringList{"\u043F\u0440\u0438\u0432\u0435\u0442", "\u4E16\u754C"};
    }

    void tokenize()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(StringUtil::tokenize(text, 0xBF), tokens);
        // The same tokens are expected for both second arguments in each row.
        QCOMPARE(StringUtil::tokenize(text, 0x3F), tokens);
    }

    void isSimilar_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("similar");
        QTest::newRow("accent") << QStringLiteral("\u00DCber Alles") << QStringLiteral("Uber Alles") << true;
        QTest::newRow("contraction and typo") << QStringLiteral("Don't Stop") << QStringLiteral("Dont Stop") << true;
        QTest::newRow("punctuation and case") << QStringLiteral("AC/DC") << QStringLiteral("acdc") << true;
        QTest::newRow("different") << QStringLiteral("Yellow") << QStringLiteral("Mellow Yellow") << false;
        // With two letters there is no room for an edit, in line with the tolerance for index
        // strings.
        QTest::newRow("short texts must be equal") << QStringLiteral("Ab") << QStringLiteral("Ac") << false;
    }

    void isSimilar()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, similar);
        QCOMPARE(StringUtil::isSimilar(a, b), similar);
        QCOMPARE(StringUtil::isSimilar(b, a), similar);
    }

    void frequentString_data()
    {
        QTest::addColumn<QStringList>("strings");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        // A tie goes to the string that sorts first, not to the one met first in the list.
        QTest::newRow("tie goes to the first in order") << QStringList{"b", "a", "b", "a"} << QStringLiteral("a") << 2;
        // The order is by character code: 'B' (0x42) comes before 'a' (0x61).
        QTest::newRow("capitals first") << QStringList{"B", "a"} << QStringLiteral("B") << 1;
        QTest::newRow("majority") << QStringList{"a", "b", "b", "c"} << QStringLiteral("b") << 2;
        QTest::newRow("case-sensitive") << QStringList{"x", "X", "x"} << QStringLiteral("x") << 2;
        // An empty string can win like any other, so the count is what tells this result from that
        // of an empty list.
        QTest::newRow("empty strings count") << QStringList{"", "", "a"} << QString() << 2;
        QTest::newRow("empty list") << QStringList() << QString() << 0;
    }

    void frequentString()
    {
        QFETCH(QStringList, strings);
        QFETCH(QString, expected);
        QFETCH(int, count);
        // Starting at -1 proves that the function writes the count, even when it is 0.
        int actualCount = -1;
        QCOMPARE(StringUtil::frequentString(strings, &actualCount), expected);
        QCOMPARE(actualCount, count);
        // The count is optional: a null pointer must be accepted and must not change the result.
        QCOMPARE(StringUtil::frequentString(strings, nullptr), expected);
    }
};

BRINDLE_TEST(TestStringAlgorithms)
#include "TestStringAlgorithms.moc"
