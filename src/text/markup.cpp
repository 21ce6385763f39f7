/*
 * Draws marked-up text in one pass: render takes bytes from a Reader, gathers ordinary characters
 * into the pending word of a Page and passes control bytes to helpers. Each control byte flushes
 * that word first, so it is drawn with the font, colour and position in force before the command.
 * The page keeps its own x and y beside the shared cursor in g_scr, and text drawing copies the
 * cursor's x back into the page.
 */
#include "text/markup.h"

#include <cstdlib>
#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/picture.h"

namespace vx {

namespace {

int32_t (*s_auto_test_ticks)() = nullptr;

// Byte reader that never steps past the end or a 0 byte.
struct Reader {
    const char* s;
    size_t n;
    size_t i = 0;
    uint8_t peek() const { return i < n ? uint8_t(s[i]) : 0; }
    // At the end the position stays put and 0 comes back again, so a command cut short reads empty
    // fields or zeros.
    uint8_t next() {
        uint8_t c = peek();
        if (c) ++i;
        return c;
    }
};

struct Page {
    int32_t x = MARKUP_LEFT, y = MARKUP_TOP, margin = MARKUP_LEFT;
    char word[MARKUP_WORD + 1] = {};
    int length = 0;
    int width = 0;
};

// Uses the height of the font selected now, so a font change earlier in the line alters its
// spacing.
void line_end(Page& p) {
    p.x = p.margin;
    p.y += font_height();
}

// Draws the pending word, on the next line when it would reach the wrap limit.
void flush(Page& p) {
    if (p.length == 0) return;
    // From x = 300 a word 18 pixels wide stays, while one of 19 reaches 319 and wraps.
    if (p.x + p.width >= MARKUP_RIGHT) line_end(p);
    p.word[p.length] = 0;
    // A word that goes on in another colour continues at the cursor.
    if (g_scr.cursor_x != p.x || g_scr.cursor_y != p.y) set_cursor(p.x, p.y);
    draw_string(p.word);
    p.x = g_scr.cursor_x;
    p.length = 0;
    p.width = 0;
}

// A number of exactly `digits` characters, converted like atoi.
int read_number(Reader& r, int digits) {
    char buf[4] = {};
    for (int k = 0; k < digits && k < 3; ++k) {
        uint8_t c = r.next();
        if (!c) break;
        buf[k] = char(c);
    }
    return std::atoi(buf);
}

// A field of a backspace command: up to "," or ";" (consumed) or the end;
// at most 7 characters are kept.
void read_field(Reader& r, char (&field)[8]) {
    int length = 0;
    // Surplus characters are dropped but still consumed, which keeps the next field in step.
    for (uint8_t c = r.next(); c && c != ',' && c != ';'; c = r.next())
        if (length < 7) field[length++] = char(c);
    field[length] = 0;
}

// The rest of the line, up to the line feed (not consumed) or the end.
void read_rest(Reader& r, char (&rest)[MARKUP_WORD + 1]) {
    int length = 0;
    // The line feed is left for render, which ends the line there.
    while (r.peek() && r.peek() != '\n') {
        uint8_t c = r.next();
        if (length < MARKUP_WORD) rest[length++] = char(c);
    }
    rest[length] = 0;
}

// The rest is drawn as it stands, without wrapping or acting on control bytes in it.
void aligned(Reader& r, Page& p, int32_t at, bool centred) {
    char rest[MARKUP_WORD + 1];
    read_rest(r, rest);
    set_cursor(at, p.y);
    if (centred)
        draw_string_centred(rest);
    else
        draw_string_right(rest);
    p.x = g_scr.cursor_x;
}

void tab(Reader& r, Page& p) {
    switch (r.peek()) {
        case 'C': r.next(); aligned(r, p, 160, true); break;
        case 'L': r.next(); aligned(r, p, MARKUP_RIGHT, false); break;
        // The argument is evaluated before the call, so the three digits are gone when aligned
        // reads the rest.
        case 'c': r.next(); aligned(r, p, read_number(r, 3), true); break;
        case 'l': r.next(); aligned(r, p, read_number(r, 3), false); break;
        default: p.x = read_number(r, 3); break;
    }
}

void form_feed(Reader& r) {
    uint8_t c = r.next();
    if (c >= '0' && c <= '3') {
        select_font(c - '0');
    } else if (c == 'c') {
        int colour = read_number(r, 2);
        // An out-of-range colour is ignored, yet its digits are consumed and don't show up as
        // text.
        if (colour >= 0 && colour <= 15) g_scr.fg = colour;
    }
}

void backspace(Reader& r) {
    char first[8], x[8], y[8];
    read_field(r, first);
    read_field(r, x);
    read_field(r, y);
    if (std::strcmp(first, "xln") == 0 || std::strcmp(first, "yln") == 0) {
        char length[8];
        // Only line commands have a fourth field; reading one for a picture would swallow the text
        // after it.
        read_field(r, length);
        if (first[0] == 'x')
            hline(std::atoi(x), std::atoi(y), std::atoi(length), C_BLACK);
        else
            vline(std::atoi(x), std::atoi(y), std::atoi(length), C_BLACK);
        return;
    }
    auto id = uint32_t(std::atoi(first));
    // The character count decides, not the value: "5" is column 5, pixel 40, but "005" is pixel 5.
    if (std::strlen(x) < 3)
        draw_picture_at_column(id, std::atoi(x), std::atoi(y));
    else
        draw_picture(id, std::atoi(x), std::atoi(y));
}

void render(Reader r) {
    int saved_font = current_font();
    Page p;
    for (uint8_t c = r.next(); c; c = r.next()) {
        switch (c) {
            case '\n': flush(p); line_end(p); break;
            case ' ': {
                flush(p);
                if (p.x + char_width(' ') < MARKUP_RIGHT) {
                    set_cursor(p.x, p.y);
                    draw_char(' ');
                    p.x = g_scr.cursor_x;
                } else {
                    line_end(p);
                }
                break;
            }
            case '\t': flush(p); tab(r, p); break;
            case '\v': flush(p); p.y = read_number(r, 3); break;
            case '\f': flush(p); form_feed(r); break;
            case '\r': flush(p); p.margin = p.x = read_number(r, 3); break;
            case '\b': flush(p); backspace(r); break;
            default:
                // Flushing at 63 characters leaves room for the terminator that flush writes.
                if (p.length == MARKUP_WORD) flush(p);  // over-long word: drawn in pieces
                p.word[p.length++] = char(c);
                p.width += char_width(c);
                break;
        }
    }
    // The last word may have no separator after it to flush it.
    flush(p);
    select_font(saved_font);
    normal_colours();
}

}  // namespace

void render_bytes(const char* text, size_t length) {
    if (!text) return;
    render(Reader{text, length});
}

void render_string(const char* text) {
    if (!text) return;
    render(Reader{text, std::strlen(text)});
}

void render_text(TextId id) {
    render(Reader{text_ptr(id), size_t(text_length(id))});
    if (id == AUTOMENUHELP && s_auto_test_ticks) {
        // For example, 12345 ticks make 123 seconds, drawn as 02:03.
        long seconds = s_auto_test_ticks() / 100;
        if (seconds < 0) seconds = 0;
        set_cursor(240, 155);
        draw_formatted("%02ld:%02ld", seconds / 60, seconds % 60);
    }
}

void set_auto_test_time_source(int32_t (*ticks)()) { s_auto_test_ticks = ticks; }

}  // namespace vx
