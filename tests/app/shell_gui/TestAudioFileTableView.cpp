#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/OperationQueue.h"
#include "app/shell/AudioFileTableDelegate.h"
#include "app/shell/AudioFileTableView.h"
#include "tests/app/shell_gui/StandInTableEditors.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ModelColumns.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QMimeData>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <memory>

namespace {

using ModelColumns::title;
using ModelColumns::artist;
using ModelColumns::album;
using ModelColumns::trackNumber;
using ModelColumns::fileName;

using Cells = QList<QPoint>; // x = column, y = row

// The view with its protected entry points open to the tests.
class OpenTableView : public AudioFileTableView
{
public:
    using AudioFileTableView::AudioFileTableView;
    using AudioFileTableView::edit;
};

} // namespace

// Lets Cells be a column type of the data table in editRouting_data(). The macro specialises a Qt
// template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Cells)

// The file table over the real table model and proxy: the selection both ways with its row
// highlight, where editing starts, the Tab walk between cell editors, the column widths, the
// header menu and dropped files.
class TestAudioFileTableView : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The view is built after the data, model, proxy and queue and so destroyed before them.
        // The model alone is set up in the constructor, because its columns are a parameter.
        AudioFileModelData data;
        AudioFileModel model;
        AudioFileProxyModel proxy{&model};
        OperationQueue queue;
        ScriptedUserPrompt prompt;
        // Title and artist are edited in place; album only in the dialog; the track number has no
        // editor at all.
        StandInTableEditors editors{{TagItemType::Title, TagItemType::Artist, TagItemType::Album}};
        OpenTableView view{&queue, &proxy, nullptr};
        QStringList dialogs;

        // With the default columns, file name is 0, title 1, artist 2, album 3 and track number 4;
        // the cell positions in the tests rely on this. Zero rows give an empty table.
        explicit Fixture(int rows = 3, QList<ModelDataType> const& columns = {fileName, title, artist, album, trackNumber})
            : model(&data, columns)
        {
            QStringList specs;
            // The number is padded to three digits so that text order equals number order: file 7
            // becomes "Song 007" and sorts before "Song 010".
            for (int i = 0; i < rows; ++i)
                specs << QStringLiteral("Harbour Lights||Ana Harrow||Song %1").arg(i, 3, 10, QLatin1Char('0'));
            data.insert(AppTestUtil::taggedFiles(specs, nullptr));
            // Notes a dialog as "objectName:windowTitle", for example "single:Edit title", or
            // "multi:" when the title is empty. Answering Rejected means that no dialog edit is
            // carried out.
            prompt.dialogHandler = [this](QDialog* dialog) {
                dialogs << dialog->objectName() + QLatin1Char(':') + dialog->windowTitle();
                return int(QDialog::Rejected);
            };
            view.resize(900, 300);
            view.show();
        }

        QModelIndex cell(int row, int column) const { return proxy.index(row, column); }
        // Needs at least one cell, as the first one becomes the current cell, where a key press
        // starts editing. NoUpdate keeps that step from changing the selection just made. A QPoint
        // is (column, row), so its parts are swapped for cell().
        void select(Cells const& cells)
        {
            view.selectionModel()->clearSelection();
            for (QPoint const& c : cells)
                view.selectionModel()->select(cell(c.y(), c.x()), QItemSelectionModel::Select);
            view.selectionModel()->setCurrentIndex(cell(cells.first().y(), cells.first().x()),
                                                   QItemSelectionModel::NoUpdate);
        }
        // Null when the cell has no editor open, which the tests also use to prove that editing
        // did not start.
        StandInEditor* editor(int row, int column) const
        {
            return qobject_cast<StandInEditor*>(view.indexWidget(cell(row, column)));
        }
    };

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        // Album is left out here although the Fixture lists it among its editors, and that
        // difference sends an album cell to the dialog.
        AudioFileModel::setInPlaceEditorLookup(
            [](TagItemType type) { return type == TagItemType::Title || type == TagItemType::Artist; });
    }

    void cleanupTestCase() { AudioFileModel::setInPlaceEditorLookup(nullptr); }

    // Qt Test gives this name no special meaning, unlike init() or initTestCase(), so it runs once
    // as a test of its own and does not prepare the others.
    void setUp()
    {
        Fixture f;
        // Keeps watching the proxy until the end of the test, so the sort below is checked as
        // well; a broken model rule counts as a test failure.
        QAbstractItemModelTester tester(&f.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QHeaderView const* header = f.view.horizontalHeader();
        QVERIFY(!header->stretchLastSection());
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(f.view.selectionBehavior(), QAbstractItemView::SelectItems);
        QVERIFY(qobject_cast<AudioFileTableDelegate*>(f.view.itemDelegate()));
        QVERIFY(f.view.acceptDrops());
        // Sorting through the header keeps the model sound.
        f.view.sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(f.proxy.index(0, 1).data().toString(), QStringLiteral("Song 002"));
    }

    void selectionHighlightsWholeRows()
    {
        Fixture f;
        QSignalSpy changed(&f.view, &AudioFileTableView::selectionChanged);
        // Nothing was selected before, so clearing is silent, and the current cell is set without
        // an update. That leaves one select() call and one signal.
        f.select({{2, 1}});
        QCOMPARE(changed.count(), 1);
        AudioFile const* selectedFile = f.proxy.audioFile(f.cell(1, 0));
        AudioFile const* otherFile = f.proxy.audioFile(f.cell(0, 0));
        // Only the artist cell of row 1 is selected, yet the highlight has to cover every column
        // of that file and none of the file in row 0.
        for (ModelDataType const& type : f.model.columns()) {
            QVERIFY(f.model.isHighlighted(AudioFileHighlightType::Selection, selectedFile, type));
            QVERIFY(!f.model.isHighlighted(AudioFileHighlightType::Selection, otherFile, type));
        }
        // Still the single range that was selected: the row highlight does not widen the selection
        // itself.
        QCOMPARE(f.view.itemSelection().size(), 1);
    }

    void selectionPushedByTheModelScrollsAndStaysQuiet()
    {
        Fixture f(300);
        QSignalSpy changed(&f.view, &AudioFileTableView::selectionChanged);
        // Rows 200 to 280 are 81 rows, far more than a view 300 pixels high can show, and they
        // start well below the first screen.
        QItemSelection const pushed(f.cell(200, 1), f.cell(280, 2));
        emit f.proxy.selectionChanged(pushed);
        // A selection that came from the model side must not be announced again by the view, or it
        // would be sent back to where it came from.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.view.itemSelection(), pushed);
        // The rectangle does not fit: its top-left corner is shown.
        QCOMPARE(f.view.rowAt(0) <= 200 && 200 <= f.view.rowAt(f.view.viewport()->height() - 1), true);
        // Row 250 lies inside the pushed rows, but the file name (column 0) lies outside the
        // pushed columns 1 and 2, so this again proves a highlight of the whole row.
        QVERIFY(f.model.isHighlighted(AudioFileHighlightType::Selection, f.proxy.audioFile(f.cell(250, 0)), fileName));
    }

    // Each row gives the selected cells, the key and the expected outcome: "in place", the noted
    // dialog, or an empty string when the key must do nothing.
    void editRouting_data()
    {
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        int const letter = Qt::Key_X;
        QTest::newRow("one title cell, Return") << Cells{{1, 0}} << int(Qt::Key_Return) << "in place";
        QTest::newRow("one title cell, F2") << Cells{{1, 2}} << int(Qt::Key_F2) << "in place";
        QTest::newRow("one title cell, a letter") << Cells{{1, 1}} << letter << "in place";
        QTest::newRow("title cells of three files, Return")
            << Cells{{1, 0}, {1, 1}, {1, 2}} << int(Qt::Key_Return) << "single:Edit title";
        QTest::newRow("title cells of two files, a letter") << Cells{{1, 0}, {1, 2}} << letter << "single:Edit title";
        // From here on the key matters. Where Return leads to the "multi" dialog, a letter opens
        // nothing, while cells of one title column lead to the "single" dialog with either key.
        QTest::newRow("title and artist, Return") << Cells{{1, 0}, {2, 0}} << int(Qt::Key_Return) << "multi:";
        QTest::newRow("title and artist, a letter") << Cells{{1, 0}, {2, 1}} << letter << "";
        QTest::newRow("one album cell without in-place editor")
            << Cells{{3, 0}} << int(Qt::Key_Return) << "single:Edit album";
        QTest::newRow("track number without any editor") << Cells{{4, 0}} << int(Qt::Key_Return) << "multi:";
        QTest::newRow("file name attribute, Return") << Cells{{0, 0}} << int(Qt::Key_Return) << "multi:";
        QTest::newRow("file name attribute, a letter") << Cells{{0, 1}} << letter << "";
    }

    void editRouting()
    {
        QFETCH(Cells, cells);
        QFETCH(int, key);
        QFETCH(QString, expected);
        Fixture f;
        f.select(cells);
        QTest::keyClick(&f.view, Qt::Key(key));
        StandInEditor* editor = f.editor(cells.first().y(), cells.first().x());
        // Checks both directions: an editor where one is expected, and none where a dialog or
        // nothing is expected.
        QCOMPARE(editor != nullptr, expected == QLatin1String("in place"));
        if (editor) {
            QVERIFY(f.dialogs.isEmpty());
            // A typed letter goes on to the editor and replaces the text, Return and F2 do not.
            QString const loaded = QStringLiteral("Song 00%1").arg(cells.first().y());
            // For row 2 the loaded text is "Song 002". The test key arrives without Shift, so the
            // typed letter is a small x.
            QCOMPARE(editor->text(), key == Qt::Key_X ? QStringLiteral("x") : loaded);
            return;
        }
        QCOMPARE(f.dialogs, expected.isEmpty() ? QStringList() : QStringList{expected});
        if (!expected.isEmpty()) {
            // Each table row is one file, so distinct rows are counted, not cells: title and
            // artist of row 0 make one file, three title cells in three rows make three.
            QSet<int> rows;
            for (QPoint const& c : cells)
                rows << c.y();
            QCOMPARE(f.editors.dialogCells.audioFiles().size(), rows.size());
        }
        QCOMPARE(f.queue.undoStack().size(), 0);
    }

    // Calls edit() directly with the double-click trigger, so the selection stays exactly as
    // select() left it and the refusal depends on that alone.
    void doubleClickStartsEditingInsideTheSelectionOnly()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.select({{1, 0}});
        // Outside the selection: refused.
        QVERIFY(!f.view.edit(f.cell(2, 1), QAbstractItemView::DoubleClicked, nullptr));
        QVERIFY(!f.editor(2, 1));

        // Inside: the editor opens and takes the press where the user clicked.
        QRect const rect = f.view.visualRect(f.cell(0, 1));
        // Twelve pixels from the left and halfway down the cell, in viewport coordinates.
        QPoint const clicked = rect.topLeft() + QPoint(12, rect.height() / 2);
        f.select({{1, 0}});
        QMouseEvent click(QEvent::MouseButtonDblClick, clicked, f.view.viewport()->mapToGlobal(clicked),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(f.view.edit(f.cell(0, 1), QAbstractItemView::DoubleClicked, &click));
        StandInEditor* editor = f.editor(0, 1);
        QVERIFY(editor);
        QCOMPARE(editor->presses.size(), 1);
        QCOMPARE(editor->mapTo(f.view.viewport(), editor->presses.first()), clicked);
    }

    // The walk goes through columns 1 and 2 row by row and wraps at both ends: Tab leads from (2,
    // 0) to (1, 1) and from (2, 2) to (1, 0), and Backtab goes the other way. Points are (column,
    // row).
    void tabWalksToTheNextEditableCell_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("next");
        // Columns: file name (not in place), title, artist, album and track number (not in place).
        QTest::newRow("to the right, over no editable cell") << QPoint(1, 0) << int(Qt::Key_Tab) << QPoint(2, 0);
        QTest::newRow("past the end of a row") << QPoint(2, 0) << int(Qt::Key_Tab) << QPoint(1, 1);
        QTest::newRow("last cell to the first") << QPoint(2, 2) << int(Qt::Key_Tab) << QPoint(1, 0);
        QTest::newRow("back from the first to the last") << QPoint(1, 0) << int(Qt::Key_Backtab) << QPoint(2, 2);
        QTest::newRow("back to the previous row") << QPoint(1, 1) << int(Qt::Key_Backtab) << QPoint(2, 0);
    }

    void tabWalksToTheNextEditableCell()
    {
        QFETCH(QPoint, start);
        QFETCH(int, key);
        QFETCH(QPoint, next);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.select({start});
        QTest::keyClick(&f.view, Qt::Key_Return);
        StandInEditor* editor = f.editor(start.y(), start.x());
        QVERIFY(editor);
        // Sent to the open editor, not to the view, since the walk starts from inside an edit.
        QTest::keyClick(editor, Qt::Key(key));
        QTRY_VERIFY(f.editor(next.y(), next.x()));
        QCOMPARE(f.view.currentIndex(), f.cell(next.y(), next.x()));
        // The old editor may close later than the new one opens, so this too is polled. Its text
        // was not touched, so leaving it must add no undo step.
        QTRY_VERIFY(!f.editor(start.y(), start.x()));
        QCOMPARE(f.queue.undoStack().size(), 0);
    }

    // With one row and only the title edited in place, the walk has no other cell to go to. Tab
    // then moves the cursor from column 1 to the track number in column 2. Return on such a cell
    // would open the "multi" dialog, as editRouting() shows, so the absence of a dialog is checked
    // too.
    void tabWithoutAnotherEditableCellMovesAsUsual()
    {
        Fixture f(1, {fileName, title, trackNumber});
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.select({{1, 0}});
        QTest::keyClick(&f.view, Qt::Key_Return);
        QVERIFY(f.editor(0, 1));
        QTest::keyClick(f.editor(0, 1), Qt::Key_Tab);
        QTRY_COMPARE(f.view.currentIndex(), f.cell(0, 2));
        QVERIFY(!f.editor(0, 2));
        // A move of the cursor, not a dialog.
        QVERIFY(f.dialogs.isEmpty());
    }

    void columnWidthsStayWithTheirDataType()
    {
        // Kept outside the inner block because the second table is measured with it. The block
        // ends the first Fixture before the second one is built.
        int charWidth = 0;
        {
            Fixture f(1);
            charWidth = f.view.fontMetrics().averageCharWidth();
            QCOMPARE(f.view.columnWidth(0), 40 * charWidth); // file name
            QCOMPARE(f.view.columnWidth(1), 25 * charWidth); // title
            // The track number's title is wider than its 10 characters: the title is not cut.
            QVERIFY(f.view.columnWidth(4) > 10 * charWidth);
            QCOMPARE(f.view.columnWidth(4), f.view.horizontalHeader()->sectionSizeHint(4));

            // The title moves from column 1 to column 2 and takes its 333 pixels along. Column 0
            // changes from file name to artist and gets the artist's 25 characters, not the 40
            // that stood there before.
            f.view.horizontalHeader()->resizeSection(1, 333);
            f.model.setColumns({artist, trackNumber, title});
            QCOMPARE(f.view.columnWidth(2), 333);
            QCOMPARE(f.view.columnWidth(0), 25 * charWidth);
        }
        // A new table (the next run) starts from the defaults again.
        Fixture f(1, {artist, trackNumber, title});
        // The same column order as after the change above, but the title is back at 25 characters:
        // the 333 pixels belonged to the first view only.
        QCOMPARE(f.view.columnWidth(2), 25 * charWidth);
    }

    // An empty table still has its columns, so a click can be over one; the commands are disabled
    // there because there are no rows.
    void headerMenu_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("overColumn");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("over a column") << 3 << true << true;
        QTest::newRow("right of the last column") << 3 << false << false;
        QTest::newRow("empty table") << 0 << true << false;
    }

    void headerMenu()
    {
        QFETCH(int, rows);
        QFETCH(bool, overColumn);
        QFETCH(bool, enabled);
        Fixture f(rows, {title, artist});
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // Has to outlive the open menu, which holds this very action and not a copy, as the
        // pointer comparison below shows.
        QAction changeColumns(QStringLiteral("Change columns"));
        f.view.menus()->setChangeColumnsAction(&changeColumns);
        QHeaderView* header = f.view.horizontalHeader();
        // Either 5 pixels into the first column or 20 pixels past the end of the last one, where
        // the header has no section.
        int const x = overColumn ? header->sectionViewportPosition(0) + 5 : header->length() + 20;
        f.view.onColumnContextMenu(QPoint(x, 5));
        // The call has returned while the menu is still open, so the menu does not block and can
        // be fetched as the active popup.
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QList<QAction*> const actions = menu->actions();
        QCOMPARE(actions.size(), 5);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Select this column"));
        QVERIFY(actions.at(3)->isSeparator());
        QCOMPARE(actions.at(4), &changeColumns);
        // Only the three column commands depend on the clicked place; the separator and the given
        // action are not part of this check.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(actions.at(i)->isEnabled(), enabled);
        if (enabled) {
            // The third command sorts in descending order, so "Song 002" of the three files comes
            // first. The first command then selects the column from row 0 to the last row.
            actions.at(2)->trigger();
            QCOMPARE(f.proxy.index(0, 0).data().toString(), QStringLiteral("Song 002"));
            QCOMPARE(header->sortIndicatorSection(), 0);
            QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
            actions.at(0)->trigger();
            QCOMPARE(f.view.itemSelection(), QItemSelection(f.cell(0, 0), f.cell(rows - 1, 0)));
        }
        // Triggering an action from code does not close the menu, so it is closed here before the
        // Fixture goes.
        menu->close();
    }

    void cellMenuHoldsTheGivenCommands()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QAction cut(QStringLiteral("Cut"));
        QAction properties(QStringLiteral("Properties"));
        // A null entry stands for a separator, so three entries give three menu actions in the
        // same order.
        f.view.menus()->setCellContextMenuActions({&cut, nullptr, &properties});
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), f.view.viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(f.view.viewport(), &event);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().at(0), &cut);
        QVERIFY(menu->actions().at(1)->isSeparator());
        QCOMPARE(menu->actions().at(2), &properties);
        menu->close();
    }

    void droppedLocalFilesOnly()
    {
        Fixture f;
        QSignalSpy dropped(&f.view, &AudioFileTableView::dragAndDrop);
        // Plays one drag and drop on the viewport. Copy and move are offered and the view has to
        // choose copy. A failed QVERIFY in here leaves only the lambda, though the test is still
        // marked as failed.
        auto drop = [&](QList<QUrl> const& urls) {
            QMimeData mime;
            mime.setUrls(urls);
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.view.viewport(), &enter);
            QVERIFY(enter.isAccepted());
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.view.viewport(), &event);
            QVERIFY(event.isAccepted());
        };
        // Only web addresses: nothing to load. Then a local file beside one: only the file.
        drop({QUrl(QStringLiteral("https://example.org/a.mp3"))});
        drop({QUrl::fromLocalFile(QStringLiteral("/music/b.mp3")), QUrl(QStringLiteral("https://example.org/c.mp3"))});
        // The signal must not come from inside the drop handler; it arrives once the event loop
        // runs. One signal for two drops shows that the drop with web addresses only sent none.
        QCOMPARE(dropped.count(), 0); // after the drop has returned
        QTRY_COMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first().first().toStringList(), QStringList{QStringLiteral("/music/b.mp3")});

        // Text without addresses is not taken.
        QMimeData text;
        text.setText(QStringLiteral("/music/d.mp3"));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        // Clears the accepted state first, so that an accepted event afterwards could only be the
        // view's doing.
        enter.ignore();
        QApplication::sendEvent(f.view.viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }
};

BRINDLE_TEST(TestAudioFileTableView)
#include "TestAudioFileTableView.moc"
