/*
 * Checks a date and time field that accepts partial values, from a year alone to full seconds.
 * While it has the focus it shows a mask with blanks, corrects digits as they are typed and
 * explains the field under the cursor in a tip; when the focus leaves, the mask goes and the text
 * is reduced to its filled part. The tests therefore set a text, give the editor the focus, act,
 * and often move the focus to a second field to see the final value.
 */
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/DateTimeEditor.h"
#include "facetkit/widgets/DateTimeValidator.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// Gives the shared tip window, or null as long as no tip has been made.
QLabel* editorTipLabel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("ContentTipLabel"))
            return static_cast<QLabel*>(widget);
    }
    return nullptr;
}

} // namespace

class TestDateTimeEditor : public QObject
{
    Q_OBJECT

private:
    // The window is the parent of both fields, so deleting it in cleanup() deletes them too.
    QWidget* window = nullptr;
    DateTimeEditor* editor = nullptr;
    QLineEdit* other = nullptr;

    void focusEditor()
    {
        editor->setFocus();
        // The focus change may need the event loop, hence the wait. On failure QVERIFY leaves only
        // this helper, and the calling test goes on.
        QTRY_VERIFY(editor->hasFocus());
    }

    void leaveEditor()
    {
        other->setFocus();
        QTRY_VERIFY(!editor->hasFocus());
    }

private slots:
    void initTestCase()
    {
        // The tips are compared with English texts, so the language is fixed instead of taken from
        // the system.
        UiString::createTranslations_E(QLocale(QLocale::English, QLocale::UnitedStates),
                                       QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void init()
    {
        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        other = new QLineEdit(window);
        editor = new DateTimeEditor(window);
        layout->addWidget(other);
        layout->addWidget(editor);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The editor starts without focus, so setting its text happens before the mask appears.
        other->setFocus();
    }

    void cleanup()
    {
        delete window;
        window = nullptr;
    }

    // Keys typed from a cursor position into the editor holding a text ('\b' for Backspace): the
    // mask text after them, whether it is acceptable, and the text once the focus has left.
    void typing_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<QString>("left");

        QTest::newRow("year and month shown and kept") << "2023-05" << 0 << "" << "2023-05-__ __:__:__" << true
                                                       << "2023-05";
        // Position 5 is the first digit of the month. "02" overwrites "01", and as February 2023
        // has no 31st, the day drops to 28.
        QTest::newRow("February shortens the day") << "2023-01-31" << 5 << "02" << "2023-02-28 __:__:__" << true
                                                   << "2023-02-28";
        QTest::newRow("February of a leap year") << "2024-01-31" << 5 << "02" << "2024-02-29 __:__:__" << true
                                                 << "2024-02-29";
        // The year is deleted but the month stays. A month without a year is no value, so the text
        // is empty after leaving.
        QTest::newRow("month without year") << "2023-05" << 4 << "\b\b\b\b" << "____-05-__ __:__:__" << false << "";
        // Position 5 lies beyond the first blank, so the digit lands at position 0. On leaving, a
        // partial year is filled with zeros in front: "1" becomes "0001".
        QTest::newRow("cursor held at the first blank") << "" << 5 << "1" << "1___-__-__ __:__:__" << false << "0001";
        QTest::newRow("year alone") << "" << 0 << "1998" << "1998-__-__ __:__:__" << true << "1998";
        QTest::newRow("two year digits") << "" << 0 << "20" << "20__-__-__ __:__:__" << false << "0020";
        // No month begins with 5, so the digit is completed to "05" at once. The hour 3 below
        // works the same way.
        QTest::newRow("month 5 becomes 05") << "2023" << 5 << "5" << "2023-05-__ __:__:__" << true << "2023-05";
        QTest::newRow("hour 3 becomes 03") << "2023-05-06" << 11 << "3" << "2023-05-06 03:__:__" << true
                                           << "2023-05-06 03";
        // 2 can begin an hour, but 25 is past 23, so the 5 is dropped. Leaving then turns the lone
        // 2 into "02".
        QTest::newRow("hour 25 refused at the 5") << "2023-05-06" << 11 << "25" << "2023-05-06 2_:__:__" << false
                                                  << "2023-05-06 02";
        // Only digits are typed; the cursor passes the separators by itself.
        QTest::newRow("full value") << "" << 0 << "20240229235958" << "2024-02-29 23:59:58" << true
                                    << "2024-02-29 23:59:58";
    }

    void typing()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, keys);
        QFETCH(QString, masked);
        QFETCH(bool, acceptable);
        QFETCH(QString, left);
        editor->setText(start);
        // Without focus the text is returned as it was set, with no blanks added.
        QCOMPARE(editor->text(), start);
        focusEditor();
        editor->setCursorPosition(cursor);
        for (QChar key : keys) {
            if (key == QLatin1Char('\b'))
                QTest::keyClick(editor, Qt::Key_Backspace);
            else
                QTest::keyClick(editor, key.toLatin1());
        }
        QCOMPARE(editor->displayText(), masked);
        QCOMPARE(editor->hasAcceptableInput(), acceptable);
        leaveEditor();
        QCOMPARE(editor->text(), left);
        // The mask exists only during editing.
        QVERIFY(editor->inputMask().isEmpty());
    }

    void cursorStopsAtFirstBlank()
    {
        editor->setText(QStringLiteral("2023-05"));
        focusEditor();
        editor->setCursorPosition(15);
        // "2023-05" fills positions 0 to 6 and a separator follows, so the first blank is at 8.
        // Positions before it, such as 2 below, are left as they are.
        QCOMPARE(editor->cursorPosition(), 8);
        editor->setCursorPosition(2);
        QCOMPARE(editor->cursorPosition(), 2);
    }

    void fieldTips_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("tip");
        QTest::newRow("year") << "2024-02" << 1 << "<b>YYYY</b>-MM-DD hh:mm:ss<br>Year (four digits)";
        // The upper limit follows from the year and month already entered: 29 for February 2024.
        QTest::newRow("day of February 2024") << "2024-02" << 8 << "YYYY-MM-<b>DD</b> hh:mm:ss<br>Day (from 01 to 29)";
        // Position 4 is behind the last digit of the year and already counts as the month, the
        // next field to be typed.
        QTest::newRow("month after the year") << "2024" << 4 << "YYYY-<b>MM</b>-DD hh:mm:ss<br>Month (from 01 to 12)";
    }

    void fieldTips()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, tip);
        editor->setText(start);
        focusEditor();
        editor->setCursorPosition(cursor);
        QLabel* label = editorTipLabel();
        QVERIFY(label);
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(label->text(), tip);
        // The tip hangs from the lower left corner of the editor.
        QCOMPARE(label->pos(), editor->mapToGlobal(QPoint(0, editor->height())));
    }

    void dayTipWithoutMonth()
    {
        editor->setText(QString());
        focusEditor();
        // Asked directly, since in an empty editor the cursor is held at the first blank and
        // cannot reach position 8. Without a month the day may go up to 31.
        QCOMPARE(editor->fieldTip(8), QStringLiteral("YYYY-MM-<b>DD</b> hh:mm:ss<br>Day (from 01 to 31)"));
    }

    void tipClosesOnEscape()
    {
        editor->setText(QStringLiteral("2024"));
        focusEditor();
        editor->setCursorPosition(2);
        QLabel* label = editorTipLabel();
        QTRY_VERIFY(label && label->isVisible());
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!label->isVisible());
    }
};

BRINDLE_TEST(TestDateTimeEditor)
#include "TestDateTimeEditor.moc"
