/*
 * Drives the find and replace dialog through its real controls, over a table of four files, a
 * search handler and an operation queue, and checks what comes out. Each test builds its own
 * DialogFixture, opens it in one of the two modes, sets fields and boxes, then either asks the
 * dialog for the query it would build or clicks a command button. Results are read where a user
 * would see them: the current cell, the cell texts, the dock, the undo stack, the log and the
 * recorded prompts. The handler's active query is shared state between the commands, and the
 * dialog follows it through the signal connected in the fixture.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFileProxyModel.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/tools/FindReplaceDialog.h"
#include "app/tools/RegExpPopup.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "tests/app/script/SearchFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>

namespace {

using SearchF = BasicSearchFixture<TestMainWindow>;

// The search fixture's four files with a handler wired as the main window wires it, the dialog
// over them and a dock for the list of matches.
struct DialogFixture
{
    // The order of the members matters. The handler and the dialog are built from the model and
    // window of f, so f comes first. Destruction runs the other way, so the dialog goes before the
    // handler it points to, and both go before the model.
    SearchF f;
    SearchHandler handler;
    // Collects the message boxes the commands ask for in its requests, so a test can check their
    // title and text, or that there were none.
    ScriptedUserPrompt prompt;
    // Belongs to the main window through its parent, so the fixture does not delete it.
    QDockWidget* dock;
    FindReplaceDialog dialog;

    explicit DialogFixture(QList<ModelDataType> const& columns = SearchF::columns())
        : f(true, columns)
        , handler(f.model(), f.window.operationQueue())
        , dock(new QDockWidget(f.window.window()))
        , dialog(f.model(), &handler, f.window.window())
    {
        // A change of the model reaches the handler first, and a change of the handler's query
        // then refreshes the dialog. Tests that call setQuery() rely on this chain and do not call
        // updateGui() themselves.
        QObject::connect(f.window.proxyModel(), &AudioFileProxyModel::modelChanged, &handler,
                         &SearchHandler::onModelChanged);
        QObject::connect(&handler, &SearchHandler::queryChanged, &dialog, &FindReplaceDialog::updateGui);
        f.window.setSearchHandler(&handler);
        f.window.window()->addDockWidget(Qt::BottomDockWidgetArea, dock);
        // The dock starts hidden, so that a visible dock after a command proves that the command
        // showed it.
        dock->hide();
        dialog.setResultsDock(dock);
    }

    // As the find and replace commands open it.
    void open(bool findMode)
    {
        // The mode is set before the refresh, since the title and the hidden controls depend on
        // it. Opening again goes through the same steps, which columnsOffered() uses to see what a
        // new showing resets.
        dialog.setFindMode(findMode);
        dialog.updateGui();
        dialog.show();
    }

    // Makes the given cells, as pairs of row and column, the whole selection of the table and the
    // last of them the current cell. The list must not be empty, because last() needs an element.
    void selectCells(QList<QPair<int, int>> const& cells)
    {
        QItemSelection selection;
        // Each cell is added as a range of its own, so the cells need not lie next to each other.
        for (auto const& cell : cells)
            selection.select(f.model()->itemModel()->index(cell.first, cell.second),
                             f.model()->itemModel()->index(cell.first, cell.second));
        f.window.tableView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current cell without touching the selection just made.
        f.window.tableView()->selectionModel()->setCurrentIndex(f.model()->itemModel()->index(cells.last().first, cells.last().second),
                                                               QItemSelectionModel::NoUpdate);
        // The fixture connects only changes of the query to the dialog, so a new selection needs
        // this refresh before the scope buttons can be relied on.
        dialog.updateGui();
    }

    // The number of an operator is also its place in the list of buttons. The loop in
    // construction() checks that the buttons keep to this.
    QRadioButton* op(SearchQueryComparisonOperator o) const { return dialog.widgets().operatorButtons.at(int(o)); }
};

// Gives the pattern of a query that searches with an expression, and an empty string for one that
// searches for a number. Each expression row of query_data() expects some pattern, so a number
// built by mistake fails the comparison there.
QString pattern(SearchQuery const* query)
{
    return query->value.userType() == QMetaType::QRegularExpression ? query->value.toRegularExpression().pattern()
                                                                     : QString();
}

} // namespace

// The find and replace dialog: its controls and their rules, the query it builds, and its four
// commands over a real table and search handler.
class TestFindReplaceDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void construction()
    {
        DialogFixture d;
        FindReplaceDialog& dialog = d.dialog;
        // Until the first refresh the dialog has no title and hides nothing.
        QCOMPARE(dialog.windowTitle(), QString());
        // isHidden() tells whether the control itself was hidden. isVisible() would be false for
        // each control here, because the dialog has not been shown yet.
        QVERIFY(!dialog.widgets().replaceField->isHidden());
        QVERIFY(dialog.widgets().findAction->isChecked());
        QVERIFY(!dialog.widgets().replaceAction->isChecked());
        QVERIFY(dialog.widgets().allFilesButton->isChecked());
        QVERIFY(dialog.widgets().forwardButton->isChecked());
        QVERIFY(dialog.widgets().wrapBox->isChecked());
        QVERIFY(!dialog.widgets().caseSensitiveBox->isChecked());
        QVERIFY(dialog.okButton->isHidden());
        QCOMPARE(dialog.cancelButton->text(), QStringLiteral("Close"));
        // Operators carry their list positions; the second column starts with "less than".
        QCOMPARE(dialog.widgets().operatorButtons.size(), 9);
        // The buttons share one grid, reached through the parent of the first button. The
        // positions below are looked up in it.
        auto* grid = qobject_cast<QGridLayout*>(dialog.widgets().operatorButtons.first()->parentWidget()->layout());
        QVERIFY(grid);
        for (int i = 0; i < 9; ++i) {
            QRadioButton* button = dialog.widgets().operatorButtons.at(i);
            QCOMPARE(button->property("comparisonOperator").toInt(), i);
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
            // The operators fill the grid column by column, five to a column. Operator 4 is at
            // column 0, row 4; operator 5 starts column 1 at row 0; operator 8 ends at column 1,
            // row 3.
            QCOMPARE(QPoint(column, row), QPoint(i / 5, i % 5));
        }
        QCOMPARE(dialog.widgets().operatorButtons.at(5)->text(), QStringLiteral("Less than"));
        QVERIFY(dialog.widgets().operatorButtons.first()->isChecked());

        d.open(true);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find"));
        QCOMPARE(dialog.widgets().findGroup->title(), QStringLiteral("Find"));
        QVERIFY(dialog.widgets().replaceField->isHidden());
        QVERIFY(dialog.widgets().replaceButton->isHidden());
        QVERIFY(dialog.widgets().findButton->isDefault());
        // Toggling the modes never leaves both or neither checked.
        dialog.widgets().replaceAction->trigger();
        QVERIFY(!dialog.findMode());
        QVERIFY(!dialog.widgets().findAction->isChecked());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Replace"));
        QVERIFY(!dialog.widgets().replaceField->isHidden());
        QVERIFY(!dialog.widgets().replaceAllButton->isHidden());
        QVERIFY(dialog.widgets().replaceButton->isDefault());
        // Triggering the mode that is already on must keep it on. A checkable action left to
        // itself would switch off here, and neither mode would be checked.
        dialog.widgets().replaceAction->trigger();
        QVERIFY(dialog.widgets().replaceAction->isChecked());
        dialog.widgets().findAction->trigger();
        QVERIFY(dialog.findMode());
        QVERIFY(!dialog.widgets().replaceAction->isChecked());
    }

    // On a screen too low for the dialog in its tallest form (replace mode with an error and a
    // hint) the option groups go side by side, so that the command buttons stay on the screen;
    // with room enough they stay in two columns. The heights are counted from the tallest form in
    // two columns, as fonts differ between platforms.
    void fitsTheScreen_data()
    {
        // The spare pixels are what the screen has beyond the tallest form in two columns, the
        // frame is the height the window frame takes from the screen, and wide is the layout
        // expected.
        QTest::addColumn<int>("spare");
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("wide");
        QTest::newRow("room to spare") << 200 << 30 << false;
        // An exact fit counts as fitting, so the change to the wide layout comes at the first
        // missing pixel.
        QTest::newRow("just room") << 0 << 30 << false;
        QTest::newRow("a pixel short") << -1 << 30 << true;
        QTest::newRow("a pixel short, no frame") << -1 << 0 << true;
        // Here the wide layout has to save at least 150 pixels, or the height check at the end of
        // the test fails.
        QTest::newRow("a sixth short") << -150 << 30 << true;
    }

    void fitsTheScreen()
    {
        QFETCH(int, spare);
        QFETCH(int, frame);
        QFETCH(bool, wide);
        DialogFixture d;
        FindReplaceDialog& dialog = d.dialog;
        // Brings the dialog into its tallest form and measures it. The unclosed group in the text
        // is an invalid expression, so the error appears as well as the hint. The layout is forced
        // through before the height is read, as a pending layout would leave the old height in
        // place. The call changes the mode, the text and the regular expression box, so the test
        // sets back what it needs afterwards.
        auto tallestHeight = [&dialog] {
            dialog.setFindMode(false);
            dialog.widgets().regexBox->setChecked(true);
            dialog.widgets().findField->setText(QStringLiteral("(Pier"));
            dialog.updateGui();
            LayoutUtil::forceUpdate(&dialog);
            dialog.layout()->activate();
            return dialog.height();
        };
        // A height this generous gives the layout in two columns, which the measurement below must
        // start from.
        dialog.fitToHeight(5000);
        QVERIFY(!dialog.wideLayout());
        int const available = tallestHeight() + frame + spare;

        // The dialog goes back to find mode with an empty text before it is fitted. It therefore
        // has to judge by its tallest form and not by the one it shows at the moment, and it has a
        // mode and messages to preserve.
        dialog.widgets().findField->clear();
        dialog.setFindMode(true);
        dialog.updateGui();
        QString const notes = dialog.notificationLabel->text();
        dialog.fitToHeight(available, frame);
        QCOMPARE(dialog.wideLayout(), wide);
        // The mode and the messages stay as they were.
        QVERIFY(dialog.findMode());
        QVERIFY(dialog.widgets().replaceField->isHidden());
        QVERIFY(dialog.widgets().replaceAllButton->isHidden());
        QCOMPARE(dialog.notificationLabel->text(), notes);
        // Measured again, now in the layout that was chosen. With a spare of -1 and a frame of 30,
        // for example, the new height must be at least one pixel less than the first one.
        int const height = tallestHeight();
        QVERIFY2(height + frame <= available, qPrintable(QStringLiteral("%1 in %2").arg(height).arg(available)));
        QVERIFY(!dialog.notificationLabel->isHidden());
        for (QPushButton* button : {dialog.widgets().findButton, dialog.widgets().findAllButton, dialog.widgets().replaceButton,
                                    dialog.widgets().replaceAllButton, dialog.cancelButton}) {
            QVERIFY(!button->isHidden());
            // The position of a button is relative to its own parent, so it is mapped to the
            // dialog before it is compared with the dialog's area.
            QRect const place(button->mapTo(&dialog, QPoint()), button->size());
            QVERIFY2(dialog.rect().contains(place), qPrintable(button->text()));
        }
    }

    // Wildcards and regular expressions exclude each other (the box clicked last wins) and turn
    // off whole words and the ordering operators; a chosen ordering operator yields to "contains".
    void exclusiveOptions()
    {
        DialogFixture d;
        d.open(true);
        FindReplaceDialog& dialog = d.dialog;
        // Chosen before the wildcards are switched on, so that the test sees a checked operator
        // give way and not just become disabled.
        d.op(SearchQueryComparisonOperator::GreaterThan)->setChecked(true);
        // click() acts like the user and also emits clicked(), which setChecked() does not.
        dialog.widgets().wildcardsBox->click();
        QVERIFY(!dialog.widgets().wholeWordBox->isEnabled());
        QVERIFY(dialog.widgets().operatorButtons.first()->isChecked());
        // The five operators of the first column stay available, and the four of the second column
        // are disabled.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(dialog.widgets().operatorButtons.at(i)->isEnabled(), i < 5);
        QVERIFY(!dialog.widgets().findField->contentAssistPopup());
        dialog.widgets().regexBox->click();
        QVERIFY(dialog.widgets().regexBox->isChecked());
        QVERIFY(!dialog.widgets().wildcardsBox->isChecked());
        // The cast fails on a missing popup as well as on one of another type. The popup belongs
        // to regular expressions and is gone as soon as wildcards take over.
        QVERIFY(dynamic_cast<RegExpPopup*>(dialog.widgets().findField->contentAssistPopup()));
        dialog.widgets().wildcardsBox->click();
        QVERIFY(dialog.widgets().wildcardsBox->isChecked());
        QVERIFY(!dialog.widgets().regexBox->isChecked());
        QVERIFY(!dialog.widgets().findField->contentAssistPopup());
        // A second click switches the wildcards off. With neither option on, whole words and the
        // ordering operators are available again.
        dialog.widgets().wildcardsBox->click();
        QVERIFY(dialog.widgets().wholeWordBox->isEnabled());
        QVERIFY(d.op(SearchQueryComparisonOperator::GreaterThan)->isEnabled());
    }

    // The selection scopes need selected cells, the search scope an active query; a checked one
    // that becomes unavailable yields to "all files". The column choice needs a scope of files.
    void scopeFallbacks()
    {
        DialogFixture d;
        d.open(true);
        FindReplaceDialog& dialog = d.dialog;
        QVERIFY(!dialog.widgets().selectedFilesButton->isEnabled());
        QVERIFY(!dialog.widgets().currentSelectionButton->isEnabled());
        QVERIFY(!dialog.widgets().currentScopeButton->isEnabled());
        d.selectCells({{0, 1}});
        QVERIFY(dialog.widgets().currentSelectionButton->isEnabled());
        dialog.widgets().currentSelectionButton->click();
        QVERIFY(!dialog.widgets().columnsBox->isEnabled());
        // The scope that was chosen loses its cells here, and the refresh must then move the
        // choice to all files and enable the column box again.
        d.f.window.tableView()->clearSelection();
        dialog.updateGui();
        QVERIFY(dialog.widgets().allFilesButton->isChecked());
        QVERIFY(dialog.widgets().columnsBox->isEnabled());
        // No refresh is called here: setting the query emits queryChanged(), which the fixture has
        // connected to updateGui().
        d.handler.setQuery(d.f.query(QStringLiteral("fern")));
        QVERIFY(dialog.widgets().currentScopeButton->isEnabled());
        dialog.widgets().currentScopeButton->click();
        QVERIFY(!dialog.widgets().columnsBox->isEnabled());
        // Taking the query away makes the checked search scope unavailable, and the same signal
        // brings the choice back to all files.
        d.handler.setQuery(nullptr);
        QVERIFY(dialog.widgets().allFilesButton->isChecked());
    }

    // Only columns of text or attributes are offered; every showing starts with all columns, and
    // the other choices stay from one showing to the next.
    void columnsOffered()
    {
        // The artwork column stands between two text columns, so leaving it out shifts the later
        // ones. Artist is the fourth column of the table but the third searchable one.
        DialogFixture d({SearchF::fileName(), SearchF::title(), ModelDataType::tagItem(int(TagItemType::Artwork)), SearchF::artist()});
        d.open(true);
        FindReplaceDialog& dialog = d.dialog;
        QCOMPARE(dialog.searchableColumns, (QList<ModelDataType>{SearchF::fileName(), SearchF::title(), SearchF::artist()}));
        QCOMPARE(dialog.widgets().columnsBox->count(), 4);
        QCOMPARE(dialog.widgets().columnsBox->itemText(0), QStringLiteral("All columns"));
        QCOMPARE(dialog.widgets().columnsBox->itemText(3), QStringLiteral("Artist"));
        // Entry 0 stands for all columns, so entry 2 is the second searchable column, the title.
        dialog.widgets().columnsBox->setCurrentIndex(2);
        dialog.widgets().caseSensitiveBox->setChecked(true);
        dialog.widgets().findField->setText(QStringLiteral("x"));
        // The caller owns the query the dialog returns, and the smart pointer deletes it.
        std::unique_ptr<SearchQuery> query(dialog.query(nullptr));
        QCOMPARE(query->scope.dataTypes, QList<ModelDataType>{SearchF::title()});
        dialog.hide();
        d.open(false);
        QCOMPARE(dialog.widgets().columnsBox->currentIndex(), 0);
        QVERIFY(dialog.widgets().caseSensitiveBox->isChecked());
        QCOMPARE(dialog.widgets().findField->text(), QStringLiteral("x"));
    }

    // The query the controls make.
    void query_data()
    {
        // The operator is given by its place in the list: 0 is "contains", 5 "less than" and 6
        // "greater than". A row expects either a number or a pattern.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("options"); // w whole word, * wildcards, r regular expressions, c case, R replace mode
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QVariant>("number"); // the number searched for, or invalid for an expression
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("escapes");
        // An ordering operator compares by value, so a text that reads as a whole number is
        // searched for as a number. Blanks around it do not matter, as the next row shows.
        QTest::newRow("number, greater than") << "42" << "" << 6 << "" << QVariant(qint64(42)) << "" << false;
        QTest::newRow("number with blanks") << " 7 " << "" << 5 << "" << QVariant(qint64(7)) << "" << false;
        // "Contains" works on text, so the same digits become an expression here.
        QTest::newRow("number, contains") << "42" << "" << 0 << "" << QVariant() << "42" << false;
        QTest::newRow("not a number") << "4a2" << "" << 6 << "" << QVariant() << "4a2" << false;
        // The largest signed 64-bit number is 9223372036854775807. The text is beyond it and is
        // kept as an expression instead of being cut down to a wrong number.
        QTest::newRow("too big for 64 bits") << "99999999999999999999" << "" << 6 << "" << QVariant()
                                             << "99999999999999999999" << false;
        // Fixed text also becomes an expression, with its special characters escaped: the full
        // stop in a.b must match just a full stop. The whole word option puts a word boundary on
        // each side of that.
        QTest::newRow("fixed text") << "a.b" << "" << 0 << "" << QVariant() << "a\\.b" << false;
        QTest::newRow("whole word") << "a.b" << "w" << 0 << "" << QVariant() << "\\ba\\.b\\b" << false;
        // The star becomes .* and the question mark becomes a single full stop, so *x? turns into
        // .*x. as the pattern.
        QTest::newRow("wildcards") << "*x?" << "*" << 0 << "" << QVariant() << ".*x." << false;
        QTest::newRow("regular expression") << "(a)+" << "r" << 0 << "" << QVariant() << "(a)+" << false;
        // Escapes such as \1 and \t in the replacement count only together with regular
        // expressions. In the next row the same kind of text is a plain replacement.
        QTest::newRow("replace with escapes") << "(a)" << "rR" << 0 << "\\1\\t" << QVariant() << "(a)" << true;
        QTest::newRow("replace literally") << "a" << "R" << 0 << "\\1" << QVariant() << "a" << false;
        QTest::newRow("find mode: no replacement") << "a" << "" << 0 << "b" << QVariant() << "a" << false;
    }

    void query()
    {
        QFETCH(QString, text);
        QFETCH(QString, options);
        QFETCH(int, op);
        QFETCH(QString, replacement);
        QFETCH(QVariant, number);
        QFETCH(QString, pattern);
        QFETCH(bool, escapes);
        DialogFixture d;
        d.open(!options.contains(QLatin1Char('R')));
        FindReplaceDialog& dialog = d.dialog;
        dialog.widgets().findField->setText(text);
        dialog.widgets().replaceField->setText(replacement);
        if (options.contains(QLatin1Char('w')))
            dialog.widgets().wholeWordBox->click();
        if (options.contains(QLatin1Char('*')))
            dialog.widgets().wildcardsBox->click();
        if (options.contains(QLatin1Char('r')))
            dialog.widgets().regexBox->click();
        // The operator is set after the option boxes, because clicking wildcards or regular
        // expressions moves an ordering operator back to "contains".
        dialog.widgets().operatorButtons.at(op)->setChecked(true);
        dialog.widgets().wrapBox->setChecked(false);
        std::unique_ptr<SearchQuery> query(dialog.query(nullptr));
        QCOMPARE(int(query->comparisonOperator), op);
        QVERIFY(!query->wrapSearch);
        QCOMPARE(query->scope.scopeType, qint32(SearchScope::AllFiles));
        // The scope spans the whole table: with four files, 16 cells make four columns for each
        // file.
        QCOMPARE(query->scope.cellCount(), 16);
        if (number.isValid()) {
            QCOMPARE(query->value.toLongLong(), number.toLongLong());
        } else {
            // The local variable hides the helper function of the same name, so the call needs the
            // leading colons.
            QCOMPARE(::pattern(query.get()), pattern);
            // The box for case stays unchecked in these rows, so each expression must ignore case.
            QVERIFY(query->value.toRegularExpression().patternOptions() & QRegularExpression::CaseInsensitiveOption);
        }
        bool const replacing = options.contains(QLatin1Char('R'));
        QCOMPARE(query->replacing, replacing);
        // A replacement typed earlier stays in its field in find mode, but must not get into the
        // query.
        QCOMPARE(query->replacement, replacing ? replacement : QString());
        QCOMPARE(query->useEscapes, escapes);
    }

    // Notifications and the buttons: an empty text or an invalid expression (also one made from
    // wildcards) disables the commands.
    void inputStatus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<QString>("notifications");
        // An empty text blocks the commands without a message.
        QTest::newRow("empty") << "" << "" << false << "";
        // Without an option the bracket is escaped like other fixed text, so it is a valid search.
        QTest::newRow("plain") << "[a" << "" << true << "";
        QTest::newRow("wildcards") << "a*" << "*" << true << "i";
        // Wildcards leave the bracket as it is, which gives an unclosed character class. The hint
        // for the option stays and the error follows it.
        QTest::newRow("wildcards, invalid") << "[a" << "*" << false << "ie";
        QTest::newRow("regular expression") << "a+" << "r" << true << "i";
        QTest::newRow("regular expression, invalid") << "(a" << "r" << false << "ie";
    }

    void inputStatus()
    {
        QFETCH(QString, text);
        QFETCH(QString, options);
        QFETCH(bool, acceptable);
        QFETCH(QString, notifications);
        DialogFixture d;
        // Replace mode is used because all four command buttons belong to it.
        d.open(false);
        FindReplaceDialog& dialog = d.dialog;
        if (options.contains(QLatin1Char('*')))
            dialog.widgets().wildcardsBox->click();
        if (options.contains(QLatin1Char('r')))
            dialog.widgets().regexBox->click();
        dialog.widgets().findField->setText(text);
        CommonDialogPage::InputStatus const status = dialog.inputStatus();
        QCOMPARE(status.acceptable, acceptable);
        QString kinds;
        // One letter for each notification, in order: e for an error and i for anything else. The
        // comparison with "ie" therefore checks the order as well as the kinds.
        for (UserNotification const& notification : status.notifications)
            kinds += notification.type == MessageType::Error ? QLatin1Char('e') : QLatin1Char('i');
        QCOMPARE(kinds, notifications);
        for (QPushButton* button : {dialog.widgets().findButton, dialog.widgets().findAllButton, dialog.widgets().replaceButton, dialog.widgets().replaceAllButton})
            QCOMPARE(button->isEnabled(), acceptable);
        if (notifications.contains(QLatin1Char('e')))
            QVERIFY(dialog.notificationLabel->text().contains(
                QStringLiteral("The current input text is not a valid regular expression.")));
    }

    // A find in the chosen cells switches to the search scope, so the next find goes on in the
    // cells chosen first although the match became the table's selection.
    void findTwiceInChosenCells()
    {
        DialogFixture d;
        d.open(true);
        FindReplaceDialog& dialog = d.dialog;
        // These are the titles of the first three files, with the third as the current cell. The
        // title of the fourth file also has an e but lies outside the selection, so finding it
        // would show that the scope was lost.
        d.selectCells({{0, 1}, {1, 1}, {2, 1}});
        dialog.widgets().currentSelectionButton->click();
        dialog.widgets().findField->setText(QStringLiteral("e"));
        dialog.widgets().findButton->click();
        QCOMPARE(d.f.current(), QStringLiteral("0,1"));
        // The match is now the table's selection. If the choice stayed on the selected cells, the
        // next find would search that one cell.
        QVERIFY(dialog.widgets().currentScopeButton->isChecked());
        // The button has changed, but the query keeps the kind of scope it was made with.
        QCOMPARE(d.handler.query->scope.scopeType, qint32(SearchScope::SelectedCells));
        dialog.widgets().findButton->click();
        // The title of the second file has no match, so the search passes over it to the third.
        QCOMPARE(d.f.current(), QStringLiteral("2,1"));
        dialog.widgets().backwardButton->setChecked(true);
        dialog.widgets().findButton->click();
        QCOMPARE(d.f.current(), QStringLiteral("0,1"));
        // Each of the three finds had a match, so no message box was asked for.
        QVERIFY(d.prompt.requests.isEmpty());
    }

    // Find all closes the dialog, shows the dock and logs what it found (the text as typed, not
    // the pattern made of it).
    void findAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("logged");
        // The case is ignored, so the titles "Blue Fern" and "fern" both match.
        QTest::newRow("text") << "fern" << false << 2 << "Found 2 matches of 'fern'.";
        // The pattern made here is \ba\.b\b, but the log must show a.b. Finding nothing still
        // closes the dialog and shows the dock.
        QTest::newRow("whole word") << "a.b" << true << 0 << "Found 0 matches of 'a.b'.";
    }

    void findAll()
    {
        QFETCH(QString, text);
        QFETCH(bool, wholeWord);
        QFETCH(int, count);
        QFETCH(QString, logged);
        DialogFixture d;
        // A widget counts as visible only if its window is shown too, so without this the check of
        // the dock would fail.
        d.f.window.window()->show();
        d.open(true);
        FindReplaceDialog& dialog = d.dialog;
        dialog.widgets().findField->setText(text);
        if (wholeWord)
            dialog.widgets().wholeWordBox->click();
        // Created just before the click, so that the last event is the one logged by the command.
        BufferedLogger log;
        dialog.widgets().findAllButton->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(d.dock->isVisible());
        // The query stays with the handler together with its result, whereas replaceAll() expects
        // the handler to hold no query afterwards.
        QVERIFY(d.handler.query && d.handler.query->result);
        QCOMPARE(d.handler.query->result->entries.size(), count);
        QVERIFY(log.containsId(0xc5c24c24));
        QCOMPARE(log.events().last().message(), logged);
    }

    // Replace all: one undo step, its count in a box titled like the dialog, which stays open;
    // group references only with regular expressions.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("title0");
        QTest::addColumn<QString>("title3");
        // The last two columns are the titles expected in the first and the fourth file, which
        // start as "Blue Fern" and "fern".
        QTest::newRow("text") << "fern" << false << "Oak" << "Blue Oak" << "Oak";
        // The groups take the text as it was matched, not as it was typed. In "Fern" group 1 is F
        // and group 2 is ern, so \2\1 gives ernF, while "fern" gives ernf.
        QTest::newRow("groups") << "(f)(ern)" << true << "\\2\\1" << "Blue ernF" << "ernf";
        QTest::newRow("groups taken literally") << "fern" << false << "\\2" << "Blue \\2" << "\\2";
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(bool, regex);
        QFETCH(QString, replacement);
        QFETCH(QString, title0);
        QFETCH(QString, title3);
        DialogFixture d;
        d.open(false);
        FindReplaceDialog& dialog = d.dialog;
        dialog.widgets().findField->setText(text);
        dialog.widgets().replaceField->setText(replacement);
        if (regex)
            dialog.widgets().regexBox->click();
        // Taken before the command, so that growth by exactly one shows that both replacements
        // went into a single undo step.
        int const steps = d.f.window.operationQueue()->undoStack().size();
        dialog.widgets().replaceAllButton->click();
        QCOMPARE(d.f.text(0, SearchF::title()), title0);
        QCOMPARE(d.f.text(3, SearchF::title()), title3);
        QCOMPARE(d.f.window.operationQueue()->undoStack().size(), steps + 1);
        QCOMPARE(d.prompt.requests.size(), 1);
        QCOMPARE(d.prompt.requests.first().title, QStringLiteral("Replace"));
        // Giving both texts to one arg() call fills the two places in a single pass, so a place
        // marker inside the first text would not be filled by the second. The replacement appears
        // as typed, with group references unresolved.
        QCOMPARE(d.prompt.requests.first().text,
                 QStringLiteral("Replaced 2 matches of '%1' with '%2'.").arg(text, replacement));
        QVERIFY(dialog.isVisible());
        QVERIFY(!d.handler.query);
        // A single undo must be enough to bring back the old title.
        d.f.window.operationQueue()->undo();
        QCOMPARE(d.f.text(0, SearchF::title()), QStringLiteral("Blue Fern"));
    }

    // Replace replaces the match at the current cell and moves on to the next one.
    void replaceOne()
    {
        DialogFixture d;
        d.open(false);
        FindReplaceDialog& dialog = d.dialog;
        dialog.widgets().findField->setText(QStringLiteral("fern"));
        dialog.widgets().replaceField->setText(QStringLiteral("Oak"));
        // Puts the current cell on the first title, which holds a match. That makes the first
        // click replace at once.
        d.f.setCurrent(0, 1);
        dialog.widgets().replaceButton->click();
        QCOMPARE(d.f.text(0, SearchF::title()), QStringLiteral("Blue Oak"));
        // The second match is now the current cell, but its text is unchanged: it waits for the
        // next click.
        QCOMPARE(d.f.text(3, SearchF::title()), QStringLiteral("fern"));
        QCOMPARE(d.f.current(), QStringLiteral("3,1"));
    }
};

BRINDLE_TEST(TestFindReplaceDialog)
#include "TestFindReplaceDialog.moc"
