/*
 * Checks how a date and time typed into a fixed mask is corrected, judged and turned into a date.
 * Each row of the first table feeds one validator call: a mask text and cursor go in, and the
 * corrected text and cursor come back in the same variables. The second table sends a raw text
 * down two separate paths, fixup on a copy and validate with date() on the original. A new
 * validator is built for each row, so no text carries over.
 */
#include "facetkit/widgets/DateTimeValidator.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

// QtTest keeps column values in QVariant, so the enum has to be a known metatype for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(QValidator::State)

class TestDateTimeValidator : public QObject
{
    Q_OBJECT

private slots:
    // The mask text as the line edit hands it over after a keystroke, with the cursor behind it.
    void validate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<int>("expectedPos");
        QTest::addColumn<QValidator::State>("state");

        // Cursor positions count mask characters: year 0 to 3, month 5 and 6, day 8 and 9, hour 11
        // and 12. A value may stop after any whole field, or be blank, and is then acceptable.
        QTest::newRow("blank template") << "____-__-__ __:__:__" << 0 << "____-__-__ __:__:__" << 0
                                        << QValidator::Acceptable;
        QTest::newRow("year alone") << "2023-__-__ __:__:__" << 5 << "2023-__-__ __:__:__" << 5 << QValidator::Acceptable;
        QTest::newRow("month without year") << "____-05-__ __:__:__" << 8 << "____-05-__ __:__:__" << 8
                                            << QValidator::Intermediate;
        QTest::newRow("two year digits") << "20__-__-__ __:__:__" << 2 << "20__-__-__ __:__:__" << 2
                                         << QValidator::Intermediate;
        // No month starts with 5, so the digit is completed to 05 at once and the cursor jumps the
        // separator, from 6 to 8.
        QTest::newRow("month 5 becomes 05") << "2023-5_-__ __:__:__" << 6 << "2023-05-__ __:__:__" << 8
                                            << QValidator::Acceptable;
        QTest::newRow("month 13 refused") << "2023-13-__ __:__:__" << 8 << "2023-__-__ __:__:__" << 8
                                          << QValidator::Invalid;
        // With the cursor behind the 1, the 9 is an old digit that no longer fits. It is blanked
        // and the 1 stays, since 10 to 12 are still possible; behind both digits, as for 13 above,
        // the whole field is cleared.
        QTest::newRow("1 over month 29 blanks") << "2023-19-__ __:__:__" << 6 << "2023-1_-__ __:__:__" << 6
                                                << QValidator::Intermediate;
        QTest::newRow("February shortens day 2023") << "2023-02-31 __:__:__" << 8 << "2023-02-28 __:__:__" << 8
                                                    << QValidator::Acceptable;
        QTest::newRow("February shortens day 2024") << "2024-02-31 __:__:__" << 8 << "2024-02-29 __:__:__" << 8
                                                    << QValidator::Acceptable;
        QTest::newRow("day 3 in February becomes 03") << "2023-02-3_ __:__:__" << 9 << "2023-02-03 __:__:__" << 11
                                                      << QValidator::Acceptable;
        // The cursor stands behind the day, so the 30 itself is refused. With the cursor at 8,
        // behind the month, a day of 31 is cut to the month's last day instead.
        QTest::newRow("day 30 refused in February") << "2023-02-30 __:__:__" << 11 << "2023-02-__ __:__:__" << 11
                                                    << QValidator::Invalid;
        QTest::newRow("hour 3 becomes 03") << "2023-05-06 3_:__:__" << 12 << "2023-05-06 03:__:__" << 14
                                           << QValidator::Acceptable;
        QTest::newRow("hour 25 refused") << "2023-05-06 25:__:__" << 14 << "2023-05-06 __:__:__" << 14
                                         << QValidator::Invalid;
        QTest::newRow("hour without day") << "2023-05-__ 12:__:__" << 14 << "2023-05-__ 12:__:__" << 14
                                          << QValidator::Intermediate;
        // Cursor 9 lies in the day, so the unfinished month 1_ counts as left and becomes 01. In
        // the next row the cursor is at 6, where 1_ may still grow to 12.
        QTest::newRow("field left behind is padded") << "2023-1_-__ __:__:__" << 9 << "2023-01-__ __:__:__" << 9
                                                     << QValidator::Intermediate;
        QTest::newRow("field at the cursor kept") << "2023-1_-__ __:__:__" << 6 << "2023-1_-__ __:__:__" << 6
                                                  << QValidator::Intermediate;
    }

    void validate()
    {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QFETCH(QString, expectedText);
        QFETCH(int, expectedPos);
        QFETCH(QValidator::State, state);
        DateTimeValidator validator;
        // validate changes text and pos in place, so the call has to come before the comparisons
        // of both.
        QCOMPARE(validator.validate(text, pos), state);
        QCOMPARE(text, expectedText);
        QCOMPARE(pos, expectedPos);
        QCOMPARE(validator.lastText(), expectedText);
    }

    void fixupAndDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("date");
        QTest::newRow("year and month") << "2023-05-__ __:__:__" << "2023-05-__ __:__:__" << "2023-05";
        QTest::newRow("short year") << "20__-__-__ __:__:__" << "0020-__-__ __:__:__" << "0020";
        // The month is missing, so the day and hour behind it are dropped and the date ends at the
        // year.
        QTest::newRow("gap ends the value") << "2023-__-07 10:__:__" << "2023-__-__ __:__:__" << "2023";
        QTest::newRow("one digit fields") << "2023-1_-2_ 3_:__:__" << "2023-01-02 03:__:__" << "2023-01-02 03";
        QTest::newRow("full") << "2024-02-29 23:59:58" << "2024-02-29 23:59:58" << "2024-02-29 23:59:58";
        QTest::newRow("blank") << "____-__-__ __:__:__" << "____-__-__ __:__:__" << "";
    }

    void fixupAndDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, fixed);
        QFETCH(QString, date);
        DateTimeValidator validator;
        QString copy = text;
        // fixup works on a copy so that validate below still gets the raw text.
        validator.fixup(copy);
        QCOMPARE(copy, fixed);
        int pos = 0;
        validator.validate(text, pos);
        QCOMPARE(validator.date().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), date);
    }

    void withoutMask()
    {
        DateTimeValidator validator;
        // Without the mask, free text is accepted and left as it stands.
        validator.maskShown = false;
        QString text = QStringLiteral("May 2023");
        int pos = 3;
        QCOMPARE(validator.validate(text, pos), QValidator::Acceptable);
        QCOMPARE(text, QStringLiteral("May 2023"));
    }
};

BRINDLE_TEST(TestDateTimeValidator)
#include "TestDateTimeValidator.moc"
