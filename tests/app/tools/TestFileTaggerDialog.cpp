/*
 * Opens the tagging dialog over files held in memory, works it through its own buttons, edits and
 * combo boxes, and compares the preview table, the dialog's entries and, after accept(), the
 * files' tags and the undo stack. The dialog gets no arguments, so the Fixture, which inserts and
 * selects the files, has to be built first. The source buttons decide how paths are cut into
 * cells; the simple mode then gives a field to a whole column, while the advanced mode paints
 * fields onto cells. Column 0 of the preview holds the file name, so column n of the split is
 * column n + 1 of the table.
 */
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "app/tools/FileTaggerDialog.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/script/ScriptTestFiles.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QItemSelectionModel>
#include <QtTest/QtTest>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

namespace {

// Loaded files on the given paths (in memory), the artist "Old" on each, all of them selected
// (two cells per file).
struct Fixture
{
    TestMainWindow window;
    // Kept in the order of the given paths. The preview sorts by path, so an index here need not
    // be the row in the table.
    QList<AudioFile*> files;

    explicit Fixture(QStringList const& paths)
        : window({ModelDataType::fileAttribute(int(FileAttributeType::FileName)), ModelDataType::tagItem(int(TagItemType::Title)),
                  ModelDataType::tagItem(int(TagItemType::Artist))})
    {
        for (QString const& path : paths)
            files.append(ScriptTestFiles::file(path, {{TagItemType::Artist, QStringLiteral("Old")}}, nullptr));
        AppTestUtil::insertAudioFiles(&window, files);
        window.selectAll();
    }
    // The fixture leaves one entry on the stack before a dialog opens. A count of 1 after accept()
    // therefore means that the dialog recorded nothing, and 2 that all its changes went into one
    // operation.
    int undoCount() { return window.operationQueue()->undoStack().size(); }
    // Takes the file's index in the fixture, not its row in the preview.
    QString value(int i, TagItemType type) const { return files.at(i)->tag(AudioTagType::All)->tagString(type); }
};

// A cell without an item gives "-" and an item without text gives "", so a comparison tells a
// missing item from an empty one.
QStringList row(ExtTableWidget* table, int r)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("-"));
    return cells;
}

// Relies on a header item in each column, since the result is dereferenced directly. Index 0 is
// the file name's column.
QStringList headers(ExtTableWidget* table)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << table->horizontalHeaderItem(c)->text();
    return texts;
}

// Chooses the type in the combo box of the column as the user does.
void choose(FileTaggerDialog& dialog, int column, TagItemType type)
{
    // The column counts the cells of the split from 0 and leaves out the file name: column 1 here
    // has its header at index 2 of the table.
    ModelDataTypeComboBox* combo = dialog.simpleEntries.at(column).comboBox;
    QStandardItem* item = DataTypeModel::itemForDataType(combo->dataTypeModel()->invisibleRootItem(),
                                                         ModelDataType::tagItem(int(type)));
    // A failure leaves only this helper. The calling test is marked as failed but runs on.
    QVERIFY(item);
    combo->setCurrentModelIndex(item->index());
    // QComboBox emits activated only when the user picks an entry, not when code sets the index,
    // so it is emitted by hand for the dialog to react as to a real choice.
    emit combo->activated(combo->currentIndex());
}

// The point is in the viewport's coordinates, so mouse events have to go to the viewport and not
// to the table itself.
QPoint cellCenter(ExtTableWidget* table, int r, int c)
{
    return table->visualItemRect(table->item(r, c)).center();
}

// Gives each notification as "type:text" and keeps their order, so comparing the list also checks
// the order in which the dialog reports them.
QStringList notifications(FileTaggerDialog const& dialog)
{
    QStringList texts;
    for (UserNotification const& notification : dialog.inputStatus().notifications)
        texts << QStringLiteral("%1:%2").arg(int(notification.type)).arg(notification.text);
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one of the same name without the ending. The tests declare the Fixture before the dialog, so the
// dialog is destroyed first, while the window and its files still exist.
class TestFileTaggerDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, ahead of all test functions, so the program is set up before the
    // first window or dialog is made.
    void initTestCase() { AppTestUtil::initProgram(); }

    void defaults()
    {
        Fixture f({"/m/B - Two.mp3", "/m/a - One.mp3"});
        FileTaggerDialog dialog;
        QVERIFY(dialog.widgets().autoSplitButton->isEnabled());
        QVERIFY(dialog.widgets().autoSplitButton->isChecked());
        QCOMPARE(dialog.widgets().characterEdit->text(), QStringLiteral("-"));
        QVERIFY(!dialog.widgets().characterEdit->isEnabled());
        QVERIFY(!dialog.widgets().formatPatternEdit->isEnabled());
        QCOMPARE(dialog.autoSplitResult.size(), 2);
        // The checks from here on see the character split, whose default "-" cuts "a - One" into
        // "a" and "One".
        dialog.widgets().characterSplitButton->click();
        QVERIFY(dialog.widgets().characterEdit->isEnabled());
        QVERIFY(dialog.widgets().simpleButton->isChecked());
        QCOMPARE(dialog.widgets().interpretationStack->currentIndex(), 0);
        // Sorted by path with the locale's order (a before B), one row per file however many
        // cells of it are selected.
        QCOMPARE(dialog.widgets().previewTable->rowCount(), 2);
        // Comparing character codes would put "B" (66) before "a" (97), so this order shows that
        // the sorting follows the locale. The folder "m" makes the first cell.
        QCOMPARE(row(dialog.widgets().previewTable, 0), (QStringList{"a - One.mp3", "m", "a", "One"}));
        QCOMPARE(row(dialog.widgets().previewTable, 1), (QStringList{"B - Two.mp3", "m", "B", "Two"}));
        QCOMPARE(headers(dialog.widgets().previewTable), (QStringList{"File name", "Column 1", "Column 2", "Column 3"}));
        QCOMPARE(dialog.advancedEntries.size(), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(dialog.advancedEntries.at(i).color, FileTaggerDialog::palette().at(i));
        // Other tests pick these entries by index: 0 is the title, 1 the artist and 4 the track
        // number. A new order of the defaults would break them.
        QCOMPARE(dialog.advancedEntries.at(0).type, TagItemType::Title);
        QCOMPARE(dialog.palette().first(), QColor(Qt::red));
        QCOMPARE(dialog.palette().last(), QColor(Qt::darkYellow));
        QVERIFY(dialog.advancedEntries.at(0).radioButton->isChecked());
        QCOMPARE(dialog.brushCursor.hotSpot(), QPoint(2, 31));
        QVERIFY(dialog.sizeHint().width() >= 1200 && dialog.sizeHint().height() >= 800);
    }

    // The automatic split cuts the names of all files together: the folders farthest first, then
    // the file name's segments, texts composed; it is made once and shown again unchanged.
    void automaticSplit()
    {
        // The paths are deliberately out of order: file 0 of the fixture, "02 - Blue Sky", lands
        // in row 1 of the preview. The third path writes its accented letters as a plain e
        // followed by a combining accent.
        Fixture f({"/Music/Kestrel/Night Garden/02 - Blue Sky.mp3", "/Music/Kestrel/Night Garden/01 - Lanterns.mp3",
                   QStringLiteral("/Music/Kestrel/Night Garden/03 - Cafe\u0301 Ame\u0301lie.mp3")});
        FileTaggerDialog dialog;
        QStringList const first{"01 - Lanterns.mp3", "Music", "Kestrel", "Night Garden", "01", "Lanterns"};
        QCOMPARE(row(dialog.widgets().previewTable, 0), first);
        QCOMPARE(row(dialog.widgets().previewTable, 1), (QStringList{"02 - Blue Sky.mp3", "Music", "Kestrel", "Night Garden", "02", "Blue Sky"}));
        QCOMPARE(dialog.autoSplitResult.at(2).mid(0, 3), (QStringList{"Music", "Kestrel", "Night Garden"}));
        // The path holds e and U+0301, two characters, while the cell must hold the single U+00E9.
        // Both look the same on screen but compare as different strings.
        QCOMPARE(dialog.splitResult.at(2).last(), QStringLiteral("Caf\u00e9 Am\u00e9lie"));
        // A copy of the rows to compare with later, after the dialog has been switched to another
        // split and back.
        QList<QStringList> const automatic = dialog.autoSplitResult;
        dialog.widgets().characterSplitButton->click();
        // Cutting at "-" happens to give the same cells for these names, so the row alone does not
        // tell the two ways of splitting apart.
        QCOMPARE(dialog.splitResult.at(0), (QStringList{"Music", "Kestrel", "Night Garden", "01", "Lanterns"}));
        dialog.widgets().autoSplitButton->click();
        QCOMPARE(dialog.autoSplitResult, automatic);
        QCOMPARE(row(dialog.widgets().previewTable, 0), first);
        // Cells 0 to 2 are the three folders and 3 is the number, so column 4 holds the title.
        choose(dialog, 4, TagItemType::Title);
        dialog.accept();
        // File 0 gets the text of row 1. Writing by row number instead of by file would swap the
        // first two titles.
        QCOMPARE(f.value(0, TagItemType::Title), QStringLiteral("Blue Sky"));
        QCOMPARE(f.value(1, TagItemType::Title), QStringLiteral("Lanterns"));
    }

    // The pieces of one folder name stay in the order they are written.
    void automaticSplitKeepsFolderNameOrder()
    {
        // The folder name itself contains the separator, so it yields two cells: "Kestrel" has to
        // come before "Night Garden", although the levels are walked as whole folders.
        Fixture f({"/Music/Kestrel - Night Garden/01 - Lanterns.mp3", "/Music/Kestrel - Night Garden/02 - Blue Sky.mp3"});
        FileTaggerDialog dialog;
        QCOMPARE(dialog.splitResult.at(1), (QStringList{"Music", "Kestrel", "Night Garden", "02", "Blue Sky"}));
    }

    // A tag field belongs to one column at a time; "[empty]" leaves a column out.
    void oneColumnPerType()
    {
        // The cells are "m", "x", "y" and "z", hence four columns beside the file name.
        Fixture f({"/m/x - y - z.mp3"});
        FileTaggerDialog dialog;
        dialog.widgets().characterSplitButton->click();
        choose(dialog, 1, TagItemType::Artist);
        QCOMPARE(headers(dialog.widgets().previewTable).at(2), QStringLiteral("Artist"));
        // A header that names a chosen field is set in bold.
        QCOMPARE(dialog.widgets().previewTable->horizontalHeaderItem(2)->font().weight(), 75);
        // Choosing the artist a second time moves it: column 1 loses its type, its combo box no
        // longer shows a tag field, and its header goes back to the numbered "Column 2".
        choose(dialog, 3, TagItemType::Artist);
        QCOMPARE(dialog.simpleEntries.at(1).type, FileTaggerDialog::noType);
        QVERIFY(dialog.simpleEntries.at(1).comboBox->currentDataType().category != ModelDataTypeCategory::TagItemTypeCategory);
        QCOMPARE(headers(dialog.widgets().previewTable).mid(1), (QStringList{"Column 1", "Column 2", "Column 3", "Artist"}));
    }

    // The format pattern names the fields itself: the combo boxes and the advanced mode are off.
    void formatPatternMode()
    {
        Fixture f({"/m/Mira - Lune.mp3"});
        FileTaggerDialog dialog;
        // The advanced mode is switched on first, so that choosing the format pattern has to bring
        // the dialog back to the simple page.
        dialog.widgets().advancedButton->click();
        QCOMPARE(dialog.widgets().interpretationStack->currentIndex(), 1);
        dialog.widgets().formatPatternButton->click();
        dialog.widgets().formatPatternEdit->setText(QStringLiteral("%artist% - %title%"));
        QVERIFY(dialog.widgets().simpleButton->isChecked());
        QVERIFY(!dialog.widgets().advancedButton->isEnabled());
        QCOMPARE(dialog.widgets().interpretationStack->currentIndex(), 0);
        QVERIFY(!dialog.simpleEntries.at(0).comboBox->isEnabled());
        // The pattern has no path separator and so covers the base name alone. That is why the
        // folder "m" makes no cell here, unlike in the splitting modes.
        QCOMPARE(row(dialog.widgets().previewTable, 0), (QStringList{"Mira - Lune.mp3", "Mira", "Lune"}));
        QCOMPARE(headers(dialog.widgets().previewTable).mid(1), (QStringList{"Artist", "Title"}));
        dialog.accept();
        QCOMPARE(f.value(0, TagItemType::Artist), QStringLiteral("Mira"));
        QCOMPARE(f.value(0, TagItemType::Title), QStringLiteral("Lune"));
        // Artist and title of the file are changed together in one undo step on top of the
        // fixture's entry.
        QCOMPARE(f.undoCount(), 2);
    }

    // The preview's columns fit their texts as resizing them to their contents does (the widest
    // text or the header, whichever is wider), and every text is painted whole: it fits the
    // cell without its grid line and the margins the style draws on either side. Some texts'
    // advances have a fraction below one half ("A rather long title of a song.mp3" here). The
    // columns fit again when the table's font changes.
    void columnsFitTheirTexts()
    {
        // The second file has one cell more than the first ("m", "Someone", "B" against "m" and
        // the long title), so the first row has no text for the last column.
        Fixture f({"/m/A rather long title of a song.mp3", "/m/Someone - B.mp3"});
        FileTaggerDialog dialog;
        dialog.widgets().characterSplitButton->click();
        dialog.show();
        dialog.widgets().characterEdit->setText(QStringLiteral("-"));
        ExtTableWidget* table = dialog.widgets().previewTable;
        // The widths are read before anything else, because resizeColumnsToContents() further down
        // overwrites them. A failed check leaves only this lambda, so the argument names the pass
        // in the message.
        auto check = [table](char const* when) {
            QList<int> fitted;
            for (int c = 0; c < table->columnCount(); ++c)
                fitted << table->columnWidth(c);
            // Item views keep a text margin of PM_FocusFrameHMargin plus one pixel on each side of
            // a cell, hence twice the sum.
            int const margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
            QFontMetrics const metrics(table->font());
            for (int c = 0; c < table->columnCount(); ++c) {
                for (int r = 0; r < table->rowCount(); ++r) {
                    QString const text = table->item(r, c) ? table->item(r, c)->text() : QString();
                    int const room = table->columnWidth(c) - (table->showGrid() ? 1 : 0) - margin;
                    // elidedText() hands the text back unchanged only if it fits the room.
                    // Comparing whole-pixel advances would miss a fraction: a width of 200.4
                    // rounds to 200, yet the text does not fit into 200 pixels.
                    QVERIFY2(metrics.elidedText(text, Qt::ElideRight, room) == text,
                             qPrintable(QStringLiteral("%1: \"%2\" in %3 px").arg(when, text).arg(room)));
                }
            }
            // Qt's own fitting now sets the widths that the saved ones are compared with.
            LayoutUtil::resizeColumnsToContents(table);
            for (int c = 0; c < table->columnCount(); ++c) {
                if (!table->isColumnHidden(c))
                    QVERIFY2(fitted.at(c) == table->columnWidth(c),
                             qPrintable(QStringLiteral("%1: column %2: %3, not %4")
                                            .arg(when).arg(c).arg(fitted.at(c)).arg(table->columnWidth(c))));
            }
            // Column 1 holds just "m" and column 2 the long title. This fails if the columns
            // merely share one default width.
            QVERIFY(fitted.at(2) > fitted.at(1));
        };
        check("shown");
        QFont larger = table->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        // No event loop runs between this call and the check, so the columns have to be fitted
        // again as part of the font change.
        table->setFont(larger);
        check("larger font");
    }

    // Switching between modes with different column counts keeps the entries and their types.
    void modesBackAndForth()
    {
        // The hyphens give five cells: "a" and "b" from the folder, "c", "d" and "e" from the
        // name.
        Fixture f({"/a-b/c-d-e.mp3"});
        FileTaggerDialog dialog;
        dialog.widgets().characterSplitButton->click();
        QCOMPARE(dialog.columnCount, 5);
        choose(dialog, 4, TagItemType::Title);
        dialog.widgets().regexPatternButton->click();
        // Two capturing groups give two columns, whatever the number of pieces before.
        dialog.widgets().regexPatternEdit->setText(QStringLiteral("(c)-(d)"));
        QCOMPARE(dialog.columnCount, 2);
        // Entries beyond the current column count are hidden and not removed. They carry the
        // chosen types over to the next mode with more columns.
        QCOMPARE(dialog.simpleEntries.size(), 5);
        // The dialog is not shown in this test, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the box would appear if the dialog were.
        QVERIFY(!dialog.simpleEntries.at(4).comboBox->isVisibleTo(&dialog));
        dialog.widgets().characterSplitButton->click();
        QCOMPARE(dialog.columnCount, 5);
        QVERIFY(dialog.simpleEntries.at(4).comboBox->isVisibleTo(&dialog));
        QCOMPARE(dialog.simpleEntries.at(4).type, TagItemType::Title);
        QCOMPARE(headers(dialog.widgets().previewTable).at(5), QStringLiteral("Title"));
    }

    // Where several messages apply they come in a fixed order: path separator, capturing groups,
    // invalid expression, painting hint.
    void inputStatus_data()
    {
        QTest::addColumn<int>("mode"); // 0 automatic, 1 characters, 2 format, 3 split expression, 4 pattern expression
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QStringList>("expected"); // type:text, 0 info, 2 error
        QString const separator = QStringLiteral("0:You can use / as path separator within the pattern text.");
        QString const groups = QStringLiteral("0:Use capturing groups (round brackets) within the pattern text to define those parts which should be included within the result.");
        QString const invalid = QStringLiteral("2:The current pattern text is not a valid regular expression.");
        QString const paint = QStringLiteral("0:Click on the cells and column headers of the table to paint them.");
        QTest::newRow("automatic") << 0 << "" << false << QStringList{};
        QTest::newRow("automatic, advanced") << 0 << "" << true << QStringList{paint};
        QTest::newRow("characters") << 1 << "" << false << QStringList{};
        QTest::newRow("characters, advanced") << 1 << "" << true << QStringList{paint};
        QTest::newRow("format") << 2 << "%title" << false << QStringList{separator};
        QTest::newRow("split expression") << 3 << "a+" << false << QStringList{};
        // A broken expression does not suppress the painting hint: the error comes first and the
        // hint of the advanced mode follows.
        QTest::newRow("split expression, invalid") << 3 << "a(" << true << QStringList{invalid, paint};
        QTest::newRow("pattern expression") << 4 << "(a)/(b)" << false << QStringList{separator, groups};
        QTest::newRow("pattern expression, invalid") << 4 << "(a" << false << QStringList{separator, groups, invalid};
    }

    void inputStatus()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(bool, advanced);
        QFETCH(QStringList, expected);
        Fixture f({"/m/a.mp3"});
        FileTaggerDialog dialog;
        if (advanced)
            dialog.widgets().advancedButton->click();
        // The mode number of the data row indexes both this array and the one of the edits, so the
        // two must keep the same order.
        QRadioButton* buttons[] = {dialog.widgets().autoSplitButton, dialog.widgets().characterSplitButton, dialog.widgets().formatPatternButton, dialog.widgets().regexSplitButton,
                                   dialog.widgets().regexPatternButton};
        QLineEdit* edits[] = {nullptr, dialog.widgets().characterEdit, dialog.widgets().formatPatternEdit, dialog.widgets().regexSplitEdit, dialog.widgets().regexPatternEdit};
        buttons[mode]->click();
        // The automatic split has no edit and ignores the row's text.
        if (edits[mode])
            edits[mode]->setText(text);
        QCOMPARE(notifications(dialog), expected);
        // Works out the expected state from the text: in these rows an expression is invalid
        // exactly when it has an opening bracket but no closing one. "a(" disables the button,
        // "(a)/(b)" and "a+" do not. A row that is invalid for another reason would need a
        // different rule.
        QCOMPARE(dialog.okButton->isEnabled(), !text.contains(QLatin1Char('(')) || text.contains(QLatin1Char(')')));
    }

    // Painting: a press paints the cell under the mouse, a drag the cells it passes, a header click
    // the whole column; the eraser takes paint away; column 0 never takes paint.
    void painting()
    {
        Fixture f({"/m/1-A-x.mp3", "/m/2-B-y.mp3", "/m/3-C-z.mp3"});
        FileTaggerDialog dialog;
        dialog.widgets().characterSplitButton->click();
        // The mouse positions come from the laid-out table, so the dialog needs a size and an
        // exposed window before any cell centre is computed.
        dialog.resize(1200, 800);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.widgets().advancedButton->click();
        ExtTableWidget* table = dialog.widgets().previewTable;
        QWidget* viewport = table->viewport();
        // Column 2 (the number) as track number, by a press and a drag down the column.
        dialog.advancedEntries.at(4).radioButton->click();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, cellCenter(table, 0, 2));
        // Built by hand to state that the left button is held during the move. For a move the
        // changed button is NoButton, and the held ones follow as a separate argument.
        QMouseEvent move(QEvent::MouseMove, cellCenter(table, 1, 2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, cellCenter(table, 1, 2));
        // The painted cells leave out the file name, so table column 2 is index 1. The value is
        // the index of the entry that painted the cell, and -1 means no paint.
        QCOMPARE(dialog.paintedCells.at(0).at(1), 4);
        QCOMPARE(dialog.paintedCells.at(1).at(1), 4);
        QCOMPARE(dialog.paintedCells.at(2).at(1), -1);
        QCOMPARE(table->item(0, 2)->background().color(), dialog.advancedEntries.at(4).color);
        QCOMPARE(table->item(0, 2)->toolTip(), QStringLiteral("Track number"));
        // The whole column 3 as artist, by its header; the header of column 0 paints nothing.
        dialog.advancedEntries.at(1).radioButton->click();
        // The signal is emitted directly in place of a real click on the header section.
        emit table->horizontalHeader()->sectionClicked(3);
        emit table->horizontalHeader()->sectionClicked(0);
        QCOMPARE(dialog.paintedCells.at(2).at(2), 1);
        QCOMPARE(table->item(0, 0)->background().style(), Qt::NoBrush);
        // The eraser takes the artist of row 1 back.
        dialog.widgets().eraserButton->click();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCenter(table, 1, 3));
        // Only this one cell of the painted column is cleared; the artist in rows 0 and 2 is still
        // written on accept.
        QCOMPARE(dialog.paintedCells.at(1).at(2), -1);
        QCOMPARE(table->item(1, 3)->toolTip(), QString());
        // Without a button held a move paints nothing, but shows the brush over a cell.
        dialog.advancedEntries.at(0).radioButton->click();
        QMouseEvent hover(QEvent::MouseMove, cellCenter(table, 2, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &hover);
        QCOMPARE(dialog.paintedCells.at(2).at(0), -1);
        QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor);

        // The names begin with 1, 2 and 3 in the given order, so here the fixture's indexes and
        // the table's rows agree.
        dialog.accept();
        QCOMPARE(f.value(0, TagItemType::TrackNumber), QStringLiteral("1"));
        QCOMPARE(f.value(1, TagItemType::TrackNumber), QStringLiteral("2"));
        // The drag ended at row 1, so this file's number was not painted and its field stays
        // empty.
        QCOMPARE(f.value(2, TagItemType::TrackNumber), QString());
        QCOMPARE(f.value(0, TagItemType::Artist), QStringLiteral("A"));
        // An unpainted cell leaves the field alone; erasing paint does not clear the tag.
        QCOMPARE(f.value(1, TagItemType::Artist), QStringLiteral("Old"));
        QCOMPARE(f.value(2, TagItemType::Artist), QStringLiteral("C"));
        // All three files are changed by a single undo step.
        QCOMPARE(f.undoCount(), 2);
    }

    // Paint stays at its place while the split changes.
    void paintSurvivesResplit()
    {
        Fixture f({"/m/a-b-c.mp3"});
        FileTaggerDialog dialog;
        dialog.widgets().characterSplitButton->click();
        dialog.widgets().advancedButton->click();
        emit dialog.widgets().previewTable->horizontalHeader()->sectionClicked(3);
        // Nothing was picked after opening, so the first entry, index 0, does the painting. Table
        // column 3 is the cell "b", index 2.
        QCOMPARE(dialog.paintedCells.at(0).at(2), 0);
        // No "x" occurs in the name, so only "m" and "a-b-c" are left and the painted column is
        // out of range for a while.
        dialog.widgets().characterEdit->setText(QStringLiteral("x"));
        QCOMPARE(dialog.columnCount, 2);
        dialog.widgets().characterEdit->setText(QStringLiteral("-"));
        QCOMPARE(dialog.widgets().previewTable->item(0, 3)->background().color(), dialog.advancedEntries.at(0).color);
    }

    // Values equal to the current ones record nothing; a value the field refuses is left out.
    void acceptWithoutChange()
    {
        // Cell 1 is "Old", the artist the fixture already set, and cell 2 is "x", which is no
        // track number. Neither leads to a change.
        Fixture f({"/m/Old - x.mp3"});
        FileTaggerDialog dialog;
        dialog.widgets().characterSplitButton->click();
        choose(dialog, 1, TagItemType::Artist);
        choose(dialog, 2, TagItemType::TrackNumber);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(f.undoCount(), 1);
        QCOMPARE(f.value(0, TagItemType::TrackNumber), QString());
    }

    // The palette runs out after the twelve defaults; a changed colour frees its palette colour.
    void colours()
    {
        Fixture f({"/m/a.mp3"});
        FileTaggerDialog dialog;
        dialog.widgets().characterSplitButton->click();
        // The twelve entries use up the twelve palette colours, so the next one has to come from
        // outside the palette.
        QColor const random = dialog.nextAvailableColor();
        QVERIFY(!FileTaggerDialog::palette().contains(random));
        QCOMPARE(random.alpha(), 255);
        ScriptedUserPrompt prompt;
        // The handler stands in for the user whenever a modal dialog comes up, and its return
        // value is the dialog's result. Anything but a colour dialog is rejected.
        prompt.dialogHandler = [](QDialog* dialog) {
            auto* colors = qobject_cast<QColorDialog*>(dialog);
            if (!colors)
                return int(QDialog::Rejected);
            colors->setCurrentColor(QColor(1, 2, 3));
            colors->accept();
            return int(QDialog::Accepted);
        };
        dialog.advancedEntries.at(2).colorButton->click();
        QCOMPARE(dialog.advancedEntries.at(2).color, QColor(1, 2, 3));
        QVERIFY(dialog.advancedEntries.at(2).radioButton->styleSheet().contains(QLatin1String("#010203")));
        // Entry 2 had the palette's blue. With its colour changed to (1, 2, 3), blue is no longer
        // in use and is offered next.
        QCOMPARE(dialog.nextAvailableColor(), QColor(Qt::blue));
        // Cancel keeps the colour.
        prompt.dialogHandler = nullptr;
        dialog.advancedEntries.at(2).colorButton->click();
        QCOMPARE(dialog.advancedEntries.at(2).color, QColor(1, 2, 3));
    }

    // "Add items" offers only fields without a colour and adds the checked ones.
    void addItems()
    {
        Fixture f({"/m/a.mp3"});
        FileTaggerDialog dialog;
        dialog.widgets().characterSplitButton->click();
        ScriptedUserPrompt prompt;
        // Starts as true so that the check below also fails if the handler never runs or finds no
        // tree view.
        bool offeredTitle = true;
        prompt.dialogHandler = [&offeredTitle](QDialog* dialog) {
            auto* view = dialog->findChild<ModelDataTypeTreeView*>();
            if (!view)
                return int(QDialog::Rejected);
            offeredTitle = view->itemForDataType(ModelDataType::tagItem(int(TagItemType::Title))) != nullptr;
            view->setChecked(view->itemForDataType(ModelDataType::tagItem(int(TagItemType::Composer))), true);
            return int(QDialog::Accepted);
        };
        dialog.widgets().addButton->click();
        QVERIFY(!offeredTitle);
        QCOMPARE(dialog.advancedEntries.size(), 13);
        QCOMPARE(dialog.advancedEntries.last().type, TagItemType::Composer);
        // Adding a field does not select it for painting.
        QVERIFY(!dialog.advancedEntries.last().radioButton->isChecked());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// at the end, after the declaration.
BRINDLE_TEST(TestFileTaggerDialog)
#include "TestFileTaggerDialog.moc"
