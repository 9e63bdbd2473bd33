/*
 * Checks which variant types count as whole numbers and how a list of variants is reduced to one
 * common value. The reduction has three outcomes: the common value, an invalid variant when values
 * differ, and a marker when there was no value to compare. The last test feeds the accumulator
 * step by step to show how its two stored values move between these states.
 */
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/VariantUtil.h"
#include "tests/support/PartialDates.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

QVariant date(PartialDateTime const& v)
{
    return QVariant::fromValue(v);
}

} // namespace

class TestVariantUtil : public QObject
{
    Q_OBJECT

private slots:
    void isNumericType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("numeric");

        QTest::newRow("int") << QVariant(1) << true;
        QTest::newRow("uint") << QVariant(1u) << true;
        QTest::newRow("long long") << QVariant(qlonglong(1)) << true;
        QTest::newRow("unsigned long long") << QVariant(qulonglong(1)) << true;
        QTest::newRow("long") << QVariant::fromValue(1L) << true;
        QTest::newRow("unsigned long") << QVariant::fromValue(1UL) << true;
        // QVariant has no constructor for short; QVariant(short(1)) would be promoted to int and
        // repeat the first row, so fromValue keeps the exact type.
        QTest::newRow("short") << QVariant::fromValue(short(1)) << true;
        QTest::newRow("unsigned short") << QVariant::fromValue(ushort(1)) << true;
        QTest::newRow("char") << QVariant::fromValue('a') << true;
        QTest::newRow("unsigned char") << QVariant::fromValue(uchar(1)) << true;
        // Differs from plain char and unsigned char, which both count as numeric.
        QTest::newRow("signed char") << QVariant::fromValue(static_cast<signed char>(1)) << false;
        QTest::newRow("double") << QVariant(1.0) << false;
        QTest::newRow("float") << QVariant::fromValue(1.0f) << false;
        QTest::newRow("bool") << QVariant(true) << false;
        QTest::newRow("number text") << QVariant(QStringLiteral("1")) << false;
        QTest::newRow("invalid") << QVariant() << false;
    }

    void isNumericType()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, numeric);
        QCOMPARE(VariantUtil::isNumericType(value), numeric);
    }

    void uniformize_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariant>("expected"); // invalid when the values differ

        QString const rock = QStringLiteral("Rock");
        QString const empty = QStringLiteral("");
        QTest::newRow("same") << QVariantList{rock, rock} << QVariant(rock);
        QTest::newRow("different") << QVariantList{rock, QStringLiteral("Pop")} << QVariant();
        QTest::newRow("empty then value") << QVariantList{empty, rock} << QVariant();
        QTest::newRow("value then empty") << QVariantList{rock, empty} << QVariant();
        // Empty text, int 0 and false count as the same emptiness, so nothing differs and the
        // first one is returned with its own type.
        QTest::newRow("empty-likes give the first") << QVariantList{empty, 0, false} << QVariant(empty);
        QTest::newRow("false first") << QVariantList{false, 0.0, date(PartialDateTime()), QString()} << QVariant(false);
        QTest::newRow("empty date first") << QVariantList{date(PartialDateTime()), empty} << date(PartialDateTime());
        // Int 0 is empty-like but a long long 0 is not, so the two differ.
        QTest::newRow("long long 0 is a value") << QVariantList{qlonglong(0), 0} << QVariant();
        QTest::newRow("empty bytes are a value") << QVariantList{QByteArray(), empty} << QVariant();
        // 0.0 is empty-like, which makes it different from 5.0 rather than skipped.
        QTest::newRow("zero after number") << QVariantList{5.0, 0.0} << QVariant();
        // A missing value between two equal ones is a difference, not a gap to ignore.
        QTest::newRow("missing value differs") << QVariantList{rock, QVariant(), rock} << QVariant();
        QTest::newRow("equal dates") << QVariantList{date(TestSupport::partialDate(2020)), date(TestSupport::partialDate(2020))} << date(TestSupport::partialDate(2020));
        QTest::newRow("different dates") << QVariantList{date(TestSupport::partialDate(2020)), date(TestSupport::partialDate(2021))} << QVariant();
        // QVariant equality converts, and the last non-empty value is kept as it was added.
        QTest::newRow("number and its text") << QVariantList{1, QStringLiteral("1")} << QVariant(QStringLiteral("1"));
        QTest::newRow("single") << QVariantList{42} << QVariant(42);
    }

    void uniformize()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariant, expected);
        QVariant const result = VariantUtil::uniformize(values);
        // Types are compared first because variant equality converts: 1 and the text "1" would
        // pass as equal.
        QCOMPARE(result.userType(), expected.userType());
        if (expected.isValid())
            QCOMPARE(result, expected);
    }

    void noValueMarker()
    {
        QVariant const none = VariantUtil::uniformize({});
        // The marker is a valid variant that holds the type QVariant, which tells it apart from
        // the invalid variant returned for differing values.
        QCOMPARE(none.userType(), int(QMetaType::QVariant));
        QVERIFY(none.isValid());
        QVERIFY(VariantUtil::isNoValueMarker(none));

        // Missing values alone never replace the marker.
        QVERIFY(VariantUtil::isNoValueMarker(VariantUtil::uniformize({QVariant(), QVariant()})));
    }

    void addDataStopsAtFirstDifference()
    {
        VariantUtil::UniformData data;
        QVERIFY(VariantUtil::isNoValueMarker(data.normalizedValue));
        QVERIFY(VariantUtil::isNoValueMarker(data.uniformValue));

        // addData() returns true on a difference. The first value replaces the marker:
        // uniformValue keeps it as given, while normalizedValue turns invalid, the common form of
        // empty-like values.
        QVERIFY(!data.addData(QString()));
        QCOMPARE(data.uniformValue, QVariant(QString()));
        QVERIFY(!data.normalizedValue.isValid());
        QVERIFY(!data.addData(0));
        // After only empty-like values a missing one makes no difference, unlike after "Rock".
        QVERIFY(!data.addData(QVariant()));
        QCOMPARE(data.uniformValue.userType(), int(QMetaType::QString));

        // Text against the earlier empty values is the first difference, and it clears
        // uniformValue.
        QVERIFY(data.addData(QStringLiteral("Rock")));
        QVERIFY(!data.uniformValue.isValid());
    }
};

BRINDLE_TEST(TestVariantUtil)
#include "TestVariantUtil.moc"
