// The VF calibration: frequency lists, the procedures against the demo
// results (every measured step reads a bad value) and against a test source
// inside the limits, the transmitter entry limits, the ways out, the balance
// backup and the self calibration of the main menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "firmware_run.h"
#include "host/hw.h"
#include "menu/firmware.h"
#include "vf/vf_calibration.h"
#include "vf/vf_demo.h"
#include "vf/vf_screen.h"
#include "vf/viewer.h"

using namespace vx;

namespace {

int list_length(const int32_t* list) {
    int n = 0;
    while (list[n] != 0) ++n;
    return n;
}

TEST(VfCalLists, LengthsOrderAndEnds) {
    struct Case {
        const char* name;
        const int32_t* list;
        int length;
        int32_t first, last;
    } cases[] = {
        {"wideband", CAL_WIDEBAND_FREQS, 47, 500, 30000000},
        {"VF", CAL_VF_FREQS, 36, 100, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = list_length(c.list);
        ASSERT_EQ(n, c.length);
        EXPECT_LE(n, CAL_ROW_WORDS);
        EXPECT_EQ(c.list[0], c.first);
        EXPECT_EQ(c.list[n - 1], c.last);
        for (int i = 1; i < n; ++i) EXPECT_LT(c.list[i - 1], c.list[i]) << i;
    }
}

// Runs a procedure variant on the firmware side and keeps its answer.
struct CalRun {
    int answer = -1;
    bool fine_after = false;
    std::unique_ptr<FirmwareRun> run;

    // setup runs on the firmware side first (the test source is set there).
    CalRun(int variant, const std::string& script, std::function<void()> setup = {}) {
        run = std::make_unique<FirmwareRun>([this, variant, setup] {
            if (setup) setup();
            set_seconds(5000);
            answer = vf_calibration(variant);
            fine_after = fine_format();
        });
        run->keys("wait=500 " + script + " wait=500");
    }
    bool shows(const std::string& s) const { return run->host->shows(s); }
    std::string dump() const { return run->host->text_dump(); }
};

TEST(VfCalProcedures, MeasuredStepsReadBadValuesAndCancelWritesNoValidity) {
    // Variant 1 skips the transmitter step; the demo's 90.00 dB negated is
    // outside the receiver limits, 52.20 dB outside the balance limits.
    struct Case {
        int variant;
        const char* to_step;
        const char* value;
    } cases[] = {
        {1, "F5 wait=300 F2", "-90.00"},
        {1, "F5 wait=300 F5 wait=300 F2", "52.20"},
        {1, "F5 wait=300 F5 wait=300 F5 wait=300 F2", "90.00"},
        {2, "F2", "52.20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to_step);
        CalRun before(c.variant, c.to_step);
        EXPECT_TRUE(before.shows("BAD VALUE")) << before.dump();
        EXPECT_TRUE(before.shows(c.value)) << before.dump();
        EXPECT_EQ(before.answer, -1);
        EXPECT_FALSE(fine_format());
        before.run->keys("F2 wait=300");  // Retry measures again
        EXPECT_TRUE(before.shows("BAD VALUE")) << before.dump();
        EXPECT_EQ(before.answer, -1);
        before.run->keys("F5 wait=300");  // CANCEL
        EXPECT_EQ(before.answer, 0) << before.dump();
        EXPECT_NE(g_vfcal.valid, CAL_MARKER);
        EXPECT_NE(g_vfcal.backup_marker, CAL_MARKER);
        EXPECT_TRUE(before.fine_after);
        if (c.variant != 2) {
            EXPECT_GE(g_vfcal.time, 5000u);
        }
    }
}

// Values inside the limits fill every row of the step at the frequency's
// index; the receiver stores the negated loss.
TEST(VfCalProcedures, MeasuredStepsStoreAcceptedValuesRowByRow) {
    struct Case {
        const char* name;
        int16_t loss;  // what the line answers as LOSS / NEXT
        const char* script;
        int16_t (*rows)[CAL_ROW_WORDS];
        int first_row, last_row;  // last_row uses the VF list
        int16_t stored;
    } cases[] = {
        {"Rx", -150, "F5 wait=300 F2 wait=500 F5 wait=300 F5 wait=300", g_vfcal.rx, 0, 4, 150},
        {"impedance", 250, "F5 wait=300 F5 wait=300 F5 wait=300 F2 wait=500 F2 wait=500", g_vfcal.impedance, 0, 1,
         250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalRun r(1, c.script, [&c] { vf_test_answer(LOSSNEXTTXT, &c.loss, 1); });
        EXPECT_TRUE(r.shows("SAVE CALIBRATION DATA")) << r.dump();
        r.run->keys("F2 wait=300");
        EXPECT_EQ(r.answer, 1) << r.dump();
        EXPECT_EQ(c.rows[c.first_row][0], c.stored);
        EXPECT_EQ(c.rows[c.first_row][46], c.stored) << "the wideband list has 47 frequencies";
        EXPECT_EQ(c.rows[c.first_row][47], 0);
        EXPECT_EQ(c.rows[c.last_row][35], c.stored) << "the VF list has 36";
        EXPECT_EQ(c.rows[c.last_row][36], 0);
    }
    EXPECT_EQ(g_vfcal.rx[1][0], 0) << "the 120 Ohm row is never filled";
}

TEST(VfCalProcedures, SkipThroughVariantOneWritesValidityAndAsksToSave) {
    CalRun r(1, "F5 wait=300 F5 wait=300 F5 wait=300 F5 wait=300");
    EXPECT_TRUE(r.shows("SAVE CALIBRATION DATA")) << r.dump();
    r.run->keys("F2 wait=300");
    EXPECT_EQ(r.answer, 1) << r.dump();
    EXPECT_EQ(g_vfcal.valid, CAL_MARKER);
    EXPECT_NE(g_vfcal.backup_marker, CAL_MARKER);
    EXPECT_GE(g_vfcal.time, 5000u);
    EXPECT_TRUE(r.fine_after);
}

TEST(VfCalProcedures, TransmitterEntryAcceptsWithinOneDb) {
    // Variant 0 starts the manual entry at once: 600 Ohm row, 100 Hz first.
    CalRun r(0, "1 0 0 ENTER wait=300");
    EXPECT_TRUE(r.shows("110  Hz")) << r.dump();
    EXPECT_FALSE(r.shows("BAD VALUE"));
    EXPECT_EQ(g_vfcal.tx[1][0], 100);
    r.run->keys("F1 5 0 ENTER wait=300");  // -0.50 at 110 Hz
    EXPECT_EQ(g_vfcal.tx[1][1], -50);
    r.run->keys("1 0 1 ENTER wait=300");
    EXPECT_TRUE(r.shows("BAD VALUE")) << r.dump();
    EXPECT_TRUE(r.shows("120  Hz"));
    EXPECT_EQ(g_vfcal.tx[1][2], 0);
    r.run->keys("F2 wait=300 9 9 ENTER wait=300");  // Retry takes the same frequency
    EXPECT_EQ(g_vfcal.tx[1][2], 99);
    EXPECT_TRUE(r.shows("130  Hz")) << r.dump();
    EXPECT_EQ(r.answer, -1);
}

TEST(VfCalProcedures, PowerCountsAsCancelButSetsTimeAndFineFormat) {
    CalRun r(0, "POWER wait=500");
    EXPECT_EQ(r.answer, 0) << r.dump();
    EXPECT_NE(g_vfcal.valid, CAL_MARKER);
    EXPECT_GE(g_vfcal.time, 5000u);
    EXPECT_TRUE(r.fine_after);
}

TEST(VfCalProcedures, AutoTransmitterStepFindsNoFarUnit) {
    CalRun r(1, "F3 wait=300");
    EXPECT_TRUE(r.shows("SLAVE NOT RESPONDING")) << r.dump();
    EXPECT_TRUE(r.shows("02:16")) << "the time left stays beside the message\n" << r.dump();
    r.run->keys("F2 wait=300");
    EXPECT_TRUE(r.shows("SLAVE NOT RESPONDING"));
    EXPECT_EQ(r.answer, -1);
    r.run->keys("F5 wait=300");
    EXPECT_EQ(r.answer, 0);
    EXPECT_NE(g_vfcal.valid, CAL_MARKER);
}

// MAIN MENU CAL, LOSS, Continue: the loop-back loss decides; the demo's 90.00 dB fails.
TEST(VfCalSelf, MainMenuCalLossAcceptsWithinPointNineNineDb) {
    struct Case {
        int16_t loss;  // VF_NO_VALUE: the built-in demo row
        const char* message;
        int16_t offset;
    } cases[] = {{VF_NO_VALUE, "SELF CALIBRATION FAILED", 0},
                 {99, "SELF CALIBRATION SUCCESSFUL", 99},
                 {-99, "SELF CALIBRATION SUCCESSFUL", -99},
                 {100, "SELF CALIBRATION FAILED", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        HeadlessHost host;
        host.start();
        std::string error;
        ASSERT_TRUE(host.keys("POWER wait=3000", &error)) << error;
        host.advance(700);
        ASSERT_TRUE(host.shows("MAIN MENU")) << host.text_dump();
        if (c.loss != VF_NO_VALUE) vf_test_answer(LOSSNEXTTXT, &c.loss, 1);
        g_vfcal.self_offset = 55;
        ASSERT_TRUE(host.keys("F6 wait=300", &error)) << error;
        host.advance(500);
        EXPECT_TRUE(host.shows("SELF CALIBRATION")) << host.text_dump();
        ASSERT_TRUE(host.keys("F2 wait=300", &error)) << error;
        host.advance(500);
        EXPECT_TRUE(host.shows("Continue")) << host.text_dump();
        EXPECT_EQ(host.pixel(80 + 30, 80 + 10), C_DARKBLUE) << "L1 of the loop-back cable is drawn";
        EXPECT_EQ(host.pixel(80 + 30, 80 + 40), C_DARKBLUE) << "L2 of the loop-back cable is drawn";
        ASSERT_TRUE(host.keys("F2 wait=500", &error)) << error;
        host.advance(800);
        EXPECT_TRUE(host.shows(c.message)) << host.text_dump();
        EXPECT_EQ(g_vfcal.self_offset, c.offset);
        EXPECT_TRUE(fine_format());
        ASSERT_TRUE(host.keys("ESC wait=300 ESC wait=300", &error)) << error;
        host.advance(500);
        EXPECT_TRUE(host.shows("MAIN MENU")) << host.text_dump();
        host.keys("POWER", &error);
        host.advance(1500);
    }
}

// Variant 2 with a balance inside its limits: the step completes, the backup
// is made, and the VF screen entry puts it back over a spoiled table unless
// the backup itself was spoiled.
TEST(VfCalBackup, VariantTwoBacksUpTheBalanceTableAndVfEntryRestoresIt) {
    struct Case {
        const char* name;
        bool spoil_backup;
        int16_t expected;  // balance[0][0] after the VF screen entry
    } cases[] = {{"intact backup", false, 120}, {"backup changed", true, -77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int answer = -1;
        bool calibrated = false;
        HeadlessOptions options;
        options.firmware = [&] {
            if (!calibrated) {
                calibrated = true;
                display_start();
                // The first reading is out of limits: Retry measures the same frequency again.
                const int16_t balance[] = {6000, 120};
                vf_test_answer(BALANCETXT, balance, 2);
                answer = vf_calibration(2);
            }
            firmware_main();
        };
        HeadlessHost host(options);
        host.start();
        std::string error;
        ASSERT_TRUE(host.keys("POWER wait=500", &error)) << error;
        host.advance(500);
        EXPECT_EQ(host.pixel(72 + 30, 80 + 10), C_DARKBLUE) << "the shorted cable at L1 is drawn";
        ASSERT_TRUE(host.keys("F2 wait=500", &error)) << error;
        host.advance(500);
        EXPECT_TRUE(host.shows("BAD VALUE")) << host.text_dump();
        EXPECT_TRUE(host.shows("60.00")) << host.text_dump();
        ASSERT_TRUE(host.keys("F2 wait=2000", &error)) << error;
        host.advance(4000);
        ASSERT_EQ(answer, 1) << host.text_dump();
        EXPECT_EQ(g_vfcal.valid, CAL_MARKER);
        EXPECT_EQ(g_vfcal.backup_marker, CAL_MARKER);
        EXPECT_EQ(g_vfcal.backup_sum, calibration_backup_sum());
        // Rows 100, 135, 150 (wideband list) and 600 Ohm (VF list); the 120 Ohm row stays empty.
        for (int row : {0, 2, 3}) {
            EXPECT_EQ(g_vfcal.balance[row][0], 120) << row;
            EXPECT_EQ(g_vfcal.balance[row][46], 120) << row;
            EXPECT_EQ(g_vfcal.balance[row][47], 0) << row;
        }
        EXPECT_EQ(g_vfcal.balance[1][0], 0);
        EXPECT_EQ(g_vfcal.balance[4][35], 120);
        EXPECT_EQ(g_vfcal.balance[4][36], 0);
        EXPECT_TRUE(fine_format());

        ASSERT_TRUE(host.shows("MAIN MENU")) << host.text_dump();
        g_vfcal.balance[0][0] = -77;
        if (c.spoil_backup) g_vfcal.balance_backup[2][5] = 121;
        ASSERT_TRUE(host.keys("ENTER wait=500 DOWN wait=200 ENTER wait=1000", &error)) << error;
        host.advance(500);
        ASSERT_FALSE(host.shows("SINGLE END MANUAL MODES")) << host.text_dump();
        ASSERT_TRUE(host.shows("SELECTIVE RECEIVER")) << host.text_dump();
        EXPECT_EQ(g_vfcal.balance[0][0], c.expected);
        EXPECT_EQ(g_vfcal.valid, CAL_MARKER);
        host.keys("POWER", &error);
        host.advance(1500);
    }
}

}  // namespace
