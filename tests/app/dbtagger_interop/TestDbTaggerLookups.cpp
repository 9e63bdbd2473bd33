/*
 * Drives the tagger's wizard against a loopback server whose answer to each API command is
 * scripted, then checks which page it lands on, what it keeps and what OK puts on the operation
 * queue. init() gives every test a reset server and a new main window with four selected files,
 * while the album records are built once and shared. Tests script the server, build a wizard,
 * click its buttons and read its pages' fields directly. The search runs on a thread, so its
 * result is awaited with the QTRY macros. The server check and the track lookup are over when
 * click() returns, so their outcome is compared at once.
 */
#include "tests/support/TestSupport.h"

#include "app/dbtagger/DbTaggerAssignmentPage.h"
#include "app/dbtagger/DbTaggerImageSelectionPage.h"
#include "app/dbtagger/DbTaggerInputPage.h"
#include "app/dbtagger/DbTaggerLookupThread.h"
#include "app/dbtagger/DbTaggerSelectionPage.h"
#include "app/model/ImageHandler.h"
#include "app/server/ManualLookupApiCall.h"
#include "app/server/ReleaseGroupLookupApiCall.h"
#include "app/tools/ArtworkTaggingPreviewWidget.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/server/PingApiCall.h"
#include "app/server/ServerApiCall.h"
#include "app/server/TrackLookupApiCall.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/tools/TaggingPreviewTableWidget.h"
#include "app/tools/TaggingPreviewWidget.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialogErrorPage.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"
#include "tests/app/dbtagger/DbTaggerTestRecords.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <memory>

using namespace DbTaggerTestRecords;

namespace {

// Builds the behaviour that answers a command with a named document. Tests that need a delay or a
// broken transfer write the object out themselves, with further keys such as "delay" or "mode".
QJsonObject answer(char const* document)
{
    return QJsonObject{{QStringLiteral("document"), QString::fromLatin1(document)}};
}

// Reads the first title of the file's All tag, or an empty string if it has none, so a missing
// title fails a comparison instead of crashing. The All tag itself must exist, since it is
// dereferenced without a check.
QString titleOf(AudioFile const* file)
{
    TagItem const* item = file->tags().value(AudioTagType::All)->tagItem(TagItemType::Title, 0);
    return item ? item->toString(QString()) : QString();
}

} // namespace

// The database tagger's exchanges with the loopback server: the server check and the track lookup
// that builds the preview, and what OK applies.
class TestDbTaggerLookups : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    // Replaced by init() before every test and every data row, so no wizard sees the files or the
    // undo stack of the one before.
    std::unique_ptr<TestMainWindow> window;
    std::unique_ptr<ScriptedUserPrompt> prompt;
    // Addressed by index, so the order set in init() matters: 0 and 2 are two spellings of one
    // title, 1 differs from its track only in letter case, and 3 belongs to no track.
    QList<AudioFile*> files;
    // Handed to group() for the shared records. As a member it outlives every window and wizard,
    // as the album must, because assignedWizard() stores pointers to its tracks in the page.
    QObject records;
    // Set once in initTestCase() and not rebuilt between tests, so a test that changed it would
    // affect those that run after it.
    DbAlbum* album = nullptr;

    // The wizard on its assignment page: files 0 and 2 hold track 9001, file 1 holds 9002, file 3
    // none.
    std::unique_ptr<DbTaggerWizard> assignedWizard()
    {
        // Skips the search and selection pages by writing the album and the tracks straight into
        // the assignment page, so tests of the later steps need no answers for the search
        // commands.
        auto wizard = std::make_unique<DbTaggerWizard>(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerAssignmentPage* page = wizard->assignmentPage;
        page->album = album;
        QList<DbTrack const*> const tracks = album->tracks();
        // One entry per file, in file order. The same track may stand for two files, and a null
        // entry means that the file has no track.
        page->assignedTracks = {tracks[0], tracks[1], tracks[0], nullptr};
        // A direct write to assignedTracks does not go through the page, so each row is updated by
        // hand before the page is shown.
        for (int row = 0; row < 4; ++row)
            page->updateTrack(row);
        wizard->showPage(page, CommonDialogPage::Direct);
        return wizard;
    }

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        // start() returns the reason of a failure, or an empty string on success. Failing here
        // keeps Qt Test from running any of the test functions, which all need the server.
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        DbAlbumGroup* g = group(&records, 1, QStringLiteral("Harbour Lights"), {});
        album = release(g, {2});
        // assignedWizard() relies on these two ids for its track lookup. searchToApply() expects
        // the same ids, but there they come from the server's answers and not from these records.
        album->media[0]->tracks[0]->id = 9001;
        album->media[0]->tracks[1]->id = 9002;
    }
    void init()
    {
        // Has to come before the behaviours are set. It also lets searchToApply() and
        // nextDuringTheCheck() compare the requests made since the start of the test.
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
        // The track lookup succeeds unless a test says otherwise: failures() replaces this
        // behaviour and later sets it again by hand.
        server.setBehaviour(TrackLookupApiCall::commandIdentifier,
                            QJsonObject{{QStringLiteral("document"), QStringLiteral("track-lookup.xml")}});
        window.reset(new TestMainWindow);
        prompt.reset(new ScriptedUserPrompt);
        // These pointers date from the previous test and its window, so they are dropped before
        // new files are made.
        files.clear();
        // files.size() is read before the append, so the first file becomes /nonexistent/0.mp3
        // with number 1 and the last /nonexistent/3.mp3 with number 4. The paths need not exist,
        // because these tests change tags in memory and save nothing.
        for (QString const& title : QStringList{"Tide water", "Salt And Rope", "Tidewater", "Unrelated"})
            files.append(file(nullptr, QStringLiteral("/nonexistent/%1.mp3").arg(files.size()), title, 0, files.size() + 1,
                              QStringLiteral("Lantern Choir")));
        AppTestUtil::insertAudioFiles(window.get(), files);
        window->selectAll();
        // Cleared last, so that the undo stack starts empty and a size of 1 after OK means exactly
        // one step from the wizard.
        window->operationQueue()->clear();
    }
    void cleanup()
    {
        // Torn down in the reverse order of init(): the prompt goes while the window still exists.
        prompt.reset();
        window.reset();
    }
    void cleanupTestCase()
    {
        // The setting would otherwise keep pointing at a server that no longer runs.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        server.stop();
    }

    // Next pings and looks the tracks up; the preview shows the basic columns and the changed
    // ones, the selector the changed ones ticked; OK applies one step that undo takes back.
    void previewAndApply()
    {
        std::unique_ptr<DbTaggerWizard> wizard = assignedWizard();
        // No waiting is needed: click() comes back only after the check and the track lookup have
        // been answered.
        wizard->nextButton->click();
        QCOMPARE(wizard->currentPage(), wizard->previewPage);
        TaggingPreviewWidget* preview = wizard->previewPage->previewWidget;
        QVERIFY(preview->operation);
        QCOMPARE(preview->audioFiles.size(), 4);
        QList<TagItemType> const basic = TagItem::byCategory(TagItemCategory::BasicTags);
        QCOMPARE(basic.first(), TagItemType::Title);
        // Strictly more, because the lookup must change at least one item outside the basic tags.
        // Otherwise the test could not tell the added columns from the basic ones.
        QVERIFY(preview->dataTypes.size() > basic.size());
        // The basic tags come first and in their own order; the other changed types follow them.
        for (int i = 0; i < basic.size(); ++i)
            QCOMPARE(preview->dataTypes[i], ModelDataType::tagItem(int(basic[i])));
        // The table has one column more than there are data types, so its column count must not be
        // taken for the number of types.
        QCOMPARE(preview->previewTable->table->columnCount(), preview->dataTypes.size() + 1);
        QList<ModelDataType> const modified = preview->operation->modifiedSelection().dataTypes();
        QVERIFY(modified.contains(ModelDataType::tagItem(int(TagItemType::Title))));
        QVERIFY(!modified.contains(ModelDataType::tagItem(int(TagItemType::Rating))));
        // Every type the operation would change needs a column, or OK could write something that
        // the preview never showed.
        for (ModelDataType const& type : modified)
            QVERIFY(preview->dataTypes.contains(type));
        QCOMPARE(preview->updateSetSelector->treeView->selectedDataTypes().size(), modified.size());
        // A file without a track is left out.
        QVERIFY(!preview->operation->hasEntry(files[3]));

        // The changes to all three assigned files form a single operation, which is why the stack
        // holds 1 and one undo() further down restores every title.
        wizard->okButton->click();
        QCOMPARE(window->operationQueue()->undoStack().size(), 1);
        // Files 0 and 2 share track 9001, so both end as "Tidewater": the first is corrected from
        // "Tide water", the third already had that title. File 1 changes only in the case of
        // "and", and file 3 keeps its title because it has no track.
        QCOMPARE(titleOf(files[0]), QStringLiteral("Tidewater"));
        QCOMPARE(titleOf(files[2]), QStringLiteral("Tidewater"));
        QCOMPARE(titleOf(files[1]), QStringLiteral("Salt and Rope"));
        QCOMPARE(titleOf(files[3]), QStringLiteral("Unrelated"));
        window->operationQueue()->undo();
        QCOMPARE(titleOf(files[0]), QStringLiteral("Tide water"));
        QCOMPARE(titleOf(files[1]), QStringLiteral("Salt And Rope"));
        window->operationQueue()->redo();
        QCOMPARE(titleOf(files[1]), QStringLiteral("Salt and Rope"));
    }

    // The whole metadata path: the search on the progress page, the artist and group chosen, the
    // releases fetched and one preselected, the files assigned by their tags, a second check and the
    // track lookup, the preview and one step applied.
    void searchToApply()
    {
        // Two answers are scripted here, one for the search and one for the releases of the chosen
        // group. The track lookup uses the one from init().
        server.setBehaviour(ManualLookupApiCall::commandIdentifier, answer("manual-lookup.xml"));
        server.setBehaviour(ReleaseGroupLookupApiCall::commandIdentifier, answer("release-group.xml"));
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        wizard.show();
        // The field is already filled from the tags of the selected files. The text set next
        // differs from the artist's name in the answer by its lower case letters.
        QCOMPARE(wizard.inputPage->artistLineEdit->text(), QStringLiteral("Lantern Choir"));
        wizard.inputPage->artistLineEdit->setText(QStringLiteral("the lantern choir"));
        wizard.nextButton->click();
        // The search has only been started when click() returns, so the progress page is checked
        // at once and the selection page is waited for.
        QCOMPARE(wizard.currentPage(), wizard.progressPage);
        QTRY_COMPARE(wizard.currentPage(), wizard.selectionPage);
        DbTaggerSelectionPage* page = wizard.selectionPage;
        QCOMPARE(page->artistListWidget->currentItem()->text(), QStringLiteral("The Lantern Choir"));
        QCOMPARE(page->albumTableWidget->rowCount(), 2);
        // Nothing has been clicked on this page: an artist and a group are preselected, and the
        // group's release is already there when the page appears.
        QVERIFY(page->currentAlbum);
        QCOMPARE(page->currentAlbum->name, QStringLiteral("Harbour Lights"));
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), wizard.assignmentPage);
        // The ids are joined into a list with "-" for a null track, so that a failure prints the
        // whole assignment and not just one pointer.
        QStringList assigned;
        for (DbTrack const* track : wizard.assignmentPage->assignedTracks)
            assigned.append(track ? QString::number(track->id) : QStringLiteral("-"));
        QCOMPARE(assigned, (QStringList{"9001", "9002", "9001", "-"}));
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), wizard.previewPage);
        QStringList commands;
        for (QJsonValue const& request : server.apiRequests())
            commands.append(request[QStringLiteral("command")].toString());
        // The complete list in order, so an extra request fails the test as surely as a missing
        // one. The first id returns in fourth place: the server is checked before the search and
        // again before the track lookup.
        QCOMPARE(commands, (QStringList{"5d81fc49", "267fd81c", "b38ea9cf", "5d81fc49", "251c1a89"}));
        wizard.okButton->click();
        QCOMPARE(window->operationQueue()->undoStack().size(), 1);
        QCOMPARE(titleOf(files[1]), QStringLiteral("Salt and Rope"));
    }

    // Every search that leads nowhere ends on a page of its own, showing only this search's error.
    void searchOutcomes_data()
    {
        QTest::addColumn<QJsonObject>("behaviour");
        // A key that searchOutcomes() turns into a page: "toomany" and "none" have pages of their
        // own, and any other text means the error page.
        QTest::addColumn<QString>("page");
        QTest::newRow("too many") << answer("manual-lookup-too-many.xml") << "toomany";
        QTest::newRow("artists, no groups") << answer("manual-lookup-artists-only.xml") << "none";
        QTest::newRow("server error") << answer("status-server-error.xml") << "error";
        QTest::newRow("HTML") << answer("html-error-page.html") << "error";
        // In the rows with a "mode" the transfer itself goes wrong, whereas the rows above deliver
        // a complete document that holds no usable result.
        QTest::newRow("truncated") << QJsonObject{{"mode", "truncate"}, {"document", "manual-lookup.xml"}} << "error";
        // 9 << 20 is 9437184, a size meant to be more than the lookup accepts.
        QTest::newRow("oversized") << QJsonObject{{"mode", "big"}, {"size", 9 << 20}} << "error";
        QTest::newRow("HTTP 503") << QJsonObject{{"mode", "status"}, {"status", 503}} << "error";
    }
    void searchOutcomes()
    {
        QFETCH(QJsonObject, behaviour);
        QFETCH(QString, page);
        server.setBehaviour(ManualLookupApiCall::commandIdentifier, behaviour);
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        wizard.show();
        // An error of an earlier search is not shown for this one.
        Logger::logError(0x7ff5536d, {QStringLiteral("x"), QStringLiteral("y"), 1});
        wizard.nextButton->click();
        // Waits for the progress page to go, not for the expected page, so a wrong outcome shows
        // up in the comparison below instead of as a timeout.
        QTRY_VERIFY(wizard.currentPage() != wizard.progressPage);
        // The casts give the branches of the conditional one common type, since the pages are of
        // different classes.
        CommonDialogPage* expected = page == QLatin1String("toomany") ? static_cast<CommonDialogPage*>(wizard.tooManyResultsPage)
                                     : page == QLatin1String("none")  ? static_cast<CommonDialogPage*>(wizard.noResultPage)
                                                                      : static_cast<CommonDialogPage*>(wizard.errorPage);
        QCOMPARE(wizard.currentPage(), expected);
        // The foreign error was logged when the wizard already existed and before its search
        // began, so finding it here would mean that the search did not start with its own log.
        QVERIFY(!wizard.logger->containsId(0x7ff5536d));
        // An id of 0 stands for no error. Too many results and no results are ordinary outcomes
        // and must leave the log without one.
        QCOMPARE(wizard.logger->lastError().id() != 0, page == QLatin1String("error"));
        // Back skips the progress page, whose search is over, and returns to where the search can
        // be changed.
        wizard.backButton->click();
        QCOMPARE(wizard.currentPage(), wizard.inputPage);
    }

    // A release lookup that fails: the error page over the selection page, back to it, and the
    // group asked again when it is chosen anew.
    void releaseLookupFails_data()
    {
        // Only the release lookup varies here. The search itself gets a good answer in every row,
        // so the wizard has artists and groups to return to.
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::newRow("server error") << answer("status-server-error.xml");
        QTest::newRow("HTML") << answer("html-error-page.html");
        QTest::newRow("truncated") << QJsonObject{{"mode", "truncate"}, {"document", "release-group.xml"}};
        QTest::newRow("oversized") << QJsonObject{{"mode", "big"}, {"size", 9 << 20}};
    }
    void releaseLookupFails()
    {
        QFETCH(QJsonObject, behaviour);
        server.setBehaviour(ManualLookupApiCall::commandIdentifier, answer("manual-lookup.xml"));
        server.setBehaviour(ReleaseGroupLookupApiCall::commandIdentifier, behaviour);
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        wizard.show();
        wizard.nextButton->click();
        QTRY_COMPARE(wizard.currentPage(), wizard.errorPage);
        QVERIFY(wizard.logger->lastError().id() != 0);
        // Unlike after a failed search, back leads to the selection page, because the search
        // result is still valid and another group can be chosen.
        wizard.backButton->click();
        QCOMPARE(wizard.currentPage(), wizard.selectionPage);
        // Without a fetched release there is nothing to assign files to, so the page must not let
        // the user go on.
        QVERIFY(!wizard.selectionPage->inputStatus().acceptable);
        server.setBehaviour(ReleaseGroupLookupApiCall::commandIdentifier, answer("release-group.xml"));
        ExtTableWidget* table = wizard.selectionPage->albumTableWidget;
        // Setting the current cell to the row it is already on would not count as a change. The
        // test therefore moves to the other row and back: from 0 to 1 to 0, or from 1 to 0 to 1.
        // The table needs at least two rows for this.
        int const current = table->currentRow();
        table->setCurrentCell(current == 0 ? 1 : 0, 0);
        table->setCurrentCell(current, 0);
        // Checked without waiting, since on this page the releases are fetched before
        // setCurrentCell() returns.
        QVERIFY(wizard.selectionPage->currentAlbum);
        QCOMPARE(wizard.currentPage(), wizard.selectionPage);
    }

    // A slow search canceled: the input page with its texts; closing the wizard at once leaves
    // nothing running behind it.
    void slowSearchCanceled()
    {
        // The delay of 4000 ms keeps the search running through all the steps up to the
        // destruction of the wizard.
        server.setBehaviour(ManualLookupApiCall::commandIdentifier,
                            QJsonObject{{"document", "manual-lookup.xml"}, {"delay", 4000}});
        // Held by pointer because the test destroys the wizard midway and then goes on watching
        // the thread.
        auto wizard = std::make_unique<DbTaggerWizard>(DbTaggerWizard::MetadataLookup, window->dialogParent());
        wizard->show();
        wizard->inputPage->albumLineEdit->setText(QStringLiteral("Harbour Lights"));
        wizard->nextButton->click();
        QCOMPARE(wizard->currentPage(), wizard->progressPage);
        // A QPointer becomes null when the thread object is deleted, which is what the last check
        // waits for. A plain pointer would be left dangling.
        QPointer<DbTaggerLookupThread> thread = wizard->findChild<DbTaggerLookupThread*>();
        QVERIFY(thread);
        // The search works on the texts as they were when it started.
        wizard->inputPage->albumLineEdit->setText(QStringLiteral("Changed meanwhile"));
        QCOMPARE(thread->album, QStringLiteral("Harbour Lights"));
        // Put back so that the comparison after the cancel is made with the text the search was
        // started with.
        wizard->inputPage->albumLineEdit->setText(QStringLiteral("Harbour Lights"));
        QVERIFY(wizard->cancelButton->isVisible());
        wizard->cancelButton->click();
        QCOMPARE(wizard->currentPage(), wizard->inputPage);
        QCOMPARE(wizard->inputPage->albumLineEdit->text(), QStringLiteral("Harbour Lights"));
        QCOMPARE(wizard->result(), 0);
        // The limit of 3000 ms lies below the server's delay of 4000 ms. A destructor that waited
        // for the answer would take nearly the whole 4000 ms and fail the check.
        QElapsedTimer clock;
        clock.start();
        wizard.reset();
        QVERIFY(clock.elapsed() < 3000);
        // The search ends by itself and goes.
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 20000);
    }

    // Cover searches that find nothing usable: the error page, or the dead end that says what
    // happened: covers found whose pictures all failed to download are no "no results".
    void coverSearchOutcomes_data()
    {
        QTest::addColumn<QJsonObject>("behaviour");
        // Chooses between the error page and the dead end. Rows that expect the error page leave
        // the text empty, and coverSearchOutcomes() then skips the checks of the label.
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("says"); // on the dead end
        // The search succeeds in this row and only the pictures fail, so it expects the dead end
        // and an error value of false.
        QTest::newRow("every cover failing") << answer("cover-search-failing.xml") << false
                                             << "2 album covers could not be downloaded from their websites.";
        QTest::newRow("HTML") << answer("html-error-page.html") << true << QString();
        QTest::newRow("truncated") << QJsonObject{{"mode", "truncate"}, {"document", "cover-search.xml"}} << true
                                   << QString();
    }
    void coverSearchOutcomes()
    {
        QFETCH(QJsonObject, behaviour);
        QFETCH(bool, error);
        QFETCH(QString, says);
        // The cover mode sends a different command from the metadata mode, so this is the one to
        // script.
        server.setBehaviour(ManualImageLookupApiCall::commandIdentifier, behaviour);
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        wizard.show();
        wizard.inputPage->albumLineEdit->setText(QStringLiteral("Harbour Lights"));
        wizard.nextButton->click();
        QTRY_VERIFY(wizard.currentPage() != wizard.progressPage);
        QCOMPARE(wizard.currentPage(), error ? static_cast<CommonDialogPage*>(wizard.errorPage)
                                             : static_cast<CommonDialogPage*>(wizard.noResultPage));
        // Neither page leads any further, whichever of the two was reached.
        QVERIFY(!wizard.nextButton->isEnabled());
        if (!says.isEmpty()) {
            QCOMPARE(wizard.noResultPage->title(), UiString(DbTaggerNoResultPage::noCoverDownloadedId).toString(true));
            QVERIFY2(wizard.noResultPage->label->text().contains(says), qPrintable(wizard.noResultPage->label->text()));
            // The usual hints for an empty result would mislead here, because covers were found.
            QVERIFY(!wizard.noResultPage->label->text().contains(UiString(DbTaggerNoResultPage::noResultsHintsId).toString(true)));
        }
    }

    // A next pressed again while the wizard waits for the server check starts nothing more: one
    // search, one progress page.
    void nextDuringTheCheck()
    {
        // The 800 ms delay leaves room for several ticks of the 100 ms timer while the first click
        // still waits for the check.
        server.setBehaviour(PingApiCall::commandIdentifier, QJsonObject{{"document", "ping.xml"}, {"delay", 800}});
        server.setBehaviour(ManualLookupApiCall::commandIdentifier, answer("manual-lookup.xml"));
        server.setBehaviour(ReleaseGroupLookupApiCall::commandIdentifier, answer("release-group.xml"));
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        wizard.show();
        int presses = 0;
        QTimer again;
        again.setInterval(100);
        // Runs inside the event loop of the outer click(). The counter counts ticks, not effective
        // presses: click() on a disabled button does nothing, which would be just as good an
        // outcome.
        connect(&again, &QTimer::timeout, &wizard, [&wizard, &presses] {
            ++presses;
            wizard.nextButton->click();
        });
        again.start();
        wizard.nextButton->click();
        // Stopped at once, because a press after the check could act on a later page and disturb
        // the count.
        again.stop();
        // Guards the test itself: had the check not run an event loop, the timer would never have
        // fired and the checks below would prove nothing.
        QVERIFY(presses > 0);
        QTRY_COMPARE(wizard.currentPage(), wizard.selectionPage);
        int searches = 0;
        for (QJsonValue const& request : server.apiRequests())
            searches += request[QStringLiteral("command")].toString() == ManualLookupApiCall::commandIdentifier ? 1 : 0;
        QCOMPARE(searches, 1);
        // Counts the threads as well as the requests, since a second thread might not have sent
        // its request yet.
        QCOMPARE(wizard.findChildren<DbTaggerLookupThread*>().size(), 1);
    }

    // The cover mode: the marked cover downloaded by the search, the rest by the link under the
    // progress dialog, a click adds the back cover, "only if empty" keeps a file's own cover.
    void coversToApply()
    {
        // Each picture is named after its side length, so p250.png is 250 by 250 pixels. The
        // server offers these four, while the answer lists five covers.
        for (int const size : {250, 300, 500, 600})
            TestSupport::writeFile(server.fileRoot() + QStringLiteral("/p%1.png").arg(size),
                                   TestSupport::imageBytes(Qt::darkGreen, "PNG", size, size));
        server.setBehaviour(ManualImageLookupApiCall::commandIdentifier, answer("cover-search.xml"));
        Settings::setValue(ImageHandler::reprocessDownloadedArtworkSetting, false);
        // Only file 1 gets a cover of its own, which is what the update mode further down is
        // tested on. It is added straight to the tag and not through the queue, so the undo stack
        // stays empty.
        AudioTag* tag = files[1]->tags().value(AudioTagType::All);
        tag->appendTagItem(new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::red, "PNG", 40, 40)),
                                              ArtworkTagType::FrontCover, QStringLiteral("own"), tag->newItemParent()));
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        wizard.show();
        wizard.inputPage->albumLineEdit->setText(QStringLiteral("Harbour Lights"));
        wizard.nextButton->click();
        QTRY_COMPARE(wizard.currentPage(), wizard.imageSelectionPage);
        DbTaggerImageSelectionPage* page = wizard.imageSelectionPage;
        // Of five entries one is already downloaded, which leaves the 4 named by the link. After
        // the link is used three more have arrived, 1 + 3 = 4, and entry 1 has failed.
        QCOMPARE(page->lookupResult.entries.size(), 5);
        QCOMPARE(page->lookupResult.downloadedImageCount(), 1);
        // One flag per entry, in the same order: only entry 3 starts out selected.
        QCOMPARE(page->selectedFlags, (QList<bool>{false, false, false, true, false}));
        QVERIFY(page->downloadLinkLabel->text().contains(UiString(0x2d967874).arg(4).toString(true)));
        QVERIFY(!page->downloadFailedLabel->isVisibleTo(page));
        // Emits the label's signal as a click on the link would. The downloads are finished when
        // it returns, so the results are compared without waiting.
        page->downloadLinkLabel->linkActivated(QStringLiteral("."));
        QCOMPARE(page->lookupResult.downloadedImageCount(), 4);
        // The picture the server does not have is not offered again: the page says it did not come.
        QVERIFY(!page->downloadLinkLabel->isVisibleTo(page));
        QVERIFY(page->downloadFailedLabel->isVisibleTo(page));
        QVERIFY2(page->downloadFailedLabel->text().contains(QStringLiteral("1 album cover could not be downloaded from its website.")),
                 qPrintable(page->downloadFailedLabel->text()));
        QCOMPARE(page->failedEntries, QSet<int>{1});
        QCOMPARE(page->tabWidget->count(), 3);
        auto* backs = qobject_cast<QListWidget*>(page->tabWidget->widget(1));
        QVERIFY(backs);
        QCOMPARE(backs->count(), 1);
        // Item rectangles are relative to the viewport, so the click goes there and not to the
        // list widget. A real mouse event is used so that the page's own handling sets the flag.
        QRect const itemRect = backs->visualItemRect(backs->item(0));
        QTest::mouseClick(backs->viewport(), Qt::LeftButton, Qt::NoModifier, itemRect.center());
        // The click adds entry 2 and leaves entry 3 selected: choosing a back cover does not
        // replace the front cover.
        QCOMPARE(page->selectedFlags, (QList<bool>{false, false, true, true, false}));
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), wizard.imagePreviewPage);
        // Has to be chosen before OK, which applies the operation in the mode set at that moment.
        wizard.imagePreviewPage->previewWidget->updateIfEmptyButton->click();
        wizard.okButton->click();
        QCOMPARE(window->operationQueue()->undoStack().size(), 1);
        // File 1 keeps its own front cover and does not get the new one, yet it does receive the
        // back cover. "Empty" is thus decided for each type of artwork and not for the file as a
        // whole.
        QStringList own;
        for (TagItem const* item : files[1]->tags().value(AudioTagType::All)->tagItems(TagItemType::Artwork))
            own.append(static_cast<ArtworkTagItem const*>(item)->description);
        QVERIFY(own.contains(QStringLiteral("own")));
        QVERIFY(!own.contains(QStringLiteral("marked front")));
        QVERIFY(own.contains(QStringLiteral("unmarked back")));
        // File 0 had no artwork and takes both covers, so it goes from 0 to 2 and back to 0 on
        // undo.
        QCOMPARE(files[0]->tags().value(AudioTagType::All)->tagItems(TagItemType::Artwork).size(), 2);
        window->operationQueue()->undo();
        QCOMPARE(files[0]->tags().value(AudioTagType::All)->tagItems(TagItemType::Artwork).size(), 0);
    }

    // A failing check or track lookup: the error page with this lookup's error, back to the
    // assignment page with the assignments kept, nothing applied.
    void failures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("document");
        // The values must have exactly this type, as Qt Test does not convert them; hence the u
        // suffix on the literal below.
        QTest::addColumn<unsigned int>("error");
        // The same document leads to different errors: during the check the wizard reports that
        // the server cannot be reached, while in the track lookup the server's own error is shown.
        QTest::newRow("server down at the check") << PingApiCall::commandIdentifier << "status-server-error.xml"
                                                  << DbTaggerWizard::serverAccessErrorId;
        QTest::newRow("track lookup fails") << TrackLookupApiCall::commandIdentifier << "status-server-error.xml"
                                            << ServerApiCall::serverErrorId;
        QTest::newRow("track lookup answers HTML") << TrackLookupApiCall::commandIdentifier << "html-error-page.html"
                                                   << 0x5dca8c39u; // not XML
    }
    void failures()
    {
        QFETCH(QString, command);
        QFETCH(QString, document);
        QFETCH(unsigned int, error);
        server.setBehaviour(command, QJsonObject{{QStringLiteral("document"), document}});
        std::unique_ptr<DbTaggerWizard> wizard = assignedWizard();
        // A copy of the track pointers, compared after going back to show that the failed lookup
        // left the assignments alone.
        QList<DbTrack const*> const before = wizard->assignmentPage->assignedTracks;
        wizard->nextButton->click();
        QCOMPARE(wizard->currentPage(), wizard->errorPage);
        QCOMPARE(wizard->logger->lastError().id(), error);
        QVERIFY(!wizard->nextButton->isEnabled());
        wizard->backButton->click();
        QCOMPARE(wizard->currentPage(), wizard->assignmentPage);
        QCOMPARE(wizard->assignmentPage->assignedTracks, before);
        QVERIFY(window->operationQueue()->undoStack().isEmpty());
        // The next try starts with a clean log.
        server.setBehaviour(command, QJsonObject{});
        // The order matters when the failing command is the track lookup itself: its behaviour was
        // just replaced by an empty one, and this line must have the last word. After a failed
        // check the empty behaviour is enough for the check to pass.
        server.setBehaviour(TrackLookupApiCall::commandIdentifier,
                            QJsonObject{{QStringLiteral("document"), QStringLiteral("track-lookup.xml")}});
        wizard->nextButton->click();
        QCOMPARE(wizard->currentPage(), wizard->previewPage);
    }
};

// The class declares Q_OBJECT in a source file, so its moc output is included below, after the
// full definition.
BRINDLE_TEST(TestDbTaggerLookups)
#include "TestDbTaggerLookups.moc"
