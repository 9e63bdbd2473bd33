/*
 * Runs album image downloads against a loopback server and checks which variant is chosen, which
 * addresses end in an exception and which artwork tag items come out. The generated PNGs are named
 * after their side in pixels, so the size of a returned picture tells which file it came from. The
 * server's hit counts tell what was asked for; they go on counting from row to row, so the tests
 * compare them with counts taken beforehand. Such a comparison needs an empty image cache, which
 * is why the cache is cleared before each data row.
 */
#include "tests/support/TestSupport.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbAlbumImage.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/network/ImageDownloader.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "tests/support/LoopbackServer.h"

#include <QtTest/QtTest>

#include <climits>
#include <memory>

namespace {

// One variant: the picture's file on the server (or a whole address) and the declared size.
struct Variant
{
    // Relative to "/files/" on the server, unless it starts with "HTTPS".
    QString file;
    // -1 in both width and height stands for a size the database does not know.
    int width;
    int height;
};

} // namespace

// Needed to carry the list through a QTest data column. The macro has to stand outside any
// namespace and before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(QList<Variant>)

// Downloads of the online database's artwork from the loopback server's files.
class TestArtworkDownload : public QObject
{
    Q_OBJECT

    LoopbackServer server;

    // Turns the short names of the data rows into addresses. A plain "p500.png" becomes the http
    // address of "/files/p500.png", while "HTTPS/files/p500.png" already has its path and only
    // gets the https base in front.
    QString address(QString const& file) const
    {
        // "HTTPS/..." names the file on the https port, by the name "localhost".
        if (file.startsWith(QLatin1String("HTTPS")))
            return QString(file).replace(QStringLiteral("HTTPS"), server.https(QString()))
                .replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        return server.http(QStringLiteral("/files/") + file);
    }

    DbAlbumImage imageOf(QList<Variant> const& variants, DbAlbumImageType type = DbAlbumImageType::FrontCover,
                         QString const& provider = QString()) const
    {
        DbAlbumImage image;
        image.type = type;
        image.provider = provider;
        // The first file's name goes into the comment, so that tagItems can tell from an item's
        // description which image it was made of.
        image.comment = QStringLiteral("comment of %1").arg(variants.isEmpty() ? QString() : variants.first().file);
        for (Variant const& variant : variants) {
            DbAlbumImage::ImageVersion version;
            version.url = address(variant.file);
            version.width = variant.width;
            version.height = variant.height;
            image.versions << version;
        }
        return image;
    }

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        // An empty string means that the server is running. Otherwise QFAIL ends this function,
        // and QtTest then runs none of the tests.
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        for (int const size : {16, 250, 300, 500, 600, 1200})
            TestSupport::writeFile(server.fileRoot() + QStringLiteral("/p%1.png").arg(size),
                                   TestSupport::imageBytes(Qt::darkCyan, "PNG", size, size));
        TestSupport::writeFile(server.fileRoot() + QStringLiteral("/huge-header.png"),
                               TestSupport::readFile(TestSupport::dataPath(QStringLiteral("server/huge-header.png"))));
        // The tests compare sizes of returned pictures with those of the files, so this setting is
        // fixed here and not left to its default.
        Settings::setValue(ImageHandler::reprocessDownloadedArtworkSetting, false);
    }

    // QtTest calls this before every data row, not just once for each test function.
    void init() { ImageDownloader::clearCache(); }

    void cleanupTestCase() { server.stop(); }

    void download_data()
    {
        QTest::addColumn<QSize>("wish");
        QTest::addColumn<QList<Variant>>("variants");
        QTest::addColumn<int>("side"); // of the picture returned; 0 for none
        QTest::addColumn<QStringList>("fetched"); // files asked for once each
        QTest::addColumn<QStringList>("failed"); // files recorded as useless
        QSize const wish(500, 500);
        // With a wish of 500, both 500 and 1200 are large enough, and the smaller of them is
        // expected.
        QTest::newRow("the smallest large enough")
            << wish << QList<Variant>{{"p250.png", 250, 250}, {"p500.png", 500, 500}, {"p1200.png", 1200, 1200}} << 500
            << QStringList{"p500.png"} << QStringList();
        // The 250 is known to be too small, so the variant of unknown size is tried. It turns out
        // to be 300, which is still accepted.
        QTest::newRow("unknown size when none is large enough")
            << wish << QList<Variant>{{"p250.png", 250, 250}, {"p300.png", -1, -1}} << 300 << QStringList{"p300.png"}
            << QStringList();
        QTest::newRow("fallback to the only one") << wish << QList<Variant>{{"p250.png", 250, 250}} << 250
                                                  << QStringList{"p250.png"} << QStringList();
        // Declared as 600 but really 300: the declared size decides the choice, and the smaller
        // picture is returned without being recorded as failed.
        QTest::newRow("smaller than declared")
            << wish << QList<Variant>{{"p300.png", 600, 600}} << 300 << QStringList{"p300.png"} << QStringList();
        // Any int arithmetic on these sides, such as their product, would overflow.
        QTest::newRow("declared at INT_MAX")
            << wish << QList<Variant>{{"p300.png", INT_MAX, INT_MAX}} << 300 << QStringList{"p300.png"} << QStringList();
        QTest::newRow("too small to use") << wish << QList<Variant>{{"p16.png", -1, -1}} << 0 << QStringList{"p16.png"}
                                          << QStringList{"p16.png"};
        // The declared 600 satisfies the wish, so p16.png comes first. Its real 16 pixels make it
        // useless, and the 250 is used although it is below the wish.
        QTest::newRow("a useless one, then the next")
            << wish << QList<Variant>{{"p16.png", 600, 600}, {"p250.png", 250, 250}} << 250
            << QStringList{"p16.png", "p250.png"} << QStringList{"p16.png"};
        QTest::newRow("no versions") << wish << QList<Variant>() << 0 << QStringList() << QStringList();
        QTest::newRow("no wish: unknown size first")
            << QSize(-1, -1) << QList<Variant>{{"p1200.png", 1200, 1200}, {"p250.png", -1, -1}} << 250
            << QStringList{"p250.png"} << QStringList();
        QTest::newRow("no wish: the largest")
            << QSize(-1, -1) << QList<Variant>{{"p250.png", 250, 250}, {"p1200.png", 1200, 1200}} << 1200
            << QStringList{"p1200.png"} << QStringList();
        // No file is listed as fetched, because the test would look up the hits under
        // "/files/HTTPS/...", which is not the path requested. This row checks the picture alone.
        QTest::newRow("localhost over https") << wish << QList<Variant>{{"HTTPS/files/p500.png", 500, 500}} << 500
                                              << QStringList() << QStringList();
    }

    void download()
    {
        QFETCH(QSize, wish);
        QFETCH(QList<Variant>, variants);
        QFETCH(int, side);
        QFETCH(QStringList, fetched);
        QFETCH(QStringList, failed);
        DbAlbumImage const image = imageOf(variants);
        QMap<QString, int> before;
        for (QString const& file : fetched)
            before[file] = server.hits(QStringLiteral("/files/") + file);

        CodedImage const picture = image.download_E(wish);

        // When nothing usable is found, download_E returns an empty picture of size -1 x -1 and
        // does not throw, unlike the cases in refused.
        QCOMPARE(picture.size(), side ? QSize(side, side) : QSize(-1, -1));
        QCOMPARE(picture.data().isEmpty(), side == 0);
        for (QString const& file : fetched)
            QCOMPARE(server.hits(QStringLiteral("/files/") + file) - before.value(file), 1);
        // The record holds whole addresses, so the short names are expanded in the same way as in
        // imageOf.
        QSet<QString> failedUrls;
        for (QString const& file : failed)
            failedUrls.insert(address(file));
        QCOMPARE(image.failedUrls, failedUrls);
        // What failed is not tried again by a later download of the same image.
        if (!failed.isEmpty()) {
            int const hits = server.hits(QStringLiteral("/files/") + failed.first());
            // Without this, unchanged hits could come from the cache and would say nothing about
            // the image's own record of failures.
            ImageDownloader::clearCache();
            image.download_E(wish);
            QCOMPARE(server.hits(QStringLiteral("/files/") + failed.first()), hits);
        }
    }

    void refused_data()
    {
        QTest::addColumn<QString>("url");
        // This picture exists, written by initTestCase, so the exception is not due to a missing
        // file.
        QTest::newRow("file") << QStringLiteral("file://%1/p500.png");
        QTest::newRow("qrc") << "qrc:/icons/appIcon.png";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
        // Decoded, that would be 400 million pixels, or 1.6 GB at four bytes each.
        QTest::newRow("a header of 20,000 x 20,000") << "huge-header.png";
        QTest::newRow("not found") << "missing.png";
    }

    void refused()
    {
        QFETCH(QString, url);
        DbAlbumImage image;
        DbAlbumImage::ImageVersion version;
        // The file address has both a placeholder and a colon, so the placeholder is looked for
        // first. Other entries with a colon are used as they are, and the rest are files on the
        // server.
        if (url.contains(QStringLiteral("%1")))
            version.url = url.arg(server.fileRoot());
        else
            version.url = url.contains(QLatin1Char(':')) ? url : server.http(QStringLiteral("/files/") + url);
        image.versions << version;
        QVERIFY_EXCEPTION_THROWN(image.download_E(QSize(500, 500)), Exception);
    }

    void tagItems_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QSize>("wish");
        QTest::addColumn<QStringList>("images"); // type:provider:file
        QTest::addColumn<QList<int>>("sides");
        QTest::addColumn<QStringList>("untouched");
        QSize const wish(500, 500);
        // 600 meets the wish of 500, so the 1200 behind it must not be requested at all.
        QTest::newRow("the first large enough ends the search")
            << 1 << "" << wish << QStringList{"1:a:p600.png", "1:a:p1200.png"} << QList<int>{600}
            << QStringList{"p1200.png"};
        // Both front covers are below 2000 and both are loaded, 500 being the better. The 1200 is
        // of another type and does not count.
        QTest::newRow("the largest when none is large enough")
            << 1 << "" << QSize(2000, 2000) << QStringList{"1:a:p250.png", "2:a:p1200.png", "1:a:p500.png"}
            << QList<int>{500} << QStringList{"p1200.png"};
        // The size does not end the search here: the 250 is kept although it is below the wish,
        // and the 1200 follows it.
        QTest::newRow("every leaflet page in order")
            << 3 << "" << wish << QStringList{"3:a:p250.png", "2:a:p500.png", "3:a:p1200.png"}
            << QList<int>{250, 1200} << QStringList{"p500.png"};
        // An empty provider, as in the rows above, accepts images of provider "a" too; "b" leaves
        // only the second image.
        QTest::newRow("of the provider only") << 1 << "b" << wish << QStringList{"1:a:p1200.png", "1:b:p250.png"}
                                              << QList<int>{250} << QStringList{"p1200.png"};
        // The exception of a failed download does not get out to the caller; the list is just
        // empty.
        QTest::newRow("a failing download") << 1 << "" << wish << QStringList{"1:a:missing.png"} << QList<int>()
                                            << QStringList();
        QTest::newRow("no images") << 1 << "" << wish << QStringList() << QList<int>() << QStringList();
    }

    void tagItems()
    {
        QFETCH(int, type);
        QFETCH(QString, provider);
        QFETCH(QSize, wish);
        QFETCH(QStringList, images);
        QFETCH(QList<int>, sides);
        QFETCH(QStringList, untouched);
        QList<DbAlbumImage> list;
        for (QString const& entry : images) {
            QStringList const parts = entry.split(QLatin1Char(':'));
            // The size is declared as unknown, so only the downloaded picture can show whether it
            // is large enough.
            list << imageOf({{parts.at(2), -1, -1}}, DbAlbumImageType(parts.at(0).toInt()), parts.at(1));
        }
        QMap<QString, int> before;
        for (QString const& file : untouched)
            before[file] = server.hits(QStringLiteral("/files/") + file);

        // As parent of the items it deletes them at the end of the function, also when a failed
        // check returns early.
        QObject owner;
        QList<TagItem*> const items =
            ImageHandler::downloadArtworkTagItems(list, DbAlbumImageType(type), provider, wish, &owner);

        // Has to come before the loop, since sides is indexed by the item's position there.
        QCOMPARE(items.size(), sides.size());
        ArtworkTagType const expectedType = type == 3 ? ArtworkTagType::LeafletPage : ArtworkTagType::FrontCover;
        for (int i = 0; i < items.size(); ++i) {
            auto const* item = dynamic_cast<ArtworkTagItem const*>(items.at(i));
            QVERIFY(item);
            QCOMPARE(item->parent(), &owner);
            QCOMPARE(item->image.size(), QSize(sides.at(i), sides.at(i)));
            QCOMPARE(item->artworkType, expectedType);
            // Works because each file is named after its side: 600 gives "comment of p600.png".
            QCOMPARE(item->description, QStringLiteral("comment of p%1.png").arg(sides.at(i)));
        }
        for (QString const& file : untouched)
            QCOMPARE(server.hits(QStringLiteral("/files/") + file), before.value(file));
    }
};

BRINDLE_TEST(TestArtworkDownload)
#include "TestArtworkDownload.moc"
