// The bar meter of the single-value VF screens.

#include <cstdio>

#include "display/draw.h"
#include "display/font.h"
#include "params/params.h"
#include "vf/vf_screen.h"

namespace vx {

namespace {
constexpr int SMALL_FONT = 1;  // the font table's small text: the scale labels
}  // namespace

// Picks the two ends, the tick and label spacing and the label divisor for a mode. The ends may
// come in either order, and for impedance they depend on the impedance that is set.
BarScale bar_scale(TextId mode) {
    switch (mode) {
    case VFVOLTAGETXT: case VFCURRENTTXT: return {2000, 0, 50, 200, 10};
    case VFRESISTANCETXT: return {0, 30000, 1000, 5000, 10};
    case BALANCETXT: return {0, 7000, 200, 1000, 100};
    case RETURNLOSSTXT: return {0, 5000, 200, 1000, 100};
    case IMPEDANCETXT: {
        const uint32_t z = param_value(VFIMPEDTXT);
        if (z == Z600TXT || z == Z600COAXTXT) return {0, 20000, 1000, 4000, 10};
        return {0, 6000, 200, 1000, 10};
    }
    case LOSSNEXTTXT: case SELOSSTXT: return {0, 10000, 200, 1000, 100};
    case NOISEWITHTONETXT: return {0, 5000, 200, 1000, 100};
    case NOISETXT: case WIDEBANDNOISETXT: case WBRECEIVERTXT: case IMPULSIVENOISETXT:
        return {0, -10000, 200, 1000, 100};
    default: return {1000, -10000, 200, 1000, 100};
    }
}

// s.a lies at the right end and s.b at the left. With a = 0 and b = 5000, a value of 2500 falls in
// the middle. Equal ends would divide by zero and give the right end instead.
int32_t bar_x(const BarScale& s, int32_t v) {
    if (s.b == s.a) return BAR_X + BAR_W - 1;
    return BAR_X + BAR_W - 1 - int32_t(int64_t(v - s.a) * (BAR_W - 1) / (s.b - s.a));
}

// Clears only the marker strip below the line, three pixels wider on each side because the marker
// reaches two pixels past its centre.
void draw_bar_meter(const BarScale& s, int32_t y, int32_t value, int32_t offset) {
    fill_rect(BAR_X - 3, y + 1, BAR_W + 6, 6, C_BACKGROUND);
    hline(BAR_X, y, BAR_W, C_BLACK);
    const int32_t lo = s.a < s.b ? s.a : s.b, hi = s.a < s.b ? s.b : s.a;
    const int font = current_font();
    select_font(SMALL_FONT);
    // Starts at the multiple of the tick at or below lo. The double remainder is needed for
    // negative values: lo = -130 with a tick of 50 gives -150, which is skipped, and then -100.
    for (int32_t v = lo - ((lo % s.tick) + s.tick) % s.tick; v <= hi; v += s.tick) {
        if (v < lo) continue;
        const int32_t x = bar_x(s, v);
        if (v % s.label == 0) {
            vline(x, y - 5, 5, C_BLACK);
            char label[16];
            std::snprintf(label, sizeof label, "%d", int(v / s.divisor));
            set_cursor(x, y - 16);
            draw_string_centred(label);
        } else {
            vline(x, y - 3, 3, C_BLACK);
        }
    }
    select_font(font);
    // -32768 stands for no value: the scale is drawn without a marker.
    if (value == -32768) return;
    int32_t v = value - offset;
    // Values beyond the scale put the marker at its nearer end.
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    const int32_t x = bar_x(s, v);
    vline(x, y + 1, 6, C_BLACK);
    vline(x - 1, y + 3, 4, C_BLACK);
    vline(x + 1, y + 3, 4, C_BLACK);
    vline(x - 2, y + 5, 2, C_BLACK);
    vline(x + 2, y + 5, 2, C_BLACK);
}

}  // namespace vx
