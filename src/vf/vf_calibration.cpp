/*
 * Guides the user through calibrating the transmitter, receiver, balance and impedance, and keeps
 * the resulting corrections in g_vfcal. vf_calibration picks the steps by variant; each step
 * points a table of rows into g_vfcal, clears those rows and fills them frequency by frequency,
 * asking for a retry until a value lies within its limits. A cancel travels up through the return
 * codes, and only a run that reaches its end sets the valid marker. Variant 2 does the balance
 * step alone and keeps a checksummed copy, which check_calibration puts back. The self calibration
 * is separate and sets just one offset.
 */
#include "vf/vf_calibration.h"

#include <cstring>

#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "params/params.h"
#include "service/identity.h"
#include "text/markup.h"
#include "vf/vf_links.h"
#include "vf/vf_screen.h"
#include "vf/viewer.h"

namespace vx {

// Shared by all the steps, which write their corrections straight into it while measuring, not
// into a copy.
VfCalibration g_vfcal;

// ---- frequency lists ------------------------------------------------------------------

const int32_t CAL_WIDEBAND_FREQS[] = {
    500, 1000, 1500, 2000, 3000, 5000, 10000, 15000, 20000, 50000, 100000, 500000, 1000000, 2000000, 4000000,
    8000000, 10000000, 11000000, 12000000, 13000000, 14000000, 15000000, 16000000, 17000000, 18000000,
    19000000, 20000000, 20500000, 21000000, 21500000, 22000000, 22500000, 23000000, 23500000, 24000000,
    24500000, 25000000, 25500000, 26000000, 26500000, 27000000, 27500000, 28000000, 28500000, 29000000,
    29500000, 30000000, 0};
// The closing 0 ends the list. Entry i belongs to word i of a correction row, so reordering or
// inserting frequencies changes what stored rows mean.
const int32_t CAL_VF_FREQS[] = {100,  110,  120,  130,  140,  150,  160,  170,  180,  200,   220,   240,
                                260,  280,  300,  400,  500,  600,  700,  800,  900,  1000,  1200,  1500,
                                2000, 2500, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 15000, 20000, 0};

namespace {

// While this is null the self calibration menu shows no BRIDGE key and ignores F5.
int (*s_bridge_self_calibration)(TextId) = nullptr;

// run_steps stops only on STEP_CANCEL; a skipped step lets the next one begin. step_intro can also
// return 3, for the AUTO key.
enum { STEP_CANCEL = -1, STEP_SKIPPED = 0, STEP_DONE = 1 };

// One row of a step: where its corrections go, its impedance and its list.
struct CalRow {
    // Points into g_vfcal and must have room for CAL_ROW_WORDS values, as clear_rows zeroes that
    // many whatever the length of the list.
    int16_t* words;
    int32_t ohm;
    TextId impedance;
    const int32_t* freqs;
};

// A measured step: what it measures, its limits and how it shows the value.
struct MeasuredStep {
    TextId mode;
    // Turns the sign of the measured value before it is shown, checked against the limits and
    // stored.
    bool negate;
    int32_t low, high;  // hundredths of a dB
    TextId label;
    int32_t x;          // where IMPED and FREQ stand
};

// An instruction of 0 draws the title alone, as the self calibration menu does.
void title_screen(TextId title, TextId instruction) {
    clear_screen();
    draw_screen_furniture();
    set_cursor(160, 9);
    draw_text_centred(title);
    if (instruction) render_text(instruction);
}

// ---- connection sketches ----------------------------------------------------------------
// The picture table has no calibration pictures: the connections are drawn.

// The instrument's edge with its sockets, labels centred in them.
void draw_sockets(int32_t x, int32_t y, const char* const* labels, int n) {
    // Sockets are 30 pixels apart, so the frame is 34 high for one socket and 64 for two.
    frame(x, y, 44, 24 + 30 * (n - 1) + 10, C_BLACK);
    for (int i = 0; i < n; ++i) {
        const int32_t sy = y + 5 + 30 * i;
        fill_rect(x + 20, sy, 24, 14, C_DARKBLUE);
        set_cursor(x + 10, sy + 2);
        draw_string_centred(labels[i]);
    }
}

// Two wires of a cable, a and b, along x at y and y + 8.
void draw_pair(int32_t x, int32_t y, int32_t length) {
    hline(x, y, length, C_BLACK);
    hline(x, y + 8, length, C_BLACK);
}

// A short-circuited cable at L1.
void draw_shorted_cable(int32_t x, int32_t y) {
    static const char* const L1[] = {"L1"};
    draw_sockets(x, y, L1, 1);
    const int32_t from = x + 44, to = x + 150, wy = y + 8;
    draw_pair(from, wy, to - from);
    set_cursor(from + 4, wy - 12);
    draw_string("a");
    set_cursor(from + 4, wy + 10);
    draw_string("b");
    // The cut in the drawing: the cable is longer than shown.
    fill_rect(from + 50, wy - 3, 5, 15, C_BACKGROUND);
    // Draws the two slanted edges of the gap from the bottom up, moving one pixel right every
    // three rows.
    for (int i = 0; i < 15; ++i) {
        pixel(from + 49 + i / 3, wy + 11 - i, C_BLACK);
        pixel(from + 54 + i / 3, wy + 11 - i, C_BLACK);
    }
    fill_rect(to, wy - 1, 3, 11, C_RED);
}

// L1 joined to L2 by the calibration cable.
void draw_loop_cable(int32_t x, int32_t y) {
    static const char* const SOCKETS[] = {"L1", "L2"};
    draw_sockets(x, y, SOCKETS, 2);
    const int32_t from = x + 44, turn = x + 130;
    const int32_t top = y + 8, bottom = y + 38;
    draw_pair(from, top, turn - from + 8);
    draw_pair(from, bottom, turn - from + 8);
    vline(turn + 8, top, bottom + 8 - top + 1, C_BLACK);
    vline(turn, top + 8, bottom - top - 8 + 1, C_BLACK);
}

void clear_work_area() { fill_rect(0, 70, SCREEN_W, 150, C_BACKGROUND); }

void show_point(const CalRow& row, int32_t freq, int32_t x) {
    clear_work_area();
    set_cursor(x, 80);
    draw_text_right(IMPED1TXT);
    draw_formatted("  %ld Ohm", long(row.ohm));
    set_cursor(x, 100);
    draw_text_right(FREQTXT);
    draw_formatted("  %ld  Hz", long(freq));
}

// One value of the measuring layer with 1 FREQ at hz.
int16_t measure_at(TextId mode, TextId impedance, int32_t hz) {
    // Tunes, starts, waits for the layer to finish and then reads; the result is the first word of
    // the body. The call blocks, with idle() running meanwhile.
    const VfGrid grid = ml_one_frequency(hz);
    const int32_t setting = ml_tune(mode, impedance, param_value(VFINPUTTXT));
    ml_start(VF_NEW, mode, FREQ1TXT, setting, grid, 0);
    while (ml_busy()) idle();
    int16_t body[VF_BODY_WORDS];
    // Prefilled so that a word ml_read leaves alone reads as no value instead of stack contents.
    for (int16_t& w : body) w = VF_NO_VALUE;
    ml_read(body, mode, FREQ1TXT, grid, 0, 0);
    meas_lamp_off();
    return body[0];
}

// Values are hundredths of a dB: -1234 shows as -12.34, and VF_NONE as dashes.
void show_value(TextId label, int32_t v) {
    set_cursor(160, 120);
    draw_text_right(label);
    if (v == VF_NONE)
        draw_string("  ---");
    else
        draw_formatted("  %7.2f dB", double(v) / 100.0);
}

// BAD VALUE (or another message) with Retry and CANCEL: true for Retry.
// A time left (hundredths, -1 for none) shows beside the message.
bool ask_retry(TextId message, long time_left = -1) {
    // Only Retry clears the message and the softkeys again; after a cancel they stay, since the
    // callers leave the step.
    fill_rect(0, 150, SCREEN_W, 20, C_BACKGROUND);
    set_cursor(160, 160);
    draw_text_centred(message);
    if (time_left >= 0) vf_time_left(time_left);
    clear_softkey_bar();
    softkey_label_id(2, RETRYBUTTXT);
    softkey_label_id(5, CANCELTXT);
    for (;;) {
        const int key = read_key();
        if (key == KEY_F2) {
            fill_rect(0, 150, SCREEN_W, 20, C_BACKGROUND);
            clear_softkey_bar();
            return true;
        }
        if (key == KEY_F5 || key == KEY_ESC || key == KEY_POWER) return false;
    }
}

// The step's opening page: Continue, and SKIP (variant 1) or CANCEL (variant 2).
int step_intro(TextId title, TextId instruction, int variant, bool with_auto = false,
               void (*sketch)(int32_t, int32_t) = nullptr) {
    // Variant 0 has no label on F5 and ignores that key, but ESC and POWER cancel in every
    // variant.
    title_screen(title, instruction);
    if (sketch) sketch(72, 80);
    clear_softkey_bar();
    softkey_label_id(2, CONTINUETXT);
    if (with_auto) softkey_label_id(3, AUTOTXT);
    if (variant == 1) softkey_label_id(5, SKIPTXT);
    if (variant == 2) softkey_label_id(5, CANCELTXT);
    for (;;) {
        const int key = read_key();
        if (key == KEY_F2) return STEP_DONE;
        if (with_auto && key == KEY_F3) return 3;
        if (key == KEY_F5 && variant == 1) return STEP_SKIPPED;
        if ((key == KEY_F5 && variant == 2) || key == KEY_ESC || key == KEY_POWER) return STEP_CANCEL;
    }
}

// Zeroes whole rows, so the words past the end of a shorter list, and points not reached before a
// cancel, hold 0 and not values of an earlier run.
void clear_rows(const CalRow* rows, int n) {
    for (int r = 0; r < n; ++r) std::memset(rows[r].words, 0, CAL_ROW_WORDS * sizeof(int16_t));
}

// Measures every frequency of one row; STEP_CANCEL when the user cancels.
int measure_row(const MeasuredStep& step, const CalRow& row) {
    clear_softkey_bar();
    for (int i = 0; i < CAL_ROW_WORDS && row.freqs[i] != 0; ++i) {
        // Stays on one frequency until its value is accepted or the user cancels; a refused value
        // is never stored.
        for (;;) {
            show_point(row, row.freqs[i], step.x);
            int32_t v = measure_at(step.mode, row.impedance, row.freqs[i]);
            // VF_NONE is left as it is, because with its sign turned the tests below would no
            // longer recognise it.
            if (v != VF_NONE && step.negate) v = -v;
            show_value(step.label, v);
            if (v != VF_NONE && v >= step.low && v <= step.high) {
                row.words[i] = int16_t(v);
                break;
            }
            if (!ask_retry(BADVALUE1TXT)) return STEP_CANCEL;
        }
    }
    return STEP_DONE;
}

// Clears all the rows before the first measurement, so a cancel in the first row leaves the later
// ones at zero.
int measured_step(const MeasuredStep& step, const CalRow* rows, int n) {
    clear_rows(rows, n);
    for (int r = 0; r < n; ++r)
        if (measure_row(step, rows[r]) == STEP_CANCEL) return STEP_CANCEL;
    return STEP_DONE;
}

// The transmitter step by hand: the user types the level a meter shows.
int tx_manual() {
    // The 600 Ohm row comes first on the screen but is stored at index 1; the 135 Ohm wideband row
    // goes to index 0.
    const CalRow rows[] = {{g_vfcal.tx[1], 600, Z600TXT, CAL_VF_FREQS}, {g_vfcal.tx[0], 135, Z135TXT, CAL_WIDEBAND_FREQS}};
    clear_rows(rows, 2);
    for (const CalRow& row : rows) {
        for (int i = 0; i < CAL_ROW_WORDS && row.freqs[i] != 0; ++i) {
            for (;;) {
                show_point(row, row.freqs[i], 160);
                // The transmitter is started before the entry field opens, so the meter has a
                // level to show while the user types. A retry starts it again.
                ml_start(VF_NEW, TRANSMITTINGTXT, FREQ1TXT, ml_tune(TRANSMITTINGTXT, row.impedance, 0),
                         ml_one_frequency(row.freqs[i]), 0);
                clear_softkey_bar();
                set_cursor(155, 120);
                draw_text_right(LEVELTXT);
                const int32_t field_x = 160;
                // Puts the unit to the right of the widest possible entry, and before edit_long,
                // which holds the program until the entry ends.
                set_cursor(field_x + long_field_width(-600, 600) * string_width("0") + 6, 120);
                draw_text(DBMTXT);
                const int32_t v = edit_long(NO_VALUE32, 2, -600, 600, field_x, 120);
                meas_lamp_off();
                // ESC, POWER or an empty entry leave the procedure.
                if (v == NO_VALUE32) return STEP_CANCEL;
                // The field takes -6.00 to 6.00, but only -1.00 to 1.00 is stored: an entry of
                // 1.50 is 150 here and leads to the retry question.
                if (v >= -100 && v <= 100) {
                    row.words[i] = int16_t(v);
                    break;
                }
                if (!ask_retry(BADVALUE1TXT)) return STEP_CANCEL;
            }
        }
    }
    return STEP_DONE;
}

// The transmitter step through the far unit, which never answers here.
int tx_auto() {
    // CANCEL is the only way out; each Retry just shows the message again.
    for (;;) {
        clear_work_area();
        clear_softkey_bar();
        if (!ask_retry(SLAVENOTRESPTXT, 13600)) return STEP_CANCEL;
    }
}

// Only variant 1 has an opening page, with SKIP and AUTO. Variant 0 draws the title and goes
// straight to the first entry.
int tx_step(int variant) {
    int r = STEP_DONE;
    if (variant == 1) {
        r = step_intro(TXFREQCAL1TXT, TXFREQCAL2TXT, 1, true);
        if (r == 3) return tx_auto();
        if (r != STEP_DONE) return r;
    } else {
        title_screen(TXFREQCAL1TXT, TXFREQCAL2TXT);
    }
    return tx_manual();
}

// The row index follows the impedance: 0 for 100 Ohm, 2 for 135, 3 for 150 and 4 for 600.
// balance_step uses the same indices, so keep the two tables in step.
int rx_step(int variant) {
    const int r = step_intro(RXFREQCAL1TXT, RXFREQCAL2TXT, variant);
    if (r != STEP_DONE) return r;
    const CalRow rows[] = {{g_vfcal.rx[0], 100, Z100TXT, CAL_WIDEBAND_FREQS},
                           {g_vfcal.rx[2], 135, Z135TXT, CAL_WIDEBAND_FREQS},
                           {g_vfcal.rx[3], 150, Z150TXT, CAL_WIDEBAND_FREQS},
                           {g_vfcal.rx[4], 600, Z600TXT, CAL_VF_FREQS}};
    // The limits apply after the sign is turned, so readings from -3.00 to 20.00 dB pass, and a
    // reading of 1.50 is stored as -150.
    return measured_step({LOSSNEXTTXT, true, -2000, 300, LOSSTXT, 160}, rows, 4);
}

// Variant 2 has its own texts and a sketch of the shorted cable; the measurement and the rows are
// the same for all variants.
int balance_step(int variant) {
    const int r = variant == 2 ? step_intro(BALANCECAL11TXT, BALANCECAL21TXT, 2, false, draw_shorted_cable)
                               : step_intro(BALANCECAL1TXT, BALANCECAL2TXT, variant);
    if (r != STEP_DONE) return r;
    const CalRow rows[] = {{g_vfcal.balance[0], 100, Z100TXT, CAL_WIDEBAND_FREQS},
                           {g_vfcal.balance[2], 135, Z135TXT, CAL_WIDEBAND_FREQS},
                           {g_vfcal.balance[3], 150, Z150TXT, CAL_WIDEBAND_FREQS},
                           {g_vfcal.balance[4], 600, Z600TXT, CAL_VF_FREQS}};
    return measured_step({BALANCETXT, false, -3000, 3000, BALANCETXTS, 170}, rows, 4);
}

// A second instruction page stands between the two rows, so this step cannot use measured_step.
// Both rows are cleared first, and skipping at the second page leaves the 600 Ohm row at zero.
int impedance_step(int variant) {
    int r = step_intro(IMPCAL1TXT, IMPCAL2TXT, variant);
    if (r != STEP_DONE) return r;
    const MeasuredStep step = {LOSSNEXTTXT, false, -2000, 600, LOSSTXT, 160};
    const CalRow rows[] = {{g_vfcal.impedance[0], 150, Z150TXT, CAL_WIDEBAND_FREQS},
                           {g_vfcal.impedance[1], 600, Z600TXT, CAL_VF_FREQS}};
    clear_rows(rows, 2);
    if (measure_row(step, rows[0]) == STEP_CANCEL) return STEP_CANCEL;
    r = step_intro(IMPCAL1TXT, IMPCAL3TXT, variant);
    if (r != STEP_DONE) return r;
    return measure_row(step, rows[1]);
}

// The result is STEP_DONE even if single steps were skipped; only a cancel ends the sequence
// early.
int run_steps(int variant) {
    if (variant == 2) return balance_step(2);
    if (tx_step(variant) == STEP_CANCEL) return STEP_CANCEL;
    if (rx_step(variant) == STEP_CANCEL) return STEP_CANCEL;
    if (balance_step(variant) == STEP_CANCEL) return STEP_CANCEL;
    if (impedance_step(variant) == STEP_CANCEL) return STEP_CANCEL;
    return STEP_DONE;
}

// An arg of 1 selects the variant with SKIP and anything else variant 0; the balance-only variant
// cannot be reached from here.
int32_t calibration_action(int32_t arg, int32_t, int32_t) {
    vf_calibration(arg == 1 ? 1 : 0);
    return 0x200;
}

}  // namespace

// Returns 1 when the run reached its end, skipped steps included, and 0 after a cancel. An unknown
// variant counts as 0. Fine format is off during the steps and must be set again on every way out,
// so add no early return.
int vf_calibration(int variant) {
    if (variant < 0 || variant > 2) variant = 0;
    set_fine_format(false);
    const int r = run_steps(variant);
    const bool reached_end = r != STEP_CANCEL;
    if (reached_end) g_vfcal.valid = CAL_MARKER;
    if (variant != 2) {
        if (reached_end) {
            save_calibration_data();
            // A full run voids the older balance copy; otherwise check_calibration would put it
            // back over the balance rows.
            g_vfcal.backup_marker = 0;
        }
        g_vfcal.time = seconds();
    } else if (r == STEP_DONE) {
        std::memcpy(g_vfcal.balance_backup, g_vfcal.balance, sizeof g_vfcal.balance_backup);
        g_vfcal.backup_marker = CAL_MARKER;
        // Summed over the copy itself, so this must follow the memcpy.
        g_vfcal.backup_sum = calibration_backup_sum();
    }
    set_fine_format(true);
    return reached_end ? 1 : 0;
}

namespace {

// The LOSS loop-back of the self calibration; false when POWER left it.
bool self_calibration_loss() {
    // The result says where to go next, not whether the calibration passed: true returns to the
    // menu, also after CANCEL or a failure, and false leaves it.
    title_screen(SELFCALTXT, SELFCAL1TXT);
    draw_loop_cable(80, 80);
    clear_softkey_bar();
    softkey_label_id(2, CONTINUETXT);
    softkey_label_id(5, CANCELTXT);
    for (;;) {
        const int key = read_key();
        if (key == KEY_POWER) return false;
        if (key == KEY_F5 || key == KEY_ESC) return true;
        if (key == KEY_F2) break;
    }
    clear_softkey_bar();
    // Cleared before measuring, so a failed attempt leaves an offset of 0 and not the previous
    // one.
    g_vfcal.self_offset = 0;
    set_fine_format(false);
    // This first reading is thrown away; the second one decides.
    measure_at(LOSSNEXTTXT, TextId(param_value(VFTXIMPEDTXT)), 1000);
    const int16_t v = measure_at(LOSSNEXTTXT, TextId(param_value(VFTXIMPEDTXT)), 1000);
    meas_lamp_off();
    set_fine_format(true);
    // Accepts up to 0.99 dB either way: 45 becomes the offset, while 120 shows the failure text.
    const bool ok = v != VF_NONE && v >= -99 && v <= 99;
    if (ok) g_vfcal.self_offset = v;
    fill_rect(0, 170, SCREEN_W, 20, C_BACKGROUND);
    set_cursor(160, 180);
    draw_text_centred(ok ? SELFCALOKTXT : SELFCALFAILTXT);
    for (;;) {
        const int key = read_key();
        if (key == KEY_POWER) return false;
        if (key == KEY_ESC) return true;
    }
}

}  // namespace

// The outer loop redraws the menu after a routine returns, and the inner one waits for a key that
// does something.
int vf_self_calibration(TextId) {
    for (;;) {
        title_screen(SELFCALTXT, 0);
        clear_softkey_bar();
        softkey_label_id(2, LOSSBUTTXT);
        if (s_bridge_self_calibration) softkey_label_id(5, BRIDGETXT);
        for (;;) {
            const int key = read_key();
            if (key == KEY_ESC || key == KEY_POWER) return 0;
            if (key == KEY_F2) {
                if (!self_calibration_loss()) return 0;
                break;
            }
            if (key == KEY_F5 && s_bridge_self_calibration) {
                s_bridge_self_calibration(SELFCALTXT);
                break;
            }
        }
    }
}

void set_bridge_self_calibration(int (*routine)(TextId)) { s_bridge_self_calibration = routine; }

void vf_calibration_register() {
    set_param_action(VFCALTXT, calibration_action);
    set_param_action(VFCAL0TXT, calibration_action);
}

// Adds the words as unsigned and wraps at 16 bits, so -1 and 3 give 2. A copy of all zeros sums to
// 0, which is why the marker is checked as well.
uint16_t calibration_backup_sum() {
    uint16_t sum = 0;
    for (const auto& row : g_vfcal.balance_backup)
        for (int16_t w : row) sum = uint16_t(sum + uint16_t(w));
    return sum;
}

// Puts the balance copy back only if both its marker and its sum match. The valid test comes after
// that, so without the valid marker the restored rows are zeroed too.
void check_calibration() {
    if (g_vfcal.backup_marker == CAL_MARKER && calibration_backup_sum() == g_vfcal.backup_sum)
        std::memcpy(g_vfcal.balance, g_vfcal.balance_backup, sizeof g_vfcal.balance);
    if (g_vfcal.valid != CAL_MARKER) {
        std::memset(g_vfcal.tx, 0, sizeof g_vfcal.tx);
        std::memset(g_vfcal.rx, 0, sizeof g_vfcal.rx);
        std::memset(g_vfcal.balance, 0, sizeof g_vfcal.balance);
        std::memset(g_vfcal.impedance, 0, sizeof g_vfcal.impedance);
    }
}

void vf_calibration_program_reset() {
    // Replaces the whole structure, so the balance copy, its marker and the self calibration
    // offset go along with the correction rows.
    g_vfcal = VfCalibration{};
}

}  // namespace vx
