/*
 * Runs a bridge measurement from its start screen to its result and holds the menus that launch
 * the modes and their help pages. run_bridge_mode loops over start-screen keys, countdown,
 * measuring steps, result values and show_result, and goes round again on a restart. Steps store
 * their readings in numbered slots, from which the loop resistance is formed, and every outcome is
 * reduced to a Flow that decides how the run continues. g_run carries mode, sensitivity and
 * remote-unit choice between the stages, while s_form keeps the options of modes 108 and 110.
 */
#include "bridge/bridge_sequences.h"

#include <cmath>

#include "bridge/bridge_eval.h"
#include "bridge/bridge_format.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_modes.h"
#include "bridge/bridge_repeated.h"
#include "bridge/bridge_result.h"
#include "bridge/bridge_screens.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/picture.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "menu/navigator.h"
#include "params/params.h"
#include "text/dialogs.h"

namespace vx {

namespace {

// Loop limit used by loop_check. Only a larger value counts as open, so exactly 11000 still
// passes.
constexpr float OPEN_LOOP = 11000.0f;
constexpr int32_t COUNTDOWN_X = 190, COUNTDOWN_Y = 214;

// What a sequence does after a step or a check.
enum Flow { GO_ON = 0, RESTART = 1, LEAVE = 2, SHOW = 3 };

// Mode 108 is absent because its countdown comes from s_form.meas_time. Modes 112 and 113 start a
// second countdown inside run_steps.
struct ModeTiming {
    int code;
    int seconds;  // first countdown
};
constexpr ModeTiming TIMINGS[] = {{105, 12}, {106, 27}, {107, 23}, {109, 7}, {110, 5},
                                  {111, 7},  {112, 25}, {113, 21}, {117, 7}, {120, 44}};

// Linear lookup: 106 gives 27, and a mode missing from the table gives 0.
int mode_seconds(int code) {
    for (const ModeTiming& t : TIMINGS)
        if (t.code == code) return t.seconds;
    return 0;
}

// The start-screen state of modes 108 and 110.
struct StartForm {
    bool reversed;     // 108: the other polarity
    int meas_time;     // 108: 40, 70 or 100 s
    // Must stay within 1..3, because form - 1 indexes the title and configuration tables without a
    // check.
    int sub_form;      // 110: 1 with short circuit, 2 two pole, 3 physical
};
// Static, so the options chosen for one run are offered again on the next start screen.
StartForm s_form = {false, 40, 1};

void centred(int32_t y, TextId text) {
    set_cursor(160, y);
    draw_text_centred(text);
}

// Modes 108 and 110 need the lower softkeys for their own options, so the mode key moves from F3
// to F5 there. Drawing and key handling both ask this function, which keeps label and key
// together.
int mode_softkey(int code) { return code == 108 || code == 110 ? 5 : 3; }

// Redraws the complete screen from s_form and g_run, so a key handler only has to change the state
// and let the loop draw again.
void draw_start_screen(int code) {
    if (code == 108) {
        clear_screen();
        centred(9, BETRISOTXT);
        // The screen was cleared and titled just before, hence keep_screen is true here, unlike in
        // the other branches.
        mode_picture(code, -1, -1, true, 2, 0);
        far_end_unit(code);
        // Reversing swaps the signs only; the upper one stays green and the lower one red.
        const char* first = s_form.reversed ? "+" : "-";
        const char* second = s_form.reversed ? "-" : "+";
        g_scr.fg = C_GREEN;
        set_cursor(108, 52);
        draw_string(first);
        g_scr.fg = C_RED;
        set_cursor(108, 85);
        draw_string(second);
        normal_colours();
        step1_prompt(code);
        set_cursor(88, 200);
        draw_text_right(MEASTIME2TXT);
        set_cursor(88, 200);
        draw_formatted("%2lds", long(s_form.meas_time));
    } else if (code == 110) {
        // Sub-forms 1..3 select picture steps 3..5.
        mode_picture(code, -1, -1, false, 2 + s_form.sub_form, 0);
        const TextId forms[3] = {BETRKAPAZTXT, ZWEIPOLKAPAZTXT, PHYSIKAPTXT};
        centred(22, forms[s_form.sub_form - 1]);
        draw_picture(282 + s_form.sub_form, 200, 140);
        step1_prompt(code);
    } else {
        mode_picture(code, -1, -1, false, 1, code == 117 ? 1 : 0);
    }
    // Where the result screens put the sensitivity word, else below the picture
    // and above the prompt box, whose two-line form reaches down to y 204.
    const int32_t sx = code == 108 || code == 109 || code == 110 ? 15 : 10;
    const int32_t sy = code == 108 ? 35 : code == 109 ? 50 : code == 110 ? 40 : 156;
    set_cursor(sx, sy);
    draw_text(g_run.sensitivity == SENS_SENSITIVE ? SENSITIVETXT : PROTECTEDTXT);
    clear_softkey_bar();
    softkey_label_id(mode_softkey(code), MODETXT);
    if (code == 108) {
        softkey_label_id(1, POLARTXT);
        softkey_label_id(2, ISORANGE1TXT);
        softkey_label_id(3, ISORANGE2TXT);
        softkey_label_id(4, ISORANGE3TXT);
    } else if (code == 110) {
        // The active sub-form gets no label. Its key is still accepted, but it only selects the
        // same form again.
        if (s_form.sub_form != 1) softkey_label_id(1, BETRTXT);
        if (s_form.sub_form != 2) softkey_label_id(2, TWOPOLETXT);
        if (s_form.sub_form != 3) softkey_label_id(3, PHYSICTXT);
    }
    remote_unit_softkey();
}

}  // namespace

// Draws nothing without a unit. While the unit is in use the key is inverted, one pixel inside its
// border so that the frame stays visible.
void remote_unit_softkey() {
    const int kind = slave_kind();
    if (kind == REMOTE_NONE) return;
    softkey_label_id(6, remote_kind_name(kind));
    if (g_run.remote_used) invert_area(softkey_x(6) + 1, SOFTKEY_Y + 1, SOFTKEY_W - 2, SOFTKEY_H - 2);
}

namespace {

// The keys of a start screen: answers KEY_START or KEY_ESC.
int start_screen_keys(int code) {
    // Each pass redraws first, so any key that changes nothing simply leads to a fresh, identical
    // screen.
    for (;;) {
        draw_start_screen(code);
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return KEY_ESC;
        if (key == KEY_START) {
            // The sensitivity is stored only on START. After ESC a toggled choice is lost, because
            // run_bridge_mode reads the parameter again on entry.
            param_set_value(ABRIDGEMODETXT, g_run.sensitivity == SENS_PROTECTED ? NOISEPROTECTEDTXT
                                                                               : HIGHSENSITIVITYTXT);
            return KEY_START;
        }
        if (key == KEY_HELP) {
            show_information(bridge_mode_title(code), bridge_mode_help(code));
        } else if (key == KEY_F1 + mode_softkey(code) - 1) {
            // Tested before the option keys of 108 and 110. There is no clash, as their options
            // end at F4 and F3 while the mode key is F5.
            g_run.sensitivity = g_run.sensitivity == SENS_PROTECTED ? SENS_SENSITIVE : SENS_PROTECTED;
        } else if (key == KEY_F6 && slave_kind() != REMOTE_NONE) {
            // The flag is not cleared when the unit disappears, which is why users of remote_used
            // also check slave_kind.
            g_run.remote_used = !g_run.remote_used;
        } else if (code == 108 && key >= KEY_F1 && key <= KEY_F4) {
            if (key == KEY_F1)
                s_form.reversed = !s_form.reversed;
            else
                s_form.meas_time = key == KEY_F2 ? 40 : key == KEY_F3 ? 70 : 100;
        } else if (code == 110 && key >= KEY_F1 && key <= KEY_F3) {
            // Maps F1..F3 to 1..3, the range that sub_form requires.
            s_form.sub_form = key - KEY_F1 + 1;
        }
    }
}

// One step into the result's step slot: the slot's values stand where the
// front end writes none.
int step(int slot, int config, int count, int skip) {
    // Loading the old values first means that a value measure3 leaves untouched is written back
    // unchanged.
    float v[3] = {step_value(slot, 0), step_value(slot, 1), step_value(slot, 2)};
    const int status = measure3(false, config, count, skip, &v[0], &v[1], &v[2]);
    // A failed step leaves its slot as it was.
    if (status >= 0)
        for (int i = 0; i < 3; ++i) set_step_value(slot, i, v[i]);
    return status;
}

// Turns a measuring status into a Flow. Zero and positive values go on; g_run.excessive matters
// only once the status is negative, where it turns leaving into a restart.
Flow after(int status) {
    if (status >= 0) return GO_ON;
    if (status == STEP_RESTART || g_run.excessive) return RESTART;
    return LEAVE;
}

// |dV / dI| of two steps; no value when it cannot be formed.
float slot_resistance(int first, int second) {
    // Working with differences cancels an offset common to both steps. For example, -10 V at -0.1
    // A and +10 V at +0.1 A give 20 / 0.2 = 100 ohms.
    const float r = quotient(difference(step_value(second, 0), step_value(first, 0)),
                             difference(step_value(second, 1), step_value(first, 1)));
    // The sign is dropped, so the order of the two slots does not matter; a missing value is
    // passed on untouched.
    return has_value(r) ? std::fabs(r) : r;
}

// Translates the answers of loop_check; its 0, a loop that is not open, becomes GO_ON.
Flow check_loop(float r) {
    switch (loop_check(r)) {
    case 1: return RESTART;
    case -1: return LEAVE;
    case 2: return SHOW;
    default: return GO_ON;
    }
}

// Strap of the loop check over the far end of the mode picture.
void strap_place(int code, int32_t* x, int32_t* y) {
    // Screen position per mode: 105 falls to the default and gets 229, 52, while 106 gets 298, 57.
    switch (code) {
    case 112: *x = 9 + 164; *y = 40 + 6; break;
    case 120: *x = 5 + 224; *y = 30 + 12; break;
    case 106: case 107: *x = 88 + 210; *y = 45 + 12; break;
    default: *x = 5 + 224; *y = 38 + 14; break;
    }
}

// The countdown of a run: the mode's seconds, one more with the remote unit.
void start_countdown(int seconds) {
    // Both conditions are needed, since remote_used can still be set with no unit present. Mode
    // 105 counts 12 s, or 13 s with the unit.
    countdown(TIMELEFT2TXT, seconds + (g_run.remote_used && slave_kind() != REMOTE_NONE ? 1 : 0), COUNTDOWN_X,
              COUNTDOWN_Y);
}

// Mode 113 between its open-end and joined-end steps.
Flow join_prompt() {
    // With the unit in use the far end is joined by command, and the operator is not asked.
    if (g_run.remote_used && slave_kind() != REMOTE_NONE) {
        frontend_remote_command(REMOTE_JOIN);
    } else {
        mode_picture(113, -1, -1, false, 2, 0);
        draw_picture(213, 9 + 152 + 8, 32 + 6);
        centred(175, JOINTHEFAREND1TXT);
        centred(187, JOINTHEFAREND2TXT);
        centred(214, CONTINUEWITHSTARTTXT);
        // Only START, ESC and POWER end the wait. Leaving here makes run_steps return LEAVE, so
        // the caller still discharges the line.
        for (;;) {
            const int key = read_key();
            if (key == KEY_ESC || key == KEY_POWER) return LEAVE;
            if (key == KEY_START) break;
        }
        // Redraws the picture without the strap and the prompt lines before measuring resumes.
        mode_picture(113, -1, -1, false, 2, 0);
    }
    // Covers the four joined-end steps that follow; the countdown from TIMINGS belongs to the
    // open-end part.
    start_countdown(24);
    return GO_ON;
}

// Fills the result fields of a mode with set figures and must run before show_result. Mode 108
// takes its A-B insulation from step slots 0 and 1, while 111 and 117 have further values
// evaluated from the capacitances set here.
void demo_results(int code) {
    const bool remote = g_run.remote_used && slave_kind() != REMOTE_NONE;
    switch (code) {
    case 105:
        set_rfloat(RF_RL, 136.0f);
        set_rfloat(RF_RA, 68.0f);
        set_rfloat(RF_RB, 68.0f);
        set_rfloat(RF_RE, 500.0f);
        break;
    case 106:
        set_rfloat(RF_RL, 1366.0f);
        set_rfloat(RF_RA, 1366.0f * 0.45454545f);
        set_rfloat(RF_RB, 1366.0f * 0.55555556f);
        set_rfloat(RF_RE, 2000.0f);
        break;
    case 107:
        set_rfloat(RF_RL, 1366.0f);
        break;
    case 108: {
        set_rfloat(RF_ISO_AB, slot_resistance(0, 1));
        set_rfloat(RF_ISO_AE, 5e8f);
        set_rfloat(RF_ISO_BE, 5e8f);
        set_rfloat(RF_DC_AB, 0.5f);
        set_ru32(RF_FORM, 0);
        break;
    }
    case 109:
    case 110: {
        // With the remote unit 0.5 nF is subtracted, giving 101.0 nF instead of 101.5 nF; fmax
        // keeps the result from going negative.
        const float cab = remote ? std::fmax(101.5e-9f - 0.5e-9f, 0.0f) : 101.5e-9f;
        set_rfloat(RF_CAB, cab);
        set_rfloat(RF_TAN_AB, 0.001f);
        // Mode 109 needs only the A-B values; what follows is for the sub-forms of 110.
        if (code == 109) break;
        set_ru32(RF_FORM, uint32_t(s_form.sub_form));
        set_rfloat(RF_TAN_AE, 0.001f);
        set_rfloat(RF_TAN_BE, 0.001f);
        // Form 1 sets no B-E capacitance, so that field stays as clear_bridge_result left it.
        if (s_form.sub_form == 1) {
            set_rfloat(RF_CAE, 151e-9f);
        } else if (s_form.sub_form == 2) {
            set_rfloat(RF_CAE, 133.5e-9f);
            set_rfloat(RF_CBE, 134.4e-9f);
        } else {
            // Replaces the A-B values set above, including any deduction made for the remote unit.
            set_rfloat(RF_CAB, 51.5e-9f);
            set_rfloat(RF_CAE, 99.49e-9f);
            set_rfloat(RF_CBE, 100.4e-9f);
            set_rfloat(RF_TAN_AB, 0.0001f);
            set_rfloat(RF_TAN_AE, 0.003f);
            set_rfloat(RF_TAN_BE, 0.003f);
        }
        break;
    }
    case 111:
        set_rfloat(RF_CAE, 310e-9f);
        set_rfloat(RF_CBE, 305e-9f);
        // Must come after both capacitances are set, as it works on them.
        capacitance_balance_eval();
        break;
    case 112:
    case 113: {
        // Half the loop times k is the resistance to the fault: 266 * 0.5 * 0.16 = 21.28.
        const float rl = 266.0f, k = 0.16f, rx = rl * 0.5f * k;
        set_rfloat(RF_RL, rl);
        set_rfloat(RF_K, k);
        set_rfloat(RF_RX, rx);
        set_rfloat(RF_RA, rl * 0.5f);
        set_rfloat(RF_RB, rl * 0.5f);
        // Mode 113 deducts rx from the fault resistances, so 100000 becomes 99978.72. Mode 112
        // keeps the full figure and has no B-E value.
        set_rfloat(RF_FAE, code == 112 ? 100000.0f : std::fmax(100000.0f - rx, 0.0f));
        set_rfloat(RF_FBE, code == 112 ? NO_VALUE : std::fmax(150000.0f - rx, 0.0f));
        break;
    }
    case 117:
        set_rfloat(RF_CAE, 160e-9f);
        set_rfloat(RF_CBE, 152e-9f);
        interruption_eval();
        break;
    case 120:
        set_rfloat(RF_K, 0.16f);
        set_rfloat(RF_RL, 470.2f);
        set_rfloat(RF_RA, 190.8f);
        set_rfloat(RF_RB, 279.3f);
        set_rfloat(RF_RX, 100.0f);
        set_rfloat(RF_FAE, 100000.0f);
        set_rfloat(RF_FBE, NO_VALUE);
        break;
    default:
        break;
    }
}

// The steps of a mode after its countdown started.
Flow run_steps(int code) {
    // Measures one slot and converts its status, so that the cases below deal in Flow values only.
    const auto run = [](int slot, int config, int count, int skip) { return after(step(slot, config, count, skip)); };
    Flow f = GO_ON;
// Returns from run_steps at the first step that does not go on, leaving later slots unmeasured.
// The slot argument is evaluated once, so passing slot++ is fine.
#define STEP(slot, config, count, skip)                      \
    if ((f = run(slot, config, count, skip)) != GO_ON) return f;
// The same early return for anything that already yields a Flow.
#define CHECK(expr)                     \
    if ((f = (expr)) != GO_ON) return f;
    switch (code) {
    case 105:
        STEP(0, 62, 80, 20);
        STEP(1, 63, 80, 20);
        return check_loop(slot_resistance(0, 1));
    case 106: {
        STEP(0, 62, 80, 20);
        STEP(1, 63, 80, 20);
        STEP(2, 53, 40, 20);
        STEP(3, 54, 40, 20);
        overdrive_note();
        STEP(4, 68, 40, 10);
        STEP(5, 69, 40, 10);
        const float rl = slot_resistance(0, 1), re = slot_resistance(4, 5);
        // An open loop is reported first; otherwise the second resistance is tested against the
        // same limit. With rl 20000 the check sees 20000, with rl 1366 and re 500 it sees 500.
        return check_loop(has_value(rl) && rl > OPEN_LOOP ? rl : re);
    }
    case 107:
        STEP(0, 62, 80, 20);
        STEP(1, 63, 80, 20);
        STEP(2, 53, 40, 20);
        STEP(3, 54, 40, 20);
        return GO_ON;
    case 108: {
        CHECK(after(ac_dc_precheck(1)));
        const int t = s_form.meas_time;
        // The reading counts scale with the chosen time using integer division: 40 gives 20 and
        // 10, while 70 gives 35 and 17. Reversed polarity only swaps the configurations of the
        // first two steps.
        STEP(0, s_form.reversed ? 121 : 119, t / 2, t / 2);
        STEP(1, s_form.reversed ? 122 : 120, t / 2, 0);
        STEP(2, 65, t / 4, 0);
        STEP(3, 66, t / 4, 0);
        STEP(4, 71, t / 4, 0);
        STEP(5, 72, t / 4, 0);
        return GO_ON;
    }
    case 109:
        STEP(0, 61, 20, 20);
        return GO_ON;
    case 110: {
        STEP(0, 61, 2, 2);
        // Every sub-form fills slots 0..2. The configurations are 61, 79, 85 for form 1, then 61,
        // 67, 73 for form 2, and 61, 55, 55 for form 3.
        int slot = 1;
        if (s_form.sub_form == 3) STEP(slot++, 55, 2, 2);
        static constexpr int A_E[3] = {79, 67, 55};
        STEP(slot++, A_E[s_form.sub_form - 1], 2, 2);
        if (s_form.sub_form != 3) STEP(slot, s_form.sub_form == 1 ? 85 : 73, 2, 2);
        return GO_ON;
    }
    case 111:
    case 117:
        STEP(0, 55, 20, 20);
        return GO_ON;
    case 112:
        discharge(300);
        CHECK(after(ac_dc_precheck(1)));
        STEP(0, 62, 80, 20);
        STEP(1, 63, 80, 20);
        // The loop must be closed before the fault steps make sense, so an open one ends the
        // sequence here.
        CHECK(check_loop(slot_resistance(0, 1)));
        mode_picture(code, -1, -1, false, 2, 0);
        // A second countdown for the two remaining steps; the first one covered the loop
        // measurement.
        start_countdown(23);
        STEP(2, 53, 80, 20);
        STEP(3, 54, 80, 20);
        return GO_ON;
    case 113:
        // Slots 0..3 are taken with the far end open and 4..7 with it joined. The line is
        // discharged between the two step pairs of each half.
        discharge(300);
        CHECK(after(ac_dc_precheck(1)));
        STEP(0, 59, 20, 0);
        STEP(1, 60, 20, 0);
        overdrive_note();
        discharge(300);
        STEP(2, 53, 80, 20);
        STEP(3, 54, 80, 20);
        overdrive_note();
        // The far end has to change state exactly here, as the remaining steps measure the joined
        // loop.
        CHECK(join_prompt());
        STEP(4, 62, 80, 20);
        STEP(5, 63, 80, 20);
        overdrive_note();
        discharge(300);
        STEP(6, 53, 80, 20);
        STEP(7, 54, 80, 20);
        return GO_ON;
    case 120:
        discharge(300);
        STEP(0, 62, 80, 20);
        STEP(1, 63, 80, 80);
        CHECK(check_loop(slot_resistance(0, 1)));
        STEP(2, 53, 80, 20);
        STEP(3, 54, 80, 20);
        STEP(4, 97, 80, 20);
        STEP(5, 98, 80, 20);
        return GO_ON;
    default:
        return GO_ON;
    }
#undef STEP
#undef CHECK
}

MenuHook s_calibration_hook = nullptr;

// Does nothing and answers 0 until a hook is installed.
int calibration_softkey(TextId label) { return s_calibration_hook ? s_calibration_hook(label) : 0; }

}  // namespace

// Answers 0 when the loop is not open. Otherwise it prompts for the far end to be joined and
// answers 1 for START (measure again), 2 for ENTER (show the result anyway) or -1 for ESC, POWER
// or a power-off request.
int loop_check(float r) {
    // A missing value counts as not open, so it raises no prompt.
    if (!has_value(r) || r <= OPEN_LOOP) return 0;
    const int code = g_run.mode;
    const bool remote = g_run.remote_used && slave_kind() != REMOTE_NONE;
    int32_t x, y;
    strap_place(code, &x, &y);
    // Eight beats alternate the two strap pictures. Without the remote unit the text appears on
    // even beats only and therefore blinks. Keys are read after the last beat, but a power-off
    // request is noticed on each one.
    for (int beat = 0; beat < 8; ++beat) {
        draw_picture(beat % 2 ? 214 : 213, x, y);
        fill_rect(0, 170, SCREEN_W, 30, C_BACKGROUND);
        if (remote) {
            framed_lines(JOINCLOSERTXT, 175);
        } else if (beat % 2 == 0) {
            centred(175, JOINTHEFAREND1TXT);
            centred(187, JOINTHEFAREND2TXT);
        }
        delay(400);
        if (power_state() == POWER_OFF_REQUESTED) return -1;
    }
    fill_rect(0, 205, SCREEN_W, 20, C_BACKGROUND);
    centred(214, CONTINUEWITHSTARTTXT);
    for (;;) {
        const int key = read_key();
        if (key == KEY_START) return 1;
        if (key == KEY_ESC || key == KEY_POWER) return -1;
        if (key == KEY_ENTER) return 2;
    }
}

// Runs one mode until the user leaves it and answers 0 then; 114 and 116 are handed over
// completely to repeated_method.
int run_bridge_mode(int code) {
    if (code == 114 || code == 116) return repeated_method(code == 116);
    // Any stored value other than high sensitivity selects the protected setting.
    g_run.sensitivity = param_value(ABRIDGEMODETXT) == HIGHSENSITIVITYTXT ? SENS_SENSITIVE : SENS_PROTECTED;
    for (;;) {
        g_run.mode = code;
        g_front.mode = code;
        // The mode number is written after the clearing, so that it is present in the fresh
        // result.
        clear_bridge_result();
        set_ru32(RF_MODE, uint32_t(code));
        if (start_screen_keys(code) != KEY_START) {
            clear_softkey_bar();
            return 0;
        }
        g_run.overdrive = false;
        const int kind = run_remote_kind();
        // Remote kind and sensitivity are recorded with the result after START, when the user can
        // no longer change them on the start screen.
        set_ru32(RF_REMOTE_KIND, uint32_t(kind));
        set_ru32(RF_SENSITIVITY, uint32_t(g_run.sensitivity));
        // The unit holds the far end open for the modes that start open, else joins the loop.
        const bool starts_open = code == 113 || (code >= 108 && code <= 111) || code == 117;
        if (kind != REMOTE_NONE) frontend_remote_command(starts_open ? REMOTE_IDLE : REMOTE_LOOP);
        clear_softkey_bar();
        // Mode 110 shows the picture of its sub-form (3..5) and 109 uses step 3; the others use
        // the common measuring picture 2.
        mode_picture(code, -1, -1, false, code == 110 ? 2 + s_form.sub_form : code == 109 ? 3 : 2, 0);
        start_countdown(code == 108 ? s_form.meas_time : mode_seconds(code));
        const Flow flow = run_steps(code);
        // Ends the countdown on every way out of run_steps, before the outcome is looked at.
        countdown(0, 0, 0, 0);
        // A restart returns to the start screen with a cleared result. SHOW has no branch of its
        // own: it continues to the result like GO_ON, although some steps were skipped.
        if (flow == RESTART) continue;
        if (flow == LEAVE) {
            discharge(300);
            clear_softkey_bar();
            return 0;
        }
        demo_results(code);
        overdrive_note();
        discharge(300);
        frontend_release();
        // 27 means run again, which leads back to the start screen; any other answer ends the
        // mode.
        if (show_result(FORM_MEASURED) != 27) {
            clear_softkey_bar();
            return 0;
        }
    }
}

void set_bridge_calibration_hook(MenuHook hook) { s_calibration_hook = hook; }

namespace {

// Menu handlers receive only a label, and labels such as TWOWIRETXT occur twice, so the mode
// number is fixed as a template argument.
template <int CODE>
int run_item(TextId) {
    run_bridge_mode(CODE);
    return 0;
}

// The AC-DC MEASUREMENT item belongs to the multimeter; until it is wired the
// item shows its page as not available.
MenuHook s_acdc_hook = nullptr;
int acdc_item(TextId label) { return s_acdc_hook ? s_acdc_hook(label) : unavailable_item(); }

// The zero record closes the list, as the menu is passed on without a count; new items must go
// before it.
constexpr MenuItem BRIDGE_ITEMS[] = {
    {150, 33, ACDCMEASUREMENTTXT, nullptr, acdc_item, ACDCMEASUREMENTTXT, ACDCHLP},
    {150, 51, TWOWIRETXT, nullptr, run_item<105>, RESIST2WIRETXT, ARL2WHLP},
    {150, -1, TWOWIREANDGNDTXT, nullptr, run_item<106>, RESIST2WGNDTXT, ARL2WGNDHLP},
    {150, -1, RESDIFFERENCETXT, nullptr, run_item<107>, RESDIFFERENCETXT, AWUHLP},
    {150, -1, INSULATIONRESTXT, nullptr, run_item<108>, INSULATIONRESTXT, AISOHLP},
    {150, 106, TWOWIRETXT, nullptr, run_item<109>, CAP2WIRETXT, ACAP2WHLP},
    {150, -1, TWOWIREANDGNDTXT, nullptr, run_item<110>, C2WIREGNDTXT, ACAP2WGNDHLP},
    {150, -1, CAPACUNBALANCETXT, nullptr, run_item<111>, CAPACUNBALANCETXT, ACAPUNBHLP},
    {150, 147, MURRAYMETHODTXT, nullptr, run_item<112>, MURRAYMETHODTXT, AMURHLP},
    {150, -1, ATHREEPOINTMETHODTXT, nullptr, run_item<120>, ATHREEPOINTMETHODTXT, ADREIPHLP},
    {150, -1, KUPFMULLERMETHODTXT, nullptr, run_item<113>, KUPFMULLERMETHODTXT, ADCKUPFHLP},
    {150, -1, DTAGMETHODTXT, nullptr, run_item<114>, FAULTDTAGTXT, ADCDTAGHLP},
    {150, 203, AINTERRUPTIONTXT, nullptr, run_item<117>, AINTERRUPTIONTXT, AINTERRHLP},
    {150, -1, DTAGMETHODTXT, nullptr, run_item<116>, FAULTACDTAGTXT, AACDTAGHLP},
    {0, 0, 0, nullptr, nullptr, 0, 0},
};

}  // namespace

// Only the sixth softkey is used; it leads to the calibration hook.
const MenuRecord BRIDGE_MENU = {BRIDGEMEASTXT, AUTOBRIDGEMENTXT, {{}, {}, {}, {}, {}, {CALTXT, calibration_softkey}},
                                BRIDGE_ITEMS};

int bridge_tests_menu(TextId) { return run_menu(&BRIDGE_MENU, 0); }

namespace {

// One help page per item of the bridge menu.
int bridge_help_topic(TextId label);

// All items share one handler, which knows the topic by its label alone. The labels must therefore
// be unique, unlike those in the measuring menu.
constexpr MenuItem BRIDGE_HELP_ITEMS[] = {
    {40, 40, ACDCMEASUREMENTTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, RESIST2WIRETXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, RESIST2WGNDTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, RESDIFFERENCETXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, INSULATIONRESTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, CAP2WIRETXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, C2WIREGNDTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, CAPACUNBALANCETXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, MURRAYMETHODTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, ATHREEPOINTMETHODTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, KUPFMULLERMETHODTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, FAULTDTAGTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, FAULTACDTAGTXT, nullptr, bridge_help_topic, 0, 0},
    {40, -1, AINTERRUPTIONTXT, nullptr, bridge_help_topic, 0, 0},
    {0, 0, 0, nullptr, nullptr, 0, 0},
};

struct HelpOfLabel {
    TextId label, help;
};
// Each label of the help menu needs exactly one entry here: a missing one shows nothing, and a
// second one would open another page, since the search does not stop at a match.
constexpr HelpOfLabel BRIDGE_HELP_PAGES[] = {
    {ACDCMEASUREMENTTXT, ACDCHLP},   {RESIST2WIRETXT, ARL2WHLP},    {RESIST2WGNDTXT, ARL2WGNDHLP},
    {RESDIFFERENCETXT, AWUHLP},      {INSULATIONRESTXT, AISOHLP},   {CAP2WIRETXT, ACAP2WHLP},
    {C2WIREGNDTXT, ACAP2WGNDHLP},    {CAPACUNBALANCETXT, ACAPUNBHLP}, {MURRAYMETHODTXT, AMURHLP},
    {ATHREEPOINTMETHODTXT, ADREIPHLP}, {KUPFMULLERMETHODTXT, ADCKUPFHLP}, {FAULTDTAGTXT, ADCDTAGHLP},
    {FAULTACDTAGTXT, AACDTAGHLP},    {AINTERRUPTIONTXT, AINTERRHLP},
};

int bridge_help_topic(TextId label) {
    for (const HelpOfLabel& h : BRIDGE_HELP_PAGES)
        if (h.label == label) show_information(label, h.help);
    return 0;
}

}  // namespace

const MenuRecord BRIDGE_HELP_MENU = {BRIDGEHELPTXT, 0, {}, BRIDGE_HELP_ITEMS};

int bridge_help_menu(TextId) { return run_menu(&BRIDGE_HELP_MENU, 0); }

// Passing nullptr makes the item show the not-available page again.
void set_bridge_acdc_hook(MenuHook hook) { s_acdc_hook = hook; }

}  // namespace vx
