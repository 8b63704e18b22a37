// Draws the window's pictures: the banner, the two list pictures and the
// program icon. Run once at development time; the PNGs it writes are kept in
// the repository, so the build never needs it.
//
//   g++ -std=c++20 -fPIC draw_resources.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw
//   QT_QPA_PLATFORM=offscreen ./draw <output folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A page with a folded corner and a play mark: one recording.
void DrawDemo(QPainter& p, const QRectF& r)
{
    // The page is laid out on a 16-unit grid scaled to the rectangle. At 32 px, s is 2, so the
    // page spans x 5 to 27. The pen is one unit wide.
    const qreal s = r.width() / 16.0;
    QPainterPath page;
    page.moveTo(r.left() + 2.5 * s, r.top() + 0.5 * s);
    page.lineTo(r.left() + 10.5 * s, r.top() + 0.5 * s);
    // The top edge stops at 10.5 and cuts diagonally to (13.5, 3.5), leaving the corner that the
    // fold fills.
    page.lineTo(r.left() + 13.5 * s, r.top() + 3.5 * s);
    page.lineTo(r.left() + 13.5 * s, r.top() + 15.5 * s);
    page.lineTo(r.left() + 2.5 * s, r.top() + 15.5 * s);
    page.closeSubpath();
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    fill.setColorAt(1, QColor(0xD8, 0xE2, 0xEE));
    p.setPen(QPen(QColor(0x44, 0x55, 0x6A), s));
    p.setBrush(fill);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(r.left() + 10.5 * s, r.top() + 0.5 * s);
    fold.lineTo(r.left() + 10.5 * s, r.top() + 3.5 * s);
    fold.lineTo(r.left() + 13.5 * s, r.top() + 3.5 * s);
    // The fold is an open path. Without clearing the gradient brush it would be filled as a
    // triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(fold);
    QPainterPath play;
    play.moveTo(r.left() + 5.5 * s, r.top() + 6 * s);
    // The play mark is centred vertically on 9.25 units, between its tips at 6 and 12.5.
    play.lineTo(r.left() + 11 * s, r.top() + 9.25 * s);
    play.lineTo(r.left() + 5.5 * s, r.top() + 12.5 * s);
    play.closeSubpath();
    // The play mark is drawn without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x7A, 0x10));
    p.drawPath(play);
}

// The same page with a red badge: a recording that could not be read.
void DrawDemoError(QPainter& p, const QRectF& r)
{
    DrawDemo(p, r);
    const qreal s = r.width() / 16.0;
    // The badge is 8.5 units square, placed from (7, 7) so it reaches the page's bottom-right
    // corner at 15.5.
    QRectF badge(r.left() + 7 * s, r.top() + 7 * s, 8.5 * s, 8.5 * s);
    p.setPen(QPen(QColor(0x80, 0x10, 0x10), s * 0.8));
    p.setBrush(QColor(0xD8, 0x20, 0x20));
    p.drawEllipse(badge);
    p.setPen(QPen(Qt::white, 1.6 * s, Qt::SolidLine, Qt::RoundCap));
    // The white cross runs along the badge's diagonals, inset 2.6 units from its bounding square's
    // corners.
    const qreal in = 2.6 * s;
    p.drawLine(badge.topLeft() + QPointF(in, in), badge.bottomRight() - QPointF(in, in));
    p.drawLine(QPointF(badge.right() - in, badge.top() + in),
               QPointF(badge.left() + in, badge.bottom() - in));
}

// A dark rounded square with a film-frame border and an orange play mark.
void DrawIcon(QPainter& p, int size)
{
    const qreal s = size / 64.0;
    // The icon uses a 64-unit grid. The box leaves a 1-unit margin so its antialiased rounded edge
    // is not cut off by the image's border.
    QRectF box(1 * s, 1 * s, 62 * s, 62 * s);
    QLinearGradient bg(box.topLeft(), box.bottomLeft());
    bg.setColorAt(0, QColor(0x2B, 0x3A, 0x4F));
    bg.setColorAt(1, QColor(0x12, 0x1A, 0x26));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(box, 12 * s, 12 * s);
    p.setBrush(QColor(0xC8, 0xD2, 0xDE));
    // Five holes sit along each strip at x 8, 18.5, 29, 39.5 and 50, each 5 units wide. The last
    // ends at 55, and the strips are at y 6 and y 54.
    for (int i = 0; i < 5; ++i) {
        p.drawRect(QRectF((8 + i * 10.5) * s, 6 * s, 5 * s, 4 * s));
        p.drawRect(QRectF((8 + i * 10.5) * s, 54 * s, 5 * s, 4 * s));
    }
    QPainterPath play;
    play.moveTo(22 * s, 17 * s);
    // The play mark spans y 17 to 47, with its tip at the middle height of 32.
    play.lineTo(47 * s, 32 * s);
    play.lineTo(22 * s, 47 * s);
    play.closeSubpath();
    p.setBrush(QColor(0xF0, 0x8A, 0x1C));
    p.drawPath(play);
}

void DrawBanner(QPainter& p, const QSize& size)
{
    QLinearGradient bg(0, 0, size.width(), 0);
    bg.setColorAt(0, QColor(0x16, 0x20, 0x2E));
    bg.setColorAt(0.45, QColor(0x24, 0x36, 0x4C));
    bg.setColorAt(1, QColor(0x16, 0x20, 0x2E));
    p.fillRect(QRect(QPoint(0, 0), size), bg);
    // A 2 px accent line runs along the banner's bottom.
    p.fillRect(QRect(0, size.height() - 2, size.width(), 2), QColor(0xF0, 0x8A, 0x1C));
    // A faint film strip across the whole width.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    // The film strip starts at x 260, clear of the icon and the title. It repeats every 14 px,
    // with 7 × 4 holes near the top and 10 px up from the bottom.
    for (int x = 260; x < size.width(); x += 14) {
        p.drawRect(QRect(x, 4, 7, 4));
        p.drawRect(QRect(x, size.height() - 10, 7, 4));
    }
    p.save();
    // The icon is drawn 32 px high at (6, 2), so it ends at y 34, just above the accent line. save
    // and restore keep the shift from moving the text.
    p.translate(6, 2);
    DrawIcon(p, 32);
    p.restore();
    QFont title("DejaVu Sans");
    title.setPixelSize(22);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The text box's height leaves out the accent line, so the title is centred in the band above
    // it.
    p.drawText(QRect(46, 0, 200, size.height() - 2), Qt::AlignVCenter | Qt::AlignLeft, "Orvalin");
    QFont sub("DejaVu Sans");
    sub.setPixelSize(11);
    p.setFont(sub);
    p.setPen(QColor(0xC8, 0xD2, 0xDE));
    p.drawText(QRect(146, 3, 400, size.height() - 2), Qt::AlignVCenter | Qt::AlignLeft,
               "Half-Life demo browser");
}

QImage Blank(int w, int h)
{
    // A freshly made QImage holds undefined pixels, so it is filled with transparency. Anything
    // not painted stays see-through.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, or the current folder if none is given.
    const QDir out(argc > 1 ? argv[1] : ".");
    {
        QImage image = Blank(1600, 36);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawBanner(p, image.size());
        p.end();
        // The banner's gradient covers every pixel, so it is saved without alpha.
        image.convertToFormat(QImage::Format_RGB32).save(out.filePath("banner.png"));
    }
    for (int size : {16, 32}) {
        QImage demo = Blank(size, size);
        QImage error = Blank(size, size);
        QPainter p(&demo);
        p.setRenderHint(QPainter::Antialiasing);
        DrawDemo(p, QRectF(0, 0, size, size));
        p.end();
        QPainter q(&error);
        q.setRenderHint(QPainter::Antialiasing);
        DrawDemoError(q, QRectF(0, 0, size, size));
        q.end();
        // The 16 px pictures get plain names and the 32 px ones an "@2x" suffix. Qt's image
        // loading picks the "@2x" file on screens with a pixel ratio of 2.
        const QString suffix = size == 16 ? QString() : QString("@2x");
        demo.save(out.filePath("demo" + suffix + ".png"));
        error.save(out.filePath("demo-error" + suffix + ".png"));
    }
    // One icon is written for each size, named orvalin-<size>.png.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImage icon = Blank(size, size);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        DrawIcon(p, size);
        p.end();
        icon.save(out.filePath(QString("orvalin-%1.png").arg(size)));
    }
    return 0;
}
