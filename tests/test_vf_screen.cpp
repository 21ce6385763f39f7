// The VF measurement screens through the headless host: the point grid and
// packets, the bar meter, the calibration block, the slave screen, the
// telephone simulator and the measuring screens of the single-end items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/keys.h"
#include "firmware_run.h"
#include "headless/headless.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "menu/firmware.h"
#include "params/dependency.h"
#include "params/params.h"
#include "results/flows.h"
#include "results/memory.h"
#include "text/texts.h"
#include "vf/vf_calibration.h"
#include "vf/vf_screen.h"

using namespace vx;

namespace {

// Each test gets its own host, booted to MAIN MENU with the bar wherever the boot leaves it. A
// failed assertion in SetUp makes gtest skip the test body, so the bodies may rely on that
// starting page. Several tests also write settings or calibration words directly, between key
// scripts, without going through the menus.
struct VfScreenRun : ::testing::Test {
    std::unique_ptr<HeadlessHost> host;

    void SetUp() override {
        host = std::make_unique<HeadlessHost>();
        host->start();
        keys("POWER wait=3000");
        ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
    }
    void TearDown() override { host.reset(); }

    // settle is simulated time in milliseconds, added after the script so that the firmware side
    // can react before the caller looks at the page. A script that fails to run ends this helper
    // through ASSERT_TRUE, but the calling test carries on with its next line.
    void keys(const std::string& script, uint64_t settle = 700) {
        std::string error;
        ASSERT_TRUE(host->keys(script, &error)) << error;
        host->advance(settle);
    }
    // Returns the first inverted text, which in a menu is the bar, or null when nothing is
    // inverted. The hit is copied into one static object, so the pointer stays usable after the
    // loop but its contents change with the next call that finds a bar.
    const TextRun* highlighted() const {
        static TextRun run;
        for (const TextRun& t : host->text())
            if (t.inverted) return &(run = t);
        return nullptr;
    }
    // Moves the bar of the current menu to the item.
    void item(const std::string& name, int y = -1) {
        // The bar is moved by DOWN alone, for at most 40 steps. A y of 0 or more must match as
        // well, which separates an entry from the same words on another row. FAIL() ends this
        // helper and not the calling test, so a missing item shows up again in the checks that
        // follow.
        for (int i = 0; i < 40; ++i) {
            const TextRun* t = highlighted();
            if (t && t->text == name && (y < 0 || t->y == y)) return;
            keys("DOWN", 200);
        }
        FAIL() << "no menu item " << name << "\n" << host->text_dump();
    }
    // Expects MAIN MENU to be on the screen. The row 28 pins the match to one SINGLE END entry of
    // that menu.
    void single_end(const std::string& name) {
        item("SINGLE END", 28);
        keys("ENTER");
        item(name);
        keys("ENTER");
    }
    // The visible texts below the status line, whose clock moves on.
    std::string page() const {
        // The position is joined to each text, so two pages with the same words in other places
        // still compare as different.
        std::string t;
        for (const TextRun& r : host->text())
            if (r.y > 8) t += r.text + "@" + std::to_string(r.x) + "," + std::to_string(r.y) + " ";
        return t;
    }
    // The text at (x, y), or "" when none.
    std::string at(int x, int y) const {
        // Both coordinates must match exactly and the first hit wins. An empty string therefore
        // means that no text starts at that point, which the tests use to show that nothing was
        // printed.
        for (const TextRun& t : host->text())
            if (t.x == x && t.y == y) return t.text;
        return "";
    }
};

// ---- grid and packets -------------------------------------------------------------------

TEST_F(VfScreenRun, PointGridsByModeAndSetting) {
    // The points are the half-open range first to end: 2 and 37 mean points 2 to 36, which are 35
    // points, the same number the 4 kHz sweep test below counts in a stored packet. Several rows
    // set VFRANGE300KTXT but expect another grid, because in those modes the range setting has no
    // say.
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
        // The range reaches vf_point_grid through the settings and not as an argument, so it has
        // to be set before the call.
        param_set_value(VFRANGETXT, c.range);
        const VfGrid g = vf_point_grid(c.mode, c.vf_mode, false);
        SCOPED_TRACE(std::string(text_name(c.mode)) + " " + text_name(c.vf_mode) + " " + text_name(c.range));
        EXPECT_EQ(g.first, c.first);
        EXPECT_EQ(g.end, c.end);
        // The x of a point is start plus index times step, counted from index 0 even when the
        // first used point is 1 or 2.
        EXPECT_NEAR(g.start + g.first * g.step, c.x_first, 1e-4);
        EXPECT_EQ(g.unit, c.unit);
    }
}

TEST_F(VfScreenRun, TimedNoiseGridSpansTheDuration) {
    // Sixty slots, 1 to 60, share the duration: 5 minutes are 300 s, so one slot is 5 s, and 2
    // hours are 120 min, so one slot is 2 min and the unit changes to minutes. CONT has no length
    // to divide and takes 1 s per slot.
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
    // 72 hours times 3600 s give 259200. The continuous setting answers 0, so a caller must not
    // take 0 as a test that has already ended.
    EXPECT_EQ(duration_seconds(HOUR72TXT), 259200);
    EXPECT_EQ(duration_seconds(CONTTXT), 0);
}

TEST_F(VfScreenRun, SpectrumWindowKeepsItsLastPointWithinTheSpan) {
    param_set_value(VFRANGETXT, VFRANGE600KTXT);
    param_set_value(VFRESOLUTIONTXT, KHZ05TXT);
    // With a resolution of 0.5 kHz the start is put on a multiple of that step: 100250 Hz becomes
    // 100.0 kHz. Offset 0 gives 0.5 kHz, one step above zero. At 590 kHz the window would run past
    // the 600 kHz span, so it is moved back by its 299 steps, 600 - 149.5 = 450.5 kHz.
    struct Case {
        int32_t offset;
        double start_khz;
    } cases[] = {{0, 0.5}, {100250, 100.0}, {590000, 600 - 299 * 0.5}};
    for (const Case& c : cases) {
        param_set_value(VFOFFSETTXT, uint32_t(c.offset));
        const VfGrid g = vf_point_grid(SPECTRUMTXT, NORMTXT, false);
        EXPECT_EQ(g.end, 300);
        // The grid is in MHz here, hence the factor 1000 before the comparison in kHz.
        EXPECT_NEAR(g.start * 1000, c.start_khz, 1e-3) << c.offset;
        EXPECT_LE((g.start + (g.end - 1) * g.step) * 1000, 600.0 + 1e-3);
    }
}

TEST_F(VfScreenRun, PacketsAre510WordsInEchoAnd310Otherwise) {
    uint16_t buffer[VF_HEADER_WORDS + VF_BODY_WORDS];
    for (TextId mode : {ECHOTXT, RETURNLOSSTXT, SPECTRUMTXT, NOISETXT}) {
        vf_packet_init(buffer, mode);
        // Word 0 carries the packet length. ECHO needs the longer one because its grid runs up to
        // point 500.
        EXPECT_EQ(buffer[0], mode == ECHOTXT ? 510 : 310) << text_name(mode);
        EXPECT_EQ(buffer[1], 18);
        for (int i = 2; i < VF_HEADER_WORDS; ++i) EXPECT_EQ(buffer[i], 0);
        EXPECT_EQ(int16_t(buffer[VF_HEADER_WORDS]), VF_NO_VALUE);
        // The last word of the body is checked in each mode, so the blanking has to cover the full
        // VF_BODY_WORDS even when the packet length is the shorter 310. The cast is needed because
        // the buffer is unsigned while measured values are signed.
        EXPECT_EQ(int16_t(buffer[VF_HEADER_WORDS + VF_BODY_WORDS - 1]), VF_NO_VALUE);
    }
    vf_subtest_packet(buffer, NOISETXT, NOISETXT, 2);
    // The sub-test is stored as the key that id_to_key gives and not as the text id itself. The
    // number passed last goes into word 3.
    EXPECT_EQ(buffer[2], id_to_key(NOISETXT));
    EXPECT_EQ(buffer[3], 2);
}

// ---- bar meter ------------------------------------------------------------------------

TEST_F(VfScreenRun, BarPositionsFollowTheIntegerFormula) {
    // Values are in hundredths and the bar spans x 12 to 309, 297 pixels. For return loss 670 of
    // 5000 is 39.8 pixels, cut to 39, and 309 - 39 = 270. For the receiver -1200 lies 2200 below
    // the top of an 11000 span, 59.4 pixels, cut to 59, which gives 250. The cut is made on the
    // distance from the right end; rounding x itself would give other pixels.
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
    // Gives both tables one known value, so that a later check can tell a restored word from one
    // that was left alone.
    auto fill = [](int16_t v) {
        for (auto& row : g_vfcal.rx) for (int16_t& w : row) w = v;
        for (auto& row : g_vfcal.balance) for (int16_t& w : row) w = v;
    };
    // A valid block with an intact backup: the backup comes back.
    fill(7);
    g_vfcal.valid = CAL_MARKER;
    for (auto& row : g_vfcal.balance_backup) for (int16_t& w : row) w = -3;
    g_vfcal.backup_marker = CAL_MARKER;
    // The sum has to be taken after the backup rows are written, since it is computed over what
    // they hold now. Marker and sum together make the backup count as intact.
    g_vfcal.backup_sum = calibration_backup_sum();
    check_calibration();
    EXPECT_EQ(g_vfcal.balance[4][49], -3);
    // The backup covers the balance table alone, so rx keeps the 7 from fill while balance has
    // gone from 7 to -3.
    EXPECT_EQ(g_vfcal.rx[0][0], 7);
    // A backup whose sum is wrong stays out.
    g_vfcal.balance[0][0] = 11;
    // Marker and validity word stay set, so the sum is the one thing that can reject the backup
    // here. The cast keeps the result in 16 bits, and even a wrap from 65535 to 0 leaves a
    // different sum. If the backup were accepted, the 11 would turn into -3.
    g_vfcal.backup_sum = uint16_t(g_vfcal.backup_sum + 1);
    check_calibration();
    EXPECT_EQ(g_vfcal.balance[0][0], 11);
    // Without the validity word every table is cleared.
    g_vfcal.valid = 0;
    // The backup still has its wrong sum at this point, so it cannot fill the balance table again
    // after the clearing.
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
        // Compares two truth values, so the leased circuit must not show ON-HOOK just as the
        // switched one must. Wrapping circuit in std::string compares the characters and not the
        // pointers.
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
    // START, which takes the telephone off-hook, has not been pressed yet, so the digit line must
    // stay empty and this 5 must not turn up in the later read-outs.
    keys("5");  // on-hook nothing is dialled
    EXPECT_EQ(at(20, 180), "");
    keys("START");
    EXPECT_TRUE(host->shows("OFF-HOOK"));
    EXPECT_TRUE(host->shows("LOOP CURRENT:    0.0 mA")) << host->text_dump();
    // TONE: each digit 100 ms of its pair and 100 ms of silence.
    keys("1 0 SMOOTH MARKER");
    // SMOOTH enters the star and MARKER the hash, as these keys double as the two extra dialling
    // keys.
    EXPECT_EQ(at(20, 180), "10*#");
    // PULSE: digit 3 is three breaks of 60 ms and makes of 40 ms, then 500 ms.
    keys("F5");
    EXPECT_TRUE(host->shows("PULSE"));
    // The key after the digit waits until its pulses are sent (800 ms).
    keys("3 F5", 300);
    EXPECT_EQ(at(20, 180), "10*#3");
    EXPECT_TRUE(host->shows("PULSE"));
    // Together with the 300 ms already settled this is at least 900 ms, past the 800 ms of the
    // digit, so the waiting F5 has now been taken and the mode has changed back.
    host->advance(600);
    EXPECT_TRUE(host->shows("TONE"));
    // At most 23 digits are shown.
    for (int i = 0; i < 25; ++i) keys("9", 250);
    host->advance(3000);
    // Five digits stood on the line and 25 nines follow, 30 in all, of which the display keeps 23.
    EXPECT_EQ(at(20, 180).size(), 23u);
    keys("ESC");
    EXPECT_TRUE(host->shows("SINGLE END MANUAL MODES")) << host->text_dump();
    // The screen state is global and outlives the telephone screen, so leaving must put the
    // numeric mode back to 0.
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
    // The DTMF standard also has a fourth column with the letters A to D. dtmf_pair refuses A, and
    // its result has to be checked before the two frequencies are used.
    EXPECT_FALSE(dtmf_pair('A', &low, &high));
}

}  // namespace

namespace {

// ---- the measuring screens --------------------------------------------------------------

// Words of the working entry's first data packet.
std::vector<int16_t> stored_body() {
    // The result starts at body word 0, so its indices are the point numbers of the grid. It is
    // empty when the working entry holds no data packet yet.
    std::vector<int16_t> words;
    const int32_t at = data_start();
    if (at >= current_end()) return words;
    uint16_t packet[PACKET_WORDS];
    const int n = read_packet(packet, at);
    for (int i = VF_HEADER_WORDS; i < n; ++i) words.push_back(int16_t(packet[i]));
    return words;
}

// The points that hold a value.
std::vector<int> filled(const std::vector<int16_t>& body) {
    // Gives the indices in rising order and not the values, so front() and back() are the lowest
    // and highest point written.
    std::vector<int> points;
    for (size_t i = 0; i < body.size(); ++i)
        if (body[i] != VF_NO_VALUE) points.push_back(int(i));
    return points;
}

TEST_F(VfScreenRun, EverySingleEndItemRunsItsScreen) {
    // The menu text and the screen title are listed apart because they can differ: NEXT / LOSS
    // opens LOSS / NEXT, and ECHO TEST opens ECHO.
    struct Case {
        const char* item;
        const char* title;
    } cases[] = {
        {"TRANSMITTER", "TRANSMITTER"},          {"SELECTIVE RECEIVER", "SELECTIVE RECEIVER"},
        {"WIDEBAND RECEIVER", "WIDEBAND RECEIVER"}, {"NEXT / LOSS", "LOSS / NEXT"},
        {"SINGLE-ENDED LOSS", "SINGLE-ENDED LOSS"}, {"BALANCE (LCL)", "BALANCE (LCL)"},
        {"RETURN LOSS", "RETURN LOSS"},          {"IMPEDANCE", "IMPEDANCE"},
        {"SPECTRUM ANALYSER", "SPECTRUM ANALYSER"}, {"WIDEBAND NOISE", "WIDEBAND NOISE"},
        {"IMPULSE NOISE", "IMPULSE NOISE"},      {"ECHO TEST", "ECHO"},
    };
    item("SINGLE END", 28);
    keys("ENTER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        item(c.item);
        keys("ENTER");
        // The title is searched on row 9 and compared as a prefix, because the VF mode may follow
        // it, as in RETURN LOSS 1 FREQ. The row keeps a softkey or a message with the same words
        // from passing as the title.
        bool titled = false;
        for (const TextRun& t : host->text())
            if (t.y == 9 && t.text.rfind(c.title, 0) == 0) titled = true;
        EXPECT_TRUE(titled) << host->text_dump();
        EXPECT_TRUE(host->shows("PRESS START"));
        keys("START", 1500);
        EXPECT_TRUE(host->shows("MEASURING IN PROGRESS")) << host->text_dump();
        EXPECT_EQ(lamp_state(LAMP_MEAS), 1);
        // START is a toggle, so this second press stops the measurement and the lamp must go out.
        // ESC then leaves at once and the unsaved result is dropped, which the count of 0 entries
        // confirms.
        keys("START");
        EXPECT_EQ(lamp_state(LAMP_MEAS), 0);
        keys("ESC");
        EXPECT_TRUE(host->shows("SINGLE END MANUAL MODES")) << host->text_dump();
        EXPECT_EQ(used_entries(), 0);
    }
}

TEST_F(VfScreenRun, ReturnLossReadsOutItsFirstValueAndSweeps) {
    single_end("RETURN LOSS");
    ASSERT_TRUE(host->shows("RETURN LOSS 1 FREQ")) << host->text_dump();
    keys("START", 1000);
    EXPECT_EQ(at(105, 105), "    6.7 dB") << host->text_dump();
    keys("START");
    EXPECT_TRUE(host->shows("PRESS START"));  // stopped, the result stays
    EXPECT_EQ(at(105, 105), "    6.7 dB");
    EXPECT_TRUE(host->shows("SAVE"));
    // F6 goes from the single frequency to the sweep. PRESS START on the new screen shows that the
    // sweep does not start by itself.
    keys("F6");
    EXPECT_TRUE(host->shows("RETURN LOSS SWEEP")) << host->text_dump();
    EXPECT_TRUE(host->shows("PRESS START"));
    keys("START", 6000);
    keys("START");
    keys("F2");
    EXPECT_TRUE(host->shows("Return loss")) << host->text_dump();
    // 0.005 is the first point, in MHz, of the 300 kHz grid in PointGridsByModeAndSetting, so the
    // list is seen to begin at the grid's first point.
    EXPECT_TRUE(host->shows("0.005")) << host->text_dump();
    EXPECT_TRUE(host->shows("6.7 dB"));
    // The first ESC closes the list and the second leaves the screen.
    keys("ESC ESC");
    EXPECT_TRUE(host->shows("SINGLE END MANUAL MODES"));
}

TEST_F(VfScreenRun, SavedReturnLossShowsTheSameReadOutFromStoredResults) {
    single_end("RETURN LOSS");
    keys("START", 1000);
    keys("START");
    // The text is kept before saving and compared with the screen opened from STORED RESULTS,
    // which has to rebuild it from the stored packet.
    const std::string readout = at(105, 105);
    ASSERT_EQ(readout, "    6.7 dB");
    // Puts the name straight into the parameter's record instead of typing it through the editor.
    // The 16 bounds the write, terminator included.
    std::snprintf(static_cast<char*>(param_record(RESULTNAMETXT)->data), 16, "RL 1");
    keys("F1");
    ASSERT_TRUE(host->shows("SAVE RESULT")) << host->text_dump();
    keys("ENTER", 1500);
    keys("ESC");
    keys("ESC");
    ASSERT_TRUE(host->shows("MAIN MENU"));
    ASSERT_EQ(used_entries(), 1);
    item("STORED RESULTS");
    keys("ENTER");
    keys("ENTER");
    EXPECT_TRUE(host->shows("RETURN LOSS 1 FREQ")) << host->text_dump();
    EXPECT_EQ(at(105, 105), readout);
    // A stored result is for viewing, so the prompt to start a measurement must be missing.
    EXPECT_FALSE(host->shows("PRESS START"));
    keys("ESC ESC");
    EXPECT_TRUE(host->shows("MAIN MENU"));
}

TEST_F(VfScreenRun, SweepAtFourKilohertzFillsPointsTwoToThirtySixAndWraps) {
    single_end("RETURN LOSS");
    keys("F6");
    param_set_value(VFRANGETXT, VFRANGE4KTXT);
    keys("F5 ESC");  // the range editor, left: the screen is drawn with the new grid
    ASSERT_TRUE(host->shows("RETURN LOSS SWEEP")) << host->text_dump();
    keys("START", 20000);  // more than one pass over the 35 points
    const std::vector<int> points = filled(stored_body());
    ASSERT_FALSE(points.empty());
    // First 2, last 36 and a count of 35 together prove that there is no gap, and that the second
    // pass wrote over the same slots instead of running on past point 36.
    EXPECT_EQ(points.front(), 2);
    EXPECT_EQ(points.back(), 36);
    EXPECT_EQ(points.size(), 35u);
    keys("START");
    keys("ESC");
}

TEST_F(VfScreenRun, TimedNoiseOfOneMinuteMovesOnePointASecondAndStops) {
    param_set_value(VFDURATIONTXT, MIN1TXT);
    single_end("WIDEBAND NOISE");
    ASSERT_TRUE(host->shows("WIDEBAND NOISE")) << host->text_dump();
    // The duration is set again with the screen open, so that START finds one minute whatever
    // opening the screen did to the setting.
    param_set_value(VFDURATIONTXT, MIN1TXT);
    keys("START", 10500);
    std::vector<int> points = filled(stored_body());
    // Word 0 and the slots of the seconds passed.
    ASSERT_GE(points.size(), 2u);
    // Words 300 and 301 of the body can hold values that are not time slots, and they come last in
    // the list. When they are there, the last slot is the third entry from the end.
    const int last = points.back() >= 300 ? points[points.size() - 3] : points.back();
    EXPECT_GE(last, 10);
    EXPECT_LE(last, 12);
    keys("ESC");  // ignored while it runs
    EXPECT_TRUE(host->shows("MEASURING IN PROGRESS"));
    // With the 10500 ms and the 700 ms after ESC this makes 66200 ms, safely past the 60 s at
    // which the test has to stop by itself.
    host->advance(55000);
    EXPECT_FALSE(host->shows("MEASURING IN PROGRESS")) << host->text_dump();
    EXPECT_EQ(param_value(MEASDURATIONTXT), 60u);
    points = filled(stored_body());
    int slots = 0;
    // Each comparison adds 0 or 1, so word 0 and the words from 300 on are left out and 60 means
    // that every second of the minute has its slot.
    for (int p : points) slots += p >= 1 && p <= 60;
    EXPECT_EQ(slots, 60);
    keys("ESC");  // the result is pending: leaving asks first
    EXPECT_TRUE(host->shows("Continue?")) << host->text_dump();
    keys("F2");
    EXPECT_TRUE(host->shows("SINGLE END MANUAL MODES"));
    EXPECT_EQ(used_entries(), 0);
}

TEST_F(VfScreenRun, ContinuousAndShortTimedNoiseRunWithoutFault) {
    for (TextId duration : {CONTTXT, SEC1TXT}) {
        param_set_value(VFDURATIONTXT, duration);
        single_end("WIDEBAND NOISE");
        param_set_value(VFDURATIONTXT, duration);
        keys("START", 70000);  // CONT wraps after 60 slots
        // Lists the words a timed test may write: word 0, the slots 1 to 60 and the two words at
        // 300 and 301. A wrap that ran on to slot 61 would show up here.
        for (int p : filled(stored_body())) EXPECT_TRUE(p == 0 || (p >= 1 && p <= 60) || p == 300 || p == 301) << p;
        if (duration == CONTTXT) {
            EXPECT_TRUE(host->shows("MEASURING IN PROGRESS"));
            keys("START");
        } else {
            EXPECT_EQ(param_value(MEASDURATIONTXT), 1u);
        }
        keys("ESC ESC");
        ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
    }
}

TEST_F(VfScreenRun, FiveMinuteTestLeavesAPendingResultAfterPowerOff) {
    single_end("WIDEBAND NOISE");
    param_set_value(VFDURATIONTXT, MIN5TXT);
    keys("START", 5000);
    // The entry carries the interrupted state while the test is still running, and the same state
    // is found in the directory after the switch-off.
    ASSERT_EQ(current_state(), RS_INTERRUPTED);
    keys("POWER", 1000);
    ASSERT_EQ(power_state(), POWER_OFF);
    ASSERT_EQ(used_entries(), 1);
    EXPECT_EQ(g_results.dir[0].state, RS_INTERRUPTED);
    // Switching on again finds the entry that was left behind and shows the INTERRUPTED TEST page
    // instead of going quietly to the menu.
    keys("POWER", 3000);
    EXPECT_TRUE(host->shows("INTERRUPTED TEST")) << host->text_dump();
}

TEST_F(VfScreenRun, AnEventCounterThatHasEndedIgnoresStart) {
    item("END TO END");
    keys("ENTER");
    item("EVENT COUNTER");
    keys("F6");
    ASSERT_TRUE(host->shows("EVENT COUNTER")) << host->text_dump();
    EXPECT_TRUE(host->shows("5 min"));
    // 301000 ms is one second more than the 5 minutes shown on the screen, so the counter has
    // ended by itself before the checks.
    keys("START", 301000);
    EXPECT_FALSE(host->shows("MEASURING IN PROGRESS")) << host->text_dump();
    EXPECT_FALSE(host->shows("PRESS START"));  // START does nothing more
    keys("START", 1500);
    EXPECT_FALSE(host->shows("MEASURING IN PROGRESS"));
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0);
    keys("ESC");
    EXPECT_TRUE(host->shows("Continue?")) << host->text_dump();
    keys("F2");
    EXPECT_TRUE(host->shows("END TO END MANUAL MODES")) << host->text_dump();
}

TEST_F(VfScreenRun, SpectrogramStartsAtOnceAndEscClosesIt) {
    single_end("SPECTROGRAM");
    EXPECT_TRUE(host->shows("SPECTROGRAM")) << host->text_dump();
    EXPECT_TRUE(host->shows("MEASURING IN PROGRESS"));
    EXPECT_EQ(lamp_state(LAMP_MEAS), 1);
    // Unlike the timed noise test, which ignores ESC while it runs, the spectrogram stops and
    // closes on a single ESC and keeps no entry.
    keys("ESC");
    EXPECT_TRUE(host->shows("SINGLE END MANUAL MODES")) << host->text_dump();
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0);
    EXPECT_EQ(used_entries(), 0);
}

TEST_F(VfScreenRun, HelpPagesStepForwardOnPgUpAndReturnToTheScreen) {
    single_end("RETURN LOSS");
    keys("HELP");
    EXPECT_TRUE(host->shows("PgUp")) << host->text_dump();
    // page() leaves out the status line, since its running clock would make two dumps of the same
    // page differ.
    const std::string first = page();
    keys("F6");
    EXPECT_NE(page(), first);
    keys("F6");
    EXPECT_EQ(page(), first);  // after the last page the first again
    keys("ESC");
    EXPECT_TRUE(host->shows("RETURN LOSS 1 FREQ"));
    keys("ESC");
}

TEST(VfHelp, OnePageShowsNoSoftkeyAndInterruptionPagesFollowTheMenu) {
    // Static because the lambda handed to set_help_context_source captures nothing and can
    // therefore reach no ordinary local variable.
    static int context = 0;
    struct Case {
        TextId mode;
        int context;
        int pages;
    } cases[] = {{SPECTROGRAMTXT, 0, 1}, {INTERRUPTIONTXT, 803, 2}, {INTERRUPTIONTXT, 805, 3}};
    for (const Case& c : cases) {
        context = c.context;
        FirmwareRun run([&] {
            set_help_context_source([] { return context; });
            vf_help(c.mode);
        });
        SCOPED_TRACE(text_name(c.mode));
        EXPECT_EQ(run.host->shows("PgUp"), c.pages > 1);
        auto page = [&] {
            std::string t;
            for (const TextRun& r : run.host->text())
                if (r.y > 8) t += r.text + " ";
            return t;
        };
        std::vector<std::string> seen{page()};
        for (int i = 1; i < 4; ++i) {
            run.keys("F6");
            seen.push_back(page());
        }
        // Counts pages until the first one comes round again. With three pages the views are A B C
        // A, so the loop stops at i = 3 with 3; with one page they are A A A A and it stops at
        // once with 1. Four views are enough for up to three pages.
        int distinct = 1;
        for (int i = 1; i < 4 && seen[i] != seen[0]; ++i) ++distinct;
        EXPECT_EQ(distinct, c.pages);
        run.keys("ESC");
        EXPECT_TRUE(run.returned);
    }
}

TEST_F(VfScreenRun, EndToEndTxShowsTheTransmitterTitledWithTheItem) {
    item("END TO END");
    keys("ENTER");
    item("GROUP DELAY");
    keys("F5");
    EXPECT_TRUE(host->shows("GROUP DELAY")) << host->text_dump();
    EXPECT_TRUE(host->shows("LINE"));
    EXPECT_TRUE(host->shows("LEVEL:"));
    keys("START", 1000);
    EXPECT_EQ(lamp_state(LAMP_MEAS), 1);
    keys("ESC");
    EXPECT_TRUE(host->shows("END TO END MANUAL MODES")) << host->text_dump();
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0);
    // The screen shown is a transmitter, but the measuring mode must stay that of the item chosen
    // in the menu.
    EXPECT_EQ(param_value(MEASMODETXT), GROUPDELAYTXT);
}

}  // namespace

namespace {

TEST(VfAutomatic, AStepOfTheAutomaticTestShowsTheRowsStoresNothingAndLeavesOnEsc) {
    // row, view and answer are static because the firmware side runs in a lambda without captures,
    // and view keeps a pointer to row for as long as the screen is open.
    static int16_t row[VF_BODY_WORDS];
    for (int16_t& w : row) w = VF_NO_VALUE;
    // Fills points 2 to 36, the range of the MTTS grid, from -2020 at point 2 down to -2360 at
    // point 36. The other words stay at VF_NO_VALUE.
    for (int p = 2; p < 37; ++p) row[p] = int16_t(-2000 - p * 10);
    static const VfAutoView view{NOISETXT, {row, nullptr}, nullptr, nullptr, 0, 0};
    static int answer = -1;
    FirmwareRun run([] {
        param_load(1);
        param_set_value(MEASMODETXT, AUTOMATICTESTTXT);
        answer = vf_measurement_screen(VF_AUTO, RECEIVINGTXT, MTTSTXT, &view);
    });
    EXPECT_TRUE(run.host->shows("SELECTIVE RECEIVER")) << run.host->text_dump();
    EXPECT_FALSE(run.host->shows("SELECTIVE RECEIVER MTTS"));  // no VF mode in the automatic test
    EXPECT_FALSE(run.host->shows("PRESS START"));
    run.keys("START");
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0);  // nothing is measured
    run.keys("HELP");
    EXPECT_TRUE(run.host->shows("AUTOMATIC TEST")) << run.host->text_dump();  // the sub-test's box
    // The first ESC closes the help box and the second ends the screen, whose answer is then 2.
    run.keys("ESC");
    run.keys("ESC");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(used_entries(), 0);
}

TEST(VfAutomatic, TimeLeftPrintsMinutesAndSeconds) {
    struct Case {
        // The time is in hundredths of a second: 13600 is 136 s, or 2 min 16 s. Fractions are cut
        // off, so 359999 prints 59:59 and not 60:00, and a negative rest prints as zero.
        long hundredths;
        const char* text;
    } cases[] = {{13600, "02:16"}, {0, "00:00"}, {-5, "00:00"}, {359999, "59:59"}};
    for (const Case& c : cases) {
        FirmwareRun run([&] { vf_time_left(c.hundredths); });
        EXPECT_TRUE(run.host->shows(c.text)) << c.hundredths << "\n" << run.host->text_dump();
    }
}

}  // namespace

namespace {

// ---- spectrum masks and reference, frequency entry, zoom ---------------------------------------

// Body words of the working entry's data packet n (0 the first).
std::vector<int16_t> stored_body_of(int n) {
    std::vector<int16_t> words;
    int32_t at = data_start();
    // Walks n packets on from the first and stops at the end of the entry, so asking for a packet
    // that does not exist gives an empty vector.
    for (int i = 0; i < n && at < current_end(); ++i) at = next_packet_address(at);
    if (at >= current_end()) return words;
    uint16_t packet[PACKET_WORDS];
    const int count = read_packet(packet, at);
    for (int i = VF_HEADER_WORDS; i < count; ++i) words.push_back(int16_t(packet[i]));
    return words;
}

TEST_F(VfScreenRun, SpectrumTemplateReferenceIsTheSecondCurve) {
    single_end("SPECTRUM ANALYSER");
    keys("F1");  // REF: RESULT or TEMPLATE
    keys("DOWN ENTER", 1000);
    ASSERT_TRUE(host->shows("MASTER MODE MENU")) << host->text_dump();
    item("ADSL");
    keys("ENTER");
    ASSERT_TRUE(host->shows("ADSL SYSTEMS")) << host->text_dump();
    keys("ENTER", 2000);  // the first system: its downstream band starts at subchannel 64
    ASSERT_TRUE(host->shows("SPECTRUM ANALYSER")) << host->text_dump();
    EXPECT_EQ(param_value(MEASMODETXT), SPECTRUMTXT);  // the system lists left the settings as they were
    EXPECT_EQ(param_value(REFRESTXT), 1u);
    // Packet 0 holds the measurement and packet 1 the reference curve. The size is asserted next
    // because the checks after it index up to word 289.
    const std::vector<int16_t> ref = stored_body_of(1);
    ASSERT_GE(ref.size(), 300u);
    // Points of 1 kHz from 1 kHz: 150 kHz lies below the band, 290 kHz in it.
    EXPECT_LT(ref[149], -10000);
    // Index 289 is 290 kHz. Subchannel 64 times the ADSL spacing of 4.3125 kHz is 276 kHz, so this
    // point is inside the band and reads -40.00, while index 149, 150 kHz, is below it.
    EXPECT_EQ(ref[289], -4000);
    // Both curves can be listed, and a measurement keeps the reference.
    keys("START", 2000);
    keys("START");
    // Compares the whole packet, so a measurement that touched a single reference word would fail.
    EXPECT_EQ(stored_body_of(1), ref);
    // Softkey labels stand on row 228. Two LIST labels mean one for each curve.
    int lists = 0;
    for (const TextRun& t : host->text()) lists += t.y == 228 && t.text == "LIST";
    EXPECT_EQ(lists, 2) << host->text_dump();
}

TEST_F(VfScreenRun, SpectrumTemplateLeftWithoutAPickKeepsOneCurve) {
    single_end("SPECTRUM ANALYSER");
    keys("F1");
    keys("DOWN ENTER", 1000);
    ASSERT_TRUE(host->shows("MASTER MODE MENU")) << host->text_dump();
    keys("ESC", 1000);
    EXPECT_TRUE(host->shows("SPECTRUM ANALYSER")) << host->text_dump();
    EXPECT_EQ(param_value(REFRESTXT), 0u);
    // Leaving the system menu by ESC must not leave an empty or half-made second packet behind.
    EXPECT_TRUE(stored_body_of(1).empty());
    keys("ESC");
    EXPECT_TRUE(host->shows("SINGLE END MANUAL MODES")) << host->text_dump();
}

// The mask shades the plot from its top down to the limit's row: a column
// at 50 kHz and one at 280 kHz of the 300 kHz view.
TEST_F(VfScreenRun, SpectrumMasksShadeDownToTheirLimits) {
    struct Case {
        TextId mask;
        int limit_low, limit_high;  // 0.01 dBm/Hz; 0: no shading
    } cases[] = {
        {NONETXT, 0, 0}, {ADSLTXT, -6300, -5500}, {HDSLTXT, -7000, -7000}, {SHDSLTXT, -6800, -6800},
    };
    // The top row stands for ZERO times PER_PIXEL, 300, and each row down is 100 less. For ADSL at
    // 50 kHz the limit is -6300 - 770 = -7070, so (300 + 7070) / 100 gives 73, and 1 is added for
    // the top row itself: 74 shaded rows. At 280 kHz the same sum gives 66.
    constexpr int LEFT = 19, TOP = 25, HEIGHT = 127, ZERO = 3, PER_PIXEL = 100;
    const int offset = 770;  // the level offset of 100 Ohm, subtracted from each limit
    for (const Case& c : cases) {
        SCOPED_TRACE(text_name(c.mask));
        param_set_value(VFMASKTXT, c.mask);
        single_end("SPECTRUM ANALYSER");
        // The 770 used for the expected rows holds for 100 Ohm alone, so a different impedance
        // must stop the test here.
        ASSERT_EQ(param_value(VFIMPEDTXT), Z100TXT);
        for (auto [kHz, limit] : {std::pair{50, c.limit_low}, std::pair{280, c.limit_high}}) {
            // One column is 1 kHz and the leftmost one is 1 kHz, so 50 kHz lies at x 68 and 280
            // kHz at x 298.
            const int x = LEFT + kHz - 1;
            int shaded = 0;
            while (shaded < HEIGHT && host->pixel(x, TOP + shaded) == C_LIGHTGREY) ++shaded;
            const int expected = limit ? (ZERO * PER_PIXEL - (limit - offset)) * (HEIGHT - 1) /
                                                 ((HEIGHT - 1) * PER_PIXEL) + 1
                                       : 0;
            EXPECT_NEAR(shaded, expected, 1) << kHz << " kHz";
        }
        keys("ESC");
        ASSERT_TRUE(host->shows("SINGLE END MANUAL MODES")) << host->text_dump();
        keys("ESC");
    }
}

// Frequency digit entry: LEFT and RIGHT pick the digit (0 the 1 Hz digit, at
// most 7), UP and DOWN step it within 100 Hz .. 30 MHz, ENTER and ESC end it.
TEST_F(VfScreenRun, FrequencyDigitEntryStepsTheMarkedDigit) {
    // Each case starts from 1000000 Hz with the 1 kHz digit marked. Five RIGHT stop at the 1 Hz
    // digit and six LEFT at the 10 MHz digit. Four UP on that digit give 11 and 21 MHz, then 31 is
    // held at 30. Two DOWN on the 1 MHz digit would reach 0 and are held at 100 Hz. After ENTER or
    // ESC, UP has no effect on the frequency.
    struct Case {
        const char* item;
        uint32_t id;
        const char* keys;
        int32_t hz;
    } cases[] = {
        {"SELECTIVE RECEIVER", VFFREQTXT, "UP", 1001000},
        {"SELECTIVE RECEIVER", VFFREQTXT, "DOWN DOWN", 998000},
        {"SELECTIVE RECEIVER", VFFREQTXT, "LEFT UP", 1010000},
        {"SELECTIVE RECEIVER", VFFREQTXT, "RIGHT RIGHT RIGHT RIGHT RIGHT UP", 1000001},
        {"SELECTIVE RECEIVER", VFFREQTXT, "LEFT LEFT LEFT LEFT LEFT LEFT UP", 11000000},
        {"SELECTIVE RECEIVER", VFFREQTXT, "LEFT LEFT LEFT LEFT UP UP UP UP", 30000000},
        {"SELECTIVE RECEIVER", VFFREQTXT, "LEFT LEFT LEFT DOWN DOWN", 100},
        {"SELECTIVE RECEIVER", VFFREQTXT, "UP ENTER UP", 1001000},
        {"SELECTIVE RECEIVER", VFFREQTXT, "ESC UP", 1000000},
        {"TRANSMITTER", VFTXFREQTXT, "LEFT DOWN", 990000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + ": " + c.keys);
        param_set_value(c.id, 1000000);
        single_end(c.item);
        keys("F5");  // FREQ: the digit entry on the 1 kHz digit
        keys(c.keys);
        EXPECT_EQ(int32_t(param_value(c.id)), c.hz);
        EXPECT_TRUE(host->shows(c.item)) << host->text_dump();  // ESC closed the entry only
        // Some cases leave the digit entry open, and then one ESC closes just that. The loop stops
        // as soon as the menu is back, so that no extra ESC leaves it before the check.
        for (int i = 0; i < 3 && !host->shows("SINGLE END MANUAL MODES"); ++i) keys("ESC");
        ASSERT_TRUE(host->shows("SINGLE END MANUAL MODES")) << host->text_dump();
        keys("ESC");
    }
}

TEST_F(VfScreenRun, FrequencyDigitEntryRestartsARunningMeasurement) {
    single_end("SELECTIVE RECEIVER");
    keys("START", 1500);
    ASSERT_TRUE(host->shows("MEASURING IN PROGRESS"));
    // UP adds 1 kHz to the 1000.000 kHz in force. The measurement must go on with the new
    // frequency without another START.
    keys("F5 UP", 1500);
    EXPECT_TRUE(host->shows("MEASURING IN PROGRESS")) << host->text_dump();
    EXPECT_TRUE(host->shows("1001.000")) << host->text_dump();
    keys("ENTER START ESC");
}

// The vertical zoom of the spectrum centres the cursor's value: the top label
// and its row after each key, 20 rows between labels at every zoom.
TEST_F(VfScreenRun, SpectrumZoomCentresTheCursorValue) {
    // The third UP and the third DOWN expect the same label and row as the key before them,
    // because the zoom has reached its end and stays there.
    struct Step {
        const char* key;
        const char* top_label;
        int y;
    } steps[] = {
        // The cursor's value -83.90 less the offset 7.70: -91.60 dBm.
        {"UP", "-60", 24}, {"UP", "-80", 40}, {"UP", "-80", 40}, {"DOWN", "-60", 24}, {"DOWN", "0", 24},
        {"DOWN", "0", 24},
    };
    single_end("SPECTRUM ANALYSER");
    ASSERT_EQ(param_value(VFSCALETXT), DBMTXT);
    keys("START", 2000);
    keys("START");
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " to " + s.top_label);
        keys(s.key);
        std::vector<std::pair<int, std::string>> labels;
        for (const TextRun& t : host->text())
            if (t.x == 3 && t.y >= 20 && t.y < 150) labels.push_back({t.y, t.text});
        ASSERT_GE(labels.size(), 2u) << host->text_dump();
        // Pairs sort by row first, so labels[0] is the topmost label whatever order the texts were
        // drawn in.
        std::sort(labels.begin(), labels.end());
        std::string top = labels[0].second;
        // Labels are padded with blanks on the left, which are removed before the comparison.
        top.erase(0, top.find_first_not_of(' '));
        EXPECT_EQ(top, s.top_label) << host->text_dump();
        EXPECT_EQ(labels[0].first, s.y);
        EXPECT_EQ(labels[1].first - labels[0].first, 20);
    }
    keys("ESC");
}

// GROUP DELAY keeps its delays 40 points after its levels: each view reads its own.
TEST_F(VfScreenRun, GroupDelayViewsReadTheirOwnValues) {
    item("END TO END");
    keys("ENTER");
    item("GROUP DELAY");
    keys("F6");
    ASSERT_TRUE(host->shows("GROUP DELAY")) << host->text_dump();
    keys("START", 1500);
    keys("START");
    // Both views print their read-out at the same place. Showing 0.000 ms here and -20.0 dBm after
    // F3 proves that each takes its value from its own part of the packet.
    EXPECT_EQ(at(165, 158), "  0.000 ms") << host->text_dump();
    keys("F3");
    EXPECT_TRUE(host->shows("LEVEL")) << host->text_dump();
    EXPECT_EQ(at(165, 158), "  -20.0 dBm") << host->text_dump();
    keys("ESC");
}

// START of the automatic test's parameter list is the measurement start action.
TEST_F(VfScreenRun, StartOfTheVoiceFrequencyTestListRunsTheAutomaticTest) {
    item("MASTER");
    keys("ENTER");
    item("VOICE FREQUENCY");
    keys("ENTER");
    item("SWITCHED");
    keys("ENTER");
    item("ITU-T M.1020");
    keys("ENTER", 1500);
    ASSERT_TRUE(host->shows("AUTOMATIC TEST")) << host->text_dump();
    // The label at x 59 of the softkey row belongs to F2, which is the key pressed next.
    ASSERT_EQ(at(59, 228), "START") << host->text_dump();
    keys("F2", 3000);
    EXPECT_TRUE(host->shows("TIME LEFT:")) << host->text_dump();
    EXPECT_TRUE(host->shows("ITU-T M.1020"));
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0);
    EXPECT_EQ(lamp_state(LAMP_REMOTE), 0);
}

// The Tx/Rx panel: both columns; Tx and Rx open it on a side whose settings
// the softkeys then edit; ESC closes it before it leaves.
TEST(VfTransRec, TxAndRxOpenTheirSideAndEscClosesIt) {
    FirmwareRun run([] {
        firmware_program_reset();
        param_load(1);
        param_set_value(MEASMODETXT, TRANSRECTXT);
        param_validate_id(MEASMODETXT);
        // The dependencies are brought up to date after the mode has been set and checked, and
        // before the screen starts, so that it opens with settings that fit the mode.
        dependency_update();
        measurement_start(0, 0, 0);
    });
    HeadlessHost& h = *run.host;
    // Joins the softkey labels in drawing order, so one comparison checks both which keys are
    // offered and their order.
    auto softkeys = [&h] {
        std::string t;
        for (const TextRun& r : h.text())
            if (r.y == 228) t += r.text + " ";
        return t;
    };
    ASSERT_TRUE(h.shows("TRANSMITTER & RECEIVER")) << h.text_dump();
    EXPECT_EQ(softkeys(), "Tx Rx ");
    EXPECT_TRUE(h.shows("LEVEL:"));  // the Tx column
    EXPECT_TRUE(h.shows("BANDW:"));  // the Rx column
    run.keys("F2");
    EXPECT_EQ(softkeys(), "LEVEL IMPED FREQ ");
    run.keys("F5 LEFT UP");  // Tx FREQ by digits
    EXPECT_EQ(int32_t(param_value(VFTXFREQTXT)), 1010000);
    // ENTER ends the digit entry and ESC then closes the transmitter side, which brings the Tx and
    // Rx keys back.
    run.keys("ENTER ESC");
    EXPECT_EQ(softkeys(), "Tx Rx ");
    run.keys("F5");
    EXPECT_EQ(softkeys(), "BANDW INPUT IMPED FREQ ");
    run.keys("F5 UP ENTER");
    // The receiver frequency goes from its own 1000000 to 1001000 Hz. The 1010000 entered on the
    // transmitter side has not leaked into it.
    EXPECT_EQ(int32_t(param_value(VFFREQTXT)), 1001000);
    run.keys("ESC");
    EXPECT_TRUE(h.shows("TRANSMITTER & RECEIVER"));
    run.keys("ESC");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0);
}

}  // namespace
