/*
 * Draws the bridge's pictures and result screens and moves the two result blocks to and from the
 * result memory. After a measurement, show_result copies the applied cable into the result,
 * evaluates it and loops over drawing, keys and edits, so a changed length or cable shows at the
 * next redraw. A stored result takes the same path without evaluation, after its blocks have been
 * loaded over a cleared result. Panels read g_result directly, and their answers tell the caller
 * whether the lines that depend on them should appear. The key loop relies on s_screen, which has
 * to be reset before each new result.
 */
#include "bridge/bridge_screens.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bridge/bridge_eval.h"
#include "bridge/bridge_format.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_modes.h"
#include "bridge/bridge_result.h"
#include "bridge/bridge_repeated.h"
#include "bridge/dmm_format.h"
#include "cable/cable.h"
#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/picture.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "params/editors.h"
#include "params/params.h"
#include "results/flows.h"
#include "results/memory.h"
#include "text/dialogs.h"

namespace vx {

namespace {

// Declared ahead because save_bridge_result calls it before its definition in the second unnamed
// namespace.
int save_blocks(bool trial);

// ---- mode pictures -------------------------------------------------------------

struct ModePicture {
    int16_t code;
    uint32_t picture;     // step 1 and 2
    int32_t x, y;
    // Stored relative to the picture, so it follows when a caller passes its own x and y to
    // mode_picture.
    uint32_t overlay;     // drawn at (x + ox, y + oy); 0 none
    int32_t ox, oy;
    TextId label;         // ACTIVE or PASSIVE, 0 none
    int32_t lx, ly;
    uint32_t unit;        // the loop closing unit over the far end, 0 none
    int32_t ux, uy;       // relative to (x, y)
    // A screen position, unlike ux and uy: moving the picture moves the unit but leaves its name
    // where it is.
    int32_t nx, ny;       // its name, centred on nx
    // ix doubles as the presence test, so an indicator cannot be placed at x 0.
    int32_t ix, iy;       // the indicator picture of the result screens where the unit would
                          // meet the values, and of the start screens of a mode without unit; 0 none
};

// The indicator and its name, drawn where a result screen leaves room.
constexpr uint32_t INDICATOR_PICTURE = 274;
// Needed to place the name below the picture: for x 22 it is centred on 22 + 22 = 44, two pixels
// under the lower edge.
constexpr int32_t INDICATOR_W = 44, INDICATOR_H = 64;
constexpr int32_t LOWER_LEFT_X = 22, LOWER_LEFT_Y = 140;  // below the picture, left of the distances
constexpr int32_t LEFT_X = 22, LEFT_Y = 40;               // left of a picture that starts right of x 88
// This x value also selects the layout in draw_indicator_picture, which puts the name to the left
// when ix equals it. Another indicator placed at x 272 would get that layout too.
constexpr int32_t TOP_RIGHT_X = 272, TOP_RIGHT_Y = 24;    // above the chart of the repeated method

// One row per mode that has a picture. Mode 12, for example, draws picture 225 at (5, 45), overlay
// 245 at (250, 80) and unit 254 at (217, 45). Modes 11, 102, 103 and 115 have no row, so they get
// no picture and no remote indicator.
constexpr ModePicture MODE_PICTURES[] = {
    {12, 225, 5, 45, 245, 35, 0, PASSIVETXT, 45, 45, 254, 212, 0, 294, 90, 0, 0},
    {13, 225, 5, 55, 260, 35, 0, PASSIVETXT, 45, 50, 254, 212, 0, 294, 90, 0, 0},
    {14, 263, 16, 30, 0, 0, 0, 0, 0, 0, 268, 246, 14, 293, 127, 0, 0},
    {15, 255, 9, 40, 0, 0, 0, 0, 0, 0, 254, 164, -8, 294, 90, LOWER_LEFT_X, LOWER_LEFT_Y},
    {16, 216, 5, 30, 257, 35, 0, PASSIVETXT, 45, 15, 254, 212, -2, 294, 90, LOWER_LEFT_X, LOWER_LEFT_Y},
    {17, 247, 9, 40, 0, 0, 0, 0, 0, 0, 254, 152, -12, 240, 48, 0, 0},
    {100, 247, 9, 40, 0, 0, 0, 0, 0, 0, 254, 152, -12, 240, 48, 0, 0},
    {101, 270, 96, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, LOWER_LEFT_X, LOWER_LEFT_Y},
    {104, 280, 40, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {105, 225, 5, 38, 261, 35, 0, ACTIVEBRTXT, 45, 38, 254, 212, 0, 294, 90, 0, 0},
    {106, 201, 88, 45, 0, 0, 0, 0, 0, 0, 286, 180, 0, 298, 121, 0, 0},
    {107, 203, 88, 45, 0, 0, 0, 0, 0, 0, 286, 180, 0, 298, 121, 0, 0},
    {108, 263, 16, 30, 0, 0, 0, 0, 0, 0, 268, 246, 14, 293, 127, 0, 0},
    {109, 273, 0, 40, 0, 0, 0, 0, 0, 0, 268, 246, 12, 277, 46, 0, 0},
    {110, 265, 16, 35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, LOWER_LEFT_X, LOWER_LEFT_Y},
    {111, 227, 88, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, LEFT_X, LEFT_Y},
    {112, 255, 9, 40, 0, 0, 0, ACTIVEBRTXT, 45, 34, 254, 164, -8, 294, 90, LOWER_LEFT_X, LOWER_LEFT_Y},
    {113, 247, 9, 32, 0, 0, 0, ACTIVEBRTXT, 37, 30, 254, 152, -12, 240, 40, 0, 0},
    {114, 215, 41, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, TOP_RIGHT_X, TOP_RIGHT_Y},
    {116, 272, 48, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, TOP_RIGHT_X, TOP_RIGHT_Y},
    {117, 270, 96, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, LEFT_X, LEFT_Y},
    {118, 215, 41, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, TOP_RIGHT_X, TOP_RIGHT_Y},
    {119, 215, 41, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, TOP_RIGHT_X, TOP_RIGHT_Y},
    {120, 216, 5, 30, 257, 35, 0, ACTIVEBRTXT, 45, 27, 254, 212, -2, 294, 90, LOWER_LEFT_X, LOWER_LEFT_Y},
    {121, 277, 76, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Answers null for a mode without a row, which callers must check. The pointer refers to the
// constant table and stays valid.
const ModePicture* picture_of(int code) {
    for (const ModePicture& p : MODE_PICTURES)
        if (p.code == code) return &p;
    return nullptr;
}

void centred(int32_t y, TextId text) {
    set_cursor(160, y);
    draw_text_centred(text);
}

void title_of(int code) { centred(9, bridge_mode_title(code)); }

// Whatever is not the tested kind gets the second name, REMOTE_NONE included, so callers rule out
// "no unit" before they come here.
TextId unit_name(int kind) { return kind == REMOTE_QUORINS ? SLAVETXT : KIRNOTXT; }

// The loop closing unit over the far end of the mode picture at (x, y).
void draw_far_end_unit(const ModePicture* p, int32_t x, int32_t y, int kind) {
    // Modes without a unit picture end here, which lets far_end_unit call this without looking at
    // the row first.
    if (!p->unit) return;
    draw_picture(p->unit, x + p->ux, y + p->uy);
    set_cursor(p->nx, p->ny);
    draw_text_centred(unit_name(kind));
}

// The indicator picture with the name beside it (left of the chart of the
// repeated method) or below it.
void draw_indicator_picture(const ModePicture* p, int kind) {
    draw_picture(INDICATOR_PICTURE, p->ix, p->iy);
    if (p->ix == TOP_RIGHT_X) {
        // Right-aligned to end four pixels before the picture, since the chart of the repeated
        // method takes up the space below.
        set_cursor(p->ix - 4, p->iy + 24);
        draw_text_right(unit_name(kind));
    } else {
        set_cursor(p->ix + INDICATOR_W / 2, p->iy + INDICATOR_H + 2);
        draw_text_centred(unit_name(kind));
    }
}

// The remote-unit indicator of a result screen, drawn after its values: the
// unit over the far end where it stays clear of them, else the indicator.
void draw_remote_indicator(const ModePicture* p, int kind) {
    // A nonzero ix takes precedence over the unit even where the row has both, as in modes 15 and
    // 16, because the unit would cover values there.
    if (p->ix)
        draw_indicator_picture(p, kind);
    else
        draw_far_end_unit(p, p->x, p->y, kind);
}

// ACTIVE or PASSIVE on the instrument's dotted frame, the frame cleared two
// pixels either side of it.
void frame_label(int32_t x, int32_t y, TextId label) {
    // Clearing comes first, otherwise the dotted frame would show through the letters. The width
    // is that of the text plus 4, two pixels for each side.
    fill_rect(x - 2, y, text_width(label) + 4, font_height(), C_BACKGROUND);
    set_cursor(x, y);
    draw_text(label);
}

// Picture 247 with the potentiometer box of the passive form cleared, and the
// instrument frame's dotted lower edge that the box took along drawn again.
void kupfmuller_active_picture() {
    // The position is fixed and equals the table row of mode 113, so a caller's x and y have no
    // effect on this form.
    draw_picture(247, 9, 32);
    fill_rect(32, 33, 56, 81, C_BACKGROUND);
    // The cleared box covers y 33 to 113 and with it the edge at y 105, so the edge has to be
    // drawn afterwards. Setting every second pixel from x 32 to 86 gives the dots.
    for (int32_t x = 32; x < 32 + 56; x += 2) pixel(x, 32 + 73, C_BLACK);
}

// Decides between the two families of prompts in step1_prompt: these modes ask for an open far
// end, the others for a joined one.
bool far_end_open(int code) {
    switch (code) {
    case 108: case 109: case 110: case 111: case 113: case 117:
        return true;
    default:
        return false;
    }
}

// These are the modes of far_end_open except 108 and 113. For those two the prompt to open the far
// end stays the same even when a remote unit is used.
bool capacitance_mode(int code) { return code >= 109 && code <= 111 ? true : code == 117; }

// ---- result screen state ---------------------------------------------------------

struct ResultScreen {
    int form;
    bool saved;
    bool overdrive_box_shown;
    bool temp_key, length_key, library_key;
};
ResultScreen s_screen;

// Connects a mode that mode_values does not draw itself with a page registered from outside. A
// null page marks a free slot.
struct PageRoute {
    int mode;
    ResultPage page;
};
PageRoute s_pages[4];

ResultPage page_of(int mode) {
    // Free slots are passed over by the page test; without it a lookup of mode 0 would match an
    // unused slot.
    for (const PageRoute& r : s_pages)
        if (r.page && r.mode == mode) return r.page;
    return nullptr;
}

// Answers the length itself in metres, not a ready factor; the callers form 1000 / l or l / 1000.
// Zero and negative lengths count as unknown, which keeps the divisions by l in the panels from
// dividing by zero.
float length_km_factor() {
    const float l = rfloat(RF_LENGTH);
    return has_value(l) && l > 0 ? l : NO_VALUE;
}

// ---- panels ----------------------------------------------------------------------

// A resistance per km when L is known, else in Ohm; answers the format's answer.
int loop_line(int32_t y, TextId label, float v) {
    label_equals(250, y, label);
    const float l = length_km_factor();
    if (has_value(l))
        return resistance_with_limits(v * 1000 / l, OHMPROKMTXT, 1000 / l, 1e7f / l, 4);
    return resistance_with_limits(v, OMEGATXT, 1, 10000, 4);
}

// An answer of 0 from the Rl line suppresses Ra and Rb and is passed on, so callers can drop
// whatever builds on the loop. A missing Rl is no failure: the wires are still drawn and the
// answer is 1.
int loop_panel() {
    const float rl = rfloat(RF_RL);
    if (has_value(rl) && !loop_line(142, RlTXT, rl)) return 0;
    const float ra = rfloat(RF_RA), rb = rfloat(RF_RB);
    if (has_value(ra)) loop_line(155, RaTXT, ra);
    if (has_value(rb)) loop_line(167, RbTXT, rb);
    return 1;
}

// Answers what the Rab line answered, or 1 when there is no Rab; the two lines to earth do not
// affect it. The upper limit is the caller's because it depends on the mode and the number of
// poles.
int insulation_panel(float upper) {
    if (result_mode() == 108) {
        set_cursor(15, 35);
        draw_text(ru32(RF_SENSITIVITY) == SENS_SENSITIVE ? SENSITIVETXT : PROTECTEDTXT);
    }
    int first = 1;
    const struct { int32_t y; TextId label; int field; } lines[] = {
        {142, RabTXT, RF_ISO_AB}, {155, RAETXT, RF_ISO_AE}, {167, RBETXT, RF_ISO_BE}};
    const float l = length_km_factor();
    for (const auto& line : lines) {
        const float v = rfloat(line.field);
        if (!has_value(v)) continue;
        label_equals(250, line.y, line.label);
        int r;
        if (has_value(l))
            r = value_with_limits(v * l / 1000, OHMPROKMTXT, 10000 * l / 1000, upper * l / 1000, 2);
        else
            r = value_with_limits(v, OMEGATXT, 10000, upper, v <= 1e8f ? 3 : 2);
        if (line.field == RF_ISO_AB) first = r;
    }
    return first;
}

// Draws two lines, the capacitance at y and its loss factor 12 pixels below, so callers must space
// their rows by 24. lo and hi apply to the loss factor alone and are compared with the unscaled
// capacitance; outside them "---" stands in for the number.
int capacitance_line(int32_t y, TextId label, float c, float tan_d, float lo, float hi) {
    label_equals(250, y, label);
    const float l = length_km_factor();
    int r;
    if (has_value(l))
        r = value_with_limits(c * 1000 / l, FPROKMTXT, 5e-10f * 1000 / l, 2e-5f * 1000 / l, 4);
    else
        r = value_with_limits(c, FTXT, 5e-10f, 2e-5f, 4);
    label_equals(250, y + 12, TANDTXT);
    if (c > lo && c < hi && has_value(tan_d) && tan_d > -9999 && tan_d < 9999)
        draw_formatted("%.4f", double(tan_d));
    else
        draw_string("---");
    return r;
}

// form 1, 2 or 3 selects the heading and the labels, and anything else is labelled like form 3
// apart from the first label. mode_values therefore maps an unknown sub-form to 1 before the call.
int capacitance_panel(int form) {
    const int mode = result_mode();
    TextId heading = form == 1 ? (mode == 109 ? 0 : BETRKAPAZ_TXT) : form == 2 ? ZWEIPOLKAPAZTXT : PHYSIKAPTXT;
    if (heading) centred(22, heading);
    const TextId cab_label = form == 3 ? Ca_bTXT : CmTXT;
    const TextId cae_label = form == 1 ? CaETXT : form == 2 ? CAETXT : Ca_ETXT;
    const TextId cbe_label = form == 1 ? CbETXT : form == 2 ? CBETXT : Cb_ETXT;
    int result = 1;
    const float cab = rfloat(RF_CAB);
    if (has_value(cab)) {
        // The wire to wire capacitance accepts a loss factor over a wider window, 1e-10 to 1e-4 F,
        // than the two earth capacitances. If its line answers 0, the others are left out and the
        // caller gets 0.
        result = capacitance_line(142, cab_label, cab, rfloat(RF_TAN_AB), 1e-10f, 1e-4f);
        if (!result) return 0;
    }
    const float cae = rfloat(RF_CAE), cbe = rfloat(RF_CBE);
    if (has_value(cae)) capacitance_line(166, cae_label, cae, rfloat(RF_TAN_AE), 5e-10f, 2e-5f);
    if (has_value(cbe)) capacitance_line(190, cbe_label, cbe, rfloat(RF_TAN_BE), 5e-10f, 2e-5f);
    return result;
}

bool any_value(int a, int b, int c) { return has_value(rfloat(a)) || has_value(rfloat(b)) || has_value(rfloat(c)); }

// Each group is drawn with its heading when at least one of its three voltages exists, and missing
// ones leave their row empty. DC uses rows 143 to 167 and AC rows 185 to 209, so both can be shown
// together.
void voltage_panel() {
    if (any_value(RF_DC_AB, RF_DC_AE, RF_DC_BE)) {
        set_cursor(VOLTAGE_HEADING_X, 143);
        draw_text(DCTXT);
        const struct { int32_t y; TextId label; int field; } dc[] = {
            {143, VabTXT, RF_DC_AB}, {155, VaETXT, RF_DC_AE}, {167, VbETXT, RF_DC_BE}};
        for (const auto& line : dc) {
            if (!has_value(rfloat(line.field))) continue;
            label_equals(53, line.y, line.label);
            volts_with_limits(rfloat(line.field), 1.0f, 500.0f, 0);
        }
    }
    if (any_value(RF_AC_AB, RF_AC_AE, RF_AC_BE)) {
        set_cursor(VOLTAGE_HEADING_X, 185);
        draw_text(ACTXT);
        const struct { int32_t y; TextId label; int field; } ac[] = {
            {185, VabTXT, RF_AC_AB}, {197, VaETXT, RF_AC_AE}, {209, VbETXT, RF_AC_BE}};
        for (const auto& line : ac) {
            if (!has_value(rfloat(line.field))) continue;
            label_equals(53, line.y, line.label);
            volts_with_limits(rfloat(line.field), 1.0f, 350.0f, 0);
        }
    }
}

void lx_line(int32_t x, int32_t y, float k) {
    // The ratio is drawn in font 3. Font 2 must be selected again at the end, or the lines drawn
    // after it would come out in the wrong font.
    select_font(3);
    label_equals(x, y, LxLTXT);
    // A missing or negative ratio prints the error text. A ratio above 1 is printed as it is; mode
    // 16 deals with that case itself.
    if (!has_value(k) || k < 0)
        draw_text(ERRORTXT);
    else
        draw_formatted("%5.4f", double(k));
    select_font(2);
}

// x is where the colon goes: the caption ends there and the wire name follows it. The cursor is
// set again because drawing the caption may have moved it.
void faulty_wire_line(int32_t x, int32_t y) {
    set_cursor(x, y);
    draw_text_right(FAULTYWIRETXT);
    set_cursor(x, y);
    draw_string(":");
    draw_text(ru32(RF_FAULTY_WIRE) ? BTXT : ATXT);
}

// Draws the fraction by hand, numerator over a 17 pixel line over denominator, and then its value
// in percent. With dr = 0.5 and Rl = 100 the quotient is 0.01 and "1.0%" is shown. Without a
// usable Rl the fraction stays and the number is left out.
void difference_bar(int32_t x, int32_t y, float dr) {
    set_cursor(x, y);
    draw_string("2");
    set_cursor(x + 9, y - 7);
    draw_text(DELTARTXT);
    hline(x + 9, y + 5, 17, C_BLACK);
    set_cursor(x + 11, y + 7);
    draw_text(RlTXT);
    set_cursor(x + 28, y);
    draw_string("=");
    const float pct = quotient(2 * dr, rfloat(RF_RL));
    if (has_value(pct)) draw_formatted("%3.1f%%", double(pct * 100));
}

void potentiometer(int32_t x, int32_t y, TextId label, float v) {
    if (!has_value(v)) return;
    label_equals(x, y, label);
    draw_formatted("%.0f", double(v));
}

void small_capacitance(int32_t y, TextId label, float c) {
    if (!has_value(c)) return;
    label_equals(250, y, label);
    if (c < 5e-10f)
        draw_string("<100pF");
    else
        value_with_unit(c, FTXT);
}

// The ratio and the two difference lines need a capacitance of wire a above 5e-10 F, while the
// comparison needs just the three values to exist. Equal capacitances are shown with wire a first,
// since the test is >=. The answer is 1 whatever was drawn, so the screen keeps its softkeys.
int capacitance_balance_display() {
    const float cae = rfloat(RF_CAE), cbe = rfloat(RF_CBE), ratio = rfloat(RF_CRATIO);
    const bool valid = has_value(cae) && cae > 5e-10f;
    if (valid) lx_line(255, 125, ratio);
    if (has_value(ratio) && has_value(cae) && has_value(cbe)) {
        const bool a_first = cae >= cbe;
        set_cursor(250, 155);
        draw_text_right(a_first ? Ca_ETXT : Cb_ETXT);
        set_cursor(250, 155);
        draw_string(">");
        draw_text(a_first ? Cb_ETXT : Ca_ETXT);
    }
    small_capacitance(167, Ca_ETXT, cae);
    small_capacitance(179, Cb_ETXT, cbe);
    if (valid) {
        const float dc = rfloat(RF_DC);
        if (has_value(dc)) {
            label_equals(250, 191, DELTACTXT);
            value_with_unit(dc, FTXT);
        }
        const float u = rfloat(RF_UNBALANCE);
        if (has_value(u)) {
            label_equals(250, 203, DELTACTXT);
            draw_formatted("%.1f%%", double(u));
        }
    }
    return 1;
}

// ---- distance block ------------------------------------------------------------------

CableSection s_sections[CABLE_SECTIONS];

// Collects the result fields and the result's own copy of the cable sections for
// draw_distance_block. show is normally the answer of the panel drawn just before, so a panel that
// failed also turns off the distances.
void distance_block(int kind, int show) {
    DistanceBlock b = empty_distance_block();
    b.kind = kind;
    b.show = show != 0;
    b.format = int(xu32(XF_FORMAT));
    b.cable_mode = int(xu32(XF_CABLE_MODE));
    for (int i = 0; i < CABLE_SECTIONS; ++i) {
        // Sections are kept as packed words at a stride of XF_SECTION_BYTES. All of them are
        // unpacked whatever the cable mode is, so s_sections never holds leftovers from an earlier
        // result.
        uint32_t words[CABLE_RECORD_WORDS];
        ext_read(XF_SECTIONS + i * XF_SECTION_BYTES, words, sizeof words);
        unpack_section(words, s_sections[i]);
    }
    b.sections = s_sections;
    b.mode_code = result_mode();
    b.faulty_wire = int(ru32(RF_FAULTY_WIRE));
    b.rl = rfloat(RF_RL);
    b.rx = rfloat(RF_RX);
    b.ra = rfloat(RF_RA);
    b.rb = rfloat(RF_RB);
    b.k = rfloat(RF_K);
    b.cab = rfloat(RF_CAB);
    b.cae = rfloat(RF_CAE);
    b.cbe = rfloat(RF_CBE);
    b.k4 = rfloat(RF_CRATIO);
    b.length = rfloat(RF_LENGTH);
    b.va_e = rfloat(RF_VAE);
    b.vb_e = rfloat(RF_VBE);
    draw_distance_block(b);
}

// The applied cable's mode and data into the result (resistive fault modes).
void copy_cable_into_result() {
    const int mode = result_mode();
    if (!resistive_fault_mode(mode)) {
        // Other modes are marked as having no special cable. The section bytes stay untouched, and
        // the mode word tells readers to ignore them.
        set_xu32(XF_CABLE_MODE, 0);
        return;
    }
    const int cmode = cable_mode();
    set_xu32(XF_CABLE_MODE, uint32_t(cmode));
    uint32_t words[CABLE_RECORD_WORDS];
    // Just the data that fits the applied mode is copied. For a single cable the mode word is
    // enough.
    if (cmode == CABLE_MULTI) {
        const CableSection* kept = kept_sections();
        for (int i = 0; i < CABLE_SECTIONS; ++i) {
            pack_section(kept[i], words);
            ext_write(XF_SECTIONS + i * XF_SECTION_BYTES, words, sizeof words);
        }
    } else if (cmode == CABLE_LOADED) {
        pack_loaded_cable(kept_loaded_cable(), words);
        ext_write(XF_LOADED, words, sizeof words);
    }
}

// ---- per-mode values -------------------------------------------------------------------

int mode_values(int form) {
    const int mode = result_mode();
    const float rl = rfloat(RF_RL);
    switch (mode) {
    case 11: {
        const struct { int32_t x, vx, y0; TextId head; int f[3]; float lower, upper; } cols[] = {
            {90, 90, 56, DCTXT, {RF_DC_AB, RF_DC_AE, RF_DC_BE}, 0.0f, 500.0f},
            {190, 192, 56, ACTXT, {RF_AC_AB, RF_AC_AE, RF_AC_BE}, 1.0f, 350.0f}};
        const TextId labels[3] = {VabTXT, VaETXT, VbETXT};
        for (const auto& c : cols) {
            set_cursor(c.x, c.y0);
            draw_text_centred(c.head);
            for (int i = 0; i < 3; ++i) {
                label_equals(c.vx, 70 + 12 * i, labels[i]);
                volts_with_limits(rfloat(c.f[i]), c.lower, c.upper, 9);
            }
        }
        return 1;
    }
    case 12:
    case 105:
        mode_picture(mode, -1, -1, true, 2, 0);
        // The argument is evaluated first, so the panel is drawn before the block and its answer
        // becomes the block's show flag.
        distance_block(1, loop_panel());
        return 1;
    case 13: {
        mode_picture(mode, -1, -1, true, 2, 0);
        draw_picture(238, 34, 73);
        potentiometer(67, 120, MkTXT, rfloat(RF_M));
        const int shown = loop_panel();
        const float dr = rfloat(RF_DR);
        if (has_value(dr)) {
            label_equals(250, 179, DELTARTXT);
            value_with_unit(dr, OMEGATXT);
            difference_bar(222, 200, dr);
        }
        (void)shown;
        return 1;
    }
    case 14:
    case 108: {
        const bool two_pole = ru32(RF_FORM) != 0;
        // Step 4 selects the two-pole picture in mode_picture. For insulation results RF_FORM is a
        // yes or no flag, not the sub-form number of mode 110.
        mode_picture(mode, 16, 30, true, two_pole ? 4 : 2, 0);
        const int shown = insulation_panel(mode == 14 && two_pole ? 1e10f : 3e8f);
        (void)shown;
        const bool raw = has_value(step_value(0, 0)) && has_value(step_value(1, 0)) && has_value(step_value(2, 0));
        // Mode 14 needs the first output of all three steps before it shows distances and
        // voltages; mode 108 needs that of the third step alone.
        if (mode == 14 ? raw : has_value(step_value(2, 0))) {
            distance_block(0, 1);
            voltage_panel();
        }
        if (mode == 108 && has_value(rfloat(RF_LENGTH))) distance_block(1, 1);
        return 1;
    }
    case 15:
    case 112:
        mode_picture(mode, -1, -1, true, 2, int(ru32(RF_FAULTY_WIRE)));
        lx_line(255, 104, rfloat(RF_K));
        faulty_wire_line(290, 122);
        if (mode == 15) potentiometer(71, 98, MkTXT, rfloat(RF_M));
        distance_block(1, resistive_fault_panel());
        return 1;
    case 16:
    case 120: {
        const bool source = has_value(rfloat(RF_VAE)) || has_value(rfloat(RF_VBE));
        // With a fault source voltage present mode 120 uses two other pictures and skips
        // mode_picture. The title is then drawn later by show_result.
        if (mode == 120 && source) {
            draw_picture(275, 5, 30);
            draw_picture(258, 40, 30);
            frame_label(45, 27, ACTIVEBRTXT);
        } else {
            mode_picture(mode, -1, -1, true, 2, 0);
        }
        const float k = rfloat(RF_K);
        lx_line(255, mode == 16 ? 110 : 104, k);
        faulty_wire_line(290, mode == 16 ? 126 : 122);
        if (mode == 16) {
            label_equals(72, 86, Mk1TXT);
            const float m1 = rfloat(RF_ML);
            // A reading below 0.001, negative ones included, is printed as a plain 0, because
            // "%.0f" would turn -0.3 into "-0".
            if (has_value(m1)) draw_formatted(m1 < 0.001f ? "0" : "%.0f", double(m1));
            potentiometer(72, 98, Mk2TXT, rfloat(RF_M2));
            potentiometer(72, 110, Mk3TXT, rfloat(RF_M3));
            // A ratio above 1 cannot be a place on the line, so the screen shows a boxed note and
            // switches the faulty wire to b.
            if (has_value(k) && k > 1) {
                set_cursor(10, 129);
                draw_text(ABCSERETXT);
                frame(8, 128, text_width(ABCSERETXT) + 5, 13, C_BLACK);
                // Written into the result itself, so the panel and the distance block below, later
                // redraws and a save all use wire b. It has to happen before
                // resistive_fault_panel, which picks the wire resistance by this word.
                set_ru32(RF_FAULTY_WIRE, 1);
                // The wire line has already been drawn at this height with the old wire, so it is
                // erased before it is drawn again.
                fill_rect(170, 126, 150, 11, C_BACKGROUND);
                faulty_wire_line(290, 126);
            }
        }
        distance_block(1, resistive_fault_panel());
        return 1;
    }
    case 17:
    case 100:
    case 113: {
        if (mode == 113) {
            kupfmuller_active_picture();
            frame_label(37, 30, ACTIVEBRTXT);
        } else {
            draw_picture(247, 9, 40);
        }
        lx_line(255, mode == 113 ? 104 : 112, rfloat(RF_K));
        if (mode != 113) {
            potentiometer(71, 86, MkTXT, rfloat(RF_M));
            potentiometer(71, 98, MlTXT, rfloat(RF_ML));
        }
        const int shown = resistive_fault_panel();
        // Mode 113 leaves the distance block out altogether when the panel answered 0; modes 17
        // and 100 still call it with show off.
        if (mode != 113 || shown) distance_block(1, shown);
        return 1;
    }
    case 101: {
        mode_picture(mode, 96, 45, true, 2, int(ru32(RF_FAULTY_WIRE)));
        const float ml = rfloat(RF_ML);
        // The ratio is the reading in thousandths: 437 gives 0.4370. A missing reading must stay
        // without a value, so it is not scaled and lx_line prints the error text.
        lx_line(255, 130, has_value(ml) ? ml * 0.001f : NO_VALUE);
        potentiometer(70, 98, MlTXT, ml);
        // The wire marked faulty is named first, as the one with the larger capacitance: 0 shows a
        // before b, anything else b before a.
        const bool swap = ru32(RF_FAULTY_WIRE) != 0;
        set_cursor(260, 167);
        draw_text_right(swap ? CbETXT : CaETXT);
        set_cursor(260, 167);
        draw_string(">");
        draw_text(swap ? CaETXT : CbETXT);
        const float u = rfloat(RF_UNBALANCE);
        if (has_value(u)) {
            label_equals(270, 179, UNBALTXT);
            draw_formatted("%.2f%%", double(u));
        }
        return 1;
    }
    case 104: {
        set_cursor(15, 160);
        draw_text(CALOFTLTXT);
        mode_picture(mode, 40, 50, true, 2, 0);
        // The lead resistances come from g_leads, not from the result blocks.
        const struct { int32_t y; TextId label; float v; } leads[] = {
            {168, RaTXT, g_leads.la}, {180, RbTXT, g_leads.lb}, {192, ReTXT, g_leads.le}};
        for (const auto& l : leads) {
            label_equals(240, l.y, l.label);
            value_with_unit(l.v, OMEGATXT);
        }
        return 1;
    }
    case 106: {
        mode_picture(mode, -1, -1, true, 2, 0);
        loop_panel();
        const float re = rfloat(RF_RE);
        if (has_value(re)) {
            label_equals(250, 179, RETXT);
            const float l = length_km_factor();
            if (has_value(l))
                resistance_with_limits(re * 1000 / l, OHMPROKMTXT, 1000 / l, 1e8f / l, 4);
            else
                resistance_with_limits(re, OMEGATXT, 1, 10000, 4);
        }
        distance_block(0, 1);
        return 1;
    }
    case 107: {
        mode_picture(mode, -1, -1, true, 2, 0);
        // When the loop panel answers 0 the difference and its fraction are left out as well,
        // because the percentage is taken from Rl.
        if (loop_panel()) {
            const float dr = step_value(0, 0);
            if (has_value(dr)) {
                label_equals(250, 179, DELTARTXT);
                resistance_with_limits(dr, OMEGATXT, 0.001f, 100000, 4);
                difference_bar(222, 200, dr);
            }
        }
        return 1;
    }
    case 109:
    case 110: {
        const int sub = mode == 110 ? int(ru32(RF_FORM)) : 1;
        // The sub-form shifts the picture step: sub-form 2 gives step 4 and picture 278, sub-form
        // 3 gives step 5 and picture 279, and sub-form 1 gives step 3 and picture 265.
        mode_picture(mode, mode == 109 ? 0 : 16, mode == 109 ? 40 : 35, true, mode == 109 ? 3 : 2 + sub, 0);
        set_cursor(15, mode == 109 ? 50 : 40);
        draw_text(ru32(RF_SENSITIVITY) == SENS_SENSITIVE ? SENSITIVETXT : PROTECTEDTXT);
        // A sub-form outside 1 to 3 is drawn as form 1. The panel runs before the block and
        // decides whether the block shows anything.
        distance_block(mode == 109 ? 2 : 3, capacitance_panel(sub < 1 || sub > 3 ? 1 : sub));
        return 1;
    }
    case 111:
        mode_picture(mode, -1, -1, true, 2, 0);
        return capacitance_balance_display();
    case 114:
    case 116:
    case 118:
    case 119:
        repeated_statistics(ru32(RF_OVERDRIVE) != 0);
        distance_block(1, resistive_fault_panel());
        return 1;
    case 115:
        // Draws nothing but counts as drawn, so show_result carries on with the title, notes and
        // softkeys.
        return 1;
    case 117: {
        // The flag has the opposite sense to mode 101: here wire a, stored as 0, selects picture
        // 270 and wire b picture 271.
        mode_picture(mode, 96, 45, true, 2, ru32(RF_FAULTY_WIRE) == 0 ? 1 : 0);
        const float cae = rfloat(RF_CAE);
        const bool valid = has_value(cae) && cae > 5e-10f;
        if (valid) faulty_wire_line(290, 155);
        small_capacitance(167, Ca_ETXT, cae);
        small_capacitance(179, Cb_ETXT, rfloat(RF_CBE));
        if (valid) {
            label_equals(250, 191, LxLTXT);
            const float ratio = rfloat(RF_CRATIO);
            if (has_value(ratio)) draw_formatted("%.3f%%", double(ratio));
            distance_block(4, 1);
        }
        return 1;
    }
    default:
        break;
    }
    // Modes not handled above may have a page registered through set_result_page. Without one the
    // error text is drawn and the answer 0 sends show_result to its wait for ESC.
    if (ResultPage page = page_of(mode)) return page(form);
    (void)rl;
    centred(9, ERRORTXT);
    return 0;
}

// The values of the mode, then the remote-unit indicator over them when the
// run used the unit. The calibration uses no unit, and the pair condition page
// names it in a box of its own.
int draw_mode_values(int form) {
    const int drawn = mode_values(form);
    const int mode = result_mode();
    const ModePicture* p = picture_of(mode);
    // Tested after the values are drawn, so the indicator lies on top of them and never appears on
    // an error screen.
    if (drawn && p && ru32(RF_REMOTE_KIND) != 0 && mode != 104 && mode != 121)
        draw_remote_indicator(p, int(ru32(RF_REMOTE_KIND)));
    return drawn;
}

// ---- notes, softkeys, keys --------------------------------------------------------------

void notes_block() {
    const int mode = result_mode();
    if (ru32(RF_OVERDRIVE) && mode != 11) {
        // Modes 102 and 103 have their box centred lower down; the other modes have it at the left
        // edge.
        if (mode == 102 || mode == 103) {
            frame(110, 187, 100, 17, C_BLACK);
            centred(190, OVERDRIVENTXT);
        } else {
            frame(2, 121, 100, 17, C_BLACK);
            set_cursor(51, 124);
            draw_text_centred(OVERDRIVENTXT);
        }
    }
    if (mode == 121) return;
    // Compares the magnitude, so -6 V counts and exactly 5 V does not.
    const auto above5 = [](int field) {
        const float v = rfloat(field);
        return has_value(v) && std::fabs(v) > 5;
    };
    // In these modes voltages to earth are shown even without overdrive once one of them exceeds 5
    // V. The voltages between the wires are not tested, but voltage_panel draws them too when it
    // runs.
    const bool checked = (mode >= 105 && mode <= 114) || mode == 116 || mode == 117 || mode == 120;
    if (ru32(RF_OVERDRIVE) ||
        (checked && (above5(RF_DC_AE) || above5(RF_DC_BE) || above5(RF_AC_AE) || above5(RF_AC_BE))))
        voltage_panel();
    const float vae = rfloat(RF_VAE), vbe = rfloat(RF_VBE);
    if (has_value(vae)) {
        // Rows 202 and 214 are the ones edit_length takes care not to erase.
        label_equals(150, 202, Va_ETXT);
        volts_with_limits(vae, 0.0f, 500.0f, 1);
    }
    if (has_value(vbe)) {
        label_equals(150, 214, Vb_ETXT);
        volts_with_limits(vbe, 0.0f, 500.0f, 1);
    }
}

// Sets the key flags first and labels the bar from them, so labels and accepted keys agree. It
// runs again at every redraw because entering a length or applying a cable changes the choice.
void choose_softkeys(int form) {
    s_screen.temp_key = s_screen.length_key = s_screen.library_key = false;
    const int mode = result_mode();
    if (form == FORM_VIEW) {
        const uint32_t cm = xu32(XF_CABLE_MODE);
        // A stored result offers the library key just for a multi-section or loaded cable, as
        // there is nothing else to display.
        s_screen.library_key = cm == 1 || cm == 2;
    } else {
        switch (mode) {
        case 109: case 117:
            s_screen.length_key = s_screen.library_key = true;
            break;
        case 14: case 106: case 108: case 110:
            s_screen.length_key = true;
            break;
        case 11: case 13: case 101: case 102: case 103: case 104: case 107: case 111: case 121:
            break;
        default:
            // The temperature is offered while no length is known; once one is entered the key
            // disappears at the next redraw.
            s_screen.temp_key = !has_value(rfloat(RF_LENGTH));
            s_screen.length_key = s_screen.library_key = true;
            break;
        }
        // A cable applied as sections or as loaded takes away the single length entry, whatever
        // the mode allowed above.
        if (cable_mode() != CABLE_SINGLE) s_screen.length_key = false;
    }
    clear_softkey_bar();
    if (form != FORM_VIEW) softkey_label_id(1, SAVETXT);
    if (s_screen.temp_key) softkey_label_id(4, TEMPTXT);
    if (s_screen.length_key) softkey_label_id(5, LENGTHTXT);
    if (s_screen.library_key) softkey_label_id(6, CLIBRTXT);
}

// C.LIBR.: the cable of a stored result, or the library after a measurement.
void open_cable_library(int form, int mode) {
    if (form == FORM_VIEW) {
        // The result's own copy, never the applied cable.
        uint32_t words[CABLE_RECORD_WORDS];
        if (xu32(XF_CABLE_MODE) == CABLE_MULTI) {
            CableSection table[CABLE_SECTIONS] = {};
            for (int i = 0; i < CABLE_SECTIONS; ++i) {
                ext_read(XF_SECTIONS + i * XF_SECTION_BYTES, words, sizeof words);
                unpack_section(words, table[i]);
            }
            show_sections(table);
        } else {
            // The key exists in this form for cable modes 1 and 2 only, so what is not
            // multi-section here is a loaded cable.
            LoadedCableRecord record{};
            ext_read(XF_LOADED, words, sizeof words);
            unpack_loaded_cable(words, record);
            show_loaded_cable(record);
        }
        return;
    }
    cable_library(resistive_fault_mode(mode) ? LIBRARY_FULL : LIBRARY_SHORT);
    // The library may have applied another cable. Copying it at once makes the following redraw,
    // and a save, use the same cable.
    copy_cable_into_result();
}

void edit_length() {
    const bool voltages = has_value(rfloat(RF_VAE)) || has_value(rfloat(RF_VBE));
    // With fault source voltages on screen the cleared area ends at y 200, just above their first
    // row at 202. Otherwise it reaches down to y 212.
    fill_rect(90, 143, 120, voltages ? 58 : 70, C_BACKGROUND);
    set_cursor(120, 143);
    draw_text(LENGTHTXT);
    set_cursor(g_scr.cursor_x + 2, 143);
    draw_string("=");
    set_cursor(171, 155);
    draw_text(MTXT);
    const float l = rfloat(RF_LENGTH);
    // The editor works in whole metres, so a fraction is cut off: 1250.7 starts as 1250. Without a
    // length it starts empty.
    const int32_t start = has_value(l) ? int32_t(l) : NO_VALUE32;
    const int32_t v = edit_long(start, 0, 1, 32000, 126, 155);
    // An emptied entry becomes "no value" again, which switches the panels back from values per km
    // to absolute ones.
    set_rfloat(RF_LENGTH, v == NO_VALUE32 ? NO_VALUE : float(v));
}

// The question before an unsaved result is left: true to leave.
bool save_warning() {
    for (;;) {
        clear_screen();
        clear_softkey_bar();
        softkey_label_id(2, YESTXT);
        softkey_label_id(5, NOTXT);
        centred(100, UNSAVEDRESLOSTTXT);
        centred(115, CONTINUEQMTXT);
        for (;;) {
            const int key = read_key();
            // The power key counts as yes, so the question cannot hold up switching off. Keys
            // other than these three are ignored.
            if (key == KEY_F2 || key == KEY_POWER) return true;
            if (key == KEY_F5) return false;
        }
    }
}

void draw_result(int form) {
    if (form != FORM_REDRAW) clear_screen();
    const int mode = result_mode();
    // The warning is shown once per result; overdrive_box_shown keeps it from returning at each
    // redraw. After the delay the screen is cleared again so that the values start on an empty
    // one.
    if (!s_screen.overdrive_box_shown && form != FORM_REDRAW && ru32(RF_OVERDRIVE) && mode != 11 &&
        mode != 102 && mode != 103) {
        s_screen.overdrive_box_shown = true;
        frame(30, 98, 260, 30, C_BLACK);
        centred(100, DISTVOLTAGETXT);
        centred(115, MAYBEINACCURATETXT);
        delay(2000);
        clear_screen();
    }
}

}  // namespace

// ---- public ----------------------------------------------------------------------------------

void mode_picture(int code, int32_t x, int32_t y, bool keep_screen, int step, int flag) {
    if (!keep_screen) clear_screen();
    title_of(code);
    const ModePicture* p = picture_of(code);
    if (!p) return;
    if (x < 0) x = p->x;
    if (y < 0) y = p->y;
    uint32_t pic = p->picture;
    switch (code) {
    case 15: case 112:
        pic = flag ? 256 : 255;
        break;
    case 101: case 117:
        pic = flag ? 270 : 271;
        break;
    case 14: case 108:
        pic = step == 4 ? 264 : 263;
        break;
    case 110:
        pic = step == 4 ? 278 : step == 5 ? 279 : 265;
        break;
    default:
        break;
    }
    // Step 1 of mode 113 still shows picture 247 whole; from the next step on, and on the result
    // screen, the potentiometer box is removed.
    if (code == 113 && step != 1)
        kupfmuller_active_picture();
    else
        draw_picture(pic, x, y);
    if (p->overlay) draw_picture(p->overlay, x + p->ox, y + p->oy);
    if (p->label) {
        frame_label(p->lx, p->ly, p->label);
    }
    if (step == 1) {
        if (g_run.remote_used && slave_kind() != REMOTE_NONE) {
            // The unit over the far end is preferred here, the reverse of draw_remote_indicator,
            // because a start screen has no values it could cover.
            if (p->unit)
                draw_far_end_unit(p, x, y, slave_kind());
            else if (p->ix)
                draw_indicator_picture(p, slave_kind());
        }
        step1_prompt(code);
    }
}

// Draws the unit over a picture already on screen. It uses the table position, so it fits a
// picture drawn at its default place.
void far_end_unit(int code) {
    const ModePicture* p = picture_of(code);
    if (p && g_run.remote_used && slave_kind() != REMOTE_NONE) draw_far_end_unit(p, p->x, p->y, slave_kind());
}

void step1_prompt(int code) {
    const bool remote = g_run.remote_used && slave_kind() != REMOTE_NONE;
    if (far_end_open(code)) {
        // In the capacitance modes a remote unit replaces the request to open the far end by hand
        // with the prompt to join the unit.
        if (remote && capacitance_mode(code)) {
            framed_lines(JOINCLOSER175TXT, 175);
        } else {
            centred(175, OPENTHEFAREND1TXT);
            centred(187, OPENTHEFAREND12TXT);
        }
    } else {
        framed_lines(remote ? JOINCLOSERTXT : JOINABTXT, 175);
    }
    centred(214, code == 112 || code == 113 ? CONTINUEWITHSTARTTXT : STARTTHEMEASTXT);
}

// Registering a mode again replaces its page, and a null page frees the slot. When all four slots
// are taken by other modes the call has no effect.
void set_result_page(int mode, ResultPage page) {
    for (PageRoute& r : s_pages)
        if (r.page && r.mode == mode) {
            r.page = page;
            return;
        }
    for (PageRoute& r : s_pages)
        if (!r.page) {
            r = PageRoute{mode, page};
            return;
        }
}

// Leaves out each line whose value is missing. The answer is that of the Rl line, or 1 without Rl,
// and callers hand it to the distance block as its show flag.
int resistive_fault_panel() {
    const float rl = rfloat(RF_RL), rx = rfloat(RF_RX), ra = rfloat(RF_RA), rb = rfloat(RF_RB);
    int shown = 1;
    if (has_value(rl)) {
        label_equals(250, 142, RlTXT);
        shown = resistance_with_limits(rl, OMEGATXT, 1, 10000, 4);
    }
    if (has_value(rx)) {
        label_equals(250, 154, RxTXT);
        resistance_with_limits(rx, OMEGATXT, 1, 10000, 4);
        const int mode = result_mode();
        // Wire b is used in modes 16 and 120 alone; the other modes take the resistance in RF_RA
        // even when the faulty wire is b.
        const bool wire_b = ru32(RF_FAULTY_WIRE) && (mode == 16 || mode == 120);
        const float wire = wire_b ? rb : ra;
        if (has_value(wire)) {
            label_equals(250, 166, RyTXT);
            // The rest of the wire beyond the fault: with a wire of 50 Ohm and 20 Ohm to the fault
            // it shows 30. When measurement error makes the part larger than the whole, 0 is
            // shown, not a negative resistance.
            resistance_with_limits(wire >= rx ? wire - rx : 0.0f, OMEGATXT, 1, 10000, 4);
        }
    }
    if (has_value(ra)) {
        label_equals(250, 178, RaTXT);
        resistance_with_limits(ra, OMEGATXT, 1, 10000, 4);
    }
    if (has_value(rb)) {
        label_equals(250, 190, RbTXT);
        resistance_with_limits(rb, OMEGATXT, 1, 10000, 4);
    }
    const float fae = rfloat(RF_FAE), fbe = rfloat(RF_FBE);
    if (has_value(fae)) {
        label_equals(250, 202, FaETXT);
        value_with_limits(fae, OMEGATXT, 1, 1e8f, 2);
    }
    if (has_value(fbe)) {
        label_equals(250, 214, FbETXT);
        value_with_limits(fbe, OMEGATXT, 1, 1e8f, 2);
    }
    return shown;
}

// FORM_MEASURED evaluates a new result and then runs the screen, FORM_VIEW runs it for a stored
// one, and FORM_REDRAW draws the values once and returns without reading keys. From the key loop
// START answers 27 and the other ways out answer 1; 0 means an error screen, or mode 11 after a
// measurement.
int show_result(int form) {
    const int mode = result_mode();
    // Results with an older format word are shown without a special cable. This changes the copy
    // in memory, not the stored result.
    if (form == FORM_VIEW && xu32(XF_FORMAT) < 2) set_xu32(XF_CABLE_MODE, 0);
    // A stored result keeps the cable it was saved with; the copy would overwrite it with the one
    // applied now.
    if (form != FORM_VIEW) copy_cable_into_result();
    if (form == FORM_MEASURED) {
        if (mode == 106) {
            set_rfloat(RF_RL, 237.6f);
            set_rfloat(RF_RA, 118.7f);
            set_rfloat(RF_RB, 118.9f);
            set_rfloat(RF_RE, 17.8f);
        } else if (mode == 107) {
            set_rfloat(RF_RL, 2001.0f);
            set_rfloat(RF_RA, 995.4f);
            set_rfloat(RF_RB, 1006.0f);
            set_rfloat(RF_DR, 1.0f);
            set_step_value(0, 0, 10.25f);
        }
        // Evaluation runs once per measurement, before the screen loop. Redraws after an edit work
        // with the fields it left and the new length or cable.
        evaluate_result();
        if (g_front.last_command != REMOTE_IDLE) frontend_remote_command(REMOTE_IDLE);
        s_screen = ResultScreen{form, false, false, false, false, false};
    } else if (form == FORM_VIEW) {
        s_screen = ResultScreen{form, false, false, false, false, false};
    }
    // Until the saved bit is set, fault source voltages beyond 150 V in either direction are
    // dropped: -160 loses its value, 150 stays. A stored result is shown as it was saved.
    if (!(ru32(RF_FLAGS) & 0x80000000u)) {
        for (int field : {RF_VAE, RF_VBE}) {
            const float v = rfloat(field);
            if (has_value(v) && std::fabs(v) > 150) set_rfloat(field, NO_VALUE);
        }
    }
    // The screen is not cleared, and title, notes and softkeys are left to the caller.
    if (form == FORM_REDRAW) {
        const int drawn = draw_mode_values(form);
        return mode == 11 || mode == 102 || mode == 103 ? 0 : drawn ? 1 : 0;
    }
    // Each pass draws the whole screen again, because an edit can change values, softkeys and
    // distances at once. Dialogs also leave the screen overwritten.
    for (;;) {
        draw_result(form);
        const int drawn = draw_mode_values(form);
        // With nothing valid to show there is nothing to save or edit, so just ESC and the power
        // key are accepted.
        if (!drawn) {
            for (;;) {
                const int key = read_key();
                if (key == KEY_ESC || key == KEY_POWER) return 0;
            }
        }
        // Mode 11 returns as soon as its values and the save label are drawn; the keys are not
        // read here.
        if (mode == 11 && form != FORM_VIEW) {
            clear_softkey_bar();
            softkey_label_id(1, SAVETXT);
            return 0;
        }
        const ModePicture* p = picture_of(mode);
        // These three modes get their title from mode_picture alone. Others, such as 17, 100 and
        // 113, draw their pictures directly and depend on the title drawn here.
        const bool own_title = mode == 14 || mode == 108 || mode == 109;
        if (!own_title || !p) title_of(mode);
        notes_block();
        choose_softkeys(form);
        bool redraw = false;
        while (!redraw) {
            const int key = read_key();
            switch (key) {
            case KEY_POWER:
                return 1;
            case KEY_HELP:
                if (const TextId help = bridge_mode_help(mode)) {
                    show_information(bridge_mode_title(mode), help);
                    redraw = true;
                }
                break;
            case KEY_F1:
                if (form != FORM_VIEW) {
                    // A cancelled name entry answers 0, so the result still counts as unsaved and
                    // the question on leaving remains. The save dialog has used the screen, hence
                    // the redraw either way.
                    if (save_bridge_result(false)) s_screen.saved = true;
                    redraw = true;
                }
                break;
            case KEY_F4:
                if (s_screen.temp_key) {
                    // Edits a parameter, not a field of the result; the redraw lets the values be
                    // drawn with the new setting.
                    edit_value_id(CABLETEMPERATURETXT, 150, 167, KEY_ENTER);
                    redraw = true;
                }
                break;
            case KEY_F5:
                if (s_screen.length_key) {
                    edit_length();
                    redraw = true;
                }
                break;
            case KEY_F6:
                if (s_screen.library_key) {
                    open_cable_library(form, mode);
                    redraw = true;
                }
                break;
            case KEY_START:
            case KEY_ESC:
                if (form == FORM_VIEW) {
                    // A stored result is left by ESC without a question, and START does nothing
                    // there.
                    if (key == KEY_ESC) return 1;
                    break;
                }
                // The tests run in this order, so the question appears only for an unsaved result
                // with the warning parameter on. Answering no falls through to the redraw, which
                // restores the screen the question covered.
                if (s_screen.saved || !param_value(SAVEWARNINGTXT) || save_warning())
                    return key == KEY_START ? 27 : 1;
                redraw = true;
                break;
            default:
                break;
            }
            // Checked after each key, so a request to switch off ends the screen whatever the key
            // did.
            if (power_state() == POWER_OFF_REQUESTED) return 1;
        }
        if (form == FORM_REDRAW) form = FORM_MEASURED;
    }
}

// Answers 2 when the blocks were written. A trial writes everything and deletes it again, which
// shows whether the result would fit.
int save_bridge_result(bool trial) {
    param_set_value(MEASMODETXT, bridge_measmode(result_mode()));
    const uint32_t flags = ru32(RF_FLAGS);
    // The saved bit must be set before the packets are built so that the stored copy carries it.
    // After a trial or a failed save the old flags come back, since the result in memory is still
    // unsaved.
    set_ru32(RF_FLAGS, flags | 0x80000000u);
    const int saved = save_blocks(trial);
    if (saved != 2 || trial) set_ru32(RF_FLAGS, flags);
    return saved;
}

namespace {

int save_blocks(bool trial) {
    if (!trial) {
        clear_screen();
        centred(9, RESSAVETXT);
        param_print_name_id(RESULTNAMETXT, 10, 30);
        // Leaving the name without a change cancels the save before anything is begun in the
        // result memory.
        if (!(edit_value_id(RESULTNAMETXT, 170, 30, KEY_ENTER) & EDIT_CHANGED)) return 0;
    }
    const int begun = begin_result(trial ? 1 : 0);
    // Any answer but 2 means no result was opened, so nothing has to be deleted, and the answer
    // goes to the caller as it is.
    if (begun != 2) return begun;
    uint16_t packet[PACKET_WORDS];
    bool ok = true;
    // Builds one packet of type 18: the count, which includes the two header words, then the type
    // and the body. After the first failure nothing more is appended.
    const auto append = [&](const uint16_t* body, int words) {
        packet[0] = uint16_t(words + 2);
        packet[1] = 18;
        std::memcpy(packet + 2, body, size_t(words) * 2);
        if (ok && !append_packet(packet)) ok = false;
    };
    append(g_result.block, RESULT_BLOCK_WORDS);
    // The 1616 extension words go out as packets of 500, 500, 500 and 116, so the buffer must hold
    // 502 words. The result block has to come first, because load_bridge_blocks tells the packets
    // apart by their order alone.
    for (int at = 0; at < EXTENSION_WORDS; at += 500)
        append(g_result.ext + at, EXTENSION_WORDS - at < 500 ? EXTENSION_WORDS - at : 500);
    if (ok) {
        if (trial)
            delete_current(0);
        else
            set_current_stored();
        return 2;
    }
    // A partly written result is removed, otherwise it would stay behind as an incomplete one. A
    // trial then asks whether to go on and answers 1 for yes and 0 for no.
    delete_current(0);
    if (!trial) {
        show_information(RESMEMFULLTXT, RESMEMFULLHELP1);
        return 0;
    }
    return ask_yes_no(RESMEMFULLTXT, RESMEMFULLHELP2) ? 1 : 0;
}

}  // namespace

// The reverse of save_blocks: the first packet of type 18 fills the result block, and the
// following ones are joined into the extension in the order they are met. Words that the stored
// result does not have keep their previous content, so the caller clears the result first.
void load_bridge_blocks() {
    uint16_t packet[PACKET_WORDS];
    int ext_at = 0;
    bool first = true;
    for (int32_t at = data_start(); at < current_end(); at = next_packet_address(at)) {
        const int words = read_packet(packet, at);
        // Packets of other types are skipped; a read of fewer than two words has no header and
        // ends the search.
        if (words < 2 || packet_type(packet) != 18) {
            if (words < 2) break;
            continue;
        }
        // Takes the smaller of the count in the header and the words really read, less the two
        // header words: 502 gives a body of 500.
        const int body = (packet[0] < words ? packet[0] : words) - 2;
        if (first) {
            std::memcpy(g_result.block, packet + 2, size_t(body < RESULT_BLOCK_WORDS ? body : RESULT_BLOCK_WORDS) * 2);
            first = false;
            continue;
        }
        // Limits the copy to what the extension can still take. After three packets of 500 words,
        // 116 are left, and a surplus is dropped.
        const int room = EXTENSION_WORDS - ext_at;
        const int n = body < room ? body : room;
        if (n > 0) {
            std::memcpy(g_result.ext + ext_at, packet + 2, size_t(n) * 2);
            ext_at += n;
        }
    }
}

// The order matters: clearing gives defined values to words the stored result lacks, and the mode
// is known only once the blocks are loaded. The answer is 2 whatever key ended the screen.
int bridge_stored_result_screen() {
    clear_bridge_result();
    load_bridge_blocks();
    g_run.mode = result_mode();
    show_result(FORM_VIEW);
    return 2;
}

// Resets the screen state alone; pages registered with set_result_page stay.
void bridge_screens_program_reset() { s_screen = ResultScreen{}; }

}  // namespace vx
