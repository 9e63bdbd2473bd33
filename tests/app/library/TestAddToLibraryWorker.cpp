/*
 * Runs the worker thread that adds files to a library, and the preview thread, against a fake
 * library, and checks which end signal comes, what is logged and what summary is left. The job
 * carries pointers to library and plan and is set on the thread before it starts. In the summary
 * test a row's nine counts travel through the fake library's lastAddOutcome to the worker, and the
 * sentences made from them are compared in order. UI locale and settings are static state, so
 * cleanup puts them back after every run.
 */
#include "tests/support/TestSupport.h"

#include "app/library/AddToLibraryThreads.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/support/AppTestUtil.h"

#include <QtTest/QtTest>

#include <stdexcept>

namespace {

// A library that reports the first files as added, or fails in the way it is told to.
class FakeLibrary : public FsMusicLibrary
{
public:
    // The returned list is cut from the front of the plan's files; a count beyond the end just
    // yields all of them.
    int added = 0;
    AddOutcome outcome;
    bool throwOther = false;
    // The call still returns normally after canceling, so the worker has to learn of the cancel
    // from the progress object.
    bool cancel = false;

    // Touches no file on disk and ignores the options, so a test's result depends only on the
    // fields above and on the plan.
    QList<AudioFile const*> addFiles(MusicLibraryProcessingData const* data, AddFileOptions const&,
                                     CombinedProgressObject* progress) override
    {
        // The throw comes first, so a failing run neither cancels nor sets an outcome.
        if (throwOther)
            throw std::runtime_error("disk on fire");
        // The progress pointer is used unchecked here: a test that sets cancel needs a caller that
        // passes one.
        if (cancel)
            progress->cancel();
        // The return value carries the added files only; the counts of all the others leave
        // through this member.
        lastAddOutcome = outcome;
        return data->audioFiles.mid(0, added);
    }
};

// Stays all false when the thread ends without any of the three signals, so a test that expects
// one fails then.
struct Ended
{
    bool completed = false;
    bool canceled = false;
    bool failed = false;
};

// Connects before the start so that a quick end isn't missed, and blocks until the thread is over.
// Call it once for a thread, because the lambdas refer to the local result.
Ended runWorker(AddToLibraryWorkerThread& thread)
{
    Ended ended;
    QObject::connect(&thread, &ProgressThread::completed, [&ended] { ended.completed = true; });
    QObject::connect(&thread, &ProgressThread::canceled, [&ended] { ended.canceled = true; });
    QObject::connect(&thread, &ProgressThread::failed, [&ended] { ended.failed = true; });
    thread.start();
    thread.wait();
    // While wait() blocks, this thread's event loop stands still; events posted to it during the
    // run are delivered here, before the flags are returned.
    QCoreApplication::processEvents();
    return ended;
}

} // namespace

class TestAddToLibraryWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryTestUtil::resetSettings(); }
    // Qt Test calls this after every data row too, and also after a failed one, so a German row
    // can't change the language of what runs next.
    void cleanup()
    {
        ModelDataProvider::setUiLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        LibraryTestUtil::resetSettings();
    }

    void summaries_data()
    {
        // The outcome: added, to the duplicate folder, deleted, left beside duplicates, lost to
        // duplicates, target taken, failed; library files into the duplicate folder, deleted.
        QTest::addColumn<QList<int>>("outcome");
        QTest::addColumn<int>("all");
        // Files without a target path have no count in the outcome: they are the difference of all
        // and planned. The first seven counts add up to planned in every row; the last two count
        // files of the library and stay out of that sum.
        QTest::addColumn<int>("planned");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QString const en = QStringLiteral("en");
        // The link names a file by language, so the German row spells out its own text instead of
        // using this one.
        QString const help = QStringLiteral("<a href='help/file-system-error-en.txt'>This support article</a> may help to fix the problem.");
        QTest::newRow("all") << QList<int>{3, 0, 0, 0, 0, 0, 0, 0, 0} << 3 << 3 << en
                             << QStringList{"Successfully added 3 audio files to the destination folder."};
        QTest::newRow("the only one") << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0} << 1 << 1 << en
                                      << QStringList{"Successfully added 1 audio file to the destination folder."};
        // One added and seven moved to the duplicate folder make the 8 files. As not all were
        // added, the first sentence changes from "Successfully added" to "Added 1 of 8".
        QTest::newRow("copied again, most into the duplicate folder")
            << QList<int>{1, 7, 0, 0, 0, 0, 0, 0, 0} << 8 << 8 << en
            << QStringList{"Added 1 of 8 audio files to the destination folder.",
                           "7 audio files are duplicates and went into the duplicate folder /lib/Duplicates."};
        // With nothing added there is no "Added 0 of 2" sentence; the reason stands alone.
        QTest::newRow("moved, duplicates left alone")
            << QList<int>{0, 0, 0, 2, 0, 0, 0, 0, 0} << 2 << 2 << en
            << QStringList{"2 audio files were not added and stayed where they were: the destination folder holds a "
                           "duplicate of each, and duplicate files are left in their original folders."};
        QTest::newRow("targets there, no duplicate detection")
            << QList<int>{0, 0, 0, 0, 0, 12, 0, 0, 0} << 12 << 12 << en
            << QStringList{"12 audio files were not added and stayed where they were: another file or folder exists "
                           "already at the place of each in the destination folder."};
        // Four files, three of them planned: 2 added and 1 deleted account for the three, and 4 -
        // 3 = 1 gives the sentence about the missing target path.
        QTest::newRow("deleted duplicates and a file without target")
            << QList<int>{2, 0, 1, 0, 0, 0, 0, 0, 0} << 4 << 3 << en
            << QStringList{"Added 2 of 4 audio files to the destination folder.",
                           "1 audio file was deleted: it is a duplicate of a file the destination folder keeps.",
                           "1 audio file was not added: the naming patterns give it no target path within the destination folder."};
        QTest::newRow("all failed") << QList<int>{0, 0, 0, 0, 0, 0, 3, 0, 0} << 3 << 3 << en
                                    << QStringList{"Failed to add 3 audio files to the destination folder. " + help};
        // The 4 library files that were moved aside are told in a sentence of their own and don't
        // count towards the 12.
        QTest::newRow("the library's files made room in the duplicate folder")
            << QList<int>{4, 8, 0, 0, 0, 0, 0, 4, 0} << 12 << 12 << en
            << QStringList{"Added 4 of 12 audio files to the destination folder.",
                           "8 audio files are duplicates and went into the duplicate folder /lib/Duplicates.",
                           "4 audio files of the destination folder are duplicates of added files and went into the "
                           "duplicate folder /lib/Duplicates to make room for them."};
        // Every file to add was added, so the sentence still says "Successfully" although a
        // library file was deleted.
        QTest::newRow("one library file deleted to make room")
            << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 1} << 1 << 1 << en
            << QStringList{"Successfully added 1 audio file to the destination folder.",
                           "1 audio file of the destination folder was a duplicate of an added file and was deleted to "
                           "make room for it."};
        // The counts 1 and 2 at the end check singular and plural of the two sentences about
        // library files in one row.
        QTest::newRow("library files made room, German")
            << QList<int>{3, 0, 0, 0, 0, 0, 0, 1, 2} << 3 << 3 << QStringLiteral("de")
            << QStringList{"3 Audiodateien wurden erfolgreich zum Zielordner hinzugefügt.",
                           "1 Audiodatei des Zielordners ist ein Duplikat einer hinzugefügten Datei und wurde im Ordner "
                           "für Duplikate /lib/Duplicates abgelegt, um ihr Platz zu machen.",
                           "2 Audiodateien des Zielordners waren Duplikate hinzugefügter Dateien und wurden gelöscht, um "
                           "ihnen Platz zu machen."};
        // The verb follows the number added, not the total: "1 von 3 Audiodateien wurde".
        QTest::newRow("one of each, German")
            << QList<int>{1, 0, 0, 0, 1, 0, 1, 0, 0} << 3 << 3 << QStringLiteral("de")
            << QStringList{"1 von 3 Audiodateien wurde zum Zielordner hinzugefügt.",
                           "1 Audiodatei wurde nicht hinzugefügt und blieb, wo sie war: Sie unterlag einem Duplikat, das der "
                           "Zielordner behält.",
                           "Fehler beim Hinzufügen von 1 Audiodatei zum Zielordner. <a href='help/file-system-error-de.txt'>"
                           "Dieser Hilfeartikel</a> kann helfen, das Problem zu beheben."};
    }

    // The log and the summary the finished page shows say how many files were added, and of the
    // others how many went where and why; "successfully" only when every file was added.
    void summaries()
    {
        QFETCH(QList<int>, outcome);
        QFETCH(int, all);
        QFETCH(int, planned);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        QLocale const locale(language);
        ModelDataProvider::setUiLocale(locale);
        // Translations are built anew for each row, because the texts compared below are in the
        // row's language.
        UiString::createTranslations_E(locale, QLocale(QLocale::English, QLocale::UnitedStates));
        // The files are created with this owner. It is declared before plan and thread and so
        // outlives both, which keep pointers to the files.
        QObject owner;
        FakeLibrary library;
        // Root and subfolder are joined to the /lib/Duplicates that the expected sentences name.
        library.rootPath = QStringLiteral("/lib");
        library.duplicateSubfolderPath = QStringLiteral("Duplicates");
        library.added = outcome.at(0);
        // The braces fill the members in their declared order, so the order of the numbers in the
        // rows has to match it. A row needs all nine numbers, as at() must not go past the end.
        library.outcome = {outcome.at(0), outcome.at(1), outcome.at(2), outcome.at(3), outcome.at(4),
                           outcome.at(5), outcome.at(6), outcome.at(7), outcome.at(8)};
        MusicLibraryProcessingData plan;
        QStringList descriptions;
        for (int i = 0; i < all; ++i)
            descriptions << QStringLiteral("-");
        plan.audioFiles = AppTestUtil::constFiles(AppTestUtil::taggedFiles(descriptions, &owner));
        // Only the first files get a target. With 4 files and 3 planned, the file at index 3 has
        // no entry, which is how the worker can tell that the patterns gave it no path.
        for (int i = 0; i < planned; ++i)
            plan.newAudioFilePaths.insert(plan.audioFiles.at(i), QStringLiteral("/lib/%1.mp3").arg(i));
        // The job only points to library and plan; both have to live until the thread has ended.
        AddToLibraryJob job{&library, plan.audioFiles, &plan, {}};
        AddToLibraryWorkerThread thread;
        thread.job = &job;
        // It is handed to nobody: it has to exist before the worker runs for the messages to reach
        // it.
        BufferedLogger logger;
        QVERIFY(runWorker(thread).completed);
        QCOMPARE(thread.addedAudioFiles.size(), outcome.at(0));
        QStringList logged;
        for (LogEvent const& event : logger.events())
            logged << event.message();
        QCOMPARE(logged, expected);
        QStringList summary;
        for (LogEvent const& event : thread.summary)
            summary << event.message();
        // The finished page has to show the same sentences in the same order as the log.
        QCOMPARE(summary, expected);
        // Failures are errors, a taken target a warning, the rest information.
        MessageType const worst = outcome.at(6)                        ? MessageType::Error
                                  : outcome.at(5) || planned < all ? MessageType::Warning
                                                                    : MessageType::Info;
        // Finding the worst message with qMax needs the values of MessageType to rise with
        // severity. A row with 3 of 4 files planned and no failure must peak at a warning, even
        // though no target was taken.
        int highest = 0;
        for (LogEvent const& event : logger.events())
            highest = qMax(highest, int(event.type()));
        QCOMPARE(highest, int(worst));
    }

    // The cancel happens inside addFiles, after the worker has begun. It must end as canceled,
    // with no summary sentence for a run the user broke off.
    void nothingAfterACancel()
    {
        QObject owner;
        FakeLibrary library;
        library.cancel = true;
        MusicLibraryProcessingData plan;
        plan.audioFiles = AppTestUtil::constFiles(AppTestUtil::taggedFiles({"-"}, &owner));
        AddToLibraryJob job{&library, plan.audioFiles, &plan, {}};
        AddToLibraryWorkerThread thread;
        thread.job = &job;
        BufferedLogger logger;
        QVERIFY(runWorker(thread).canceled);
        QVERIFY(logger.events().isEmpty());
    }

    // An exception that leaves a thread's run function ends the whole program, so the worker has
    // to catch even types it doesn't know and turn them into the failed signal and a single
    // message.
    void anUnexpectedErrorEndsItFailed()
    {
        QObject owner;
        FakeLibrary library;
        library.throwOther = true;
        MusicLibraryProcessingData plan;
        plan.audioFiles = AppTestUtil::constFiles(AppTestUtil::taggedFiles({"-"}, &owner));
        AddToLibraryJob job{&library, plan.audioFiles, &plan, {}};
        AddToLibraryWorkerThread thread;
        thread.job = &job;
        BufferedLogger logger;
        QVERIFY(runWorker(thread).failed);
        QCOMPARE(logger.events().size(), 1);
        // The worker reports with the id declared in the preview thread's class; the two share it.
        QCOMPARE(logger.events().first().id(), AddToLibraryCreatePreviewThread::jobFailedId);
        QVERIFY(logger.events().first().arguments().first().toString().contains(QStringLiteral("disk on fire")));
    }

    // A job with nothing in it is no error: both threads complete, and neither logs anything.
    void withoutLibraryOrPlan()
    {
        AddToLibraryJob job;
        AddToLibraryWorkerThread worker;
        worker.job = &job;
        BufferedLogger logger;
        QVERIFY(runWorker(worker).completed);
        AddToLibraryCreatePreviewThread preview;
        preview.job = &job;
        // The spy counts the signals, so a second completed would fail the test too. It has to be
        // connected before the start.
        QSignalSpy completed(&preview, &ProgressThread::completed);
        preview.start();
        preview.wait();
        QCoreApplication::processEvents();
        QCOMPARE(completed.size(), 1);
        QCOMPARE(preview.processingDataResult, nullptr);
        QVERIFY(logger.events().isEmpty());
    }

    // The list is changed in place: paths below the root are cut to their part after it, the
    // others are dropped. "/library/b.mp3" begins with the same letters but lies in another
    // folder, and "/lib" itself has nothing left after the cut.
    void filterByRootPath()
    {
        QStringList paths{QStringLiteral("/lib/a.mp3"), QStringLiteral("/library/b.mp3"), QStringLiteral("/lib/x/c.mp3"),
                          QStringLiteral("/other/d.mp3"), QStringLiteral("/lib")};
        AddToLibraryCreatePreviewThread::filterByRootPath(paths, QStringLiteral("/lib"));
        QCOMPARE(paths, (QStringList{QStringLiteral("a.mp3"), QStringLiteral("x/c.mp3")}));
    }
};

// The class declares Q_OBJECT in a source file, so the generated .moc has to be included here,
// after the class definition.
BRINDLE_TEST(TestAddToLibraryWorker)
#include "TestAddToLibraryWorker.moc"
