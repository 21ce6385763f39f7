// The evaluation of a bridge result: lead corrections, the fault ratio of the
// Murray and Küpfmüller methods, the capacitance balance and the interruption.
#pragma once

namespace vx {

// Test leads A, B, E (set by the calibration of test leads) and the leads of
// the remote unit; they last for the life of the process.
struct BridgeLeads {
    float la, lb, le;
    float ra, rb, re;
};
extern BridgeLeads g_leads;
constexpr float DEFAULT_TEST_LEAD = 0.15f;
constexpr float DEFAULT_REMOTE_LEAD = 0.063f;

// Adjusts the result of its mode after a measurement (once per entry).
void evaluate_result();

// Küpfmüller ratio of the current ratios Ia / Ib with the far end open and
// joined: DC form (ac false) or AC form. No value when it cannot be formed.
float kupfmuller_ratio(float q_open, float q_short, bool ac);

// Mode 111 and mode 117, after their measurements.
void capacitance_balance_eval();
void interruption_eval();

// The lead-corrected Murray/Küpfmüller ratio for Rl (already corrected) and a raw k.
float murray_ratio(float rl, float k, float la, float lb, float ra, float rb);

void bridge_eval_program_reset();

}  // namespace vx
