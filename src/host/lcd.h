// LCD surface: 320 x 240 colour indices, a 16-entry palette and an RGB mirror.
#pragma once
#include <cstdint>

namespace vx {

constexpr int LCD_W = 320;
constexpr int LCD_H = 240;

struct LcdSurface {
    uint32_t index[LCD_W * LCD_H];   // page 0, colour index per pixel
    uint32_t mirror[LCD_W * LCD_H];  // 0x00RRGGBB as drawn (palette of the moment)
    uint32_t palette[16];            // 0x00RRGGBB
    int shown_page;                  // -1 dark, 0 shown
    bool dirty;
};

extern LcdSurface g_lcd;

void lcd_reset();  // program start: all black, page dark
void lcd_set_palette_entry(int index, int red, int green, int blue);
void lcd_set_pixel(int32_t x, int32_t y, int32_t colour, int32_t page);
int32_t lcd_read_pixel(int32_t x, int32_t y, int32_t page);
void lcd_fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t page);
void lcd_hline(int32_t x1, int32_t y, int32_t x2, int32_t colour, int32_t page);
void lcd_show_page(int32_t page);
void lcd_copy_to_clipboard();

}  // namespace vx
