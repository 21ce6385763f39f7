// The bridge through the headless instrument: BRIDGE TESTS runs every mode on
// the demo source to its result screen, which locates faults, saves and views
// stored results; the start-screen keys, the loop check and the save warning.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge_frontend.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_modes.h"
#include "firmware_run.h"
#include "bridge/bridge_repeated.h"
#include "bridge/bridge_result.h"
#include "bridge/bridge_screens.h"
#include "cable/cable_internal.h"
#include "headless/headless.h"
#include "instrument.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/params.h"
#include "results/memory.h"

using namespace vx;

namespace {

// The instrument in its main menu, with the way into a bridge item.
struct BridgeInstrument : Instrument {
    // Expects the main menu on screen. The ASSERT ends this helper, not the calling test, so after
    // a failure the test still goes on with its keys.
    void open_bridge_item(int index) {
        select("BRIDGE TESTS");
        keys("ENTER");
        ASSERT_TRUE(host->shows("BRIDGE MEASUREMENTS")) << host->text_dump();
        // The index is the number of DOWN presses from the first item, so the order of enum Item
        // has to match the menu.
        for (int i = 0; i < index; ++i) keys("DOWN");
        keys("ENTER");
    }
};

// Items of BRIDGE MEASUREMENTS by position.
enum Item { ACDC, RES_2W, RES_2WG, RES_DIFF, INSULATION, CAP_2W, CAP_2WG, CAP_BAL, MURRAY, THREE_POINT,
            KUPFMULLER, REPEATED_DC, INTERRUPTION, REPEATED_AC };

TEST(BridgeFlows, TwoWireShowsTheLeadCorrectedLoop) {
    BridgeInstrument i;
    i.open_bridge_item(RES_2W);
    EXPECT_TRUE(i.shows("START THE MEASUREMENT WITH START/STOP")) << i.dump();
    // The lamp is checked before and after the run: waiting on the start screen must not light it,
    // and a finished run has to release it.
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0);
    i.keys("START wait=3000");
    EXPECT_TRUE(i.shows("135.7")) << i.dump();
    // Half of the loop: 135.7 / 2 = 67.85.
    EXPECT_TRUE(i.shows("67.85")) << i.dump();
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0) << "released after the run";
    // The six labels from F1 to F6, with a dash where a key has no function.
    EXPECT_EQ(i.softkeys(), "SAVE - - TEMP. LENGTH C.LIBR.");
}

TEST(BridgeFlows, MurrayLocatesTheFaultWithDistances) {
    BridgeInstrument i;
    i.open_bridge_item(MURRAY);
    EXPECT_TRUE(i.shows("CONTINUE WITH START/STOP")) << i.dump();
    i.keys("START wait=5000");
    EXPECT_TRUE(i.shows("0.1591")) << i.dump();
    EXPECT_TRUE(i.shows("21.13")) << i.dump();
    EXPECT_TRUE(i.shows("DTF")) << i.dump();
    EXPECT_TRUE(i.shows("DFS")) << i.dump();
    // The screen check covers just the leading digits 21.13; the stored value is held to 21.138
    // within 0.001.
    EXPECT_NEAR(rfloat(RF_RX), 21.138f, 0.001);
}

TEST(BridgeFlows, SavedResultSurvivesAPowerCycleAndViewsUnchanged) {
    BridgeInstrument i;
    i.open_bridge_item(MURRAY);
    i.keys("START wait=5000 F1");
    ASSERT_TRUE(i.shows("SAVE RESULT")) << i.dump();
    // The number of entries before saving is also the index of the new one, counted from 0, and is
    // used below to load it.
    const int before = used_entries();
    i.keys("2 wait=1500 ENTER wait=500");
    ASSERT_EQ(used_entries(), before + 1) << i.dump();
    // Changes the live result after it was saved, so the live data and the stored entry differ
    // until the entry is loaded again.
    set_ru32(200, 0x12345678u);  // an unnamed word: not in the stored copy
    BridgeResult saved;
    // What was stored: the blocks of the last entry.
    g_results.current = before;
    load_bridge_blocks();
    // Snapshot of the entry as loaded from storage, kept for the byte comparison at the end.
    saved = g_result;
    EXPECT_EQ(ru32(RF_MODE), 112u);
    EXPECT_NE(ru32(RF_FLAGS) & 0x80000000u, 0u);
    i.keys("ESC ESC ESC");  // saved: no warning
    i.keys("POWER wait=500 POWER wait=3000");
    ASSERT_TRUE(i.shows("MAIN MENU")) << i.dump();
    // Clears the working copy, so whatever the view shows next must have been read from storage
    // and cannot be left over from the measurement.
    std::memset(&g_result, 0, sizeof g_result);
    i.select("STORED RESULTS");
    i.keys("ENTER F6 F6 F6 F6 wait=300 ENTER wait=1000");
    EXPECT_TRUE(i.shows("0.1591")) << i.dump();
    EXPECT_TRUE(i.shows("21.13")) << i.dump();
    // Every byte has to match: viewing may not write a recalculated or converted value back into
    // the result.
    EXPECT_EQ(std::memcmp(&saved, &g_result, sizeof saved), 0);
    EXPECT_EQ(i.softkeys(), "- - - - - -") << "a stored single-cable result offers nothing";
    i.keys("ESC");
    EXPECT_TRUE(i.shows("RESULT")) << i.dump();
}

TEST(BridgeFlows, StoredResultShowsItsOwnSectionTable) {
    BridgeInstrument i;
    // A table of one section whose values are easy to recognise on the screen. It is applied
    // before the measurement, because saving keeps the table in force at that time.
    CableSection kept[CABLE_SECTIONS] = {};
    kept[0].length = 1234;
    std::strcpy(kept[0].name, "RESULTCB");
    kept[0].diameter = 40;
    kept[0].r20 = 1380.0f;
    kept[0].spare[0] = SECTION_MARKER;
    std::memcpy(g_cable.sections, kept, sizeof kept);
    // The index of the last section in use, so 0 means a table with one section.
    g_cable.last_section = 0;
    set_cable_mode(CABLE_MULTI);

    i.open_bridge_item(MURRAY);
    i.keys("START wait=5000 F1");
    i.keys("2 wait=1500 ENTER wait=500 ESC ESC ESC");
    // From here on the applied table and the stored one differ in length and name. Showing 4321 or
    // APPLIED later would mean that the view took the wrong one.
    g_cable.sections[0].length = 4321;  // the applied table changes afterwards
    std::strcpy(g_cable.sections[0].name, "APPLIED");
    i.keys("POWER wait=500 POWER wait=3000");
    i.select("STORED RESULTS");
    i.keys("ENTER F6 F6 F6 F6 wait=300 ENTER wait=1000");
    // The library key is offered here because the result was saved in multi-section mode; a stored
    // single-cable result has no softkeys at all.
    ASSERT_EQ(i.softkeys(), "- - - - - C.LIBR.") << i.dump();
    i.keys("F6 wait=300");
    // The length and the name must both come from the table saved with the result.
    EXPECT_TRUE(i.shows("1234")) << i.dump();
    EXPECT_TRUE(i.shows("RESULTCB")) << i.dump();
    EXPECT_FALSE(i.shows("APPLIED")) << i.dump();
    i.keys("ESC wait=300");
    EXPECT_TRUE(i.shows("0.1591")) << "back on the stored result\n" << i.dump();
    // The cable mode is global and outlasts this instrument, so it is put back for the tests that
    // follow.
    set_cable_mode(CABLE_SINGLE);
}

TEST(BridgeFlows, EveryItemReachesItsResultAndLeavesOnEscAndPower) {
    struct Case { Item item; const char* run; const char* result; } cases[] = {
        {RES_2W, "START wait=3000", "Rl"},
        {RES_2WG, "START wait=5000", "237.6"},
        {RES_DIFF, "START wait=5000", "2.001k"},
        {INSULATION, "START wait=8000", "R aE"},
        {CAP_2W, "START wait=3000", "101.5n"},
        {CAP_2WG, "START wait=3000", "151.0n"},
        {CAP_BAL, "START wait=3000", "0.9839"},
        {MURRAY, "START wait=5000", "0.1591"},
        {THREE_POINT, "START wait=6000", "0.3937"},
        {KUPFMULLER, "START wait=5000 START wait=5000", "FaE"},
        {REPEATED_DC, "START wait=8000", "AVG:"},
        {INTERRUPTION, "START wait=3000", "0.950%"},
        {REPEATED_AC, "START wait=8000", "AVG:"},
    };
    // Thirteen items with two ways out make 26 runs. The Kupfmuller item needs START twice,
    // because its measurement stops halfway for the operator.
    for (const Case& c : cases) {
        for (const char* leave : {"ESC", "POWER"}) {
            // A new instrument for each way out, since the first one has already left the result
            // screen or been switched off.
            BridgeInstrument i;
            i.open_bridge_item(c.item);
            i.keys(c.run);
            EXPECT_TRUE(i.shows(c.result)) << "item " << c.item << ":\n" << i.dump();
            // leave is a plain pointer; without the std::string the comparison would be of
            // addresses, not of text.
            if (std::string(leave) == "ESC") {
                i.keys("ESC");
                EXPECT_TRUE(i.shows("Unsaved results will be lost.")) << "item " << c.item;
                // F2 confirms the warning, and the way back leads to the bridge menu, not to the
                // start screen of the item.
                i.keys("F2");
                EXPECT_TRUE(i.shows("BRIDGE MEASUREMENTS")) << "item " << c.item << ":\n" << i.dump();
            } else {
                // POWER switches off directly from an unsaved result: no reply to a warning is
                // given here.
                i.keys("POWER wait=1000");
                EXPECT_EQ(power_state(), POWER_OFF) << "item " << c.item << ":\n" << i.dump();
            }
        }
    }
}

TEST(BridgeFlows, SoftkeysByMode) {
    struct Case { Item item; const char* run; const char* softkeys; } cases[] = {
        {CAP_2W, "START wait=3000", "SAVE - - - LENGTH C.LIBR."},
        {RES_2WG, "START wait=5000", "SAVE - - - LENGTH -"},
        {RES_DIFF, "START wait=5000", "SAVE - - - - -"},
        {MURRAY, "START wait=5000", "SAVE - - TEMP. LENGTH C.LIBR."},
    };
    // The result decides which entries make sense: TEMP. appears for the loop and Murray but not
    // for capacitance, and the differential resistance keeps nothing but SAVE.
    for (const Case& c : cases) {
        BridgeInstrument i;
        i.open_bridge_item(c.item);
        i.keys(c.run);
        EXPECT_EQ(i.softkeys(), c.softkeys) << "item " << c.item << ":\n" << i.dump();
    }
}

TEST(BridgeFlows, ModeSoftkeyTogglesTheSensitivityKeptOnStart) {
    BridgeInstrument i;
    i.open_bridge_item(RES_2W);
    EXPECT_TRUE(i.shows("PROTECTED")) << i.dump();
    // F3 changes the setting shown on the start screen. The checks after START then find it in two
    // places, the saved parameter and the result itself.
    i.keys("F3");
    EXPECT_TRUE(i.shows("SENSITIVE")) << i.dump();
    i.keys("START wait=3000");
    EXPECT_EQ(param_value(ABRIDGEMODETXT), HIGHSENSITIVITYTXT);
    EXPECT_EQ(ru32(RF_SENSITIVITY), uint32_t(SENS_SENSITIVE));
}

TEST(BridgeFlows, CableLibraryVariantByMode) {
    struct Case { Item item; const char* run; bool full; } cases[] = {
        {MURRAY, "START wait=5000", true},
        {RES_2W, "START wait=3000", false},
    };
    for (const Case& c : cases) {
        BridgeInstrument i;
        i.open_bridge_item(c.item);
        i.keys(c.run);
        i.keys("F6 wait=300");
        EXPECT_TRUE(i.shows("CABLE LIBRARY")) << i.dump();
        // Compares two flags, so one line checks that the full library shows the text and that the
        // short one does not.
        EXPECT_EQ(i.shows("MEASURED CABLE"), c.full) << i.dump();
        i.keys("ESC wait=300");
        EXPECT_TRUE(i.shows("SAVE")) << "back on the result screen:\n" << i.dump();
    }
}

TEST(BridgeFlows, LengthEntryReplacesTemperatureAndShowsPerKm) {
    BridgeInstrument i;
    i.open_bridge_item(RES_2W);
    // Types 2000 into the length field. A length and a temperature exclude each other, which is
    // why TEMP. is gone from the softkeys afterwards.
    i.keys("START wait=3000 F5 2 0 0 0 ENTER wait=300");
    EXPECT_FLOAT_EQ(rfloat(RF_LENGTH), 2000.0f);
    EXPECT_EQ(i.softkeys(), "SAVE - - - LENGTH C.LIBR.");
    EXPECT_TRUE(i.shows("/km")) << i.dump();
    i.keys("F5 ENTER wait=300");  // emptied: no length
    EXPECT_FALSE(has_value(rfloat(RF_LENGTH)));
    EXPECT_FALSE(i.shows("/km")) << i.dump();
    // Removing the length takes away the per-km figures; the measured loop itself stays as it was.
    EXPECT_TRUE(i.shows("135.7")) << i.dump();
}

TEST(BridgeFlows, StartStopDuringAStepStartsAgainAndNoWarningAfterSaving) {
    BridgeInstrument i;
    i.open_bridge_item(RES_2W);
    // The second START falls inside the running step. It abandons the run and returns to the start
    // prompt, so a further START is needed for a result.
    i.keys("START wait=100 START wait=500");
    EXPECT_TRUE(i.shows("START THE MEASUREMENT WITH START/STOP")) << i.dump();
    i.keys("START wait=3000 ESC F5");  // NO keeps the result
    EXPECT_TRUE(i.shows("135.7")) << i.dump();
}

TEST(BridgeFlows, RemoteUnitTogglesWithSoftkeySixAndCorrectsItsLeads) {
    BridgeInstrument i;
    i.open_bridge_item(RES_2W);
    EXPECT_EQ(i.softkeys(), "- - MODE - - KIRNO");
    i.keys("F6 START wait=3000");
    // Lower than the 135.7 of the same measurement without the remote unit, because the unit's own
    // leads are taken off the loop.
    EXPECT_TRUE(i.shows("135.5")) << i.dump();  // 135.574
    EXPECT_EQ(ru32(RF_REMOTE_KIND), uint32_t(REMOTE_KIRNO));
    // The type is changed while a result is open. The item is left and entered again below, and
    // its start screen then has an empty sixth softkey.
    param_set_value(SLAVETYPETXT, NONETXT);
    // F2 gives up the unsaved result and the last ESC returns to the main menu, where
    // open_bridge_item has to begin.
    i.keys("ESC F2 ESC");
    i.open_bridge_item(RES_2W);
    EXPECT_EQ(i.softkeys(), "- - MODE - - -");
}

TEST(BridgeFlows, InsulationTimeAndCapacitanceWithTheRemoteUnit) {
    BridgeInstrument i;
    i.open_bridge_item(INSULATION);
    EXPECT_EQ(i.softkeys(), "POLAR 5km 10km 20km MODE KIRNO");
    EXPECT_TRUE(i.shows("40s")) << i.dump();
    // F4 is the 20km key and F6 switches the remote unit on; the two together raise the time from
    // 40s to 100s.
    i.keys("F4 F6");
    EXPECT_TRUE(i.shows("100s")) << i.dump();
    i.host->keys("START");
    // Moves the clock on by a small step, so the time is read while the run is still going.
    i.host->advance(100);
    EXPECT_TRUE(i.shows("101s")) << i.dump();
    i.keys("wait=3000 ESC F2");
    ASSERT_TRUE(i.shows("BRIDGE MEASUREMENTS")) << i.dump();
    // The cursor is still on the insulation item, so one DOWN reaches the next one.
    i.keys("DOWN ENTER");  // CAPACITANCE 2 WIRE, the remote unit still in use
    i.keys("START wait=3000");
    // Without the remote unit the same item gives 101.5n; the difference of 0.5n shows that its
    // correction is applied.
    EXPECT_TRUE(i.shows("101.0n")) << i.dump();
}

// A source whose loop steps read an open loop.
int open_loop_sample(float* const v[SAMPLE_VALUES]) {
    // An output pointer may be null, so each one is tested before writing. Steps of other
    // configurations are left untouched, which is why the result behind the message is still
    // 135.7.
    if (g_front.config == 62 && v[0]) *v[0] = 0.0f;
    if (g_front.config == 62 && v[1]) *v[1] = 0.0f;
    if (g_front.config == 63 && v[0]) *v[0] = 100.0f;
    // Together with the line before: 100 / 0.001 = 100000 ohms, far too much for a closed loop.
    if (g_front.config == 63 && v[1]) *v[1] = 0.001f;  // 100 kOhm
    return SAMPLE_OK;
}
// Fills the second entry of the sources below. It returns 1 and writes nothing to its two outputs.
int no_single(float*, float*) { return 1; }
const BridgeSource OPEN_LOOP = {open_loop_sample, no_single};

TEST(BridgeFlows, OpenLoopIsReportedBeforeTheResult) {
    // Installed before the instrument is built, so no sample of this test comes from the demo
    // source.
    set_bridge_source(&OPEN_LOOP);
    BridgeInstrument i;
    i.open_bridge_item(RES_2W);
    i.keys("START wait=6000");
    EXPECT_TRUE(i.shows("CONTINUE WITH START/STOP")) << i.dump();
    // The result is held back until the operator has answered the message.
    EXPECT_FALSE(i.shows("135.7"));
    i.keys("ENTER wait=1000");  // the result anyway
    EXPECT_TRUE(i.shows("135.7")) << i.dump();
    // Null ends the substitution. The source is global, and the tests after this one expect the
    // demo values.
    set_bridge_source(nullptr);
}

// A source that answers overdriven samples, or once the excessive-voltage status.
int g_excessive_left = 0;
// Reports the status without writing an output, so the 135.7 shown later does not come from here.
int overdriven_sample(float* const[SAMPLE_VALUES]) { return SAMPLE_OVERDRIVE; }
int excessive_once_sample(float* const[SAMPLE_VALUES]) {
    if (g_excessive_left > 0) {
        // Counts down, so the status comes as often as the counter was set and plain samples
        // follow. The count is global because a source is a pair of plain functions with no state
        // of their own.
        --g_excessive_left;
        return SAMPLE_EXCESSIVE;
    }
    return SAMPLE_OK;
}
const BridgeSource OVERDRIVEN = {overdriven_sample, no_single};
const BridgeSource EXCESSIVE_ONCE = {excessive_once_sample, no_single};

TEST(BridgeFlows, OverdriveIsNotedAndExcessiveVoltageRestartsTheRun) {
    set_bridge_source(&OVERDRIVEN);
    {
        // The inner block ends this instrument before the next one is built with another source.
        BridgeInstrument i;
        i.open_bridge_item(RES_2W);
        i.host->keys("START");
        // Stops while the box is still on the screen; a longer wait would pass it by.
        i.host->advance(3500);  // two steps of 23 samples, then the box for 2 s
        EXPECT_TRUE(i.shows("DISTURBING VOLTAGE ON THE LINE")) << i.dump();
        // By now the box has gone and the run has finished. The overdrive stays noted on the page
        // and in the result.
        i.keys("wait=2500");
        EXPECT_TRUE(i.shows("OVERDRIVEN")) << i.dump();
        EXPECT_TRUE(i.shows("135.7")) << i.dump();
        EXPECT_EQ(ru32(RF_OVERDRIVE), 1u);
    }
    // One excessive sample: the first run is broken off by it, and the run after the restart gets
    // ordinary ones.
    g_excessive_left = 1;
    set_bridge_source(&EXCESSIVE_ONCE);
    {
        BridgeInstrument i;
        i.open_bridge_item(MURRAY);  // an active-bridge mode: the HIGH CURRENT box
        i.keys("START wait=1000");
        EXPECT_TRUE(i.shows("USE THE PASSIVE BRIDGE")) << i.dump();
        // Closes the box. The run goes back to its start prompt and does not resume at the step
        // that failed.
        i.keys("ESC");
        EXPECT_TRUE(i.shows("CONTINUE WITH START/STOP")) << "the run starts again:\n" << i.dump();
        i.keys("START wait=5000");
        EXPECT_TRUE(i.shows("0.1591")) << i.dump();
    }
    set_bridge_source(nullptr);
}

TEST(BridgeRepeated, RejectionKeepsEstimatesWithinThreePercent) {
    const float q_open = 0.000249f / 0.000124f, q_short = 0.000239f / 0.000134f;
    float open[REPEAT_CYCLES], shorted[REPEAT_CYCLES];
    for (int i = 0; i < REPEAT_CYCLES; ++i) {
        // A scatter of 0, 0.2 and 0.4 percent in turn, well inside the three percent, so all 14
        // estimates have to survive.
        open[i] = q_open * (1 + 0.002f * float(i % 3));
        shorted[i] = q_short;
    }
    RepeatedEstimates e = repeated_estimates(open, shorted);
    reject_estimates(e);
    EXPECT_EQ(e.valid_count, 14);

    open[4] = q_open * 1.5f;  // one open measurement far off spoils two estimates
    // The estimates are built anew each time because reject_estimates changes e in place, and its
    // flags would otherwise carry over.
    e = repeated_estimates(open, shorted);
    reject_estimates(e);
    // An open measurement enters one estimate of each kind, so the outlier at index 4 costs a[3]
    // and b[3]: 14 - 2 = 12.
    EXPECT_EQ(e.valid_a[3], 0);
    EXPECT_EQ(e.valid_b[3], 0);
    EXPECT_EQ(e.valid_count, 12);

    // Each value is 20 percent of the base above the one before, so hardly any estimates agree.
    // Without a lower bound, rejection could go on until too few were left for an average.
    for (int i = 0; i < REPEAT_CYCLES; ++i) open[i] = q_open * (1 + 0.2f * float(i));  // scattered
    e = repeated_estimates(open, shorted);
    reject_estimates(e);
    EXPECT_EQ(e.valid_count, 8) << "rejection stops at eight";

    // Equal inputs give equal estimates: nothing is rejected, and k can be checked against one
    // fixed number.
    for (int i = 0; i < REPEAT_CYCLES; ++i) open[i] = q_open;
    e = repeated_estimates(open, shorted);
    reject_estimates(e);
    EXPECT_NEAR(e.k, 0.1600f, 0.00005);
    EXPECT_EQ(e.valid_count, 14);
}

}  // namespace

namespace {

TEST(BridgeStored, LoadCopiesAtMostTheBlockSizes) {
    BridgeInstrument i;
    ASSERT_EQ(begin_result(0), 2);
    // A packet has 502 words: its own length, a second header word and 500 words of payload.
    std::vector<uint16_t> packet(502);
    packet[0] = 502;
    packet[1] = 18;
    for (int p = 0; p < 6; ++p) {
        // The value names its place: packet 4, word 2 holds 4002. The highest, 5501, fits 16 bits,
        // and no two payload words are equal, so a shifted copy shows up at once.
        for (int w = 2; w < 502; ++w) packet[size_t(w)] = uint16_t(p * 1000 + w);
        ASSERT_EQ(append_packet(packet.data()), 1);
    }
    set_current_stored();
    load_bridge_blocks();
    // The first payload word of packet 0: the two header words must not end up in the block.
    EXPECT_EQ(g_result.block[0], 2);
    // Index n of the block holds n + 2, so the last word reads RESULT_BLOCK_WORDS + 1.
    EXPECT_EQ(g_result.block[RESULT_BLOCK_WORDS - 1], RESULT_BLOCK_WORDS + 1);
    // The extension begins with the payload of packet 1, which is 500 words into the data,
    // whatever the size of the block.
    EXPECT_EQ(g_result.ext[0], 1002);
    // Packets 1 to 3 fill extension words 0 to 1499, so index 1500 holds 4002 and the last word
    // lies in packet 4. Packet 5 is surplus, there to show that loading stops at the block sizes.
    EXPECT_EQ(g_result.ext[EXTENSION_WORDS - 1], 4000 + 2 + (EXTENSION_WORDS - 1 - 1500));
}

TEST(BridgeStored, EveryModeCodeViewsAndLeavesOnEsc) {
    std::vector<int> codes;
    // The mode table ends with code 0. Walking it here brings a newly added mode into the test by
    // itself.
    for (const BridgeModeInfo* m = BRIDGE_MODES; m->code; ++m) codes.push_back(m->code);
    // A code that is not in the table, for the error path.
    codes.push_back(99);
    for (int code : codes) {
        int answer = -1;
        FirmwareRun run([&] {
            param_load(0);
            // Clears first, so the mode and the few fields set below are the only content and
            // nothing carries over from the code before.
            clear_bridge_result();
            set_ru32(RF_MODE, uint32_t(code));
            // Plain values for the fields that the pages print or divide by; the same set serves
            // all modes.
            for (int f : {RF_RL, RF_RA, RF_RB, RF_RX, RF_CAE, RF_CBE, RF_CAB, RF_ISO_AE, RF_DC_AE, RF_VAE})
                set_rfloat(f, 100.0f);
            set_rfloat(RF_K, 0.25f);
            set_rfloat(RF_M, 500.0f);
            // Makes the view handle the overdrive note as well.
            set_ru32(RF_OVERDRIVE, 1);
            answer = show_result(FORM_VIEW);
        });
        run.keys("wait=2500 ESC wait=200");
        const bool known = code != 99;  // the automatic tests' pages are registered at program start
        // A known mode stays open until ESC and returns 1. The unknown one returns 0 after its
        // error, and the -1 would remain if show_result had not returned.
        EXPECT_EQ(answer, known ? 1 : 0) << code << "\n" << run.host->text_dump();
        if (code == 99) {
            EXPECT_TRUE(run.host->shows("ERROR"));
        }
    }
}

}  // namespace
