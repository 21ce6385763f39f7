/*
 * Runs the automatic quick test (mode 102), quality test (103) and pair condition survey (121):
 * start screen, measuring steps, result page. Steps write into the stored bridge result and the
 * pages read it back from there, so the same page code serves during a run and after it. The quick
 * and quality tests share one run loop and one step runner; the survey follows a step table and
 * keeps a record per step in the extension block. Many steps replace the measured figures with
 * fixed demo values. auto_tests_register() ties the pages to their modes.
 */
#include "bridge/auto_tests.h"

#include <cstring>
#include <initializer_list>

#include "bridge/auto_calc.h"
#include "bridge/auto_pages.h"
#include "bridge/bridge_frontend.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_screens.h"
#include "bridge/bridge_sequences.h"
#include "bridge/dmm.h"
#include "bridge/dmm_format.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/picture.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "params/params.h"
#include "text/dialogs.h"
#include "text/markup.h"

namespace vx {

namespace {

void set_mode(int code) {
    g_run.mode = code;
    g_front.mode = code;
}

void centred(int32_t y, TextId text) {
    set_cursor(160, y);
    draw_text_centred(text);
}

// There are two options only: a form other than protected, SENS_AUTO included, selects high
// sensitivity. The automatic survey relies on this for its first pass.
void set_sensitivity_param(int form) {
    param_set_value(ABRIDGEMODETXT, form == SENS_PROTECTED ? NOISEPROTECTEDTXT : HIGHSENSITIVITYTXT);
    param_validate_id(ABRIDGEMODETXT);
}

bool remote_in_use() { return g_run.remote_used && slave_kind() != REMOTE_NONE; }

AutoPageValues page_values() {
    AutoPageValues v = empty_page_values();
    const int dc[3] = {RF_DC_AB, RF_DC_AE, RF_DC_BE}, ac[3] = {RF_AC_AB, RF_AC_AE, RF_AC_BE};
    const int iso[3] = {RF_ISO_AB, RF_ISO_AE, RF_ISO_BE};
    for (int i = 0; i < 3; ++i) {
        v.dc[i] = rfloat(dc[i]);
        v.ac[i] = rfloat(ac[i]);
        v.iso[i] = rfloat(iso[i]);
    }
    v.cab = rfloat(RF_CAB);
    v.cae = rfloat(RF_CAE);
    v.cbe = rfloat(RF_CBE);
    v.ratio = rfloat(RF_CRATIO);
    v.unbalance = rfloat(RF_UNBALANCE);
    v.rl = rfloat(RF_RL);
    v.ra = rfloat(RF_RA);
    v.rb = rfloat(RF_RB);
    v.dr = rfloat(RF_DR);
    v.k = rfloat(RF_K);
    v.sensitivity = int(ru32(RF_SENSITIVITY));
    v.remote = ru32(RF_REMOTE_KIND) != 0;
    return v;
}

void headings(int mode, int step) {
    if (mode == 102)
        quick_test_headings(step, remote_in_use());
    else
        quality_test_headings(step, remote_in_use());
}

// The cells of the page emptied before new values go in.
void clear_values(int mode) {
    // The 53 pixels are the inside of a 55 pixel cell, so the vertical lines survive. The strip at
    // the top left holds the sensitivity word, which the values functions draw again.
    if (mode == 102) {
        fill_rect(0, 35, 70, 11, C_BACKGROUND);
        for (int i = 0; i < 3; ++i) {
            for (int r = 0; r < 4; ++r) fill_rect(76 + 54 * i, 51 + 14 * r, 53, 13, C_BACKGROUND);
            fill_rect(76 + 54 * i, 146, 53, 12, C_BACKGROUND);
        }
    } else {
        fill_rect(0, 28, 72, 11, C_BACKGROUND);
        for (int i = 0; i < 3; ++i) {
            fill_rect(78 + 54 * i, 43, 53, 13, C_BACKGROUND);
            fill_rect(78 + 54 * i, 57, 53, 12, C_BACKGROUND);
            fill_rect(78 + 54 * i, 107, 53, 12, C_BACKGROUND);
        }
        for (int i = 0; i < 5; ++i) fill_rect(24 + 54 * i, 157, 53, 12, C_BACKGROUND);
    }
}

void draw_values(int mode) {
    if (mode == 102)
        quick_test_values(page_values());
    else
        quality_test_values(page_values());
}

// The remote-unit indicator of the start, measuring and result pages, right
// of the table.
void remote_indicator(int kind) {
    draw_picture(274, 266, 40);
    set_cursor(288, 106);
    draw_text_centred(remote_kind_name(kind));
}

// A cleared screen with the measuring headings and the run's indicator.
void measuring_headings(int mode) {
    clear_screen();
    headings(mode, 2);
    if (ru32(RF_REMOTE_KIND) != 0) remote_indicator(int(ru32(RF_REMOTE_KIND)));
}

// The measuring page: headings, "TIME LEFT:" with the seconds last shown, values.
void measuring_page(int mode) {
    measuring_headings(mode);
    set_cursor(190, 180);
    draw_formatted("%3lds", long(countdown_shown()));
    draw_values(mode);
}

// ---- common start screen of modes 102 and 103 --------------------------------

// 1 when START/STOP starts the test, 0 when it is left.
int auto_start_screen(int mode) {
    set_mode(mode);
    // Each entry starts protected and with an emptied result, so that no figures of an earlier
    // test stand in the table behind the prompt.
    g_run.sensitivity = SENS_PROTECTED;
    set_sensitivity_param(SENS_PROTECTED);
    clear_bridge_result();
    for (;;) {
        // draw_values() takes the sensitivity from the result, so a change made with F3 has to be
        // copied there before the page is drawn again.
        set_ru32(RF_SENSITIVITY, uint32_t(g_run.sensitivity));
        clear_screen();
        // The quality test starts from its plain headings when the remote unit
        // holds the far end, and shows the box that says so.
        headings(mode, mode == 103 && remote_in_use() ? 0 : 1);
        if (mode == 103 && remote_in_use()) framed_lines(JOINCLOSER175TXT, 180);
        draw_values(mode);
        softkey_label_id(3, MODETXT);
        remote_unit_softkey();
        if (remote_in_use()) remote_indicator(slave_kind());
        switch (read_key()) {
            case KEY_HELP:
                show_information(mode == 102 ? QUICKTESTTXT : QUALITYTESTTXT, mode == 102 ? 12026 : 12027);
                break;
            case KEY_F3:
                g_run.sensitivity = g_run.sensitivity == SENS_PROTECTED ? SENS_SENSITIVE : SENS_PROTECTED;
                set_sensitivity_param(g_run.sensitivity);
                break;
            case KEY_F6:
                if (slave_kind() != REMOTE_NONE) g_run.remote_used = !g_run.remote_used;
                break;
            case KEY_ESC:
            case KEY_POWER:
                return 0;
            case KEY_START:
                return 1;
            default:
                break;
        }
    }
}

// How a run's steps end.
enum RunEnd { RUN_LEAVE = 0, RUN_RESULT = 1, RUN_AGAIN = 2 };

void begin_run(int mode) {
    // The result is emptied before the mode, remote kind and sensitivity go in, because the pages
    // read these from the result and not from g_run. The overdrive flag belongs to a single run
    // and starts clear.
    clear_bridge_result();
    set_ru32(RF_MODE, uint32_t(mode));
    set_ru32(RF_REMOTE_KIND, uint32_t(run_remote_kind()));
    set_ru32(RF_SENSITIVITY, uint32_t(g_run.sensitivity));
    g_run.overdrive = false;
}

// An insulation from two steps on the same circuit with the test voltage
// reversed: |(w1 - u1) / (wn - un)| with n the given output (1 or 2).
int insulation_steps(int slot, int first, int second, int count, int skip, int n, int field) {
    float u[3], w[3];
    // Loaded from the slots first, because one of the three outputs is not requested below and has
    // to be written back as it was.
    for (int i = 0; i < 3; ++i) {
        u[i] = step_value(slot, i);
        w[i] = step_value(slot + 1, i);
    }
    int st = measure3(false, first, count, skip, &u[0], n == 1 ? &u[1] : nullptr, n == 2 ? &u[2] : nullptr);
    // Nothing is stored until both measurements have succeeded, so an aborted step leaves the
    // slots and the field as they were.
    if (st < 0) return st;
    st = measure3(false, second, count, skip, &w[0], n == 1 ? &w[1] : nullptr, n == 2 ? &w[2] : nullptr);
    if (st < 0) return st;
    for (int i = 0; i < 3; ++i) {
        set_step_value(slot, i, u[i]);
        set_step_value(slot + 1, i, w[i]);
    }
    // An offset present in both readings drops out of the differences. With outputs 100 and -0.5
    // in the first step and -100 and 0.5 in the second, the quotient is -200 / 1 and is stored as
    // 200. A quotient without a value is stored unchanged.
    const float q = quotient(difference(w[0], u[0]), difference(w[n], u[n]));
    set_rfloat(field, has_value(q) && q < 0 ? -q : q);
    return st;
}

// A step whose three outputs are kept in the raw outputs of its slot.
int capacitance_step(int slot, int config, int count, int skip) {
    float v[3];
    for (int i = 0; i < 3; ++i) v[i] = step_value(slot, i);
    const int st = measure3(false, config, count, skip, &v[0], &v[1], &v[2]);
    if (st < 0) return st;
    for (int i = 0; i < 3; ++i) set_step_value(slot, i, v[i]);
    return st;
}

// The insulation steps a-b (0), a-E (1) and b-E (2) with their demo values,
// each after a discharge; b-E discharges once more after it.
int insulation_step(int which, int count, int skip) {
    struct Step { int slot, first, second, n, field; float value; };
    // Slots go up by two because each row fills slot and slot + 1. The divisor is output 1 for a-b
    // and a-E, and output 2 for b-E.
    static constexpr Step STEPS[] = {{0, 59, 60, 1, RF_ISO_AB, 2.99e8f},
                                     {2, 65, 66, 1, RF_ISO_AE, 3.01e8f},
                                     {4, 71, 72, 2, RF_ISO_BE, 3.01e8f}};
    const Step& s = STEPS[which];
    discharge(300);
    const int st = insulation_steps(s.slot, s.first, s.second, count, skip, s.n, s.field);
    // The discharge below is skipped on this path; run_steps() or run_auto_test() does it instead.
    if (st < 0) return st;
    if (which == 2) discharge(300);
    // Has to follow insulation_steps(), which has just written its own quotient to the same field:
    // the demo value is the one that stays.
    set_rfloat(s.field, s.value);
    return st;
}


void set_balance_demo() {
    // With both capacitances inside the window the pages show these as CaE<CbE, 0.990 and 2.0%.
    set_rfloat(RF_CRATIO, 0.99f);
    set_rfloat(RF_UNBALANCE, 2.0f);
}

// ---- quick test -------------------------------------------------------------------

int quick_step(int step) {
    static constexpr int DC[3] = {RF_DC_AB, RF_DC_AE, RF_DC_BE}, AC[3] = {RF_AC_AB, RF_AC_AE, RF_AC_BE};
    int st;
    switch (step) {
        case 0: case 1: case 2: {
            float dc = rfloat(DC[step]), ac = rfloat(AC[step]);
            st = measure3(false, 2 + step, 1, 0, &dc, &ac);
            if (st < 0) return st;
            set_rfloat(DC[step], dc);
            set_rfloat(AC[step], ac);
            return st;
        }
        case 3:
        case 4:
        case 5:
            return insulation_step(step - 3, 10, 10);
        case 6:
            st = capacitance_step(6, 55, 1, 1);
            if (st < 0) return st;
            set_rfloat(RF_CAB, 72e-9f);
            set_rfloat(RF_AUTO_C1, 48e-9f);
            set_rfloat(RF_AUTO_C2, 48e-9f);
            return st;
        case 7:
            st = capacitance_step(7, 79, 1, 1);
            if (st >= 0) set_rfloat(RF_CAE, 96e-9f);
            return st;
        case 8: {
            st = capacitance_step(8, 85, 1, 1);
            if (st < 0) return st;
            set_rfloat(RF_CBE, 96e-9f);
            float cm = 0, cab = 0;
            // Replaces the a-b figure of step 6 by a calculated one. With the demo values Cm =
            // ((96 - 48) + (96 - 48)) / 2 = 48 nF and Cab = 48 x 48 / 96 + 48 = 72 nF, the same as
            // step 6 had stored.
            mutual_capacitance(rfloat(RF_AUTO_C1), rfloat(RF_AUTO_C2), rfloat(RF_CAE), rfloat(RF_CBE), &cm, &cab);
            set_rfloat(RF_AUTO_CM, cm);
            set_rfloat(RF_CAB, cab);
            return st;
        }
        default:
            st = capacitance_step(9, 55, 1, 1);
            if (st >= 0) set_balance_demo();
            return st;
    }
}

// The steps of a test in order. START/STOP during one of the steps up to
// `last_early` stops early to the result; during a later one it starts a new
// run. `before` may end the run before a step.
int run_steps(int mode, int count, int last_early, int (*step_of)(int), bool (*before)(int)) {
    int last = SAMPLE_OK;
    for (int step = 0; step < count; ++step) {
        if (before && !before(step)) return RUN_LEAVE;
        // Covers a step that was not aborted but ended with something other than SAMPLE_OK. It
        // takes effect just before the next step, so after the last step nothing is set.
        if (step > 0 && last != SAMPLE_OK) g_alarm_state = 100;
        const int st = step_of(step);
        // Tested ahead of the negative statuses, so that a restart is not taken for an abort. In
        // the quick test, with last_early 5, START/STOP in step 5 goes to the result and in step 6
        // starts over. The early path leaves the discharge to run_auto_test().
        if (st == STEP_RESTART) {
            if (step <= last_early) return RUN_RESULT;
            discharge(300);
            return RUN_AGAIN;
        }
        if (st < 0) {
            discharge(300);
            return RUN_LEAVE;
        }
        last = st;
        if (st == SAMPLE_OK) {
            // The cells are emptied first so that old digits do not show through the new ones. A
            // step that did not end with SAMPLE_OK leaves the table as it is.
            clear_values(mode);
            draw_values(mode);
        }
    }
    return RUN_RESULT;
}

// The ten steps: the first six (voltages and insulations) stop early to the
// result on START/STOP; the capacitance steps start a new run.
int quick_steps() { return run_steps(102, 10, 5, quick_step, nullptr); }

// ---- quality test -----------------------------------------------------------------

int quality_step(int step) {
    int st;
    switch (step) {
        case 0:
            // A repeated run may follow one whose last step sent REMOTE_LOOP, so a run with the
            // remote unit sets it back to idle before the insulation steps.
            if (remote_in_use()) frontend_remote_command(REMOTE_IDLE);
            return insulation_step(0, 40, 240);
        case 1:
        case 2:
            return insulation_step(step, 40, 240);
        case 3:
            st = capacitance_step(6, 55, 60, 20);
            if (st >= 0) set_rfloat(RF_CAB, 155e-9f);
            return st;
        case 4:
            st = capacitance_step(7, 79, 60, 20);
            if (st >= 0) set_rfloat(RF_CAE, 550e-9f);
            return st;
        case 5:
            st = capacitance_step(8, 85, 60, 20);
            if (st >= 0) set_rfloat(RF_CBE, 550e-9f);
            return st;
        case 6:
            st = capacitance_step(9, 55, 60, 20);
            if (st >= 0) set_balance_demo();
            return st;
        default: {
            // From here on the far end has to be joined: the remote unit is told to do it, or
            // quality_join_prompt() has already had it done by hand.
            if (remote_in_use()) frontend_remote_command(REMOTE_LOOP);
            discharge(300);
            // The loop steps; the current ratio steps keep their outputs in the last two slots.
            float v[3] = {NO_VALUE, NO_VALUE, NO_VALUE};
            // v is local and used by both calls, so only the status of these two steps goes
            // further, while the two after them keep their outputs in slots.
            if ((st = measure3(false, 62, 80, 20, &v[0], &v[1])) < 0) return st;
            if ((st = measure3(false, 63, 80, 20, &v[0], &v[1])) < 0) return st;
            if ((st = capacitance_step(STEP_SLOTS - 2, 53, 40, 20)) < 0) return st;
            if ((st = capacitance_step(STEP_SLOTS - 1, 54, 40, 20)) < 0) return st;
            // RL and k go in together, since the page leaves its loop row empty unless both have
            // values.
            set_rfloat(RF_RL, 1366.0f);
            set_rfloat(RF_K, 0.991f);
            return st;
        }
    }
}

// Without the remote unit the far ends are joined by hand before the loop step:
// 1 go on, 0 leave.
int quality_join_prompt() {
    discharge(300);
    clear_screen();
    headings(103, 3);
    draw_values(103);
    for (;;) {
        const int key = read_key();
        if (key == KEY_START) break;
        if (key == KEY_ESC || key == KEY_POWER) {
            // run_steps() returns at once when this function reports 0, without a discharge of its
            // own, so it has to happen here.
            discharge(300);
            return 0;
        }
    }
    measuring_page(103);
    return 1;
}

// Without the remote unit the last step asks for the far end to be joined.
int quality_steps() {
    // Steps 0 to 2 are the insulation steps and may be cut short to the result. The conditions
    // short-circuit: the prompt comes up only at step 7, and only when the remote unit is not in
    // use.
    return run_steps(103, 8, 2, quality_step,
                     [](int step) { return step != 7 || remote_in_use() || quality_join_prompt(); });
}

// The runs of a quick or quality test after its start screen.
int run_auto_test(int mode) {
    if (!auto_start_screen(mode)) return 0;
    // Once is enough here, because no step of the quick test sends the unit another command. The
    // quality test does this in step 0 of each run.
    if (mode == 102 && remote_in_use()) frontend_remote_command(REMOTE_IDLE);
    for (;;) {
        begin_run(mode);
        measuring_headings(mode);
        draw_values(mode);
        countdown(TIMELEFT2TXT, mode == 102 ? 60 : 134, 190, 180);
        const int end = mode == 102 ? quick_steps() : quality_steps();
        // Ends the countdown before the outcome is looked at, so it is over on all three ways on:
        // leaving, a new run and the result page.
        countdown(0, 0, 0, 0);
        if (end == RUN_LEAVE) return 0;
        if (end == RUN_AGAIN) continue;
        discharge(300);
        if (g_run.overdrive) set_ru32(RF_OVERDRIVE, 1);
        // The result screen answers 27 (run again) or 1 (leave); a screen
        // that cannot show the mode (0) leaves too.
        if (show_result(FORM_MEASURED) != 27) return 0;
    }
}

// ---- pair condition survey ---------------------------------------------------------

int survey_record_count() {
    int n = 0;
    StepRecord r;
    // Records are laid down from index 0 without gaps, so the first one with configuration 0 marks
    // the end. The area holds (2264 - 72) / 68 = 32 whole records.
    while (n < STEP_RECORDS_MAX) {
        ext_read(STEP_RECORDS_OFFSET + n * int(sizeof r), &r, int(sizeof r));
        if (r.config == 0) break;
        ++n;
    }
    return n;
}

void write_record(int index, const StepRecord& r) {
    // An index outside the area is dropped without a word, which protects the cable copy behind
    // the records. The automatic form needs at most 15 + 15 = 30 of the 32 places.
    if (index < 0 || index >= STEP_RECORDS_MAX) return;
    ext_write(STEP_RECORDS_OFFSET + index * int(sizeof r), &r, int(sizeof r));
}

SurveyValues survey_values_of_result() {
    // Counterpart of store_survey_values(): a field added to one has to be added to the other, or
    // it does not survive from one drawing to the next. The member cx is kept in RF_CAB.
    SurveyValues s = empty_survey_values();
    s.fae = rfloat(RF_FAE);
    s.fbe = rfloat(RF_FBE);
    s.vae = rfloat(RF_VAE);
    s.vbe = rfloat(RF_VBE);
    s.fae2 = rfloat(RF_AUTO_FAE2);
    s.fbe2 = rfloat(RF_AUTO_FBE2);
    s.vae2 = rfloat(RF_AUTO_VAE2);
    s.vbe2 = rfloat(RF_AUTO_VBE2);
    s.dc_ab = rfloat(RF_DC_AB);
    s.dc_ae = rfloat(RF_DC_AE);
    s.dc_be = rfloat(RF_DC_BE);
    s.ac_ab = rfloat(RF_AC_AB);
    s.ac_ae = rfloat(RF_AC_AE);
    s.ac_be = rfloat(RF_AC_BE);
    s.cm = rfloat(RF_AUTO_CM);
    s.c1 = rfloat(RF_AUTO_C1);
    s.c2 = rfloat(RF_AUTO_C2);
    s.cx = rfloat(RF_CAB);
    s.rl = rfloat(RF_RL);
    s.ra = rfloat(RF_RA);
    s.rb = rfloat(RF_RB);
    s.k = rfloat(RF_K);
    s.iso_ab = rfloat(RF_ISO_AB);
    return s;
}

void store_survey_values(const SurveyValues& s) {
    const struct {
        int field;
        float v;
    } fields[] = {
        {RF_FAE, s.fae},        {RF_FBE, s.fbe},        {RF_VAE, s.vae},         {RF_VBE, s.vbe},
        {RF_AUTO_FAE2, s.fae2}, {RF_AUTO_FBE2, s.fbe2}, {RF_AUTO_VAE2, s.vae2}, {RF_AUTO_VBE2, s.vbe2},
        {RF_DC_AB, s.dc_ab},    {RF_DC_AE, s.dc_ae},    {RF_DC_BE, s.dc_be},     {RF_AC_AB, s.ac_ab},
        {RF_AC_AE, s.ac_ae},    {RF_AC_BE, s.ac_be},    {RF_AUTO_CM, s.cm},      {RF_AUTO_C1, s.c1},
        {RF_AUTO_C2, s.c2},     {RF_CAB, s.cx},         {RF_RL, s.rl},           {RF_RA, s.ra},
        {RF_RB, s.rb},          {RF_K, s.k},            {RF_ISO_AB, s.iso_ab},
    };
    for (const auto& f : fields) set_rfloat(f.field, f.v);
}

// The values the survey clears between the passes of AUTO.
void clear_first_pass_values() {
    // evaluate_survey() looks at the last pass only and keeps what no record sets, so without
    // this, figures of the first pass would stand on the page beside those of the second.
    for (int field : std::initializer_list<int>{RF_VAE, RF_VBE, RF_AUTO_VAE2, RF_AUTO_VBE2, RF_DC_AB, RF_DC_AE, RF_DC_BE, RF_AC_AB,
                      RF_AC_AE, RF_AC_BE, RF_AUTO_FAE2, RF_AUTO_FBE2, RF_CAB, RF_CAE, RF_CBE, RF_AUTO_CM,
                      RF_AUTO_C1, RF_AUTO_C2, RF_RL, RF_RA, RF_RB, RF_ISO_AB})
        set_rfloat(field, NO_VALUE);
}

void survey_page_during_run() {
    // The redraw clears the whole screen, so the time left is painted again, at the position the
    // countdown was given.
    pair_condition_page(FORM_REDRAW);
    set_cursor(280, 105);
    draw_text_right(TIMELEFT2TXT);
    draw_formatted("%3lds", long(countdown_shown()));
}

TextId sensitivity_option(int form) {
    switch (form) {
        case SENS_AUTO: return AUTOTXT;
        case SENS_SENSITIVE: return HIGHSENSITIVITYTXT;
        default: return NOISEPROTECTEDTXT;
    }
}

// The start screen: 1 run, 0 leave.
int survey_start_screen(int* selected) {
    for (;;) {
        clear_screen();
        const int kind = slave_kind();
        pair_picture(CONDITIONMEASTXT, 16, 30, *selected, kind);
        // The survey does not start without a remote unit: only ESC and POWER get out of the inner
        // loop, and START is ignored there.
        if (kind == REMOTE_NONE) {
            render_text(ERRORSLAVENONETXT);
            for (;;) {
                const int key = read_key();
                if (key == KEY_ESC || key == KEY_POWER) return 0;
            }
        }
        centred(214, CONTINUEWITHSTARTTXT);
        softkey_label_id(3, MODETXT);
        set_cursor(140, 160);
        draw_text_right(MODETXT);
        draw_string(": ");
        draw_text(sensitivity_option(*selected));
        switch (read_key()) {
            case KEY_F3:
                *selected = *selected == SENS_AUTO ? SENS_SENSITIVE
                          : *selected == SENS_SENSITIVE ? SENS_PROTECTED : SENS_AUTO;
                break;
            case KEY_HELP: show_information(CONDITIONTXT, 12028); break;
            case KEY_ESC:
            case KEY_POWER: return 0;
            case KEY_START: return 1;
            default: break;
        }
    }
}

// One survey run over the step table (twice in AUTO): RUN_RESULT, RUN_AGAIN or RUN_LEAVE.
int survey_run(int selected) {
    // selected stays what the user chose, while form is what the current pass runs with; the two
    // part when AUTO enters its second pass.
    int form = selected;
    set_sensitivity_param(form);
    clear_bridge_result();
    set_ru32(RF_MODE, 121);
    set_xu32(XF_FORMAT, 1);
    set_ru32(RF_REMOTE_KIND, uint32_t(slave_kind()));
    set_ru32(RF_SENSITIVITY, uint32_t(form));
    g_run.overdrive = false;
    survey_page_during_run();
    countdown(TIMELEFT2TXT, 76, 280, 105);
    int records = 0;
    bool second_pass = false;
    for (int row = 0; SURVEY_STEPS[row].config != 0; ++row) {
        const SurveyStep& s = SURVEY_STEPS[row];
        StepRecord r{};
        r.step = s.step;
        // Form 4 with both flags, for example, is recorded as 4 + 16 + 32 = 52.
        r.sensitivity = uint32_t(form) + ((s.flags & SURVEY_DISCHARGE) ? 16 : 0) + ((s.flags & SURVEY_FAR_END) ? 32 : 0);
        r.config = s.config;
        r.count = r.count_again = s.count;
        r.skip = s.skip;
        // Counts on through both passes, so the second appends its records and the evaluation
        // finds its start by the step number 0.
        const int index = records++;
        write_record(index, r);
        if (s.flags & SURVEY_DISCHARGE) discharge(300);
        if (s.flags & SURVEY_FAR_END) frontend_remote_command(s.command);
        // The measurement can fill v[0] to v[6]; v[7] to v[9] start at zero and are left to
        // survey_demo_outputs().
        float* const out[AVG_CHANNELS] = {&r.v[0], &r.v[1], &r.v[2], &r.v[3], &r.v[4], &r.v[5], &r.v[6]};
        const int st = measure(false, s.config, s.count, s.skip, out);
        // The countdown is still running on both early returns below: a new run sets it afresh,
        // and pair_condition() ends it on leaving.
        if (st == STEP_RESTART) {
            discharge(300);
            return RUN_AGAIN;
        }
        if (st < 0) {
            discharge(300);
            return RUN_LEAVE;
        }
        survey_demo_outputs(s.step, r.v);
        write_record(index, r);
        // The first pass of AUTO ends at step 9, even if more rows follow in the table.
        // second_pass keeps the switch from happening twice.
        if (selected == SENS_AUTO && !second_pass && s.step == 9) {
            // The automatic form measures again, protected, after the first pass.
            set_ru32(RF_OVERDRIVE, 1);
            // Drawn with the flag set, so the overdriven box is on the page for the two seconds;
            // the flag is taken back before the second pass.
            survey_page_during_run();
            delay(2000);
            form = SENS_PROTECTED;
            set_sensitivity_param(form);
            set_ru32(RF_SENSITIVITY, uint32_t(form));
            set_ru32(RF_OVERDRIVE, 0);
            clear_first_pass_values();
            second_pass = true;
            // The loop's own ++row turns this into 0, so the table starts over from its first row.
            row = -1;
            continue;
        }
        survey_page_during_run();
    }
    countdown(0, 0, 0, 0);
    discharge(300);
    return RUN_RESULT;
}

}  // namespace

int quick_test(TextId) { return run_auto_test(102); }
int quality_test(TextId) { return run_auto_test(103); }

int pair_condition(TextId) {
    // survey_run() rewrites the sensitivity parameter, and remote_used is forced on below because
    // the survey needs the unit. Both are saved here and put back on the way out.
    const uint32_t kept_mode = param_value(ABRIDGEMODETXT);
    const bool kept_remote = g_run.remote_used;
    set_mode(121);
    int selected = SENS_AUTO;
    if (survey_start_screen(&selected)) {
        g_run.remote_used = true;
        for (;;) {
            const int end = survey_run(selected);
            if (end == RUN_LEAVE) break;
            if (end == RUN_AGAIN) continue;
            if (show_result(FORM_MEASURED) != 27) break;
        }
    }
    countdown(0, 0, 0, 0);
    g_run.remote_used = kept_remote;
    param_set_value(ABRIDGEMODETXT, kept_mode);
    param_validate_id(ABRIDGEMODETXT);
    return 0;
}

// The result page of the quick or quality test, with the indicator when the
// run used the remote unit.
int auto_test_page(int mode, int form) {
    // A redraw expects the frames in place and empties just the cells. Other forms draw the
    // headings too, with step 10, which has no prompt.
    if (form == FORM_REDRAW) {
        clear_values(mode);
    } else {
        if (mode == 102)
            quick_test_headings(10, false);
        else
            quality_test_headings(10, false);
        if (ru32(RF_REMOTE_KIND) != 0) remote_indicator(int(ru32(RF_REMOTE_KIND)));
    }
    draw_values(mode);
    return 1;
}

int quick_test_page(int form) { return auto_test_page(102, form); }
int quality_test_page(int form) { return auto_test_page(103, form); }

int pair_condition_page(int form) {
    // Drawing has a side effect: with records present the last pass is evaluated again and the
    // figures are written back, so redrawing after a step also brings the stored result up to
    // date. Without records the stored figures are shown as they are.
    SurveyValues s = survey_values_of_result();
    const int n = survey_record_count();
    if (n > 0) {
        StepRecord records[STEP_RECORDS_MAX];
        for (int i = 0; i < n; ++i) ext_read(STEP_RECORDS_OFFSET + i * int(sizeof(StepRecord)), &records[i], int(sizeof(StepRecord)));
        evaluate_survey(records, n, ru32(RF_REMOTE_KIND) != 0, &s);
        store_survey_values(s);
    }
    if (form == FORM_REDRAW) clear_screen();
    const int sensitivity = int(ru32(RF_SENSITIVITY));
    const int kind = int(ru32(RF_REMOTE_KIND));
    pair_picture(CONDITIONMEASTXT, 9, 0, sensitivity, kind);
    pair_condition_values(PairPageValues{s, ru32(RF_OVERDRIVE) != 0, sensitivity, kind});
    return 1;
}

void auto_tests_register() {
    // These numbers are the modes that begin_run() and survey_run() write to RF_MODE, so they have
    // to stay the same in all three places.
    set_result_page(102, quick_test_page);
    set_result_page(103, quality_test_page);
    set_result_page(121, pair_condition_page);
    set_bridge_calibration_hook(calibration_menu);
    set_bridge_acdc_hook(acdc_measurement);
}

}  // namespace vx
