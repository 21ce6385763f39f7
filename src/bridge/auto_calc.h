// The arithmetic of the automatic bridge tests and of the multimeter block of
// the automatic line test: limit tests, the mutual capacitance of the quick
// test, the pair-condition survey's step table, step records, evaluation and
// leakage correction. No drawing, no state.
#pragma once
#include <cstdint>

namespace vx {

// ---- multimeter block limits ------------------------------------------------

constexpr int32_t LIMIT_UNSET = -32768;  // a limit parameter without a value is not tested

// MAX DC VOLTAGE in tenths of a volt: |trunc(10 x V)| above it fails.
bool dc_limit_fails(float volts, int32_t limit_tenths);
// MAX AC VOLTAGE in tenths of a volt: 10 x V above it fails.
bool ac_limit_fails(float volts, int32_t limit_tenths);
// MIN INSUL RES in MOhm: R x 1e-6 below it fails.
bool insulation_limit_fails(float ohms, int32_t min_mohm);
// From CaE = 0.1 nF on, CaE / CbE outside 0.9 .. 1.1 fails.
bool balance_fails(float cae, float cbe);

// ---- quick test -------------------------------------------------------------

// Step 8: Cm = ((CaE - C1) + (CbE - C2)) / 2 and Cab = C1 C2 / (C1 + C2) + Cm;
// both 1e21 ("---") when a capacitance is 1e21 or more.
void mutual_capacitance(float c1, float c2, float cae, float cbe, float* cm, float* cab);

// ---- pair-condition survey --------------------------------------------------

constexpr uint8_t SURVEY_DISCHARGE = 0x10;  // discharge for 300 ms before the step
constexpr uint8_t SURVEY_FAR_END = 0x20;    // the far-end unit is addressed before the step

struct SurveyStep {
    uint8_t step;
    uint8_t flags;
    uint8_t config;  // 0 ends the table
    uint16_t command;
    uint8_t skip;
    uint8_t count;
};
extern const SurveyStep SURVEY_STEPS[];  // 15 steps, then the end row
constexpr int SURVEY_STEP_COUNT = 15;

// One step as the survey keeps it in the extension block: 17 words.
constexpr int STEP_OUTPUTS = 10;
struct StepRecord {
    uint32_t step;
    uint32_t sensitivity;  // running form, +16 after a discharge, +32 after a command
    uint32_t config;
    uint32_t count;
    uint32_t skip;
    float v[STEP_OUTPUTS];
    uint32_t count_again;
    uint32_t spare;
};
static_assert(sizeof(StepRecord) == 68, "a step record is 17 words");

// Records fit from byte 72 of the extension block up to its cable copy at 2264.
constexpr int STEP_RECORDS_OFFSET = 72;
constexpr int STEP_RECORDS_END = 2264;
constexpr int STEP_RECORDS_MAX = (STEP_RECORDS_END - STEP_RECORDS_OFFSET) / int(sizeof(StepRecord));

// The demo outputs the survey puts into the record of a step (step 14 keeps
// what it holds).
void survey_demo_outputs(int step, float v[STEP_OUTPUTS]);

// What the survey's evaluation derives; floats of 1e20 or more have no value.
struct SurveyValues {
    float fae, fbe, vae, vbe;      // first fault measurement
    float fae2, fbe2, vae2, vbe2;  // second
    float dc_ab, dc_ae, dc_be, ac_ab, ac_ae, ac_be;
    float cm, c1, c2, cx;
    float rl, ra, rb, k;
    float iso_ab;
};
SurveyValues empty_survey_values();

// The index of the first record of the last pass: the last record with step
// number 0, or 0.
int last_pass_start(const StepRecord* records, int count);
// Evaluates the last pass of the records into values (which keep what no
// record sets), then puts in the demo results.
void evaluate_survey(const StepRecord* records, int count, bool remote_used, SurveyValues* values);

// The loop corrected for the leakage of both wires to earth.
struct LoopCorrection {
    float rl, ra, rb;
};
LoopCorrection leakage_correction(float rl, float ra, float rb, float fae2, float fbe2);

// The fault between a and b of the pair condition page.
bool fault_ab_marked(float iso_ab, float fbe, float fae2, float fbe2, float rl_corrected);

}  // namespace vx
