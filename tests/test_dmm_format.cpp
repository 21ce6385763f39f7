// The multimeter's formats and warnings drawn on a fresh surface and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/dmm_format.h"
#include "text_screen.h"

using namespace vx;

namespace {

constexpr int X = 150, Y = 100;

// The texts of the visible runs on row y, left to right, joined.
std::string row(int y) {
    std::vector<TextRun> runs;
    // The match on y is exact, so a run drawn one pixel higher or lower is missing from the result
    // and the comparison fails.
    for (const TextRun& r : readback_visible())
        if (r.y == y) runs.push_back(r);
    // Sorting by x makes the joined text follow the screen and not the order in which the pieces
    // were drawn.
    std::sort(runs.begin(), runs.end(), [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
    std::string s;
    for (const TextRun& r : runs) s += r.text;
    return s;
}

class DmmFormat : public TextScreen {};

TEST(DmmWarning, LevelsAreStrictAndNoValueCountsAsZero) {
    struct Case {
        float dc, ac;
        int level;
    };
    // Magnitudes are compared, and strictly: 500 V DC is still level 1, 501 is level 3. Level 2
    // needs the peak: 480 + 20 alone is 500 and would not exceed the limit, but 480 + 20 * 1.414
    // is about 508. A reading of 1e20 or 1e21 counts as zero, so {1e21, 71} is level 1 through its
    // AC part alone.
    const Case cases[] = {
        {480, 20, 2},  {101, 0, 1},  {500, 0, 1},   {501, 0, 3},   {0, 71, 1},  {0, 70, 0},
        {100, 0, 0},   {-501, 0, 3}, {-480, 20, 2}, {0, 351, 3},   {0, 350, 1}, {1e20f, 0, 0},
        {0, 1e20f, 0}, {1e21f, 71, 1}, {-50, 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(voltage_warning_level(c.dc, c.ac), c.level) << "DC " << c.dc << " AC " << c.ac;
}

TEST_F(DmmFormat, WarningBoxSetsTheAlarmStateAndLevelZeroClearsIt) {
    const struct {
        int level, alarm;
        const char* first;
        const char* second;
    } cases[] = {
        {3, 800, "CAUTION: risk of electric shock", "DC>500V or AC>350V"},
        {2, 600, "CAUTION:", "(DC+AC) PEAK VOLTAGE >500V"},
        {1, 400, "CAUTION:", "DC>100V or AC>70V"},
    };
    // The surface is not cleared between levels, so each box must also cover the texts of the one
    // before; a remnant would turn up in the joined row.
    for (const auto& c : cases) {
        draw_warning(90, 174, c.level);
        EXPECT_EQ(g_alarm_state, c.alarm) << c.level;
        EXPECT_EQ(row(174), c.first) << c.level;
        EXPECT_EQ(row(186), c.second) << c.level;
    }
    draw_warning(90, 174, 0);
    // The state without a warning is 1, not 0.
    EXPECT_EQ(g_alarm_state, 1);
    EXPECT_EQ(row(174), "");
    EXPECT_EQ(row(186), "");
}

TEST_F(DmmFormat, VoltsWithLimits) {
    // Limits apply to the magnitude and with a margin: 540 passes an upper limit of 500 and 560
    // does not, whatever its sign. 99.96 would round to 100.0 and so loses its decimal. The value
    // 1e20 draws nothing, yet the answer is 1 as for a value within limits.
    const struct {
        float v, lower, upper;
        int flag;
        const char* text;
        int kept;
    } cases[] = {
        {560, 0, 500, 1, ">500V   ", 0},
        {540, 0, 500, 1, "540V   ", 1},
        {-560, 0, 500, 9, ">500V", 0},
        {-560, -500, 0, 1, "<-500V   ", 0},
        {-540, -500, 0, 1, "-540V   ", 1},
        {0.8f, 1.0f, 350, 1, "<1.0V   ", 0},
        {0.8f, 1.0f, 350, 0, "", 0},
        {0.3f, 0.2f, 500, 0, "0.0V", 1},
        {-0.02f, 0, 500, 0, "0.0V", 1},
        {-2.0f, 0, 500, 9, "-2.0V", 1},
        {99.8f, 0, 500, 9, "99.8V", 1},
        {99.96f, 0, 500, 9, "100V", 1},
        {1e20f, 1.0f, 350, 1, "", 1},
    };
    for (const auto& c : cases) {
        // Called by hand because the framework runs it once per test, while each case needs a
        // surface without the previous text.
        SetUp();
        set_cursor(X, Y);
        const int kept = volts_with_limits(c.v, c.lower, c.upper, c.flag);
        EXPECT_EQ(row(Y), c.text) << c.v << " flag " << c.flag;
        EXPECT_EQ(kept, c.kept) << c.v << " flag " << c.flag;
    }
}

TEST_F(DmmFormat, NoValueMarkBelowTheLowerLimitWithFlagZero) {
    set_cursor(X, Y);
    volts_with_limits(0.8f, 1.0f, 350, 0);
    // With flag 0 a bar stands in for the text. It is black at X + 5 and X + 19, ends before X +
    // 20, and the cursor stops 5 pixels further on.
    EXPECT_EQ(read_pixel(X + 5, Y + 5), C_BLACK);
    EXPECT_EQ(read_pixel(X + 19, Y + 5), C_BLACK);
    EXPECT_EQ(read_pixel(X + 20, Y + 5), C_BACKGROUND);
    EXPECT_EQ(g_scr.cursor_x, X + 25);
}

TEST_F(DmmFormat, GeneralResistanceAndCapacitanceFormats) {
    enum Kind { GENERAL, RESISTANCE, CAPACITANCE };
    // RESISTANCE shows 0.5 and -0.2 as numbers although the lower limit is 1; only its upper limit
    // gives a mark here. CAPACITANCE draws nothing for 1e20 and 5e20, but dashes for 1e21 and for
    // 1e-16, all with the answer 1. The bytes CE A9 are the ohm sign in UTF-8.
    const struct {
        Kind kind;
        float v;
        TextId unit;
        float lower, upper;
        int form;
        const char* text;
        int kept;
    } cases[] = {
        {GENERAL, 1.23e8f, OMEGATXT, 1e4f, 1e9f, 2, "0.12G\xCE\xA9", 1},
        {GENERAL, 2.99e8f, OMEGATXT, 1e4f, 3e8f, 2, " 0.3G\xCE\xA9", 1},
        {GENERAL, 1e9f, OMEGATXT, 1e4f, 3e8f, 2, "> 0.3G\xCE\xA9", 0},
        {GENERAL, 5e8f, OMEGATXT, 1e4f, 1e9f, 2, " 0.5G\xCE\xA9", 1},
        {GENERAL, 100.0f, OMEGATXT, 1e4f, 1e9f, 2, "<  10k\xCE\xA9", 0},
        {GENERAL, 0.000123f, ATXT, 1e-6f, 0.1f, 4, "123.0uA", 1},
        {GENERAL, 0.5f, ATXT, 1e-6f, 0.1f, 4, ">100.0mA", 0},
        {GENERAL, 123e-9f, FTXT, 1e-10f, 1e-4f, 4, "123.0nF", 1},
        {GENERAL, 1365.7f, OMEGATXT, 1, 10000, 4, "1.366k\xCE\xA9", 1},
        {GENERAL, 21.138f, OMEGATXT, 1, 10000, 4, "21.13 \xCE\xA9", 1},
        {GENERAL, 1e20f, OMEGATXT, 1, 10000, 4, "", 1},
        {RESISTANCE, 0.5f, OMEGATXT, 1, 10000, 4, "0.500 \xCE\xA9", 1},
        {RESISTANCE, -0.2f, OMEGATXT, 1, 10000, 4, "-0.200 \xCE\xA9", 1},
        {RESISTANCE, 685.94f, OMEGATXT, 1, 10000, 4, "685.9 \xCE\xA9", 1},
        {RESISTANCE, 20000.0f, OMEGATXT, 1, 10000, 4, ">10.00k\xCE\xA9", 0},
        {CAPACITANCE, 72e-9f, FTXT, 5e-10f, 2e-5f, 4, "72.00nF", 1},
        {CAPACITANCE, 1e21f, FTXT, 5e-10f, 2e-5f, 4, "---", 1},
        {CAPACITANCE, 5e20f, FTXT, 5e-10f, 2e-5f, 4, "", 1},
        {CAPACITANCE, 1e20f, FTXT, 5e-10f, 2e-5f, 4, "", 1},
        {CAPACITANCE, 1e-16f, FTXT, 5e-10f, 2e-5f, 4, "---", 1},
        {CAPACITANCE, 2e-15f, FTXT, 5e-10f, 2e-5f, 4, "<500.0pF", 0},
    };
    for (const auto& c : cases) {
        SetUp();
        set_cursor(X, Y);
        int kept = 0;
        if (c.kind == GENERAL) kept = value_with_limits(c.v, c.unit, c.lower, c.upper, c.form);
        if (c.kind == RESISTANCE) kept = resistance_with_limits(c.v, c.unit, c.lower, c.upper, c.form);
        if (c.kind == CAPACITANCE) kept = capacitance_with_limits(c.v, c.unit, c.lower, c.upper, c.form);
        EXPECT_EQ(row(Y), c.text) << c.kind << " " << c.v;
        EXPECT_EQ(kept, c.kept) << c.kind << " " << c.v;
    }
}

TEST_F(DmmFormat, LimitMarkTakesThePlaceOfTheEqualsSign) {
    // The sign ends 2 pixels left of X, where the value starts, so the mark has to reach back over
    // it.
    set_cursor(X - 2 - string_width("="), Y);
    draw_string("=");
    set_cursor(X, Y);
    value_with_limits(5e9f, OMEGATXT, 1e4f, 3e8f, 2);
    const std::string r = row(Y);
    // A run that has been painted over is no longer reported, so a missing '=' proves that the
    // mark covered it.
    EXPECT_EQ(r.find('='), std::string::npos) << r;
    EXPECT_EQ(r, "> 0.3G\xCE\xA9") << r;
}

}  // namespace
