/*
 * Checks the table that pairs the frame identifiers of ID3v2.2, 2.3 and 2.4, and the two lookups
 * built on it. The shape test pins the row count, the cell widths and the uniqueness that a lookup
 * by a single identifier depends on. The lookups are data-driven: Qt Test calls the slot ending in
 * _data first, then runs the slot of the same name once per row, and QFETCH reads the columns by
 * name.
 */
#include "quillkit/formats/id3v2/Id3v2FrameIdentifiers.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSet>
#include <QtTest/QtTest>

class TestId3v2FrameIdentifiers : public QObject
{
    Q_OBJECT

private slots:
    void tableShape()
    {
        QList<Id3v2FrameIdentifiers::FrameIdentifier> const& rows = Id3v2FrameIdentifiers::rows();
        QCOMPARE(rows.size(), 104);
        QSet<QString> seen;
        for (int i = 0; i < rows.size(); ++i) {
            auto const& row = rows[i];
            QVERIFY2(!row.v22.isEmpty() || !row.v23.isEmpty() || !row.v24.isEmpty(), qPrintable(QString::number(i)));
            QVERIFY(row.v22.isEmpty() || row.v22.size() == 3);
            QVERIFY(row.v23.isEmpty() || row.v23.size() == 4);
            QVERIFY(row.v24.isEmpty() || row.v24.size() == 4);
            // The set folds equal names of one row into one cell, so WXXX in both the 2.3 and the
            // 2.4 column passes, while the same identifier in a second row fails as a duplicate.
            QSet<QString> const cells = {row.v22, row.v23, row.v24};
            for (QString const& cell : cells) {
                if (cell.isEmpty())
                    continue;
                QVERIFY2(!seen.contains(cell), qPrintable(cell));
                seen.insert(cell);
            }
        }
        // Row numbers as people count them (from 1).
        auto only24 = [&](int n) { return rows[n - 1].v22.isEmpty() && rows[n - 1].v23.isEmpty(); };
        QList<int> onlyIn24, differ23And24, no24;
        for (int n = 1; n <= rows.size(); ++n) {
            auto const& row = rows[n - 1];
            if (only24(n))
                onlyIn24 << n;
            if (!row.v23.isEmpty() && !row.v24.isEmpty() && row.v23 != row.v24)
                differ23And24 << n;
            if (row.v24.isEmpty())
                no24 << n;
        }
        QCOMPARE(onlyIn24, QList<int>({3, 8, 30, 31, 61}));
        // This row pairs IPLS with TIPL, the one case where 2.3 and 2.4 name the same frame
        // differently.
        QCOMPARE(differ23And24, QList<int>({14}));
        // Row 6 is CRM, which exists in 2.2 alone. The other three hold RVAD, EQUA and TRDA, for
        // which versionIdentifier() expects an empty 2.4 name.
        QCOMPARE(no24, QList<int>({6, 9, 28, 78}));
        QCOMPARE(rows[5].v22, QStringLiteral("CRM"));
        QCOMPARE(rows.first().v22 + rows.first().v23, QStringLiteral("CRAAENC"));
        QCOMPARE(rows.last().v22 + rows.last().v23 + rows.last().v24, QStringLiteral("WXXWXXXWXXX"));
    }

    void readIdentifier_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("expected");
        QTest::newRow("TT2") << "TT2" << "TIT2";
        QTest::newRow("TP1") << "TP1" << "TPE1";
        QTest::newRow("ULT") << "ULT" << "USLT";
        QTest::newRow("COM") << "COM" << "COMM";
        QTest::newRow("PIC") << "PIC" << "APIC";
        // The 2.3 name is preferred, so the 2.4 name TIPL is read as IPLS. CRM has neither a 2.3
        // nor a 2.4 name and comes back under its 2.2 name.
        QTest::newRow("TIPL") << "TIPL" << "IPLS";
        QTest::newRow("lower case") << "tit2" << "TIT2";
        QTest::newRow("trailing space") << "TIT2 " << "TIT2";
        QTest::newRow("2.4 only, TDRC") << "TDRC" << "TDRC";
        QTest::newRow("2.4 only, TMCL") << "TMCL" << "TMCL";
        QTest::newRow("2.2 only, CRM") << "CRM" << "CRM";
        // Without a match in the table the outer blanks go but the case stays, whereas tit2 above
        // matches regardless of case and takes the table's spelling.
        QTest::newRow("absent, case kept") << " xRva " << "xRva";
        QTest::newRow("private 3 characters") << "XYZ" << "XYZ";
        QTest::newRow("empty") << "" << "";
    }

    void readIdentifier()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, expected);
        QCOMPARE(Id3v2FrameIdentifiers::readIdentifier(identifier), expected);
    }

    void versionIdentifier_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("IPLS as 2.4") << "IPLS" << 4 << true << "TIPL";
        QTest::newRow("IPLS as 2.3") << "IPLS" << 3 << true << "IPLS";
        QTest::newRow("IPLS as 2.2") << "IPLS" << 2 << true << "IPL";
        QTest::newRow("TIT2 as 2.2") << "TIT2" << 2 << true << "TT2";
        // An empty name together with inTable means that the table knows the frame but this
        // version has no identifier for it.
        QTest::newRow("RVAD as 2.4") << "RVAD" << 4 << true << "";
        QTest::newRow("EQUA as 2.4") << "EQUA" << 4 << true << "";
        QTest::newRow("TRDA as 2.4") << "TRDA" << 4 << true << "";
        QTest::newRow("ASPI as 2.3") << "ASPI" << 3 << true << "";
        QTest::newRow("EQU2 as 2.2") << "EQU2" << 2 << true << "";
        QTest::newRow("SEEK as 2.3") << "SEEK" << 3 << true << "";
        QTest::newRow("SIGN as 2.2") << "SIGN" << 2 << true << "";
        QTest::newRow("TMCL as 2.3") << "TMCL" << 3 << true << "";
        QTest::newRow("TMCL as 2.4") << "TMCL" << 4 << true << "TMCL";
        QTest::newRow("CRM as 2.3") << "CRM" << 3 << true << "";
        QTest::newRow("CRM as 2.4") << "CRM" << 4 << true << "";
        QTest::newRow("CRM as 2.2") << "CRM" << 2 << true << "CRM";
        // An identifier outside the table gives no value at all, which callers can tell apart from
        // the empty name above.
        QTest::newRow("absent") << "XRVA" << 4 << false << "";
        QTest::newRow("empty") << "" << 3 << false << "";
    }

    void versionIdentifier()
    {
        QFETCH(QString, identifier);
        QFETCH(int, version);
        QFETCH(bool, inTable);
        QFETCH(QString, expected);
        std::optional<QString> const result = Id3v2FrameIdentifiers::versionIdentifier(identifier, version);
        QCOMPARE(result.has_value(), inTable);
        // A failed QCOMPARE leaves the function, so the optional is dereferenced only when it
        // holds a value.
        if (inTable)
            QCOMPARE(*result, expected);
    }
};

BRINDLE_TEST(TestId3v2FrameIdentifiers)
#include "TestId3v2FrameIdentifiers.moc"
