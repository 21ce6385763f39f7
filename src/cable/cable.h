// The cable library: the applied cable (a group of parameters), the cable
// mode, the standard cable tables, the backup slots, the multi-section and
// loaded cable data, the library screens, and the arithmetic that turns the
// bridge's resistances and capacitances into distances.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

// ---- values -----------------------------------------------------------------

constexpr float CABLE_NO_VALUE = 1e20f;  // a float at or above it has no value
constexpr int32_t CABLE_UNSET = -32768;  // a cable setting's 16-bit unset value

inline bool has_value(float v) { return v < CABLE_NO_VALUE; }

// ---- cable mode: which model fault location uses ----------------------------

enum CableMode { CABLE_SINGLE = 0, CABLE_MULTI = 1, CABLE_LOADED = 2 };

int cable_mode();
void set_cable_mode(int mode);  // anything but 1 or 2 sets 0

// ---- the standard cable tables (data/cable) ---------------------------------

constexpr int CABLE_ROW_NAME = 10;  // bytes of a row's name, terminator included

struct StandardCableRow {
    char name[CABLE_ROW_NAME];  // "" ends the table
    float diameter;             // mm
    float half_velocity;        // V/2, m/us
    float resistance;           // wire resistance at 20 C, Ohm/km
    float capacitance;          // mutual, nF/km
    float capacitance_gnd;      // wire to ground, nF/km
    uint32_t material;          // text id; 0 reads as copper
    uint32_t insulation;        // text id of the insulation option
};

extern const StandardCableRow STANDARD_CABLES[];         // non-loaded
extern const StandardCableRow STANDARD_LOADED_CABLES[];  // loaded

int standard_cable_count(bool loaded);
// Writes a row into the applied cable; a row outside the table does nothing.
// The wire resistance and the temperature are not touched: the dependency
// update derives the resistance from the row's R20.
void apply_standard_row(bool loaded, int row);
inline void apply_standard_row(int row) { apply_standard_row(false, row); }

// ---- multi-section and loaded cables ----------------------------------------

constexpr int CABLE_SECTIONS = 10;
constexpr int CABLE_NAME_SIZE = 16;  // the short name's buffer; 8 characters are used
constexpr int SECTION_MAX_LENGTH = 10000;
constexpr uint32_t SECTION_MARKER = 0x55AA;
constexpr uint32_t LOADED_MARKER = 0xAA55;

struct CableSection {
    int32_t length;                // m, 1..10000; 0 = empty
    char name[CABLE_NAME_SIZE];    // short cable name
    int32_t diameter;              // 0.01 mm
    int32_t material;              // 1 aluminium, 0 otherwise
    float r20;                     // 0.1 Ohm/km at 20 C, a whole number
    uint32_t spare[2];             // the first holds SECTION_MARKER
};

struct LoadedCableRecord {
    int32_t coils;                 // N
    float coil_resistance;         // RC, Ohm
    char name[CABLE_NAME_SIZE];    // short cable name
    int32_t diameter;              // 0.01 mm
    int32_t material;              // text id of the material
    uint32_t marker;               // LOADED_MARKER
};

// The kept copies (what fault location and new results use).
const CableSection* kept_sections();        // CABLE_SECTIONS records
int last_used_section();                    // index, -1 when the table is empty
const LoadedCableRecord& kept_loaded_cable();
// N and RC as the loaded-cable screen handed them over when it was last left.
int handed_coils();
float handed_coil_resistance();

// A result stores a section or the loaded-cable record as 22 32-bit words,
// the name one character per word ended by a zero word.
constexpr int CABLE_RECORD_WORDS = 22;
void pack_section(const CableSection& s, uint32_t out[CABLE_RECORD_WORDS]);
void unpack_section(const uint32_t in[CABLE_RECORD_WORDS], CableSection& s);
void pack_loaded_cable(const LoadedCableRecord& r, uint32_t out[CABLE_RECORD_WORDS]);
void unpack_loaded_cable(const uint32_t in[CABLE_RECORD_WORDS], LoadedCableRecord& r);

// ---- the applied cable -------------------------------------------------------

// Backup slots: A for the section and loaded-cable screens and the bridge
// start-up, B for the standard and user cable choices.
enum CableSlot { CABLE_SLOT_A = 0, CABLE_SLOT_B = 1 };
void save_applied_cable(int slot);
void restore_applied_cable(int slot);  // an empty slot: nothing
bool cable_slot_full(int slot);

// The name cut to 8 characters (7 and "." when longer), blank-padded to 8.
void short_cable_name(char out[CABLE_NAME_SIZE]);
// The cable summary of a cable mode: the multi-section or loaded-cable text,
// or for mode 0 the short name and the diameter (15 characters).
void cable_summary_text(int mode, char* out, int size);
void draw_cable_summary(int mode, int32_t y);  // at x 100

// The settings a user cable restores from its stored setup.
extern const uint32_t USER_CABLE_SETTINGS[];

// While suspended (the CABLE DATA EDIT form, the xDSL standard-parameter
// action), the dependency update leaves the wire resistance alone. Nests.
void suspend_cable_resistance_rule(bool on);

// ---- screens -----------------------------------------------------------------

enum CableLibraryVariant { LIBRARY_MAIN = 0, LIBRARY_FULL = 1, LIBRARY_SHORT = 2 };
// The CABLE LIBRARY menu; returns to the caller when left. The full variant is
// for the resistive fault-location result screens, the short one for the other
// result screens and the C.LIBR. keys. In these two, choosing and applying a
// cable goes straight back to the caller; the main variant stays open and
// shows the new summary. Answers 1 when it was closed that way (or by POWER),
// 0 on ESC.
int cable_library(int variant);
int cable_library_menu(TextId label);  // the main menu's CABLE LIBRARY item
// The CABLE DATA list in its view form; the answer has EDIT_APPLY (0x1000)
// when APPLY or SAVE ended it.
int cable_data_list();
// The standard cable list of the table the reflectometer cable type selects;
// the chosen row, or -1 when left without a choice.
int standard_cable_list();
// The section editor (view mode first) and the loaded-cable screen; 1 when
// left with APPLY.
int section_editor();
int loaded_cable_screen(bool with_apply);
// A stored result's section table or loaded-cable record, shown until ESC.
void show_sections(const CableSection* table);
void show_loaded_cable(const LoadedCableRecord& record);
// Start-up of the bridge subsystem: the user data against the build date.
void cable_start_check();

// ---- arithmetic ---------------------------------------------------------------

// Temperature coefficient per kelvin of copper or (aluminium) of the material.
float temperature_coefficient(bool aluminium);
// Wire resistance (0.1 Ohm/km) corrected to 20 C from the temperature in
// tenths, or in whole degrees; and from 20 C to the temperature. Clamped to
// 1..30000; the callers truncate where they store.
float to_20c(int32_t r, int32_t t, bool aluminium);
float to_20c_whole(int32_t r, int32_t t, bool aluminium);
float from_20c(int32_t r20, int32_t t, bool aluminium);

// The strap resistance Rs: the faulty wire's resistance for the 3-point modes
// (16, 120), else half the loop.
float strap_resistance(int mode_code, float rl, float ra, float rb, int faulty_wire);

// Multi-section cable at temperature t (0.1 degree C): the section number
// (1..10) of a resistance of one wire, and its distance in metres.
int section_of(const CableSection* table, float x, int32_t t);
float section_distance(const CableSection* table, float x, int32_t t);

// Loaded cable: the resistance of a coil section (negative: overlength), and a
// resistance located along the cable (coil section from 0; r in Ohm/m). With
// no coils the cable is located as a plain one.
float coil_section_resistance(float rs, int coils, float rc);
struct CoilPosition {
    int section;
    float distance;  // m
};
CoilPosition locate_on_loaded_cable(float x, float s, int coils, float rc, float r);

// The engineering format: v scaled by its prefix, cut to width + 1 digits,
// the prefix appended; sign 0 for none.
void engineering_format(char* out, int size, double v, int width, int precision, char sign);
// A distance with its unit at the cursor.
void format_distance(float metres);
// The no-value mark: a short line right of and below the cursor.
void draw_no_value_mark();

// What a bridge result gives the distance block. Floats of CABLE_NO_VALUE or
// more have no value.
struct DistanceBlock {
    int kind;                     // 0 none, 1 resistive fault, 2 capacitance, 3 none, 4 interruption
    bool show;                    // distances shown
    int format;                   // the result's format number
    int cable_mode;               // the result's cable mode
    const CableSection* sections; // the result's section table (mode 1)
    int mode_code;                // bridge mode code
    int faulty_wire;              // 0 wire a, 1 wire b
    float rl, rx, ra, rb;         // Ohm
    float k;                      // fault ratio Lx/L
    float cab, cae, cbe;          // F
    float k4;                     // capacitance ratio of an interruption
    float length;                 // known length L, m
    float va_e, vb_e;             // source voltages of the fault
};
// A block with no values: every float CABLE_NO_VALUE.
DistanceBlock empty_distance_block();
void draw_distance_block(const DistanceBlock& b);

}  // namespace vx
