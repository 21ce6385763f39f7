// The applied cable and the data beside it: the cable mode, the standard
// rows, the backup slots, the section table and the loaded-cable record, the
// texts built from the cable, the two dependency rules and the start-up check.
#include <cstdio>
#include <cstring>

#include "cable/cable.h"
#include "cable/cable_internal.h"
#include "display/draw.h"
#include "display/font.h"
#include "params/params.h"

namespace vx {

// The one instance that the data and screen code both work on. Screens edit local copies or the
// parameter memory and come back here to keep sections, the loaded-cable record, the mode and the
// backups. The parameter memory holds the applied cable itself, so a change to that cable goes
// through the param_ calls and a param_load, not through this structure.
CableState g_cable;

// The settings load_user_cable passes to load_slot, ended by 0. The cable temperature is not among
// them.
const uint32_t USER_CABLE_SETTINGS[] = {
    TDRPVFTXT,          TDRVOPTXT,          TDRPVTXT,           TDRPV2TXT,           TDRPVFLTXT,
    TDRVOPLTXT,         TDRPVLTXT,          TDRPV2LTXT,         CABLETYPETXT,        CABLEDIAMETERTXT,
    CABLERESISTANCETXT, CABLECAPACITANCETXT, CABLERESISTANCE20CTXT, CABLECONDUCTORTXT, CABLEINSULATIONTXT,
    0,
};

// Walked by cable_data_access_rule up to the closing 0, so a setting missing here is not made
// read-only in the view form.
const uint32_t CABLE_DATA_LINES[] = {
    CABLETEMPERATURETXT, CABLETYPETXT, CABLECONDUCTORTXT, CABLEINSULATIONTXT, CABLEDIAMETERTXT,
    CABLERESISTANCETXT, CABLECAPACITANCETXT, CABLECAPACITANCEGNDTXT,
    TDRPVFTXT, TDRVOPTXT, TDRPVTXT, TDRPV2TXT, TDRPVFLTXT, TDRVOPLTXT, TDRPVLTXT, TDRPV2LTXT, 0,
};

namespace {

// A missing record reads as CABLE_UNSET, so callers test one value for both cases.
int32_t fixed_of(uint32_t id) {
    const ParamRecord* r = param_record(id);
    return r ? fixed_value(*r) : CABLE_UNSET;
}

void set_fixed(uint32_t id, int32_t v) { param_set_value(id, uint32_t(v)); }

// Copies at most max - 1 characters and zeroes the rest of the buffer, so the text stays
// terminated and no tail of a longer old name remains. A max of 0 must be turned away first,
// because max - 1 would become a huge length.
void set_text_param(uint32_t id, const char* text) {
    ParamRecord* r = param_record(id);
    if (!r || !r->data || r->max == 0) return;
    char* d = static_cast<char*>(r->data);
    const size_t n = strnlen(text, r->max - 1);
    std::memcpy(d, text, n);
    std::memset(d + n, 0, r->max - n);
}

// Neither side is overrun: in may lack a terminator within in_size, and out always ends in at
// least one zero when size is not 0.
void copy_name(char* out, size_t size, const char* in, size_t in_size) {
    if (size == 0) return;
    const size_t n = strnlen(in, in_size < size - 1 ? in_size : size - 1);
    std::memcpy(out, in, n);
    std::memset(out + n, 0, size - n);
}

}  // namespace

// ---- cable mode ------------------------------------------------------------------

int cable_mode() { return g_cable.mode; }

// Any value other than the two special modes becomes CABLE_SINGLE, so readers of the mode need no
// range check.
void set_cable_mode(int mode) { g_cable.mode = mode == CABLE_MULTI || mode == CABLE_LOADED ? mode : CABLE_SINGLE; }

// ---- the applied cable -------------------------------------------------------------

void applied_cable_name(char* out, int size) {
    if (!out || size < 1) return;
    // Done before the record is looked up, so a missing or empty record leaves an empty string.
    out[0] = 0;
    const ParamRecord* r = param_record(CABLETYPETXT);
    if (!r || !r->data || r->max == 0) return;
    copy_name(out, size_t(size), static_cast<const char*>(r->data), r->max);
}

bool applied_cable_aluminium() { return param_value(CABLECONDUCTORTXT) == ALTXT; }

// Maps the velocity unit to the setting that holds the value. For a loaded cable type each plain
// unit has its own loaded counterpart, for example TDRVOPTXT gives TDRVOPLTXT. A unit of 0 falls
// back to the V/2 form, and so does a unit without a pair in the loaded case.
uint32_t current_velocity_id() {
    const uint32_t unit = param_value(TDRPVDIMTXT);
    if (param_value(TDRCABLETYPETXT) != LOADEDTXT) return unit ? unit : TDRPV2TXT;
    static const uint32_t LOADED_OF[][2] = {
        {TDRPVFTXT, TDRPVFLTXT}, {TDRVOPTXT, TDRVOPLTXT}, {TDRPVTXT, TDRPVLTXT}, {TDRPV2TXT, TDRPV2LTXT}};
    for (const auto& p : LOADED_OF)
        if (p[0] == unit) return p[1];
    return TDRPV2LTXT;
}

// Gives exactly 8 visible positions followed by zeros. A name of more than 8 characters keeps its
// first 7 and a dot, so "ABCDEFGHIJ" becomes "ABCDEFG."; a shorter one is filled up with spaces.
void short_cable_name(char out[CABLE_NAME_SIZE]) {
    std::memset(out, 0, CABLE_NAME_SIZE);
    applied_cable_name(out, CABLE_NAME_SIZE);
    if (std::strlen(out) > 8) {
        out[7] = '.';
        std::memset(out + 8, 0, CABLE_NAME_SIZE - 8);
    }
    for (int i = 0; i < 8; ++i)
        if (out[i] == 0) out[i] = ' ';
}

// The multi-section and loaded modes show only their title. Otherwise the text is 15 positions:
// the short name in 0 to 7, the diameter sign in 8 and the value from 9 on. A diameter of 50 is
// printed as "0.50 ", since the setting counts hundredths.
void cable_summary_text(int mode, char* out, int size) {
    if (!out || size < 1) return;
    if (mode == CABLE_MULTI || mode == CABLE_LOADED) {
        copy_text(out, size, mode == CABLE_MULTI ? MULTICABLETXT : LOADEDCABLETXT);
        return;
    }
    char line[CABLE_NAME_SIZE];
    short_cable_name(line);  // 8 positions, zeros after them
    const int32_t diameter = fixed_of(CABLEDIAMETERTXT);
    if (diameter != CABLE_UNSET) {
        line[8] = char(0x84);  // the diameter sign
        std::snprintf(line + 9, sizeof line - 9, "%-5.2f", double(float(diameter) * 0.01f));
    }
    // Turns the terminator written by snprintf, and the gap left by an unset diameter, into spaces
    // so that the text keeps its full length.
    for (int i = 0; i < 15; ++i)
        if (line[i] == 0) line[i] = ' ';
    line[15] = 0;
    copy_name(out, size_t(size), line, sizeof line);
}

void draw_cable_summary(int mode, int32_t y) {
    char line[48];
    cable_summary_text(mode, line, sizeof line);
    set_cursor(100, y);
    draw_string(line);
}

// ---- standard rows ---------------------------------------------------------------------

int standard_cable_count(bool loaded) {
    const StandardCableRow* t = loaded ? STANDARD_LOADED_CABLES : STANDARD_CABLES;
    int n = 0;
    while (t[n].name[0] != 0) ++n;
    return n;
}

void apply_standard_row(bool loaded, int row) {
    if (row < 0 || row >= standard_cable_count(loaded)) return;
    const StandardCableRow& c = (loaded ? STANDARD_LOADED_CABLES : STANDARD_CABLES)[row];
    char name[CABLE_ROW_NAME + 1] = {};
    // The row's name may fill its field without a terminator, hence the buffer that is one longer.
    copy_name(name, sizeof name, c.name, CABLE_ROW_NAME);
    set_text_param(CABLETYPETXT, name);
    // The table holds plain units and the settings hold scaled whole numbers. Adding 0.5 rounds to
    // the nearest: a diameter of 0.4 becomes 40.5 and is stored as 40. The resistance and the
    // capacitances are scaled by 10 in the same way.
    set_fixed(CABLEDIAMETERTXT, int32_t(c.diameter * 100.0f + 0.5f));
    set_fixed(CABLERESISTANCE20CTXT, int32_t(c.resistance * 10.0f + 0.5f));
    set_fixed(CABLECAPACITANCETXT, int32_t(c.capacitance * 10.0f + 0.5f));
    set_fixed(CABLECAPACITANCEGNDTXT, int32_t(c.capacitance_gnd * 10.0f + 0.5f));
    param_set_value(CABLECONDUCTORTXT, c.material);
    param_set_value(CABLEINSULATIONTXT, c.insulation);
    set_fixed(loaded ? TDRPV2LTXT : TDRPV2TXT, int32_t(c.half_velocity * 10.0f));
    // The other velocity forms are derived from V/2 by the load's update.
    const uint32_t unit = param_value(TDRPVDIMTXT);
    // The unit is switched to V/2 only for the load, so that the value just set is the source of
    // the others; the user's unit is put back afterwards.
    param_set_value(TDRPVDIMTXT, TDRPV2TXT);
    param_load(0);
    param_set_value(TDRPVDIMTXT, unit);
}

// ---- backup slots -----------------------------------------------------------------------

bool cable_slot_full(int slot) { return slot >= 0 && slot <= 1 && g_cable.slots[slot].full; }

void capture_applied_cable(CableBackup& b) {
    applied_cable_name(b.name, sizeof b.name);
    b.diameter = fixed_of(CABLEDIAMETERTXT);
    b.material = param_value(CABLECONDUCTORTXT);
    b.insulation = param_value(CABLEINSULATIONTXT);
    b.temperature = fixed_of(CABLETEMPERATURETXT);
    b.resistance = fixed_of(CABLERESISTANCETXT);
    b.r20 = fixed_of(CABLERESISTANCE20CTXT);
    b.capacitance = fixed_of(CABLECAPACITANCETXT);
    b.capacitance_gnd = fixed_of(CABLECAPACITANCEGNDTXT);
    // The setting is stored along with its value, so the write-back reaches the same setting even
    // if cable type or unit have changed in between.
    b.velocity_id = current_velocity_id();
    b.velocity = param_value(b.velocity_id);
    b.full = true;
}

// The load comes last because it must see the complete cable; loading between the assignments
// would derive values from a mix of old and new ones.
void write_back_applied_cable(const CableBackup& b) {
    set_text_param(CABLETYPETXT, b.name);
    set_fixed(CABLEDIAMETERTXT, b.diameter);
    param_set_value(CABLECONDUCTORTXT, b.material);
    param_set_value(CABLEINSULATIONTXT, b.insulation);
    set_fixed(CABLETEMPERATURETXT, b.temperature);
    set_fixed(CABLERESISTANCETXT, b.resistance);
    set_fixed(CABLERESISTANCE20CTXT, b.r20);
    set_fixed(CABLECAPACITANCETXT, b.capacitance);
    set_fixed(CABLECAPACITANCEGNDTXT, b.capacitance_gnd);
    param_set_value(b.velocity_id, b.velocity);
    param_load(0);
}

// Overwrites whatever the slot held. Screens that can be open at the same time must therefore use
// different slots.
void save_applied_cable(int slot) {
    if (slot < 0 || slot > 1) return;
    capture_applied_cable(g_cable.slots[slot]);
}

void restore_applied_cable(int slot) {
    if (!cable_slot_full(slot)) return;
    write_back_applied_cable(g_cable.slots[slot]);
    // Emptying the slot makes a second restore do nothing, so an old backup cannot replace a cable
    // chosen later.
    g_cable.slots[slot].full = false;
}

// ---- sections and the loaded-cable record ------------------------------------------------

const CableSection* kept_sections() { return g_cable.sections; }
int last_used_section() { return g_cable.last_section; }
const LoadedCableRecord& kept_loaded_cable() { return g_cable.loaded; }
int handed_coils() { return g_cable.handed_coils; }
float handed_coil_resistance() { return g_cable.handed_coil_resistance; }

// The first section of length 0 ends the table, whatever follows it. Lengths 100, 200, 0, 300 give
// 1, and an empty first section gives -1.
int find_last_section(const CableSection* table) {
    int last = -1;
    for (int i = 0; i < CABLE_SECTIONS && table[i].length != 0; ++i) last = i;
    return last;
}

// The section keeps its resistance at 20 degrees, so it can be shown for another temperature
// later. Material is 1 for aluminium and 0 otherwise, unlike the loaded-cable record, which stores
// the text id.
void give_section_applied_cable(CableSection& s) {
    short_cable_name(s.name);
    s.name[8] = 0;
    s.r20 = float(int32_t(to_20c_whole(fixed_of(CABLERESISTANCETXT), fixed_of(CABLETEMPERATURETXT),
                                       applied_cable_aluminium())));
    s.diameter = fixed_of(CABLEDIAMETERTXT);
    s.material = applied_cable_aluminium() ? 1 : 0;
}

// Number and resistance of the coils come from the loaded-cable screen's present values in
// g_cable, the rest from the applied cable.
void fill_loaded_from_applied(LoadedCableRecord& r) {
    r.coils = g_cable.coils;
    r.coil_resistance = g_cable.coil_resistance;
    short_cable_name(r.name);
    r.name[8] = 0;
    r.diameter = fixed_of(CABLEDIAMETERTXT);
    r.material = int32_t(param_value(CABLECONDUCTORTXT));
    r.marker = LOADED_MARKER;
}

namespace {

// One character per word. The cast to uint8_t keeps a character such as 0x84 from being
// sign-extended, and the last word is forced to zero as the terminator.
void pack_name(const char* name, uint32_t* words) {
    for (int i = 0; i < CABLE_NAME_SIZE; ++i) words[i] = uint8_t(name[i]);
    words[CABLE_NAME_SIZE - 1] = 0;
}

void unpack_name(const uint32_t* words, char* name) {
    for (int i = 0; i < CABLE_NAME_SIZE; ++i) name[i] = char(words[i] & 0xFF);
    name[CABLE_NAME_SIZE - 1] = 0;
}

// Copies the bit pattern, so a float passes through the record without rounding; bits_float is the
// exact reverse.
uint32_t float_bits(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

float bits_float(uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

}  // namespace

// The word positions are the record format and must stay equal to those in unpack_section. The
// name starts at word 1 and has to end before the diameter at word 17.
void pack_section(const CableSection& s, uint32_t out[CABLE_RECORD_WORDS]) {
    out[0] = uint32_t(s.length);
    pack_name(s.name, out + 1);
    out[17] = uint32_t(s.diameter);
    out[18] = uint32_t(s.material);
    out[19] = float_bits(s.r20);
    out[20] = s.spare[0];
    out[21] = s.spare[1];
}

void unpack_section(const uint32_t in[CABLE_RECORD_WORDS], CableSection& s) {
    s.length = int32_t(in[0]);
    unpack_name(in + 1, s.name);
    s.diameter = int32_t(in[17]);
    s.material = int32_t(in[18]);
    s.r20 = bits_float(in[19]);
    s.spare[0] = in[20];
    s.spare[1] = in[21];
}

// Same record size as a section but another layout: the coil resistance takes word 1, so the name
// starts at word 2. Word 20 is written as 0 and is not read back.
void pack_loaded_cable(const LoadedCableRecord& r, uint32_t out[CABLE_RECORD_WORDS]) {
    out[0] = uint32_t(r.coils);
    out[1] = float_bits(r.coil_resistance);
    pack_name(r.name, out + 2);
    out[18] = uint32_t(r.diameter);
    out[19] = uint32_t(r.material);
    out[20] = 0;
    out[21] = r.marker;
}

void unpack_loaded_cable(const uint32_t in[CABLE_RECORD_WORDS], LoadedCableRecord& r) {
    r.coils = int32_t(in[0]);
    r.coil_resistance = bits_float(in[1]);
    unpack_name(in + 2, r.name);
    r.diameter = int32_t(in[18]);
    r.material = int32_t(in[19]);
    r.marker = in[21];
}

// ---- dependency rules ---------------------------------------------------------------------

void suspend_cable_resistance_rule(bool on) {
    if (on)
        ++g_cable.rule_suspended;
    else if (g_cable.rule_suspended > 0)
        --g_cable.rule_suspended;
}

// R20 and the temperature are the sources and the resistance is the result. If either source is
// unset the resistance becomes unset too, so no figure from an earlier cable is left standing.
void cable_resistance_rule() {
    if (g_cable.rule_suspended > 0) return;
    const int32_t r20 = fixed_of(CABLERESISTANCE20CTXT), t = fixed_of(CABLETEMPERATURETXT);
    if (r20 == CABLE_UNSET || t == CABLE_UNSET) {
        set_fixed(CABLERESISTANCETXT, CABLE_UNSET);
        return;
    }
    set_fixed(CABLERESISTANCETXT, int32_t(from_20c(r20, t, applied_cable_aluminium())));
}

// The CABLE DATA view form shows the cable and edits nothing in place: its
// lines are read-only while it is open (EDIT opens the editable form).
void cable_data_access_rule() {
    if (g_cable.view_form <= 0) return;
    // Only editable lines are changed; a line with another access state keeps it.
    for (const uint32_t* id = CABLE_DATA_LINES; *id; ++id)
        if (param_access_of(*id) == ACCESS_EDITABLE) param_set_access(*id, ACCESS_READONLY);
}

// ---- start-up ---------------------------------------------------------------------------------

void cable_start_check() {
    constexpr size_t DATE = 11;  // "Nov 10 2015" of the build stamp
    if (std::strncmp(g_cable.stamp, PARAM_BUILD_STAMP, DATE) != 0) {
        // The bridge calibration defaults belong to the bridge.
        std::memset(g_cable.stamp, 0, sizeof g_cable.stamp);
        std::memcpy(g_cable.stamp, PARAM_BUILD_STAMP, DATE);
        // User data made by a build of another date start afresh: the loaded-cable record follows
        // the applied cable, and the sections are emptied and marked.
        fill_loaded_from_applied(g_cable.loaded);
        for (CableSection& s : g_cable.sections) {
            s = CableSection{};
            s.spare[0] = SECTION_MARKER;
        }
    } else {
        restore_applied_cable(CABLE_SLOT_A);  // left behind by a power-off inside a library screen
    }
    bool bad = false;
    for (CableSection& s : g_cable.sections) {
        if (s.length < 0 || s.length > SECTION_MAX_LENGTH) bad = true;
        // From the first length out of range on, every section is emptied, since used sections
        // must be the first ones. Lengths 500, -3, 200 become 500, 0, 0.
        if (bad) s.length = 0;
    }
    // Recomputed after the check, because the stored index may point at a section just emptied.
    g_cable.last_section = find_last_section(g_cable.sections);
}

}  // namespace vx
