/*
 * Keeps the screen as colour indices next to a mirror of RGB values, and records which rectangles
 * were touched. Drawing calls write indices and report their area through drawn(). While the
 * mirror is lazy, that area is only marked stale and converted when someone asks for it; once a
 * palette entry has changed, drawing writes both arrays at once. The dirty and changed rectangles
 * are cleared separately, so two consumers can follow the drawing independently. Only page 0 holds
 * pixels; drawing to another page does nothing.
 */
#include "host/lcd.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/platform.h"

namespace vx {

LcdSurface g_lcd;

namespace {

uint64_t s_changes = 0;  // never reset: a count from an earlier run must not match

// Corners are inclusive. The first area replaces whatever the rectangle held, so clearing the flag
// is enough to empty it; later areas grow it to the bounding box.
void widen(Rect& r, bool* valid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!*valid) {
        *valid = true;
        r = {x1, y1, x2, y2};
        return;
    }
    r.x1 = std::min(r.x1, x1);
    r.y1 = std::min(r.y1, y1);
    r.x2 = std::max(r.x2, x2);
    r.y2 = std::max(r.y2, y2);
}

// Pixels (x1..x2, y1..y2) got new indices.
void drawn(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ++s_changes;
    widen(g_lcd.dirty_rect, &g_lcd.dirty, x1, y1, x2, y2);
    widen(g_lcd.changed_rect, &g_lcd.changed, x1, y1, x2, y2);
    // In eager mode the drawing call has already written the mirror, so nothing goes stale.
    if (!g_lcd.eager) widen(g_lcd.stale_rect, &g_lcd.stale, x1, y1, x2, y2);
}

void sync_mirror() {
    if (!g_lcd.stale) return;
    const Rect& r = g_lcd.stale_rect;
    for (int32_t y = r.y1; y <= r.y2; ++y)
        for (int32_t x = r.x1; x <= r.x2; ++x)
            g_lcd.mirror_store[y * LCD_W + x] = g_lcd.palette[g_lcd.index[y * LCD_W + x] & 15];
    g_lcd.stale = false;
}

bool in_x(int32_t x) { return x >= 0 && x < LCD_W; }
bool in_y(int32_t y) { return y >= 0 && y < LCD_H; }
bool ok_colour(int32_t c) { return c >= 0 && c <= 15; }

}  // namespace

uint64_t lcd_changes() { return s_changes; }

// Asks for a repaint of an area without claiming new pixels: neither the change count nor the
// changed rectangle moves. The area is clipped, and one wholly off-screen is ignored.
void lcd_mark_drawn(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, LCD_W - 1);
    y2 = std::min(y2, LCD_H - 1);
    if (x1 <= x2 && y1 <= y2) widen(g_lcd.dirty_rect, &g_lcd.dirty, x1, y1, x2, y2);
}

void lcd_reset() {
    ++s_changes;
    std::memset(&g_lcd, 0, sizeof g_lcd);
    g_lcd.shown_page = -1;
}

void lcd_set_palette_entry(int index, int red, int green, int blue) {
    if (index < 0 || index > 15) return;
    uint32_t rgb = (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(blue & 0xFF);
    // Setting the same colour again returns here and leaves the mirror lazy.
    if (g_lcd.palette[index] == rgb) return;
    // What was drawn so far keeps the colours of its moment.
    sync_mirror();
    ++s_changes;
    g_lcd.palette[index] = rgb;
    // Lazy conversion would now be wrong: two small drawings far apart make one stale rectangle,
    // and converting it would recolour older pixels between them with the new palette.
    g_lcd.eager = true;
}

const uint32_t* lcd_mirror() {
    sync_mirror();
    return g_lcd.mirror_store;
}

void lcd_clean() { g_lcd.dirty = false; }

bool lcd_take_changes(Rect* out) {
    if (!g_lcd.changed) return false;
    *out = g_lcd.changed_rect;
    g_lcd.changed = false;
    return true;
}

void lcd_set_pixel(int32_t x, int32_t y, int32_t colour, int32_t page) {
    if (page != 0 || !ok_colour(colour) || !in_x(x) || !in_y(y)) return;
    int i = y * LCD_W + x;
    g_lcd.index[i] = uint32_t(colour);
    if (g_lcd.eager) g_lcd.mirror_store[i] = g_lcd.palette[colour];
    drawn(x, y, x, y);
}

int32_t lcd_read_pixel(int32_t x, int32_t y, int32_t page) {
    if (page != 0 || !in_x(x) || !in_y(y)) return 0;
    return int32_t(g_lcd.index[y * LCD_W + x]);
}

void lcd_fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t page) {
    // Nothing is clipped here: one corner off the screen drops the whole rectangle, unlike the row
    // and block calls.
    if (page != 0 || !ok_colour(colour) || !in_x(x1) || !in_x(x2) || !in_y(y1) || !in_y(y2)) return;
    if (x1 > x2 || y1 > y2) {
        widen(g_lcd.dirty_rect, &g_lcd.dirty, x1, y1, x1, y1);  // drawn, if nothing
        return;
    }
    if (x1 == 0 && y1 == 0 && x2 == LCD_W - 1 && y2 == LCD_H - 1) {
        // Every pixel is drawn in the current palette now: the mirror can
        // follow the indices lazily again.
        std::fill(std::begin(g_lcd.index), std::end(g_lcd.index), uint32_t(colour));
        // Switched off before drawn(), which then marks the whole screen stale so that the mirror
        // is rebuilt from the indices.
        g_lcd.eager = false;
        drawn(x1, y1, x2, y2);
        return;
    }
    const uint32_t rgb = g_lcd.palette[colour];
    for (int32_t y = y1; y <= y2; ++y) {
        // The end is one past x2 because std::fill excludes its end while x2 is inclusive.
        std::fill(g_lcd.index + y * LCD_W + x1, g_lcd.index + y * LCD_W + x2 + 1, uint32_t(colour));
        if (g_lcd.eager) std::fill(g_lcd.mirror_store + y * LCD_W + x1, g_lcd.mirror_store + y * LCD_W + x2 + 1, rgb);
    }
    drawn(x1, y1, x2, y2);
}

void lcd_hline(int32_t x1, int32_t y, int32_t x2, int32_t colour, int32_t page) {
    if (page != 0 || !ok_colour(colour) || !in_x(x1) || !in_x(x2) || !in_y(y)) return;
    if (x1 > x2) {
        widen(g_lcd.dirty_rect, &g_lcd.dirty, x1, y, x1, y);  // drawn, if nothing
        return;
    }
    std::fill(g_lcd.index + y * LCD_W + x1, g_lcd.index + y * LCD_W + x2 + 1, uint32_t(colour));
    if (g_lcd.eager)
        std::fill(g_lcd.mirror_store + y * LCD_W + x1, g_lcd.mirror_store + y * LCD_W + x2 + 1, g_lcd.palette[colour]);
    drawn(x1, y, x2, y);
}

// Stores one row span; answers the columns drawn (lo > hi when none).
static inline void store_row(int32_t x, int32_t y, const uint8_t* colours, int32_t count, int32_t* lo, int32_t* hi) {
    // Clips in 64 bits so that x + count cannot overflow: x = -3 with 10 colours gives columns 0
    // to 6. Values above 15 are transparent, and the loops below trim them from both ends so that
    // the reported span stays tight.
    int64_t a = std::max<int64_t>(0, x), b = std::min<int64_t>(LCD_W, int64_t(x) + count) - 1;
    while (a <= b && colours[a - x] > 15) ++a;
    while (b >= a && colours[b - x] > 15) --b;
    if (a > b) return;
    uint32_t* index = g_lcd.index + y * LCD_W;
    // Shifted so that a screen column indexes its own colour: c[px] is colours[px - x].
    const uint8_t* c = colours - x;
    for (int64_t px = a; px <= b; ++px)
        if (c[px] <= 15) index[px] = c[px];
    if (g_lcd.eager) {
        uint32_t* mirror = g_lcd.mirror_store + y * LCD_W;
        for (int64_t px = a; px <= b; ++px)
            if (c[px] <= 15) mirror[px] = g_lcd.palette[c[px]];
    }
    *lo = std::min(*lo, int32_t(a));
    *hi = std::max(*hi, int32_t(b));
}

void lcd_put_row(int32_t x, int32_t y, const uint8_t* colours, int32_t count, int32_t page) {
    if (page != 0 || !in_y(y) || count <= 0) return;
    // An empty span to start from; hi stays -1 when every colour was clipped or transparent, and
    // then no change is reported.
    int32_t lo = LCD_W, hi = -1;
    store_row(x, y, colours, count, &lo, &hi);
    if (hi >= 0) drawn(lo, y, hi, y);
}

void lcd_put_block(int32_t x, int32_t y, const uint8_t* colours, int32_t w, int32_t h, int32_t page) {
    if (page != 0 || w <= 0 || h <= 0) return;
    int32_t lo = LCD_W, hi = -1;
    const int64_t first = std::max<int64_t>(0, y), end = std::min<int64_t>(LCD_H, int64_t(y) + h);
    // Source rows above the screen are skipped by the offset: with y = -2 the first row shown is
    // row 2 of the block.
    for (int64_t py = first; py < end; ++py) store_row(x, int32_t(py), colours + size_t(py - y) * size_t(w), w, &lo, &hi);
    // The rows spanned: a rectangle that may hold a few pixels left as they
    // were, which is harmless for repainting.
    if (hi >= 0) drawn(lo, int32_t(first), hi, int32_t(end - 1));
}

void lcd_put_glyph(int32_t x, int32_t y, const uint16_t* rows, int32_t w, int32_t h, uint8_t fg, uint8_t bg,
                   int32_t page) {
    if (page != 0 || w <= 0 || h <= 0) return;
    // A colour above 15 is transparent, and the fast path below neither clips nor skips pixels.
    if (fg > 15 || bg > 15 || x < 0 || y < 0 || int64_t(x) + w > LCD_W || int64_t(y) + h > LCD_H) {
        // Cut or partly transparent: through the general block.
        static uint8_t cell[LCD_W * LCD_H];
        if (int64_t(w) * h > int64_t(sizeof cell)) return;
        uint8_t* p = cell;
        for (int32_t r = 0; r < h; ++r)
            for (int32_t k = 0; k < w; ++k) *p++ = (k < 16 && (rows[r] & (0x8000u >> k))) ? fg : bg;
        lcd_put_block(x, y, cell, w, h, page);
        return;
    }
    // A row holds 16 bits, the leftmost pixel in the top bit; columns beyond 16 get the
    // background.
    const int32_t bits_w = std::min(w, 16);
    for (int32_t r = 0; r < h; ++r) {
        uint32_t* index = g_lcd.index + (y + r) * LCD_W + x;
        const uint32_t bits = rows[r];
        for (int32_t k = 0; k < bits_w; ++k) index[k] = (bits & (0x8000u >> k)) ? fg : bg;
        for (int32_t k = bits_w; k < w; ++k) index[k] = bg;
        if (g_lcd.eager) {
            uint32_t* mirror = g_lcd.mirror_store + (y + r) * LCD_W + x;
            for (int32_t k = 0; k < w; ++k) mirror[k] = g_lcd.palette[index[k]];
        }
    }
    drawn(x, y, x + w - 1, y + h - 1);
}

void lcd_vline(int32_t x, int32_t y1, int32_t y2, int32_t step, int32_t colour, int32_t page) {
    if (page != 0 || !ok_colour(colour) || !in_x(x) || step < 1) return;
    // Moves the start down by whole steps, so the pattern keeps its phase: y1 = -5 with step 3
    // becomes -5 + 6 = 1, the first on-screen row of -5, -2, 1.
    if (y1 < 0) y1 += int32_t((-int64_t(y1) + step - 1) / step * step);
    y2 = std::min(y2, LCD_H - 1);
    if (y1 > y2) return;
    int32_t last = y1;
    for (int32_t y = y1; y <= y2; y += step) {
        g_lcd.index[y * LCD_W + x] = uint32_t(colour);
        if (g_lcd.eager) g_lcd.mirror_store[y * LCD_W + x] = g_lcd.palette[colour];
        // The reported area ends at the last row really drawn: 0 to 10 with step 4 ends at 8.
        last = y;
    }
    drawn(x, y1, x, last);
}

void lcd_columns(int32_t x0, const int32_t* top, const int32_t* bottom, int32_t count, int32_t colour,
                 int32_t page) {
    if (page != 0 || !ok_colour(colour) || count <= 0) return;
    int32_t lo = LCD_W, hi = -1, y_lo = LCD_H, y_hi = -1;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t x = int64_t(x0) + i;
        if (x < 0 || x >= LCD_W) continue;
        // Each column is clipped by itself, and one whose top lies below its bottom is skipped,
        // which lets a caller leave gaps.
        const int32_t y1 = std::max(top[i], 0), y2 = std::min(bottom[i], LCD_H - 1);
        if (y1 > y2) continue;
        uint32_t* p = g_lcd.index + y1 * LCD_W + int32_t(x);
        for (int32_t y = y1; y <= y2; ++y, p += LCD_W) *p = uint32_t(colour);
        if (g_lcd.eager) {
            uint32_t* m = g_lcd.mirror_store + y1 * LCD_W + int32_t(x);
            for (int32_t y = y1; y <= y2; ++y, m += LCD_W) *m = g_lcd.palette[colour];
        }
        lo = std::min(lo, int32_t(x));
        // Columns are visited from left to right, so the latest one drawn is the rightmost.
        hi = int32_t(x);
        y_lo = std::min(y_lo, y1);
        y_hi = std::max(y_hi, y2);
    }
    if (hi >= 0) drawn(lo, y_lo, hi, y_hi);
}

void lcd_map_row(int32_t x1, int32_t y, int32_t x2, const uint8_t map[16], int32_t page) {
    if (page != 0 || !in_y(y)) return;
    const int32_t first = std::max(0, x1), last = std::min(LCD_W - 1, x2);
    int32_t lo = LCD_W, hi = -1;
    uint32_t* index = g_lcd.index + y * LCD_W;
    uint32_t* mirror = g_lcd.mirror_store + y * LCD_W;
    for (int32_t px = first; px <= last; ++px) {
        uint32_t c = index[px];
        uint8_t n = c < 16 ? map[c] : uint8_t(c);
        // Pixels that map to themselves or to a value above 15 stay as they are and do not widen
        // the reported span.
        if (n == c || n > 15) continue;
        index[px] = n;
        if (g_lcd.eager) mirror[px] = g_lcd.palette[n];
        lo = std::min(lo, px);
        hi = px;
    }
    if (hi >= 0) drawn(lo, y, hi, y);
}

void lcd_show_page(int32_t page) {
    // Counts as a change and repaints the whole screen, but leaves the changed rectangle alone
    // because no index was written.
    ++s_changes;
    g_lcd.shown_page = page;
    widen(g_lcd.dirty_rect, &g_lcd.dirty, 0, 0, LCD_W - 1, LCD_H - 1);
}

void lcd_copy_to_clipboard() {
    if (g_platform) g_platform->copy_display_to_clipboard();
}

}  // namespace vx
