/*
 * Drives TextProcessingDialog through its own buttons and fields and checks the values it writes,
 * the errors it shows and the group boxes of its modes. Data rows carry option strings that
 * configure() turns into clicks and numbers. Where cells matter, a ToolsFixture provides the
 * window, the test selects cells and then builds the dialog, since the dialog gets the selection
 * in its constructor. accept() records the edit in the window's operation queue, where undo()
 * takes it back. The clipboard outlives a single test, so cleanup() empties it.
 */
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/HowToRemoveGroupBox.h"
#include "app/tools/TextProcessingDialog.h"
#include "app/tools/WhatToInsertGroupBox.h"
#include "app/tools/WhatToRemoveGroupBox.h"
#include "app/tools/WhereToInsertGroupBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "tests/app/tools/ToolsFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

using F = ToolsFixture;
using Mode = TextProcessingDialog::Mode;

// A character outside the Basic Multilingual Plane: two UTF-16 units, one code point.
QString const clef = QString::fromUcs4(U"\U0001D11E");

// Sets the dialog's options from "key=value" pairs separated by ";":
//   where=begin|end|begin+N|end-N     insert=fixed:T|script:TAGSCRIPT|seq:START:INC:DIGITS|clip (the clipboard as set)
//   what=all|first:A|last:A|from:A:B|back:A:B      how=remove|keep
void configure(TextProcessingDialog& dialog, QString const& options)
{
    // Options are applied from left to right, and a setting that is not named keeps the dialog's
    // default. An unknown key is ignored, but an unknown word after a known key lands in that
    // key's last branch: a new word for "what" without a branch of its own would be read as "back"
    // and need two numbers.
    for (QString const& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString const key = option.section(QLatin1Char('='), 0, 0);
        // Only the first "=" separates key and value. The value is then cut at colons:
        // "seq:-5:1:3" gives v[0] = "seq" and three arguments. A ";" cannot be part of a value,
        // nor a ":" part of a fixed text.
        QStringList const v = option.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
        if (key == QLatin1String("where")) {
            WhereToInsertGroupBox* box = dialog.whereToInsert;
            if (v[0] == QLatin1String("begin"))
                box->atBeginningButton->click();
            else if (v[0] == QLatin1String("end"))
                box->atEndButton->click();
            else if (v[0].startsWith(QLatin1String("begin+"))) {
                box->fromBeginningButton->click();
                // "begin+5" has six characters before the number, so mid(6) is "5"; mid(4) below
                // does the same for "end-2".
                box->fromBeginningCount->setValue(v[0].mid(6).toInt());
            } else {
                box->fromEndButton->click();
                box->fromEndCount->setValue(v[0].mid(4).toInt());
            }
        } else if (key == QLatin1String("insert")) {
            WhatToInsertGroupBox* box = dialog.whatToInsert;
            if (v[0] == QLatin1String("fixed")) {
                box->fixedTextButton->click();
                box->fixedTextEdit->setText(v.value(1));
            } else if (v[0] == QLatin1String("script")) {
                box->advancedPatternButton->click();
                BasicNamingPattern pattern;
                pattern.isSimple = false;
                // The script is taken from the whole option instead of from v, after the seven
                // characters of "script:", so colons in it survive. "insert=script: (%title%)"
                // gives " (%title%)" with its leading blank.
                pattern.levels = {{option.section(QLatin1Char('='), 1).mid(7)}};
                box->advancedPatternEditor->setPattern(pattern);
            } else if (v[0] == QLatin1String("seq")) {
                box->numberSequenceButton->click();
                box->startValueField->setValue(v[1].toInt());
                box->increaseField->setValue(v[2].toInt());
                box->digitCountField->setValue(v[3].toInt());
            } else {
                box->clipboardButton->click();
            }
        } else if (key == QLatin1String("what")) {
            WhatToRemoveGroupBox* box = dialog.whatToRemove;
            if (v[0] == QLatin1String("all"))
                box->allTextButton->click();
            else if (v[0] == QLatin1String("first")) {
                box->firstButton->click();
                box->firstCount->setValue(v[1].toInt());
            } else if (v[0] == QLatin1String("last")) {
                box->lastButton->click();
                box->lastCount->setValue(v[1].toInt());
            } else if (v[0] == QLatin1String("from")) {
                box->fromBeginningButton->click();
                box->fromBeginningA->setValue(v[1].toInt());
                box->fromBeginningB->setValue(v[2].toInt());
            } else {
                box->fromEndButton->click();
                box->fromEndA->setValue(v[1].toInt());
                box->fromEndB->setValue(v[2].toInt());
            }
        } else if (key == QLatin1String("how")) {
            (v[0] == QLatin1String("keep") ? dialog.howToRemove->keepButton : dialog.howToRemove->removeButton)->click();
        }
    }
}

// The clipboard text: "\t" between columns, "\n" between rows; empty clears the clipboard.
void setClipboard(QString const& text)
{
    if (text.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(text);
}

int undoCount(F& f)
{
    // The whole stack is counted, not the dialog's own steps: after one run that changes something
    // the tests expect 2, and one undo() then restores all values.
    return f.window.operationQueue()->undoStack().size();
}

} // namespace

class TestTextProcessingDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    // "%1" in a label becomes a number field; the first other piece is the button's text, later
    // pieces are labels; fields come back in the order of their numbers whatever the label's order.
    void radioButtonOption_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QStringList>("rowItems");
        QTest::newRow("field first") << "%1 characters from the beginning" << "" << QStringList{"button", "field1", "label:characters from the beginning"};
        QTest::newRow("text first") << "First %1 characters" << "First" << QStringList{"button", "field1", "label:characters"};
        QTest::newRow("two fields") << "characters %1 to %2" << "characters" << QStringList{"button", "field1", "label:to", "field2"};
        // Here %2 stands left of %1, so the row is laid out as field2, field1, while fields still
        // has %1 at index 0: the position in the list follows the number, not the place in the
        // label.
        QTest::newRow("%2 before %1") << "Zeichen %2 bis %1" << "Zeichen" << QStringList{"button", "field2", "label:bis", "field1"};
    }

    void radioButtonOption()
    {
        QFETCH(QString, label);
        QFETCH(QString, buttonText);
        QFETCH(QStringList, rowItems);
        QWidget owner;
        auto* layout = new QVBoxLayout(&owner);
        // Three null entries go in, and the loop at the end dereferences whatever comes back. No
        // label here has more than two fields, so the call has to replace the old contents, not
        // just fill in the front.
        QList<ExtSpinBox*> fields{nullptr, nullptr, nullptr};
        QRadioButton* button = TextProcessingDialog::addRadioButtonOption(layout, label, fields);
        QCOMPARE(button->text(), buttonText);
        auto* row = qobject_cast<QHBoxLayout*>(layout->itemAt(0)->layout());
        QVERIFY(row);
        QStringList items;
        for (int i = 0; i < row->count(); ++i) {
            QWidget* widget = row->itemAt(i)->widget();
            if (widget == button)
                items << "button";
            else if (auto* labelWidget = qobject_cast<QLabel*>(widget))
                items << "label:" + labelWidget->text();
            else if (auto* field = qobject_cast<ExtSpinBox*>(widget))
                items << QStringLiteral("field%1").arg(fields.indexOf(field) + 1);
        }
        QCOMPARE(items, rowItems);
        for (ExtSpinBox* field : fields) {
            QCOMPARE(field->minimum(), 1);
            QCOMPARE(field->value(), 1);
        }
    }

    // Ranges in code points, for each option of the what-to-remove group.
    void ranges_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        // start is the first index taken and end the one after the last, both counted from 0,
        // while the options count from 1: "from:2:4" takes b, c and d, so 1 and 4.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("all") << "what=all" << "abc" << 0 << 3;
        QTest::newRow("first 2") << "what=first:2" << "abcd" << 0 << 2;
        QTest::newRow("first 5 of 3") << "what=first:5" << "abc" << 0 << 3;
        QTest::newRow("last 3 of 2") << "what=last:3" << "ab" << 0 << 2;
        QTest::newRow("2 to 4 from beginning") << "what=from:2:4" << "abcdefghij" << 1 << 4;
        QTest::newRow("3 to 1 = 1 to 3") << "what=from:3:1" << "abcde" << 0 << 3;
        // A start past the end of the text is pulled back to its length: the fourth character
        // would be index 3, but "ab" has length 2, so the range is 2 to 2 and holds nothing.
        QTest::newRow("4 to 6 of 2: empty at end") << "what=from:4:6" << "ab" << 2 << 2;
        // Counted from the end, j is 1, so 2 to 4 are i, h and g. The range starts at 10 - 4 = 6
        // and ends at 10 - 2 + 1 = 9.
        QTest::newRow("2 to 4 from end of 10") << "what=back:2:4" << "abcdefghij" << 6 << 9;
        QTest::newRow("4 to 2 from end of 10") << "what=back:4:2" << "abcdefghij" << 6 << 9;
        // 3 - 9 and 3 - 5 + 1 are both below zero and both become 0, an empty range at the front.
        QTest::newRow("5 to 9 from end of 3") << "what=back:5:9" << "abc" << 0 << 0;
        // Counted in UTF-16 units, the last one of four would be half of a surrogate pair; in code
        // points the result is 1 to 2, the whole second character.
        QTest::newRow("code points") << "what=last:1" << clef + clef << 1 << 2;
    }

    void ranges()
    {
        QFETCH(QString, what);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        TextProcessingDialog dialog(TextProcessingDialog::RemoveText, AudioFileSelection(), nullptr);
        configure(dialog, what);
        QCOMPARE(dialog.whatToRemove->removeStartIndex(text), start);
        QCOMPARE(dialog.whatToRemove->removeEndIndex(text), end);
    }

    void sequenceNumber_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("increase");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << 1 << 1 << 0 << 2 << "01";
        QTest::newRow("fourth") << 1 << 1 << 3 << 2 << "04";
        // The value is start + row * increase, with row counted from 0. digits is a minimum width
        // that includes the minus sign: -5 in three digits is "-05", not "-005".
        QTest::newRow("minus before zeros") << -5 << 1 << 0 << 3 << "-05";
        QTest::newRow("longer not cut") << 123 << 1 << 0 << 2 << "123";
        QTest::newRow("step") << 10 << -3 << 4 << 1 << "-2";
        // Results wrap around in 32 bits instead of stopping at the limit: 2147483647 + 1 becomes
        // -2147483648. Plain int arithmetic would not do for this, since signed overflow is
        // undefined behaviour in C++.
        QTest::newRow("wraps above") << 2147483647 << 1 << 1 << 1 << "-2147483648";
        // The lowest int is written as a difference because 2147483648 does not fit int:
        // -2147483648 would have a wider type than the int column expects.
        QTest::newRow("wraps below") << -2147483647 - 1 << -1 << 1 << 1 << "2147483647";
        // The product is (2^31 - 1)^2 = 2^62 - 2^32 + 1, which leaves 1 in the low 32 bits.
        QTest::newRow("large product wraps") << 0 << 2147483647 << 2147483647 << 1 << "1";
    }

    void sequenceNumber()
    {
        QFETCH(int, start);
        QFETCH(int, increase);
        QFETCH(int, row);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        QCOMPARE(WhatToInsertGroupBox::sequenceNumber(start, increase, row, digits), expected);
    }

    // The whole road: options, the table's selected cells (the artist column of four files), OK,
    // the files' values after it. Values of one cell are separated by "|".
    void accept_data()
    {
        // The number is cast to Mode: groupsOfModes() checks 0 as number sequence, 1 as insert, 2
        // as overwrite and 3 as remove. Another order in the enum would give the rows here another
        // meaning.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("rows"); // the first rows of the artist column are selected
        QTest::addColumn<QStringList>("after");
        QStringList const abc{"abc"};
        QTest::newRow("insert at beginning") << 1 << "where=begin;insert=fixed:X" << "" << abc << 1 << QStringList{"Xabc"};
        QTest::newRow("insert at end") << 1 << "where=end;insert=fixed:X" << "" << abc << 1 << QStringList{"abcX"};
        QTest::newRow("insert 2 from end") << 1 << "where=end-2;insert=fixed:X" << "" << abc << 1 << QStringList{"aXbc"};
        // A count larger than the text stops at its edge: 5 of 3 means the end here and the
        // beginning in the next row.
        QTest::newRow("insert 5 from beginning") << 1 << "where=begin+5;insert=fixed:X" << "" << abc << 1 << QStringList{"abcX"};
        QTest::newRow("insert 5 from end") << 1 << "where=end-5;insert=fixed:X" << "" << abc << 1 << QStringList{"Xabc"};
        QTest::newRow("insert after a code point") << 1 << "where=begin+1;insert=fixed:X" << "" << QStringList{clef + "b"} << 1 << QStringList{clef + "Xb"};
        // Clipboard text is set off by one blank from the text on either side. The rows that
        // follow show no blank at the edge of a cell, and none added on the side where the
        // clipboard brings its own.
        QTest::newRow("clipboard: blanks both sides") << 1 << "where=begin+1;insert=clip" << "X" << abc << 1 << QStringList{"a X bc"};
        QTest::newRow("clipboard: at end") << 1 << "where=end;insert=clip" << "X" << abc << 1 << QStringList{"abc X"};
        QTest::newRow("clipboard: at beginning") << 1 << "where=begin;insert=clip" << "X" << abc << 1 << QStringList{"X abc"};
        QTest::newRow("clipboard: empty cell") << 1 << "where=begin;insert=clip" << "X" << QStringList{""} << 1 << QStringList{"X"};
        QTest::newRow("clipboard: own blank") << 1 << "where=begin+1;insert=clip" << " X" << QStringList{"ab"} << 1 << QStringList{"a X b"};
        QTest::newRow("pattern per file") << 1 << "where=end;insert=script: (%title%)" << "" << QStringList{"a", "b"} << 2
                                          << QStringList{"a (t0)", "b (t1)"};
        // A pattern that fails to parse inserts nothing, yet the text to overwrite is still
        // removed, so the selected cell ends up empty. The second file is not selected.
        QTest::newRow("pattern that does not parse") << 2 << "what=all;insert=script:'open" << "" << QStringList{"a", "b"} << 1
                                                     << QStringList{"", "b"};
        QTest::newRow("every value") << 1 << "where=end;insert=fixed:-" << "" << QStringList{"A|B"} << 1 << QStringList{"A-|B-"};
        // Two clipboard rows over four selected ones start again from the top: counted from 0, row
        // 2 gets P and row 3 gets Q.
        QTest::newRow("clipboard grid repeats") << 1 << "where=begin;insert=clip" << "P\nQ" << QStringList{"a", "b", "c", "d"} << 4
                                                << QStringList{"P a", "Q b", "P c", "Q d"};
        QTest::newRow("overwrite first 2") << 2 << "what=first:2;insert=fixed:Z" << "" << QStringList{"abcd"} << 1 << QStringList{"Zcd"};
        QTest::newRow("overwrite all") << 2 << "what=all;insert=fixed:new" << "" << QStringList{"abcd|ef"} << 1 << QStringList{"new|new"};
        QTest::newRow("remove all text") << 3 << "how=remove;what=all" << "" << QStringList{"A|B", "c"} << 1 << QStringList{"", "c"};
        QTest::newRow("keep first 2") << 3 << "how=keep;what=first:2" << "" << QStringList{"abcd"} << 1 << QStringList{"ab"};
        QTest::newRow("remove a code point") << 3 << "how=remove;what=first:1" << "" << QStringList{clef + "bc"} << 1 << QStringList{"bc"};
        QTest::newRow("remove 2 to 3 from end") << 3 << "how=remove;what=back:2:3" << "" << QStringList{"abcde"} << 1 << QStringList{"abe"};
        QTest::newRow("sequence") << 0 << "insert=seq:1:1:2" << "" << QStringList{"a", "", "c", "d"} << 4 << QStringList{"01", "02", "03", "04"};
        QTest::newRow("sequence negative") << 0 << "insert=seq:-5:1:3" << "" << QStringList{"a", "b"} << 2 << QStringList{"-05", "-04"};
    }

    void accept()
    {
        QFETCH(int, mode);
        QFETCH(QString, options);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, before);
        QFETCH(int, rows);
        QFETCH(QStringList, after);
        F f(before);
        f.select(0, F::ArtistColumn, rows - 1, F::ArtistColumn);
        setClipboard(clipboard);
        TextProcessingDialog dialog(Mode(mode), f.window.currentSelection(), f.window.operationQueue());
        configure(dialog, options);
        // accept() is called directly, past the button, so a data row whose options are not usable
        // has to be caught here first.
        QVERIFY(dialog.okButton->isEnabled());
        dialog.accept();
        QCOMPARE(f.artists(), after);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // One undo step brings every value back.
        QCOMPARE(undoCount(f), 2);
        f.window.operationQueue()->undo();
        QCOMPARE(f.artists(), before);
    }

    // Attribute cells never change; a value the field refuses leaves that field of that file as it
    // was while the other cells change; a run that changes nothing records nothing.
    void cellsThatKeepTheirValues()
    {
        F f({"a", "b"});
        f.select(0, F::FileNameColumn, 1, F::TrackColumn);
        {
            TextProcessingDialog dialog(TextProcessingDialog::InsertText, f.window.currentSelection(),
                                        f.window.operationQueue());
            configure(dialog, "where=end;insert=fixed:x");
            dialog.accept();
        }
        QCOMPARE(f.values(0, TagItemType::Title), QStringLiteral("t0x"));
        QCOMPARE(f.values(1, TagItemType::Artist), QStringLiteral("bx"));
        // "1x" is refused as a track number, so 1 stays while the title and artist cells of the
        // same run change.
        QCOMPARE(f.values(0, TagItemType::TrackNumber), QStringLiteral("1"));
        QCOMPARE(f.files.at(0)->path(), QStringLiteral("/nonexistent/a.mp3"));
        QCOMPARE(undoCount(f), 2);

        // select() adds to what is selected, as the two-rectangle rows of inputStatus() need, so
        // the first selection has to be cleared away.
        f.window.tableView()->selectionModel()->clear();
        f.select(0, F::FileNameColumn, 1, F::FileNameColumn);
        TextProcessingDialog dialog(TextProcessingDialog::RemoveText, f.window.currentSelection(),
                                    f.window.operationQueue());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(undoCount(f), 2);
    }

    // Errors shown while the input cannot be used; each disables OK.
    void inputStatus_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("clipboard"); // "image": a picture
        QTest::addColumn<QString>("cells");     // "top,left,bottom,right" rectangles separated by ";"
        QTest::addColumn<QString>("error");     // empty: acceptable
        QString const singleColumn = QStringLiteral("Please make sure that the current selection is rectangular and covers a single column only.");
        QString const rectangular = QStringLiteral("Please make sure that the current selection is rectangular.");
        QString const compatible = QStringLiteral("Please make sure that the clipboard contains compatible data.");
        QTest::newRow("sequence, one column") << 0 << "" << "" << "0,2,3,2" << "";
        QTest::newRow("sequence, two columns") << 0 << "" << "" << "0,1,3,2" << singleColumn;
        QTest::newRow("sequence, no cell") << 0 << "" << "" << "" << singleColumn;
        // A single column is not enough: rows 0 and 2 leave a gap at row 1. Insert mode with a
        // sequence gives the same message as sequence mode.
        QTest::newRow("sequence, not rectangular") << 1 << "insert=seq:1:1:1" << "" << "0,2,0,2;2,2,2,2" << singleColumn;
        QTest::newRow("fixed text, any cells") << 1 << "insert=fixed:x" << "" << "0,1,0,1;2,2,3,3" << "";
        QTest::newRow("clipboard: empty") << 1 << "insert=clip" << "" << "0,2,3,2" << compatible;
        QTest::newRow("clipboard: image") << 1 << "insert=clip" << "image" << "0,2,3,2" << compatible;
        // A grid of several values needs a rectangle of cells to go into; a single value, as in
        // the next row, is accepted for cells in any arrangement.
        QTest::newRow("clipboard: grid, not rectangular") << 1 << "insert=clip" << "a\nb" << "0,2,0,2;2,2,2,2" << rectangular;
        QTest::newRow("clipboard: one value, not rectangular") << 1 << "insert=clip" << "a" << "0,2,0,2;2,1,2,1" << "";
        QTest::newRow("remove: always") << 3 << "" << "" << "" << "";
    }

    void inputStatus()
    {
        QFETCH(int, mode);
        QFETCH(QString, options);
        QFETCH(QString, clipboard);
        QFETCH(QString, cells);
        QFETCH(QString, error);
        F f({"a", "b", "c", "d"});
        for (QString const& rect : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QStringList const n = rect.split(QLatin1Char(','));
            f.select(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        }
        if (clipboard == QLatin1String("image")) {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QGuiApplication::clipboard()->setImage(image);
        } else {
            setClipboard(clipboard);
        }
        TextProcessingDialog dialog(Mode(mode), f.window.currentSelection(), f.window.operationQueue());
        configure(dialog, options);
        CommonDialogPage::InputStatus const status = dialog.inputStatus();
        // An empty error string stands for acceptable input: then no notification may be present,
        // otherwise exactly the one expected.
        QCOMPARE(status.acceptable, error.isEmpty());
        QCOMPARE(dialog.okButton->isEnabled(), error.isEmpty());
        QStringList texts;
        for (UserNotification const& notification : status.notifications)
            texts << notification.text;
        QCOMPARE(texts, error.isEmpty() ? QStringList() : QStringList{error});
    }

    // The clipboard is watched while the dialog is open.
    void clipboardChangeUpdatesButtons()
    {
        F f({"a"});
        f.select(0, F::ArtistColumn, 0, F::ArtistColumn);
        TextProcessingDialog dialog(TextProcessingDialog::InsertText, f.window.currentSelection(),
                                    f.window.operationQueue());
        configure(dialog, "insert=clip");
        // The clipboard must hold no text at this point, or OK would be enabled before the change
        // that is tested.
        QVERIFY(!dialog.okButton->isEnabled());
        // The dialog answers the clipboard's change signal, however late the platform sends it:
        // waiting for the signal, not polling for the button, leaves no timeout to run out.
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The spy has to exist before setText(), since the signal may be sent from inside that
        // call. wait() looks for a signal that arrives after it starts, so it is skipped when the
        // spy already has one.
        QSignalSpy changed(clipboard, &QClipboard::dataChanged);
        clipboard->setText(QStringLiteral("X"));
        if (changed.isEmpty())
            QVERIFY(changed.wait(60000));
        QVERIFY(dialog.okButton->isEnabled());
    }

    // Each mode shows its own group boxes, titled for the mode.
    void groupsOfModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("windowTitle");
        QTest::newRow("sequence") << 0 << QStringList{"Number sequence"} << "Insert number sequence";
        QTest::newRow("insert") << 1 << QStringList{"Where to insert", "What to insert"} << "Insert text";
        // The same box takes its title from the mode: whatToRemove is "What to overwrite" here and
        // "What to remove / what to keep" in the next row.
        QTest::newRow("overwrite") << 2 << QStringList{"What to overwrite", "What to insert"} << "Overwrite text";
        QTest::newRow("remove") << 3 << QStringList{"How to remove", "What to remove / what to keep"} << "Remove text";
    }

    void groupsOfModes()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, titles);
        QFETCH(QString, windowTitle);
        TextProcessingDialog dialog(Mode(mode), AudioFileSelection(), nullptr);
        // isVisible() is false for the children of a window that is not shown, so without this no
        // title would be collected.
        dialog.show();
        QStringList shown;
        // All four boxes exist in each mode, hidden where unused. The order of this list, not of
        // the layout, is the order in which the data rows must give the titles.
        for (QGroupBox* box : std::initializer_list<QGroupBox*>{dialog.whereToInsert, dialog.howToRemove,
                                                                 dialog.whatToRemove, dialog.whatToInsert})
            if (box->isVisible())
                shown << box->title();
        QCOMPARE(shown, titles);
        // Sequence mode reuses whatToInsert with the fixed text choice hidden and the number
        // sequence already picked.
        QCOMPARE(dialog.whatToInsert->fixedTextButton->isVisible(), mode == 1 || mode == 2);
        QCOMPARE(dialog.whatToInsert->numberSequenceButton->isChecked(), mode == 0);
        QCOMPARE(dialog.windowTitle(), windowTitle);
    }
};

BRINDLE_TEST(TestTextProcessingDialog)
#include "TestTextProcessingDialog.moc"
