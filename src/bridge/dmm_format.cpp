/*
 * Draws meter readings at the text cursor with range limits, and the voltage warning box. The
 * limit functions replace an out-of-range value by its limit and draw a mark left of the cursor;
 * the mark leaves the cursor where it was, so the value text then follows in its usual place. The
 * resistance and capacitance functions handle their special ranges first and pass the rest to the
 * general one.
 */
#include "bridge/dmm_format.h"

#include "bridge/bridge_format.h"
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/draw.h"
#include "display/font.h"

namespace vx {

int g_alarm_state = 1;

int voltage_warning_level(float dc, float ac) {
    if (!has_value(dc)) dc = 0;
    if (!has_value(ac)) ac = 0;
    const float adc = std::fabs(dc);
    // The levels are tested from the most severe down, since one reading can meet several. At 300
    // V DC with 150 V AC neither limit here is passed, but 300 + 1.41 x 150 = 511.5 gives level 2.
    if (adc > 500.0f || ac > 350.0f) return 3;
    if (adc + 1.41f * ac > 500.0f) return 2;
    if (adc > 100.0f || ac > 70.0f) return 1;
    return 0;
}

void draw_warning(int32_t x, int32_t y, int level) {
    fill_rect(x, y - 2, 220, 27, g_scr.bg);
    // Only levels 1 to 3 have a row in the table, so others must leave before level - 1 becomes an
    // index.
    if (level <= 0 || level > 3) {
        g_alarm_state = 1;
        return;
    }
    static const TextId LINES[3][2] = {{WARN100VDC1TXT, WARN100VDC2TXT},
                                       {WARN500VDCAC1TXT, WARN500VDCAC2TXT},
                                       {WARN500VDC1TXT, WARN500VDC2TXT}};
    frame(x, y - 2, 220, 27, C_BLACK);
    set_cursor(x + 110, y);
    draw_text_centred(LINES[level - 1][0]);
    set_cursor(x + 110, y + 12);
    draw_text_centred(LINES[level - 1][1]);
    g_alarm_state = 200 + 200 * level;
}

void draw_limit_mark(char mark) {
    const int32_t x = g_scr.cursor_x, y = g_scr.cursor_y;
    const int w = char_width('=');
    fill_rect(x - 2 - w, y, w, font_height(), g_scr.bg);
    const char text[2] = {mark, 0};
    set_cursor(x - 2, y);
    draw_string_right(text);
    set_cursor(x, y);
}

void format_volts(char* out, int size, float v) {
    float a = std::fabs(v);
    if (a < 0.5f) {
        v = 0.0f;  // never "-0.0"
        a = 0.0f;
    }
    // The switch sits at 99.9 because 99.96 with one decimal would round to "100.0"; this way it
    // reads "100".
    std::snprintf(out, size_t(size), a >= 99.9f ? "%3.0f" : "%3.1f", double(v));
}

int volts_with_limits(float v, float lower, float upper, int flag) {
    if (!has_value(v)) return 1;
    int kept = 1;
    // Limits act only beyond a 10 percent margin: with an upper limit of 400, 430 is shown as
    // measured, while 450 passes 440 and reads as 400 with its mark.
    if (lower < 0.0f && v < lower * 1.1f) {
        draw_limit_mark('<');
        v = lower;
        kept = 0;
    } else if (upper > 0.0f && std::fabs(v) > upper * 1.1f) {
        draw_limit_mark('>');
        v = upper;
        kept = 0;
    } else if (lower > 0.0f && std::fabs(v) < lower * 0.9f) {
        if (flag == 0) {
            draw_no_value_mark();
            return 0;
        }
        draw_limit_mark('<');
        v = lower;
        kept = 0;
    }
    char text[32];
    format_volts(text, sizeof text, v);
    draw_string(text);
    draw_text(VTXT);
    if (flag != 0 && flag != 9) draw_string("   ");
    return kept;
}

int value_with_limits(float v, TextId unit, float lower, float upper, int form) {
    if (!has_value(v)) return 1;
    int kept = 1;
    if (std::fabs(v) < lower * 0.9f) {
        v = lower;
        draw_limit_mark('<');
        kept = 0;
    }
    // Unlike in the volts format, a limit of 0 is not skipped here: with upper 0, every non-zero
    // value would be replaced by 0.
    if (std::fabs(v) > upper * 1.1f) {
        v = upper;
        draw_limit_mark('>');
        kept = 0;
    }
    char text[64];
    if (form == 2)
        eng_format2(text, sizeof text, v, 2);
    else
        eng_format(text, sizeof text, v, form == 3 ? 3 : 4, 3);
    draw_string(text);
    draw_text(unit);
    return kept;
}

int resistance_with_limits(float v, TextId unit, float lower, float upper, int form) {
    if (v < 1.0f) {
        draw_formatted("%4.3f ", double(v));
        draw_text(unit);
        return 1;
    }
    return value_with_limits(v, unit, lower, upper, form);
}

int capacitance_with_limits(float v, TextId unit, float lower, float upper, int form) {
    // Negative values also fall below 1e-15 and read as dashes.
    if (v >= 1e21f || v < 1e-15f) {
        draw_string("---");
        return 1;
    }
    if (v >= 1e20f) return 1;
    return value_with_limits(v, unit, lower, upper, form);
}

}  // namespace vx
