/*
 * Checks how UTF-16 text is split into code points and put together again, above all with
 * surrogate pairs and lone surrogates. A walk row holds code units and the code points expected
 * from them; walk() works out where each one starts and then demands the same answer from
 * StringIterator in both directions, the range loop and the StringUtil helpers. The other tests
 * use UnicodeChar alone: encoding, classification and order.
 */
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/UnicodeChar.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// QChar is a plain 16-bit unit, which allows the cast, and the constructor copies the units, so a
// temporary vector will do. Nothing is decoded, so lone surrogates arrive unchanged.
QString fromUnits(QVector<ushort> const& units)
{
    return QString(reinterpret_cast<QChar const*>(units.constData()), units.size());
}

// Start index of every code point, plus the length at the end.
QVector<int> startsOf(QList<uint> const& codePoints)
{
    // For 0x41, 0x1F600 this gives 0, 1, 3: the second code point takes two units, and 3 is the
    // text's length.
    QVector<int> starts{0};
    for (uint c : codePoints)
        starts.append(starts.last() + (c > 0xFFFF ? 2 : 1));
    return starts;
}

} // namespace

class TestCodePoints : public QObject
{
    Q_OBJECT

private slots:
    void walk_data()
    {
        QTest::addColumn<QVector<ushort>>("units");
        QTest::addColumn<QList<uint>>("codePoints");

        QTest::newRow("empty") << QVector<ushort>{} << QList<uint>{};
        QTest::newRow("plain") << QVector<ushort>{'a', 'b'} << QList<uint>{'a', 'b'};
        // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, from the offsets of the two units to 0xD800
        // and 0xDC00.
        QTest::newRow("pair") << QVector<ushort>{0x41, 0xD83D, 0xDE00} << QList<uint>{0x41, 0x1F600};
        QTest::newRow("highest pair") << QVector<ushort>{0xDBFF, 0xDFFF} << QList<uint>{0x10FFFF};
        // A surrogate without its partner counts as a code point of its own with its own value;
        // nothing is dropped or replaced.
        QTest::newRow("high at end") << QVector<ushort>{0x41, 0xD800} << QList<uint>{0x41, 0xD800};
        QTest::newRow("high before letter") << QVector<ushort>{0xD800, 0x41} << QList<uint>{0xD800, 0x41};
        // The first high surrogate stands alone, since the unit after it is no low one; the second
        // still finds its pair.
        QTest::newRow("high before high") << QVector<ushort>{0xD800, 0xD83D, 0xDE00, 0x62}
                                          << QList<uint>{0xD800, 0x1F600, 0x62};
        QTest::newRow("low first") << QVector<ushort>{0xDC00, 0x41} << QList<uint>{0xDC00, 0x41};
        QTest::newRow("low after letter") << QVector<ushort>{0x41, 0xDC00, 0x42} << QList<uint>{0x41, 0xDC00, 0x42};
        QTest::newRow("low after pair") << QVector<ushort>{0xD83D, 0xDE00, 0xDC00} << QList<uint>{0x1F600, 0xDC00};
        QTest::newRow("swapped pair") << QVector<ushort>{0xDE00, 0xD83D} << QList<uint>{0xDE00, 0xD83D};
    }

    void walk()
    {
        QFETCH(QVector<ushort>, units);
        QFETCH(QList<uint>, codePoints);
        QString const text = fromUnits(units);
        QVector<int> const starts = startsOf(codePoints);
        int const count = codePoints.size();
        // Checks the row itself: the expected code points must take up exactly the units given.
        QCOMPARE(starts.last(), text.size());

        StringIterator forward(text);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(forward.position(), starts[i]);
            // Peeking must not move the iterator, or next() would already return the following
            // code point.
            QCOMPARE(forward.peekNext().unicode(), codePoints[i]);
            QCOMPARE(forward.next().unicode(), codePoints[i]);
        }
        QCOMPARE(forward.position(), text.size());

        // Starts behind the last unit. After previous() the position is the start of the code
        // point returned, so a pair moves it back by two.
        StringIterator backward(text, text.size());
        for (int i = count - 1; i >= 0; --i) {
            QCOMPARE(backward.previous().unicode(), codePoints[i]);
            QCOMPARE(backward.position(), starts[i]);
        }

        QList<uint> ranged;
        for (UnicodeChar c : Range::UnicodeCharRange(text))
            ranged.append(c.unicode());
        QCOMPARE(ranged, codePoints);

        // The StringUtil helpers count and index exactly as the iterator walks.
        QCOMPARE(StringUtil::unicodeSize(text), count);
        QList<uint> listed;
        for (UnicodeChar c : StringUtil::toCharList(text))
            listed.append(c.unicode());
        QCOMPARE(listed, codePoints);
        // Runs one past the end on purpose: an index above the count is clamped to the text's
        // length.
        for (int i = 0; i <= count + 1; ++i)
            QCOMPARE(StringUtil::codeUnitIndex(text, i), starts[qMin(i, count)]);
        // Negative indexes count from the end, and so does the result: for 0x41, 0xD83D, 0xDE00
        // index -1 gives -2, and -2 + 3 is the pair's start 1.
        for (int k = 1; k <= count; ++k)
            QCOMPARE(StringUtil::codeUnitIndex(text, -k) + text.size(), starts[count - k]);
        // Going back too far is not clamped; the result stays below -size, where a caller can
        // recognise it.
        QVERIFY(StringUtil::codeUnitIndex(text, -(count + 1)) < -text.size());
        for (int i = 0; i < count; ++i)
            QCOMPARE(StringUtil::unicodeAt(text, i).unicode(), codePoints[i]);
        QCOMPARE(StringUtil::unicodeAt(text, count).unicode(), 0u);

        // Code points are moved as a whole, so the two units of a pair keep their order.
        QString expectedReverse;
        for (int i = count - 1; i >= 0; --i)
            expectedReverse += text.mid(starts[i], starts[i + 1] - starts[i]);
        QCOMPARE(StringUtil::reverse(text), expectedReverse);
    }

    void toStringEncodesPairs()
    {
        // 0x10437 - 0x10000 = 0x437; its upper bits give 0xD800 + 1, its lower ten bits 0xDC00 +
        // 0x37.
        QCOMPARE(UnicodeChar(0x10437).toString(), fromUnits({0xD801, 0xDC37}));
        QCOMPARE(UnicodeChar(0x10FFFF).toString(), fromUnits({0xDBFF, 0xDFFF}));
        QCOMPARE(UnicodeChar(0xE9).toString(), fromUnits({0xE9}));
        QCOMPARE(UnicodeChar(0xD800).toString(), fromUnits({0xD800}));
        QString text = QStringLiteral("x");
        UnicodeChar(0x1F600).appendTo(text);
        QCOMPARE(text, fromUnits({'x', 0xD83D, 0xDE00}));
    }

    void isSpace_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<bool>("space");
        for (uint c : {0x09u, 0x0Au, 0x0Du, 0x20u, 0xA0u, 0x2028u, 0x2029u, 0x3000u})
            QTest::addRow("U+%04X", c) << c << true;
        // U+0085 is expected to be no space although Unicode counts it as white space. 0x110000
        // lies just past the last code point and must simply give false.
        for (uint c : {0x08u, 0x0Eu, 0x85u, 0xFEFFu, 0x200Bu, 0x41u, 0xD800u, 0x110000u})
            QTest::addRow("U+%04X", c) << c << false;
    }

    void isSpace()
    {
        QFETCH(uint, code);
        QFETCH(bool, space);
        QCOMPARE(UnicodeChar(code).isSpace(), space);
    }

    void isApostropheHoldsForExactlyTheTable()
    {
        QList<uint> const expected{0x0027, 0x0060, 0x00B4, 0x02B9, 0x02BB, 0x02BC, 0x02BD, 0x02CA,
            0x02CB, 0x0300, 0x0301, 0x0312, 0x0313, 0x0314, 0x0315, 0x031B, 0x0340, 0x0341, 0x0343,
            0x2018, 0x2019, 0x201B, 0x2032, 0x2035};
        // Filled in rising order over the whole code space, surrogates included, so a missing and
        // a surplus code point both fail. The expected list has to stay sorted.
        QList<uint> found;
        for (uint c = 0; c <= 0x10FFFF; ++c) {
            if (UnicodeChar(c).isApostrophe())
                found.append(c);
        }
        QCOMPARE(found, expected);
    }

    void ordersByCodePoint()
    {
        // Keys go in from high to low, so the first and last key below come from UnicodeChar's
        // ordering and not from the insertion.
        QMap<UnicodeChar, bool> map;
        map.insert(UnicodeChar(0x1F600), true);
        map.insert(UnicodeChar('b'), true);
        map.insert(UnicodeChar('a'), false);
        QCOMPARE(map.firstKey().unicode(), uint('a'));
        QCOMPARE(map.lastKey().unicode(), 0x1F600u);
        QVERIFY(UnicodeChar('a') == UnicodeChar('a'));
        QVERIFY(UnicodeChar('a') != UnicodeChar('b'));
    }
};

BRINDLE_TEST(TestCodePoints)
#include "TestCodePoints.moc"
