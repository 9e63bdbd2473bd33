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
    int added = 0;
    bool throwOther = false;
    bool cancel = false;

    QList<AudioFile const*> addFiles(MusicLibraryProcessingData const* data, AddFileOptions const&,
                                     CombinedProgressObject* progress) override
    {
        if (throwOther)
            throw std::runtime_error("disk on fire");
        if (cancel)
            progress->cancel();
        return data->audioFiles.mid(0, added);
    }
};

struct Ended
{
    bool completed = false;
    bool canceled = false;
    bool failed = false;
};

Ended runWorker(AddToLibraryWorkerThread& thread)
{
    Ended ended;
    QObject::connect(&thread, &ProgressThread::completed, [&ended] { ended.completed = true; });
    QObject::connect(&thread, &ProgressThread::canceled, [&ended] { ended.canceled = true; });
    QObject::connect(&thread, &ProgressThread::failed, [&ended] { ended.failed = true; });
    thread.start();
    thread.wait();
    QCoreApplication::processEvents();
    return ended;
}

} // namespace

class TestAddToLibraryWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryTestUtil::resetSettings(); }
    void cleanup() { ModelDataProvider::setUiLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void summaries_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("language");
        QTest::addColumn<unsigned int>("expectedId");
        QTest::addColumn<QString>("help");
        QTest::newRow("all") << 3 << QStringLiteral("en") << AddToLibraryWorkerThread::allAddedId << QString();
        QTest::newRow("some") << 1 << QStringLiteral("en") << AddToLibraryWorkerThread::oneOfSomeAddedId
                              << QStringLiteral("help/file-system-error-en.txt");
        QTest::newRow("none, German") << 0 << QStringLiteral("de") << AddToLibraryWorkerThread::noneAddedId
                                      << QStringLiteral("help/file-system-error-de.txt");
    }

    void summaries()
    {
        QFETCH(int, added);
        QFETCH(QString, language);
        QFETCH(unsigned int, expectedId);
        QFETCH(QString, help);
        ModelDataProvider::setUiLocale(QLocale(language));
        QObject owner;
        FakeLibrary library;
        library.added = added;
        MusicLibraryProcessingData plan;
        plan.audioFiles = AppTestUtil::constFiles(AppTestUtil::taggedFiles({"-", "-", "-"}, &owner));
        AddToLibraryJob job{&library, plan.audioFiles, &plan, {}};
        AddToLibraryWorkerThread thread;
        thread.job = &job;
        BufferedLogger logger;
        QVERIFY(runWorker(thread).completed);
        QCOMPARE(thread.addedAudioFiles.size(), added);
        QCOMPARE(logger.events().size(), 1);
        LogEvent const event = logger.events().first();
        QCOMPARE(event.id(), expectedId);
        if (!help.isEmpty()) {
            QCOMPARE(event.arguments().last().toString(), help);
            QVERIFY(QFileInfo::exists(QStringLiteral(":/") + help));
        }
    }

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
        QCOMPARE(logger.events().first().id(), AddToLibraryCreatePreviewThread::jobFailedId);
        QVERIFY(logger.events().first().arguments().first().toString().contains(QStringLiteral("disk on fire")));
    }

    void withoutLibraryOrPlan()
    {
        AddToLibraryJob job;
        AddToLibraryWorkerThread worker;
        worker.job = &job;
        BufferedLogger logger;
        QVERIFY(runWorker(worker).completed);
        AddToLibraryCreatePreviewThread preview;
        preview.job = &job;
        QSignalSpy completed(&preview, &ProgressThread::completed);
        preview.start();
        preview.wait();
        QCoreApplication::processEvents();
        QCOMPARE(completed.size(), 1);
        QCOMPARE(preview.processingDataResult, nullptr);
        QVERIFY(logger.events().isEmpty());
    }

    void filterByRootPath()
    {
        QStringList paths{QStringLiteral("/lib/a.mp3"), QStringLiteral("/library/b.mp3"), QStringLiteral("/lib/x/c.mp3"),
                          QStringLiteral("/other/d.mp3"), QStringLiteral("/lib")};
        AddToLibraryCreatePreviewThread::filterByRootPath(paths, QStringLiteral("/lib"));
        QCOMPARE(paths, (QStringList{QStringLiteral("a.mp3"), QStringLiteral("x/c.mp3")}));
    }
};

BRINDLE_TEST(TestAddToLibraryWorker)
#include "TestAddToLibraryWorker.moc"
