/*
 * Checks how picture elements of an answer become artwork tag values, and how the track and
 * release group lookups fare against a local server. The first tests build their XML by hand and
 * give it straight to readMetadataElements; its picture addresses point at PNG files written in
 * initTestCase. The lookup tests first tell the server which document to answer with, then run the
 * call, then compare what was parsed with what the server recorded. init() runs before every test
 * and data row and renews the image cache, the server's API state and the service address.
 */
#include "tests/support/TestSupport.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbRecords.h"
#include "app/server/MetadataApiCall.h"
#include "app/server/ReleaseGroupLookupApiCall.h"
#include "app/server/TrackLookupApiCall.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ImageDownloader.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "tests/support/LoopbackServer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtTest/QtTest>

namespace {

// execute_E does nothing, so a test can hand readMetadataElements a document of its own without
// any request to the API.
class DownloadingMetadataCall : public MetadataApiCall
{
public:
    DownloadingMetadataCall() : MetadataApiCall(QStringLiteral("251c1a89")) {}
    void execute_E(CombinedProgressObject*) override {}
};

// Text that does not parse raises no error here: fromJson() gives a null document and object() an
// empty object, so the server would get a behaviour without any keys.
QJsonObject lookupBehaviour(QByteArray const& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Tag values of the web service whose pictures come from the loopback server, and the track lookup
// against the server's check of the request.
class TestMetadataLookups : public QObject
{
    Q_OBJECT

    LoopbackServer server;

    QString file(QString const& name) const { return server.http(QStringLiteral("/files/") + name); }
    int hits(QString const& name) const { return server.hits(QStringLiteral("/files/") + name); }

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        // The side is part of the file name, so the size of a decoded picture tells which file it
        // came from.
        for (int const size : {250, 500, 600})
            TestSupport::writeFile(server.fileRoot() + QStringLiteral("/p%1.png").arg(size),
                                   TestSupport::imageBytes(Qt::darkGreen, "PNG", size, size));
        // providerOrder compares the size of the tag's picture with that of the file, so the
        // download has to stay as it was served.
        Settings::setValue(ImageHandler::reprocessDownloadedArtworkSetting, false);
        // p1 stands first here while the answer in providerOrder lists p2 first; code that simply
        // took the first element would fetch p600.png and fail the row that wishes for 500.
        Settings::setValue(ImageHandler::preferredArtworkProvidersSetting, QStringLiteral("p1,p2"));
        Settings::setValue(ImageHandler::artworkDownloadTypesSetting, QStringLiteral("1"));
    }

    void init()
    {
        // A picture answered from the cache would not reach the server, and the hit counts would
        // stay at 0.
        ImageDownloader::clearCache();
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    }

    void cleanupTestCase()
    {
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        server.stop();
    }

    void providerOrder_data()
    {
        QTest::addColumn<int>("preferredSize");
        QTest::addColumn<int>("side");
        QTest::addColumn<QStringList>("fetched");
        QTest::newRow("the first preferred provider with a picture") << 500 << 500 << QStringList{"p500.png"};
        // Both pictures of type 1 are fetched and the larger is kept: 600 wins over 500 although
        // its provider comes second in the preferences.
        QTest::newRow("no size wish: any provider, the largest") << 0 << 600 << QStringList{"p500.png", "p600.png"};
    }

    void providerOrder()
    {
        QFETCH(int, preferredSize);
        QFETCH(int, side);
        QFETCH(QStringList, fetched);
        Settings::setValue(ImageHandler::preferredArtworkSizeSetting, preferredSize);
        // p250.png stands behind the two entries that must be passed over, the one of type 2 and
        // the one with a text in d, so a single hit on it shows that one of them was fetched.
        QString const answer =
            QStringLiteral("<n>"
                           "<m k='19'><a t='1' p='p2' c='second'><i u='%1' w='600' h='600'/></a></m>"
                           "<m k='19'><a t='1' p='p1' c='first'><i u='%2' w='500' h='500'/></a></m>"
                           "<m k='19'><a t='2' p='p1' c='back'><i u='%3'/></a></m>"
                           "<m k='19'><a t='1' p='p1' c='text'><i u='%3' d='a text of its own'/></a></m>"
                           "</n>")
                .arg(file(QStringLiteral("p600.png")), file(QStringLiteral("p500.png")), file(QStringLiteral("p250.png")));
        QDomDocument const document = XmlUtil::createDocumentFromByteArray_E(answer.toUtf8());
        QStringList const pictures{QStringLiteral("p250.png"), QStringLiteral("p500.png"), QStringLiteral("p600.png")};
        // The checks use the difference to these counts, so fetches made by an earlier row do not
        // matter.
        QMap<QString, int> before;
        for (QString const& name : pictures)
            before[name] = hits(name);
        DownloadingMetadataCall call;
        QObject owner;

        QMap<TagItemType, QList<TagItem*>> const items = call.readMetadataElements(document.documentElement(), true, &owner);

        QCOMPARE(items.value(TagItemType::Artwork).size(), 1);
        auto const* picture = dynamic_cast<ArtworkTagItem const*>(items.value(TagItemType::Artwork).first());
        QVERIFY(picture);
        QCOMPARE(picture->image.size(), QSize(side, side));
        // The owner on the stack deletes the tag value as its child, so the test frees nothing
        // itself.
        QCOMPARE(picture->parent(), &owner);
        for (QString const& name : pictures)
            QCOMPARE(hits(name) - before.value(name), fetched.contains(name) ? 1 : 0);
        Settings::remove(ImageHandler::preferredArtworkSizeSetting);
    }

    void noDownloadWithoutPermission()
    {
        QString const answer =
            QStringLiteral("<n><m k='19'><a t='1' p='p1'><i u='%1'/></a></m></n>").arg(file(QStringLiteral("p250.png")));
        QDomDocument const document = XmlUtil::createDocumentFromByteArray_E(answer.toUtf8());
        int const before = hits(QStringLiteral("p250.png"));
        DownloadingMetadataCall call;
        QObject owner;
        // Without permission to download, the whole result is empty; no artwork value without a
        // picture is left in it.
        QVERIFY(call.readMetadataElements(document.documentElement(), false, &owner).isEmpty());
        QCOMPARE(hits(QStringLiteral("p250.png")), before);
    }

    void trackLookupExchange()
    {
        server.setBehaviour(TrackLookupApiCall::commandIdentifier,
                            lookupBehaviour(R"({"document": "track-lookup.xml"})"));
        TrackLookupApiCall call;
        call.trackIds = {9001, 9002};
        // The ids enter the request here, so this has to come after trackIds is filled and before
        // execute_E.
        call.writeTrackIds_E();
        call.execute_E(nullptr);

        QJsonArray const requests = server.apiRequests();
        QCOMPARE(requests.size(), 1);
        // The server has to report an explicit null when it finds no fault: a missing key would
        // give an undefined value, for which isNull() is false.
        QVERIFY2(requests.at(0)[QStringLiteral("fault")].isNull(),
                 qPrintable(requests.at(0)[QStringLiteral("fault")].toString()));
        // The count is that of the elements in the answer, not of the ids sent: two ids, four
        // elements.
        QCOMPARE(call.trackElements().size(), 4);
        QObject owner;
        QCOMPARE(call.readReleaseMetadata(false, &owner).value(TagItemType::Album).size(), 1);
    }

    void stalledArtworkHost()
    {
        // One download only: without a size wish the providers are not tried one by one.
        Settings::setValue(ImageHandler::preferredArtworkSizeSetting, 0);
        server.setBehaviour(TrackLookupApiCall::commandIdentifier,
                            lookupBehaviour(R"({"document": "track-lookup-stalled-artwork.xml"})"));
        TrackLookupApiCall call;
        call.trackIds = {9001};
        call.writeTrackIds_E();
        call.execute_E(nullptr);
        QObject owner;
        QElapsedTimer clock;
        // Started after execute_E, so that the time covers the reading, which does the download,
        // and not the lookup.
        clock.start();

        QMap<TagItemType, QList<TagItem*>> const release = call.readReleaseMetadata(true, &owner);

        // The picture is given up after the transfer's inactivity limit, far within its total limit;
        // the other values are read.
        qint64 const elapsed = clock.elapsed();
        QVERIFY2(elapsed < 4 * 10000, qPrintable(QString::number(elapsed)));
        // The key itself must be absent; an empty list under it would fail.
        QVERIFY(!release.contains(TagItemType::Artwork));
        QCOMPARE(release.value(TagItemType::Album).size(), 1);
        QCOMPARE(call.trackElements().size(), 1);
        Settings::remove(ImageHandler::preferredArtworkSizeSetting);
    }

    void releaseGroupExchange()
    {
        server.setBehaviour(ReleaseGroupLookupApiCall::commandIdentifier,
                            lookupBehaviour(R"({"document": "release-group.xml"})"));
        DbAlbumGroup group;
        group.id = 7001;
        ReleaseGroupLookupApiCall call(&group);
        call.execute_E(nullptr);
        QJsonArray const requests = server.apiRequests();
        QCOMPARE(requests.size(), 1);
        QVERIFY2(requests.at(0)[QStringLiteral("fault")].isNull(),
                 qPrintable(requests.at(0)[QStringLiteral("fault")].toString()));
        // The call fills the group it was given by pointer, so the result is read from there.
        QCOMPARE(group.albums.size(), 4);

        // A failed exchange leaves the group without releases, so that it is asked again.
        DbAlbumGroup other;
        server.setBehaviour(ReleaseGroupLookupApiCall::commandIdentifier, lookupBehaviour(R"({"mode": "status", "status": 503})"));
        ReleaseGroupLookupApiCall failing(&other);
        QVERIFY_EXCEPTION_THROWN(failing.execute_E(nullptr), Exception);
        QVERIFY(other.albums.isEmpty());
        // A release that was created as a child of the group before the failure would show here
        // even if it never got into albums.
        QVERIFY(other.children().isEmpty());
    }
};

BRINDLE_TEST(TestMetadataLookups)
#include "TestMetadataLookups.moc"
