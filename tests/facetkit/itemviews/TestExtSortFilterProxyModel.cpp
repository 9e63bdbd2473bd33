/*
 * Checks a proxy model that sorts and filters by typed values, among them missing values, byte
 * arrays and images. Tables supply the values; a standard item model holds them under the user
 * role, while the display text names the source row, so the proxy's result can be read as a string
 * of row numbers. In the table-driven tests a model tester is attached to the proxy before its
 * source is set and reports breaches of the model rules during sorting and filtering.
 */
#include "facetkit/itemviews/ExtSortFilterProxyModel.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QImage>
#include <QtGui/QStandardItemModel>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QtTest>
#include <cstring>

namespace {

// The proxy with its comparison open to the test.
class OpenProxy : public ExtSortFilterProxyModel
{
public:
    using ExtSortFilterProxyModel::lessThan;
};

// A 4 x 1 grey image (no padding at the end of its line) with the given pixel values.
QImage greyImage(QByteArray const& pixels)
{
    // Image lines are aligned to 4 bytes, so four grey pixels fill one exactly and a single copy
    // sets the whole image. The array must hold at least 4 bytes.
    QImage image(4, 1, QImage::Format_Grayscale8);
    std::memcpy(image.bits(), pixels.constData(), 4);
    return image;
}

using Values = QList<QVariant>;

} // namespace

class TestExtSortFilterProxyModel : public QObject
{
    Q_OBJECT

private slots:
    // Each row of the source is labelled with its position and sorted by its user-role value.
    void sortAscending_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("order");

        // Rows 1 and 3 have no value and come first in their source order, followed by 1 from row
        // 2 and 3 from row 0.
        QTest::newRow("missing values first") << Values{3, QVariant(), 1, QVariant()} << "1 3 2 0";
        // The number is compared as the text "5", which comes before "a" and "b".
        QTest::newRow("mixed types by text") << Values{QStringLiteral("b"), 5, QStringLiteral("a")} << "1 2 0";
        // The lengths are given because the contents have zeros in them. A comparison that stopped
        // at the first zero would find all four equal; here the shorter array comes before the
        // longer one that starts with it.
        QTest::newRow("bytes with zeros") << Values{QByteArray("\0\2", 2), QByteArray("\0\1", 2), QByteArray("\0", 1),
                                                    QByteArray()}
                                          << "3 2 1 0";
        QTest::newRow("bytes past the first difference")
            << Values{QByteArray("ab\0z", 4), QByteArray("ab\0a", 4), QByteArray("ab", 2)} << "2 1 0";
        // The null image comes first. The others are ordered by the first pixel that differs, so a
        // 1 in the third place outweighs a 2 in the fourth.
        QTest::newRow("images by their pixels")
            << Values{greyImage(QByteArray("\0\0\0\2", 4)), greyImage(QByteArray("\0\0\0\1", 4)), QImage(),
                      greyImage(QByteArray("\0\0\1\0", 4))}
            << "2 1 0 3";
    }

    void sortAscending()
    {
        QFETCH(Values, values);
        QFETCH(QString, order);
        QStandardItemModel source;
        for (int row = 0; row < values.size(); ++row) {
            // The text keeps the source position, which stays readable after sorting because the
            // sort uses another role.
            auto* item = new QStandardItem(QString::number(row));
            item->setData(values[row], Qt::UserRole);
            source.appendRow(item);
        }
        ExtSortFilterProxyModel proxy;
        // Attached before the source is set, so it also watches the reset and the sorting; a
        // breach makes the test fail.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&source);
        proxy.setSortRole(Qt::UserRole);
        proxy.sort(0, Qt::AscendingOrder);
        QStringList labels;
        for (int row = 0; row < proxy.rowCount(); ++row)
            labels << proxy.index(row, 0).data().toString();
        QCOMPARE(labels.join(QLatin1Char(' ')), order);
    }

    // Sorting needs a strict order: equal values must compare as false both ways, and never each
    // as less than the other.
    void comparisonIsStrict()
    {
        QImage const image = greyImage(QByteArray("\0\7\0\7", 4));
        QImage const copy = image;
        QImage const other = greyImage(QByteArray("\0\7\0\6", 4));
        QStandardItemModel source;
        for (QImage const& value : {image, copy, other}) {
            auto* item = new QStandardItem;
            item->setData(value, Qt::UserRole);
            source.appendRow(item);
        }
        OpenProxy proxy;
        proxy.setSourceModel(&source);
        proxy.setSortRole(Qt::UserRole);
        // The comparison takes indexes of the source model, not of the proxy.
        QModelIndex const a = source.index(0, 0);
        QModelIndex const b = source.index(1, 0);
        QModelIndex const c = source.index(2, 0);
        QVERIFY(!proxy.lessThan(a, b));
        QVERIFY(!proxy.lessThan(b, a));
        QVERIFY(proxy.lessThan(c, a));
        QVERIFY(!proxy.lessThan(a, c));
        QVERIFY(!proxy.lessThan(QModelIndex(), QModelIndex()));
    }

    // Column -1 accepts a match in either column. The text "true" must equal the boolean after
    // conversion, and an invalid value switches the filter off, so that row 2 stays as well.
    void filterValue_data()
    {
        QTest::addColumn<int>("keyColumn");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("kept");

        QTest::newRow("any column") << -1 << QVariant(true) << "0 1";
        QTest::newRow("second column") << 1 << QVariant(true) << "1";
        QTest::newRow("converted for equality") << 0 << QVariant(QStringLiteral("true")) << "0";
        QTest::newRow("no filter value") << 1 << QVariant() << "0 1 2";
    }

    void filterValue()
    {
        QFETCH(int, keyColumn);
        QFETCH(QVariant, value);
        QFETCH(QString, kept);
        // Row 0 matches in column 0, row 1 in column 1, row 2 nowhere.
        QStandardItemModel source(3, 2);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column) {
                source.setData(source.index(row, column), QString::number(row));
                // The boolean goes under the role that the filter reads, while the display text
                // only labels the row.
                source.setData(source.index(row, column), row == column, Qt::UserRole);
            }
        }
        ExtSortFilterProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&source);
        proxy.setFilterRole(Qt::UserRole);
        proxy.setFilterKeyColumn(keyColumn);
        proxy.setFilterValue(value);
        QStringList labels;
        for (int row = 0; row < proxy.rowCount(); ++row)
            labels << proxy.index(row, 0).data().toString();
        QCOMPARE(labels.join(QLatin1Char(' ')), kept);
    }

    // A row without cells has nothing that could match: all three stay while no filter value is
    // set, and none once there is one.
    void filterWithoutColumns()
    {
        QStandardItemModel source(3, 0);
        ExtSortFilterProxyModel proxy;
        proxy.setSourceModel(&source);
        proxy.setFilterKeyColumn(-1);
        QCOMPARE(proxy.rowCount(), 3);
        proxy.setFilterValue(true);
        QCOMPARE(proxy.rowCount(), 0);
    }
};

BRINDLE_TEST(TestExtSortFilterProxyModel)
#include "TestExtSortFilterProxyModel.moc"
