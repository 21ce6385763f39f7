// The automatic bridge tests, AC-DC MEASUREMENT, the calibration of the test
// leads and the multimeter block, run through the headless host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bridge/auto_calc.h"
#include "bridge/auto_tests.h"
#include "bridge/bridge_eval.h"
#include "bridge/bridge_result.h"
#include "firmware_run.h"
#include "headless/headless.h"
#include "host/lcd.h"
#include "instrument.h"
#include "params/params.h"

using namespace vx;

namespace {

// The instrument booted into its DMM MENU.
struct Dmm : Instrument {
    // Boots and walks the menu by key counts, so a changed order of the menu items breaks every
    // test built on it.
    Dmm() : Instrument("POWER wait=3000 DOWN DOWN ENTER wait=300") {}
};

TEST(BridgeAutoFlows, QuickTestRunsItsTenStepsToTheResultPage) {
    Dmm d;
    d.keys("DOWN DOWN DOWN DOWN DOWN ENTER wait=300");
    EXPECT_TRUE(d.shows("START THE MEASUREMENT WITH START/STOP")) << d.dump();
    d.keys("START wait=90000");
    for (const char* s : {" 0.3G", "72.00n", "96.00n", "CaE<CbE", "0.990", "2.0%"})
        EXPECT_TRUE(d.shows(s)) << s << "\n" << d.dump();
    // The page checks above do not cover Cm, so it is read from the result block. It equals what
    // mutual_capacitance gives in its own test for the same 72 nF and 96 nF line.
    EXPECT_NEAR(rfloat(RF_AUTO_CM), 48e-9f, 1e-12f);
    d.keys("ESC wait=300 F5 wait=300");  // the save warning: NO keeps the result
    EXPECT_TRUE(d.shows("CaE<CbE")) << d.dump();
    // F2 accepts the loss of the unsaved result and leaves, where F5 stayed on the page.
    d.keys("ESC wait=300 F2 wait=300");
    EXPECT_TRUE(d.shows("DMM MENU")) << d.dump();
}

TEST(BridgeAutoFlows, QualityTestAsksToJoinTheFarEndsAndEvaluatesTheLoop) {
    Dmm d;
    // This START runs only the part with open far ends. The test then halts until the wires are
    // joined, and the second START measures the loop.
    d.keys("DOWN DOWN DOWN DOWN DOWN DOWN ENTER wait=300 START wait=100000");
    EXPECT_TRUE(d.shows("CONTINUE WITH START/STOP")) << d.dump();
    EXPECT_TRUE(d.shows("JOIN THE FAR ENDINGS"));
    d.keys("START wait=60000");
    for (const char* s : {"1.366k", "685.9 ", "679.7 ", "6.175 ", "0.9%"})
        EXPECT_TRUE(d.shows(s)) << s << "\n" << d.dump();
    d.keys("POWER wait=500");
    EXPECT_TRUE(d.off()) << d.host->state_line();
}

TEST(BridgeAutoFlows, PairConditionInAutoRunsTwoPassesAndCorrectsTheLoop) {
    Dmm d;
    d.keys("UP ENTER wait=300");
    EXPECT_TRUE(d.shows("AUTO")) << d.dump();
    d.keys("START wait=120000");
    // The corrected value, 681.75; the measured wires are 677.5 and 680, so this text proves that
    // the leakage correction ran.
    EXPECT_TRUE(d.shows("681.7 ")) << d.dump();
    EXPECT_TRUE(d.shows("Fab"));
    // The remote unit is named once, inside its own box, whose frame stays whole.
    int names = 0;
    for (const TextRun& t : d.host->text()) {
        if (t.text.find("KIRNO") == std::string::npos) continue;
        ++names;
        // The bounds are strict because 252 and 305 are the frame's columns and 33 and 87 its
        // rows: a name touching the frame would overwrite it.
        EXPECT_TRUE(t.x > 252 && t.x + t.width < 305 && t.y > 33 && t.y < 87) << t.x << "," << t.y;
    }
    EXPECT_EQ(names, 1) << d.dump();
    // Reads the rightmost frame column pixel by pixel; text running over the edge would leave gaps
    // in it.
    for (int y = 33; y < 88; ++y) EXPECT_EQ(lcd_read_pixel(305, y, 0), 1) << "right frame, y " << y;
    // AUTO: ten records of the first pass, then the fifteen of the second.
    StepRecord r{};
    // Index 10 is the first record of the second pass, so its step number is back at 0.
    ext_read(STEP_RECORDS_OFFSET + 10 * int(sizeof r), &r, int(sizeof r));
    EXPECT_EQ(r.step, 0u);
    // The low three bits hold the sensitivity that the pass ran with; the rest of the word is
    // masked off.
    EXPECT_EQ(r.sensitivity & 7u, 4u);
    ext_read(STEP_RECORDS_OFFSET + 24 * int(sizeof r), &r, int(sizeof r));
    EXPECT_EQ(r.step, 14u);
    // Index 25 lies just past the 10 + 15 records, where a zero configuration ends the list.
    ext_read(STEP_RECORDS_OFFSET + 25 * int(sizeof r), &r, int(sizeof r));
    EXPECT_EQ(r.config, 0u);
    EXPECT_EQ(xu32(XF_FORMAT), 1u);
    EXPECT_EQ(param_value(ABRIDGEMODETXT), NOISEPROTECTEDTXT);
    d.keys("ESC wait=300 F2 wait=300");
    EXPECT_TRUE(d.shows("DMM MENU")) << d.dump();
}

TEST(BridgeAutoFlows, PairConditionWithoutSlaveTypeOnlyShowsItsMessage) {
    Dmm d;
    param_set_value(SLAVETYPETXT, NONETXT);  // behind validation's back: KIRNO is the only option
    d.keys("UP ENTER wait=300");
    EXPECT_TRUE(d.shows("NO LOOP CLOSING UNIT: SLAVE TYPE IS NONE")) << d.dump();
    // START must not begin a run here: the message has to stay.
    d.keys("START wait=300");
    EXPECT_TRUE(d.shows("NO LOOP CLOSING UNIT: SLAVE TYPE IS NONE"));
    d.keys("ESC wait=300");
    EXPECT_TRUE(d.shows("DMM MENU")) << d.dump();
}

TEST(BridgeAutoFlows, CalibrationOfTestLeadsSetsTheLeadsAndLeavesOnEscAndPower) {
    Dmm d;
    d.keys("F6 ENTER wait=300 START wait=60000");
    EXPECT_TRUE(d.shows("100.0m")) << d.dump();
    EXPECT_TRUE(d.shows("300.0m"));
    // The same leads the page prints in thousandths: 0.1 appears as 100.0m and 0.3 as 300.0m.
    EXPECT_FLOAT_EQ(g_leads.la, 0.1f);
    EXPECT_FLOAT_EQ(g_leads.lb, 0.2f);
    EXPECT_FLOAT_EQ(g_leads.le, 0.3f);
    d.keys("POWER wait=500");
    EXPECT_TRUE(d.off()) << d.host->state_line();
}

TEST(BridgeAutoFlows, AcDcMeasurementShowsThePairsAndTheirAutoPage) {
    Dmm d;
    d.keys("ESC DOWN DOWN ENTER wait=300 ENTER wait=1000");
    EXPECT_TRUE(d.shows("VOLTAGE BETWEEN a-b")) << d.dump();
    EXPECT_TRUE(d.shows("-1.0")) << d.dump();
    // F5 goes from a-b straight to b-E, as the reading of -3.0 confirms; -2.0 belongs to the pair
    // in between.
    d.keys("F5 wait=1000");
    EXPECT_TRUE(d.shows("VOLTAGE BETWEEN b-E")) << d.dump();
    EXPECT_TRUE(d.shows("-3.0")) << d.dump();
    // F6 opens the page that holds all three pairs together, with SAVE offered.
    d.keys("F6 wait=1500");
    for (const char* s : {"-1.0", "-2.0", "-3.0", "SAVE"}) EXPECT_TRUE(d.shows(s)) << s << "\n" << d.dump();
    d.keys("ESC wait=300");
    EXPECT_TRUE(d.shows("BRIDGE")) << d.dump();
}

TEST(BridgeAutoFlows, MultimeterBlockAsksAfterAFailedVoltageLimit) {
    // Declared before the run that captures it by reference, so it outlives the run. The -1
    // remains if dmm_line_test does not return.
    int answer = -1;
    FirmwareRun run([&] {
        param_load(1);
        answer = dmm_line_test();
    });
    run.keys("wait=3000");
    // b-E 3.0 V is above MAX DC VOLTAGE 2.0 V.
    EXPECT_TRUE(run.host->shows("LINE VOLTAGE IS OVER THE LIMIT")) << run.host->text_dump();
    EXPECT_TRUE(run.host->shows(" *"));
    // F2 goes on despite the failed limit; the remaining tests then finish and the answer is 0.
    run.keys("F2 wait=30000");
    EXPECT_TRUE(run.returned) << run.host->text_dump();
    EXPECT_EQ(answer, 0);
    EXPECT_NEAR(rfloat(RF_AUTO_CM), 18.425e-9f, 1e-12f);

    // The same run again with the other reply: F5 breaks off at the failed limit, and the caller
    // sees 1 in place of 0.
    int stopped = -1;
    FirmwareRun no([&] {
        param_load(1);
        stopped = dmm_line_test();
    });
    no.keys("wait=3000 F5 wait=500");
    EXPECT_EQ(stopped, 1);
}

}  // namespace
