// The bridge front end, the demo source and the measure step, the value
// formats and the evaluation of bridge results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge_eval.h"
#include "bridge/bridge_format.h"
#include "bridge/bridge_frontend.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_modes.h"
#include "bridge/dmm_format.h"
#include "bridge/bridge_result.h"
#include "firmware_run.h"
#include "text_screen.h"
#include "display/draw.h"
#include "host/readback.h"
#include "host/hw.h"
#include "host/keyring.h"

using namespace vx;

namespace {

// A source for the tests: answers the statuses of its script in turn (1 after
// the end) and writes value + call number to every output it is given.
struct ScriptedSource {
    // One status is used per call, in call order; a test that lists none gets 1 from the first
    // call on.
    std::vector<int> statuses;
    int calls = 0;
    float value = 10.0f;
};
// This is a global because a BridgeSource is built from plain functions, which cannot carry a
// script of their own.
ScriptedSource g_src;

// The status is picked before the counter moves and the value after it, so the first call returns
// statuses[0] and writes 11 with the default value of 10. A test can therefore work out from an
// average which calls went into it.
int scripted_sample(float* const v[SAMPLE_VALUES]) {
    const int status = g_src.calls < int(g_src.statuses.size()) ? g_src.statuses[size_t(g_src.calls)] : 1;
    ++g_src.calls;
    for (int i = 0; i < SAMPLE_VALUES; ++i)
        if (v[i]) *v[i] = g_src.value + float(g_src.calls);
    return status;
}
int scripted_single(float*, float*) { return 1; }
const BridgeSource SCRIPTED = {scripted_sample, scripted_single};

// Tests declare the guard ahead of their FirmwareRun. Locals are destroyed in reverse order, so
// the run is gone before the scripted source is taken out.
struct SourceGuard {
    explicit SourceGuard(std::vector<int> statuses = {}) {
        // Replacing the whole struct also sets calls back to 0; otherwise the next guard would
        // start in the middle of its script.
        g_src = ScriptedSource{std::move(statuses)};
        set_bridge_source(&SCRIPTED);
    }
    ~SourceGuard() { set_bridge_source(nullptr); }
};

TEST(BridgeMeasure, SampleCountsBySizeAndMode) {
    // The first two columns are what the caller asks for, the last two what the step makes of it.
    // In mode 105 a count of 80 becomes 3 samples and 40 becomes 1. Mode 112 takes 1 sample even
    // for 80 and cuts a skip of 20 to 5, while mode 110 raises a count of 2 to 20. A count of 0
    // still gives one sample.
    struct Case { int count, skip, mode, samples, skipped; } cases[] = {
        {80, 20, 105, 3, 20}, {20, 20, 105, 3, 20}, {40, 20, 105, 1, 20}, {2, 2, 105, 2, 2},
        {80, 20, 112, 1, 5},  {80, 20, 120, 1, 5},  {10, 10, 102, 1, 2},  {2, 2, 110, 20, 2},
        {1, 0, 107, 1, 0},    {0, 0, 105, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(samples_for(c.count, c.mode), c.samples) << c.count << " in " << c.mode;
        EXPECT_EQ(skip_for(c.skip, c.mode), c.skipped) << c.skip << " in " << c.mode;
    }
}

TEST(BridgeMeasure, StepSkipsThenAveragesAndLightsTheLampWhileSelected) {
    SourceGuard guard;
    int status = 0, samples = 0, lamp_after = -1;
    float v0 = 0, v1 = 0;
    FirmwareRun run([&] {
        g_run.mode = 105;
        // Entries left out of the initialiser are null, so just two channels have somewhere to put
        // their average.
        float* const out[AVG_CHANNELS] = {&v0, &v1};
        status = measure(false, 62, 80, 20, out, &samples);
        lamp_after = lamp_state(LAMP_MEAS);
    });
    run.host->advance(5000);
    EXPECT_EQ(status, SAMPLE_OK);
    EXPECT_EQ(g_src.calls, 23);  // 20 skipped, 3 averaged
    EXPECT_EQ(samples, 3);
    // The scripted values make the skip visible: calls 21 to 23 average to 32, whereas averaging
    // all 23 calls would give 22.
    EXPECT_FLOAT_EQ(v0, 10.0f + (21 + 22 + 23) / 3.0f);
    EXPECT_EQ(lamp_after, 1);  // select lit it; only release puts it out
    EXPECT_EQ(g_front.config, 62);
}

TEST(BridgeMeasure, RingWrapsAfterAHundredAndCountsOverdrive) {
    // Six steps of 20 samples make 120 calls, so the script of 130 does not run out.
    std::vector<int> statuses(130, 1);
    statuses[0] = 2;     // replaced when the ring wraps
    statuses[100] = 2;  // stays
    SourceGuard guard(statuses);
    int samples = 0;
    float overdriven = 0, v0 = 0;
    FirmwareRun run([&] {
        g_run.mode = 110;  // 20 samples a step
        g_run.overdrive = false;
        float* const out[AVG_CHANNELS] = {&v0};
        // The first step passes false and the later ones true, which lets the samples of all six
        // steps gather in one ring.
        for (int step = 0; step < 6; ++step) measure(step > 0, 61, 2, 0, out, &samples, &overdriven);
    });
    run.host->advance(10000);  // a sample waits for the next tick
    EXPECT_TRUE(g_avg.wrapped);
    // After 120 samples in a ring of 100, fill is the place reached in the second round. The
    // number of samples held is reported separately, as 100.
    EXPECT_EQ(g_avg.fill, 20);
    EXPECT_EQ(samples, 100);
    // Index 0 of the script is call 1, which call 101 overwrites; index 100 is call 101 itself. So
    // one of the two overdriven samples is left.
    EXPECT_FLOAT_EQ(overdriven, 1.0f);
    EXPECT_TRUE(g_run.overdrive);
    EXPECT_FLOAT_EQ(v0, 10.0f + (21 + 120) / 2.0f);  // calls 21..120 are in the ring
}

TEST(BridgeMeasure, KeysAndExcessiveVoltageStopTheStep) {
    // The key rows answer 0 fifty times before the first 1, so that the key decides how the step
    // ends. The other rows end by status 3, and the text of the box depends on the mode: 112
    // points to the passive bridge.
    struct Case { int host_key; std::vector<int> statuses; int mode; int expect; const char* box; } cases[] = {
        {25, std::vector<int>(50, 0), 105, STEP_ESC, nullptr},
        {27, std::vector<int>(50, 0), 105, STEP_RESTART, nullptr},
        {0, {1, 3}, 105, STEP_ESC, "EXCESSIVE VOLTAGE OR CURRENT ON THE LINE"},
        {0, {3}, 112, STEP_ESC, "USE THE PASSIVE BRIDGE"},
    };
    for (const Case& c : cases) {
        SourceGuard guard(c.statuses);
        int status = 0;
        bool box_shown = false;
        FirmwareRun run([&] {
            g_run.mode = c.mode;
            float v = 0;
            // The key is queued before the step starts, so it is already waiting when the step
            // looks for one.
            if (c.host_key) push_key(c.host_key);
            status = measure3(false, 62, 2, 0, &v);
        });
        if (c.box) {
            // No advance is needed here: the body has run as far as the box by the time the run is
            // constructed.
            box_shown = run.host->shows(c.box);
            EXPECT_EQ(status, 0) << "the box waits for ESC";
            run.keys("ESC");
        }
        EXPECT_EQ(status, c.expect) << c.mode << " key " << c.host_key;
        if (c.box) {
            EXPECT_TRUE(box_shown) << c.box;
        }
        // A key ends the step with the circuit still selected, so the lamp stays lit; the box path
        // has let go of the circuit first.
        EXPECT_EQ(lamp_state(LAMP_MEAS), c.box ? 0 : 1) << "the box releases the circuit";
    }
}

TEST(BridgeDemoSource, AnswersByModeAndConfiguration) {
    // A 7 in a row stands for an output the demo source does not write. Mode 108 with
    // configuration 71 fills the first and third output and leaves the one between them alone.
    struct Case { int mode, config; float v0, v1, v2; } cases[] = {
        {112, 62, -1.24274e-05f, -2.3468e-09f, 7.0f},
        {120, 63, 0.0884898f, 0.000371391f, 7.0f},
        {113, 60, 21.1757f, 0.000211473f, 7.0f},
        {113, 54, 2.4757f, 0.000239021f, 0.000124437f},
        {108, 71, -1.24274e-05f, 7.0f, -2.3468e-09f},
        {105, 62, 7.0f, 7.0f, 7.0f},  // not in the table: the outputs keep their values
    };
    for (const Case& c : cases) {
        float v[3] = {7, 7, 7};
        FirmwareRun run([&] {
            // Both copies of the mode are set: the step tests above set g_run.mode, while the
            // pacing test below sets g_front.mode.
            g_run.mode = c.mode;
            g_front.mode = c.mode;
            measure3(false, c.config, 80, 20, &v[0], &v[1], &v[2]);
        });
        run.host->advance(3000);
        EXPECT_FLOAT_EQ(v[0], c.v0) << c.mode << "/" << c.config;
        EXPECT_FLOAT_EQ(v[1], c.v1) << c.mode << "/" << c.config;
        EXPECT_FLOAT_EQ(v[2], c.v2) << c.mode << "/" << c.config;
    }
}

TEST(BridgeDemoSource, QuickTestWaitsAndSingleSamplesArePaced) {
    uint32_t waited = 0;
    std::vector<int> answers;
    float dc = 0, ac = 0;
    FirmwareRun run([&] {
        g_front.mode = 102;
        frontend_select(3);
        // The clock is read after the selection, so the 30 ticks belong to the sample alone.
        const uint32_t t0 = ticks();
        float v0 = 0, v1 = 0;
        float* const v[SAMPLE_VALUES] = {&v0, &v1};
        frontend_sample(v);
        waited = ticks() - t0;
        g_front.mode = 11;
        frontend_select(2);
        for (int i = 0; i < 3; ++i) answers.push_back(frontend_single_sample(&dc, &ac));
        // The loop ends at the first non-zero answer, so dc and ac are checked after a reading has
        // been delivered.
        while (!frontend_single_sample(&dc, &ac)) {
        }
    });
    EXPECT_GE(waited, 30u);
    EXPECT_EQ(answers[0], 0);  // fewer than 10 ticks since the selection
    EXPECT_FLOAT_EQ(dc, -1.0f);
    EXPECT_FLOAT_EQ(ac, 0.5f);
}

TEST(BridgeFrontEnd, DischargeWaitsThousandthsAndReleases) {
    // An argument of 300 must be over within 5 ticks, which it could not be if it counted whole
    // ticks. Zero and a negative number must return just as soon, and still release the circuit.
    struct Case { int n; uint32_t min_ticks, max_ticks; } cases[] = {{300, 0, 5}, {0, 0, 5}, {-5, 0, 5}};
    for (const Case& c : cases) {
        // The starting values lie outside what is accepted, so a body that never ran fails the
        // checks.
        uint32_t took = 99;
        int lamp = -1;
        FirmwareRun run([&] {
            const uint32_t t0 = tick_counter();
            discharge(c.n);
            took = tick_counter() - t0;
            lamp = lamp_state(LAMP_MEAS);
        });
        EXPECT_LE(took, c.max_ticks) << c.n;
        EXPECT_EQ(lamp, 0) << c.n;
        EXPECT_EQ(g_front.config, 0) << c.n;
    }
}

TEST(BridgeModes, TitlesOptionsAndConfigurationNames) {
    EXPECT_EQ(bridge_mode_title(112), FAULTMURRAYTXT);
    EXPECT_EQ(bridge_mode_title(99), ERRORTXT);
    EXPECT_EQ(bridge_measmode(105), ACTIVERES2WIRETXT);
    EXPECT_EQ(bridge_mode_of_measmode(ACTIVEACCUTTXT), 117);
    // A text that names no bridge mode gives 0, which callers can tell from a real mode number.
    EXPECT_EQ(bridge_mode_of_measmode(TDRTXT), 0);
    EXPECT_EQ(config_name(22), BMEAS_SABE_TXT);
    EXPECT_EQ(config_name(76), BMEAS_E_B_HA_TXT);
    EXPECT_EQ(config_name(88), BMEAS_EA_B_HA_TXT);
    EXPECT_EQ(config_name(100), ANONYM_TXT);
    EXPECT_EQ(config_name(0), 0u);
}

TEST(BridgeFormat, EngineeringFormats) {
    // The first group reads like three decimals cut to five characters: 21.138 ends as 21.13,
    // while 1365.7 becomes 1.3657 and rounds to 1.366. A minus sign does not count towards the
    // five. Without a prefix a blank takes its place, except after zero, and 2e-13 falls back to
    // an exponent. The two-digit form already changes to G at 1.23e8.
    struct Case { float v; int width, precision; bool two_digit; const char* text; } cases[] = {
        {21.138f, 4, 3, false, "21.13 "},     {1365.7f, 4, 3, false, "1.366k"},
        {123e-9f, 4, 3, false, "123.0n"},     {1.5e6f, 4, 3, false, "1.500M"},
        {0.0f, 4, 3, false, "0.000"},         {1.2345e-7f, 4, 3, false, "123.4n"},
        {-2.5f, 4, 3, false, "-2.500 "},      {2e-13f, 4, 3, false, "2.000e-13"},
        {2.99e8f, 2, 0, true, " 0.3G"},       {1.23e8f, 2, 0, true, "0.12G"},
        {5.0f, 2, 0, true, "  5.0 "},         {3.01e8f, 2, 0, true, " 0.3G"},
    };
    for (const Case& c : cases) {
        char text[ENG_TEXT];
        if (c.two_digit)
            eng_format2(text, sizeof text, c.v, c.width);
        else
            eng_format(text, sizeof text, c.v, c.width, c.precision);
        EXPECT_STREQ(text, c.text) << c.v;
    }
    char tiny[4];
    eng_format(tiny, sizeof tiny, 1365.7f, 4, 3);  // cut, never overflowing
    EXPECT_STREQ(tiny, "1.3");
}

// ---- evaluation ---------------------------------------------------------------

struct EvalCase {
    int mode;
    float rl, k;
    bool remote;
    BridgeLeads leads;
};

// The block is cleared first, so a field that a case does not set has no value instead of one from
// the case before.
void prepare(const EvalCase& c) {
    clear_bridge_result();
    g_leads = c.leads;
    set_ru32(RF_MODE, uint32_t(c.mode));
    set_ru32(RF_REMOTE_KIND, c.remote ? REMOTE_KIRNO : 0);
    set_rfloat(RF_RL, c.rl);
    set_rfloat(RF_K, c.k);
}

// The loop loses two leads of 0.15, so 136.0 becomes 135.7. A remote unit takes off another 2 x
// 0.063, which gives 135.574.
constexpr BridgeLeads DEFAULT_LEADS = {0.15f, 0.15f, 0.15f, 0.063f, 0.063f, 0.063f};
// The first two leads again add up to 0.3, so the loop result matches the default leads. The
// difference shows in the fault: the first lead is 0.05 smaller and Rx rises from 21.138 to
// 21.188.
constexpr BridgeLeads CALIBRATED = {0.1f, 0.2f, 0.3f, 0.063f, 0.063f, 0.063f};

TEST(BridgeEvaluation, LeadCorrectionsAndFaultRatios) {
    struct Case { EvalCase in; float rl, ra, k, rx; } cases[] = {
        {{105, 136.0f, NO_VALUE, false, DEFAULT_LEADS}, 135.7f, 67.85f, NO_VALUE, NO_VALUE},
        {{105, 136.0f, NO_VALUE, true, DEFAULT_LEADS}, 135.574f, 67.787f, NO_VALUE, NO_VALUE},
        {{112, 266.0f, 0.16f, false, DEFAULT_LEADS}, 265.7f, 132.85f, 0.1591f, 21.138f},
        {{112, 266.0f, 0.16f, true, DEFAULT_LEADS}, 265.574f, 132.787f, 0.1592f, 21.139f},
        {{112, 266.0f, 0.16f, false, CALIBRATED}, 265.7f, 132.85f, 0.1595f, 21.188f},
        {{113, 266.0f, 0.0f, false, DEFAULT_LEADS}, 265.7f, 132.85f, NO_VALUE, NO_VALUE},
        {{112, 0.0f, 0.16f, false, DEFAULT_LEADS}, 0.0f, 0.0f, NO_VALUE, NO_VALUE},
    };
    for (const Case& c : cases) {
        prepare(c.in);
        evaluate_result();
        const std::string row = std::to_string(c.in.mode) + " Rl " + std::to_string(c.in.rl);
        EXPECT_NEAR(rfloat(RF_RL), c.rl, 0.001) << row;
        EXPECT_NEAR(rfloat(RF_RA), c.ra, 0.001) << row;
        // Both wires are compared with the same number, because these modes split the corrected
        // loop in half.
        EXPECT_NEAR(rfloat(RF_RB), c.ra, 0.001) << row;
        if (has_value(c.k)) {
            EXPECT_NEAR(rfloat(RF_K), c.k, 0.00005) << row;
            EXPECT_NEAR(rfloat(RF_RX), c.rx, 0.002) << row;
        } else {
            // Mode 105 may keep something in RF_K; in the fault modes a ratio of 0 or a loop of 0
            // must leave it without a value.
            EXPECT_FALSE(has_value(rfloat(RF_K)) && result_mode() != 105) << row;
            EXPECT_FALSE(has_value(rfloat(RF_RX))) << row;
        }
    }
}

TEST(BridgeEvaluation, QualityTestSplitsTheLoopByItsRatio) {
    prepare({103, 1366.0f, 0.991f, false, DEFAULT_LEADS});
    evaluate_result();
    EXPECT_NEAR(rfloat(RF_RL), 1365.7f, 0.001);
    EXPECT_NEAR(rfloat(RF_RA), 685.94f, 0.005);
    // The ratio is Rb to Ra, so Ra is 1365.7 / 1.991 = 685.94 and Rb is the remaining 679.76.
    EXPECT_NEAR(rfloat(RF_RB), 679.76f, 0.005);
    EXPECT_NEAR(rfloat(RF_DR), 6.17f, 0.005);
}

TEST(BridgeEvaluation, WithoutCurrentRatioTheDemoValuesStand) {
    prepare({106, 237.6f, NO_VALUE, false, DEFAULT_LEADS});
    set_rfloat(RF_RA, 118.7f);
    set_rfloat(RF_RB, 118.9f);
    set_rfloat(RF_RE, 17.8f);
    evaluate_result();
    // The loop stays at 237.6: the 0.3 for the leads is not taken off, and the wires still add up
    // to it.
    EXPECT_FLOAT_EQ(rfloat(RF_RL), 237.6f);
    EXPECT_FLOAT_EQ(rfloat(RF_RA), 118.7f);
    EXPECT_FLOAT_EQ(rfloat(RF_RE), 17.8f);
}

TEST(BridgeEvaluation, KupfmullerRatios) {
    // The quotients come to about 2.008 and 1.784. The second form of the ratio is then 1 - 0.888,
    // or about 0.112, against 0.16 for the first.
    const float q_open = 0.000249f / 0.000124f, q_short = 0.000239f / 0.000134f;
    EXPECT_NEAR(kupfmuller_ratio(q_open, q_short, false), 0.1600f, 0.00005);
    EXPECT_NEAR(kupfmuller_ratio(q_open, q_short, true), 1 - q_short / q_open, 1e-6);
    EXPECT_FALSE(has_value(kupfmuller_ratio(1.0f, 0.5f, false)));  // q_open 1: no denominator
    EXPECT_FALSE(has_value(kupfmuller_ratio(NO_VALUE, 0.5f, true)));
}

TEST(BridgeEvaluation, CapacitanceBalanceAndInterruption) {
    clear_bridge_result();
    set_rfloat(RF_CAE, 310e-9f);
    set_rfloat(RF_CBE, 305e-9f);
    capacitance_balance_eval();
    EXPECT_NEAR(rfloat(RF_DC), 5e-9f, 1e-12);
    EXPECT_NEAR(rfloat(RF_CRATIO), 0.9839f, 0.00005);
    // The unbalance is a percentage of the mean of both wires: 5 / 307.5 = 1.626 %. The ratio
    // above it is the smaller over the larger, 305 / 310.
    EXPECT_NEAR(rfloat(RF_UNBALANCE), 1.626f, 0.0005);

    clear_bridge_result();
    set_rfloat(RF_CAE, 160e-9f);
    set_rfloat(RF_CBE, 152e-9f);
    interruption_eval();
    // Wire b has the smaller capacitance to ground, 152 against 160 nF, so it is reported as the
    // broken one.
    EXPECT_EQ(ru32(RF_FAULTY_WIRE), 1u);
    EXPECT_NEAR(rfloat(RF_CRATIO), 0.95f, 1e-6);
}

TEST(BridgeResult, ClearedFieldsHaveNoValueAndAccessorsStayInTheBlock) {
    clear_bridge_result();
    EXPECT_FALSE(has_value(rfloat(RF_RL)));
    EXPECT_FALSE(has_value(step_value(0, 0)));
    EXPECT_EQ(xu32(XF_FORMAT), 2u);
    // Offsets count bytes and a block word has two of them, so this is the first offset behind the
    // block.
    EXPECT_FALSE(has_value(rfloat(RESULT_BLOCK_WORDS * 2)));
    set_rfloat(RESULT_BLOCK_WORDS * 2 - 2, 1.0f);  // would cross the end: ignored
    set_ru32(-4, 7);
    EXPECT_EQ(step_offset(STEP_SLOTS, 0), -1);
    EXPECT_FALSE(has_value(quotient(1.0f, 0.0f)));
    // The quotient is too large for a float, and the resulting infinity counts as no value.
    EXPECT_FALSE(has_value(quotient(3e38f, 1e-30f)));
}

}  // namespace

namespace {

class BridgeFormatScreen : public TextScreen {};

TEST_F(BridgeFormatScreen, LimitMarkTakesThePlaceOfTheEqualsSign) {
    vx::clear_screen();
    label_equals(250, 142, RlTXT);
    EXPECT_EQ(value_with_limits(20000.0f, OHMTXT, 1.0f, 10000.0f, 4), 0);
    // The two calls report differently: 0 for the value above its upper limit, 1 for the
    // resistance below its lower one.
    EXPECT_EQ(resistance_with_limits(0.25f, OHMTXT, 1.0f, 10000.0f, 4), 1);
    std::string shown;
    // The separator keeps the end of one run and the start of the next from forming a match
    // together.
    for (const TextRun& r : readback_visible()) shown += r.text + "|";
    EXPECT_NE(shown.find(">"), std::string::npos) << shown;
    EXPECT_NE(shown.find("10.00k"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("="), std::string::npos) << "the limit mark takes the equals sign: " << shown;
}

}  // namespace
