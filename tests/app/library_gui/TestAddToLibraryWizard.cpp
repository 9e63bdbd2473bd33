/*
 * Runs the add-to-library command against a main window and plays the user through its dialogs:
 * choosing a library, checking the preview, resolving duplicates, confirming, canceling and
 * finishing. A typical test registers one or more libraries, loads made-up files, queues the
 * answers to the message boxes and hands runCommand() a step that clicks through the wizard. The
 * adding itself is faked by a library subclass, so no audio file has to exist and the test decides
 * the outcome. Libraries and settings are state shared across the process, which is why they are
 * reset around each test. Values seen inside a step are stored in locals and checked after the
 * command has returned.
 */
#include "tests/support/TestSupport.h"

#include "app/library/AddToLibraryThreads.h"
#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/library/pages/AddNewLibraryWizard.h"
#include "app/library/pages/AddToLibraryDuplicatePage.h"
#include "app/library/pages/AddToLibraryPreviewPage.h"
#include "app/library/pages/AddToLibraryWizard.h"
#include "app/library/pages/LibraryConfigDialog.h"
#include "app/library/pages/LibraryEditorDialog.h"
#include "app/library/pages/LibraryRenamingSettingsPages.h"
#include "app/model/AudioFile.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/OperationQueue.h"
#include "app/shell/FileActions.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtTreeWidget.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>

namespace {

// A library whose add reports the first files as added, waits for a cancel, fails, or reports
// the outcome it is given.
class WizardTestLibrary : public FsMusicLibrary
{
public:
    // AddAll hands back every file as added. AddOneThenWait blocks until the add is canceled and
    // released, then hands back the first file. Throw fails before any outcome is written. Report
    // copies the reported member as the outcome. A test that wants anything but AddAll has to set
    // the mode before the wizard's add starts.
    enum Mode { AddAll, AddOneThenWait, Throw, Report };
    Mode mode = AddAll;
    // Read in Report mode only. Its added count also decides how many files addFiles() hands back,
    // taken from the front of the list, so it should not exceed the number of loaded files.
    AddOutcome reported;
    // Filled anew by each addFiles() call with the files the plan does not count as duplicates.
    // The pointers are borrowed from the loaded files. An empty list also serves as proof that no
    // add has run yet, so read it either before the add or after the finished page has appeared.
    QList<AudioFile const*> keptFiles;
    // Atomic because the test sets it from the GUI thread while the loop in addFiles() polls it
    // from the wizard's worker thread.
    std::atomic<bool> released{false};

    // Replaces the real file work: nothing is moved or copied, and the returned list is what the
    // wizard takes as added. The call has to stay off the GUI thread, because the waiting mode
    // would otherwise block the event loop that delivers its own cancel and release.
    QList<AudioFile const*> addFiles(MusicLibraryProcessingData const* data, AddFileOptions const&,
                                     CombinedProgressObject* progress) override
    {
        // Recorded before the mode is looked at, so the list reflects the plan as it stood when
        // the add began, in whichever mode. Clearing first keeps the files of an earlier add out.
        keptFiles.clear();
        for (AudioFile const* file : data->audioFiles) {
            if (!data->isDuplicateAudioFile(file))
                keptFiles.append(file);
        }
        // Thrown before lastAddOutcome is touched, so a failed add leaves no new outcome behind.
        // addFails() checks what the user sees then.
        if (mode == Throw)
            throw std::runtime_error("no room");
        // Both conditions must hold before the loop ends: with the cancel seen but released still
        // false, the second half keeps it turning. That holds the worker in its canceled but still
        // running state for as long as the test wants to look at it. Without a release the thread
        // would never end.
        if (mode == AddOneThenWait) {
            // Until the cancel, and then until the test has seen the wizard wind down.
            while (!progress->isCanceled() || !released)
                QThread::yieldCurrentThread();
            return data->audioFiles.mid(0, 1);
        }
        // Starts from an empty outcome, as AddAll sets only the added count and would otherwise
        // keep other counts from a previous add.
        lastAddOutcome = AddOutcome();
        if (mode == Report) {
            lastAddOutcome = reported;
            return data->audioFiles.mid(0, reported.added);
        }
        lastAddOutcome.added = data->audioFiles.size();
        return data->audioFiles;
    }
};

// Registers a library under a root below dir.
template <typename Library = WizardTestLibrary>
Library* registerLibrary(QString const& name, QString const& root)
{
    // The name and root are set after the defaults so that the defaults cannot overwrite them, and
    // the settings are written last so that they hold the final values. The root folder is created
    // here because the library is meant to look usable. The returned pointer is for configuring
    // and comparing; the tests do not delete it.
    auto* library = new Library();
    library->restoreDefaultSettings();
    library->name = name;
    library->rootPath = root;
    QDir().mkpath(root);
    library->writeToSettings();
    return library;
}

// Keeps the event loop running while it waits, which the plan and add threads need to report back
// to the wizard. Returns false after ten seconds instead of hanging. A QVERIFY around it inside a
// step leaves only that lambda, not the test, so the checks after runCommand() still run and must
// fail on their own.
bool waitForPage(AddToLibraryWizard* wizard, CommonDialogPage* page)
{
    return QTest::qWaitFor([&] { return wizard->currentPage() == page; }, 10000);
}

QStringList loadedPaths(TestMainWindow& window)
{
    QStringList paths;
    for (AudioFile const* file : window.modelData()->audioFiles())
        paths.append(file->path());
    paths.sort();
    return paths;
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, init() and cleanup() around each test run,
// and a slot ending in _data supplies the rows for the test of the same name. The members above
// the slots are the fixture that the tests share.
class TestAddToLibraryWizard : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // The prompt is declared after the window so that it is also destroyed first if cleanup() has
    // not run, the same order that cleanup() uses.
    std::unique_ptr<TestMainWindow> _window;
    std::unique_ptr<ScriptedUserPrompt> _prompt;
    QObject* _owner = nullptr;

    // The temporary directory lives as long as the test object and is not emptied between tests.
    // Two tests, or two data rows, that use the same name therefore get the same folder, with
    // whatever the earlier one left in it.
    QString root(QString const& name) const { return _dir.filePath(name); }

    // Loads files (descriptions as AppTestUtil::taggedFile) and selects them all.
    void loadFiles(QStringList const& descriptions)
    {
        // A description lists tag values separated by bars, as in "Album|Artist|Artist||Title".
        // The selection matters because runCommand() passes no files to the command; loading two
        // files and selecting both is what makes the question speak of 2 audio files.
        QList<AudioFile*> files = AppTestUtil::taggedFiles(descriptions, nullptr);
        AppTestUtil::insertAudioFiles(_window.get(), files);
        _window->selectAll();
    }

    // Runs the command; the step drives the add wizard once it is shown, other answers every other
    // dialog (and may be replaced while the step runs).
    std::function<void(AddToLibraryWizard*)> _step;
    // Kept as a member, like the step, because the prompt's handler looks it up at each call. A
    // step can thus assign a new function between two clicks, as previewPage() does for three
    // dialogs in a row.
    std::function<int(QDialog*)> _other;

    // Returns after the command has ended, dialogs included, so steps may capture the test's
    // locals by reference. Dialogs arrive at the handler below, while message boxes are answered
    // from the prompt's buttonAnswers queue, which the test fills beforehand in the order of the
    // questions.
    void runCommand(bool move, std::function<void(AddToLibraryWizard*)> const& step,
                    std::function<int(QDialog*)> const& other = {})
    {
        _step = step;
        _other = other;
        // Takes the place of the dialog's own modal loop: the wizard is shown without blocking,
        // the step drives it, and the result it has by then is returned to the command. Hiding it
        // afterwards also covers a step that left early on a failed check with the wizard still
        // open.
        _prompt->dialogHandler = [this](QDialog* dialog) {
            if (auto* wizard = qobject_cast<AddToLibraryWizard*>(dialog)) {
                wizard->show();
                _step(wizard);
                int const result = wizard->result();
                wizard->hide();
                return result;
            }
            // A dialog that no test expected is rejected, so it counts as canceled and does not
            // wait for a user.
            return _other ? _other(dialog) : int(QDialog::Rejected);
        };
        FileActions::addToLibrary(move);
    }

private slots:
    void initTestCase()
    {
        // The home is redirected before the program is initialized, so that whatever start-up
        // reads or writes lies in the temporary home and not in the user's.
        AppTestUtil::useTemporaryHome();
        AppTestUtil::initProgram();
    }

    void init()
    {
        // The settings go back to their initial state before the window exists, so the window
        // cannot pick up values from the previous test.
        LibraryTestUtil::resetSettings();
        _window.reset(new TestMainWindow());
        _prompt.reset(new ScriptedUserPrompt());
    }

    void cleanup()
    {
        // The prompt goes before the window whose dialogs it answers. The settings are reset last,
        // when no window is left to use them, so that libraries registered here do not show up in
        // the next test. Several tests count on that, such as the one that expects exactly one
        // library after creating it.
        _prompt.reset();
        _window.reset();
        LibraryTestUtil::resetSettings();
    }

    // Answering No to the offer to create a library must end the command at once. The step is
    // empty because it must not be reached: one message was shown, no dialog was run, and no
    // library came into being.
    void noLibraryDeclined()
    {
        loadFiles({"Album|Artist|Artist||Title"});
        _prompt->buttonAnswers.enqueue(QMessageBox::No);
        runCommand(true, [](AddToLibraryWizard*) {});
        QCOMPARE(_prompt->requestsOf(QStringLiteral("message")).size(), 1);
        QVERIFY(_prompt->requestsOf(QStringLiteral("exec")).isEmpty());
        QVERIFY(MusicLibrary::libraryMap().isEmpty());
    }

    // Answering Yes opens the wizard for a new library, which the second function fills in; the
    // add wizard follows with that library. As there is just one library to choose from, it starts
    // at the preview and offers no way back.
    void noLibraryCreatedThenPreview()
    {
        loadFiles({"Album|Artist|Artist||Title"});
        _prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        QString const newRoot = root(QStringLiteral("first"));
        // Starts as false, so the check after the command also fails when the step is never called
        // or gives up early. The flags in the other tests work the same way.
        bool previewFirst = false;
        runCommand(
            false,
            [&](AddToLibraryWizard* wizard) {
                QVERIFY(waitForPage(wizard, wizard->previewPage));
                previewFirst = !wizard->backButton->isVisible() && !wizard->selectionPageUsed;
                wizard->reject();
            },
            [&](QDialog* dialog) {
                auto* wizard = qobject_cast<AddNewLibraryWizard*>(dialog);
                if (!wizard)
                    return int(QDialog::Rejected);
                wizard->showPage(wizard->generalPage, CommonDialogPage::Next);
                wizard->generalPage->rootPathEdit()->setText(newRoot);
                wizard->accept();
                return wizard->result();
            });
        QVERIFY(previewFirst);
        QCOMPARE(MusicLibrary::libraryMap().size(), 1);
        QCOMPARE(MusicLibrary::libraryMap().first()->rootPath, newRoot);
        // The test itself never creates this folder, so its existence shows that accepting the new
        // library did.
        QVERIFY(QFileInfo(newRoot).isDir());
        // Saved before the add wizard opened.
        QVERIFY(TestSupport::readFile(BrindletuneAppSettings::configFile()).contains(newRoot.toUtf8()));
    }

    // The selection page is expected only where the choice is open: with a single library, or with
    // a default among several, the wizard picks by itself.
    void libraryChoice_data()
    {
        QTest::addColumn<int>("libraries");
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<bool>("selectionPage");
        QTest::newRow("one library") << 1 << false << false;
        QTest::newRow("a default of two") << 2 << true << false;
        QTest::newRow("two, no default") << 2 << false << true;
    }

    // The last registered library is the right answer in each row: it is the only one, or it is
    // set as the default, or the step picks it at row 1 of the two.
    void libraryChoice()
    {
        QFETCH(int, libraries);
        QFETCH(bool, withDefault);
        QFETCH(bool, selectionPage);
        QList<MusicLibrary*> registered;
        for (int i = 0; i < libraries; ++i)
            registered.append(registerLibrary(QStringLiteral("Lib %1").arg(i), root(QStringLiteral("lib%1").arg(i))));
        if (withDefault)
            Settings::setValue(MusicLibrary::librariesDefaultLibrarySetting, QString::number(registered.last()->id));
        loadFiles({"Album|Artist|Artist||Title"});
        bool sawSelection = false;
        MusicLibrary* chosen = nullptr;
        runCommand(true, [&](AddToLibraryWizard* wizard) {
            // Checked without waiting, since the selection page needs no plan and must be there as
            // soon as the wizard is shown.
            sawSelection = wizard->currentPage() == wizard->selectionPage;
            if (sawSelection) {
                QCOMPARE(wizard->selectionPage->libraryListWidget->currentRow(), 0);
                wizard->selectionPage->libraryListWidget->setCurrentRow(1);
                wizard->selectionPage->useAsDefaultCheckBox->setChecked(true);
                wizard->nextButton->click();
            }
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            chosen = wizard->library;
            QCOMPARE(wizard->backButton->isVisible(), selectionPage);
            if (selectionPage) {
                // A canceled plan goes back to the selection page.
                wizard->backButton->click();
                QCOMPARE(wizard->currentPage(), wizard->selectionPage);
                // Set right before the click so that it hits the second plan, the first one having
                // reached the preview. Nothing here clears the flag, and later tests need their
                // plans to finish, so they rely on one plan using it up.
                AddToLibraryWizard::cancelNextPreviewForTests = true;
                wizard->nextButton->click();
                QVERIFY(waitForPage(wizard, wizard->selectionPage));
            }
            wizard->reject();
        });
        QCOMPARE(sawSelection, selectionPage);
        QCOMPARE(chosen, registered.last());
        if (selectionPage) {
            // Read back from the file, so the check covers what was saved and not merely what is
            // in memory. The wizard was rejected by then: the default chosen on the selection page
            // stays even though no file was added.
            Settings::load_E(BrindletuneAppSettings::configFile());
            QCOMPARE(MusicLibrary::defaultLibrary(), registered.last());
        }
    }

    void canceledPlanWithoutSelectionCloses()
    {
        registerLibrary(QStringLiteral("Only"), root(QStringLiteral("only")));
        loadFiles({"Album|Artist|Artist||Title"});
        bool closed = false;
        // Set before the command because, with a single library, planning starts as the wizard
        // opens. With no selection page to return to, the canceled plan has to close the wizard,
        // in contrast to the last row of libraryChoice().
        AddToLibraryWizard::cancelNextPreviewForTests = true;
        runCommand(true, [&](AddToLibraryWizard* wizard) {
            closed = QTest::qWaitFor([&] { return !wizard->isVisible(); }, 10000);
            // The canceled thread has ended before the wizard goes.
            for (ProgressThread* thread : wizard->findChildren<ProgressThread*>())
                QVERIFY(thread->isFinished());
        });
        QVERIFY(closed);
    }

    void addCompletes_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("move") << true;
        QTest::newRow("copy") << false;
    }

    // Both rows expect the same end: the added files leave the window after a copy as after a
    // move, and no undo or redo step remains.
    void addCompletes()
    {
        QFETCH(bool, move);
        registerLibrary(QStringLiteral("Only"), root(QStringLiteral("done")));
        loadFiles({"Album|Artist|Artist||One", "Album|Artist|Artist||Two"});
        // The answers are used up in order: the first click on OK is declined, the second one
        // confirmed.
        _prompt->buttonAnswers.enqueue(QMessageBox::No);
        _prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        QString summary;
        bool backHidden = false;
        runCommand(move, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            QVERIFY(wizard->okButton->isVisible());
            // A declined confirmation changes nothing.
            wizard->okButton->click();
            QCOMPARE(wizard->currentPage(), wizard->previewPage);
            QCOMPARE(_window->modelData()->audioFiles().size(), 2);
            wizard->okButton->click();
            QVERIFY(waitForPage(wizard, wizard->finishedPage));
            backHidden = !wizard->backButton->isVisible();
            summary = wizard->finishedPage->logMessageWidget->message.message();
            wizard->okButton->click();
        });
        QVERIFY(_prompt->requestsOf(QStringLiteral("message")).first().text.contains(QStringLiteral("2 audio files")));
        QVERIFY(backHidden);
        // Compared with the message built from the same id, so a change of its wording does not
        // break the test.
        QCOMPARE(summary, UiString(AddToLibraryWorkerThread::allAddedId).arg(2).toString(true));
        QVERIFY(_window->modelData()->audioFiles().isEmpty());
        QVERIFY(_window->operationQueue()->undoStack().isEmpty());
        QVERIFY(_window->operationQueue()->redoStack().isEmpty());
    }

    // The finished page shows every line of the summary, under the icon of the most severe.
    void theFinishedPageSaysWhatHappened()
    {
        // The three counts add up to the three loaded files: one added, one sent to the duplicate
        // folder, one whose place was taken. Each must get a line of its own. The lines are
        // compared as literal English text, so rewording a message means changing it here too.
        auto* library = registerLibrary(QStringLiteral("Only"), root(QStringLiteral("outcomes")));
        library->mode = WizardTestLibrary::Report;
        library->reported.added = 1;
        library->reported.toDuplicateFolder = 1;
        library->reported.targetTaken = 1;
        loadFiles({"Album|Artist|Artist||One", "Album|Artist|Artist||Two", "Album|Artist|Artist||Three"});
        _prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        QString text;
        MessageType icon = MessageType::None;
        runCommand(false, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            wizard->okButton->click();
            QVERIFY(waitForPage(wizard, wizard->finishedPage));
            text = wizard->finishedPage->logMessageWidget->messageLabel->text();
            icon = wizard->finishedPage->logMessageWidget->message.type();
            wizard->okButton->click();
        });
        // The folder is shown with the platform's separators, so the expected path has to be
        // converted as well.
        QString const duplicates = QDir::toNativeSeparators(root(QStringLiteral("outcomes")) + QStringLiteral("/Duplicates"));
        for (QString const& line :
             {QStringLiteral("Added 1 of 3 audio files to the destination folder."),
              QStringLiteral("1 audio file is a duplicate and went into the duplicate folder %1.").arg(duplicates),
              QStringLiteral("1 audio file was not added and stayed where it was: another file or folder exists already "
                             "at its place in the destination folder.")})
            QVERIFY2(text.contains(line), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Successfully")));
        // None of the three outcomes is an error, and two of them are more than information, so
        // the warning decides the icon.
        QCOMPARE(icon, MessageType::Warning);
    }

    // An add that writes more than the drive has free says so in its question, as a warning; the
    // user may decline (nothing happens) or go on.
    void aShortageOfSpaceIsToldFirst()
    {
        auto* library = registerLibrary(QStringLiteral("Only"), root(QStringLiteral("tight")));
        loadFiles({"Album|Artist|Artist||One", "Album|Artist|Artist||Two"});
        _prompt->buttonAnswers.enqueue(QMessageBox::No);
        _prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        bool stayed = false;
        bool added = false;
        runCommand(false, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            // Overwrites what the plan worked out, as no real test file could be large enough.
            // Shifting 1 by 60 gives 1,152,921,504,606,846,976 bytes, more than the drive under
            // test has free. The question is put together at the click on OK, so the value must be
            // in place before it.
            wizard->previewData.spaceNeeds = {{root(QStringLiteral("tight")), qint64(1) << 60}};
            wizard->okButton->click();
            // An add that had started would have switched to the progress page at the click, so
            // staying on the preview with nothing recorded by the library shows that No stopped it
            // in time.
            stayed = wizard->currentPage() == wizard->previewPage && library->keptFiles.isEmpty();
            wizard->okButton->click();
            added = waitForPage(wizard, wizard->finishedPage);
            wizard->okButton->click();
        });
        QVERIFY(stayed);
        QVERIFY(added);
        QList<ScriptedUserPrompt::Request> const questions = _prompt->requestsOf(QStringLiteral("message"));
        QCOMPARE(questions.size(), 2);
        for (ScriptedUserPrompt::Request const& question : questions) {
            QCOMPARE(question.icon, QMessageBox::Warning);
            // The expected text stops before the amount of free space, which differs from machine
            // to machine. Both questions must carry the warning, the declined one and the
            // confirmed one.
            QString const warning = QStringLiteral("<p>The add writes %1 to the drive of %2, which has ")
                                        .arg(UiString::fromSize(qint64(1) << 60).toString(false),
                                             QDir::toNativeSeparators(root(QStringLiteral("tight"))));
            QVERIFY2(question.text.startsWith(warning), qPrintable(question.text));
            QVERIFY(question.text.contains(QStringLiteral("You're about to add 2 audio files")));
        }
    }

    // Canceling an add that is under way has to keep what was already done: the first file counts
    // as added and leaves the window, the other stays loaded.
    void addCanceled()
    {
        auto* library = registerLibrary(QStringLiteral("Only"), root(QStringLiteral("cancel")));
        library->mode = WizardTestLibrary::AddOneThenWait;
        loadFiles({"Album|Artist|Artist||One", "Album|Artist|Artist||Two"});
        QStringList const before = loadedPaths(*_window);
        _prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        QString cancelText;
        bool closedAfterStop = false;
        runCommand(true, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            wizard->okButton->click();
            QCOMPARE(wizard->currentPage(), wizard->progressPage);
            // The cancel button's own click runs the wind-down; its texts are read meanwhile.
            QTimer::singleShot(0, [&] {
                // The timer fires inside the event loop that the cancel click runs. The title is
                // read first, while the worker is still held back. The release must happen here
                // too: the click returns only once the thread has ended, and the thread waits for
                // the release, so setting it after the click would block for good.
                cancelText = wizard->progressPage->title();
                library->released = true;
            });
            wizard->cancelButton->click();
            closedAfterStop = !wizard->isVisible() && wizard->progressPage->workerThread->isFinished();
        });
        QCOMPARE(cancelText, UiString(AddToLibraryWizard::canceledId).toString(true));
        QVERIFY(closedAfterStop);
        // The library handed back its first file. With files 0 and 1 loaded, only 1 may be left.
        QCOMPARE(loadedPaths(*_window), before.mid(1));
    }

    void addFails()
    {
        auto* library = registerLibrary(QStringLiteral("Only"), root(QStringLiteral("fail")));
        library->mode = WizardTestLibrary::Throw;
        loadFiles({"Album|Artist|Artist||One"});
        _prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        // Zero stands for no message seen, so a step that never reaches the finished page fails
        // the comparison below.
        unsigned int shown = 0;
        runCommand(true, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            wizard->okButton->click();
            // A failed add ends as a completed one does: the finished page shows its log.
            QVERIFY(waitForPage(wizard, wizard->finishedPage));
            shown = wizard->finishedPage->logMessageWidget->message.id();
            wizard->okButton->click();
        });
        // The message id belongs to the class of the preview thread, yet a failed add reports with
        // it as well. The file stays in the window because the exception kept addFiles() from
        // handing anything back.
        QCOMPARE(shown, AddToLibraryCreatePreviewThread::jobFailedId);
        QCOMPARE(_window->modelData()->audioFiles().size(), 1);
    }

    void previewPage()
    {
        // The name contains markup on purpose: the label shows rich text, so the name must appear
        // escaped and not as bold text. With two libraries registered, making this one the default
        // skips the selection page.
        auto* rock = registerLibrary(QStringLiteral("<b>Rock</b>"), root(QStringLiteral("rock")));
        auto* jazz = registerLibrary(QStringLiteral("Jazz"), root(QStringLiteral("jazz")));
        Settings::setValue(MusicLibrary::librariesDefaultLibrarySetting, QString::number(rock->id));
        // One complete file, one whose title is empty and one without tags, which gives the two
        // incomplete files counted below.
        loadFiles({"Album|Artist|Artist||One", "Album|Artist|Artist|", "-"});
        runCommand(false, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            AddToLibraryPreviewPage* page = wizard->previewPage;
            QVERIFY(page->libraryLabel->text().contains(QStringLiteral("&lt;b&gt;Rock&lt;/b&gt;")));
            QVERIFY(!page->previewWidget->paths().isEmpty());
            // Two files lack a title or tags: a warning that never blocks.
            QCOMPARE(page->incompleteFileCount, 2);
            QVERIFY(wizard->okButton->isEnabled());
            // A copy hides "remove empty source folders", its state still goes into the options.
            QVERIFY(!page->removeEmptyFoldersCheckBox->isVisibleTo(page));
            page->removeEmptyFoldersCheckBox->setChecked(false);
            page->updateGui();
            QVERIFY(!wizard->addFileOptions.removeEmptyFolders);

            // The same library chosen again recomputes nothing.
            MusicLibraryProcessingData* const plan = wizard->processingData;
            _other = [](QDialog* dialog) {
                dialog->accept();
                return int(QDialog::Accepted);
            };
            page->onLibraryLabelLinkActivated(QStringLiteral("changeDestFolder"));
            QCOMPARE(wizard->processingData, plan);
            QCOMPARE(wizard->library, rock);

            // Another library whose plan is canceled: the plan goes, and OK waits for a new one.
            _other = [jazz](QDialog* dialog) {
                // Selects the other library where the dialog has a library list; any other dialog
                // is accepted as it is.
                if (auto* list = dialog->findChild<LibraryListWidget*>())
                    list->setCurrentRow(list->libraries.indexOf(jazz));
                dialog->accept();
                return int(QDialog::Accepted);
            };
            // Unlike the wizard's own flag, this one is switched off by the test itself. That can
            // be done right after the call because the link's handler returns only when the new
            // plan has finished or been canceled.
            AddToLibraryPreviewPage::cancelRecreateForTests = true;
            page->onLibraryLabelLinkActivated(QStringLiteral("changeDestFolder"));
            AddToLibraryPreviewPage::cancelRecreateForTests = false;
            // The wizard keeps its former library, but the former plan is not restored: the
            // pointer is null, and OK stays disabled until a plan exists again.
            QCOMPARE(wizard->library, rock);
            QVERIFY(!wizard->processingData);
            QVERIFY(!wizard->okButton->isEnabled());

            // The editor's accepted pattern edits are stored and the plan made from them.
            _other = [](QDialog* dialog) {
                auto* editor = qobject_cast<LibraryEditorDialog*>(dialog);
                if (!editor)
                    return int(QDialog::Rejected);
                auto* tracks = editor->findChild<LibraryTracksRenamingSettingsPage*>();
                editor->showPage(tracks, CommonDialogPage::Direct);
                tracks->subfolderEdit()->setText(QStringLiteral("Sorted"));
                editor->accept();
                return editor->result();
            };
            page->onLibraryLabelLinkActivated(QStringLiteral("changeNamePattern"));
            QVERIFY(wizard->processingData);
            QCOMPARE(rock->nonAlbumTracksPattern.subfolderPath, QStringLiteral("Sorted"));
            // The three loaded files all follow the pattern for tracks outside albums, so each
            // must show up below the new subfolder. The expression is anchored at the start
            // because the preview lists paths relative to the library's root.
            QCOMPARE(page->previewWidget->paths().filter(QRegularExpression(QStringLiteral("^Sorted/"))).size(), 3);
            // Already in the settings file at this point, so the reject below does not take the
            // edit back.
            QVERIFY(TestSupport::readFile(BrindletuneAppSettings::configFile()).contains("Sorted"));
            QVERIFY(wizard->okButton->isEnabled());
            wizard->reject();
        });
    }

    // A file the naming gives no target (an artist named like the folder where the library keeps
    // the files it replaces, at the root): the preview names it and why, so do the add's details.
    void aFileLeftOutIsNamed()
    {
        // With the three subfolder paths empty, artist folders lie directly in the library's root.
        // Only there can an artist's name clash with the reserved folder; below a subfolder the
        // second file would get a target like the first. The patterns are changed on the
        // registered object itself, which is the one the plan uses.
        auto* library = registerLibrary(QStringLiteral("Root"), root(QStringLiteral("atroot")));
        for (NamingPattern* pattern : {&library->singleArtistAlbumsPattern, &library->variousArtistAlbumsPattern,
                                       &library->nonAlbumTracksPattern})
            pattern->subfolderPath.clear();
        loadFiles({"Album|Artist|Artist||One", "Album|.brindletune-aside|.brindletune-aside||Two"});
        // The made-up files are numbered from 0, so this is the second one, the file with the
        // clashing artist.
        QString const leftOut = QDir::toNativeSeparators(QStringLiteral("/nonexistent/1.mp3"));
        _prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        QStringList shown;
        QList<LogEvent> details;
        runCommand(false, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            for (UserNotification const& notification : wizard->previewPage->inputStatus().notifications) {
                if (notification.type == MessageType::Error)
                    shown << notification.text;
            }
            // The label shows rich text, so the path is looked for in its escaped form, while the
            // notification texts above are searched for the plain path.
            QVERIFY(wizard->notificationLabel->text().contains(leftOut.toHtmlEscaped()));
            wizard->okButton->click();
            QVERIFY(waitForPage(wizard, wizard->finishedPage));
            // Copied while the wizard is still open, since the click below ends it. The error must
            // reach the add's log and not just the preview.
            details = wizard->logger->events();
            wizard->okButton->click();
        });
        // (The files need not exist here: the plan also says that their folder cannot be read.)
        QVERIFY2(std::any_of(shown.begin(), shown.end(), [&](QString const& text) { return text.contains(leftOut); }),
                 qPrintable(shown.join(QStringLiteral(" | "))));
        QVERIFY(std::any_of(details.begin(), details.end(), [&](LogEvent const& event) {
            return event.type() == MessageType::Error && event.message().contains(leftOut);
        }));
    }

    // More than a few: the first are shown, the others counted.
    void manyFilesLeftOutAreCounted()
    {
        // Five files share the clashing artist, so each is left out and brings a message of its
        // own. That is more than the page lists one by one.
        auto* library = registerLibrary(QStringLiteral("Root"), root(QStringLiteral("many")));
        for (NamingPattern* pattern : {&library->singleArtistAlbumsPattern, &library->variousArtistAlbumsPattern,
                                       &library->nonAlbumTracksPattern})
            pattern->subfolderPath.clear();
        loadFiles(AppTestUtil::repeated(5, QStringLiteral("Album|.brindletune-aside|.brindletune-aside||Two")));
        QList<UserNotification> notifications;
        int messages = 0;
        runCommand(false, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            notifications = wizard->previewPage->inputStatus().notifications;
            messages = wizard->previewMessages.size();
            wizard->reject();
        });
        // A lower bound and not an exact number, as the plan may add messages of another kind, for
        // instance about the folder it cannot read. The counts below are derived from the actual
        // number. If the page listed 3 and there were 6 messages, 4 notifications would show, the
        // last one counting 3 more.
        QVERIFY(messages >= 5);
        QCOMPARE(notifications.size(), AddToLibraryPreviewPage::shownPlanMessages + 1);
        QCOMPARE(notifications.last().text, UiString(AddToLibraryPreviewPage::morePlanMessagesId)
                                                .arg(messages - AddToLibraryPreviewPage::shownPlanMessages)
                                                .toString(true));
    }

    // The files outside the library that the add deletes are named, the first few, the others
    // counted: the tree shows only the library.
    void deletionsOutsideAreNamed()
    {
        registerLibrary(QStringLiteral("Root"), root(QStringLiteral("outside")));
        loadFiles({"Album|Artist|Artist||One"});
        // Four paths, one more than are named. The first contains angle brackets to check that
        // names are escaped before they go into rich text.
        QStringList const gone{QStringLiteral("/music/a <1>.mp3"), QStringLiteral("/music/b.mp3"),
                               QStringLiteral("/music/c.mp3"), QStringLiteral("/music/d.mp3")};
        QStringList warnings;
        runCommand(true, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            // Put into the finished plan's data by hand; inputStatus() builds its notifications
            // from that data when called, so no new plan is needed.
            wizard->previewData.deletedOutsidePaths = gone;
            for (UserNotification const& notification : wizard->previewPage->inputStatus().notifications) {
                if (notification.type == MessageType::Warning)
                    warnings << notification.text;
            }
            wizard->reject();
        });
        QString const shown = QStringLiteral("/music/a &lt;1&gt;.mp3, /music/b.mp3, /music/c.mp3");
        // Three paths are named and the fourth becomes the count of 1. Comparing the whole list
        // also demands that this is the only warning, so the loaded file has to be complete.
        QCOMPARE(warnings, QStringList{UiString(AddToLibraryPreviewPage::deletedOutsideId)
                                           .arg(UiString(AddToLibraryPreviewPage::moreDeletedId).arg(shown).arg(1).toString(false))
                                           .toString(true)});
    }

    // A library file that leaves its place for an arriving one of the same name (into the
    // duplicates folder) shows as two rows of that name: the leaving one in the colour of the
    // deleted, the arriving one in the colour of the new.
    void aFileThatMakesRoomShowsBothRows()
    {
        // The situation is written into the preview data by hand, so the library needs no files of
        // its own. The song's path is both new and deleted, which is what must produce two rows;
        // the path in the duplicates folder is just new.
        registerLibrary(QStringLiteral("Swap"), root(QStringLiteral("swap")));
        loadFiles({"Album|Artist|Artist||One"});
        QString const song = QStringLiteral("Artists/Artist/One.mp3");
        QString const aside = QStringLiteral("Duplicates/One.mp3");
        QColor deleted;
        deleted.setNamedColor(Settings::stringValue(BrindletuneAppSettings::deletedColorSetting));
        QColor modified;
        modified.setNamedColor(Settings::stringValue(BrindletuneAppSettings::modifiedColorSetting));
        QList<QColor> colours;
        runCommand(false, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            AddToLibraryPreviewPage* page = wizard->previewPage;
            wizard->previewData.audioFilePaths = QStringList{song, aside};
            wizard->previewData.newPaths = QStringList{song, aside};
            wizard->previewData.deletedPaths = QStringList{song};
            // The colours depend on this box, and updateGui() makes the tree follow the data
            // changed above.
            page->highlightChangesCheckBox->setChecked(true);
            page->updateGui();
            for (QString const& path : {song, aside}) {
                for (QTreeWidgetItem const* item : page->previewWidget->itemsOf(path))
                    colours.append(item->background(0).color());
            }
            wizard->reject();
        });
        // The first two colours belong to the song's path, the arriving row before the leaving
        // one; the third is the single row in the duplicates folder. New files are marked with the
        // colour of the setting for modified ones.
        QCOMPARE(colours, (QList<QColor>{modified, deleted, modified}));
    }

    void duplicatePage()
    {
        auto* library = registerLibrary(QStringLiteral("Dups"), root(QStringLiteral("dups")));
        // A condition on the title gives the duplicate page one more column, which the column
        // count below includes.
        library->duplicateResolutionConditions.append(
            {ModelDataType(ModelDataTypeCategory::TagItemTypeCategory, int(TagItemType::Title)), 1, QVariant(0)});
        library->duplicateResolutionStrategy = MusicLibrary::DuplicateFolder;
        // Two sets of two files each: the same targets.
        loadFiles({"Album|Artist|Artist||One", "Album|Artist|Artist||One", "Album|Artist|Artist||Two",
                   "Album|Artist|Artist||Two"});
        _prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        runCommand(true, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            AddToLibraryPreviewPage* preview = wizard->previewPage;
            QVERIFY(preview->duplicateGroupBox->isVisibleTo(preview));
            QVERIFY(wizard->okButton->isVisible());
            preview->manualResolutionCheckBox->click();
            QVERIFY(wizard->nextButton->isVisible());
            // Taken before any choice is made, to compare the size of the plan after the kept
            // files have changed.
            QStringList const newBefore = wizard->previewData.newPaths;
            wizard->nextButton->click();
            AddToLibraryDuplicatePage* page = wizard->duplicatePage;
            QCOMPARE(wizard->currentPage(), page);
            // Five columns and one of the title condition, between the name and the mark.
            QCOMPARE(page->treeWidget->columnCount(), 8);
            QCOMPARE(page->treeWidget->topLevelItemCount(), 1);
            QTreeWidgetItem* group = page->treeWidget->topLevelItem(0);
            QCOMPARE(group->childCount(), 1); // only new files
            QTreeWidgetItem* newFiles = group->child(0);
            QCOMPARE(newFiles->text(0), UiString(0xa3ed9482).toString(true));
            QCOMPARE(newFiles->childCount(), 4);
            // Files that look alike in every column are told apart by where they are now.
            for (int i = 0; i < 4; ++i) {
                QTreeWidgetItem* row = newFiles->child(i);
                for (int column = 0; column < page->treeWidget->columnCount(); ++column)
                    QCOMPARE(row->toolTip(column), QDir::toNativeSeparators(page->itemFiles.value(row)->path()));
            }
            QVERIFY(!page->keepButton->isEnabled());
            // Select one of each set, and the other of the first set after it: the first of a set wins.
            QList<DuplicateSet*> sets;
            // Each set has two files and keeps one, so one file per set ends up here, in the order
            // of the tree's rows. The entry at 0 belongs to the set met first among these losers
            // and the one at 1 to the other set.
            QList<AudioFile const*> losers;
            for (int i = 0; i < 4; ++i) {
                AudioFile const* file = page->itemFiles.value(newFiles->child(i));
                DuplicateSet* set = page->fileSets.value(file);
                if (!sets.contains(set))
                    sets.append(set);
                if (set->keptAudioFile != file && !losers.contains(file))
                    losers.append(file);
            }
            QCOMPARE(sets.size(), 2);
            QCOMPARE(losers.size(), 2);
            // Selects three of the four files: both of the first loser's set and just the loser of
            // the other. The first set thus has two candidates for the one place, the second set a
            // single one.
            page->treeWidget->clearSelection();
            page->fileItems.value(losers.at(0))->setSelected(true);
            page->fileItems.value(losers.at(1))->setSelected(true);
            page->fileItems.value(page->fileSets.value(losers.at(0))->keptAudioFile)->setSelected(true);
            QVERIFY(page->keepButton->isEnabled());
            // Of each set, the file selected first (in the tree's selection order) is kept.
            QHash<DuplicateSet*, AudioFile const*> firstSelected;
            // Worked out from the tree's own selection order, so the test does not assume which of
            // the two candidates comes first. It has to happen before the click on the keep
            // button, which acts on this same selection.
            for (QTreeWidgetItem* item : page->treeWidget->selectedItems()) {
                AudioFile const* file = page->itemFiles.value(item);
                if (!firstSelected.contains(page->fileSets.value(file)))
                    firstSelected.insert(page->fileSets.value(file), file);
            }
            QCOMPARE(firstSelected.size(), 2);
            page->keepButton->click();
            // The mark is in the last column: index 0 is the name, 1 to 5 the fixed columns, 6 the
            // title condition and 7 the mark.
            int const last = page->treeWidget->columnCount() - 1;
            for (auto it = firstSelected.begin(); it != firstSelected.end(); ++it) {
                QCOMPARE(it.key()->keptAudioFile, it.value());
                // Icons cannot be compared directly; equal cache keys mean that both are the same
                // icon.
                QCOMPARE(page->fileItems.value(it.value())->icon(last).cacheKey(), IconProvider::icon("check").cacheKey());
            }
            QCOMPARE(page->fileSets.value(losers.at(1))->keptAudioFile, losers.at(1));
            // A double click keeps the row's file.
            DuplicateSet* const firstSet = page->fileSets.value(losers.at(0));
            // Ends up as the file of the set that is not kept at the moment. With two files per
            // set there is exactly one, so it cannot stay null.
            AudioFile const* other = nullptr;
            for (AudioFile const* file : firstSet->audioFiles)
                other = file != firstSet->keptAudioFile ? file : other;
            page->treeWidget->clearSelection();
            page->fileItems.value(other)->setSelected(true);
            // Emitted directly, which tests the reaction to the signal without having to place
            // mouse events on a row.
            emit page->treeWidget->itemDoubleClicked(page->fileItems.value(other), 0);
            QCOMPARE(page->fileSets.value(other)->keptAudioFile, other);
            // The marks stay over back and next, and the preview follows the plan.
            wizard->backButton->click();
            QCOMPARE(wizard->currentPage(), wizard->previewPage);
            // Choosing another file of a set changes which one is kept but not how many targets
            // there are, so the number of new paths must stay the same.
            QCOMPARE(wizard->previewData.newPaths.size(), newBefore.size());
            wizard->nextButton->click();
            QCOMPARE(page->fileSets.value(other)->keptAudioFile, other);
            QCOMPARE(page->fileSets.value(losers.at(1))->keptAudioFile, losers.at(1));
            wizard->okButton->click();
            QVERIFY(waitForPage(wizard, wizard->finishedPage));
            // The library notes the kept files when the add starts, so this shows that the choices
            // made by hand reached the plan that is carried out, not just the marks in the tree.
            QVERIFY(library->keptFiles.contains(other));
            QVERIFY(library->keptFiles.contains(losers.at(1)));
            wizard->okButton->click();
        });
    }

    // A storage location far wider than a screen: it breaks between its folders, so that the
    // wizard's least width does not follow it, and the options beside it stay whole there.
    void previewPageWithALongStorageLocation()
    {
        // Each round appends 28 characters until there are at least 400, so the path ends up below
        // 428. The folder names contain no spaces, which leaves the separators as the only
        // sensible places for a line break.
        QString path = root(QStringLiteral("long"));
        while (path.size() < 400)
            path += QStringLiteral("/SortedMusicOfTheWholeFamily");
        registerLibrary(QStringLiteral("Long"), path);
        loadFiles({"Album|Artist|Artist||One"});
        runCommand(false, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            AddToLibraryPreviewPage* page = wizard->previewPage;
            // The width the path would need on one line in the label's own font. Staying below
            // half of it shows that the path was broken, whatever font the platform uses.
            int const pathWidth = QFontMetrics(page->libraryLabel->font()).horizontalAdvance(path);
            QVERIFY2(wizard->minimumSizeHint().width() < pathWidth / 2,
                     qPrintable(QStringLiteral("%1 for a path of %2").arg(wizard->minimumSizeHint().width()).arg(pathWidth)));
            // Shrinks the wizard to the least width it asks for, the tightest case for the
            // options. The checks below retry because the layout settles only when events are
            // handled.
            wizard->resize(wizard->minimumSizeHint().width(), 600);
            for (QCheckBox* option : {page->considerRelatedFilesCheckBox, page->highlightChangesCheckBox})
                QTRY_VERIFY2(option->width() >= option->sizeHint().width(), qPrintable(option->text()));
            wizard->reject();
        });
    }

    // Long names and a condition on a text, in a wizard as narrow as a small screen makes it: no
    // sideways scrolling, the keep mark and the fixed values whole; the long texts give up width
    // and get it back when the wizard is widened. The names stay whole, in more lines where
    // they are wider than their column, and the tree asks the wizard for the room of its whole
    // content.
    void duplicatePageKeepsTheMarkInView()
    {
        auto* library = registerLibrary(QStringLiteral("Dups"), root(QStringLiteral("dups")));
        library->duplicateResolutionConditions.append(
            {ModelDataType(ModelDataTypeCategory::TagItemTypeCategory, int(TagItemType::Title)), 1, QVariant(0)});
        // Both texts are much wider than their columns can be in a wizard 1000 pixels wide.
        // Loading the same description twice makes the two files duplicates, which gives the page
        // something to show.
        QString const title = QStringLiteral("Night Train to the Northern Harbour (Extended Version, Live at the Old Lighthouse)");
        QString const album = QStringLiteral("Harbour Lights and Other Songs of the Coast, Remastered");
        loadFiles({album + "|Ola Brenner|Ola Brenner||" + title, album + "|Ola Brenner|Ola Brenner||" + title});
        runCommand(true, [&](AddToLibraryWizard* wizard) {
            QVERIFY(waitForPage(wizard, wizard->previewPage));
            wizard->resize(1000, 600);
            wizard->previewPage->manualResolutionCheckBox->click();
            wizard->nextButton->click();
            AddToLibraryDuplicatePage* page = wizard->duplicatePage;
            QCOMPARE(wizard->currentPage(), page);
            QTreeWidget* tree = page->treeWidget;
            QHeaderView* header = tree->header();
            int const last = tree->columnCount() - 1;
            QTRY_COMPARE(tree->horizontalScrollBar()->maximum(), 0);
            // The right edge of the mark's column must lie inside the visible area; a missing
            // scroll bar alone would not prove that.
            QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <= tree->viewport()->width());
            // Columns 1 to 5 hold the fixed values and may not be narrower than their headers.
            // Column 6, the title, is left out because it is the one meant to give way.
            for (int column = 1; column < 6; ++column)
                QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(QString::number(column)));
            QVERIFY(header->sectionSize(last) >= header->sectionSizeHint(last));
            QFontMetrics const metrics = tree->fontMetrics();
            // The sum of what the columns would like to have, each the larger of its content and
            // its header. The cast is needed because QTreeView makes sizeHintForColumn()
            // protected, while the base class offers it publicly.
            int natural = 0;
            for (int column = 0; column <= last; ++column)
                natural += qMax(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column), header->sectionSizeHint(column));
            QVERIFY2(tree->sizeHint().width() >= natural, qPrintable(QStringLiteral("%1 < %2").arg(tree->sizeHint().width()).arg(natural)));
            int wrappedRows = 0;
            // A lambda because the same sum is needed twice, before and after the wizard is
            // widened. It covers just the rows that stand for files, not the group rows.
            auto const rowsHeight = [&] {
                int height = 0;
                for (auto it = page->itemFiles.constBegin(); it != page->itemFiles.constEnd(); ++it)
                    height += tree->visualItemRect(it.key()).height();
                return height;
            };
            int const narrowRows = rowsHeight();
            for (auto it = page->itemFiles.constBegin(); it != page->itemFiles.constEnd(); ++it) {
                QTreeWidgetItem* row = it.key();
                QRect const cell = tree->visualItemRect(row);
                // A nested row starts at its indentation, so the name has the column's width less
                // the cell's left edge. With a column of 300 and an indentation of 40, a name
                // wider than 260 has to wrap.
                bool const wider = metrics.horizontalAdvance(row->text(0)) > header->sectionSize(0) - cell.left();
                if (wider) {
                    ++wrappedRows;
                    QVERIFY2(cell.height() >= 2 * metrics.lineSpacing(), qPrintable(row->text(0)));
                }
            }
            // Guards the loop above: if no name were too wide, its height check would never have
            // run and the test would prove nothing.
            QVERIFY(wrappedRows > 0);
            int const narrowTitle = header->sectionSize(6);
            wizard->resize(1900, 600);
            QTRY_VERIFY(header->sectionSize(6) > narrowTitle);
            QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
            // With more room the names take fewer lines.
            QVERIFY(rowsHeight() < narrowRows);
            wizard->reject();
        });
    }

    // The rows agree with three quarters of the screen, at least 1200 by 800, and no more than the
    // available area. For 2560 by 1440 that is 1920 by 1080. For 1366 by 768 it would be about
    // 1024 by 576, so the minimum applies, and its height of 800 is cut to the available 740. An
    // invalid size stands for no screen and yields the plain minimum.
    void sizeCappedToTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("large") << QSize(2560, 1440) << QSize(2560, 1400) << QSize(1920, 1080);
        QTest::newRow("laptop") << QSize(1366, 768) << QSize(1366, 740) << QSize(1200, 740);
        QTest::newRow("no screen") << QSize() << QSize() << QSize(1200, 800);
    }

    // The calculation takes the sizes as arguments, so it is tested without a wizard and does not
    // depend on the screen of the machine running it.
    void sizeCappedToTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, available);
        QFETCH(QSize, expected);
        QCOMPARE(AddToLibraryWizard::sizeHintForScreen(screen, available), expected);
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the code that moc generates for it
// has to be included below, after the full class definition.
BRINDLE_TEST(TestAddToLibraryWizard)
#include "TestAddToLibraryWizard.moc"
