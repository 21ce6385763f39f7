/*
 * Draws the tables and the picture page of the automatic bridge tests from values the caller hands
 * in; nothing is measured or stored here. A table comes in two parts: the headings function draws
 * frames, labels and the prompt of a step, then the values function fills the cells, so a run can
 * repaint the values alone. The two share no constants, so the pixel positions of a frame and of
 * the text in it must change together. Cursor and font are shared drawing state, which is why each
 * page function selects font 2 first.
 */
#include "bridge/auto_pages.h"

#include <cmath>
#include <initializer_list>

#include "bridge/bridge_format.h"
#include "bridge/bridge_measure.h"
#include "bridge/dmm_format.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/picture.h"
#include "text/texts.h"

namespace vx {

namespace {

// Lies on the border where a float counts as missing, but below the 1e21 at which the quick test
// prints dashes, so an unset ratio leaves the balance row blank.
constexpr float NONE = 1e20f;

void at(int32_t x, int32_t y) { set_cursor(x, y); }

void centred_at(int32_t x, int32_t y, TextId text) {
    set_cursor(x, y);
    draw_text_centred(text);
}

void right_at(int32_t x, int32_t y, TextId text) {
    set_cursor(x, y);
    draw_text_right(text);
}

// A word centred at (x, y) inside a box of the given inner width: the largest
// font in which it fits, else the smallest font with the word cut at the box.
void centred_in_box(int32_t x, int32_t y, TextId text, int32_t inner) {
    const int font = current_font();
    for (int f : {2, 1, 0}) {
        select_font(f);
        if (text_width(text) <= inner) {
            centred_at(x, y, text);
            select_font(font);
            return;
        }
    }
    // Reached only when the word is too wide even in font 0, which is still selected from the
    // loop's last pass. The copy grows by one character and is measured each time; the zeroed
    // buffer keeps it terminated, and a null word gives an empty string.
    char cut[64] = {};
    const char* word = text_ptr(text);
    size_t n = 0;
    while (word && word[n] && n + 1 < sizeof cut) {
        cut[n] = word[n];
        if (string_width(cut) > inner) {
            cut[n] = 0;
            break;
        }
        ++n;
    }
    set_cursor(x, y);
    draw_string_centred(cut);
    select_font(font);
}

void sensitivity_word(int32_t x, int32_t y, int sensitivity) {
    at(x, y);
    draw_text(sensitivity == 4 ? PROTECTEDTXT : SENSITIVETXT);
}

void open_end_prompt(int32_t y, bool remote) {
    if (remote) {
        framed_lines(JOINCLOSER175TXT, y);
        return;
    }
    centred_at(160, y, OPENTHEFAREND1TXT);
    centred_at(160, y + 12, OPENTHEFAREND12TXT);
}

void measuring_prompt() {
    // The label ends at x 190, where the countdown of a run writes its seconds, so both positions
    // have to move together.
    right_at(190, 180, TIMELEFT2TXT);
    centred_at(160, 214, MEASPROGRESSTXT);
}

// "---" 8 pixels into a cell.
void dashes(int32_t cell_x, int32_t y) {
    at(cell_x + 8, y);
    draw_string("---");
}

// The bounds are exclusive and equal the limits given to the capacitance cells, 0.5 nF and 20 uF.
// A missing value lies far above the upper one and counts as outside.
bool inside_window(float c) { return c > 5e-10f && c < 2e-5f; }

}  // namespace

AutoPageValues empty_page_values() {
    AutoPageValues v;
    for (int i = 0; i < 3; ++i) v.dc[i] = v.ac[i] = v.iso[i] = NONE;
    v.cab = v.cae = v.cbe = v.ratio = v.unbalance = NONE;
    v.rl = v.ra = v.rb = v.dr = v.k = NONE;
    v.sensitivity = 4;
    v.remote = false;
    return v;
}

// ---- quick test -------------------------------------------------------------

void quick_test_headings(int step, bool remote) {
    select_font(2);
    centred_at(160, 9, AUTOQUICKTESTTXT);
    // Cells are 55 wide but 54 apart, so neighbours share a dividing line: the first runs from x
    // 75 to 129, where the second starts.
    for (int i = 0; i < 3; ++i) frame(75 + 54 * i, 50, 55, 56, C_BLACK);
    for (int32_t y : {64, 78, 92}) hline(75, y, 162, C_BLACK);
    right_at(72, 52, DCTXT);
    right_at(72, 66, ACTXT);
    right_at(72, 80, ISOTXT);
    right_at(72, 94, CTXT);
    centred_at(103, 38, abTXT);
    centred_at(158, 38, QaEAETXT);
    centred_at(211, 38, QbEBETXT);
    for (int i = 0; i < 3; ++i) frame(75 + 54 * i, 145, 55, 14, C_BLACK);
    centred_at(156, 121, CAPACUNBALANCETXT);
    centred_at(156, 133, CaEPROCbETXT);
    centred_at(208, 133, BBALTXT);
    if (step == 1) {
        open_end_prompt(180, remote);
        centred_at(160, 214, STARTTHEMEASTXT);
    } else if (step == 2) {
        measuring_prompt();
    }
}

void quick_test_values(const AutoPageValues& v) {
    select_font(2);
    sensitivity_word(5, 35, v.sensitivity);
    // Voltages and the balance row start two pixels into their cells (from
    // x 75, 129 and 183), so that a leading digit keeps clear of the line.
    for (int i = 0; i < 3; ++i) {
        at(77 + 54 * i, 52);
        volts_with_limits(v.dc[i], 0.0f, 500.0f, 9);
        at(77 + 54 * i, 66);
        volts_with_limits(v.ac[i], 0.0f, 500.0f, 9);
        at(84 + 54 * i, 80);
        value_with_limits(v.iso[i], OMEGATXT, 1e4f, 3e8f, 2);
    }
    const float caps[3] = {v.cab, v.cae, v.cbe};
    for (int i = 0; i < 3; ++i) {
        at(84 + 54 * i, 94);
        capacitance_with_limits(caps[i], FTXT, 5e-10f, 2e-5f, 4);
    }
    // The balance row stays empty until both capacitances to earth are there; in a run CbE arrives
    // one step after CaE.
    if (!has_value(v.cae) || !has_value(v.cbe)) return;
    constexpr int32_t Y = 147;
    // A capacitance outside the window gives no usable ratio, so the whole row is dashed: with CaE
    // at 0.3 nF and CbE at 96 nF all three cells show dashes, even if a ratio is stored.
    if (!inside_window(v.cae) || !inside_window(v.cbe)) {
        for (int i = 0; i < 3; ++i) dashes(75 + 54 * i, Y);
        return;
    }
    // Has to come before the 1e20 test below, which would also catch these values. From 1e21 on
    // the ratio is dashed but an unbalance is still shown; from 1e20 up to 1e21 the row stays
    // blank.
    if (v.ratio >= 1e21f) {
        dashes(75, Y);
        dashes(129, Y);
        if (has_value(v.unbalance)) {
            at(185, Y);
            draw_formatted("%.1f%%", double(v.unbalance));
        } else {
            dashes(183, Y);
        }
        return;
    }
    if (v.ratio >= 1e20f) return;
    at(77, Y);
    draw_string(v.ratio < 1.0f ? "CaE<CbE" : "CaE>CbE");
    at(131, Y);
    draw_formatted("%.3f", double(v.ratio));
    if (has_value(v.unbalance)) {
        at(185, Y);
        draw_formatted("%.1f%%", double(v.unbalance));
    }
}

// ---- quality test -----------------------------------------------------------

void quality_test_headings(int step, bool remote) {
    select_font(2);
    centred_at(160, 9, AUTOQUALITYTESTTXT);
    for (int i = 0; i < 3; ++i) frame(77 + 54 * i, 42, 55, 28, C_BLACK);
    hline(77, 56, 162, C_BLACK);
    right_at(74, 44, ISOTXT);
    right_at(74, 58, CTXT);
    centred_at(105, 30, abTXT);
    centred_at(160, 30, QaEAETXT);
    centred_at(213, 30, QbEBETXT);
    for (int i = 0; i < 3; ++i) frame(77 + 54 * i, 106, 55, 14, C_BLACK);
    centred_at(160, 82, CAPACUNBALANCETXT);
    centred_at(160, 94, CaEPROCbETXT);
    centred_at(213, 94, BBALTXT);
    // The loop row starts at x 23 and the tables above at 77, which is 23 + 54, so their three
    // columns line up with the second to fourth cell here.
    for (int i = 0; i < 5; ++i) frame(23 + 54 * i, 156, 55, 14, C_BLACK);
    centred_at(160, 132, RESDIFFERENCETXT);
    centred_at(51, 144, RlTXT);
    centred_at(105, 144, RaTXT);
    centred_at(160, 144, RbTXT);
    centred_at(213, 144, DELTARTXT);
    centred_at(267, 144, DELTARPROCTXT);
    // Step 3 asks for the far ends to be joined before the loop measurement. A step without a case
    // draws headings only; the result page relies on this and passes 10.
    switch (step) {
        case 0: centred_at(160, 214, STARTTHEMEASTXT); break;
        case 1:
            open_end_prompt(180, remote);
            centred_at(160, 214, STARTTHEMEASTXT);
            break;
        case 2: measuring_prompt(); break;
        case 3:
            centred_at(160, 180, JOINTHEFAREND1TXT);
            centred_at(160, 192, JOINTHEFAREND2TXT);
            centred_at(160, 214, CONTINUEWITHSTARTTXT);
            break;
        default: break;
    }
}

void quality_test_values(const AutoPageValues& v) {
    select_font(2);
    sensitivity_word(5, 28, v.sensitivity);
    const float caps[3] = {v.cab, v.cae, v.cbe};
    for (int i = 0; i < 3; ++i) {
        at(86 + 54 * i, 44);
        value_with_limits(v.iso[i], OMEGATXT, 1e4f, 1e9f, 2);
        at(86 + 54 * i, 58);
        value_with_limits(caps[i], FTXT, 5e-10f, 2e-5f, 4);
    }
    if (has_value(v.cae) && has_value(v.cbe)) {
        constexpr int32_t Y = 108;
        if (inside_window(v.cae) && inside_window(v.cbe)) {
            if (has_value(v.ratio)) {
                at(80, Y);
                draw_string(v.ratio < 1.0f ? "CaE<CbE" : "CaE>CbE");
                at(134, Y);
                draw_formatted("%.3f", double(v.ratio));
            }
            if (has_value(v.unbalance)) {
                at(188, Y);
                draw_formatted("%.1f%%", double(v.unbalance));
            }
        } else {
            for (int i = 0; i < 3; ++i) dashes(77 + 54 * i, Y);
        }
    }
    // The quality test stores the loop resistance and k together in its last step, so the whole
    // loop row stays empty until then.
    if (!has_value(v.k) || !has_value(v.rl)) return;
    constexpr int32_t Y = 158;
    const float rs[3] = {v.rl, v.ra, v.rb};
    // A value with a prefix ("1.366k" and the Ohm sign) fills 46 pixels: from
    // one pixel left of the cells' x 32, 86, 140, 194 it ends clear of the
    // next divider instead of on it.
    for (int i = 0; i < 3; ++i) {
        if (!has_value(rs[i])) continue;
        at(31 + 54 * i, Y);
        resistance_with_limits(rs[i], OMEGATXT, 1.0f, 10000.0f, 4);
    }
    // The percentage relates the difference to half the loop: 1366 Ohm with a difference of 6.83
    // Ohm gives 2 x 6.83 / 1366 x 100 = 1.0%. The 0.1 Ohm floor keeps a zero or tiny loop out of
    // the division.
    if (v.rl > 0.1f && has_value(v.dr)) {
        at(193, Y);
        resistance_with_limits(v.dr, OMEGATXT, 0.0f, 10000.0f, 4);
        at(249, Y);
        draw_formatted("%.1f%%", 2.0 * v.dr / v.rl * 100.0);
    } else {
        dashes(185, Y);
        dashes(239, Y);
    }
}

// ---- pair condition ---------------------------------------------------------

void pair_picture(TextId title, int32_t title_y, int32_t dy, int sensitivity, int remote_kind) {
    select_font(2);
    centred_at(160, title_y, title);
    draw_picture(277, 76, 40 + dy);
    at(84, 29 + dy);
    draw_text(BTXT);
    at(84, 63 + dy);
    draw_text(ATXT);
    at(84, 105 + dy);
    draw_text(ETXT);
    right_at(146, 66 + dy, Va_ETXT);
    right_at(152, 82 + dy, FaETXT);
    at(191, 66 + dy);
    draw_text(Vb_ETXT);
    at(184, 82 + dy);
    draw_text(FbETXT);
    frame(16, 33 + dy, 60, 80, C_BLACK);
    centred_at(46, 45 + dy, QUORINTXT);
    centred_at(46, 57 + dy, BRIDGETXT);
    // Each box keeps a pixel of background inside its frame lines.
    centred_in_box(46, 81 + dy, sensitivity == 4 ? PROTECTEDTXT : SENSITIVETXT, 56);
    frame(252, 33 + dy, 54, 55, C_BLACK);
    centred_in_box(279, 54 + dy, remote_kind_name(remote_kind), 50);
}

void pair_condition_values(const PairPageValues& p) {
    const SurveyValues& s = p.s;
    select_font(2);
    // Both helpers drop the label along with a missing value, so the page carries no bare labels
    // for what the survey did not derive.
    auto general = [](int32_t x, int32_t y, TextId label, float v, TextId unit, float lo, float hi, int form) {
        if (!has_value(v)) return;
        label_equals(x, y, label);
        value_with_limits(v, unit, lo, hi, form);
    };
    auto volts = [](int32_t x, int32_t y, TextId label, float v, float lo, float hi, int flag) {
        if (!has_value(v)) return;
        label_equals(x, y, label);
        volts_with_limits(v, lo, hi, flag);
    };
    general(264, 181, FaE1TXT, s.fae, OMEGATXT, 1.0f, 1e8f, 2);
    general(264, 192, FbE1TXT, s.fbe, OMEGATXT, 1.0f, 1e8f, 2);
    volts(158, 181, Va_E1TXT, s.vae, 5.0f, 500.0f, 0);
    volts(158, 192, Vb_E1TXT, s.vbe, 5.0f, 500.0f, 0);
    // One heading serves the three lines below it and appears as soon as one of them has a value.
    if (has_value(s.dc_ab) || has_value(s.dc_ae) || has_value(s.dc_be)) {
        at(VOLTAGE_HEADING_X, 153);
        draw_text(DCTXT);
    }
    volts(53, 153, VabTXT, s.dc_ab, 1.0f, 500.0f, 9);
    volts(53, 164, VaETXT, s.dc_ae, 1.0f, 500.0f, 9);
    volts(53, 175, VbETXT, s.dc_be, 1.0f, 500.0f, 9);
    if (has_value(s.ac_ab) || has_value(s.ac_ae) || has_value(s.ac_be)) {
        at(VOLTAGE_HEADING_X, 192);
        draw_text(ACTXT);
    }
    volts(53, 192, VabTXT, s.ac_ab, 1.0f, 350.0f, 9);
    volts(53, 203, VaETXT, s.ac_ae, 1.0f, 350.0f, 9);
    volts(53, 214, VbETXT, s.ac_be, 1.0f, 350.0f, 9);
    general(264, 203, FaE2TXT, s.fae2, OMEGATXT, 1.0f, 1e8f, 2);
    general(264, 214, FbE2TXT, s.fbe2, OMEGATXT, 1.0f, 1e8f, 2);
    volts(158, 203, Va_E2TXT, s.vae2, 1.0f, 500.0f, 9);
    volts(158, 214, Vb_E2TXT, s.vbe2, 1.0f, 500.0f, 9);
    general(158, 136, CmTXT, s.cm, FTXT, 5e-10f, 2e-5f, 4);
    general(158, 147, Ca_ETXT, s.c1, FTXT, 5e-10f, 2e-5f, 4);
    general(158, 158, Cb_ETXT, s.c2, FTXT, 5e-10f, 2e-5f, 4);
    const LoopCorrection c = leakage_correction(s.rl, s.ra, s.rb, s.fae2, s.fbe2);
    // The uncorrected value decides whether a row is wanted; general() then tests the corrected
    // one as well.
    if (has_value(s.rl)) general(264, 136, RlTXT, c.rl, OMEGATXT, 1.0f, 10000.0f, 4);
    if (has_value(s.ra)) general(264, 147, RaTXT, c.ra, OMEGATXT, 1.0f, 10000.0f, 4);
    if (has_value(s.rb)) general(264, 158, RbTXT, c.rb, OMEGATXT, 1.0f, 10000.0f, 4);
    general(264, 169, RabTXT, s.iso_ab, OMEGATXT, 1.0f, 1e8f, 2);
    if (p.overdrive) {
        frame(5, 119, 100, 17, C_BLACK);
        centred_at(55, 122, OVERDRIVENTXT);
    }
    // Takes the loop after correction, so the fault mark and the loop line of the page rest on the
    // same figure.
    if (fault_ab_marked(s.iso_ab, s.fbe, s.fae2, s.fbe2, c.rl)) {
        draw_picture(287, 153, 42);
        right_at(150, 46, FabTXT);
    }
}

}  // namespace vx
