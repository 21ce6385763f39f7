#include "display/draw.h"

#include <cstring>

#include "host/lcd.h"
#include "host/readback.h"

namespace vx {

const uint8_t INSTRUMENT_PALETTE[16][3] = {
    {255, 255, 179}, {0, 0, 0},       {255, 0, 0},     {0, 128, 0},     {1, 66, 186},    {1, 30, 82},
    {255, 255, 0},   {90, 148, 254},  {255, 255, 255}, {146, 64, 39},   {222, 165, 118}, {192, 192, 192},
    {128, 128, 128}, {0, 128, 0},     {0, 0, 0},       {0, 0, 0},
};

ScreenState g_scr;

void screen_reset() { std::memset(&g_scr, 0, sizeof g_scr); g_scr.fg = C_BLACK; }

void set_cursor(int32_t x, int32_t y) {
    g_scr.cursor_x = x;
    g_scr.cursor_y = y;
}

void normal_colours() { g_scr.fg = C_BLACK; g_scr.bg = C_BACKGROUND; }
void inverse_colours() { g_scr.fg = C_WHITE; g_scr.bg = C_DARKBLUE; }
void grey_colours() { g_scr.fg = C_GREY; g_scr.bg = C_BACKGROUND; }

void pixel(int32_t x, int32_t y, int colour) { lcd_set_pixel(x, y, colour, 0); }
int read_pixel(int32_t x, int32_t y) { return lcd_read_pixel(x, y, 0); }

void hline(int32_t x, int32_t y, int32_t length, int colour) {
    if (length <= 0 || x >= SCREEN_W) return;
    if (int64_t(x) + length > SCREEN_W) length = SCREEN_W - x;
    if (colour & DOTTED) {
        for (int32_t i = 0; i < length; i += 2) pixel(x + i, y, colour & 0xFF);
    } else {
        lcd_hline(x, y, x + length - 1, colour, 0);
    }
}

void vline(int32_t x, int32_t y, int32_t length, int colour) {
    if (x < 0 || x >= SCREEN_W || length <= 0) return;
    int step = (colour & DOTTED) ? 2 : 1;
    for (int32_t i = 0; i < length; i += step) {
        int64_t yy = int64_t(y) + i;
        if (yy >= SCREEN_H) break;  // the rest is off the screen
        pixel(x, int32_t(yy), colour & 0xFF);
    }
}

void fill_rect(int32_t x, int32_t y, int32_t width, int32_t height, int colour) {
    for (int32_t r = 0; r < height; ++r) hline(x, y + r, width, colour);
}

void frame(int32_t x, int32_t y, int32_t width, int32_t height, int colour) {
    hline(x, y, width, colour);
    hline(x, y + height - 1, width, colour);
    vline(x, y, height, colour);
    vline(x + width - 1, y, height, colour);
}

void frame_corners(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    hline(x1, y1, x2 - x1, colour);
    hline(x1, y2, x2 - x1 + 1, colour);
    vline(x1, y1, y2 - y1, colour);
    vline(x2, y1, y2 - y1, colour);
}

static int invert_colour(int c) {
    switch (c) {
        case C_BACKGROUND: return C_DARKBLUE;
        case C_DARKBLUE: return C_BACKGROUND;
        case C_BLACK: return C_WHITE;
        case C_WHITE: return C_BLACK;
        default: return c;
    }
}

void invert_area(int32_t x, int32_t y, int32_t width, int32_t height) {
    int32_t w = width;
    if (int64_t(x) + width > SCREEN_W) w = SCREEN_W - x;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t k = 0; k < w; ++k) {
            int32_t px = x + k, py = y + r;
            if (px < 0 || px >= SCREEN_W || py < 0 || py >= SCREEN_H) continue;
            int c = read_pixel(px, py);
            int n = invert_colour(c);
            if (n != c) pixel(px, py, n);
        }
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
