// The parameter table: every setting is one record, addressed by the text id
// of its label. Choices hold the text id of their option. The table lives in
// the parameter memory, which survives firmware power cycles.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

enum ParamType {
    PT_NUMERIC = 1, PT_TEXT = 2, PT_SWITCH = 3, PT_CHOICE = 4, PT_ACTION = 5, PT_GROUP = 6,
    PT_TIME = 7, PT_TABLE = 8, PT_BAR = 10, PT_BITSET = 11, PT_BITMASK = 12, PT_FIXED = 13,
    PT_WIDE = 14, PT_IPV4 = 15, PT_HWADDR = 16, PT_FIXED32 = 17
};

// Flags word: type (bits 0-4), access state (5-6), sub-field (7-11), off allowed (12).
constexpr uint16_t PF_TYPE = 0x001F;
constexpr uint16_t PF_ACCESS = 0x0060;
constexpr uint16_t PF_SUB = 0x0F80;
constexpr uint16_t PF_VIEWING = 0x0100;  // action: usable in a list opened for viewing
constexpr uint16_t PF_BUTTON = 0x0200;   // action, group: a softkey of a parameter list
constexpr uint16_t PF_OFF = 0x1000;      // fixed: the no-value marker is legal; table: viewable when read-only

constexpr int ACCESS_HIDDEN = 0, ACCESS_PLACEHOLDER = 1, ACCESS_READONLY = 2, ACCESS_EDITABLE = 3;
constexpr int TIME_STAMP = 0, TIME_CLOCK = 1, TIME_OF_DAY = 2, TIME_DURATION = 3;
constexpr int LIST_NO_ESC = 8, LIST_VIEWING = 16;  // list modes (a group's sub-field)

constexpr uint32_t FIXED_OFF = 0xFFFF8000u;  // -32768, the no-value marker of a fixed value
constexpr uint32_t FIXED32_OFF = 0x80000000u;
constexpr int HWADDR_WORDS = 6;

// An action's routine: (argument, viewing, extra); the list screen calls it
// with (argument, 0, 0), the table editor with (table id, viewing, 0).
using ParamRoutine = int32_t (*)(int32_t arg, int32_t viewing, int32_t extra);

// One record. The scalar fields are those of the instrument; the addresses it
// kept in them live in the pointer fields.
struct ParamRecord {
    uint32_t id;     // text id of the label; 0 ends the table
    uint32_t aux;    // help text id (0: none)
    uint32_t value;  // by type; a fixed value is kept sign-extended
    uint32_t min;    // lower limit, argument, title, words in use or digit count
    uint32_t max;    // upper limit, buffer size, capacity or decoration text
    uint32_t link;   // unit text id, element parameter of a table
    uint16_t flags;
    const uint32_t* list;   // choice: options; group: members; numeric by name: (text id, value) pairs
    void* data;             // text: char[max]; table: uint16_t[max]; hardware address: uint16_t[6]
    ParamRoutine routine;   // action
    const uint32_t* keys;   // group: key list of its snapshot tables
};

inline int param_type(const ParamRecord& r) { return r.flags & PF_TYPE; }
inline int param_access(const ParamRecord& r) { return (r.flags >> 5) & 3; }
inline int param_sub(const ParamRecord& r) { return (r.flags >> 7) & 31; }
inline int32_t fixed_value(const ParamRecord& r) { return int16_t(r.value & 0xFFFF); }

constexpr int PARAM_COUNT = 201;
constexpr int PARAM_STAMP_SIZE = 21;
// The build stamp of this firmware: date and time of its build.
extern const char PARAM_BUILD_STAMP[PARAM_STAMP_SIZE];

// The parameter memory: the live table, the stamp of the build that wrote it,
// and the stored-setup bookkeeping of the setups beside it.
struct ParamMemory {
    ParamRecord table[PARAM_COUNT + 1];
    char stamp[PARAM_STAMP_SIZE];
    int32_t setup_count;
    uint16_t scratch_marker;
};
extern ParamMemory g_pmem;

// The constant default table and the key table (pairs of persistent key and
// text id, ended by key 0), generated from data/params.
extern const ParamRecord PARAM_DEFAULTS[PARAM_COUNT + 1];
struct ParamKey {
    uint32_t key;
    uint32_t id;
};
extern const ParamKey PARAM_KEYS[];
extern const int PARAM_KEY_COUNT;

// Routines of the actions by text id (params/param_actions.cpp); 0 when the
// action has none yet.
ParamRoutine param_action_routine(uint32_t id);
// Binds an action's routine from a higher layer (nullptr unbinds); wiring made
// at program start, kept by a program reset.
void set_param_action(uint32_t id, ParamRoutine routine);

// Records reached on every key or tick, located after each load.
struct NamedParams {
    ParamRecord* key_beep;
    ParamRecord* power_off_time;
    ParamRecord* light_off_time;
    ParamRecord* low_batt_beep;
    ParamRecord* language;
    ParamRecord* meas_mode;
    ParamRecord* meas_start_time;
    ParamRecord* meas_duration;
};
extern NamedParams g_named;

void params_program_reset();  // program start: an empty parameter memory

// Accessors: a text id with no record answers -1, 0 or nothing.
int param_find(uint32_t id);
ParamRecord* param_record(uint32_t id);
uint32_t param_value(uint32_t id);
int param_set_value(uint32_t id, uint32_t value);  // raw: no validation
int param_access_of(uint32_t id);
void param_set_access(uint32_t id, int state);
int param_type_of(uint32_t id);
const uint32_t* param_options(uint32_t id);              // choices only
void param_set_options(uint32_t id, const uint32_t* list);  // validates, runs the dependency update
void param_validate(int index);
void param_validate_id(uint32_t id);
void param_print_name(int index, int32_t x, int32_t y);
void param_print_name_id(uint32_t id, int32_t x, int32_t y);

// Zero-terminated lists of u32.
int list_count(const uint32_t* list);
int list_position(const uint32_t* list, uint32_t value);  // -1 when absent
uint32_t list_entry(const uint32_t* list, int position);  // 0 outside the list

// Patch lists: triples (text id, field, value) ended by text id 0. Fields:
// 1 access state, 2 value, 3 min, 4 max, 5 sub-field, 6 link.
void param_apply_patch(const uint32_t* patch);
void param_set_field_in_list(const uint32_t* members, int type_filter, int state_filter, int field,
                             uint32_t value);
int param_test_field_in_list(const uint32_t* members, int type_filter, int field, uint32_t value);

// Rebuilds the table from the defaults; the values survive when the stored
// stamp is this build's and force_defaults is 0. Answers 1 when rebuilt.
int param_load(int force_defaults);

// Re-derives option lists, access states and derived values after any change
// (the measuring modes' rules). Guarded against re-entry.
void dependency_update();

// Parameter packets: words 0 length, 1 type "n", then entries (key, count, data).
constexpr uint16_t PACKET_PARAMS = 0x6E;
uint32_t key_to_id(uint32_t key);  // 0 when unknown
uint32_t id_to_key(uint32_t id);   // 0 when the text has no key
// The key table the packets use: another build's for tests, nullptr for this build's.
void set_key_table(const ParamKey* keys, int count);
// Answers 0 when everything was written, else the list position where it
// stopped for lack of room (-1 when that is position 0). Without keys the key
// table is walked.
int param_write_packet(uint16_t* buffer, int capacity, const uint32_t* keys, const uint32_t* exclude,
                       int first);
// Applies a packet; never reads beyond capacity words or the packet's length.
void param_read_packet(const uint16_t* buffer, int capacity);

// "!!! Software error !!!" with the given text; never returns.
[[noreturn]] void param_fatal_error(TextId text);

}  // namespace vx
