/*
 * Draws lines, frames, filled and inverted areas on the LCD surface and keeps the cursor and
 * colours in g_scr. Rectangles are built from rows, and frames from hline() and vline(). Sums of
 * position and size are clipped in 64 bits, so large coordinates cannot overflow. clear_screen()
 * also redraws the softkey bar and status line, so a screen clears first and adds its labels
 * afterwards.
 */
#include "display/draw.h"

#include <algorithm>
#include <cstring>

#include "host/lcd.h"
#include "host/readback.h"

namespace vx {

// The order follows the Colour enum; entry 13 repeats the green of 3, and 14 and 15 repeat the
// black of 1.
const uint8_t INSTRUMENT_PALETTE[16][3] = {
    {255, 255, 179}, {0, 0, 0},       {255, 0, 0},     {0, 128, 0},     {1, 66, 186},    {1, 30, 82},
    {255, 255, 0},   {90, 148, 254},  {255, 255, 255}, {146, 64, 39},   {222, 165, 118}, {192, 192, 192},
    {128, 128, 128}, {0, 128, 0},     {0, 0, 0},       {0, 0, 0},
};

ScreenState g_scr;

// Zero already is C_BACKGROUND for bg, while fg needs its own value or text would be drawn in the
// background colour.
void screen_reset() { std::memset(&g_scr, 0, sizeof g_scr); g_scr.fg = C_BLACK; }

void set_cursor(int32_t x, int32_t y) {
    g_scr.cursor_x = x;
    g_scr.cursor_y = y;
    ++g_scr.cursor_sets;
}

void normal_colours() { g_scr.fg = C_BLACK; g_scr.bg = C_BACKGROUND; }
void inverse_colours() { g_scr.fg = C_WHITE; g_scr.bg = C_DARKBLUE; }
void grey_colours() { g_scr.fg = C_GREY; g_scr.bg = C_BACKGROUND; }

void pixel(int32_t x, int32_t y, int colour) { lcd_set_pixel(x, y, colour, 0); }
int read_pixel(int32_t x, int32_t y) { return lcd_read_pixel(x, y, 0); }

// Drawing goes by rows: a row of colours to the surface at once, rows off
// the screen skipped without a loop over them.

void hline(int32_t x, int32_t y, int32_t length, int colour) {
    if (length <= 0 || x >= SCREEN_W) return;
    if (int64_t(x) + length > SCREEN_W) length = SCREEN_W - x;
    if (colour & DOTTED) {
        // Every second pixel from x on; the row is at most the screen wide
        // once the part left of the screen is skipped with its parity.
        int64_t skip = x < 0 ? -int64_t(x) : 0;
        if (skip >= length) return;
        // With x -3 and length 10, 3 pixels are skipped and 7 remain from x 0. Counting from the
        // skipped part puts the dots at 1, 3 and 5, just as if the line had been drawn from -3.
        int32_t start = int32_t(x + skip), n = int32_t(length - skip);
        const uint8_t c = uint8_t(colour & 0xFF) <= 15 ? uint8_t(colour & 0xFF) : 0xFF;
        uint8_t row[SCREEN_W];
        for (int32_t i = 0; i < n; ++i) row[i] = ((skip + i) % 2 == 0) ? c : 0xFF;
        lcd_put_row(start, y, row, n, 0);
    } else {
        lcd_hline(x, y, x + length - 1, colour, 0);
    }
}

void vline(int32_t x, int32_t y, int32_t length, int colour) {
    if (x < 0 || x >= SCREEN_W || length <= 0) return;
    // Dots keep their places when the line starts above the screen.
    lcd_vline(x, y, int32_t(std::min<int64_t>(int64_t(y) + length - 1, SCREEN_H - 1)), (colour & DOTTED) ? 2 : 1,
              colour & 0xFF, 0);
}

void fill_rect(int32_t x, int32_t y, int32_t width, int32_t height, int colour) {
    int64_t first = y < 0 ? -int64_t(y) : 0;
    int64_t end = std::min<int64_t>(height, int64_t(SCREEN_H) - y);
    for (int64_t r = first; r < end; ++r) hline(x, int32_t(y + r), width, colour);
}

void frame(int32_t x, int32_t y, int32_t width, int32_t height, int colour) {
    hline(x, y, width, colour);
    hline(x, y + height - 1, width, colour);
    vline(x, y, height, colour);
    vline(x + width - 1, y, height, colour);
}

void frame_corners(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    // Both corners belong to the frame. From (0,0) to (10,5) the top covers x 0 to 9 and the right
    // side y 0 to 4, so the bottom needs the extra pixel to reach (10,5).
    hline(x1, y1, x2 - x1, colour);
    hline(x1, y2, x2 - x1 + 1, colour);
    vline(x1, y1, y2 - y1, colour);
    vline(x2, y1, y2 - y1, colour);
}

// 0 <-> 5 and 1 <-> 8; every other colour stays.
static const uint8_t INVERTED[16] = {C_DARKBLUE, C_WHITE, 2, 3, 4, C_BACKGROUND, 6, 7, C_BLACK, 9, 10, 11, 12, 13, 14, 15};

// The colours are swapped in pairs, so inverting the same area twice restores it.
void invert_area(int32_t x, int32_t y, int32_t width, int32_t height) {
    int32_t w = width;
    if (int64_t(x) + width > SCREEN_W) w = SCREEN_W - x;
    if (w <= 0) return;
    int64_t first = y < 0 ? -int64_t(y) : 0;
    int64_t end = std::min<int64_t>(height, int64_t(SCREEN_H) - y);
    for (int64_t r = first; r < end; ++r) lcd_map_row(x, int32_t(y + r), int32_t(int64_t(x) + w - 1), INVERTED, 0);
}

void clear_screen() {
    lcd_fill_rect(0, 0, SCREEN_W - 1, SCREEN_H - 1, C_BACKGROUND, 0);
    readback_clear();
    draw_empty_softkey_bar();
    draw_status_line();
}

void display_start() {
    select_font(2);
    set_cursor(0, 0);
    for (int i = 0; i < 16; ++i)
        lcd_set_palette_entry(i, INSTRUMENT_PALETTE[i][0], INSTRUMENT_PALETTE[i][1], INSTRUMENT_PALETTE[i][2]);
    normal_colours();
    clear_screen();
    g_scr.numeric_mode = 0;
    g_scr.pushed_key = 0;
}

}  // namespace vx
