/*
 * Drives the extended combo box, spin box, table, check box and line edit with wheel, key and
 * mouse events, and checks their values, signals and size hints. Where focus, popups or layout
 * matter, the window is first shown and waited for, because these settle through the event loop;
 * the QTRY macros then poll for results that may arrive late. Signal spies are set up before the
 * action they count. Steps within a test build on the state left by earlier ones, so they cannot
 * be reordered freely.
 */
#include "facetkit/widgets/ExtCheckBox.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QSpontaneKeyEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace {

// Sends one wheel event to the widget's centre; a delta of 120 is one notch, and a negative one
// turns the wheel towards the user.
void sendWheel(QWidget* widget, int delta)
{
    QPoint const centre = widget->rect().center();
    QWheelEvent event(QPointF(centre), QPointF(widget->mapToGlobal(centre)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the window system: an ignored wheel event goes on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

} // namespace

class TestExtWidgets : public QObject
{
    Q_OBJECT

private slots:
    void wheel_data()
    {
        QTest::addColumn<bool>("spinBox");
        QTest::addColumn<bool>("focused");
        QTest::newRow("combo box without focus") << false << false;
        QTest::newRow("combo box with focus") << false << true;
        QTest::newRow("spin box without focus") << true << false;
        QTest::newRow("spin box with focus") << true << true;
    }

    // Without focus the wheel scrolls the page behind the field; with focus it changes the value.
    void wheel()
    {
        QFETCH(bool, spinBox);
        QFETCH(bool, focused);
        QScrollArea area;
        auto* page = new QWidget();
        auto* layout = new QVBoxLayout(page);
        // The line edit gives the focus a place to rest in the rows where the field must not have
        // it.
        auto* edit = new ExtLineEdit();
        layout->addWidget(edit);
        QWidget* field = nullptr;
        ExtComboBox* combo = nullptr;
        ExtSpinBox* spin = nullptr;
        if (spinBox) {
            field = spin = new ExtSpinBox();
            // Starting in mid-range, here 50 of 0 to 100 and below index 1 of 0 to 2, leaves room
            // to change in both directions, so a wheel step cannot be lost at a limit.
            spin->setRange(0, 100);
            spin->setValue(50);
        } else {
            field = combo = new ExtComboBox();
            combo->addItems({"a", "b", "c"});
            combo->setCurrentIndex(1);
        }
        layout->addWidget(field);
        // Makes the page far taller than the 200-pixel view, without which the scroll bar would
        // have no range to move in.
        layout->addSpacing(2000);
        area.setWidget(page);
        area.resize(300, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.activateWindow();
        (focused ? field : edit)->setFocus();
        // focusWidget() reports the widget once its window is active, so the wheel is held back
        // until the focus has really arrived.
        QTRY_VERIFY(QApplication::focusWidget() == (focused ? field : edit));

        sendWheel(field, -120);
        int const value = spinBox ? spin->value() : combo->currentIndex();
        int const original = spinBox ? 50 : 1;
        if (focused) {
            QVERIFY(value != original);
            QCOMPARE(area.verticalScrollBar()->value(), 0);
        } else {
            QCOMPARE(value, original);
            QVERIFY(area.verticalScrollBar()->value() > 0);
        }
    }

    // Choosing an item reports the popup closed by a choice; Escape reports it dismissed. An
    // activation with the popup closed reports nothing.
    void popupSignals()
    {
        ExtComboBox combo;
        combo.addItems({"a", "b", "c"});
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QSignalSpy shown(&combo, &ExtComboBox::popupShown);
        QSignalSpy hidden(&combo, &ExtComboBox::popupHidden);

        combo.showPopupInstantly();
        // The signal has to arrive within the call above, so it is compared without waiting.
        QCOMPARE(shown.count(), 1);
        QAbstractItemView* view = combo.view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(combo.model()->index(2, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(hidden.count(), 1);
        // The signal's argument tells the two ways of closing apart: true here, where Return took
        // row 2, and false after Escape below.
        QCOMPARE(hidden.at(0).at(0).toBool(), true);
        QCOMPARE(combo.currentIndex(), 2);

        combo.showPopup();
        QTRY_VERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_COMPARE(hidden.count(), 2);
        QCOMPARE(hidden.at(1).at(0).toBool(), false);
        QCOMPARE(combo.currentIndex(), 2);

        combo.setFocus();
        QTest::keyClick(&combo, Qt::Key_Up);
        QCOMPARE(combo.currentIndex(), 1);
        // Lets a signal queued by the key press arrive, or an unwanted third one could slip past
        // the count below.
        QCoreApplication::processEvents();
        QCOMPARE(hidden.count(), 2);
    }

    // An item of a tree model shown in the popup becomes the current one, and stays so when it is
    // chosen in the popup; an invalid index leaves no current item.
    void treeModel()
    {
        QStandardItemModel model;
        auto* group = new QStandardItem("Group");
        group->appendRow(new QStandardItem("first"));
        group->appendRow(new QStandardItem("second"));
        model.appendRow(group);
        model.appendRow(new QStandardItem("Other"));
        auto* tree = new QTreeView();
        ExtComboBox combo;
        combo.setModel(&model);
        // The combo box takes ownership of the view, so the tree is not deleted here. The model
        // stays with the test and outlives the combo box, being declared first.
        combo.setView(tree);
        QModelIndex const second = model.index(1, 0, model.index(0, 0));
        combo.setCurrentModelIndex(second);
        QCOMPARE(combo.currentText(), QStringLiteral("second"));
        // A combo box counts rows under its root index, so the root has to move to the item's
        // parent, the group. The tree itself keeps the invalid root and thus goes on showing the
        // whole model.
        QCOMPARE(combo.rootModelIndex(), model.index(0, 0));
        QCOMPARE(tree->currentIndex(), second);
        QCOMPARE(tree->rootIndex(), QModelIndex());

        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QSignalSpy hidden(&combo, &ExtComboBox::popupHidden);
        combo.showPopup();
        QTRY_VERIFY(tree->isVisible());
        QModelIndex const first = model.index(0, 0, model.index(0, 0));
        tree->setCurrentIndex(first);
        QTest::keyClick(tree, Qt::Key_Return);
        QTRY_COMPARE(hidden.count(), 1);
        QCOMPARE(hidden.at(0).at(0).toBool(), true);
        QCOMPARE(combo.currentText(), QStringLiteral("first"));
        QCOMPARE(combo.rootModelIndex(), model.index(0, 0));

        combo.setCurrentModelIndex(QModelIndex());
        QCOMPARE(combo.currentIndex(), -1);
    }

    void emptyMinimum()
    {
        ExtSpinBox spin;
        spin.minimumAsEmpty = true;
        spin.setRange(0, 2147483647);
        spin.setValue(7);
        QCOMPARE(spin.text(), QStringLiteral("7"));
        spin.setValue(0);
        QCOMPARE(spin.text(), QString());
        spin.setValue(12);
        spin.show();
        spin.setFocus();
        // One Backspace deletes the selected 12 as a whole, and the empty text then stands for the
        // minimum, 0.
        spin.selectAll();
        QTest::keyClick(&spin, Qt::Key_Backspace);
        QCOMPARE(spin.text(), QString());
        QCOMPARE(spin.value(), 0);
    }

    // A text set after the box was laid out (the editors' "different") is not cut off in a
    // layout that is short of space.
    void specialTextWidth()
    {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        auto* spin = new ExtSpinBox();
        spin->setRange(0, 2147483647);
        spin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(spin);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Squeezes the row to its smallest size, so a spin box whose hints ignored the longer text
        // would stay too narrow.
        row.resize(row.minimumSizeHint());
        int const plain = spin->minimumSizeHint().width();
        spin->setSpecialValueText(QStringLiteral("a rather long special value text"));
        // Tells the layout that the hints changed. It reacts through a posted event, so the last
        // check waits for the new width.
        spin->updateGeometry();
        QCOMPARE(spin->minimumSizeHint().width(), spin->sizeHint().width());
        QVERIFY(spin->minimumSizeHint().width() > plain);
        QTRY_VERIFY(spin->width() >= spin->minimumSizeHint().width());
    }

    void tableSignals_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("cellSignals");
        QTest::addColumn<int>("itemSignals");
        QTest::newRow("over an item") << 0 << 1 << 1;
        QTest::newRow("over a cell without item") << 1 << 1 << 0;
        // Row -1 stands for a point below the two rows, where no cell is hit and neither signal
        // may come.
        QTest::newRow("below the rows") << -1 << 0 << 0;
    }

    // The release that ends a double click is reported for the cell under it.
    void tableSignals()
    {
        QFETCH(int, row);
        QFETCH(int, cellSignals);
        QFETCH(int, itemSignals);
        ExtTableWidget table;
        table.setColumnCount(1);
        table.setRowCount(2);
        table.setItem(0, 0, new QTableWidgetItem("item"));
        table.resize(200, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QSignalSpy cells(&table, &ExtTableWidget::cellDoubleClickReleased);
        QSignalSpy items(&table, &ExtTableWidget::itemDoubleClickReleased);
        QPoint const pos = row >= 0 ? table.visualRect(table.model()->index(row, 0)).center()
                                    : QPoint(20, table.viewport()->height() - 5);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QTest::mouseRelease(table.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QCOMPARE(cells.count(), cellSignals);
        QCOMPARE(items.count(), itemSignals);
        // The signal's first argument is the row. Below the rows the spy stays empty, so at(0)
        // must not be reached there.
        if (cellSignals)
            QCOMPARE(cells.at(0).at(0).toInt(), row);

        // A plain click and release is no double click.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QCOMPARE(cells.count(), cellSignals);
    }

    void tableEditKey()
    {
        ExtTableWidget table;
        table.setColumnCount(2);
        table.setRowCount(2);
        table.setItem(1, 0, new QTableWidgetItem("item"));
        QSignalSpy cells(&table, &ExtTableWidget::cellEditKeyPressed);
        QSignalSpy items(&table, &ExtTableWidget::itemEditKeyPressed);
        // Cell (1, 1) holds no item, so F2 reports the cell alone; at (1, 0) it reports both the
        // cell and its item.
        table.setCurrentCell(1, 1);
        QTest::keyClick(&table, Qt::Key_F2);
        QCOMPARE(cells.count(), 1);
        QCOMPARE(items.count(), 0);
        table.setCurrentCell(1, 0);
        QTest::keyClick(&table, Qt::Key_F2);
        QCOMPARE(cells.count(), 2);
        QCOMPARE(items.count(), 1);
        QCOMPARE(cells.at(1), (QList<QVariant>{1, 0}));
    }

    // The text wraps to the width; a new text from outside is taken at the next resize, a text that
    // differs only in blanks and line breaks is not.
    void checkBoxWrapping()
    {
        QString const text = "a rather long text that cannot stand on one line of a narrow box";
        ExtCheckBox box(text);
        QCOMPARE(box.fullText, text);
        box.resize(600, box.sizeHint().height());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(!box.text().contains('\n'));
        box.resize(120, 200);
        QTRY_VERIFY(box.text().contains('\n'));
        // Blanks and breaks are removed from both texts before comparing, since wrapping may swap
        // one for the other but must lose no other character.
        QString squeezed = box.text();
        squeezed.remove('\n');
        QCOMPARE(squeezed.remove(' '), QString(text).remove(' '));
        QVERIFY(box.minimumSizeHint().width() < 60);

        box.setText("short");
        // The width goes from 120 to 130 to bring on a resize event, which is when the box notices
        // the new text.
        box.resize(130, 200);
        QTRY_COMPARE(box.fullText, QStringLiteral("short"));
        QCOMPARE(box.text(), QStringLiteral("short"));

        // Without its blank and line break this equals the full text "short", so it counts as the
        // same text and the next resize puts the plain form back.
        box.setText("sh ort\n");
        box.resize(140, 200);
        QTRY_COMPARE(box.text(), QStringLiteral("short"));
        QCOMPARE(box.fullText, QStringLiteral("short"));

        // A long text asks its window for lines of a readable length, not for its whole length in
        // one line.
        ExtCheckBox longBox(QStringLiteral("a text of many words that would stand on one very long line ").repeated(4));
        QFontMetrics const metrics(longBox.font());
        // The limit is 80 average characters plus the width of an empty check box, which allows
        // for the indicator. The text has 4 * 60 = 240 characters, and at 80 a line these fill
        // three lines, the least height expected below.
        QVERIFY(longBox.sizeHint().width() <= 80 * metrics.averageCharWidth() + QCheckBox().sizeHint().width());
        QVERIFY(longBox.sizeHint().height() >= 3 * metrics.lineSpacing());
    }

    // With select-all on focus, the click that gives the focus keeps the selection.
    void lineEditFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new ExtLineEdit("other");
        auto* edit = new ExtLineEdit("some words");
        edit->setSelectAllOnFocus(true);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        other->setFocus();
        QSignalSpy received(edit, &ExtLineEdit::focusReceived);
        QSignalSpy lost(edit, &ExtLineEdit::focusLost);
        QSignalSpy pressed(edit, &ExtLineEdit::mousePressed);
        // The click must find the focus elsewhere, or it would not be the one that gives it.
        QTRY_VERIFY(other->hasFocus());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
        QCOMPARE(received.count(), 1);
        QCOMPARE(pressed.count(), 1);
        // A press on a line edit normally sets the cursor and drops the selection, so finding the
        // whole text selected shows that the focus click was treated differently.
        QCOMPARE(edit->selectedText(), QStringLiteral("some words"));
        // The next click is an ordinary one.
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
        QCOMPARE(edit->selectedText(), QString());
        other->setFocus();
        QTRY_COMPARE(lost.count(), 1);
    }
};

BRINDLE_TEST(TestExtWidgets)
#include "TestExtWidgets.moc"
