// The VF measurement screen: one screen for most VF modes. It keeps its
// result as a VF packet in the working entry, runs the measuring cycle, and
// shows the result as a graph, a bar meter or a numeric panel, with softkeys
// that change the test's settings on the spot.

#include "vf/vf_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/editors.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"
#include "results/memory.h"
#include "text/dialogs.h"
#include "vf/vf_calibration.h"
#include "vf/vf_links.h"
#include "vf/vf_masks.h"

namespace vx {

namespace {

constexpr int BUFFER_WORDS = VF_HEADER_WORDS + VF_BODY_WORDS;
// START moves the screen from stopped to due. cycle turns due into running by starting a
// measurement, and running back into due when a result has been read and another measurement must
// follow.
constexpr int STATE_STOPPED = 0, STATE_DUE = 1, STATE_RUNNING = 2;
constexpr int MAX_FIELDS = 16;
constexpr int DELAY_SHIFT = 40;  // GROUP DELAY: where the delays start in the body
constexpr int MASK_NAME_X = 110, MASK_NAME_Y = 154;  // SPECTRUM: on the x label row

// Work buffers of the first and the second curve.
int16_t s_packet[2][BUFFER_WORDS];

// Null until set_template_picker is called. Picking a template then simply fails and no second
// curve appears.
TemplatePicker s_template_picker = nullptr;

// Softkey actions.
enum Action {
    A_NONE, A_SAVE, A_LIST, A_LIST_FIRST, A_REF, A_LEVEL, A_THR, A_FILTER, A_BANDW, A_MASK, A_TX, A_RX,
    A_INPUT, A_GAIN, A_VIEW, A_IMPED, A_SPECMODE, A_FREQ, A_RANGE, A_DUR, A_GDREF, A_VFMODE,
    A_ZOOM, A_SCALE,
};

struct Softkey {
    TextId label;
    Action action;
    uint32_t value;  // A_VFMODE: the VF mode it sets
};

// Where a panel shows a setting: the place its editor opens.
struct Field {
    // The panels fill this list while drawing. edit_setting looks a setting up in it, and the
    // softkeys use it to tell whether a setting is on the screen.
    uint32_t id;
    int32_t x, y;
    TextId label;  // the label shown beside the value (0: the setting's own)
};

// The whole state of one visit to the screen, kept on the stack of the entry function. fields and
// keys describe what was last drawn, so they must be rebuilt whenever mode, result or side
// changes.
struct Screen {
    int kind;
    TextId mode, vf_mode;
    const VfAutoView* automatic;
    bool storing;  // kind 1 with a working entry to keep the result in
    int state;
    bool result;
    int curves;
    int point, cursor, window;
    VfGrid grid;
    // -1 while a curve has no packet in the working entry, and store_packet then passes it over.
    int32_t at[2];         // addresses of the stored packets
    uint32_t last_second;  // the second the result was last looked at
    int side;              // TRANSMITTER & RECEIVER: 0 closed, 1 Tx, 2 Rx
    int digit;             // frequency digit entry: the digit position, -1 off
    int zoom, zoom_offset;
    bool level_view;       // GROUP DELAY
    int32_t setting;       // the measuring layer's setting word
    TextId title;          // instead of the mode's title (the Tx side of an end-to-end test)
    int16_t mask_x[SPECTRUM_MASK_STEPS + 1], mask_y[SPECTRUM_MASK_STEPS + 1];  // SPECTRUM's limit mask
    int16_t delays[VF_BODY_WORDS];  // GROUP DELAY's delay view, indexed by point
    Field fields[MAX_FIELDS];
    int field_count;
    Softkey keys[6];
};

int16_t* body(int curve) { return &s_packet[curve][VF_HEADER_WORDS]; }
// An index outside the body reads as no value, so panels and cursor code can ask for a word
// without a check.
int16_t word(int i) { return i >= 0 && i < VF_BODY_WORDS ? body(0)[i] : VF_NO_VALUE; }

TextId current_vf_mode() { return TextId(param_value(VFMODETXT)); }

bool transmitter(TextId mode) { return mode == TRANSMITTINGTXT || mode == NOISEGENTXT; }

// The automatic test is never timed here, whatever its mode.
bool timed(const Screen& s) { return s.kind != VF_AUTO && timed_mode(s.mode, s.vf_mode); }
// An untimed mode gets 0, which keeps it below the 60 s tests and makes timed_slot wrap its
// points.
int32_t duration(const Screen& s) { return duration_seconds(param_value(VFDURATIONTXT)) * (timed(s) ? 1 : 0); }
// A timed test of 60 s or more while it runs: ESC and the setting softkeys wait.
bool timed_running(const Screen& s) { return timed(s) && duration(s) >= 60 && s.state != STATE_STOPPED; }
// A timed test of 60 s or more that has ended: START does nothing more.
bool timed_ended(const Screen& s) { return timed(s) && duration(s) >= 60 && s.result && s.state == STATE_STOPPED; }

VfGrid screen_grid(const Screen& s) {
    // The automatic test may bring its own grid. Without one the grid is worked out from mode and
    // VF mode as usual.
    if (s.kind == VF_AUTO && s.automatic && s.automatic->grid) return *s.automatic->grid;
    return vf_point_grid(s.mode, s.vf_mode, s.kind == VF_AUTO);
}

bool new_spectrogram(const Screen& s) { return s.kind == VF_NEW && s.mode == SPECTROGRAMTXT; }

bool sweep_mode(const Screen& s) {
    return s.vf_mode == SWEEPTXT &&
           (s.mode == LOSSNEXTTXT || s.mode == RETURNLOSSTXT || s.mode == BALANCETXT || s.mode == IMPEDANCETXT ||
            s.mode == SELOSSTXT);
}

bool spectrum(const Screen& s) { return s.mode == SPECTRUMTXT || s.mode == SPECTROGRAMTXT; }

// The order of the tests matters. IMPULSIVE NOISE needs 60 s or more for a graph and EVENT COUNTER
// has none at all, so both must be decided before the general rule that a timed mode draws a
// graph.
bool graph_mode(const Screen& s) {
    if (s.kind == VF_AUTO) return true;
    if (spectrum(s) || s.mode == ECHOTXT || s.mode == GROUPDELAYTXT) return true;
    if (s.mode == IMPULSIVENOISETXT) return duration(s) >= 60;
    if (s.mode == EVENTSTXT) return false;
    if (timed(s)) return true;
    if (transmitter(s.mode) || s.mode == TRANSRECTXT) return false;
    return s.vf_mode == SWEEPTXT || s.vf_mode == MTTSTXT || s.vf_mode == FREQ30TXT;
}

// The y unit of the mode's values.
TextId value_unit(const Screen& s) {
    switch (s.mode) {
    case LOSSNEXTTXT: case RETURNLOSSTXT: case BALANCETXT: case ECHOTXT: case SELOSSTXT: return DBTXT;
    case LOSSTXT: case NEXTTXT: case FEXTTXT: return DBTXT;  // the automatic test's sub-tests
    case IMPEDANCETXT: case VFRESISTANCETXT: return OHMTXT;
    case SPECTRUMTXT: case SPECTROGRAMTXT: return TextId(param_value(VFSCALETXT));
    case NOISETXT: case WIDEBANDNOISETXT: return s.kind == VF_AUTO ? TextId(param_value(VFSCALETXT)) : DBMTXT;
    case RECEIVINGTXT: case TRANSRECTXT: return TextId(param_value(VFSCALETXT));
    default: return DBMTXT;
    }
}

// ---- drawing helpers --------------------------------------------------------------------

// What LEVEL and IMPED edit.
uint32_t level_id(const Screen& s) {
    return s.mode == NOISEGENTXT ? VFLEVELNOISETXT : s.vf_mode == MTTSTXT ? VFLEVELMTTSTXT : VFLEVELTXT;
}
uint32_t impedance_id(const Screen& s) { return transmitter(s.mode) || s.side == 1 ? VFTXIMPEDTXT : VFIMPEDTXT; }

// Answers null when the last panel did not register the setting. choose_softkeys relies on this to
// withhold an editor softkey, so the panel has to be drawn before the softkeys are chosen.
const Field* field_of(const Screen& s, uint32_t id) {
    for (int i = 0; i < s.field_count; ++i)
        if (s.fields[i].id == id) return &s.fields[i];
    return nullptr;
}

// The frequency the digit entry and FREQ edit.
uint32_t frequency_id(const Screen& s) {
    return transmitter(s.mode) || s.side == 1 ? VFTXFREQTXT : VFFREQTXT;
}

void add_field(Screen& s, uint32_t id, int32_t x, int32_t y, TextId label = 0) {
    // A setting already in the list gets its new place, so an id appears once. When the list is
    // full a new one is left out, and its editor then opens at the place the caller names.
    for (int i = 0; i < s.field_count; ++i)
        if (s.fields[i].id == id) {
            s.fields[i] = Field{id, x, y, label};
            return;
        }
    if (s.field_count < MAX_FIELDS) s.fields[s.field_count++] = Field{id, x, y, label};
}

// A label with ":" right-aligned at x - 5.
void label_at(TextId label, int32_t x, int32_t y) {
    char text[TEXT_BUFFER];
    // Two bytes are held back from the buffer for the colon that may be appended below.
    copy_text(text, sizeof text - 2, label);
    const size_t n = std::strlen(text);
    if (n == 0 || text[n - 1] != ':') std::strcat(text, ":");
    set_cursor(x - 5, y);
    draw_string_right(text);
}

// A setting's label and value; its editor opens there.
void setting_at(Screen& s, uint32_t id, int32_t x, int32_t y, TextId label = 0) {
    // Without a label of its own the setting's id serves as the text id.
    label_at(label ? label : TextId(id), x, y);
    draw_value(param_find(id), x, y, true);
    add_field(s, id, x, y, label);
}

void text_pair(TextId label, const char* value, int32_t x, int32_t y) {
    label_at(label, x, y);
    set_cursor(x, y);
    draw_string(value);
}

void value_text(char* out, int size, TextId mode, int32_t v, int variant, TextId unit, int flags = FV_NUMBER | FV_UNIT) {
    vf_format_value(out, size, v, mode, variant, unit, vf_level_offset(unit), flags);
}

// A value formatted as the given mode formats it (the read-outs of a panel
// may differ from the mode's own values).
void value_pair_as(TextId mode, TextId label, int32_t v, int variant, TextId unit, int32_t x, int32_t y) {
    char text[48];
    value_text(text, sizeof text, mode, v, variant, unit);
    text_pair(label, text, x, y);
}

void value_pair(const Screen& s, TextId label, int32_t v, int variant, TextId unit, int32_t x, int32_t y) {
    value_pair_as(s.mode, label, v, variant, unit, x, y);
}

// A number without its unit, where the unit would run past the screen's edge.
void number_pair(const Screen& s, TextId label, int32_t v, int variant, int32_t x, int32_t y) {
    char text[48];
    value_text(text, sizeof text, s.mode, v, variant, value_unit(s), FV_NUMBER);
    text_pair(label, text, x, y);
}

void elapsed_at(int32_t x, int32_t y) {
    const long d = long(param_value(MEASDURATIONTXT));
    set_cursor(x, y);
    // Minutes and seconds, the minutes starting again after 99: 3725 s prints as 62:05.
    draw_formatted("%02ld:%02ld", d / 60 % 100, d % 60);
}

// ---- the bar meter ---------------------------------------------------------------------------

void bar_with_readout(const Screen& s, int32_t y, int32_t v, int variant, TextId unit, bool magnitude) {
    const BarScale scale = bar_scale(s.mode);
    const int32_t offset = vf_level_offset(unit);
    // The marker word must skip the absolute value, or it would become 32768 and count as a
    // reading. With magnitude set, -4800 is drawn at 4800 while the read-out below keeps its sign.
    const int32_t marker = v == VF_NO_VALUE ? v : magnitude ? std::abs(v) : v;
    draw_bar_meter(scale, y, marker, offset);
    if (!s.result) return;
    char text[48];
    value_text(text, sizeof text, s.mode, v, variant, unit);
    set_cursor(105, y + 25);
    draw_string(text);
}

// ---- panels by mode ---------------------------------------------------------------------------

// What the viewer needs of the screen: its curves (or the automatic test's
// rows and limits), grid, window and cursor.
VfGraphView view_of(Screen& s) {
    // The view borrows pointers into the screen and the work buffers, so it is good only while
    // both live. Graph and list both start from it and so show the same curves and limits.
    VfGraphView v{};
    v.mode = s.mode;
    v.unit = value_unit(s);
    v.grid = s.grid;
    v.window = &s.window;
    v.cursor = s.cursor;
    v.delay_view = s.mode == GROUPDELAYTXT && !s.level_view;
    v.automatic = s.kind == VF_AUTO;
    if (s.kind == VF_AUTO && s.automatic) {
        v.rows[0] = s.automatic->rows[0];
        v.rows[1] = s.automatic->rows[1];
        v.row_count = s.automatic->rows[1] ? 2 : 1;
        v.limit_x = s.automatic->limit_x;
        v.limit_y = s.automatic->limit_y;
        v.limit_count = s.automatic->limit_count;
        v.compare = s.automatic->compare;
    } else {
        v.rows[0] = body(0);
        v.rows[1] = s.curves > 1 ? body(1) : nullptr;
        v.row_count = s.curves;
        const SpectrumMask* m = s.mode == SPECTRUMTXT ? spectrum_mask(param_value(VFMASKTXT)) : nullptr;
        if (m) {
            // An upper limit, each step lowered by the display's level offset.
            const int32_t offset = vf_level_offset(v.unit);
            // The entry at index count is copied as well, because it holds the end marker of x and
            // the limit beyond the last step. With count 2, indexes 0 to 2 are taken before the
            // break.
            for (int i = 0; i <= SPECTRUM_MASK_STEPS; ++i) {
                s.mask_x[i] = m->x[i];
                const int32_t y = m->limit[i] == VF_NO_VALUE ? VF_NO_VALUE : m->limit[i] - offset;
                // Limited to -32767 and not -32768, so that a very low limit cannot turn into the
                // no-value marker.
                s.mask_y[i] = int16_t(y < -32767 ? -32767 : y > 32767 ? 32767 : y);
                if (i >= m->count) break;
            }
            v.limit_x = s.mask_x;
            v.limit_y = s.mask_y;
            v.limit_count = m->count > 0 ? m->count : 1;
            v.compare = 0;
        }
    }
    return v;
}

void graph_panel(Screen& s) {
    VfGraphView v = view_of(s);
    v.zoom = s.zoom;
    v.offset = s.zoom_offset;
    // The viewer indexes a curve by point, so the delay view gets a shifted copy in place of the
    // body. Points whose delay would lie past the body's end get no value.
    if (v.delay_view && s.kind != VF_AUTO) {
        // The delays follow the levels 40 points further into the body.
        for (int p = 0; p < VF_BODY_WORDS; ++p)
            s.delays[p] = p + DELAY_SHIFT < VF_BODY_WORDS ? body(0)[p + DELAY_SHIFT] : VF_NO_VALUE;
        v.rows[0] = s.delays;
    }
    vf_draw_graph(v);
    if (s.kind == VF_AUTO) return;
    const bool timed_noise = timed(s) && s.mode != EVENTSTXT;
    if (timed_noise) {
        setting_at(s, VFINPUTTXT, 85, 178, INPUTL1TXT);
        setting_at(s, s.mode == IMPULSIVENOISETXT ? IMPNOISETHRMVTXT : VFFILTERTXT, 85, 202);
        // AVG or SUM, then the row's extremes.
        int32_t lo = 0, hi = 0;
        bool any = false;
        for (int p = s.grid.first; p < s.grid.end; ++p) {
            const int16_t w = word(p);
            // In IMPULSIVE NOISE word 0 is the sum shown below, so it must not enter the minimum
            // and maximum of the single slots.
            if (w == VF_NO_VALUE || (s.mode == IMPULSIVENOISETXT && p == 0)) continue;
            if (!any || w < lo) lo = w;
            if (!any || w > hi) hi = w;
            any = true;
        }
        // Word 0 is the summary of the whole run, the sum of the impulses or the average noise.
        // Empty slots give no extremes, and both then show no value.
        number_pair(s, s.mode == IMPULSIVENOISETXT ? SUMTXT : AVGTXT, s.result ? word(0) : VF_NO_VALUE, 1, 270, 178);
        number_pair(s, MINTXT, any ? lo : VF_NO_VALUE, 1, 270, 190);
        number_pair(s, MAXTXT, any ? hi : VF_NO_VALUE, 1, 270, 202);
    }
    setting_at(s, VFIMPEDTXT, 85, 190);
    if (spectrum(s) || s.mode == RECEIVINGTXT) setting_at(s, VFINPUTTXT, 210, 190, INPUTL1TXT);
    // ECHO measures at one frequency, which its FREQ softkey edits.
    if (s.mode == ECHOTXT && param_access_of(VFFREQTXT) != ACCESS_HIDDEN) setting_at(s, VFFREQTXT, 210, 190);
    if (s.mode == SPECTRUMTXT) {
        draw_value(param_find(VFMODETXT), 50, 202, true);
        add_field(s, VFMODETXT, 50, 202);
        draw_value(param_find(VFINPUTGAINTXT), 140, 202, true);
        add_field(s, VFINPUTGAINTXT, 140, 202);
        draw_value(param_find(VFRESOLUTIONTXT), 270, 202, true);
        add_field(s, VFRESOLUTIONTXT, 270, 202);
        // The mask and the reference type are registered without drawing a value here. This gives
        // their editors a place when the softkeys open them.
        add_field(s, VFMASKTXT, 60, 214);
        add_field(s, REFTYPETXT, 4, 214);
        if (param_value(VFMASKTXT) != NONETXT) {
            // The mask's name on the graph's x label row, between the first x
            // label and the x unit: the bottom line keeps its prompt.
            const int font = current_font();
            // The name is drawn in font 0 and the earlier font put back, since the drawing after
            // it depends on the current font.
            select_font(0);
            draw_value(param_find(VFMASKTXT), MASK_NAME_X, MASK_NAME_Y, true);
            select_font(font);
        }
    }
    if (s.mode == GROUPDELAYTXT && !s.level_view) add_field(s, GDREFERENCETXT, 85, 202);
}

// 1 FREQ and the noise modes that do not run over time: a bar meter and the read-out.
void single_value_panel(Screen& s) {
    const TextId unit = value_unit(s);
    // A noise measurement with a tone fills three words in place of one. The bar then shows the
    // signal-to-noise ratio from word 0 on the scale of NOISE WITH TONE, and the read-outs take
    // the signal from word 2 and the noise from word 1.
    if (s.mode == NOISEWITHTONETXT || (s.vf_mode == WITHTONETXT && s.mode != WBRECEIVERTXT)) {
        draw_bar_meter(bar_scale(NOISEWITHTONETXT), 80, s.result ? word(0) : VF_NO_VALUE, 0);
        if (s.result) {
            // S/N in dB, the signal as a level, the noise in dBm0p.
            value_pair_as(TOTALDISTORTIONTXT, SNTXT, word(0), 1, DBTXT, 100, 93);
            value_pair_as(TOTALDISTORTIONTXT, SIGNALTXT, word(2), 0, DBMTXT, 100, 105);
            value_pair_as(TOTALDISTORTIONTXT, NOISETXT, word(1), 2, DBMTXT, 100, 117);
        }
    } else {
        bar_with_readout(s, 80, s.result ? word(0) : VF_NO_VALUE, 0, unit, false);
    }
    setting_at(s, VFINPUTTXT, 160, 132, INPUTL1TXT);
    setting_at(s, VFIMPEDTXT, 160, 144);
    const bool noise = s.mode == WBRECEIVERTXT || s.mode == NOISETXT || s.mode == WIDEBANDNOISETXT ||
                       s.mode == NOISEWITHTONETXT;
    if (noise) {
        // Filter and duration appear only where the parameter rules do not hide them for the
        // current mode.
        if (param_access_of(VFFILTERTXT) != ACCESS_HIDDEN) setting_at(s, VFFILTERTXT, 160, 156);
        if (param_access_of(VFDURATIONTXT) != ACCESS_HIDDEN) {
            setting_at(s, VFDURATIONTXT, 160, 168);
            elapsed_at(250, 168);
        }
    } else {
        setting_at(s, VFFREQTXT, 160, 156);
        if (s.mode == RECEIVINGTXT) setting_at(s, VFBANDWTXT, 160, 168);
    }
}

// Word 0 is the DC part and word 1 the AC part. Both bars show magnitudes, so a negative DC value
// still has a bar, and the read-out gives its sign.
void voltage_panel(Screen& s) {
    set_cursor(10, 24);
    draw_text(LINETXT);
    set_cursor(60, 24);
    draw_text(INPUTL1TXT);
    const TextId unit = s.mode == VFVOLTAGETXT ? VTXT : MATXT;
    set_cursor(BAR_X, 30);
    draw_text(DCTXT);
    bar_with_readout(s, 50, s.result ? word(0) : VF_NO_VALUE, 0, unit, true);
    set_cursor(BAR_X, 120);
    draw_text(ACTXT);
    bar_with_readout(s, 140, s.result ? word(1) : VF_NO_VALUE, 0, unit, true);
}

void jitter_panel(Screen& s) {
    // Words 0 to 3 are jitter, frequency error, frequency and level. The index also serves as the
    // format variant, so labels, units and words must stay in the same order.
    const int32_t v[4] = {word(0), word(1), word(2), word(3)};
    const TextId labels[4] = {PHASEJITTER2TXT, FREQERRORTXT, VFFREQTXT, LEVELTXT};
    const TextId units[4] = {0, HZTXT, HZTXT, DBMTXT};
    for (int i = 0; i < 4; ++i) value_pair(s, labels[i], s.result ? v[i] : VF_NO_VALUE, i < 3 ? i : 3, units[i],
                                           170, 40 + 12 * i);
    setting_at(s, VFIMPEDTXT, 170, 130);
}

void events_panel(Screen& s) {
    const TextId labels[4] = {AMPLITUDEHITTXT, PHASEHITTXT, INTERRUPTIONTXT, IMPULSIVENOISETXT};
    // The counts start at word 1 in the order amplitude hits, phase hits, interruptions, impulses.
    // Word 0 is the reference level taken by event_reference and is shown under them.
    for (int i = 0; i < 4; ++i) value_pair(s, labels[i], s.result ? word(i + 1) : VF_NO_VALUE, 1, 0, 170, 30 + 12 * i);
    value_pair(s, REFERENCELEVELTXT, s.result ? word(0) : VF_NO_VALUE, 0, DBMTXT, 170, 84);
    setting_at(s, AHITTHRTXT, 170, 102);
    setting_at(s, PHITTHRTXT, 170, 114);
    setting_at(s, INTTHRTXT, 170, 126);
    setting_at(s, IMPNOISETHRTXT, 170, 138);
    setting_at(s, VFDURATIONTXT, 170, 156);
    elapsed_at(250, 156);
    setting_at(s, VFIMPEDTXT, 170, 168);
}

// Reached only for durations under 60 s, because graph_mode claims the longer ones. Word 0 is the
// count.
void impulse_count_panel(Screen& s) {
    value_pair(s, IMPULSECOUNTTXT, s.result ? word(0) : VF_NO_VALUE, 1, 0, 170, 60);
    setting_at(s, IMPNOISETHRMVTXT, 170, 84);
    setting_at(s, VFDURATIONTXT, 170, 96);
    elapsed_at(250, 96);
    setting_at(s, VFIMPEDTXT, 170, 108);
    setting_at(s, VFINPUTTXT, 170, 120);
}

// The multi-tone title with the tone count of the grid in use in place of
// the text's own leading number.
void multitone_title(int tones) {
    char text[TEXT_BUFFER];
    copy_text(text, sizeof text, MTTSTITLETXT);
    const char* rest = text;
    while (*rest >= '0' && *rest <= '9') ++rest;
    char title[TEXT_BUFFER + 16];
    // With a text that begins with 30 and a grid of 23 points, the title begins with 23 and the
    // rest is kept. A text without a leading number is printed unchanged. The 16 extra bytes leave
    // room for a longer number.
    if (rest != text)
        std::snprintf(title, sizeof title, "%d%s", tones, rest);
    else
        std::snprintf(title, sizeof title, "%s", text);
    set_cursor(160, 60);
    draw_string_centred(title);
}

void transmitter_panel(Screen& s) {
    set_cursor(160, 132);
    draw_text(LINETXT);
    if (s.mode == NOISEGENTXT) {
        setting_at(s, VFLEVELNOISETXT, 160, 144, LEVELTXT);
        setting_at(s, VFTXIMPEDTXT, 160, 156, VFIMPEDTXT);
        return;
    }
    // The transmitter has an impedance parameter of its own but shows the common label, which is
    // registered too so that the editor highlights the same words.
    setting_at(s, VFTXIMPEDTXT, 160, 144, VFIMPEDTXT);
    if (s.vf_mode == FREQ1TXT) {
        setting_at(s, VFTXFREQTXT, 160, 156, VFFREQTXT);
        setting_at(s, VFLEVELTXT, 160, 168);
        return;
    }
    // The multi-tone signal: its range and texts instead of the frequency.
    if (s.vf_mode == MTTSTXT) {
        // Range and value are plain text here, with no field registered, because this signal has a
        // fixed range.
        set_cursor(160, 156);
        draw_text(MTTSRANGETXT);
        label_at(VFRANGETXT, 160, 156);
        setting_at(s, VFLEVELMTTSTXT, 160, 168, LEVELTXT);
    } else {
        // MTTS over a range sends its tones at a fixed level.
        setting_at(s, VFRANGETXT, 160, 156);
        // The level is drawn as text without a field. choose_softkeys therefore finds no level
        // setting on the panel and offers no LEVEL key.
        label_at(LEVELTXT, 160, 168);
        set_cursor(160, 168);
        draw_text(FREQ30LEVELTXT);
    }
    multitone_title(s.grid.end - s.grid.first);
}

// FREQ of a carrier composition: carrier and tone in kHz.
void composed_freq(uint32_t freq_id, int32_t x, int32_t y) {
    const uint32_t fm = param_value(VFFREQMODETXT);
    label_at(VFFREQTXT, x, y);
    // A plain frequency is drawn by its own record. The other choices are put together from a
    // carrier and either the tone or the transmitter frequency.
    if (fm == FREQUENCYTXT || fm == 0) {
        draw_value(param_find(freq_id), x, y, true);
        return;
    }
    const long carrier = long(int32_t(param_value(VFCARRIERTXT)));
    const bool plus = fm == CARRIERPTONETXT || fm == CARRIERPTXTXT;
    const bool with_tx = fm == CARRIERPTXTXT || fm == CARRIERMTXTXT;
    // The tone is kept in Hz and shown in kHz: carrier 12 with a tone of 1020 Hz prints as
    // 12+1.020.
    const double tone = (with_tx ? double(int32_t(param_value(VFTXFREQTXT))) : double(int32_t(param_value(VFTONETXT)))) / 1000.0;
    set_cursor(x, y);
    draw_formatted(plus ? "%4ld+%5.3f " : "%4ld-%5.3f ", carrier, tone);
}

void transrec_panel(Screen& s) {
    set_cursor(60, 40);
    draw_text_centred(TXTXT);
    set_cursor(220, 40);
    draw_text_centred(RXTXT);
    setting_at(s, VFTXIMPEDTXT, 60, 60, IMPEDBUTTXT);
    setting_at(s, VFTXFREQTXT, 60, 72, FREQBUTTXT);
    setting_at(s, VFLEVELTXT, 60, 84);
    setting_at(s, VFINPUTTXT, 220, 60, INPUTBUTTXT);
    setting_at(s, VFIMPEDTXT, 220, 72, IMPEDBUTTXT);
    setting_at(s, VFBANDWTXT, 220, 84);
    // composed_freq only draws, so the field has to be registered separately. Without it the digit
    // entry would have no place to put its mark.
    composed_freq(VFFREQTXT, 220, 96);
    add_field(s, VFFREQTXT, 220, 96);
    if (s.side) {
        // The open side is framed.
        const int32_t x = s.side == 1 ? 2 : 162;
        frame(x, 30, 156, 80, C_BLACK);
    }
    bar_with_readout(s, 150, s.result ? word(0) : VF_NO_VALUE, 0, value_unit(s), false);
}

// The digit position of the frequency digit entry, underlined in the value's
// last pixel row: position 0 is the rightmost digit (Hz), the point skipped.
void mark_digit(const Screen& s) {
    // Works only when the panel has registered the frequency, which is why draw_panel calls it
    // last.
    const Field* f = field_of(s, frequency_id(s));
    if (!f) return;
    char text[TEXT_BUFFER];
    format_value(param_find(f->id), text, sizeof text);
    int32_t x = f->x + string_width(text);
    int position = -1;
    int w = string_width("0");
    // Walks leftwards from the end of the text and counts digits. For 1.020 and digit 3 it passes
    // 0, 2, 0 and the point, then stops under the 1.
    for (int i = int(std::strlen(text)) - 1; i >= 0 && position < s.digit; --i) {
        const char one[2] = {text[i], 0};
        w = string_width(one);
        x -= w;
        if (text[i] != '.') ++position;
    }
    // Positions left of the printed digits.
    if (position < s.digit) x -= (s.digit - position) * w;
    hline(x, f->y + font_height(), w - 1, C_RED);
}

void draw_panel(Screen& s) {
    // The fields of the last drawing are dropped first, so an editor cannot open at a place that
    // another panel used.
    s.field_count = 0;
    if (transmitter(s.mode)) {
        transmitter_panel(s);
    } else if (s.mode == TRANSRECTXT) {
        // This mode comes before the graph test, and the graph test before the numeric panels, so
        // each later branch can assume that no graph is wanted.
        transrec_panel(s);
    } else if (graph_mode(s)) {
        graph_panel(s);
    } else if (s.mode == VFVOLTAGETXT || s.mode == VFCURRENTTXT) {
        voltage_panel(s);
    } else if (s.mode == VFRESISTANCETXT) {
        bar_with_readout(s, 80, s.result ? word(0) : VF_NO_VALUE, 0, OHMTXT, false);
    } else if (s.mode == PHASEJITTERTXT) {
        jitter_panel(s);
    } else if (s.mode == EVENTSTXT) {
        events_panel(s);
    } else if (s.mode == IMPULSIVENOISETXT) {
        impulse_count_panel(s);
    } else {
        single_value_panel(s);
    }
    if (s.digit >= 0) mark_digit(s);
}

// ---- title and softkeys --------------------------------------------------------------------

void draw_title(const Screen& s) {
    char title[TEXT_BUFFER];
    // A title given by the caller replaces both the mode's name and its VF mode.
    if (s.title) {
        copy_text(title, sizeof title, s.title);
    } else if (s.mode == GROUPDELAYTXT && s.level_view) {
        copy_text(title, sizeof title, LEVELTXT);
    } else {
        copy_text(title, sizeof title, s.mode);
        const bool with_vf_mode = s.kind != VF_AUTO &&
                                  (s.mode == TRANSMITTINGTXT || s.mode == RECEIVINGTXT || s.mode == LOSSNEXTTXT ||
                                   s.mode == RETURNLOSSTXT || s.mode == BALANCETXT || s.mode == IMPEDANCETXT);
        if (with_vf_mode && s.vf_mode) {
            std::strncat(title, " ", sizeof title - std::strlen(title) - 1);
            append_text(title, sizeof title, s.vf_mode);
        }
    }
    set_cursor(160, 9);
    draw_string_centred(title);
}

// The modes that offer the 1 FREQ / MTTS / SWEEP switch, by their option list.
void vf_mode_softkey(Screen& s) {
    const TextId m = s.mode;
    // SINGLE-ENDED LOSS always sweeps: the dependency update sets SWEEP again.
    if (m != TRANSMITTINGTXT && m != RECEIVINGTXT && m != LOSSNEXTTXT && m != RETURNLOSSTXT && m != BALANCETXT &&
        m != IMPEDANCETXT)
        return;
    const uint32_t* options = param_options(VFMODETXT);
    if (!options || list_count(options) < 2 || param_access_of(VFMODETXT) < ACCESS_READONLY) return;
    for (int i = 0; options[i]; ++i) {
        const uint32_t o = options[i];
        // The key offers the first listed option that differs from the current mode. With 1 FREQ
        // and SWEEP in the list and SWEEP active, it shows 1 FREQ.
        if (o == s.vf_mode || (o != FREQ1TXT && o != FREQ30TXT && o != SWEEPTXT && o != MTTSTXT)) continue;
        s.keys[5] = Softkey{TextId(o), A_VFMODE, o};
        return;
    }
}

// TRANSMITTER & RECEIVER: Tx and Rx open the panel on a side, whose settings
// the softkeys then edit until ESC closes it.
void transrec_softkeys(Screen& s, bool result_keys) {
    // With no side open the keys open one or save. With a side open they edit that side alone, and
    // impedance_id and frequency_id follow s.side to the matching parameter.
    if (s.side == 0) {
        if (result_keys) s.keys[0] = Softkey{SAVETXT, A_SAVE, 0};
        s.keys[1] = Softkey{TXTXT, A_TX, 0};
        s.keys[4] = Softkey{RXTXT, A_RX, 0};
    } else if (s.side == 1) {
        s.keys[0] = Softkey{LEVELBUTTXT, A_LEVEL, 0};
        s.keys[3] = Softkey{IMPEDBUTTXT, A_IMPED, 0};
        s.keys[4] = Softkey{FREQBUTTXT, A_FREQ, 0};
    } else {
        s.keys[1] = Softkey{VFBANDWTXT, A_BANDW, 0};
        s.keys[2] = Softkey{INPUTBUTTXT, A_INPUT, 0};
        s.keys[3] = Softkey{IMPEDBUTTXT, A_IMPED, 0};
        s.keys[4] = Softkey{FREQBUTTXT, A_FREQ, 0};
    }
}

// Reads the result, the state, the VF mode and the registered fields, so it has to run after the
// panel is drawn. Within one key position the first matching rule wins.
void choose_softkeys(Screen& s) {
    for (Softkey& k : s.keys) k = Softkey{0, A_NONE, 0};
    if (s.kind != VF_NEW) {
        // With two curves the second key lists the reference and the fifth the first curve. With
        // one curve the second key lists that one.
        if (s.result && s.kind == VF_VIEW && graph_mode(s)) s.keys[1] = Softkey{LISTBUTTXT, A_LIST, 0};
        if (s.kind == VF_VIEW && s.result && s.curves > 1) s.keys[4] = Softkey{LISTBUTTXT, A_LIST_FIRST, 0};
        if (s.kind == VF_AUTO && graph_mode(s)) s.keys[1] = Softkey{LISTBUTTXT, A_LIST, 0};
        return;
    }
    // Saving needs a result and a working entry that holds it, and waits until a long timed test
    // has ended.
    const bool result_keys = s.result && !timed_running(s) && s.mode != SPECTROGRAMTXT && s.storing;
    const bool settings = !timed_running(s);
    const bool stopped = s.state == STATE_STOPPED;
    const TextId m = s.mode;
    if (m == TRANSRECTXT) {
        transrec_softkeys(s, result_keys);
        return;
    }
    // 1
    if (result_keys) s.keys[0] = Softkey{SAVETXT, A_SAVE, 0};
    else if (m == SPECTRUMTXT && stopped) s.keys[0] = Softkey{REFBUTTXT, A_REF, 0};
    else if (transmitter(m) && field_of(s, level_id(s))) s.keys[0] = Softkey{LEVELBUTTXT, A_LEVEL, 0};
    // 2
    if (result_keys && graph_mode(s)) s.keys[1] = Softkey{LISTBUTTXT, A_LIST, 0};
    else if (settings && (m == IMPULSIVENOISETXT || m == EVENTSTXT)) s.keys[1] = Softkey{THRESHOLDBUTTXT, A_THR, 0};
    else if (settings && (m == NOISETXT || m == WIDEBANDNOISETXT) && param_access_of(VFFILTERTXT) >= ACCESS_READONLY)
        s.keys[1] = Softkey{FILTERBUTTXT, A_FILTER, 0};
    else if (m == RECEIVINGTXT && s.vf_mode == FREQ1TXT) s.keys[1] = Softkey{VFBANDWTXT, A_BANDW, 0};
    else if (m == SPECTRUMTXT && stopped && !s.result) s.keys[1] = Softkey{VFMASKTXT, A_MASK, 0};
    if (s.curves > 1 && result_keys) s.keys[4] = Softkey{LISTBUTTXT, A_LIST_FIRST, 0};
    // While a long timed test runs, no key that changes a setting is offered, since a change would
    // restart the measurement.
    if (!settings) return;
    // 3
    if (m == SPECTRUMTXT) s.keys[2] = Softkey{GAINTXT, A_GAIN, 0};
    else if (m == GROUPDELAYTXT) s.keys[2] = Softkey{s.level_view ? GROUPDELAYBUTTXT : LEVELBUTTXT, A_VIEW, 0};
    else if (m == RECEIVINGTXT || m == WBRECEIVERTXT || m == NOISETXT || m == WIDEBANDNOISETXT ||
             m == NOISEWITHTONETXT || m == IMPULSIVENOISETXT)
        s.keys[2] = Softkey{INPUTBUTTXT, A_INPUT, 0};
    // 4
    if (m == SPECTRUMTXT) s.keys[3] = Softkey{MODEBUTTXT, A_SPECMODE, 0};
    else if (field_of(s, impedance_id(s)) && m != SPECTROGRAMTXT && m != SELOSSTXT)
        s.keys[3] = Softkey{IMPEDBUTTXT, A_IMPED, 0};
    // 5
    if (timed(s) || (m == IMPULSIVENOISETXT)) s.keys[4] = Softkey{DURATIONBUTTXT, A_DUR, 0};
    else if (m == GROUPDELAYTXT && !s.level_view) s.keys[4] = Softkey{REFBUTTXT, A_GDREF, 0};
    else if ((s.vf_mode == FREQ1TXT || m == ECHOTXT) && m != WBRECEIVERTXT && !spectrum(s)) {  // ECHO: one frequency
        if (field_of(s, frequency_id(s))) s.keys[4] = Softkey{FREQBUTTXT, A_FREQ, 0};
    }
    else if (s.vf_mode == SWEEPTXT || s.vf_mode == FREQ30TXT) s.keys[4] = Softkey{RANGEBUTTXT, A_RANGE, 0};
    else if (param_access_of(VFDURATIONTXT) >= ACCESS_READONLY && (m == WBRECEIVERTXT || m == NOISETXT ||
                                                                   m == WIDEBANDNOISETXT))
        s.keys[4] = Softkey{DURATIONBUTTXT, A_DUR, 0};
    // 6
    if (m == SPECTRUMTXT)
        s.keys[5] = s.result ? Softkey{ZOOMBUTTXT, A_ZOOM, 0}
                             : Softkey{param_value(VFSCALETXT) == DBMPHZTXT ? DBMTXT : DBMPHZTXT, A_SCALE, 0};
    else
        vf_mode_softkey(s);
}

// The keys chosen here are also the ones softkey looks up on a press, so label and action cannot
// drift apart between two drawings.
void draw_softkeys(Screen& s) {
    choose_softkeys(s);
    clear_softkey_bar();
    for (int i = 0; i < 6; ++i)
        if (s.keys[i].label) softkey_label_id(i + 1, s.keys[i].label);
}

void draw_bottom_line(const Screen& s) {
    fill_rect(0, 213, SCREEN_W, 13, C_BACKGROUND);
    // A stored result or an automatic test cannot be started from here, so its line stays empty.
    if (s.kind != VF_NEW) return;
    if (s.state != STATE_STOPPED) {
        set_cursor(160, 214);
        draw_text_centred(MEASPROGRESSTXT);
    } else if (!timed_ended(s)) {
        set_cursor(160, 214);
        draw_text_centred(PRESSSTARTTXT);
    }
}

void draw_screen(Screen& s) {
    clear_screen();
    // The VF mode is read again on each full drawing because an editor or a dependency update may
    // have changed it. The automatic test keeps the mode it was opened with.
    s.vf_mode = s.kind == VF_AUTO ? s.vf_mode : current_vf_mode();
    s.grid = screen_grid(s);
    // A new grid may be shorter or start elsewhere, so a cursor outside it goes back to the first
    // point.
    if (s.cursor < s.grid.first || s.cursor >= s.grid.end) s.cursor = s.grid.first;
    draw_title(s);
    // The panel comes before the softkeys, which check the fields it registers.
    draw_panel(s);
    draw_softkeys(s);
    draw_bottom_line(s);
}

// Only the values: the panel area between title and softkeys.
void redraw_values(Screen& s) {
    fill_rect(0, 20, SCREEN_W, 188, C_BACKGROUND);  // below the title's descenders
    draw_panel(s);
    draw_bottom_line(s);
}

// ---- the stored packet --------------------------------------------------------------------

void store_packet(Screen& s) {
    // Does nothing for screens that keep no result, such as the spectrogram and the transmitter
    // side. Otherwise each curve with an address overwrites its own packet, so the entry does not
    // grow while measuring.
    if (!s.storing) return;
    for (int c = 0; c < s.curves; ++c)
        if (s.at[c] >= 0) overwrite_packet(s.at[c], reinterpret_cast<const uint16_t*>(s_packet[c]));
}

// The screen rebuilt without a result: an empty body, stored, the entry working.
void drop_result(Screen& s) {
    s.result = false;
    // The stored packet must be emptied too, or the entry would keep values measured under the old
    // setting.
    for (int i = 0; i < VF_BODY_WORDS; ++i) body(0)[i] = VF_NO_VALUE;
    store_packet(s);
    if (s.storing) set_result_state(0);
}

// An entry without data packets leaves the screen with one curve and no result. Otherwise the
// first packet is the measurement.
void read_stored(Screen& s) {
    s.curves = 1;
    const int32_t first = data_start();
    if (first >= current_end()) return;
    uint16_t buffer[PACKET_WORDS];
    read_packet(buffer, first);
    std::memcpy(s_packet[0], buffer, sizeof s_packet[0]);
    s.at[0] = first;
    const int32_t second = next_packet_address(first);
    // A second packet counts as a curve only when the reference flag is set and the packet lies
    // inside the entry.
    if (param_value(REFRESTXT) && second < current_end()) {
        read_packet(buffer, second);
        std::memcpy(s_packet[1], buffer, sizeof s_packet[1]);
        s.at[1] = second;
        s.curves = 2;
    }
    s.result = true;
}

// ---- the measuring cycle ------------------------------------------------------------------

void start(Screen& s) {
    // Ends whatever was still running before anything else is checked. When the probe is missing
    // the screen stays stopped and the earlier result is kept.
    meas_lamp_off();
    if (param_value(VFINPUTTXT) == PROBETXT && !ml_probe_present()) {
        show_information(s.mode, NOPROBETXT);
        return;
    }
    param_set_value(MEASSTARTTIMETXT, seconds());
    param_set_value(MEASDURATIONTXT, 0);
    s.result = false;
    // Setting the state is enough here, because the next pass of cycle starts the measurement
    // itself.
    s.point = s.grid.first;
    s.state = STATE_DUE;
}

// Stop: the cursor stays where it was.
void stop(Screen& s) {
    meas_lamp_off();
    s.state = STATE_STOPPED;
}

int32_t elapsed() { return int32_t(seconds() - param_value(MEASSTARTTIMETXT)); }

// The slot of a timed test at the elapsed time.
int timed_slot(const Screen& s, int32_t t) {
    const int n = s.grid.end - s.grid.first;
    if (n <= 0) return s.grid.first;
    const int32_t d = duration(s);
    // Maps elapsed time onto the grid's slots: 60 slots, 120 s and t = 30 give slot 15. At t = 120
    // the quotient is 60, which is held at 59. Without a duration the slots are used round and
    // round, one a second. The product is formed in 64 bits so long tests do not overflow.
    int slot = d > 0 ? int(int64_t(t) * n / d) : int(t % n);
    if (slot >= n) slot = n - 1;
    if (slot < 0) slot = 0;
    return s.grid.first + slot;
}

// EVENT COUNTER first takes its reference level.
void event_reference(Screen& s) {
    fill_rect(0, 213, SCREEN_W, 13, C_BACKGROUND);
    set_cursor(160, 214);
    draw_text_centred(MEASREFLEVTXT);
    VfGrid g;
    ml_start(s.kind, LOSSNEXTTXT, FREQ1TXT, s.setting, g, 0);
    while (ml_busy()) idle();
    // The level is read into a buffer of its own because a single-frequency read may write further
    // words, which in the body are event counts. Word 0 alone is taken over.
    int16_t level[VF_BODY_WORDS];
    for (int16_t& w : level) w = VF_NO_VALUE;
    ml_read(level, RECEIVINGTXT, FREQ1TXT, g, 0, 0);
    body(0)[0] = level[0];
    meas_lamp_off();
    auto number = [](uint32_t option) { return int32_t(std::atoi(text_ptr(TextId(option)))); };
    // The hit and interruption thresholds are option texts, so their number is read from the text.
    // The impulse threshold is a value in dBm and is passed on in hundredths: -30 becomes -3000.
    ml_event_thresholds(number(param_value(AHITTHRTXT)), number(param_value(PHITTHRTXT)),
                        number(param_value(INTTHRTXT)), fixed_value(*param_record(IMPNOISETHRTXT)) * 100);
    ml_start(s.kind, s.mode, s.vf_mode, s.setting, s.grid, s.point);
    // The clock starts again here, so the time spent on the reference does not count towards the
    // test's duration.
    param_set_value(MEASSTARTTIMETXT, seconds());
    fill_rect(0, 213, SCREEN_W, 13, C_BACKGROUND);
}

// Answers 1 when the screen must end (a spectrogram's recording failed or stopped).
int cycle(Screen& s, bool& redraw, bool& changed) {
    // One step for each call, so run can look at the keys between steps. A due measurement is
    // started and the call returns. A later call finds it running, reads the result and stores it.
    if (s.state == STATE_DUE) {
        // The recording must still be in order before each spectrogram line is started. If it is
        // not, the screen ends.
        if (s.mode == SPECTROGRAMTXT && !ml_recording(REC_CHECK)) {
            stop(s);
            return 1;
        }
        s.state = STATE_RUNNING;
        if (timed(s)) s.point = timed_slot(s, elapsed());
        if (s.mode == EVENTSTXT) {
            event_reference(s);
        } else {
            ml_start(s.kind, s.mode, s.vf_mode, s.setting, s.grid, s.point);
        }
        s.last_second = seconds();
        return 0;
    }
    if (s.state != STATE_RUNNING) return 0;
    const bool by_second = s.mode == EVENTSTXT || s.mode == IMPULSIVENOISETXT || s.mode == SPECTROGRAMTXT;
    // These modes are looked at once a second at most, which spares the measuring layer and the
    // display.
    if (by_second && seconds() == s.last_second) return 0;
    if (ml_busy()) return 0;
    s.last_second = seconds();
    // The two counting modes stay running, so that a single start covers the whole test and their
    // counts go on. All others become due again for the next measurement.
    if (s.mode != EVENTSTXT && s.mode != IMPULSIVENOISETXT) s.state = STATE_DUE;
    // Must be noted before the result flag is set further down. The first result changes the
    // softkeys, so it needs a full drawing and not just new values.
    const bool first_result = !s.result;
    const int32_t t = elapsed();
    if (timed(s)) s.point = timed_slot(s, t);
    ml_read(body(0), s.mode, s.vf_mode, s.grid, s.point, 0);
    changed = true;
    if (sweep_mode(s)) {
        s.cursor = s.point;
        // The cursor stays on the point just measured while the next one is prepared. After the
        // last point the sweep begins again: on a grid from 0 to 60, point 59 is followed by 0.
        if (++s.point >= s.grid.end) s.point = s.grid.first;
    }
    s.result = true;
    store_packet(s);
    param_set_value(MEASDURATIONTXT, uint32_t(t));
    if (timed(s)) {
        const int32_t d = duration(s);
        int c = timed_slot(s, t);
        // The current slot may not be filled yet, and the cursor then shows the slot before it.
        if (c > s.grid.first && word(c) == VF_NO_VALUE) --c;
        s.cursor = c;
        if (d >= 60 && s.storing) set_result_state(1);
        // The test ends when its time is up, or when IMPULSIVE NOISE reports -1 in word 0. A
        // duration of 0 has no end by time.
        if ((d != 0 && t >= d) || (s.mode == IMPULSIVENOISETXT && word(0) == -1)) {
            // The last look may come late, so the time shown is set to the duration itself: 61 s
            // becomes 60.
            if (d != 0 && t >= d) param_set_value(MEASDURATIONTXT, uint32_t(d));
            store_packet(s);
            stop(s);
            redraw = true;
            if (s.mode == SPECTROGRAMTXT) return 1;
        }
    }
    if (first_result) redraw = true;
    return 0;
}

// ---- softkey actions ----------------------------------------------------------------------

// Runs the editor of a setting at its place, its label highlighted; a label
// with no room left of the place moves the editor right of it. NO_LABEL: the
// softkey names the setting, and a label would cover the value left of it.
constexpr TextId NO_LABEL = TextId(0xFFFF);
bool edit_setting(Screen& s, uint32_t id, int32_t x, int32_t y, TextId label_id = 0) {
    for (int i = 0; i < s.field_count; ++i)
        if (s.fields[i].id == id) {
            // The place where the panel drew the setting overrides the one the caller gave, so the
            // editor opens over the visible value.
            x = s.fields[i].x;
            y = s.fields[i].y;
            if (label_id == 0) label_id = s.fields[i].label;  // highlight the label the screen shows
        }
    if (label_id == NO_LABEL) return edit_value_id(id, x, y, KEY_ENTER) & EDIT_CHANGED;
    char label[TEXT_BUFFER];
    copy_text(label, sizeof label - 2, label_id ? label_id : TextId(id));
    if (std::strlen(label) == 0 || label[std::strlen(label) - 1] != ':') std::strcat(label, ":");
    const int32_t w = string_width(label);
    // A label of 90 pixels at x = 85 would begin at -10. The editor moves to x = 95 and the label
    // starts at 0.
    if (x - 5 - w < 0) x = 5 + w;
    const int32_t lx = x - 5 - w;
    set_cursor(lx, y);
    draw_string(label);
    invert_area(lx, y, w, font_height());
    const int flags = edit_value_id(id, x, y, KEY_ENTER);
    return flags & EDIT_CHANGED;
}

// After a changed setting: re-tune, the setup flag off, and the screen
// restarts (running) or drops its result.
void setting_changed(Screen& s, bool retune) {
    if (retune) s.setting = ml_retune(s.mode, s.setting);
    param_set_value(SETUPFLAGTXT, 0);
    if (s.state != STATE_STOPPED) {
        s.state = STATE_DUE;
        // The changed setting may belong to another grid, and s.grid is renewed only at the next
        // drawing. The first point is therefore taken from a fresh grid.
        s.point = vf_point_grid(s.mode, current_vf_mode(), false).first;
    } else {
        drop_result(s);
    }
}

void edit_and_apply(Screen& s, uint32_t id, bool retune, int32_t x = 160, int32_t y = 120, TextId label_id = 0) {
    // Leaving the editor without a change has no effect on the measurement or its result.
    if (edit_setting(s, id, x, y, label_id)) setting_changed(s, retune);
}

// Frequency digit entry: UP/DOWN step the marked digit.
void step_frequency(Screen& s, int sign) {
    const uint32_t id = frequency_id(s);
    int64_t step = 1;
    // The step is ten to the power of the digit position, so position 3 steps by 1000 Hz.
    for (int i = 0; i < s.digit; ++i) step *= 10;
    int64_t f = int64_t(int32_t(param_value(id))) + sign * step;
    // Held between 100 Hz and 30 MHz. The validation after it may narrow the value further for the
    // current mode.
    if (f < 100) f = 100;
    if (f > 30000000) f = 30000000;
    param_set_value(id, uint32_t(int32_t(f)));
    param_validate_id(id);
    dependency_update();
    s.setting = ml_retune(s.mode, s.setting);
    if (s.state != STATE_STOPPED) s.state = STATE_DUE;
    else drop_result(s);
}

void list_view(Screen& s, int row) {
    VfGraphView v = view_of(s);
    vf_list_view(v, row);
}

// Answers 1 when the screen must end.
int save(Screen& s) {
    if (s.state != STATE_STOPPED) stop(s);
    // An answer of 0 ends the screen. An answer of 1 goes on with the saved copy, and other
    // answers leave everything as it was.
    const int r = save_result_dialog(1);
    if (r == 0) return 1;
    if (r == 1) {
        // The copy is the working entry now: its packets are the ones to overwrite.
        const int curves = s.curves;
        read_stored(s);
        // The smaller count is kept, so a second curve that was not on the screen does not appear
        // after saving.
        s.curves = curves < s.curves ? curves : s.curves;
    }
    return 0;
}

// REF of SPECTRUM: the second curve is a stored spectrum's first data packet
// or a system's template.
int spectrum_filter() { return param_value(MEASMODETXT) == SPECTRUMTXT; }

// Picks a stored spectrum into the second buffer; its name goes to name.
bool pick_stored_reference(char* name, size_t size) {
    const int working = g_results.current;
    bool picked = false;
    if (browse(false, BROWSE_PICK, spectrum_filter, nullptr, 0) == BROWSE_PICKED) {
        const int32_t at = data_start();
        if (at < current_end()) {
            uint16_t buffer[PACKET_WORDS];
            read_packet(buffer, at);
            std::memcpy(s_packet[1], buffer, sizeof s_packet[1]);
            const ParamRecord* r = param_record(RESULTNAMETXT);
            // The name is copied with its field length as the limit, so it need not end in a zero.
            if (r && r->data)
                std::snprintf(name, size, "%.*s", int(r->max), static_cast<const char*>(r->data));
            picked = true;
        }
        restore_scratch();  // the picked result's parameters out of the table again
    }
    // Browsing moves the current entry. It must point to the working entry again before
    // reference_curve appends the second packet.
    g_results.current = working;
    return picked;
}

bool pick_template_reference(const Screen& s, char* name, size_t size) {
    if (!s_template_picker) return false;
    // The header is prepared here because the picker is given nothing but the body to fill.
    vf_packet_init(reinterpret_cast<uint16_t*>(s_packet[1]), s.mode);
    return s_template_picker(s.grid, body(1), VF_BODY_WORDS, name, int(size));
}

void reference_curve(Screen& s) {
    if (!edit_setting(s, REFTYPETXT, 4, 214)) return;  // ESC: the reference stays
    // The old reference is switched off before the new one is picked, so an abandoned choice
    // leaves a single curve.
    s.curves = 1;
    param_set_value(REFRESTXT, 0);
    char name[32] = {};
    const bool picked = param_value(REFTYPETXT) == RESULTTXT ? pick_stored_reference(name, sizeof name)
                                                             : pick_template_reference(s, name, sizeof name);
    if (!picked) return;
    // The second curve follows the first packet in the working entry.
    if (s.storing && s.at[1] < 0) {
        // The end is noted before appending, since it becomes the address of the new packet. A
        // later reference finds the address set and overwrites this packet.
        const int32_t at = current_end();
        if (!append_packet(reinterpret_cast<const uint16_t*>(s_packet[1]))) {
            show_information(RESMEMFULLTXT, RESMEMFULLHELP);
            return;
        }
        s.at[1] = at;
    }
    ParamRecord* ref = param_record(REFNAMETXT);
    if (ref && ref->data && ref->max > 0) std::snprintf(static_cast<char*>(ref->data), ref->max, "%s", name);
    param_set_value(REFRESTXT, 1);
    dependency_update();  // the reference's name is shown read-only now
    s.curves = 2;
    store_packet(s);
}

// Answers 1 when the screen must end.
int softkey(Screen& s, int n) {
    if (n < 0 || n > 5) return 0;
    const Softkey k = s.keys[n];
    switch (k.action) {
    case A_NONE: break;
    case A_SAVE: return save(s);
    case A_LIST:
        if (s.state != STATE_STOPPED) stop(s);
        // With a reference on the screen this key lists the second curve, and A_LIST_FIRST lists
        // the measured one.
        list_view(s, s.curves > 1 ? 1 : 0);
        break;
    case A_LIST_FIRST:
        if (s.state != STATE_STOPPED) stop(s);
        list_view(s, 0);
        break;
    case A_REF: reference_curve(s); break;
    case A_LEVEL: edit_and_apply(s, level_id(s), false); break;
    case A_THR:
        if (s.mode == EVENTSTXT) {
            // EVENT COUNTER has four thresholds and edits them in one list, closed by 0. IMPULSIVE
            // NOISE has a single one and opens its editor directly.
            static const uint32_t members[] = {AHITTHRTXT, PHITTHRTXT, INTTHRTXT, IMPNOISETHRTXT, 0};
            if (list_screen(THRESHOLDBUTTXT, members, 0, 0) & EDIT_CHANGED) setting_changed(s, false);
        } else {
            edit_and_apply(s, IMPNOISETHRMVTXT, false);
        }
        break;
    case A_FILTER: edit_and_apply(s, VFFILTERTXT, true); break;
    case A_BANDW: edit_and_apply(s, VFBANDWTXT, false); break;
    case A_MASK: edit_and_apply(s, VFMASKTXT, false, 60, 214); break;
    case A_TX: s.side = 1; break;
    case A_RX: s.side = 2; break;
    case A_INPUT: edit_and_apply(s, VFINPUTTXT, true); break;
    // Any label of the gain would cover the MODE value left of it.
    case A_GAIN: edit_and_apply(s, VFINPUTGAINTXT, true, 140, 202, NO_LABEL); break;
    case A_VIEW: s.level_view = !s.level_view; break;
    case A_IMPED: edit_and_apply(s, impedance_id(s), true); break;
    case A_SPECMODE: edit_and_apply(s, VFMODETXT, true, 50, 202); break;
    case A_FREQ:
        // The first press starts the digit entry on the kHz digit. A second press leaves it and
        // opens the full editor.
        if (s.digit < 0) {
            s.digit = 3;
        } else {
            s.digit = -1;
            edit_and_apply(s, frequency_id(s), true);
        }
        break;
    case A_RANGE: edit_and_apply(s, VFRANGETXT, true); break;
    case A_DUR: edit_and_apply(s, VFDURATIONTXT, false); break;
    case A_GDREF: edit_and_apply(s, GDREFERENCETXT, false, 85, 202); break;
    case A_VFMODE:
        param_set_value(VFMODETXT, k.value);
        param_validate_id(VFMODETXT);
        dependency_update();
        s.setting = ml_retune(s.mode, s.setting);
        s.state = s.state != STATE_STOPPED ? STATE_DUE : STATE_STOPPED;
        // The old values belong to another grid, so the result goes even while measuring. The
        // cursor set to 0 is moved to the first point by the next drawing.
        drop_result(s);
        s.cursor = s.window = 0;
        break;
    case A_ZOOM: {
        // Re-centre the window on the cursor's frequency.
        const double x = s.grid.start + double(s.cursor) * s.grid.step;
        const double hz = x * (s.grid.unit == KHZTXT ? 1e3 : 1e6);
        if (edit_setting(s, VFRESOLUTIONTXT, 270, 202)) {
            // The grid is taken after the editor closes, because the new resolution sets its step.
            // With the cursor at 12000 Hz, 100 points and 100 Hz steps, the window starts at 12000
            // - 5000 = 7000 Hz. A start below 0 becomes 0.
            const VfGrid g = vf_point_grid(s.mode, current_vf_mode(), false);
            const double res = g.step * (g.unit == KHZTXT ? 1e3 : 1e6);
            param_set_value(VFOFFSETTXT, uint32_t(int32_t(hz - res * (g.end - g.first) / 2 > 0 ? hz - res * (g.end - g.first) / 2 : 0)));
            setting_changed(s, true);
        }
        break;
    }
    // Changes how the values are shown and not how they are measured, so the result is kept.
    case A_SCALE:
        param_set_value(VFSCALETXT, param_value(VFSCALETXT) == DBMPHZTXT ? DBMTXT : DBMPHZTXT);
        param_validate_id(VFSCALETXT);
        dependency_update();
        break;
    }
    return 0;
}

// Vertical zoom of the spectrum screens, the cursor's value centred.
void zoom(Screen& s, int up) {
    // The factor moves between 1, 2 and 4 and stays at either end.
    s.zoom = up ? (s.zoom * 2 > 4 ? 4 : s.zoom * 2) : (s.zoom / 2 < 1 ? 1 : s.zoom / 2);
    const TextId unit = value_unit(s);
    int32_t v = word(s.cursor);
    v = (v == VF_NO_VALUE ? 0 : v) - vf_level_offset(unit);
    if (unit == DBMPHZTXT) v += 2000;
    // The full height is 120 dB in hundredths. At zoom 2 a value of -6000 gives -3000 + 6000 =
    // 3000, within the limit of 6000, so the window starts 30 dB down. At zoom 1 the limit is 0
    // and the offset vanishes.
    int32_t o = -(6000 / s.zoom) - v;
    const int32_t hi = 12000 - 12000 / s.zoom;
    if (o < 0) o = 0;
    if (o > hi) o = hi;
    s.zoom_offset = o / 100;
}

// ---- the loop -----------------------------------------------------------------------------

int leave(Screen& s) {
    // The common way out: measuring stops, the lamp goes off, and a spectrogram's recording is
    // closed so that the next one can be opened.
    ml_stop();
    meas_lamp_off();
    if (s.mode == SPECTROGRAMTXT && s.kind == VF_NEW) ml_recording(REC_CLOSE);
    return 2;
}

// The outer loop draws the whole screen, and the inner one handles keys and measuring until
// something calls for a full drawing. New values alone redraw just the panel, which leaves title
// and softkeys in place.
int run(Screen& s) {
    for (;;) {
        draw_screen(s);
        bool redraw = false;
        while (!redraw) {
            int key = KEY_NONE;
            if (s.state != STATE_STOPPED) {
                // While measuring, the keyboard is read only when idle reports something, so that
                // waiting for a key does not hold up the cycle.
                if (idle()) key = read_key();
            } else {
                key = read_key();
            }
            if (key == KEY_NONE) {
                bool full = false, changed = false;
                if (cycle(s, full, changed)) return leave(s);
                if (full) redraw = true;
                else if (changed) redraw_values(s);
                continue;
            }
            if (key == KEY_POWER) return leave(s);
            if (s.digit >= 0) {
                // Held arrows count as plain ones here. The position runs from 0 to 7, that is
                // from 1 Hz to 10 MHz, and the arrows do not reach the cursor or the zoom while
                // the entry is open.
                switch (plain_arrow(key)) {
                case KEY_LEFT: if (s.digit < 7) ++s.digit; redraw = true; continue;
                case KEY_RIGHT: if (s.digit > 0) --s.digit; redraw = true; continue;
                case KEY_UP: step_frequency(s, 1); redraw = true; continue;
                case KEY_DOWN: step_frequency(s, -1); redraw = true; continue;
                case KEY_ENTER: case KEY_ESC: s.digit = -1; redraw = true; continue;
                default: break;
                }
                // A digit from 1 to 9 ends the entry and opens the editor. The key is pushed back
                // so that the editor receives it as its first digit. 0 does not start a number.
                if (key >= KEY_0 + 1 && key <= KEY_9) {
                    const uint32_t id = frequency_id(s);
                    s.digit = -1;
                    push_back_key(key);
                    edit_and_apply(s, id, true);
                    redraw = true;
                    continue;
                }
            }
            switch (key) {
            case KEY_START:
                if (s.kind != VF_NEW) break;
                if (s.state == STATE_STOPPED) {
                    if (timed_ended(s)) break;
                    start(s);
                } else {
                    stop(s);
                    if (s.mode == SPECTROGRAMTXT) return leave(s);
                }
                redraw = true;
                break;
            case KEY_ESC:
                // ESC first closes an open side. It is then ignored during a long timed test, and
                // only after that may it leave, with a question about an unsaved result when the
                // warning is switched on.
                if (s.side) {
                    s.side = 0;
                    redraw = true;
                    break;
                }
                if (timed_running(s)) break;
                if (new_spectrogram(s)) {
                    stop(s);
                    return leave(s);
                }
                if (s.kind == VF_NEW && param_value(SAVEWARNINGTXT) && !leave_check()) {
                    redraw = true;
                    break;
                }
                return leave(s);
            case KEY_HELP:
                // Help would hold up the cycle, so it opens only when nothing is being measured.
                // An automatic test shows the help of its sub-test.
                if (s.state == STATE_STOPPED) {
                    if (s.kind == VF_AUTO && s.automatic) vf_help(s.automatic->subtest);
                    else vf_help(s.mode);
                    redraw = true;
                }
                break;
            case KEY_LEFT: case KEY_RIGHT: case KEY_LEFT_HELD: case KEY_RIGHT_HELD: {
                if (!graph_mode(s)) break;
                const int step = key == KEY_LEFT_HELD || key == KEY_RIGHT_HELD ? 5 : 1;
                int c = s.cursor + (key == KEY_LEFT || key == KEY_LEFT_HELD ? -step : step);
                if (c < s.grid.first) c = s.grid.first;
                // The cursor stops at both ends of the grid, also when a held key moves it by 5.
                if (c > s.grid.end - 1) c = s.grid.end - 1;
                s.cursor = c;
                redraw_values(s);
                break;
            }
            case KEY_UP: case KEY_DOWN: case KEY_UP_HELD: case KEY_DOWN_HELD:
                if (spectrum(s)) {
                    zoom(s, plain_arrow(key) == KEY_UP);
                    redraw = true;
                }
                break;
            case KEY_F1: case KEY_F2: case KEY_F3: case KEY_F4: case KEY_F5: case KEY_F6:
                if (!s.keys[key - KEY_F1].label && s.keys[key - KEY_F1].action == A_NONE) break;
                // save has already stopped the measurement when it asks for the end, so the screen
                // can return directly.
                if (softkey(s, key - KEY_F1)) return 2;
                redraw = true;
                break;
            default:
                break;
            }
        }
    }
}

int (*s_help_context)() = nullptr;

}  // namespace

// ---- entry points -----------------------------------------------------------------------------

const SpectrumMask* spectrum_mask(uint32_t option) {
    for (int i = 0; i < SPECTRUM_MASK_COUNT; ++i)
        if (SPECTRUM_MASKS[i].option == option) return &SPECTRUM_MASKS[i];
    return nullptr;
}

// More than the lamp: it also stops the measuring layer, which is why start, stop and leave all
// rely on it.
void meas_lamp_off() {
    ml_stop();
    set_lamps(LAMP_MASK_MEAS, 0);
    restart_timers(3);
}

void measurement_stop() {
    ml_stop();
    set_lamps(LAMP_MASK_BOTH, 0);
    restart_timers(3);
}

int vf_measurement_screen(int kind, TextId mode, TextId vf_mode, const VfAutoView* automatic) {
    Screen s{};
    s.kind = kind;
    s.mode = mode;
    s.vf_mode = vf_mode;
    s.automatic = automatic;
    s.digit = -1;
    s.zoom = 1;
    s.curves = 1;
    s.at[0] = s.at[1] = -1;
    s.grid = screen_grid(s);
    s.cursor = s.grid.first;
    // Opened before the packets and the entry are touched, so a failed recording leaves both
    // unchanged.
    if (new_spectrogram(s) && !ml_recording(REC_OPEN)) return 2;
    // The automatic test shows rows that belong to its caller, so the work buffers are left alone.
    if (kind != VF_AUTO) {
        vf_packet_init(reinterpret_cast<uint16_t*>(s_packet[0]), mode);
        vf_packet_init(reinterpret_cast<uint16_t*>(s_packet[1]), mode);
    }
    if (kind == VF_NEW) {
        // A spectrogram keeps its recording in the measuring layer, not in an entry.
        s.storing = mode != SPECTROGRAMTXT && current_state() == RS_WORKING;
        if (s.storing) {
            // The address of the packet is the entry's end before the append. A full memory ends
            // the screen with 0, since there would be nowhere to keep the result.
            const int32_t at = current_end();
            if (!append_packet(reinterpret_cast<const uint16_t*>(s_packet[0]))) {
                ml_stop();
                return 0;
            }
            s.at[0] = at;
        }
        // A reference curve is picked on the screen (REF) and appended then.
        param_set_value(REFRESTXT, 0);
        s.setting = ml_tune(mode, param_value(VFIMPEDTXT), param_value(VFINPUTTXT));
    } else if (kind == VF_VIEW) {
        read_stored(s);
    } else {
        // The automatic test opens with finished rows, so the screen counts as having a result
        // from the start.
        s.result = true;
    }
    // A spectrogram begins without the START key. The grid was set above, as start needs its first
    // point.
    if (new_spectrogram(s)) start(s);
    return run(s);
}

int vf_screen_entry() {
    // The balance table may be restored and invalid tables cleared here, so this must come before
    // the first measurement.
    check_calibration();
    const int kind = viewing_result() ? VF_VIEW : VF_NEW;
    return vf_measurement_screen(kind, TextId(param_value(MEASMODETXT)), current_vf_mode(), nullptr);
}

int vf_spectrogram_screen() {
    check_calibration();
    return vf_measurement_screen(VF_NEW, SPECTROGRAMTXT, current_vf_mode(), nullptr);
}

void set_help_context_source(int (*source)()) { s_help_context = source; }
int vf_help_context() { return s_help_context ? s_help_context() : 0; }

void vf_time_left(long hundredths) {
    if (hundredths < 0) hundredths = 0;
    // Rounded down to whole seconds: 5999 hundredths show as 00:59. The area is cleared first
    // because the text is drawn over the old one.
    const long s = hundredths / 100;
    fill_rect(240, 155, SCREEN_W - 240, font_height(), C_BACKGROUND);
    set_cursor(240, 155);
    draw_formatted("%02ld:%02ld", s / 60 % 100, s % 60);
}

int vf_transmitter_side(TextId label) {
    const TextId mode = TextId(param_value(MEASMODETXT));
    // The measuring mode is changed for the time of the visit, since the dependency rules and
    // editors read it from the parameters. The caller's mode is put back at the end and the rules
    // are run again.
    param_set_value(MEASMODETXT, TRANSMITTINGTXT);
    param_validate_id(MEASMODETXT);
    dependency_update();
    Screen s{};
    s.kind = VF_NEW;
    s.mode = TRANSMITTINGTXT;
    s.vf_mode = current_vf_mode();
    s.title = label;
    s.digit = -1;
    s.zoom = 1;
    s.curves = 1;
    s.at[0] = s.at[1] = -1;
    s.grid = vf_point_grid(s.mode, s.vf_mode, false);
    vf_packet_init(reinterpret_cast<uint16_t*>(s_packet[0]), s.mode);
    // Tuned with the transmitter's impedance. storing stays false, so this screen writes nothing
    // into the working entry.
    s.setting = ml_tune(s.mode, param_value(VFTXIMPEDTXT), param_value(VFINPUTTXT));
    const int r = run(s);
    param_set_value(MEASMODETXT, mode);
    param_validate_id(MEASMODETXT);
    dependency_update();
    return r;
}

int32_t measurement_start(int32_t, int32_t, int32_t) {
    if (param_value(MEASMODETXT) == SPECTROGRAMTXT)
        vf_spectrogram_screen();
    else
        run_measurement_screen(1);
    // Both lamps and the status line are reset whichever way the screen ended, and the answer asks
    // the caller to redraw.
    set_lamps(LAMP_MASK_BOTH, 0);
    set_status_mode(1);
    restart_timers(3);
    return EDIT_REDRAW;
}

void set_template_picker(TemplatePicker picker) { s_template_picker = picker; }

// Clears both curves, so that a second curve from an earlier run cannot show through.
void vf_screen_program_reset() {
    std::memset(s_packet, 0, sizeof s_packet);
}

void vf_screen_register() { set_param_action(MEASSTARTTXT, measurement_start); }

}  // namespace vx
