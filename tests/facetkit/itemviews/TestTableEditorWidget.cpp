/*
 * Drives a table editor through its buttons, data calls and delegate, and checks that cells,
 * selection, button states, signals and initialRows stay in step. Each test starts from the same
 * three filled rows, with initialRows recording which original row sits at each position and -1
 * marking one added later. An invalid QVariant stands for a cell whose values differ: it has no
 * table item, and the delegate draws a placeholder for it. Edits reach the data only once the
 * delegate accepts its editor, so the tests accept before they read.
 */
#include "basalkit/messages/UiString.h"
#include "facetkit/itemviews/TableEditorDelegate.h"
#include "facetkit/itemviews/TableEditorWidget.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

class TestTableEditorWidget : public QObject
{
    Q_OBJECT

private:
    // Three rows of two columns, row r holding "r:c", with initialRows 0, 1, 2 as an owner sets them.
    void fill(TableEditorWidget& editor)
    {
        // Sizing the table directly does not touch initialRows, so the loop below appends to it.
        // If it did, the list after one added row would hold more than the four entries addRow
        // expects.
        editor.table()->setColumnCount(2);
        editor.table()->setRowCount(3);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column)
                editor.setData(row, column, QStringLiteral("%1:%2").arg(row).arg(column));
            editor.initialRows.append(row);
        }
    }

    QString buttonStates(TableEditorWidget const& editor)
    {
        // One digit per button in a fixed order, so a single comparison covers all five and a
        // failure prints the whole state.
        QString states;
        for (QToolButton* button : {editor.addButton(), editor.editButton(), editor.removeButton(), editor.upButton(),
                                    editor.downButton()})
            states += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }

private slots:
    void initTestCase()
    {
        // Runs once before the tests, since differentCell compares a displayed text with its
        // English wording.
        UiString::createTranslations_E(QLocale(QLocale::English, QLocale::UnitedStates),
                                       QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void buttonStates_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("states");  // add, edit, remove, up, down
        QTest::newRow("no current row") << -1 << "10000";
        // Row 0 has nothing above it, so only the fourth digit, up, is 0. The last row mirrors
        // this with down.
        QTest::newRow("first row") << 0 << "11101";
        QTest::newRow("middle row") << 1 << "11111";
        QTest::newRow("last row") << 2 << "11110";
    }

    void buttonStates()
    {
        QFETCH(int, current);
        QFETCH(QString, states);
        TableEditorWidget editor;
        fill(editor);
        // Row and column are both -1 for the case without a current row, which clears the current
        // cell.
        editor.table()->setCurrentCell(current, current < 0 ? -1 : 0);
        QCOMPARE(buttonStates(editor), states);
    }

    void addRow()
    {
        TableEditorWidget editor;
        fill(editor);
        // The window is shown because the click is expected to open a cell editor in the new row
        // at once, which is checked below through indexWidget.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QSignalSpy inserted(&editor, &TableEditorWidget::rowInserted);
        editor.addButton()->click();
        QCOMPARE(editor.table()->rowCount(), 4);
        QCOMPARE(editor.initialRows, (QList<int>{0, 1, 2, -1}));
        QCOMPARE(editor.table()->currentRow(), 3);
        QVERIFY(qobject_cast<QLineEdit*>(editor.table()->indexWidget(editor.table()->currentIndex())));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().first().toInt(), 3);
        // A new cell holds an empty string, which is a value, unlike the invalid QVariant of a
        // cell whose values differ.
        QCOMPARE(editor.data(3, 1), QVariant(QString()));
    }

    void moveAndRemove()
    {
        TableEditorWidget editor;
        fill(editor);
        editor.setData(0, 1, QVariant());  // a cell whose values differ moves with its row
        QSignalSpy moved(&editor, &TableEditorWidget::rowMoved);
        QSignalSpy removed(&editor, &TableEditorWidget::rowRemoved);
        editor.table()->selectRow(0);

        // Rows 0 and 1 trade places: "0:0" and the cell without a value arrive in row 1, "1:1"
        // goes up to row 0, and initialRows turns from 0, 1, 2 into 1, 0, 2.
        editor.downButton()->click();
        QCOMPARE(editor.data(1, 0), QVariant(QStringLiteral("0:0")));
        QCOMPARE(editor.data(1, 1), QVariant());
        QCOMPARE(editor.data(0, 1), QVariant(QStringLiteral("1:1")));
        QCOMPARE(editor.initialRows, (QList<int>{1, 0, 2}));
        QCOMPARE(editor.table()->currentRow(), 1);
        // The selection must follow the row: two indexes, one for each column, both in row 1.
        QModelIndexList selected = editor.table()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 2);
        for (QModelIndex const& index : selected)
            QCOMPARE(index.row(), 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first(), (QList<QVariant>{0, 1}));

        editor.upButton()->click();
        QCOMPARE(editor.initialRows, (QList<int>{0, 1, 2}));
        QCOMPARE(editor.table()->currentRow(), 0);

        // The last row cannot move down.
        editor.table()->selectRow(2);
        // The slot is called directly because the down button is disabled on the last row and
        // click() does nothing on a disabled button. The count stays at 2, from the one move down
        // and the one up.
        editor.onDownButtonClicked();
        QCOMPARE(moved.count(), 2);
        QCOMPARE(editor.data(2, 0), QVariant(QStringLiteral("2:0")));

        editor.removeButton()->click();
        QCOMPARE(editor.table()->rowCount(), 2);
        QCOMPARE(editor.initialRows, (QList<int>{0, 1}));
        QCOMPARE(removed.count(), 1);
        // The signal carries the number the row had before removal, 2, although the table now ends
        // at row 1.
        QCOMPARE(removed.first().first().toInt(), 2);
    }

    void differentCell()
    {
        TableEditorWidget editor;
        fill(editor);
        editor.setData(1, 0, QVariant());
        QCOMPARE(editor.data(1, 0), QVariant());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        // Drawn greyed with the text "different".
        auto* delegate = qobject_cast<TableEditorDelegate*>(editor.table()->itemDelegate());
        QVERIFY(delegate);
        // Asking the delegate for its style option shows what would be painted without comparing
        // pixels.
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 100, 20);
        delegate->initStyleOption(&option, editor.table()->model()->index(1, 0));
        QCOMPARE(option.text, QStringLiteral("different"));
        QVERIFY(option.features & QStyleOptionViewItem::HasDisplay);
        // The grey is the table's disabled text colour placed in the active group, so the cell
        // looks greyed while it can still be edited.
        QCOMPARE(option.palette.color(QPalette::Active, QPalette::Text),
                 editor.table()->palette().color(QPalette::Disabled, QPalette::Text));

        // Opening and closing its editor untouched keeps it without item.
        QSignalSpy edited(&editor, &TableEditorWidget::rowEdited);
        editor.table()->setCurrentCell(1, 0);
        editor.editButton()->click();
        auto* lineEdit = qobject_cast<QLineEdit*>(delegate->currentEditor());
        QVERIFY(lineEdit);
        QVERIFY(lineEdit->text().isEmpty());
        delegate->acceptEditor();
        QCOMPARE(editor.data(1, 0), QVariant());
        // Accepting an untouched editor still leaves one rowEdited, so a receiver cannot take the
        // signal as proof of a changed value.
        QCOMPARE(edited.count(), 1);

        // Typing into it writes the value.
        editor.editButton()->click();
        // Each edit has its own editor, so the pointer is fetched again rather than kept from the
        // accepted one.
        lineEdit = qobject_cast<QLineEdit*>(delegate->currentEditor());
        QVERIFY(lineEdit);
        lineEdit->setText(QStringLiteral("Pia Lund"));
        delegate->acceptEditor();
        QCOMPARE(editor.data(1, 0), QVariant(QStringLiteral("Pia Lund")));
        QCOMPARE(edited.count(), 2);
        QCOMPARE(edited.last().first().toInt(), 1);

        // An invalid value empties a filled cell again.
        editor.setData(1, 0, QVariant());
        QCOMPARE(editor.data(1, 0), QVariant());
        // The item written by the edit must be gone, not merely blank, since a blank item would
        // read back as a value.
        QVERIFY(!editor.table()->item(1, 0));
    }
};

BRINDLE_TEST(TestTableEditorWidget)
#include "TestTableEditorWidget.moc"
