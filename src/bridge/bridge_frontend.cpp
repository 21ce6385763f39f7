/*
 * Keeps what the front end was last told in g_front and passes each sample request to the current
 * source. The demo source looks up its tables by g_front.mode and g_front.config, so the mode must
 * be set and frontend_select called before a sample is asked for.
 */
#include "bridge/bridge_frontend.h"

#include "display/keys.h"
#include "host/hw.h"
#include "host/keyring.h"

namespace vx {

FrontEndState g_front;

namespace {

const BridgeSource* s_source = &DEMO_SOURCE;

// A wait of the demo source in 100 ms slices; a waiting key ends it early.
void demo_wait(int ms) {
    // A wait of 250 ms runs as 100, 100 and 50. The key is left unread here, for the caller to
    // fetch.
    for (int left = ms; left > 0; left -= 100) {
        if (idle()) return;
        delay(left < 100 ? left : 100);
    }
}

int demo_sample(float* const v[SAMPLE_VALUES]) {
    // The first row for the mode and configuration wins. Without one the outputs keep their values
    // and the answer is still SAMPLE_OK.
    for (const DemoSampleRow* r = DEMO_SAMPLE_ROWS; r->mode; ++r) {
        if (r->mode != g_front.mode || r->config != g_front.config) continue;
        if (r->wait_ms > 0) demo_wait(r->wait_ms);
        for (int i = 0; i < 3; ++i)
            if ((r->mask >> i & 1) && v[i]) *v[i] = r->v[i];
        break;
    }
    return SAMPLE_OK;
}

int demo_single_sample(float* v0, float* v1) {
    const uint32_t elapsed = ticks() - g_front.start_tick;
    // Below ten ticks since the selection or the last sample nothing is due; restarting the tick
    // afterwards spaces the samples.
    if (elapsed < 10) return 0;
    for (const DemoSingleRow* r = DEMO_SINGLE_ROWS; r->mode; ++r) {
        if (r->mode != g_front.mode || r->config != g_front.config) continue;
        if (v0) *v0 = r->dc;
        if (v1) *v1 = r->ac;
        break;
    }
    g_front.start_tick = tick_counter();
    return 1;
}

}  // namespace

const BridgeSource DEMO_SOURCE = {demo_sample, demo_single_sample};

void set_bridge_source(const BridgeSource* source) { s_source = source ? source : &DEMO_SOURCE; }

// The source is wiring, not state: a program reset keeps it.
void bridge_frontend_program_reset() { g_front = FrontEndState{}; }

void frontend_select(int config) {
    g_front.config = config;
    g_front.start_tick = tick_counter();
    set_lamps(LAMP_MASK_MEAS, 1);
}

void frontend_release() {
    g_front.config = 0;
    set_lamps(LAMP_MASK_MEAS, 0);
}

int frontend_sample(float* const v[SAMPLE_VALUES]) { return s_source->sample(v); }

int frontend_single_sample(float* v0, float* v1) { return s_source->single_sample(v0, v1); }

void frontend_remote_command(uint16_t word) { g_front.last_command = word; }

void discharge(int n) {
    if (n > 0) {
        frontend_select(DISCHARGE_CONFIG);
        // Whole milliseconds only: 300 gives 0, so the circuit is selected and released without a
        // delay.
        const int ms = n / 1000;
        if (ms > 0) delay(ms);
    }
    frontend_release();
}

}  // namespace vx
