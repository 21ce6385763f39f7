#include "display/font.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "display/draw.h"
#include "display/font_table.h"
#include "host/lcd.h"
#include "host/readback.h"

namespace vx {

namespace {

int (*s_slot_source)() = nullptr;

int glyph_slot() { return s_slot_source ? s_slot_source() : 0; }
constexpr int SLOT_RUSSIAN = 1;  // code page 1251

// The font record of the current font; g_scr.font is kept in 0..3 by
// select_font(), the guard only protects the table against a stray value.
const FontRecord& current() {
    int n = g_scr.font;
    return FONT_TABLE[(n >= 0 && n < FONT_COUNT) ? n : 0];
}

struct Glyph {
    const uint16_t* rows;
    int width;
};

Glyph glyph_of(const FontRecord& f, uint8_t code, int slot) {
    if (code >= FONT_UPPER_FIRST && slot != 0) {
        int i = code - FONT_UPPER_FIRST;
        return {f.glyphs[slot] + i * f.height, f.widths[slot][i]};
    }
    return {f.glyphs[0] + code * f.height, f.widths[0][code]};
}

}  // namespace

void set_glyph_slot_source(int (*slot)()) { s_slot_source = slot; }

void select_font(int n) {
    if (n >= 0 && n < FONT_COUNT) g_scr.font = n;
}

int current_font() { return (g_scr.font >= 0 && g_scr.font < FONT_COUNT) ? g_scr.font : 0; }

int font_height() { return current().height; }

int char_width(uint8_t code) { return glyph_of(current(), code, glyph_slot()).width; }

int draw_char(uint8_t code) {
    const FontRecord& f = current();
    const Glyph g = glyph_of(f, code, glyph_slot());
    if (int64_t(g_scr.cursor_x) + g.width > SCREEN_W) {
        g_scr.cursor_x = SCREEN_W;
        return 0;
    }
    if (int64_t(g_scr.cursor_y) + f.height > SCREEN_H) return 0;
    // A colour outside the palette leaves its pixels as they are, as a
    // single pixel would.
    const uint8_t fg = (g_scr.fg >= 0 && g_scr.fg <= 15) ? uint8_t(g_scr.fg) : 0xFF;
    const uint8_t bg = (g_scr.bg >= 0 && g_scr.bg <= 15) ? uint8_t(g_scr.bg) : 0xFF;
    lcd_put_glyph(g_scr.cursor_x, g_scr.cursor_y, g.rows, g.width, f.height < 64 ? f.height : 64, fg, bg, 0);
    g_scr.cursor_x += g.width;
    return g.width;
}

namespace {

// The columns of text from its first to its last character that is no
// space: what must fit on the screen.
void inked_span(const char* text, RunPlacement* p) {
    const FontRecord& f = current();
    const int slot = glyph_slot();
    int64_t sum = 0, first = -1, inked = 0;
    for (const char* c = text; *c && sum < INT_MAX; ++c) {
        if (*c != ' ' && first < 0) first = sum;
        sum += glyph_of(f, uint8_t(*c), slot).width;
        if (*c != ' ') inked = sum;
    }
    p->lead = first < 0 ? 0 : first;
    p->wanted_width = inked;
}

// Where the last text ended, and how often the cursor had been set then.
struct LastRun {
    int32_t x = INT32_MIN, y = INT32_MIN;
    uint32_t cursor_sets = 0;
};
LastRun s_last;

// Draws text at the cursor, which the caller may have clamped from wanted_x.
void draw_string_from(const char* text, int64_t wanted_x) {
    const int32_t x0 = g_scr.cursor_x;
    const bool continues = s_last.x == x0 && s_last.y == g_scr.cursor_y && s_last.cursor_sets == g_scr.cursor_sets;
    int32_t end = x0;  // the cursor after the last drawn cell (a cut parks it at 320)
    int drawn = 0;
    // Every width is at least 1, so once a character is cut at an edge every
    // later one is cut too: the drawn bytes are a prefix of the text.
    // Cells are kept for the runs that start on the screen.
    int32_t ends[SCREEN_W];
    for (const char* p = text; *p; ++p) {
        if (draw_char(uint8_t(*p)) == 0) break;
        end = g_scr.cursor_x;
        if (drawn < SCREEN_W) ends[drawn] = end;
        ++drawn;
    }
    RunPlacement placement;
    if (layout_check_enabled()) {
        placement.wanted_x = wanted_x;
        inked_span(text, &placement);
        placement.whole = text;
        placement.cell_ends = drawn <= SCREEN_W ? ends : nullptr;
        placement.continues = continues;
    }
    s_last = {g_scr.cursor_x, g_scr.cursor_y, g_scr.cursor_sets};
    readback_record(x0, g_scr.cursor_y, end - x0, font_height(), current_font(), g_scr.fg, g_scr.bg, text, drawn,
                    glyph_slot() == SLOT_RUSSIAN, layout_check_enabled() ? &placement : nullptr);
}

}  // namespace

void draw_string(const char* text) {
    if (text) draw_string_from(text, g_scr.cursor_x);
}

int string_width(const char* text) {
    if (!text) return 0;
    const FontRecord& f = current();
    const int slot = glyph_slot();
    int64_t sum = 0;
    for (const char* p = text; *p && sum < INT_MAX; ++p) sum += glyph_of(f, uint8_t(*p), slot).width;
    return sum < INT_MAX ? int(sum) : INT_MAX;
}

void draw_string_right(const char* text) {
    if (!text) return;
    int64_t x = int64_t(g_scr.cursor_x) - string_width(text);
    g_scr.cursor_x = int32_t(x < 0 ? 0 : x);
    draw_string_from(text, x);
}

void draw_string_centred(const char* text) {
    if (!text) return;
    int64_t x = int64_t(g_scr.cursor_x) - string_width(text) / 2;
    g_scr.cursor_x = int32_t(x < 0 ? 0 : x);
    draw_string_from(text, x);
}

int vdraw_formatted(const char* format, va_list args) {
    if (!format) return 0;
    char buffer[FORMAT_BUFFER_SIZE];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return 0;  // an encoding error: nothing to draw
    if (n > FORMAT_BUFFER_SIZE - 1) n = FORMAT_BUFFER_SIZE - 1;
    draw_string(buffer);
    return n;
}

int draw_formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vdraw_formatted(format, args);
    va_end(args);
    return n;
}

}  // namespace vx
