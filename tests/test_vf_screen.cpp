// The VF measurement screens through the headless host: the point grid and
// packets, the bar meter, the calibration block, the slave screen, the
// telephone simulator and the measuring screens of the single-end items.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/keys.h"
#include "headless/headless.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/params.h"
#include "results/flows.h"
#include "results/memory.h"
#include "text/texts.h"
#include "vf/vf_calibration.h"
#include "vf/vf_screen.h"

using namespace vx;

namespace {

struct VfScreenRun : ::testing::Test {
    std::unique_ptr<HeadlessHost> host;

    void SetUp() override {
        host = std::make_unique<HeadlessHost>();
        host->start();
        keys("POWER wait=3000");
        ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
    }
    void TearDown() override { host.reset(); }

    void keys(const std::string& script, uint64_t settle = 700) {
        std::string error;
        ASSERT_TRUE(host->keys(script, &error)) << error;
        host->advance(settle);
    }
    const TextRun* highlighted() const {
        static TextRun run;
        for (const TextRun& t : host->text())
            if (t.inverted) return &(run = t);
        return nullptr;
    }
    // Moves the bar of the current menu to the item.
    void item(const std::string& name, int y = -1) {
        for (int i = 0; i < 40; ++i) {
            const TextRun* t = highlighted();
            if (t && t->text == name && (y < 0 || t->y == y)) return;
            keys("DOWN", 200);
        }
        FAIL() << "no menu item " << name << "\n" << host->text_dump();
    }
    void single_end(const std::string& name) {
        item("SINGLE END", 28);
        keys("ENTER");
        item(name);
        keys("ENTER");
    }
    // The text at (x, y), or "" when none.
    std::string at(int x, int y) const {
        for (const TextRun& t : host->text())
            if (t.x == x && t.y == y) return t.text;
        return "";
    }
};

// ---- grid and packets -------------------------------------------------------------------

TEST_F(VfScreenRun, PointGridsByModeAndSetting) {
    struct Case {
        TextId mode, vf_mode, range;
        int first, end;
        float x_first;  // x of the first point
        TextId unit;
    } cases[] = {
        {RETURNLOSSTXT, SWEEPTXT, VFRANGE4KTXT, 2, 37, 0.2f, KHZTXT},
        {RETURNLOSSTXT, SWEEPTXT, VFRANGE9KTXT, 1, 91, 0.1f, KHZTXT},
        {LOSSNEXTTXT, SWEEPTXT, VFRANGE20KTXT, 1, 101, 0.2f, KHZTXT},
        {RETURNLOSSTXT, SWEEPTXT, VFRANGE300KTXT, 1, 61, 0.005f, MHZTXT},
        {BALANCETXT, SWEEPTXT, VFRANGE30000KTXT, 1, 61, 0.5f, MHZTXT},
        {SELOSSTXT, FREQ30TXT, VFRANGE18000KTXT, 1, 31, 0.6f, MHZTXT},
        {LOSSNEXTTXT, FREQ30TXT, VFRANGE4KTXT, 2, 37, 0.2f, KHZTXT},
        {RECEIVINGTXT, MTTSTXT, VFRANGE300KTXT, 2, 37, 0.2f, KHZTXT},
        {GROUPDELAYTXT, FREQ1TXT, VFRANGE300KTXT, 2, 37, 0.2f, KHZTXT},
        {ECHOTXT, FREQ1TXT, VFRANGE300KTXT, 0, 501, 0.0f, MSTXT},
        {NOISEWITHTONETXT, WITHTONETXT, VFRANGE300KTXT, 10, 181, 0.2f, KHZTXT},
        {RECEIVINGTXT, FREQ1TXT, VFRANGE300KTXT, 0, 1, 0.0f, MHZTXT},
    };
    for (const Case& c : cases) {
        param_set_value(VFRANGETXT, c.range);
        const VfGrid g = vf_point_grid(c.mode, c.vf_mode, false);
        SCOPED_TRACE(std::string(text_name(c.mode)) + " " + text_name(c.vf_mode) + " " + text_name(c.range));
        EXPECT_EQ(g.first, c.first);
        EXPECT_EQ(g.end, c.end);
        EXPECT_NEAR(g.start + g.first * g.step, c.x_first, 1e-4);
        EXPECT_EQ(g.unit, c.unit);
    }
}

TEST_F(VfScreenRun, TimedNoiseGridSpansTheDuration) {
    struct Case {
        TextId duration;
        float step;
        TextId unit;
    } cases[] = {{MIN1TXT, 1, STXT}, {MIN5TXT, 5, STXT}, {CONTTXT, 1, STXT}, {HOUR2TXT, 2, MIN_TXT}};
    for (const Case& c : cases) {
        param_set_value(VFDURATIONTXT, c.duration);
        const VfGrid g = vf_point_grid(WIDEBANDNOISETXT, IDLETXT, false);
        EXPECT_EQ(g.first, 1);
        EXPECT_EQ(g.end, 61);
        EXPECT_FLOAT_EQ(g.step, c.step) << text_name(c.duration);
        EXPECT_EQ(g.unit, c.unit);
    }
    EXPECT_EQ(duration_seconds(HOUR72TXT), 259200);
    EXPECT_EQ(duration_seconds(CONTTXT), 0);
}

TEST_F(VfScreenRun, SpectrumWindowKeepsItsLastPointWithinTheSpan) {
    param_set_value(VFRANGETXT, VFRANGE600KTXT);
    param_set_value(VFRESOLUTIONTXT, KHZ05TXT);
    struct Case {
        int32_t offset;
        double start_khz;
    } cases[] = {{0, 0.5}, {100250, 100.0}, {590000, 600 - 299 * 0.5}};
    for (const Case& c : cases) {
        param_set_value(VFOFFSETTXT, uint32_t(c.offset));
        const VfGrid g = vf_point_grid(SPECTRUMTXT, NORMTXT, false);
        EXPECT_EQ(g.end, 300);
        EXPECT_NEAR(g.start * 1000, c.start_khz, 1e-3) << c.offset;
        EXPECT_LE((g.start + (g.end - 1) * g.step) * 1000, 600.0 + 1e-3);
    }
}

TEST_F(VfScreenRun, PacketsAre510WordsInEchoAnd310Otherwise) {
    uint16_t buffer[VF_HEADER_WORDS + VF_WORK_WORDS];
    for (TextId mode : {ECHOTXT, RETURNLOSSTXT, SPECTRUMTXT, NOISETXT}) {
        vf_packet_init(buffer, mode);
        EXPECT_EQ(buffer[0], mode == ECHOTXT ? 510 : 310) << text_name(mode);
        EXPECT_EQ(buffer[1], 18);
        for (int i = 2; i < VF_HEADER_WORDS; ++i) EXPECT_EQ(buffer[i], 0);
        EXPECT_EQ(int16_t(buffer[VF_HEADER_WORDS]), VF_NONE);
        EXPECT_EQ(int16_t(buffer[VF_HEADER_WORDS + VF_WORK_WORDS - 1]), VF_NONE);
    }
    vf_subtest_packet(buffer, NOISETXT, NOISETXT, 2);
    EXPECT_EQ(buffer[2], id_to_key(NOISETXT));
    EXPECT_EQ(buffer[3], 2);
}

// ---- bar meter ------------------------------------------------------------------------

TEST_F(VfScreenRun, BarPositionsFollowTheIntegerFormula) {
    struct Case {
        TextId mode;
        int32_t v, x;
    } cases[] = {
        {RETURNLOSSTXT, 0, 309},   {RETURNLOSSTXT, 5000, 12},  {RETURNLOSSTXT, 670, 270},
        {RECEIVINGTXT, 1000, 309}, {RECEIVINGTXT, -10000, 12}, {RECEIVINGTXT, -1200, 250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar_x(bar_scale(c.mode), c.v), c.x) << text_name(c.mode) << " " << c.v;
}

// ---- calibration block -----------------------------------------------------------------------

TEST_F(VfScreenRun, CalibrationCheckRestoresTheBalanceBackupAndClearsAnInvalidBlock) {
    auto fill = [](int16_t v) {
        for (auto& row : g_vfcal.rx) for (int16_t& w : row) w = v;
        for (auto& row : g_vfcal.balance) for (int16_t& w : row) w = v;
    };
    // A valid block with an intact backup: the backup comes back.
    fill(7);
    g_vfcal.valid = CAL_MARKER;
    for (auto& row : g_vfcal.balance_backup) for (int16_t& w : row) w = -3;
    g_vfcal.backup_marker = CAL_MARKER;
    g_vfcal.backup_sum = calibration_backup_sum();
    check_calibration();
    EXPECT_EQ(g_vfcal.balance[4][49], -3);
    EXPECT_EQ(g_vfcal.rx[0][0], 7);
    // A backup whose sum is wrong stays out.
    g_vfcal.balance[0][0] = 11;
    g_vfcal.backup_sum = uint16_t(g_vfcal.backup_sum + 1);
    check_calibration();
    EXPECT_EQ(g_vfcal.balance[0][0], 11);
    // Without the validity word every table is cleared.
    g_vfcal.valid = 0;
    check_calibration();
    EXPECT_EQ(g_vfcal.balance[0][0], 0);
    EXPECT_EQ(g_vfcal.rx[2][10], 0);
}

// ---- slave and telephone -----------------------------------------------------------------------

TEST_F(VfScreenRun, SlaveItemsWaitAndSwitchedShowsOnHook) {
    for (const char* circuit : {"LEASED CIRCUIT", "SWITCHED CIRCUIT"}) {
        item("SLAVE");
        keys("ENTER");
        item(circuit);
        keys("ENTER");
        EXPECT_TRUE(host->shows("WAITING")) << host->text_dump();
        EXPECT_EQ(host->shows("ON-HOOK"), std::string(circuit) == "SWITCHED CIRCUIT");
        keys("ESC");
        EXPECT_FALSE(host->shows("WAITING"));
        keys("ESC");
        EXPECT_TRUE(host->shows("MAIN MENU"));
    }
    EXPECT_EQ(used_entries(), 0);  // nothing kept
}

TEST_F(VfScreenRun, TelephoneDialsInToneAndPulse) {
    single_end("TELEPHONE SIMULATOR");
    ASSERT_TRUE(host->shows("TELEPHONE")) << host->text_dump();
    EXPECT_TRUE(host->shows("ON-HOOK"));
    EXPECT_TRUE(host->shows("TONE"));
    keys("5");  // on-hook nothing is dialled
    EXPECT_EQ(at(20, 180), "");
    keys("START");
    EXPECT_TRUE(host->shows("OFF-HOOK"));
    EXPECT_TRUE(host->shows("LOOP CURRENT:    0.0 mA")) << host->text_dump();
    // TONE: each digit 100 ms of its pair and 100 ms of silence.
    keys("1 0 SMOOTH MARKER");
    EXPECT_EQ(at(20, 180), "10*#");
    // PULSE: digit 3 is three breaks of 60 ms and makes of 40 ms, then 500 ms.
    keys("F5");
    EXPECT_TRUE(host->shows("PULSE"));
    // The key after the digit waits until its pulses are sent (800 ms).
    keys("3 F5", 300);
    EXPECT_EQ(at(20, 180), "10*#3");
    EXPECT_TRUE(host->shows("PULSE"));
    host->advance(600);
    EXPECT_TRUE(host->shows("TONE"));
    // At most 23 digits are shown.
    for (int i = 0; i < 25; ++i) keys("9", 250);
    host->advance(3000);
    EXPECT_EQ(at(20, 180).size(), 23u);
    keys("ESC");
    EXPECT_TRUE(host->shows("SINGLE END MANUAL MODES")) << host->text_dump();
    EXPECT_EQ(g_scr.numeric_mode, 0);
}

TEST_F(VfScreenRun, DtmfPairsOfQ23) {
    struct Case {
        char key;
        int low, high;
    } cases[] = {{'1', 697, 1209}, {'5', 770, 1336}, {'9', 852, 1477}, {'*', 941, 1209}, {'0', 941, 1336},
                 {'#', 941, 1477}};
    for (const Case& c : cases) {
        int low = 0, high = 0;
        ASSERT_TRUE(dtmf_pair(c.key, &low, &high)) << c.key;
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    int low, high;
    EXPECT_FALSE(dtmf_pair('A', &low, &high));
}

}  // namespace
