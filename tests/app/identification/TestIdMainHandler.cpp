/*
 * Tests the automatic tagger from single static functions of IdMainHandler up to whole runs of
 * IdMainHandlerThread. The helpers build audio files with tags and a selection of them; a run
 * gathers its new tags in a ModelUpdateOperation, which the tests read without applying it to the
 * files. Settings and the stage hook are shared by the whole process, so they are reset around the
 * tests and must be set before a run starts. The hook lets a test watch a stage, write values as
 * the lookup would, throw or cancel. Tests of a whole run wait for the thread to finish before
 * they read what it left.
 */
#include "app/identification/IdArtistName.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdAudioFileGroup.h"
#include "app/identification/IdFingerprinter.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdMainHandler.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/identification/IdString.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/UpdateSet.h"
#include "app/script/CapitalizationStyle.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "tests/app/identification/IdTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

namespace {

void touch(QString const& path)
{
    // Opening for writing creates the file empty, and the destructor closes it. QVERIFY returns
    // from this helper only: a failure is recorded, but the calling test goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The selection of every tag cell of the files.
AudioFileSelection selectionOf(QList<AudioFile*> const& files)
{
    AudioFileSelection selection;
    // A list of pointers to mutable files does not convert to one of pointers to const files,
    // hence the helper.
    selection.unite(AppTestUtil::constFiles(files), {ModelDataType::tagItem(int(TagItemType::Title))});
    return selection;
}

// A track-number group over the first file-name word of each file.
IdTrackNumberGroup* trackGroup(QList<IdAudioFile*> const& files, QObject* owner)
{
    auto* group = new IdTrackNumberGroup(owner);
    for (int i = 0; i < files.size(); ++i) {
        IdWord* word = files.at(i)->stringList(IdFileName)->strings.first()->words().first();
        // Numbers follow the position in the list, not the file name: when the list starts at "241
        // Song", that file gets number 1.
        group->entries << new IdTrackNumberGroupEntry(word, i + 1, group);
    }
    return group;
}

QList<IdAudioFile*> artistFiles(QStringList const& artists, QObject* owner)
{
    QList<IdAudioFile*> files;
    for (int i = 0; i < artists.size(); ++i) {
        // The names run "001 Song", "002 Song" and so on; three digits keep them equally long for
        // the 260 files of trackNumberGroupsShareFiles.
        AudioFile* audio = AppTestUtil::taggedFile(
            QStringLiteral("/nonexistent/%1 Song.mp3").arg(i + 1, 3, 10, QLatin1Char('0')), QStringLiteral("-"), owner);
        auto* file = new IdAudioFile(audio, owner);
        // The artist is stored as though the evaluation had already run, so createFileGroups can
        // be tested without the earlier stages.
        file->setIdentificationResult(IdArtist, QVariant::fromValue(IdArtistName(artists.at(i))));
        files << file;
    }
    return files;
}

QString tagText(AudioTag const* tag, TagItemType type, int index = 0)
{
    QList<TagItem*> const items = tag->tagItems(type);
    // The index counts among the items of this type, so 1 reads the second artist. An index past
    // the end gives an empty text instead of failing.
    return index < items.size() ? items.at(index)->toString(TagItem::dataFormat) : QString();
}

CodedImage pngPicture()
{
    // A tiny picture painted in memory, so the artwork test needs no image file.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    CodedImage coded;
    coded.setFormat(QStringLiteral("PNG"));
    coded.setImage(image);
    return coded;
}

// A file of the folder for "name|artist|album|album artist|title|track|track count|year|compilation"
// (the name without its suffix).
AudioFile* folderFile(QString const& folder, QString const& description, QObject* owner)
{
    // Trailing fields may be left out: QStringList::value returns an empty text for an index past
    // the end, and an empty field sets nothing. The descriptions that stop at the year are thus no
    // compilations.
    QStringList const fields = description.split(QLatin1Char('|'));
    auto* file = new AudioFile(QStringLiteral("/home/user/Music/%1/%2.mp3").arg(folder, fields.first()), owner);
    auto* tag = new AudioTag();
    // The order must match fields 1 to 4 of the description, because the loop pairs item type i
    // with field i + 1.
    TagItemType const texts[] = {TagItemType::Artist, TagItemType::Album, TagItemType::AlbumArtist, TagItemType::Title};
    for (int i = 0; i < 4; ++i) {
        // An empty field leaves the item absent from the tag, which is not the same as an item
        // with empty text.
        if (!fields.value(i + 1).isEmpty())
            tag->setTagValue(texts[i], fields.value(i + 1), 0);
    }
    if (!fields.value(5).isEmpty())
        tag->setTagValue(TagItemType::TrackNumber, fields.value(5).toInt(), 0);
    if (!fields.value(6).isEmpty())
        tag->setTagValue(TagItemType::TrackCount, fields.value(6).toInt(), 0);
    if (!fields.value(7).isEmpty())
        tag->setTagValue(TagItemType::ReleaseDate, fields.value(7), 0);
    if (fields.value(8) == QLatin1String("1"))
        tag->setTagValue(TagItemType::PartOfCompilation, true, 0);
    file->setTag(tag, AudioTagType::All);
    return file;
}

// Runs the thread to its end.
bool runToEnd(IdMainHandlerThread& thread)
{
    thread.start();
    // The wait keeps processing events, so signals queued by the worker reach this thread; a
    // blocking wait would hold them back. After 60 seconds it gives up with false, and the
    // caller's QVERIFY fails.
    return QTest::qWaitFor([&thread] { return thread.isFinished(); }, 60000);
}

} // namespace

// The automatic tagger's driver: a folder's stages, and the worker over folders.
class TestIdMainHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        // The lookup stage meets a closed port of this computer and no fingerprint tool: every
        // group is skipped at once, and nothing leaves the machine.
        ServerApiCall::liveApiUrl = QStringLiteral("http://127.0.0.1:1/api.php");
        IdFingerprinter::setProgramPathForTests(QStringLiteral("/nonexistent/fpcalc"));
    }

    // The path is static and would otherwise stay in force for tests run later in the same
    // process.
    void cleanupTestCase() { IdFingerprinter::setProgramPathForTests(QString()); }

    void init()
    {
        // Each test starts from an empty settings document, so a style or update set stored by an
        // earlier test or data row does not carry over. A test that needs a value sets it in its
        // own body.
        Settings::replaceSettings(
            XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8")));
        IdMainHandler::setStageHookForTests(nullptr);
    }

    // Hooks capture local variables of a test by reference. This runs even when a check ends the
    // test early, so no hook is left pointing to variables that are gone.
    void cleanup() { IdMainHandler::setStageHookForTests(nullptr); }

    void estimates_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("artwork");
        QTest::addColumn<QString>("text");
        QTest::newRow("10 files") << 10 << 0.0 << 0 << false << "Estimated time left is a few seconds.";
        QTest::newRow("200 files") << 200 << 0.0 << 0 << false << "Estimated time left is about 26 seconds.";
        QTest::newRow("1000 files") << 1000 << 0.0 << 0 << false
                                    << "Estimated time left is between 2 minutes and 4 minutes.";
        QTest::newRow("1000 files with artwork") << 1000 << 0.0 << 0 << true
                                                 << "Estimated time left is between 4 minutes and 11 minutes.";
        // Half the work in 100 s would simply extrapolate to another 100 s; the expected 75 s
        // shows that the measured pace is not the only input.
        QTest::newRow("half-way after 100 s") << 1000 << 0.5 << 100 << false
                                              << "Estimated time left is about 75 seconds.";
        // Where both ends of the range come to the same number of minutes, the text names it once
        // instead of giving a range.
        QTest::newRow("equal minutes") << 2000 << 0.5 << 60 << false << "Estimated time left is about 2 minutes.";
    }

    void estimates()
    {
        QFETCH(int, files);
        QFETCH(double, progress);
        QFETCH(int, seconds);
        QFETCH(bool, artwork);
        QFETCH(QString, text);
        QCOMPARE(IdMainHandlerThread::estimateText(files, progress, seconds, artwork), text);
    }

    // Once the run has measured itself: the lookups left at their spacing, and the files left at
    // the time a file took besides the spacing of the lookups done.
    void measuredEstimates_data()
    {
        // The rows assume a quarter of a second between lookups, as 58 of them take 14.5 s. In the
        // first row the 6 lookups done account for 1.5 s of the 3 s, which leaves 1.5 s for some
        // 73 files, or about 21 ms each.
        QTest::addColumn<int>("files");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<int>("lookupsDone");
        QTest::addColumn<int>("lookupsLeft");
        QTest::addColumn<QString>("text");
        // 726 files in 64 folders, a tenth done after 3 s and 6 lookups: 58 lookups (14.5 s) and
        // 653 files at 21 ms (13.5 s).
        QTest::newRow("lookups make most of the time") << 726 << 0.1 << 3000 << 6 << 58
                                                       << "Estimated time left is about 28 seconds.";
        // Half of 1000 files in one folder after 100 s: 500 files at 0.2 s and 10 lookups.
        QTest::newRow("files make most of the time") << 1000 << 0.5 << 100000 << 0 << 10
                                                     << "Estimated time left is about 2 minutes.";
        // Half of 240 files after 60 s and 10 lookups: the service's own time counts with the files.
        QTest::newRow("a slow service") << 240 << 0.5 << 60000 << 10 << 10
                                        << "Estimated time left is about 2 minutes.";
        // 9 lookups explain 2.25 s of the 20 s, so the 190 files done took about 93 ms each. The
        // 10 files left need under a second and the last lookup a quarter, which is too short to
        // be given in numbers.
        QTest::newRow("the last lookups") << 200 << 0.95 << 20000 << 9 << 1 << "Estimated time left is a few seconds.";
        // 40 of 4000 files after 2 s: 3960 files at 50 ms and 400 lookups, 298 s.
        QTest::newRow("many lookups left") << 4000 << 0.01 << 2000 << 0 << 400
                                           << "Estimated time left is about 5 minutes.";
    }

    void measuredEstimates()
    {
        QFETCH(int, files);
        QFETCH(double, progress);
        QFETCH(int, elapsedMs);
        QFETCH(int, lookupsDone);
        QFETCH(int, lookupsLeft);
        QFETCH(QString, text);
        IdMainHandlerThread::Lookups lookups;
        lookups.done = lookupsDone;
        lookups.left = lookupsLeft;
        QCOMPARE(IdMainHandlerThread::measuredEstimateText(files, progress, elapsedMs, lookups), text);
    }

    // One lookup per folder and per hundred of its selected files at the least: all to come
    // before the start, all done when the run finished.
    void countsLookups()
    {
        QObject owner;
        QStringList paths;
        for (int i = 0; i < 3; ++i)
            paths << QStringLiteral("/nonexistent/a/%1 x.mp3").arg(i);
        // Folder b needs three lookups, for 100, 100 and 1 files, and folder a needs one for its
        // three files, which makes the four expected below.
        for (int i = 0; i < 201; ++i)
            paths << QStringLiteral("/nonexistent/b/%1 x.mp3").arg(i);
        QList<AudioFile*> files;
        for (QString const& path : qAsConst(paths))
            files << AppTestUtil::taggedFile(path, QStringLiteral("-"), &owner);
        IdMainHandlerThread thread(selectionOf(files), nullptr);
        QCOMPARE(thread.lookups().done, 0);
        QCOMPARE(thread.lookups().left, 4);
        QVERIFY(runToEnd(thread));
        // No lookup can succeed here, as the service address leads to a closed port. Skipped
        // groups still count as done, or the number left would not reach 0.
        QCOMPARE(thread.lookups().done, 4);
        QCOMPARE(thread.lookups().left, 0);
    }

    void progressTextBeforeTheStart()
    {
        QObject owner;
        QList<AudioFile*> const files = AppTestUtil::taggedFiles(AppTestUtil::repeated(10, "-"), &owner);
        IdMainHandlerThread thread(selectionOf(files), nullptr);
        // Called by hand, since the thread has not started. Nothing is measured yet, so the text
        // is the one estimates() expects for 10 files at progress 0.
        thread.updateProgressText();
        QCOMPARE(thread.progressObject()->text(),
                 QStringLiteral("Automatically identifying 10 audio files...\nEstimated time left is a few seconds."));
    }

    void contextFiles_data()
    {
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("context");
        // Past 100 other entries the folder gives no context at all, rather than a part of its
        // files. The ten selected files do not count towards the limit: this row has 110 files in
        // the folder.
        QTest::newRow("100 other entries") << 100 << 4;
        QTest::newRow("101 other entries") << 101 << 0;
    }

    // Audio files beside the selected ones by suffix in any letter case; hidden files count as
    // entries, folders do not; a file spelled otherwise is still the selected one.
    void contextFiles()
    {
        QFETCH(int, others);
        QFETCH(int, context);
        QTemporaryDir dir;
        QSet<QString> selected;
        for (int i = 0; i < 10; ++i) {
            QString const path = dir.filePath(QStringLiteral("%1 Selected.mp3").arg(i));
            touch(path);
            selected.insert(QDir::cleanPath(path));
        }
        // These four are the expected context. They cover a suffix in capitals, in lower and in
        // mixed case, and a hidden file.
        QStringList const audio{"SONG.MP3", "b.flac", ".hidden.ogg", "c.Mp3"};
        QStringList const other{"cover.jpg", "noSuffix", ".hidden", "notes.txt"};
        for (QString const& name : audio + other)
            touch(dir.filePath(name));
        // The eight named files count too, so 100 other entries need 92 fillers and 101 need 93.
        for (int i = 0; i < others - 8; ++i)
            touch(dir.filePath(QStringLiteral("filler%1.txt").arg(i)));
        // A folder with an audio suffix must neither be returned nor counted: as entry 101 of the
        // first row it would empty the result.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.mp3")));

        // The folder is spelled with a detour while the selected paths are clean. Compared as
        // plain text they would not match, and the ten selected files would be returned as
        // context.
        QStringList const found = IdMainHandlerThread::contextFilePaths(dir.path() + QStringLiteral("/./"), selected);
        QCOMPARE(found.size(), context);
        for (QString const& path : found) {
            QVERIFY2(audio.contains(QFileInfo(path).fileName()), qPrintable(path));
            QCOMPARE(path, QDir::cleanPath(path));
        }
    }

    // The files of a folder share their parent folders: the run lists each of them once, however
    // many files the folder holds.
    void runListsEachFolderOnce()
    {
        Settings::setValue(IdMainHandler::capitalizationStyleSetting, 1);
        QTemporaryDir dir;
        QString const folder = dir.filePath(QStringLiteral("Artist/Album/Disc"));
        QVERIFY(QDir().mkpath(folder));
        QObject owner;
        QList<AudioFile*> files;
        for (int i = 0; i < 40; ++i) {
            QString const path = QStringLiteral("%1/%2 Song.mp3").arg(folder).arg(i + 1, 2, 10, QLatin1Char('0'));
            // The files have to exist on disk, as the test is about listing real folders.
            touch(path);
            files << AppTestUtil::taggedFile(path, QStringLiteral("-"), &owner);
        }
        // Stays at -1 when the hook is not reached or no cache is in place, so neither case can
        // pass for a count of listings.
        int listings = -1;
        IdMainHandler::setStageHookForTests([&listings](int stage, QList<IdAudioFile*> const&, ModelUpdateOperation*) {
            if (stage == IdMainHandler::ConsistentArtistNamesStage) {
                // The cache is read during a stage, while the run is using it. The test compares
                // the copied number only after the run has ended, so the two do not touch the
                // variable at the same time.
                IdAudioFile::FolderListingCache const* cache = IdAudioFile::FolderListingCache::current();
                listings = cache ? cache->listings() : -1;
            }
        });
        IdMainHandlerThread thread(selectionOf(files), nullptr);
        QVERIFY(runToEnd(thread));
        // The folder itself, the album's and the artist's.
        QCOMPARE(listings, 3);
    }

    void contextFilesOfAFolderThatCannotBeListed()
    {
        // A folder that does not exist gives an empty list and no exception, so the caller can go
        // on without context files.
        QCOMPARE(IdMainHandlerThread::contextFilePaths(QStringLiteral("/nonexistent/folder"), {}), QStringList());
    }

    // What the analysis sends for the files of a folder: a value the tag and the file name agree
    // on is sent whole, whatever dashes, notes in brackets and hyphens it holds.
    void sendsWhatTagAndNameAgreeOn_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        // Each file's artist and title results, "artist / title".
        QTest::addColumn<QStringList>("sent");
        // Makes one folderFile description per title, for example "01 - Glass Morning|Lumen
        // Drive|Harbour Suite|Lumen Drive|Glass Morning|1|6|2011" with the number padded in both
        // places. With spaced set to false only a blank follows the number, so any dash in the
        // name belongs to the title.
        auto album = [](QString const& artist, QString const& album, QStringList const& titles, bool spaced = true) {
            QStringList files;
            for (int i = 0; i < titles.size(); ++i)
                files << QStringLiteral("%1%2%3|%4|%5|%4|%3|%1|%6|2011")
                             .arg(i + 1, 2, 10, QLatin1Char('0'))
                             .arg(spaced ? QStringLiteral(" - ") : QStringLiteral(" "), titles.at(i), artist, album)
                             .arg(titles.size());
            return files;
        };
        // The expected title is the tag's title uncut, so a lost note or a part cut at a dash
        // fails the row.
        auto sentTitles = [](QString const& artist, QStringList const& titles) {
            QStringList sent;
            for (QString const& title : titles)
                sent << artist + QStringLiteral(" / ") + title;
            return sent;
        };
        // Each title holds something that could be taken for a border or an extra: a spaced dash,
        // a note in brackets or a guest.
        QStringList const parts{"Live in NYC (Remastered 2011)", "UFO over LA - Part II", "Sonata No. 2 - Allegro",
                                "Harbour Lights - Club Edit", "Act One - Scene 2", "the quiet one (feat. KRS)"};
        QTest::newRow("parts, movements, mixes and live notes")
            << "Lumen Drive - Harbour Suite" << album("Lumen Drive", "Harbour Suite", parts)
            << sentTitles("Lumen Drive", parts);
        // The names come without a dash after the number, which leaves the title's own dash as the
        // only one, as in "01 Nachtzug - Teil 2".
        QStringList const languages{"Nachtzug - Teil 2", "Le Pont (Deuxième partie)", "Canción del mar - En vivo",
                                    "Vinterljus (Live i Bergen)", "Ночь над рекой - Часть 2", "Heron (Version 1)"};
        QTest::newRow("several languages, names without a dash")
            << "Mira Quill/Nachtlieder (2011)" << album("Mira Quill", "Nachtlieder", languages, false)
            << sentTitles("Mira Quill", languages);
        // The hyphen in "Forty-2" or "Route-9" looks like a tight border before a number, but both
        // belong to the artist's name.
        QStringList const artists{"Forty-2 Lanterns", "Route-9 Herons", "Anna Lund-Berg", "Mira Quill"};
        QStringList const titles{"Copper River - Radio Edit", "Glass Morning", "Salt Wind (Live at Northgate)",
                                 "Iron Bell"};
        QStringList compilation;
        QStringList sent;
        for (int i = 0; i < 4; ++i) {
            // The file names carry the artist here, so the first one holds three spaced dashes:
            // "01 - Forty-2 Lanterns - Copper River - Radio Edit". Only the first two are borders.
            // The closing 1 marks the compilation.
            compilation << QStringLiteral("%1 - %2 - %3|%2|Harbour Nights|Various Artists|%3|%1|4|2004|1")
                               .arg(i + 1, 2, 10, QLatin1Char('0'))
                               .arg(artists.at(i), titles.at(i));
            sent << artists.at(i) + QStringLiteral(" / ") + titles.at(i);
        }
        QTest::newRow("compilation, hyphens before digits")
            << "Various Artists - Harbour Nights (2004)" << compilation << sent;
        // Numbers in the notes that count through the folder are no track numbers.
        QStringList const numberedNotes{"Cover of Night (Part 1)", "Glass Morning", "Salt Wind (Part 2)",
                                        "Harbour Lights (Part 3)", "Iron Bell (Teil 4)", "Night Train"};
        // The notes count 1, 2, 3, 4 in files 1, 3, 4 and 5. They rise through the folder like
        // track numbers but differ from the real ones after the first file.
        QTest::newRow("notes numbered through the folder")
            << "Lumen Drive - Cover Stories" << album("Lumen Drive", "Cover Stories", numberedNotes)
            << sentTitles("Lumen Drive", numberedNotes);
        // Three of the four titles begin with the album's name "Harbour Lights", which must not be
        // cut off as a repeated album.
        QStringList const single{"Harbour Lights - Radio Edit", "Harbour Lights - Club Mix", "Harbour Lights (Instrumental)",
                                 "Night Train"};
        QTest::newRow("a single's titles that name it")
            << "Lumen Drive/Harbour Lights" << album("Lumen Drive", "Harbour Lights", single)
            << sentTitles("Lumen Drive", single);
        // A name that gives a part of the title tag, or more, in a folder whose tags are complete.
        QTest::newRow("tag and name disagree")
            << "Lumen Drive - Harbour Suite"
            << QStringList{"01 - Allegro|Lumen Drive|Harbour Suite|Lumen Drive|Sonata No. 2 - Allegro|1|5|2011",
                           "02 - Night Train - Live|Lumen Drive|Harbour Suite|Lumen Drive|Night Train|2|5|2011",
                           "03 - Copper River|Lumen Drive|Harbour Suite|Lumen Drive|Copper River (Live at Northgate)|3|5|2011",
                           "04 - Act One - Scene 2|Lumen Drive|Harbour Suite|Lumen Drive|Scene 2|4|5|2011",
                           "05 - Kupferfluss - Teil 1|Lumen Drive|Harbour Suite|Lumen Drive|Kupferfluss|5|5|2011"}
            << QStringList{"Lumen Drive / Sonata No. 2 - Allegro", "Lumen Drive / Night Train",
                           "Lumen Drive / Copper River (Live at Northgate)", "Lumen Drive / Scene 2",
                           "Lumen Drive / Kupferfluss"};
        // Title tags that repeat the artist before the title: the artist is no part of the title.
        QStringList repeated;
        QStringList repeatedSent;
        QStringList const artistsOfTitles{"Mira Quill", "Mira Quill", "Ola Brenner", "Edda Moreau"};
        for (int i = 0; i < 4; ++i) {
            QString const artist = artistsOfTitles.at(i);
            // Only the first two files have an artist tag. For the other two the artist stands
            // just in the file name and in front of the title tag, and it is still expected as the
            // artist of all four.
            repeated << QStringLiteral("%1 - %2 - %3|%4|Radio Days||%2 - %3|%1|4|2011")
                            .arg(i + 1, 2, 10, QLatin1Char('0'))
                            .arg(artist, titles.at(i), i < 2 ? artist : QString());
            repeatedSent << artist + QStringLiteral(" / ") + titles.at(i);
        }
        QTest::newRow("artist before the title in the title tag") << "Radio Days" << repeated << repeatedSent;
    }

    void sendsWhatTagAndNameAgreeOn()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QStringList, sent);
        QObject owner;
        QList<AudioFile*> audio;
        QList<IdAudioFile*> analysed;
        for (QString const& description : qAsConst(files)) {
            audio << folderFile(folder, description, &owner);
            analysed << new IdAudioFile(audio.last(), &owner);
        }
        ModelUpdateOperation operation(selectionOf(audio), &owner);
        // The same list is passed as the selected files and as the whole folder, so there are no
        // context files. The results are then read from the files, not from the operation.
        IdMainHandler::identify_E(analysed, analysed, nullptr, &operation, false);
        QStringList actual;
        for (IdAudioFile const* file : qAsConst(analysed))
            actual << IdArtistName::fromVariant(file->identificationResult.value(IdArtist)).name(false)
                          + QStringLiteral(" / ") + file->identificationResult.value(IdTitle).toString();
        QCOMPARE(actual, sent);
    }

    void trackNumberGroupType_data()
    {
        QTest::addColumn<QStringList>("artists");
        QTest::addColumn<int>("type");
        QStringList seven = AppTestUtil::repeated(7, "Lanterns");
        seven << "A" << "B" << "C";
        QStringList six = AppTestUtil::repeated(6, "Lanterns");
        six << "A" << "B" << "C" << "D";
        // 70 and 75 percent alike give type 0, 60 and 50 percent give type 1. The rows of ten and
        // of four show that the share decides, not a fixed number of files.
        QTest::newRow("7 of 10 alike") << seven << 0;
        QTest::newRow("6 of 10 alike") << six << 1;
        QTest::newRow("3 of 4 alike") << QStringList{"A", "A", "A", "B"} << 0;
        QTest::newRow("2 of 4 alike") << QStringList{"A", "A", "B", "C"} << 1;
    }

    void trackNumberGroupType()
    {
        QFETCH(QStringList, artists);
        QFETCH(int, type);
        QObject owner;
        QList<IdAudioFile*> const files = artistFiles(artists, &owner);
        // One track-number group over files that are all selected must give a single file group
        // with the files in their order.
        QList<IdAudioFileGroup const*> const groups =
            IdMainHandler::createFileGroups(files, files, {trackGroup(files, &owner)}, &owner);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(int(groups.first()->type), type);
        QCOMPARE(groups.first()->files, files);
    }

    // The larger group takes the shared files first; chunks of 100; context-only chunks make none.
    void trackNumberGroupsShareFiles()
    {
        QObject owner;
        QList<IdAudioFile*> const files = artistFiles(AppTestUtil::repeated(260, "Lanterns"), &owner);
        // The small group covers files 240 to 259 and the large one 0 to 249, so they share the
        // ten files from 240 to 249.
        IdTrackNumberGroup* small = trackGroup(files.mid(240, 20), &owner);
        IdTrackNumberGroup* large = trackGroup(files.mid(0, 250), &owner);
        // Files 100 to 199 stay unselected. They fill exactly the second chunk of the large group,
        // which then has nothing to identify.
        QList<IdAudioFile*> const selected = files.mid(0, 100) + files.mid(200);
        // The small group is passed first, so the order of the result shows that size decides and
        // not the order of the arguments.
        QList<IdAudioFileGroup const*> const groups =
            IdMainHandler::createFileGroups(selected, files, {small, large}, &owner);
        QStringList sizes;
        for (IdAudioFileGroup const* group : groups)
            sizes << QString::number(group->files.size());
        // 100, (100 context files: no group), 50; the small group keeps its last 10.
        QCOMPARE(sizes, (QStringList{"100", "50", "10"}));
        // Counts alone would not show which files went where: the third group must hold 250 to
        // 259, the ones the large group did not take.
        QCOMPARE(groups.at(2)->files, files.mid(250));
    }

    void capitalization_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("setType");
        QTest::addColumn<QString>("setData");
        // The album the lookup writes into the new tag; none when empty.
        QTest::addColumn<QString>("lookupAlbum");
        QTest::addColumn<QStringList>("expected");
        // Album, first artist, second artist, title, comment, fingerprint, recording id, URL.
        QStringList const unchanged{"night garden", "the lanterns", "AC/DC", "song one", "a comment", "AQABz0mUaEkSRZ",
                                    "5e1a2b3c-aaaa", "https://example.org/Album"};
        QString const defaultSet = QStringLiteral("album:0,albumArtist:0,artist:0,title:0");
        QTest::newRow("style 1 leaves the tags") << 1 << "1" << defaultSet << "" << unchanged;
        QTest::newRow("style 0 keeps the tags' own spelling") << 0 << "1" << defaultSet << "" << unchanged;
        // Only the album differs from the tag: the automatic style turns the lookup's "harbour
        // lights" into title case but leaves "the lanterns", which the run did not bring in.
        QStringList brought = unchanged;
        brought[0] = QStringLiteral("Harbour Lights");
        QTest::newRow("style 0 styles what the lookup brings")
            << 0 << "1" << defaultSet << "harbour lights" << brought;
        // Both kinds of value are lowered here, the album from the lookup and "AC/DC" from the
        // file's own tag, while the capital in the URL survives.
        QTest::newRow("style 2 lowers the tags' capitals")
            << 2 << "1" << defaultSet << "HARBOUR Lights"
            << QStringList{"harbour lights", "the lanterns", "ac/dc", "song one", "a comment", "AQABz0mUaEkSRZ",
                           "5e1a2b3c-aaaa", "https://example.org/Album"};
        // A change of case would break a fingerprint, an id or a URL, so these three stay as they
        // are while even the comment is raised to capitals.
        QTest::newRow("style 5, the built-in set spares identifiers")
            << 5 << "0" << "0" << ""
            << QStringList{"NIGHT GARDEN", "THE LANTERNS", "AC/DC", "SONG ONE", "A COMMENT", "AQABz0mUaEkSRZ",
                           "5e1a2b3c-aaaa", "https://example.org/Album"};
    }

    // The new tags of the selected files in the style of the settings: a style picked by name
    // reaches every value, also those no stage changed; the automatic style only the values the
    // run brings in. A context file keeps its tag.
    void capitalization()
    {
        QFETCH(int, style);
        QFETCH(QString, setType);
        QFETCH(QString, setData);
        QFETCH(QString, lookupAlbum);
        QFETCH(QStringList, expected);
        // The update set is stored under two keys below its path, one for the type and one for the
        // data.
        Settings::setValue(IdMainHandler::capitalizationStyleSetting, style);
        Settings::setValue(IdMainHandler::capitalizationUpdateSetSetting + "/type", setType);
        Settings::setValue(IdMainHandler::capitalizationUpdateSetSetting + "/data", setData);
        QObject owner;
        QList<AudioFile*> audio;
        // Both files lie in one folder, but only the first is selected. The second serves as
        // context, and the checks after the run show that its tag is untouched.
        for (int i = 0; i < 2; ++i) {
            AudioFile* file = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/folder/%1 x.mp3").arg(i + 1),
                                                      QStringLiteral("night garden||the lanterns||song one"), &owner);
            AudioTag* tag = file->tag(AudioTagType::All);
            tag->setTagValue(TagItemType::Artist, QStringLiteral("AC/DC"), 1);
            tag->setTagValue(TagItemType::Comment, QStringLiteral("a comment"), 0);
            tag->setTagValue(TagItemType::Fingerprint, QStringLiteral("AQABz0mUaEkSRZ"), 0);
            tag->setTagValue(TagItemType::RecordingMbid, QStringLiteral("5e1a2b3c-aaaa"), 0);
            tag->setTagValue(TagItemType::AlbumWebsiteUrl, QStringLiteral("https://example.org/Album"), 0);
            audio << file;
        }
        QList<IdAudioFile*> const files{new IdAudioFile(audio.at(0), &owner), new IdAudioFile(audio.at(1), &owner)};
        ModelUpdateOperation operation(selectionOf({audio.at(0)}), &owner);
        if (!lookupAlbum.isEmpty()) {
            // The hook writes the album at the lookup stage, ahead of the capitalization, so the
            // row shows how a value the run brings in is styled. It captures the test's variables
            // by reference, which is fine as identify_E returns before they go out of scope.
            IdMainHandler::setStageHookForTests(
                [&](int stage, QList<IdAudioFile*> const&, ModelUpdateOperation* result) {
                    // The hook is called for other stages as well, so it has to pick its own.
                    if (stage == IdMainHandler::ServerLookupStage)
                        result->newAudioTag(audio.at(0))->setTagValue(TagItemType::Album, lookupAlbum, 0);
                });
        }
        IdMainHandler::identify_E({files.at(0)}, files, nullptr, &operation, false);

        // The context file took part in the analysis but must get no entry, or applying the
        // operation would change a file the user did not select.
        QVERIFY(!operation.hasEntry(audio.at(1)));
        QCOMPARE(tagText(audio.at(1)->tag(AudioTagType::All), TagItemType::Album), QStringLiteral("night garden"));
        // Style 1 makes no new tag.
        AudioTag const* tag = operation.newTag(audio.at(0));
        // A new tag is expected for each style but 1, even in the second row, where no value in it
        // differs from the old one.
        QCOMPARE(!tag, style == 1);
        // Reading the file's own tag when there is no new one lets one list of expected values
        // serve all rows.
        if (!tag)
            tag = audio.at(0)->tag(AudioTagType::All);
        QStringList const actual{tagText(tag, TagItemType::Album),        tagText(tag, TagItemType::Artist, 0),
                                 tagText(tag, TagItemType::Artist, 1),    tagText(tag, TagItemType::Title),
                                 tagText(tag, TagItemType::Comment),      tagText(tag, TagItemType::Fingerprint),
                                 tagText(tag, TagItemType::RecordingMbid), tagText(tag, TagItemType::AlbumWebsiteUrl)};
        QCOMPARE(actual, expected);
    }

    void capitalizedValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("expected");
        // The item types travel through the data table as int, and the test casts them back.
        int const title = int(TagItemType::Title);
        int const album = int(TagItemType::Album);
        int const artist = int(TagItemType::Artist);
        int const composer = int(TagItemType::Composer);
        // Mixed case is a spelling someone chose, in any language.
        QTest::newRow("movement number") << "III. Allegro ma non troppo" << title << 0 << "III. Allegro ma non troppo";
        // A capital inside a word marks a deliberate spelling, so the automatic style leaves the
        // text alone.
        QTest::newRow("inner capital") << "McAllister" << artist << 0 << "McAllister";
        QTest::newRow("German title") << "Die Nacht der Sterne" << title << 0 << "Die Nacht der Sterne";
        QTest::newRow("French title") << "L'été indien" << title << 0 << "L'été indien";
        QTest::newRow("Dutch name") << "Jan van der Berg" << artist << 0 << "Jan van der Berg";
        QTest::newRow("Greek title") << "Το τραγούδι της θάλασσας" << title << 0 << "Το τραγούδι της θάλασσας";
        QTest::newRow("format note") << "Evening Tides [FLAC]" << album << 0 << "Evening Tides [FLAC]";
        // A single capital inside lower case makes the whole text count as mixed, so nothing
        // changes. A run of two or more, such as "DJ", is read as an abbreviation instead, and the
        // words around it are styled.
        QTest::newRow("one capital letter inside") << "the I of the storm" << title << 0 << "the I of the storm";
        QTest::newRow("mixed with feat.") << "Night Train (Feat. Ola)" << title << 0 << "Night Train (Feat. Ola)";
        // All lower case gets title rules.
        QTest::newRow("lower title") << "the return of the king" << title << 0 << "The Return of the King";
        QTest::newRow("lower artist") << "ola brenner" << artist << 0 << "Ola Brenner";
        // Capitals of two or more letters inside lower case keep them.
        QTest::newRow("abbreviation") << "the DJ mix" << title << 0 << "The DJ Mix";
        // The two letters of "II" are enough for the abbreviation rule, so "part" is raised and
        // the numeral keeps its capitals.
        QTest::newRow("Roman numeral") << "part II" << title << 0 << "Part II";
        // Title rules keep the abbreviations of guests and opponents in lower case.
        QTest::newRow("feat. after a lower title") << "the quiet one (feat. KRS)" << title << 0
                                                   << "The Quiet One (feat. KRS)";
        // Both abbreviations stay low in the middle of the title, but the guest's name after "ft."
        // is capitalized like any other word.
        QTest::newRow("ft. and vs.") << "night drive vs. morning ft. ola" << title << 0
                                     << "Night Drive vs. Morning ft. Ola";
        // In a title all in capitals "FEAT." is lowered as well, and small words such as "for"
        // follow the title rules.
        QTest::newRow("feat. in capitals") << "SONG FOR YOU (FEAT. MIRA)" << title << 0 << "Song for You (feat. Mira)";
        // The guest rule needs the whole abbreviation with its dot: "feats" and "ftp" only share
        // its first letters and are styled as normal words.
        QTest::newRow("words that only begin so") << "feats of the ftp vsync" << title << 0 << "Feats of the Ftp Vsync";
        // At the very start "ft." has nobody before it to be a guest of, so it gets a capital like
        // any first word.
        QTest::newRow("a fort first") << "ft. lauderdale nights" << title << 0 << "Ft. Lauderdale Nights";
        // All capitals: titles and albums get title rules, names stay.
        QTest::newRow("upper title") << "IN THE END" << title << 0 << "In the End";
        // Capitals throughout can be a band's own spelling, so an artist keeps them although a
        // title like "IN THE END" does not.
        QTest::newRow("band") << "OKTA" << artist << 0 << "OKTA";
        QTest::newRow("band with slash") << "RX/TV" << artist << 0 << "RX/TV";
        QTest::newRow("composer") << "J. S. VALE" << composer << 0 << "J. S. VALE";
        QTest::newRow("upper German name") << "DIE FÄHREN" << artist << 0 << "DIE FÄHREN";
        // Nothing to change.
        QTest::newRow("digits only") << "1999" << title << 0 << "1999";
        // The script has no upper and lower case, so there is nothing to judge by and nothing to
        // change.
        QTest::newRow("no case") << "夜の海" << title << 0 << "夜の海";
        QTest::newRow("empty") << "" << title << 0 << "";
        QTest::newRow("style keep") << "the return of the king" << title << 1 << "the return of the king";
        // A style number past AllUpperCase, which is 5, leaves the text as it is instead of
        // falling back to the automatic style.
        QTest::newRow("style outside") << "the return of the king" << title << 9 << "the return of the king";
    }

    // What the automatic style writes for one value, and what it leaves alone.
    void capitalizedValue()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(int, style);
        QFETCH(QString, expected);
        QCOMPARE(IdMainHandler::capitalizedValue(text, TagItemType(type), style), expected);
    }

    void stylesByName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        // The text in the styles 0 (automatic) to 5 (all upper case).
        QTest::addColumn<QStringList>("expected");
        // The index in each expected list is the style number. As the rows show, 0 decides by
        // itself, 1 keeps the text, 2 lowers it, 3 capitalizes the first word, 4 capitalizes each
        // word and 5 raises all letters.
        int const title = int(TagItemType::Title);
        int const album = int(TagItemType::Album);
        int const artist = int(TagItemType::Artist);
        int const albumArtist = int(TagItemType::AlbumArtist);
        int const comment = int(TagItemType::Comment);
        // Style 0 spares the mixed spelling, whereas style 3 lowers even the nouns, as it starts
        // from the text in lower case.
        QTest::newRow("mixed German title")
            << "Die Nacht der Sterne" << title
            << QStringList{"Die Nacht der Sterne", "Die Nacht der Sterne", "die nacht der sterne", "Die nacht der sterne",
                           "Die Nacht Der Sterne", "DIE NACHT DER STERNE"};
        QTest::newRow("mixed Spanish title")
            << "Canción de la luna" << title
            << QStringList{"Canción de la luna", "Canción de la luna", "canción de la luna", "Canción de la luna",
                           "Canción De La Luna", "CANCIÓN DE LA LUNA"};
        // Styles 3 and 4 lower the rest of a word after its first letter, so the inner capital is
        // lost: "Mcallister".
        QTest::newRow("inner capital")
            << "McAllister" << artist
            << QStringList{"McAllister", "McAllister", "mcallister", "Mcallister", "Mcallister", "MCALLISTER"};
        // The small words the automatic style keeps low are English ones: "at the" stays low in
        // "Live at the BBC", but the German "den" gets a capital.
        QTest::newRow("lower German")
            << "über den fluss" << title
            << QStringList{"Über Den Fluss", "über den fluss", "über den fluss", "Über den fluss", "Über Den Fluss",
                           "ÜBER DEN FLUSS"};
        QTest::newRow("lower Swedish album")
            << "fjärilar i natten" << album
            << QStringList{"Fjärilar I Natten", "fjärilar i natten", "fjärilar i natten", "Fjärilar i natten",
                           "Fjärilar I Natten", "FJÄRILAR I NATTEN"};
        QTest::newRow("lower Cyrillic")
            << "ночь над рекой" << title
            << QStringList{"Ночь Над Рекой", "ночь над рекой", "ночь над рекой", "Ночь над рекой", "Ночь Над Рекой",
                           "НОЧЬ НАД РЕКОЙ"};
        // The upper case of the sharp s is two letters, so the text grows from six to seven. Code
        // that changes letters in place at a fixed length would fail here.
        QTest::newRow("lower with sharp s")
            << "straße" << title << QStringList{"Straße", "straße", "straße", "Straße", "Straße", "STRASSE"};
        // The numeral survives in styles 0, 1 and 5; styles 2 to 4 treat it as an ordinary word
        // and give "ix" or "Ix".
        QTest::newRow("lower with Roman numeral")
            << "symphonie nr. IX" << title
            << QStringList{"Symphonie Nr. IX", "symphonie nr. IX", "symphonie nr. ix", "Symphonie nr. ix",
                           "Symphonie Nr. Ix", "SYMPHONIE NR. IX"};
        QTest::newRow("lower with abbreviation")
            << "live at the BBC" << title
            << QStringList{"Live at the BBC", "live at the BBC", "live at the bbc", "Live at the bbc", "Live At The Bbc",
                           "LIVE AT THE BBC"};
        QTest::newRow("lower comment with a format")
            << "recorded to MP3" << comment
            << QStringList{"Recorded to MP3", "recorded to MP3", "recorded to mp3", "Recorded to mp3", "Recorded To Mp3",
                           "RECORDED TO MP3"};
        // The rule that keeps "feat." low belongs to the automatic style; style 4 writes "(Feat.
        // Krs)".
        QTest::newRow("lower with feat.")
            << "the quiet one (feat. KRS)" << title
            << QStringList{"The Quiet One (feat. KRS)", "the quiet one (feat. KRS)", "the quiet one (feat. krs)",
                           "The quiet one (feat. krs)", "The Quiet One (Feat. Krs)", "THE QUIET ONE (FEAT. KRS)"};
        QTest::newRow("upper title")
            << "IN THE END" << title
            << QStringList{"In the End", "IN THE END", "in the end", "In the end", "In The End", "IN THE END"};
        QTest::newRow("upper album")
            << "NACHT UND NEBEL" << album
            << QStringList{"Nacht Und Nebel", "NACHT UND NEBEL", "nacht und nebel", "Nacht und nebel", "Nacht Und Nebel",
                           "NACHT UND NEBEL"};
        // An album artist counts as a name, so style 0 keeps its capitals, unlike the album in the
        // row above.
        QTest::newRow("upper album artist")
            << "KLMN" << albumArtist << QStringList{"KLMN", "KLMN", "klmn", "Klmn", "Klmn", "KLMN"};
    }

    // A style picked by name applies to every value; the guard of deliberate capitals is the
    // automatic style's.
    void stylesByName()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QStringList, expected);
        QStringList actual;
        // The loop relies on the styles being consecutive values from automatic to all upper case,
        // so that six results line up with the six expected texts.
        for (int style = AutomaticCapitalization; style <= AllUpperCase; ++style)
            actual << IdMainHandler::capitalizedValue(text, TagItemType(type), style);
        QCOMPARE(actual, expected);
    }

    void neverCapitalizedTypesHaveText()
    {
        // Even the set that takes in everything must leave out the types that are barred from
        // capitalization. Title and Comment are checked first, so an empty list cannot pass.
        QList<TagItemType> const all = IdMainHandler::capitalizedTypes(UpdateSet::updateAllSet());
        QVERIFY(all.contains(TagItemType::Title));
        QVERIFY(all.contains(TagItemType::Comment));
        for (TagItemType const type : IdMainHandler::neverCapitalizedTypes())
            QVERIFY(!all.contains(type));
    }

    // Pictures kept and added by the update set: restricted twice they would be added again.
    void twoFoldersAreRestrictedOnce()
    {
        // With style 1 the capitalization makes no new tags, so the ones found at the end stem
        // from the hook.
        Settings::setValue(IdMainHandler::capitalizationStyleSetting, 1);
        Settings::setValue(IdMainHandler::updateSetSetting + "/type", QStringLiteral("1"));
        Settings::setValue(IdMainHandler::updateSetSetting + "/data", QStringLiteral("artwork:4"));
        QObject owner;
        QList<AudioFile*> const files{
            AppTestUtil::taggedFile(QStringLiteral("/nonexistent/a/1 x.mp3"), QStringLiteral("Blue||A||x"), &owner),
            AppTestUtil::taggedFile(QStringLiteral("/nonexistent/b/1 y.mp3"), QStringLiteral("Red||B||y"), &owner)};
        // Each file starts with one picture, and the count after the run is taken for the same
        // artwork type.
        for (AudioFile* file : files)
            file->tag(AudioTagType::All)->appendTagItem(new ArtworkTagItem(pngPicture(), ArtworkTagType(3), QString()));
        // A stage writes a new title into every new tag, as the lookup does.
        IdMainHandler::setStageHookForTests(
            [](int stage, QList<IdAudioFile*> const& folderFiles, ModelUpdateOperation* operation) {
                if (stage != IdMainHandler::ServerLookupStage)
                    return;
                // The hook runs once per folder and gets that folder's files, so each of the two
                // files receives its title in its own folder's turn.
                for (IdAudioFile* file : folderFiles)
                    operation->newAudioTag(file->audioFile)->setTagValue(TagItemType::Title, QStringLiteral("New"), 0);
            });
        ModelUpdateOperation* seen = nullptr;
        IdMainHandlerThread thread(selectionOf(files), nullptr);
        QVERIFY(runToEnd(thread));
        QVERIFY(thread.operation);
        seen = thread.operation;
        for (AudioFile const* file : files) {
            // Two is the exact count wanted: one would mean that the update set did not add the
            // picture, more than two that it was applied again for the second folder.
            QList<ArtworkTagItem*> const pictures = seen->newTag(file)->artworkTagItems(ArtworkTagType(3));
            // The old picture, then the new one (a copy): once.
            QCOMPARE(pictures.size(), 2);
        }
    }

    void runResult()
    {
        QObject owner;
        QList<AudioFile*> const files = AppTestUtil::taggedFiles(AppTestUtil::repeated(12, "-"), &owner);
        IdMainHandlerThread thread(selectionOf(files), nullptr);
        // The spy is connected before the start, so the signal cannot slip by.
        QSignalSpy completed(&thread, &ProgressThread::completed);
        QVERIFY(runToEnd(thread));
        // The signal may still be queued when the thread reports that it has finished, so the
        // check keeps the event loop going until it arrives.
        QTRY_COMPARE(completed.size(), 1);
        QVERIFY(thread.operation);
        QCOMPARE(thread.operation->parent(), &thread);
        // Qt requires a parent and its child to live in the same thread. The operation must belong
        // to the thread that owns the thread object, not to the worker, which has ended by now.
        QCOMPARE(thread.operation->thread(), thread.thread());
        QVERIFY(thread.operation->selectOnApply());
        QCOMPARE(thread.operation->description(), QStringLiteral("automatically identify 12 files"));
    }

    // Two folders of 3 and 9 files: the second counts three times as much.
    void progressTreeWeighsFolders()
    {
        QObject owner;
        QList<AudioFile*> files;
        // Numbers 0 to 2 go to folder a and 3 to 11 to folder b, which gives the 3 and 9 files
        // weighed below.
        for (int i = 0; i < 12; ++i)
            files << AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1/%2.mp3").arg(i < 3 ? "a" : "b").arg(i),
                                             QStringLiteral("-"), &owner);
        IdMainHandlerThread thread(selectionOf(files), nullptr);
        QVERIFY(runToEnd(thread));
        QList<CombinedProgressObject::ChildProgress> const top = thread.progressObject()->childProgresses();
        // No context files: the identification is the whole bar.
        QCOMPARE(top.size(), 1);
        QCOMPARE(top.first().weight, 750.0);
        auto* identification = qobject_cast<CombinedProgressObject*>(top.first().child);
        QVERIFY(identification);
        QList<CombinedProgressObject::ChildProgress> const folders = identification->childProgresses();
        QCOMPARE(folders.size(), 2);
        // The weight is the number of files in the folder, so the bar moves three times as far for
        // the second folder as for the first.
        QCOMPARE(folders.at(0).weight, 3.0);
        QCOMPARE(folders.at(1).weight, 9.0);
        auto* folder = qobject_cast<CombinedProgressObject*>(folders.at(1).child);
        QVERIFY(folder);
        QList<double> weights;
        for (CombinedProgressObject::ChildProgress const& stage : folder->childProgresses())
            weights << stage.weight;
        // Each stage has one child below the folder, in the order of stageWeights(). A stage
        // without a child of its own, or one added in another place, shows up here.
        QCOMPARE(weights, IdMainHandler::stageWeights());
    }

    // An error of the second of three folders loses the whole run.
    void errorInAFolderFailsTheRun()
    {
        QObject owner;
        QList<AudioFile*> files;
        for (int i = 0; i < 3; ++i)
            files << AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1/1.mp3").arg(i), QStringLiteral("a||b||c"),
                                             &owner);
        // Counts the folders that reach the lookup stage. The hook changes it during the run, and
        // the test reads it after the run has ended.
        int folders = 0;
        IdMainHandler::setStageHookForTests([&folders](int stage, QList<IdAudioFile*> const&, ModelUpdateOperation*) {
            // The stage is compared first, so the counter rises only at the lookup and not at the
            // other stages of a folder.
            if (stage == IdMainHandler::ServerLookupStage && ++folders == 2)
                throw Exception(0x22029c65, {QStringLiteral("677aff2d")}, false);
        });
        BufferedLogger logger;
        IdMainHandlerThread thread(selectionOf(files), nullptr);
        QVERIFY(runToEnd(thread));
        // The third folder is not started after the error, or the count would be 3.
        QCOMPARE(folders, 2);
        // The first folder went through without an error, yet its changes are given up too: there
        // is no operation to apply.
        QCOMPARE(thread.operation, nullptr);
        // The failure is logged once for the run, not once per folder.
        QCOMPARE(AppTestUtil::loggedCount(logger, IdMainHandlerThread::failedId), 1);
        // The progress object reaches its end state after a failure as well, so whoever watches it
        // is not left waiting.
        QCOMPARE(thread.progressObject()->state(), ProgressObject::Finished);
    }

    // A cancel during a stage ends the run after it: no later stage, nothing to apply.
    void cancelEndsAfterTheStage()
    {
        // The automatic style gives each selected file a new tag, as capitalization() shows. Only
        // with such a style does the missing entry at the end prove that the stage did not run.
        Settings::setValue(IdMainHandler::capitalizationStyleSetting, 0);
        QObject owner;
        QList<AudioFile*> files;
        for (int i = 0; i < 2; ++i)
            files << AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1/1.mp3").arg(i), QStringLiteral("a||b||c"),
                                             &owner);
        IdMainHandlerThread thread(selectionOf(files), nullptr);
        QList<int> stages;
        IdMainHandler::setStageHookForTests([&stages, &thread](int stage, QList<IdAudioFile*> const&, ModelUpdateOperation*) {
            // The stage is noted before the cancel, so the evaluation itself appears in the list
            // as its last number.
            stages << stage;
            if (stage == IdMainHandler::EvaluationStage)
                thread.progressObject()->cancel();
        });
        QSignalSpy canceled(&thread, &ProgressThread::canceled);
        QVERIFY(runToEnd(thread));
        // The canceled signal can arrive after the thread has ended, so the event loop is kept
        // going for it.
        QTRY_COMPARE(canceled.size(), 1);
        // The list ends at 4, the evaluation. The second folder would have started again at 0, so
        // the cancel also keeps the run from moving on to it.
        QCOMPARE(stages, (QList<int>{0, 1, 2, 3, 4}));
        // Stage 8 did not run: no new tag.
        QVERIFY(thread.operation);
        // The operation object exists after a cancel, unlike after an error, but it holds nothing
        // for the file.
        QVERIFY(!thread.operation->hasEntry(files.first()));
    }
};

BRINDLE_TEST(TestIdMainHandler)
#include "TestIdMainHandler.moc"
