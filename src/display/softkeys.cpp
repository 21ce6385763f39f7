/*
 * Draws six boxes near the bottom of the screen and a line across its top. Label text and the
 * line's contents come through two function pointers that start out null, so the drawing also
 * works before either is set. A label by id is fetched into a local buffer and then takes the same
 * path as a label given as text.
 */
#include "display/softkeys.h"

#include "display/draw.h"
#include "display/font.h"
#include "host/readback.h"

namespace vx {

namespace {

void (*s_label_text)(char* buffer, int size, uint16_t text_id) = nullptr;
void (*s_status_line)() = nullptr;

}  // namespace

void set_label_text_source(void (*copy)(char* buffer, int size, uint16_t text_id)) { s_label_text = copy; }
void set_status_line_source(void (*draw)()) { s_status_line = draw; }

// Boxes are 53 pixels apart and 51 wide, which leaves gaps of 2: box 1 starts at 2, box 6 at 267.
int softkey_x(int n) { return (n - 1) * 53 + 2; }

void clear_softkey(int n) {
    if (n < 1 || n > 6) return;
    fill_rect(softkey_x(n), SOFTKEY_Y, SOFTKEY_W, SOFTKEY_H, C_DARKBLUE);
}

void clear_softkey_bar() {
    for (int n = 1; n <= 6; ++n) clear_softkey(n);
}

void softkey_label(int n, const char* text) {
    if (n < 1 || n > 6) return;
    clear_softkey(n);
    int x = (SOFTKEY_W - string_width(text)) / 2 + softkey_x(n);
    // Text wider than its box is centred past the left edge: at 61 pixels, box 1 gives -5 + 2 =
    // -3, which becomes 0.
    set_cursor(x < 0 ? 0 : x, SOFTKEY_Y + 1);
    inverse_colours();
    readback_text_box(softkey_x(n), SOFTKEY_Y, SOFTKEY_W, SOFTKEY_H);
    draw_string(text);
    normal_colours();
}

void softkey_label_id(int n, uint16_t text_id) {
    char buf[32] = "";
    if (s_label_text) s_label_text(buf, sizeof buf, text_id);
    softkey_label(n, buf);
}

void draw_screen_furniture() {
    clear_softkey_bar();
    redraw_status_line();
}

void draw_empty_softkey_bar() { clear_softkey_bar(); }
void draw_status_line() { redraw_status_line(); }

void set_status_mode(int m) { g_scr.status_mode = m; }

void redraw_status_line() {
    if (g_scr.status_mode == 0) return;
    // Font, cursor and colours are put back at the end, so a redraw can come between a caller's
    // own drawing steps.
    ScreenState saved = g_scr;
    select_font(0);
    normal_colours();
    fill_rect(0, 0, 320, 9, C_BACKGROUND);
    if (g_scr.status_mode == 1 && s_status_line) s_status_line();
    select_font(saved.font);
    g_scr.cursor_x = saved.cursor_x;
    g_scr.cursor_y = saved.cursor_y;
    g_scr.fg = saved.fg;
    g_scr.bg = saved.bg;
}

}  // namespace vx
