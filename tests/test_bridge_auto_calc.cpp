// The arithmetic of the automatic bridge tests and the multimeter block.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bridge/auto_calc.h"

using namespace vx;

namespace {

TEST(BridgeAutoLimits, EachLimitFailsOnlyBeyondItAndUnsetLimitsAreNotTested) {
    enum Kind { DC, AC, ISO, BAL };
    const struct {
        Kind kind;
        // Second operand of balance_fails; the DC, AC and ISO rows leave it 0.
        float value, other;
        // The unit depends on the kind: tenths of a volt for DC and AC, so 20 is 2.0 V, and
        // megohms for ISO, so 2 is 2e6 ohms. BAL rows carry 0 here because balance_fails takes no
        // limit.
        int32_t limit;
        bool fails;
    } cases[] = {
        {DC, 2.05f, 0, 20, false},  {DC, 2.1f, 0, 20, true},     {DC, -2.1f, 0, 20, true},
        {DC, -2.05f, 0, 20, false}, {DC, 50.0f, 0, LIMIT_UNSET, false}, {DC, 1e20f, 0, 20, false},
        {AC, 2.0f, 0, 20, false},   {AC, 2.1f, 0, 20, true},     {AC, 2.05f, 0, 20, true},
        {AC, 9.0f, 0, LIMIT_UNSET, false},
        {ISO, 1e9f, 0, 2, false},   {ISO, 1.9e6f, 0, 2, true},   {ISO, 2e6f, 0, 2, false},
        {ISO, 1.0f, 0, LIMIT_UNSET, false},
        {BAL, 25.49e-9f, 26.1e-9f, 0, false}, {BAL, 30e-9f, 26.1e-9f, 0, true},
        {BAL, 20e-9f, 26.1e-9f, 0, true},     {BAL, 5e-11f, 26.1e-9f, 0, false},
        {BAL, 25e-9f, 0.0f, 0, true},         {BAL, 25e-9f, 1e20f, 0, false},
    };
    for (const auto& c : cases) {
        bool fails = false;
        switch (c.kind) {
            // The DC check works on the magnitude and gives a little more room than the AC one:
            // 2.05 V against 20 passes here but fails as AC, while 2.1 V fails in both. A reading
            // of 1e20 means no value and cannot fail.
            case DC: fails = dc_limit_fails(c.value, c.limit); break;
            case AC: fails = ac_limit_fails(c.value, c.limit); break;
            // Insulation fails below its limit, not above it, and equality passes: 1.9e6 fails
            // against 2, 2e6 does not.
            case ISO: fails = insulation_limit_fails(c.value, c.limit); break;
            // A ratio near 1 passes (25.49 / 26.1 = 0.977); 30 / 26.1 = 1.15 and 20 / 26.1 = 0.77
            // both fail. A tiny first value (5e-11) and a missing second one (1e20) are not
            // judged, but a second value of 0 fails.
            case BAL: fails = balance_fails(c.value, c.other); break;
        }
        EXPECT_EQ(fails, c.fails) << "kind " << c.kind << " value " << c.value << " limit " << c.limit;
    }
}

TEST(BridgeAutoQuick, MutualCapacitanceAndTheDustMarker) {
    float cm = 0, cab = 0;
    mutual_capacitance(48e-9f, 48e-9f, 96e-9f, 96e-9f, &cm, &cab);
    EXPECT_NEAR(cm, 48e-9f, 1e-13f);
    EXPECT_NEAR(cab, 72e-9f, 1e-13f);
    // 1e21 is a marker of its own beside the 1e20 for no value. It has to reach both outputs
    // unchanged, hence the exact comparisons, because the pages print it as dashes.
    mutual_capacitance(1e21f, 48e-9f, 96e-9f, 96e-9f, &cm, &cab);
    EXPECT_EQ(cm, 1e21f);
    EXPECT_EQ(cab, 1e21f);
    mutual_capacitance(0.0f, 0.0f, 96e-9f, 96e-9f, &cm, &cab);  // C1 + C2 = 0: no Cab, never inf
    // Infinity would also satisfy this comparison, so the finite check after it is needed to prove
    // that the marker was set on purpose.
    EXPECT_GE(cab, 1e20f);
    EXPECT_TRUE(std::isfinite(cab));
}

TEST(BridgeAutoLeakage, DemoValuesAndTheCasesWithoutACorrection) {
    // Both fault resistances must reach 100 times their wire for the loop to stay as measured.
    // Here 41000 is below 100 x 677.5 = 67750, so the correction runs and splits the loop evenly:
    // 681.75 + 681.75 = 1363.5.
    const LoopCorrection demo = leakage_correction(1358.0f, 677.5f, 680.0f, 41000.0f, 100000.0f);
    EXPECT_NEAR(demo.ra, 681.75f, 0.01f);
    EXPECT_NEAR(demo.rb, 681.75f, 0.01f);
    EXPECT_NEAR(demo.rl, 1363.5f, 0.02f);

    const struct {
        float rl, ra, rb, fae2, fbe2;
        float erl, era, erb;  // expected; 1e20 for no value
    } cases[] = {
        {1358, 677.5f, 680, 67750, 68000, 1358, 677.5f, 680},  // both at 100 x: unchanged
        {1358, 677.5f, 680, 1e6f, 1e6f, 1358, 677.5f, 680},
        {1e20f, 677.5f, 680, 41000, 100000, 1e20f, 1e20f, 1e20f},
        {1358, 1e20f, 680, 41000, 100000, 1e20f, 1e20f, 1e20f},
        {1358, 679, 679, 41000, 100000, 1e20f, 1e20f, 1e20f},  // Ra = Rb: a = x / 0
        {1358, 677.5f, 680, 41000, 41000, 1e20f, 1e20f, 1e20f},  // a = 0
    };
    for (const auto& c : cases) {
        const LoopCorrection r = leakage_correction(c.rl, c.ra, c.rb, c.fae2, c.fbe2);
        // The explicit std::pair on the first element fixes the list's type, so the other two can
        // be plain braces.
        for (const auto& [got, want] : {std::pair{r.rl, c.erl}, {r.ra, c.era}, {r.rb, c.erb}}) {
            EXPECT_TRUE(std::isfinite(got));
            // A missing value is recognised by size, from 1e20 upwards, not by equality. The
            // finite check before it keeps a division by zero from passing as one.
            if (want >= 1e20f)
                EXPECT_GE(got, 1e20f) << c.rl << " " << c.ra << " " << c.rb << " " << c.fae2 << " " << c.fbe2;
            else
                EXPECT_FLOAT_EQ(got, want) << c.fae2 << " " << c.fbe2;
        }
    }
}

TEST(BridgeAutoSurvey, StepTableIsFifteenStepsEndedByConfigurationZero) {
    int n = 0;
    // The table has no stored length: a zero configuration ends it, and a step number that differs
    // from its index fails inside the loop.
    while (SURVEY_STEPS[n].config != 0) {
        EXPECT_EQ(SURVEY_STEPS[n].step, n);
        ++n;
    }
    EXPECT_EQ(n, SURVEY_STEP_COUNT);
    EXPECT_EQ(SURVEY_STEPS[9].command, 11526);
    // Equality, not a bit test, so a further flag on step 13 would fail too.
    EXPECT_EQ(SURVEY_STEPS[13].flags, SURVEY_DISCHARGE | SURVEY_FAR_END);
    // Two passes of the whole table fit before the cable copy.
    EXPECT_GE(STEP_RECORDS_MAX, 2 * SURVEY_STEP_COUNT);
    // The record area is measured in bytes and may fill the space up to STEP_RECORDS_END exactly,
    // but not pass it.
    EXPECT_LE(STEP_RECORDS_OFFSET + STEP_RECORDS_MAX * int(sizeof(StepRecord)), STEP_RECORDS_END);
}

// Builds the records of one demo pass. Numbering restarts at 0 in every pass, and that restart is
// what separates two passes laid end to end.
std::vector<StepRecord> pass(int steps) {
    std::vector<StepRecord> r(size_t(steps), StepRecord{});
    for (int i = 0; i < steps; ++i) {
        r[size_t(i)].step = uint32_t(i);
        survey_demo_outputs(i, r[size_t(i)].v);
    }
    return r;
}

TEST(BridgeAutoSurvey, EvaluatesTheLastPassOnly) {
    std::vector<StepRecord> records = pass(10);  // an automatic first pass ends after step 9
    // Spoils the first pass on purpose: if evaluation read these records, ac_ae below would be 7
    // and not 0.001.
    records[3].v[1] = 7.0f;                        // AC a-E of the first pass
    const std::vector<StepRecord> second = pass(SURVEY_STEP_COUNT);
    EXPECT_EQ(last_pass_start(records.data(), int(records.size())), 0);
    records.insert(records.end(), second.begin(), second.end());
    // Ten records come before the second pass, so its first record has index 10 of 25.
    EXPECT_EQ(last_pass_start(records.data(), int(records.size())), 10);

    SurveyValues s = empty_survey_values();
    evaluate_survey(records.data(), int(records.size()), true, &s);
    EXPECT_FLOAT_EQ(s.ac_ae, 0.001f);
    EXPECT_FLOAT_EQ(s.ac_ab, 0.0f);
    // Step 12 over step 11: k = |2 / (-10 / -10 + 1)| = 1.
    EXPECT_FLOAT_EQ(s.k, 1.0f);
    // Wire b's source voltage is 0 V before the demo results: below 5 V, none.
    EXPECT_GE(s.vbe, 1e20f);
    EXPECT_GE(s.vbe2, 1e20f);
    // The demo results.
    EXPECT_FLOAT_EQ(s.dc_ae, -16.1f);
    // These do not depend on the records: with the third argument true they come out the same for
    // an empty record list.
    EXPECT_FLOAT_EQ(s.fae2, 41000.0f);
    EXPECT_FLOAT_EQ(s.vae, -18.9f);
    EXPECT_FLOAT_EQ(s.rl, 1358.0f);
    EXPECT_FLOAT_EQ(s.cm, 218.3e-9f);
}

TEST(BridgeAutoSurvey, EqualOutputsGiveNoValueNeverNaN) {
    std::vector<StepRecord> records(SURVEY_STEP_COUNT, StepRecord{});
    for (int i = 0; i < SURVEY_STEP_COUNT; ++i) records[size_t(i)].step = uint32_t(i);
    SurveyValues s = empty_survey_values();
    // With false the demo results stay out, so what is checked comes from the zeroed records
    // alone. Their quotients are 0 / 0, as in k with step 12 over step 11.
    evaluate_survey(records.data(), SURVEY_STEP_COUNT, false, &s);
    for (float v : {s.fbe, s.vbe, s.fbe2, s.vbe2, s.k, s.cx, s.ac_ab})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(s.k, 1e20f);
    EXPECT_GE(s.vbe, 1e20f);
}

TEST(BridgeAutoSurvey, FaultBetweenAAndBMark) {
    const LoopCorrection c = leakage_correction(1358.0f, 677.5f, 680.0f, 41000.0f, 100000.0f);
    // 68000 < 0.9 x 141000, and 141000 / 136350 + 1 = 2.034 < 141000 / 68000 = 2.074.
    EXPECT_TRUE(fault_ab_marked(68000.0f, 100000.0f, 41000.0f, 100000.0f, c.rl));
    // Fails the first condition: 130000 is not below 0.9 x 141000 = 126900.
    EXPECT_FALSE(fault_ab_marked(130000.0f, 100000.0f, 41000.0f, 100000.0f, c.rl));
    // Passes the first condition but not the second: 141000 / 100000 + 1 = 2.41 is above 141000 /
    // 69000 = 2.04.
    EXPECT_FALSE(fault_ab_marked(69000.0f, 100000.0f, 41000.0f, 100000.0f, 1000.0f));  // 2.41 > 2.04
    EXPECT_FALSE(fault_ab_marked(1e20f, 100000.0f, 41000.0f, 100000.0f, c.rl));
}

}  // namespace
