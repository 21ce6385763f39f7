// The VF screens' view of the measuring layer, the demo result source and the
// graph and list viewer.

#include "vf/vf_links.h"

#include "params/params.h"
#include "vf/vf_demo.h"
#include "vf/vf_settings.h"
#include "vf/viewer.h"

namespace vx {

namespace {

// The viewer counts x in the smaller unit: Hz for kHz, kHz for MHz.
// The format variant of a mode's row: GROUP DELAY's delays, impulse counts.
int row_variant(const VfGraphView& v) {
    return v.delay_view || v.mode == IMPULSIVENOISETXT ? 1 : 0;
}

// A frequency grid is scaled by 1000 to the smaller unit, so a start of 0.3 kHz becomes 300. A
// time grid keeps its numbers.
VfRow row_of(const int16_t* values, const VfGrid& g) {
    const bool frequency = g.unit == KHZTXT || g.unit == MHZTXT;
    const float f = frequency ? 1000.0f : 1.0f;
    return VfRow{values, VF_BODY_WORDS, g.first, g.end, g.start * f, g.step * f, g.unit, 0.0f};
}

}  // namespace

int32_t ml_tune(TextId mode, uint32_t impedance, uint32_t input) { return vf_tune(mode, impedance, input); }
int32_t ml_retune(TextId mode, int32_t setting) { return vf_retune(mode, setting); }

void ml_start(int kind, TextId mode, TextId vf_mode, int32_t setting, const VfGrid& grid, int point) {
    VfStart s{};
    // Every kind but the automatic test is passed on as 0, a plain measurement. The levels stay 0
    // from the initialisation.
    s.kind = kind == VF_AUTO ? 2 : 0;
    s.mode = mode;
    s.vf_mode = vf_mode;
    s.setting = setting;
    s.point = point;
    s.first = grid.first;
    s.end = grid.end;
    vf_start(s);
}

int ml_busy() { return vf_busy(); }

void ml_read(int16_t* body, TextId mode, TextId vf_mode, const VfGrid& grid, int point, int subtest) {
    vf_read_result(body, VF_BODY_WORDS, VfRead{mode, vf_mode, grid.first, grid.end, point, uint32_t(subtest)});
}

// 1020 Hz gives a start of 1.02 kHz. The point range and step keep the defaults of VfGrid.
VfGrid ml_one_frequency(int32_t hz) {
    VfGrid g;
    g.start = float(hz) / 1000.0f;
    g.unit = KHZTXT;
    return g;
}

int ml_probe_present() { return vf_probe_present(); }
int ml_recording(int op) { return vf_recording(op); }
void ml_stop() { vf_stop(); }
void ml_event_thresholds(int32_t ahit, int32_t phit, int32_t interrupt, int32_t impulse) {
    vf_set_event_thresholds(VfEventThresholds{ahit, phit, interrupt, impulse});
}
void ml_line_relay(int closed) { vf_relay(closed); }
void ml_microphone(int on) { vf_microphone(on); }
void ml_tone(int digit, const uint16_t* packet) { vf_tone(digit, packet); }
int16_t ml_tone_level(int32_t tenths_dbm) { return int16_t(vf_tone_level(tenths_dbm)); }

void vf_format_value(char* out, int size, int32_t value, TextId mode, int variant, TextId unit, int32_t offset,
                     int flags) {
    // Limited before narrowing, so that 40000 prints as 32767 and does not wrap to -25536.
    const int16_t v = value < -32768 ? int16_t(-32768) : value > 32767 ? int16_t(32767) : int16_t(value);
    format_vf_value(out, size, v, mode, variant, unit, int(offset),
                    (flags & FV_NUMBER ? FORMAT_NUMBER : 0) | (flags & FV_UNIT ? FORMAT_UNIT : 0));
}

int32_t vf_level_offset(TextId unit) { return display_level_offset(unit); }

void vf_draw_graph(const VfGraphView& v) {
    GeometryChoice choice;
    choice.mode = v.mode;
    choice.delay_view = v.delay_view;
    choice.automatic = v.automatic;
    choice.zoom = v.zoom < 1 ? 1 : v.zoom;
    choice.offset = v.offset;
    // compare chooses the side of the limit: 0 passes the values as the second member, anything
    // else as the third. The unused side is null. Without limit_x the whole structure is left out
    // below.
    VfLimits limits{v.limit_x, v.compare == 0 ? v.limit_y : nullptr, v.compare == 0 ? nullptr : v.limit_y,
                    v.limit_count};
    VfGraph g{};
    g.row = row_of(v.rows[0], v.grid);
    g.geo = graph_geometry(choice);
    g.mode = v.mode;
    g.variant = row_variant(v);
    g.automatic = v.automatic;
    g.offset = vf_level_offset(v.unit);
    g.limits = v.limit_x ? &limits : nullptr;
    // A local copy, so whatever the viewer does to the cursor stays here. The window is handed
    // over by pointer and is kept by the caller.
    int cursor = v.cursor;
    draw_graph(g, v.window, &cursor, GRAPH_FULL, cursor);
    // The second curve reuses the same graph description with another row, so both share geometry,
    // limits and window.
    if (v.row_count > 1 && v.rows[1]) {
        g.row = row_of(v.rows[1], v.grid);
        g.second = true;
        draw_graph(g, v.window, &cursor, GRAPH_FULL, cursor);
    }
}

void vf_list_view(const VfGraphView& v, int row) {
    VfLimits limits{v.limit_x, v.compare == 0 ? v.limit_y : nullptr, v.compare == 0 ? nullptr : v.limit_y,
                    v.limit_count};
    VfList l{};
    // A request for the second row falls back to the first when there is no second curve.
    l.row = row_of(v.rows[row > 0 && v.rows[1] ? 1 : 0], v.grid);
    l.mode = v.mode;
    l.variant = row_variant(v);
    l.unit = v.unit;
    l.scale = param_value(VFSCALETXT);
    // Set for grids that run over time, in seconds or minutes, and clear for frequency grids.
    l.flag = v.grid.unit == STXT || v.grid.unit == MIN_TXT ? 1 : 0;
    l.offset = vf_level_offset(v.unit);
    l.limits = v.limit_x ? &limits : nullptr;
    list_view(l);
}

}  // namespace vx
