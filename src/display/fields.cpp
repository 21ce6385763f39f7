/*
 * Lets the user edit text, bit patterns and numbers in place on the display, and formats numbers
 * at the width such a field needs. The editors draw their field in inverse colours and then loop:
 * blink_cell() waits until a key is pending, read_key() takes it, and its effect is drawn, until
 * ENTER or ESC. The text variants run through edit_text() with a key map, the two number editors
 * through edit_number(). Colours and numeric mode are shared display state, so an exit must undo
 * what the entry set.
 */
#include "display/fields.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "host/readback.h"
#include "text_ids.h"  // generated: the text ids

namespace vx {

// Letters stand before the digit, so quick presses of 2 give A, B, C, 2 and then A again. PQRS7
// fills its row: five characters and the ending 0.
const KeyMap LETTERS_MAP = {"0 ", "1", "ABC2", "DEF3", "GHI4", "JKL5", "MNO6", "PQRS7", "TUV8", "WXYZ9", "", "", "-"};
// Here the digit comes first: one press of 2 gives 2, quick repeats give A, B, C.
const KeyMap HEX_MAP = {"0", "1", "2ABC", "3DEF", "4", "5", "6", "7", "8", "9", "", "", ""};
const KeyMap DECIMAL_MAP = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "", ""};
const KeyMap DIAL_MAP = {"0", "1", "2", "3", "4", "5", "6", "7P", "8T", "9W", "*", "", "#"};

namespace {

// Answers -1 for a key that types nothing; edit_text() then tests it for LEFT, ENTER and ESC.
int key_row(int key) {
    if (key >= KEY_0 && key <= KEY_9) return key - KEY_0;
    if (key == KEY_SMOOTH) return 10;
    if (key == KEY_MARKER) return 12;
    return -1;
}

// Draws one character into cell c of a field at (x, y).
void draw_cell(int32_t x, int32_t y, int cw, int c, char ch) {
    // The whole cell is cleared first, because a narrower glyph would leave parts of the one it
    // replaces.
    fill_rect(x + c * cw + 1, y, cw, font_height(), g_scr.bg);
    set_cursor(x + c * cw + 1, y);
    const char cell[2] = {ch, 0};
    draw_string(cell);
}

// Returns with the key still pending, so a read_key() right after it does not wait.
void blink_cell(int32_t x, int32_t y, int cw, int c) {
    blink_area(x + c * cw + 1, y + 1, cw - 1, font_height() - 2);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// INT32_MIN has no positive counterpart, so it saturates to INT32_MAX instead of overflowing.
int32_t magnitude(int32_t v) { return v < 0 ? (v == INT32_MIN ? INT32_MAX : -v) : v; }

}  // namespace

// Does not set the numeric mode itself: without it the key under "0" arrives as KEY_UP and is
// ignored here. ESC leaves buf empty, not as it was.
int edit_text(char* buf, int32_t x, int32_t y, int size, int cw, const KeyMap& map, bool masked) {
    if (size < 1) return KEY_ESC;
    const int n = size - 1, h = font_height();
    fill_rect(x, y, n * cw, h, C_BACKGROUND);
    int pos = 0;
    while (pos < n && buf[pos]) {
        draw_cell(x, y, cw, pos, masked ? '*' : buf[pos]);
        ++pos;
    }
    // A non-zero last means that cell pos already holds a character, and a new one goes to the
    // next cell. Zero means that cell pos is still free.
    int last = 0, index = 0;
    uint32_t t = 0;
    if (pos >= n) {
        // A full field starts on its last character. The 1 in last equals no typing key, so the
        // first press cannot count as a repeat.
        pos = size - 2;
        last = 1;
    }
    invert_area(x, y, n * cw + 1, h);
    inverse_colours();
    for (;;) {
        blink_cell(x, y, cw, (last != 0 && pos < size - 2) ? pos + 1 : pos);
        int key = read_key();
        int row = key_row(key);
        if (row >= 0) {
            char ch = 0;
            bool fresh = true;
            // The same key within 70 ticks replaces the character in the cell by the next of its
            // row. Past the end it wraps to the first, but a row with one character starts a new
            // cell instead, so a quick 1, 1 types "11".
            if (key == last && ticks() - t < 70) {
                ++index;
                ch = index < 6 ? map[row][index] : 0;
                fresh = false;
                if (ch == 0) {
                    if (index == 1)
                        fresh = true;
                    else
                        index = 0, ch = map[row][0];
                }
            }
            if (fresh) {
                index = 0;
                ch = map[row][0];
                if (ch == 0) continue;
                if (last != 0) {
                    if (pos < size - 2)
                        ++pos;
                    else
                        continue;  // the field is full
                }
            }
            // With size 1 there is no cell at all and pos is -1, so nothing may be stored.
            if (pos < 0) continue;
            last = key;
            t = ticks();
            draw_cell(x, y, cw, pos, masked ? '*' : ch);
            buf[pos] = ch;
        } else if (key == KEY_LEFT || key == KEY_LEFT_HELD) {
            // After typing, the character to erase is in cell pos itself; otherwise it is one to
            // the left. buf keeps the old byte until it is overwritten or cut off by the final 0.
            if (last == 0 && pos > 0) --pos;
            last = 0;
            if (pos >= 0) fill_rect(x + pos * cw + 1, y, cw, h, g_scr.bg);
        } else if (key == KEY_ENTER || key == KEY_ESC) {
            // Turns pos from a cell index into a length: with "ABC" just typed, pos goes from 2 to
            // 3.
            if (last != 0) ++pos;
            if (key == KEY_ESC || pos < 0) pos = 0;
            if (pos > size - 1) pos = size - 1;
            buf[pos] = 0;
            // Still drawn in inverse colours, because the invert_area() below turns the whole
            // field back. A masked field stays blank.
            fill_rect(x, y, n * cw, h, g_scr.bg);
            if (!masked)
                for (int c = 0; c < pos; ++c) draw_cell(x, y, cw, c, buf[c]);
            invert_area(x, y, n * cw + 1, h);
            normal_colours();
            return key;
        }
    }
}

// Leaves the numeric mode off afterwards, whatever it was before.
static int edit_with_numeric_mode(char* buf, int32_t x, int32_t y, int size, const char* cell, const KeyMap& map) {
    set_numeric_mode(1);
    int key = edit_text(buf, x, y, size, string_width(cell), map, false);
    set_numeric_mode(0);
    return key;
}

int edit_name(char* buf, int32_t x, int32_t y, int size) {
    return edit_with_numeric_mode(buf, x, y, size, "W", LETTERS_MAP);
}

int edit_dial_number(char* buf, int32_t x, int32_t y, int size) {
    return edit_with_numeric_mode(buf, x, y, size, "W", DIAL_MAP);
}

// Digit fields put the given text back when they end empty.
static int edit_digits(char* buf, int32_t x, int32_t y, int size, const KeyMap& map) {
    // edit_text() empties buf on ESC as well as on an empty ENTER, so the old text has to be saved
    // before the call.
    char copy[16];
    std::snprintf(copy, sizeof copy, "%.*s", size > 0 ? size - 1 : 0, buf);
    int key = edit_with_numeric_mode(buf, x, y, size, "0", map);
    if (size > 0 && buf[0] == 0) {
        std::snprintf(buf, size_t(size), "%s", copy);
        set_cursor(x, y);
        draw_string(buf);
    }
    return key;
}

int edit_hex_digits(char* buf, int32_t x, int32_t y, int size) { return edit_digits(buf, x, y, size, HEX_MAP); }
int edit_decimal_digits(char* buf, int32_t x, int32_t y, int size) {
    return edit_digits(buf, x, y, size, DECIMAL_MAP);
}

// Bits outside mask show as x and are skipped by the cursor. With bits 8 and mask 0x0F the field
// starts as xxxx, and editing begins at bit 3, in cell 8 - 3 - 1 = 4.
int32_t edit_bits(int32_t value, int32_t mask, int bits, int32_t x, int32_t y) {
    if (bits < 1) return value;
    if (bits > 32) bits = 32;
    const int cw = string_width("0"), h = font_height();
    auto in_mask = [&](int b) { return ((uint32_t(mask) >> b) & 1u) != 0; };
    int bit = 0;
    for (int b = bits - 1; b >= 1; --b)
        if (in_mask(b)) {
            bit = b;
            break;
        }
    uint32_t v = uint32_t(value);
    set_numeric_mode(1);  // the key under "0" types 0 here
    invert_area(x, y, bits * cw + 1, h);
    inverse_colours();
    auto redraw = [&] {
        for (int b = bits - 1; b >= 0; --b)
            draw_cell(x, y, cw, bits - b - 1, !in_mask(b) ? 'x' : ((v >> b) & 1u) ? '1' : '0');
    };
    // Stays on the current bit when no lower one is in the mask.
    auto move_right = [&] {
        for (int b = bit - 1; b >= 0; --b)
            if (in_mask(b)) {
                bit = b;
                return;
            }
    };
    redraw();
    for (;;) {
        blink_cell(x, y, cw, bits - bit - 1);
        int key = read_key();
        if (key == KEY_0 || key == KEY_0 + 1) {
            if (key == KEY_0)
                v &= ~(1u << bit);
            else
                v |= 1u << bit;
            move_right();
            redraw();
        } else if (key == KEY_RIGHT || key == KEY_RIGHT_HELD) {
            move_right();
            redraw();
        } else if (key == KEY_LEFT || key == KEY_LEFT_HELD) {
            for (int b = bit + 1; b < bits; ++b)
                if (in_mask(b)) {
                    bit = b;
                    break;
                }
        } else if (key == KEY_ENTER || key == KEY_ESC) {
            invert_area(x, y, bits * cw + 1, h);
            normal_colours();
            set_numeric_mode(0);
            // The edits went into v alone, so ESC can hand back the untouched value.
            return key == KEY_ENTER ? int32_t(v) : value;
        }
    }
}

// Counts the digits of the larger magnitude plus a cell each for sign and decimal point: 0 to 250
// needs 3 + 2 = 5. The result stops at 7, which is five digits.
int field_width(int32_t min, int32_t max) {
    int32_t m = magnitude(min) > magnitude(max) ? magnitude(min) : magnitude(max);
    if (m < 10) return 3;
    if (m < 100) return 4;
    if (m < 1000) return 5;
    if (m < 10000) return 6;
    return 7;
}

// Same rule as field_width(), but up to eight digits. The loop ends at 10000000, so limit cannot
// overflow.
int long_field_width(int32_t min, int32_t max) {
    int32_t m = magnitude(min) > magnitude(max) ? magnitude(min) : magnitude(max);
    int w = 3;
    for (int32_t limit = 10; limit <= 10000000; limit *= 10, ++w)
        if (m < limit) return w;
    return 10;
}

// The value is an integer in units of the last decimal: 1234 with two decimals and a range of 0 to
// 9999 is drawn as " 12.34", six cells wide.
void show_fixed(int32_t value, int decimals, int32_t min, int32_t max) {
    if (value == NO_VALUE16) return;
    double v = value;
    if (decimals == 1) v /= 10;
    else if (decimals == 2) v /= 100;
    else if (decimals == 3) v /= 1000;
    draw_formatted("%*.*f", field_width(min, max), decimals < 0 ? 0 : decimals, v);
}

void format_long(char* out, int size, int32_t value, int d, int32_t min, int32_t max) {
    if (size < 1) return;
    out[0] = 0;
    if (value == NO_VALUE32) return;
    const int w = long_field_width(min, max);
    char t[32];
    int len = std::snprintf(t, sizeof t, "%*ld", w, long(value));
    if (d > 0 && w - d - 1 >= 1 && len <= int(sizeof t) - 1) {
        int dot = w - d - 1;
        // Makes room for the point by moving the leading part one cell left over the padding, so
        // the width stays the same. For 5 with w 6 and d 2, the point lands at index 3.
        std::memmove(t, t + 1, size_t(dot));
        t[dot] = '.';
        // Fills blanks from the cell before the point onwards, which turns "   . 5" into "  0.05".
        for (int i = w - d - 2; i <= w - 2 && i < len; ++i)
            if (i >= 0 && t[i] == ' ') t[i] = '0';
    }
    std::snprintf(out, size_t(size), "%s", t);
}

void show_long(int32_t value, int decimals, int32_t min, int32_t max) {
    char t[32];
    format_long(t, sizeof t, value, decimals, min, max);
    if (value != NO_VALUE32) draw_string(t);
}

// Three digits give 999; a count outside 1 to 8 gives nine nines.
int32_t largest_value(int digits) {
    if (digits < 1 || digits > 8) return 999999999;
    int32_t v = 1;
    for (int i = 0; i < digits; ++i) v *= 10;
    return v - 1;
}

// A decimals value outside 1 to 4 returns the number undivided.
double scale(int32_t value, int decimals) {
    static const double div[] = {1, 10, 100, 1000, 10000};
    if (decimals < 1 || decimals > 4) return value;
    return value / div[decimals];
}

// The number editors share everything but their width, display and sign key.
static int32_t edit_number(int32_t value, int decimals, int32_t min, int32_t max, int32_t x, int32_t y, bool is_long) {
    const int cw = string_width("0"), h = font_height();
    set_numeric_mode(1);
    const int n = is_long ? long_field_width(min, max) : field_width(min, max);
    const int32_t none = is_long ? NO_VALUE32 : NO_VALUE16;
    if (is_long && min < 0 && max >= 1) softkey_label_id(1, SIGNBUTTTXT);
    invert_area(x, y, n * cw + 1, h);
    readback_cover(x, y, n * cw + 1, h);  // the entry stands over the value it replaces
    inverse_colours();
    set_cursor(x, y);
    for (int i = 0; i < n; ++i) draw_char(' ');
    // The sign is kept apart from entered, which holds a magnitude. A range without positive
    // values starts negative, and the sign key cannot change that.
    int sign = max > 0 ? 1 : -1;
    int64_t entered = 0;
    int digits = 0;
    bool typed = false;
    const int sign_key = is_long ? KEY_F1 : KEY_MARKER;
    auto redraw = [&] {
        set_cursor(x, y);
        if (typed) {
            if (is_long)
                show_long(int32_t(entered), decimals, min, max);
            else
                show_fixed(int32_t(entered), decimals, min, max);
        }
        // Drawn last, over the padding in the first cell of the number.
        set_cursor(x, y);
        draw_char(sign < 0 ? '-' : ' ');
    };
    redraw();
    int32_t result;
    for (;;) {
        blink_cell(x, y, cw, n - 1);
        int key = read_key();
        if (key >= KEY_0 && key <= KEY_9) {
            // Two cells are reserved for sign and point, so a width of 5 takes three digits.
            if (digits < n - 2) {
                typed = true;
                // Leading zeros do not use up digits, yet they set typed, so a lone 0 counts as an
                // entry.
                if (!(entered == 0 && key == KEY_0)) {
                    entered = entered * 10 + (key - KEY_0);
                    ++digits;
                }
                redraw();
            }
        } else if (key == KEY_LEFT) {
            entered /= 10;
            if (digits > 0) --digits;
            redraw();
        } else if (key == sign_key && min < 0 && max > 0) {
            sign = -sign;
            redraw();
        } else if (key == KEY_ENTER) {
            // ENTER without any digit means no value; digits erased again with LEFT leave 0.
            result = typed ? int32_t(entered * sign) : none;
            break;
        } else if (key == KEY_ESC) {
            result = value;
            break;
        }
    }
    invert_area(x, y, n * cw + 1, h);
    normal_colours();
    set_numeric_mode(0);
    // The no-value marker must bypass the clamp, or it would become min. Anything else is limited,
    // also the old value after ESC: 999 in a range of 0 to 250 gives 250.
    return result == none ? none : clamp(result, min, max);
}

int32_t edit_fixed(int32_t value, int decimals, int32_t min, int32_t max, int32_t x, int32_t y) {
    return edit_number(value, decimals, min, max, x, y, false);
}

int32_t edit_long(int32_t value, int decimals, int32_t min, int32_t max, int32_t x, int32_t y) {
    return edit_number(value, decimals, min, max, x, y, true);
}

}  // namespace vx
