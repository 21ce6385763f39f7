// The reflectometer's screens through the headless host: measuring in the
// modes of the TDR TESTS menu and the others, the automatic search, fields,
// zoom, cursor and marker read-outs, the velocity page, the known-distance
// calculation, saving, viewing and recalling traces.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/draw.h"
#include "firmware_run.h"
#include "headless/headless.h"
#include "host/lcd.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "ink_gap.h"
#include "instrument.h"
#include "params/params.h"
#include "results/memory.h"
#include "tdr/tdr_internal.h"
#include "tdr/tdr_module.h"
#include "tdr/tdr_state.h"
#include "tdr/tdr_tables.h"

using namespace vx;

namespace {

// Drives the reflectometer with key scripts on a headless host and reads back texts, pixels, the
// lamp, parameters and the global trace, view and result state. TdrFlows goes from power-on
// through the menus, and its tests begin at the main menu, where open() finds its item. TdrModes
// calls enter_tdr_test() directly, and TdrLayout checks the placing of texts, partly in several
// languages. Expected samples derive from the demo waveform, and expected distances from sample
// number, range and half velocity, which is kept in tenths: 1000 stands for 100.0.
int32_t fixed(uint32_t id) { return int16_t(param_value(id) & 0xFFFF); }
// The expected full-amplitude sample of pair one: the demo waveform raised by 11100 and held in 16
// bits. Other expectations scale this value.
int16_t offset_sample(int i) { return int16_t(TDR_DEMO_WAVEFORM[i] + 11100); }

struct TdrFlows : ::testing::Test {
    std::unique_ptr<HeadlessHost> host;

    // Boots a new host for each test. If the main menu does not appear, the fatal assertion here
    // keeps the test body from running.
    void SetUp() override {
        host = std::make_unique<HeadlessHost>();
        host->start();
        keys("POWER wait=3000");
        ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
    }
    void TearDown() override { host.reset(); }

    // Runs a script and then lets the host advance by 700, so that the firmware can act on the
    // last key before anything is read. A bad script fails the test, but the assertion only
    // returns from this helper and the caller goes on.
    void keys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(host->keys(script, &error)) << error;
        host->advance(700);
    }
    // Finds the first inverted text run, or null if there is none. The run is copied into a
    // static, so the pointer stays valid after the loop, but the next call overwrites it.
    const TextRun* highlighted() const {
        static TextRun run;
        for (const TextRun& t : host->text())
            if (t.inverted) return &(run = t);
        return nullptr;
    }
    // Presses DOWN until the highlighted text equals the name exactly, at most 30 times. It
    // presses nothing if the item is already highlighted, so the starting row does not matter.
    void menu_item(const std::string& name) {
        for (int i = 0; i < 30; ++i) {
            const TextRun* t = highlighted();
            if (t && t->text == name) return;
            keys("DOWN");
        }
        FAIL() << "no menu item " << name << "\n" << host->text_dump();
    }
    // The TDR TESTS item, its screen opened.
    void open(const std::string& item) {
        // Needs the main menu on the screen, so a test that opens a second mode has to leave the
        // first with ESC beforehand.
        menu_item("TDR TESTS");
        keys("ENTER");
        menu_item(item);
        keys("ENTER");
    }
    // The text of the visible run that starts at (x, y), blanks trimmed.
    std::string at(int x, int y) const {
        for (const TextRun& t : host->text()) {
            // The position must match exactly, so a label that moves by one pixel counts as
            // absent.
            if (t.x != x || t.y != y) continue;
            std::string s = t.text;
            while (!s.empty() && s.front() == ' ') s.erase(s.begin());
            while (!s.empty() && s.back() == ' ') s.pop_back();
            return s;
        }
        // Absent and blank texts both give the empty string, so comparing with "" checks that
        // nothing is written there.
        return "";
    }
    // The status is centred, so its x changes with its length and at() cannot find it. The limits
    // 100 and 200 keep out the distance labels at x = 8 and x = 268 on the same line.
    std::string centred_status() const {
        for (const TextRun& t : host->text())
            if (t.y == 164 && t.x > 100 && t.x < 200) return t.text;
        return "";
    }
    std::string cursor_readout() const { return at(268, 177); }
    std::string marker_readout() const { return at(268, 189); }
    std::string difference_readout() const { return at(268, 201); }
    std::string right_label() const { return at(268, 164); }
    std::string left_label() const { return at(8, 164); }
    bool save_offered() const { return at(12, 228) == "SAVE"; }
    bool meas_lamp() const { return lamp_state(LAMP_MEAS) != 0; }
    // Pixels of a colour in the trace area's column x.
    int colour_in_column(int x, int colour) const {
        // Rows 33 to 161 are searched, which leaves out the texts above and below the trace area.
        int n = 0;
        for (int y = 33; y < 162; ++y) n += host->pixel(x, y) == colour;
        return n;
    }
    // Gives the topmost row of that colour in the column, or -1 if the curve is not there. Callers
    // that compute with the row must check for -1 first.
    int curve_y(int x, int colour) const {
        for (int y = 33; y < 162; ++y)
            if (host->pixel(x, y) == colour) return y;
        return -1;
    }
};

TEST_F(TdrFlows, L1StartsAndStopsWithStatusSaveAndLamp) {
    open("L1");
    EXPECT_TRUE(host->shows("MODE")) << host->text_dump();
    EXPECT_EQ(at(49, 9), "L1");
    // Without zoom a column stands for five samples, so column 319 shows sample 1595, and 1595 x 2
    // m = 3190.
    EXPECT_EQ(right_label(), "3190");
    EXPECT_EQ(centred_status(), "READY");
    EXPECT_FALSE(save_offered());
    EXPECT_FALSE(meas_lamp());
    EXPECT_EQ(colour_in_column(100, C_BLUE), 0);

    keys("START wait=300");
    EXPECT_EQ(centred_status(), "MEAS");
    EXPECT_TRUE(save_offered());
    EXPECT_TRUE(meas_lamp());
    EXPECT_GT(colour_in_column(100, C_BLUE), 0);

    // START toggles: the second press ends the measurement but keeps the trace, so SAVE stays on
    // offer.
    keys("START");
    EXPECT_EQ(centred_status(), "READY");
    EXPECT_FALSE(meas_lamp());
    EXPECT_TRUE(save_offered());

    // ESC during a measurement stops it and leaves the screen in one step.
    keys("START wait=300 ESC");
    EXPECT_FALSE(meas_lamp());
    EXPECT_TRUE(host->shows("TDR TESTS")) << host->text_dump();
}

// A measurement leaves out redrawing unchanged traces, but only while
// nothing else drew: a pixel drawn into the trace area from outside is gone
// at the next pass, and the display still repaints as the acquisition runs.
TEST_F(TdrFlows, UnchangedTracesAreRedrawnOnceTheScreenWasTouched) {
    open("L1");
    keys("START wait=1000");
    ASSERT_TRUE(meas_lamp());
    const int y = curve_y(100, C_BLUE);
    ASSERT_GT(y, 0);
    const int above = y - 20;
    // The damage below proves something only if this pixel was white and the curve pixel blue
    // beforehand.
    ASSERT_EQ(host->pixel(100, above), C_WHITE);
    // Both pixels are drawn past the firmware, one adding ink and one removing it. The next pass
    // must notice that the screen changed and restore both.
    lcd_set_pixel(100, above, C_RED, 0);
    lcd_set_pixel(100, y, C_WHITE, 0);
    const uint64_t repaints = host->repaints();
    host->advance(200);
    EXPECT_EQ(host->pixel(100, above), C_WHITE);
    EXPECT_EQ(host->pixel(100, y), C_BLUE);
    host->advance(2000);
    EXPECT_GT(host->repaints(), repaints + 20);
}

TEST_F(TdrFlows, AutomaticSearchAppliesItsEntriesAndSteps) {
    open("L1 AUTO");
    EXPECT_TRUE(host->shows("MAX"));
    EXPECT_EQ(at(160, 215), "") << "no range before the first trace of an AUTO mode";
    EXPECT_EQ(at(173, 228), "MAX");
    keys("START wait=1500");
    EXPECT_EQ(at(276, 9), "1/2") << host->text_dump();
    EXPECT_EQ(at(160, 215), "160 m");
    EXPECT_EQ(at(266, 215), "30 ns");
    EXPECT_EQ(at(220, 215), "6 dB");
    // At 160 m a sample is 0.1 m, so the cursor on sample 205 reads 20.5. The search has set
    // range, pulse width, gain and cursor together.
    EXPECT_EQ(g_tdr_view.cursor, 205);
    EXPECT_EQ(cursor_readout(), "20.5");
    EXPECT_EQ(centred_status(), "MEAS");

    keys("DOWN wait=300");
    EXPECT_EQ(at(276, 9), "2/2");
    EXPECT_EQ(at(160, 215), "640 m");
    EXPECT_EQ(at(266, 215), "100 ns");
    EXPECT_EQ(at(220, 215), "12 dB");
    // The second entry has 0.4 m a sample: 1120 x 0.4 = 448.0. The same cursor number would mean
    // another distance in another range.
    EXPECT_EQ(g_tdr_view.cursor, 1120);
    EXPECT_EQ(cursor_readout(), "448.0");
    keys("DOWN");  // the last entry: nothing changes
    EXPECT_EQ(at(276, 9), "2/2");

    keys("START");  // stopping empties the found list
    EXPECT_FALSE(host->shows("FOUND"));
    keys("ESC");
    EXPECT_FALSE(meas_lamp());
}

TEST_F(TdrFlows, LongTimeEnvelopesIgnoreEscAndPowerLeaves) {
    open("L1 LONG TIME");
    keys("START");
    keys("wait=3000");
    // Amplitudes 0.6, 0.8 and 1.0 of the offset waveform have all been seen.
    for (int i : {0, 300, 1150, 1595}) {
        // The envelope limits depend on the sign. A sample of 1000 spans 600 to 1000, but -1000
        // spans -1000 to -600, so the smaller amplitude gives the maximum there.
        const int16_t full = offset_sample(i), low = int16_t(std::trunc(0.6 * full));
        EXPECT_EQ(g_tdr_traces.maximum[i], std::max(full, low)) << i;
        EXPECT_EQ(g_tdr_traces.minimum[i], std::min(full, low)) << i;
    }
    keys("ESC F3 F4 F5 F6");
    EXPECT_EQ(centred_status(), "MEAS");
    EXPECT_FALSE(save_offered());
    EXPECT_EQ(highlighted(), nullptr);
    EXPECT_TRUE(meas_lamp());

    // POWER is the one key here that ends the measurement, and the lamp must go out with it.
    keys("POWER wait=1000");
    EXPECT_EQ(power_state(), POWER_OFF);
    EXPECT_FALSE(meas_lamp());
}

TEST_F(TdrFlows, RangeChangeDiscardsTheTraceAndVelocityChangeRescales) {
    open("L1");
    keys("F2 UP UP ENTER");  // zoom 5x
    keys("SMOOTH UP ENTER");  // smoothing 10
    keys("START wait=300 START");
    ASSERT_TRUE(save_offered());

    keys("F3 UP wait=200");  // not measuring: the velocity page
    EXPECT_TRUE(host->shows("HALF PROPAGATION VELOCITY")) << host->text_dump();
    // ESC undoes the UP made on the page. Otherwise the next label would be 639 and the later
    // value 1002.
    keys("ESC");

    EXPECT_EQ(right_label(), "638");  // 319 samples of 2 m at 5x
    keys("START wait=300 F3 UP ENTER START");  // measuring: the velocity is a field
    EXPECT_EQ(fixed(TDRPV2TXT), 1001);
    // The label scales with the velocity: 638 x 100.1 / 100.0 = 638.6, shown as 639.
    EXPECT_EQ(right_label(), "639") << host->text_dump();
    EXPECT_TRUE(save_offered()) << "the velocity keeps the trace";

    // A new range makes the old samples meaningless as distances, so the trace goes, and zoom and
    // smoothing fall back to off with it.
    keys("F4 DOWN ENTER");
    EXPECT_EQ(param_value(TDRRANGETXT), M1600TXT);
    EXPECT_EQ(param_value(TDRZOOMTXT), OFFTXT);
    EXPECT_EQ(param_value(TDRSMOOTHTXT), OFFTXT);
    EXPECT_FALSE(save_offered()) << "the range discards the trace";
    EXPECT_EQ(colour_in_column(100, C_BLUE), 0);
}

}  // namespace

namespace {

// Places the cursor (and the marker) as if moved there.
void place(int32_t cursor, int32_t marker = -1) {
    // Writes the view state directly, without a redraw or a shift of the window; the next key or
    // opened screen shows the effect. A negative marker means that the marker stays as it is.
    g_tdr_view.cursor = cursor;
    if (marker >= 0) g_tdr_view.marker = marker;
}

TEST_F(TdrFlows, ZoomCentresTheWindowOnTheCursor) {
    place(1000);
    open("L1");
    keys("F2 UP UP ENTER");
    EXPECT_EQ(param_value(TDRZOOMTXT), ZOOM5XTXT);
    // At 5x the window shows 320 samples, one a column. It starts 159 before the cursor: 1000 -
    // 159 = 841, at 2 m a sample 1682, and ends at 841 + 319 = 1160.
    EXPECT_EQ(g_tdr_view.window, 841);
    EXPECT_EQ(left_label(), "1682");
    EXPECT_EQ(right_label(), "2320");  // sample 1160
    EXPECT_EQ(host->pixel(1 + 2, 165 + 4), C_BLACK) << "the window has samples to its left";

    keys("F2 DOWN DOWN ENTER");  // zoom off: the whole trace again
    // The whole trace fits without zoom, so the window must return to 0 wherever the cursor is.
    EXPECT_EQ(g_tdr_view.window, 0);
    EXPECT_EQ(right_label(), "3190");
}

TEST_F(TdrFlows, CursorStopsAtTheStartAndTheWindowFollowsTheCursor) {
    place(0);
    open("L1");
    keys("LEFT");
    EXPECT_EQ(g_tdr_view.cursor, 0);
    EXPECT_EQ(host->pixel(1 + 2, 165 + 4), C_GREY) << "nothing to the left";
    keys("F2 UP UP ENTER");  // 5x, window 0..319
    // Sample 319 is the last one in the window. At 5x a key press moves one sample, so RIGHT steps
    // just outside and the window has to follow by one, which makes the left label 1 x 2 m = 2.
    place(319);
    keys("RIGHT");
    EXPECT_EQ(g_tdr_view.cursor, 320);
    EXPECT_EQ(g_tdr_view.window, 1);
    EXPECT_EQ(left_label(), "2");
}

TEST_F(TdrFlows, ReadoutsByRangeWithTheirDecimals) {
    // Covers samples of 2 m, 0.1 m and 0.04 m, shown with 0, 1 and 2 decimals. In the last row
    // 1595 x 0.04 = 63.80 and 1 x 0.04 = 0.04, which differ by 63.76.
    struct Case {
        uint32_t range;
        int32_t cursor, marker;
        const char *cursor_text, *marker_text, *difference_text;
    };
    const Case cases[] = {
        {M3200TXT, 1120, 205, "2240", "410", "1830"},
        {M160TXT, 205, 0, "20.5", "0.0", "20.5"},
        {M64TXT, 1595, 1, "63.80", "0.04", "63.76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor_text);
        param_set_value(TDRRANGETXT, c.range);
        // MARKER sets the marker where the cursor stands, so the cursor is first put at the
        // marker's sample.
        place(c.marker);
        open("L1");
        keys("MARKER");
        // Placed five samples short, so that the RIGHT key lands on the wanted sample and redraws
        // the read-outs.
        place(c.cursor - 5);
        keys("RIGHT");  // zoom off: five samples a step
        EXPECT_EQ(cursor_readout(), c.cursor_text);
        EXPECT_EQ(marker_readout(), c.marker_text);
        EXPECT_EQ(difference_readout(), c.difference_text);
        // Back to the main menu, where the next round's open() starts.
        keys("ESC ESC");
    }
}

TEST_F(TdrFlows, VelocityPageTakesValuesWithinItsLimits) {
    open("L1");
    keys("F3");
    ASSERT_TRUE(host->shows("HALF PROPAGATION VELOCITY")) << host->text_dump();
    EXPECT_TRUE(host->shows("(45 to 149)"));
    keys("F2 1 5 0 0 ENTER");  // 150.0 is above 149: asked again
    EXPECT_EQ(fixed(TDRPV2TXT), 1000);
    // Digits are typed as tenths: 1205 is 120.5. The full velocity follows as twice that, 2410,
    // and both factor parameters are brought in line with it.
    keys("1 2 0 5 ENTER");
    EXPECT_EQ(fixed(TDRPV2TXT), 1205);
    EXPECT_EQ(fixed(TDRPVFTXT), 803);
    EXPECT_EQ(fixed(TDRPVTXT), 2410);
    EXPECT_EQ(fixed(TDRVOPTXT), 803);
    EXPECT_TRUE(host->shows("MODE")) << "an accepted value leaves the page";
    // The end of the trace moves with the velocity: 3190 x 1.205 = 3843.95, shown as 3844.
    EXPECT_EQ(right_label(), "3844");
}

// Two routes lead to the same parameter: the library opened from the velocity page, and the direct
// list behind RECALL. Each must set the value and return to the trace screen by itself.
TEST_F(TdrFlows, CableLibraryAndStandardCablesSetTheVelocity) {
    open("L1");
    keys("F3 F3");  // C.LIBR. on the velocity page
    ASSERT_TRUE(host->shows("CABLE LIBRARY")) << host->text_dump();
    ASSERT_TRUE(host->shows("STANDARD CABLES"));
    menu_item("STANDARD CABLES");
    keys("ENTER DOWN ENTER");  // the second row: A2Y 0.35, V/2 100.5
    keys("ESC");  // leave its CABLE DATA view
    EXPECT_EQ(fixed(TDRPV2TXT), 1005);
    ASSERT_TRUE(host->shows("MODE")) << "the library's return leaves the page\n" << host->text_dump();

    keys("2");  // RECALL: CABLE picks from the standard list at once
    ASSERT_TRUE(host->shows("RECALL FROM MEMORY")) << host->text_dump();
    keys("F4");
    ASSERT_TRUE(host->shows("APML")) << host->text_dump();
    keys("ESC");  // nothing chosen: the velocity stays
    EXPECT_EQ(fixed(TDRPV2TXT), 1005);
    keys("2 F4 DOWN DOWN DOWN ENTER");  // A2Y 0.40, V/2 96.0
    EXPECT_EQ(fixed(TDRPV2TXT), 960);
    EXPECT_TRUE(host->shows("MODE")) << host->text_dump();
}

TEST_F(TdrFlows, EscOnTheVelocityPageRestoresTheValueFoundAtEntry) {
    // Differs from the default 1000, so falling back to the default could not pass for a restored
    // value.
    param_set_value(TDRPV2TXT, 1001);
    place(1120);
    open("L1");
    keys("F3 F5 2 5 0 0 ENTER");  // known distance changes it on the page
    // Makes sure there is a change for ESC to undo.
    ASSERT_NE(fixed(TDRPV2TXT), 1001);
    keys("ESC");
    EXPECT_EQ(fixed(TDRPV2TXT), 1001);
    EXPECT_TRUE(host->shows("MODE"));
}

TEST_F(TdrFlows, KnownDistanceFromTheCursor) {
    place(1120);
    open("L1");
    keys("F3 F5");
    EXPECT_TRUE(host->shows("DISTANCE TO CURSOR")) << host->text_dump();
    // The cursor is at 1120 x 2 m = 2240 with V/2 at 100.0. The velocity limits 45 and 149 turn
    // this into known distances from 2240 x 0.45 = 1008 to 2240 x 1.49 = 3338.
    EXPECT_TRUE(host->shows("1008")) << host->text_dump();
    EXPECT_TRUE(host->shows("3338"));
    keys("9 9 9 ENTER");  // outside the acceptable interval: asked again
    EXPECT_EQ(fixed(TDRPV2TXT), 1000);
    EXPECT_TRUE(host->shows("ENTER KNOWN DISTANCE"));
    keys("2 5 0 0 ENTER");
    // The velocity is scaled by known over shown distance: 1000 x 2500 / 2240 = 1116.07, kept as
    // 1116.
    EXPECT_EQ(fixed(TDRPV2TXT), 1116);
    EXPECT_TRUE(host->shows("HALF PROPAGATION VELOCITY")) << "back on the velocity page";
    EXPECT_TRUE(host->shows("111.6"));
    keys("ENTER");
    // Closes the circle: 2240 x 1.116 = 2499.84, so the cursor now reads the distance entered.
    EXPECT_EQ(cursor_readout(), "2500");
}

TEST_F(TdrFlows, KnownDistanceBetweenCursorAndMarkerAtTheSamePlaceTakesNothing) {
    place(700, 700);
    open("L1");
    // MARKER puts the marker on the cursor, so their distance is 0 and no velocity can be worked
    // out from it. Neither 10 nor 0 may be accepted, and the old value must survive.
    keys("MARKER F3 F6");
    EXPECT_TRUE(host->shows("CURSOR-MARKER")) << host->text_dump();
    keys("1 0 ENTER 0 ENTER");
    EXPECT_EQ(fixed(TDRPV2TXT), 1000);
    keys("ESC");  // the entry is left: the page again
    EXPECT_TRUE(host->shows("HALF PROPAGATION VELOCITY"));
    keys("ESC");
    EXPECT_EQ(fixed(TDRPV2TXT), 1000);
}

}  // namespace

namespace {

// The data packets of result entry i: (type, length) in order.
std::vector<std::pair<int, int>> data_packets(int i) {
    std::vector<std::pair<int, int>> out;
    // The packet functions work on the current entry, so it is switched for the walk and put back
    // afterwards; the firmware uses the same index.
    const int keep = g_results.current;
    g_results.current = i;
    // The first word of a packet is its length in words, header included, and the low seven bits
    // of the second are its type.
    for (int32_t p = data_start(); p < current_end(); p = next_packet_address(p))
        out.emplace_back(read_word(p + 1) & 0x7F, read_word(p));
    g_results.current = keep;
    return out;
}

// Joins the samples of all packets of entry i in storage order. They begin at word 6 of each
// packet, and the cast brings back their sign.
std::vector<int16_t> stored_samples(int i) {
    std::vector<int16_t> out;
    const int keep = g_results.current;
    g_results.current = i;
    for (int32_t p = data_start(); p < current_end(); p = next_packet_address(p))
        for (int w = 6; w < read_word(p); ++w) out.push_back(int16_t(read_word(p + w)));
    g_results.current = keep;
    return out;
}

TEST_F(TdrFlows, SavedTraceIsStoredSampleForSampleAndViewedAsMemory) {
    open("L1");
    keys("START wait=300 START F1");
    ASSERT_TRUE(host->shows("SAVE RESULT")) << host->text_dump();
    keys("ENTER wait=300");
    ASSERT_EQ(used_entries(), 1);
    EXPECT_EQ(g_results.dir[0].state, RS_STORED);
    // Six words of each packet are header, so these lengths carry 500 + 500 + 500 + 96 = 1596
    // samples, one full trace.
    const std::vector<std::pair<int, int>> expected = {{18, 506}, {18, 506}, {18, 506}, {18, 102}};
    EXPECT_EQ(data_packets(0), expected);
    const std::vector<int16_t> samples = stored_samples(0);
    // Must hold before the loop, which indexes up to TDR_SAMPLES.
    ASSERT_EQ(samples.size(), size_t(TDR_SAMPLES));
    for (int i = 0; i < TDR_SAMPLES; ++i) ASSERT_EQ(samples[size_t(i)], offset_sample(i)) << i;

    keys("ESC ESC");
    menu_item("STORED RESULTS");
    keys("ENTER");
    EXPECT_EQ(at(140, 73), "TDR") << host->text_dump();
    // Spoils one sample in memory; without it the trace left from measuring would match even if
    // viewing loaded nothing.
    g_tdr_traces.live[800] = 0;  // viewing reads the trace back
    keys("ENTER");
    EXPECT_EQ(centred_status(), "MEMORY") << host->text_dump();
    EXPECT_EQ(g_tdr_traces.live[800], offset_sample(800));
    EXPECT_FALSE(save_offered());
    keys("START");
    EXPECT_EQ(centred_status(), "MEMORY") << "START does nothing in the recalled view";
    keys("ESC");
    EXPECT_TRUE(host->shows("STORED RESULTS") || host->shows("RESULT")) << host->text_dump();
}

TEST_F(TdrFlows, DifferenceWithTheSameWaveformIsFlat) {
    open("L1");
    // Stores a trace to compare with and returns to the main menu for the second open().
    keys("START wait=300 START F1 ENTER wait=300 ESC ESC");
    open("L1 - MEMORY");
    ASSERT_TRUE(host->shows("STORED WAVEFORMS")) << host->text_dump();
    keys("ENTER");
    EXPECT_TRUE(host->shows("NAME")) << host->text_dump();
    EXPECT_FALSE(save_offered());
    keys("START wait=500");
    // Row 97 is the zero line. Live minus stored is 0 at every sample, so the curve lies flat on
    // it.
    for (int x : {40, 160, 300}) EXPECT_EQ(curve_y(x, C_BLUE), 97) << x;
    for (int i = 0; i < TDR_SAMPLES; i += 97) EXPECT_EQ(g_tdr_traces.live[i], 0) << i;
    keys("F4 F5 F6 SMOOTH");  // fixed settings
    EXPECT_EQ(highlighted(), nullptr);
    keys("START ESC");
}

TEST_F(TdrFlows, MemoryModeLeftWithoutAChoiceLeavesTheScreen) {
    open("L1 & MEMORY");
    ASSERT_TRUE(host->shows("STORED WAVEFORMS")) << host->text_dump();
    // ESC in the list must go past the trace screen, since the mode has no stored waveform to work
    // with.
    keys("ESC");
    EXPECT_TRUE(host->shows("TDR TESTS")) << host->text_dump();
    EXPECT_FALSE(meas_lamp());
}

// A result of another kind: five full packets, more than a trace holds.
void make_foreign_result(uint32_t tdr_mode, int packets, int16_t base) {
    // Both mode parameters are set before the entry is begun and stay changed afterwards, so the
    // last call decides the mode a test goes on with.
    param_set_value(MEASMODETXT, TRANSMITTINGTXT);
    param_set_value(TDRMODETXT, tdr_mode);
    ASSERT_EQ(begin_result(0), 2);
    std::vector<uint16_t> p(PACKET_WORDS, 0);
    p[0] = PACKET_WORDS;
    p[1] = 0x31;
    for (int n = 0; n < packets; ++n) {
        // Each value tells its origin: base + 1000 x packet + word. The first sample of packet 2
        // with base 0 is therefore 2006, which makes a shifted copy visible.
        for (int w = 2; w < PACKET_WORDS; ++w) p[size_t(w)] = uint16_t(base + n * 1000 + w);
        ASSERT_EQ(append_packet(p.data()), 1);
    }
    set_current_stored();
}

TEST_F(TdrFlows, RecalledForeignResultFillsTheBuffersAndNoMore) {
    open("L1");
    make_foreign_result(TDRL1LONGTIMETXT, 5, 0);
    make_foreign_result(TDRL1TXT, 1, 7);
    keys("2");
    ASSERT_TRUE(host->shows("RECALL FROM MEMORY")) << host->text_dump();
    keys("F1");
    ASSERT_TRUE(host->shows("STORED WAVEFORMS")) << host->text_dump();
    keys("ENTER");
    EXPECT_EQ(centred_status(), "MEMORY") << host->text_dump();
    // 506 samples a packet: packets 1 to 3 and part of the fourth fill the
    // live trace; the fifth is the minimum envelope's first, then the entry ends.
    EXPECT_EQ(g_tdr_traces.live[0], 6);
    EXPECT_EQ(g_tdr_traces.live[506], 1006);
    // Three packets fill 3 x 506 = 1518 places, so the last place takes sample 77 of the fourth:
    // 3000 + 6 + 77 = 3083.
    EXPECT_EQ(g_tdr_traces.live[1595], int16_t(3000 + 6 + 1595 - 1518));
    // The rest of the fourth packet is not carried over; the envelope begins with the fifth
    // packet. That one ends at place 505, so place 600 and the maximum stay 0.
    EXPECT_EQ(g_tdr_traces.minimum[0], 4006);
    EXPECT_EQ(g_tdr_traces.minimum[600], 0);
    EXPECT_EQ(g_tdr_traces.maximum[0], 0);

    keys("2 F1 DOWN ENTER");  // the one-packet result
    // Base 7 plus word 6 gives 13. Place 506 must be 0 and not the 1006 of the earlier recall: a
    // short result clears what it does not fill.
    EXPECT_EQ(g_tdr_traces.live[0], 13);
    EXPECT_EQ(g_tdr_traces.live[505], 13 + 505);
    EXPECT_EQ(g_tdr_traces.live[506], 0);
    keys("ESC");
    EXPECT_FALSE(meas_lamp());
}

TEST_F(TdrFlows, StoreAndRecallAVelocityAndASetup) {
    open("L1");
    keys("1");
    ASSERT_TRUE(host->shows("STORE TO MEMORY")) << host->text_dump();
    EXPECT_FALSE(host->shows("RESULT")) << "no trace, no RESULT";
    keys("F3 wait=300");
    keys("ENTER wait=300");  // the setup's name as it stands
    EXPECT_EQ(param_value(SETUPTYPETXT), SETUPTYPESETUPTXT);
    // Changed after storing, so that only a real recall can bring back 1000.
    param_set_value(TDRPV2TXT, 1300);
    keys("2");
    ASSERT_TRUE(host->shows("RECALL FROM MEMORY")) << host->text_dump();
    EXPECT_TRUE(host->shows("USER STORED"));
    keys("F3");
    ASSERT_TRUE(host->shows("STORED V/2 VALUES")) << host->text_dump();
    keys("ENTER");
    EXPECT_EQ(fixed(TDRPV2TXT), 1000);
    EXPECT_TRUE(host->shows("MODE")) << host->text_dump();
    keys("2 F2");  // no whole setup is stored: nothing to pick
    keys("ESC");
    EXPECT_TRUE(host->shows("MODE")) << host->text_dump();
}

}  // namespace

namespace {

// Modes the menu does not offer, run directly.
TEST(TdrModes, TwoPairsDrawTheSecondAtHalfAmplitudeAndMoveIt) {
    // The function given here runs as the firmware. Parameters are loaded first because the test
    // screen reads them, and run.returned later tells that the screen was left.
    FirmwareRun run([] {
        param_load(0);
        enter_tdr_test(TDRL1ANDL2TXT);
    });
    run.keys("START wait=500");
    for (int i = 0; i < TDR_SAMPLES; i += 53) {
        EXPECT_EQ(g_tdr_traces.live[i], offset_sample(i)) << i;
        EXPECT_EQ(g_tdr_traces.second[i], int16_t(offset_sample(i) / 2)) << i;
    }
    const int x = 100;  // sample 500
    // A row stands for 512 units, counted upwards from row 97: a sample of 5120 would lie at row
    // 87.
    const int y = 97 - (g_tdr_traces.second[500] >> 9);
    EXPECT_EQ(run.host->pixel(x, y), C_BROWN);
    run.keys("START UP UP");
    EXPECT_EQ(run.host->pixel(x, y - 2), C_BROWN);
    EXPECT_EQ(g_tdr.vertical_offset, 2);
    // From 2, another 130 presses would give 132, but the offset stops at 126.
    for (int n = 0; n < 130; ++n) run.host->keys("UP");
    run.host->advance(500);
    EXPECT_EQ(g_tdr.vertical_offset, 126);
    run.keys("ESC");
    EXPECT_TRUE(run.returned);
}

TEST(TdrModes, PairTwoIsAcquiredAtHalfAmplitude) {
    FirmwareRun run([] {
        param_load(0);
        enter_tdr_test(TDRL2TXT);
    });
    run.keys("START wait=300 START");
    // Measured alone, pair two goes into the live trace and not the second one, still at half
    // amplitude.
    EXPECT_EQ(g_tdr_traces.live[1150], int16_t(offset_sample(1150) / 2));
    run.keys("ESC");
    EXPECT_TRUE(run.returned);
}

TEST(TdrModes, LongTimeKeepsSettingsAndSavingWhileItMeasures) {
    FirmwareRun run([] {
        param_load(0);
        enter_tdr_test(TDRLONGTIMETXT);
    });
    // F4 selects the range field while this mode measures, unlike in L1 LONG TIME, where the key
    // does nothing.
    run.keys("START wait=1000 F4");
    EXPECT_EQ(g_tdr.selected, uint32_t(TDRRANGETXT));
    run.keys("ESC");  // ignored while it measures
    EXPECT_FALSE(run.returned);
    run.keys("START ESC");
    EXPECT_TRUE(run.returned);
}

// A cable name of the full 15 characters in an AUTO mode: the name is cut
// so that the cable line ends clear of MAX:, in every language.
TEST(TdrLayout, CableLineEndsClearOfTheMaximumDistance) {
    for (const char* lang : {"en", "de", "ru"}) {
        Instrument i("POWER wait=3000", lang);
        ParamRecord* name = param_record(CABLETYPETXT);
        // The field has 16 bytes: 15 characters and the closing zero, which the memset below
        // provides.
        ASSERT_TRUE(name && name->data && name->max == 16);
        std::memset(name->data, 0, name->max);
        std::memcpy(name->data, "ABCDEFGHIJKLMNO", 15);
        // The way to L1 AUTO is given as key presses and not by item names, because the menu texts
        // change with the language.
        i.keys("DOWN DOWN DOWN ENTER wait=500 DOWN ENTER wait=500");
        bool diameter = false, colon = false;
        for (const TextRun& r : i.host->text()) {
            if (r.y != 20 && r.y != 21) continue;
            // The diameter and a lone colon right of x = 200 mark the two ends of the line in
            // every language. Both must be found, or the check for touching texts could pass on a
            // line that was not drawn.
            diameter = diameter || r.text.find("0.40") != std::string::npos;
            colon = colon || (r.text == ":" && r.x > 200);
        }
        ASSERT_TRUE(diameter && colon) << lang << "\n" << i.dump();
        EXPECT_TRUE(i.shows("ABCDEFGH")) << lang << "\n" << i.dump();
        EXPECT_EQ(touching_runs(*i.host, 20, 21), "") << lang << "\n" << i.dump();
        i.keys("START wait=2000 START wait=500");
        EXPECT_TRUE(i.shows("ABCDEFGHIJKLMNO")) << "whole once MAX is gone (" << lang << ")\n" << i.dump();
    }
}

// The automatic search writes AUTORANGE on the white of the trace area while
// the status tells that it measures.
TEST(TdrLayout, AutorangeOnTheTraceAreaWithTheMeasuringStatus) {
    Instrument i("POWER wait=3000 DOWN DOWN DOWN ENTER wait=500 DOWN ENTER wait=500 START wait=300", "en", 0);
    TextRun autorange{};
    for (const TextRun& r : i.host->text())
        if (r.text == "AUTORANGE") autorange = r;
    // If the text were missing, the empty run would have no area and the pixel loops below would
    // check nothing.
    ASSERT_EQ(autorange.text, "AUTORANGE") << i.dump();
    for (int y = autorange.y; y < autorange.y + autorange.height; ++y)
        for (int x = autorange.x; x < autorange.x + autorange.width; ++x)
            ASSERT_NE(i.host->pixel(x, y), C_BACKGROUND) << x << "," << y;
    EXPECT_TRUE(i.shows("MEAS")) << i.dump();
    EXPECT_FALSE(i.shows("READY")) << i.dump();
}

// The reflectometer's screens in English, German and Russian: no text
// touches a line or another text.
TEST(TdrLayout, TextsKeepClearOfLinesAndEachOther) {
    // The shared way to the TDR TESTS menu. The two known-distance scripts stop the measurement
    // before F3, because during one F3 only selects the velocity field and does not open the page.
    const std::string tdr = "POWER wait=3000 DOWN DOWN DOWN ENTER wait=500 ";
    expect_texts_clear({
        {"tdr tests", tdr},
        {"L1 ready", tdr + "ENTER wait=500"},
        {"L1 measuring", tdr + "ENTER wait=500 START wait=1000"},
        {"L1 AUTO", tdr + "DOWN ENTER wait=500"},
        {"L1 AUTO found", tdr + "DOWN ENTER wait=500 START wait=2000"},
        {"velocity page", tdr + "ENTER wait=500 F3 wait=500"},
        {"known distance", tdr + "ENTER wait=500 START wait=1000 START wait=300 F3 wait=500 F5 wait=500"},
        {"known distance cursor-marker", tdr + "ENTER wait=500 START wait=1000 START wait=300 F3 wait=500 F6 wait=500"},
    });
}

}  // namespace
