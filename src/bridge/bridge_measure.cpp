/*
 * Runs one measuring step at a time: it selects a configuration, collects samples in the ring
 * g_avg and hands back their averages. The countdown is redrawn and the keys are polled from
 * inside the sampling loop, so a step can end early with a negative stop code. g_run carries the
 * mode, which sets the sample counts, and the overdrive flag, which outlasts a step until its
 * owner clears it. A step leaves its circuit selected unless excessive voltage stopped it, so the
 * caller has to release the front end.
 */
#include "bridge/bridge_measure.h"

#include <cstdio>
#include <cstring>

#include "bridge/bridge_result.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "host/keyring.h"
#include "params/params.h"

namespace vx {

BridgeRun g_run;
AveragingStore g_avg;

namespace {

// Its position stays valid after the countdown is switched off, because overdrive_note writes on
// the same line.
struct Countdown {
    TextId label;
    int seconds;
    int32_t x, y;
    uint32_t start_tick;
    long elapsed;  // whole seconds at the last drawing
    int shown;
    bool on;
};
Countdown s_cd;

void draw_seconds(long left) {
    set_cursor(s_cd.x, s_cd.y);
    draw_formatted("%3lds", left);
    s_cd.shown = int(left);
}

// A key between samples: ESC, POWER or START/STOP end the step; others are dropped.
int step_key() {
    if (!idle()) return 0;
    const int key = read_key();
    if (key == KEY_ESC || key == KEY_POWER) return STEP_ESC;
    if (key == KEY_START) return STEP_RESTART;
    return 0;
}

}  // namespace

void clear_averaging() { std::memset(&g_avg, 0, sizeof g_avg); }

// The second division sees the result of the first: 100 becomes 25 and then 4, 40 becomes 10 and
// then 1, but 39 becomes 6 and 8 stays 8. The modes listed override this with a fixed number.
int samples_for(int count, int mode) {
    int n = count;
    if (n >= 40) n /= 4;
    if (n >= 10) n /= 6;
    switch (mode) {
    case 102: case 108: case 112: case 113: case 120:
        n = 1;
        break;
    case 110:
        n = 20;
        break;
    default:
        break;
    }
    return n < 1 ? 1 : n;
}

int skip_for(int skip, int mode) {
    switch (mode) {
    case 102: case 108: case 112: case 113: case 120:
        // Integer division, so a skip below 4 drops no samples in these modes.
        return skip / 4;
    default:
        return skip;
    }
}

int measure(bool cont, int config, int count, int skip, float* const out[AVG_CHANNELS], int* samples,
            float* overdrive_count) {
    const int n = samples_for(count, g_run.mode);
    g_run.excessive = false;
    int to_skip = skip_for(skip, g_run.mode);
    // With cont set the ring keeps the samples of earlier steps, and the average covers those too.
    if (!cont) clear_averaging();
    countdown_update();
    frontend_select(config);
    int counted = 0;
    int status = SAMPLE_NONE;
    for (;;) {
        countdown_update();
        float value[AVG_CHANNELS] = {};
        float* ask[AVG_CHANNELS] = {};
        for (int i = 0; i < AVG_CHANNELS; ++i) {
            if (!out[i]) continue;
            // The front end writes into copies that start from the caller's value, so a channel it
            // leaves alone averages to that value, and a step stopped early changes no output.
            value[i] = *out[i];
            ask[i] = &value[i];
        }
        status = frontend_sample(ask);
        if (status == SAMPLE_EXCESSIVE) {
            g_run.excessive = true;
            excessive_voltage_box();
            return STEP_ESC;
        }
        if (status == SAMPLE_OK || status == SAMPLE_OVERDRIVE) {
            // Skipped samples let the circuit settle and leave no trace: even an overdriven one
            // does not set the flag. A SAMPLE_NONE answer counts neither as skipped nor as taken.
            if (to_skip > 0) {
                --to_skip;
            } else {
                if (status == SAMPLE_OVERDRIVE) g_run.overdrive = true;
                // fill is the slot number plus one. After 100 it returns to 1 and wrapped records
                // that all 100 slots are in use.
                if (++g_avg.fill > AVG_RING) {
                    g_avg.fill = 1;
                    g_avg.wrapped = true;
                }
                const int pos = g_avg.fill - 1;
                // The sample being overwritten leaves the overdrive count before the new one
                // enters; 2 is SAMPLE_OVERDRIVE stored as a float.
                if (g_avg.status[pos] == 2.0f) g_avg.status_sum -= 1;
                g_avg.status[pos] = float(status);
                if (status == SAMPLE_OVERDRIVE) g_avg.status_sum += 1;
                for (int i = 0; i < AVG_CHANNELS; ++i) {
                    if (!out[i]) continue;
                    // The running sum swaps the old slot value for the new one. Cleared slots hold
                    // 0, so the first round needs no special case.
                    g_avg.sum[i] += double(value[i]) - double(g_avg.ring[i][pos]);
                    g_avg.ring[i][pos] = value[i];
                }
                // Leaving here comes before the key check, so a key pressed during the last sample
                // waits for the next reader.
                if (++counted >= n) break;
            }
        }
        if (const int stop = step_key()) return stop;
    }
    const int in_ring = g_avg.wrapped ? AVG_RING : g_avg.fill;
    for (int i = 0; i < AVG_CHANNELS; ++i)
        if (out[i] && in_ring > 0) *out[i] = float(g_avg.sum[i] / in_ring);
    if (samples) *samples = in_ring;
    if (overdrive_count) *overdrive_count = float(g_avg.status_sum);
    // This is the status of the last sample alone; overdrive in an earlier counted sample shows in
    // g_run.overdrive and in the count.
    return status;
}

int measure3(bool cont, int config, int count, int skip, float* v0, float* v1, float* v2) {
    float* const out[AVG_CHANNELS] = {v0, v1, v2};
    return measure(cont, config, count, skip, out);
}

void countdown(TextId label, int seconds, int32_t x, int32_t y) {
    if (seconds <= 0) {
        // Only the switch is cleared, which keeps the line position for overdrive_note.
        s_cd.on = false;
        return;
    }
    s_cd = Countdown{label, seconds, x, y, tick_counter(), 0, seconds, true};
    if (label) {
        set_cursor(x, y);
        draw_text_right(label);
    }
    draw_seconds(seconds);
}

void countdown_update() {
    if (!s_cd.on) return;
    // 100 ticks make a second: 250 ticks into a 118 second countdown give 2 elapsed and 116 shown.
    // Nothing is redrawn within the same second, and the display stops at 1 if the step runs
    // longer.
    const long elapsed = long((tick_counter() - s_cd.start_tick) / 100);
    if (elapsed == s_cd.elapsed) return;
    s_cd.elapsed = elapsed;
    const long left = s_cd.seconds - elapsed;
    if (left > 0) draw_seconds(left);
}

bool countdown_running() { return s_cd.on; }
int countdown_shown() { return s_cd.shown; }

int ac_dc_precheck(int count) {
    static constexpr int CONFIGS[3] = {2, 3, 4};
    static constexpr int DC[3] = {RF_DC_AB, RF_DC_AE, RF_DC_BE};
    static constexpr int AC[3] = {RF_AC_AB, RF_AC_AE, RF_AC_BE};
    bool overdriven = false;
    for (int i = 0; i < 3; ++i) {
        float dc = rfloat(DC[i]), ac = rfloat(AC[i]);
        const int status = measure3(false, CONFIGS[i], count, 0, &dc, &ac);
        // A stop code leaves before the fixed values below are stored, so only the configurations
        // already finished have updated their voltages.
        if (status < 0) return status;
        if (status == SAMPLE_OVERDRIVE) overdriven = true;
        set_rfloat(DC[i], dc);
        set_rfloat(AC[i], ac);
    }
    set_rfloat(RF_DC_AB, 1.0f);
    set_rfloat(RF_AC_AB, 0.1f);
    set_rfloat(RF_DC_AE, 2.0f);
    set_rfloat(RF_AC_AE, 0.2f);
    set_rfloat(RF_DC_BE, 3.0f);
    set_rfloat(RF_AC_BE, 0.3f);
    return overdriven ? 2 : 1;
}

void framed_lines(TextId text, int32_t y) {
    char buffer[TEXT_BUFFER];
    copy_text(buffer, sizeof buffer, text);
    const char* lines[4] = {};
    int count = 0, widest = 0;
    // The copied text is cut in place by turning line feeds into terminators; text after the
    // fourth line is dropped.
    for (char* p = buffer; p && count < 4;) {
        lines[count++] = p;
        char* end = std::strchr(p, '\n');
        if (end) *end++ = 0;
        p = end;
    }
    for (int i = 0; i < count; ++i)
        if (string_width(lines[i]) > widest) widest = string_width(lines[i]);
    const int h = font_height() + 2;
    const int32_t w = widest + 16 > SCREEN_W - 4 ? SCREEN_W - 4 : widest + 16;
    fill_rect(160 - w / 2, y - 5, w, h * count + 8, C_BACKGROUND);
    frame(160 - w / 2, y - 5, w, h * count + 8, C_BLACK);
    for (int i = 0; i < count; ++i) {
        set_cursor(160, y + h * i);
        draw_string_centred(lines[i]);
    }
}

void excessive_voltage_box() {
    // Released first, so that the circuit is not held while the box waits for a key.
    frontend_release();
    clear_screen();
    const int m = g_run.mode;
    // Mode 107 lies outside the range and gets the passive text.
    const bool active = m == 106 || (m >= 108 && m <= 117) || m == 121;
    framed_lines(active ? AKTHIGHCURRENTTXT : PASHIGHCURRENTTXT, 90);
    for (;;) {
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return;
    }
}

void overdrive_note() {
    if (!g_run.overdrive) return;
    set_ru32(RF_OVERDRIVE, 1);
    set_cursor(10, s_cd.y);
    draw_text(OVERDRIVENTXT);
}

int slave_kind() {
    const uint32_t slave = param_value(SLAVETYPETXT);
    if (slave == NONETXT || slave == 0) return REMOTE_NONE;
    if (slave == KIRNOTXT) return REMOTE_KIRNO;
    if (slave == QUORINSTXT) return REMOTE_QUORINS;
    return REMOTE_OTHER;
}

int run_remote_kind() { return g_run.remote_used ? slave_kind() : REMOTE_NONE; }

TextId remote_kind_name(int kind) {
    switch (kind) {
    case REMOTE_NONE: return NONETXT;
    case REMOTE_KIRNO: return KIRNOTXT;
    case REMOTE_QUORINS: return QUORINSTXT;
    default: return SLAVETXT;
    }
}

void bridge_measure_program_reset() {
    // Protected sensitivity is not zero, so the run state is spelled out instead of being zeroed
    // like the rest.
    g_run = BridgeRun{0, SENS_PROTECTED, false, false, false};
    clear_averaging();
    s_cd = Countdown{};
}

}  // namespace vx
