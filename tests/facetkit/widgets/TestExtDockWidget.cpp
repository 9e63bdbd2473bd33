/*
 * Draws a dock title bar into an image and finds the places of title and icon by colour. The title
 * is painted blue and the icon is plain red on white, so the first and last column of each colour
 * give its horizontal extent. Expected columns are worked out from the margin and icon size that
 * the dock's own style reports, which keeps the checks free of fixed pixel sizes.
 */
#include "facetkit/widgets/ExtDockWidget.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QPainter>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionDockWidget>

namespace {

bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }
// Blue is judged against the other channels and not by fixed limits, so paler, antialiased text
// edges still count: (150, 150, 255) passes, white does not.
bool isBlue(QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 60; }

// The first and last column holding a pixel that passes the test, or -1.
QPair<int, int> columnSpan(QImage const& image, bool (*test)(QRgb))
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (test(image.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestExtDockWidget : public QObject
{
    Q_OBJECT

private:
    // The dock's title bar drawn by its style into a white 240 x 24 image.
    QImage drawTitle(ExtDockWidget& dock, Qt::LayoutDirection direction)
    {
        QImage image(240, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setLayoutDirection(direction);
        QStyleOptionDockWidget option;
        // initFrom also takes the layout direction from the dock, while the direction argument
        // reaches the painter alone.
        option.initFrom(&dock);
        option.rect = image.rect();
        option.title = dock.windowTitle();
        QPalette palette = option.palette;
        palette.setColor(QPalette::WindowText, Qt::blue);
        option.palette = palette;
        dock.style()->drawControl(QStyle::CE_DockWidgetTitle, &option, &painter, &dock);
        return image;
    }

    int margin(ExtDockWidget& dock) { return dock.style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, &dock); }
    int iconSize(ExtDockWidget& dock) { return dock.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &dock); }

    QIcon redIcon()
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::red);
        return QIcon(pixmap);
    }

private slots:
    void titleWithoutIcon()
    {
        ExtDockWidget dock;
        dock.setWindowTitle(QStringLiteral("Tags"));
        QImage const image = drawTitle(dock, Qt::LeftToRight);
        int const m = margin(dock);
        QPair<int, int> const text = columnSpan(image, isBlue);
        QVERIFY2(text.first >= 2 * m && text.first <= 2 * m + 2, qPrintable(QString::number(text.first)));
        QCOMPARE(columnSpan(image, isRed).first, -1);
    }

    void iconBeforeTitle()
    {
        ExtDockWidget dock;
        dock.setWindowTitle(QStringLiteral("Tags"));
        dock.setIcon(redIcon());
        QImage const image = drawTitle(dock, Qt::LeftToRight);
        int const m = margin(dock);
        int const s = iconSize(dock);
        QCOMPARE(columnSpan(image, isRed), qMakePair(m, m + s - 1));
        // Centred vertically, one pixel low: rows 12 - s/2 + 1 ... of a 24-pixel bar.
        QVERIFY(isRed(image.pixel(m, (0 + 23) / 2 - s / 2 + 1)));
        // With a 16-pixel icon the row above is 11 - 8 + 1 = 4, so row 3 must still be clear and
        // row 4 is the first red one.
        QVERIFY(!isRed(image.pixel(m, (0 + 23) / 2 - s / 2)));
        QPair<int, int> const text = columnSpan(image, isBlue);
        QVERIFY2(text.first >= 2 * m + s && text.first <= 2 * m + s + 2, qPrintable(QString::number(text.first)));
    }

    void rightToLeft()
    {
        // Set before the dock is built, as the dock takes its direction from the application. The
        // guard restores it even when a failed check returns early, so later tests are not
        // mirrored.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        ExtDockWidget dock;
        dock.setWindowTitle(QStringLiteral("Tags"));
        dock.setIcon(redIcon());
        QImage const image = drawTitle(dock, Qt::RightToLeft);
        int const m = margin(dock);
        int const s = iconSize(dock);
        int const right = image.width() - 1;
        // For a margin of 2 and a 16-pixel icon, right is 239 and red spans columns 221 to 236;
        // the text must then end between 216 and 219.
        QCOMPARE(columnSpan(image, isRed), qMakePair(right - m - s, right - m - 1));
        QPair<int, int> const text = columnSpan(image, isBlue);
        QVERIFY2(text.second <= right - s - 2 * m && text.second >= right - s - 2 * m - 3,
                 qPrintable(QString::number(text.second)));
    }
};

BRINDLE_TEST(TestExtDockWidget)
#include "TestExtDockWidget.moc"
