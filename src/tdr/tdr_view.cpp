// Cursor, marker and distances on the trace screen; the velocity page with
// the known-distance calculation; saving, recalling and the store and recall
// menus; the automatic test's traces.
#include <cmath>
#include <initializer_list>
#include <cstdlib>

#include "cable/cable.h"
#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "params/editors.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"
#include "results/memory.h"
#include "tdr/tdr_internal.h"
#include "tdr/tdr_module.h"
#include "tdr/tdr_screen.h"
#include "tdr/tdr_settings.h"
#include "text/dialogs.h"

namespace vx {

namespace {

constexpr int32_t COLUMNS = 320;
constexpr int32_t LINE_TOP = 33, LINE_H = 129;
constexpr const char READOUT_BLANK[] = "\x08\x08\x08\x08\x08";
constexpr const char LABEL_BLANK[] = "\x08\x08\x08\x08\x08\x08";
constexpr int TRACE_PACKETS = 4;
// The sizes add up to 1596, TDR_SAMPLES; append_trace reads exactly this many samples, so the two
// must change together.
constexpr int PACKET_SAMPLES[TRACE_PACKETS] = {500, 500, 500, 96};
constexpr int TRACE_HEADER = 6;
constexpr uint16_t PACKET_TRACE = 18;

// At step 5 this is 1595, the whole trace; at step 2 it is 638 and at step 1 it is 319.
int32_t span() { return (COLUMNS - 1) * g_tdr_view.step; }  // samples from column 0 to 319

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Distance formats by the full-scale distance: read-outs, left and right label.
struct DistanceFormats {
    const char* readout;
    const char* left;
    const char* right;
};
DistanceFormats formats() {
    const float full = tdr_full_scale();
    if (full < 100) return {"%5.2f\x03", "%.2f\x03", "%5.2f\x03"};
    if (full < 1000) return {"%5.1f\x03", "%.1f\x03", "%5.1f\x03"};
    return {"%5.0f\x03", "%.0f\x03", "%5.0f\x03"};
}

// Sample 1595 reads as the full scale itself, since 1596 samples have 1595 gaps; with 997.37 m,
// sample 800 reads about 500.2 m.
float distance_of(int32_t samples) { return float(samples) * tdr_sample_distance(); }

void write_distance(int32_t x, int32_t y, const char* format, int32_t samples) {
    set_cursor(x, y);
    draw_formatted(format, double(distance_of(samples)));
    draw_text(MTXT);
}

void blank(int32_t x, int32_t y, const char* blanks) {
    set_cursor(x, y);
    draw_string(blanks);
}

int32_t marker_column() {
    const TdrView& v = g_tdr_view;
    // Tested before dividing, because integer division cuts towards zero: marker 2 with window 5
    // and step 5 would give -3 / 5 = 0 and show up in column 0.
    if (v.marker < v.window) return -1;
    const int32_t x = (v.marker - v.window) / v.step;
    return x < COLUMNS ? x : -1;
}

// Has no off-screen case like marker_column: the column is right while the cursor lies inside the
// window, which tdr_rezoom and tdr_move_cursor arrange.
void cursor_line(int colour) { vline((g_tdr_view.cursor - g_tdr_view.window) / g_tdr_view.step, LINE_TOP, LINE_H, colour); }

// ---- the velocity units -------------------------------------------------

struct PvUnit {
    uint32_t unit;
    int decimals;
    int32_t lo, hi, lo_loaded, hi_loaded;  // limits in storage units
    TextId hint, hint_loaded;
};
// Three decimals mean storage in thousandths, one decimal in tenths: 300 is 0.300 for TDRPVFTXT
// and 30.0 for TDRVOPTXT. pv_unit falls back to the third entry, which must stay TDRPV2TXT to
// match the default branch of record_of_unit.
constexpr PvUnit PV_UNITS[] = {
    {TDRPVFTXT, 3, 300, 999, 8, 200, PVFMINMAXTXT, PVFMINMAXLTXT},
    {TDRPVTXT, 1, 900, 2990, 24, 600, PVMINMAXTXT, PVMINMAXLTXT},
    {TDRPV2TXT, 1, 450, 1490, 12, 300, PV2MINMAXTXT, PV2MINMAXLTXT},
    {TDRVOPTXT, 1, 300, 999, 8, 200, VOPMINMAXTXT, VOPMINMAXLTXT},
};

const PvUnit& pv_unit() {
    const uint32_t unit = param_value(TDRPVDIMTXT);
    for (const PvUnit& u : PV_UNITS)
        if (u.unit == unit) return u;
    return PV_UNITS[2];
}

bool loaded_cable() { return param_value(TDRCABLETYPETXT) == LOADEDTXT; }
int32_t pv_lo(const PvUnit& u) { return loaded_cable() ? u.lo_loaded : u.lo; }
int32_t pv_hi(const PvUnit& u) { return loaded_cable() ? u.hi_loaded : u.hi; }
double unit_scale(const PvUnit& u) { return u.decimals == 3 ? 0.001 : 0.1; }

float pv_number() {
    const double stored = int16_t(param_value(tdr_current_pv_param()) & 0xFFFF);
    return float(stored * unit_scale(pv_unit()));
}

// Undoes pv_number's scaling with rounding: 0.69368 in thousandths becomes 693.68 + 0.5, cut to
// 694. Record and factor both come from the unit set at the time of the call.
void write_pv_number(double x) {
    const double factor = pv_unit().decimals == 3 ? 1000 : 10;
    param_set_value(tdr_current_pv_param(), uint32_t(int32_t(std::trunc(x * factor + 0.5))));
    param_load(0);
}

// Layout of the equation at the top of the page: a left side, an upper text, a bar with a lower
// text under it, and a right side. TDRPVTXT has neither bar nor lower text.
struct PvPage {
    uint32_t unit;
    TextId title, left;
    int16_t left_x;
    int16_t top_x, top_y, bottom_x, bottom_y;  // centres; bottom_x < 0: no lower text
    TextId bottom;
    int16_t bar_x;  // < 0: no bar
    TextId right;
    int16_t right_x, right_y;
    int16_t frame_x, frame_y, frame_w, frame_h;
};
constexpr PvPage PV_PAGES[] = {
    {TDRPVFTXT, PROPVELFTXT, PVFEQUTXT, 80, 167, 53, 167, 67, LIGHTVELTXT, 85, KISEBB1TXT, 254, 60, 36, 49, 247, 32},
    {TDRPVTXT, PROPVELTXT, PVEQUTXT, 65, 149, 60, -1, 0, 0, -1, MPERMUSTXT, 241, 60, 36, 55, 247, 20},
    {TDRPV2TXT, HALFPRVELTXT, PV2EQUTXT, 78, 163, 53, 163, 67, KETTOTXT, 80, MPERMUSTXT, 249, 58, 38, 49, 250, 32},
    {TDRVOPTXT, VELOFPROPTXT, VOPEQUTXT, 71, 160, 53, 160, 67, LIGHTVELTXT, 78, XPERCENT100TXT, 247, 60, 36, 49, 250, 32},
};

// Draws the fixed parts; the value is left to draw_pv_value, which tdr_pv_screen calls on every
// turn of its loop. As it starts from a cleared screen, it also rebuilds the page after
// known_distance has used the screen.
void draw_pv_page() {
    clear_screen();
    const uint32_t unit = param_value(TDRPVDIMTXT);
    const PvPage* page = &PV_PAGES[2];
    for (const PvPage& p : PV_PAGES)
        if (p.unit == unit) page = &p;
    set_cursor(160, 10);
    draw_text_centred(page->title);
    set_cursor(page->left_x, 60);
    draw_text_right(page->left);
    set_cursor(page->top_x, page->top_y);
    draw_text_centred(WAVEVELTXT);
    if (page->bottom_x >= 0) {
        set_cursor(page->bottom_x, page->bottom_y);
        draw_text_centred(page->bottom);
    }
    if (page->bar_x >= 0) hline(page->bar_x, 65, 166, C_BLACK);
    set_cursor(page->right_x, page->right_y);
    draw_text(page->right);
    frame(page->frame_x, page->frame_y, page->frame_w, page->frame_h, C_BLACK);

    set_cursor(264, 199);
    draw_text_centred(CALCBYTXT);
    set_cursor(264, 211);
    draw_text_centred(KNOWDISTXT);
    set_cursor(142, 118);
    draw_text_right(ACTVALKPTXT);
    softkey_label_id(2, EDITTXT);
    softkey_label_id(3, CLIBRTXT);
    softkey_label_id(5, CURSORTXT);
    softkey_label_id(6, CURMARTXT);
}

// Clears from x 150 to the right edge first, so a shorter value or hint leaves nothing of the
// previous one.
void draw_pv_value() {
    fill_rect(150, 118, SCREEN_W - 150, 11, C_BACKGROUND);
    const int index = param_find(tdr_current_pv_param());
    draw_value(index, 150, 118, false);
    const PvUnit& u = pv_unit();
    draw_text(loaded_cable() ? u.hint_loaded : u.hint);
}

// The known-distance calculation: 1 when a new velocity was taken.
int known_distance(bool with_marker) {
    TdrView& v = g_tdr_view;
    // A refused answer starts a fresh turn that redraws the page and asks again; an abandoned
    // entry ends the loop.
    for (;;) {
        clear_screen();
        set_cursor(50, 10);
        draw_text(CALCBYDISTTXT);
        set_cursor(160, 170);
        draw_text_centred(ENTERDISTTXT);
        set_cursor(150, 210);
        draw_text_right(ACCEPTABLETXT);
        set_cursor(195, 190);
        draw_text_right(with_marker ? CURSORMARKERTXT : DISTTOCURSORTXT);
        hline(0, 32, SCREEN_W, C_BLACK);
        hline(0, 162, SCREEN_W, C_BLACK);
        v.marker_shown = with_marker;
        g_tdr.env_window = -1;
        tdr_write_scale_labels();
        tdr_draw_traces(0);

        const float p = tdr_sample_distance();
        const float m = with_marker ? float(std::abs(v.marker - v.cursor)) * p : float(v.cursor) * p;
        const PvUnit& u = pv_unit();
        const float pv = pv_number();
        const float pv_min = float(pv_lo(u) * unit_scale(u)), pv_max = float(pv_hi(u) * unit_scale(u));
        // The travel time to the measured point is fixed, so distance and velocity scale together
        // and the velocity limits become distance limits. With pvf 0.667 and 500 m measured, 0.300
        // to 0.999 allows about 224.9 to 748.9 m. A velocity of zero makes both limits 0.
        const float lo = pv > 0 ? pv_min * m / pv : 0, hi = pv > 0 ? pv_max * m / pv : 0;
        // The decimals follow the upper limit: 748.9 gives one, and the editor's answer then
        // counts tenths, so 5200 means 520.0 m. Against 500 m measured, that raises 0.667 to
        // 0.69368.
        const int d = hi < 100 ? 2 : hi < 1000 ? 1 : 0;
        static const char* const LO_FORMAT[] = {"%7.0f ", "%7.1f ", "%7.2f "};
        static const char* const HI_FORMAT[] = {" %7.0f ", " %7.1f ", " %7.2f "};
        set_cursor(150, 210);
        draw_formatted(LO_FORMAT[d], double(lo));
        draw_text(TOTXT);
        draw_formatted(HI_FORMAT[d], double(hi));
        draw_text(MTXT);

        const int32_t answer = edit_long(NO_VALUE32, d, 0, 99999, 200, 190);
        if (answer == NO_VALUE32) return 0;
        if (m == 0) continue;  // nothing measured: no distance is acceptable
        const float x = float(answer / std::pow(10.0, d));
        if (x < lo || x > hi) continue;
        const float pv_new = x / m * pv;
        // Checks the velocity itself as well, since float rounding can carry it past a limit the
        // distance met, and a current velocity of zero lets an entry of 0 get this far.
        if (pv_new < pv_min || pv_new > pv_max) continue;
        write_pv_number(pv_new);
        return 1;
    }
}

// ---- trace packets ------------------------------------------------------

int append_trace(const int16_t* samples, uint16_t word2, uint16_t word3) {
    uint16_t* packet = g_results.packet;
    int first = 0;
    for (int n : PACKET_SAMPLES) {
        // The first word counts the header too: 506 for a full packet, 102 for the last.
        packet[0] = uint16_t(n + TRACE_HEADER);
        packet[1] = PACKET_TRACE;
        packet[2] = word2;
        packet[3] = word3;
        packet[4] = packet[5] = 0;
        for (int i = 0; i < n; ++i) packet[TRACE_HEADER + i] = uint16_t(samples[first + i]);
        // A failure can leave earlier packets of the trace appended; tdr_trial_save and
        // tdr_save_result then delete the whole result.
        if (!append_packet(packet)) return 0;
        first += n;
    }
    return 1;
}

// Reads up to four packets from address on into a trace (and a copy),
// never beyond the buffer or the current entry; the rest of the buffer is
// cleared. Answers the packets read.
int read_trace(int32_t* address, int16_t* trace, int16_t* copy) {
    // On return *address stands behind the last packet read, so that the next call carries on with
    // the trace stored after it.
    uint16_t* packet = g_results.packet;
    int filled = 0, packets = 0;
    for (; packets < TRACE_PACKETS; ++packets) {
        if (*address >= current_end()) break;
        const int words = read_packet(packet, *address);
        const int32_t next = next_packet_address(*address);
        const int samples = words > TRACE_HEADER ? words - TRACE_HEADER : 0;
        for (int i = 0; i < samples && filled < TDR_SAMPLES; ++i) trace[filled++] = int16_t(packet[TRACE_HEADER + i]);
        // A next address that does not move forward would repeat the same packet. Jumping to the
        // end of the entry also makes later calls for this entry read nothing and return cleared
        // traces.
        if (next <= *address) {
            *address = current_end();
            ++packets;
            break;
        }
        *address = next;
    }
    for (int i = filled; i < TDR_SAMPLES; ++i) trace[i] = 0;
    if (copy)
        for (int i = 0; i < TDR_SAMPLES; ++i) copy[i] = trace[i];
    return packets;
}

// ---- recall filters -------------------------------------------------------

bool s_filter_loaded;  // the cable type when the browser opened

int tdr_reference_filter() {
    const uint32_t mode = param_value(TDRMODETXT);
    return param_value(MEASMODETXT) == TDRTXT && (mode == TDRL1TXT || mode == TDRSHORTTIMETXT);
}

int setup_filter() {
    return param_value(SETUPTYPETXT) == SETUPTYPESETUPTXT &&
           (param_value(TDRCABLETYPETXT) == LOADEDTXT) == s_filter_loaded;
}

int pv_filter() {
    return param_value(SETUPTYPETXT) == SETUPTYPEPVTXT &&
           (param_value(TDRCABLETYPETXT) == LOADEDTXT) == s_filter_loaded;
}

constexpr uint32_t WAVEFORM_COLUMNS[] = {RESULTNAMETXT, 1, TDRMODETXT, 140, MEASSTARTTIMETXT, 222, 0};
constexpr uint32_t SETUP_COLUMNS[] = {SETUPNAMETXT, 1, TDRMODETXT, 140, TIMETXT, 222, 0};
constexpr uint32_t PV_COLUMNS[] = {SETUPNAMETXT, 1, TDRCABLETYPETXT, 140, TIMETXT, 222, 0};
constexpr uint32_t PV_RECORDS[] = {TDRPVFTXT, TDRVOPTXT, TDRPVTXT, TDRPV2TXT,
                                   TDRPVFLTXT, TDRVOPLTXT, TDRPVLTXT, TDRPV2LTXT, 0};

// A stored setup of the given type: 1 when one was applied.
int recall_setup(bool velocity) {
    // Taken before browse, because both setup filters read TDRCABLETYPETXT afresh at each call and
    // need the earlier cable type to compare with.
    s_filter_loaded = loaded_cable();
    const TextId title = !velocity ? 0 : param_value(TDRPVDIMTXT) == TDRPV2TXT ? STOREDPV2TXT : STOREDVOPTXT;
    const int picked = browse(true, BROWSE_PICK_SLOT, velocity ? pv_filter : setup_filter,
                              velocity ? PV_COLUMNS : SETUP_COLUMNS, title);
    if (!(picked & BROWSE_PICKED)) return 0;
    // Strips the flag; this needs BROWSE_PICKED to be a single bit above the slot numbers.
    const int slot = picked & (BROWSE_PICKED - 1);
    if (velocity)
        load_slot(slot, PV_RECORDS, nullptr);
    else
        load_slot(slot, nullptr, SETUP_EXCLUSIONS);
    param_set_value(TDRZOOMTXT, OFFTXT);
    param_load(0);
    return 1;
}

void store_setup(uint32_t type) {
    // The type reaches save_setup as a parameter value, and setup_filter and pv_filter later
    // select by it; the old value is kept to be put back.
    const uint32_t before = param_value(SETUPTYPETXT);
    param_set_value(SETUPTYPETXT, type);
    save_setup(SAVE_ASK);
    // Setups saved elsewhere later stay whole setups.
    param_set_value(SETUPTYPETXT, before);
}

void menu_title(TextId title) {
    clear_screen();
    set_cursor(160, 9);
    draw_text_centred(title);
}

}  // namespace

// ---- zoom, cursor and marker ----------------------------------------------

float tdr_sample_distance() { return tdr_full_scale() / float(TDR_SAMPLES - 1); }

int tdr_zoom_step() {
    TdrView& v = g_tdr_view;
    v.n = TDR_SAMPLES;
    switch (param_value(TDRZOOMTXT)) {
    case ZOOM25XTXT: v.step = 2; break;
    case ZOOM5XTXT: v.step = 1; break;
    default:
        v.step = 5;
        v.window = 0;
        break;
    }
    // The last permitted window keeps column 319 inside the trace: 1595 - span() is 0 at step 5,
    // 957 at step 2 and 1276 at step 1.
    v.window = clamp(v.window, 0, v.n - 1 - span());
    return v.step;
}

void tdr_rezoom() {
    TdrView& v = g_tdr_view;
    tdr_zoom_step();
    v.cursor = clamp(v.cursor, 0, v.n - 1);
    v.marker = clamp(v.marker, 0, v.n - 1);
    // Centres the cursor where the trace allows it. At step 2, cursor 800 gives window 481 and
    // column 159; at step 1, cursor 1595 would give 1436, is held at 1276 and lands in column 319.
    int32_t window = v.cursor - span() / 2;
    if (window > v.n - 1 - span()) window = v.n - 1 - span();
    if (window < 0) window = 0;
    v.window = window;
    tdr_write_scale_labels();
}

void tdr_draw_lines() {
    const TdrView& v = g_tdr_view;
    const int32_t x = marker_column();
    if (v.marker_shown && x >= 0) vline(x, LINE_TOP, LINE_H, C_GREEN2);
    // The cursor is drawn last, so it covers the marker when both share a column.
    cursor_line(C_RED);
}

// Must run before cursor, marker or window change, because the columns are computed from their
// present values. White also wipes the trace in those columns, so tdr_move_cursor and
// tdr_set_marker redraw the traces afterwards.
void tdr_erase_lines() {
    const int32_t x = marker_column();
    if (x >= 0) vline(x, LINE_TOP, LINE_H, C_WHITE);
    cursor_line(C_WHITE);
}

void tdr_move_cursor(int32_t delta) {
    TdrView& v = g_tdr_view;
    tdr_erase_lines();
    v.cursor = clamp(v.cursor + delta, 0, v.n - 1);
    bool moved = false;
    // The window follows just far enough to keep the cursor at its edge: at step 1 with window 0,
    // moving from 319 to 329 gives window 10. As the cursor is clamped first, the window needs no
    // clamp of its own.
    if (delta < 0 && v.cursor < v.window) {
        v.window = v.cursor;
        moved = true;
    } else if (delta > 0 && v.cursor > v.window + span()) {
        v.window = v.cursor - span();
        moved = true;
    }
    tdr_draw_traces(moved ? 0 : 1);
    if (moved) tdr_write_scale_labels();
    tdr_write_readouts();
}

void tdr_set_marker() {
    TdrView& v = g_tdr_view;
    tdr_erase_lines();
    // Marker and cursor now coincide, so the difference reads 0 until the cursor moves.
    v.marker = v.cursor;
    v.marker_shown = true;
    tdr_draw_traces(1);
    tdr_write_readouts();
}

void tdr_write_readouts() {
    const TdrView& v = g_tdr_view;
    // All three rows are blanked first, so the marker and difference rows stay empty while no
    // marker is shown.
    for (int32_t y : {177, 189, 201}) blank(268, y, READOUT_BLANK);
    const DistanceFormats f = formats();
    g_scr.fg = C_RED;
    write_distance(268, 177, f.readout, v.cursor);
    if (v.marker_shown) {
        g_scr.fg = C_GREEN2;
        write_distance(268, 189, f.readout, v.marker);
        g_scr.fg = C_BLACK;
        write_distance(268, 201, f.readout, std::abs(v.marker - v.cursor));
    }
    normal_colours();
}

void tdr_write_scale_labels() {
    const TdrView& v = g_tdr_view;
    blank(8, 164, LABEL_BLANK);
    blank(268, 164, LABEL_BLANK);
    const DistanceFormats f = formats();
    write_distance(8, 164, f.left, v.window);
    write_distance(268, 164, f.right, v.window + span());
    set_cursor(1, 165);
    // Black while trace lies beyond this edge, grey when the window has reached the end; the
    // right-hand sign turns grey at window 957 for step 2.
    g_scr.fg = v.window > 0 ? C_BLACK : C_GREY;
    draw_char(17);
    set_cursor(314, 165);
    g_scr.fg = v.n - 1 - span() > v.window ? C_BLACK : C_GREY;
    draw_char(16);
    normal_colours();
}

// ---- the velocity page --------------------------------------------------------

void tdr_pv_screen() {
    const float pv_at_entry = pv_number();
    const uint32_t unit = param_value(TDRPVDIMTXT), cable = param_value(TDRCABLETYPETXT);
    const uint32_t pulse = param_value(TDRPULSETXT), range = param_value(TDRRANGETXT);
    auto restore_pulse_and_range = [&] {
        // Called on each way out and before known_distance, so pulse and range leave this page as
        // they came.
        param_set_value(TDRPULSETXT, pulse);
        param_set_value(TDRRANGETXT, range);
        param_load(0);
    };
    draw_pv_page();
    for (;;) {
        draw_pv_value();
        const int key = read_key();
        switch (key) {
        case KEY_F2: {
            const PvUnit& u = pv_unit();
            for (;;) {
                const int32_t answer = edit_fixed(NO_VALUE16, u.decimals, 0, 9999, 150, 118);
                if (answer == NO_VALUE16) break;
                // The editor is given 0 to 9999 and the unit's own limits are tested here: for
                // non-loaded cable in TDRPVFTXT, 250 asks again, while 667 is stored and closes
                // the page.
                if (answer >= pv_lo(u) && answer <= pv_hi(u)) {
                    param_set_value(tdr_current_pv_param(), uint32_t(answer));
                    param_load(0);
                    restore_pulse_and_range();
                    return;
                }
            }
            break;
        }
        case KEY_F3:
            // The cable library's screens take the velocity from a cable.
            cable_library(LIBRARY_SHORT);
            restore_pulse_and_range();
            return;
        case KEY_ENTER:
            restore_pulse_and_range();
            return;
        case KEY_ESC:
        case KEY_POWER:
            // Unit and cable type go back first, because write_pv_number takes its record and
            // factor from them; 0.667 written under TDRPV2TXT would be stored as 7.
            param_set_value(TDRPVDIMTXT, unit);
            param_set_value(TDRCABLETYPETXT, cable);
            param_load(0);
            write_pv_number(pv_at_entry);
            restore_pulse_and_range();
            return;
        case KEY_F5:
        case KEY_F6:
            restore_pulse_and_range();
            known_distance(key == KEY_F6);
            draw_pv_page();
            break;
        default:
            break;
        }
    }
}

// ---- saving and recalling ---------------------------------------------------

int tdr_append_traces(uint16_t word2, uint16_t word3) {
    // Nothing in the packets tells the traces apart; tdr_recall_trace finds them by reading in
    // this same order and testing the same mode, so the two must stay in step.
    if (!append_trace(g_tdr_traces.live, word2, word3)) return 0;
    if (param_value(TDRMODETXT) == TDRL1ANDL2TXT && !append_trace(g_tdr_traces.second, word2, word3)) return 0;
    if (tdr_envelope_mode()) {
        if (!append_trace(g_tdr_traces.minimum, word2, word3)) return 0;
        if (!append_trace(g_tdr_traces.maximum, word2, word3)) return 0;
    }
    return 1;
}

int tdr_trial_save() {
    // Writes the traces for real to find out whether they fit, then deletes them in either case.
    // Answers 2 when they fit; otherwise the user's yes gives 1 and no gives 0. A begin_result
    // answer other than 2 is passed on.
    const int begun = begin_result(1);
    if (begun != 2) return begun;
    if (!tdr_append_traces(0, 0)) {
        delete_current(0);
        return ask_yes_no(RESMEMFULLTXT, RESMEMFULLHELP2) ? 1 : 0;
    }
    delete_current(0);
    return 2;
}

void tdr_save_result() {
    menu_title(RESSAVETXT);
    param_print_name_id(RESULTNAMETXT, 10, 30);
    const int access = param_access_of(RESULTNAMETXT);
    // Editable just during the edit; the previous access is put back before the early return, so
    // an abandoned entry restores it too.
    param_set_access(RESULTNAMETXT, ACCESS_EDITABLE);
    const bool named = edit_value_id(RESULTNAMETXT, 170, 30, KEY_ENTER) & EDIT_CHANGED;
    param_set_access(RESULTNAMETXT, access);
    if (!named) return;
    if (begin_result(0) != 2) return;
    if (!tdr_append_traces(0, 0)) {
        delete_current(0);
        show_information(RESMEMFULLTXT, RESMEMFULLHELP1);
        return;
    }
    set_current_stored();
}

int tdr_recall_trace(int kind) {
    // Kept across browse and put back below; the mode returns only for kind 1, so kind 0 goes on
    // with the mode in force after the pick.
    const uint32_t unit = param_value(TDRPVDIMTXT), mode = param_value(TDRMODETXT);
    if (kind == 0 || kind == 1) {
        const int picked = kind == 0 ? browse(false, BROWSE_PICK_SLOT, nullptr, WAVEFORM_COLUMNS, STOREDWAVEFORMSTXT)
                                     : browse(false, BROWSE_PICK, tdr_reference_filter, WAVEFORM_COLUMNS,
                                              STOREDWAVEFORMSTXT);
        if (!(picked & BROWSE_PICKED)) return 0;
    }
    param_set_value(TDRPVDIMTXT, unit);
    if (kind == 1) param_set_value(TDRMODETXT, mode);
    param_load(0);

    int32_t address = data_start();
    // The second trace starts as a copy of the live one; in TDRL1ANDL2TXT mode the next line
    // replaces it with the trace stored next.
    read_trace(&address, g_tdr_traces.live, g_tdr_traces.second);
    if (param_value(TDRMODETXT) == TDRL1ANDL2TXT) read_trace(&address, g_tdr_traces.second, nullptr);
    if (tdr_envelope_mode()) {
        read_trace(&address, g_tdr_traces.minimum, nullptr);
        read_trace(&address, g_tdr_traces.maximum, nullptr);
    }
    param_set_value(TDRZOOMTXT, OFFTXT);
    return 1;
}

int tdr_store_menu(bool offer_result) {
    menu_title(STORETOMEMORYTXT);
    if (offer_result) softkey_label_id(1, RESULTTXT);
    softkey_label_id(2, SETUPTXT);
    softkey_label_id(3, uint16_t(param_value(TDRPVDIMTXT)));
    for (;;) {
        switch (read_key()) {
        case KEY_F1:
            // Without the offer the key is ignored and the menu keeps waiting.
            if (!offer_result) break;
            tdr_save_result();
            return 0;
        case KEY_F2:
            store_setup(SETUPTYPESETUPTXT);
            return 0;
        case KEY_F3:
            store_setup(SETUPTYPEPVTXT);
            return 0;
        case KEY_ESC:
        case KEY_POWER:
            return 0;
        default:
            break;
        }
    }
}

// Answers what was recalled: 1 a trace, 2 a setup, 3 a velocity, 4 a standard cable, and 0 when
// nothing was.
int tdr_recall_menu() {
    menu_title(RECALLFROMMEMORYTXT);
    set_cursor(118, 214);
    draw_text_centred(USERSTOREDTXT);
    hline(40, 219, 30, C_BLACK);
    hline(165, 219, 30, C_BLACK);
    vline(40, 219, 5, C_BLACK);
    vline(195, 219, 5, C_BLACK);
    set_cursor(276, 214);
    draw_text_centred(STANDARDTXT);
    softkey_label_id(1, RESULTTXT);
    softkey_label_id(2, SETUPTXT);
    softkey_label_id(3, uint16_t(param_value(TDRPVDIMTXT)));
    softkey_label_id(4, CABLETXT);
    for (;;) {
        switch (read_key()) {
        case KEY_F1:
            return tdr_recall_trace(0) ? 1 : 0;
        case KEY_F2:
            return recall_setup(false) ? 2 : 0;
        case KEY_F3:
            return recall_setup(true) ? 3 : 0;
        case KEY_F4: {
            const int row = standard_cable_list();
            if (row < 0) return 0;
            apply_standard_row(param_value(TDRCABLETYPETXT) == LOADEDTXT, row);
            return 4;
        }
        case KEY_ESC:
        case KEY_POWER:
            return 0;
        default:
            break;
        }
    }
}

// ---- the automatic test -----------------------------------------------------

int tdr_acquire_and_store(int pair, int32_t line_length) {
    // Must come before the acquisition, as it sets range, pulse and gain for this line length.
    tdr_apply_auto_settings(line_length);
    param_load(0);
    for (int n = 0; n < 3; ++n) tdr_acquire(g_tdr_traces.live, false);
    tdr_meas_lamp(0);
    const uint16_t key = uint16_t(id_to_key(TDRTXT));
    // The sense is turned round: append_trace answers 1 for success, this method 0. The pair is
    // stored modulo 4, so pair 5 is kept as 1.
    return append_trace(g_tdr_traces.live, key, uint16_t(pair % 4)) ? 0 : 1;
}

void tdr_show_stored_trace(int32_t address) {
    // A trace of fewer than four packets does not open the screen, although the live buffer has
    // been overwritten by then. The address is a copy, so the caller's value stays.
    if (read_trace(&address, g_tdr_traces.live, nullptr) < TRACE_PACKETS) return;
    tdr_screen(2);
}

}  // namespace vx
