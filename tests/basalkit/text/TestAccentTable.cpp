/*
 * Verifies the accent table resource behind StringUtil::unaccentChars() and the folding done by
 * tokenize(). initTestCase() reads the raw file, checks its layout and fills _lines in file order;
 * QTest runs it first, and the tests of the table's content build on it. The first 379 entries are
 * the lower-case half, the rest the capitals, and the tests tell the halves apart by index alone,
 * so adding or moving a line means adapting the counts. Unicode's decompositions check the
 * lower-case half independently, and the capital half is then checked against the lower one.
 */
#include "basalkit/text/StringUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtTest/QtTest>

namespace {

// Spelled out as ranges because QChar::isLetter() also accepts accented and non-Latin letters.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isCombiningMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing;
}

// The ASCII letter of a canonical decomposition "ASCII letter + combining marks", else empty.
QString decomposedBase(QString const& letter)
{
    // Form D decomposes all the way: U+1EA5 becomes "a", U+0302, U+0301 and yields "a". U+00F8 has
    // no decomposition, stays one unit long and yields an empty string.
    QString const d = letter.normalized(QString::NormalizationForm_D);
    if (d.size() < 2 || !isAsciiLetter(d.at(0)))
        return QString();
    for (int i = 1; i < d.size(); ++i) {
        if (!isCombiningMark(d.at(i)))
            return QString();
    }
    return d.left(1);
}

// The capital form of a key: the simple capital of its first unit, a combining mark kept.
QString capitalOf(QString const& key)
{
    // QChar::toUpper() maps one unit to one unit, and sharp s has no such simple capital, so its
    // capital letter is given by hand.
    if (key == QStringLiteral("\u00DF"))
        return QStringLiteral("\u1E9E");
    // "j" with U+030C gives "J" with U+030C, while the single unit U+01F0 has no simple capital
    // and comes back unchanged. The key must not be empty.
    return key.at(0).toUpper() + key.mid(1);
}

// Makes keys readable in failure messages, where a lone combining mark would not show: "O" with
// U+0364 prints as "U+004F U+0364".
QString hex(QString const& key)
{
    QStringList units;
    for (QChar c : key)
        units << QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return units.join(QLatin1Char(' '));
}

} // namespace

// The accent table resource, checked against its format, the counts it must hold, and Unicode's
// own decompositions.
class TestAccentTable : public QObject
{
    Q_OBJECT

    QList<QPair<QString, QString>> _lines;

private slots:
    void initTestCase()
    {
        QFile file(StringUtil::accentsResource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        // Each of these would spoil the split below: a byte order mark would stick to the header,
        // a carriage return to the values, and a final newline would add an empty line with one
        // field.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(!bytes.endsWith('\n'));
        QString const text = QString::fromUtf8(bytes);
        // fromUtf8() replaces malformed bytes by U+FFFD, so only valid UTF-8 survives the round
        // trip unchanged.
        QCOMPARE(text.toUtf8(), bytes);
        QStringList const lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("accented\tunaccented"));
        for (int i = 1; i < lines.size(); ++i) {
            QStringList const fields = lines.at(i).split(QLatin1Char('\t'));
            QVERIFY2(fields.size() == 2, qPrintable(QStringLiteral("line %1").arg(i + 1)));
            _lines.append({fields.at(0), fields.at(1)});
        }
    }

    void counts()
    {
        // 735 lines less 4 repeated keys leave the 731 entries expected of the hash.
        QCOMPARE(_lines.size(), 735);
        // U+1EA5, U+022F and their capitals appear twice, with the same value.
        QCOMPARE(StringUtil::unaccentChars().size(), 731);
        // Repeated lines are looked up as well, so two lines with one key but different values
        // would fail here.
        for (auto const& line : _lines)
            QCOMPARE(StringUtil::unaccentChars().value(line.first), line.second);
    }

    void keysAndValues()
    {
        for (int i = 0; i < _lines.size(); ++i) {
            QString const& key = _lines.at(i).first;
            QString const& value = _lines.at(i).second;
            QString const where = QStringLiteral("%1 (line %2)").arg(hex(key)).arg(i + 2);
            // A key is one unit, or a unit followed by one combining mark.
            QVERIFY2(key.size() == 1 || (key.size() == 2 && isCombiningMark(key.at(1))), qPrintable(where));
            QVERIFY2(value.size() == 1 || value.size() == 2, qPrintable(where));
            for (QChar c : value)
                QVERIFY2(isAsciiLetter(c), qPrintable(where));
            bool const lowerHalf = i < 379;
            // The whole value follows the case of its half: "AE" passes among the capitals, "Ae"
            // would not.
            QVERIFY2(lowerHalf ? value == value.toLower() : value == value.toUpper(), qPrintable(where));
            if (lowerHalf)
                QVERIFY2(key.left(1) == key.left(1).toLower(), qPrintable(where));
        }
    }

    // Every lower-case letter of Latin-1 Supplement to Latin Extended-B and of Latin Extended
    // Additional that decomposes into an ASCII letter and marks folds into that letter, U+0203
    // alone excepted.
    void decomposableLettersFold()
    {
        QHash<QString, QString> const& table = StringUtil::unaccentChars();
        int count = 0;
        for (auto range : {qMakePair(0x00C0, 0x024F), qMakePair(0x1E00, 0x1EFF)}) {
            for (int code = range.first; code <= range.second; ++code) {
                QString const letter = QString(QChar(ushort(code)));
                if (QChar::category(uint(code)) != QChar::Letter_Lowercase)
                    continue;
                QString const base = decomposedBase(letter);
                if (base.isEmpty())
                    continue;
                if (code == 0x0203) {
                    // The exception must really be missing from the table, and it is left out of
                    // the count.
                    QVERIFY(!table.contains(letter));
                    continue;
                }
                ++count;
                QVERIFY2(table.value(letter) == base, qPrintable(hex(letter)));
                // Tests the whole way through tokenize(), not just the table: "x" with U+00E9 must
                // give the one token "xe".
                QCOMPARE(StringUtil::tokenize(QStringLiteral("x") + letter, 0xBF), QStringList{QStringLiteral("x") + base});
            }
        }
        // Keeps the loop from passing for lack of letters, for instance if decomposedBase()
        // returned nothing.
        QCOMPARE(count, 245);
        // The lower-case half holds nothing else that decomposes this way.
        for (int i = 0; i < 379; ++i) {
            QString const& key = _lines.at(i).first;
            if (key.size() == 1 && !decomposedBase(key).isEmpty()) {
                uint const code = key.at(0).unicode();
                QVERIFY2((code >= 0xC0 && code <= 0x24F) || (code >= 0x1E00 && code <= 0x1EFF), qPrintable(hex(key)));
            }
        }
    }

    // Each capital line is the capital of a lower-case line with the value in capitals, or one of
    // four capitals of its own; 26 lower-case keys have none.
    void capitalHalfMirrorsLowerHalf()
    {
        QHash<QString, QString> lower;
        for (int i = 0; i < 379; ++i)
            lower.insert(_lines.at(i).first, _lines.at(i).second);
        // 379 lines less the repeats of U+1EA5 and U+022F.
        QCOMPARE(lower.size(), 377);

        // capitalOf() reaches none of these. The small form of U+0130 is plain "i", whose capital
        // is "I"; the small forms of the other three are the single units U+1E96, U+01F0 and
        // U+1E97, which have no one-unit capital.
        QHash<QString, QString> const extras{{QStringLiteral("\u0130"), QStringLiteral("I")},
                                             {QStringLiteral("H\u0331"), QStringLiteral("H")},
                                             {QStringLiteral("J\u030C"), QStringLiteral("J")},
                                             {QStringLiteral("T\u0308"), QStringLiteral("T")}};
        QHash<QString, QString> capitals;
        for (int i = 379; i < _lines.size(); ++i)
            capitals.insert(_lines.at(i).first, _lines.at(i).second);
        // 735 - 379 = 356 lines, less the two repeated capitals.
        QCOMPARE(capitals.size(), 354);
        for (auto it = extras.constBegin(); it != extras.constEnd(); ++it)
            QCOMPARE(capitals.value(it.key()), it.value());

        QSet<QString> withCapital;
        QSet<QString> capitalsFound(extras.keyBegin(), extras.keyEnd());
        for (auto it = lower.constBegin(); it != lower.constEnd(); ++it) {
            QString const capital = capitalOf(it.key());
            // The first test drops keys without a simple capital, which come back unchanged. The
            // second drops those whose capital has no line, such as U+00B5, which maps to the
            // Greek U+039C.
            if (capital != it.key() && capitals.contains(capital)) {
                QVERIFY2(capitals.value(capital) == it.value().toUpper(), qPrintable(hex(it.key())));
                withCapital.insert(it.key());
                capitalsFound.insert(capital);
            }
        }
        QSet<QString> const allCapitals(capitals.keyBegin(), capitals.keyEnd());
        // Equal sets mean that no capital line is left without a small letter or an entry in
        // extras.
        QCOMPARE(capitalsFound, allCapitals);

        QSet<QString> without;
        for (auto it = lower.constBegin(); it != lower.constEnd(); ++it) {
            if (!withCapital.contains(it.key()))
                without.insert(it.key());
        }
        QSet<QString> expectedWithout;
        // These are the 377 - 351 = 26 keys left over. A Unicode version that gives one of them a
        // capital changes nothing here as long as the table has no line for that capital.
        for (ushort code : {0x00B5, 0x0138, 0x0149, 0x018D, 0x019B, 0x01AB, 0x01F0, 0x0234, 0x0237, 0x023F, 0x0282,
                            0x1D6C, 0x1D6E, 0x1D74, 0x1D80, 0x1D82, 0x1D8A, 0x1E96, 0x1E97, 0x1E98, 0x1E99, 0x1E9A,
                            0x1E9F, 0x2C71, 0x2C74, 0x2C7A})
            expectedWithout.insert(QString(QChar(code)));
        QCOMPARE(without, expectedWithout);
        // "I" is the capital of both "i" and dotless i.
        QVERIFY(withCapital.contains(QStringLiteral("i")) && withCapital.contains(QStringLiteral("\u0131")));
        // 351 small keys have a capital; less 1 for the shared "I" and plus the 4 extras that
        // makes 354.
        QCOMPARE(withCapital.size() - 1 + extras.size(), capitals.size());
    }

    // Tokenising folds lower-cased text, so capitals fold through their small letters.
    void foldingOfCapitals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        // The capital sharp s is lower-cased to the small one first, then each of the two folds to
        // "ss".
        QTest::newRow("sharp s") << QStringLiteral("\u1E9E\u00DF") << QStringLiteral("ssss");
        QTest::newRow("ligatures") << QStringLiteral("\u00C6\u0152\u0132") << QStringLiteral("aeoeij");
        QTest::newRow("stroke letters") << QStringLiteral("\u00D8\u0141\u0110\u0126") << QStringLiteral("oldh");
        QTest::newRow("double letters") << QStringLiteral("\uA74E\u1EFA") << QStringLiteral("ooll");
        // The table key is the pair of "o" and U+0364, so both units together become "oe" instead
        // of the mark being dropped.
        QTest::newRow("pair with capital base") << QStringLiteral("O\u0364") << QStringLiteral("oe");
    }

    void foldingOfCapitals()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(StringUtil::tokenize(text, 0xBF), QStringList{folded});
    }
};

BRINDLE_TEST(TestAccentTable)
#include "TestAccentTable.moc"
