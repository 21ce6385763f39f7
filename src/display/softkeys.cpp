#include "display/softkeys.h"

#include <cstdio>

#include "battery/battery.h"
#include "display/draw.h"
#include "display/font.h"
#include "host/readback.h"
#include "params/clock.h"
#include "results/memory_use.h"
#include "text/texts.h"

namespace vx {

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
    set_cursor(x < 0 ? 0 : x, SOFTKEY_Y + 1);
    inverse_colours();
    readback_text_box(softkey_x(n), SOFTKEY_Y, SOFTKEY_W, SOFTKEY_H);
    draw_string(text);
    normal_colours();
}

void softkey_label_id(int n, uint16_t text_id) {
    char buf[32];
    copy_text(buf, sizeof buf, text_id);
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
    ScreenState saved = g_scr;
    select_font(0);
    normal_colours();
    fill_rect(0, 0, 320, 9, C_BACKGROUND);
    if (g_scr.status_mode == 1) {
        read_clock();
        set_cursor(1, 0);
        draw_formatted("%02d/%02d/%04d-%02d:%02d:%02d", g_cal.day, g_cal.month, g_cal.year, g_cal.hour, g_cal.minute,
                       g_cal.second);
        set_cursor(225, 0);
        draw_text(STBATTTXT);
        battery_percentage_text();
        set_cursor(275, 0);
        char fmt[TEXT_BUFFER];
        copy_text(fmt, sizeof fmt, STMEMTXT);
        draw_formatted(fmt, long(result_memory_percent()));
    }
    select_font(saved.font);
    g_scr.cursor_x = saved.cursor_x;
    g_scr.cursor_y = saved.cursor_y;
    g_scr.fg = saved.fg;
    g_scr.bg = saved.bg;
}

}  // namespace vx
