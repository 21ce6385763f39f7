/*
 * Formats, draws and edits the values of the parameter table, choosing the treatment by each
 * record's type. A key goes through edit_value to edit_by_type and on to the editor of the type,
 * which changes the record in g_pmem.table directly; the value is then validated, redrawn if need
 * be, and dependency_update adapts the parameters that depend on it. The editors answer 0 for
 * nothing done, 0x200 for an entry left without a change, and add 0x100 when a value was taken.
 * Time values also pass through g_cal, which the clock functions share.
 */
#include "params/editors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/readback.h"
#include "params/clock.h"

namespace vx {

namespace {

int digit_width() { return string_width("0"); }

// Gives nullptr for an index outside the table, so the public functions can be handed the negative
// index of a failed param_find and do nothing.
ParamRecord* record_at(int index) { return index >= 0 && index < PARAM_COUNT ? &g_pmem.table[index] : nullptr; }

// The name of a value among (text id, value) pairs, 0 when none matches.
uint32_t pair_name(const uint32_t* pairs, uint32_t value) {
    // The list ends at text id 0 and a null list counts as empty. With duplicate values the first
    // name wins.
    for (; pairs && pairs[0] != 0; pairs += 2)
        if (pairs[1] == value) return pairs[0];
    return 0;
}

// Limits are stored unsigned; the cast brings a negative one back, so 0xFFFFFFF6 reads as -10.
int16_t low16(uint32_t v) { return int16_t(v & 0xFFFF); }

}  // namespace

void draw_scroll_mark(int32_t x, int32_t y, bool up) {
    set_cursor(x, y);
    draw_char(up ? 24 : 25);
}

// Lets a held arrow act like repeated presses, so the editors need to test only the plain key
// codes.
int plain_arrow(int key) {
    switch (key) {
    case KEY_UP_HELD: return KEY_UP;
    case KEY_DOWN_HELD: return KEY_DOWN;
    case KEY_LEFT_HELD: return KEY_LEFT;
    case KEY_RIGHT_HELD: return KEY_RIGHT;
    default: return key;
    }
}

void format_value(int index, char* out, int size) {
    if (!out || size < 1) return;
    // Emptied first, because several cases below write nothing: a null data pointer, a choice of
    // 0, a fixed value that is off and the types without text.
    out[0] = 0;
    const ParamRecord* rp = record_at(index);
    if (!rp) return;
    const ParamRecord& r = *rp;
    const size_t n = size_t(size);
    switch (param_type(r)) {
    case PT_NUMERIC:
    case PT_WIDE: {
        // A nonzero subtype means that list holds names for certain values; a value without a name
        // falls back to digits. The link field picks the base as well as the unit: HEXTXT gives
        // hexadecimal, anything else decimal.
        uint32_t name = param_sub(r) ? pair_name(r.list, r.value) : 0;
        if (name)
            copy_text(out, size, TextId(name));
        else
            std::snprintf(out, n, r.link == HEXTXT ? "%lX" : "%lu", static_cast<unsigned long>(r.value));
        break;
    }
    case PT_TEXT:
        // max limits how far data is read, so the text does not rely on a terminator within its
        // field.
        if (r.data) std::snprintf(out, n, "%.*s", int(r.max), static_cast<const char*>(r.data));
        break;
    case PT_SWITCH:
        std::snprintf(out, n, "%s", r.value ? "[*]" : "[ ]");
        break;
    case PT_CHOICE:
        if (r.value) copy_text(out, size, TextId(r.value));
        break;
    case PT_TIME: {
        uint32_t s = r.value;
        // The clock parameter shows the running time, not its stored value, and refreshes g_cal on
        // the way.
        if (param_sub(r) == TIME_CLOCK) {
            read_clock();
            s = g_cal.seconds;
        }
        if (param_sub(r) == TIME_OF_DAY) {
            std::snprintf(out, n, "%02d:%02d:%02d", int(s % 86400u / 3600u), int(s % 3600u / 60u), int(s % 60u));
        } else if (param_sub(r) == TIME_DURATION) {
            std::snprintf(out, n, "%2d-%02d:%02d:%02d", int(s / 86400u), int(s % 86400u / 3600u),
                          int(s % 3600u / 60u), int(s % 60u));
        } else {
            CalendarRecord c{};
            from_seconds(c, s);
            std::snprintf(out, n, "%02d/%02d/%04d-%02d:%02d:%02d", c.day, c.month, c.year, c.hour, c.minute,
                          c.second);
        }
        break;
    }
    case PT_BITMASK: {
        char bits[33];
        int count = r.max > 32 ? 32 : int(r.max), k = 0;
        // Here max is the number of bits and min a mask of the bits in use; the others show as x.
        // With max 4, min 0111 and value 0101 the text is x101, highest bit first.
        for (int b = count - 1; b >= 0; --b) bits[k++] = !((r.min >> b) & 1) ? 'x' : ((r.value >> b) & 1) ? '1' : '0';
        bits[k] = 0;
        std::snprintf(out, n, "%s", bits);
        break;
    }
    case PT_FIXED: {
        if (r.value == FIXED_OFF) break;  // shown empty
        const int d = param_sub(r);
        // The subtype is the number of decimals and the value is held as a scaled integer: 125
        // with one decimal prints as 12.5.
        double v = fixed_value(r);
        if (d == 1) v /= 10;
        else if (d == 2) v /= 100;
        else if (d == 3) v /= 1000;
        std::snprintf(out, n, "%*.*f", field_width(low16(r.min), low16(r.max)), d, v);
        break;
    }
    case PT_IPV4:
        // Padding each part to three places keeps the parts four columns apart, the step that
        // edit_by_type passes to edit_byte_fields. 0xC0A80001 prints as 192.168.  0.  1.
        std::snprintf(out, n, "%3u.%3u.%3u.%3u", unsigned(r.value >> 24), unsigned(r.value >> 16 & 0xFF),
                      unsigned(r.value >> 8 & 0xFF), unsigned(r.value & 0xFF));
        break;
    case PT_HWADDR:
        if (r.data) {
            const auto* w = static_cast<const uint16_t*>(r.data);
            // Each 16-bit word carries one byte of the address in its low half.
            std::snprintf(out, n, "%02X:%02X:%02X:%02X:%02X:%02X", w[0] & 0xFF, w[1] & 0xFF, w[2] & 0xFF,
                          w[3] & 0xFF, w[4] & 0xFF, w[5] & 0xFF);
        }
        break;
    case PT_FIXED32:
        // For this type min is not a lower limit but the argument from which largest_value gets
        // the upper one. edit_by_type passes the same pair to edit_long, so display and entry
        // agree.
        format_long(out, size, int32_t(r.value), param_sub(r), 0, largest_value(int(r.min)));
        break;
    default:
        break;  // actions, groups, tables, bars and bit sets have no text
    }
}

void draw_value(int index, int32_t x, int32_t y, bool with_unit) {
    const ParamRecord* rp = record_at(index);
    if (!rp) return;
    const ParamRecord& r = *rp;
    const int dw = digit_width();
    // Units stand at a fixed column for each type, so they line up whatever the length of the
    // value. 0 means that the type shows no unit.
    int unit_at = 0;  // digit widths from x
    set_cursor(x, y);
    char text[TEXT_BUFFER];
    switch (param_type(r)) {
    case PT_NUMERIC:
    case PT_WIDE:
        format_value(index, text, sizeof text);
        draw_string(text);
        unit_at = param_type(r) == PT_WIDE ? 12 : 8;
        break;
    case PT_TEXT:
    case PT_SWITCH:
    case PT_CHOICE:
    case PT_TIME:
    case PT_BITMASK:
    case PT_IPV4:
    case PT_HWADDR:
        format_value(index, text, sizeof text);
        draw_string(text);
        break;
    case PT_BAR: {
        frame(x, y + 1, 100, 9, C_BLACK);
        // The value is clamped before scaling, so the unsigned difference cannot wrap and the bar
        // stays inside its frame of 100. For 50 in a range of 0 to 200 the width is 98 * 50 / 200
        // = 24. An empty range draws no bar.
        uint32_t v = r.value < r.min ? r.min : (r.value > r.max ? r.max : r.value);
        int32_t w = r.max > r.min ? int32_t(uint64_t(98) * (v - r.min) / (r.max - r.min)) : 0;
        fill_rect(x + 1, y + 2, w, 7, C_BLACK);
        break;
    }
    case PT_FIXED:
        // Returns instead of breaking, so that no unit is left standing beside an empty value.
        if (r.value == FIXED_OFF) return;  // shown empty
        format_value(index, text, sizeof text);
        draw_string(text);
        unit_at = 8;
        break;
    case PT_FIXED32:
        if (r.value == FIXED32_OFF) return;
        format_value(index, text, sizeof text);
        draw_string(text);
        unit_at = 11;
        break;
    default:
        return;  // actions, groups, tables and bit sets show nothing
    }
    if (with_unit && unit_at && r.link) {
        set_cursor(x + unit_at * dw, y);
        draw_text(TextId(r.link));
    }
}

void draw_value_id(uint32_t id, int32_t x, int32_t y) { draw_value(param_find(id), x, y, true); }

namespace {

// A number typed into a digit field; a value beyond 32 bits stops at the largest.
uint32_t parse_number(const char* text, int base) {
    // Text without digits gives 0. When strtoull itself overflows it answers its own maximum,
    // which the next line also cuts to 0xFFFFFFFF.
    unsigned long long v = std::strtoull(text, nullptr, base);
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v);
}

int edit_numeric(ParamRecord& r, int32_t x, int32_t y, int key) {
    // RIGHT switches the display between decimal and hexadecimal by changing link. The number
    // itself is untouched, so the answer is 0, and edit_value still redraws the field in the new
    // base. A record with another unit ignores the key.
    if (key == KEY_RIGHT) {
        if (r.link == DECTXT)
            r.link = HEXTXT;
        else if (r.link == HEXTXT)
            r.link = DECTXT;
        return 0;
    }
    if (key != KEY_ENTER) return 0;
    if (param_sub(r)) return named_value_list(r.list, &r.value, TextId(r.id), TextId(r.link)) ? 0x300 : 0x200;
    const bool hex = r.link == HEXTXT;
    // One more than the digits, for the terminator. Ten digits hold the largest 32-bit number,
    // 4294967295.
    const int size = (param_type(r) == PT_WIDE ? 10 : 8) + 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, hex ? "%lX" : "%lu", static_cast<unsigned long>(r.value));
    int end = hex ? edit_hex_digits(buf, x, y, size) : edit_decimal_digits(buf, x, y, size);
    if (end != KEY_ENTER) return 0x200;
    r.value = parse_number(buf, hex ? 16 : 10);
    return 0x300;
}

int edit_text_value(ParamRecord& r, int32_t x, int32_t y, int key) {
    // A field with max below 2 has no room for a character and its terminator.
    if (key != KEY_ENTER || !r.data || r.max < 2) return 0;
    char work[64];
    const int size = r.max < sizeof work ? int(r.max) : int(sizeof work);
    // The entry works on a copy, so leaving it with anything but ENTER keeps the stored text. The
    // copy holds at most 63 characters, even where max is larger.
    std::snprintf(work, sizeof work, "%.*s", size - 1, static_cast<const char*>(r.data));
    int end = param_sub(r) == 1 ? edit_dial_number(work, x, y, size) : edit_name(work, x, y, size);
    if (end != KEY_ENTER) return 0x200;
    std::snprintf(static_cast<char*>(r.data), r.max, "%s", work);
    return 0x300;
}

int edit_choice(int index, ParamRecord& r, int32_t x, int32_t y, int key) {
    const int pos = list_position(r.list, r.value);
    if (pos < 0) return 0;  // validation puts the first option
    if (key == KEY_LEFT) {
        if (pos == 0) return 0;
        r.value = r.list[pos - 1];
        return 0x300;
    }
    if (key == KEY_RIGHT) {
        // The option list ends with 0, so a 0 after the current option marks the last one. The
        // arrows stop at both ends and do not wrap.
        if (r.list[pos + 1] == 0) return 0;
        r.value = r.list[pos + 1];
        return 0x300;
    }
    if (key == KEY_ENTER) return option_list(index, x, y) | 0x200;
    return 0;
}

int edit_time(int index, ParamRecord& r, int32_t x, int32_t y, int key) {
    if (key != KEY_ENTER) return 0;
    // The date and duration editors redraw only their digit places, so the separators have to be
    // on the screen first.
    draw_value(index, x, y, false);
    int64_t t;
    switch (param_sub(r)) {
    case TIME_CLOCK:
        read_clock();
        // edit_date_time has put the accepted date into g_cal, and set_clock carries it to the
        // running counter. The record's own value is not used for the clock.
        t = edit_date_time(x, y, g_cal.seconds);
        if (t < 0) return 0x200;
        set_clock();
        return 0x300;
    case TIME_DURATION:
        t = edit_duration(x, y, r.value);
        break;
    case TIME_OF_DAY:
        t = edit_date_time(x, y, r.value);
        if (t >= 0) t %= 86400;
        break;
    default:
        t = edit_date_time(x, y, r.value);
        break;
    }
    if (t < 0) return 0x200;
    r.value = uint32_t(t);
    return 0x300;
}

// Fields of the address types: count fields of width cells at x + step * i digit widths.
bool edit_byte_fields(uint32_t* bytes, int count, int32_t x, int32_t y, int step, bool hex) {
    const int dw = digit_width();
    // Collects the new bytes apart from the old ones, so count may not exceed HWADDR_WORDS.
    uint32_t typed[HWADDR_WORDS];
    for (int i = 0; i < count; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, hex ? "%X" : "%u", bytes[i]);
        const int32_t fx = x + step * i * dw;
        // The sizes are two hexadecimal or three decimal digits plus the terminator.
        int end = hex ? edit_hex_digits(buf, fx, y, 3) : edit_decimal_digits(buf, fx, y, 4);
        if (end != KEY_ENTER) return false;
        uint32_t v = parse_number(buf, hex ? 16 : 10);
        // Three decimal digits can exceed a byte, so an entry of 300 becomes 255.
        typed[i] = v > 255 ? 255 : v;
    }
    // Copied only after every field was confirmed; leaving at a later field discards the earlier
    // ones too.
    for (int i = 0; i < count; ++i) bytes[i] = typed[i];
    return true;
}

// Uses index unchecked: edit_value has already tested it through record_at. Arrows must arrive in
// their plain form.
int edit_by_type(int index, int32_t x, int32_t y, int key) {
    ParamRecord& r = g_pmem.table[index];
    switch (param_type(r)) {
    case PT_NUMERIC:
    case PT_WIDE:
        return edit_numeric(r, x, y, key);
    case PT_TEXT:
        return edit_text_value(r, x, y, key);
    case PT_SWITCH:
        if (key != KEY_ENTER) return 0;
        r.value = !r.value;
        return 0x300;
    case PT_CHOICE:
        return edit_choice(index, r, x, y, key);
    case PT_TIME:
        return edit_time(index, r, x, y, key);
    case PT_BAR:
        // The bar moves by one step for each key and stops at min and max, where the answer is 0.
        if (key == KEY_LEFT && r.value > r.min) {
            --r.value;
            return 0x100;
        }
        if (key == KEY_RIGHT && r.value < r.max) {
            ++r.value;
            return 0x100;
        }
        return 0;
    case PT_BITMASK: {
        if (key != KEY_ENTER) return 0;
        uint32_t v = uint32_t(edit_bits(int32_t(r.value), int32_t(r.min), int(r.max), x, y));
        // edit_bits hands back only a value, so leaving the editor and confirming the same bits
        // look alike and both count as no change.
        if (v == r.value) return 0x200;
        r.value = v;
        return 0x300;
    }
    case PT_FIXED: {
        if (key != KEY_ENTER) return 0;
        int32_t v = edit_fixed(fixed_value(r), param_sub(r), low16(r.min), low16(r.max), x, y);
        // NO_VALUE16 is accepted only from a parameter whose PF_OFF flag allows it to be off;
        // otherwise the old value stays.
        if (v == fixed_value(r) || (v == NO_VALUE16 && !(r.flags & PF_OFF))) return 0x200;
        r.value = uint32_t(v);
        return 0x300;
    }
    case PT_FIXED32: {
        if (key != KEY_ENTER) return 0;
        int32_t v = edit_long(int32_t(r.value), param_sub(r), 0, largest_value(int(r.min)), x, y);
        if (uint32_t(v) == r.value || (v == NO_VALUE32 && !(r.flags & PF_OFF))) return 0x200;
        r.value = uint32_t(v);
        return 0x300;
    }
    case PT_IPV4: {
        if (key != KEY_ENTER) return 0;
        // Splits the address with its highest byte first, the order in which format_value prints
        // it, and joins it again only if all four parts were confirmed.
        uint32_t b[4] = {r.value >> 24, r.value >> 16 & 0xFF, r.value >> 8 & 0xFF, r.value & 0xFF};
        if (!edit_byte_fields(b, 4, x, y, 4, false)) return 0x200;
        r.value = b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3];
        return 0x300;
    }
    case PT_HWADDR: {
        if (key != KEY_ENTER || !r.data) return 0;
        auto* w = static_cast<uint16_t*>(r.data);
        uint32_t b[HWADDR_WORDS];
        for (int i = 0; i < HWADDR_WORDS; ++i) b[i] = w[i] & 0xFF;
        if (!edit_byte_fields(b, HWADDR_WORDS, x, y, 3, true)) return 0x200;
        for (int i = 0; i < HWADDR_WORDS; ++i) w[i] = uint16_t(b[i]);
        return 0x300;
    }
    default:
        return 0;  // actions, groups, tables and bit sets
    }
}

}  // namespace

// Runs for each key the parameter list passes on, even one that changes nothing. Validation comes
// before the redraw so that the corrected value is what appears, and the dependency update comes
// last because its rules work from the validated value.
int edit_value(int index, int32_t x, int32_t y, int key) {
    const ParamRecord* r = record_at(index);
    if (!r) return 0;
    switch (param_type(*r)) {
    case PT_ACTION: case PT_GROUP: case PT_TABLE: case PT_BITSET:
        return 0;  // no value to edit or redraw: a long label may reach into the value column
    default:
        break;
    }
    int result = edit_by_type(index, x, y, plain_arrow(key));
    param_validate(index);
    if (!(result & EDIT_REDRAW)) {
        // Clears to the right edge of the screen, since the new value may be shorter than the old
        // one.
        fill_rect(x, y, SCREEN_W - x, LIST_ROW_H, g_scr.bg);
        draw_value(index, x, y, true);
    }
    dependency_update();
    return result;
}

int edit_value_id(uint32_t id, int32_t x, int32_t y, int key) {
    int index = param_find(id);
    // An unknown id answers 0 and skips the dependency update.
    return index < 0 ? 0 : edit_value(index, x, y, key);
}

int option_list(int index, int32_t x, int32_t y) {
    ParamRecord* rp = record_at(index);
    if (!rp) return 0;
    ParamRecord& r = *rp;
    const int count = list_count(r.list);
    if (count == 0) return 0x200;
    const int rows = count < LIST_ROWS ? count : LIST_ROWS;
    int32_t top = y;
    if (y + LIST_ROW_H * rows > 222) top = y - LIST_ROW_H * (rows - 1);
    if (top < LIST_TOP) top = LIST_TOP;
    int width = 0;
    // Measures every option, not just the visible ones, so the box keeps its width while it
    // scrolls.
    for (int i = 0; i < count; ++i) {
        int w = text_width(TextId(r.list[i]));
        if (w > width) width = w;
    }
    width += 1;
    // Room for the scroll marks, which are drawn 7 from the right end of the row.
    if (count > rows) width += 8;
    const int height = LIST_ROW_H * rows;

    int cursor = list_position(r.list, r.value);
    if (cursor < 0) cursor = 0;
    // Scrolls just far enough to put the current option on the last row: with 10 rows and the
    // cursor at 12, the first option shown is 3.
    int first = cursor >= rows ? cursor - rows + 1 : 0;
    auto draw = [&] {
        readback_cover(x - 3, top - 3, width + 6, height + 6);  // the list drops down over the screen
        fill_rect(x - 3, top - 3, width + 6, height + 6, C_BACKGROUND);
        frame(x - 2, top - 2, width + 4, height + 4, C_BLACK);
        for (int i = 0; i < rows; ++i) {
            set_cursor(x, top + LIST_ROW_H * i);
            draw_text(TextId(r.list[first + i]));
        }
        if (first > 0) draw_scroll_mark(x + width - 7, top, true);
        if (first + rows < count) draw_scroll_mark(x + width - 7, top + LIST_ROW_H * (rows - 1), false);
        invert_area(x, top + LIST_ROW_H * (cursor - first), width, LIST_ROW_H);
    };
    draw();
    for (;;) {
        const int key = plain_arrow(read_key());
        if (key == KEY_UP && cursor > 0) {
            --cursor;
            if (cursor < first) first = cursor;
            draw();
        } else if (key == KEY_DOWN && cursor < count - 1) {
            ++cursor;
            if (cursor >= first + rows) first = cursor - rows + 1;
            draw();
        } else if (key == KEY_ENTER) {
            // ENTER counts as a change even when the option is the one already set.
            r.value = r.list[cursor];
            return 0x300;
        } else if (key == KEY_ESC || key == KEY_POWER) {
            return 0x200;
        }
    }
}

// Full-screen choice among (text id, value) pairs, ended by text id 0. Answers 1 once *value has
// been written and 0 when the list is left, in which case *value is unchanged. An empty list still
// allows a typed number through F3.
int named_value_list(const uint32_t* pairs, uint32_t* value, TextId title, TextId unit) {
    if (!value) return 0;
    int count = 0;
    while (pairs && pairs[2 * count] != 0) ++count;
    // A value that matches no pair starts the bar at the first name.
    int cursor = 0;
    for (int i = 0; i < count; ++i)
        if (pairs[2 * i + 1] == *value) {
            cursor = i;
            break;
        }
    int first = cursor >= LIST_ROWS ? cursor - LIST_ROWS + 1 : 0;
    // Inverting twice restores the row, so a move calls this once with the old cursor and once
    // with the new one. Changing cursor or first while the bar is drawn, without a full redraw,
    // would leave a stray bar.
    auto bar = [&] {
        if (count == 0) return;
        const int32_t y = LIST_TOP + LIST_ROW_H * (cursor - first);
        invert_area(LIST_LABEL_X, y, text_width(TextId(pairs[2 * cursor])) + 1, LIST_ROW_H);
    };
    for (;;) {
        clear_screen();
        set_cursor(160, 9);
        draw_text_centred(title);
        for (int row = 0; row < LIST_ROWS && first + row < count; ++row) {
            set_cursor(LIST_LABEL_X, LIST_TOP + LIST_ROW_H * row);
            draw_text(TextId(pairs[2 * (first + row)]));
        }
        if (first > 0) draw_scroll_mark(312, LIST_TOP, true);
        if (first + LIST_ROWS < count) draw_scroll_mark(312, LIST_TOP + LIST_ROW_H * (LIST_ROWS - 1), false);
        softkey_label_id(3, USERVALBUTTXT);
        bar();
        bool redraw = false;
        // Moves within the page only shift the bar; the inner loop ends when the page scrolls or
        // an entry has to be cleared away.
        while (!redraw) {
            const int key = plain_arrow(read_key());
            if (key == KEY_UP && cursor > 0) {
                bar();
                --cursor;
                if (cursor < first) {
                    first = cursor;
                    // The bar is not drawn here, because the outer loop clears the screen and
                    // draws it at the new place.
                    redraw = true;
                } else {
                    bar();
                }
            } else if (key == KEY_DOWN && cursor < count - 1) {
                bar();
                ++cursor;
                if (cursor >= first + LIST_ROWS) {
                    first = cursor - LIST_ROWS + 1;
                    redraw = true;
                } else {
                    bar();
                }
            } else if (key == KEY_ENTER && count > 0) {
                *value = pairs[2 * cursor + 1];
                return 1;
            } else if (key == KEY_F3) {
                // The unit chooses the base, as in edit_numeric, and the entry starts from the
                // current value. Size 9 allows eight digits and the terminator.
                const bool hex = unit == HEXTXT;
                char buf[16];
                std::snprintf(buf, sizeof buf, hex ? "%lX" : "%lu", static_cast<unsigned long>(*value));
                int end = hex ? edit_hex_digits(buf, LIST_LABEL_X, 212, 9) : edit_decimal_digits(buf, LIST_LABEL_X, 212, 9);
                if (end == KEY_ENTER) {
                    *value = parse_number(buf, hex ? 16 : 10);
                    return 1;
                }
                // An abandoned entry leaves its digits on the screen, so the whole page is drawn
                // again.
                redraw = true;
            } else if (key == KEY_ESC || key == KEY_POWER) {
                return 0;
            }
        }
    }
}

}  // namespace vx
