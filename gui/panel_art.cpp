/*
 * Draws the instrument's look with QPainter: the key pictures, the panel background and the
 * program icon. Coordinates are fixed design units, 36 x 36 for a key and 64 x 64 for the icon.
 * key_picture() and panel_picture() paint on a pixmap whose pixel ratio is dpr * zoom, so the same
 * units cover more pixels, and then set the ratio back to dpr, which shows the result zoom times
 * larger. One list of shapes feeds both the icon's images and its SVG text.
 */
#include "panel_art.h"

#include <iterator>
#include <vector>

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstring>

#include "host/panel.h"

namespace vx {

namespace {

const QColor INK(0x10, 0x10, 0x10);
const QColor INK_PRESSED(0xc0, 0xc0, 0xc0);
const QColor KEY_RED(0xd8, 0x2a, 0x22);
const QColor KEY_GREEN(0x2f, 0xa8, 0x3c);
const QColor KEY_CYAN(0x3c, 0xc4, 0xdc);
const QColor KEY_YELLOW(0xf2, 0xcc, 0x2e);
const QColor LAMP_LIT(0x00, 0xff, 0x00);

// The size is in design units, which the painter scales. Qt takes whole pixel sizes only, so a
// request for 8.5 becomes 9. The style hint steers Qt to another sans-serif face where the named
// one is not installed.
QFont legend_font(qreal px, bool condensed = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(int(std::lround(px)));
    f.setBold(true);
    if (condensed) f.setStretch(QFont::Condensed);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// The words over the split keys: as large as fits inside the outline.
QFont small_caps_font() {
    QFont f = legend_font(7, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    return f;
}

// A 5-row pixel font for those words at one device pixel per unit, where
// an outline font of that size smears.
struct PixelGlyph {
    // '#' is an inked unit. The rows of a glyph must be equally long, since the width is taken
    // from the first row alone. The table holds just the letters of SMOOTH and MARKER;
    // pixel_text_in() leaves out a letter it does not find.
    char c;
    const char* rows[5];
};
const PixelGlyph PIXEL_GLYPHS[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'E', {"###", "#..", "##.", "#..", "###"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}}, {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
};

const PixelGlyph* pixel_glyph(char c) {
    for (const PixelGlyph& g : PIXEL_GLYPHS)
        if (g.c == c) return &g;
    return nullptr;
}

// Draws s centred in r, one unit per font pixel, one unit between letters.
void pixel_text_in(QPainter& p, const QRectF& r, const char* s, const QColor& ink) {
    // Starts at -1 because each letter adds its width and a gap, and the last gap does not count.
    // SMOOTH is 20 units of letters and 5 gaps, 25 in all; centred on 18 it starts at floor(18 -
    // 12.5 + 0.5) = 6. Whole coordinates keep each font pixel on one device pixel at scale 1.
    int width = -1;
    for (const char* c = s; *c; ++c)
        if (const PixelGlyph* g = pixel_glyph(*c)) width += int(std::strlen(g->rows[0])) + 1;
    int x = int(std::floor(r.center().x() - width / 2.0 + 0.5));
    const int y = int(std::floor(r.center().y() - 2.5 + 0.5));
    for (const char* c = s; *c; ++c) {
        const PixelGlyph* g = pixel_glyph(*c);
        if (!g) continue;
        const int w = int(std::strlen(g->rows[0]));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < w; ++col)
                if (g->rows[row][col] == '#') p.fillRect(QRect(x + col, y + row, 1, 1), ink);
        x += w + 1;
    }
}

// Makes a transparent pixmap of w x h design units. At a ratio of 6 (dpr 2, zoom 3) a 36-unit key
// takes 216 pixels. The fill is needed because a new pixmap's contents are undefined, and the
// corners outside a key must let the panel show through.
QPixmap blank(int w, int h, qreal dpr) {
    QPixmap pm(int(std::lround(w * dpr)), int(std::lround(h * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

void text_in(QPainter& p, const QRectF& r, const QString& s, const QFont& f) {
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, s);
}

// An arrow centred at c pointing along (dx, dy), one of the four directions.
void arrow(QPainter& p, QPointF c, int dx, int dy, qreal len, const QColor& ink) {
    // Drawn pointing right, then rotated.
    p.save();
    p.translate(c);
    // The y axis points down, so positive angles turn clockwise: (0, -1) gives -90 degrees and the
    // arrow points up, (0, 1) gives 90 and it points down.
    p.rotate(std::atan2(qreal(dy), qreal(dx)) * 180.0 / M_PI);
    qreal half = len / 2, head = len * 0.45;
    QPainterPath path;
    path.moveTo(half, 0);
    path.lineTo(half - head, -head * 0.8);
    path.lineTo(half - head, -head * 0.28);
    path.lineTo(-half, -head * 0.28);
    path.lineTo(-half, head * 0.28);
    path.lineTo(half - head, head * 0.28);
    path.lineTo(half - head, head * 0.8);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(path);
    p.restore();
}

void power_symbol(QPainter& p, QPointF c, const QColor& ink) {
    QPen pen(ink, 2.4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    qreal r = 7.0;
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // starts at 128 degrees and spans 284, ending at 52; the 76-degree gap is centred on the top,
    // where the upright stroke passes through.
    p.drawArc(QRectF(c.x() - r, c.y() - r + 1, 2 * r, 2 * r), (90 + 38) * 16, (360 - 76) * 16);
    p.drawLine(QPointF(c.x(), c.y() - r - 1.5), QPointF(c.x(), c.y() + 0.5));
}

void sun_symbol(QPainter& p, QPointF c, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(c, 4.2, 4.2);
    p.setPen(QPen(ink, 1.7, Qt::SolidLine, Qt::RoundCap));
    // Eight rays, 45 degrees apart. They start at radius 6.6 while the disc ends at 4.2, so even
    // with the round pen caps a clear ring of about 1.5 units separates them.
    for (int i = 0; i < 8; ++i) {
        qreal a = i * M_PI / 4;
        p.drawLine(QPointF(c.x() + 6.6 * std::cos(a), c.y() + 6.6 * std::sin(a)),
                   QPointF(c.x() + 10.0 * std::cos(a), c.y() + 10.0 * std::sin(a)));
    }
}

// The space bar sign: a flat bracket open at the top.
void space_sign(QPainter& p, QRectF r, const QColor& ink) {
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF line;
    line << r.topLeft() << r.bottomLeft() << r.bottomRight() << r.topRight();
    p.drawPolyline(line);
}

// Split keys do not come through here: draw_key() fills their two halves itself. The digit test
// relies on HK_1 to HK_9 being consecutive.
QColor body_colour(int key) {
    if (key == HK_POWER) return KEY_RED;
    if (key == HK_LIGHT) return KEY_GREEN;
    if (key >= HK_1 && key <= HK_9) return KEY_CYAN;
    return KEY_YELLOW;
}

bool split_key(int key) { return key == HK_SMOOTH || key == HK_UP || key == HK_MARKER; }

// The gradient spans r, the whole key, even when body is only half of it, so the two halves of a
// split key shade as one surface. A pressed key is darker overall and has a weaker highlight at
// the top (104 against 122), which makes it look flatter.
void fill_body(QPainter& p, const QPainterPath& body, const QRectF& r, const QColor& base, bool down) {
    QColor c = down ? base.darker(112) : base;
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, c.lighter(down ? 104 : 122));
    g.setColorAt(0.55, c);
    g.setColorAt(1.0, c.darker(118));
    p.fillPath(body, g);
}

// Sets the pen once for the texts below. arrow() restores the painter after itself, and HK_UP
// depends on that: with the arrow's empty pen left in place, the "0" after it would not be drawn.
void draw_legend(QPainter& p, int key, const QColor& ink, bool pixel_words) {
    p.setPen(ink);
    const QRectF full(0, 0, 36, 36);
    const QRectF upper(0, 3, 36, 15), lower(0, 18, 36, 15);
    static const char* const LETTERS[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    switch (key) {
        case HK_POWER: power_symbol(p, QPointF(18, 18), ink); break;
        case HK_LIGHT: sun_symbol(p, QPointF(18, 18), ink); break;
        case HK_PRINT:
            text_in(p, QRectF(0, 9, 36, 9), QStringLiteral("PRINT"), legend_font(8, true));
            text_in(p, QRectF(0, 18, 36, 9), QStringLiteral("SCREEN"), legend_font(8, true));
            break;
        case HK_HELP: text_in(p, full, QStringLiteral("?"), legend_font(19)); break;
        case HK_SMOOTH:
            if (pixel_words)
                pixel_text_in(p, upper, "SMOOTH", ink);
            else
                text_in(p, upper, QStringLiteral("SMOOTH"), small_caps_font());
            text_in(p, lower.adjusted(0, 3, 0, 3), QStringLiteral("*"), legend_font(16));
            break;
        case HK_UP:
            arrow(p, QPointF(18, 10.5), 0, -1, 11, ink);
            text_in(p, QRectF(6, 19, 14, 13), QStringLiteral("0"), legend_font(11));
            space_sign(p, QRectF(19.5, 24.5, 9, 4.5), ink);
            break;
        case HK_MARKER:
            if (pixel_words)
                pixel_text_in(p, upper, "MARKER", ink);
            else
                text_in(p, upper, QStringLiteral("MARKER"), small_caps_font());
            text_in(p, QRectF(5, 19, 13, 13), QStringLiteral("-"), legend_font(12));
            text_in(p, QRectF(18, 19, 13, 13), QStringLiteral("#"), legend_font(11));
            break;
        case HK_LEFT: arrow(p, QPointF(18, 18), -1, 0, 17, ink); break;
        case HK_RIGHT: arrow(p, QPointF(18, 18), 1, 0, 17, ink); break;
        case HK_DOWN: arrow(p, QPointF(18, 18), 0, 1, 17, ink); break;
        case HK_ENTER: text_in(p, full, QStringLiteral("ENTER"), legend_font(8.5, true)); break;
        case HK_ESC: text_in(p, full, QStringLiteral("ESC"), legend_font(11)); break;
        case HK_START:
            text_in(p, QRectF(0, 9, 36, 9), QStringLiteral("START"), legend_font(8, true));
            text_in(p, QRectF(0, 18, 36, 9), QStringLiteral("STOP"), legend_font(8, true));
            break;
        default:
            if (key >= HK_F1 && key <= HK_F6) {
                text_in(p, full, QStringLiteral("F%1").arg(key - HK_F1 + 1), legend_font(12));
            } else if (key >= HK_1 && key <= HK_9) {
                // The letters are indexed by digit - 1: key 7 takes entry 6, "PQRS", and key 1 the
                // empty entry.
                int d = key - HK_1 + 1;
                text_in(p, QRectF(0, 5, 36, 9), QString::fromLatin1(LETTERS[d - 1]), legend_font(8, true));
                text_in(p, QRectF(0, 14, 36, 17), QString::number(d), legend_font(15));
            }
            break;
    }
}

void draw_key(QPainter& p, int key, bool down, qreal scale) {
    // The scale is pixel ratio times zoom. At 1 the small words use the pixel font; from 1.5 up,
    // as at zoom 2, there are enough pixels for the outline font.
    const bool pixel_words = scale < 1.5;
    const QColor ink = down ? INK_PRESSED : INK;
    // The margin of 1.5 leaves room for the outline's outer half (0.8) and for the shadow, which
    // reaches down to 34.5 + 1.2 = 35.7 of the 36 units.
    const QRectF r(1.5, 1.5, 33, 33);
    QPainterPath body;
    body.addRoundedRect(r, 7, 7);

    // A soft shadow under a raised key; none when pressed.
    if (!down) {
        QPainterPath shadow;
        shadow.addRoundedRect(r.translated(0.6, 1.2), 7, 7);
        p.fillPath(shadow, QColor(0, 0, 0, 60));
    }
    p.save();
    if (down) p.translate(0, pixel_words ? 1.0 : 0.8);  // whole pixels keep the pixel words sharp
    if (split_key(key)) {
        // The clip belongs to this inner save only. If it lasted until the outline is drawn, the
        // outer half of that stroke would be cut off.
        p.save();
        p.setClipPath(body);
        QPainterPath top, bottom;
        top.addRect(QRectF(0, 0, 36, 18));
        bottom.addRect(QRectF(0, 18, 36, 18));
        fill_body(p, top.intersected(body), r, KEY_YELLOW, down);
        fill_body(p, bottom.intersected(body), r, KEY_CYAN, down);
        p.restore();
    } else {
        fill_body(p, body, r, body_colour(key), down);
    }
    // Sheen along the upper edge.
    if (!down) {
        p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.6, 1.6, -1.6, -1.6), 5.5, 5.5);
    }
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    draw_legend(p, key, ink, pixel_words);
    p.restore();
}

// The dark field is always painted, and a lit lamp adds green one unit inside it, so the dark rim
// stays visible.
void lamp_socket(QPainter& p, int x, int y, int w, int h, bool lit) {
    // The bezel around a lamp, then the lamp itself as the lamp controls draw it.
    QRectF ring(x - 3.5, y - 3.5, w + 7, h + 7);
    p.setPen(QPen(QColor(0x70, 0x72, 0x76), 1.0));
    p.setBrush(QColor(0x9a, 0x9c, 0xa0));
    p.drawRoundedRect(ring, 3, 3);
    p.fillRect(QRect(x, y, w, h), QColor(0x10, 0x10, 0x10));
    if (lit) {
        p.fillRect(QRect(x + 1, y + 1, w - 2, h - 2), LAMP_LIT);
        p.fillRect(QRectF(x + 2, y + 1.5, w - 4, 1), QColor(210, 255, 210));
    }
}

}  // namespace

static void draw_panel(QPixmap& pm);

QPixmap key_picture(int id, qreal dpr, int zoom) {
    // The picture id carries both the key and its state: two ranges of KEY_COUNT ids, one for
    // raised and one for pressed keys. An id in neither range gives a null pixmap.
    bool down = id >= KEY_PICTURE_DOWN && id < KEY_PICTURE_DOWN + KEY_COUNT;
    bool up = id >= KEY_PICTURE_UP && id < KEY_PICTURE_UP + KEY_COUNT;
    if (!down && !up) return QPixmap();
    const qreal scale = dpr * zoom;
    QPixmap pm = blank(36, 36, scale);
    {
        // The block ends the painter before the pixmap's ratio is changed and the picture is
        // returned.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw_key(p, id - (down ? KEY_PICTURE_DOWN : KEY_PICTURE_UP), down, scale);
    }
    pm.setDevicePixelRatio(dpr);  // shown zoom times larger
    return pm;
}

// Works like key_picture(): draw_panel() has its own painter, which is gone by the time the ratio
// is set back.
QPixmap panel_picture(qreal dpr, int zoom) {
    QPixmap pm = blank(PANEL_W, PANEL_H, dpr * zoom);
    draw_panel(pm);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

static void draw_panel(QPixmap& pm) {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    constexpr int STRIP_TOP = 338;

    // Face.
    QLinearGradient face(0, 0, 0, STRIP_TOP);
    face.setColorAt(0.0, QColor(0xdc, 0xdd, 0xdf));
    face.setColorAt(1.0, QColor(0xc3, 0xc5, 0xc8));
    p.fillRect(QRect(0, 0, PANEL_W, STRIP_TOP), face);
    p.fillRect(QRect(0, 0, PANEL_W, 1), QColor(0xf0, 0xf1, 0xf2));
    p.fillRect(QRect(0, 0, 1, STRIP_TOP), QColor(0xee, 0xef, 0xf0));
    p.fillRect(QRect(PANEL_W - 1, 0, 1, STRIP_TOP), QColor(0x9c, 0x9e, 0xa2));

    // Display bezel: a dark recessed frame around the LCD window.
    QRectF bezel(LCD_WINDOW_X - 7.5, LCD_WINDOW_Y - 7.5, 322 + 15, 242 + 15);
    p.setPen(QPen(QColor(0xf4, 0xf5, 0xf6), 1.0));
    p.setBrush(Qt::NoBrush);
    // This light outline, shifted right and down, is mostly covered by the bezel drawn next; what
    // remains is a bright edge that makes the frame look recessed.
    p.drawRoundedRect(bezel.translated(0.8, 1.0), 7, 7);
    QLinearGradient bz(bezel.topLeft(), bezel.bottomLeft());
    bz.setColorAt(0.0, QColor(0x30, 0x33, 0x38));
    bz.setColorAt(1.0, QColor(0x45, 0x48, 0x4e));
    p.setPen(QPen(QColor(0x22, 0x24, 0x28), 1.0));
    p.setBrush(bz);
    p.drawRoundedRect(bezel, 7, 7);
    p.fillRect(QRect(LCD_WINDOW_X - 1, LCD_WINDOW_Y - 1, 324, 244), QColor(0x1a, 0x1b, 0x1e));

    // Keypad well behind the right key block.
    QRectF well(422.5, 11.5, 142, 324);
    p.setPen(QPen(QColor(0xa8, 0xaa, 0xae), 1.0));
    p.setBrush(QColor(0, 0, 0, 14));
    p.drawRoundedRect(well, 9, 9);

    // Lamps: MAINS and CHARGE painted lit; MEAS and REMOTE lie under the lamp controls.
    static const char* const LABELS[4] = {"MAINS", "CHARGE", "MEAS", "REMOTE"};
    const int lamp_x = LAMPS[0].left, lamp_w = LAMPS[0].width, lamp_h = LAMPS[0].height;
    // This frame has fixed coordinates, while the lamps inside follow the LAMPS table; a change to
    // the table needs a matching change here.
    QRectF group(14.5, 68.5, 50, 196);
    p.setPen(QPen(QColor(0xa8, 0xaa, 0xae), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(group, 6, 6);
    for (int i = 0; i < 4; ++i) {
        // The spacing of the two lamp controls sets all four rows. Rows 2 and 3 fall exactly on
        // LAMPS[0] and LAMPS[1], and rows 0 and 1 lie two and one spacings above LAMPS[0].
        int y = LAMPS[0].top + (i - 2) * (LAMPS[1].top - LAMPS[0].top);
        lamp_socket(p, lamp_x, y, lamp_w, lamp_h, i < 2);
        p.setPen(QColor(0x22, 0x22, 0x24));
        text_in(p, QRectF(lamp_x + lamp_w / 2.0 - 24, y + lamp_h + 6, 48, 10), QString::fromLatin1(LABELS[i]),
                legend_font(8, true));
    }

    // Banner strip.
    QLinearGradient strip(0, STRIP_TOP, 0, PANEL_H);
    strip.setColorAt(0.0, QColor(0x1c, 0x1c, 0x1e));
    strip.setColorAt(1.0, QColor(0x06, 0x06, 0x07));
    p.fillRect(QRect(0, STRIP_TOP, PANEL_W, PANEL_H - STRIP_TOP), strip);
    p.fillRect(QRect(0, STRIP_TOP, PANEL_W, 1), QColor(0x5a, 0x5c, 0x60));
    p.fillRect(QRectF(20, STRIP_TOP + 9, 4, 14), KEY_YELLOW);
    QFont banner = legend_font(19);
    banner.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(banner);
    p.setPen(QColor(0xf4, 0xf4, 0xf4));
    p.drawText(QRectF(32, STRIP_TOP, 200, PANEL_H - STRIP_TOP), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("VORNAX"));
    QFont sub = legend_font(9);
    sub.setBold(false);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(sub);
    p.setPen(QColor(0xa8, 0xaa, 0xae));
    // The box ends at PANEL_W - 320 + 300, 20 units from the right edge, the same margin as the
    // yellow bar has on the left.
    p.drawText(QRectF(PANEL_W - 320, STRIP_TOP, 300, PANEL_H - STRIP_TOP), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("COPPER PAIR QUALIFICATION"));
}

// The icon in a 64 x 64 design grid: the instrument's face with its
// display showing a reflection and a row of keys. The pixmaps and the
// scalable file are drawn from the same shapes.
namespace {
// Which fields count depends on the kind: LINE ignores r and fill and takes its points from
// ICON_TRACE, and radius matters only to ROUNDED. A pen_width of 0 means no outline.
struct IconShape {
    enum Kind { ROUNDED, RECT, LINE } kind;
    QRectF r;
    qreal radius;
    QColor fill, pen;
    qreal pen_width;
};
const QPointF ICON_TRACE[] = {{14, 30}, {24, 30}, {27, 14}, {31, 30}, {50, 30}};

// Listed back to front, since both users draw in this order: body, display, trace, keys. The keys
// start at 12, 26.5 and 41, so the last ends at 52, flush with the display's right edge.
std::vector<IconShape> icon_shapes() {
    std::vector<IconShape> v;
    v.push_back({IconShape::ROUNDED, QRectF(6, 3, 52, 58), 8, QColor(0xd4, 0xd6, 0xd8), QColor(0x30, 0x30, 0x30), 2.5});
    v.push_back({IconShape::RECT, QRectF(12, 9, 40, 28), 0, QColor(0xff, 0xff, 0xb3), QColor(), 0});
    v.push_back({IconShape::LINE, QRectF(), 0, QColor(), QColor(0x01, 0x42, 0xba), 2.5});
    for (int i = 0; i < 3; ++i)
        v.push_back({IconShape::ROUNDED, QRectF(12 + i * 14.5, 43, 11, 11), 2.5, i == 0 ? KEY_RED : KEY_YELLOW, QColor(), 0});
    return v;
}
}  // namespace

QImage icon_image(int size) {
    QImage pm(size, size, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    for (const IconShape& s : icon_shapes()) {
        // Zero width needs an explicit empty pen, because Qt draws a pen of width 0 as a one-pixel
        // line.
        p.setPen(s.pen_width > 0 ? QPen(s.pen, s.pen_width) : QPen(Qt::NoPen));
        p.setBrush(s.kind == IconShape::LINE ? QBrush(Qt::NoBrush) : QBrush(s.fill));
        if (s.kind == IconShape::ROUNDED) p.drawRoundedRect(s.r, s.radius, s.radius);
        else if (s.kind == IconShape::RECT) p.drawRect(s.r);
        else p.drawPolyline(ICON_TRACE, int(std::size(ICON_TRACE)));
    }
    p.end();
    return pm;
}

// Writes the shapes of icon_shapes() as SVG in the same 64 x 64 grid. Plain and rounded rectangles
// both become rect elements, the rounded ones with an rx attribute.
QByteArray icon_svg() {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
    auto num = [](qreal v) { return QByteArray::number(v, 'g', 6); };
    auto style = [&](const IconShape& s) {
        // name() gives "#rrggbb" without alpha, which loses nothing here as the colours in use are
        // opaque. KEY_RED becomes "#d82a22".
        QByteArray a = " fill=\"" + (s.kind == IconShape::LINE ? QByteArray("none") : s.fill.name().toLatin1()) + "\"";
        if (s.pen_width > 0) a += " stroke=\"" + s.pen.name().toLatin1() + "\" stroke-width=\"" + num(s.pen_width) + "\"";
        return a;
    };
    for (const IconShape& s : icon_shapes()) {
        if (s.kind == IconShape::LINE) {
            out += "  <polyline points=\"";
            for (const QPointF& pt : ICON_TRACE) out += num(pt.x()) + "," + num(pt.y()) + " ";
            // Drops the space left after the last point.
            out.chop(1);
            out += "\"" + style(s) + " stroke-linejoin=\"round\"/>\n";
            continue;
        }
        out += "  <rect x=\"" + num(s.r.x()) + "\" y=\"" + num(s.r.y()) + "\" width=\"" + num(s.r.width()) +
               "\" height=\"" + num(s.r.height()) + "\"";
        if (s.radius > 0) out += " rx=\"" + num(s.radius) + "\"";
        out += style(s) + "/>\n";
    }
    out += "</svg>\n";
    return out;
}

// Each size is drawn from the shapes afresh rather than shrunk from one picture. The pixmaps need
// a QGuiApplication to exist first.
QIcon window_icon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(icon_image(size)));
    return icon;
}

}  // namespace vx
