#include "bridge/dmm_format.h"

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
    if (adc > 500.0f || ac > 350.0f) return 3;
    if (adc + 1.41f * ac > 500.0f) return 2;
    if (adc > 100.0f || ac > 70.0f) return 1;
    return 0;
}

void draw_warning(int32_t x, int32_t y, int level) {
    fill_rect(x, y - 2, 220, 27, g_scr.bg);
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
    std::snprintf(out, size_t(size), a >= 99.9f ? "%3.0f" : "%3.1f", double(v));
}

int volts_with_limits(float v, float lower, float upper, int flag) {
    if (!has_value(v)) return 1;
    int kept = 1;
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

namespace {

struct Prefix {
    double divisor;
    char prefix;
};
constexpr Prefix PREFIXES[9] = {{1e-12, 'p'}, {1e-9, 'n'}, {1e-6, 'u'}, {1e-3, 'm'}, {1.0, ' '},
                                {1e3, 'k'},   {1e6, 'M'},  {1e9, 'G'},  {1e12, 'T'}};

void put_sign(char* out, int size, double v, char sign) {
    out[0] = 0;
    if (size < 2) return;
    if (v < 0) {
        out[0] = '-';
        out[1] = 0;
    } else if (sign) {
        out[0] = sign;
        out[1] = 0;
    }
}

void append(char* out, int size, const char* text) {
    const size_t used = std::strlen(out);
    if (used + 1 >= size_t(size)) return;
    std::snprintf(out + used, size_t(size) - used, "%s", text);
}

// The two-digit variant: "%4.2g" of the scaled value; a one-digit number
// gets ".0" ("   5" reads " 5.0").
void two_digit(char* out, int size, double v, int width, char sign) {
    const double a = std::fabs(v);
    if (v != 0 && (a < 9.95e-14 || a > 9.95e13)) {
        std::snprintf(out, size_t(size), "%*.1e", width, v);
        return;
    }
    int row = 0;
    for (int i = 0; i < 9; ++i)
        if (PREFIXES[i].divisor * 0.0995 <= a) row = i;
    char number[64];
    put_sign(number, sizeof number, v, sign);
    const size_t s = std::strlen(number);
    std::snprintf(number + s, sizeof number - s, "%4.2g", a / PREFIXES[row].divisor);
    const size_t n = std::strlen(number);
    if (n >= 3 && number[n - 2] == ' ') {
        number[n - 3] = number[n - 1];
        number[n - 2] = '.';
        number[n - 1] = '0';
    }
    std::snprintf(out, size_t(size), "%s", number);
    if (v != 0) {
        const char p[2] = {PREFIXES[row].prefix, 0};
        append(out, size, p);
    }
}

}  // namespace

int value_with_limits(float v, TextId unit, float lower, float upper, int form) {
    if (!has_value(v)) return 1;
    int kept = 1;
    if (std::fabs(v) < lower * 0.9f) {
        v = lower;
        draw_limit_mark('<');
        kept = 0;
    }
    if (std::fabs(v) > upper * 1.1f) {
        v = upper;
        draw_limit_mark('>');
        kept = 0;
    }
    char text[64];
    if (form == 2)
        two_digit(text, sizeof text, v, 2, 0);
    else
        engineering_format(text, sizeof text, v, form == 3 ? 3 : 4, 3, 0);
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
    if (v >= 1e21f || v < 1e-15f) {
        draw_string("---");
        return 1;
    }
    if (v >= 1e20f) return 1;
    return value_with_limits(v, unit, lower, upper, form);
}

}  // namespace vx
