/*
 * Takes four real audio files through a complete metadata lookup and checks the result on disk
 * with tools that share no code with the program. Python scripts give the copies known tags and
 * later read back what was saved, and ffmpeg computes a digest of the audio before and after. The
 * loopback server and the temporary folder are the shared state; the rest is local to the one
 * test. Its order matters: tags are set before the digests are taken, the server and settings are
 * ready before the wizard opens, and files are read back only after saving.
 */
#include "tests/support/TestSupport.h"

#include "app/dbtagger/DbTaggerAssignmentPage.h"
#include "app/dbtagger/DbTaggerInputPage.h"
#include "app/dbtagger/DbTaggerSelectionPage.h"
#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ImageHandler.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/server/DbRecords.h"
#include "app/server/ManualLookupApiCall.h"
#include "app/server/ReleaseGroupLookupApiCall.h"
#include "app/server/ServerApiCall.h"
#include "app/server/TrackLookupApiCall.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

namespace {

// Artist, album, disc number, track number, title and genre as mutagen's easy interface reads
// them, and the number of pictures the file holds.
QString const readRealTags = QStringLiteral(R"(
import json, sys, mutagen, mutagen.flac, mutagen.mp4, mutagen.id3, mutagen.oggvorbis
out = {}
for path in sys.argv[1:]:
    f = mutagen.File(path, easy=True)
    values = [str((f.tags or {}).get(key, [''])[0]).split('/')[0] for key in ('artist', 'album', 'discnumber', 'tracknumber', 'title', 'genre')]
    raw = mutagen.File(path)
    if isinstance(raw, mutagen.flac.FLAC):
        pictures = len(raw.pictures)
    elif isinstance(raw, mutagen.mp4.MP4):
        pictures = len((raw.tags or {}).get('covr', []))
    elif isinstance(raw, mutagen.oggvorbis.OggVorbis):
        pictures = len((raw.tags or {}).get('metadata_block_picture', []))
    else:
        pictures = len([k for k in (raw.tags or {}).keys() if k.startswith('APIC')])
    out[path] = values + [str(pictures)]
print(json.dumps(out))
)");

// Takes path, disc, track and title. All existing tags are deleted first, so a file holds just
// what is set here, and a title of "-" leaves it without any.
QString const retag = QStringLiteral(R"(
import sys, mutagen
path, disc, track, title = sys.argv[1:5]
f = mutagen.File(path, easy=True)
f.delete()
if title != '-':
    f['artist'] = 'The Lantern Choir'
    f['album'] = 'Harbour Lights'
    f['discnumber'] = disc
    f['tracknumber'] = track
    f['title'] = title
f.save()
)");

// Copies the audio stream undecoded into ffmpeg's md5 output. With "0:a" only audio is taken, so
// embedded pictures and tags do not affect the digest. A failed run gives an empty array, and two
// of those would compare equal, so the caller first makes sure that the digest is not empty.
QByteArray audioDigest(QString const& path)
{
    TestSupport::ProgramRun const run = TestSupport::runProgram(
        QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:a", "-c", "copy", "-f", "md5", "-"});
    return run.succeeded() ? run.out.trimmed() : QByteArray();
}

} // namespace

// The database tagger over real files of four formats, two discs, a typing error in a title and a
// file without tags: search, assignment, preview, one step applied, undone and redone, saved, and
// read back by mutagen with the audio untouched; the covers of the answer downloaded.
class TestDbTaggerOnRealFiles : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    // Holds the generated files and their copies, and is removed together with the test object.
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // Skipping here skips the test as a whole, before the server is started or any setting
        // changed.
        if (TestSupport::findProgram(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is missing");
        AppTestUtil::initProgram();
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        // The picture for the cover that the lookup downloads; each file must hold exactly one
        // picture at the end.
        TestSupport::writeFile(server.fileRoot() + QStringLiteral("/front.png"),
                               TestSupport::imageBytes(Qt::darkBlue, "PNG", 300, 300));
    }
    void cleanupTestCase()
    {
        // Undoes the settings that point to the server or turn on downloads, as they would outlast
        // this test.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        Settings::setValue(ImageHandler::downloadArtworkSetting, false);
        server.stop();
    }

    void searchAssignApplySave()
    {
        QString const fixture = dir.filePath(QStringLiteral("fixture"));
        QVERIFY(AppTestUtil::makeAudioFolder(fixture));
        // Plain strings, because they are passed to the retag script as arguments. The path is
        // relative to the generated folder.
        struct Source
        {
            char const* path;
            char const* disc;
            char const* track;
            char const* title;
        };
        // One file for each format. The second title is misspelled, the third file opens disc 2,
        // and the last has no tags that could identify it.
        QList<Source> const sources{{"Ola Brenner - Harbour Lights/01 Night Train.mp3", "1", "1", "Tidewater"},
                                    {"Ola Brenner - Harbour Lights/02 Copper River.flac", "1", "2", "Salt and Rpoe"},
                                    {"Ola Brenner - Harbour Lights/03 Glass Morning.ogg", "2", "1", "Lanterns Out"},
                                    {"Summer Signals/01 Amber Wire.m4a", "", "", "-"}};
        QString const folder = dir.filePath(QStringLiteral("Harbour Lights"));
        QVERIFY(QDir().mkpath(folder));
        QStringList paths;
        QList<QByteArray> digests;
        for (int i = 0; i < sources.size(); ++i) {
            // The copies are named by number only, 1.mp3, 2.flac, 3.ogg and 4.m4a, so the file
            // names give no hint of the tracks.
            paths.append(folder + QStringLiteral("/%1.%2").arg(i + 1).arg(QFileInfo(QString::fromLatin1(sources[i].path)).suffix()));
            QVERIFY(QFile::copy(fixture + QLatin1Char('/') + QString::fromLatin1(sources[i].path), paths.last()));
            bool ok = false;
            TestSupport::pythonOutput(retag, {paths.last(), QString::fromLatin1(sources[i].disc),
                                              QString::fromLatin1(sources[i].track), QString::fromUtf8(sources[i].title)}, &ok);
            QVERIFY(ok);
            // Taken after the retagging, so that a later difference can only come from the
            // program's own saving.
            digests.append(audioDigest(paths.last()));
            QVERIFY(!digests.last().isEmpty());
        }

        server.resetApi();
        // The address and the download settings are in place before the window and the wizard are
        // created.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
        Settings::setValue(ImageHandler::downloadArtworkSetting, true);
        Settings::setValue(ImageHandler::reprocessDownloadedArtworkSetting, false);
        auto answer = [](char const* document) { return QJsonObject{{QStringLiteral("document"), QString::fromLatin1(document)}}; };
        server.setBehaviour(ManualLookupApiCall::commandIdentifier, answer("dbtagger-search.xml"));
        server.setBehaviour(ReleaseGroupLookupApiCall::commandIdentifier, answer("dbtagger-release-group.xml"));
        server.setBehaviour(TrackLookupApiCall::commandIdentifier, answer("dbtagger-track-lookup.xml"));

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.fileModel()->rows().size(), paths.size());
        window.selectAll();
        // Adding the files is not to count: the stack must hold just the wizard's step when it is
        // compared with 1 below.
        window.operationQueue()->clear();

        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window.dialogParent());
        wizard.show();
        // Three of the four files carry these values. The file without tags does not keep the
        // fields from being filled.
        QCOMPARE(wizard.inputPage->artistLineEdit->text(), QStringLiteral("The Lantern Choir"));
        QCOMPARE(wizard.inputPage->albumLineEdit->text(), QStringLiteral("Harbour Lights"));
        wizard.nextButton->click();
        QTRY_COMPARE(wizard.currentPage(), wizard.selectionPage);
        QVERIFY(wizard.selectionPage->currentAlbum);
        wizard.nextButton->click();
        DbTaggerAssignmentPage* page = wizard.assignmentPage;
        QCOMPARE(wizard.currentPage(), page);
        QStringList assigned;
        for (DbTrack const* track : page->assignedTracks)
            assigned.append(track ? QString::number(track->id) : QStringLiteral("-"));
        // The misspelled title still finds 9102, and disc 2, track 1 finds 9103. Only the file
        // without tags is left open.
        QCOMPARE(assigned, (QStringList{"9101", "9102", "9103", "-"}));
        // The file without tags gets its track by hand.
        page->assignedTracks[3] = page->album->tracks().at(3);
        // Needed after the direct write to assignedTracks. Index 3 counts across the discs: two
        // tracks on disc 1 and one on disc 2 come before it, so it is disc 2, track 2, as the
        // expected tags at the end confirm.
        page->updateTrack(3);
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), wizard.previewPage);
        wizard.okButton->click();
        QCOMPARE(window.operationQueue()->undoStack().size(), 1);
        // All four files count as changed, even those whose title was already right, because genre
        // and cover are new to them.
        QCOMPARE(window.changeTracker()->modifiedSelection().audioFiles().size(), 4);

        QList<AudioFile const*> const files = window.fileModel()->rows();
        // Checks for the All tag as well as for the title, since one of these files starts without
        // tags, and gives an empty string if either is absent.
        auto title = [](AudioFile const* file) {
            TagItem const* item = file->tags().value(AudioTagType::All)
                                      ? file->tags().value(AudioTagType::All)->tagItem(TagItemType::Title, 0)
                                      : nullptr;
            return item ? item->toString(QString()) : QString();
        };
        // The titles as applied, kept so that redo can be compared with them file by file.
        QStringList titles;
        for (AudioFile const* file : files)
            titles.append(title(file));
        window.operationQueue()->undo();
        QStringList undone;
        for (AudioFile const* file : files)
            undone.append(title(file));
        // The misspelling has to come back, which shows that undo restores the old value and not
        // merely removes the new one.
        QVERIFY(undone.contains(QStringLiteral("Salt and Rpoe")));
        window.operationQueue()->redo();
        QStringList redone;
        for (AudioFile const* file : files)
            redone.append(title(file));
        QCOMPARE(redone, titles);

        QVERIFY(AppTestUtil::saveFromEventLoop(files, false));
        // The script's result is keyed by path, so each file finds its own values whatever order
        // the model keeps its rows in.
        QJsonObject const tags = QJsonDocument::fromJson(TestSupport::pythonOutput(readRealTags, paths)).object();
        // In the order of paths, with the seven values as readRealTags lists them, the number of
        // pictures last. The script cuts a number at the slash, so a track stored as "1/2" would
        // still read as "1".
        QStringList const expected[] = {{"The Lantern Choir", "Harbour Lights", "1", "1", "Tidewater", "Folk", "1"},
                                        {"The Lantern Choir", "Harbour Lights", "1", "2", "Salt and Rope", "Folk", "1"},
                                        {"The Lantern Choir", "Harbour Lights", "2", "1", "Lanterns Out", "Folk", "1"},
                                        {"The Lantern Choir", "Harbour Lights", "2", "2", "Harbour Lights", "Folk", "1"}};
        for (int i = 0; i < paths.size(); ++i) {
            QStringList values;
            // A path missing from the result gives an empty array, and the comparison then fails
            // on the length.
            for (QJsonValue const& value : tags.value(paths[i]).toArray())
                values.append(value.toString());
            QCOMPARE(values, expected[i]);
            // Saving has rewritten the tags and embedded a picture, yet the encoded audio must be
            // the same to the byte.
            QCOMPARE(audioDigest(paths[i]), digests[i]);
        }
    }
};

BRINDLE_TEST(TestDbTaggerOnRealFiles)
#include "TestDbTaggerOnRealFiles.moc"
