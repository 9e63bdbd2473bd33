#include "tests/support/TestSupport.h"

#include "app/tools/FileSystemPreviewWidget.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/FileSystemCase.h"
#include "facetkit/util/ColorUtil.h"
#include "tests/support/AppTestUtil.h"

#include <QtTest/QtTest>

namespace {

// The tree as "text(children...)" with a "*" after expanded items and "!" after highlighted ones.
QString dump(QTreeWidgetItem const* item)
{
    QString text = item->text(0);
    if (item->isExpanded() && item->childCount() > 0)
        text += QLatin1Char('*');
    if (item->data(0, Qt::BackgroundRole).isValid())
        text += QLatin1Char('!');
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children.append(dump(item->child(i)));
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text;
}

QString dump(FileSystemPreviewWidget const& widget)
{
    QStringList top;
    for (int i = 0; i < widget.topLevelItemCount(); ++i)
        top.append(dump(widget.topLevelItem(i)));
    return top.join(QLatin1Char(','));
}

QTreeWidgetItem* find(FileSystemPreviewWidget const& widget, QString const& text)
{
    QList<QTreeWidgetItem*> const items = widget.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

class TestFileSystemPreviewWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    void cleanup() { FileSystemCase::overrideCaseSensitivity(-1); }

    void trees_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("caseSensitivity");
        QTest::addColumn<QString>("tree");
        QStringList const three{"A/x.mp3", "A/b/y.flac", "z.png"};
        QTest::newRow("root") << three << "C:/Music" << int(Qt::CaseSensitive)
                              << "C:/Music*(A*(b*(y.flac),x.mp3),z.png)";
        QTest::newRow("no root") << three << "" << int(Qt::CaseSensitive) << "A*(b*(y.flac),x.mp3),z.png";
        QTest::newRow("same path twice") << QStringList{"A/x.mp3", "A/x.mp3"} << "" << int(Qt::CaseSensitive)
                                         << "A*(x.mp3,x.mp3)";
        QTest::newRow("case folded") << QStringList{"A/x.mp3", "a/y.mp3"} << "" << int(Qt::CaseInsensitive)
                                     << "A*(x.mp3,y.mp3)";
        QTest::newRow("case kept") << QStringList{"A/x.mp3", "a/y.mp3"} << "" << int(Qt::CaseSensitive)
                                   << "a*(y.mp3),A*(x.mp3)|A*(x.mp3),a*(y.mp3)";
        QTest::newRow("empty parts") << QStringList{"/A//x.mp3", "", "/"} << "" << int(Qt::CaseSensitive)
                                     << "A*(x.mp3)";
        QTest::newRow("absolute below root") << QStringList{"D:/x/y.mp3"} << "C:/Music" << int(Qt::CaseSensitive)
                                             << "C:/Music*(D:*(x*(y.mp3)))";
        QTest::newRow("only root") << QStringList{} << "/r" << int(Qt::CaseSensitive) << "/r";
        QTest::newRow("nothing") << QStringList{} << "" << int(Qt::CaseSensitive) << "";
    }

    void trees()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, root);
        QFETCH(int, caseSensitivity);
        QFETCH(QString, tree);
        FileSystemCase::overrideCaseSensitivity(caseSensitivity);
        FileSystemPreviewWidget widget;
        widget.setPreview(paths, root);
        // Where the locale decides the order of "a" and "A", either is right.
        QStringList const accepted = tree.split(QLatin1Char('|'));
        QVERIFY2(accepted.contains(dump(widget)), qPrintable(dump(widget)));
    }

    void icons()
    {
        FileSystemPreviewWidget widget;
        widget.setPreview({"notes.txt", "README", "COVER.PNG", "Track.FLAC", "f/a.mp3"}, QString());
        auto const iconKey = [&widget](QString const& text) { return find(widget, text)->icon(0).cacheKey(); };
        QCOMPARE(iconKey("notes.txt"), iconKey("README"));
        QVERIFY(iconKey("COVER.PNG") != iconKey("notes.txt"));
        QVERIFY(iconKey("Track.FLAC") != iconKey("notes.txt"));
        QVERIFY(iconKey("Track.FLAC") != iconKey("COVER.PNG"));
        QCOMPARE(iconKey("Track.FLAC"), iconKey("a.mp3"));
        QVERIFY(iconKey("f") != iconKey("a.mp3"));
    }

    void highlights()
    {
        FileSystemCase::overrideCaseSensitivity(Qt::CaseInsensitive);
        FileSystemPreviewWidget widget;
        QStringList const paths{"A/x.mp3", "A/x.mp3", "A/b/y.mp3", "/A//z.mp3"};
        widget.setPreview(paths, QStringLiteral("/root"));
        widget.highlightItem(QStringLiteral("a/X.MP3"), ColorUtil::warningColor);
        widget.highlightItem(QStringLiteral("A/b"), QColor(Qt::black));
        widget.highlightItem(QStringLiteral("A/z.mp3"), ColorUtil::warningColor);
        widget.highlightItem(QStringLiteral("/root"), ColorUtil::warningColor);
        QCOMPARE(dump(widget), QStringLiteral("/root*(A*(b*!(y.mp3),x.mp3!,x.mp3!,z.mp3))"));
        QTreeWidgetItem const* b = find(widget, "b");
        QCOMPARE(b->foreground(0).color(), QColor(Qt::white));
        QCOMPARE(find(widget, "x.mp3")->foreground(0).color(), QColor(Qt::black));
        widget.highlightItem(QStringLiteral("/A//z.mp3"), ColorUtil::warningColor);
        QVERIFY(find(widget, "z.mp3")->data(0, Qt::BackgroundRole).isValid());

        // Equal input keeps the highlights; any difference rebuilds without them.
        widget.setPreview(paths, QStringLiteral("/root"));
        QCOMPARE(dump(widget), QStringLiteral("/root*(A*(b*!(y.mp3),x.mp3!,x.mp3!,z.mp3!))"));
        widget.clearHighlights(widget.invisibleRootItem());
        QCOMPARE(dump(widget), QStringLiteral("/root*(A*(b*(y.mp3),x.mp3,x.mp3,z.mp3))"));
        widget.highlightItem(QStringLiteral("A/x.mp3"), ColorUtil::warningColor);
        widget.setPreview(paths, QStringLiteral("/other"));
        QCOMPARE(dump(widget), QStringLiteral("/other*(A*(b*(y.mp3),x.mp3,x.mp3,z.mp3))"));
        widget.clearPreview();
        QCOMPARE(widget.topLevelItemCount(), 0);
        QVERIFY(widget.paths().isEmpty());
    }

    void manyPathsOpenOnlyFolderParents()
    {
        QStringList paths;
        for (int i = 0; i < 101; ++i)
            paths.append(QStringLiteral("Artist/Album/track%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
        FileSystemPreviewWidget widget;
        widget.setPreview(paths, QStringLiteral("/r"));
        QVERIFY(widget.topLevelItem(0)->isExpanded());
        QVERIFY(find(widget, "Artist")->isExpanded());
        QVERIFY(!find(widget, "Album")->isExpanded());
        paths.removeLast();
        widget.setPreview(paths, QStringLiteral("/r"));
        QVERIFY(find(widget, "Album")->isExpanded());
    }
};

BRINDLE_TEST(TestFileSystemPreviewWidget)
#include "TestFileSystemPreviewWidget.moc"
