// The VF measuring layer on the demo source: the test source's answers and
// EVENT COUNTER's thresholds as its count uses them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "params/params.h"
#include "vf/vf_demo.h"
#include "vf/vf_links.h"
#include "vf/vf_screen.h"

using namespace vx;

namespace {

// The demo program is reset before and after each test, so answers or events planted by one test
// cannot reach the next, whichever order they run in.
struct MeasuringLayer : ::testing::Test {
    std::vector<int16_t> body = std::vector<int16_t>(VF_BODY_WORDS, VF_NO_VALUE);
    void SetUp() override { vf_demo_program_reset(); }
    void TearDown() override { vf_demo_program_reset(); }
    // Refills the body with VF_NO_VALUE first, so a word that still holds it afterwards was not
    // written by ml_read. The start must come before the read with the same mode and grid. The
    // result is word 0, which stays VF_NO_VALUE when the grid begins at point 1. One call uses up
    // one answer.
    int16_t read(TextId mode, TextId vf_mode = FREQ1TXT, VfGrid grid = VfGrid{}) {
        std::fill(body.begin(), body.end(), VF_NO_VALUE);
        ml_start(VF_NEW, mode, vf_mode, 0, grid, grid.first);
        ml_read(body.data(), mode, vf_mode, grid, grid.first, 0);
        return body[0];
    }
};

TEST_F(MeasuringLayer, TestAnswersGoInTurnAndTheLastRepeats) {
    const int16_t balance[] = {6000, 120};
    vf_test_answer(BALANCETXT, balance, 2);
    EXPECT_EQ(read(RECEIVINGTXT), -1200) << "a mode without an answer reads the built-in row";
    EXPECT_EQ(read(BALANCETXT), 6000);
    EXPECT_EQ(read(BALANCETXT), 120);
    EXPECT_EQ(read(BALANCETXT), 120);

    // A grid read gets the value at every point and nowhere else.
    const int16_t loss = 250;
    vf_test_answer(LOSSNEXTTXT, &loss, 1);
    VfGrid g;
    // end is exclusive: first 1 and end 31 cover points 1 to 30, so words 0 and 31 must keep
    // VF_NO_VALUE.
    g.first = 1;
    g.end = 31;
    read(LOSSNEXTTXT, FREQ30TXT, g);
    EXPECT_EQ(body[0], VF_NO_VALUE);
    EXPECT_EQ(body[1], 250);
    EXPECT_EQ(body[30], 250);
    EXPECT_EQ(body[31], VF_NO_VALUE);

    vf_test_answer(BALANCETXT, nullptr, 0);
    EXPECT_EQ(read(BALANCETXT), 5220) << "removed: the built-in row again";
    // Planted again without being read, so that the reset has something to clear: a surviving
    // answer would give 250 instead of 9000.
    vf_test_answer(LOSSNEXTTXT, &loss, 1);
    vf_demo_program_reset();
    EXPECT_EQ(read(LOSSNEXTTXT), 9000) << "a program start clears the test source";
}

TEST_F(MeasuringLayer, MoreAnswersThanRoomAreCutAndExtraModesIgnored) {
    int16_t many[VF_TEST_VALUES + 4];
    for (int i = 0; i < VF_TEST_VALUES + 4; ++i) many[i] = int16_t(i);
    vf_test_answer(BALANCETXT, many, VF_TEST_VALUES + 4);
    // Reads two times more than there is room for. The values equal their index, so the last kept
    // one, VF_TEST_VALUES - 1, must repeat; had the surplus been stored, the last read would give
    // VF_TEST_VALUES + 1.
    for (int i = 0; i < VF_TEST_VALUES + 2; ++i) read(BALANCETXT);
    EXPECT_EQ(body[0], VF_TEST_VALUES - 1);
    // Every mode of the option list at once: those without room read the built-in rows.
    const int16_t one = 1;
    for (TextId m : {RECEIVINGTXT, LOSSNEXTTXT, RETURNLOSSTXT, IMPEDANCETXT, NOISETXT, SPECTRUMTXT, ECHOTXT,
                     GROUPDELAYTXT, WBRECEIVERTXT})
        vf_test_answer(m, &one, 1);
    EXPECT_EQ(read(WBRECEIVERTXT), -2300);
}

// The whole text of an inverted run must equal the item, so a longer item that contains the name
// does not match.
bool highlighted(const HeadlessHost& host, const std::string& item) {
    for (const TextRun& t : host.text())
        if (t.inverted && t.text == item) return true;
    return false;
}

// EVENT COUNTER counts the line's events against the thresholds its start hands over.
TEST(EventCounter, CountsUseTheThresholdsOfTheStart) {
    const VfLineEvent events[] = {
        {VF_LEVEL_DROP, 700},   // 7 dB
        {VF_LEVEL_DROP, 250},   // 2.5 dB
        {VF_LEVEL_DROP, 100},   // 1 dB: below every threshold
        {VF_PHASE_JUMP, 20},    // degrees
        {VF_IMPULSE, -2000},    // -20.00 dBm
    };
    // Expected counts per threshold set. At 6 dB the 7 dB drop is an interruption and the 2.5 dB
    // drop an amplitude hit; at 10 dB both are amplitude hits. The 20 degree jump passes 5 but not
    // 25 degrees, and -20 dBm passes -30 but not 0 dBm.
    struct Case {
        const char* name;
        TextId interruption;
        TextId phase;
        int32_t impulse_dbm;
        const char* amplitude_hits;
        const char* phase_hits;
        const char* interruptions;
        const char* impulses;
    } cases[] = {
        {"defaults", DB6TXT, DEGREE5TXT, 0, "1", "1", "1", "0"},
        {"10 dB, 25 degree, -30 dBm", DB10TXT, DEGREE25TXT, -30, "2", "0", "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        host.start();
        std::string error;
        ASSERT_TRUE(host.keys("POWER wait=3000", &error)) << error;
        host.advance(700);
        vf_test_events(events, int(std::size(events)));
        param_set_value(INTTHRTXT, c.interruption);
        param_set_value(PHITTHRTXT, c.phase);
        // Kept sign-extended, as the table keeps a fixed value.
        param_set_value(IMPNOISETHRTXT, uint32_t(c.impulse_dbm));
        ASSERT_TRUE(host.keys("DOWN wait=200 ENTER wait=500", &error)) << error;
        ASSERT_TRUE(host.shows("END TO END MANUAL MODES")) << host.text_dump();
        // The menu bar moves one item at a time; the bound of 30 steps ends the search if the item
        // never appears.
        for (int i = 0; i < 30 && !highlighted(host, "EVENT COUNTER"); ++i)
            ASSERT_TRUE(host.keys("DOWN wait=150", &error)) << error;
        ASSERT_TRUE(host.keys("F6 wait=500 START wait=3000", &error)) << error;
        host.advance(500);
        // The thresholds are in hundredths like the event levels: a setting of -30 dBm is handed
        // over as -3000.
        VfEventThresholds handed{};
        ASSERT_TRUE(vf_event_thresholds(&handed)) << host.text_dump();
        EXPECT_EQ(handed.impulse, c.impulse_dbm * 100);
        const struct {
            int y;
            const char* count;
        } rows[] = {{30, c.amplitude_hits}, {42, c.phase_hits}, {54, c.interruptions}, {66, c.impulses}};
        for (const auto& r : rows) {
            // A count may be printed as several text runs, so the runs right of x 170 in the row
            // are joined and then trimmed of blanks.
            std::string value;
            for (const TextRun& t : host.text())
                if (t.y == r.y && t.x >= 170) value += t.text;
            const size_t from = value.find_first_not_of(' '), to = value.find_last_not_of(' ');
            EXPECT_EQ(from == std::string::npos ? "" : value.substr(from, to - from + 1), r.count)
                << "row " << r.y << "\n"
                << host.text_dump();
        }
        host.keys("POWER", &error);
        host.advance(1500);
    }
}

}  // namespace
