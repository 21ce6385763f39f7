// The multimeter through the headless host: the DMM MENU, its continuous
// displays with their keys, the CALIBRATION menu and the DMM help.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bridge/dmm.h"
#include "bridge/dmm_format.h"
#include "display/draw.h"
#include "headless/headless.h"
#include "instrument.h"
#include "host/hw.h"
#include "params/params.h"

using namespace vx;

namespace {

// The instrument booted into its DMM MENU.
struct DmmRun : Instrument {
    // Two DOWN from the top of the main menu reach the DMM item. Each test builds its own
    // instrument, so key scripts start from the open DMM MENU.
    DmmRun() : Instrument("POWER wait=3000 DOWN DOWN ENTER wait=300") {}
};

TEST(DmmMenu, MainMenuOpensTheDmmMenuAndCalOpensCalibration) {
    DmmRun r;
    EXPECT_TRUE(r.shows("DMM MENU")) << r.dump();
    EXPECT_TRUE(r.shows("PAIR CONDITION"));
    r.keys("F6");
    EXPECT_TRUE(r.shows("CALIBRATION")) << r.dump();
    EXPECT_TRUE(r.shows("SELF CALIBRATION"));
    // The display is sampled twice with no key between: after 500 the calibration is still
    // running, and after 2000 more the menu has come back by itself.
    r.keys("DOWN ENTER wait=500");
    EXPECT_TRUE(r.shows("MEASURING IN PROGRESS, PLEASE WAIT")) << r.dump();
    r.keys("wait=2000");
    EXPECT_TRUE(r.shows("SELF CALIBRATION")) << r.dump();
    r.keys("ESC");
    EXPECT_TRUE(r.shows("DMM MENU"));
    r.keys("ESC");
    EXPECT_TRUE(r.shows("MAIN MENU"));
}

// Each continuous display: item position, what it shows, its configuration lamp.
TEST(DmmContinuous, EveryDisplayShowsItsDemoValuesAndLeavesOnEscAndPower) {
    // The field downs is the number of DOWN presses from the first menu item. The loop resistance
    // row looks for its limit label, not for a reading.
    const struct {
        int downs;
        const char* title;
        const char* value;
    } cases[] = {
        {0, "AC-DC VOLTAGE BETWEEN a-b", "-50.0"},
        {1, "AC-DC CURRENT BETWEEN a-b", "456.0u"},
        {2, "LOOP RESISTANCE BETWEEN a-b", "LIMIT:"},
        {3, "INSULATION RESISTANCE BETWEEN a-b", "0.12G"},
        {4, "CAPACITANCE BETWEEN a-b", "123.0n"},
    };
    for (const auto& c : cases) {
        // Every display is left both ways, each time on a fresh instrument, because POWER leaves
        // the previous one switched off.
        for (const char* leave : {"ESC", "POWER"}) {
            DmmRun r;
            std::string down;
            for (int i = 0; i < c.downs; ++i) down += "DOWN ";
            // High sensitivity is set beforehand so that a change made by the display is visible:
            // the voltage display (downs 0) keeps it, the other four switch to noise protected.
            param_set_value(ABRIDGEMODETXT, HIGHSENSITIVITYTXT);
            r.keys(down + "ENTER wait=500");
            EXPECT_TRUE(r.shows(c.title)) << c.title << "\n" << r.dump();
            EXPECT_TRUE(r.shows(c.value)) << c.title << "\n" << r.dump();
            EXPECT_TRUE(r.shows("MEASURING IN PROGRESS")) << c.title;
            EXPECT_EQ(lamp_state(LAMP_MEAS), 1) << c.title;
            EXPECT_EQ(param_value(ABRIDGEMODETXT), c.downs == 0 ? HIGHSENSITIVITYTXT : NOISEPROTECTEDTXT)
                << c.title;
            r.keys(leave);
            EXPECT_EQ(lamp_state(LAMP_MEAS), 0) << c.title;
            // ESC goes back to the menu, while POWER switches off. Searching with rfind from
            // position 0 can match only at the start, so a result of 0 means the state line begins
            // with "power=0".
            if (std::string(leave) == "ESC")
                EXPECT_TRUE(r.shows("DMM MENU")) << c.title << "\n" << r.dump();
            else
                EXPECT_EQ(r.host->state_line().rfind("power=0", 0), 0u) << r.host->state_line();
        }
    }
}

TEST(DmmContinuous, StartStopPausesAndResumes) {
    DmmRun r;
    // Measuring starts on entry without a key, so the first START pauses it and puts the lamp out.
    r.keys("ENTER wait=500 START");
    EXPECT_TRUE(r.shows("START THE MEASUREMENT WITH START/STOP")) << r.dump();
    EXPECT_FALSE(r.shows("MEASURING IN PROGRESS"));
    EXPECT_EQ(lamp_state(LAMP_MEAS), 0);
    r.keys("START wait=300");
    EXPECT_TRUE(r.shows("MEASURING IN PROGRESS"));
    EXPECT_EQ(lamp_state(LAMP_MEAS), 1);
    // The third START pauses again, which shows that ESC also leaves a paused display.
    r.keys("START ESC");
    EXPECT_TRUE(r.shows("DMM MENU")) << r.dump();
}

TEST(DmmContinuous, HelpShowsThePageAndComesBack) {
    DmmRun r;
    // HELP opens over the running display, and ESC then closes just the help page: the current
    // display is back with its value.
    r.keys("DOWN ENTER wait=500 HELP");
    EXPECT_TRUE(r.shows("continuously,")) << r.dump();
    r.keys("ESC wait=300");
    EXPECT_TRUE(r.shows("AC-DC CURRENT BETWEEN a-b")) << r.dump();
    EXPECT_TRUE(r.shows("456.0u"));
}

TEST(DmmContinuous, ScaleSwitchesTheVoltageBars) {
    DmmRun r;
    r.keys("ENTER wait=500");
    // -50 V fills 50/104 of the normal bar and 50/510 of the wide one.
    const int normal_end = 30 + 125;
    EXPECT_EQ(r.host->pixel(normal_end - 2, 108), C_DARKBLUE);
    r.keys("F2 wait=300");
    EXPECT_EQ(g_dmm.wide_scale, 1);
    EXPECT_NE(r.host->pixel(normal_end - 2, 108), C_DARKBLUE);
    EXPECT_EQ(r.host->pixel(30 + 20, 108), C_DARKBLUE);
    r.keys("F2 wait=300");
    EXPECT_EQ(g_dmm.wide_scale, 0);
}

TEST(DmmContinuous, LoopLimitTakesTenTo9999AndAnEmptyEntryKeepsIt) {
    DmmRun r;
    r.keys("DOWN DOWN ENTER wait=500");
    EXPECT_TRUE(r.shows("LIMIT:"));
    // F4 opens the entry and ENTER closes it. The 250 goes in first so that the empty entry after
    // it has a known value to keep.
    r.keys("F4 2 5 0 ENTER wait=300");
    EXPECT_EQ(g_dmm.loop_limit, 250.0f);
    r.keys("F4 ENTER wait=300");  // nothing typed: keeps 250
    EXPECT_EQ(g_dmm.loop_limit, 250.0f);
    r.keys("F4 5 ENTER wait=300");  // below 10: clamped
    EXPECT_EQ(g_dmm.loop_limit, 10.0f);
    EXPECT_FALSE(g_dmm.tone);
    r.keys("F6 wait=300");
    EXPECT_TRUE(g_dmm.tone);
    EXPECT_TRUE(r.shows("ON")) << r.dump();
    // Rl has no value in this system: the tone stays silent.
    EXPECT_NE(g_alarm_state, 10);
    r.keys("ESC");
    EXPECT_TRUE(r.shows("DMM MENU"));
}

TEST(DmmContinuous, AWarningTakesOneKeyToAcknowledgeButNeverPower) {
    DmmRun r;
    r.keys("ENTER wait=500");
    // The state is set directly, without a box on the screen. The ESC is used up clearing it to 0,
    // so the voltage display stays open.
    g_alarm_state = 400;  // as after a warning box
    r.keys("ESC wait=300");
    EXPECT_EQ(g_alarm_state, 0);
    EXPECT_TRUE(r.shows("AC-DC VOLTAGE BETWEEN a-b")) << r.dump();
    // With a warning pending again, POWER is not used up as the acknowledgement but switches off
    // at the first press.
    g_alarm_state = 800;
    r.keys("POWER wait=300");
    EXPECT_EQ(r.host->state_line().rfind("power=0", 0), 0u) << r.host->state_line();
}

TEST(DmmHelp, HelpMenuListsTheMultimeterPages) {
    DmmRun r;
    r.keys("ESC");
    // HELP MENU, then its DMM item.
    r.keys("DOWN DOWN DOWN DOWN DOWN DOWN ENTER wait=300");
    ASSERT_TRUE(r.shows("HELP MENU")) << r.dump();
    // This step depends on the HELP MENU being open, which is why the check before it is an ASSERT
    // that ends the test.
    r.keys("DOWN DOWN ENTER wait=300");
    EXPECT_TRUE(r.shows("DMM HELP")) << r.dump();
    // The page opened here contains the same word as the one HELP shows over the current display.
    // ESC goes back one level, to the list of DMM pages.
    r.keys("DOWN ENTER wait=300");
    EXPECT_TRUE(r.shows("continuously,")) << r.dump();
    r.keys("ESC");
    EXPECT_TRUE(r.shows("DMM HELP"));
}

}  // namespace
