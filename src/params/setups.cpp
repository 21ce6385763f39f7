/*
 * Copies the values of the live parameter table to and from fixed slots of the word memory.
 * Records lie in table order, each at an offset given by the sizes before it, so store_slot and
 * load_slot must step through the table alike. delete_setup closes the gap it makes, which keeps
 * the stored setups in slots 0 to count - 1. save_setup uses the scratch slot to put the table
 * back after loading the names of other setups over it.
 */
#include "params/setups.h"

#include <cstring>

#include "display/draw.h"
#include "display/keys.h"
#include "host/hw.h"
#include "params/editors.h"
#include "params/params.h"
#include "text/dialogs.h"

namespace vx {

namespace {

// Words a record takes in a slot, and the words it really writes (a text of
// max bytes is written as max / 2 words but takes max).
int32_t slot_words(const ParamRecord& r) {
    switch (param_type(r)) {
    case PT_NUMERIC: case PT_SWITCH: case PT_CHOICE: case PT_BAR: case PT_BITMASK: case PT_FIXED:
        return 1;
    case PT_TIME: case PT_BITSET: case PT_WIDE: case PT_IPV4: case PT_FIXED32:
        return 2;
    case PT_TEXT: case PT_TABLE:
        return int32_t(r.max);
    case PT_HWADDR:
        return int32_t(r.max < HWADDR_WORDS ? r.max : HWADDR_WORDS);
    default:
        return 0;
    }
}

// Computed from the live table: cheap, and always that of the table's records.
int32_t compute_size() {
    int32_t size = 0;
    // The sizes come from each record's type and max, so a slot can be read back only while these
    // are the same as when it was stored.
    for (int i = 0; i < PARAM_COUNT; ++i) size += slot_words(g_pmem.table[i]);
    return size;
}

bool slot_valid(int slot) { return slot >= 0 && slot <= SCRATCH_SLOT; }

}  // namespace

int32_t setup_size() { return compute_size(); }

int32_t setup_address(int slot) { return SETUP_BASE + slot * setup_size(); }

int setup_count() { return g_pmem.setup_count; }

void setups_compute_size() {
    // The product covers the 20 setups and the scratch copy. 1560 words per slot give 32760 and
    // pass; 1561 give 32781 and stop here.
    if (int64_t(compute_size()) * (SCRATCH_SLOT + 1) >= SETUP_AREA) param_fatal_error(PARMEMOVERFLOWTXT);
}

int setups_power_on_check() {
    setups_compute_size();
    if (g_pmem.setup_count < 0 || g_pmem.setup_count > SETUP_SLOTS) {
        g_pmem.setup_count = 0;
        return 1;
    }
    return 0;
}

void store_slot(int slot) {
    if (!slot_valid(slot)) return;
    int32_t pos = setup_address(slot);
    uint16_t words[256];
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const ParamRecord& r = g_pmem.table[i];
        const int32_t n = slot_words(r);
        if (n == 0) continue;
        switch (param_type(r)) {
        case PT_TEXT: {
            const auto* text = static_cast<const uint8_t*>(r.data);
            // Two bytes go into a word, with at most 256 words: a max of 21 writes 10 words, and
            // the odd last byte is not stored. Validation sets that byte to 0 after a load.
            const int32_t half = n / 2 < 256 ? n / 2 : 256;
            for (int32_t w = 0; w < half; ++w)
                words[w] = text ? uint16_t(text[2 * w] | text[2 * w + 1] << 8) : 0;
            write_words(pos, words, half);
            break;
        }
        case PT_TABLE:
        case PT_HWADDR:
            if (r.data) write_words(pos, static_cast<const uint16_t*>(r.data), n);
            break;
        default:
            words[0] = uint16_t(r.value);
            words[1] = uint16_t(r.value >> 16);
            write_words(pos, words, n);
            break;
        }
        pos += n;
    }
}

void load_slot(int slot, const uint32_t* include, const uint32_t* exclude) {
    if (!slot_valid(slot)) return;
    int32_t pos = setup_address(slot);
    uint16_t words[256];
    for (int i = 0; i < PARAM_COUNT; ++i) {
        ParamRecord& r = g_pmem.table[i];
        const int32_t n = slot_words(r);
        if (n == 0) continue;
        // A null include admits every record and a null exclude bars none, as list_position
        // answers -1 for a null list.
        const bool wanted = (!include || list_position(include, r.id) >= 0) && list_position(exclude, r.id) < 0;
        if (wanted) {
            switch (param_type(r)) {
            case PT_TEXT: {
                auto* text = static_cast<uint8_t*>(r.data);
                const int32_t half = n / 2 < 256 ? n / 2 : 256;
                read_words(words, pos, half);
                for (int32_t w = 0; text && w < half; ++w) {
                    text[2 * w] = uint8_t(words[w]);
                    text[2 * w + 1] = uint8_t(words[w] >> 8);
                }
                break;
            }
            case PT_TABLE:
            case PT_HWADDR:
                if (r.data) read_words(static_cast<uint16_t*>(r.data), pos, n);
                break;
            default:
                read_words(words, pos, n);
                // Low word first. A fixed value of -5 comes back as 0x0000FFFB; the validation in
                // param_load(0) restores its sign.
                r.value = n == 1 ? words[0] : uint32_t(words[0]) | uint32_t(words[1]) << 16;
                break;
            }
        }
        // Skipped records still take up their place; otherwise the later ones would be read from
        // the wrong words.
        pos += n;
    }
    param_load(0);
}

void save_scratch() {
    store_slot(SCRATCH_SLOT);
    g_pmem.scratch_marker = SCRATCH_MARK;
}

// Clearing the marker makes a second restore do nothing until save_scratch runs again.
void restore_scratch() {
    if (g_pmem.scratch_marker != SCRATCH_MARK) return;
    load_slot(SCRATCH_SLOT, nullptr, nullptr);
    g_pmem.scratch_marker = 0;
}

bool scratch_marked() { return g_pmem.scratch_marker == SCRATCH_MARK; }

int delete_setup(int slot, int ask) {
    if (slot < 0 || slot >= g_pmem.setup_count) return 0;
    if (ask && !ask_yes_no(DELETETXT, PARMEMDELWARNINGTXT)) return 0;
    const int32_t size = setup_size();
    // Moves the later slots down by one. With 5 setups, deleting slot 1 moves 3 slots; deleting
    // the last one moves none.
    move_words(setup_address(slot), setup_address(slot + 1), (g_pmem.setup_count - slot - 1) * size);
    --g_pmem.setup_count;
    return 1;
}

int clear_setups(int ask) {
    if (ask) {
        if (!ask_yes_no(CLEARTXT, PARMEMCLRWARNINGTXT)) return 0;
    } else {
        // The directory browser clears with a question while its scratch copy waits to be
        // restored, so only the unasked clear drops the marker.
        g_pmem.scratch_marker = 0;
    }
    g_pmem.setup_count = 0;
    return 1;
}

int save_setup(int mode) {
    if (g_pmem.setup_count >= SETUP_SLOTS) {
        if (mode != SAVE_ASK) return SAVE_FULL;
        show_information(PARMEMFULLTXT, PARMEMFULLHELP);
        return SAVE_DONE;
    }
    if (mode == SAVE_ASK) {
        clear_screen();
        set_cursor(160, 9);
        draw_text_centred(SAVESETUPTXT);
        param_print_name_id(SETUPNAMETXT, 10, 30);
        if (!(edit_value_id(SETUPNAMETXT, 170, 30, KEY_ENTER) & EDIT_CHANGED)) return SAVE_DONE;
    }
    // The name scan below overwrites SETUPNAMETXT in the live table, so the table is saved and the
    // wanted name copied aside first.
    save_scratch();
    char name[32] = {};
    if (const ParamRecord* r = param_record(SETUPNAMETXT); r && r->data)
        std::strncpy(name, static_cast<const char*>(r->data), sizeof name - 1);

    static const uint32_t NAME_ONLY[] = {SETUPNAMETXT, 0};
    for (int slot = 0; slot < g_pmem.setup_count; ++slot) {
        load_slot(slot, NAME_ONLY, nullptr);
        const ParamRecord* r = param_record(SETUPNAMETXT);
        if (!r || !r->data || std::strncmp(static_cast<const char*>(r->data), name, sizeof name) != 0) continue;
        if (mode == SAVE_SILENT) {
            restore_scratch();
            return SAVE_NAME_EXISTS;
        }
        if (mode == SAVE_ASK && !ask_yes_no(SAVESETUPTXT, SETUPEXISTSTXT)) {
            restore_scratch();
            return SAVE_DONE;
        }
        delete_setup(slot, 0);
        break;
    }
    // Must come before store_slot, since the table may still hold the name of the last slot
    // scanned. The time is set after it, or the restore would undo it.
    restore_scratch();
    if (mode == SAVE_ASK) param_set_value(TIMETXT, seconds());
    // The count grows only once the slot is written. A setup that replaces another of the same
    // name goes to the end of the order.
    store_slot(g_pmem.setup_count);
    ++g_pmem.setup_count;
    param_set_value(SETUPFLAGTXT, 1);
    return SAVE_DONE;
}

}  // namespace vx
