/*
 * Drives the move-to-library command and the library editor in a running program session, on the
 * four files of one album. The tests form a chain in the order of their declaration: the first
 * makes a library but cancels the move, the second moves the files into it, and the third
 * relocates that library with its files loaded. The session, the unsaved edit, the library and the
 * moved paths pass from one test to the next, so none of them can be reordered or run alone.
 * Dialogs are worked through handlers on the session's prompt.
 */
#include "tests/app/library_interop/LibraryInteropUtil.h"

#include "app/library/pages/AddNewLibraryWizard.h"
#include "app/library/pages/AddToLibraryPreviewPage.h"
#include "app/library/pages/AddToLibraryWizard.h"
#include "app/library/pages/LibraryEditorDialog.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/CountedText.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/FileActions.h"
#include "app/shell/common/ModifiedFilesSaver.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "tests/app/program_interop/ProgramSession.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

// The commands as a user runs them in the real window, on real files.
class TestMoveToLibraryCommand : public QObject
{
    Q_OBJECT

    ProgramSession _session;
    // The source paths, with track 01 first: the edit is made on the first entry, and the new
    // title is expected in the file name of track 01. After the move these paths name files that
    // are gone.
    QStringList _album;

    // Types a new title into the file's title cell and leaves it unsaved.
    void editTitle(QString const& path, QString const& title)
    {
        AppMainWindow* window = _session.window();
        ModelDataType const field = ProgramSession::tagField(int(TagItemType::Title));
        _session.select({path}, {field});
        QTableView* view = window->services()->tableView();
        QModelIndex const cell = _session.cell(path, field);
        // The title goes through the view's own editor and not straight into the model, so that
        // the edit is committed just as a user's would be.
        QTest::keyClick(view, Qt::Key_F2);
        // The editor may open a little later than the key press, hence the wait. The widget of the
        // cell holds the line edit as a child, which is why it is searched for.
        QTRY_VERIFY(view->indexWidget(cell));
        auto* line = view->indexWidget(cell)->findChild<QLineEdit*>();
        QVERIFY(line);
        // With the old title selected, the first typed character replaces it; otherwise the new
        // text would be added to the old.
        line->selectAll();
        QTest::keyClicks(line, title);
        QTest::keyClick(line, Qt::Key_Return);
        // Returning only once the tracker knows the change lets the caller run a command at once
        // and count on the question about unsaved files.
        QTRY_VERIFY(window->services()->changeTracker()->modifiedSelection().contains(_session.file(path), field));
    }

    // editTitle() leaves a single cell selected, so the album has to be selected again before a
    // command is to work on all four files.
    void selectAlbum()
    {
        _session.select(_album, {ProgramSession::tagField(int(TagItemType::Title))});
    }

    // The question about one file with unsaved changes, as the counted text gives it.
    static QString unsavedQuestion(unsigned int id)
    {
        // The count is used twice: first to pick the message form for one file, then to fill in
        // the number.
        return UiString(CountedText::id(id, 1)).arg(1).toString(true);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_session.start());
        LibraryTestUtil::resetSettings();
        QStringList const all = _session.makeFolder();
        QVERIFY(!all.isEmpty());
        // The slash at the end limits the match to files inside the folder; a file that merely has
        // the album's name in its own name is left out.
        _album = all.filter(QStringLiteral("Harbour Lights/"));
        QCOMPARE(_album.size(), 4);
        QVERIFY(_session.load(_album));
    }

    // A title typed and not saved: the question to save comes first, and Cancel there leaves
    // everything as it was.
    void unsavedEditCanceled()
    {
        editTitle(_album.first(), QStringLiteral("Night Train (Live)"));
        selectAlbum();
        // Requests from loading and editing are dropped, so the counts below belong to this
        // command alone.
        _session.prompt().requests.clear();
        // The first library is made; then the save question is canceled.
        QString const root = QFileInfo(_album.first()).path() + QStringLiteral("/../Sorted");
        // The answers are used up in order: Yes to the first question, which leads to the wizard
        // for a new library, then Cancel to the question about saving.
        _session.prompt().buttonAnswers.enqueue(QMessageBox::Yes);
        _session.prompt().buttonAnswers.enqueue(QMessageBox::Cancel);
        // The handler stays on the session's prompt after this test has ended, so it keeps its own
        // copy of the path.
        _session.prompt().dialogHandler = [root](QDialog* dialog) {
            auto* wizard = qobject_cast<AddNewLibraryWizard*>(dialog);
            if (!wizard)
                return int(QDialog::Rejected);
            wizard->showPage(wizard->generalPage, CommonDialogPage::Next);
            // The path still contains a step up: /a/Harbour Lights/../Sorted becomes /a/Sorted, a
            // folder beside the album and not inside it.
            wizard->generalPage->rootPathEdit()->setText(QDir::cleanPath(root));
            wizard->accept();
            return wizard->result();
        };
        ProgramSession::runCommand(FileActions::moveToLibraryAction());
        QList<ScriptedUserPrompt::Request> const dialogs = _session.prompt().requestsOf(QStringLiteral("exec"));
        // One dialog and no more: after the Cancel, the wizard that adds files must not open.
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().dialogClass, QStringLiteral("AddNewLibraryWizard"));
        QList<ScriptedUserPrompt::Request> const questions = _session.prompt().requestsOf(QStringLiteral("message"));
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions.at(1).text, unsavedQuestion(ModifiedFilesSaver::questionId));
        QCOMPARE(_session.window()->services()->modelData()->audioFiles().size(), 4);
        // The edit has to survive the Cancel, also because the next test expects to be asked about
        // it.
        QVERIFY(!_session.window()->services()->changeTracker()->modifiedSelection().isEmpty());
        for (QString const& path : _album)
            QVERIFY(QFileInfo::exists(path));
    }

    // Move with the default patterns: the unsaved title is saved first, the files land in the
    // planned tree with their tags, and their rows leave the table.
    void moveWithDefaultPatterns()
    {
        // This is the library made by the test before.
        QCOMPARE(MusicLibrary::libraryMap().size(), 1);
        QString const root = MusicLibrary::libraryMap().first()->rootPath;
        selectAlbum();
        // Checksums of the audio have to be taken now, as the sources are gone after the move. The
        // key is the base name without its first three characters, which leaves the title, for
        // example Copper River.
        QHash<QString, QByteArray> md5;
        for (QString const& path : _album)
            md5.insert(QFileInfo(path).completeBaseName().mid(3), ProgramSession::audioMd5(path));
        _session.prompt().requests.clear();
        // Save answers the question about the unsaved title left by the test before, and Yes
        // answers the question after it.
        _session.prompt().buttonAnswers.enqueue(QMessageBox::Save);
        _session.prompt().buttonAnswers.enqueue(QMessageBox::Yes);
        QStringList planned;
        unsigned int summary = 0;
        _session.prompt().dialogHandler = [&](QDialog* dialog) {
            auto* wizard = qobject_cast<AddToLibraryWizard*>(dialog);
            if (!wizard)
                return int(QDialog::Accepted); // the summary of the save
            // The handler stands in for the modal loop, so it has to show the wizard itself and
            // keep events running with qWaitFor while the pages advance.
            wizard->show();
            // If the preview does not come in time, planned stays empty and summary stays 0, so
            // the comparisons after the command fail instead of the test hanging.
            if (!QTest::qWaitFor([wizard] { return wizard->currentPage() == wizard->previewPage; }, 30000))
                return int(QDialog::Rejected);
            // The plan is read before the click that starts the move.
            planned = wizard->previewData.audioFilePaths;
            wizard->okButton->click();
            if (!QTest::qWaitFor([wizard] { return wizard->currentPage() == wizard->finishedPage; }, 60000))
                return int(QDialog::Rejected);
            // The last message of these three types is taken as the outcome; types outside the
            // list are passed over.
            summary = wizard->logger->lastOfType({MessageType::Info, MessageType::Warning, MessageType::Error}).id();
            // On the finished page the same button ends the wizard, and its own result goes back
            // to the command.
            wizard->okButton->click();
            return wizard->result();
        };
        ProgramSession::runCommand(FileActions::moveToLibraryAction());
        QCOMPARE(summary, AddToLibraryWorkerThread::allAddedId);
        QString const folder = root + QStringLiteral("/Artists/Ola Brenner/2019 - Harbour Lights/");
        // The list is in sorted order, to match the sorted list from the disk. The first name
        // carries the title typed earlier, which shows that saving came before the planning of
        // names.
        QStringList const expected{
            folder + QStringLiteral("01 - Ola Brenner - Harbour Lights - Night Train (Live).mp3"),
            folder + QStringLiteral("02 - Ola Brenner - Harbour Lights - Copper River.flac"),
            folder + QStringLiteral("03 - Ola Brenner - Harbour Lights - Glass Morning.ogg"),
            folder + QStringLiteral("04 - Ola Brenner - Harbour Lights - Quiet Echo.opus")};
        QStringList onDisk;
        // The search takes in every visible file below the root, so a file left behind by the move
        // would make the comparison fail.
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            onDisk.append(it.next());
        // QDirIterator promises no order.
        onDisk.sort();
        QCOMPARE(onDisk, expected);
        // The titles are read back by another tag library, so the check does not lean on the
        // program's own reader.
        QHash<QString, QString> const titles = LibraryInteropUtil::mutagenTitles(expected);
        QCOMPARE(titles.value(expected.at(0)), QStringLiteral("Night Train (Live)"));
        QCOMPARE(titles.value(expected.at(3)), QStringLiteral("Quiet Echo"));
        // The audio is untouched; the sources are gone, with their emptied folder.
        QCOMPARE(ProgramSession::audioMd5(expected.at(1)), md5.value(QStringLiteral("Copper River")));
        for (QString const& path : _album)
            QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(QFileInfo(_album.first()).path()));
        QVERIFY(_session.window()->services()->modelData()->audioFiles().isEmpty());
        QVERIFY(_session.window()->services()->operationQueue()->undoStack().isEmpty());
        QCOMPARE(planned.size(), 4);
        // Set last on purpose: if a check above fails, the list stays empty and the next test
        // stops at its first line.
        _moved = expected;
    }

    // The library's files loaded, one edited and not saved, the library moved in the editor: the
    // edit is saved first, then the rows follow the files to the new root.
    void relocateWithLoadedFiles()
    {
        QVERIFY(!_moved.isEmpty());
        MusicLibrary* library = MusicLibrary::libraryMap().first();
        QString const oldRoot = library->rootPath;
        QString const newRoot = oldRoot + QStringLiteral(" Moved");
        // The move emptied the table, so the files are loaded again from their new places.
        QVERIFY(_session.load(_moved));
        editTitle(_moved.at(1), QStringLiteral("Copper River (Edit)"));
        _session.prompt().requests.clear();
        _session.prompt().dialogHandler = [](QDialog*) { return int(QDialog::Accepted); };
        // The editor is a local object that is accepted by hand, so the same dialog can be tried
        // twice: first with Cancel, then with Save.
        LibraryEditorDialog dialog(library, _session.window());
        dialog.generalPage()->rootPathEdit()->setText(newRoot);
        // The root path has to differ from the stored one before the editor offers to move the
        // files.
        QVERIFY(dialog.generalPage()->moveQuestionOffered());
        // Cancel on the save question: nothing moves, the editor stays open on the old root.
        _session.prompt().buttonAnswers.enqueue(QMessageBox::Cancel);
        // accept() is called from the event loop, as a click on the button would call it.
        AppTestUtil::fromEventLoop([&dialog] { dialog.accept(); });
        // The files below the old root are no selection of the user's: the question says where they are.
        QList<ScriptedUserPrompt::Request> const questions = _session.prompt().requestsOf(QStringLiteral("message"));
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.first().text, unsavedQuestion(LibraryGeneralSettingsPage::unsavedInOldFolderId));
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(library->rootPath, oldRoot);
        for (QString const& path : _moved)
            QVERIFY(QFileInfo::exists(path));
        _session.prompt().buttonAnswers.enqueue(QMessageBox::Save);
        // A second attempt on the same dialog: the new root typed above is still in its field.
        AppTestUtil::fromEventLoop([&dialog] { dialog.accept(); });
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(library->rootPath, newRoot);
        QStringList rows;
        for (AudioFile const* file : _session.window()->services()->modelData()->audioFiles())
            rows.append(file->path());
        // The rows may stand in any order, while the expected paths keep the sorted order of the
        // moved ones.
        rows.sort();
        QStringList expected;
        // Only the root is exchanged: /m/Sorted/Artists/x becomes /m/Sorted Moved/Artists/x. The
        // file names stay as they were, so the edited title does not appear in them.
        for (QString const& path : _moved)
            expected.append(newRoot + path.mid(oldRoot.size()));
        QCOMPARE(rows, expected);
        QVERIFY(_session.window()->services()->changeTracker()->modifiedSelection().isEmpty());
        // The edit must have reached the file itself, and not just the table.
        QCOMPARE(LibraryInteropUtil::mutagenTitles({expected.at(1)}).value(expected.at(1)),
                 QStringLiteral("Copper River (Edit)"));
        QVERIFY(!QFileInfo::exists(oldRoot + QStringLiteral("/Artists")));
    }

private:
    // Filled at the end of moveWithDefaultPatterns() and read by relocateWithLoadedFiles().
    QStringList _moved;
};

BRINDLE_TEST(TestMoveToLibraryCommand)
#include "TestMoveToLibraryCommand.moc"
