/*
 * Runs the tools commands against a main window that is made anew for each test, and checks what
 * they leave behind. A test fills the table with load(), marks cells with selectColumns(), then
 * asks about or triggers an action and reads the result from the cells, the undo stack or the
 * requests the scripted prompt recorded. load() has to come before selectColumns(), because the
 * selection is built from the rows the table then holds. Settings and the static actions are
 * reached without the fixture, so tests that change a setting write a value back when they are
 * done.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/CommonActionCode.h"
#include "app/shell/FileActions.h"
#include "app/shell/ToolsActions.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/shell_gui/DefaultTableColumns.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtTest/QtTest>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>

#include <memory>

namespace {

// Finds a capitalisation entry by the number stored in its data, so the lookup does not depend on
// the entry's text or place. An action without data would read as 0 and so match the style
// numbered 0; treeAndMenu() pins the list, in which 0 occurs once.
QAction* styleAction(CapitalizationStyle style)
{
    for (QAction* action : ToolsActions::capitalizeAction()->menu()->actions()) {
        if (action->data().toInt() == int(style))
            return action;
    }
    // The callers here use the result at once, so ask only for a style the menu holds: 0, 2, 3, 4
    // or 5. The value 1 has no entry and would end here.
    return nullptr;
}

} // namespace

// The tools commands over real model objects: which commands a selection allows, capitalisation
// as one undoable step, and the file name tagger's limit.
class TestToolsActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestMainWindow> window;
    // Answers message boxes and dialogs in place of a user and records them: requestsOf("message")
    // gives the questions, requestsOf("exec") the dialogs that were run.
    std::unique_ptr<ScriptedUserPrompt> prompt;
    std::unique_ptr<ToolsActions> actions;

    QTableView* view() const { return window->tableView(); }
    // The view's own model, so the rows given to cell() count in the order the view shows, which
    // load() fixes by sorting.
    QAbstractItemModel* model() const { return view()->model(); }
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }

    // Each spec describes one file, with its values parted by bars. In "Blue moon|||0|Lay low" the
    // first value is the album and the last the title, as the capitalisation tests read them back.
    void load(QStringList const& specs)
    {
        AppTestUtil::insertAudioFiles(window.get(), AppTestUtil::taggedFiles(specs, nullptr));
        // A fixed order by file name lets tests address files by row number.
        view()->sortByColumn(FileName, Qt::AscendingOrder);
        // Emptied last, so that a later undo stack size of 1 means the tested command alone and
        // not the loading of the files.
        window->operationQueue()->clear();
    }
    // Selects rows 0 to rows - 1 of each column as a range of its own, which lets a test pick
    // columns that are not neighbours. The rows must exist already, and there must be at least
    // one.
    void selectColumns(QList<int> const& columns, int rows)
    {
        QItemSelection selection;
        for (int column : columns)
            selection.select(model()->index(0, column), model()->index(rows - 1, column));
        // ClearAndSelect replaces the earlier selection, so a test can call this twice without the
        // columns adding up.
        view()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // Brings the enabled states up to date with the new selection before a test reads them.
        actions->updateActions();
    }

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // The window comes first because the actions are built on it. A new prompt for each test also
    // means that requests and queued answers start out empty.
    void init()
    {
        window.reset(new TestMainWindow);
        prompt.reset(new ScriptedUserPrompt);
        actions.reset(new ToolsActions(window->window()));
    }
    // Takes the objects down in the reverse order of init(), so the window outlives the actions
    // that were given it.
    void cleanup()
    {
        actions.reset();
        prompt.reset();
        window.reset();
    }

    // Pins the shape of the command trees and the capitalisation menu, so that a command added,
    // dropped or moved to another group shows up here.
    void treeAndMenu()
    {
        QStringList groups;
        for (ActionTree const* group : actions->childTrees())
            groups.append(QString::number(group->actions().size()));
        // The sizes of the groups in tree order: three commands, then five, then three.
        QCOMPARE(groups.join(QLatin1Char(' ')), QStringLiteral("3 5 3"));
        QList<int> styles;
        for (QAction const* action : ToolsActions::capitalizeAction()->menu()->actions())
            styles.append(action->data().toInt());
        // Order counts as well as content. These numbers are also what styleAction() searches for.
        QCOMPARE(styles, (QList<int>{0, 2, 3, 4, 5}));
        QCOMPARE(styleAction(AllLowerCase)->text(), QStringLiteral("Change to all lower case"));
        QVERIFY(ToolsActions::moveToFolderAction()->whatsThis().startsWith(QLatin1String("Move the currently")));
        QVERIFY(ToolsActions::copyToFolderAction()->whatsThis().contains(UiString(0x872b697d).toString(false)));
    }

    // Which commands the kinds of the selected columns allow (dialogs aside).
    void allowedBySelection_data()
    {
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QString>("allowed"); // capitalize, sequence, insert/overwrite/remove text
        // Each letter stands for a command that is allowed and a dash for one that is not, in the
        // order named above. "-SI" for the track number means no capitalisation, but a sequence
        // and the text commands.
        QTest::newRow("track number alone") << QList<int>{TrackNumber} << QStringLiteral("-SI");
        QTest::newRow("album cover alone") << QList<int>{Cover} << QStringLiteral("---");
        // Differs from the single string column below only in the sequence, which two columns
        // together do not allow.
        QTest::newRow("two string columns") << QList<int>{Title, Artist} << QStringLiteral("C-I");
        QTest::newRow("one string column") << QList<int>{Genre} << QStringLiteral("CSI");
        QTest::newRow("release date") << QList<int>{ReleaseDate} << QStringLiteral("--I");
        QTest::newRow("file name") << QList<int>{FileName} << QStringLiteral("---");
    }
    // Builds the same three-character code from the answers of allowsCommand() and compares it
    // with the row's code, so a failure shows at once which command differs.
    void allowedBySelection()
    {
        QFETCH(QList<int>, columns);
        QFETCH(QString, allowed);
        load({QStringLiteral("A|B|C||D"), QStringLiteral("E|F|G||H")});
        selectColumns(columns, 2);
        AudioFileSelection const selection = window->currentSelection();
        QString result;
        result += ToolsActions::allowsCommand(ToolsActions::capitalizeAction(), selection, true) ? 'C' : '-';
        result += ToolsActions::allowsCommand(ToolsActions::insertSequenceAction(), selection, true) ? 'S' : '-';
        bool const text = ToolsActions::allowsCommand(ToolsActions::insertTextAction(), selection, true);
        // Overwriting and removing text must agree with inserting it, which is why one letter can
        // stand for all three commands.
        QCOMPARE(ToolsActions::allowsCommand(ToolsActions::overwriteTextAction(), selection, true), text);
        QCOMPARE(ToolsActions::allowsCommand(ToolsActions::removeTextAction(), selection, true), text);
        result += text ? 'I' : '-';
        QCOMPARE(result, allowed);
        // The state of the real action, as selectColumns() left it, has to agree with the answer
        // worked out for the same selection.
        QCOMPARE(ToolsActions::capitalizeAction()->isEnabled(), allowed.startsWith(QLatin1Char('C')));
        // A sequence needs one rectangle of cells; the file commands any selection.
        QVERIFY(!ToolsActions::allowsCommand(ToolsActions::insertSequenceAction(), selection, false));
        QVERIFY(ToolsActions::allowsCommand(ToolsActions::renameAction(), selection, false));
        // With nothing selected even a file command is refused, although the last argument is true
        // here.
        QVERIFY(!ToolsActions::allowsCommand(ToolsActions::renameAction(), AudioFileSelection(), true));
        // The automatic tagger takes any selection; the database tagger is always there.
        QCOMPARE(FileActions::autoTaggerAction()->isEnabled(), !selection.isEmpty());
        QVERIFY(ToolsActions::databaseTaggerAction()->isEnabled());
    }

    // The tools show the file commands' automatic tagger: one action, whose trigger starts one
    // tagger however many command trees list it (without internet access: one question).
    void autoTaggerIsTheFileCommand()
    {
        // A second set of command trees over the same window. If each set started the tagger for
        // itself, one trigger would ask the question twice.
        FileActions files(window->window());
        QCOMPARE(actions->childTrees().first()->actions().first(), FileActions::autoTaggerAction());
        QVERIFY(files.childTrees().at(2)->actions().contains(FileActions::autoTaggerAction()));
        load({QStringLiteral("A|B|C||D")});
        selectColumns({Title}, 1);
        bool const access = Settings::boolValue(BrindletuneAppSettings::internetAccessSetting);
        Settings::setValue(BrindletuneAppSettings::internetAccessSetting, false);
        FileActions::autoTaggerAction()->trigger();
        // Put back before the comparisons, because a failed QCOMPARE returns from the test at once
        // and would leave the setting off for later tests.
        Settings::setValue(BrindletuneAppSettings::internetAccessSetting, access);
        QList<ScriptedUserPrompt::Request> const asked = prompt->requestsOf(QStringLiteral("message"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, UiString(CommonActionCode::internetAccessQuestionId).toString(true));
    }

    // Mixes string columns with the file name and the track number: the command stays enabled,
    // changes only the strings and puts both rows into one step.
    void upperCaseIsOneStepAndLeavesFileNames()
    {
        load({QStringLiteral("Blue moon|||0|Lay low"), QStringLiteral("Red sky|||0|Rise up")});
        QString const fileName = cell(0, FileName);
        selectColumns({FileName, Title, Album, TrackNumber}, 2);
        QVERIFY(ToolsActions::capitalizeAction()->isEnabled());
        styleAction(AllUpperCase)->trigger();
        QCOMPARE(cell(0, Title), QStringLiteral("LAY LOW"));
        QCOMPARE(cell(0, Album), QStringLiteral("BLUE MOON"));
        QCOMPARE(cell(1, Title), QStringLiteral("RISE UP"));
        QCOMPARE(cell(1, Album), QStringLiteral("RED SKY"));
        QCOMPARE(cell(0, FileName), fileName);
        // Four cells changed in two files, yet there is one entry, so the single undo below has to
        // restore both rows.
        QCOMPARE(window->operationQueue()->undoStack().size(), 1);
        window->operationQueue()->undo();
        QCOMPARE(cell(0, Title), QStringLiteral("Lay low"));
        QCOMPARE(cell(1, Album), QStringLiteral("Red sky"));
    }

    // Small words such as "of" and "the" become lower case, even from "OF", unless they open the
    // text. A dash opens a new part, so "- on the beach" turns into "- On the Beach".
    void automaticCapitalizationFollowsSongTitleRules()
    {
        load({QStringLiteral("the best OF the rest|||0|a walk in the park - on the beach")});
        // The spec gives no artist, so this column adds the empty field to the selection.
        selectColumns({Title, Album, Artist}, 1);
        styleAction(AutomaticCapitalization)->trigger();
        QCOMPARE(cell(0, Title), QStringLiteral("A Walk in the Park - On the Beach"));
        QCOMPARE(cell(0, Album), QStringLiteral("The Best of the Rest"));
        // An empty string field and a selection without string values leave no step.
        QCOMPARE(window->operationQueue()->undoStack().size(), 1);
        selectColumns({TrackNumber}, 1);
        styleAction(AllUpperCase)->trigger();
        // Still the one step from before: a command that finds nothing to change must not add an
        // empty entry to undo.
        QCOMPARE(window->operationQueue()->undoStack().size(), 1);
    }

    // The database tagger asks for internet access first; with it allowed the wizard opens over
    // the window in its metadata mode.
    void databaseTaggerAsksForInternetFirst_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::newRow("internet access off") << false;
        QTest::newRow("internet access on") << true;
    }
    void databaseTaggerAsksForInternetFirst()
    {
        QFETCH(bool, internet);
        Settings::setValue(QStringLiteral("internetAccess"), internet);
        load({QStringLiteral("A|B|C||D")});
        selectColumns({Title}, 1);
        QString title;
        // Stands in for running the dialog. The title is taken while the dialog exists, and
        // Rejected ends it without any tagging.
        prompt->dialogHandler = [&title](QDialog* dialog) {
            title = dialog->windowTitle();
            return int(QDialog::Rejected);
        };
        ToolsActions::databaseTaggerAction()->trigger();
        QList<ScriptedUserPrompt::Request> const messages = prompt->requestsOf(QStringLiteral("message"));
        QList<ScriptedUserPrompt::Request> const dialogs = prompt->requestsOf(QStringLiteral("exec"));
        // Question and wizard exclude each other: with access off there is one message and no
        // dialog, with access on no message and one dialog.
        QCOMPARE(messages.size(), internet ? 0 : 1);
        QCOMPARE(dialogs.size(), internet ? 1 : 0);
        if (internet) {
            QCOMPARE(dialogs.first().dialogClass, QStringLiteral("DbTaggerWizard"));
            QCOMPARE(title, UiString(0xba89e3bc).toString(true));
        } else {
            QCOMPARE(messages.first().text, UiString(0x76559428).toString(true));
        }
        Settings::setValue(QStringLiteral("internetAccess"), true);
    }

    // The cover editor's download: with internet access off only that question (its settings
    // page comes first); with cover downloading off the question whose Yes opens its settings page;
    // with both on the wizard in its cover mode.
    void coverDownloadQuestions_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("download");
        QTest::addColumn<unsigned int>("question");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("wizard");
        // The suffix u is needed: the column was declared as unsigned int, and this number without
        // it would be an int, which QtTest rejects as the wrong type. A question of 0 in the last
        // row means that none is expected.
        QTest::newRow("internet access off") << false << false << 0x76559428u << "internetAccess" << false;
        // Internet access is checked first, so switching the download on changes nothing compared
        // with the row above.
        QTest::newRow("internet off, download on") << false << true << 0x76559428u << "internetAccess" << false;
        QTest::newRow("download off") << true << false << 0x1664e750u << "artworkDownload" << false;
        QTest::newRow("both on") << true << true << 0u << "" << true;
    }
    void coverDownloadQuestions()
    {
        QFETCH(bool, internet);
        QFETCH(bool, download);
        QFETCH(unsigned int, question);
        QFETCH(QString, page);
        QFETCH(bool, wizard);
        Settings::setValue(QStringLiteral("internetAccess"), internet);
        Settings::setValue(QStringLiteral("artwork/download/enabled"), download);
        QStringList opened;
        // Kept so that it can be put back. The replacement only notes the page's id, and it holds
        // a reference to the local list, so it must not stay installed after this test.
        auto const opener = CommonActionCode::internetAccessPageOpener;
        CommonActionCode::internetAccessPageOpener = [&opened](QWidget*, QString const& id) { opened.append(id); };
        QString title;
        prompt->dialogHandler = [&title](QDialog* dialog) {
            title = dialog->windowTitle();
            return int(QDialog::Rejected);
        };
        // Agrees to the one question that may come, which is what leads to the settings page. When
        // both settings are on nobody takes the answer, and it goes away with the prompt in
        // cleanup().
        prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        ToolsActions::downloadArtwork(window->window());
        // The opener and both settings are put back before the first comparison, since a failing
        // one leaves the function early.
        CommonActionCode::internetAccessPageOpener = opener;
        Settings::setValue(QStringLiteral("internetAccess"), true);
        Settings::setValue(QStringLiteral("artwork/download/enabled"), false);
        QList<ScriptedUserPrompt::Request> const messages = prompt->requestsOf(QStringLiteral("message"));
        QCOMPARE(messages.size(), question ? 1 : 0);
        if (question)
            QCOMPARE(messages.first().text, UiString(question).toString(true));
        QCOMPARE(opened, page.isEmpty() ? QStringList() : QStringList{page});
        // The handler sets the title only when a dialog runs, so the rows without a wizard expect
        // it to be still empty.
        QCOMPARE(title, wizard ? UiString(0x04d1c036).toString(true) : QString());
    }

    // The two sides of the limit: 500 selected files pass without a message, 501 bring one up.
    void filenameTaggerLimit_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("message");
        QTest::newRow("500") << 500 << false;
        QTest::newRow("501") << 501 << true;
    }
    void filenameTaggerLimit()
    {
        QFETCH(int, files);
        QFETCH(bool, message);
        load(AppTestUtil::repeated(files, QStringLiteral("A|B|C||D")));
        // Passing the file count as the number of rows selects every loaded file, since the limit
        // is tested on the selection.
        selectColumns({Title}, files);
        actions->onFilenameTagger();
        QList<ScriptedUserPrompt::Request> const messages = prompt->requestsOf(QStringLiteral("message"));
        QCOMPARE(messages.size(), message ? 1 : 0);
        if (message)
            QCOMPARE(messages.first().text, UiString(0xd17bf661).toString(true));
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
BRINDLE_TEST(TestToolsActions)
#include "TestToolsActions.moc"
