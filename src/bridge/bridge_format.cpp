/*
 * Turns float values into short texts of number and SI prefix and places them after a
 * right-aligned label. eng_format hands over to engineering_format, while eng_format2 picks its
 * own row of PREFIXES and joins the pieces through assemble. label_equals leaves the cursor where
 * value_with_unit starts drawing, so a caller runs them in that order.
 */
#include "bridge/bridge_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bridge/bridge_result.h"
#include "cable/cable.h"
#include "display/draw.h"
#include "display/font.h"

namespace vx {

namespace {

struct Prefix {
    double divisor;
    char prefix;
};
constexpr Prefix PREFIXES[9] = {{1e-12, 'p'}, {1e-9, 'n'}, {1e-6, 'u'}, {1e-3, 'm'}, {1, ' '},
                                {1e3, 'k'},   {1e6, 'M'},  {1e9, 'G'},  {1e12, 'T'}};

// Sign, number and prefix into out, bounded by size.
void assemble(char* out, int size, float v, char sign_char, const char* number, char prefix) {
    if (size <= 0) return;
    char sign[2] = {0, 0};
    if (v < 0)
        sign[0] = '-';
    else if (sign_char)
        sign[0] = sign_char;
    // Zero gets no prefix; an unscaled value gets the space from the row with divisor 1.
    char suffix[2] = {v != 0 ? prefix : char(0), 0};
    std::snprintf(out, size_t(size), "%s%s%s", sign, number, suffix);
}

}  // namespace

void eng_format(char* out, int size, float v, int width, int precision, char sign_char) {
    engineering_format(out, size, double(v), width, precision < 0 ? 0 : precision > 12 ? 12 : precision, sign_char);
}

void eng_format2(char* out, int size, float v, int width, char sign_char) {
    if (size <= 0) return;
    const double a = std::fabs(double(v));
    if (v != 0 && (a < 9.95e-14 || a > 9.95e13)) {
        std::snprintf(out, size_t(size), "%*.1e", width, double(v));
        return;
    }
    int row = 0;
    // The factor 0.0995 moves to the next row before two digits would round up to 100: 47 stays
    // 47, while 150 becomes 0.15 k.
    for (int i = 0; i < 9; ++i)
        if (PREFIXES[i].divisor * 0.0995 <= a) row = i;
    char number[ENG_TEXT];
    std::snprintf(number, sizeof number - 2, "%4.2g", a / PREFIXES[row].divisor);
    const size_t len = std::strlen(number);
    // A lone digit arrives as "   5" and leaves as "  5.0", one character longer, which the two
    // bytes held back in snprintf allow for.
    if (len >= 2 && number[len - 2] == ' ') {
        number[len - 2] = number[len - 1];
        number[len - 1] = '.';
        number[len] = '0';
        number[len + 1] = 0;
    }
    assemble(out, size, v, sign_char, number, PREFIXES[row].prefix);
}

void label_equals(int32_t x, int32_t y, TextId label) {
    const int32_t eq_x = x - 2 - string_width("=");
    set_cursor(eq_x - 3, y);
    draw_text_right(label);
    set_cursor(eq_x, y);
    draw_string("=");
    set_cursor(x, y);
}

void value_with_unit(float v, TextId unit) {
    if (!has_value(v)) return;
    char text[ENG_TEXT];
    eng_format(text, sizeof text, v, 4, 3);
    draw_string(text);
    draw_text(unit);
}

}  // namespace vx
