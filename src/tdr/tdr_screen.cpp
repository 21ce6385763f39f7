// The reflectometer's trace screen: layout, the simulated acquisition and
// automatic search, the curves and the overview box, in-place fields and the
// key loop.
#include "tdr/tdr_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "params/editors.h"
#include "params/params.h"
#include "results/memory.h"
#include "tdr/tdr_internal.h"
#include "tdr/tdr_settings.h"
#include "text/dialogs.h"

namespace vx {

// State shared with the cursor, store and recall routines. The flags combine: measuring with valid
// off means a trace is still being gathered, valid with measuring off means a finished trace that
// may be saved, and recalled without valid is dropped at the next draw_screen.
TdrScreenState g_tdr;

namespace {

// The store and recall keys: the digit keys 1 and 2 on this screen.
constexpr int KEY_STORE = 82, KEY_RECALL = 83;

// The trace area covers rows 33 to 161, between the rules at rows 32 and 162. Zero lies in its
// middle, so a curve limited to 63 rows either way stays on rows 34 to 160.
constexpr int32_t AREA_TOP = 33, AREA_H = 129, ZERO_Y = 97;
// The width is the 64 overview points plus a frame column at each side. The height of 33 leaves
// rows 180 to 210 inside the frame, which is 15 rows either side of row 195.
constexpr int32_t OVERVIEW_X = 6, OVERVIEW_Y = 179, OVERVIEW_W = 66, OVERVIEW_H = 33;
constexpr int32_t OVERVIEW_ZERO_Y = 195;
// The last point, 63, reads sample 63 * 25 = 1575, so a trace buffer must hold at least 1576
// samples. Raising either number moves that reach.
constexpr int OVERVIEW_POINTS = 64, OVERVIEW_EVERY = 25;
constexpr int16_t ENVELOPE_LOW_RESET = 32767, ENVELOPE_HIGH_RESET = -32767;
constexpr int32_t DEMO_OFFSET = 11100;
constexpr int FIELD_H = 11;
// MAX and its value one row below the cable line's y 20, clear of the found
// index's highlight above them (rows 9..19).
constexpr int32_t MAX_Y = 21;

// The eight bits fill the uint8_t that ModeRules keeps them in; another rule needs a wider type in
// both places.
enum ModeRule : uint8_t {
    R_ENVELOPE = 1, R_LOCKED = 2, R_CHOOSER = 4, R_FIXED = 8, R_OVERLAY = 16, R_DIFFERENCE = 32, R_AUTO = 64,
    R_PAIR2 = 128
};
struct ModeRules {
    uint32_t mode;
    uint8_t rules;
};
// A mode missing from this table has no rules at all. The search stops at the first match, so a
// mode needs one row holding its full set of bits. TDRL1ANDL2TXT has no row because the code tests
// for it by name.
constexpr ModeRules MODE_RULES[] = {
    {TDRL1LONGTIMETXT, R_ENVELOPE | R_LOCKED},
    {TDRL2LONGTIMETXT, R_ENVELOPE | R_LOCKED | R_PAIR2},
    {TDRLONGTIMETXT, R_ENVELOPE},
    {TDRL1ANDMEMTXT, R_CHOOSER | R_FIXED | R_OVERLAY},
    {TDRL1MINUSMEMTXT, R_CHOOSER | R_FIXED | R_DIFFERENCE},
    {TDRCABANDMEMTXT, R_CHOOSER | R_OVERLAY},
    {TDRCABMINUSMEMTXT, R_CHOOSER},
    {TDRL1AUTOTXT, R_AUTO},
    {TDRXTALKAUTOTXT, R_AUTO},
    {TDRL2TXT, R_PAIR2},
};

bool mode_has(int rule) {
    const uint32_t mode = param_value(TDRMODETXT);
    for (const ModeRules& m : MODE_RULES)
        if (m.mode == mode) return (m.rules & rule) != 0;
    return false;
}

uint32_t mode() { return param_value(TDRMODETXT); }

// The two-pair mode shows its second curve only once valid is set, since before that the second
// buffer may not hold this run's trace. The modes with R_OVERLAY show theirs even before a live
// trace exists.
bool overlay() { return mode_has(R_OVERLAY) || (mode() == TDRL1ANDL2TXT && g_tdr.valid); }

// Not in the recalled view, and not locked by a running LONG TIME test.
bool free_to_change() { return !g_tdr.recalled && !(tdr_locked_mode() && g_tdr.measuring); }

bool envelope_measuring() { return tdr_envelope_mode() && g_tdr.measuring; }

// SMOOTH, GAIN and PULSE may be selected.
bool settings_selectable() {
    // In the automatic modes the search sets these values, so they open for stepping only while
    // the measurement that follows it is running.
    return free_to_change() && !tdr_fixed_mode() && (g_tdr.measuring || !tdr_auto_mode());
}

// Range, gain, pulse and smoothing are shown.
bool settings_shown() { return g_tdr.valid || g_tdr.measuring || !tdr_auto_mode(); }

// Needs lo <= hi; with the limits swapped, a value below lo would still answer lo.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// ---- curves -------------------------------------------------------------------

// A curve is a vertical stroke a column from the previous point to this
// one, all its columns drawn at once.
void draw_curve(const int16_t* buffer, int colour, int32_t offset) {
    const TdrView& v = g_tdr_view;
    int32_t top[SCREEN_W], bottom[SCREEN_W];
    int32_t previous = 0, c = 0;
    for (; c < SCREEN_W; ++c) {
        // One column stands for step samples. With window 100 and step 5, column 10 shows sample
        // 150. The loop ends at the first column outside the trace, and c is then the number of
        // columns handed to the LCD.
        const int32_t i = v.window + c * v.step;
        if (i < 0 || i >= TDR_SAMPLES) break;
        // A sample of 10240 gives 10240 >> 9 = 20 and so row 97 - 20 = 77. The offset is added
        // before the limit, so a shifted curve flattens at the edge of the area instead of leaving
        // it.
        const int32_t y = ZERO_Y - clamp((buffer[i] >> 9) + offset, -63, 63);
        const int32_t from = c == 0 ? y : previous;
        top[c] = std::min(from, y);
        bottom[c] = std::max(from, y);
        previous = y;
    }
    lcd_columns(0, top, bottom, c, colour, 0);
}

void draw_overview_curve(const int16_t* buffer, int colour) {
    if (!g_tdr.overview) return;
    int32_t top[OVERVIEW_POINTS], bottom[OVERVIEW_POINTS];
    int32_t previous = 0;
    for (int p = 0; p < OVERVIEW_POINTS; ++p) {
        // The shift is two bits more than in draw_curve because the box has about a quarter of the
        // height: 10240 >> 11 = 5 gives row 190. The most negative sample gives -16, which the
        // limit keeps off the frame.
        const int32_t y = OVERVIEW_ZERO_Y - clamp(buffer[p * OVERVIEW_EVERY] >> 11, -15, 15);
        const int32_t from = p == 0 ? y : previous;
        top[p] = std::min(from, y);
        bottom[p] = std::max(from, y);
        previous = y;
    }
    lcd_columns(OVERVIEW_X + 1, top, bottom, OVERVIEW_POINTS, colour, 0);
}

void draw_overview_frame() {
    if (!g_tdr.overview) return;
    const TdrView& v = g_tdr_view;
    frame(OVERVIEW_X, OVERVIEW_Y, OVERVIEW_W, OVERVIEW_H, C_BLACK);
    const int32_t first = v.window / OVERVIEW_EVERY;
    // At step 5 the window spans the whole box, 64 points. At step 1 it is 64 / 5 = 12.8, cut to
    // 12, so a window starting at sample 500 marks the points 20 to 31.
    const int32_t width = int32_t(OVERVIEW_POINTS / (5.0 / v.step));
    // The points of the zoom window on the background, the others grey.
    const int32_t in_from = std::clamp(first, 0, OVERVIEW_POINTS);
    // The lower limit is in_from, so the middle part can become empty but never negative, and the
    // three parts together still cover the 64 points.
    const int32_t in_to = std::clamp(first + width, in_from, OVERVIEW_POINTS);
    const struct {
        int32_t from, to;
        int colour;
    } parts[] = {{0, in_from, C_LIGHTGREY}, {in_from, in_to, C_BACKGROUND}, {in_to, OVERVIEW_POINTS, C_LIGHTGREY}};
    for (const auto& part : parts)
        if (part.from < part.to)
            lcd_fill_rect(OVERVIEW_X + 1 + part.from, OVERVIEW_Y + 1, OVERVIEW_X + part.to, OVERVIEW_Y + OVERVIEW_H - 2,
                          part.colour, 0);
}

void clear_trace_area() { fill_rect(0, AREA_TOP, SCREEN_W, AREA_H, C_WHITE); }

// ---- layout -------------------------------------------------------------------

void draw_coloured_text(TextId id, int colour) {
    g_scr.fg = colour;
    draw_text(id);
    normal_colours();
}

void draw_mode_line() {
    set_cursor(5, 9);
    draw_text(TDRMODETXT);
    draw_string(": ");
    // The modes that show two curves get their name drawn in two parts, so that the second part
    // has the brown of the second curve. The other modes print as one text.
    switch (mode()) {
    case TDRL1ANDMEMTXT:
        draw_text(L1ANDTXT);
        draw_coloured_text(MEMTXT, C_BROWN);
        break;
    case TDRL1ANDL2TXT:
        draw_text(L1ANDTXT);
        draw_coloured_text(L2TXT, C_BROWN);
        break;
    case TDRCABANDMEMTXT:
        draw_text(CABANDTXT);
        draw_coloured_text(MEMTXT, C_BROWN);
        break;
    default:
        draw_text(TextId(mode()));
        break;
    }
    if (g_tdr.recalled || tdr_chooser_mode()) {
        draw_string("  ");
        draw_coloured_text(NAMETXT, mode_has(R_OVERLAY) ? C_BROWN : C_BLACK);
        draw_string(": ");
        // The name is printed with its maximum length as the limit, so a name that fills its field
        // needs no closing zero.
        const ParamRecord* name = param_record(RESULTNAMETXT);
        if (name && name->data && name->max > 0)
            draw_formatted("%.*s", int(name->max), static_cast<const char*>(name->data));
    }
}

// Kept apart from the label so that redraw_selected_value can repaint just the number. The index
// counts from 0 and is shown from 1: index 0 of two entries reads "1/2".
void draw_found_value() {
    set_cursor(276, 9);
    draw_formatted("%d/%d", g_tdr.found_index + 1, g_tdr.found_count);
}

void draw_found_index() {
    if (g_tdr.found_count == 0) return;
    set_cursor(264, 9);
    draw_text_right(FOUNDTXT);
    set_cursor(266, 9);
    draw_string(":");
    draw_found_value();
}

bool max_distance_shown() { return tdr_auto_mode() && (!g_tdr.valid || g_tdr.measuring); }

// "CABLE: name  diameter". While MAX stands at its right the name is cut so
// that the line ends clear of it.
void draw_cable_line() {
    set_cursor(5, 20);
    draw_text(CABLETXT);
    draw_string(": ");
    char name[TEXT_BUFFER] = {};
    const ParamRecord* r = param_record(CABLETYPETXT);
    if (r && r->data && r->max > 0)
        std::snprintf(name, sizeof name, "%.*s", int(r->max), static_cast<const char*>(r->data));
    const bool diameter = param_value(CABLEDIAMETERTXT) != FIXED_OFF;
    if (max_distance_shown()) {
        const ParamRecord* d = param_record(CABLEDIAMETERTXT);
        // The diameter is not drawn yet, so its room is estimated: two spaces, eight digits and
        // the unit text. A value wider than that could run into the MAX label.
        const int32_t tail = !diameter ? 0
                             : string_width("  ") + 8 * string_width("0") + (d && d->link ? text_width(TextId(d->link)) : 0);
        const int32_t limit = 252 - text_width(MAXDISTANCETXT) - 3;
        // Takes one character at a time off the end until the name and the estimated tail fit
        // before the limit. It ends with an empty name when even that does not fit.
        for (size_t n = std::strlen(name); n > 0 && g_scr.cursor_x + string_width(name) + tail > limit;) name[--n] = 0;
    }
    draw_string(name);
    if (diameter) {
        draw_string("  ");
        const int32_t x = g_scr.cursor_x;
        draw_value_id(CABLEDIAMETERTXT, x, 20);
    }
}

void draw_max_distance() {
    if (!max_distance_shown()) return;
    set_cursor(252, MAX_Y);
    draw_text_right(MAXDISTANCETXT);
    draw_string(":");
    draw_value(param_find(MAXDISTANCETXT), 260, MAX_Y, true);
}

void draw_readout_labels() {
    set_cursor(204, 177);
    draw_coloured_text(TDRCURSORTXV, C_RED);
    set_cursor(204, 189);
    draw_coloured_text(TDRMARKERTXV, C_GREEN2);
    set_cursor(204, 201);
    draw_coloured_text(TDRCURMARTXV, C_BLACK);
}

void draw_pv_value() {
    const uint32_t pv = tdr_current_pv_param();
    draw_value(param_find(pv), 110, 203, false);
    const ParamRecord* r = param_record(pv);
    if (r && r->link) {
        set_cursor(130, 215);
        draw_text_centred(TextId(r->link));
    }
}

struct ValuePlace {
    uint32_t id;
    int16_t x, y, w;
};
// Smoothing and TDRIMPEDTXT share one place, so the two cannot be shown together. The width is
// also the area that highlight inverts, and the arrows stand in the 8 columns to its right.
constexpr ValuePlace FIELD_PLACES[] = {
    {FIELD_FOUND, 276, 9, 31},     {TDRRANGETXT, 160, 215, 50}, {TDRPULSETXT, 266, 215, 46},
    {TDRGAINTXT, 220, 215, 35},    {TDRZOOMTXT, 63, 215, 35},   {TDRSMOOTHTXT, 152, 187, 30},
    {TDRIMPEDTXT, 152, 187, 50},
};
// One place serves the eight velocity records, because a single one, named by
// tdr_current_pv_param, is shown at a time. place_of returns it without looking at the id, which
// is why that is 0.
constexpr ValuePlace PV_PLACE = {0, 110, 203, 40};

bool is_pv_record(uint32_t id) {
    switch (id) {
    case TDRPVFTXT: case TDRVOPTXT: case TDRPVTXT: case TDRPV2TXT:
    case TDRPVFLTXT: case TDRVOPLTXT: case TDRPVLTXT: case TDRPV2LTXT:
        return true;
    default:
        return false;
    }
}

const ValuePlace* place_of(uint32_t id) {
    if (is_pv_record(id)) return &PV_PLACE;
    for (const ValuePlace& p : FIELD_PLACES)
        if (p.id == id) return &p;
    return nullptr;
}

// Pass clear_first when the old value is still on the screen, or the new digits land on top of it.
// After clear_screen it is not needed. An id without a place is ignored.
void draw_setting_value(uint32_t id, bool clear_first) {
    const ValuePlace* p = place_of(id);
    if (!p) return;
    if (clear_first) fill_rect(p->x, p->y, p->w, FIELD_H, C_BACKGROUND);
    draw_value(param_find(id), p->x, p->y, false);
}

void draw_smoothing() {
    set_cursor(144, 187);
    draw_text_right(TDRSMOOTHTXT);
    draw_string(":");
    draw_setting_value(TDRSMOOTHTXT, false);
}

void draw_setting_values() {
    draw_setting_value(TDRZOOMTXT, false);
    if (!settings_shown()) return;
    draw_setting_value(TDRRANGETXT, false);
    draw_setting_value(TDRGAINTXT, false);
    draw_setting_value(TDRPULSETXT, false);
    draw_smoothing();
}

// Has to agree with the test under KEY_F1 in handle_key, otherwise the label would offer a key
// that does nothing or hide one that works.
bool save_offered() {
    return g_tdr.valid && !g_tdr.recalled && (!tdr_locked_mode() || !g_tdr.measuring) && !tdr_fixed_mode();
}

void update_save_softkey(bool force) {
    const bool offered = save_offered();
    // wait_key comes here on every pass, so the label is redrawn only when the offer changes.
    // draw_softkeys forces it, because after clear_screen save_shown no longer tells what is on
    // the display.
    if (!force && offered == g_tdr.save_shown) return;
    g_tdr.save_shown = offered;
    if (offered)
        softkey_label_id(1, SAVETXT);
    else
        clear_softkey(1);
}

void draw_softkeys() {
    softkey_label_id(2, ZOOMBUTTXT);
    softkey_label_id(3, uint16_t(param_value(TDRPVDIMTXT)));
    // The same condition under which KEY_F4 opens the MAX editor; otherwise that key selects the
    // range.
    const bool max_key = tdr_auto_mode() && !g_tdr.valid && !g_tdr.measuring;
    softkey_label_id(4, max_key ? MAXDISTANCETXT : RANGEBUTTXT);
    softkey_label_id(5, TDRGAINTXT);
    softkey_label_id(6, PULSEBUTTXT);
    update_save_softkey(true);
}

void draw_status() {
    fill_rect(100, 164, 120, FIELD_H, C_BACKGROUND);
    set_cursor(160, 164);
    draw_text_centred(g_tdr.recalled ? MEMTXT : g_tdr.measuring ? TDRMEASTXT : TDRREADYTXT);
}

// ---- fields -------------------------------------------------------------------

// Where a field's value stands in its range: up blocked at the first option
// (or the largest number), down at the last (or the smallest).
void field_ends(uint32_t id, bool* top, bool* bottom) {
    *top = *bottom = false;
    if (id == FIELD_FOUND) {
        *top = g_tdr.found_index <= 0;
        *bottom = g_tdr.found_index >= g_tdr.found_count - 1;
        return;
    }
    const ParamRecord* r = param_record(id);
    if (!r) return;
    if (param_type(*r) == PT_CHOICE) {
        // A value that is not in the list has a negative position and blocks both directions,
        // matching step_field, which refuses to step from it.
        const int pos = list_position(r->list, r->value);
        *top = pos <= 0;
        *bottom = pos < 0 || pos >= list_count(r->list) - 1;
    } else if (param_type(*r) == PT_FIXED) {
        // The limits are signed 16-bit numbers in the low halves of min and max, so the cast is
        // needed for negative ones.
        const int32_t v = fixed_value(*r);
        *top = v >= int16_t(r->max & 0xFFFF);
        *bottom = v <= int16_t(r->min & 0xFFFF);
    }
}

void draw_arrows(const ValuePlace& p, bool top, bool bottom) {
    // The widest row is 7 pixels, from centre - 3 to centre + 3. For a field at x 63 and width 35
    // that is 99 to 105, inside the columns 98 to 105 that highlight clears when the field is
    // left.
    const int32_t centre = p.x + p.w + 4;
    for (int row = 0; row < 4; ++row) {
        hline(centre - row, p.y + 1 + row, 2 * row + 1, top ? C_GREY : C_BLACK);
        hline(centre - row, p.y + 9 - row, 2 * row + 1, bottom ? C_GREY : C_BLACK);
    }
}

void highlight(uint32_t id, bool on) {
    const ValuePlace* p = place_of(id);
    if (!p) return;
    // Inverting is its own undoing, so on and off must alternate for a field. A second call with
    // the same state would turn the colours the wrong way round.
    invert_area(p->x, p->y, p->w, FIELD_H);
    if (on) {
        bool top, bottom;
        field_ends(id, &top, &bottom);
        draw_arrows(*p, top, bottom);
    } else {
        fill_rect(p->x + p->w, p->y, 8, FIELD_H, C_BACKGROUND);
    }
}

void select_field(uint32_t id) {
    // A running LONG TIME test locks every field.
    if (id && tdr_locked_mode() && g_tdr.measuring) return;
    // The order matters: the old field is turned back while selected still names it, and the new
    // one is inverted after the choice is final.
    if (g_tdr.selected) highlight(g_tdr.selected, false);
    // Selecting the field that is already selected leaves it, so pressing its key again closes it;
    // id 0 also deselects.
    g_tdr.selected = id == g_tdr.selected ? 0 : id;
    // While a found list exists, leaving a field falls back to the list. To end with nothing
    // selected, a caller must set found_count to 0 first, as start_stop and KEY_F1 do.
    if (g_tdr.selected == 0 && g_tdr.found_count > 0) g_tdr.selected = FIELD_FOUND;
    if (g_tdr.selected) highlight(g_tdr.selected, true);
}

void redraw_selected_value() {
    const uint32_t id = g_tdr.selected;
    const ValuePlace* p = place_of(id);
    if (!p) return;
    // The field remains selected, so its value is painted directly in the highlight colours. Drawn
    // in normal colours, it would come out inverted when highlight(id, false) later turns the area
    // over.
    fill_rect(p->x, p->y, p->w, FIELD_H, C_DARKBLUE);
    g_scr.fg = C_WHITE;
    g_scr.bg = C_DARKBLUE;
    if (id == FIELD_FOUND)
        draw_found_value();
    else
        draw_value(param_find(id), p->x, p->y, false);
    normal_colours();
    fill_rect(p->x + p->w, p->y, 8, FIELD_H, C_BACKGROUND);
    bool top, bottom;
    field_ends(id, &top, &bottom);
    draw_arrows(*p, top, bottom);
}

// UP goes towards the first option or a larger number, DOWN the other way.
int step_field(int key) {
    const uint32_t id = g_tdr.selected;
    const bool up = key == KEY_UP || key == KEY_UP_HELD;
    const bool held = key == KEY_UP_HELD || key == KEY_DOWN_HELD;
    if (id == FIELD_FOUND) {
        const int next = g_tdr.found_index + (up ? -1 : 1);
        // The list does not wrap round. The answer 0 means nothing changed, and handle_key then
        // skips field_changed and so keeps the current trace.
        if (next < 0 || next >= g_tdr.found_count) return 0;
        g_tdr.found_index = next;
        redraw_selected_value();
        return 1;
    }
    ParamRecord* r = param_record(id);
    if (!r) return 0;
    if (param_type(*r) == PT_CHOICE) {
        const int pos = list_position(r->list, r->value);
        const int next = pos + (up ? -1 : 1);
        if (pos < 0 || next < 0 || next >= list_count(r->list)) return 0;
        param_set_value(id, list_entry(r->list, next));
    } else if (param_type(*r) == PT_FIXED) {
        const int32_t v = fixed_value(*r);
        const int32_t lo = int16_t(r->min & 0xFFFF), hi = int16_t(r->max & 0xFFFF);
        // A held key moves by 10 and stops at the limit: with a maximum of 99, a held UP from 95
        // would reach 105 and is set to 99. At the limit itself next equals v and the step is
        // refused.
        const int32_t next = clamp(v + (up ? 1 : -1) * (held ? 10 : 1), lo, hi);
        if (next == v) return 0;
        param_set_value(id, uint32_t(next));
    } else {
        return 0;
    }
    // A new range starts without smoothing and zoom. The zoom step is worked out again after the
    // zoom was set to OFF, so that the view does not keep the old one.
    if (id == TDRRANGETXT) {
        param_set_value(TDRSMOOTHTXT, OFFTXT);
        param_set_value(TDRZOOMTXT, OFFTXT);
        tdr_zoom_step();
    }
    param_load(0);
    redraw_selected_value();
    return 1;
}

// Puts the view and the settings on the chosen reflection without drawing anything. Callers return
// NEXT_RESTART, so that draw_screen shows the new values and the marker, now at sample 0.
void apply_found_entry() {
    if (g_tdr.found_index < 0 || g_tdr.found_index >= g_tdr.found_count) return;
    const TdrFound& f = g_tdr.found[g_tdr.found_index];
    TdrView& v = g_tdr_view;
    v.marker = 0;
    v.marker_shown = false;
    v.cursor = clamp(f.cursor, 0, TDR_SAMPLES - 1);
    param_set_value(TDRRANGETXT, f.range);
    param_set_value(TDRPULSETXT, f.pulse);
    param_set_value(TDRGAINTXT, f.gain);
    param_set_value(TDRSMOOTHTXT, OFFTXT);
    param_set_value(TDRZOOMTXT, OFFTXT);
    param_load(0);
    tdr_zoom_step();
}

// ---- acquisition ------------------------------------------------------------

// The simulated search always finds the same two reflections.
int automatic_search() {
    constexpr TdrFound FOUND[] = {{205, M160TXT, NS30TXT, DB6TXT}, {1120, M640TXT, NS100TXT, DB12TXT}};
    g_tdr.found_count = 0;
    for (const TdrFound& f : FOUND) g_tdr.found[g_tdr.found_count++] = f;
    g_tdr.found_index = 0;
    delay(1000);
    return 0;
}

void acquisition_step() {
    // Pairs alternate, starting with the live buffer because tdr_screen sets pair_toggle to 0 and
    // the toggle comes first: 1 fills live, 0 fills second. The trace becomes valid on the 0, when
    // both are there.
    if (mode() == TDRL1ANDL2TXT) {
        g_tdr.pair_toggle ^= 1;
        if (g_tdr.pair_toggle)
            tdr_acquire(g_tdr_traces.live, false);
        else
            tdr_acquire(g_tdr_traces.second, true);
    } else {
        tdr_acquire(g_tdr_traces.live, false);
    }
    if (tdr_envelope_mode()) {
        // The return also leaves valid unset and draws nothing. With skip at 5, five steps pass
        // without effect and the sixth is the first to enter the envelopes and make the trace
        // valid.
        if (g_tdr.skip > 0) {
            --g_tdr.skip;
            return;
        }
        for (int i = 0; i < TDR_SAMPLES; ++i) {
            g_tdr_traces.minimum[i] = std::min(g_tdr_traces.minimum[i], g_tdr_traces.live[i]);
            g_tdr_traces.maximum[i] = std::max(g_tdr_traces.maximum[i], g_tdr_traces.live[i]);
        }
    }
    // The subtraction works in place, which is right only because live was acquired afresh in this
    // step; otherwise it would add up. The limit keeps the result in 16 bits: 20000 - (-20000) =
    // 40000 becomes 32767.
    if (mode_has(R_DIFFERENCE))
        for (int i = 0; i < TDR_SAMPLES; ++i)
            g_tdr_traces.live[i] = int16_t(clamp(g_tdr_traces.live[i] - g_tdr_traces.second[i], -32767, 32767));
    if (g_tdr.pair_toggle == 0) g_tdr.valid = true;
    tdr_draw_traces(0);
}

// Waits for a key, acquiring while it measures; the digit keys 1 and 2 are
// STORE and RECALL here.
int wait_key() {
    for (;;) {
        update_save_softkey(false);
        if (idle()) break;
        if (g_tdr.measuring) acquisition_step();
    }
    const int key = read_key();
    if (key == '1') return KEY_STORE;
    if (key == '2') return KEY_RECALL;
    return key;
}

// ---- the screen cycle ------------------------------------------------------

void draw_screen() {
    // Comes before the drawing, since the scale labels, the cursor lines and the overview depend
    // on the zoom step.
    tdr_zoom_step();
    if (!g_tdr.valid) g_tdr.recalled = false;
    clear_screen();
    // No real window has these values, so the next envelope drawing clears the trace area and
    // draws the envelopes afresh.
    g_tdr.env_window = g_tdr.env_step = g_tdr.env_n = -1;
    draw_mode_line();
    draw_found_index();
    draw_cable_line();
    draw_max_distance();
    hline(0, 32, SCREEN_W, C_BLACK);
    hline(0, 162, SCREEN_W, C_BLACK);
    draw_readout_labels();
    draw_pv_value();
    draw_setting_values();
    draw_softkeys();
    tdr_write_scale_labels();
    g_tdr_view.marker_shown = true;
    tdr_draw_lines();
    tdr_write_readouts();
    // Inverts what is already on the display, so it must follow the drawing of the values.
    if (g_tdr.selected) highlight(g_tdr.selected, true);
    g_tdr.overview = true;
    draw_status();
}

// NEXT_LOOP keeps the screen and redraws just the traces, NEXT_RESTART draws everything again, as
// is needed after a menu or dialog covered it, and NEXT_LEAVE ends tdr_screen.
enum Next { NEXT_LOOP, NEXT_RESTART, NEXT_LEAVE };

// Leaves valid as it is, so the last complete trace can still be saved or stored.
void stop_measuring() {
    g_tdr.measuring = false;
    tdr_meas_lamp(0);
}

Next start_stop() {
    select_field(0);
    // Stands for a plain start and remains so when the key stops a measurement, which asks
    // nothing. The value 1 means the user was asked, and the screen must then be drawn again
    // before going on.
    int trial = 2;
    if (!g_tdr.measuring) {
        trial = tdr_trial_save();
        if (trial == 0) return NEXT_RESTART;
    }
    g_tdr.measuring = !g_tdr.measuring;
    // Clearing valid makes tdr_screen reset the envelopes, the skip count and the pair order. A
    // stop leaves it set, so the trace stays on view.
    if (g_tdr.measuring) g_tdr.valid = false;
    if (g_tdr.measuring && tdr_auto_mode()) {
        select_field(0);
        clear_trace_area();
        // On the trace area's own white, with the status telling that it measures.
        g_scr.bg = C_WHITE;
        set_cursor(160, 90);
        draw_text_centred(AUTORANGETXT);
        normal_colours();
        draw_status();
        switch (automatic_search()) {
        case 0:
            // measuring stays on after a find, so the restarted screen goes on acquiring with the
            // settings of the first entry. select_field(0) then lands on the found list, ready for
            // UP and DOWN.
            apply_found_entry();
            select_field(0);
            break;
        case 1:
            show_information(TDRTXT, NOTFOUNDTXT);
            g_tdr.measuring = false;
            break;
        case 2:
            g_tdr.measuring = false;
            break;
        default:
            return NEXT_LEAVE;
        }
        return NEXT_RESTART;
    }
    // Reached when an automatic measurement is stopped. The list goes first, so that
    // select_field(0) really ends with no field selected.
    if (g_tdr.found_count > 0) {
        g_tdr.found_count = 0;
        select_field(0);
        return NEXT_RESTART;
    }
    if (trial == 1) return NEXT_RESTART;
    draw_status();
    return NEXT_LOOP;
}

// After a field changed, by field.
Next field_changed() {
    const uint32_t id = g_tdr.selected;
    if (id == FIELD_FOUND) {
        apply_found_entry();
        g_tdr.valid = false;
        return NEXT_RESTART;
    }
    if (is_pv_record(id)) {
        tdr_write_scale_labels();
        tdr_write_readouts();
        return NEXT_LOOP;
    }
    if (id == TDRZOOMTXT) {
        tdr_rezoom();
        return NEXT_LOOP;
    }
    if (id == TDRRANGETXT) {
        // step_field switched smoothing and zoom off, and the parameter load may have adjusted the
        // rest, so the neighbouring values are repainted too.
        for (uint32_t other : {TDRPULSETXT, TDRGAINTXT, TDRZOOMTXT, TDRSMOOTHTXT}) draw_setting_value(other, true);
        tdr_rezoom();
        tdr_write_readouts();
    }
    g_tdr.valid = false;
    // draw_screen is where the recalled flag goes once valid is off, so a recalled view needs the
    // restart.
    return g_tdr.recalled ? NEXT_RESTART : NEXT_LOOP;
}

Next recall_key() {
    stop_measuring();
    select_field(0);
    const int answer = tdr_recall_menu();
    // True while the screen still serves the stored trace it was opened for. Then a recall that
    // chooses nothing leaves the screen, while in a normal session it just redraws it.
    const bool viewed = g_tdr.entry_kind == 1 || g_tdr.entry_kind == 2;
    switch (answer) {
    case 1:
        g_tdr.recalled = g_tdr.valid = true;
        tdr_rezoom();
        break;
    case 2:
        g_tdr.valid = false;
        tdr_rezoom();
        break;
    case 3:
    case 4:
        // A new velocity or cable is of no use to a stored view or a mode that allows only
        // zooming, so the screen changes to the plain TDRL1TXT mode and waits for a new trace.
        if (viewed || mode_has(R_FIXED)) {
            param_set_value(TDRMODETXT, TDRL1TXT);
            param_load(0);
            g_tdr.valid = false;
        }
        break;
    default:
        if (viewed) return NEXT_LEAVE;
        break;
    }
    // From here on the screen counts as a normal session, so a later recall without a choice no
    // longer leaves it.
    g_tdr.entry_kind = 0;
    return NEXT_RESTART;
}

Next handle_key(int key) {
    switch (key) {
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_LEFT_HELD:
    case KEY_RIGHT_HELD: {
        const int32_t n = key == KEY_LEFT_HELD || key == KEY_RIGHT_HELD ? 10 : 1;
        const int32_t sign = key == KEY_LEFT || key == KEY_LEFT_HELD ? -1 : 1;
        // Moves by display columns, not samples: at step 5 a single press is 5 samples and a held
        // key 50.
        tdr_move_cursor(sign * n * g_tdr_view.step);
        return NEXT_LOOP;
    }
    case KEY_UP:
    case KEY_UP_HELD:
    case KEY_DOWN:
    case KEY_DOWN_HELD:
        if (g_tdr.selected) return step_field(key) ? field_changed() : NEXT_LOOP;
        // With no field selected, UP and DOWN shift the second curve. The limit of 126 is twice
        // 63, enough to bring a point from the bottom edge to the top: -63 + 126 = 63.
        g_tdr.vertical_offset = clamp(g_tdr.vertical_offset + (plain_arrow(key) == KEY_UP ? 1 : -1), -126, 126);
        tdr_draw_traces(0);
        return NEXT_LOOP;
    case KEY_ENTER:
        select_field(0);
        return NEXT_LOOP;
    case KEY_MARKER:
        tdr_set_marker();
        return NEXT_LOOP;
    case KEY_SMOOTH:
        if (settings_selectable()) select_field(TDRSMOOTHTXT);
        return NEXT_LOOP;
    case KEY_F1:
        if (!free_to_change() || !g_tdr.valid || tdr_fixed_mode()) return NEXT_LOOP;
        g_tdr.found_count = 0;
        select_field(0);
        stop_measuring();
        tdr_save_result();
        return NEXT_RESTART;
    case KEY_F2:
        // Needs no test of its own: zoom is open in recalled and fixed views, and select_field
        // refuses it during a locked measurement.
        select_field(TDRZOOMTXT);
        return NEXT_LOOP;
    case KEY_F3:
        if ((tdr_locked_mode() && g_tdr.measuring) || tdr_fixed_mode()) return NEXT_LOOP;
        // While measuring, the velocity is stepped in place so that the acquisition goes on; the
        // full velocity page opens only when it is stopped.
        if (g_tdr.measuring) {
            select_field(tdr_current_pv_param());
            return NEXT_LOOP;
        }
        tdr_meas_lamp(0);
        // The overview routines draw nothing while this is off, so a trace redraw cannot put the
        // box over the velocity page. draw_screen turns it on again.
        g_tdr.overview = false;
        tdr_pv_screen();
        return NEXT_RESTART;
    case KEY_F4:
        if (!free_to_change() || tdr_fixed_mode()) return NEXT_LOOP;
        if (g_tdr.measuring || !tdr_auto_mode()) {
            select_field(TDRRANGETXT);
        } else if (!g_tdr.valid) {
            edit_value_id(MAXDISTANCETXT, 260, MAX_Y, KEY_ENTER);
            return NEXT_RESTART;
        }
        return NEXT_LOOP;
    case KEY_F5:
        if (settings_selectable()) select_field(TDRGAINTXT);
        return NEXT_LOOP;
    case KEY_F6:
        if (settings_selectable()) select_field(TDRPULSETXT);
        return NEXT_LOOP;
    case KEY_START:
        return g_tdr.recalled ? NEXT_LOOP : start_stop();
    case KEY_ESC:
        // A LONG TIME measurement has to be stopped with START before ESC works, so one key press
        // cannot lose the gathered envelopes.
        return envelope_measuring() ? NEXT_LOOP : NEXT_LEAVE;
    case KEY_POWER:
        // Power-off unwinds every screen, a running LONG TIME test included.
        return NEXT_LEAVE;
    case KEY_STORE:
        if (g_tdr.recalled || envelope_measuring() || tdr_chooser_mode()) return NEXT_LOOP;
        stop_measuring();
        // Stopping first keeps the buffers still while the menu is open. A result is offered only
        // when a complete trace exists.
        tdr_store_menu(g_tdr.valid);
        return NEXT_RESTART;
    case KEY_RECALL:
        return envelope_measuring() ? NEXT_LOOP : recall_key();
    default:
        return NEXT_LOOP;
    }
}

}  // namespace

bool tdr_envelope_mode() { return mode_has(R_ENVELOPE); }
bool tdr_locked_mode() { return mode_has(R_LOCKED); }
bool tdr_chooser_mode() { return mode_has(R_CHOOSER); }
bool tdr_fixed_mode() { return mode_has(R_FIXED); }
bool tdr_auto_mode() { return mode_has(R_AUTO); }

void tdr_meas_lamp(int on) { set_lamps(LAMP_MASK_MEAS, on); }

void tdr_reset_envelopes() {
    // Minimum starts at the top and maximum at the bottom, so the first sample replaces both: with
    // 1200, min(32767, 1200) and max(-32767, 1200) both give 1200.
    for (int i = 0; i < TDR_SAMPLES; ++i) {
        g_tdr_traces.minimum[i] = ENVELOPE_LOW_RESET;
        g_tdr_traces.maximum[i] = ENVELOPE_HIGH_RESET;
    }
}

// Writes TDR_SAMPLES samples to destination and switches the measuring lamp on, so a caller that
// is not measuring must switch it off again.
void tdr_acquire(int16_t* destination, bool pair2_half) {
    const int32_t d = mode_has(R_PAIR2) || (mode() == TDRL1ANDL2TXT && pair2_half) ? 2 : 1;
    int k = 0;
    if (tdr_envelope_mode()) {
        // In envelope modes the amplitude cycles through the factors 1.0, 0.8 and 0.6, which gives
        // the envelopes a width; other modes stay at 1.0.
        g_tdr.amplitude_step = (g_tdr.amplitude_step + 1) % 3;
        k = g_tdr.amplitude_step;
    }
    // Six traces in all (pair 1 or 2, three amplitudes), each worked out once.
    static int16_t s_traces[2][3][TDR_SAMPLES];
    // The traces are kept by pair and amplitude alone. If a trace is to depend on anything else,
    // such as the range or gain, that needs an index here too, or old samples would be returned.
    static bool s_made[2][3];
    int16_t* trace = s_traces[d - 1][k];
    if (!s_made[d - 1][k]) {
        // For pair 2 at k = 1, a waveform value of 900 gives 900 + 11100 = 12000, halved to 6000,
        // times 0.8 = 4800.
        const double factor = 1.0 - 0.2 * k;
        for (int i = 0; i < TDR_SAMPLES; ++i)
            trace[i] = int16_t(std::trunc(factor * ((TDR_DEMO_WAVEFORM[i] + DEMO_OFFSET) / d)));
        s_made[d - 1][k] = true;
    }
    std::copy(trace, trace + TDR_SAMPLES, destination);
    tdr_meas_lamp(1);
}

namespace {

// The measuring loop redraws the traces at every tick, mostly the same demo
// traces: a whole redraw that would put the same pixels on a screen nothing
// touched since the last one is left out.
struct TraceDrawing {
    TdrView view;
    uint32_t mode;
    bool valid, overview;
    int32_t offset, env_window, env_step, env_n;
    // A field added to this struct or to TdrView must be compared here as well, or a redraw that
    // it calls for would be left out.
    bool operator==(const TraceDrawing& o) const {
        return view.n == o.view.n && view.step == o.view.step && view.window == o.view.window &&
               view.cursor == o.view.cursor && view.marker == o.view.marker &&
               view.marker_shown == o.view.marker_shown && mode == o.mode && valid == o.valid &&
               overview == o.overview && offset == o.offset && env_window == o.env_window &&
               env_step == o.env_step && env_n == o.env_n;
    }
};
// Describes the last whole redraw. It counts only while known is set and lcd_changes still equals
// the LCD's own counter; a drawing made by other code moves that counter on and so forces a real
// redraw.
struct LastTraceDrawing {
    bool known = false;
    uint64_t lcd_changes = 0;
    TraceDrawing drawing{};
    TdrTraces traces{};
};
LastTraceDrawing s_last_drawing;

TraceDrawing trace_drawing() {
    return {g_tdr_view, mode(), g_tdr.valid, g_tdr.overview, g_tdr.vertical_offset,
            g_tdr.env_window, g_tdr.env_step, g_tdr.env_n};
}

}  // namespace

// With partial 0 it redraws the area and the overview. Otherwise it adds strokes without clearing,
// except when an envelope window changed, and leaves the overview alone.
void tdr_draw_traces(int partial) {
    const TdrView& v = g_tdr_view;
    LastTraceDrawing& last = s_last_drawing;
    // The screen shows the last whole redraw as it left it.
    const bool untouched = partial == 0 && last.known && last.lcd_changes == lcd_changes() &&
                           last.drawing == trace_drawing();
    // The envelopes, and the live trace in their colour drawn over them, are
    // strokes nothing clears in between: unchanged envelopes on an untouched
    // screen are there already, whatever live trace was drawn over them.
    const bool envelopes_shown =
        untouched && !overlay() &&
        std::memcmp(last.traces.minimum, g_tdr_traces.minimum, sizeof g_tdr_traces.minimum) == 0 &&
        std::memcmp(last.traces.maximum, g_tdr_traces.maximum, sizeof g_tdr_traces.maximum) == 0;
    if (partial == 0) {
        if (untouched && std::memcmp(&last.traces, &g_tdr_traces, sizeof g_tdr_traces) == 0) {
            // The pump repaints as after a redraw, so the loop keeps its pace.
            lcd_mark_drawn(0, AREA_TOP, SCREEN_W - 1, AREA_TOP + AREA_H - 1);
            if (g_tdr.overview)
                lcd_mark_drawn(OVERVIEW_X, OVERVIEW_Y, OVERVIEW_X + OVERVIEW_W - 1, OVERVIEW_Y + OVERVIEW_H - 1);
            return;
        }
        draw_overview_frame();
    }
    if (tdr_envelope_mode() && g_tdr.valid) {
        // The envelopes pile up on the screen without clearing, which works while the window stays
        // put because they only widen. After a scroll or zoom the old strokes would be in the
        // wrong place.
        if (v.window != g_tdr.env_window || v.step != g_tdr.env_step || v.n != g_tdr.env_n) clear_trace_area();
        g_tdr.env_window = v.window;
        g_tdr.env_step = v.step;
        g_tdr.env_n = v.n;
        if (!envelopes_shown) {
            draw_curve(g_tdr_traces.minimum, C_BLUE, 0);
            draw_curve(g_tdr_traces.maximum, C_BLUE, 0);
        }
        if (partial == 0) {
            draw_overview_curve(g_tdr_traces.minimum, C_BLUE);
            draw_overview_curve(g_tdr_traces.maximum, C_BLUE);
        }
    } else if (partial == 0) {
        // Also taken in envelope modes while no trace is valid, which wipes the envelopes of the
        // previous run before a new one begins.
        clear_trace_area();
    }
    if (overlay()) {
        draw_curve(g_tdr_traces.second, C_BROWN, g_tdr.vertical_offset);
        if (partial == 0) draw_overview_curve(g_tdr_traces.second, C_BROWN);
    }
    if (g_tdr.valid) {
        draw_curve(g_tdr_traces.live, C_BLUE, 0);
        if (partial == 0) draw_overview_curve(g_tdr_traces.live, C_BLUE);
    }
    // The curves have just been painted over the cursor and marker lines, so these come last.
    tdr_draw_lines();
    last.known = partial == 0;
    if (last.known) {
        // Read after the last stroke, so that this redraw's own changes are included; read
        // earlier, the next call would find the screen touched and never skip.
        last.lcd_changes = lcd_changes();
        last.drawing = trace_drawing();
        last.traces = g_tdr_traces;
    }
}

int tdr_screen(int entry_kind) {
    g_tdr.entry_kind = entry_kind;
    // Set before param_load, so that the load already works with the cable type the automatic
    // modes use.
    if (tdr_auto_mode()) param_set_value(TDRCABLETYPETXT, NONLOADEDTXT);
    param_load(0);
    tdr_acquire(g_tdr_traces.live, false);
    g_tdr.valid = g_tdr.measuring = g_tdr.recalled = false;
    g_tdr.found_count = 0;
    g_tdr.selected = 0;
    g_tdr.vertical_offset = 0;
    if (entry_kind == 1) tdr_recall_trace(2);
    if (entry_kind == 1 || entry_kind == 2) g_tdr.recalled = g_tdr.valid = true;
    // The modes that compare with a stored waveform cannot start without one. When none is loaded
    // the screen ends before drawing anything, and the lamp that tdr_acquire lit goes off.
    if (entry_kind == 0 && tdr_chooser_mode() && !tdr_recall_trace(1)) {
        tdr_meas_lamp(0);
        return 0;
    }
    for (;;) {
        draw_screen();
        Next next = NEXT_LOOP;
        while (next == NEXT_LOOP) {
            // Runs on each pass without a valid trace, so a start or a changed setting begins with
            // empty envelopes.
            if (!g_tdr.valid) tdr_reset_envelopes();
            tdr_draw_traces(0);
            restart_timers(envelope_measuring() ? 2 : 3);
            // True right after a start and after a field change made while measuring: either way
            // the skip count and the pair order begin again, so no trace mixes old and new
            // settings.
            if (g_tdr.measuring && !g_tdr.valid) {
                g_tdr.skip = 5;
                g_tdr.pair_toggle = 0;
                tdr_acquire(g_tdr_traces.live, false);
            }
            if (!g_tdr.measuring) tdr_meas_lamp(0);
            next = handle_key(wait_key());
        }
        if (next == NEXT_LEAVE) break;
    }
    // NEXT_LEAVE can come in the middle of a measurement, so the flags, the lamp and the timers
    // are put back here for whatever screen follows.
    g_tdr.measuring = false;
    g_tdr.overview = false;
    tdr_meas_lamp(0);
    restart_timers(3);
    return 0;
}

void tdr_screen_program_reset() {
    g_tdr = TdrScreenState{};
    // Without this, a screen that happens to have the same change count could pass for the last
    // drawing and stay unpainted.
    s_last_drawing.known = false;
    // The cleared state holds 0, which is a real window position, so the mark for no envelope
    // drawing has to be set separately.
    g_tdr.env_window = g_tdr.env_step = g_tdr.env_n = -1;
}

}  // namespace vx
