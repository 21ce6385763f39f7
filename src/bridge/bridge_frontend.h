// The bridge front end: the circuit selection, the MEAS lamp, the remote-unit
// commands, the discharge, and the samples. In this system every sample comes
// from the demo source (a table from data/bridge); a test or a measuring front
// end replaces the source without any change to the callers.
#pragma once
#include <cstdint>

namespace vx {

// Sample status of one attempt.
enum SampleStatus { SAMPLE_NONE = 0, SAMPLE_OK = 1, SAMPLE_OVERDRIVE = 2, SAMPLE_EXCESSIVE = 3 };

constexpr int SAMPLE_VALUES = 7;
constexpr int DISCHARGE_CONFIG = 22;

// Remote-unit command words.
constexpr uint16_t REMOTE_IDLE = 11520, REMOTE_JOIN = 11522, REMOTE_LOOP = 11526;

// The source of the samples. sample fills the values it was given (entries may
// be nullptr) and answers a SampleStatus; single_sample is the form of the
// continuous voltage screens: 0 until a sample is due, then 1 with v0, v1.
struct BridgeSource {
    int (*sample)(float* const v[SAMPLE_VALUES]);
    int (*single_sample)(float* v0, float* v1);
};
extern const BridgeSource DEMO_SOURCE;
void set_bridge_source(const BridgeSource* source);  // nullptr: the demo source

// What the front end was last told; the demo source answers by mode and configuration.
struct FrontEndState {
    int mode;             // the running mode code
    int config;           // the configuration last selected, 0 after release
    uint32_t start_tick;  // tick counter at the selection (and after each single sample)
    uint16_t last_command;  // the last remote-unit command sent, 0 for none
};
extern FrontEndState g_front;

void frontend_select(int config);  // remembers the tick and the code, MEAS lamp on
void frontend_release();           // MEAS lamp off
int frontend_sample(float* const v[SAMPLE_VALUES]);
int frontend_single_sample(float* v0, float* v1);
void frontend_remote_command(uint16_t word);
// Selects the discharge circuit, waits n / 1000 ms (integer division), releases;
// with n <= 0 only releases.
void discharge(int n);

// The demo tables (generated).
struct DemoSampleRow {
    int16_t mode;    // 0 ends the table
    int16_t config;
    uint8_t mask;    // bit i: v[i] is written
    int16_t wait_ms;
    float v[3];
};
struct DemoSingleRow {
    int16_t mode;  // 0 ends the table
    int16_t config;
    float dc, ac;
};
extern const DemoSampleRow DEMO_SAMPLE_ROWS[];
extern const DemoSingleRow DEMO_SINGLE_ROWS[];

void bridge_frontend_program_reset();

}  // namespace vx
