// Makes the icons of the GUI library: each icon folder gets "16.png" and "32.png". Most pictures
// are taken from the public-domain Tango icon theme (Debian package tango-icon-theme); the others
// are drawn here in the same palette, some of them over a Tango picture.
//
// iconmaker TANGO_DIR OUTPUT_DIR
//   TANGO_DIR is the theme folder holding "16x16" and "32x32" (/usr/share/icons/Tango).

#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The Tango palette.
QColor const butter1("#fce94f"), butter2("#edd400"), butter3("#c4a000");
QColor const orange3("#ce5c00");
QColor const chameleon1("#8ae234"), chameleon2("#73d216"), chameleon3("#4e9a06");
QColor const sky1("#729fcf"), sky2("#3465a4"), sky3("#204a87");
QColor const chocolate1("#e9b96e"), chocolate3("#8f5902");
QColor const scarlet1("#ef2929"), scarlet2("#cc0000"), scarlet3("#a40000");
QColor const aluminium1("#eeeeec"), aluminium2("#d3d7cf"), aluminium3("#babdb6");
QColor const aluminium4("#888a85"), aluminium5("#555753"), aluminium6("#2e3436");

// Set by main before the first icon is made; tango() reads it on each call.
QString tangoDir;

// Loads one theme picture: "places/folder" at size 16 is read from "16x16/places/folder.png" below
// tangoDir. A missing file ends the program with code 1, so callers never have to check for a null
// image.
QImage tango(QString const& relativePath, int size)
{
    QString const path = QStringLiteral("%1/%2x%2/%3.png").arg(tangoDir).arg(size).arg(relativePath);
    QImage image(path);
    if (image.isNull()) {
        std::fprintf(stderr, "missing %s\n", qPrintable(path));
        std::exit(1);
    }
    // The same format as the canvas main() paints on, so pictures from either source are handled
    // alike afterwards.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A pen whose width is given in the units of the 32-pixel design but never thinner than a pixel.
QPen pen(QColor const& color, double width, double scale)
{
    // At 16 pixels the scale is 0.5, so the least width is 2 units: a pen of 1.5 becomes 2, which
    // is one pixel. At 32 pixels the least is 1 unit and 1.5 stays.
    QPen result(color, qMax(width, 1.0 / scale));
    result.setJoinStyle(Qt::RoundJoin);
    result.setCapStyle(Qt::RoundCap);
    return result;
}

using Drawing = std::function<void(QPainter&, int size, double scale)>;

// Draws a table of three by three cells with its middle cell, column or row tinted; any value but
// 0 and 1 means the row. The order matters: the fills come first, the inner lines cover their
// edges, and the outer frame covers the ends of the lines. The middle cell starts a third of the
// way in, at about (11.8, 12.5), and is about 8.3 by 7 units.
void drawGrid(QPainter& p, double scale, int highlight /*0 cell, 1 column, 2 row*/)
{
    QRectF const frame(3.5, 5.5, 25, 21);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(frame);
    p.setBrush(sky1);
    double const cw = frame.width() / 3, rh = frame.height() / 3;
    if (highlight == 0)
        p.drawRect(QRectF(frame.left() + cw, frame.top() + rh, cw, rh));
    else if (highlight == 1)
        p.drawRect(QRectF(frame.left() + cw, frame.top(), cw, frame.height()));
    else
        p.drawRect(QRectF(frame.left(), frame.top() + rh, frame.width(), rh));
    p.setPen(pen(aluminium4, 1.5, scale));
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(frame.left() + i * cw, frame.top()), QPointF(frame.left() + i * cw, frame.bottom()));
        p.drawLine(QPointF(frame.left(), frame.top() + i * rh), QPointF(frame.right(), frame.top() + i * rh));
    }
    p.setPen(pen(aluminium5, 2, scale));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
}

// Draws a red disc with a white X, meant to go over a finished picture. All measures follow from
// the radius: 7.5 gives a pen of 2.5 and arms reaching 3.375 along each axis, which keeps the X
// well inside the disc. The painter's pen and brush are left changed.
void drawCross(QPainter& p, double scale, QPointF const& centre, double radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(scarlet2);
    p.drawEllipse(centre, radius, radius);
    p.setPen(pen(Qt::white, radius / 3, scale));
    double const d = radius * 0.45;
    p.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
    p.drawLine(centre + QPointF(-d, d), centre + QPointF(d, -d));
}

// Fits the tick into the box: for one of 22 by 18 at (5, 7) it runs from (5, 16.9) down to (13.36,
// 25) and up to (27, 7). The strokes reach past the box by half the pen width, so callers leave a
// margin.
void drawCheck(QPainter& p, double scale, QRectF const& box, double width)
{
    QPainterPath path;
    path.moveTo(box.left(), box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.38, box.bottom());
    path.lineTo(box.right(), box.top());
    // Without this the painter would fill the open path as if it were closed.
    p.setBrush(Qt::NoBrush);
    // The same path is stroked twice: the dark pen is 2 units wider, so 1 unit of it stays visible
    // on each side as an outline.
    p.setPen(pen(chameleon3, width + 2, scale));
    p.drawPath(path);
    p.setPen(pen(chameleon2, width, scale));
    p.drawPath(path);
}

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The angle
// starts at -90 degrees, which is straight up because y grows downwards: around (16, 17) with an
// outer radius of 14 the first corner is (16, 3).
QPolygonF star(QPointF const& centre, double outer, double inner)
{
    QPolygonF polygon;
    for (int i = 0; i < 10; ++i) {
        double const angle = -M_PI / 2 + i * M_PI / 5;
        double const r = i % 2 == 0 ? outer : inner;
        polygon << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    return polygon;
}

void drawDoubleArrow(QPainter& p, double scale, bool horizontal)
{
    QPolygonF arrow;
    // Pointing along x, from 3 to 29, centred on y = 16.
    arrow << QPointF(3, 16) << QPointF(11, 8) << QPointF(11, 13) << QPointF(21, 13) << QPointF(21, 8)
          << QPointF(29, 16) << QPointF(21, 24) << QPointF(21, 19) << QPointF(11, 19) << QPointF(11, 24);
    if (!horizontal) {
        // Swapping x and y mirrors the arrow at the diagonal. It is centred on 16 in both
        // directions, so the vertical one stays centred too and also runs from 3 to 29.
        for (QPointF& point : arrow)
            point = QPointF(point.y(), point.x());
    }
    p.setPen(pen(sky3, 1.5, scale));
    // The gradient runs along that same diagonal, so both arrows are shaded alike.
    QLinearGradient gradient(0, 0, 32, 32);
    gradient.setColorAt(0, sky1);
    gradient.setColorAt(1, sky2);
    p.setBrush(gradient);
    p.drawPolygon(arrow);
}

// Only the lengths of the bars depend on the order: 5, 9, 13, 17 from top to bottom when
// ascending, 17, 13, 9, 5 when descending. The bars start at x = 13 and so clear the arrow, whose
// head ends at x = 12.
void drawSort(QPainter& p, double scale, bool ascending)
{
    p.setPen(Qt::NoPen);
    p.setBrush(aluminium5);
    for (int i = 0; i < 4; ++i) {
        int const length = ascending ? 5 + 4 * i : 17 - 4 * i;
        p.drawRect(QRectF(13, 5 + 6 * i, length, 3.5));
    }
    // The arrow points in the direction of growth.
    QPolygonF arrow;
    arrow << QPointF(7, 27) << QPointF(2, 20) << QPointF(5.5, 20) << QPointF(5.5, 4) << QPointF(8.5, 4)
          << QPointF(8.5, 20) << QPointF(12, 20);
    p.setPen(pen(sky3, 1, scale));
    p.setBrush(sky2);
    p.drawPolygon(arrow);
}

// The size picks which theme picture is loaded, not how large it appears. The painter's scale
// applies to the target as well: one of 20 by 20 units covers 10 by 10 pixels in the small icon.
// The smoothing matters because the picture is resampled here, and the hint stays set on the
// painter.
void drawTangoScaled(QPainter& p, QString const& name, int size, QRectF const& target)
{
    QImage const image = tango(name, size);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // target is given in the units of the 32-pixel design.
    p.drawImage(target, image);
}

// Maps each icon name to the function that paints it. Coordinates are in the 32-unit design, since
// main() has already scaled the painter; the scale is passed on only for the least pen width, and
// the pixel size only for loading theme pictures. The functions run after this one has returned,
// so they must not hold references to its locals. A name must not also stand in the table of taken
// icons, which main() looks up first.
QMap<QString, Drawing> drawings()
{
    QMap<QString, Drawing> d;
    d["cell"] = [](QPainter& p, int, double s) { drawGrid(p, s, 0); };
    d["column"] = [](QPainter& p, int, double s) { drawGrid(p, s, 1); };
    d["row"] = [](QPainter& p, int, double s) { drawGrid(p, s, 2); };
    d["removeCell"] = [](QPainter& p, int, double s) {
        drawGrid(p, s, 0);
        drawCross(p, s, QPointF(23, 23), 7.5);
    };
    d["check"] = [](QPainter& p, int, double s) { drawCheck(p, s, QRectF(5, 7, 22, 18), 4); };
    d["checkAll"] = [](QPainter& p, int, double s) {
        for (int i = 0; i < 2; ++i) {
            // The boxes start at (3.5, 3.5) and (12.5, 15.5). They overlap, and the second lies in
            // front because it is drawn later.
            QRectF const box(3.5 + 9 * i, 3.5 + 12 * i, 15, 15);
            // Set again in each round because drawCheck leaves its own pen and no brush behind.
            p.setPen(pen(aluminium5, 1.5, s));
            p.setBrush(Qt::white);
            p.drawRect(box);
            drawCheck(p, s, box.adjusted(3, 4, -3, -3), 2.5);
        }
    };
    d["clock"] = [](QPainter& p, int, double s) {
        // The gradient's centre lies up and left of the clock's, which puts the bright spot there.
        QRadialGradient gradient(QPointF(13, 12), 16);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, aluminium2);
        p.setPen(pen(aluminium5, 2, s));
        p.setBrush(gradient);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(pen(aluminium4, 1.2, s));
        // Steps of three hours give four marks, at 12, 3, 6 and 9.
        for (int i = 0; i < 12; i += 3) {
            double const angle = i * M_PI / 6;
            // Sine for x and minus cosine for y make the angle run clockwise from the top: i = 3
            // is 90 degrees and gives a mark from (26, 16) to (27.5, 16).
            p.drawLine(QPointF(16 + 10 * std::sin(angle), 16 - 10 * std::cos(angle)),
                       QPointF(16 + 11.5 * std::sin(angle), 16 - 11.5 * std::cos(angle)));
        }
        p.setPen(pen(aluminium6, 2.2, s));
        p.drawLine(QPointF(16, 16), QPointF(16, 7));
        p.drawLine(QPointF(16, 16), QPointF(22, 19));
        // The hub comes last, to cover the point where the hands meet.
        p.setPen(Qt::NoPen);
        p.setBrush(scarlet2);
        p.drawEllipse(QPointF(16, 16), 1.8, 1.8);
    };
    d["database"] = [](QPainter& p, int, double s) {
        QLinearGradient gradient(4, 0, 28, 0);
        gradient.setColorAt(0, sky2);
        gradient.setColorAt(0.4, sky1);
        gradient.setColorAt(1, sky2);
        QPainterPath body;
        body.moveTo(5, 8);
        body.lineTo(5, 25);
        // The arc starts at (5, 25), where the line before it ended, so no extra segment appears.
        // Positive angles run counter-clockwise, so it passes the bottom and ends at (27, 25).
        body.arcTo(QRectF(5, 21, 22, 8), 180, 180);
        body.lineTo(27, 8);
        body.closeSubpath();
        p.setPen(pen(sky3, 1.5, s));
        p.setBrush(gradient);
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        // Unlike arcTo above, drawArc counts in sixteenths of a degree. From 180 over another 180
        // degrees is the lower half of the ellipse, the visible front of a ring.
        p.drawArc(QRectF(5, 10, 22, 8), 180 * 16, 180 * 16);
        p.drawArc(QRectF(5, 15.5, 22, 8), 180 * 16, 180 * 16);
        // The lid is drawn last and centred on y = 8, the top of the body, so it hides the body's
        // straight upper edge.
        p.setBrush(sky1.lighter(120));
        p.drawEllipse(QRectF(5, 4, 22, 8));
    };
    d["download"] = [](QPainter& p, int, double s) {
        p.setPen(pen(aluminium5, 1.5, s));
        p.setBrush(aluminium2);
        QPolygonF tray;
        tray << QPointF(3, 20) << QPointF(3, 28) << QPointF(29, 28) << QPointF(29, 20) << QPointF(25, 20)
             << QPointF(25, 24) << QPointF(7, 24) << QPointF(7, 20);
        p.drawPolygon(tray);
        // Drawn after the tray so that it lies in front. Its tip at y = 22 ends between the side
        // walls, above the tray's floor at y = 24.
        QPolygonF arrow;
        arrow << QPointF(12, 3) << QPointF(20, 3) << QPointF(20, 12) << QPointF(25, 12) << QPointF(16, 22)
              << QPointF(7, 12) << QPointF(12, 12);
        p.setPen(pen(chameleon3, 1.5, s));
        QLinearGradient gradient(0, 3, 0, 22);
        gradient.setColorAt(0, chameleon1);
        gradient.setColorAt(1, chameleon2);
        p.setBrush(gradient);
        p.drawPolygon(arrow);
    };
    d["dragDrop"] = [](QPainter& p, int, double s) {
        QPen dashed = pen(aluminium5, 1.5, s);
        // Dash lengths count in pen widths, so 2 means 3 units at a width of 1.5.
        dashed.setDashPattern({2, 2});
        // The round caps from pen() would lengthen each dash by half a pen width at both ends and
        // shrink the gaps from 3 units to 1.5.
        dashed.setCapStyle(Qt::FlatCap);
        p.setPen(dashed);
        // This is sky1 with an alpha of 80 out of 255.
        p.setBrush(QColor(114, 159, 207, 80));
        p.drawRect(QRectF(3.5, 3.5, 17, 14));
        QPolygonF cursor;
        cursor << QPointF(14, 11) << QPointF(14, 29) << QPointF(18.5, 24.5) << QPointF(21.5, 30.5)
               << QPointF(24.5, 29) << QPointF(21.5, 23) << QPointF(27.5, 23);
        p.setPen(pen(Qt::black, 1.5, s));
        p.setBrush(Qt::white);
        p.drawPolygon(cursor);
    };
    // Uses the same corners and outline pen as "fullStar", so the two can replace each other
    // without the shape moving. Keep them in step.
    d["emptyStar"] = [](QPainter& p, int, double s) {
        p.setPen(pen(butter3, 2, s));
        // Filled with white rather than left open, so the star looks empty on a dark background
        // too.
        p.setBrush(Qt::white);
        p.drawPolygon(star(QPointF(16, 17), 14, 6));
    };
    d["fullStar"] = [](QPainter& p, int, double s) {
        QLinearGradient gradient(0, 3, 0, 30);
        gradient.setColorAt(0, butter1);
        gradient.setColorAt(1, butter2);
        p.setPen(pen(butter3, 2, s));
        p.setBrush(gradient);
        p.drawPolygon(star(QPointF(16, 17), 14, 6));
    };
    d["filter"] = [](QPainter& p, int, double s) {
        QPolygonF funnel;
        funnel << QPointF(3, 5) << QPointF(29, 5) << QPointF(19, 17) << QPointF(19, 28) << QPointF(13, 24)
               << QPointF(13, 17);
        QLinearGradient gradient(3, 0, 29, 0);
        gradient.setColorAt(0, sky1);
        gradient.setColorAt(1, sky2);
        p.setPen(pen(sky3, 2, s));
        p.setBrush(gradient);
        p.drawPolygon(funnel);
    };
    d["horizontalArrow"] = [](QPainter& p, int, double s) { drawDoubleArrow(p, s, true); };
    d["verticalArrow"] = [](QPainter& p, int, double s) { drawDoubleArrow(p, s, false); };
    d["invertSelection"] = [](QPainter& p, int, double s) {
        QRectF const frame(4.5, 4.5, 23, 23);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(frame);
        p.setBrush(sky1);
        // Two opposite quarters of 11.5 units each, meeting in the middle at (16, 16); the frame
        // and the dividing lines then go over their edges.
        p.drawRect(QRectF(4.5, 4.5, 11.5, 11.5));
        p.drawRect(QRectF(16, 16, 11.5, 11.5));
        p.setPen(pen(aluminium5, 2, s));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
        p.setPen(pen(aluminium4, 1, s));
        p.drawLine(QPointF(16, 4.5), QPointF(16, 27.5));
        p.drawLine(QPointF(4.5, 16), QPointF(27.5, 16));
    };
    d["list"] = [](QPainter& p, int, double) {
        for (int i = 0; i < 4; ++i) {
            double const y = 5 + 6.5 * i;
            p.setPen(Qt::NoPen);
            p.setBrush(sky2);
            p.drawRect(QRectF(3, y, 4.5, 4.5));
            p.setBrush(aluminium5);
            // An offset of 1 centres the bar, 2.5 high, beside the square, which is 4.5 high.
            p.drawRect(QRectF(10, y + 1, 19, 2.5));
        }
    };
    d["menu"] = [](QPainter& p, int, double s) {
        // The round caps add half the pen width at each end, so the bars reach from 4 to 28.
        p.setPen(pen(aluminium6, 4, s));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(6, 8 + 8 * i), QPointF(26, 8 + 8 * i));
    };
    d["removeAll"] = [](QPainter& p, int, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(aluminium4);
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(3, 4 + 6.5 * i, 20, 3));
        // Drawn last, over the right ends of the rows.
        drawCross(p, s, QPointF(22, 21), 9);
    };
    d["rename"] = [](QPainter& p, int, double s) {
        p.setPen(pen(aluminium5, 1.5, s));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 9.5, 27, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(aluminium6);
        p.drawRect(QRectF(6, 14, 5, 4));
        p.drawRect(QRectF(12.5, 14, 5, 4));
        p.setPen(pen(sky3, 2, s));
        p.drawLine(QPointF(21, 6), QPointF(21, 26));
        p.drawLine(QPointF(18.5, 6), QPointF(23.5, 6));
        p.drawLine(QPointF(18.5, 26), QPointF(23.5, 26));
    };
    d["sortAscending"] = [](QPainter& p, int, double s) { drawSort(p, s, true); };
    d["sortDescending"] = [](QPainter& p, int, double s) { drawSort(p, s, false); };
    d["tree"] = [](QPainter& p, int, double s) {
        p.setPen(pen(aluminium5, 1.5, s));
        // The connecting lines come first so that the boxes cover their ends. The branches at y =
        // 16 and y = 24 meet the middle of the two lower boxes.
        p.drawLine(QPointF(8, 10), QPointF(8, 24));
        p.drawLine(QPointF(8, 16), QPointF(17, 16));
        p.drawLine(QPointF(8, 24), QPointF(17, 24));
        // Capturing by reference is fine here because the helper is used only within this call.
        auto node = [&](QRectF const& r, QColor const& fill) {
            p.setPen(pen(sky3, 1.5, s));
            p.setBrush(fill);
            p.drawRect(r);
        };
        node(QRectF(3.5, 3.5, 9, 7), sky2);
        node(QRectF(17.5, 12.5, 11, 7), sky1);
        node(QRectF(17.5, 20.5, 11, 7), sky1);
    };
    d["user"] = [](QPainter& p, int, double s) {
        QPainterPath body;
        body.moveTo(5, 30);
        body.cubicTo(5, 19, 10, 17, 16, 17);
        body.cubicTo(22, 17, 27, 19, 27, 30);
        body.closeSubpath();
        QLinearGradient shirt(0, 17, 0, 30);
        shirt.setColorAt(0, sky1);
        shirt.setColorAt(1, sky2);
        p.setPen(pen(sky3, 1.5, s));
        p.setBrush(shirt);
        p.drawPath(body);
        QRadialGradient face(QPointF(14, 8), 8);
        face.setColorAt(0, chocolate1.lighter(120));
        face.setColorAt(1, chocolate1);
        p.setPen(pen(chocolate3, 1.5, s));
        p.setBrush(face);
        p.drawEllipse(QPointF(16, 10), 6.5, 7);
    };
    // Drawn over Tango pictures.
    d["revert"] = [](QPainter& p, int size, double) {
        // The full target of 32 units matches the loaded picture pixel for pixel at both sizes, so
        // this one needs no smoothing; the smaller overlay does.
        p.drawImage(QRectF(0, 0, 32, 32), tango("mimetypes/text-x-generic", size));
        drawTangoScaled(p, "actions/edit-undo", size, QRectF(12, 12, 20, 20));
    };
    d["saveAll"] = [](QPainter& p, int size, double) {
        // The second copy overlaps the first and hides part of it, so the order decides which one
        // is in front.
        drawTangoScaled(p, "actions/document-save", size, QRectF(0, 0, 22, 22));
        drawTangoScaled(p, "actions/document-save", size, QRectF(9, 9, 23, 23));
    };
    d["subfolder"] = [](QPainter& p, int size, double) {
        p.drawImage(QRectF(0, 0, 32, 32), tango("places/folder", size));
        // Starts at 14 and is 18 wide, so it ends flush with the lower right corner.
        drawTangoScaled(p, "places/folder", size, QRectF(14, 14, 18, 18));
    };
    // A local helper for the two zoom icons, which differ only in the upright stroke. The lambdas
    // below hold it by value because they are called after this function has ended.
    auto zoom = [](QPainter& p, int size, double s, bool in) {
        p.drawImage(QRectF(0, 0, 32, 32), tango("actions/system-search", size));
        QPointF const centre(13, 13);
        p.setPen(pen(sky3, 3, s));
        p.drawLine(centre + QPointF(-5, 0), centre + QPointF(5, 0));
        if (in)
            p.drawLine(centre + QPointF(0, -5), centre + QPointF(0, 5));
    };
    d["zoomIn"] = [zoom](QPainter& p, int size, double s) { zoom(p, size, s, true); };
    d["zoomOut"] = [zoom](QPainter& p, int size, double s) { zoom(p, size, s, false); };
    return d;
}

// Icons taken from the theme as they are.
QMap<QString, QString> const taken{
    {"add", "actions/list-add"},
    {"automatic", "emblems/emblem-system"},
    {"brush", "categories/applications-graphics"},
    {"calendar", "apps/office-calendar"},
    {"clearSelection", "actions/edit-clear"},
    {"color", "apps/preferences-desktop-theme"},
    {"comment", "apps/internet-group-chat"},
    {"copy", "actions/edit-copy"},
    {"cut", "actions/edit-cut"},
    {"disc", "devices/media-optical"},
    {"down", "actions/go-down"},
    {"edit", "apps/accessories-text-editor"},
    {"exit", "actions/system-log-out"},
    {"file", "mimetypes/text-x-generic"},
    {"find", "actions/edit-find"},
    {"folder", "places/folder"},
    {"harddisc", "devices/drive-harddisk"},
    {"image", "mimetypes/image-x-generic"},
    {"internet", "apps/internet-web-browser"},
    {"left", "actions/go-previous"},
    {"multiUser", "apps/system-users"},
    {"music", "mimetypes/audio-x-generic"},
    {"open", "actions/document-open"},
    {"paste", "actions/edit-paste"},
    {"pause", "actions/media-playback-pause"},
    {"play", "actions/media-playback-start"},
    {"redo", "actions/edit-redo"},
    {"refresh", "actions/view-refresh"},
    {"remove", "actions/list-remove"},
    {"replace", "actions/edit-find-replace"},
    {"right", "actions/go-next"},
    {"save", "actions/document-save"},
    {"selectAll", "actions/edit-select-all"},
    {"settings", "categories/preferences-system"},
    {"stop", "actions/media-playback-stop"},
    {"stopHand", "actions/process-stop"},
    {"undo", "actions/edit-undo"},
    {"up", "actions/go-up"},
    {"zoom", "actions/system-search"},
};

// Icons kept as platform variants only.
QStringList const variantIcons{"file", "folder", "open", "subfolder"};

} // namespace

// Makes each icon in both sizes, from the theme or by drawing, and writes it to one or more
// folders. Returns 2 for a wrong number of arguments and 1 at the first file that can't be
// written; files written before that stay.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: iconmaker TANGO_DIR OUTPUT_DIR\n");
        return 2;
    }
    tangoDir = QString::fromLocal8Bit(argv[1]);
    QDir const output(QString::fromLocal8Bit(argv[2]));
    QMap<QString, Drawing> const drawn = drawings();
    // Joins the keys of both tables. Sorting fixes only the order of the work, not its result.
    QStringList names = taken.keys() + drawn.keys();
    names.sort(Qt::CaseInsensitive);
    for (QString const& name : names) {
        QStringList folders;
        // These names get no picture directly in their own folder: "file" yields "file/win/16.png"
        // and "file/mac/16.png", both with the same content.
        if (variantIcons.contains(name))
            folders << name + "/win" << name + "/mac";
        else
            folders << name;
        // Each size is made on its own instead of shrinking the large icon, so the theme's small
        // pictures and the least pen width take effect.
        for (int size : {16, 32}) {
            QImage image;
            if (taken.contains(name)) {
                image = tango(taken.value(name), size);
            } else {
                image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
                // A new QImage holds undefined pixels; without the fill they would show through
                // around the drawing.
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, true);
                double const scale = size / 32.0;
                // Maps the 32-unit design to the canvas: at 16 pixels the scale is 0.5 and the
                // point (32, 32) lands on (16, 16).
                painter.scale(scale, scale);
                // The lookup can't come back empty, since a name that isn't in the taken table
                // comes from the keys of this one. The painter ends with this block, before the
                // image is converted and saved.
                drawn.value(name)(painter, size, scale);
            }
            for (QString const& folder : folders) {
                // Creates missing parents too, as "file/win" needs. Its result isn't checked; if
                // the folder can't be made, the save below fails and reports it.
                output.mkpath(folder);
                QString const file = output.filePath(QStringLiteral("%1/%2.png").arg(folder).arg(size));
                if (!image.convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
            }
        }
    }
    // Counts names, not files: each name stands for two sizes, and for twice as many files if it
    // has variants.
    std::printf("%d icons\n", int(names.size()));
    return 0;
}
