// The pages of the automatic bridge tests drawn from their values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/auto_pages.h"
#include "text_screen.h"

using namespace vx;

namespace {

// The visible text starting at (x, y), "" when none.
std::string at(int x, int y) {
    // Matches the exact start pixel of a run, so a text drawn one pixel off gives "" and the
    // comparison fails.
    for (const TextRun& r : readback_visible())
        if (r.x == x && r.y == y) return r.text;
    return "";
}

// The texts of row y from x0 to x1, left to right, joined.
std::string row(int y, int x0 = 0, int x1 = 320) {
    // A run belongs to the cell that holds its left edge, even if it extends past x1. As x1 is
    // exclusive, neighbouring cells such as 23 to 77 and 77 to 131 never both claim a run. Sorting
    // by x makes the joined string independent of the order in which the runs are read back.
    std::vector<TextRun> runs;
    for (const TextRun& r : readback_visible())
        if (r.y == y && r.x >= x0 && r.x < x1) runs.push_back(r);
    std::sort(runs.begin(), runs.end(), [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
    std::string s;
    for (const TextRun& r : runs) s += r.text;
    return s;
}

// The UTF-8 bytes of the Greek capital omega.
const std::string OHM = "\xCE\xA9";

// Starts from the empty values, so the fields not set here, such as the loop resistances, stay
// marked as empty until a test fills them.
AutoPageValues quick_demo() {
    AutoPageValues v = empty_page_values();
    const float dc[3] = {0.01f, -0.02f, 0.03f}, ac[3] = {0.001f, 0.002f, 0.003f};
    const float iso[3] = {2.99e8f, 3.01e8f, 3.01e8f};
    for (int i = 0; i < 3; ++i) {
        v.dc[i] = dc[i];
        v.ac[i] = ac[i];
        v.iso[i] = iso[i];
    }
    v.cab = 72e-9f;
    v.cae = v.cbe = 96e-9f;
    v.ratio = 0.99f;
    v.unbalance = 2.0f;
    return v;
}

class BridgeAutoPages : public TextScreen {};

TEST_F(BridgeAutoPages, QuickTestPageShowsTheDemoResults) {
    quick_test_headings(2, false);
    quick_test_values(quick_demo());
    EXPECT_EQ(row(9), "AUTOMATIC QUICK TEST");
    EXPECT_EQ(row(35, 0, 70), "PROTECTED");
    // The three value columns lie 54 pixels apart: for i = 1 the voltage cell runs from x = 130 up
    // to 183. The -0.02 V of the second column must read "0.0V" without a minus sign.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row(52, 76 + 54 * i, 129 + 54 * i), "0.0V") << i;
        EXPECT_EQ(row(80, 84 + 54 * i, 129 + 54 * i), " 0.3G" + OHM) << i;
    }
    EXPECT_EQ(row(94, 84, 129), "72.00nF");
    EXPECT_EQ(row(94, 138, 183), "96.00nF");
    EXPECT_EQ(row(94, 192, 240), "96.00nF");
    // Both capacitances to earth are 96 nF here, so the "<" can only come from the ratio 0.99,
    // which is below 1.
    EXPECT_EQ(at(77, 147), "CaE<CbE");
    EXPECT_EQ(at(131, 147), "0.990");
    EXPECT_EQ(at(185, 147), "2.0%");
    EXPECT_EQ(row(214), "MEASURING IN PROGRESS");
}

// Huge numbers stand for missing results, and the row tells them apart: a ratio of 1e21 gives
// dashes yet leaves a valid unbalance of 2.0% readable, while 5e20 blanks all three cells. A CaE
// of 4e-10 F also gives dashes, even with a usable ratio.
TEST_F(BridgeAutoPages, QuickTestBalanceRowCases) {
    const struct {
        float cab, cae, cbe, ratio, unbalance;
        const char* cells[3];
    } cases[] = {
        {1e21f, 96e-9f, 96e-9f, 0.99f, 2.0f, {"CaE<CbE", "0.990", "2.0%"}},
        {72e-9f, 96e-9f, 95e-9f, 1.01f, 1.0f, {"CaE>CbE", "1.010", "1.0%"}},
        {72e-9f, 96e-9f, 96e-9f, 1e21f, 1e20f, {"---", "---", "---"}},
        {72e-9f, 96e-9f, 96e-9f, 1e21f, 2.0f, {"---", "---", "2.0%"}},
        {72e-9f, 96e-9f, 96e-9f, 5e20f, 2.0f, {"", "", ""}},
        {72e-9f, 4e-10f, 96e-9f, 0.5f, 2.0f, {"---", "---", "---"}},
        {72e-9f, 1e20f, 96e-9f, 0.5f, 2.0f, {"", "", ""}},
    };
    for (const auto& c : cases) {
        // A fresh screen for each case; texts left from the case before would fill the cells
        // expected to be blank.
        SetUp();
        AutoPageValues v = quick_demo();
        v.cab = c.cab;
        v.cae = c.cae;
        v.cbe = c.cbe;
        v.ratio = c.ratio;
        v.unbalance = c.unbalance;
        quick_test_values(v);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row(147, 75 + 54 * i, 129 + 54 * i), c.cells[i]) << c.ratio << " cell " << i;
        // A missing CaB shows dashes in its own cell and leaves the balance row as it was.
        if (c.cab >= 1e21f) {
            EXPECT_EQ(row(94, 84, 129), "---");
        }
    }
}

TEST_F(BridgeAutoPages, QualityTestPageShowsTheEvaluatedLoop) {
    AutoPageValues v = quick_demo();
    v.iso[0] = 2.99e8f;
    v.cab = 155e-9f;
    v.cae = v.cbe = 550e-9f;
    // The values agree with each other: 685.94 + 679.76 = 1365.70. The last cell shows how far k
    // falls short of 1, so 0.991 reads 0.9%.
    v.rl = 1365.7f;
    v.ra = 685.94f;
    v.rb = 679.76f;
    v.dr = 6.175f;
    v.k = 0.991f;
    quality_test_headings(3, false);
    quality_test_values(v);
    EXPECT_EQ(row(9), "AUTOMATIC QUALITY TEST");
    EXPECT_EQ(row(158, 23, 77), "1.366k" + OHM);
    EXPECT_EQ(row(158, 77, 131), "685.9 " + OHM);
    EXPECT_EQ(row(158, 131, 185), "679.7 " + OHM);
    EXPECT_EQ(row(158, 185, 239), "6.175 " + OHM);
    EXPECT_EQ(row(158, 239, 320), "0.9%");
    EXPECT_EQ(row(58, 86, 131), "155.0nF");
    EXPECT_EQ(row(214), "CONTINUE WITH START/STOP");
    // Without the fault ratio the resistance row stays empty.
    SetUp();
    // The four resistances still hold valid values, so k alone empties the row.
    v.k = 1e20f;
    quality_test_values(v);
    EXPECT_EQ(row(158), "");
}

TEST_F(BridgeAutoPages, PairConditionPageCorrectsTheLoopAndMarksTheFaultAB) {
    PairPageValues p;
    p.s = empty_survey_values();
    // With a null array and a count of zero no measured samples go in; the results come from the
    // call itself.
    evaluate_survey(nullptr, 0, true, &p.s);
    p.overdrive = false;
    p.sensitivity = 4;
    p.remote_kind = 10;
    pair_picture(CONDITIONMEASTXT, 9, 0, p.sensitivity, p.remote_kind);
    pair_condition_values(p);
    EXPECT_EQ(row(136, 200), "Rl=1.364k" + OHM);
    EXPECT_EQ(row(147, 200), "Ra=681.7 " + OHM);
    EXPECT_EQ(row(158, 200), "Rb=681.7 " + OHM);
    EXPECT_EQ(row(169, 200), "R a-b=  68k" + OHM);
    EXPECT_EQ(row(181, 100, 200), "Va-E1=-18.9V");
    EXPECT_EQ(row(153, 0, 100), "DCVab=-8.8V");
    // Searches within the row, as other texts may stand at the same height.
    EXPECT_TRUE(row(46).find("Fab") != std::string::npos) << row(46);
    EXPECT_TRUE(row(54).find("KIRNO") != std::string::npos) << row(54);
}

// The two boxes of the pair picture keep their frames and hold their words in
// every language, for both sensitivities and each remote unit.
TEST_F(BridgeAutoPages, PairPictureBoxesHoldTheirWords) {
    struct Box {
        int x, y, w, h;
    };
    const Box boxes[] = {{16, 33, 60, 80}, {252, 33, 54, 55}};
    for (int language_slot = 0; language_slot < 5; ++language_slot) {
        for (int sensitivity : {4, 2}) {
            for (int kind : {10, 20, 1}) {
                SCOPED_TRACE("slot " + std::to_string(language_slot) + " sensitivity " +
                             std::to_string(sensitivity) + " kind " + std::to_string(kind));
                SetUp();
                slot(language_slot);
                pair_picture(CONDITIONMEASTXT, 9, 0, sensitivity, kind);
                for (const Box& b : boxes) {
                    // Counts the wrong frame pixels, so a broken frame gives one failure, not one
                    // for each pixel. Corners are counted twice, which does not matter as only
                    // zero passes.
                    int broken = 0;
                    for (int x = b.x; x < b.x + b.w; ++x)
                        broken += (lcd_read_pixel(x, b.y, 0) != C_BLACK) + (lcd_read_pixel(x, b.y + b.h - 1, 0) != C_BLACK);
                    for (int y = b.y; y < b.y + b.h; ++y)
                        broken += (lcd_read_pixel(b.x, y, 0) != C_BLACK) + (lcd_read_pixel(b.x + b.w - 1, y, 0) != C_BLACK);
                    EXPECT_EQ(broken, 0) << "frame at " << b.x;
                    int words = 0;
                    for (const TextRun& r : readback_visible()) {
                        // Keeps any run that overlaps the box sideways, so a word sticking out
                        // through the frame is still checked.
                        if (r.y < b.y || r.y >= b.y + b.h || r.x + r.width <= b.x || r.x >= b.x + b.w) continue;
                        ++words;
                        // Both comparisons are strict to keep words off the frame itself: in the
                        // box at x = 16, 60 wide, a run may cover only x = 17 to 74.
                        EXPECT_GT(r.x, b.x) << r.text;
                        EXPECT_LT(r.x + r.width, b.x + b.w) << r.text;
                    }
                    // Without this an empty box would pass, as the checks above would have nothing
                    // to look at.
                    EXPECT_GE(words, 1) << "box at " << b.x;
                }
            }
        }
    }
}

}  // namespace
