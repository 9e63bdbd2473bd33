// Times the database tagger's pages over large results, in the model objects the main window owns:
//   passes     the four assignment passes and the fallback for 500 files over a release of 200
//              tracks on two discs;
//   selection  the selection page filled from a search of 500 release groups and 300 artists;
//   preview    next on the assignment page for 200 files of a release of 200 tracks: the server
//              check and the track lookup against the loopback server (a recorded answer), the
//              operation and the preview; printed with the time the server spent on the two
//              exchanges from the first one's arrival to the second one's end.
// BENCH_ONLY=name[,name...] narrows a run.
//
//   bench_dbtagger
#include "app/dbtagger/DbTaggerAssignmentPage.h"
#include "app/dbtagger/DbTaggerLookupThread.h"
#include "app/dbtagger/DbTaggerSelectionPage.h"
#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/OperationQueue.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/xml/Settings.h"
#include "bench/BenchTimer.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "tests/app/dbtagger/DbTaggerTestRecords.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <vector>

#include <cstdio>

using namespace DbTaggerTestRecords;

namespace {

// An unset or empty BENCH_ONLY selects everything. Names are compared whole and untrimmed:
// "passes,preview" leaves out selection, while in "passes, preview" the second entry begins with a
// space and matches nothing.
bool selected(char const* name)
{
    QByteArray const only = qgetenv("BENCH_ONLY");
    return only.isEmpty() || only.split(',').contains(QByteArray(name));
}

// Builds a release and files derived from its own titles, then times assignAll over them. The
// number of files assigned is printed as well, so that a change in speed can be told from a change
// in what gets matched.
void benchPasses()
{
    TestMainWindow window;
    // Declared before the wizard and so destroyed after it; the assignment page holds a pointer to
    // the album made under this object.
    QObject records;
    DbAlbumGroup* g = group(&records, 1, QStringLiteral("Harbour Lights"), {});
    // Titles of three made-up words each, as unlike each other as real titles are.
    QList<QStringList> titles{QStringList(), QStringList()};
    // A fixed seed gives the same titles in every run, which keeps the figures comparable.
    quint32 seed = 7;
    // Makes a capitalised word of 4 to 8 letters and moves the shared seed on by one step per
    // letter. The unsigned product wraps by design, and the letter comes from the upper bits
    // because the low bits of such a generator repeat quickly. From seed 7 the length is 4 + 7 % 5
    // = 6; the first step gives 3429651764, whose upper half 52332 leaves 20 modulo 26, a "U".
    auto word = [&seed] {
        QString text;
        int const length = 4 + int(seed % 5);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text.append(QChar(QLatin1Char(char('a' + (seed >> 16) % 26))));
        }
        text[0] = text[0].toUpper();
        return text;
    };
    for (int disc = 0; disc < 2; ++disc) {
        // The elements of a braced list are evaluated left to right, so the order of the three
        // words does not depend on the compiler.
        for (int track = 1; track <= 100; ++track)
            titles[disc].append(QStringList{word(), word(), word()}.join(QLatin1Char(' ')));
    }
    DbAlbum* album = release(g, {100, 100}, DbAlbumStatus::Official, titles);
    // A quarter of the files with everything, a quarter without disc numbers, a quarter with
    // a typing error in the title only, a quarter that matches nothing.
    QList<AudioFile*> files;
    // The files walk through the 200 tracks again and again: file 150 stands for track 51 of the
    // second disc, and so does file 350. With 500 files the first disc comes up three times and
    // the second twice, so several files compete for one track.
    for (int i = 0; i < 500; ++i) {
        int const disc = (i % 200) / 100;
        int const track = i % 100 + 1;
        QString title = titles[disc][track - 1];
        // Both 100 and 200 are multiples of 4, so files that stand for the same track also fall
        // into the same case.
        switch (i % 4) {
        case 0:
            files.append(file(nullptr, QStringLiteral("/bench/%1.mp3").arg(i, 3, 10, QLatin1Char('0')), title, disc + 1, track));
            break;
        case 1:
            // Both discs have a track of this number, so the title has to tell them apart.
            files.append(file(nullptr, QStringLiteral("/bench/%1.mp3").arg(i, 3, 10, QLatin1Char('0')), title, 0, track));
            break;
        // Swaps the third and fourth letters: "Harbour" becomes "Habrour". The first word has at
        // least four letters, so index 3 exists; where the two letters are equal the title stays
        // as it was.
        case 2:
            // One letter swapped for the next.
            title = title.left(2) + title.at(3) + title.at(2) + title.mid(4);
            files.append(file(nullptr, QStringLiteral("/bench/%1.mp3").arg(i, 3, 10, QLatin1Char('0')), title));
            break;
        default:
            files.append(file(nullptr, QStringLiteral("/bench/%1.mp3").arg(i, 3, 10, QLatin1Char('0')),
                              QStringLiteral("Unrelated %1").arg(i)));
        }
    }
    // The timed call reads wizard.audioFiles, not this list, so inserting and selecting stay ahead
    // of building the wizard.
    AppTestUtil::insertAudioFiles(&window, files);
    window.selectAll();
    DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window.dialogParent());
    DbTaggerAssignmentPage* page = wizard.assignmentPage;
    page->album = album;
    int assigned = 0;
    BenchTimer::report("passes 500 x 200", 9, [&] {
        page->assignAll(wizard.audioFiles);
        // Reset in every run, so the number printed below is that of the last run and not a sum. A
        // null entry is a file without a track.
        assigned = 0;
        for (DbTrack const* track : page->assignedTracks)
            assigned += track ? 1 : 0;
    });
    std::printf("  %d of %d files assigned\n", assigned, int(wizard.audioFiles.size()));
}

void benchSelection()
{
    TestMainWindow window;
    DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window.dialogParent());
    int round = 0;
    // Set by the second function passed to report, the untimed preparation, which therefore has to
    // run before the first one.
    DbTaggerLookupThread* thread = nullptr;
    BenchTimer::report("selection 500 / 300", 7,
                       [&] {
                           // The thread is not started; its result lists are filled by hand and
                           // handed over as if a lookup had just ended, so no server time enters
                           // the figure.
                           wizard.progressPage->workerThread = thread;
                           wizard.onProgressCompleted();
                       },
                       [&] {
                           thread = new DbTaggerLookupThread(DbTaggerWizard::MetadataLookup, QString(), QString(),
                                                             QString(), &wizard);
                           // The artists come first, since the groups below point into this list.
                           // The round in the name makes the artists differ from those of the run
                           // before.
                           for (int i = 0; i < 300; ++i)
                               thread->artists.append(artist(thread, i + 1, QStringLiteral("Artist %1 %2").arg(round).arg(i), i % 50));
                           for (int i = 0; i < 500; ++i) {
                               // Group 300 wraps round to the first artist, so the first 200
                               // artists have two groups and the rest one. Every third group is a
                               // live album, and the years run from 1970 to 2019.
                               DbAlbumGroup* g = group(thread, 1000 + i, QStringLiteral("Album %1").arg(i),
                                                       {thread->artists[i % 300]}, DbAlbumGroupPrimaryType::Album,
                                                       i % 3 ? QList<DbAlbumGroupContentType>{} : QList<DbAlbumGroupContentType>{DbAlbumGroupContentType::Live},
                                                       DbAlbumStatus::Official, QString::number(1970 + i % 50));
                               release(g, {10});
                               thread->albumGroups.append(g);
                           }
                           ++round;
                       });
}

void benchPreview()
{
    // A value set by the caller wins over the built-in source path.
    if (qEnvironmentVariableIsEmpty("BRINDLETUNE_SOURCE_DIR"))
        qputenv("BRINDLETUNE_SOURCE_DIR", BRINDLETUNE_SOURCE_TREE);
    LoopbackServer server;
    QString const failure = server.start();
    // An empty string means that the server has started. On failure this returns before the
    // setting is changed, so there is nothing to undo.
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return;
    }
    Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    server.setBehaviour(QStringLiteral("251c1a89"),
                        QJsonObject{{QStringLiteral("document"), QStringLiteral("dbtagger-track-lookup-200.xml")}});
    TestMainWindow window;
    QObject records;
    DbAlbum* album = release(group(&records, 1, QStringLiteral("Harbour Lights"), {}), {100, 100});
    QList<DbTrack const*> const tracks = album->tracks();
    // The server's answer is a fixed document, so the tracks get fixed ids, 20001 to 20200, in
    // list order.
    for (int i = 0; i < tracks.size(); ++i)
        const_cast<DbTrack*>(tracks[i])->id = 20001 + i;
    QList<AudioFile*> files;
    for (int i = 0; i < 200; ++i)
        files.append(file(nullptr, QStringLiteral("/bench/%1.mp3").arg(i, 3, 10, QLatin1Char('0')),
                          QStringLiteral("Old title %1").arg(i), 0, i % 100 + 1, QStringLiteral("Someone")));
    AppTestUtil::insertAudioFiles(&window, files);
    window.selectAll();
    DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window.dialogParent());
    DbTaggerAssignmentPage* page = wizard.assignmentPage;
    page->album = album;
    // Assigned by position instead of through assignAll, which keeps the matching out of this
    // figure: file 150 gets the track with id 20151. Both lists have 200 entries.
    page->assignedTracks = tracks;
    std::vector<double> serverTimes;
    BenchTimer::report("preview 200 files", 7,
                       [&] {
                           wizard.nextButton->click();
                           if (wizard.currentPage() != wizard.previewPage)
                               std::fprintf(stderr, "no preview\n");
                       },
                       [&] {
                           // Before the first run there is nothing to collect: the list is empty
                           // and the preview has not been shown. Later calls pick up the times of
                           // the run just ended, and must do so before resetApi.
                           if (!serverTimes.empty() || wizard.currentPage() == wizard.previewPage) {
                               QJsonArray const requests = server.apiRequests();
                               if (requests.size() >= 2)
                                   serverTimes.push_back(requests.last()[QStringLiteral("end")].toDouble()
                                                         - requests.first()[QStringLiteral("arrival")].toDouble());
                           }
                           server.resetApi();
                           server.setBehaviour(QStringLiteral("251c1a89"),
                                               QJsonObject{{QStringLiteral("document"),
                                                            QStringLiteral("dbtagger-track-lookup-200.xml")}});
                           // Back to the assignment page, untimed, so that the next click starts
                           // from the same place.
                           wizard.showPage(page, CommonDialogPage::Direct);
                       });
    // No preparation follows the last run, so its exchanges are collected here.
    QJsonArray const requests = server.apiRequests();
    if (requests.size() >= 2)
        serverTimes.push_back(requests.last()[QStringLiteral("end")].toDouble()
                              - requests.first()[QStringLiteral("arrival")].toDouble());
    // Sorted for the median: with seven values, size / 2 is 3, the middle one.
    std::sort(serverTimes.begin(), serverTimes.end());
    if (!serverTimes.empty())
        std::printf("  the two exchanges, first arrival to last end at the server: median %.2f ms\n",
                    serverTimes[serverTimes.size() / 2]);
    // The setting outlives this function, so the address is cleared before the server behind it
    // stops.
    Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
    server.stop();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTestUtil::initProgram();
    ScriptedUserPrompt prompt;
    // The order is fixed here, whatever order BENCH_ONLY names the parts in.
    if (selected("passes"))
        benchPasses();
    if (selected("selection"))
        benchSelection();
    if (selected("preview"))
        benchPreview();
    return 0;
}
