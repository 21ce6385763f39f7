// The graph and list viewer: layout, window, curve, limits and read-outs read
// back from the headless screen; the value, x and heading formats; the paged
// list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/draw.h"
#include "display/font.h"
#include "firmware_run.h"
#include "params/params.h"
#include "vf/vf_settings.h"
#include "vf/viewer.h"

using namespace vx;

namespace {

constexpr int16_t NONE = -32768;

// The text run at (x, y), or "" when there is none.
std::string run_at(const HeadlessHost& h, int x, int y) {
    // The match is exact on the left edge and the row, and leading blanks belong to the text. A
    // right-aligned number is therefore found at the start of its padding, not at its first digit.
    // Comparing the result with "" checks that nothing starts at that spot.
    for (const TextRun& t : h.text())
        if (t.x == x && t.y == y) return t.text;
    return "";
}
// The run whose right edge is x at row y.
std::string run_ending_at(const HeadlessHost& h, int x, int y) {
    // For right-aligned texts, whose left edge would change with the width of the wording. The
    // right edge is exclusive: a run from x 65 with width 20 ends at 85.
    for (const TextRun& t : h.text())
        if (t.x + t.width == x && t.y == y) return t.text;
    return "";
}

TEST(VfViewerLayout, PointsPixelsAndLeftEdge) {
    // end is exclusive, so {1, 61} is 60 points. side 0 is a plot over the full width, 1 and 2 are
    // the halves of a pair, the second starting 160 pixels further right. A plot from column 40
    // has 279 columns, one from column 19 has 300, so the same 60 points get 279 / 60 = 4 pixels
    // or 300 / 60 = 5.
    struct Case {
        int first, end, left, side;
        GraphLayout want;
    } cases[] = {
        {0, 20, 40, 0, {20, 8, 65}},    // 279 / 20 = 13, limited to 8; 79 limited to 65
        {0, 500, 40, 0, {279, 1, 40}},  // the window follows the cursor
        {1, 61, 40, 0, {60, 4, 40}},    // 319 - 40 - 40 - 240 = -1: nothing added
        {0, 60, 19, 0, {60, 5, 19}},
        {0, 30, 19, 1, {30, 4, 19}},  // side by side: 179 + (1 / 2 = 0) - 160
        {0, 30, 19, 2, {30, 4, 179}},
        {0, 20, 19, 1, {20, 7, 19}},
        {0, 3, 40, 0, {3, 8, 65}},
        {5, 5, 40, 0, {1, 8, 65}},  // an empty row still has a plot
    };
    for (const Case& c : cases) {
        const GraphLayout l = graph_layout(c.first, c.end, c.left, c.side);
        EXPECT_EQ(l.n, c.want.n) << c.end << " " << c.side;
        EXPECT_EQ(l.per_point, c.want.per_point) << c.end << " " << c.side;
        EXPECT_EQ(l.left, c.want.left) << c.end << " " << c.side;
    }
}

TEST(VfViewerLayout, TheWindowFollowsTheCursor) {
    // The window holds 279 points and moves no further than needed: cursor 450 must be its last
    // point, so it starts at 450 - 278 = 172. It also never runs past the row: with the cursor at
    // 499 a start of 400 is pulled back to 500 - 279 = 221, although the cursor was already
    // inside. A cursor outside 0 .. 499 is brought to the nearer end first.
    struct Case {
        int window, cursor;
        int want_window, want_cursor;
    } cases[] = {
        {0, 450, 172, 450}, {300, 100, 100, 100}, {400, 499, 221, 499},
        {0, 600, 221, 499}, {-5, -3, 0, 0},       {10, 200, 10, 200},
    };
    for (const Case& c : cases) {
        // keep_window corrects both values in place, so it gets copies and the table keeps its
        // inputs for the failure message.
        int w = c.window, cur = c.cursor;
        keep_window(0, 500, 279, &w, &cur);
        EXPECT_EQ(w, c.want_window) << c.window << " " << c.cursor;
        EXPECT_EQ(cur, c.want_cursor) << c.window << " " << c.cursor;
    }
}

TEST(VfViewerLayout, GeometryByMode) {
    // The geometry of IMPEDANCE depends on the impedance parameter, so the parameters are brought
    // to a known state before the table is compared.
    params_program_reset();
    param_load(0);
    // zero is the plot row of the value 0, counted from top, and per_pixel and label_step are in
    // the units of the stored values. For a level, 100 per pixel is 1.00 dB a row and 1000 a label
    // every 10 rows. The zero row may lie outside the plot: 3 - 6 puts it three rows above the
    // top.
    struct Case {
        GeometryChoice c;
        GraphGeometry want;
    } cases[] = {
        {{LOSSNEXTTXT}, {40, 35, 107, 103, 80, 1000, DBTXT, false}},
        {{LOSSNEXTTXT, true}, {19, 35, 107, 103, 80, 1000, DBTXT, false}},
        {{RETURNLOSSTXT}, {40, 35, 107, 103, 50, 1000, DBTXT, false}},
        {{IMPEDANCETXT}, {40, 35, 107, 103, 60, 500, OHMTXT, false}},
        {{GROUPDELAYTXT, false, true}, {40, 35, 107, 106, 50, 1000, MSTXT, false}},
        {{SPECTRUMTXT, false, false, false, 2, 3}, {19, 25, 127, 3 - 6, 50, 1000, DBMTXT, false}},
        {{ECHOTXT}, {19, 35, 107, 10, 100, 1000, DBTXT, false}},
        {{NOISETXT, false, false, true}, {19, 25, 127, 3, 100, 2000, DBMTXT, false}},
        {{IMPULSIVENOISETXT}, {40, 35, 102, 98, 100, 1000, 0, true}},
        {{LOSSTXT, true, false, true}, {19, 25, 127, 123, 100, 1000, DBTXT, false}},
        {{TRANSMITTINGTXT}, {40, 35, 107, 3, 100, 1000, DBMTXT, false}},
    };
    for (const Case& k : cases) {
        const GraphGeometry g = graph_geometry(k.c);
        SCOPED_TRACE(text_name(TextId(k.c.mode)));
        EXPECT_EQ(g.left, k.want.left);
        EXPECT_EQ(g.top, k.want.top);
        EXPECT_EQ(g.height, k.want.height);
        EXPECT_EQ(g.zero, k.want.zero);
        EXPECT_EQ(g.per_pixel, k.want.per_pixel);
        EXPECT_EQ(g.label_step, k.want.label_step);
        EXPECT_EQ(g.unit, k.want.unit);
        EXPECT_EQ(g.log_bars, k.want.log_bars);
    }
    // This comes after the loop because it changes what graph_geometry returns for IMPEDANCE.
    // Impedances are stored in tenths of an Ohm, so 200 per pixel is 20 Ohm a row and 2000 a label
    // every 200 Ohm.
    param_set_value(VFIMPEDTXT, Z600TXT);
    const GraphGeometry g = graph_geometry({IMPEDANCETXT});
    EXPECT_EQ(g.zero, 106);
    EXPECT_EQ(g.per_pixel, 200);
    EXPECT_EQ(g.label_step, 2000);
}

TEST(VfViewerLimits, StepFunctionAndStricterNeighbourAtItsEnds) {
    // Two break points make three ranges, so a limit row needs one entry more than there are break
    // points. The entry beside the end marker, -5000 here, applies to everything beyond x 2000.
    const int16_t x[] = {1000, 2000, NONE};
    const int16_t upper[] = {-3000, -4000, -5000};
    const int16_t lower[] = {-3000, NONE, -5000};
    // compare 0 treats the row as an upper limit, 1 as a lower one. Exactly on a break point both
    // neighbours apply and the stricter wins: at x 1000 between -3000 and -4000 that is -4000 as
    // an upper limit but -3000 as a lower one. A neighbour without a limit gives way to the one
    // that has a value.
    struct Case {
        int32_t x;
        const int16_t* row;
        int compare;
        int16_t limit;
    } cases[] = {
        {500, upper, 0, -3000},  {1000, upper, 0, -4000}, {1500, upper, 0, -4000}, {2000, upper, 0, -5000},
        {2500, upper, 0, -5000}, {1000, upper, 1, -3000}, {1000, lower, 1, -3000}, {1500, lower, 1, NONE},
        {2000, lower, 1, -5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limit_test(c.x, x, c.row, 3, c.compare), c.limit) << c.x << " compare " << c.compare;
    // Ended by the count instead of a marker: the limit at index count holds beyond.
    const int16_t x2[] = {1000, 2000};
    // With a count of 2 and no marker the function reads index 2 of the limit row, so the row must
    // have count + 1 entries.
    EXPECT_EQ(limit_test(2500, x2, upper, 2, 0), -5000);
    EXPECT_EQ(limit_test(500, nullptr, upper, 2, 0), NONE);

    // A value equal to the limit passes: -3000 does, -2999 does not. A point without a value
    // passes an upper limit, and any value passes where the limit itself is missing.
    struct Pass {
        int32_t x;
        int16_t value;
        int compare;
        int pass;
    } passes[] = {
        {500, -3000, 0, 1}, {500, -2999, 0, 0}, {500, NONE, 0, 1},  {2500, -6000, 1, 0},
        {2500, -4000, 1, 1}, {1500, -9000, 1, 1},  // lower limit with no value there
    };
    for (const Pass& p : passes) {
        // The row and compare must be chosen together, since compare sets the direction of the
        // test and the row does not tell which kind it is.
        const int16_t* row = p.compare ? lower : upper;
        EXPECT_EQ(limit_pass(p.x, p.value, x, row, 3, p.compare), p.pass) << p.x << " " << p.value;
    }
}

TEST(VfViewerFormat, ValuesByModeWithFineFormatAndNoValue) {
    params_program_reset();
    param_load(0);
    // flags bit 0 asks for the number, bit 1 for the unit. The mode sets the scale of the stored
    // integer: 1234 is 12.34 in hundredths, 6006 is 600.6 Ohm in tenths, 1500 is 1.500 ms in
    // thousandths. The offset is subtracted for level modes: -1234 - 640 = -1874, shown as -18.7.
    // A missing value leaves blanks of the same width, so the unit stays in its column. Impulse
    // counts are read as unsigned, which turns -2 into 65534.
    struct Case {
        int16_t value;
        uint32_t mode;
        int variant;
        uint32_t unit;
        int offset, flags;
        const char* text;
    } cases[] = {
        {-1234, TRANSMITTINGTXT, 0, 0, 0, 3, "  -12.3 dBm"},
        {-1234, SPECTRUMTXT, 0, DBMPHZTXT, 640, 3, "  -18.7 dBm/Hz"},
        {4567, LOSSNEXTTXT, 0, DBMTXT, 640, 3, "   45.7 dB"},  // no offset outside the levels
        {NONE, LOSSNEXTTXT, 0, 0, 0, 3, "        dB"},
        {NONE, LOSSNEXTTXT, 0, 0, 0, 1, "        "},
        {1234, PHASEJITTERTXT, 0, 0, 0, 1, "  12.34 "},
        {1234, PHASEJITTERTXT, 1, 0, 0, 3, "   12.3 Hz"},
        {1020, PHASEJITTERTXT, 2, 0, 0, 3, "   1020 Hz"},
        {-25, RECEIVINGTXT, 1, 0, 0, 3, "    -25 Hz"},
        {-32767, TRANSRECTXT, 1, 0, 0, 1, "    ??? "},
        {6006, IMPEDANCETXT, 0, 0, 0, 3, "    601 Ohm"},
        {1500, GROUPDELAYTXT, VARIANT_DELAY_VIEW, 0, 0, 3, "  1.500 ms"},
        {-8000, NOISETXT, 0, 0, 0, 3, "  -80.0 dBm"},  // the noise rows are in the graph's unit
        {-8000, NOISETXT, 0, DBMPHZTXT, 0, 3, "  -80.0 dBm/Hz"},
        {-8000, NOISEWITHTONETXT, 0, 0, 0, 3, "  -80.0 dBm0p"},
        {-2, IMPULSIVENOISETXT, 1, 0, 0, 3, "  65534 "},
        {2500, LOSSTXT, VARIANT_PER_LENGTH, 0, 0, 3, "   25.0 dB/km"},
        {123, VFVOLTAGETXT, 0, 0, 0, 3, "     12 V"},
        {-1234, TRANSMITTINGTXT, 0, 0, 0, 2, "dBm"},
    };
    char out[64];
    for (const Case& c : cases) {
        format_vf_value(out, sizeof out, c.value, c.mode, c.variant, c.unit, c.offset, c.flags);
        EXPECT_STREQ(out, c.text) << text_name(TextId(c.mode)) << " " << c.value;
    }
    // Passing false gives one more decimal, -12.34 instead of -12.3. The setting outlasts the
    // call, so it is put back to true below for the tests that expect the shorter form.
    set_fine_format(false);
    format_vf_value(out, sizeof out, -1234, TRANSMITTINGTXT, 0, 0, 0, 1);
    EXPECT_STREQ(out, " -12.34 ");
    format_vf_value(out, sizeof out, 6006, IMPEDANCETXT, 0, 0, 0, 1);
    EXPECT_STREQ(out, "  600.6 ");
    set_fine_format(true);
    // Six bytes hold five characters and the terminator: the text is cut, not written past the
    // end.
    char small[6];
    format_vf_value(small, sizeof small, -1234, TRANSMITTINGTXT, 0, 0, 0, 3);
    EXPECT_STREQ(small, "  -12");
}

TEST(VfViewerFormat, XPositionsAndHeadings) {
    params_program_reset();
    param_load(0);
    // The position is start + index * step, then scaled to the unit: 2 * 100 Hz is 0.200 kHz, 3 *
    // 0.5 kHz is 0.0015 MHz. A non-zero x_scale replaces the step, so index 10 gives 10 * 2.5 =
    // 25.000 with the index in brackets after it.
    struct Case {
        int index;
        float step, start;
        uint32_t unit;
        float x_scale;
        bool with_unit, padded;
        const char* text;
    } cases[] = {
        {2, 100, 0, KHZTXT, 0, true, false, "0.200kHz"},
        {2, 100, 0, KHZTXT, 0, false, true, " 0.200 "},
        {3, 0.5f, 0, MHZTXT, 0, false, false, "0.0015"},
        {3, 0.5f, 0, MHZTXT, 0, false, true, " 0.0015 "},
        {7, 5, 0, MSTXT, 0, true, false, "35ms"},
        {7, 5, 0, MSTXT, 0, false, true, "    35 "},
        {10, 1000, 0, MHZTXT, 2.5f, false, true, "25.000  (10)   "},
    };
    char out[64];
    for (const Case& c : cases) {
        format_x(out, sizeof out, c.index, c.step, c.start, c.unit, c.x_scale, c.with_unit, c.padded);
        EXPECT_STREQ(out, c.text) << c.index << " " << c.step;
    }
    // The value unit follows the mode before the scale: ECHO and IMPEDANCE keep dB and Ohm
    // although DBMTXT is passed. A time unit turns "Freq" into "Time", and a non-zero x_scale adds
    // the "(n)" heading for the bracketed index that format_x prints.
    struct Head {
        uint32_t mode;
        int variant;
        uint32_t scale;
        int flag;
        float x_scale;
        uint32_t x_unit;
        const char* text;
    } heads[] = {
        {TRANSMITTINGTXT, 0, DBMTXT, 0, 0, KHZTXT, "Freq [kHz]    Level [dBm]"},
        {SPECTRUMTXT, 0, DBMPHZTXT, 0, 0, MHZTXT, "Freq [MHz]    PSD [dBm/Hz]"},
        {NOISETXT, 0, DBMTXT, 1, 0, STXT, "Time [s]    Noise [dBm]"},
        {LOSSTXT, VARIANT_PER_LENGTH, DBMTXT, 0, 1.5f, MHZTXT, "Freq [MHz]  (n)     Loss [dB/km]"},
        {ECHOTXT, 0, DBMTXT, 0, 0, MSTXT, "Time [ms]     Level [dB]"},
        {IMPEDANCETXT, 0, DBMTXT, 0, 0, KHZTXT, "Freq [kHz]    Impedance [Ohm]"},
    };
    for (const Head& h : heads) {
        list_heading(out, sizeof out, h.mode, h.variant, h.scale, h.flag, h.x_scale, h.x_unit);
        EXPECT_STREQ(out, h.text) << text_name(TextId(h.mode));
    }
    char small[8];
    list_heading(small, sizeof small, TRANSMITTINGTXT, 0, DBMTXT, 0, 0, KHZTXT);
    EXPECT_STREQ(small, "Freq [k");
}

// ---- the graph on the screen ----------------------------------------------------------

std::vector<int16_t> g_row;
// The lambdas given to FirmwareRun capture nothing, so a test and the viewer code share their data
// through these globals. A test fills them before it creates the run, and draw_graph writes the
// corrected window and cursor back.
VfLimits g_limits;
int g_window, g_cursor;

// Builds a graph with a point every 100 Hz and a fixed geometry of 1.00 dB a row with 0 dBm in row
// 3, so expected pixels can be worked out by hand and do not depend on parameters. The row is
// borrowed from g_row, which must not be resized while the graph is in use.
VfGraph level_graph(int first, int end) {
    VfGraph g{};
    g.row = {g_row.data(), int(g_row.size()), first, end, 0.0f, 100.0f, KHZTXT, 0};
    g.geo = GraphGeometry{40, 35, 107, 3, 100, 1000, DBMTXT, false};
    g.mode = TRANSMITTINGTXT;
    return g;
}

TEST(VfViewerGraph, TwentyPointsAreEightPixelsEachFromColumn65) {
    g_row.assign(20, -1000);
    // The cursor's point differs from all others, so the read-out of 0.0 dBm below proves that it
    // takes the value of point 5 and not of a neighbour.
    g_row[5] = 0;
    FirmwareRun run([] {
        g_window = 0;
        g_cursor = 5;
        draw_graph(level_graph(0, 20), &g_window, &g_cursor, GRAPH_FULL, 0);
    });
    const HeadlessHost& h = *run.host;
    EXPECT_EQ(h.pixel(64, 40), C_BLACK);          // the frame's left side at L - 1
    EXPECT_EQ(h.pixel(65 + 160, 40), C_BLACK);    // and its right side, 160 pixels on
    EXPECT_EQ(h.pixel(63, 40), C_BACKGROUND);
    // Value -10.00 at 1.00 per pixel: 10 rows below the zero row 3.
    EXPECT_EQ(h.pixel(65, 35 + 13), C_DARKBLUE);
    // The cursor in the middle column of point 5: (8 - 1) / 2 pixels in.
    EXPECT_EQ(h.pixel(65 + 5 * 8 + 3, 35 + 50), C_BLACK);
    EXPECT_EQ(run_ending_at(h, 84, READOUT_CURSOR_Y), "CURSOR:");
    EXPECT_EQ(run_at(h, 85, READOUT_CURSOR_Y), "0.500kHz");
    EXPECT_EQ(run_at(h, 165, READOUT_CURSOR_Y), "    0.0 dBm");
    // Labels every 10 dB: 0 at the row 3 (drawn 4 above), -10 at row 13.
    EXPECT_EQ(run_at(h, 65 - 21, 35 + 3 - 4), "  0");
    EXPECT_EQ(run_at(h, 65 - 21, 35 + 13 - 4), "-10");
    EXPECT_EQ(run_at(h, 65, 35 + 107 + 2), "0.000");
    // The right label names the last point, not the end of its column: 19 * 100 Hz = 1.900 kHz.
    EXPECT_EQ(run_ending_at(h, 65 + 160, 35 + 107 + 2), "1.900");
}

TEST(VfViewerGraph, FiveHundredPointsFollowTheCursor) {
    g_row.assign(500, -2000);
    FirmwareRun run([] {
        g_window = 0;
        g_cursor = 450;
        draw_graph(level_graph(0, 500), &g_window, &g_cursor, GRAPH_FULL, 0);
    });
    // 450 - 278 = 172, stored back through the pointer. The cursor then stands in the last plot
    // column, 40 + 278 = 318, right beside the frame at 319.
    EXPECT_EQ(g_window, 172);
    const HeadlessHost& h = *run.host;
    EXPECT_EQ(run_at(h, 40, 35 + 107 + 2), "17.200");  // x of the window start
    EXPECT_EQ(h.pixel(40 + 450 - 172, 100), C_BLACK);  // the cursor line
    EXPECT_EQ(h.pixel(39, 100), C_BLACK);              // the frame at L - 1
    EXPECT_EQ(h.pixel(40 + 279, 100), C_BLACK);
}

TEST(VfViewerGraph, ANoValueEndsTheCurveAndLimitsAreShadedAndMarked) {
    g_row.assign(40, -3500);
    for (int p = 30; p < 40; ++p) g_row[size_t(p)] = NONE;
    // Static because g_limits keeps the addresses of both arrays and outlives this test.
    static const int16_t x[] = {1000, 2000, NONE};
    static const int16_t upper[] = {-3000, -4000, -5000};
    g_limits = VfLimits{x, upper, nullptr, 3};
    FirmwareRun run([] {
        g_window = 0;
        g_cursor = 25;  // x 2500: limit -50.00, value -35.00 fails
        VfGraph g = level_graph(0, 40);
        g.limits = &g_limits;
        draw_graph(g, &g_window, &g_cursor, GRAPH_FULL, 0);
    });
    const HeadlessHost& h = *run.host;
    // 40 points get 279 / 40 = 6 pixels each and the plot stays at column 40, so the points
    // without a value cover plot columns 180 to 239.
    const GraphLayout l = graph_layout(0, 40, 40, 0);
    const int y = 35 + 3 + 35;  // -35.00 at 1.00 per pixel
    EXPECT_EQ(h.pixel(l.left + 29 * l.per_point, y), C_DARKBLUE);
    for (int c = 30 * l.per_point; c < 40 * l.per_point; ++c)
        ASSERT_NE(h.pixel(l.left + c, y), C_DARKBLUE) << c;
    // Above the limit is shaded: -30.00 at point 5 (row 33), -50.00 beyond point 20.
    EXPECT_EQ(h.pixel(l.left + 5 * l.per_point, 35 + 20), C_LIGHTGREY);
    // The limit of -30.00 lies in plot row 33 and the curve in row 38. Row 40 is below both and
    // keeps the plain background.
    EXPECT_EQ(h.pixel(l.left + 5 * l.per_point + 1, 35 + 40), C_BACKGROUND);
    // The shading goes on where the curve has ended: point 30 is at x 3000, where the limit is
    // -50.00 in row 53, and row 50 is above it.
    EXPECT_EQ(h.pixel(l.left + 30 * l.per_point, 35 + 50), C_LIGHTGREY);
    EXPECT_EQ(run_at(h, 165, READOUT_CURSOR_Y), "  -35.0 dBm *");
}

TEST(VfViewerGraph, ImpulseCountsRiseTwentyPixelsADecade) {
    g_row = {0, 1, 10, 100};
    FirmwareRun run([] {
        g_window = 0;
        g_cursor = 0;
        VfGraph g = level_graph(0, 4);
        g.mode = IMPULSIVENOISETXT;
        g.variant = 1;
        // Takes the real geometry of the mode, since its log_bars flag is what replaces the linear
        // curve by logarithmic bars.
        g.geo = graph_geometry({IMPULSIVENOISETXT});
        draw_graph(g, &g_window, &g_cursor, GRAPH_FULL, 0);
    });
    const HeadlessHost& h = *run.host;
    const GraphLayout l = graph_layout(0, 4, 40, 0);
    const int zero = 35 + 98;
    // Searches from the top of the plot down to the zero row and returns the height above it, or
    // -1 when no bar is found. A count of 0 must still mark the zero row itself and give 0. A
    // count of 1 has the logarithm 0 but is drawn 3 pixels high, so it can be told from no count.
    auto top_of = [&](int p) {  // the highest bar pixel of point p's first column
        for (int y = 35; y <= zero; ++y)
            if (h.pixel(l.left + p * l.per_point, y) == C_DARKBLUE) return zero - y;
        return -1;
    };
    EXPECT_EQ(top_of(0), 0);
    EXPECT_EQ(top_of(1), 3);
    EXPECT_EQ(top_of(2), 20);
    EXPECT_EQ(top_of(3), 40);
    EXPECT_NE(h.pixel(l.left + l.per_point - 1, zero), C_DARKBLUE);  // bars are separated
    EXPECT_EQ(run_at(h, l.left - 33, zero - 20 - 4), "   10");
}

// ---- the list --------------------------------------------------------------------------------

TEST(VfViewerList, FortyPointsPageByPage) {
    g_row.assign(40, 0);
    // Each point is 1.00 dB lower than the one before, so the level in a row tells which point it
    // shows: "-18.0" is point 18.
    for (int p = 0; p < 40; ++p) g_row[size_t(p)] = int16_t(-100 * p);
    FirmwareRun run([] {
        VfList list{};
        list.row = {g_row.data(), int(g_row.size()), 0, 40, 0.0f, 100.0f, KHZTXT, 0};
        list.mode = TRANSMITTINGTXT;
        list.scale = DBMTXT;
        // list_view handles the keys itself and comes back on ESC, so the keys sent below reach it
        // while it is still running.
        list_view(list);
    });
    HeadlessHost& h = *run.host;
    EXPECT_EQ(run_at(h, 5, 9), "Freq [kHz]    Level [dBm]");
    EXPECT_EQ(run_at(h, 20, 26), " 0.000 ");
    // A page has 18 rows, 11 pixels apart. F6 therefore goes from point 0 to 18, DOWN moves one
    // point to 19, and the next F6 reaches 19 + 18 = 37.
    EXPECT_EQ(run_at(h, 80, 26 + 11 * 17), "  -17.0 dBm");
    EXPECT_TRUE(h.shows("PgDn"));
    EXPECT_FALSE(h.shows("PgUp"));
    run.keys("F6");
    EXPECT_EQ(run_at(h, 80, 26), "  -18.0 dBm");
    EXPECT_TRUE(h.shows("PgUp"));
    EXPECT_TRUE(h.shows("PgDn"));
    run.keys("DOWN");
    EXPECT_EQ(run_at(h, 80, 26), "  -19.0 dBm");
    run.keys("F6");  // the last page: points 37 .. 39
    EXPECT_EQ(run_at(h, 80, 26), "  -37.0 dBm");
    // The last page is not filled up from earlier points, and the rows after point 39 must be
    // cleared of the previous page.
    EXPECT_EQ(run_at(h, 80, 26 + 11 * 3), "");
    EXPECT_TRUE(h.shows("PgUp"));
    EXPECT_FALSE(h.shows("PgDn"));
    run.keys("F6");  // nothing follows
    EXPECT_EQ(run_at(h, 80, 26), "  -37.0 dBm");
    // The pages go back 37, 19, 1, and the third step stops at point 0 instead of going below it.
    run.keys("F5 F5 F5");
    EXPECT_EQ(run_at(h, 80, 26), "    0.0 dBm");
    EXPECT_FALSE(h.shows("PgUp"));
    run.keys("UP");
    EXPECT_EQ(run_at(h, 80, 26), "    0.0 dBm");
    run.keys("ESC");
    EXPECT_TRUE(run.returned);
}

TEST(VfViewerList, LimitAndMaximumMarks) {
    g_row = {-2000, -3500, -4500, -6000};
    // The points lie at x 0, 100, 200 and 300, so the second and third fall exactly on break
    // points and are held to the stricter neighbour, -40.00 and -50.00.
    static const int16_t x[] = {100, 200, NONE};
    static const int16_t upper[] = {-3000, -4000, -5000};
    // Compared point by point with the row, so it needs an entry for each of the four points. A
    // value above its maximum adds a star after the one for a failed limit; a single star can mean
    // either.
    static const int16_t maximum[] = {-1000, -4000, -5000, -7000};
    g_limits = VfLimits{x, upper, nullptr, 3};
    FirmwareRun run([] {
        VfList list{};
        list.row = {g_row.data(), int(g_row.size()), 0, 4, 0.0f, 100.0f, KHZTXT, 0};
        list.mode = NOISETXT;
        list.limits = &g_limits;
        list.max_row = maximum;
        list_view(list);
    });
    const HeadlessHost& h = *run.host;
    EXPECT_EQ(run_at(h, 80, 26), "  -20.0 dBm *");         // above -30.00; below the maximum
    EXPECT_EQ(run_at(h, 80, 26 + 11), "  -35.0 dBm * *");  // above the stricter -40.00 and the maximum
    EXPECT_EQ(run_at(h, 80, 26 + 22), "  -45.0 dBm * *");  // above -50.00 and the maximum
    EXPECT_EQ(run_at(h, 80, 26 + 33), "  -60.0 dBm *");    // passes -50.00; above the maximum -70.00
}

}  // namespace
