// Screen state and drawing primitives on page 0 of the LCD surface.
#pragma once
#include <cstdint>

namespace vx {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;

// Colour indices of the instrument palette.
enum Colour {
    C_BACKGROUND = 0, C_BLACK = 1, C_RED = 2, C_GREEN = 3, C_BLUE = 4, C_DARKBLUE = 5,
    C_YELLOW = 6, C_LIGHTBLUE = 7, C_WHITE = 8, C_BROWN = 9, C_TAN = 10, C_LIGHTGREY = 11,
    C_GREY = 12, C_GREEN2 = 13, C_BLACK2 = 14, C_BLACK3 = 15
};
constexpr int DOTTED = 0x100;  // colour flag: every second pixel

extern const uint8_t INSTRUMENT_PALETTE[16][3];

struct ScreenState {
    int32_t cursor_x, cursor_y;
    int fg, bg;
    int font;           // 0..3
    int numeric_mode;   // 0 or 1
    int pushed_key;     // firmware key code, 0 for none
    int status_mode;    // 0 off, 1 on
    uint32_t cursor_sets;  // set_cursor() calls: a text drawn without one continues the last
};

extern ScreenState g_scr;

void screen_reset();  // program start

void set_cursor(int32_t x, int32_t y);
void normal_colours();
void inverse_colours();
void grey_colours();

void pixel(int32_t x, int32_t y, int colour);
int read_pixel(int32_t x, int32_t y);
void hline(int32_t x, int32_t y, int32_t length, int colour);
void vline(int32_t x, int32_t y, int32_t length, int colour);
void fill_rect(int32_t x, int32_t y, int32_t width, int32_t height, int colour);
void frame(int32_t x, int32_t y, int32_t width, int32_t height, int colour);
void frame_corners(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour);
void invert_area(int32_t x, int32_t y, int32_t width, int32_t height);
void clear_screen();
void display_start();

// Screen furniture drawn by clear_screen(); owned by the key and softkey code.
void draw_empty_softkey_bar();
void draw_status_line();
// Font selection; owned by the text output code.
void select_font(int n);

}  // namespace vx
