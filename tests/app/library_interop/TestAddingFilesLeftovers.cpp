#include "tests/app/library_interop/LibraryInteropUtil.h"

#include "basalkit/io/StagedFileCommit.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <csignal>

using namespace LibraryInteropUtil;

// Named: the area's sources are compiled in one unit.
namespace Leftovers {

// Set in the child process that adds a file and is killed while it saves the file's tag.
char const killedAddVariable[] = "BRINDLETUNE_TEST_KILLED_ADD";

// A comment no padding of the fixtures holds: the tag of the copy grows, and its save writes a new
// file beside it.
QString const sleeveNotes = [] {
    QString text;
    for (int i = 0; text.size() < 6000; ++i)
        text += QStringLiteral("line %1 of the sleeve notes; ").arg(i);
    return text.trimmed();
}();

// The hidden files of saves below the folder: new copies and journals.
QStringList workFilesBelow(QString const& root)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral(".*.saving"), QStringLiteral(".*.journal")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root).relativeFilePath(it.next()));
    return found;
}

} // namespace Leftovers

// An add writes files into the library under names of any length, and what an add that was killed
// left of its saves is gone after the next add or the next start, and nothing else is.
class TestAddingFilesLeftovers : public QObject, LibraryInteropUtil::AddFolders
{
    Q_OBJECT

    QTemporaryDir _data;
    QByteArray _home;

    // The file as the add's job holds it, loaded, with the title and the sleeve notes set.
    QList<AudioFile const*> loadedWithNotes(QString const& path, QString const& title = QString())
    {
        QList<AudioFile const*> files = loadFiles({path}, _owner);
        AudioTag* tag = const_cast<AudioFile*>(files.first())->tag(AudioTagType::All);
        if (tag) {
            tag->setTagValue(TagItemType::Comment, Leftovers::sleeveNotes, 0);
            if (!title.isEmpty())
                tag->setTagValue(TagItemType::Title, title, 0);
        }
        return files;
    }

    // In the child process: copies the file into the library at the root and is killed once the
    // save of its grown tag has written the new copy beside it, before that copy takes its place.
    void addAndDie(QString const& source, QString const& root)
    {
        _root = root;
        auto lib = defaultLibrary(0);
        AddToLibraryJob job{lib.get(), loadedWithNotes(source), nullptr, {false, true, true}};
        StagedFileCommit::setStepHookForTests([](StagedFileCommit::Step step, QString const&) {
            if (step == StagedFileCommit::Step::Copied)
                ::raise(SIGKILL);
        });
        previewAndAdd(job);
        QFAIL("the save of the added file was not killed");
    }

private slots:
    void initTestCase()
    {
        // The records of the folders where processes make hidden files, for this process and the
        // one it kills, in a home of their own: the tests' per-user folder lies below the home and
        // is otherwise shared with every test process running meanwhile, whose adds would tidy
        // what the killed add left before it is counted.
        if (!qEnvironmentVariableIsSet(Leftovers::killedAddVariable)) {
            QVERIFY(_data.isValid());
            _home = qgetenv("HOME");
            qputenv("HOME", QFile::encodeName(_data.path()));
        }
        if (!makeFixtures())
            QFAIL("make-audio-folder failed");
    }

    void cleanupTestCase()
    {
        if (!qEnvironmentVariableIsSet(Leftovers::killedAddVariable))
            qputenv("HOME", _home);
    }

    void init() { startCase(); }

    void cleanup() { endCase(); }

    void leftoversOfAKilledAdd_data()
    {
        QTest::addColumn<bool>("byAdd");
        QTest::newRow("the next add") << true;
        QTest::newRow("the next start") << false;
    }

    void leftoversOfAKilledAdd()
    {
        QFETCH(bool, byAdd);
        QByteArray const child = qgetenv(Leftovers::killedAddVariable);
        if (!child.isEmpty()) {
            QStringList const paths = QFile::decodeName(child).split(QLatin1Char('\n'));
            addAndDie(paths.value(0), paths.value(1));
            return;
        }
        QString const source = copyIn(nightTrain, FileSystem::joinPath(_source, QStringLiteral("a.mp3")));
        QProcess adder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(Leftovers::killedAddVariable), source + QLatin1Char('\n') + _root);
        // Killed, it cannot look for leaks; the parent checks the same paths.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        adder.setProcessEnvironment(environment);
        adder.setProcessChannelMode(QProcess::MergedChannels);
        adder.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("TestAddingFilesLeftovers"), QStringLiteral("leftoversOfAKilledAdd:") + QTest::currentDataTag()});
        QVERIFY(adder.waitForStarted());
        QVERIFY(adder.waitForFinished(120000));
        QVERIFY2(adder.exitStatus() == QProcess::CrashExit, adder.readAll().constData());
        QStringList const left = Leftovers::workFilesBelow(_root);
        QCOMPARE(left.size(), 1);
        QMap<QString, QByteArray> expected = LibraryTestUtil::treeState(_root);
        expected.remove(left.first());

        if (byAdd) {
            // Another file, into another folder of the library.
            QString const other = copyIn(signalSong, FileSystem::joinPath(_source, QStringLiteral("b.mp3")));
            auto lib = defaultLibrary(0);
            AddToLibraryJob job{lib.get(), loadFiles({other}, _owner), nullptr, {false, true, true}};
            AddRun const run = previewAndAdd(job);
            QCOMPARE(run.added.size(), 1);
            for (QString const& path : run.preview.newPaths) {
                if (AudioFile::isSupportedFilePath(path))
                    expected.insert(path, LibraryTestUtil::treeState(_root).value(path));
            }
        } else {
            // What the program's start does first.
            StagedFileCommit::recoverInterruptedSaves();
        }
        QCOMPARE(Leftovers::workFilesBelow(_root), QStringList());
        QCOMPARE(LibraryTestUtil::treeState(_root), expected);
    }

    void longestNamesTakeAGrowingTag_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("unit");
        QList<QPair<char const*, QString>> const formats = {{"mp3", nightTrain},
                                                           {"flac", copperRiver},
                                                           {"ogg", glassMorning},
                                                           {"m4a", amberWire}};
        for (auto const& [format, fixture] : formats) {
            for (auto const& [kind, unit] : TestSupport::nameCharacters())
                QTest::addRow("%s, %s", format, qPrintable(kind)) << fixture << unit;
        }
    }

    // A title longer than names can be becomes a name as long as the library makes them (255
    // bytes with the longest suffix: it keeps five for the suffixes of related files), and the copy
    // in the library takes a tag that grows beyond every padding.
    void longestNamesTakeAGrowingTag()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, unit);
        QString const suffix = QLatin1Char('.') + QFileInfo(fixture).suffix();
        int const room = 250;
        QString const title = TestSupport::textOfBytes(unit, room + 60);
        QString const source = copyIn(fixture, FileSystem::joinPath(_source, QStringLiteral("song") + suffix));
        auto lib = artistLibrary(0, QStringLiteral("%title%"));
        AddToLibraryJob job{lib.get(), loadedWithNotes(source, title), nullptr, {false, true, true}};
        AddRun const run = previewAndAdd(job);
        QCOMPARE(run.added.size(), 1);

        QStringList placed;
        for (QString const& path : LibraryTestUtil::treeState(_root).keys())
            placed.append(path);
        QCOMPARE(placed.size(), 1);
        QString const placedPath = FileSystem::joinPath(_root, placed.first());
        QString const name = QFileInfo(placedPath).fileName();
        QCOMPARE(name.toUtf8().size(), room + suffix.toUtf8().size());
        QCOMPARE(name, title.left(name.size() - suffix.size()) + suffix);
        AudioFile added(placedPath);
        added.readTag_E();
        QCOMPARE(added.tag(AudioTagType::All)->tagString(TagItemType::Comment), Leftovers::sleeveNotes);
        QCOMPARE(mutagenTitles({placedPath}).value(placedPath), title);
        QCOMPARE(Leftovers::workFilesBelow(_root), QStringList());
    }
};

BRINDLE_TEST(TestAddingFilesLeftovers)
#include "TestAddingFilesLeftovers.moc"
