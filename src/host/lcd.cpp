#include "host/lcd.h"

#include <cstring>

#include "host/platform.h"

namespace vx {

LcdSurface g_lcd;

void lcd_reset() {
    std::memset(&g_lcd, 0, sizeof g_lcd);
    g_lcd.shown_page = -1;
}

void lcd_set_palette_entry(int index, int red, int green, int blue) {
    if (index < 0 || index > 15) return;
    g_lcd.palette[index] = (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(blue & 0xFF);
}

static bool in_x(int32_t x) { return x >= 0 && x < LCD_W; }
static bool in_y(int32_t y) { return y >= 0 && y < LCD_H; }
static bool ok_colour(int32_t c) { return c >= 0 && c <= 15; }

void lcd_set_pixel(int32_t x, int32_t y, int32_t colour, int32_t page) {
    if (page != 0 || !ok_colour(colour) || !in_x(x) || !in_y(y)) return;
    int i = y * LCD_W + x;
    g_lcd.index[i] = uint32_t(colour);
    g_lcd.mirror[i] = g_lcd.palette[colour];
    g_lcd.dirty = true;
}

int32_t lcd_read_pixel(int32_t x, int32_t y, int32_t page) {
    if (page != 0 || !in_x(x) || !in_y(y)) return 0;
    return int32_t(g_lcd.index[y * LCD_W + x]);
}

void lcd_fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t page) {
    if (page != 0 || !ok_colour(colour) || !in_x(x1) || !in_x(x2) || !in_y(y1) || !in_y(y2)) return;
    uint32_t rgb = g_lcd.palette[colour];
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) {
            g_lcd.index[y * LCD_W + x] = uint32_t(colour);
            g_lcd.mirror[y * LCD_W + x] = rgb;
        }
    g_lcd.dirty = true;
}

void lcd_hline(int32_t x1, int32_t y, int32_t x2, int32_t colour, int32_t page) {
    if (page != 0 || !ok_colour(colour) || !in_x(x1) || !in_x(x2) || !in_y(y)) return;
    uint32_t rgb = g_lcd.palette[colour];
    for (int32_t x = x1; x <= x2; ++x) {
        g_lcd.index[y * LCD_W + x] = uint32_t(colour);
        g_lcd.mirror[y * LCD_W + x] = rgb;
    }
    g_lcd.dirty = true;
}

void lcd_show_page(int32_t page) {
    g_lcd.shown_page = page;
    g_lcd.dirty = true;
}

void lcd_copy_to_clipboard() {
    if (g_platform) g_platform->copy_display_to_clipboard();
}

}  // namespace vx
