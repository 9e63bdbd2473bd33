/*
 * Plans target paths for audio files that exist only in memory and checks the resulting paths.
 * fileWith makes a file from a few tags, defaultLibrary a library with default patterns, and
 * planOf runs the two through a plan and returns its map from file to path. The tests check the
 * default folders, that no tag or setting leads out of the root, how long names are cut to 255
 * bytes and numbered when they meet, and what happens to files lying beside the music. Only that
 * last test writes to the disk.
 */
#include "tests/support/TestSupport.h"

#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/library/LibraryTestUtil.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// Without a slash at the end, because the checks and expected paths add it themselves.
QString const root = QStringLiteral("/music/sorted");

// The tests fill this in braces by position, so the order of the members must not change. Members
// left out keep their defaults, which fileWith takes as "no such tag".
struct Tags
{
    QString artist;
    QString albumArtist;
    QString album;
    QString title;
    int track = 0;
    int year = 0;
    bool compilation = false;
};

// Writes only the tags that have a value, so a file can truly lack an album instead of having an
// empty one; that decides which naming pattern applies to it.
AudioFile* fileWith(QString const& path, Tags const& t, QObject* owner)
{
    auto* file = new AudioFile(path, owner);
    auto* tag = new AudioTag();
    // The test for emptiness is limited to texts, so that numbers, dates and bools pass whenever
    // they are valid.
    auto const set = [tag](TagItemType type, QVariant const& value) {
        if (value.isValid() && !(value.type() == QVariant::String && value.toString().isEmpty()))
            tag->setTagValue(type, value, 0);
    };
    set(TagItemType::Artist, t.artist);
    set(TagItemType::AlbumArtist, t.albumArtist);
    set(TagItemType::Album, t.album);
    set(TagItemType::Title, t.title);
    // A plain 0 would be a valid QVariant and get past the check in the lambda, so track and year
    // are tested here.
    if (t.track > 0)
        set(TagItemType::TrackNumber, t.track);
    if (t.year > 0) {
        // Only the year is set, which is enough for the folder names.
        PartialDateTime date;
        date.year = t.year;
        set(TagItemType::ReleaseDate, QVariant::fromValue(date));
    }
    if (t.compilation)
        set(TagItemType::PartOfCompilation, true);
    file->setTag(tag, AudioTagType::All);
    return file;
}

// The root is set after the defaults are restored, so that restoring can't overwrite it.
FsMusicLibrary* defaultLibrary(QObject* owner)
{
    auto* library = new FsMusicLibrary(owner);
    library->restoreDefaultSettings();
    library->rootPath = root;
    return library;
}

// The map is returned by value because the plan ends with this function. A file that got no path
// has no entry; value() then gives an empty string, which fails staysBelowRoot.
QMap<AudioFile const*, QString> planOf(MusicLibrary const* library, QList<AudioFile const*> const& files)
{
    MusicLibraryProcessingData plan;
    plan.audioFiles = files;
    plan.createNewAudioFilePaths(library, nullptr);
    return plan.newAudioFilePaths;
}

// Below the root, clean, and no component that leaves it.
bool staysBelowRoot(QString const& path, QString const& base = root)
{
    // The slash after the base matters: "/music/sortedX" begins with the root's text but lies
    // outside it. Comparing with the cleaned path catches doubled slashes and single dots.
    return path.startsWith(base + QLatin1Char('/')) && FileSystem::cleanPath(path) == path
        && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace

class TestLibraryPlan : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so each starts from the same settings.
    void init() { LibraryTestUtil::resetSettings(); }

    // Covers the three default patterns with one batch of files: an album by one artist, a
    // compilation, and a track without an album.
    void defaultPatterns()
    {
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        QList<AudioFile const*> files;
        for (int i = 1; i <= 4; ++i) {
            files.append(fileWith(QStringLiteral("/in/album/%1.MP3").arg(i),
                                  {QStringLiteral("Ola Brenner"), QStringLiteral("Ola Brenner"),
                                   QStringLiteral("Harbour Lights"), QStringLiteral("Song %1").arg(i), i, 2019},
                                  &owner));
        }
        QStringList const artists{QStringLiteral("Ana Harrow"), QStringLiteral("Bo Lind"), QStringLiteral("Cy Marr"),
                                  QStringLiteral("Di Ost")};
        // Each track has an artist of its own, a common album artist and the compilation mark.
        for (int i = 1; i <= 4; ++i) {
            files.append(fileWith(QStringLiteral("/in/compilation/%1.flac").arg(i),
                                  {artists.at(i - 1), QStringLiteral("Various Artists"), QStringLiteral("Summer Signals"),
                                   QStringLiteral("Track %1").arg(i), i, 2020, true},
                                  &owner));
        }
        // With no album and no track number, only artist and title are left for the name.
        AudioFile* single = fileWith(QStringLiteral("/in/loose/x.Ogg"),
                                     {QStringLiteral("Mira Quill"), {}, {}, QStringLiteral("Alone")}, &owner);
        files.append(single);
        QMap<AudioFile const*, QString> const paths = planOf(library, files);
        QCOMPARE(paths.size(), 9);
        // The track number is padded to two digits, and the suffix ".MP3" comes out in lower case.
        QCOMPARE(paths.value(files.at(0)),
                 root + QStringLiteral("/Artists/Ola Brenner/2019 - Harbour Lights/01 - Ola Brenner - Harbour Lights - Song 1.mp3"));
        // Index 5 is the second file of the compilation, after the four of the album: track 2 by
        // Bo Lind. The folder is named by the album, without the album artist.
        QCOMPARE(paths.value(files.at(5)),
                 root + QStringLiteral("/Compilations/Summer Signals/02 - Summer Signals - Bo Lind - Track 2.flac"));
        QCOMPARE(paths.value(single), root + QStringLiteral("/Artists/Mira Quill/Mira Quill - Alone.ogg"));
    }

    // The values are ones a path could treat specially: parent and current folder, absolute paths,
    // drives and network shares. The last two turn into dots only once spaces are dropped, so a
    // check made before trimming would miss them.
    void tagValuesNeverLeaveTheRoot_data()
    {
        QTest::addColumn<QString>("value");
        for (char const* value : {"..", ".", "../..", "/", "/etc", "C:", "C:\\x", "\\\\srv\\share", "", " ..", ". ."})
            QTest::newRow(value) << QString::fromUtf8(value);
    }

    void tagValuesNeverLeaveTheRoot()
    {
        QFETCH(QString, value);
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        // Empty subfolder and the value everywhere: the folder text starts with nothing.
        for (NamingPattern* pattern : {&library->nonAlbumTracksPattern, &library->singleArtistAlbumsPattern})
            pattern->subfolderPath.clear();
        // Artist, album artist, album and title all get the value, so no harmless part of the path
        // hides its effect.
        AudioFile* file = fileWith(QStringLiteral("/in/a.mp3"), {value, value, value, value}, &owner);
        QString const path = planOf(library, {file}).value(file);
        QVERIFY2(staysBelowRoot(path), qPrintable(path));
        // Even when nothing usable remains of the value, the path has to end in a name with the
        // suffix.
        QVERIFY(path.endsWith(QStringLiteral(".mp3")));
    }

    // Here the text comes from the pattern's settings, not from a tag. "x/../../y" goes down one
    // level and up two, so it looks harmless at its start and still ends above the root.
    void subfoldersNeverLeaveTheRoot_data()
    {
        QTest::addColumn<QString>("subfolder");
        for (char const* value : {"/x", "../x", "C:x", "..", "x/../../y", "\\\\srv\\share"})
            QTest::newRow(value) << QString::fromUtf8(value);
    }

    void subfoldersNeverLeaveTheRoot()
    {
        QFETCH(QString, subfolder);
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        // The file below has no album, so this is the pattern that applies to it.
        library->nonAlbumTracksPattern.subfolderPath = subfolder;
        AudioFile* file = fileWith(QStringLiteral("/in/a.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("T")}, &owner);
        QString const path = planOf(library, {file}).value(file);
        QVERIFY2(staysBelowRoot(path), qPrintable(path));
    }

    void names_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedName");
        // Of the title only "ab" remains: the characters not allowed, the control character, the
        // spaces in front and the dots at the end all go. The literal is split after \x01 because
        // the b would otherwise be read as another hex digit.
        QTest::newRow("illegal characters dropped")
            << QStringLiteral("  a/\\?*:|\"<>\x01" "b...") << QStringLiteral("A - ab.mp3");
        // An empty expected name means that only the length is checked.
        QTest::newRow("300 ASCII characters") << QString(300, QLatin1Char('x')) << QString();
        // 200 letters look short enough, but each takes two bytes in UTF-8, which makes 400: the
        // limit has to be counted in bytes.
        QTest::newRow("200 accented letters") << QString(200, QChar(0xe9)) << QString();
    }

    void names()
    {
        QFETCH(QString, title);
        QFETCH(QString, expectedName);
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        AudioFile* file = fileWith(QStringLiteral("/in/a.mp3"), {QStringLiteral("A"), {}, {}, title}, &owner);
        QString const path = planOf(library, {file}).value(file);
        QString const name = FileSystem::fileOrDirName(path);
        QVERIFY(staysBelowRoot(path));
        QVERIFY(name.endsWith(QStringLiteral(".mp3")));
        // 255 bytes is the usual limit of common file systems for one name.
        QVERIFY(name.toUtf8().size() <= 255);
        // The name has to survive the way to UTF-8 and back. A replacement character would survive
        // it as well, so the next check rules out one left by a cut inside a letter.
        QCOMPARE(QString::fromUtf8(name.toUtf8()), name);
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
        // The lower bound for the cut names makes sure that they lose no more than they have to.
        if (!expectedName.isEmpty())
            QCOMPARE(name, expectedName);
        else
            QVERIFY(name.toUtf8().size() >= 250);
    }

    void longNamesAreCutWithinTheirLongestParts_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedFolder");
        QTest::addColumn<QString>("expectedName");
        QString const e = QString(QChar(0xe9));
        // The name is cut to 250 bytes before the suffix: 236 + 3 + 11. That leaves 5 bytes,
        // enough for ".flac", though ".mp3" needs only 4. The folder has no suffix and uses all
        // 255.
        QTest::newRow("a long artist, the title stays")
            << QString(300, QLatin1Char('a')) << QStringLiteral("Night Train") << QString(255, QLatin1Char('a'))
            << QString(236, QLatin1Char('a')) + QStringLiteral(" - Night Train.mp3");
        // Each letter takes two bytes. The folder holds 127 of them, 254 bytes, since half a
        // letter can't fill the last one. In the name 61 + 61 letters and the separator make 247
        // bytes; 62 each would make 251, over the 250 allowed before the suffix.
        QTest::newRow("both long, cut alike, whole letters")
            << e.repeated(200) << e.repeated(150) << e.repeated(127) << e.repeated(61) + QStringLiteral(" - ") + e.repeated(61) + QStringLiteral(".mp3");
        // 120 + 3 + 120 are 243 bytes, below 250, so nothing is cut.
        QTest::newRow("short enough, as it is")
            << QString(120, QLatin1Char('a')) << QString(120, QLatin1Char('t')) << QString(120, QLatin1Char('a'))
            << QString(120, QLatin1Char('a')) + QStringLiteral(" - ") + QString(120, QLatin1Char('t')) + QStringLiteral(".mp3");
    }

    void longNamesAreCutWithinTheirLongestParts()
    {
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(QString, expectedFolder);
        QFETCH(QString, expectedName);
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        AudioFile* file = fileWith(QStringLiteral("/in/a.mp3"), {artist, {}, {}, title}, &owner);
        QString const path = planOf(library, {file}).value(file);
        QVERIFY(staysBelowRoot(path));
        QCOMPARE(FileSystem::fileOrDirName(path), expectedName);
        // The folder is the last component of the file's parent path.
        QCOMPARE(FileSystem::fileOrDirName(FileSystem::parentDirPath(path)), expectedFolder);
    }

    // The cut falls on the album, the longest part, while the year before it stays whole: "2019 -
    // " takes 7 bytes and leaves 248 for the album.
    void aFolderLevelIsCutWithinItsLongestPart()
    {
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        // An album of four tracks.
        QList<AudioFile const*> files;
        for (int track = 1; track <= 4; ++track) {
            files.append(fileWith(QStringLiteral("/in/%1.mp3").arg(track),
                                  {QStringLiteral("Ola Brenner"), QStringLiteral("Ola Brenner"), QString(300, QLatin1Char('b')),
                                   QStringLiteral("Night Train"), track, 2019},
                                  &owner));
        }
        QString const path = planOf(library, files).value(files.first());
        QCOMPARE(FileSystem::fileOrDirName(FileSystem::parentDirPath(path)),
                 QStringLiteral("2019 - ") + QString(248, QLatin1Char('b')));
        // The same long album is part of the file name too, where the title must not suffer for
        // it.
        QVERIFY(FileSystem::fileOrDirName(path).endsWith(QStringLiteral(" - Night Train.mp3")));
    }

    // Two names that differ only where they were cut meet at one name: the second is numbered.
    // Two files whose whole names are the same are one song and keep one target.
    void namesMeetingAfterTheCutAreNumbered()
    {
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        // The stem alone is longer than a name may be, so the X or Y after it is lost in the cut.
        QString const stem(260, QLatin1Char('a'));
        AudioFile* x = fileWith(QStringLiteral("/in/x.mp3"), {stem + QLatin1Char('X'), {}, {}, QStringLiteral("Song")}, &owner);
        AudioFile* y = fileWith(QStringLiteral("/in/y.flac"), {stem + QLatin1Char('Y'), {}, {}, QStringLiteral("Song")}, &owner);
        AudioFile* z = fileWith(QStringLiteral("/in/z.ogg"), {stem + QLatin1Char('Y'), {}, {}, QStringLiteral("Song")}, &owner);
        // x comes first and gets the plain name. y meets it and is numbered; z has the same full
        // name as y and shares its number.
        QMap<AudioFile const*, QString> const paths = planOf(library, {x, y, z});
        QString const folder = root + QStringLiteral("/Artists/") + QString(255, QLatin1Char('a')) + QLatin1Char('/');
        // Every name leaves room for the longest suffix, so that one song's files of two formats
        // keep one name.
        QString const first = QString(243, QLatin1Char('a')) + QStringLiteral(" - Song");
        // The " (2)" needs 4 bytes, which the artist gives up: 243 + 7 and 239 + 11 both make 250.
        QString const second = QString(239, QLatin1Char('a')) + QStringLiteral(" - Song (2)");
        QCOMPARE(paths.value(x), folder + first + QStringLiteral(".mp3"));
        QCOMPARE(paths.value(y), folder + second + QStringLiteral(".flac"));
        QCOMPARE(paths.value(z), folder + second + QStringLiteral(".ogg"));
    }

    // The name has to end with the title, without a dot left over for the missing suffix.
    void aFileWithoutSuffixGetsNone()
    {
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        AudioFile* file = fileWith(QStringLiteral("/in/noext"), {QStringLiteral("A"), {}, {}, QStringLiteral("T")}, &owner);
        QCOMPARE(planOf(library, {file}).value(file), root + QStringLiteral("/Artists/A/A - T"));
    }

    void aPatternWithASyntaxErrorPlansNothing()
    {
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        // The $if is never closed. The file below has no album, so it needs just this pattern.
        library->nonAlbumTracksPattern.file.levels = {{QStringLiteral("$if(%title%")}};
        AudioFile* file = fileWith(QStringLiteral("/in/a.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("T")}, &owner);
        // Takes up what is logged while planning; the test itself looks only at the empty plan.
        BufferedLogger logger;
        QVERIFY(planOf(library, {file}).isEmpty());
    }

    void relatedFiles()
    {
        // Related files are looked up in the folders of the audio files, so these folders and the
        // files beside the music have to be real. The audio files themselves need no file on disk.
        QTemporaryDir dir;
        QString const one = dir.filePath(QStringLiteral("one"));
        QString const two = dir.filePath(QStringLiteral("two"));
        QDir().mkpath(one);
        QDir().mkpath(two);
        // "COVER.JPG" has to match the ending "jpg" despite its case, and x.doc has an ending that
        // isn't asked for.
        for (QString const& name : {QStringLiteral("COVER.JPG"), QStringLiteral("notes.txt"), QStringLiteral("x.doc")})
            TestSupport::writeFile(FileSystem::joinPath(one, name), "x");
        TestSupport::writeFile(FileSystem::joinPath(two, QStringLiteral("front.png")), "x");
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        MusicLibraryProcessingData plan;
        // The artist decides the folder: a, b and c go to Artists/A, d goes to Artists/B.
        plan.audioFiles = {fileWith(one + QStringLiteral("/a.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("T")}, &owner),
                           fileWith(one + QStringLiteral("/b.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("U")}, &owner),
                           fileWith(two + QStringLiteral("/c.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("V")}, &owner),
                           fileWith(two + QStringLiteral("/d.mp3"), {QStringLiteral("B"), {}, {}, QStringLiteral("W")}, &owner)};
        // This has to come first: the new place of a related file follows from where the audio
        // files of its folder go.
        plan.createNewAudioFilePaths(library, nullptr);
        plan.createNewRelatedFilePaths({QStringLiteral("jpg"), QStringLiteral("txt"), QStringLiteral("png")}, nullptr);
        // The second folder's files go to two folders: its picture stays.
        QMap<QString, QString> const expected{
            {one + QStringLiteral("/COVER.JPG"), root + QStringLiteral("/Artists/A/COVER.JPG")},
            {one + QStringLiteral("/notes.txt"), root + QStringLiteral("/Artists/A/notes.txt")}};
        // The maps have to be equal, so x.doc and front.png may not appear. The name keeps its
        // upper case, unlike the suffix of an audio file.
        QCOMPARE(plan.newRelatedFilePaths, expected);
    }
};

BRINDLE_TEST(TestLibraryPlan)
#include "TestLibraryPlan.moc"
