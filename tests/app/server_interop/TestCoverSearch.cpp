/*
 * Sends the manual lookup and the cover search to a loopback server that answers with prepared
 * documents, then checks the results and which picture files were requested. Each test names its
 * answer document before it runs the call, as the server's API state is reset before every data
 * row. File hits are not compared as totals but as differences between two snapshots. The
 * cancellation test runs the search in a second thread, so that the test's own thread can cancel
 * it while a picture is still loading.
 */
#include "tests/support/TestSupport.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbRecords.h"
#include "app/server/ManualLookupApiCall.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ImageDownloader.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "tests/support/LoopbackServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Builds the behaviour object for setBehaviour, which names the document to answer a command with.
QJsonObject coverSearchAnswer(QString const& document)
{
    QJsonObject behaviour;
    behaviour.insert(QStringLiteral("document"), document);
    return behaviour;
}

// Hits are looked up by this exact text, so it has to match the address in the slow documents;
// otherwise canceledSearch waits for a hit until its timeout.
QString const slowPicture = QStringLiteral("/drip?first=1500&count=1&chunk=1");

} // namespace

// The searches of the database tagger against the loopback server: the request as the server checks
// it, and the cover search's downloads of the pictures the answers name.
class TestCoverSearch : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    // The two missing files are never written, so their downloads fail. The order here is also the
    // order in which fetchedSince reports, whatever the order of the downloads.
    QStringList const files = {"p250.png", "p300.png", "p500.png", "p600.png", "missing.png", "missing-back.png"};

    QMap<QString, int> fileHits() const
    {
        QMap<QString, int> hits;
        for (QString const& file : files)
            hits[file] = server.hits(QStringLiteral("/files/") + file);
        return hits;
    }
    // Lists a file once for each new hit. If p500.png went from 2 hits to 4, it appears twice, so
    // a needless second download makes the comparison fail.
    QStringList fetchedSince(QMap<QString, int> const& before) const
    {
        QStringList fetched;
        QMap<QString, int> const now = fileHits();
        for (QString const& file : files) {
            for (int i = before.value(file); i < now.value(file); ++i)
                fetched << file;
        }
        return fetched;
    }

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        for (int const size : {250, 300, 500, 600})
            TestSupport::writeFile(server.fileRoot() + QStringLiteral("/p%1.png").arg(size),
                                   TestSupport::imageBytes(Qt::darkBlue, "PNG", size, size));
        Settings::setValue(ImageHandler::reprocessDownloadedArtworkSetting, false);
    }

    void init()
    {
        ImageDownloader::clearCache();
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
        // downloadOnDemand sets this to 1200, which must not influence the choice of pictures in a
        // later test.
        Settings::remove(ImageHandler::preferredArtworkSizeSetting);
    }

    void cleanupTestCase()
    {
        // The server's address is of no use once it has stopped, so it is not left in the
        // settings.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        server.stop();
    }

    void manualLookupExchange()
    {
        server.setBehaviour(ManualLookupApiCall::commandIdentifier, coverSearchAnswer(QStringLiteral("manual-lookup.xml")));
        QObject owner;
        ManualLookupApiCall call(QStringLiteral("Lantern Choir"), QString(), QStringLiteral("Tidewater"), &owner);
        CombinedProgressObject progress;
        call.execute_E(&progress);

        QJsonArray const requests = server.apiRequests();
        // Guards the access to the first element below.
        QCOMPARE(requests.size(), 1);
        // The key has to be there with a null value: a missing key would give an undefined value,
        // for which isNull is false. The text of a fault becomes the failure message.
        QVERIFY2(requests.at(0)[QStringLiteral("fault")].isNull(),
                 qPrintable(requests.at(0)[QStringLiteral("fault")].toString()));
        QCOMPARE(call.artists.size(), 4);
        QCOMPARE(call.albumGroups.size(), 4);
        QCOMPARE(progress.state(), ProgressObject::Finished);
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("fetched");
        QTest::addColumn<QList<int>>("withPicture"); // entry indexes; none: the result is cleared
        // The expected files follow the order of the files member, not that of the entries. Entry
        // 3 is the one that gets p500.png.
        QTest::newRow("two of five marked, one loads: only those two")
            << "cover-search.xml" << QStringList{"p500.png", "missing.png"} << QList<int>{3};
        // The one picture that loads here is the 250 of entry 1, reached only after the marked
        // entries have failed.
        QTest::newRow("the marked fail: the others are tried")
            << "cover-search-fallback.xml" << QStringList{"p250.png", "missing.png", "missing-back.png"}
            << QList<int>{1};
        // The test expects two undownloadable entries here but a single hit on missing.png, so the
        // count cannot be read off the hits.
        QTest::newRow("every one fails: no result") << "cover-search-failing.xml" << QStringList{"missing.png"}
                                                    << QList<int>();
    }

    void downloads()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, fetched);
        QFETCH(QList<int>, withPicture);
        server.setBehaviour(ManualImageLookupApiCall::commandIdentifier, coverSearchAnswer(document));
        QMap<QString, int> const before = fileHits();
        ManualImageLookupApiCall call(QStringLiteral("Lantern Choir"), QString(), QString());
        CombinedProgressObject progress;

        call.execute_E(&progress);

        QCOMPARE(fetchedSince(before), fetched);
        QVERIFY(!call.result.tooManyResults);
        // Failed pictures do not make the call throw, and the progress ends as finished even when
        // none could be loaded.
        QCOMPARE(progress.state(), ProgressObject::Finished);
        if (withPicture.isEmpty()) {
            QVERIFY(call.result.entries.isEmpty());
            // The search found them: the wizard says so rather than "no results".
            QCOMPARE(call.result.undownloadableCount, 2);
            return;
        }
        // Failures are counted only when no picture at all was loaded. In the first row
        // missing.png fails too, yet the count stays 0 because p500.png arrived.
        QCOMPARE(call.result.undownloadableCount, 0);
        // Checks both directions: the listed entries have a picture and all others have none.
        for (int i = 0; i < call.result.entries.size(); ++i)
            QCOMPARE(!call.result.entries.at(i).codedImage.data().isEmpty(), withPicture.contains(i));
        QCOMPARE(call.result.downloadedImageCount(), withPicture.size());
    }

    void downloadOnDemand()
    {
        server.setBehaviour(ManualImageLookupApiCall::commandIdentifier,
                            coverSearchAnswer(QStringLiteral("cover-search.xml")));
        ManualImageLookupApiCall call(QStringLiteral("Lantern Choir"), QString(), QString());
        // The search also runs without a progress object.
        call.execute_E(nullptr);
        // From here on the test works on its own copy; call.result is not used again.
        ManualImageLookupApiResult result = call.result;
        QCOMPARE(result.entries.at(3).codedImage.size(), QSize(500, 500));

        // A picture already there is kept, whatever the size setting now says.
        Settings::setValue(ImageHandler::preferredArtworkSizeSetting, 1200);
        QMap<QString, int> before = fileHits();
        result.downloadImage_E(3);
        QCOMPARE(fetchedSince(before), QStringList());
        QCOMPARE(result.entries.at(3).codedImage.size(), QSize(500, 500));

        before = fileHits();
        // Entries 0 and 4 were left without a picture by the search, so each is fetched now,
        // p250.png and p300.png. With entry 3 that makes three pictures.
        result.downloadImage_E(0);
        result.downloadImage_E(4);
        QCOMPARE(fetchedSince(before), QStringList({"p250.png", "p300.png"}));
        QCOMPARE(result.downloadedImageCount(), 3);
        // A single download on demand reports its failure by an exception, whereas the search
        // passes over failed pictures.
        QVERIFY_EXCEPTION_THROWN(result.downloadImage_E(1), Exception);
        // An index beyond the entries is ignored: no exception, and the count stays at 3.
        result.downloadImage_E(99);
        QCOMPARE(result.downloadedImageCount(), 3);
    }

    void canceledSearch_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("kept"); // entries; 0 when the result is cleared
        QTest::newRow("keeps the pictures fetched so far") << "cover-search-slow.xml" << 4;
        QTest::newRow("with none, no result") << "cover-search-slow-first.xml" << 0;
    }

    void canceledSearch()
    {
        QFETCH(QString, document);
        QFETCH(int, kept);
        server.setBehaviour(ManualImageLookupApiCall::commandIdentifier, coverSearchAnswer(document));
        QMap<QString, int> const before = fileHits();
        int const slowBefore = server.hits(slowPicture);
        // The thread's function uses progress and result by reference. Both are declared before
        // the thread object and are therefore destroyed after it.
        CombinedProgressObject progress;
        ManualImageLookupApiResult result;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            ManualImageLookupApiCall call(QStringLiteral("Lantern Choir"), QString(), QString());
            // An exception must not leave a thread's function, as that would end the program.
            // After a cancellation the result is still copied, with whatever the call has gathered
            // by then.
            try {
                call.execute_E(&progress);
            } catch (Exception const&) {
            }
            result = call.result;
        }));
        thread->start();
        // Canceled while the slow picture is on its way: nothing after it is fetched.
        QTRY_COMPARE_WITH_TIMEOUT(server.hits(slowPicture), slowBefore + 1, 10000);
        progress.cancel();
        // The result is read only once the thread has finished, so the two threads never access it
        // at the same time.
        QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);

        // In the first row p500.png arrives before the slow picture. All four entries are then
        // kept, though only one has a picture; in the second row nothing has arrived and the
        // result is empty.
        QCOMPARE(fetchedSince(before), kept ? QStringList{"p500.png"} : QStringList());
        QCOMPARE(result.entries.size(), kept);
        QCOMPARE(result.downloadedImageCount(), kept ? 1 : 0);
        // A canceled search reports no failed downloads.
        QCOMPARE(result.undownloadableCount, 0);
    }
};

BRINDLE_TEST(TestCoverSearch)
#include "TestCoverSearch.moc"
