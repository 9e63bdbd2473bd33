/*
 * Checks how icons are found by name, drawn, cached and turned into URLs, against generated
 * pictures in a temporary directory and the icons in the program's resources. initTestCase()
 * writes the pictures, points the provider's static root list at both places and installs the
 * style icons. That setup runs once, while init() empties the provider's two static caches before
 * each test function and data row, so that no row is answered from what an earlier one left
 * behind.
 */
#include "basalkit/common/ByteArrayUtil.h"
#include "basalkit/messages/BufferedLogger.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

namespace {

// QImage::save() does not create folders, so the path is made first. A failing QVERIFY returns
// from this helper only: the test is marked as failed, but initTestCase() goes on with its next
// line.
void writeIcon(QString const& path, int size, QColor const& color)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

// The temporary directory is a member because the pictures in it must last as long as the tests:
// QTemporaryDir deletes its contents when it is destroyed.
class TestIconProvider : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // "plain" has two sizes; "both" has a plain size and a win variant of two other sizes.
        writeIcon(folder.filePath("plain/16.png"), 16, Qt::red);
        writeIcon(folder.filePath("plain/32.png"), 32, Qt::red);
        writeIcon(folder.filePath("both/24.png"), 24, Qt::red);
        // The colour tells which folder a picture came from: red for the plain files, blue for
        // win, green for mac. One pixel is then enough to see which variant was read.
        writeIcon(folder.filePath("both/win/16.png"), 16, Qt::blue);
        writeIcon(folder.filePath("both/win/32.png"), 32, Qt::blue);
        // A variant that must not be picked: neither its size of 48 nor its green may show up in
        // folderAndSizes().
        writeIcon(folder.filePath("both/mac/48.png"), 48, Qt::green);
        // The program's own root comes first; the fixture root after it.
        IconProvider::_iconRootPaths = QStringList{":/icons", folder.path()};
        StyleIcons::install();
    }

    void init()
    {
        IconProvider::_iconCache.clear();
        IconProvider::_iconUrlCache.clear();
    }

    void folderAndSizes()
    {
        QCOMPARE(IconProvider::iconFolderPath("plain"), folder.path() + "/plain");
        // The win subfolder takes precedence over the 24 pixel file lying directly in "both".
        QCOMPARE(IconProvider::iconFolderPath("both"), folder.path() + "/both/win");
        // The fixture has no "edit", so this name can only be answered by the first root.
        QCOMPARE(IconProvider::iconFolderPath("edit"), QStringLiteral(":/icons/edit"));
        QCOMPARE(IconProvider::iconFolderPath("nothing"), QString());

        // Sizes come from the chosen folder alone: 16 and 32 from win, without the 24 beside it or
        // the 48 of mac. The list is sorted by width since its order is not part of the check.
        QList<QSize> sizes = IconProvider::icon("both").availableSizes();
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
        QColor const color = IconProvider::icon("both").pixmap(16, 16).toImage().pixelColor(8, 8);
        QCOMPARE(color, QColor(Qt::blue));
    }

    // Read when first drawn, an icon draws as the icon of its files read at once does, at every
    // size and in every mode.
    void drawsAsItsFiles_data()
    {
        QTest::addColumn<int>("extent");
        QTest::addColumn<int>("mode");
        // 16 and 32 have a file, 24 has none, so the rows cover pictures used as they are as well
        // as scaled ones. Four extents in four modes make 16 rows.
        for (int extent : {16, 24, 32, 48}) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
                QTest::addRow("%d, mode %d", extent, int(mode)) << extent << int(mode);
        }
    }

    void drawsAsItsFiles()
    {
        QFETCH(int, extent);
        QFETCH(int, mode);
        QIcon eager;
        // Each file is added for Normal and Off only. The disabled, active and selected looks are
        // therefore derived from it when drawn, and the provider's icon has to arrive at the same
        // result.
        for (QString const& name : QDir(":/icons/edit").entryList(QDir::Files))
            eager.addFile(":/icons/edit/" + name, QSize(), QIcon::Normal, QIcon::Off);
        QIcon const icon = IconProvider::icon("edit");
        QSize const size(extent, extent);
        auto const iconMode = QIcon::Mode(mode);
        // The size is asked before either icon has drawn anything here, so it must be right
        // without a pixmap having been requested first.
        QCOMPARE(icon.actualSize(size, iconMode), eager.actualSize(size, iconMode));
        QCOMPARE(icon.pixmap(size, iconMode).toImage(), eager.pixmap(size, iconMode).toImage());
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels; without the fill the comparison below could fail
        // on random memory around the icon.
        drawn.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is compared.
            QPainter painter(&drawn);
            icon.paint(&painter, drawn.rect(), Qt::AlignCenter, iconMode);
        }
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            eager.paint(&painter, expected.rect(), Qt::AlignCenter, iconMode);
        }
        QCOMPARE(drawn, expected);
        auto const sorted = [](QList<QSize> sizes) {
            std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
            return sizes;
        };
        QCOMPARE(sorted(icon.availableSizes(iconMode)), sorted(eager.availableSizes(iconMode)));
    }

    void fallbacks_data()
    {
        QTest::addColumn<QString>("name");
        // None of these has a folder under :/icons: libraryIcons() checks that there are no more
        // folders than its list has names, and these four are not in it.
        for (char const* name : {"info", "warning", "error", "question"})
            QTest::newRow(name) << name;
    }

    // The message icons come from the style, silently.
    void fallbacks()
    {
        QFETCH(QString, name);
        BufferedLogger logger;
        QVERIFY(!IconProvider::icon(name.toUtf8().constData()).isNull());
        QCOMPARE(logger.events().size(), 0);
    }

    void missingIconWarnsOnce()
    {
        BufferedLogger logger;
        QVERIFY(IconProvider::icon("nothing").isNull());
        // The second lookup gives a null icon again but must add no second event.
        QVERIFY(IconProvider::icon("nothing").isNull());
        QCOMPARE(logger.events().size(), 1);
        QCOMPARE(logger.events().at(0).id(), IconProvider::iconNotFoundId);
        QCOMPARE(logger.events().at(0).type(), MessageType::Warning);
        QCOMPARE(logger.events().at(0).arguments(), QList<QVariant>{QStringLiteral("nothing")});
    }

    // A size with a file gives its resource path, any other a data URL of the icon drawn at that
    // size; the first answer for a name stays, whatever size is asked later.
    void urls()
    {
        QCOMPARE(IconProvider::iconUrl("edit", 16), QStringLiteral(":/icons/edit/16.png"));
        // The URL is cached by name without the size, so 24 still gets the 16 pixel path.
        QCOMPARE(IconProvider::iconUrl("edit", 24), QStringLiteral(":/icons/edit/16.png"));

        // Emptying the cache makes 24 the first size asked, which now decides the answer for
        // "edit".
        IconProvider::_iconUrlCache.clear();
        QString const url = IconProvider::iconUrl("edit", 24);
        QString const prefix = QStringLiteral("data:image/png;base64,");
        QVERIFY(url.startsWith(prefix));
        // Decoding the URL shows that the picture was really drawn at 24 pixels and is not the 16
        // pixel file passed on.
        QImage const image = QImage::fromData(ByteArrayUtil::fromBase64(url.mid(prefix.size())), "PNG");
        QCOMPARE(image.size(), QSize(24, 24));
        // 16 has a file, yet the data URL made for 24 is returned, because it came first.
        QCOMPARE(IconProvider::iconUrl("edit", 16), url);

        QVERIFY(IconProvider::iconUrl("info", 16).startsWith(prefix));
        QCOMPARE(IconProvider::iconUrl("nothing", 16), QString());
    }

    void extent_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("extent");
        // Both sides must exceed 1920 x 1080 for the large extent. 1920x1200 fails on its width,
        // 2560x1080 on its height, and an invalid size falls back to 24.
        QTest::newRow("1921x1081") << QSize(1921, 1081) << 32;
        QTest::newRow("2560x1440") << QSize(2560, 1440) << 32;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 24;
        QTest::newRow("1920x1200") << QSize(1920, 1200) << 24;
        QTest::newRow("2560x1080") << QSize(2560, 1080) << 24;
        QTest::newRow("1366x768") << QSize(1366, 768) << 24;
        QTest::newRow("no screen") << QSize() << 24;
    }

    void extent()
    {
        QFETCH(QSize, screen);
        QFETCH(int, extent);
        QCOMPARE(IconProvider::iconExtentForScreen(screen), extent);
    }

    // Every icon of the library is in the resources at 16 and 32 pixels.
    void libraryIcons()
    {
        QStringList const names{
            "add", "automatic", "brush", "calendar", "cell", "check", "checkAll", "clearSelection", "clock",
            "color", "column", "comment", "copy", "cut", "database", "disc", "down", "download", "dragDrop",
            "edit", "emptyStar", "exit", "file", "filter", "find", "folder", "fullStar", "harddisc",
            "horizontalArrow", "image", "internet", "invertSelection", "left", "list", "menu", "multiUser",
            "music", "open", "paste", "pause", "play", "redo", "refresh", "remove", "removeAll", "removeCell",
            "rename", "replace", "revert", "right", "row", "save", "saveAll", "selectAll", "settings",
            "sortAscending", "sortDescending", "stop", "stopHand", "subfolder", "tree", "undo", "up", "user",
            "verticalArrow", "zoom", "zoomIn", "zoomOut"};
        QCOMPARE(names.size(), 68);
        QStringList const variants{"file", "folder", "open", "subfolder"};
        // Faults are collected rather than checked one by one, so a single run names every icon
        // that is wrong.
        QStringList faults;
        for (QString const& name : names) {
            QString const folder = IconProvider::iconFolderPath(name);
            // "add" must be found in ":/icons/add", but "file" in ":/icons/file/win", as the four
            // names in variants have their pictures in a win subfolder.
            if (folder != ":/icons/" + name + (variants.contains(name) ? "/win" : ""))
                faults << name + ": folder " + folder;
            for (int size : {16, 32}) {
                QImage const image(QStringLiteral("%1/%2.png").arg(folder).arg(size));
                // An image that could not be loaded has the size 0 x 0, so this catches a missing
                // file as well as one of the wrong size.
                if (image.size() != QSize(size, size))
                    faults << QStringLiteral("%1: no %2 px picture").arg(name).arg(size);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        // Catches the opposite case, a folder in the resources that the list does not name. A new
        // icon needs an entry in names and a higher count above.
        QCOMPARE(QDir(":/icons").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), names.size());
    }
};

BRINDLE_TEST(TestIconProvider)
#include "TestIconProvider.moc"
