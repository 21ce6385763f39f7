/*
 * Turns a row of 16-bit results into a graph with limit masks, labels and read-outs, or into a
 * scrolling list, and supplies the limit tests and text formats that both use. For a graph, the
 * mode's geometry fixes the plot rectangle and value scale, draw_graph works out the columns and
 * the visible window, and the masks, labels, curve, cursor line and read-outs are painted in that
 * order, so later layers cover earlier ones. The value -32768 stands for "no value" throughout: it
 * is neither drawn nor tested. The decimal setting is file-wide state that changes how both views
 * print numbers.
 */
#include "vf/viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "params/editors.h"
#include "params/params.h"

namespace vx {

namespace {

constexpr int16_t NO_VALUE = -32768;
constexpr int LABEL_FONT = 0;
constexpr int TEXT_FONT = 2;

// When true, numbers show the mode's own count of decimals; when false, one decimal more.
bool s_fine_format = true;

// The value of point p, the no-value marker outside the row.
int16_t point(const VfRow& r, int p) {
    // Two upper bounds apply: words is the size of the storage and end the end of the grid, and a
    // row may have storage past its grid. Indices below first are not rejected here.
    return r.values && p >= 0 && p < r.words && p < r.end ? r.values[p] : NO_VALUE;
}

// Appends text to out (size bytes), always terminated.
void append(char* out, int size, const char* text) {
    // out must already hold a terminated string, which is why the formatters set out[0] to 0
    // first. A full buffer is left as it is, and a text that is too long is cut.
    const size_t used = std::strlen(out);
    if (size <= 0 || used + 1 >= size_t(size)) return;
    std::snprintf(out + used, size_t(size) - used, "%s", text);
}

void append_id(char* out, int size, uint32_t id) {
    if (id) append_text(out, size, TextId(id));
}

int truncate_half(int v) { return v / 2; }  // toward zero

bool time_unit(uint32_t unit) { return unit == STXT || unit == MSTXT || unit == MIN_TXT; }

}  // namespace

void set_fine_format(bool on) { s_fine_format = on; }
bool fine_format() { return s_fine_format; }
void viewer_program_reset() { s_fine_format = true; }

// ---- geometry ------------------------------------------------------------------------

GraphGeometry graph_geometry(const GeometryChoice& c) {
    // zero is the pixel row of value 0 counted from the plot's top, and per_pixel the value step
    // of one row. With these defaults the top row stands for 3 x 100 = 300 (+3.00 in hundredths)
    // and the bottom row for (3 - 106) x 100 = -10300.
    GraphGeometry g{40, 35, 107, 3, 100, 1000, DBMTXT, false};
    const uint32_t scale = param_value(VFSCALETXT);
    // The zoom divides per_pixel and label_step below, so a zoom of 0 or less has to become 1
    // first.
    const int z = c.zoom < 1 ? 1 : c.zoom;
    switch (c.mode) {
    case LOSSNEXTTXT:
    case NEXTTXT:
    case FEXTTXT:
    case SELOSSTXT:
        if (c.pair_values) g.left = 19;
        g.zero = 103;
        g.per_pixel = 80;
        g.unit = DBTXT;
        break;
    case RETURNLOSSTXT:
        g.zero = g.height - 4;
        g.per_pixel = 50;
        g.unit = DBTXT;
        break;
    case BALANCETXT:
        g.zero = g.height - 4;
        g.per_pixel = 80;
        g.unit = DBTXT;
        break;
    case IMPEDANCETXT: {
        const uint32_t z600 = param_value(VFIMPEDTXT);
        const bool at600 = z600 == Z600TXT || z600 == Z600COAXTXT || z600 == Z600BALTXT;
        // At 600 Ohm value 0 lies on the bottom row and the top row stands for 106 x 200 = 21200,
        // which is 2120 Ohm in the row's tenths. Otherwise three rows remain below zero and the
        // top is 103 x 60 = 6180, or 618 Ohm.
        g.zero = at600 ? g.height - 1 : g.height - 4;
        g.per_pixel = at600 ? 200 : 60;
        g.label_step = at600 ? 2000 : 500;
        g.unit = OHMTXT;
        break;
    }
    case GROUPDELAYTXT:
        // Without the delay view the row holds levels, so the default level geometry stays in
        // force.
        if (!c.delay_view) break;
        // Measured from the smallest delay, zero can sit on the bottom row. With another
        // reference, 20 rows are kept below zero for negative differences.
        g.zero = param_value(GDREFERENCETXT) == SMALLESTTXT ? g.height - 1 : g.height - 21;
        g.per_pixel = 50;
        g.unit = MSTXT;
        break;
    case SPECTRUMTXT:
    case SPECTROGRAMTXT:
        g.left = 19;
        g.top = 25;
        g.height = 127;
        // zero may fall outside the plot. Offset 10 at zoom 2 gives 3 - 20 = -17 with 50 per
        // pixel, so the top row stands for -850. The offset is multiplied by the zoom because it
        // counts rows at zoom 1.
        g.zero = 3 - c.offset * z + (scale == DBMPHZTXT ? 20 * z : 0);
        g.per_pixel = 100 / z;
        g.label_step = 2000 / z;
        g.unit = scale;
        break;
    case ECHOTXT:
        g.left = 19;
        g.zero = 10;
        g.unit = DBTXT;
        break;
    case RECEIVINGTXT:
        g.unit = scale;
        break;
    case NOISETXT:
    case WIDEBANDNOISETXT:
        g.label_step = 2000;
        if (c.automatic) {
            g.left = 19;
            g.top = 25;
            g.height = 127;
            // In dBm/Hz the top row stands for -1700 and the bottom row for (-17 - 126) x 100 =
            // -14300; in the other units the top is +300.
            g.zero = scale == DBMPHZTXT ? -17 : 3;
            g.unit = scale;
        }
        break;
    case IMPULSIVENOISETXT:
        g.height = 102;
        // The 98 rows above the base line hold the tallest bar: a count of 32767 is 90 rows high
        // at 20 rows per decade.
        g.zero = 98;
        g.unit = 0;
        g.log_bars = true;
        break;
    case SNTXT:  // the xDSL estimate: SNR per subchannel, 0 .. 80 dB
        g.zero = g.height - 4;
        g.label_step = 2000;
        g.unit = DBTXT;
        break;
    case BPSHZTXT:  // the xDSL estimate: bits per subchannel (x 100), 0 .. 15
        g.zero = g.height - 4;
        g.per_pixel = 15;
        g.label_step = 300;
        g.unit = 0;  // too wide for the label band; the read-outs carry it
        break;
    case LOSSTXT:
        if (!c.automatic) break;
        g.left = 19;
        g.top = 25;
        g.height = c.pair_values ? 127 : 107;
        g.zero = g.height - 4;
        g.unit = DBTXT;
        break;
    default:
        break;
    }
    // Both are divisors when values and labels are placed. A zoom above 100 makes 100 / z zero,
    // which would otherwise divide by zero.
    if (g.per_pixel < 1) g.per_pixel = 1;
    if (g.label_step < 1) g.label_step = 1;
    return g;
}

// Chooses how many points fit (n), how many pixel columns each gets (1 to 8) and where the plot
// starts. For 100 points with left 40 on the full screen, 279 / 100 gives 2 columns, the room is
// 319 - 40 - 40 - 200 = 39, and half of it moves the left edge to 59.
GraphLayout graph_layout(int first, int end, int left, int side) {
    GraphLayout l{};
    const int count = end - first;
    l.n = count < 319 - left ? count : 319 - left;
    if (l.n < 1) l.n = 1;
    // Both half-screen layouts are computed as if in the right half. The 160 is then taken off
    // again and added back for side 2, so the two graphs get the same inset.
    const int base = side ? left + 160 : left;
    int p = (319 - base) / l.n;
    l.per_point = p < 1 ? 1 : (p > 8 ? 8 : p);
    const int room = 319 - left - base - l.n * l.per_point;
    int edge = base + (room > 0 ? truncate_half(room) : 0);
    if (side) edge -= 160;
    if (edge > 65) edge = 65;  // the first graph's left edge
    l.left = side == 2 ? edge + 160 : edge;
    return l;
}

// Limits the cursor to the row, then moves the window as little as needed to show it. With points
// 0..99, n 40, window 10 and cursor 75, the window becomes 75 - 40 + 1 = 36 and shows 36..75. An
// empty row puts both at first.
void keep_window(int first, int end, int n, int* window, int* cursor) {
    if (end <= first) {
        *window = *cursor = first;
        return;
    }
    if (*cursor > end - 1) *cursor = end - 1;
    if (*cursor < first) *cursor = first;
    int w = *window;
    // The upper bound is applied before the lower one, so a row shorter than n ends up at first
    // rather than at a window before it.
    if (w > end - n) w = end - n;
    if (w < first) w = first;
    if (*cursor < w) w = *cursor;
    if (*cursor > w + n - 1) w = *cursor - n + 1;
    *window = w;
}

// ---- limits --------------------------------------------------------------------------

int16_t limit_test(int32_t x, const int16_t* x_row, const int16_t* y_row, int count, int compare) {
    // x_row holds ascending breakpoints and y_row one value more, because y_row[count] applies
    // beyond the last breakpoint. With breakpoints 1000, 2000 and limits -10, -20, -30, x 1500
    // gives -20 and x 5000 gives -30. A -32768 in x_row ends the breakpoints early.
    if (!x_row || !y_row || count < 0) return NO_VALUE;
    for (int i = 0;; ++i) {
        if (i >= count || x_row[i] == NO_VALUE || x < x_row[i]) return y_row[i];
        if (x == x_row[i]) {
            // Exactly on a breakpoint the stricter neighbour counts: in the example above, x 1000
            // as an upper limit gives -20. If one side has no limit the other side's applies, and
            // if neither has one the result is no limit.
            const int16_t a = y_row[i], b = y_row[i + 1];
            if (a == NO_VALUE) return b;
            if (b == NO_VALUE) return a;
            if (compare == 0) return a < b ? a : b;
            return a > b ? a : b;
        }
    }
}

int limit_pass(int32_t x, int16_t value, const int16_t* x_row, const int16_t* y_row, int count, int compare) {
    // A missing value passes, and so does a missing limit below. A value equal to its limit passes
    // in both directions.
    if (value == NO_VALUE) return 1;
    const int16_t limit = limit_test(x, x_row, y_row, count, compare);
    if (limit == NO_VALUE) return 1;
    return compare == 0 ? value <= limit : value >= limit;
}

int limits_pass(const VfLimits* l, int32_t x, int16_t value) {
    if (!l) return 1;
    // A missing upper or lower row needs no check here, since limit_test answers "no limit" for a
    // null row.
    return limit_pass(x, value, l->x, l->upper, l->count, 0) && limit_pass(x, value, l->x, l->lower, l->count, 1);
}

void limit_mask(int x0, int y0, int width, int height, int32_t x_from, int32_t x_to, int32_t y_top,
                int32_t y_bottom, const int16_t* x_row, const int16_t* y_row, int count, int compare) {
    // Shades the part of the plot beyond a limit, column by column: from the top down to the limit
    // row for an upper limit, from the limit row to the bottom for a lower one. Equal y_top and
    // y_bottom would divide by zero in the row formula.
    if (!x_row || !y_row || width < 1 || height < 1 || y_top == y_bottom) return;
    for (int c = 0; c < width; ++c) {
        const double x = width > 1 ? x_from + double(c) / (width - 1) * (x_to - x_from) : x_from;
        const int16_t limit = limit_test(int32_t(std::lround(x)), x_row, y_row, count, compare);
        if (limit == NO_VALUE) continue;
        // The product is formed in 64 bits so that large spans cannot overflow. With y_top 300,
        // y_bottom -10300 and height 107, a limit of -2000 gives 2300 x 106 / 10600 = row 23.
        int row = int((int64_t(y_top) - limit) * (height - 1) / (int64_t(y_top) - y_bottom));
        // A limit off the plot still has to shade correctly. Above the top, an upper limit shades
        // nothing (-1) and a lower one the whole column (0); below the bottom, it is the reverse.
        if (row < 0) row = compare == 0 ? -1 : 0;
        if (row > height - 1) row = compare == 0 ? height - 1 : height;
        if (compare == 0) {
            if (row >= 0) vline(x0 + c, y0, row + 1, C_LIGHTGREY);
        } else if (row < height) {
            vline(x0 + c, y0 + row, height - row, C_LIGHTGREY);
        }
    }
}

// ---- formats --------------------------------------------------------------------------

void format_vf_value(char* out, int size, int16_t value, uint32_t mode, int variant, uint32_t unit, int offset,
                     int flags) {
    if (!out || size < 1) return;
    out[0] = 0;
    // The switch only settles the number kind, decimals, scale, unit and whether the value is a
    // level; the text is then built in one place. A new mode without a case is treated as a level
    // in the caller's unit, or in dBm if that is 0.
    enum Kind { FIXED, UNSIGNED, SIGNED_HZ } kind = FIXED;
    int decimals = 1;
    double scale = 0.01;
    bool level = false;
    uint32_t shown_unit = unit ? unit : DBMTXT;
    switch (mode) {
    case LOSSNEXTTXT:
    case RETURNLOSSTXT:
    case BALANCETXT:
    case NEXTTXT:
    case FEXTTXT:
    case ECHOTXT:
        shown_unit = DBTXT;
        break;
    case TOTALDISTORTIONTXT:
        if (variant == 1) {
            shown_unit = DBTXT;
        } else if (variant == 2) {
            shown_unit = DBM0PTXT;
        } else {
            level = true;
        }
        break;
    case PHASEJITTERTXT:
        if (variant == 0) {
            decimals = 2;
            shown_unit = DEGREETXT;
        } else if (variant == 1) {
            shown_unit = HZTXT;
        } else if (variant == 2) {
            kind = UNSIGNED;
            shown_unit = HZTXT;
        } else {
            level = true;
        }
        break;
    case TRANSRECTXT:
    case RECEIVINGTXT:
    case WBRECEIVERTXT:
        // Variant 0 is the level; any other variant is a signed number of Hz.
        if (variant != 0) {
            kind = SIGNED_HZ;
            shown_unit = HZTXT;
        } else {
            level = true;
        }
        break;
    case IMPEDANCETXT:
    case VFRESISTANCETXT:
        decimals = 0;
        // Rows in tenths: 6004 prints as 600, or as 600.4 when the extra decimal is on.
        scale = 0.1;
        shown_unit = OHMTXT;
        break;
    case GROUPDELAYTXT:
        if (variant == VARIANT_DELAY_VIEW) {
            decimals = 3;
            scale = 0.001;
            shown_unit = MSTXT;
        } else {
            level = true;
        }
        break;
    case VFVOLTAGETXT:
        decimals = 0;
        scale = 0.1;
        shown_unit = VTXT;
        break;
    case VFCURRENTTXT:
        decimals = 0;
        scale = 0.1;
        shown_unit = MATXT;
        break;
    case NOISETXT:
    case WIDEBANDNOISETXT:
        // level stays false, so the offset is not subtracted from noise values.
        break;  // in the unit of the graph and the list heading
    case NOISEWITHTONETXT:
        shown_unit = DBM0PTXT;
        break;
    case IMPULSIVENOISETXT:
    case EVENTSTXT:
        if (variant != 0) {
            kind = UNSIGNED;
            shown_unit = 0;
        } else {
            level = true;
        }
        break;
    case SNTXT:
        shown_unit = DBTXT;
        break;
    case BPSHZTXT:
        decimals = 0;
        shown_unit = BPSHZTXT;
        break;
    case LOSSTXT:
        if (variant == VARIANT_PER_LENGTH) {
            shown_unit = DBPKMTXT;
        } else {
            level = true;
        }
        break;
    default:
        level = true;
        break;
    }
    if (flags & FORMAT_NUMBER) {
        char number[32];
        if (value == NO_VALUE) {
            // Eight blanks match the width of a printed number, so a unit added afterwards keeps
            // its column. The unit is printed even when the value is missing.
            std::snprintf(number, sizeof number, "        ");
        } else if (kind == UNSIGNED) {
            // Counts use the full 16 bits: 40000 is stored as -25536 and printed as 40000 through
            // the unsigned cast.
            std::snprintf(number, sizeof number, "%7u ", unsigned(uint16_t(value)));
        } else if (kind == SIGNED_HZ) {
            // -32767 is a second marker, distinct from no value, and prints as question marks.
            if (value == -32767)
                std::snprintf(number, sizeof number, "    ??? ");
            else
                std::snprintf(number, sizeof number, "%+7d ", int(value));
        } else {
            const int shown = s_fine_format ? decimals : decimals + 1;
            // The offset is in the row's own units and comes off before scaling: -1234 with offset
            // 200 gives -14.34, printed as -14.3 in the fine format.
            const double v = (level ? double(value) - offset : double(value)) * scale;
            std::snprintf(number, sizeof number, "%7.*f ", shown, v);
        }
        append(out, size, number);
    }
    if (flags & FORMAT_UNIT) append_id(out, size, shown_unit);
}

void format_x(char* out, int size, int index, float step, float start, uint32_t x_unit, float x_scale,
              bool with_unit, bool padded) {
    if (!out || size < 1) return;
    out[0] = 0;
    const double v = double(index) * step + start;
    char number[48];
    // Time values print as whole numbers without scaling, and x_scale has no effect on them. The
    // other units are divided by 1000 before printing.
    if (time_unit(x_unit)) {
        std::snprintf(number, sizeof number, padded ? "%6ld " : "%ld", long(std::lround(v)));
    } else if (x_scale != 0) {
        // The scaled x comes first and the plain one follows in brackets: 138000 with a scale of
        // 0.25 prints 34.500 and (138). The padded flag makes no difference here.
        std::snprintf(number, sizeof number, "%6.3f  (%ld)   ", v * 0.001 * x_scale, long(std::lround(v * 0.001)));
    } else {
        // A whole number needs three decimals after the division by 1000 (1500 gives 1.500), a
        // fraction needs four (4312.5 gives 4.3125). The tolerance absorbs the rounding error of a
        // float step.
        const bool thousandths = std::fabs(v - std::round(v)) < 1e-3;
        if (thousandths)
            std::snprintf(number, sizeof number, padded ? "%6.3f " : "%.3f", v * 0.001);
        else
            std::snprintf(number, sizeof number, padded ? "%7.4f " : "%.4f", v * 0.001);
    }
    append(out, size, number);
    if (with_unit) append_id(out, size, x_unit);
}

void list_heading(char* out, int size, uint32_t mode, int variant, uint32_t scale, int flag, float x_scale,
                  uint32_t x_unit) {
    if (!out || size < 1) return;
    out[0] = 0;
    TextId head = LEVELLISTHEADTXT;
    switch (mode) {
    case NOISETXT:
    case WIDEBANDNOISETXT:
        head = flag ? NOISETIMELISTHEADTXT : scale == DBMPHZTXT ? NOISEPSDLISTHEADTXT : NOISELISTHEADTXT;
        break;
    case IMPULSIVENOISETXT: head = IMPNOISELISTHEADTXT; break;
    case LOSSTXT:
    case SELOSSTXT: head = variant == VARIANT_PER_LENGTH ? LOSSLISTHEADKMTXT : LOSSLISTHEADTXT; break;
    case NEXTTXT:
    case LOSSNEXTTXT: head = NEXTLISTHEADTXT; break;
    case FEXTTXT: head = FEXTLISTHEADTXT; break;
    case RETURNLOSSTXT: head = RETURNLOSSLISTHEADTXT; break;
    case BALANCETXT: head = BALANCELISTHEADTXT; break;
    case IMPEDANCETXT: head = IMPEDANCELISTHEADTXT; break;
    case GROUPDELAYTXT:
        if (variant == VARIANT_DELAY_VIEW) head = GROUPDELAYLISTHEADTXT;
        break;
    case ECHOTXT: head = ECHOLISTHEADTXT; break;
    case SNTXT: head = SNLISTHEADTXT; break;
    case BPSHZTXT: head = BITLOADLISTHEADTXT; break;
    default: break;
    }
    // Only modes that still have the general level heading are refined by the scale; a mode with
    // its own heading keeps it.
    if (head == LEVELLISTHEADTXT) {
        if (scale == DBTXT) head = LEVELDBLISTHEADTXT;
        if (scale == DBMPHZTXT) head = PSDLISTHEADTXT;
    }
    // The texts are data: their "%s" are replaced here, never handed to printf.
    char unit[32] = "";
    append_id(unit, sizeof unit, x_unit);
    // The first "%s" takes the x unit and the second the gap before the value column, wider when
    // format_x adds the bracketed number. A third "%s" would be printed as it stands.
    const char* fill[2] = {unit, x_scale != 0 ? "  (n)     " : "    "};
    char text[TEXT_BUFFER];
    copy_text(text, sizeof text, head);
    int used = 0;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && used < 2) {
            append(out, size, fill[used++]);
            ++p;
            continue;
        }
        const char c[2] = {*p, 0};
        append(out, size, c);
    }
}

// ---- the graph ------------------------------------------------------------------------------

namespace {

// In the automatic test these modes are drawn as curves instead of bars.
bool bar_mode(const VfGraph& g) {
    return !g.automatic && (g.mode == NOISETXT || g.mode == WIDEBANDNOISETXT || g.mode == IMPULSIVENOISETXT);
}

// Pixels above the zero row of an impulse count: 20 per decade.
int log_height(int16_t count) {
    // log10 of 1 is 0, which would hide a single event, so a count of 1 gets half the height of 2:
    // 3 rows against 6. From there 10 gives 20 rows and 100 gives 40. Zero and negative values
    // have no height.
    if (count <= 0) return 0;
    if (count == 1) return int(std::log10(2.0) * 20 * 0.5 + 0.5);
    return int(std::log10(double(uint16_t(count))) * 20 + 0.5);
}

// The layout as resolved for one drawing: n points of p pixel columns each, with window as the
// first point shown.
struct Plot {
    int left, top, height, n, p;
    int window;
};

int value_row(const VfGraph& g, const Plot& pl, int16_t v) {
    const GraphGeometry& geo = g.geo;
    // Larger values lie higher, so the quotient is subtracted. With top 35, zero 3 and 100 per
    // pixel, -2050 gives 35 + 3 + 20 = 58. Values off the scale are held at the plot's edge, which
    // keeps them visible and inside the frame.
    int y = geo.log_bars ? pl.top + geo.zero - log_height(v) : pl.top + geo.zero - v / geo.per_pixel;
    if (y < pl.top) y = pl.top;
    if (y > pl.top + pl.height - 1) y = pl.top + pl.height - 1;
    return y;
}

void draw_curve(const VfGraph& g, const Plot& pl) {
    const int colour = g.second ? C_RED : C_DARKBLUE;
    const bool bars = bar_mode(g);
    const int bottom = pl.top + pl.height - 1;
    int prev = -1;
    for (int c = 0; c < pl.n * pl.p; ++c) {
        const int16_t v = point(g.row, pl.window + c / pl.p);
        if (v == NO_VALUE) {  // a point with no value ends the curve, or leaves a gap
            if (!g.gaps) break;
            // Forgetting the previous row keeps the curve from being joined across the gap.
            prev = -1;
            continue;
        }
        const int x = pl.left + c, y = value_row(g, pl, v);
        if (bars) {
            // The last column of each point stays blank to separate the bars, unless a point has a
            // single column and would vanish.
            if (c % pl.p != pl.p - 1 || pl.p == 1) vline(x, y, bottom - y + 1, colour);
            continue;
        }
        pixel(x, y, colour);
        // A point is a flat run of p pixels, so a change of level is closed by a vertical line
        // between the two rows.
        if (prev >= 0 && prev != y) {
            const int from = prev < y ? prev : y, to = prev < y ? y : prev;
            vline(x, from, to - from + 1, colour);
        }
        prev = y;
    }
}

// The middle column of the point; with an even width it is the left one of the two middle columns.
int cursor_column(const Plot& pl, int cursor) { return pl.left + (cursor - pl.window) * pl.p + (pl.p - 1) / 2; }

void draw_labels(const VfGraph& g, const Plot& pl) {
    const GraphGeometry& geo = g.geo;
    select_font(LABEL_FONT);
    normal_colours();
    const int width = pl.n * pl.p;
    if (geo.log_bars) {
        static const int COUNTS[] = {0, 10, 100, 1000, 10000};
        for (int k = 0; k < 5; ++k) {
            // The 20 rows per decade must match log_height, or the bars would not reach the lines
            // of their counts.
            const int y = pl.top + geo.zero - 20 * k;
            if (y < pl.top) break;
            for (int x = 0; x < width; x += 5) pixel(pl.left + x, y, C_BLACK);
            set_cursor(pl.left - 33, y - 4);
            draw_formatted("%5d", COUNTS[k]);
        }
    } else {
        // Impedances are rows of 0.1 Ohm; every other row is in hundredths.
        const bool ohm = g.mode == IMPEDANCETXT;
        const int divisor = ohm ? 10 : 100;
        // A narrow label band moves the labels right so that none starts left
        // of the screen, the dash of a label below -99 included.
        const int label_x = std::max(ohm ? pl.left - 27 : pl.left - 21, 3);
        for (int i = 1; i <= pl.height - 2; ++i) {
            const int64_t v = int64_t(geo.zero - i) * geo.per_pixel;
            // A line is drawn where a pixel row hits a multiple of label_step exactly, so the
            // spacing depends on both numbers: 100 per pixel and a step of 1000 give a line every
            // 10 rows, while 80 per pixel meets 1000 only every 4000, or 50 rows.
            if (v % geo.label_step != 0) continue;
            const int y = pl.top + i;
            for (int x = 0; x < width; x += 5) pixel(pl.left + x, y, C_BLACK);
            const long label = long(v / divisor);
            set_cursor(label_x, y - 4);
            // The three-character field has no room for the minus from -100 down, so the digits
            // are printed positive and the dash is drawn by hand in the 3 pixels to their left.
            if (!ohm && v < -9999) {
                draw_formatted("%3ld", -label);
                hline(label_x - 3, y, 3, C_BLACK);
            } else {
                draw_formatted(ohm ? "%4ld" : "%3ld", label);
            }
        }
    }
    int first_x = pl.left;
    if (geo.unit) {
        set_cursor(pl.left - 19, pl.top + pl.height + 2);
        draw_text(TextId(geo.unit));
        // A long unit in a narrow label band pushes the first x label right.
        char unit[32];
        copy_text(unit, sizeof unit, TextId(geo.unit));
        const int unit_end = pl.left - 19 + string_width(unit) + 3;
        if (unit_end > first_x) first_x = unit_end;
    }
    // x of the first and the last shown point, the x unit between them.
    const VfRow& r = g.row;
    char text[48];
    const int y = pl.top + pl.height + 2;
    format_x(text, sizeof text, pl.window, r.step, r.start, r.x_unit, 0, false, false);
    set_cursor(first_x, y);
    draw_string(text);
    const int last = pl.window + pl.n - 1;
    format_x(text, sizeof text, last, r.step, r.start, r.x_unit, 0, false, false);
    set_cursor(pl.left + width, y);
    draw_string_right(text);
    set_cursor(pl.left + width / 2, y);
    draw_text_centred(TextId(r.x_unit));
    // A second line repeats both end values multiplied by x_scale and rounded: 140000 with a scale
    // of 0.25 shows (35).
    if (r.x_scale != 0) {
        const int y2 = y + font_height();
        set_cursor(pl.left, y2);
        draw_formatted("(%ld)", long(std::lround((pl.window * r.step + r.start) * 0.001 * r.x_scale)));
        std::snprintf(text, sizeof text, "(%ld)", long(std::lround((last * r.step + r.start) * 0.001 * r.x_scale)));
        set_cursor(pl.left + width, y2);
        draw_string_right(text);
        char unit[32] = "(";
        append_id(unit, sizeof unit, r.x_unit);
        append(unit, sizeof unit, ")");
        set_cursor(pl.left + width / 2, y2);
        draw_string_centred(unit);
    }
    select_font(TEXT_FONT);
}

void draw_masks(const VfGraph& g, const Plot& pl) {
    if (!g.limits) return;
    const VfRow& r = g.row;
    const int32_t x_from = int32_t(std::lround(r.start + double(pl.window) * r.step));
    const int32_t x_to = int32_t(std::lround(r.start + double(pl.window + pl.n - 1) * r.step));
    // These are the values of the first and last pixel rows, the inverse of value_row, so the
    // masks line up with the curve. A change to one formula needs the same change in the other.
    const int32_t y_top = g.geo.zero * g.geo.per_pixel;
    const int32_t y_bottom = (g.geo.zero - (pl.height - 1)) * g.geo.per_pixel;
    const int width = pl.n * pl.p;
    if (g.limits->upper)
        limit_mask(pl.left, pl.top, width, pl.height, x_from, x_to, y_top, y_bottom, g.limits->x, g.limits->upper,
                   g.limits->count, 0);
    if (g.limits->lower)
        limit_mask(pl.left, pl.top, width, pl.height, x_from, x_to, y_top, y_bottom, g.limits->x, g.limits->lower,
                   g.limits->count, 1);
}

int32_t point_x(const VfRow& r, int p) { return int32_t(std::lround(r.start + double(p) * r.step)); }

void draw_readouts(const VfGraph& g, int cursor) {
    select_font(TEXT_FONT);
    normal_colours();
    // Below the x labels of a plot that reaches lower than the default one.
    const int y = std::max(READOUT_CURSOR_Y, g.geo.top + g.geo.height + 13);
    const int peak_y = y + (READOUT_PEAK_Y - READOUT_CURSOR_Y);
    // Both read-out lines are cleared on every call, also in modes that print no peak.
    fill_rect(0, y, SCREEN_W, 2 * 11, C_BACKGROUND);
    const VfRow& r = g.row;
    char text[64];
    set_cursor(84, y);
    draw_text_right(MARKERTXT);
    format_x(text, sizeof text, cursor, r.step, r.start, r.x_unit, 0, true, false);
    set_cursor(85, y);
    draw_string(text);
    const int16_t v = point(r, cursor);
    format_vf_value(text, sizeof text, v, g.mode, g.variant, g.geo.unit, g.offset, FORMAT_NUMBER | FORMAT_UNIT);
    if (g.limits && !limits_pass(g.limits, point_x(r, cursor), v)) append(text, sizeof text, " *");
    // The automatic test's maximum row is checked apart from the limits, so a value that fails
    // both gets two asterisks.
    if (g.automatic && g.max_row && v != NO_VALUE && cursor < r.words && g.max_row[cursor] != NO_VALUE &&
        g.max_row[cursor] < v)
        append(text, sizeof text, " *");
    set_cursor(165, y);
    draw_string(text);
    if (g.mode != SPECTRUMTXT && g.mode != SPECTROGRAMTXT && g.mode != ECHOTXT) return;
    int peak = -1;
    // In ECHO the first three points cannot become the peak. Among equal maxima the strict
    // comparison keeps the first, and a row without values prints no peak.
    for (int p = g.mode == ECHOTXT ? 3 : r.first; p < r.end; ++p) {
        const int16_t w = point(r, p);
        if (w != NO_VALUE && (peak < 0 || w > point(r, peak))) peak = p;
    }
    if (peak < 0) return;
    set_cursor(84, peak_y);
    draw_text_right(MAX2TXT);
    format_x(text, sizeof text, peak, r.step, r.start, r.x_unit, 0, true, false);
    set_cursor(85, peak_y);
    draw_string(text);
    format_vf_value(text, sizeof text, point(r, peak), g.mode, g.variant, g.geo.unit, g.offset,
                    FORMAT_NUMBER | FORMAT_UNIT);
    set_cursor(165, peak_y);
    draw_string(text);
}

}  // namespace

void draw_graph(const VfGraph& g, int* window, int* cursor, int what, int old_cursor) {
    const GraphLayout l = graph_layout(g.row.first, g.row.end, g.geo.left, g.side);
    // Must be read before keep_window, which writes the adjusted window and cursor back to the
    // caller; the comparison below shows whether the plot has scrolled.
    const int old_window = *window;
    keep_window(g.row.first, g.row.end, l.n, window, cursor);
    const Plot pl{l.left, g.geo.top, g.geo.height, l.n, l.per_point, *window};
    // A half-screen graph clears only its own half, so its neighbour stays on the screen.
    const int area_x = g.side == 2 ? 160 : 0, area_w = g.side ? 160 : SCREEN_W;
    // A cursor move within the same window repaints just the old cursor column. Once the window
    // has moved, everything is redrawn. A second curve skips both branches, because clearing would
    // wipe out the first curve it is laid over.
    if (what == GRAPH_CURSOR && old_window == *window && !g.second) {
        // An old cursor outside the window has no column to erase. Erasing also removes the curve
        // there, and draw_curve below puts it back.
        if (old_cursor >= pl.window && old_cursor < pl.window + pl.n)
            vline(cursor_column(pl, old_cursor), pl.top, pl.height, C_BACKGROUND);
    } else if (!g.second) {
        // The plot, its labels and the x labels below it.
        fill_rect(area_x, pl.top - 5, area_w, pl.height + 5 + 2 + 2 * 9, C_BACKGROUND);
        frame(pl.left - 1, pl.top - 1, pl.n * pl.p + 2, pl.height + 2, C_BLACK);
        draw_masks(g, pl);
        draw_labels(g, pl);
    }
    draw_curve(g, pl);
    // The cursor line and read-outs on the screen belong to the first curve, so the second leaves
    // them alone.
    if (g.second) return;
    vline(cursor_column(pl, *cursor), pl.top, pl.height, C_BLACK);
    draw_readouts(g, *cursor);
}

// ---- the list -------------------------------------------------------------------------------

void list_view(const VfList& list) {
    const VfRow& r = list.row;
    // In the delay view the value of point p is stored 40 words further on, while its x is still
    // computed from p.
    const int shift = list.mode == GROUPDELAYTXT && list.variant == VARIANT_DELAY_VIEW ? 40 : 0;
    int page = 0;  // points from the first
    const int count = r.end - r.first;
    // Each pass redraws the whole screen from page and then handles one key, so a key changes
    // nothing but page. An empty row shows just the heading.
    for (;;) {
        clear_screen();
        select_font(TEXT_FONT);
        normal_colours();
        char text[TEXT_BUFFER];
        list_heading(text, sizeof text, list.mode, list.variant, list.scale, list.flag, r.x_scale, r.x_unit);
        set_cursor(5, 9);
        draw_string(text);
        for (int row = 0; row < LIST_PAGE_ROWS && page + row < count; ++row) {
            const int p = r.first + page + row;
            const int y = 26 + 11 * row;
            format_x(text, sizeof text, p, r.step, r.start, r.x_unit, r.x_scale, false, true);
            set_cursor(20, y);
            draw_string(text);
            // The delays lie past the end of the grid: only the row's size bounds them.
            const int16_t v = r.values && p + shift < r.words ? r.values[p + shift] : NO_VALUE;
            format_vf_value(text, sizeof text, v, list.mode, list.variant, list.unit, list.offset,
                            FORMAT_NUMBER | FORMAT_UNIT);
            if (list.limits) {
                const int32_t x = point_x(r, p);
                const VfLimits& l = *list.limits;
                // A limit row that is the same pointer as the x row counts as absent, a case
                // limits_pass does not make.
                const bool upper_ok = !l.upper || l.upper == l.x || limit_pass(x, v, l.x, l.upper, l.count, 0);
                const bool lower_ok = !l.lower || l.lower == l.x || limit_pass(x, v, l.x, l.lower, l.count, 1);
                if (!upper_ok || !lower_ok) append(text, sizeof text, " *");
            }
            if (list.max_row && v != NO_VALUE && p + shift < r.words && list.max_row[p + shift] < v)
                append(text, sizeof text, " *");
            // The x text with its bracketed number is wider, so the values start further right.
            set_cursor(r.x_scale != 0 ? 120 : 80, y);
            draw_string(text);
        }
        // True while points remain below the last row shown. It also guards both downward keys, so
        // at least one point stays on the screen, though paging can leave the last page partly
        // filled.
        const bool follows = page + LIST_PAGE_ROWS < count;
        if (page > 0) {
            draw_scroll_mark(312, 26, true);
            softkey_label_id(5, PGUPTXT);
        }
        if (follows) {
            draw_scroll_mark(312, 213, false);
            softkey_label_id(6, PGDNTXT);
        }
        switch (read_key()) {
        case KEY_UP:
        case KEY_UP_HELD:
            if (page > 0) --page;
            break;
        case KEY_DOWN:
        case KEY_DOWN_HELD:
            if (follows) ++page;
            break;
        case KEY_F5:
            if (page > 0) page = page > LIST_PAGE_ROWS ? page - LIST_PAGE_ROWS : 0;
            break;
        case KEY_F6:
            if (follows) page += LIST_PAGE_ROWS;
            break;
        case KEY_ESC:
        case KEY_POWER:
            return;
        default:
            break;
        }
    }
}

}  // namespace vx
