// Draws the application's own icons, one folder per icon with one PNG per pixel size. The drawings
// are made on a 32-unit canvas and scaled, with the smaller sizes simplified where details would blur.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>

#include <cmath>
#include <functional>

namespace {

// Colours shared by several drawings; those used in one place are written out there.
QColor const outline(0x4a, 0x4a, 0x4a);
QColor const paper(0xfb, 0xfb, 0xfb);
QColor const noteBlue(0x2f, 0x6f, 0xc0);
QColor const folderLight(0xf6, 0xcf, 0x5e);
QColor const folderDark(0xd9, 0xa5, 0x2b);
QColor const folderLine(0x9c, 0x70, 0x12);
QColor const green(0x3c, 0xa0, 0x3c);
QColor const red(0xd0, 0x3b, 0x32);
QColor const tagOrange(0xf0, 0x8c, 0x2e);
QColor const tagLine(0xa8, 0x55, 0x10);

// What a drawing function gets: a painter already scaled so that 32 units span the width of the
// image, and that width in pixels. The painter is only referenced and must outlive the canvas.
// Coordinates are in units, so size serves for line widths and for choosing a simpler drawing.
struct Canvas
{
    QPainter& p;
    int size; // pixel size
    // True for the 16-pixel icons, where one pixel covers two units.
    bool small() const { return size <= 16; }
    // The width of a one-pixel line in canvas units.
    qreal px() const { return 32.0 / size; }
};

// Draws a sheet with its upper right corner folded over. The fold takes 32% of the width, so a
// page 20 units wide has a fold of 6.4.
void page(Canvas& c, QRectF r)
{
    qreal const fold = r.width() * 0.32;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    c.p.setPen(QPen(outline, c.px()));
    c.p.setBrush(paper);
    c.p.drawPath(path);
    // Left open on purpose: the fill closes the triangle by itself, while the pen draws just the
    // two inner edges. The slanted edge already has its line from the page outline.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    c.p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    c.p.drawPath(corner);
}

// A beamed pair of eighth notes inside the rectangle.
void notes(Canvas& c, QRectF r, QColor const& color)
{
    qreal const w = r.width();
    qreal const h = r.height();
    qreal const headW = w * 0.34;
    qreal const headH = h * 0.24;
    QPointF const head1(r.left() + headW * 0.5, r.bottom() - headH * 0.5);
    // The second head sits 14% of the height above the first, following the slope of the beam.
    QPointF const head2(r.right() - headW * 0.5, r.bottom() - headH * 0.5 - h * 0.14);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(color);
    for (QPointF const& head : {head1, head2}) {
        // Each head is turned around its own centre. Without the save and restore, the second
        // would inherit the shift and rotation of the first.
        c.p.save();
        c.p.translate(head);
        c.p.rotate(-22);
        c.p.drawEllipse(QRectF(-headW / 2, -headH / 2, headW, headH));
        c.p.restore();
    }
    // At least 1.1 pixels, so that stems do not fade out. For notes 13 units wide that is 2.2
    // units at size 16, while at size 32 the proportional 1.3 is larger.
    qreal const stem = std::max(c.px() * 1.1, w * 0.1);
    qreal const x1 = head1.x() + headW * 0.42;
    qreal const x2 = head2.x() + headW * 0.42;
    // Both stems and the beam form one closed outline, so no seams show between them. It runs up
    // the left stem, along the top of the beam, down the right stem and back along the lower edge
    // of the beam. The stems end at the height of the head centres, inside the right part of each
    // head.
    QPainterPath beam;
    beam.moveTo(x1 - stem, head1.y());
    beam.lineTo(x1 - stem, r.top() + h * 0.2);
    beam.lineTo(x2, r.top());
    beam.lineTo(x2, head2.y());
    beam.lineTo(x2 - stem, head2.y());
    beam.lineTo(x2 - stem, r.top() + h * 0.22);
    beam.lineTo(x1, r.top() + h * 0.42);
    beam.lineTo(x1, head1.y());
    beam.closeSubpath();
    c.p.drawPath(beam);
}

void audioFile(Canvas& c)
{
    page(c, QRectF(6, 2.5, 20, 27));
    notes(c, QRectF(9.5, 11, 13, 14), noteBlue);
}

// Draws two layers: a darker back with a tab on the left, then a lighter front panel over it. The
// front starts 2.2 tab heights below the top, about 35% of the height, and the back stays visible
// above it.
void folder(Canvas& c, QRectF r)
{
    qreal const tabW = r.width() * 0.4;
    qreal const tabH = r.height() * 0.16;
    c.p.setPen(QPen(folderLine, c.px()));
    QPainterPath back;
    back.moveTo(r.left(), r.top() + tabH);
    back.lineTo(r.left() + r.width() * 0.05, r.top());
    back.lineTo(r.left() + tabW, r.top());
    back.lineTo(r.left() + tabW + tabH, r.top() + tabH);
    back.lineTo(r.right(), r.top() + tabH);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    c.p.setBrush(folderDark);
    c.p.drawPath(back);
    // The gradient spans the whole folder, so the front panel begins about a third of the way into
    // it.
    QLinearGradient front(r.topLeft(), r.bottomLeft());
    front.setColorAt(0, folderLight.lighter(110));
    front.setColorAt(1, folderLight);
    c.p.setBrush(front);
    c.p.drawRect(QRectF(r.left(), r.top() + tabH * 2.2, r.width(), r.height() - tabH * 2.2));
}

// A round badge with a plus, minus, cross or arrow in the lower right corner.
enum class Badge { Plus, Minus, Cross };

void badge(Canvas& c, Badge kind, QColor const& color, QPointF center = QPointF(24, 24), qreal radius = 7.5)
{
    // The white ring sets the badge off from the drawing underneath.
    c.p.setPen(QPen(Qt::white, c.px() * 1.2));
    c.p.setBrush(color);
    c.p.drawEllipse(center, radius, radius);
    qreal const arm = radius * 0.55;
    // With the default radius the bars are 2.4 units thick at size 32. At size 16 the pixel
    // minimum takes over and gives 3.2 units, a little over one and a half pixels.
    QPen pen(Qt::white, std::max(c.px() * 1.6, radius * 0.32), Qt::SolidLine, Qt::FlatCap);
    c.p.setPen(pen);
    switch (kind) {
    case Badge::Plus:
        c.p.drawLine(QPointF(center.x() - arm, center.y()), QPointF(center.x() + arm, center.y()));
        c.p.drawLine(QPointF(center.x(), center.y() - arm), QPointF(center.x(), center.y() + arm));
        break;
    case Badge::Minus:
        c.p.drawLine(QPointF(center.x() - arm, center.y()), QPointF(center.x() + arm, center.y()));
        break;
    case Badge::Cross: {
        // A diagonal bar is longer than its offset by the square root of 2. With the default
        // radius, the factor 0.8 gives a half length of about 4.7 instead of 5.8, closer to the
        // 4.1 of the plus.
        qreal const d = arm * 0.8;
        c.p.drawLine(QPointF(center.x() - d, center.y() - d), QPointF(center.x() + d, center.y() + d));
        c.p.drawLine(QPointF(center.x() - d, center.y() + d), QPointF(center.x() + d, center.y() - d));
        break;
    }
    }
}

// Draws shaft and head as one outline whose point lies exactly on to. The head is 1.9 widths long
// and is taken off the shaft, so from and to must be further apart than that. A width of 4 gives a
// head 7.6 units long, and a line of 21.2 units keeps 13.6 for the shaft.
void arrow(Canvas& c, QPointF from, QPointF to, QColor const& color, qreal width)
{
    QLineF line(from, to);
    qreal const head = width * 1.9;
    QLineF shaft(from, line.pointAt(1 - head / line.length()));
    c.p.setPen(QPen(color.darker(130), c.px()));
    QPainterPath path;
    // n is half the shaft width at a right angle to the arrow. Adding and subtracting it gives the
    // two sides for any direction.
    QLineF normal = shaft.normalVector();
    normal.setLength(width / 2);
    QPointF const n = normal.p2() - normal.p1();
    QPointF const base = shaft.p2();
    QLineF wing = QLineF(base, base + n).unitVector();
    // w points the same way as n but is longer: for a width of 4 the head extends 5.7 units to
    // each side, the shaft 2.
    wing.setLength(head * 0.75);
    QPointF const w = wing.p2() - wing.p1();
    path.moveTo(from + n);
    path.lineTo(base + n);
    path.lineTo(base + w);
    path.lineTo(to);
    path.lineTo(base - w);
    path.lineTo(base - n);
    path.lineTo(from - n);
    path.closeSubpath();
    c.p.setBrush(color);
    c.p.drawPath(path);
}

// Outline of a label pointing left, used by tag() and appIcon(). The point is half the height
// deep, so its two edges slope at 45 degrees. The right corners are rounded by a fixed 1.5 units,
// so the rectangle must be wider than the point and the corner together.
QPainterPath tagShape(QRectF r)
{
    qreal const tip = r.height() * 0.5;
    QPainterPath path;
    path.moveTo(r.left() + tip, r.top());
    path.lineTo(r.right() - 1.5, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + 1.5);
    path.lineTo(r.right(), r.bottom() - 1.5);
    path.quadTo(r.right(), r.bottom(), r.right() - 1.5, r.bottom());
    path.lineTo(r.left() + tip, r.bottom());
    path.lineTo(r.left(), r.center().y());
    path.closeSubpath();
    return path;
}

void tag(Canvas& c, QRectF r, qreal angle)
{
    c.p.save();
    // Rotates around the centre of the rectangle: the last translate acts on the points first,
    // then the rotation, then the shift back. The code below can thus use r as if the tag lay
    // flat. A negative angle lifts the right end.
    c.p.translate(r.center());
    c.p.rotate(angle);
    c.p.translate(-r.center());
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, tagOrange.lighter(115));
    fill.setColorAt(1, tagOrange);
    c.p.setPen(QPen(tagLine, c.px()));
    c.p.setBrush(fill);
    c.p.drawPath(tagShape(r));
    // The hole.
    qreal const hole = r.height() * 0.14;
    // The hole is painted white rather than cut out, so the drawing behind the tag does not show
    // through.
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QPointF(r.left() + r.height() * 0.42, r.center().y()), hole, hole);
    // The two text lines are 0.32 of the height apart. On a tag 13 units high that is 4.2 units,
    // only about two pixels at size 16, where they would run together.
    if (!c.small()) {
        c.p.setPen(QPen(tagLine, c.px() * 1.2, Qt::SolidLine, Qt::RoundCap));
        qreal const x0 = r.left() + r.height() * 0.8;
        c.p.drawLine(QPointF(x0, r.center().y() - r.height() * 0.16), QPointF(r.right() - 2.5, r.center().y() - r.height() * 0.16));
        c.p.drawLine(QPointF(x0, r.center().y() + r.height() * 0.16), QPointF(r.right() - 5, r.center().y() + r.height() * 0.16));
    }
    c.p.restore();
}

// Draws a star with four points from eight corners, 45 degrees apart.
void sparkle(Canvas& c, QPointF center, qreal radius, QColor const& color)
{
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
        // Starts at -90 degrees, which is straight up because y grows downwards. Even corners lie
        // on the full radius and odd ones at 0.32 of it: a radius of 6.5 alternates with 2.08.
        qreal const a = i * M_PI / 4 - M_PI / 2;
        qreal const r = (i % 2 == 0) ? radius : radius * 0.32;
        QPointF const point(center.x() + r * std::cos(a), center.y() + r * std::sin(a));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    c.p.setPen(QPen(color.darker(140), c.px() * 0.8));
    c.p.setBrush(color);
    c.p.drawPath(star);
}

// Draws the pencil along the x axis with its tip at the origin, then places it by shift and
// rotation, so tip is where it touches. An angle of -45 makes the shaft rise to the right.
void pencil(Canvas& c, QPointF tip, qreal length, qreal angle)
{
    c.p.save();
    c.p.translate(tip);
    c.p.rotate(angle);
    qreal const w = 5.2;
    QPainterPath body;
    // The parts follow each other along the length. For 20 units the wooden point takes 0 to 4,
    // the body 4 to 17 and the end piece 17 to 20, so the length must be more than 7.
    body.addRect(QRectF(4, -w / 2, length - 7, w));
    c.p.setPen(QPen(QColor(0x33, 0x4d, 0x80), c.px()));
    c.p.setBrush(QColor(0x4f, 0x86, 0xd6));
    c.p.drawPath(body);
    c.p.setBrush(QColor(0xe8, 0x9f, 0xa8));
    c.p.drawRect(QRectF(length - 3, -w / 2, 3, w));
    QPainterPath point;
    point.moveTo(0, 0);
    point.lineTo(4, -w / 2);
    point.lineTo(4, w / 2);
    point.closeSubpath();
    c.p.setBrush(QColor(0xf1, 0xd3, 0xa5));
    c.p.drawPath(point);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(outline);
    c.p.drawEllipse(QPointF(0.8, 0), 0.9, 0.9);
    c.p.restore();
}

void appIcon(Canvas& c)
{
    // A warm, streaked ("brindled") disc with a white tag and a beamed note: the program tags music.
    QRectF const disc(1, 1, 30, 30);
    QRadialGradient fill(QPointF(11, 9), 26);
    fill.setColorAt(0, QColor(0xe7, 0xa4, 0x4c));
    fill.setColorAt(0.55, QColor(0xb8, 0x6a, 0x22));
    fill.setColorAt(1, QColor(0x6b, 0x38, 0x12));
    c.p.setPen(QPen(QColor(0x4e, 0x28, 0x0c), c.px()));
    c.p.setBrush(fill);
    c.p.drawEllipse(disc);
    // Leaves the streaks out of the 16 and 24 pixel icons, where they would be under 1.3 pixels
    // wide.
    if (c.size >= 32) {
        // The streaks of the coat, clipped to the disc.
        c.p.save();
        QPainterPath clip;
        // One pixel inside the disc, which keeps the streaks off its outline.
        clip.addEllipse(disc.adjusted(c.px(), c.px(), -c.px(), -c.px()));
        c.p.setClipPath(clip);
        c.p.setPen(QPen(QColor(0x5a, 0x2e, 0x0e, 70), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 9; ++i) {
            // Spreads the nine streaks from x = 2 to x = 30.8. They run the full height of the
            // canvas and rely on the clip to end at the disc.
            qreal const x = 2 + i * 3.6;
            QPainterPath streak;
            streak.moveTo(x, 0);
            streak.cubicTo(x + 3, 10, x - 3, 20, x + 1.5, 32);
            c.p.drawPath(streak);
        }
        // Also removes the clip, so that it cannot cut the tag drawn next.
        c.p.restore();
    }
    // The tag.
    // Small sizes get a larger tag, so that its note stays readable.
    QRectF const tagRect = c.size <= 24 ? QRectF(3, 8.5, 26, 15) : QRectF(6.5, 10.5, 20, 11);
    // The positions on the tag are laid out for a height of 11, and this factor carries them over
    // to the larger one. On the small icons it is 15 / 11, about 1.36: the notes run from 11.6 to
    // 25.2 of the 26 units.
    qreal const unit = tagRect.height() / 11;
    c.p.save();
    c.p.translate(tagRect.center());
    c.p.rotate(-28);
    c.p.translate(-tagRect.center());
    c.p.setPen(QPen(QColor(0x4e, 0x28, 0x0c, 150), c.px()));
    c.p.setBrush(QColor(0xff, 0xfb, 0xf2));
    c.p.drawPath(tagShape(tagRect));
    c.p.setBrush(QColor(0xb8, 0x6a, 0x22));
    c.p.drawEllipse(QPointF(tagRect.left() + 4.6 * unit, tagRect.center().y()), 1.4 * unit, 1.4 * unit);
    // Drawn before the restore, so the notes tilt together with the tag.
    notes(c, QRectF(tagRect.left() + 8.5 * unit, tagRect.top() + 1.6 * unit, 10 * unit, 8.2 * unit),
          QColor(0x6b, 0x38, 0x12));
    c.p.restore();
}

// A framed picture: sky, sun and a hill.
void picture(Canvas& c, QRectF r)
{
    c.p.setPen(QPen(outline, c.px()));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x8c, 0xc4, 0xf2));
    sky.setColorAt(1, QColor(0xdd, 0xee, 0xfb));
    c.p.setBrush(sky);
    c.p.drawRect(r);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0xf6, 0xc3, 0x2e));
    // The radius follows the width alone, while the centre lies at 0.32 of the height. The sun
    // fits under the upper edge as long as the width is below about 1.78 times the height; the
    // flattest picture here, 20 by 13, has 1.54.
    qreal const sun = r.width() * 0.18;
    c.p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.32), sun, sun);
    QPainterPath hill;
    // The frame's line is centred on the edge of the rectangle, so half a pixel of it lies inside.
    // The hill is inset by that much to leave the frame uncovered.
    hill.moveTo(r.left() + c.px() / 2, r.bottom() - c.px() / 2);
    hill.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.5);
    hill.lineTo(r.left() + r.width() * 0.62, r.top() + r.height() * 0.68);
    hill.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.45);
    hill.lineTo(r.right() - c.px() / 2, r.top() + r.height() * 0.62);
    hill.lineTo(r.right() - c.px() / 2, r.bottom() - c.px() / 2);
    hill.closeSubpath();
    c.p.setBrush(QColor(0x4e, 0x9a, 0x3a));
    c.p.drawPath(hill);
}

// A short text on a card.
void textBadge(Canvas& c, QString const& text, bool italic)
{
    c.p.setPen(QPen(outline, c.px()));
    c.p.setBrush(paper);
    c.p.drawRoundedRect(QRectF(1.5, 6.5, 29, 19), 2.5, 2.5);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setItalic(italic);
    // The font size is in canvas units and is scaled with the painter: 15 units are 7.5 pixels at
    // size 16, 14 units are 14 pixels at size 32.
    font.setPixelSize(c.small() ? 15 : 14);
    c.p.setFont(font);
    c.p.setPen(noteBlue);
    c.p.drawText(QRectF(1.5, 6.5, 29, 19), Qt::AlignCenter, text);
}

using Drawing = std::function<void(Canvas&)>;

// One entry of the table that main() works through: name becomes the folder, and each size becomes
// one file in it.
struct Icon
{
    char const* name;
    QList<int> sizes;
    Drawing draw;
};

// The table of all icons. Each drawing paints from back to front, so the order of calls inside a
// lambda decides what covers what. Names must differ, since two entries with one name would write
// to the same files.
QList<Icon> icons()
{
    QList<int> const commandSizes{16, 32};
    return {
        {"appIcon", {16, 24, 32, 64, 128, 256}, appIcon},
        {"audioFile", commandSizes, audioFile},
        {"addFile", commandSizes, [](Canvas& c) { audioFile(c); badge(c, Badge::Plus, green); }},
        {"addFolder", commandSizes, [](Canvas& c) { folder(c, QRectF(2, 5, 26, 21)); badge(c, Badge::Plus, green); }},
        {"addSubfolder", commandSizes,
         [](Canvas& c) {
             folder(c, QRectF(1.5, 3, 24, 19));
             // The subfolder is drawn second, over the lower right part of its parent.
             folder(c, QRectF(8, 11, 18, 15));
             badge(c, Badge::Plus, green);
         }},
        {"removeFile", commandSizes, [](Canvas& c) { audioFile(c); badge(c, Badge::Cross, red); }},
        {"removeAllFiles", commandSizes,
         [](Canvas& c) {
             page(c, QRectF(9, 1.5, 18, 23));
             // The front page partly covers the one behind it, and only the front one gets notes.
             page(c, QRectF(4, 6, 18, 23));
             notes(c, QRectF(7, 13.5, 11, 12), noteBlue);
             badge(c, Badge::Cross, red);
         }},
        {"autoTag", commandSizes,
         [](Canvas& c) {
             tag(c, QRectF(2, 11, 25, 13), -30);
             sparkle(c, QPointF(24.5, 7), 6.5, QColor(0xff, 0xd7, 0x3a));
             // The second sparkle would have a radius of less than two pixels at size 16.
             if (!c.small())
                 sparkle(c, QPointF(7, 26), 3.5, QColor(0xff, 0xd7, 0x3a));
         }},
        {"editTag", commandSizes,
         [](Canvas& c) {
             tag(c, QRectF(1.5, 4, 24, 13), -20);
             pencil(c, QPointF(13, 28), 20, -45);
         }},
        {"moveToFolder", commandSizes,
         [](Canvas& c) {
             folder(c, QRectF(5, 9, 25, 20));
             // A thicker arrow in units at the small size, still only 2.25 pixels there against 4
             // pixels at size 32.
             arrow(c, QPointF(1, 4), QPointF(16, 19), QColor(0x2f, 0x7d, 0xd8), c.small() ? 4.5 : 4);
         }},
        {"copyToFolder", commandSizes,
         [](Canvas& c) {
             folder(c, QRectF(5, 9, 25, 20));
             page(c, QRectF(1.5, 1.5, 9, 12));
             // Comes last, so that it starts on the page and ends on the folder.
             arrow(c, QPointF(7, 9), QPointF(18, 20), green, c.small() ? 4.5 : 4);
         }},
        {"addSequence", commandSizes,
         [](Canvas& c) {
             c.p.setPen(QPen(outline, c.px()));
             c.p.setBrush(paper);
             c.p.drawRoundedRect(QRectF(1.5, 6.5, 29, 19), 2.5, 2.5);
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setBold(true);
             font.setPixelSize(c.small() ? 14 : 13);
             c.p.setFont(font);
             c.p.setPen(noteBlue);
             // Three digits need more width than the small card has at a readable size, so it
             // shows two.
             c.p.drawText(QRectF(1.5, 6.5, 29, 19), Qt::AlignCenter, c.small() ? QStringLiteral("12") : QStringLiteral("123"));
         }},
        {"tag", commandSizes, [](Canvas& c) { tag(c, QRectF(2, 9, 27, 14), -25); }},
        {"info", commandSizes,
         [](Canvas& c) {
             QRadialGradient gradient(QPointF(12, 10), 18);
             gradient.setColorAt(0, QColor(0x6f, 0xa8, 0xe8));
             gradient.setColorAt(1, QColor(0x1f, 0x5f, 0xb0));
             c.p.setPen(QPen(QColor(0x17, 0x47, 0x86), c.px()));
             c.p.setBrush(gradient);
             c.p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
             c.p.setPen(Qt::NoPen);
             c.p.setBrush(Qt::white);
             c.p.drawEllipse(QRectF(13.5, 6, 5, 5));
             c.p.drawRoundedRect(QRectF(13.75, 13, 4.5, 13), 1.2, 1.2);
         }},
        {"function", commandSizes, [](Canvas& c) { textBadge(c, c.small() ? QStringLiteral("f") : QStringLiteral("f(x)"), true); }},
        {"capitalize", commandSizes, [](Canvas& c) { textBadge(c, QStringLiteral("Aa"), false); }},
        {"removeTag", commandSizes,
         [](Canvas& c) {
             tag(c, QRectF(1.5, 5, 25, 13), -20);
             badge(c, Badge::Cross, red);
         }},
        {"revertTag", commandSizes,
         [](Canvas& c) {
             tag(c, QRectF(1.5, 4, 25, 13), -20);
             arrow(c, QPointF(30.5, 25), QPointF(12, 25), QColor(0x2f, 0x7d, 0xd8), c.small() ? 4.5 : 4);
         }},
        {"fileTag", commandSizes,
         [](Canvas& c) {
             page(c, QRectF(3, 1.5, 18, 24));
             tag(c, QRectF(9, 16, 21, 12), -20);
         }},
        {"onlineTag", commandSizes,
         [](Canvas& c) {
             QRectF const globe(9, 1.5, 21, 21);
             c.p.setPen(QPen(QColor(0x17, 0x47, 0x86), c.px()));
             c.p.setBrush(QColor(0x6f, 0xa8, 0xe8));
             c.p.drawEllipse(globe);
             c.p.setBrush(Qt::NoBrush);
             // Narrowing the globe from 21 to 10 units while keeping its height gives the two
             // curved meridians.
             c.p.drawEllipse(globe.adjusted(5.5, 0, -5.5, 0));
             c.p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
             tag(c, QRectF(1.5, 16, 22, 12), -20);
         }},
        {"addText", commandSizes,
         [](Canvas& c) {
             textBadge(c, QStringLiteral("T"), false);
             badge(c, Badge::Plus, green);
         }},
        {"overwriteText", commandSizes,
         [](Canvas& c) {
             textBadge(c, QStringLiteral("T"), false);
             pencil(c, QPointF(14, 29), 18, -45);
         }},
        {"removeText", commandSizes,
         [](Canvas& c) {
             textBadge(c, QStringLiteral("T"), false);
             badge(c, Badge::Minus, red);
         }},
        {"addImage", commandSizes, [](Canvas& c) { picture(c, QRectF(1.5, 3.5, 24, 20)); badge(c, Badge::Plus, green); }},
        {"saveImage", commandSizes,
         [](Canvas& c) {
             picture(c, QRectF(1.5, 1.5, 24, 20));
             arrow(c, QPointF(24, 12), QPointF(24, 30), QColor(0x2f, 0x7d, 0xd8), c.small() ? 4.5 : 4);
         }},
        {"resizeImage", commandSizes,
         [](Canvas& c) {
             picture(c, QRectF(1.5, 1.5, 18, 15));
             arrow(c, QPointF(12, 12), QPointF(30, 30), QColor(0x2f, 0x7d, 0xd8), c.small() ? 4.5 : 4);
         }},
        {"convertImage", commandSizes,
         [](Canvas& c) {
             picture(c, QRectF(1.5, 1.5, 24, 20));
             arrow(c, QPointF(8, 27), QPointF(30, 27), green, c.small() ? 4.5 : 4);
         }},
        {"reorderImage", commandSizes,
         [](Canvas& c) {
             picture(c, QRectF(8.5, 1.5, 20, 13));
             picture(c, QRectF(8.5, 17.5, 20, 13));
             // Runs from the bottom to the top, in the margin left of the two pictures.
             arrow(c, QPointF(4, 28), QPointF(4, 3), QColor(0x2f, 0x7d, 0xd8), c.small() ? 4.5 : 3.5);
         }},
    };
}

} // namespace

// The larger pictures of the wizards, drawn on the same 32-unit canvas: a folder of music, a check
// mark and a landscape picture.
struct Picture
{
    char const* file;
    // Also sets the scale, as the 32 units span the width. The height only decides how much of the
    // canvas is kept: 94 pixels at a width of 128 are 23.5 units.
    int width;
    int height;
    std::function<void(Canvas&)> draw;
};

void checkMark(Canvas& c)
{
    c.p.setPen(QPen(green.darker(130), c.px() * 1.5));
    QRadialGradient fill(QPointF(13, 11), 18);
    fill.setColorAt(0, green.lighter(140));
    fill.setColorAt(1, green);
    c.p.setBrush(fill);
    c.p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
    // Fixed in units, without a minimum in pixels, as the mark is drawn at 128 pixels only, where
    // it is 13.6 pixels thick.
    QPen pen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    c.p.setPen(pen);
    c.p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(9, 16.5);
    mark.lineTo(14, 21.5);
    mark.lineTo(23.5, 11);
    c.p.drawPath(mark);
}

// Built on the first call and kept, so the returned reference stays valid.
QList<Picture> const& pictures()
{
    static QList<Picture> const list = {
        {"folder_win.png", 128, 128,
         [](Canvas& c) {
             folder(c, QRectF(2, 5, 28, 23));
             notes(c, QRectF(10, 13, 12, 13), noteBlue);
         }},
        {"check.png", 128, 128, checkMark},
        {"image.png", 128, 94, [](Canvas& c) { picture(c, QRectF(1, 1, 30, 30 * 92.0 / 126.0)); }},
    };
    return list;
}

// Writes the wizard pictures straight into root and returns the exit code for main(). It stops at
// the first file that cannot be written; those saved before it remain.
int drawPictures(QDir const& root)
{
    QDir().mkpath(root.path());
    for (Picture const& picture : pictures()) {
        QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so the background must be cleared before painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The width is used for both axes, so that circles stay round in a picture that is not
        // square.
        painter.scale(picture.width / 32.0, picture.width / 32.0);
        Canvas canvas{painter, picture.width};
        picture.draw(canvas);
        painter.end();
        QString const path = root.filePath(QLatin1String(picture.file));
        if (!image.save(path, "PNG")) {
            QTextStream(stderr) << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

// Exits with 0 when all is written, 1 when a file cannot be saved and 2 for wrong arguments.
int main(int argc, char** argv)
{
    // Must be set before the application object is made, which reads it. No display is then
    // needed, and the application object is there for the drawings that use fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--pictures")
        return drawPictures(QDir(QString::fromLocal8Bit(argv[2])));
    if (argc != 2) {
        QTextStream(stderr) << "usage: drawicons <icons folder>\n       drawicons --pictures <images folder>\n";
        return 2;
    }
    QDir const root(QString::fromLocal8Bit(argv[1]));
    for (Icon const& icon : icons()) {
        QString const folder = root.filePath(QLatin1String(icon.name));
        QDir().mkpath(folder);
        for (int size : icon.sizes) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // A new painter for every image, so pens, brushes and fonts left by one drawing do not
            // reach the next.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // Maps the 32 units to the pixel size: a factor of 0.5 for 16 pixels and 8 for 256.
            painter.scale(size / 32.0, size / 32.0);
            Canvas canvas{painter, size};
            icon.draw(canvas);
            // Painting has to be finished before the image is saved.
            painter.end();
            // Gives for example appIcon/16.png below the given folder. If the folder could not be
            // created, it shows here as a failed save.
            QString const path = QStringLiteral("%1/%2.png").arg(folder).arg(size);
            if (!image.save(path, "PNG")) {
                QTextStream(stderr) << "cannot write " << path << "\n";
                return 1;
            }
        }
    }
    return 0;
}
