// The system lists of the automatic tests: the MASTER MODE MENU and the
// automatic SINGLE END menu, the family lists, the profile draw routines, the
// softkeys that edit system options in place and the parameter-set editor.
#include <algorithm>
#include <cstdio>

#include "cable/cable.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "menu/navigator.h"
#include "params/editors.h"
#include "params/params.h"
#include "results/flows.h"
#include "text/dialogs.h"
#include "xdsl/xdsl_module.h"
#include "xdsl/xdsl_system.h"

namespace vx {

namespace {

// Each item array below closes with this all-zero item, because a MenuRecord gets the bare array
// without a count; a list that lost it would run on into whatever memory follows.
constexpr MenuItem END = {0, 0, 0, nullptr, nullptr, 0, 0};

// The system lists run in the small font, so that every label ends left of
// the band plan.
int run_list(const MenuRecord* m) {
    // The caller's font is put back on return, since lists nest: VDSL_SYSTEMS_MENU opens
    // VDSL2_POTS_MENU, and the master menu below both does not run in the small font.
    int font = current_font();
    select_font(XDSL_LIST_FONT);
    int r = run_menu(m, 0);
    select_font(font);
    return r;
}

// The record is a template argument, so that an instance has the plain enter signature with a
// TextId and fits into a constexpr item table. The item's label is not needed, as the record
// already says which list opens.
template <const MenuRecord* M>
int open_list(TextId) {
    return run_list(M);
}

// ---- drawing the chosen system ---------------------------------------------

// Sets the evaluation value of a label and applies the system's parameters.
void choose_system(TextId label) {
    // dependency_update takes no argument and has to learn of the new system from the stored
    // parameter, so the value is set and validated before it. Since the draw routines come through
    // here, drawing an item's system already changes the working parameters.
    param_set_value(EVALUATIONTXT, evaluation_of_label(label));
    param_validate_id(EVALUATIONTXT);
    dependency_update();
    xdsl_sync_min_rates();
}

// The band plan of the current templates at (194, 80): each band a bar over
// its tones, upstream red, downstream blue, as high as its level (-20 dBm/Hz
// at the top, -80 at the axis). A system without bands gets the framed box
// with the axis captions.
void draw_band_plan(int X = 194, int Y = 80, bool captions = true) {
    const ParamRecord* up = param_record(UPSTREAMTXPSDTEMPLATETXT);
    const ParamRecord* down = param_record(DOWNSTREAMTXPSDTEMPLATETXT);
    PsdTable tu{up ? static_cast<const int16_t*>(up->data) : nullptr, UP_TEMPLATE_ROWS};
    PsdTable td{down ? static_cast<const int16_t*>(down->data) : nullptr, DOWN_TEMPLATE_ROWS};
    int high = std::max(template_highest(tu), template_highest(td));
    int font = current_font();
    if (high <= 0) {
        fill_rect(144, 45, 173, 57, C_BACKGROUND);
        frame(144, 45, 172, 56, C_BLACK);
        select_font(1);
        set_cursor(152, 47);
        draw_text(PSDTXT);
        set_cursor(306, 85);
        draw_text(FRTXT);
        select_font(font);
        return;
    }
    // Both heights give the same axis: for Y = 80, base is 80 + 62 - 14 = 128 with captions and 80
    // + 50 - 2 = 128 without. The bars have 46 pixels between top and base.
    const int W = 120, H = captions ? 62 : 50;  // with the caption row below the axis
    fill_rect(X, Y, W, H, C_BACKGROUND);
    const int left = X + 2, width = W - 4, base = Y + H - (captions ? 14 : 2), top = Y + 2;
    vline(X, top, base - top + 2, C_BLACK);
    hline(X, base + 1, W, C_BLACK);
    for (int col = 0; col < width; ++col) {
        // Column col covers tones n0 to n1, and neighbouring columns share their border tone, so
        // that their ranges leave no gap. With high = 4096 the first column runs from 0 to 35 and
        // is sampled in steps of 8, at 0, 8, 16, 24 and 32; with high = 511 a range spans at most
        // 5 tones and the step is 1.
        int n0 = col * high / width, n1 = (col + 1) * high / width;
        int best_u = XDSL_NONE, best_d = XDSL_NONE;
        for (int n = n0; n <= n1; n += std::max(1, (n1 - n0) / 4)) {
            best_u = std::max(best_u, template_psd(n, tu, nullptr, nullptr));
            best_d = std::max(best_d, template_psd(n, td, nullptr, nullptr));
        }
        // Downstream is drawn first and upstream over it, so in a column that both use, the red
        // bar hides the lower part of a higher blue one.
        for (int pass = 0; pass < 2; ++pass) {
            int v = pass ? best_u : best_d;
            if (v == XDSL_NONE) continue;
            // Levels are in hundredths of dBm/Hz. At -5000 the bar is 3000 * 46 / 6000 = 23 pixels
            // high; the clamp keeps a band below -80 dBm/Hz visible as a stub of 2 pixels and
            // stops one above -20 at the top of the plot.
            int h = std::clamp((v + 8000) * (base - top) / 6000, 2, base - top);
            vline(left + col, base - h + 1, h, pass ? C_RED : C_BLUE);
        }
    }
    if (!captions) return;
    select_font(1);
    set_cursor(X, base + 3);
    draw_text(USTXT);
    set_cursor(X + 24, base + 3);
    draw_text(DSTXT);
    char top_frequency[16];
    std::snprintf(top_frequency, sizeof top_frequency, "%.2f MHz", high * 4.3125 / 1000);
    set_cursor(X + W, base + 3);
    draw_string_right(top_frequency);
    select_font(font);
}

// The reach summary: the loss at 1 MHz at which the minimum downstream rate is
// just met, right-aligned under the band plan so that it stays clear of the
// list's labels and decoration lines.
void draw_rate_summary() {
    constexpr int RIGHT = 314, TOP = 170;
    ReachResult r = xdsl_reach();
    char value[32];
    std::snprintf(value, sizeof value, "%.1f dB", r.loss);
    const int w = std::max(text_width(LOSSAT1MHZTXT), string_width(value));
    fill_rect(RIGHT - w - 1, TOP, w + 2, 28, C_BACKGROUND);
    set_cursor(RIGHT, TOP);
    draw_text_right(LOSSAT1MHZTXT);
    set_cursor(RIGHT, TOP + 14);
    draw_string_right(value);
}

// Both value rows, at y 202 and y 214, are wiped together before a system's values are drawn,
// because the next system may show fewer of them than the last one did.
void clear_bottom_lines() { fill_rect(0, 202, 320, 24, C_BACKGROUND); }

// Clearing matters as much as labelling: the softkey row outlives a move from one item to the
// next, so an option the new system lacks would keep its old label.
void show_softkey(int k, TextId text, bool shown) {
    if (shown)
        softkey_label_id(k, text);
    else
        clear_softkey(k);
}

// A switch's state as the words ON and OFF.
void draw_state(uint32_t id, int x, int y) {
    set_cursor(x, y);
    draw_text(param_value(id) != 0 ? ONTXT : OFFTXT);
}

// A number without its unit and without the field's leading blanks, ending at x.
void draw_number_right(uint32_t id, int x, int y) {
    char text[32];
    format_value(param_find(id), text, sizeof text);
    const char* digits = text;
    while (*digits == ' ') ++digits;
    set_cursor(x, y);
    draw_string_right(digits);
}

// The operator's VDSL2 list: softkey 4 chooses the line length, shown above it.
constexpr int LENGTH_X = 192, LENGTH_Y = 214;

// Makes the system current first, because the access rights asked for below depend on it, and then
// decides softkey by softkey from those rights which options are shown. The labels have to agree
// with the key tables of the menu records, which bind the key routines by position.
int profile_draw(TextId label) {
    choose_system(label);
    clear_bottom_lines();
    draw_band_plan();
    draw_value_id(MINRATEDOWNLISTTXT, 108, 214);
    bool adlu = param_access_of(ADLULISTTXT) == ACCESS_EDITABLE;
    // Softkey 2 has one taker, and ADLU wins over UPBO. In parameter-set mode 1 the UPBO and DPBO
    // switches are not offered; the MODIFY entry has set both to 0 beforehand.
    bool upbo = !adlu && param_access_of(UPBOTXT) == ACCESS_EDITABLE && g_nav.param_set_mode != 1;
    bool upbo_on = upbo && param_value(UPBOTXT) != 0;
    if (adlu) {
        draw_value_id(ADLULISTTXT, 72, 214);
        softkey_label_id(2, ADLULISTTXT);
    } else if (upbo) {
        draw_state(UPBOTXT, 80, 214);
        softkey_label_id(2, UPBOTXT);
    } else {
        clear_softkey(2);
    }
    // The kl0 mode is shown only while UPBO is on, and softkey 1 hangs on the same flag. The kl0
    // number appears in the MAN mode alone.
    if (upbo_on) {
        draw_value_id(KLOMODETXT, 12, 214);
        if (param_value(KLOMODETXT) == MANTXT) {
            draw_value(param_find(KLOTXT), 2, 202, false);
            draw_string(" dB");
        }
    }
    show_softkey(1, KLOTXT, upbo_on);
    // An editable line length takes softkey 4 and the place at x 192 from the DPBO switch, so the
    // two do not appear together.
    if (param_access_of(LINELENGTHLISTTXT) == ACCESS_EDITABLE) {
        draw_value_id(LINELENGTHLISTTXT, LENGTH_X, LENGTH_Y);
        softkey_label_id(4, LENGTHBUTTXT);
    } else {
        bool dpbo = param_access_of(DPBOTXT) == ACCESS_EDITABLE && g_nav.param_set_mode != 1;
        if (dpbo) draw_state(DPBOTXT, 192, 214);
        show_softkey(4, DPBOTXT, dpbo);
    }
    bool esel = param_access_of(ESELTXT) == ACCESS_EDITABLE;
    if (esel) {
        draw_number_right(ESELTXT, 246, 214);
        draw_string(" dB");
    }
    show_softkey(5, ESELTXT, esel);
    bool mus = param_access_of(MUSTXT) == ACCESS_EDITABLE;
    if (mus) {
        draw_value(param_find(MUSTXT), 270, 202, false);
        set_cursor(270, 214);
        draw_text(DBMHZTXT);
    }
    show_softkey(6, MUSTXT, mus);
    draw_rate_summary();
    return 0;
}

// The ADSL lists have no kl0 softkey: their draw routine leaves softkey 1 alone.
int adsl_profile_draw(TextId label) {
    profile_draw(label);
    // profile_draw has just cleared softkey 1 or labelled it KLOTXT, so the FDD/EC label has to be
    // written after the call.
    softkey_label_id(1, FDDECTXT);
    return 0;
}

int line_system_draw(TextId label) {
    choose_system(label);
    clear_bottom_lines();
    draw_band_plan(185, 80, false);
    fill_rect(210, 135, 110, font_height(), C_BACKGROUND);  // the band of the system before
    set_cursor(210, 135);
    draw_formatted("%ld - %ld ", long(int32_t(param_value(MINFREQTXT))), long(int32_t(param_value(MAXFREQTXT))));
    draw_text(KHZTXT);
    // Bit rate and wire gauge are drawn for SHDSL systems alone, to match softkeys 3 and 5, which
    // SHDSL_MENU binds to bitrate_key and gauge_key.
    if (xdsl_shdsl(param_value(EVALUATIONTXT))) {
        draw_value_id(BITRATELISTTXT, 110, 214);
        draw_value_id(DIAMETERLISTTXT, 216, 214);
    }
    return 0;
}

// ---- softkeys that edit in place -------------------------------------------

int edit_at(uint32_t id, int x, int y) {
    // Access rights are refreshed after the edit, because profile_draw asks param_access_of to
    // decide which options and softkeys it shows.
    edit_value_id(id, x, y, KEY_ENTER);
    xdsl_option_access();
    return 0;
}

int kl0_key(TextId) {
    // The old mode is kept to tell a change from a confirmation: kl0 is asked for when the mode
    // has just become MAN, not when MAN was already set and is entered again.
    uint32_t before = param_value(KLOMODETXT);
    edit_value_id(KLOMODETXT, 12, 212, KEY_ENTER);
    if (param_value(KLOMODETXT) != before && param_value(KLOMODETXT) == MANTXT) {
        // The AUTO/MAN list goes before kl0 is typed; the menu draws the rest again.
        fill_rect(0, 196, 80, SOFTKEY_Y - 196, C_BACKGROUND);
        draw_value_id(KLOMODETXT, 12, 214);
        edit_value_id(KLOTXT, 2, 202, KEY_ENTER);
    }
    return 0;
}
int upbo_key(TextId) { return edit_at(UPBOTXT, 72, 214); }
int rate_key(TextId) { return edit_at(MINRATEDOWNLISTTXT, 110, 214); }
int dpbo_key(TextId) { return edit_at(DPBOTXT, 216, 214); }
int esel_key(TextId) { return edit_at(ESELTXT, 210, 214); }
int mus_key(TextId) { return edit_at(MUSTXT, 270, 202); }
int adlu_key(TextId) { return edit_at(ADLULISTTXT, 72, 214); }
int bitrate_key(TextId) { return edit_at(BITRATELISTTXT, 110, 214); }
int gauge_key(TextId) { return edit_at(DIAMETERLISTTXT, 216, 214); }
// The editor opens exactly where profile_draw shows the length, through the shared constants. The
// other keys write their coordinates out, on or near the drawn value, so a value that moves needs
// both places changed.
int length_key(TextId) { return edit_at(LINELENGTHLISTTXT, LENGTH_X, LENGTH_Y); }
int imped_key(TextId) { return edit_at(VFIMPEDTXT, 4, 214); }
int freq_key(TextId) { return edit_at(VFFREQTXT, 57, 214); }

// FDD/EC: the same system in the other half of the list, `half` items away.
template <int half>
int fdd_ec_key(TextId) {
    // The switch flips first and then gives the direction. With half = 5, item 2 goes to 7 when EC
    // comes on and back to 2 when it goes off. The EC entry of a list therefore has to stand
    // exactly half places after its FDD entry, and the template argument has to grow with the
    // list.
    g_nav.ec_switch = !g_nav.ec_switch;
    int index = int(g_nav.hand_back) + (g_nav.ec_switch ? half : -half);
    // A negative index, such as 2 - 5 = -3 when the flag was already on over an FDD item, leaves
    // the mark where it is, since hand_back is unsigned and would wrap to a huge value.
    if (index >= 0) g_nav.hand_back = uint16_t(index);
    return 0;
}

// ---- the system lists -------------------------------------------------------

#define SYS(x, y, label) {x, y, label, profile_draw, xdsl_start_screen, 0, 0}
#define ASYS(x, y, label) {x, y, label, adsl_profile_draw, xdsl_start_screen, 0, 0}
#define LINE(x, y, label) {x, y, label, line_system_draw, xdsl_start_screen, 0, 0}

// The position in the array is the softkey number less one, so entry 3 answers softkey 4.
// profile_draw labels softkeys 1, 2, 4, 5 and 6 by number; changing the order here means changing
// it there too.
constexpr MenuSoftkey VDSL_KEYS[6] = {{KLOTXT, kl0_key}, {UPBOTXT, upbo_key}, {RATEDNTXT, rate_key},
                                      {DPBOTXT, dpbo_key}, {ESELTXT, esel_key}, {MUSTXT, mus_key}};

constexpr MenuItem VDSL2_ISDN_ITEMS[] = {
    SYS(20, 90, V2998M1XBTXT),     SYS(20, -1, V2998M2XB8TXT),     SYS(20, -1, V2998M2XBTXT),
    SYS(20, -1, V2998M2XB17TXT),   SYS(20, -1, V2998M2XB17VTXT),   SYS(20, -1, V2998M1XNUS0TXT),
    SYS(20, -1, V2998M2XNUS0TXT),  SYS(20, -1, V998E17M2XNUS0TXT), END,
};
const MenuRecord VDSL2_ISDN_MENU = {VDSL2ISDNITUTXT, 0,
                                    {VDSL_KEYS[0], VDSL_KEYS[1], VDSL_KEYS[2], VDSL_KEYS[3], VDSL_KEYS[4], VDSL_KEYS[5]},
                                    VDSL2_ISDN_ITEMS};

constexpr MenuItem VDSL2_POTS_ITEMS[] = {
    SYS(20, 45, V2997M1CA7TXT),  SYS(20, -1, V2997M1XM8TXT), SYS(20, -1, V2997M1XMTXT),
    SYS(20, -1, V2997M2XM8TXT),  SYS(20, -1, V2997M2XATXT),  SYS(20, -1, V2997M2XMTXT),
    SYS(20, -1, V2998M1XATXT),   SYS(20, -1, V2998M2XATXT),  SYS(20, -1, V2998M2XM8TXT),
    SYS(20, -1, V2998M2XMTXT),   SYS(20, -1, V2998M2XM17TXT), SYS(20, -1, V2998M2XM17VTXT),
    END,
};
const MenuRecord VDSL2_POTS_MENU = {VDSL2POTSITUTXT, 0,
                                    {VDSL_KEYS[0], VDSL_KEYS[1], VDSL_KEYS[2], VDSL_KEYS[3], VDSL_KEYS[4], VDSL_KEYS[5]},
                                    VDSL2_POTS_ITEMS};

constexpr MenuItem VDSL1_ITEMS[] = {
    SYS(20, 90, V1997P1M2TXT), SYS(20, -1, V1998P1M2TXT), SYS(20, -1, V1997P2M2TXT), SYS(20, -1, V1998P2M2TXT), END,
};
const MenuRecord VDSL1_MENU = {VDSL1ITUTXT, 0,
                               {VDSL_KEYS[0], VDSL_KEYS[1], VDSL_KEYS[2], VDSL_KEYS[3], VDSL_KEYS[4], VDSL_KEYS[5]},
                               VDSL1_ITEMS};

constexpr MenuItem VDSL_SYSTEMS_ITEMS[] = {
    {100, 84, VDSL2OVERISDNTXT, nullptr, open_list<&VDSL2_ISDN_MENU>, 0, 0},
    {100, -1, VDSL2OVERPOTSTXT, nullptr, open_list<&VDSL2_POTS_MENU>, 0, 0},
    {100, -1, VDSL1TXT, nullptr, open_list<&VDSL1_MENU>, 0, 0},
    END,
};
const MenuRecord VDSL_SYSTEMS_MENU = {VDSLSYSTEMSTXT, 0, {}, VDSL_SYSTEMS_ITEMS};

// FDD systems come first, then their EC partners in the same order: FDDADSL2POVERPOTSATXT at index
// 1 pairs with ECADSL2POVERPOTSATXT at index 6. Both halves start at y 95, the EC labels 10 pixels
// further right.
constexpr MenuItem ADSL2P_ITEMS[] = {
    ASYS(4, 95, FDDADSL2POVERISDNBTXT),   ASYS(4, -1, FDDADSL2POVERPOTSATXT), ASYS(4, -1, FDDADSL2POVERPOTSMTXT),
    ASYS(4, -1, FDDADSL2PALLDIGITALITXT), ASYS(4, -1, FDDADSL2PALLDIGITALJTXT),
    ASYS(14, 95, ECADSL2POVERISDNBTXT),   ASYS(14, -1, ECADSL2POVERPOTSATXT), ASYS(14, -1, ECADSL2POVERPOTSMTXT),
    ASYS(14, -1, ECADSL2PALLDIGITALITXT), ASYS(14, -1, ECADSL2PALLDIGITALJTXT),
    END,
};
const MenuRecord ADSL2P_MENU = {ADSL2PMENU1TXT, 0,
                                {{FDDECTXT, fdd_ec_key<5>}, {ADLULISTTXT, adlu_key}, {RATEDNTXT, rate_key},
                                 {DPBOTXT, dpbo_key}, {ESELTXT, esel_key}, {MUSTXT, mus_key}},
                                ADSL2P_ITEMS};

constexpr MenuItem ADSL2_ITEMS[] = {
    ASYS(4, 95, FDDADSL2OVERISDNBTXT),   ASYS(4, -1, FDDADSL2OVERPOTSATXT), ASYS(4, -1, FDDADSL2OVERPOTSMTXT),
    ASYS(4, -1, FDDADSL2ALLDIGITALITXT), ASYS(4, -1, FDDADSL2ALLDIGITALJTXT),
    ASYS(14, 95, ECADSL2OVERISDNBTXT),   ASYS(14, -1, ECADSL2OVERPOTSATXT), ASYS(14, -1, ECADSL2OVERPOTSMTXT),
    ASYS(14, -1, ECADSL2ALLDIGITALITXT), ASYS(14, -1, ECADSL2ALLDIGITALJTXT),
    END,
};
const MenuRecord ADSL2_MENU = {ADSL2MENU1TXT, 0,
                               {{FDDECTXT, fdd_ec_key<5>}, {ADLULISTTXT, adlu_key}, {RATEDNTXT, rate_key}},
                               ADSL2_ITEMS};

constexpr MenuItem ADSL_ITEMS[] = {
    ASYS(18, 63, FDDADSLOVERISDNBTXT), ASYS(18, -1, FDDADSLOVERPOTSATXT), ASYS(18, 114, FDDADSLGLITEATXT),
    ASYS(18, -1, FDDADSLGLITEITXT),    ASYS(18, 163, FDDWIDEBANDUPLTXT),  ASYS(18, -1, FDDNARROWBANDLTXT),
    ASYS(28, 63, ECADSLOVERISDNBTXT),  ASYS(28, -1, ECADSLOVERPOTSATXT),  ASYS(28, 114, ECADSLGLITEATXT),
    ASYS(28, -1, ECADSLGLITEITXT),     ASYS(28, 163, ECWIDEBANDUPLTXT),   ASYS(28, -1, ECNARROWBANDLTXT),
    END,
};
// This list has six systems in each half, hence fdd_ec_key<6>. The empty second entry holds the
// place, so that rate_key stays on softkey 3.
const MenuRecord ADSL_MENU = {ADSLMENU1TXT, ADSLMENU2TXT, {{FDDECTXT, fdd_ec_key<6>}, {}, {RATEDNTXT, rate_key}},
                              ADSL_ITEMS};

constexpr MenuItem HDSL_ITEMS[] = {LINE(54, 106, HDSL2B1QTXT), LINE(54, -1, HDSLCAPTXT), END};
const MenuRecord HDSL_MENU = {HDSLSYSTEMSTXT, 0, {}, HDSL_ITEMS};

constexpr MenuItem SHDSL_ITEMS[] = {
    LINE(27, 90, SHDSL16TCPAMTXT), LINE(27, -1, SHDSL32UCPAMTXT), LINE(27, 130, SHDSL16TCPAM4WTXT),
    LINE(27, -1, SHDSL32UCPAM4WTXT), END,
};
const MenuRecord SHDSL_MENU = {SHDSLSYSTEMSTXT, SHDSLSYSTEMS2TXT,
                               {{}, {}, {RATETXT, bitrate_key}, {}, {GAUGETXT, gauge_key}, {}}, SHDSL_ITEMS};

constexpr MenuItem ISDN_ITEMS[] = {LINE(27, 86, BASICRATETXT), LINE(27, 132, PRIMARYRATETXT), END};
const MenuRecord ISDN_MENU = {ISDNSYSTEMSTXT, ISDNSYSTEMS2TXT, {}, ISDN_ITEMS};

// Voice-frequency circuits: the circuit class first, then the recommendation.
int vf_system_draw(TextId label) {
    choose_system(label);
    return 0;
}

constexpr MenuItem SWITCHED_ITEMS[] = {
    {100, 60, M1020TXT, vf_system_draw, xdsl_start_screen, 0, 0},
    {100, -1, M1025TXT, vf_system_draw, xdsl_start_screen, 0, 0},
    {100, -1, M1040TXT, vf_system_draw, xdsl_start_screen, 0, 0},
    END,
};
int edit_key(TextId) { return edit_at(CIRCUITTXT, 4, 214); }
const MenuRecord SWITCHED_MENU = {SWITCHEDCIRCTXT, 0, {{EDITTXT, edit_key}}, SWITCHED_ITEMS};

// All three circuit classes open the same list of recommendations; the difference lies in the
// circuit parameter set beforehand. The leased labels are not the stored values: ACTIVELEASEDTXT
// becomes ACTIVE2WIRETXT, and a label that is neither switched nor active counts as passive.
int vf_circuit(TextId label) {
    TextId circuit = label == SWITCHEDTXT ? SWITCHEDTXT : label == ACTIVELEASEDTXT ? ACTIVE2WIRETXT : PASSIVE2WIRETXT;
    param_set_value(CIRCUITTXT, circuit);
    param_validate_id(CIRCUITTXT);
    return run_list(&SWITCHED_MENU);
}

constexpr MenuItem VF_CIRCUIT_ITEMS[] = {
    {90, 60, SWITCHEDTXT, nullptr, vf_circuit, 0, 0},
    {90, -1, PASSIVELEASEDTXT, nullptr, vf_circuit, 0, 0},
    {90, -1, ACTIVELEASEDTXT, nullptr, vf_circuit, 0, 0},
    END,
};
const MenuRecord VF_CIRCUIT_MENU = {VFCIRCUITTXT, 0, {}, VF_CIRCUIT_ITEMS};

// Preprogrammed system-independent tests: a range, or one frequency.
int preprogrammed_draw(TextId label) {
    param_set_value(EVALUATIONTXT, FIXSYSINDEPTXT);
    param_validate_id(EVALUATIONTXT);
    // FREQ1TXT is the one item that is no range: it switches the mode and leaves the stored range
    // alone. The other items set the sweep mode as well, or a single frequency chosen before would
    // stay in force.
    if (label == FREQ1TXT) {
        param_set_value(VFMODETXT, FREQ1TXT);
    } else {
        param_set_value(VFMODETXT, SWEEPTXT);
        param_set_value(VFRANGETXT, label);
    }
    dependency_update();
    clear_bottom_lines();
    draw_value_id(VFIMPEDTXT, 4, 202);
    if (param_value(VFMODETXT) == FREQ1TXT) draw_value_id(VFFREQTXT, 57, 202);
    show_softkey(2, FREQBUTTXT, param_value(VFMODETXT) == FREQ1TXT);
    return 0;
}

#define PRE(x, y, label) {x, y, label, preprogrammed_draw, xdsl_start_screen, 0, 0}
constexpr MenuItem PREPROGRAMMED_ITEMS[] = {
    PRE(126, 60, VFRANGE4KTXT),     PRE(114, -1, VFRANGE300KTXT),   PRE(114, -1, VFRANGE600KTXT),
    PRE(114, -1, VFRANGE1500KTXT),  PRE(126, -1, VFRANGE3000KTXT),  PRE(126, -1, VFRANGE9000KTXT),
    PRE(120, -1, VFRANGE12000KTXT), PRE(120, -1, VFRANGE18000KTXT), PRE(120, -1, VFRANGE30000KTXT),
    PRE(120, -1, FREQ1TXT),         END,
};
const MenuRecord PREPROGRAMMED_MENU = {PREPROGRAMMEDTXT, 0, {{IMPEDBUTTXT, imped_key}, {FREQBUTTXT, freq_key}},
                                       PREPROGRAMMED_ITEMS};

// The operator lists: one system each.
constexpr MenuItem OPERATOR_B_ITEMS[] = {SYS(4, 90, FDDADSL2POVERISDNBMTTXT), END};
const MenuRecord OPERATOR_B_MENU = {MTADSL2PMENU1TXT, 0,
                                    {{}, {ADLULISTTXT, adlu_key}, {RATEDNTXT, rate_key}, {DPBOTXT, dpbo_key},
                                     {ESELTXT, esel_key}, {MUSTXT, mus_key}},
                                    OPERATOR_B_ITEMS};

constexpr MenuItem TELMARO_ITEMS[] = {SYS(20, 90, TELMAROV2998M2XMTXT), END};
const MenuRecord TELMARO_MENU = {TELMAROSYSTEMS1TXT, 0,
                                 {{KLOTXT, kl0_key}, {UPBOTXT, upbo_key}, {RATEDNTXT, rate_key},
                                  {LENGTHBUTTXT, length_key}, {}, {}},
                                 TELMARO_ITEMS};

int open_operator(TextId label) {
    // Neither operator list has an EC half, so a switch left on by an ADSL list is taken back
    // before the list runs.
    g_nav.ec_switch = false;
    return run_list(label == MTSYSTEMSTXT ? &OPERATOR_B_MENU : &TELMARO_MENU);
}

int open_vdsl(TextId) {
    param_set_value(VFIMPEDTXT, Z100TXT);
    param_validate_id(VFIMPEDTXT);
    return run_list(&VDSL_SYSTEMS_MENU);
}

// ---- stored sets, ESEL, the parameter-set editor ----------------------------

TextId s_menu_mode = AUTOMATICTESTTXT;  // the measuring mode of the menu that runs

int automatic_setup() {
    TextId m = param_value(MEASMODETXT);
    return m == AUTOMATICTESTTXT || m == AUTOMATICTEST1TXT;
}

int stored_sets(TextId) {
    int r = browse(true, BROWSE_PICK, automatic_setup, nullptr, USERDEFMENULINETXT);
    // Browsing can leave the measuring mode of a stored set behind, and that may be the other
    // automatic mode. The mode of the running menu is written back whether or not a set was
    // picked, before the parameters are used further.
    param_set_value(MEASMODETXT, s_menu_mode);
    param_validate_id(MEASMODETXT);
    if (!(r & BROWSE_PICKED)) {
        // Nothing was picked: the parameters are loaded again from entry 0, which replaces what
        // browsing has changed.
        param_load(0);
        return 0;
    }
    dependency_update();
    return xdsl_start_screen(param_value(EVALUATIONTXT));
}

int esel_measurement(TextId) {
    param_set_value(EVALUATIONTXT, ESELTXT);
    param_validate_id(EVALUATIONTXT);
    dependency_update();
    return xdsl_start_screen(ESELTXT);
}

// A new set starts from the standard values of a system of its class.
int create_item(TextId label) {
    // The set gets a user-defined system, while its numbers come from the profile of a real one:
    // ADSLSYSTEMTXT sets USERDEFADSLTXT and takes its start values from AG9925AFTXT. The voice
    // class sets a setup type instead of a profile, and a label outside the four named classes
    // falls to the system-independent case.
    switch (label) {
        case ADSLSYSTEMTXT:
            param_set_value(EVALUATIONTXT, USERDEFADSLTXT);
            xdsl_apply_record(xdsl_profile(AG9925AFTXT), true, false);
            break;
        case VDSLSYSTEMTXT:
            param_set_value(EVALUATIONTXT, USERDEFVDSLTXT);
            xdsl_apply_record(xdsl_profile(V2998M2XATXT), true, false);
            break;
        case SHDSLSYSTEMTXT:
            param_set_value(EVALUATIONTXT, USERDEFHDSLTXT);
            xdsl_apply_record(xdsl_profile(HG9912TXT), false, false);
            break;
        case VOICEFRSYSTEMTXT:
            param_set_value(EVALUATIONTXT, USERDEFVFSYSTXT);
            param_set_value(SETUPTYPETXT, SETUPTYPESETUPTXT);
            break;
        default: param_set_value(EVALUATIONTXT, USERDEFSYSINDEPTXT); break;
    }
    param_validate_id(EVALUATIONTXT);
    dependency_update();
    return xdsl_start_screen(param_value(EVALUATIONTXT));
}

constexpr MenuItem CREATE_ITEMS[] = {
    {80, 80, ADSLSYSTEMTXT, nullptr, create_item, 0, 0},  {80, -1, VDSLSYSTEMTXT, nullptr, create_item, 0, 0},
    {80, -1, SHDSLSYSTEMTXT, nullptr, create_item, 0, 0}, {80, -1, VOICEFRSYSTEMTXT, nullptr, create_item, 0, 0},
    {80, -1, SYSINDEPENDENTTXT, nullptr, create_item, 0, 0}, END,
};
const MenuRecord CREATE_MENU = {CREATEPARAMETERSTXT, 0, {}, CREATE_ITEMS};

int modify_stored(TextId) {
    int r = browse(true, BROWSE_PICK, automatic_setup, nullptr, USERDEFMENULINETXT);
    param_set_value(MEASMODETXT, s_menu_mode);
    param_validate_id(MEASMODETXT);
    // Unlike stored_sets, this leaves the parameters alone when nothing is picked, because
    // parameter_editor loads entry 0 again once its menu ends.
    if (!(r & BROWSE_PICKED)) return 0;
    dependency_update();
    return xdsl_start_screen(param_value(EVALUATIONTXT));
}

constexpr MenuItem MODIFY_ITEMS[] = {
    {26, 55, VDSLTXT, nullptr, open_vdsl, 0, 0},
    {26, -1, ADSL2PTXT, nullptr, open_list<&ADSL2P_MENU>, 0, 0},
    {26, -1, ADSL2TXT, nullptr, open_list<&ADSL2_MENU>, 0, 0},
    {26, -1, ADSLTXT, nullptr, open_list<&ADSL_MENU>, 0, 0},
    {26, -1, SHDSLTXT, nullptr, open_list<&SHDSL_MENU>, 0, 0},
    {26, -1, VOICEFRTXT, nullptr, open_list<&VF_CIRCUIT_MENU>, 0, 0},
    {192, 53, USERDEFMENULINETXT, nullptr, modify_stored, 0, 0},
    END,
};
const MenuRecord MODIFY_MENU = {MODIFYPARAMETERSTXT, MODPARMENU2TXT, {}, MODIFY_ITEMS};

int parameter_editor(const MenuRecord* menu, bool modify) {
    // The mode is on for as long as the menu runs, including the lists and start screens opened
    // from it. It goes back to 0 before entry 0 is loaded, so that the edited values do not remain
    // the working ones.
    g_nav.param_set_mode = 1;
    if (modify) {
        // Both power back-off switches start at 0, because profile_draw hides their softkeys in
        // this mode and the user could not turn them off there.
        param_set_value(DPBOTXT, 0);
        param_set_value(UPBOTXT, 0);
    }
    int r = run_list(menu);
    g_nav.param_set_mode = 0;
    param_load(0);
    return r;
}

int create_sets(TextId) { return parameter_editor(&CREATE_MENU, false); }
int modify_sets(TextId) { return parameter_editor(&MODIFY_MENU, true); }
int delete_sets(TextId) {
    browse(true, BROWSE_MANAGE, automatic_setup, nullptr, DELETETXV);
    param_load(0);
    return 0;
}

// ---- the two automatic menus ------------------------------------------------

#define FAMILY(y, label, enter) {20, y, label, nullptr, enter, 0, 0}
// The main menus have two columns, families at x 20 and the remaining entries at x 190. None of
// these items has a draw routine, so moving over them chooses no system.
#define RIGHT(y, label, enter) {190, y, label, nullptr, enter, 0, 0}

constexpr MenuItem MASTER_ITEMS[] = {
    FAMILY(40, VDSLTXT, open_vdsl),
    FAMILY(-1, ADSL2PTXT, open_list<&ADSL2P_MENU>),
    FAMILY(-1, ADSL2TXT, open_list<&ADSL2_MENU>),
    FAMILY(-1, ADSLTXT, open_list<&ADSL_MENU>),
    FAMILY(-1, HDSLTXT, open_list<&HDSL_MENU>),
    FAMILY(-1, SHDSLTXT, open_list<&SHDSL_MENU>),
    FAMILY(-1, ISDNTXT, open_list<&ISDN_MENU>),
    FAMILY(-1, VOICEFRTXT, open_list<&VF_CIRCUIT_MENU>),
    FAMILY(-2, MTSYSTEMSTXT, open_operator),
    FAMILY(-1, TELMAROSYSTEMSTXT, open_operator),
    RIGHT(40, SYSINDEPMENULINETXT, open_list<&PREPROGRAMMED_MENU>),
    RIGHT(-1, ESELMEASUREMENTTXT, esel_measurement),
    RIGHT(84, USERDEFMENULINETXT, stored_sets),
    RIGHT(116, CREATETXT, create_sets),
    RIGHT(-1, MODIFYTXT, modify_sets),
    RIGHT(-1, DELETETXV, delete_sets),
    END,
};

int tel_screen(TextId) {
    clear_screen();
    set_cursor(160, 11);
    draw_text_centred(TELEPHONETXT);
    frame(40, 80, 60, 60, C_BLACK);
    hline(100, 100, 120, C_BLACK);
    hline(100, 120, 120, C_BLACK);
    set_cursor(110, 88);
    draw_string("L1");
    set_cursor(230, 104);
    draw_text(LINETXT);
    softkey_label_id(1, RINGTXT);
    softkey_label_id(2, MICTXT);
    while (read_key() != KEY_ESC) {
    }
    return 0;
}

int tone_screen(TextId) {
    clear_screen();
    set_cursor(160, 11);
    draw_text_centred(ACPAIRDETECTTXT);
    softkey_label_id(1, ONTXT);
    softkey_label_id(2, OFFTXT);
    while (read_key() != KEY_ESC) {
    }
    return 0;
}

const MenuRecord MASTER_MENU = {MASTERMODEMENUTXT, MASTERMODEMENU2TXT,
                                {{}, {}, {}, {}, {TELTXT, tel_screen}, {TONEBUTTXT, tone_screen}},
                                MASTER_ITEMS};

constexpr MenuItem SINGLE_END_ITEMS[] = {
    FAMILY(40, VDSLTXT, open_vdsl),
    FAMILY(-1, ADSL2PTXT, open_list<&ADSL2P_MENU>),
    FAMILY(-1, ADSL2TXT, open_list<&ADSL2_MENU>),
    FAMILY(-1, ADSLTXT, open_list<&ADSL_MENU>),
    FAMILY(-1, HDSLTXT, open_list<&HDSL_MENU>),
    FAMILY(-1, SHDSLTXT, open_list<&SHDSL_MENU>),
    FAMILY(-1, ISDNTXT, open_list<&ISDN_MENU>),
    FAMILY(-1, VOICEFRTXT, open_list<&VF_CIRCUIT_MENU>),
    RIGHT(40, SYSINDEPMENULINETXT, open_list<&PREPROGRAMMED_MENU>),
    RIGHT(84, USERDEFMENULINETXT, stored_sets),
    END,
};
const MenuRecord SINGLE_END_MENU = {AUTOSINGLEENDMENUTXT, AUTOSINGLEENDMENU2TXT, {}, SINGLE_END_ITEMS};

void set_mode(TextId mode) {
    s_menu_mode = mode;
    param_set_value(MEASMODETXT, mode);
    param_validate_id(MEASMODETXT);
    dependency_update();
}

}  // namespace

constexpr int STD = 2, SMALL = XDSL_LIST_FONT, EDGE = SCREEN_W, PLAN = XDSL_LABEL_RIGHT;
// The font here has to agree with the way a menu is started: the two main menus go straight to
// run_menu, all the others through run_list, which selects the small font. A new menu needs its
// row ahead of the null entry.
const XdslMenuLayout XDSL_MENU_LAYOUTS[] = {
    {&MASTER_MENU, STD, EDGE},         {&SINGLE_END_MENU, STD, EDGE},
    {&VDSL_SYSTEMS_MENU, SMALL, EDGE}, {&VDSL2_ISDN_MENU, SMALL, PLAN},
    {&VDSL2_POTS_MENU, SMALL, PLAN},   {&VDSL1_MENU, SMALL, PLAN},
    {&ADSL2P_MENU, SMALL, PLAN},       {&ADSL2_MENU, SMALL, PLAN},
    {&ADSL_MENU, SMALL, PLAN},         {&HDSL_MENU, SMALL, PLAN},
    {&SHDSL_MENU, SMALL, PLAN},        {&ISDN_MENU, SMALL, PLAN},
    {&VF_CIRCUIT_MENU, SMALL, EDGE},   {&SWITCHED_MENU, SMALL, EDGE},
    {&PREPROGRAMMED_MENU, SMALL, EDGE}, {&CREATE_MENU, SMALL, EDGE},
    {&MODIFY_MENU, SMALL, EDGE},       {&OPERATOR_B_MENU, SMALL, PLAN},
    {&TELMARO_MENU, SMALL, PLAN},      {nullptr, 0, 0},
};

int master_mode_menu(TextId) {
    set_mode(AUTOMATICTESTTXT);
    // Clears the EC choice of an earlier visit, so that the ADSL lists start in their FDD half.
    g_nav.ec_switch = false;
    return run_menu(&MASTER_MENU, 0);
}

int auto_single_end_menu(TextId) {
    set_mode(AUTOMATICTEST1TXT);
    // The standard row is applied after set_mode, whose own update has already run, so
    // dependency_update has to run again after it.
    apply_standard_row(6);
    dependency_update();
    g_nav.ec_switch = false;
    return run_menu(&SINGLE_END_MENU, 0);
}

void xdsl_menus_program_reset() { s_menu_mode = AUTOMATICTESTTXT; }

}  // namespace vx
