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

QString const root = QStringLiteral("/music/sorted");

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

AudioFile* fileWith(QString const& path, Tags const& t, QObject* owner)
{
    auto* file = new AudioFile(path, owner);
    auto* tag = new AudioTag();
    auto const set = [tag](TagItemType type, QVariant const& value) {
        if (value.isValid() && !(value.type() == QVariant::String && value.toString().isEmpty()))
            tag->setTagValue(type, value, 0);
    };
    set(TagItemType::Artist, t.artist);
    set(TagItemType::AlbumArtist, t.albumArtist);
    set(TagItemType::Album, t.album);
    set(TagItemType::Title, t.title);
    if (t.track > 0)
        set(TagItemType::TrackNumber, t.track);
    if (t.year > 0) {
        PartialDateTime date;
        date.year = t.year;
        set(TagItemType::ReleaseDate, QVariant::fromValue(date));
    }
    if (t.compilation)
        set(TagItemType::PartOfCompilation, true);
    file->setTag(tag, AudioTagType::All);
    return file;
}

FsMusicLibrary* defaultLibrary(QObject* owner)
{
    auto* library = new FsMusicLibrary(owner);
    library->restoreDefaultSettings();
    library->rootPath = root;
    return library;
}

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
    return path.startsWith(base + QLatin1Char('/')) && FileSystem::cleanPath(path) == path
        && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace

class TestLibraryPlan : public QObject
{
    Q_OBJECT

private slots:
    void init() { LibraryTestUtil::resetSettings(); }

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
        for (int i = 1; i <= 4; ++i) {
            files.append(fileWith(QStringLiteral("/in/compilation/%1.flac").arg(i),
                                  {artists.at(i - 1), QStringLiteral("Various Artists"), QStringLiteral("Summer Signals"),
                                   QStringLiteral("Track %1").arg(i), i, 2020, true},
                                  &owner));
        }
        AudioFile* single = fileWith(QStringLiteral("/in/loose/x.Ogg"),
                                     {QStringLiteral("Mira Quill"), {}, {}, QStringLiteral("Alone")}, &owner);
        files.append(single);
        QMap<AudioFile const*, QString> const paths = planOf(library, files);
        QCOMPARE(paths.size(), 9);
        QCOMPARE(paths.value(files.at(0)),
                 root + QStringLiteral("/Artists/Ola Brenner/2019 - Harbour Lights/01 - Ola Brenner - Harbour Lights - Song 1.mp3"));
        QCOMPARE(paths.value(files.at(5)),
                 root + QStringLiteral("/Compilations/Summer Signals/02 - Summer Signals - Bo Lind - Track 2.flac"));
        QCOMPARE(paths.value(single), root + QStringLiteral("/Artists/Mira Quill/Mira Quill - Alone.ogg"));
    }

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
        AudioFile* file = fileWith(QStringLiteral("/in/a.mp3"), {value, value, value, value}, &owner);
        QString const path = planOf(library, {file}).value(file);
        QVERIFY2(staysBelowRoot(path), qPrintable(path));
        QVERIFY(path.endsWith(QStringLiteral(".mp3")));
    }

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
        library->nonAlbumTracksPattern.subfolderPath = subfolder;
        AudioFile* file = fileWith(QStringLiteral("/in/a.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("T")}, &owner);
        QString const path = planOf(library, {file}).value(file);
        QVERIFY2(staysBelowRoot(path), qPrintable(path));
    }

    void names_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("illegal characters dropped")
            << QStringLiteral("  a/\\?*:|\"<>\x01" "b...") << QStringLiteral("A - ab.mp3");
        QTest::newRow("300 ASCII characters") << QString(300, QLatin1Char('x')) << QString();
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
        QVERIFY(name.toUtf8().size() <= 255);
        QCOMPARE(QString::fromUtf8(name.toUtf8()), name);
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
        if (!expectedName.isEmpty())
            QCOMPARE(name, expectedName);
        else
            QVERIFY(name.toUtf8().size() >= 250);
    }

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
        library->nonAlbumTracksPattern.file.levels = {{QStringLiteral("$if(%title%")}};
        AudioFile* file = fileWith(QStringLiteral("/in/a.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("T")}, &owner);
        BufferedLogger logger;
        QVERIFY(planOf(library, {file}).isEmpty());
    }

    void relatedFiles()
    {
        QTemporaryDir dir;
        QString const one = dir.filePath(QStringLiteral("one"));
        QString const two = dir.filePath(QStringLiteral("two"));
        QDir().mkpath(one);
        QDir().mkpath(two);
        for (QString const& name : {QStringLiteral("COVER.JPG"), QStringLiteral("notes.txt"), QStringLiteral("x.doc")})
            TestSupport::writeFile(FileSystem::joinPath(one, name), "x");
        TestSupport::writeFile(FileSystem::joinPath(two, QStringLiteral("front.png")), "x");
        QObject owner;
        FsMusicLibrary* library = defaultLibrary(&owner);
        MusicLibraryProcessingData plan;
        plan.audioFiles = {fileWith(one + QStringLiteral("/a.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("T")}, &owner),
                           fileWith(one + QStringLiteral("/b.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("U")}, &owner),
                           fileWith(two + QStringLiteral("/c.mp3"), {QStringLiteral("A"), {}, {}, QStringLiteral("V")}, &owner),
                           fileWith(two + QStringLiteral("/d.mp3"), {QStringLiteral("B"), {}, {}, QStringLiteral("W")}, &owner)};
        plan.createNewAudioFilePaths(library, nullptr);
        plan.createNewRelatedFilePaths({QStringLiteral("jpg"), QStringLiteral("txt"), QStringLiteral("png")}, nullptr);
        // The second folder's files go to two folders: its picture stays.
        QMap<QString, QString> const expected{
            {one + QStringLiteral("/COVER.JPG"), root + QStringLiteral("/Artists/A/COVER.JPG")},
            {one + QStringLiteral("/notes.txt"), root + QStringLiteral("/Artists/A/notes.txt")}};
        QCOMPARE(plan.newRelatedFilePaths, expected);
    }
};

BRINDLE_TEST(TestLibraryPlan)
#include "TestLibraryPlan.moc"
