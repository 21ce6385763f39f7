/*
 * Shows voltage, current, loop resistance, insulation and capacitance as live readings, most of
 * them with a bar, and holds the multimeter's menus and help pages. continuous_screen finds its
 * row of CONTINUOUS by label, draws the screen and then alternates between sampling and keys;
 * take_values puts the readings into g_dmm and live_display draws them from there. g_dmm also
 * carries the bar scale, the loop limit, the tone and the layout from one screen to the next. A
 * display has to be drawn with update 0 first, because update 1 replaces only the values and bars
 * and not the labels or marks around them.
 */
#include "bridge/dmm.h"

#include <cmath>
#include <cstring>

#include "bridge/auto_tests.h"
#include "bridge/bridge_format.h"
#include "bridge/bridge_frontend.h"
#include "bridge/bridge_measure.h"
#include "bridge/dmm_format.h"
#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/params.h"
#include "text/dialogs.h"
#include "text/markup.h"

namespace vx {

// Shared with the AC-DC MEASUREMENT screen, which writes the same values and scale and sets
// compact while it runs.
DmmState g_dmm;

// Puts the state back to the narrow scale, the full-screen layout, a 1000 Ohm limit and no tone.
// The live values become 0 here, not the 1e20 that stands for no reading; continuous_screen sets
// that itself on entry.
void dmm_program_reset() {
    std::memset(&g_dmm, 0, sizeof g_dmm);
    g_dmm.loop_limit = 1000.0f;
    g_dmm.tone = false;
    g_alarm_state = 1;
}

namespace {

// ---- layout helpers ---------------------------------------------------------

void centred(int32_t y, TextId text) {
    // A text of 0 draws nothing and leaves the cursor where it was.
    if (!text) return;
    set_cursor(160, y);
    draw_text_centred(text);
}

// ---- live display -----------------------------------------------------------

constexpr int32_t BAR_X = 30, BAR_W = 260, BAR_H = 7;
constexpr int32_t VALUE_W = 160;  // cleared right of the value column before a value

// A horizontal scale: the bar's frame with marks below it.
void draw_scale(int32_t y, int32_t full, int32_t major, int32_t minor) {
    // The frame is one pixel wider than BAR_W so that the mark for full, at BAR_X + BAR_W, falls
    // on its right edge. On the narrow scale a step of 200 out of 10400 is exactly 5 pixels. minor
    // and full must be above 0, or the loop does not end or the division fails.
    frame(BAR_X, y, BAR_W + 1, BAR_H, C_BLACK);
    for (int32_t v = 0; v <= full; v += minor) {
        const int32_t x = BAR_X + int32_t(int64_t(v) * BAR_W / full);
        vline(x, y + BAR_H, v % major == 0 ? 4 : 2, C_BLACK);
    }
}

// The bar from the left (or, for a reversed scale, from the right) filled to
// length pixels; the rest is cleared.
void fill_bar(int32_t y, int32_t length, bool from_right) {
    if (length < 0) length = 0;
    // At most 259 pixels fit between the two frame lines, so a full bar covers columns 31 to 289
    // from either side and leaves the frame intact.
    if (length > BAR_W - 1) length = BAR_W - 1;
    fill_rect(BAR_X + 1, y + 1, BAR_W - 1, BAR_H - 2, C_BACKGROUND);
    if (length == 0) return;
    const int32_t x = from_right ? BAR_X + BAR_W - length : BAR_X + 1;
    fill_rect(x, y + 1, length, BAR_H - 2, C_DARKBLUE);
}

// Pixels for the size of a value, the sign dropped: -50 V arrives as -5000 and gives 5000 / 10400
// * 260 = 125 on the narrow scale, 25 on the wide one. A missing value or a scale of 0 gives an
// empty bar, and anything past full scale stops at BAR_W before the conversion to an integer could
// overflow.
int32_t bar_length(float value, float full) {
    if (!has_value(value) || full <= 0) return 0;
    const double l = double(std::fabs(value)) / full * BAR_W;
    return l > BAR_W ? BAR_W : int32_t(l);
}

// The voltage display: the multimeter's full screen, and the compact form of
// AC-DC MEASUREMENT that leaves room for the circuit and the warning below.
struct VoltageLayout {
    int32_t dc_y, dc_bar_y, ac_y, ac_bar_y;
};
constexpr VoltageLayout VOLTAGE_LAYOUTS[2] = {{85, 105, 150, 170}, {45, 65, 90, 110}};
// Looked up at each use, so g_dmm.compact must not change between the drawing of the labels and
// that of the values.
const VoltageLayout& vl() { return VOLTAGE_LAYOUTS[g_dmm.compact ? 1 : 0]; }
constexpr int32_t LOOP_Y = 110, LOOP_BAR_Y = 135, CURRENT_DC_Y = 90, CURRENT_AC_Y = 120;

// Full scale in hundredths of a volt: 104 V for both bars, or 510 V DC and 360 V AC on the wide
// scale. live_display multiplies the volts by 100 to match.
int32_t dc_full() { return g_dmm.wide_scale ? 51000 : 10400; }
int32_t ac_full() { return g_dmm.wide_scale ? 36000 : 10400; }

// Draws both empty scales, with long marks 10 V and short marks 2 V apart, or 100 V and 10 V on
// the wide scale. The 12 rows cleared take in the bar and the marks under it, since the old marks
// stand at other places after a change of scale. The fill goes too, so a caller that switches
// scale has to draw the values again.
void voltage_scales() {
    const int32_t major = g_dmm.wide_scale ? 10000 : 1000, minor = g_dmm.wide_scale ? 1000 : 200;
    fill_rect(0, vl().dc_bar_y, SCREEN_W, BAR_H + 5, C_BACKGROUND);
    fill_rect(0, vl().ac_bar_y, SCREEN_W, BAR_H + 5, C_BACKGROUND);
    draw_scale(vl().dc_bar_y, dc_full(), major, minor);
    draw_scale(vl().ac_bar_y, ac_full(), major, minor);
}

// The value column of a line cleared, the cursor at it.
void value_column(int32_t x, int32_t y) {
    // The equals sign stands left of x and is cleared and drawn again with the value, so that a
    // shorter number leaves nothing of a longer one behind.
    fill_rect(x - 2 - char_width('=') , y, 2 + char_width('='), font_height(), C_BACKGROUND);
    fill_rect(x, y, VALUE_W, font_height(), C_BACKGROUND);
    const int eq = string_width("=");
    set_cursor(x - 2 - eq, y);
    draw_string("=");
    set_cursor(x, y);
}

// Marks 52 pixels apart, one for each power of ten from 10 kOhm to 1 GOhm, in step with
// insulation_bar.
void insulation_scale_marks(int32_t y) {
    frame(BAR_X, y, BAR_W + 1, BAR_H, C_BLACK);
    for (int decade = 0; decade <= 5; ++decade) vline(BAR_X + decade * BAR_W / 5, y + BAR_H, 4, C_BLACK);
}

// 10 kOhm at the left, 1 GOhm at the right, a decade a fifth.
int32_t insulation_bar(float r) {
    // Values up to 10 kOhm, zero and negative ones included, end here and never reach the
    // logarithm. For 123 MOhm the result is (8.09 - 4) / 5 * 260 = 212 pixels; 1 GOhm gives 260,
    // which fill_bar cuts to 259.
    if (!has_value(r) || r <= 1e4f) return 0;
    if (r > 1e9f) r = 1e9f;
    return int32_t((std::log10(double(r)) - 4.0) / 5.0 * BAR_W);
}

}  // namespace

// Works on g_dmm alone: update 0 draws the fixed parts, any other update the values. Font 3 is
// used inside and font 2 is selected on the way out, also for an unknown kind, so a caller that
// needs another font must select it afterwards.
void live_display(int kind, int update) {
    select_font(3);
    switch (kind) {
        case DISPLAY_VOLTAGE:
            if (!update) {
                label_equals(150, vl().dc_y, DCTXT);
                label_equals(150, vl().ac_y, ACTXT);
                voltage_scales();
                break;
            }
            value_column(150, vl().dc_y);
            // A negative voltage gets the mirrored limits -500 to 0, so that both polarities are
            // held to the same 500 V.
            if (g_dmm.value1 < 0)
                volts_with_limits(g_dmm.value1, -500.0f, 0.0f, 1);
            else
                volts_with_limits(g_dmm.value1, 0.0f, 500.0f, 1);
            value_column(150, vl().ac_y);
            volts_with_limits(g_dmm.value2, 1.0f, 350.0f, 1);
            fill_bar(vl().dc_bar_y, bar_length(g_dmm.value1 * 100.0f, float(dc_full())), false);
            fill_bar(vl().ac_bar_y, bar_length(g_dmm.value2 * 100.0f, float(ac_full())), false);
            break;
        case DISPLAY_CURRENT:
            if (!update) {
                label_equals(140, CURRENT_DC_Y, DCTXT);
                label_equals(140, CURRENT_AC_Y, ACTXT);
                break;
            }
            value_column(140, CURRENT_DC_Y);
            value_with_limits(g_dmm.value1, ATXT, 1e-6f, 0.1f, 4);
            value_column(140, CURRENT_AC_Y);
            value_with_limits(g_dmm.value2, ATXT, 1e-5f, 0.1f, 4);
            break;
        case DISPLAY_LOOP: {
            if (!update) {
                label_equals(150, LOOP_Y, RlTXT);
                frame(BAR_X, LOOP_BAR_Y, BAR_W + 1, BAR_H, C_BLACK);
                // The scale runs in steps of 10 Ohm: a short mark each 200 Ohm, a long one each
                // 1000 Ohm, 10 kOhm in all.
                for (int32_t v = 0; v <= 1000; v += 20)
                    vline(BAR_X + v * BAR_W / 1000, LOOP_BAR_Y + BAR_H, v % 100 == 0 ? 4 : 2, C_BLACK);
                break;
            }
            value_column(150, LOOP_Y);
            const float rl = g_dmm.value1;
            if (has_value(rl))
                value_with_limits(rl, OMEGATXT, 1.0f, 10000.0f, 4);
            else
                draw_no_value_mark();
            // The factor 0.1 turns Ohm into the scale's steps of 10. A loop of 2500 Ohm gives 250
            // / 1000 * 260 = 65 pixels, filled from the right edge.
            fill_bar(LOOP_BAR_Y, has_value(rl) ? bar_length(rl * 0.1f, 1000.0f) : 0, true);
            break;
        }
        case DISPLAY_INSULATION:
            if (!update) {
                label_equals(150, LOOP_Y, BIGRisoTXT);
                insulation_scale_marks(LOOP_BAR_Y);
                break;
            }
            value_column(150, LOOP_Y);
            value_with_limits(g_dmm.value1, OMEGATXT, 1e4f, 1e9f, 2);
            fill_bar(LOOP_BAR_Y, insulation_bar(g_dmm.value1), false);
            break;
        case DISPLAY_CAPACITANCE:
            if (!update) {
                label_equals(140, CURRENT_DC_Y, CTXT);
                break;
            }
            value_column(140, CURRENT_DC_Y);
            value_with_limits(g_dmm.value1, FTXT, 1e-10f, 1e-4f, 4);
            break;
        default: break;
    }
    select_font(2);
}

namespace {

// ---- continuous screens -----------------------------------------------------

struct ContinuousScreen {
    // Also the key by which continuous_of finds the row.
    TextId label;    // the DMM MENU item
    TextId title;
    TextId prompt1, prompt2;
    int16_t prompt_y;
    int config;
    float demo1, demo2;  // value 1 and 2; 1e20f: from the sample
    int display;
    TextId help;
    bool protect;        // ACTIVE BRIDGE to NOISE PROTECTED on entry
};

// The mark for no reading. take_values tests demo1 against it, so a row with NONE there takes the
// quotient path.
constexpr float NONE = 1e20f;

// One row for each continuous display. A prompt1 of 0 leaves out both prompt lines. The help pages
// are listed again in DMM_ITEMS and DMM_HELP, so a changed page number has to be changed in all
// three tables.
constexpr ContinuousScreen CONTINUOUS[] = {
    {ACDCVOLTAGETXT, VOLTAGEBETWABTXT, OPENTHEFAREND1TXT, OPENTHEFAREND12TXT, 190, 52, -50.0f, 15.0f,
     DISPLAY_VOLTAGE, 12022, false},
    {ACDCCURRENTTXT, ACDCCURRENTBETWABTXT, 0, 0, 0, 96, 0.000123f, 0.000456f, DISPLAY_CURRENT, FORCURR30AHLP,
     true},
    {LOOPRESISTANCETXT, LOOPRESBETWABTXT, JOINTHEFAREND1TXT, JOINTHEFAREND2TXT, 170, 63, NONE, NONE,
     DISPLAY_LOOP, 12023, true},
    {INSULATIONRESTXT, RISORESBETWABTXT, OPENTHEFAREND1TXT, OPENTHEFAREND12TXT, 170, 60, 1.23e8f, 0.0f,
     DISPLAY_INSULATION, 12024, true},
    {CAPACITANCETXT, CAPACITANCEBETWABTXT, 0, 0, 0, 64, 123e-9f, 0.0f, DISPLAY_CAPACITANCE, FORCAPHLP, true},
};

// The pointer goes into the constant table and stays valid; an unknown label gives nullptr, which
// continuous_screen answers by returning at once.
const ContinuousScreen* continuous_of(TextId label) {
    for (const ContinuousScreen& s : CONTINUOUS)
        if (s.label == label) return &s;
    return nullptr;
}

constexpr int32_t STATUS_Y = 214;

void loop_softkeys() {
    softkey_label_id(4, LIMITTXT);
    softkey_label_id(6, TONETXT);
    // Clears the whole status line before writing limit and tone, since ON and OFF or limits of
    // different length would otherwise overlap.
    fill_rect(0, STATUS_Y, SCREEN_W, 11, C_BACKGROUND);
    set_cursor(200, STATUS_Y);
    draw_text_right(LIMITVALTXT);
    draw_formatted("%4.0f", double(g_dmm.loop_limit));
    draw_text(OMEGATXT);
    set_cursor(290, STATUS_Y);
    draw_text(g_dmm.tone ? ONTXT : OFFTXT);
}

// The status line: the loop resistance screen keeps it for LIMIT and TONE
// and shows its state one line higher.
int32_t progress_y(const ContinuousScreen& s) { return s.display == DISPLAY_LOOP ? STATUS_Y - 12 : STATUS_Y; }

// Redraws everything but the readings. These appear with the next sample, or at once if the caller
// adds live_display with update 1, as pause_screen does.
void draw_continuous(const ContinuousScreen& s, TextId state) {
    clear_screen();
    select_font(2);
    centred(21, s.title);
    if (s.prompt1) {
        centred(s.prompt_y, s.prompt1);
        centred(s.prompt_y + 12, s.prompt2);
    }
    centred(progress_y(s), state);
    if (s.display == DISPLAY_VOLTAGE) softkey_label_id(2, SCALETXT);
    if (s.display == DISPLAY_LOOP) loop_softkeys();
    live_display(s.display, 0);
}

void set_state_line(const ContinuousScreen& s, TextId state) {
    fill_rect(0, progress_y(s), SCREEN_W, 11, C_BACKGROUND);
    centred(progress_y(s), state);
    if (s.display == DISPLAY_LOOP) loop_softkeys();
}

// Starts below the DC scale, whose cleared rows end at 116, and above the AC line at 150.
constexpr int32_t WARNING_X = 50, WARNING_Y = 124;

// Puts in the demo values of a sample, draws them and keeps the warning and
// the tone up to date.
void take_values(const ContinuousScreen& s, int* level) {
    float v1 = g_dmm.value1, v2 = g_dmm.value2;
    if (s.demo1 < NONE) {
        g_dmm.value1 = s.demo1;
        g_dmm.value2 = s.demo2;
    } else {
        // Loop resistance: the quotient of the sample's two values.
        g_dmm.value1 = (has_value(v1) && has_value(v2) && v2 != 0.0f) ? std::fabs(v1 / v2) : NONE;
    }
    live_display(s.display, 1);
    if (s.display == DISPLAY_VOLTAGE) {
        const int now = voltage_warning_level(g_dmm.value1, g_dmm.value2);
        // The warning is drawn only when its level changes, not with each sample. The level
        // belongs to the caller, who resets it when the screen has been redrawn.
        if (now != *level) {
            draw_warning(WARNING_X, WARNING_Y, now);
            *level = now;
        }
    }
    // The limit itself still counts: with 1000 Ohm set, 800 and 1000 trigger the tone and 1200
    // does not. A missing reading does not trigger it.
    if (s.display == DISPLAY_LOOP && g_dmm.tone && has_value(g_dmm.value1) && g_dmm.value1 <= g_dmm.loop_limit)
        g_alarm_state = 10;
}

// Clears the label left of column 200, where the number is edited. A negative answer keeps the old
// limit. The caller has to run loop_softkeys afterwards to bring the label and the tone state
// back.
void edit_loop_limit() {
    fill_rect(0, STATUS_Y, 200, 11, C_BACKGROUND);
    const int32_t old = int32_t(g_dmm.loop_limit);
    const int32_t v = edit_long(old, 0, 10, 9999, 200, STATUS_Y);
    if (v >= 0) g_dmm.loop_limit = float(v);
}

// START/STOP pressed: wait for START/STOP (1, measure on) or ESC/POWER (0).
int pause_screen(const ContinuousScreen& s) {
    // The front end is released for as long as the pause lasts and selected again only on START.
    // After ESC or POWER it stays released, and the caller leaves the display.
    frontend_release();
    set_state_line(s, STARTTHEMEASTXT);
    for (;;) {
        const int key = read_key();
        if (key == KEY_START) break;
        if (key == KEY_ESC || key == KEY_POWER) return 0;
        if (key == KEY_HELP) {
            show_information(s.label, s.help);
            draw_continuous(s, STARTTHEMEASTXT);
            // No samples arrive during the pause, so the last values have to be drawn here or the
            // page would stay without them.
            live_display(s.display, 1);
        }
    }
    set_state_line(s, MEASPROGRESSTXT);
    frontend_select(s.config);
    return 1;
}

}  // namespace

// Stays in its loop until ESC, POWER or an ended pause; all three ways pass through
// frontend_release at the bottom. The scale, the limit and the tone live in g_dmm and so survive
// leaving the screen.
int continuous_screen(TextId label) {
    const ContinuousScreen* sp = continuous_of(label);
    if (!sp) return 0;
    const ContinuousScreen& s = *sp;
    if (s.protect) {
        param_set_value(ABRIDGEMODETXT, NOISEPROTECTEDTXT);
        param_validate_id(ABRIDGEMODETXT);
    }
    g_run.mode = g_front.mode = MULTIMETER_MODE;
    // Keeps readings of an earlier display, in another unit, from being shown here.
    g_dmm.value1 = g_dmm.value2 = NONE;
    g_alarm_state = 1;
    int level = 0;
    draw_continuous(s, MEASPROGRESSTXT);
    frontend_select(s.config);
    for (;;) {
        // Samples until idle() answers nonzero, then turns to the key. Only an answer of 1 counts
        // as a finished sample; others just go round again.
        while (!idle()) {
            float v1 = g_dmm.value1, v2 = g_dmm.value2;
            if (frontend_single_sample(&v1, &v2) == 1) take_values(s, &level);
        }
        const int key = read_key();
        // POWER is tested before the alarm so that it leaves even while a warning stands. ESC is
        // tested after it, so with an alarm state above 100 the first ESC only acknowledges and a
        // second one leaves.
        if (key == KEY_POWER) break;
        if (g_alarm_state > 100) {
            g_alarm_state = 0;  // the key only acknowledges the warning
            continue;
        }
        if (key == KEY_ESC) break;
        if (key == KEY_HELP) {
            show_information(s.label, s.help);
            draw_continuous(s, MEASPROGRESSTXT);
            // The help page has wiped the warning. A level of -1 differs from 0 and the warning
            // levels above it, so the next voltage sample draws it again.
            level = -1;
        } else if (key == KEY_START) {
            if (!pause_screen(s)) break;
        } else if (key == KEY_F2 && s.display == DISPLAY_VOLTAGE) {
            g_dmm.wide_scale = !g_dmm.wide_scale;
            voltage_scales();
            live_display(s.display, 1);
        } else if (key == KEY_F4 && s.display == DISPLAY_LOOP) {
            edit_loop_limit();
            loop_softkeys();
        } else if (key == KEY_F6 && s.display == DISPLAY_LOOP) {
            g_dmm.tone = !g_dmm.tone;
            loop_softkeys();
        }
    }
    frontend_release();
    return 0;
}

int self_calibration(TextId) {
    clear_screen();
    centred(110, CALIBRATIONTXT);
    centred(192, PLEASEWAITTXT);
    delay(2000);
    return 0;
}

namespace {

constexpr MenuItem END = {0, 0, 0, nullptr, nullptr, 0, 0};

int open_calibration(TextId) { return run_menu(&CALIBRATION_MENU, 0); }

// The help pages of the multimeter, by label.
struct DmmHelp {
    TextId label, page;
};
constexpr DmmHelp DMM_HELP[] = {
    {ACDCVOLTAGETXT, 12022}, {ACDCCURRENTTXT, FORCURR30AHLP}, {LOOPRESISTANCETXT, 12023},
    {INSULATIONRESTXT, 12024}, {CAPACITANCETXT, FORCAPHLP},  {QUICKTESTTXT, 12026},
    {QUALITYTESTTXT, 12027},   {CONDITIONTXT, 12028},         {CALOFTLTXT, 12025},
};

int dmm_help_topic(TextId label) {
    // A label without a page shows nothing and still returns normally to the menu.
    for (const DmmHelp& h : DMM_HELP)
        if (h.label == label) show_information(label, h.page);
    return 0;
}

constexpr MenuItem DMM_ITEMS[] = {
    {140, 60, ACDCVOLTAGETXT, nullptr, continuous_screen, ACDCVOLTAGETXT, 12022},
    {140, -1, ACDCCURRENTTXT, nullptr, continuous_screen, ACDCCURRENTTXT, FORCURR30AHLP},
    {140, -1, LOOPRESISTANCETXT, nullptr, continuous_screen, LOOPRESISTANCETXT, 12023},
    {140, -1, INSULATIONRESTXT, nullptr, continuous_screen, INSULATIONRESTXT, 12024},
    {140, -1, CAPACITANCETXT, nullptr, continuous_screen, CAPACITANCETXT, FORCAPHLP},
    {140, 140, QUICKTESTTXT, nullptr, quick_test, QUICKTESTTXT, 12026},
    {140, -1, QUALITYTESTTXT, nullptr, quality_test, QUALITYTESTTXT, 12027},
    {140, -1, CONDITIONTXT, nullptr, pair_condition, CONDITIONTXT, 12028},
    END,
};

constexpr MenuItem CALIBRATION_ITEMS[] = {
    {40, 60, CALOFTLTXT, nullptr, cal_test_leads, CALOFTLTXT, 12025},
    {40, 72, SELFCALIBRATIONTXT, nullptr, self_calibration, 0, 0},
    END,
};

constexpr MenuItem DMM_HELP_ITEMS[] = {
    {60, 40, ACDCVOLTAGETXT, nullptr, dmm_help_topic, 0, 0},
    {60, -1, ACDCCURRENTTXT, nullptr, dmm_help_topic, 0, 0},
    {60, -1, LOOPRESISTANCETXT, nullptr, dmm_help_topic, 0, 0},
    {60, -1, INSULATIONRESTXT, nullptr, dmm_help_topic, 0, 0},
    {60, -1, CAPACITANCETXT, nullptr, dmm_help_topic, 0, 0},
    {60, -2, QUICKTESTTXT, nullptr, dmm_help_topic, 0, 0},
    {60, -1, QUALITYTESTTXT, nullptr, dmm_help_topic, 0, 0},
    {60, -1, CONDITIONTXT, nullptr, dmm_help_topic, 0, 0},
    {60, -2, CALOFTLTXT, nullptr, dmm_help_topic, 0, 0},
    END,
};

}  // namespace

// These records have external linkage only because dmm.h declares them extern; a plain const at
// namespace scope would be local to its file. The header also lets open_calibration use
// CALIBRATION_MENU before it is defined.
const MenuRecord DMM_MENU = {DMMMENUTXT, DMMMENTXT, {{}, {}, {}, {}, {}, {CALTXT, open_calibration}}, DMM_ITEMS};
const MenuRecord CALIBRATION_MENU = {CALIBRATIONTXT, 0, {}, CALIBRATION_ITEMS};
const MenuRecord DMM_HELP_MENU = {DMMHELPTXT, 0, {}, DMM_HELP_ITEMS};

int dmm_menu(TextId) { return run_menu(&DMM_MENU, 0); }
int dmm_help_menu(TextId) { return run_menu(&DMM_HELP_MENU, 0); }
int calibration_menu(TextId) { return run_menu(&CALIBRATION_MENU, 0); }

}  // namespace vx
