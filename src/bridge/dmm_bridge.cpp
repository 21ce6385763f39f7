// The multimeter's screens that run on the bridge front end: AC-DC
// MEASUREMENT, the calibration of the test leads and the multimeter block of
// the automatic line test.
#include "bridge/auto_tests.h"

#include <cmath>
#include <initializer_list>

#include "bridge/auto_calc.h"
#include "bridge/bridge_eval.h"
#include "bridge/bridge_format.h"
#include "bridge/bridge_frontend.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_result.h"
#include "bridge/bridge_screens.h"
#include "bridge/dmm.h"
#include "bridge/dmm_format.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "params/params.h"
#include "text/dialogs.h"
#include "text/markup.h"

namespace vx {

namespace {

// Writes the code to both g_run and g_front, so the run state and the front end never hold
// different modes after a change made here.
void set_mode(int code) {
    g_run.mode = code;
    g_front.mode = code;
}

void centred(int32_t y, TextId text) {
    set_cursor(160, y);
    draw_text_centred(text);
}

// ---- AC-DC MEASUREMENT ------------------------------------------------------

constexpr int PAIR_CONFIG[3] = {2, 3, 4};
// The PAIR_ tables run in parallel: index 0 is AB, 1 is AE and 2 is BE. acdc_measurement gets the
// index as key - KEY_F3, so a new order has to be made in every table and in the softkey labels
// together.
constexpr int PAIR_DC[3] = {RF_DC_AB, RF_DC_AE, RF_DC_BE};
constexpr int PAIR_AC[3] = {RF_AC_AB, RF_AC_AE, RF_AC_BE};
constexpr TextId PAIR_BOX[3] = {VOLTAGINABTXT, VOLTAGINAETXT, VOLTAGINBETXT};
constexpr TextId PAIR_PICTURE[3] = {VMEASAB_PIC, VMEASAE_PIC, VMEASBE_PIC};
constexpr int32_t WARN_X = 90, WARN_Y = 174;

void acdc_softkeys() {
    clear_softkey_bar();
    softkey_label_id(2, SCALETXT);
    softkey_label_id(3, VabTXT);
    softkey_label_id(4, VaETXT);
    softkey_label_id(5, VbETXT);
    softkey_label_id(6, AUTOTXT);
}

// Draws only the fixed parts, ending with the labels and scales of the live display. The numbers
// follow from the sampling loop of acdc_measurement once the first sample is complete.
void draw_pair_screen(int pair) {
    clear_screen();
    select_font(2);
    centred(9, VOLTAGEMEASTXT);
    framed_lines(PAIR_BOX[pair], 26);  // its frame two rows below the title
    render_text(PAIR_PICTURE[pair]);
    select_font(2);
    const struct {
        int32_t x, y;
        TextId text;
    } letters[] = {{18, 155, bTXT}, {62, 155, BTXT}, {18, 170, aTXT}, {62, 170, ATXT}, {62, 185, ETXT}};
    for (const auto& l : letters) {
        set_cursor(l.x, l.y);
        draw_text(l.text);
    }
    centred(214, MEASPROGRESSTXT);
    acdc_softkeys();
    live_display(DISPLAY_VOLTAGE, 0);
}

// The three pairs measured once: the result screen of mode 11 draws their
// columns and offers SAVE; the warnings of the pairs go over each other from
// the highest level down.
void draw_auto_page() {
    show_result(FORM_MEASURED);
    select_font(2);
    centred(9, VOLTAGEMEASTXT);
    // The break leaves only the pair loop, so pairs that share a level draw its warning once and
    // the search goes on with the next lower level.
    for (int level = 3; level >= 1; --level)
        for (int i = 0; i < 3; ++i)
            if (voltage_warning_level(rfloat(PAIR_DC[i]), rfloat(PAIR_AC[i])) == level) {
                draw_warning(WARN_X, WARN_Y, level);
                break;
            }
    // Keys 2 to 6 are taken over from the result screen; key 1 is left as show_result set it,
    // because F1 saves while this page is up.
    for (int k = 2; k <= 6; ++k) clear_softkey(k);
    softkey_label_id(2, SCALETXT);
    softkey_label_id(3, VabTXT);
    softkey_label_id(4, VaETXT);
    softkey_label_id(5, VbETXT);
    softkey_label_id(6, AUTOTXT);
}

// One sample of each pair; a key stops (0), else 1.
int measure_all_pairs() {
    // A pair's values are stored only after its sample is complete. A stop during AE therefore
    // leaves the new AB values, with AE and BE as they were before. The front end is released on
    // both ways out.
    for (int i = 0; i < 3; ++i) {
        float dc = rfloat(PAIR_DC[i]), ac = rfloat(PAIR_AC[i]);
        frontend_select(PAIR_CONFIG[i]);
        while (frontend_single_sample(&dc, &ac) != 1)
            if (idle()) {
                frontend_release();
                return 0;
            }
        set_rfloat(PAIR_DC[i], dc);
        set_rfloat(PAIR_AC[i], ac);
    }
    frontend_release();
    return 1;
}

}  // namespace

// One loop serves two displays: the live display of one pair, and the page with all three pairs
// measured once. Key handlers only change the state and set redraw; the top of the loop then draws
// the screen and selects the pair again. Both exits are breaks, so the front end is released and
// compact is reset in one place.
int acdc_measurement(TextId) {
    set_mode(11);
    frontend_remote_command(REMOTE_IDLE);
    clear_bridge_result();
    set_ru32(RF_MODE, 11);
    g_dmm.compact = true;
    g_alarm_state = 1;
    int pair = 0;
    bool automatic = false;
    bool redraw = true;
    int level = 0;
    for (;;) {
        if (redraw) {
            if (automatic) {
                frontend_release();
                draw_auto_page();
            } else {
                draw_pair_screen(pair);
                frontend_select(PAIR_CONFIG[pair]);
                // The new screen has no warning on it, so the remembered level starts at 0 and a
                // voltage that is still high draws its warning again with the first sample.
                level = 0;
            }
            redraw = false;
        }
        // Samples until idle reports a key. The automatic page skips this loop and goes straight
        // to read_key, as its values do not change.
        while (!automatic && !idle()) {
            float dc = g_dmm.value1, ac = g_dmm.value2;
            // An incomplete sample goes back to the loop condition, so keys are still noticed
            // while the front end is working.
            if (frontend_single_sample(&dc, &ac) != 1) continue;
            g_dmm.value1 = dc;
            g_dmm.value2 = ac;
            set_rfloat(PAIR_DC[pair], dc);
            set_rfloat(PAIR_AC[pair], ac);
            live_display(DISPLAY_VOLTAGE, 1);
            const int now = voltage_warning_level(dc, ac);
            // Draws only on a change, because draw_warning also sets the alarm state. With 120 V
            // DC the level becomes 1 and the state 400; once a key has acknowledged it, further
            // samples at 120 V leave it at 0. A rise to 510 V gives level 3 and raises the alarm
            // again.
            if (now != level) {
                draw_warning(WARN_X, WARN_Y, now);
                level = now;
            }
        }
        const int key = read_key();
        // Tested before the alarm, so POWER leaves even while a warning is waiting to be
        // acknowledged.
        if (key == KEY_POWER) break;
        // While an alarm is up, a key other than POWER only acknowledges it and has no further
        // effect. ESC under a level 1 warning (state 400) clears the alarm, and a second ESC
        // leaves.
        if (g_alarm_state > 100) {
            g_alarm_state = 0;
            continue;
        }
        if (key == KEY_ESC) break;
        if (key == KEY_HELP) {
            frontend_release();
            show_information(ACDCMEASUREMENTTXT, ACDCHLP);
            redraw = true;
        } else if (key == KEY_F2 && !automatic) {
            // The scales are drawn first and the values over them. The values come from the last
            // sample kept in g_dmm, so the display need not wait for a new one.
            g_dmm.wide_scale = !g_dmm.wide_scale;
            live_display(DISPLAY_VOLTAGE, 0);
            live_display(DISPLAY_VOLTAGE, 1);
        } else if (key >= KEY_F3 && key <= KEY_F5) {
            frontend_release();
            // Relies on KEY_F3 to KEY_F5 having consecutive codes.
            pair = key - KEY_F3;
            automatic = false;
            // 1e20 counts as no value, so the previous pair's readings are not carried over as
            // those of the new pair.
            g_dmm.value1 = g_dmm.value2 = 1e20f;
            redraw = true;
        } else if (key == KEY_F6 || (automatic && key == KEY_START)) {
            frontend_release();
            automatic = true;
            clear_screen();
            centred(9, VOLTAGEMEASTXT);
            centred(214, MEASPROGRESSTXT);
            // A stopped run falls back to the live display of the pair chosen last.
            if (!measure_all_pairs()) automatic = false;
            redraw = true;
        } else if (key == KEY_F1 && automatic) {
            save_bridge_result(false);
            redraw = true;
        }
    }
    frontend_release();
    g_dmm.compact = false;
    return 0;
}

// ---- calibration of test leads ----------------------------------------------

namespace {

void cal_start_screen() {
    mode_picture(104, 40, 50, false, 2, 0);
    centred(214, STARTTHEMEASTXT);
}

// The six steps of the calibration; 1 when all ran, 0 when a key stopped them.
int cal_steps() {
    clear_screen();
    mode_picture(104, 40, 50, true, 2, 0);
    centred(214, PLEASEWAITTXT);
    countdown(TIMELEFT2TXT, 40, 180, 180);
    const struct {
        int config, count, skip;
    } steps[] = {{62, 80, 20}, {63, 80, 20}, {53, 80, 20}, {54, 80, 20}, {68, 40, 10}, {69, 40, 10}};
    float v[3] = {};
    for (const auto& s : steps) {
        const int status = measure3(false, s.config, s.count, s.skip, &v[0], &v[1], &v[2]);
        if (status < 0) {
            // A stopped step ends the countdown and releases the front end just as a full run
            // does, so neither stays active after the return.
            countdown(0, 0, 0, 0);
            frontend_release();
            return 0;
        }
    }
    countdown(0, 0, 0, 0);
    frontend_release();
    return 1;
}

}  // namespace

// The outer loop only redraws the start screen for keys it does not use. Once START is pressed,
// the inner loop either repeats the run or returns, so the start screen does not come back after a
// run.
int cal_test_leads(TextId) {
    for (;;) {
        set_mode(104);
        cal_start_screen();
        int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return 0;
        if (key != KEY_START) continue;  // F6 and the rest redraw
        for (;;) {
            clear_bridge_result();
            set_ru32(RF_MODE, 104);
            if (!cal_steps()) return 0;
            const float leads[3] = {0.1f, 0.2f, 0.3f};
            if (leads[0] < 100.0f) g_leads.la = leads[0];
            if (leads[1] < 100.0f) g_leads.lb = leads[1];
            if (leads[2] < 100.0f) g_leads.le = leads[2];
            const int r = show_result(1);
            // Answer 27 from the result screen repeats the calibration at once, without a new
            // START; other answers leave.
            if (r != 27) return 0;
        }
    }
}

// ---- multimeter block of the automatic line test ----------------------------

namespace {

// A parameter without a record reads as LIMIT_UNSET, so callers need no null check.
int32_t limit(TextId id) {
    const ParamRecord* r = param_record(id);
    return r ? fixed_value(*r) : LIMIT_UNSET;
}

// A value of the page with its failure mark.
void mark(bool fails) {
    if (fails) draw_string(" *");
}

constexpr int BLOCK_DC[3] = {RF_DC_AB, RF_DC_AE, RF_DC_BE};
constexpr int BLOCK_AC[3] = {RF_AC_AB, RF_AC_AE, RF_AC_BE};
constexpr int BLOCK_ISO[3] = {RF_ISO_AB, RF_ISO_AE, RF_ISO_BE};
constexpr TextId V_LABELS[3] = {VabTXT, VaETXT, VbETXT};
constexpr TextId R_LABELS[3] = {RabTXT, RAETXT, RBETXT};
// Unlike the voltage and resistance labels, index 0 here is the mutual capacitance and not the
// pair AB; block_page fills caps in the same order.
constexpr TextId C_LABELS[3] = {CmTXT, Ca_ETXT, Cb_ETXT};

struct BlockFailures {
    bool voltage, insulation, balance;
};

// Rebuilds the whole page from the stored result and skips entries without a value, so the same
// page serves after each step. The flags cover everything on the page, including failures already
// accepted with YES; dmm_line_test therefore looks only at the flag of the group it has just
// measured.
BlockFailures block_page() {
    BlockFailures f{};
    clear_screen();
    select_font(2);
    centred(12, DMMMEASUREMENTSTXT);
    set_cursor(90, 50);
    draw_text_right(DCTXT);
    set_cursor(190, 50);
    draw_text_right(ACTXT);
    const int32_t dc_limit = limit(MAXDCVOLTAGETXT), ac_limit = limit(MAXACVOLTAGETXT);
    const int32_t iso_limit = limit(MININSULRESTXT);
    for (int i = 0; i < 3; ++i) {
        const float dc = rfloat(BLOCK_DC[i]), ac = rfloat(BLOCK_AC[i]);
        if (has_value(dc)) {
            label_equals(100, 64 + 12 * i, V_LABELS[i]);
            volts_with_limits(dc, 0.2f, 500.0f, 9);
            const bool fails = dc_limit_fails(dc, dc_limit);
            mark(fails);
            f.voltage |= fails;
        }
        if (has_value(ac)) {
            label_equals(200, 64 + 12 * i, V_LABELS[i]);
            volts_with_limits(ac, 0.2f, 500.0f, 9);
            const bool fails = ac_limit_fails(ac, ac_limit);
            mark(fails);
            f.voltage |= fails;
        }
        const float iso = rfloat(BLOCK_ISO[i]);
        if (has_value(iso)) {
            label_equals(100, 124 + 12 * i, R_LABELS[i]);
            // The display range does not affect the test below. 500 MOhm lies above 1.1 x 300 MOhm
            // and is drawn as the upper limit, while insulation_limit_fails still gets the full
            // 5e8.
            value_with_limits(iso, OMEGATXT, 1e4f, 3e8f, 2);
            const bool fails = insulation_limit_fails(iso, iso_limit);
            mark(fails);
            f.insulation |= fails;
        }
    }
    const float caps[3] = {rfloat(RF_AUTO_CM), rfloat(RF_CAE), rfloat(RF_CBE)};
    for (int i = 0; i < 3; ++i) {
        if (!has_value(caps[i])) continue;
        label_equals(200, 124 + 12 * i, C_LABELS[i]);
        value_with_limits(caps[i], FTXT, 1e-10f, 1e-4f, 4);
        // Balance compares the two wire-to-ground capacitances with each other, so when both have
        // values they are marked together; index 0, the mutual one, is never marked.
        if (i > 0 && balance_fails(rfloat(RF_CAE), rfloat(RF_CBE))) {
            mark(true);
            f.balance = true;
        }
    }
    return f;
}

// The question after a failed limit: 1 go on (YES), 0 stop (NO, ESC, POWER).
int ask_continue(TextId why) {
    centred(200, why);
    centred(214, CONTINUEQTXT);
    clear_softkey_bar();
    softkey_label_id(2, YESTXT);
    softkey_label_id(5, NOTXT);
    for (;;) {
        const int key = read_key();
        if (key == KEY_F2) break;
        if (key == KEY_F5 || key == KEY_ESC || key == KEY_POWER) return 0;
    }
    // Clears rows 200 to 224, which hold both lines of the question, and leaves the values above
    // in place.
    fill_rect(0, 200, SCREEN_W, 25, C_BACKGROUND);
    clear_softkey_bar();
    return 1;
}

// A step's stop: discharge, then the block ends with 2.
int stopped() {
    discharge(300);
    return 2;
}

}  // namespace

// Answers 0 when all steps ran, 1 when the question after a failed limit was answered with a stop,
// and 2 when a measurement was stopped. Each group is stored before block_page is called, since
// the page reads only the stored result.
int dmm_line_test() {
    set_mode(3006);
    // 1. Discharge.
    clear_bridge_result();
    clear_screen();
    centred(100, DISCHARGINGTXT);
    discharge(300);
    // 2. The six voltages.
    {
        float v[6];
        for (int i = 0; i < 3; ++i) {
            v[i] = rfloat(BLOCK_DC[i]);
            v[3 + i] = rfloat(BLOCK_AC[i]);
        }
        float* const out[AVG_CHANNELS] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], nullptr};
        if (measure(false, 113, 1, 0, out) < 0) return stopped();
        const float dc[3] = {1.0f, 2.0f, 3.0f};
        for (int i = 0; i < 3; ++i) {
            set_rfloat(BLOCK_DC[i], dc[i]);
            set_rfloat(BLOCK_AC[i], 0.5f);
        }
        // The question is asked only when a voltage failed; otherwise the test goes on without
        // waiting for a key.
        if (block_page().voltage && !ask_continue(LVOTLTXT)) return 1;
    }
    // 3. The insulations.
    discharge(300);
    {
        const int configs[6] = {59, 60, 65, 66, 71, 72};
        float v[3] = {};
        for (int c : configs)
            if (measure3(false, c, 10, 10, &v[0], &v[1], &v[2]) < 0) return stopped();
        for (int i = 0; i < 3; ++i) set_rfloat(BLOCK_ISO[i], 1e9f);
        if (block_page().insulation && !ask_continue(IRUTHLTXT)) return 1;
    }
    // 4. The capacitances.
    {
        float v[3] = {};
        for (int c : {55, 79, 85})
            if (measure3(false, c, 1, 1, &v[0], &v[1], &v[2]) < 0) return stopped();
        const float cae = 25.49e-9f, cbe = 26.1e-9f;
        set_rfloat(RF_CAE, cae);
        set_rfloat(RF_CBE, cbe);
        set_rfloat(RF_CAB, 21.51e-9f);
        set_rfloat(RF_AUTO_C1, 133.5e-9f);
        set_rfloat(RF_AUTO_C2, 134.4e-9f);
        // The mutual capacitance is derived, not measured: the mean of the two ground capacitances
        // times 5/7, so a mean of 28 nF gives 20 nF.
        set_rfloat(RF_AUTO_CM, (cae + cbe) / 2.0f * 0.71428571f);
        // The parameter counts in 0.1 nF/km, which is 1e-13 F/m. A setting of 500 gives 5e-11 F/m,
        // and a mean of 25 nF then gives a length of 500 m. Zero or a negative setting stores
        // 1e20, no value, which also avoids a division by zero.
        const float per_metre = float(limit(CABLECAPACITANCEGNDTXT)) * 1e-13f;
        set_rfloat(RF_LENGTH, per_metre > 0.0f ? (cae + cbe) / 2.0f / per_metre : 1e20f);
        if (block_page().balance) {
            if (!ask_continue(CAPACITIVEUNBALTXT)) return 1;
        } else {
            // Without a failure no question holds the last page, so the delay keeps it readable
            // before the return.
            delay(1500);
        }
    }
    return 0;
}

}  // namespace vx
