/*
 * Measures with the far end open and joined in turn, forms a fault ratio from each neighbouring
 * pair of readings and averages those that survive an outlier filter. The run stores only the
 * current ratios Ia / Ib in the step area of the shared result block. The statistics page reads
 * them back and repeats the same estimate and rejection, so nothing else has to be kept for it.
 * Estimates must be formed before rejection, because forming them sets the valid flags that
 * rejection clears. Drawing code that switches to font 0 goes back to font 2 before it returns.
 */
#include "bridge/bridge_repeated.h"

#include <cmath>
#include <initializer_list>

#include "bridge/bridge_eval.h"
#include "bridge/bridge_format.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_modes.h"
#include "bridge/bridge_result.h"
#include "bridge/bridge_screens.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/picture.h"
#include "display/softkeys.h"
#include "params/editors.h"
#include "params/params.h"
#include "text/dialogs.h"

namespace vx {

namespace {

// The ratios of a run live in the result's step area: open ones first.
constexpr int OPEN_SLOT = 0, SHORT_SLOT = REPEAT_CYCLES;

// Slots are four bytes apart, one float each. The short ratios follow the open ones, so slot
// REPEAT_CYCLES is the first short.
float ratio_at(int i) { return rfloat(RF_STEPS + 4 * i); }
void set_ratio_at(int i, float v) { set_rfloat(RF_STEPS + 4 * i, v); }

// Counts both sets together, since the limit of 8 in reject_estimates applies to their total.
int count_valid(const RepeatedEstimates& e) {
    int n = 0;
    for (int i = 0; i < REPEAT_ESTIMATES; ++i) n += (e.valid_a[i] != 0) + (e.valid_b[i] != 0);
    return n;
}

// One outlier pass over a set: the valid member farthest from the set's mean
// goes when it lies more than 3 % of the mean away.
void reject_farthest(float* set, int* valid) {
    double sum = 0;
    int n = 0;
    for (int i = 0; i < REPEAT_ESTIMATES; ++i)
        if (valid[i]) {
            sum += set[i];
            ++n;
        }
    // Without a valid member there is no mean to divide for, and the flags stay as they are.
    if (n == 0) return;
    const double mean = sum / n;
    int far = -1;
    double distance = -1;
    for (int i = 0; i < REPEAT_ESTIMATES; ++i)
        if (valid[i] && std::fabs(set[i] - mean) > distance) {
            distance = std::fabs(set[i] - mean);
            far = i;
        }
    // The limit scales with the mean. For 0.40, 0.40, 0.40 and 0.44 the mean is 0.41 and the limit
    // 0.0123; 0.44 lies 0.03 away and is dropped. Only the flag changes, so the value can still be
    // shown.
    if (far >= 0 && distance > 0.03 * std::fabs(mean)) valid[far] = 0;
}

// Pools both sets with equal weight per estimate. It must run again after a flag changes, or k and
// valid_count go stale; with none valid, k becomes NO_VALUE.
void mean_of_valid(RepeatedEstimates& e) {
    double sum = 0;
    int n = 0;
    for (int i = 0; i < REPEAT_ESTIMATES; ++i) {
        if (e.valid_a[i]) {
            sum += e.a[i];
            ++n;
        }
        if (e.valid_b[i]) {
            sum += e.b[i];
            ++n;
        }
    }
    e.valid_count = n;
    e.k = n ? float(sum / n) : NO_VALUE;
}

void draw_ratio(float v) {
    if (!has_value(v))
        draw_string("  ---");
    else if (v < 0)
        draw_string("<0");
    else if (v > 1)
        draw_string(">1");
    else
        draw_formatted("%6.4f", double(v));
}

// Histogram of the relative deviation from the mean k: grey for every estimate with a value, blue
// on top for the valid ones, so grey left showing means rejected. It divides by e.k, so the caller
// checks k first.
void deviation_chart(const RepeatedEstimates& e) {
    int all[9] = {}, valid[9] = {};
    const auto bin = [&](float v) {
        const float d = v / e.k - 1;
        if (d > 0.245f) return 8;
        if (d < -0.245f) return 0;
        // Bins 1 to 7 are 7 % wide around -21 % to +21 %; 0 and 8 take the rest. With k 0.50, a
        // value of 0.54 deviates by 8 % and falls in bin 5. A value exactly on an edge matches
        // none and is left out.
        for (int i = 0; i < 7; ++i)
            if (d > (i - 3) * 0.07f - 0.035f && d < (i - 3) * 0.07f + 0.035f) return i + 1;
        return -1;
    };
    for (int i = 0; i < REPEAT_ESTIMATES; ++i) {
        for (int s = 0; s < 2; ++s) {
            const float v = s ? e.b[i] : e.a[i];
            if (!has_value(v)) continue;
            const int b = bin(v);
            if (b < 0) continue;
            ++all[b];
            if (s ? e.valid_b[i] : e.valid_a[i]) ++valid[b];
        }
    }
    // Starting at 1 avoids a division by zero when all bins are empty. The fullest bin gets 9
    // pixels; with a largest count of 5, a count of 2 gives 18 / 5 = 3.
    int largest = 1;
    for (int c : all) largest = c > largest ? c : largest;
    for (int b = 0; b < 9; ++b) {
        const int32_t x = 280 - 10 * (8 - b);
        const int h_all = all[b] * 9 / largest, h_valid = valid[b] * 9 / largest;
        if (h_all) fill_rect(x + 1, 100 - h_all, 8, h_all, C_LIGHTGREY);
        if (h_valid) fill_rect(x + 1, 100 - h_valid, 8, h_valid, C_BLUE);
    }
    hline(196, 100, 94, C_BLACK);
    for (int32_t x : {204, 244, 284}) vline(x, 100, 3, C_BLACK);
    select_font(0);
    set_cursor(204, 104);
    draw_string_centred("-20%");
    set_cursor(284, 104);
    draw_string_centred("+20%");
    select_font(2);
}

// The cycle line: OPEN (L) or SHORT (K) with its number.
void cycle_line(bool joined, int cycle) {
    set_cursor(120, 130);
    draw_text(joined ? SHORTKTXT : OPENLTXT);
    draw_formatted(" %d         ", cycle);
    hline(120, 141, 120, C_BLACK);  // two rows clear of the text above and of Rl below
}

void current_line(int32_t y, TextId label, float amps) {
    label_equals(140, y, label);
    char text[ENG_TEXT];
    eng_format(text, sizeof text, amps, 4, 3);
    draw_string(text);
    draw_text(ATXT);
    draw_string("  ");
}

void start_page(int code) {
    clear_screen();
    mode_picture(code, -1, -1, true, 2, 0);
    set_cursor(160, 214);
    draw_text_centred(STARTTHEMEASTXT);
    framed_lines(JOINCLOSERTXT, 175);
    clear_softkey_bar();
    softkey_label_id(3, MODETXT);
}

}  // namespace

RepeatedEstimates repeated_estimates(const float open[REPEAT_CYCLES], const float shorted[REPEAT_CYCLES]) {
    // Readings run open 0, short 0, open 1, short 1. Each open from the second on is paired with
    // the short after it (set a) and the one before it (set b): a[0] uses open 1 and short 1, b[0]
    // open 1 and short 0. Open 0 enters no estimate.
    RepeatedEstimates e{};
    for (int i = 1; i < REPEAT_CYCLES; ++i) e.a[i - 1] = kupfmuller_ratio(open[i], shorted[i], false);
    for (int i = 0; i < REPEAT_ESTIMATES; ++i) e.b[i] = kupfmuller_ratio(open[i + 1], shorted[i], false);
    for (int i = 0; i < REPEAT_ESTIMATES; ++i) {
        e.valid_a[i] = has_value(e.a[i]);
        e.valid_b[i] = has_value(e.b[i]);
    }
    mean_of_valid(e);
    return e;
}

// At least 8 estimates always stay: a rejection is made only while more remain.
void reject_estimates(RepeatedEstimates& e) {
    if (count_valid(e) >= 8) {
        for (int i = 0; i < REPEAT_ESTIMATES; ++i) {
            // Ratios below 0.01, negative ones included, go first so that they don't pull the
            // means. The count is taken anew each time, so later low values stay once 8 remain.
            if (count_valid(e) > 8 && e.valid_a[i] && e.a[i] < 0.01f) e.valid_a[i] = 0;
            if (count_valid(e) > 8 && e.valid_b[i] && e.b[i] < 0.01f) e.valid_b[i] = 0;
        }
        // Each pass drops at most one member per set and works from a fresh mean. The check
        // between the sets keeps the second from going below 8 after the first has dropped one.
        for (int pass = 0; pass < 7 && count_valid(e) > 8; ++pass) {
            reject_farthest(e.a, e.valid_a);
            if (count_valid(e) <= 8) break;
            reject_farthest(e.b, e.valid_b);
        }
    }
    mean_of_valid(e);
}

void repeated_statistics(bool compact) {
    float open[REPEAT_CYCLES], shorted[REPEAT_CYCLES];
    for (int i = 0; i < REPEAT_CYCLES; ++i) {
        open[i] = ratio_at(OPEN_SLOT + i);
        shorted[i] = ratio_at(SHORT_SLOT + i);
    }
    RepeatedEstimates e = repeated_estimates(open, shorted);
    reject_estimates(e);
    const int32_t top = compact ? 37 : 57, step = compact ? 10 : 11;
    hline(40, top - 2, 120, C_BLACK);
    select_font(compact ? 0 : 2);
    set_cursor(30, top - 13);
    draw_string("n:n");
    set_cursor(100, top - 13);
    draw_string("n:n+1");
    for (int i = 0; i < REPEAT_ESTIMATES; ++i) {
        const int32_t y = top + step * i;
        for (int s = 0; s < 2; ++s) {
            const int32_t x = s ? 100 : 30;
            // The star marks an estimate left out of the average; its value is still drawn beside
            // it.
            if (!(s ? e.valid_b[i] : e.valid_a[i])) {
                set_cursor(x - 10, y);
                draw_string("*");
            }
            set_cursor(x, y);
            draw_ratio(s ? e.b[i] : e.a[i]);
        }
    }
    select_font(2);
    // A mean outside 0 to 1 is no position on the cable, so neither the average nor the chart
    // appears.
    if (has_value(e.k) && e.k >= 0 && e.k <= 1) {
        set_cursor(190, 121);
        draw_text(AVG2PTXT);
        draw_formatted("%6.4f ", double(e.k));
        draw_text(OFTXT);
        draw_formatted(" %ld", long(e.valid_count));
        deviation_chart(e);
    }
    // The extremes include rejected estimates. With no value at all, lo stays NO_VALUE and the
    // block is skipped.
    float lo = NO_VALUE, hi = -NO_VALUE;
    for (int i = 0; i < REPEAT_ESTIMATES; ++i)
        for (float v : {e.a[i], e.b[i]}) {
            if (!has_value(v)) continue;
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    if (has_value(lo)) {
        select_font(0);  // clear of the cable line of the distance block
        set_cursor(40, 141);
        draw_text(MIN2PTXT);
        draw_ratio(lo);
        set_cursor(40, 153);
        draw_text(MAX2PTXT);
        draw_ratio(hi);
        select_font(2);
    }
    select_font(0);
    param_print_name_id(ABRIDGEMODETXT, 10, 180);
    set_cursor(g_scr.cursor_x + 4, 180);
    draw_text(short_form(TextId(param_value(ABRIDGEMODETXT))));
    select_font(2);
}

int repeated_method(bool ac) {
    const int code = ac ? 116 : 114;
    for (;;) {
        g_run.mode = code;
        // The demo source answers by this mode, so it has to be set before the first step.
        g_front.mode = code;
        clear_bridge_result();
        set_ru32(RF_MODE, uint32_t(code));
        start_page(code);
        int key;
        for (;;) {
            key = read_key();
            if (key == KEY_ESC || key == KEY_POWER || key == KEY_START) break;
            if (key == KEY_F3) {
                const bool protected_now = param_value(ABRIDGEMODETXT) == NOISEPROTECTEDTXT;
                param_set_value(ABRIDGEMODETXT, protected_now ? HIGHSENSITIVITYTXT : NOISEPROTECTEDTXT);
                // The stored setting and the running sensitivity change together; the result gets
                // its copy only at START, when the choice is final.
                g_run.sensitivity = protected_now ? SENS_SENSITIVE : SENS_PROTECTED;
                start_page(code);
            } else if (key == KEY_HELP) {
                show_information(bridge_mode_title(code), bridge_mode_help(code));
                start_page(code);
            }
        }
        if (key != KEY_START) return 0;
        set_ru32(RF_SENSITIVITY, uint32_t(param_value(ABRIDGEMODETXT) == NOISEPROTECTEDTXT ? SENS_PROTECTED
                                                                                           : SENS_SENSITIVE));
        set_ru32(RF_REMOTE_KIND, uint32_t(slave_kind()));
        if (save_bridge_result(true) == 0) return 0;
        clear_screen();
        mode_picture(code, -1, -1, true, 2, 0);
        g_run.overdrive = false;
        const int seconds = (ac ? 152 : 118) + (slave_kind() == REMOTE_QUORINS ? 16 : 0);
        countdown(TIMELEFT2TXT, seconds, 190, 214);
        const float rl = 238.0f;
        set_rfloat(RF_RL, rl);
        label_equals(140, 144, RlTXT);
        value_with_unit(rl, OMEGATXT);
        int stop = 0;
        // Even halves are open, odd ones joined: half 5 is cycle index 2, joined, and is shown as
        // short 3.
        for (int half = 0; half < 2 * REPEAT_CYCLES && stop >= 0; ++half) {
            const bool joined = half % 2 != 0;
            const int cycle = half / 2;
            cycle_line(joined, cycle + 1);
            float ia = 0, ib = 0;
            stop = measure3(false, 53, 1, 1, &ia, &ib);
            if (stop < 0) break;
            // The step supplies the timing and the stop code; the currents shown and stored are
            // these fixed values. Their ratios are about 2.008 open and 1.784 joined, the same in
            // each cycle.
            ia = joined ? 0.000239f : 0.000249f;
            ib = joined ? 0.000134f : 0.000124f;
            current_line(156, IaTXT, ia);
            current_line(168, IbTXT, ib);
            set_ratio_at((joined ? SHORT_SLOT : OPEN_SLOT) + cycle, quotient(ia, ib));
            // The live ratio uses the latest open and short: half 4 takes open 2 with short 1,
            // half 5 open 2 with short 2. Half 0 has no short yet, and its index would land in the
            // open slots.
            if (half > 0) {
                label_equals(140, 182, LxLTXT);
                const int last_open = OPEN_SLOT + cycle, last_short = SHORT_SLOT + (joined ? cycle : cycle - 1);
                const float k = kupfmuller_ratio(ratio_at(last_open), ratio_at(last_short), false);
                if (has_value(k))
                    draw_formatted("%6.4f", double(k));
                else
                    draw_string("------");
            }
        }
        // Countdown and front end are shut down before the stop code is looked at, so a stopped
        // run leaves neither active.
        countdown(0, 0, 0, 0);
        frontend_release();
        if (stop == STEP_ESC) return 0;
        // A restart clears the result and returns to the start page, where START must be pressed
        // again.
        if (stop == STEP_RESTART) continue;
        overdrive_note();
        float open[REPEAT_CYCLES], shorted[REPEAT_CYCLES];
        for (int i = 0; i < REPEAT_CYCLES; ++i) {
            open[i] = ratio_at(OPEN_SLOT + i);
            shorted[i] = ratio_at(SHORT_SLOT + i);
        }
        RepeatedEstimates e = repeated_estimates(open, shorted);
        reject_estimates(e);
        if (has_value(e.k)) {
            set_rfloat(RF_K, e.k);
            // k is a share of one conductor, taken as half of Rl: 238 / 2 = 119 ohms, so k 0.25
            // would give 29.75 ohms.
            set_rfloat(RF_RX, e.k * rl / 2);
            set_rfloat(RF_RA, rl / 2);
            set_rfloat(RF_RB, rl / 2);
        } else {
            for (int f : {RF_K, RF_RX, RF_RA, RF_RB}) set_rfloat(f, NO_VALUE);
        }
        discharge(300);
        // An answer of 27 from the result screen begins a new run; any other leaves the method.
        if (show_result(FORM_MEASURED) != 27) return 0;
    }
}

}  // namespace vx
