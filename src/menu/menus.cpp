/*
 * Describes the menus as constant tables and supplies handlers for their items and softkeys.
 * Control enters through main_menu_loop; from there an item opens a nested menu through run_menu,
 * shows a screen or starts a measurement. Measuring items turn their label into a mode, store it
 * as a parameter and call start_measurement, so the mode travels in the parameters and not as an
 * argument. Two fields of g_nav link handlers that do not call each other: the help context, set
 * while certain menus are open, and the end-to-end label, left by the drawing hook for the
 * direction softkeys.
 */
#include "menu/menus.h"

#include <cstdio>
#include <string_view>

#include "battery/battery.h"
#include "bridge/bridge_module.h"
#include "bridge/bridge_sequences.h"
#include "bridge/dmm.h"
#include "cable/cable_module.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/picture.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/editors.h"
#include "params/params.h"
#include "results/flows.h"
#include "service/identity.h"
#include "tdr/tdr_module.h"
#include "text/dialogs.h"
#include "text/language.h"
#include "text/markup.h"
#include "vf/vf_calibration.h"
#include "vf/vf_module.h"
#include "xdsl/xdsl_module.h"

namespace vx {

namespace {

// Closes an item table. widest_single_end_label stops at the first entry whose x or y is 0, so a
// real item there needs both nonzero; the -1 used for y does not stop it.
constexpr MenuItem END = {0, 0, 0, nullptr, nullptr, 0, 0};

int returns_at_once(TextId) { return 0; }

// The menu is a template argument, so each instance is a plain function that fits the handler slot
// of an item or softkey. The record therefore needs static storage and must be declared before the
// table that names it.
template <const MenuRecord* M>
int open_menu(TextId) {
    return run_menu(M, 0);
}

// ---- single end -------------------------------------------------------------

struct ModeOfLabel {
    TextId label, mode;
};

// Pairs a menu label with the value stored in MEASMODETXT. Many pairs are equal, but NEXTLOSSTXT,
// for example, selects LOSSNEXTTXT, which is also listed as a label of its own, so both spellings
// lead to the same mode.
constexpr ModeOfLabel MODE_OF_LABEL[] = {
    {TRANSMITTINGTXT, TRANSMITTINGTXT}, {RECEIVINGTXT, RECEIVINGTXT},
    {WBRECEIVERTXT, WBRECEIVERTXT},     {NEXTLOSSTXT, LOSSNEXTTXT},
    {LOSSNEXTTXT, LOSSNEXTTXT},         {SINLEENDEDLOSSTXT, SELOSSTXT},
    {BALANCETXT, BALANCETXT},           {RETURNLOSSTXV, RETURNLOSSTXT},
    {IMPEDANCETXV, IMPEDANCETXT},       {SPECTRUMTXT, SPECTRUMTXT},
    {SPECTROGRAMTXT, SPECTROGRAMTXT},   {NOISETXV, WIDEBANDNOISETXT},
    {IMPNOISETXV, IMPULSIVENOISETXT},   {INTERRUPTIONTXT, INTERRUPTIONTXT},
    {ECHOTESTTXV, ECHOTXT},             {EVENTCOUNTERTXV, EVENTSTXT},
    {NOISEWTONETXT, NOISEWITHTONETXT},  {NOISEGENERATORTXT, NOISEGENTXT},
    {GROUPDELAYTXT, GROUPDELAYTXT},     {PHASEJITTERTXT, PHASEJITTERTXT},
    {VFVOLTAGETXT, VFVOLTAGETXT},       {VFCURRENTTXT, VFCURRENTTXT},
    {VFRESISTANCETXT, VFRESISTANCETXT}, {TRANSRECTXT, TRANSRECTXT},
};

// Gives 0 for a label without a pair, such as TELSIMULATORTXT. Callers must allow for that:
// single_end_mode then leaves the stored mode alone.
TextId mode_of(TextId label) {
    for (const ModeOfLabel& m : MODE_OF_LABEL)
        if (m.label == label) return m.mode;
    return 0;
}

// Declared ahead because of a circle: the item table names single_end_pictogram, which needs this
// width, and the width is measured from that same table.
int widest_single_end_label();

// A small pictogram of the connection beside the single-end list: the
// instrument, the pair at L1 and the direction of the signal. The area it
// clears starts right of the longest label, so no label is cut.
int single_end_pictogram(TextId label) {
    // If the longest label ends at column 130, left is 132 and 188 columns are cleared, up to the
    // edge at 320. If it ends at 90, left would be 92 and is raised to 119.
    int left = widest_single_end_label() + 2;
    if (left < 119) left = 119;
    fill_rect(left, 30, 320 - left, 190, C_BACKGROUND);
    const int x = 195, y = 80;
    frame(x, y, 44, 60, C_BLACK);
    fill_rect(x + 6, y + 6, 32, 20, C_LIGHTBLUE);
    frame(x + 6, y + 6, 32, 20, C_BLACK);
    set_cursor(x + 12, y + 34);
    select_font(1);
    draw_string("L1");
    hline(x + 44, y + 38, 60, C_BLACK);
    hline(x + 44, y + 44, 60, C_BLACK);
    TextId mode = mode_of(label);
    // Modes that are not listed get the arrow pointing in. Mode 0 counts as sending, which covers
    // the telephone simulator entry of this menu.
    bool sends = mode == TRANSMITTINGTXT || mode == LOSSNEXTTXT || mode == SELOSSTXT || mode == RETURNLOSSTXT ||
                 mode == IMPEDANCETXT || mode == BALANCETXT || mode == ECHOTXT || mode == 0;
    int ax = x + 80, ay = y + 30;
    if (sends) {  // an arrow out along the pair
        hline(ax - 14, ay, 14, C_RED);
        // The columns are 1, 3, 5 and 7 pixels high from ax back to ax - 3, which puts the tip on
        // the right.
        for (int i = 0; i < 4; ++i) vline(ax - i, ay - i, 2 * i + 1, C_RED);
    } else {      // an arrow in
        hline(ax - 14, ay, 14, C_BLUE);
        // The same heights run rightwards from ax - 14, so here the tip is on the left, at the far
        // end of the shaft.
        for (int i = 0; i < 4; ++i) vline(ax - 14 + i, ay - i, 2 * i + 1, C_BLUE);
    }
    // Font 2 is left selected for whatever is drawn next, instead of the font 1 used for the L1
    // mark.
    select_font(2);
    return 0;
}

// The widest-label scan reads this table, so a longer label added here moves the pictogram area by
// itself. A new label handled by single_end_mode also needs a pair in MODE_OF_LABEL to select its
// mode.
constexpr MenuItem SINGLE_END_ITEMS[] = {
    {20, 32, TRANSMITTINGTXT, single_end_pictogram, single_end_mode, 0, STXPHLP},
    {20, -1, RECEIVINGTXT, single_end_pictogram, single_end_mode, 0, SRECTPHLP},
    {20, -1, WBRECEIVERTXT, single_end_pictogram, single_end_mode, 0, SRECHPHLP},
    {20, -1, NEXTLOSSTXT, single_end_pictogram, single_end_mode, 0, SNEXTPHLP},
    {20, -1, SINLEENDEDLOSSTXT, single_end_pictogram, single_end_mode, 0, SENDLOSSHLP},
    {20, -1, BALANCETXT, single_end_pictogram, single_end_mode, 0, SLCLPHLP},
    {20, -1, RETURNLOSSTXV, single_end_pictogram, single_end_mode, 0, SIMPRLPHLP},
    {20, -1, IMPEDANCETXV, single_end_pictogram, single_end_mode, 0, SIMPRLPHLP},
    {20, -1, SPECTRUMTXT, single_end_pictogram, single_end_mode, 0, SSPECTRTPHLP},
    {20, -1, SPECTROGRAMTXT, single_end_pictogram, single_end_mode, 0, SPECTROGRHLP2},
    {20, -1, NOISETXV, single_end_pictogram, single_end_mode, 0, SWBNOISETPHLP},
    {20, -1, IMPNOISETXV, single_end_pictogram, single_end_mode, 0, SINOISETPHLP},
    {20, -1, INTERRUPTIONTXT, single_end_pictogram, single_end_mode, 0, SINTERPHLP},
    {20, -1, ECHOTESTTXV, single_end_pictogram, single_end_mode, 0, ECHOTESTHLP2},
    {20, -1, TELSIMULATORTXT, single_end_pictogram, telephone_simulator, 0, TELSIMHLP},
    END,
};

const MenuRecord SINGLE_END_MENU = {SINGLEENDMANMODESTXT, 0, {}, SINGLE_END_ITEMS};

int widest_single_end_label() {
    int right = 0;
    // Takes the largest x plus text width: an item at x 20 with a label 95 wide ends at 115. The
    // loop relies on the END entry, as no length is checked.
    for (const MenuItem* it = SINGLE_END_ITEMS; it->x != 0 && it->y != 0; ++it) {
        int r = it->x + text_width(it->label);
        if (r > right) right = r;
    }
    return right;
}

// The context has to be in place before run_menu, because handlers run inside that call.
// Afterwards it goes back to 0 and not to an earlier value, so two such menus cannot be nested
// without losing the outer context.
int open_single_end(TextId) {
    g_nav.help_context = 803;
    int r = run_menu(&SINGLE_END_MENU, 0);
    g_nav.help_context = 0;
    return r;
}

// ---- end to end -------------------------------------------------------------

int end_to_end_draw(TextId label) {
    // END_TO_END_MENU has 0 as its title, so the heading is drawn here.
    set_cursor(160, 11);
    draw_text_centred(ENDTOENDMANMODESTXT);
    // Transmit and receive pictograms above softkeys 5 and 6.
    const int tx = softkey_x(5) + 25, rx = softkey_x(6) + 25, y = 212;
    hline(tx - 10, y, 20, C_RED);
    for (int i = 0; i < 4; ++i) vline(tx + 10 - i, y - i, 2 * i + 1, C_RED);
    hline(rx - 10, y, 20, C_BLUE);
    for (int i = 0; i < 4; ++i) vline(rx - 10 + i, y - i, 2 * i + 1, C_BLUE);
    // The softkey handlers ignore their own argument and read this field. They act on the right
    // measurement only if this hook ran last for the item that is selected.
    g_nav.end_to_end_label = label;
    return 0;
}

// Choosing an item starts nothing yet: the direction comes from softkey 5 or 6. This shows the
// prompt for the length of the delay.
int choose_direction(TextId) {
    set_cursor(20, 196);
    draw_text(SELECTRXORTX);
    delay(1500);
    return 0;
}

// Transmitting does not pass through start_measurement. The mode is stored and validated first,
// then vf_transmitter_side runs with the label, not the mode.
int end_to_end_tx(TextId) {
    TextId label = g_nav.end_to_end_label;
    // Of the five items in this menu, two have a mode that differs from the label; the others pass
    // unchanged. A further item with a differing mode has to be added here as well as in
    // MODE_OF_LABEL, which serves the receiving side.
    TextId mode = label == EVENTCOUNTERTXV ? EVENTSTXT : label == NOISEWTONETXT ? NOISEWITHTONETXT : label;
    param_set_value(MEASMODETXT, mode);
    param_validate_id(MEASMODETXT);
    vf_transmitter_side(label);
    set_lamps(LAMP_MASK_BOTH, 0);
    set_status_mode(1);
    restart_timers(3);
    return 0;
}

// Receiving takes the same path as a single-end item, with the remembered label in place of the
// item's own.
int end_to_end_rx(TextId) { return single_end_mode(g_nav.end_to_end_label); }

constexpr MenuItem END_TO_END_ITEMS[] = {
    {20, 95, NOISEWTONETXT, end_to_end_draw, choose_direction, 0, SNOISEHLP2},
    {20, -1, GROUPDELAYTXT, end_to_end_draw, choose_direction, 0, SGDELPHLP},
    {20, -1, PHASEJITTERTXT, end_to_end_draw, choose_direction, 0, JITTERHLP2},
    {20, -1, EVENTCOUNTERTXV, end_to_end_draw, choose_direction, 0, SEVENTHLP2},
    {20, -1, INTERRUPTIONTXT, end_to_end_draw, choose_direction, 0, SINTERPHLP},
    END,
};

// The softkey slots count from 1, so transmit is softkey 5 and receive softkey 6. end_to_end_draw
// places its arrows by the same two numbers; moving a handler means moving its arrow too.
const MenuRecord END_TO_END_MENU = {0, 0, {{}, {}, {}, {}, {TXTXT, end_to_end_tx}, {RXTXT, end_to_end_rx}},
                                    END_TO_END_ITEMS};

int open_end_to_end(TextId) {
    g_nav.help_context = 805;
    int r = run_menu(&END_TO_END_MENU, 0);
    g_nav.help_context = 0;
    return r;
}

// ---- TDR tests --------------------------------------------------------------

int tdr_draw(TextId) {
    // Draws the state that softkey 6 toggles. With SLAVETYPETXT at NONETXT nothing is drawn.
    if (param_value(SLAVETYPETXT) == NONETXT) return 0;
    set_cursor(290, 211);
    draw_text(param_value(TDRREMBOXTXT) ? ONTXT : OFFTXT);
    return 0;
}

int tdr_remote_box(TextId) {
    // A nonzero value counts as on and becomes 0, while 0 becomes 1. The new state reaches the
    // screen when tdr_draw next runs.
    param_set_value(TDRREMBOXTXT, param_value(TDRREMBOXTXT) ? 0 : 1);
    param_validate_id(TDRREMBOXTXT);
    return 0;
}

constexpr MenuItem TDR_ITEMS[] = {
    {100, 70, TDRL1TXT, tdr_draw, enter_tdr_test, TDRL1TXT, 12000},
    {100, -1, TDRL1AUTOTXT, tdr_draw, enter_tdr_test, TDRL1AUTOTXT, 12019},
    {100, -1, TDRL1LONGTIMETXT, tdr_draw, enter_tdr_test, TDRL1LONGTIMETXT, 12021},
    {100, -1, TDRXTALKTXT, tdr_draw, enter_tdr_test, TDRXTALKTXT, 12002},
    {100, -1, TDRXTALKAUTOTXT, tdr_draw, enter_tdr_test, TDRXTALKAUTOTXT, 12019},
    {100, -1, TDRL1ANDMEMTXT, tdr_draw, enter_tdr_test, TDRL1ANDMEMTXT, 12004},
    {100, -1, TDRL1MINUSMEMTXT, tdr_draw, enter_tdr_test, TDRL1MINUSMEMTXT, 12004},
    END,
};

const MenuRecord TDR_MENU = {TDRTESTSTXT, 0, {{}, {}, {}, {}, {}, {KIRNOTXT, tdr_remote_box}}, TDR_ITEMS};

// ---- slave ------------------------------------------------------------------

int slave_mode(TextId label) {
    param_set_value(MEASMODETXT, SLAVETXT);
    // The leased label selects the passive two-wire circuit and any other label the switched one.
    // Both parameters are stored before either is validated, so neither check meets a half-made
    // choice.
    param_set_value(CIRCUITTXT, label == LEASEDCIRCTXV ? PASSIVE2WIRETXT : SWITCHEDTXT);
    param_validate_id(MEASMODETXT);
    param_validate_id(CIRCUITTXT);
    clear_screen();
    set_cursor(80, 12);
    draw_text(label);
    set_cursor(240, 12);
    draw_text(SLAVE_MODETXT);
    // The circuit: two instruments joined by the pair.
    frame(72, 74, 40, 56, C_BLACK);
    frame(217, 74, 40, 56, C_BLACK);
    // The pair spans the gap between the boxes exactly: the left one ends at 72 + 40 = 112, and
    // 105 columns further is 217, where the right one starts.
    hline(112, 96, 105, C_BLACK);
    hline(112, 108, 105, C_BLACK);
    set_cursor(87, 60);
    draw_text_centred(MASTERTXT);
    set_cursor(232, 60);
    draw_text_centred(SLAVETXT);
    return start_measurement();
}

constexpr MenuItem SLAVE_ITEMS[] = {
    {90, 90, LEASEDCIRCTXV, nullptr, slave_mode, LEASEDCIRCTXV, 0},
    {90, -1, SWITCHEDCIRCTXV, nullptr, slave_mode, SWITCHEDCIRCTXV, 0},
    END,
};

const MenuRecord SLAVE_MENU = {SLAVEMODETXT, 0, {}, SLAVE_ITEMS};

// ---- data transfer ----------------------------------------------------------

constexpr MenuItem DATA_TRANSFER_ITEMS[] = {
    {112, 70, RESFROMVRNTOUSBTXT, nullptr, returns_at_once, 0, 0},
    {112, -1, RESFROMUSBTOVRNTXT, nullptr, returns_at_once, 0, 0},
    {112, 120, SETFROMVRNTOUSBTXT, nullptr, returns_at_once, 0, 0},
    {112, -1, SETFROMUSBTOVRNTXT, nullptr, returns_at_once, 0, 0},
    END,
};

const MenuRecord DATA_TRANSFER_MENU = {DATATRANSFERTXT, USBMENUTXT, {}, DATA_TRANSFER_ITEMS};

// ---- help -------------------------------------------------------------------

struct HelpPage {
    TextId title, text;
};

struct HelpTopic {
    int context;  // 803 single end, 805 end to end, 0 any
    TextId label;
    // Up to three pages, shown in this order. Entries left out of the table are zero, and
    // help_topic skips a page whose text is 0.
    HelpPage pages[3];
};

// Pages that carry their own heading are shown without a title.
constexpr HelpTopic HELP_TOPICS[] = {
    {803, TRANSMITTINGTXT, {{0, STXPHLP}, {0, STXHLP2}}},
    {803, RECEIVINGTXT, {{0, SRECTPHLP}, {0, SRECHPHLP}, {0, SRECHLP2}}},
    {803, WBRECEIVERTXT, {{0, SRECTPHLP}, {0, SRECHPHLP}, {0, SRECHLP2}}},
    {803, NEXTLOSSTXT, {{0, SNEXTPHLP}, {0, SNEXTHLP2}}},
    {803, SINLEENDEDLOSSTXT, {{0, SENDLOSSHLP}, {0, SENDLOSSHLP2}}},
    {803, BALANCETXT, {{0, SLCLPHLP}, {0, SLCLHLP2}}},
    {803, RETURNLOSSTXV, {{0, SIMPRLPHLP}, {0, SIMPRLHLP2}}},
    {803, IMPEDANCETXV, {{0, SIMPRLPHLP}, {0, SIMPRLHLP2}}},
    {803, SPECTRUMTXT, {{0, SSPECTRTPHLP}, {0, SSPECTRHPHLP}, {0, SSPECTRHLP2}}},
    {803, SPECTROGRAMTXT, {{0, SPECTROGRHLP2}}},
    {803, NOISETXV, {{0, SWBNOISETPHLP}, {0, SWBNOISEHLP2}}},
    {803, IMPNOISETXV, {{0, SINOISETPHLP}, {0, SINOISEHPHLP}, {0, SINOISEHLP2}}},
    {803, INTERRUPTIONTXT, {{0, SINTERPHLP}, {0, SINTERHLP2}}},
    {803, ECHOTESTTXV, {{0, ECHOTESTHLP2}}},
    {803, TELSIMULATORTXT, {{0, TELSIMHLP}, {0, TELSIMHLP2}}},
    {803, VFVOLTAGETXT, {{0, SDMMPHLP}, {0, SDMMHLP2}}},
    {805, ENDTOENDTXT, {{0, ETOEHLP}, {0, ETELOSSHLP}}},
    {805, NOISEWTONETXT, {{0, SNOISEHLP2}}},
    {805, GROUPDELAYTXT, {{0, SGDELPHLP}, {0, SGDELHLP2}}},
    {805, PHASEJITTERTXT, {{0, JITTERHLP2}}},
    {805, EVENTCOUNTERTXV, {{0, SEVENTHLP2}}},
    {805, INTERRUPTIONTXT, {{0, SINTERPHLP}, {0, SINTERHLP2}}},
    {0, SINGLEPAIRTESTTXT, {{SINGLEPAIRTESTTXT, 12000}, {SINGLEPAIRTESTTXT, 12001}, {SINGLEPAIRTESTTXT, 12020}}},
    {0, XTALKLOCATIONTXT, {{XTALKLOCATIONTXT, 12002}, {0, 12010}}},
    {0, PAIRCOMPARTXT, {{PAIRCOMPARTXT, 12003}}},
    {0, BEFOREAFTERTXT, {{BEFOREAFTERTXT, 12004}}},
    {0, PROPAGVELOTXT, {{PROPAGVELOTXT, 12005}}},
    {0, TDRL1AUTOTXT, {{TDRL1AUTOTXT, 12019}}},
    {0, TDRLONGTIMETXT, {{TDRLONGTIMETXT, 12021}}},
    {0, SHORTCABTXT, {{SHORTCABTXT, 12006}}},
    {0, BREAKCABTXT, {{BREAKCABTXT, 12007}}},
    {0, SHORTANDBREAKTXT, {{SHORTANDBREAKTXT, 12008}}},
    {0, MISMATCHTXT, {{MISMATCHTXT, 12009}}},
    {0, SPLITANDRESPLTXT, {{SPLITANDRESPLTXT, 12010}}},
    {0, JOINTSTXT, {{JOINTSTXT, 12011}}},
    {0, TAPPINGTXT, {{TAPPINGTXT, 12012}}},
    {0, LOADCOILTXT, {{LOADCOILTXT, 12013}}},
    {0, OPENSHEATHTXT, {{OPENSHEATHTXT, 12014}}},
    {0, WETSECTIONTXT, {{WETSECTIONTXT, 12015}}},
    {0, CAPACNETWORKTXT, {{CAPACNETWORKTXT, 12016}}},
    {0, LOOSECONTTXT, {{LOOSECONTTXT, 12017}}},
    {0, TESTSEQSTXT, {{0, TESTSEQHLP2}}},
    {0, MARGINTXT, {{0, MARGINHLP2}}},
    {0, CODINGGAINTABLTXT, {{0, CODGAINHLP2}}},
    {0, DATATRANSFCAPTXT, {{0, TRANSCAPHLP2}}},
    {0, PAREDITORTXT, {{0, PROGEDITORHLP2}}},
    {0, ESELTXT, {{0, ESELHLP}, {0, ESELHLP2}}},
    {0, ASINGLEENDTXT, {{0, AUTOSENDHLP}, {0, AUTOSENDHLP2}}},
    {0, DATATRANSFERTXT, {{0, DATATRANSHLP2}}},
    {0, USBSTICKTXT, {{0, USBSTICKHLP2}}},
    {0, BATTERYMANTXT, {{0, 12018}}},
};

// A label can have one topic for each context: INTERRUPTIONTXT has a row for 803 and one for 805.
// With the context at 805 the first row is passed over and the second one shown. The first row
// that fits ends the search, so a row with context 0 placed above a specific one would hide it.
int help_topic(TextId label) {
    for (const HelpTopic& t : HELP_TOPICS) {
        if (t.label != label || (t.context != 0 && t.context != g_nav.help_context)) continue;
        for (const HelpPage& p : t.pages)
            if (p.text) show_information(p.title, p.text);
        return 0;
    }
    // Reached when no row fits both label and context, so a new help item needs its row in
    // HELP_TOPICS.
    return unavailable_item();
}

// Opens a help menu whose topics depend on the context. help_topic compares the value while
// run_menu is still running, so it can be cleared only after the return.
int open_help_context(const MenuRecord* menu, int context) {
    g_nav.help_context = context;
    int r = run_menu(menu, 0);
    g_nav.help_context = 0;
    return r;
}

// The labels here all have a row for context 803 in HELP_TOPICS. The menu must be opened through
// open_single_end_help, since without that context those rows do not match.
constexpr MenuItem SINGLE_END_HELP_ITEMS[] = {
    {20, 32, TRANSMITTINGTXT, nullptr, help_topic, 0, 0},
    {20, -1, RECEIVINGTXT, nullptr, help_topic, 0, 0},
    {20, -1, WBRECEIVERTXT, nullptr, help_topic, 0, 0},
    {20, -1, NEXTLOSSTXT, nullptr, help_topic, 0, 0},
    {20, -1, SINLEENDEDLOSSTXT, nullptr, help_topic, 0, 0},
    {20, -1, BALANCETXT, nullptr, help_topic, 0, 0},
    {20, -1, RETURNLOSSTXV, nullptr, help_topic, 0, 0},
    {20, -1, IMPEDANCETXV, nullptr, help_topic, 0, 0},
    {20, -1, SPECTRUMTXT, nullptr, help_topic, 0, 0},
    {20, -1, SPECTROGRAMTXT, nullptr, help_topic, 0, 0},
    {20, -1, NOISETXV, nullptr, help_topic, 0, 0},
    {20, -1, IMPNOISETXV, nullptr, help_topic, 0, 0},
    {20, -1, INTERRUPTIONTXT, nullptr, help_topic, 0, 0},
    {20, -1, ECHOTESTTXV, nullptr, help_topic, 0, 0},
    {20, -1, TELSIMULATORTXT, nullptr, help_topic, 0, 0},
    {20, -1, VFVOLTAGETXT, nullptr, help_topic, 0, 0},
    END,
};
const MenuRecord SINGLE_END_HELP_MENU = {SINGLEENDHELPTXT, 0, {}, SINGLE_END_HELP_ITEMS};

constexpr MenuItem END_TO_END_HELP_ITEMS[] = {
    {20, 40, ENDTOENDTXT, nullptr, help_topic, 0, 0},
    {20, -2, NOISEWTONETXT, nullptr, help_topic, 0, 0},
    {20, -1, GROUPDELAYTXT, nullptr, help_topic, 0, 0},
    {20, -1, PHASEJITTERTXT, nullptr, help_topic, 0, 0},
    {20, -1, EVENTCOUNTERTXV, nullptr, help_topic, 0, 0},
    {20, -1, INTERRUPTIONTXT, nullptr, help_topic, 0, 0},
    END,
};
const MenuRecord END_TO_END_HELP_MENU = {ENDTOENDHELPTXT, 0, {}, END_TO_END_HELP_ITEMS};

// These topics have context 0 in HELP_TOPICS, so the menu can be opened with plain open_menu.
constexpr MenuItem WAVEFORM_ITEMS[] = {
    {60, 32, SHORTCABTXT, nullptr, help_topic, 0, 0},
    {60, -1, BREAKCABTXT, nullptr, help_topic, 0, 0},
    {60, -1, SHORTANDBREAKTXT, nullptr, help_topic, 0, 0},
    {60, -1, MISMATCHTXT, nullptr, help_topic, 0, 0},
    {60, -1, SPLITANDRESPLTXT, nullptr, help_topic, 0, 0},
    {60, -1, JOINTSTXT, nullptr, help_topic, 0, 0},
    {60, -1, TAPPINGTXT, nullptr, help_topic, 0, 0},
    {60, -1, LOADCOILTXT, nullptr, help_topic, 0, 0},
    {60, -1, OPENSHEATHTXT, nullptr, help_topic, 0, 0},
    {60, -1, WETSECTIONTXT, nullptr, help_topic, 0, 0},
    {60, -1, CAPACNETWORKTXT, nullptr, help_topic, 0, 0},
    {60, -1, LOOSECONTTXT, nullptr, help_topic, 0, 0},
    END,
};
// Must stand before TDR_HELP_ITEMS, which uses its address as a template argument.
const MenuRecord WAVEFORM_MENU = {HELPTYPWAVTXT, 0, {}, WAVEFORM_ITEMS};

constexpr MenuItem TDR_HELP_ITEMS[] = {
    {60, 40, SINGLEPAIRTESTTXT, nullptr, help_topic, 0, 0},
    {60, -1, XTALKLOCATIONTXT, nullptr, help_topic, 0, 0},
    {60, -1, PAIRCOMPARTXT, nullptr, help_topic, 0, 0},
    {60, -1, BEFOREAFTERTXT, nullptr, help_topic, 0, 0},
    {60, -1, PROPAGVELOTXT, nullptr, help_topic, 0, 0},
    {60, -1, TDRL1AUTOTXT, nullptr, help_topic, 0, 0},
    {60, -1, TDRLONGTIMETXT, nullptr, help_topic, 0, 0},
    {60, -2, HELPTYPWAVTXT, nullptr, open_menu<&WAVEFORM_MENU>, 0, 0},
    END,
};
const MenuRecord TDR_HELP_MENU = {TDRHELPTXT, 0, {}, TDR_HELP_ITEMS};

// The measurements of the automatic test: the full set-up picture, each
// softkey opening the help of one measurement.
int measurements_help(TextId) {
    // The two arrays run in parallel: index k belongs to softkey k + 1. Softkey 3, for example,
    // shows AIMPRLHLP2 under the title ZRLTXT.
    static const TextId texts[6] = {ALOSSHLP2, ANOISEHLP2, AIMPRLHLP2, ALCLHLP2, AFEXTHLP2, ANEXTHLP2};
    static const TextId labels[6] = {LOSSRTXT, NOISERTXT, ZRLTXT, LCLTXT, FEXTTXT, NEXTTXT};
    // The picture and the softkey labels are drawn again after each key, which brings them back
    // once a help page has covered them.
    for (;;) {
        clear_screen();
        render_text(AFULLPHLP);
        for (int k = 0; k < 6; ++k) softkey_label_id(k + 1, labels[k]);
        int key = read_key();
        if (key == KEY_ESC) return 0;
        // Subtracting KEY_F1 gives the array index, which needs the codes KEY_F1 to KEY_F6 to be
        // consecutive.
        if (key >= KEY_F1 && key <= KEY_F6) show_information(labels[key - KEY_F1], texts[key - KEY_F1]);
    }
}

constexpr MenuItem MASTER_SLAVE_HELP_ITEMS[] = {
    {60, 40, TESTSEQSTXT, nullptr, help_topic, 0, 0},
    {60, -1, MEASURINGTXV, nullptr, measurements_help, 0, 0},
    {60, -1, MARGINTXT, nullptr, help_topic, 0, 0},
    {60, -1, CODINGGAINTABLTXT, nullptr, help_topic, 0, 0},
    {60, -1, DATATRANSFCAPTXT, nullptr, help_topic, 0, 0},
    {60, -1, PAREDITORTXT, nullptr, help_topic, 0, 0},
    {60, -1, ESELTXT, nullptr, help_topic, 0, 0},
    END,
};
const MenuRecord MASTER_SLAVE_HELP_MENU = {MASTERSLAVEHELPTXT, 0, {}, MASTER_SLAVE_HELP_ITEMS};

int open_single_end_help(TextId) { return open_help_context(&SINGLE_END_HELP_MENU, 803); }
int open_end_to_end_help(TextId) { return open_help_context(&END_TO_END_HELP_MENU, 805); }

// ---- utility ----------------------------------------------------------------

constexpr MenuItem UTILITY_ITEMS[] = {
    {110, 50, HELPTEXTSTXV, nullptr, help_text_browser, 0, 0},
    {110, -1, CODEPAGETXV, nullptr, code_page_table, 0, 0},
    END,
};
const MenuRecord UTILITY_MENU = {UTILITYTXV, 0, {}, UTILITY_ITEMS};

// Items that go straight to help_topic have topics with context 0, because opening this menu sets
// no context. The single-end and end-to-end entries use their own openers for that reason.
constexpr MenuItem HELP_ITEMS[] = {
    {145, 36, MSINGLEENDTXT, nullptr, open_single_end_help, 0, 0},
    {145, -1, ENDTOENDTXT, nullptr, open_end_to_end_help, 0, 0},
    {145, -1, DMMTXT, nullptr, dmm_help_menu, 0, 0},
    {145, -1, TDRTXT, nullptr, open_menu<&TDR_HELP_MENU>, 0, 0},
    {145, -1, BRIDGETXT, nullptr, bridge_help_menu, 0, 0},
    {145, 108, MASTERSLAVETXT, nullptr, open_menu<&MASTER_SLAVE_HELP_MENU>, 0, 0},
    {145, -1, ASINGLEENDTXT, nullptr, help_topic, 0, 0},
    {145, 144, DATATRANSFERTXT, nullptr, help_topic, 0, 0},
    {145, 180, USBSTICKTXT, nullptr, help_topic, 0, 0},
    {145, -1, BATTERYMANTXT, nullptr, help_topic, 0, 0},
    END,
};
// Softkey 6 has no label but opens the UTILITY menu.
const MenuRecord HELP_MENU = {HELPMENUTXT, HELPMENUTEXV, {{}, {}, {}, {}, {}, {0, open_menu<&UTILITY_MENU>}},
                              HELP_ITEMS};

// ---- main menu --------------------------------------------------------------

constexpr uint32_t SERVICE_MEMBERS[] = {SERVICEFUNCTIONTXT, STARTSERVICEFUNCTIONTXT, EMPTYMTXT, SETCALDATETXT,
                                         VFCAL0TXT, 0};

int service_menu(TextId) {
    // The member list is passed without a length; its closing 0 marks the end and has to stay
    // last.
    list_screen(SERVICEMENUTXT, SERVICE_MEMBERS, 0, 0);
    return 0;
}

int general_settings(TextId) {
    const ParamRecord* group = param_record(GENSETTINGSTXT);
    if (!group || !group->list) return 0;
    // In this record min and max hold text ids, not limits: min is the title, with GENSETTINGSTXT
    // used when it is 0, and max is passed on as the last argument of list_screen.
    TextId title = group->min ? TextId(group->min) : GENSETTINGSTXT;
    list_screen(title, group->list, 0, group->max ? TextId(group->max) : 0);
    return 0;
}

int pc_control(TextId) { return 0; }
// Adapts a screen function without parameters to the item handler form, which receives the label.
// status_and_options does the same.
int battery_manager(TextId) { return battery_manager_screen(); }
int status_and_options(TextId) { return status_page(); }

}  // namespace

constexpr MenuItem MAIN_ITEMS[] = {
    {220, 16, SERVICEMENUTXT, nullptr, service_menu, SERVICEMENUTXT, 0},
    {145, 28, MSINGLEENDTXT, nullptr, open_single_end, MSINGLEENDTXT, SLOSSHLP},
    {145, -1, ENDTOENDTXT, nullptr, open_end_to_end, 0, ETOEHLP},
    {145, -1, BDMMTESTSTXT, nullptr, dmm_menu, BDMMTESTSTXT, 0},
    {145, -1, TDRTESTSTXT, nullptr, open_menu<&TDR_MENU>, TDRTESTSTXT, 12000},
    {145, -1, BRIDGETESTSTXT, nullptr, bridge_tests_menu, BRIDGETESTSTXT, 12029},
    {145, 91, MASTERMODETXT, nullptr, master_mode_menu, 0, TESTSEQHLP2},
    {145, -1, SLAVEMODETXT, nullptr, open_menu<&SLAVE_MENU>, SLAVEMODETXT, 0},
    {145, -1, ASINGLEENDTXT, nullptr, auto_single_end_menu, 0, AUTOSENDHLP2},
    {145, 130, HELPMENUTXT, nullptr, open_menu<&HELP_MENU>, 0, 0},
    {145, -1, PCCONTROLTXT, nullptr, pc_control, PCCONTROLTXT, PCCONTROLHELP},
    {145, -1, USBSTICKTXT, nullptr, open_menu<&DATA_TRANSFER_MENU>, 0, USBSTICKHLP2},
    {145, -1, STOREDRESULTSTXT, nullptr, stored_results_menu, STOREDRESULTSTXT, RESDIRHELP1},
    {145, -1, CABLELIBRARYTXT, nullptr, cable_library_menu, CABLELIBRARYTXT, 12033},
    {145, -1, BATTERYMANTXT, nullptr, battery_manager, 0, 12018},
    {145, -1, SETTINGSTXT, nullptr, general_settings, SETTINGSTXT, GENSETTINGSHELP},
    {145, -1, STATUSANDTXT, nullptr, status_and_options, STATUSANDTXT, ABOUTHELP},
    END,
};

const MenuRecord MAIN_MENU = {MAINMENUTXT, MAINMENUTEXV, {{}, {}, {}, {}, {}, {CALBUTTXT, vf_self_calibration}}, MAIN_ITEMS};

// The list ends with nullptr, so it can be walked without a count. Nothing enters a menu here
// automatically: a new record has to be added by hand, before the nullptr.
const MenuRecord* const MENU_RECORDS[] = {
    &MAIN_MENU,      &SINGLE_END_MENU,     &END_TO_END_MENU,      &TDR_MENU,      &SLAVE_MENU,
    &DATA_TRANSFER_MENU, &SINGLE_END_HELP_MENU, &END_TO_END_HELP_MENU, &WAVEFORM_MENU, &TDR_HELP_MENU,
    &MASTER_SLAVE_HELP_MENU, &UTILITY_MENU, &HELP_MENU, &DMM_MENU, &CALIBRATION_MENU, &DMM_HELP_MENU,
    &BRIDGE_MENU, &BRIDGE_HELP_MENU, nullptr,
};

// With no mode for the label, MEASMODETXT is neither set nor validated, and the measurement starts
// with the mode already stored.
int single_end_mode(TextId label) {
    TextId mode = mode_of(label);
    if (mode) {
        param_set_value(MEASMODETXT, mode);
        param_validate_id(MEASMODETXT);
    }
    return start_measurement();
}

int start_measurement() {
    param_load(0);
    // The flag is cleared after the load, so that the 0 applies to the values the measurement
    // starts with. The automatic test alone keeps it.
    if (param_value(MEASMODETXT) != AUTOMATICTESTTXT) param_set_value(SETUPFLAGTXT, 0);
    measurement_start(0, 0, 0);
    return 0;
}

// Any result of run_menu other than 1 opens the main menu again. A result of 1 ends the loop, and
// with it firmware_main and the power-on.
void main_menu_loop() {
    while (run_menu(&MAIN_MENU, 0) != 1) {
    }
}

// Only the letters D and R set a language. Any other letter leaves the present value, which is
// still validated, so the caller should have loaded the parameters before.
void default_language() {
    char letter = g_identity.language_letter;
    if (letter == 'D')
        param_set_value(LANGUAGETXT, GERMANTXT);
    else if (letter == 'R')
        param_set_value(LANGUAGETXT, RUSSIANTXT);
    param_validate_id(LANGUAGETXT);
}

void next_language() {
    const uint32_t* options = param_options(LANGUAGETXT);
    if (!options) return;
    int n = list_count(options);
    // An empty list must leave here, as n is the divisor of the step below.
    if (n == 0) return;
    int pos = list_position(options, param_value(LANGUAGETXT));
    // The step wraps around: with three options and the last one in use, (2 + 1) % 3 is 0, the
    // first.
    param_set_value(LANGUAGETXT, list_entry(options, (pos + 1) % n));
    param_validate_id(LANGUAGETXT);
}

int factory_defaults() {
    clear_screen();
    set_cursor(160, 9);
    draw_text_centred(DEFAULTSETTINGSTXT);
    // The load comes before default_language; in the other order it could overwrite the language
    // chosen from the identity letter.
    param_load(1);
    default_language();
    // Leaves the heading readable for a moment before the restart is requested.
    delay(1000);
    request_restart();
    return 0;
}

// ---- utility screens --------------------------------------------------------

int code_page_table(TextId) {
    const int entry_font = current_font();  // the screens after this one keep it
    int font = entry_font;
    for (;;) {
        clear_screen();
        select_font(2);  // the large font's title would reach into the column heads below it
        set_cursor(160, 11);
        draw_text_centred(CODEPAGETXV);
        // The row and column heads keep font 0 whatever font is on show; only the table itself is
        // drawn in the chosen font.
        select_font(0);
        for (int c = 0; c < 16; ++c) {
            set_cursor(34 + c * 17, 24);
            draw_formatted("%X", c);
        }
        for (int r = 0; r < 16; ++r) {
            set_cursor(4, 33 + r * 12);
            draw_formatted("%X0", r);
        }
        select_font(font);
        // The low hex digit picks the column and the high one the row: code 65 (0x41) goes to
        // column 1, row 4, at x 32 + 17 = 49 and y 32 + 48 = 80. Code 0 is left out, so its cell
        // stays empty.
        for (int code = 1; code < 256; ++code) {
            set_cursor(32 + (code % 16) * 17, 32 + (code / 16) * 12);
            draw_char(uint8_t(code));
        }
        select_font(1);  // the font number beside the title, clear of the table
        set_cursor(4, 11);
        draw_formatted("FONT %d", font);
        select_font(font);
        int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) {
            select_font(entry_font);
            return 0;
        }
        if (key == KEY_RIGHT) font = (font + 1) % 4;
        // Adding 3 modulo 4 is one step back without a negative value: from font 0 it gives 3.
        if (key == KEY_LEFT) font = (font + 3) % 4;
        select_font(font);
    }
}

namespace {

// Every help page, in id order.
bool is_help_name(const char* name, TextId id) {
    // From 12000 up the id alone is enough, even without a name. Below that the ending of the name
    // decides.
    if (id >= 12000) return true;
    // Has to come before the string_view, which must not be built from a null pointer.
    if (!name) return false;
    std::string_view n(name);
    return n.ends_with("HLP") || n.ends_with("HLP2") || n.ends_with("HELP") || n.ends_with("_PIC") ||
           n.ends_with("HLP1");
}

int help_pages(TextId* out, int capacity) {
    int n = 0;
    // First and last id of each range, both included. Ids outside these ranges are not looked at,
    // so texts in a new range need a row here; the ascending rows give the id order.
    static const TextId banks[5][2] = {{0, 811}, {3000, 3542}, {6000, 6983}, {9000, 9144}, {12000, 12048}};
    for (const auto& b : banks)
        for (TextId id = b[0]; id <= b[1]; ++id)
            if (text_exists(id) && is_help_name(text_name(id), id) && n < capacity) out[n++] = id;
    // Matches beyond the capacity are dropped and not counted, so the result is the number of
    // entries filled in.
    return n;
}

}  // namespace

int help_text_browser(TextId) {
    // Static, so the 400 ids take no stack space. Each call fills the array again from the start.
    static TextId pages[400];
    int count = help_pages(pages, 400);
    // Without pages the loop could not run: it reads pages[index] and takes remainders by count.
    if (count == 0) return 0;
    // The browser switches the real language parameter while it runs, so the value is kept here.
    // Both leaving keys break out of the loop to reach the line that writes it back.
    const uint32_t saved = param_value(LANGUAGETXT);
    uint32_t language = saved;
    static const uint32_t languages[3] = {ENGLISHTXT, RUSSIANTXT, GERMANTXT};
    // A saved language outside the three leaves lang at 0 but is still the one shown first. The
    // first press of the right key then moves to index 1, Russian.
    int lang = 0;
    for (int i = 0; i < 3; ++i)
        if (languages[i] == saved) lang = i;
    int index = 0;
    for (;;) {
        // Set before anything is drawn in each turn, so the page follows the language picked with
        // the last key.
        param_set_value(LANGUAGETXT, language);
        clear_screen();
        select_font(1);
        set_cursor(2, 11);
        const char* name = text_name(pages[index]);
        // A page from 12000 up can be listed without a name, so a null pointer is replaced by an
        // empty string before it reaches %s.
        draw_formatted("%d/%d  %d %s", index + 1, count, int(pages[index]), name && *name ? name : "");
        select_font(2);
        render_text(pages[index]);
        int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) break;
        switch (key) {
            case KEY_DOWN: case KEY_DOWN_HELD: index = (index + 1) % count; break;
            case KEY_UP: case KEY_UP_HELD: index = (index + count - 1) % count; break;
            case KEY_0: index = (index + 10) % count; break;
            // Ten back can pass below 0 by more than one round when there are few pages, and the
            // remainder of a negative number is not positive. With index 3 of 8 pages, -7 % 8 is
            // -7, plus 8 is 1, and the last remainder leaves 1.
            case KEY_MARKER: index = ((index - 10) % count + count) % count; break;
            // The page index stays as it is, so the same page can be compared across languages.
            case KEY_RIGHT: lang = (lang + 1) % 3; language = languages[lang]; break;
            case KEY_LEFT: lang = (lang + 2) % 3; language = languages[lang]; break;
            default: break;
        }
    }
    param_set_value(LANGUAGETXT, saved);
    return 0;
}

}  // namespace vx
