// The database tagger: every page of its metadata mode (search, selection with the version
// dialog, assignment with the combo editor and the block dialog, preview, the error and dead-end
// pages) and of its cover mode (search, cover choice, cover preview), the service answered by the
// loopback test server.

#include "tests/tools/gallery/Gallery.h"

#include "app/dbtagger/DbTaggerAssignmentEditing.h"
#include "app/dbtagger/DbTaggerAssignmentPage.h"
#include "app/dbtagger/DbTaggerImageSelectionPage.h"
#include "app/dbtagger/DbTaggerInputPage.h"
#include "app/dbtagger/DbTaggerLookupThread.h"
#include "app/dbtagger/DbTaggerSelectionPage.h"
#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/AudioFileModel.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/OperationQueue.h"
#include "app/server/PingApiCall.h"
#include "app/server/ServerApiCall.h"
#include "app/server/TrackLookupApiCall.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "tests/app/dbtagger/DbTaggerTestRecords.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using namespace DbTaggerTestRecords;

namespace {

// Brings the server up before writing any setting, because the service address comes from
// server.apiUrl() of the running server. A non-empty text returned by start() ends the helper at
// once, so in that case the address, the internet permission and the highlight colour keep their
// former values.
void useDbTaggerServer(LoopbackServer& server)
{
    // Fills the variable only when it is unset or empty, so a source tree given from outside wins
    // over the compiled-in path. qputenv changes the environment of the whole process, so the
    // value stays in place for later shots too.
    if (qEnvironmentVariableIsEmpty("BRINDLETUNE_SOURCE_DIR"))
        qputenv("BRINDLETUNE_SOURCE_DIR", BRINDLETUNE_GALLERY_SOURCE_TREE);
    if (!server.start().isEmpty())
        return;
    Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    Settings::setValue(QStringLiteral("internetAccess"), true);
    // The program's highlight of changed cells (the gallery runs without the program's defaults).
    Settings::setValue(BrindletuneAppSettings::modifiedColorSetting, QStringLiteral("#c8ffc8"));
}

// Plays the end of a search without running one: the thread is put in as the progress page's
// worker and the handler for a completed run is called directly. Since nothing here starts the
// thread, the caller must fill in its results first; the page the wizard turns to depends on them.
void completeSearch(DbTaggerWizard* wizard, DbTaggerLookupThread* thread)
{
    wizard->progressPage->workerThread = thread;
    wizard->onProgressCompleted();
}

} // namespace

GALLERY_SHOT(dbTaggerMetadata)
{
    // Declared first and therefore destroyed last: the wizard and the window below go away while
    // the server object still exists.
    LoopbackServer server;
    useDbTaggerServer(server);
    server.setBehaviour(TrackLookupApiCall::commandIdentifier,
                        QJsonObject{{QStringLiteral("document"), QStringLiteral("track-lookup.xml")}});
    TestMainWindow window;
    QList<AudioFile*> files;
    // The titles serve twice, for the files and for the track lists of the Harbour Lights releases
    // below, so file and track names agree. The code below addresses four tracks by index, so the
    // list must not get shorter.
    QStringList const titles{"Tidewater", "Salt and Rope", "Lanterns Out", "Harbour Lights (reprise)"};
    // The number is padded to two digits with zeros: for i = 0 the path ends in "01
    // Tidewater.flac", and the same i + 1 is passed on as the track number.
    for (int i = 0; i < titles.size(); ++i)
        files.append(file(nullptr, QStringLiteral("/music/Lantern Choir/Harbour Lights/%1 %2.flac").arg(i + 1, 2, 10, QLatin1Char('0')).arg(titles[i]),
                          titles[i], 1, i + 1, QStringLiteral("The Lantern Choir"), QStringLiteral("Harbour Lights")));
    AppTestUtil::insertAudioFiles(&window, files);
    window.selectAll();

    DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window.dialogParent());
    camera.shoot(&wizard, QStringLiteral("input"));

    // A search the server answers slowly, photographed on the progress page and canceled.
    server.setBehaviour(QStringLiteral("267fd81c"),
                        QJsonObject{{QStringLiteral("document"), QStringLiteral("manual-lookup.xml")},
                                    {QStringLiteral("delay"), 3000}});
    wizard.nextButton->click();
    // The delayed answer has to outlast this shot; an earlier one could take the wizard off the
    // progress page before the picture is made.
    camera.shoot(&wizard, QStringLiteral("progress"));
    // Gives up the running search, yet the wizard object stays in use: all the following pages are
    // shown by this same instance.
    wizard.reject();

    // Dead ends.
    auto* empty = new DbTaggerLookupThread(DbTaggerWizard::MetadataLookup, QString(), QString(), QString(), &wizard);
    // The thread is handed over just as it was constructed, without artists or album groups, which
    // leads to the page for a search that found nothing.
    completeSearch(&wizard, empty);
    camera.shoot(&wizard, QStringLiteral("noresult"));
    auto* broad = new DbTaggerLookupThread(DbTaggerWizard::MetadataLookup, QString(), QString(), QString(), &wizard);
    // The flag alone makes the difference to the shot before: the result lists are empty here as
    // well.
    broad->tooManyResults = true;
    completeSearch(&wizard, broad);
    camera.shoot(&wizard, QStringLiteral("toomany"));

    auto* thread = new DbTaggerLookupThread(DbTaggerWizard::MetadataLookup, QString(), QString(), QString(), &wizard);
    DbArtist* choir = artist(thread, 1, QStringLiteral("The Lantern Choir"), 90);
    DbArtist* quill = artist(thread, 2, QStringLiteral("Mara Quill"), 40, QStringLiteral("folk fiddler"));
    thread->artists << choir << quill;
    DbAlbumGroup* harbour = group(thread, 10, QStringLiteral("Harbour Lights"), {choir}, DbAlbumGroupPrimaryType::Album,
                                  {}, DbAlbumStatus::Official, QStringLiteral("2004"));
    // The first list holds the number of tracks for each medium, so {4} is one disc with four
    // tracks, while {4, 3} below gives two discs, of which just the first gets its titles from the
    // list.
    DbAlbum* first = release(harbour, {4}, DbAlbumStatus::Official, {titles}, QStringLiteral("GB"), QStringLiteral("2004-06-18"));
    // These four assignments index the tracks directly, so they rely on the release having at
    // least one medium with four tracks.
    first->media[0]->tracks[0]->id = 9001;
    first->media[0]->tracks[1]->id = 9002;
    first->media[0]->tracks[2]->id = 9003;
    first->media[0]->tracks[3]->id = 9004;
    DbAlbum* deluxe = release(harbour, {4, 3}, DbAlbumStatus::Official, {titles}, QStringLiteral("DE"), QStringLiteral("2014-11-02"));
    deluxe->name = QStringLiteral("Harbour Lights (10th Anniversary Edition)");
    // A long credit: the version dialog widens for it, or cuts it on a small screen.
    deluxe->artistCredit = QStringLiteral("The Lantern Choir & The Harbour Orchestra of Kingston upon Hull");
    release(harbour, {4}, DbAlbumStatus::Promotion, {titles}, QStringLiteral("US"), QStringLiteral("2004-05-01"));
    DbAlbumGroup* live = group(thread, 11, QStringLiteral("Live at the Lighthouse"), {choir}, DbAlbumGroupPrimaryType::Album,
                               {DbAlbumGroupContentType::Live}, DbAlbumStatus::Official, QStringLiteral("2008"));
    release(live, {12});
    DbAlbumGroup* dusk = group(thread, 12, QStringLiteral("Dusk Songs"), {quill}, DbAlbumGroupPrimaryType::Ep, {},
                               DbAlbumStatus::Official, QStringLiteral("2011"));
    release(dusk, {5});
    // The artist list is empty here, unlike in the other groups, so the selection page also has to
    // present a compilation that belongs to no single artist.
    DbAlbumGroup* sampler = group(thread, 13, QStringLiteral("Folk Harbour: A Sampler"), {}, DbAlbumGroupPrimaryType::Album,
                                  {DbAlbumGroupContentType::Compilation}, DbAlbumStatus::Official, QStringLiteral("2006"));
    release(sampler, {18});
    // The groups must be in the thread's list before completeSearch() hands the thread to the
    // wizard, as the selection page is filled from it.
    thread->albumGroups << harbour << live << dusk << sampler;
    completeSearch(&wizard, thread);
    camera.shoot(&wizard, QStringLiteral("selection"));

    QString dialogSuffix = QStringLiteral("versions");
    // Takes the place of a dialog's own exec loop, which would wait for a user: the dialog is
    // shown, photographed and answered with Rejected, so nothing chosen in it is applied. The
    // suffix is captured by reference, which lets one handler serve both the version dialog and
    // the block dialog.
    camera.execHandler = [&camera, &dialogSuffix](QDialog* dialog) {
        dialog->show();
        camera.shoot(dialog, dialogSuffix);
        return int(QDialog::Rejected);
    };
    wizard.selectionPage->selectAlbumVersion();

    wizard.nextButton->click();
    camera.shoot(&wizard, QStringLiteral("assignment"));
    DbTaggerAssignmentPage* page = wizard.assignmentPage;
    // The selection decides what the edit button opens: with this single row it is the combo
    // editor inside the table, with the range of cells further down it is the block dialog.
    page->trackTableWidget->selectRow(1);
    page->editButton->click();
    camera.shoot(&wizard, QStringLiteral("combo"));
    // The open editor has to go before the selection changes, so that the next click on the edit
    // button starts from a table that is not being edited.
    page->trackDelegate->cancelEditor();
    page->trackTableWidget->clearSelection();
    // The range is given as top, left, bottom, right, both ends included: rows 0 to 2 and columns
    // 1 to 5, which makes 3 x 5 = 15 cells.
    page->trackTableWidget->setRangeSelected(QTableWidgetSelectionRange(0, 1, 2, 5), true);
    // Must be set before the click, because the click runs the handler, which reads the suffix at
    // that moment.
    dialogSuffix = QStringLiteral("block");
    page->editButton->click();

    wizard.nextButton->click();
    camera.shoot(&wizard, QStringLiteral("preview"));

    wizard.backButton->click();
    // Going back and then forward repeats the step that led to the preview, but now the ping is
    // answered with HTTP status 503, so the wizard ends on its error page instead.
    server.setBehaviour(PingApiCall::commandIdentifier,
                        QJsonObject{{QStringLiteral("mode"), QStringLiteral("status")}, {QStringLiteral("status"), 503}});
    wizard.nextButton->click();
    camera.shoot(&wizard, QStringLiteral("error"));

    // No address of the service set (the built-in placeholder): the error page says so, and where.
    Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
    wizard.backButton->click();
    wizard.nextButton->click();
    camera.shoot(&wizard, QStringLiteral("noaddress"));
    wizard.hide();
    server.stop();
}

GALLERY_SHOT(dbTaggerCovers)
{
    TestMainWindow window;
    QList<AudioFile*> files;
    for (int i = 0; i < 3; ++i)
        files.append(file(nullptr, QStringLiteral("/music/Harbour Lights/%1.mp3").arg(i + 1), QStringLiteral("Song %1").arg(i + 1),
                          1, i + 1, QStringLiteral("The Lantern Choir"), QStringLiteral("Harbour Lights")));
    AppTestUtil::insertAudioFiles(&window, files);
    window.selectAll();
    // The pictures below measure 600, 1000, 300, 500 and 400 pixels a side, so there are covers
    // above, below and exactly at this preferred size.
    Settings::setValue(QStringLiteral("artwork/size/preferredSize"), 500);
    Settings::setValue(BrindletuneAppSettings::modifiedColorSetting, QStringLiteral("#c8ffc8"));
    DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window.dialogParent());
    camera.shoot(&wizard, QStringLiteral("input"));

    auto* thread = new DbTaggerLookupThread(DbTaggerWizard::ArtworkLookup, QString(), QString(), QString(), &wizard);
    struct Cover
    {
        DbAlbumImageType type;
        // Edge length of the square picture in pixels; 0 stands for a cover that is known but has
        // no picture.
        int size;
        char const* provider;
        char const* comment;
        QColor top;
        QColor bottom;
    };
    // The order matters: entries are appended as listed, so the three without picture get the
    // indexes 5, 6 and 7, and failedEntries below refers to them by index.
    for (Cover const& c : {Cover{DbAlbumImageType::FrontCover, 600, "301266ba", "", QColor(0x1f, 0x4e, 0x79), QColor(0x8a, 0xb6, 0xd6)},
                           Cover{DbAlbumImageType::FrontCover, 1000, "4d7c3290", "digital release", QColor(0x6b, 0x2d, 0x12), QColor(0xe0, 0x9b, 0x5a)},
                           Cover{DbAlbumImageType::FrontCover, 300, "4d7c3290", "", QColor(0x22, 0x55, 0x22), QColor(0x99, 0xcc, 0x99)},
                           Cover{DbAlbumImageType::BackCover, 500, "301266ba", "tracklist", QColor(0x33, 0x33, 0x33), QColor(0x99, 0x99, 0x99)},
                           Cover{DbAlbumImageType::Media, 400, "301266ba", "disc", QColor(0x55, 0x22, 0x55), QColor(0xcc, 0x99, 0xcc)},
                           Cover{DbAlbumImageType::Poster, 0, "301266ba", "", QColor(), QColor()},
                           Cover{DbAlbumImageType::LeafletPage, 0, "301266ba", "", QColor(), QColor()},
                           Cover{DbAlbumImageType::FrontCover, 0, "4d7c3290", "", QColor(), QColor()}}) {
        DbTaggerCover entry;
        entry.image.type = c.type;
        entry.image.provider = QString::fromLatin1(c.provider);
        entry.image.comment = QString::fromLatin1(c.comment);
        // With size 0 codedImage stays empty, which is how the selection page tells a cover that
        // is still to be downloaded.
        if (c.size > 0)
            entry.codedImage = coverImage(QSize(c.size, c.size), c.top, c.bottom, QStringLiteral("Harbour"));
        thread->imageLookupResult.entries.append(entry);
    }
    completeSearch(&wizard, thread);
    camera.shoot(&wizard, QStringLiteral("selection"));
    // Two of the three covers without picture failed to download: one is left to offer.
    wizard.imageSelectionPage->failedEntries = {5, 6};
    // failedEntries was written directly, so the link text has to be refreshed by hand. Of the
    // entries 5, 6 and 7 only 7 remains to be offered.
    wizard.imageSelectionPage->updateDownloadLinkLabel();
    camera.shoot(&wizard, QStringLiteral("selection-failed"));
    wizard.nextButton->click();
    camera.shoot(&wizard, QStringLiteral("preview"));

    // A search whose covers all failed to download (their websites answered 404).
    auto* failing = new DbTaggerLookupThread(DbTaggerWizard::ArtworkLookup, QString(), QString(), QString(), &wizard);
    // The entry list stays empty; the count of 2 is what separates this page from that of a search
    // without any result.
    failing->imageLookupResult.undownloadableCount = 2;
    completeSearch(&wizard, failing);
    camera.shoot(&wizard, QStringLiteral("undownloadable"));
    wizard.hide();
}
