#include "tests/support/TestSupport.h"

#include "app/dbtagger/DbTaggerAssignmentPage.h"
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
#include "tests/support/TestMainWindowServices.h"

#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace DbTaggerTestRecords;

namespace {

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
    std::unique_ptr<TestMainWindowServices> window;
    std::unique_ptr<ScriptedUserPrompt> prompt;
    QList<AudioFile*> files;
    QObject records;
    DbAlbum* album = nullptr;

    // The wizard on its assignment page: files 0 and 2 hold track 9001, file 1 holds 9002, file 3
    // none.
    std::unique_ptr<DbTaggerWizard> assignedWizard()
    {
        auto wizard = std::make_unique<DbTaggerWizard>(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerAssignmentPage* page = wizard->assignmentPage;
        page->album = album;
        QList<DbTrack const*> const tracks = album->tracks();
        page->assignedTracks = {tracks[0], tracks[1], tracks[0], nullptr};
        for (int row = 0; row < 4; ++row)
            page->updateTrack(row);
        wizard->showPage(page, CommonDialogPage::Direct);
        return wizard;
    }

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        DbAlbumGroup* g = group(&records, 1, QStringLiteral("Harbour Lights"), {});
        album = release(g, {2});
        album->media[0]->tracks[0]->id = 9001;
        album->media[0]->tracks[1]->id = 9002;
    }
    void init()
    {
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
        server.setBehaviour(TrackLookupApiCall::commandIdentifier,
                            QJsonObject{{QStringLiteral("document"), QStringLiteral("track-lookup.xml")}});
        window.reset(new TestMainWindowServices);
        prompt.reset(new ScriptedUserPrompt);
        files.clear();
        for (QString const& title : {"Tide water", "Salt & Rope", "Tidewater", "Unrelated"})
            files.append(file(nullptr, QStringLiteral("/nonexistent/%1.mp3").arg(files.size()), title, 0, files.size() + 1,
                              QStringLiteral("Lantern Choir")));
        AppTestUtil::insertAudioFiles(window.get(), files);
        window->selectAll();
        window->operationQueue()->clear();
    }
    void cleanup()
    {
        prompt.reset();
        window.reset();
    }
    void cleanupTestCase()
    {
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        server.stop();
    }

    // Next pings and looks the tracks up; the preview shows the basic columns and the changed
    // ones, the selector the changed ones ticked; OK applies one step that undo takes back.
    void previewAndApply()
    {
        std::unique_ptr<DbTaggerWizard> wizard = assignedWizard();
        wizard->nextButton->click();
        QCOMPARE(wizard->currentPage(), wizard->previewPage);
        TaggingPreviewWidget* preview = wizard->previewPage->previewWidget;
        QVERIFY(preview->operation);
        QCOMPARE(preview->audioFiles.size(), 4);
        QList<TagItemType> const basic = TagItem::byCategory(TagItemCategory::BasicTags);
        QCOMPARE(basic.first(), TagItemType::Title);
        QVERIFY(preview->dataTypes.size() > basic.size());
        for (int i = 0; i < basic.size(); ++i)
            QCOMPARE(preview->dataTypes[i], ModelDataType::tagItem(int(basic[i])));
        QCOMPARE(preview->previewTable->table->columnCount(), preview->dataTypes.size() + 1);
        QList<ModelDataType> const modified = preview->operation->modifiedSelection().dataTypes();
        QVERIFY(modified.contains(ModelDataType::tagItem(int(TagItemType::Title))));
        QVERIFY(!modified.contains(ModelDataType::tagItem(int(TagItemType::Rating))));
        for (ModelDataType const& type : modified)
            QVERIFY(preview->dataTypes.contains(type));
        QCOMPARE(preview->updateSetSelector->treeView->selectedDataTypes().size(), modified.size());
        // A file without a track is left out.
        QVERIFY(!preview->operation->hasEntry(files[3]));

        wizard->okButton->click();
        QCOMPARE(window->operationQueue()->undoStack().size(), 1);
        QCOMPARE(titleOf(files[0]), QStringLiteral("Tidewater"));
        QCOMPARE(titleOf(files[2]), QStringLiteral("Tidewater"));
        QCOMPARE(titleOf(files[1]), QStringLiteral("Salt and Rope"));
        QCOMPARE(titleOf(files[3]), QStringLiteral("Unrelated"));
        window->operationQueue()->undo();
        QCOMPARE(titleOf(files[0]), QStringLiteral("Tide water"));
        QCOMPARE(titleOf(files[1]), QStringLiteral("Salt & Rope"));
        window->operationQueue()->redo();
        QCOMPARE(titleOf(files[1]), QStringLiteral("Salt and Rope"));
    }

    // A failing check or track lookup: the error page with this lookup's error, back to the
    // assignment page with the assignments kept, nothing applied.
    void failures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("document");
        QTest::addColumn<unsigned int>("error");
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
        server.setBehaviour(TrackLookupApiCall::commandIdentifier,
                            QJsonObject{{QStringLiteral("document"), QStringLiteral("track-lookup.xml")}});
        wizard->nextButton->click();
        QCOMPARE(wizard->currentPage(), wizard->previewPage);
    }
};

BRINDLE_TEST(TestDbTaggerLookups)
#include "TestDbTaggerLookups.moc"
