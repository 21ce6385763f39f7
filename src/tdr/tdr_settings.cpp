/*
 * Turns the stored range, cable type and velocity into the time and distance the trace covers, and
 * keeps these settings consistent. The velocity is held in four units for each of two cable
 * groups; TDRPVDIMTXT names the unit that counts, and tdr_rules recomputes the other records from
 * it. tdr_full_scale multiplies the time span by that unit's record, so record and unit must be
 * read together. The automatic settings write the range first and then place the cursor from the
 * full scale it gives. The service flag is the one piece of state held here.
 */
#include "tdr/tdr_settings.h"

#include <cmath>
#include <initializer_list>

#include "params/params.h"
#include "tdr/tdr_state.h"
#include "tdr/tdr_tables.h"

namespace vx {

namespace {

bool s_service_mode;

// The two sets of velocity records: non-loaded (and coaxial) cable, loaded cable.
struct PvSet {
    uint32_t pvf, vop, v, v2;
};
constexpr PvSet PV_FIRST = {TDRPVFTXT, TDRVOPTXT, TDRPVTXT, TDRPV2TXT};
constexpr PvSet PV_LOADED = {TDRPVFLTXT, TDRVOPLTXT, TDRPVLTXT, TDRPV2LTXT};

// Adding 0.5 and cutting rounds halves up for values of zero and above: 1000.5 gives 1001.
int32_t nearest(double x) { return int32_t(std::trunc(x + 0.5)); }

int32_t fixed_of(uint32_t id) { return int16_t(param_value(id) & 0xFFFF); }
void set_fixed(uint32_t id, int32_t v) { param_set_value(id, uint32_t(v)); }

bool loaded_cable() { return param_value(TDRCABLETYPETXT) == LOADEDTXT; }

uint32_t record_of_unit(const PvSet& s, uint32_t unit) {
    switch (unit) {
    case TDRPVFTXT: return s.pvf;
    case TDRVOPTXT: return s.vop;
    case TDRPVTXT: return s.v;
    default: return s.v2;
    }
}

// The other three representations from the unit's own, in storage units
// (thousandths, tenths of m/us) with the velocity of light as 300 m/us.
void derive(const PvSet& s, uint32_t unit) {
    // The unit's own record is read and written back unchanged, so repeated updates cannot make it
    // drift by rounding. A pvf of 667 gives v 2001 (200.1 m/us) and v2 1001.
    int32_t pvf, vop, v, v2;
    switch (unit) {
    case TDRPVFTXT:
        pvf = fixed_of(s.pvf);
        vop = pvf;
        v = nearest(pvf * 3.0);
        v2 = nearest(pvf * 1.5);
        break;
    case TDRPVTXT:
        v = fixed_of(s.v);
        pvf = nearest(v / 3.0);
        v2 = nearest(v * 0.5);
        vop = pvf;
        break;
    case TDRVOPTXT:
        vop = fixed_of(s.vop);
        pvf = vop;
        v = nearest(pvf * 3.0);
        v2 = nearest(pvf * 1.5);
        break;
    default:
        v2 = fixed_of(s.v2);
        pvf = nearest(v2 * 2.0 / 3.0);
        v = nearest(v2 * 2.0);
        vop = pvf;
        break;
    }
    set_fixed(s.pvf, pvf);
    set_fixed(s.vop, vop);
    set_fixed(s.v, v);
    set_fixed(s.v2, v2);
}

void set_pv_access(const PvSet& s, int state) {
    for (uint32_t id : {s.pvf, s.vop, s.v, s.v2}) param_set_access(id, state);
}

// Replaces a choice's option list; a value the new list lacks becomes its
// first entry.
void set_options(uint32_t id, const uint32_t* list) {
    const int index = param_find(id);
    if (index < 0 || param_type(g_pmem.table[index]) != PT_CHOICE) return;
    // The table keeps the pointer itself, so the list must outlive the call.
    g_pmem.table[index].list = list;
    param_validate(index);
}

const uint32_t* pulses_for_range(uint32_t range) {
    const TdrPulseList* last = nullptr;
    for (const TdrPulseList* p = TDR_PULSES_BY_RANGE; p->range; ++p) {
        if (p->range == range) return p->pulses;
        last = p;
    }
    return last ? last->pulses : TDR_PULSES;
}

}  // namespace

void tdr_settings_program_reset() { s_service_mode = false; }

int32_t tdr_range_metres() {
    const uint32_t range = param_value(TDRRANGETXT);
    for (const TdrRange* r = TDR_RANGE_TABLE; r->option; ++r)
        if (r->option == range) return r->metres;
    return 0;
}

float tdr_time_span() {
    float r = float(tdr_range_metres());
    if (loaded_cable()) r *= 10;
    // Cuts 0.3125 percent off the range: 1000 m becomes 996.875 m, which the next line turns into
    // 9.96875 us.
    const float trimmed = float(r - 0.000625 * r * 5);
    return float(1.5 * trimmed * (1 / 150000000.0));
}

// The span is a round trip, so the one-way velocity of TDRPVTXT is halved, while the default unit
// is half the velocity already. A pvf of 667 over 9.96875 us gives about 997.4 m, and so does v
// 2001.
float tdr_full_scale() {
    const float t = tdr_time_span();
    const double v = fixed_of(tdr_current_pv_param());
    switch (param_value(TDRPVDIMTXT)) {
    case TDRPVFTXT:
    case TDRVOPTXT:
        return float(v * double(float(t * 150000000.0)) * 0.001);
    case TDRPVTXT:
        return float(v * t * 0.1 * 1000000 * 0.5);
    default:
        return float(v * t * 0.1 * 1000000);
    }
}

uint32_t tdr_current_pv_param() {
    return record_of_unit(loaded_cable() ? PV_LOADED : PV_FIRST, param_value(TDRPVDIMTXT));
}

void tdr_apply_auto_settings(int32_t distance) {
    if (distance < 0) distance = 0;
    if (distance > 30000) distance = 30000;
    const TdrAutoRow* row = &TDR_AUTO_SETTINGS[TDR_AUTO_ROWS - 1];
    // The first row whose bound reaches the distance wins, so the rows must stand in rising order
    // of bound; past the last bound the preset last row stays.
    for (const TdrAutoRow& r : TDR_AUTO_SETTINGS) {
        if (r.bound >= distance) {
            row = &r;
            break;
        }
    }
    const int32_t diameter = fixed_of(CABLEDIAMETERTXT);  // hundredths of a millimetre
    // A boundary value belongs to the thicker wire: 50 (0.50 mm) picks column 1.
    const int column = diameter < 50 ? 0 : diameter < 60 ? 1 : diameter < 80 ? 2 : 3;
    param_set_value(TDRRANGETXT, row->range);
    param_set_value(TDRPULSETXT, row->pulse);
    param_set_value(TDRGAINTXT, row->gain[column]);

    // Needs the new range already set, because the full scale is computed from it. 500 m on a full
    // scale of 997.37 m gives 799.6, cut to sample 799.
    const float full = tdr_full_scale();
    int32_t cursor = 0;
    if (full > 0) {
        const double at = std::trunc(double(float(distance) / full * (TDR_SAMPLES - 1)));
        cursor = at < 0 ? 0 : at > TDR_SAMPLES - 1 ? TDR_SAMPLES - 1 : int32_t(at);
    }
    g_tdr_view.cursor = cursor;

    param_set_value(TDRSMOOTHTXT, OFFTXT);
    param_set_value(TDRZOOMTXT, OFFTXT);
    param_set_value(TDRMODETXT, TDRL1TXT);
}

void tdr_rules() {
    // 1: the cable type is never offered; loaded and coaxial values last
    // until the next update.
    param_set_value(TDRCABLETYPETXT, NONLOADEDTXT);
    param_set_access(TDRCABLETYPETXT, ACCESS_HIDDEN);

    // 2
    param_set_access(TDRIMPEDTXT, param_value(TDRCABLETYPETXT) == COAXTXT ? ACCESS_EDITABLE : ACCESS_HIDDEN);

    // 3: only the unit's own velocity is shown; the others follow it.
    const bool loaded = loaded_cable();
    const uint32_t unit = param_value(TDRPVDIMTXT);
    const PvSet& in_use = loaded ? PV_LOADED : PV_FIRST;
    // Hiding all eight records first leaves just one editable after a change of unit.
    set_pv_access(PV_FIRST, ACCESS_HIDDEN);
    set_pv_access(PV_LOADED, ACCESS_HIDDEN);
    param_set_access(record_of_unit(in_use, unit), ACCESS_EDITABLE);
    derive(PV_FIRST, unit);
    derive(PV_LOADED, unit);

    // 4: each replacement validates, so a pulse the range no longer allows
    // becomes the longest one allowed.
    if (!loaded) {
        // The order counts: the range is validated first, because the pulse list is then looked up
        // from the resulting range.
        set_options(TDRRANGETXT, TDR_RANGES);
        set_options(TDRPULSETXT, TDR_PULSES);
        if (!s_service_mode) set_options(TDRPULSETXT, pulses_for_range(param_value(TDRRANGETXT)));
    } else {
        set_options(TDRRANGETXT, TDR_RANGES_LOADED);
        set_options(TDRPULSETXT, TDR_PULSES_LOADED);
    }
}

void tdr_remote_rule() {
    if (param_value(SLAVETYPETXT) == NONETXT) param_set_value(TDRREMBOXTXT, 0);
}

bool tdr_service_mode() { return s_service_mode; }

int32_t tdr_service_function(int32_t, int32_t, int32_t) {
    if (param_value(SERVICEFUNCTIONTXT) == uint32_t(TDR_SERVICE_CODE)) {
        // Set before the update, so that tdr_rules already leaves the full pulse list in place.
        s_service_mode = true;
        dependency_update();
    }
    return 0;
}

}  // namespace vx
