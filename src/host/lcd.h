// LCD surface: 320 x 240 colour indices, a 16-entry palette and an RGB mirror.
#pragma once
#include <cstdint>

namespace vx {

constexpr int LCD_W = 320;
constexpr int LCD_H = 240;

struct Rect {
    int32_t x1, y1, x2, y2;  // inclusive corners
};

struct LcdSurface {
    uint32_t index[LCD_W * LCD_H];  // page 0, colour index per pixel
    uint32_t palette[16];           // 0x00RRGGBB
    int shown_page;                 // -1 dark, 0 shown
    bool dirty;
    Rect dirty_rect;  // drawn since the last repaint, valid while dirty; a page change covers the screen
    bool changed;
    Rect changed_rect;  // drawn since lcd_take_changes(), valid while changed

    // The mirror (0x00RRGGBB as drawn, in the palette of the moment): read
    // it through lcd_mirror(). It is brought up to date on demand: drawing
    // writes the indices only and widens the stale rectangle, which is
    // exact while every pixel was drawn in the current palette. After a
    // real palette change some pixels keep older colours; until the next
    // clear of the whole screen the mirror is written as drawn ("eager").
    uint32_t mirror_store[LCD_W * LCD_H];
    bool eager;
    bool stale;
    Rect stale_rect;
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
void lcd_clean();  // the pump repainted: nothing is dirty
// The rectangle drawn since the last call (false when nothing was): the
// screen read-back looks only there.
bool lcd_take_changes(Rect* out);

// Column segments in one colour: column x0 + i from row top[i] to row
// bottom[i] (inclusive, cut to the screen; top above bottom draws nothing),
// for i below count; the guards of lcd_set_pixel. A curve at once.
void lcd_columns(int32_t x0, const int32_t* top, const int32_t* bottom, int32_t count, int32_t colour,
                 int32_t page);
// Counts as drawn for the next repaint, without a pixel changed: a drawing
// left out because the screen already shows it repaints as if it had run.
void lcd_mark_drawn(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Counts every change of the surface (pixels, palette, page): a drawing
// that finds it unchanged since it last drew knows the screen still shows
// what it drew.
uint64_t lcd_changes();

// The mirror, up to date: LCD_W * LCD_H pixels row by row.
const uint32_t* lcd_mirror();

// Spans for the drawing kernel, with the guards of lcd_set_pixel applied to
// every pixel: pixels off the screen and colours outside 0..15 (such as
// 0xFF for "leave this pixel") are dropped.
void lcd_put_row(int32_t x, int32_t y, const uint8_t* colours, int32_t count, int32_t page);
// A block of w x h colours, row by row (a glyph cell), with the same guards.
void lcd_put_block(int32_t x, int32_t y, const uint8_t* colours, int32_t w, int32_t h, int32_t page);
// A glyph cell of w x h pixels: row r from the bits of rows[r] (bit 15 the
// leftmost column, columns from 16 on unset), fg where a bit is set and bg
// elsewhere, with the guards of lcd_put_block (a colour above 15 leaves
// its pixels as they are).
void lcd_put_glyph(int32_t x, int32_t y, const uint16_t* rows, int32_t w, int32_t h, uint8_t fg, uint8_t bg,
                   int32_t page);
// Pixels (x, y1), (x, y1 + step), ... up to y2 (cut to the screen) in one
// colour, step >= 1; the guards of lcd_set_pixel.
void lcd_vline(int32_t x, int32_t y1, int32_t y2, int32_t step, int32_t colour, int32_t page);
// Every pixel of row y from x1 to x2 (cut to the screen) becomes map[its
// colour]; only pixels that change count as drawn.
void lcd_map_row(int32_t x1, int32_t y, int32_t x2, const uint8_t map[16], int32_t page);

}  // namespace vx
