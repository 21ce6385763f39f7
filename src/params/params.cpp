/*
 * Holds the live table of settings in g_pmem and finds a record by a linear search for its text
 * id. param_load copies the constant defaults over the live records, carries the values over when
 * the stamp matches, and then lets dependency_update derive the rest. The setters write raw
 * fields, and param_validate brings a record back within the limits of its type. Packets name
 * settings by persistent key, so writer and reader both go through the active key table.
 * params_program_reset leaves an empty table, so param_load must run before a lookup can find
 * anything.
 */
#include "params/params.h"

#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "host/keyring.h"
#include "text/language.h"
#include "text/markup.h"

namespace vx {

const char PARAM_BUILD_STAMP[PARAM_STAMP_SIZE] = "Nov 10 2015 12:18:32";

ParamMemory g_pmem;
NamedParams g_named;

void params_program_reset() {
    std::memset(&g_pmem, 0, sizeof g_pmem);
    g_named = {};
    set_key_table(nullptr, 0);
}

int param_find(uint32_t id) {
    if (id == 0) return -1;
    // The terminator record with id 0 ends the search, so the table must keep it. With a repeated
    // id the first record wins.
    for (int i = 0; g_pmem.table[i].id != 0; ++i)
        if (g_pmem.table[i].id == id) return i;
    return -1;
}

// The pointer goes into g_pmem.table itself. param_load rewrites records in place, so it stays
// usable across loads.
ParamRecord* param_record(uint32_t id) {
    int i = param_find(id);
    return i < 0 ? nullptr : &g_pmem.table[i];
}

uint32_t param_value(uint32_t id) {
    const ParamRecord* r = param_record(id);
    return r ? r->value : 0;
}

int param_set_value(uint32_t id, uint32_t value) {
    int i = param_find(id);
    if (i >= 0) g_pmem.table[i].value = value;
    return i;
}

int param_access_of(uint32_t id) {
    const ParamRecord* r = param_record(id);
    return r ? param_access(*r) : 0;
}

void param_set_access(uint32_t id, int state) {
    if (ParamRecord* r = param_record(id)) r->flags = uint16_t((r->flags & ~PF_ACCESS) | ((state & 3) << 5));
}

int param_type_of(uint32_t id) {
    const ParamRecord* r = param_record(id);
    return r ? param_type(*r) : 0;
}

const uint32_t* param_options(uint32_t id) {
    const ParamRecord* r = param_record(id);
    return r && param_type(*r) == PT_CHOICE ? r->list : nullptr;
}

// The list is kept by address and must outlive its use here. A value that is not among the new
// options becomes the first one before the dependency rules see it.
void param_set_options(uint32_t id, const uint32_t* list) {
    int i = param_find(id);
    if (i < 0 || param_type(g_pmem.table[i]) != PT_CHOICE) return;
    g_pmem.table[i].list = list;
    param_validate(i);
    dependency_update();
}

int list_count(const uint32_t* list) {
    int n = 0;
    if (list)
        while (list[n] != 0) ++n;
    return n;
}

int list_position(const uint32_t* list, uint32_t value) {
    if (!list) return -1;
    for (int i = 0; list[i] != 0; ++i)
        if (list[i] == value) return i;
    return -1;
}

uint32_t list_entry(const uint32_t* list, int position) {
    if (!list || position < 0) return 0;
    for (int i = 0; list[i] != 0; ++i)
        if (i == position) return list[i];
    return 0;
}

namespace {

uint32_t clamp_unsigned(uint32_t v, uint32_t lo, uint32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Accepts the -1 of a failed param_find and does nothing with it. The terminator at PARAM_COUNT is
// left alone too.
void param_validate(int index) {
    if (index < 0 || index >= PARAM_COUNT) return;
    ParamRecord& r = g_pmem.table[index];
    // A buffer's size never grows beyond the storage the table owns.
    const ParamRecord& d = PARAM_DEFAULTS[index];
    if (r.data && r.data == d.data && r.max > d.max) r.max = d.max;
    switch (param_type(r)) {
    case PT_NUMERIC:
    case PT_BAR:
        r.value = clamp_unsigned(r.value, r.min, r.max);
        break;
    case PT_TEXT:
        if (r.data && r.max > 0) static_cast<char*>(r.data)[r.max - 1] = 0;
        break;
    case PT_SWITCH:
        r.value = r.value != 0;
        break;
    case PT_CHOICE:
        if (list_position(r.list, r.value) < 0) r.value = list_entry(r.list, 0);
        break;
    case PT_TIME:
        if (param_sub(r) == TIME_OF_DAY && r.value > 86399) r.value = 86399;
        // A duration's max is a number of days and its value is in seconds: max 2 gives a limit of
        // 172800, so 200000 becomes 172799. The product is 64 bits wide because it passes 32 bits
        // from 49711 days on.
        if (param_sub(r) == TIME_DURATION && r.max > 0) {
            uint64_t limit = uint64_t(r.max) * 86400;
            if (r.value >= limit) r.value = uint32_t(limit - 1);
        }
        break;
    case PT_TABLE:
    case PT_HWADDR:
        // For a table min counts the words in use; a count beyond the capacity is taken as none in
        // use.
        if (r.min > r.max) r.min = 0;
        break;
    case PT_BITSET:
        // The legal bits are split over two fields: min 0x0003 and max 0x0001 give the mask
        // 0x00010003.
        r.value &= (r.min & 0xFFFF) | (r.max << 16);
        break;
    case PT_BITMASK:
        r.value &= r.min;
        break;
    case PT_FIXED: {
        int32_t v = int16_t(r.value & 0xFFFF);
        // Where off is allowed, -32768 passes unclamped; otherwise the lower limit would replace
        // the marker.
        if (!((r.flags & PF_OFF) && v == -32768)) {
            int32_t lo = int16_t(r.min & 0xFFFF), hi = int16_t(r.max & 0xFFFF);
            if (v < lo) v = lo;
            if (v > hi) v = hi;
        }
        // Stored sign-extended, so -5 is kept as 0xFFFFFFFB and the marker equals FIXED_OFF.
        r.value = uint32_t(v);
        break;
    }
    default:
        break;
    }
}

void param_validate_id(uint32_t id) { param_validate(param_find(id)); }

void param_print_name(int index, int32_t x, int32_t y) {
    if (index < 0 || index >= PARAM_COUNT) return;
    set_cursor(x, y);
    draw_text(TextId(g_pmem.table[index].id));
}

void param_print_name_id(uint32_t id, int32_t x, int32_t y) { param_print_name(param_find(id), x, y); }

namespace {

// Sets field 1..6 of a record as a patch list does; answers false for any other field.
bool set_field(ParamRecord& r, int field, uint32_t value) {
    switch (field) {
    case 1: r.flags = uint16_t((r.flags & ~PF_ACCESS) | ((value & 3) << 5)); return true;
    case 2: r.value = value; return true;
    case 3: r.min = value; return true;
    case 4: r.max = value; return true;
    case 5: r.flags = uint16_t((r.flags & ~PF_SUB) | ((value & 31) << 7)); return true;
    case 6: r.link = value; return true;
    default: return false;
    }
}

uint32_t get_field(const ParamRecord& r, int field) {
    switch (field) {
    case 1: return uint32_t(param_access(r));
    case 2: return r.value;
    case 3: return r.min;
    case 4: return r.max;
    case 5: return uint32_t(param_sub(r));
    default: return 0;
    }
}

}  // namespace

// Each triple is validated at once, so their order counts: on a numeric record with max 10, a
// value of 50 is cut to 10 even if the next triple raises max to 100. Limits belong before the
// value. Unknown ids are skipped, and dependency_update is left to the caller.
void param_apply_patch(const uint32_t* patch) {
    if (!patch) return;
    for (; patch[0] != 0; patch += 3) {
        int i = param_find(patch[0]);
        if (i < 0) continue;
        set_field(g_pmem.table[i], int(patch[1]), patch[2]);
        param_validate(i);
    }
}

// A negative filter accepts every record. The access filter looks at the state before the change,
// so a call can make read-only members editable and leave hidden ones alone.
void param_set_field_in_list(const uint32_t* members, int type_filter, int state_filter, int field,
                             uint32_t value) {
    if (!members || field < 1 || field > 5) return;
    for (; *members != 0; ++members) {
        int i = param_find(*members);
        if (i < 0) continue;
        ParamRecord& r = g_pmem.table[i];
        if (type_filter >= 0 && param_type(r) != type_filter) continue;
        if (state_filter >= 0 && param_access(r) != state_filter) continue;
        set_field(r, field, value);
        param_validate(i);
    }
}

int param_test_field_in_list(const uint32_t* members, int type_filter, int field, uint32_t value) {
    if (!members || field < 1 || field > 5) return 0;
    for (; *members != 0; ++members) {
        const ParamRecord* r = param_record(*members);
        if (!r) continue;
        if (type_filter >= 0 && param_type(*r) != type_filter) continue;
        if (get_field(*r, field) == value) return 1;
    }
    return 0;
}

namespace {

// Types whose setting lies in the value field itself. Texts and buffers keep theirs behind data,
// which param_load does not clear when the values survive.
bool carries_value(int type) {
    switch (type) {
    case PT_NUMERIC: case PT_SWITCH: case PT_CHOICE: case PT_TIME: case PT_BAR: case PT_BITSET:
    case PT_BITMASK: case PT_FIXED: case PT_WIDE: case PT_IPV4: case PT_FIXED32:
        return true;
    default:
        return false;
    }
}

void locate_named() {
    g_named.key_beep = param_record(KEYBEEPTXT);
    g_named.power_off_time = param_record(POWEROFFTIMETXT);
    g_named.light_off_time = param_record(LIGHTOFFTIMETXT);
    g_named.low_batt_beep = param_record(LOWBATTBEEPTXT);
    g_named.language = param_record(LANGUAGETXT);
    g_named.meas_mode = param_record(MEASMODETXT);
    g_named.meas_start_time = param_record(MEASSTARTTIMETXT);
    g_named.meas_duration = param_record(MEASDURATIONTXT);
    // The language and timeout readers see the values themselves.
    auto ref = [](const ParamRecord* r) { return r ? reinterpret_cast<const int32_t*>(&r->value) : nullptr; };
    set_language_ref(ref(g_named.language));
    set_timeout_refs(ref(g_named.power_off_time), ref(g_named.light_off_time));
}

}  // namespace

// Limits, flags and option lists return to the defaults even when the values survive;
// dependency_update then derives them again from the values.
int param_load(int force_defaults) {
    const bool survive = force_defaults == 0 && std::memcmp(g_pmem.stamp, PARAM_BUILD_STAMP, PARAM_STAMP_SIZE) == 0;
    // Runs one past the last parameter so that the terminator is copied too; param_find depends on
    // it.
    for (int i = 0; i <= PARAM_COUNT; ++i) {
        const ParamRecord& d = PARAM_DEFAULTS[i];
        ParamRecord& live = g_pmem.table[i];
        ParamRecord next = d;
        const int type = param_type(d);
        if (!survive) {
            if (type == PT_TEXT && d.data && d.max > 0) static_cast<char*>(d.data)[0] = 0;
            if (type == PT_HWADDR && d.data) {
                uint32_t n = d.max < HWADDR_WORDS ? d.max : HWADDR_WORDS;
                std::memset(d.data, 0, n * sizeof(uint16_t));
            }
        } else if (carries_value(type)) {
            next.value = live.value;
        } else if (type == PT_TABLE) {
            next.min = live.min;
        }
        if (type == PT_ACTION) next.routine = param_action_routine(d.id);
        live = next;
        // A value carried over is checked against the default limits and options, so a choice
        // missing from the default list falls back to its first option.
        param_validate(i);
    }
    dependency_update();
    locate_named();
    if (!survive) {
        // Snapshot tables: a table whose element is a group holds that group's
        // parameters as a packet.
        for (int i = 0; i < PARAM_COUNT; ++i) {
            ParamRecord& t = g_pmem.table[i];
            if (param_type(t) != PT_TABLE || !t.data) continue;
            const ParamRecord* g = param_record(t.link);
            if (!g || param_type(*g) != PT_GROUP) continue;
            if (param_write_packet(static_cast<uint16_t*>(t.data), int(t.max), g->keys, nullptr, 0) != 0)
                param_fatal_error(PARARRAYOVERFLOWTXT);
        }
    }
    // Written last: a rebuild that stops in param_fatal_error does not put its stamp on the
    // memory.
    std::memcpy(g_pmem.stamp, PARAM_BUILD_STAMP, PARAM_STAMP_SIZE);
    return survive ? 0 : 1;
}

namespace {

const ParamKey* g_keys = PARAM_KEYS;
int g_key_count = PARAM_KEY_COUNT;

}  // namespace

void set_key_table(const ParamKey* keys, int count) {
    g_keys = keys ? keys : PARAM_KEYS;
    g_key_count = keys ? count : PARAM_KEY_COUNT;
}

uint32_t key_to_id(uint32_t key) {
    if (key == 0) return 0;
    for (int i = 0; i < g_key_count; ++i)
        if (g_keys[i].key == key) return g_keys[i].id;
    return 0;
}

uint32_t id_to_key(uint32_t id) {
    if (id == 0) return 0;
    for (int i = 0; i < g_key_count; ++i)
        if (g_keys[i].id == id) return g_keys[i].key;
    return 0;
}

namespace {

enum PacketKind { PK_NONE, PK_WORD, PK_TEXT, PK_LONG, PK_BUFFER };

PacketKind packet_kind(int type) {
    switch (type) {
    case PT_NUMERIC: case PT_SWITCH: case PT_CHOICE: case PT_BAR: case PT_BITMASK: case PT_FIXED:
        return PK_WORD;
    case PT_TEXT:
        return PK_TEXT;
    case PT_TIME: case PT_BITSET: case PT_WIDE: case PT_IPV4: case PT_FIXED32:
        return PK_LONG;
    case PT_TABLE: case PT_HWADDR:
        return PK_BUFFER;
    default:
        return PK_NONE;
    }
}

// Words of a table or hardware-address buffer.
uint32_t buffer_words(const ParamRecord& r) {
    if (!r.data) return 0;
    if (param_type(r) == PT_HWADDR) return r.max < HWADDR_WORDS ? r.max : HWADDR_WORDS;
    return r.max;
}

}  // namespace

// The position of a stop can be passed back as first to go on in another packet. Entries are
// written whole or not at all. Excluded keys, unknown keys and types without a packet form are
// passed over.
int param_write_packet(uint16_t* buffer, int capacity, const uint32_t* keys, const uint32_t* exclude, int first) {
    if (!buffer || capacity < 2) return first > 0 ? first : 1;
    int len = 2;
    buffer[1] = PACKET_PARAMS;
    int stop = 0;
    const int n = keys ? list_count(keys) : g_key_count;
    // A negative first counts as 0, so the -1 of a stop at position 0 can be handed back
    // unchanged.
    for (int pos = first < 0 ? 0 : first; pos < n; ++pos) {
        const uint32_t key = keys ? keys[pos] : g_keys[pos].key;
        if (list_position(exclude, key) >= 0) continue;
        const ParamRecord* r = param_record(key_to_id(key));
        if (!r) continue;
        const PacketKind kind = packet_kind(param_type(*r));
        if (kind == PK_NONE) continue;
        // Counts data words only. A text takes one word per byte of max, and a buffer one extra
        // word for min: a table with max 10 needs 11.
        const uint32_t words = kind == PK_WORD ? 1 : kind == PK_LONG ? 2 : kind == PK_TEXT ? r->max : buffer_words(*r) + 1;
        if (uint64_t(len) + 2 + words > uint64_t(capacity)) {
            stop = pos > 0 ? pos : -1;  // a stop at position 0 must not read as done
            break;
        }
        uint16_t* e = buffer + len;
        e[0] = uint16_t(key);
        e[1] = uint16_t(words);
        switch (kind) {
        case PK_WORD:
            // An option is a text id in the table, so it travels as the key of that text, and the
            // reader maps it back.
            e[2] = uint16_t(param_type(*r) == PT_CHOICE ? id_to_key(r->value) : r->value);
            break;
        case PK_LONG:
            // High word first: 0x00012345 goes out as 0x0001, 0x2345. Setup slots use the opposite
            // order.
            e[2] = uint16_t(r->value >> 16);
            e[3] = uint16_t(r->value);
            break;
        case PK_TEXT: {
            const char* text = static_cast<const char*>(r->data);
            for (uint32_t i = 0; i < words; ++i) e[2 + i] = text ? uint8_t(text[i]) : 0;
            break;
        }
        case PK_BUFFER: {
            const uint16_t* b = static_cast<const uint16_t*>(r->data);
            e[2] = uint16_t(r->min);
            for (uint32_t i = 0; i + 1 < words; ++i) e[3 + i] = b[i];
            break;
        }
        default:
            break;
        }
        len += 2 + int(words);
    }
    buffer[0] = uint16_t(len);
    return stop;
}

// Values go in without a check against their limits; bring runs param_load(0) afterwards to
// validate them.
void param_read_packet(const uint16_t* buffer, int capacity) {
    if (!buffer || capacity < 2 || (buffer[1] & 0x7F) != PACKET_PARAMS) return;
    const int end = buffer[0] < capacity ? buffer[0] : capacity;
    int pos = 2;
    while (pos + 2 <= end) {
        const uint16_t key = buffer[pos];
        const int count = buffer[pos + 1];
        const uint16_t* d = buffer + pos + 2;
        const int next = pos + 2 + count;
        if (next > end) break;  // a cut entry
        // Moved on before the entry is used, so an unknown key or a wrong count skips just that
        // entry.
        pos = next;
        ParamRecord* r = param_record(key_to_id(key));
        if (!r) continue;
        switch (packet_kind(param_type(*r))) {
        case PK_WORD:
            if (count != 1) break;
            // An option key that is not in the key table gives 0, which a later validation
            // replaces with the first option.
            if (param_type(*r) == PT_CHOICE)
                r->value = key_to_id(d[0]);
            else if (param_type(*r) == PT_FIXED)
                r->value = uint32_t(int32_t(int16_t(d[0])));
            else
                r->value = d[0];
            break;
        case PK_TEXT:
            // A text longer than max is dropped whole, not cut. A shorter one leaves the bytes
            // after count as they were, apart from the last.
            if (uint32_t(count) > r->max || !r->data) break;
            for (int i = 0; i < count; ++i) static_cast<char*>(r->data)[i] = char(d[i]);
            static_cast<char*>(r->data)[r->max - 1] = 0;  // a text is always terminated
            break;
        case PK_LONG:
            if (count != 2) break;
            r->value = uint32_t(d[0]) << 16 | d[1];
            break;
        case PK_BUFFER: {
            const uint32_t words = buffer_words(*r);
            // count includes the word for min, hence words + 1. Fewer words are accepted and leave
            // the rest of the buffer unchanged.
            if (count < 1 || uint32_t(count) > words + 1) break;
            r->min = d[0];
            uint16_t* b = static_cast<uint16_t*>(r->data);
            for (int i = 1; i < count; ++i) b[i - 1] = d[i];
            break;
        }
        default:
            break;
        }
    }
}

void param_fatal_error(TextId text) {
    clear_screen();
    set_cursor(160, 9);
    draw_text_centred(SOFTWAREERRORTXT);
    render_text(text);
    for (;;) read_host_key();  // until the instrument is switched off
}

}  // namespace vx
