// The measuring steps of the bridge: the averaging store, the measure step,
// the countdown, the AC-DC pre-check and the safety messages, and the state of
// the running measurement (mode, sensitivity, remote unit, overdrive).
#pragma once
#include <cstdint>

#include "bridge/bridge_frontend.h"
#include "text/texts.h"

namespace vx {

// What a step answers besides its status when a key or the line stopped it.
constexpr int STEP_ESC = -23;      // ESC (or POWER), or after the excessive-voltage box
constexpr int STEP_RESTART = -27;  // START/STOP: run again

// Running forms of the active bridge sensitivity.
constexpr int SENS_AUTO = 1, SENS_SENSITIVE = 2, SENS_PROTECTED = 4;

// Remote-unit kinds.
constexpr int REMOTE_NONE = 0, REMOTE_KIRNO = 10, REMOTE_QUORINS = 20, REMOTE_OTHER = 1;

struct BridgeRun {
    int mode;          // the running (or shown) mode code
    int sensitivity;   // SENS_PROTECTED or SENS_SENSITIVE
    bool remote_used;  // the remote unit is used; lasts across runs until toggled
    bool overdrive;    // a step of the run saw an overdriven sample
    bool excessive;    // the last step stopped on excessive voltage or current
};
extern BridgeRun g_run;

// The averaging store: seven channels of 100 samples with running sums, and the
// status channel whose sum counts the overdriven samples in the ring.
constexpr int AVG_CHANNELS = 7, AVG_RING = 100;
struct AveragingStore {
    float ring[AVG_CHANNELS][AVG_RING];
    double sum[AVG_CHANNELS];
    float status[AVG_RING];
    double status_sum;
    int fill;      // 1..100, 0 when empty
    bool wrapped;
};
extern AveragingStore g_avg;
void clear_averaging();

// The number of samples a step of count averages in the running mode.
int samples_for(int count, int mode);
int skip_for(int skip, int mode);

// One averaging step: answers the last status, STEP_ESC or STEP_RESTART.
// Outputs (any may be nullptr) keep their value where the front end writes none.
int measure(bool cont, int config, int count, int skip, float* const out[AVG_CHANNELS], int* samples = nullptr,
            float* overdrive_count = nullptr);
// The same for up to three outputs.
int measure3(bool cont, int config, int count, int skip, float* v0, float* v1 = nullptr, float* v2 = nullptr);

// The countdown: a non-zero label right-aligned ending at (x, y), then the
// seconds left as "%3lds" from (x, y). Seconds 0 switches it off.
void countdown(TextId label, int seconds, int32_t x, int32_t y);
void countdown_update();
bool countdown_running();
int countdown_shown();  // the seconds last drawn

// Three steps on configurations 2, 3 and 4 into the DC and AC voltages, then
// their demo values: 2 when a step saw overdrive, 1, or a step's stop code.
int ac_dc_precheck(int count);

// The lines of a text (split at line feeds) centred on x = 160 from y, in a frame.
void framed_lines(TextId text, int32_t y);

// Status 3: release, the mode's box, wait for ESC (or POWER).
void excessive_voltage_box();

// After the steps: marks the result and writes OVERDRIVEN on the countdown line.
void overdrive_note();

// The remote-unit kind the SLAVE TYPE setting names (0 for NONE).
int slave_kind();
// The kind of the running measurement: slave_kind() while the unit is used, else 0.
int run_remote_kind();
TextId remote_kind_name(int kind);

void bridge_measure_program_reset();

}  // namespace vx
