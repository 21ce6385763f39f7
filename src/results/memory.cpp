/*
 * Keeps results back to back in the word memory, with a directory of their start and end addresses
 * in g_results. Each entry is a run of packets that begin with their own length. A result is begun
 * as the last entry, grows by append_packet, and is then stored, deleted or copied on by
 * keep_and_continue. Deleting closes the gap in memory and directory, and the power-on check
 * relies on this gapless layout to tell whole entries from broken ones. Calls without an entry
 * argument work on g_results.current.
 */
#include "results/memory.h"

#include <cstring>

#include "host/hw.h"
#include "params/clock.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"
#include "results/memory_use.h"
#include "service/identity.h"
#include "text/dialogs.h"

namespace vx {

// packet is one buffer shared by reading and writing parameters, so its content lasts only until
// the next such call.
ResultMemory g_results;

namespace {

constexpr uint16_t PROBE_MARK_1 = 0x1234, PROBE_MARK_2 = 0xA55A;

bool entry_used(int i) { return i >= 0 && i < RESULT_ENTRIES && g_results.dir[i].state != RS_FREE; }

int last_used() { return used_entries() - 1; }

bool current_is_last() { return g_results.current >= 0 && g_results.current == last_used(); }

// Where a new entry starts: the end of the last used one.
uint32_t end_of_use() {
    const int last = last_used();
    return last < 0 ? uint32_t(RESULT_BASE) : g_results.dir[last].end;
}

uint16_t word_at(int32_t address) { return uint16_t(read_word(address)); }

// The length counts its own word and the type word, hence at least 2. Walks rely on this check to
// move forward, as a length of 0 would hold them in place.
bool length_ok(uint32_t length) { return length >= 2 && length <= PACKET_WORDS; }

// The packets of [start, end) tile it exactly.
bool packets_tile(uint32_t start, uint32_t end) {
    // Packets of 60 and 40 words tile 100 to 200; with an end of 180 the second overruns and the
    // answer is false. An empty range passes.
    uint32_t p = start;
    while (p < end) {
        const uint32_t length = word_at(int32_t(p));
        if (!length_ok(length) || p + length > end) return false;
        p += length;
    }
    return p == end;
}

void free_entry(int i) { g_results.dir[i] = ResultEntry{}; }

void copy_text_param(TextId id, const char* text) {
    ParamRecord* r = param_record(id);
    if (!r || !r->data || r->max == 0) return;
    char* buffer = static_cast<char*>(r->data);
    std::strncpy(buffer, text, r->max - 1);
    buffer[r->max - 1] = 0;
}

// Writes the current parameters (every record with a persistent key) as
// packets of at most 512 words: appended, or overwriting the packets from
// address on when address is not 0. Answers 0 when it had to stop.
int write_parameters(int32_t address) {
    // stop is the list position for the next packet, or -1 when not even the first entry fitted,
    // so an answer that does not move past position ends the loop. When overwriting, each packet
    // must be as long as the one already there.
    uint16_t* packet = g_results.packet;
    int position = 0;
    for (;;) {
        const int stop = param_write_packet(packet, PACKET_WORDS, nullptr, nullptr, position);
        if (address) {
            if (!overwrite_packet(address, packet)) return 0;
            address = next_packet_address(address);
        } else if (!append_packet(packet)) {
            return 0;
        }
        if (stop == 0) return 1;
        if (stop <= position) return 0;  // an entry that never fits
        position = stop;
        if (!address && free_words() < BEGIN_RESERVE) return 0;
    }
}

}  // namespace

void results_program_reset() {
    std::memset(&g_results, 0, sizeof g_results);
    g_results.size = MEMORY_FULL_SIZE;
    g_results.current = -1;
    result_flows_program_reset();
}

// In a half-size memory the same word shows up again MEMORY_HALF_SIZE higher. The second mark
// rules out a word that held the first by chance. The probed word is not put back.
void probe_memory_size() {
    const uint16_t first = PROBE_MARK_1, second = PROBE_MARK_2;
    g_results.size = MEMORY_FULL_SIZE;
    write_words(SIZE_PROBE_WORD, &first, 1);
    if (word_at(SIZE_PROBE_WORD + MEMORY_HALF_SIZE) != first) return;
    write_words(SIZE_PROBE_WORD, &second, 1);
    if (word_at(SIZE_PROBE_WORD + MEMORY_HALF_SIZE) == second) g_results.size = MEMORY_HALF_SIZE;
}

int used_entries() {
    int n = 0;
    while (n < RESULT_ENTRIES && g_results.dir[n].state != RS_FREE) ++n;
    return n;
}

int32_t free_words() {
    const int last = last_used();
    if (last < 0) return g_results.size - RESULT_BASE;
    // With the directory full and its last result stored no other can begin, so the rest counts as
    // none; a last entry still measuring may use it.
    if (last == RESULT_ENTRIES - 1 && g_results.dir[last].state == RS_STORED) return 0;
    const int64_t rest = int64_t(g_results.size) - g_results.dir[last].end;
    return rest > 0 ? int32_t(rest) : 0;
}

// Division rounds down, so the part in use rounds up: with 99999 of 100000 words free the answer
// is 99 and result_memory_percent gives 1.
long free_percent() { return long(int64_t(free_words()) * 100 / (g_results.size - RESULT_BASE)); }

// The status line shows the part in use.
long result_memory_percent() { return 100 - free_percent(); }

// Answers 2 when begun, 0 when not, or 1 when ask is set and the user says yes. Clock, serial
// number and version go into the table first, because write_parameters copies the table into the
// entry.
int begin_result(int ask) {
    read_clock();
    param_set_value(MEASSTARTTIMETXT, to_seconds(g_cal));
    param_set_value(MEASDURATIONTXT, 0);
    copy_text_param(DEVSERNUMTXT, g_identity.serial);
    copy_text_param(DEVSWVERTXT, SOFTWARE_VERSION);

    const int entry = used_entries();
    if (free_words() >= BEGIN_RESERVE && entry < RESULT_ENTRIES) {
        const uint32_t start = end_of_use();
        // The entry must be current and last before write_parameters runs, or append_packet
        // refuses. If writing fails, freeing the entry gives back the words already used.
        g_results.dir[entry] = ResultEntry{RS_WORKING, 0, start, start};
        g_results.current = entry;
        if (write_parameters(0)) return 2;
        free_entry(entry);
        g_results.current = -1;
    }
    if (!ask) {
        show_information(RESMEMFULLTXT, RESMEMFULLHELP1);
        return 0;
    }
    return ask_yes_no(RESMEMFULLTXT, RESMEMFULLHELP2) ? 1 : 0;
}

int append_packet(const uint16_t* packet) {
    if (!packet || !current_is_last()) return 0;
    const uint32_t length = packet[0];
    ResultEntry& e = g_results.dir[g_results.current];
    // Leaves at least one word of the memory unused: with size 1000 and end 990, 9 words fit and
    // 10 do not.
    if (!length_ok(length) || int64_t(e.end) + length >= g_results.size) return 0;
    write_words(int32_t(e.end), packet, int32_t(length));
    e.end += length;
    return 1;
}

// address must be the first word of a packet, since the length to match is read there. Equal
// length keeps the packets behind it in place.
int overwrite_packet(int32_t address, const uint16_t* packet) {
    if (!packet || !entry_used(g_results.current)) return 0;
    const ResultEntry& e = g_results.dir[g_results.current];
    if (address < int64_t(e.start) || address >= int64_t(e.end)) return 0;
    const uint16_t length = word_at(address);
    if (packet[0] != length || !length_ok(length) || address + length > int64_t(e.end)) return 0;
    write_words(address, packet, length);
    return 1;
}

int read_packet(uint16_t* buffer, int32_t address) {
    int length = word_at(address);
    if (length > PACKET_WORDS) length = PACKET_WORDS;
    if (length < 2) length = 2;
    read_words(buffer, address, length);
    return length;
}

int32_t next_packet_address(int32_t address) { return address + word_at(address); }

// Answers the address of the first packet that is not a parameter packet, the end when there is
// none, or 0 without an entry.
int32_t data_start() {
    if (!entry_used(g_results.current)) return 0;
    const ResultEntry& e = g_results.dir[g_results.current];
    uint32_t p = e.start;
    while (p < e.end) {
        const uint16_t length = word_at(int32_t(p));
        if (!length_ok(length) || (word_at(int32_t(p) + 1) & 0x7F) != PACKET_PARAMS) break;
        p += length;
    }
    return int32_t(p < e.end ? p : e.end);
}

int32_t current_end() { return entry_used(g_results.current) ? int32_t(g_results.dir[g_results.current].end) : 0; }

// Only back to a packet boundary of the last entry: the packets keep tiling
// it and no gap opens before the next result.
void set_current_end(int32_t end) {
    if (!current_is_last()) return;
    ResultEntry& e = g_results.dir[g_results.current];
    if (end < int64_t(e.start) || end > int64_t(e.end)) return;
    if (!packets_tile(e.start, uint32_t(end))) return;
    e.end = uint32_t(end);
}

int current_state() { return entry_used(g_results.current) ? int(g_results.dir[g_results.current].state) : int(RS_FREE); }

// Only the last entry may be interrupted.
void set_result_state(int interrupted) {
    if (!entry_used(g_results.current)) return;
    g_results.dir[g_results.current].state = interrupted && current_is_last() ? RS_INTERRUPTED : RS_WORKING;
}

void set_current_stored() {
    if (entry_used(g_results.current)) g_results.dir[g_results.current].state = RS_STORED;
}

// Copies the whole entry behind itself and goes on in the copy: 1000 to 1600 stays as it is, 1600
// to 2200 becomes the working entry. save_result_dialog marks the first one stored beforehand.
int keep_and_continue() {
    const int cur = g_results.current;
    if (current_is_last() && cur < RESULT_ENTRIES - 1) {
        const ResultEntry e = g_results.dir[cur];
        const uint32_t length = e.end - e.start;
        if (int64_t(free_words()) >= length) {
            move_words(int32_t(e.end), int32_t(e.start), int32_t(length));
            g_results.dir[cur + 1] = ResultEntry{RS_WORKING, 0, e.end, e.end + length};
            g_results.current = cur + 1;
            return 1;
        }
    }
    // The result itself is stored: the message says so.
    show_information(RESMEMFULLTXT, RESMEMFULLHELP);
    return 0;
}

int delete_current(int ask) {
    const int cur = g_results.current;
    if (!entry_used(cur)) return 0;
    if (ask && !ask_yes_no(DELETETXT, RESDELWARNINGTXT)) return 0;
    const int last = last_used();
    if (cur < last) {
        const ResultEntry gone = g_results.dir[cur];
        const uint32_t length = gone.end - gone.start;
        const uint32_t used_end = g_results.dir[last].end;
        // With entries 100 to 200 and 200 to 350, deleting the first moves 150 words down by 100
        // and the second becomes 100 to 250. Indices above the deleted one drop by one.
        move_words(int32_t(gone.start), int32_t(gone.end), int32_t(used_end - gone.end));
        for (int i = cur; i < last; ++i) {
            g_results.dir[i] = g_results.dir[i + 1];
            g_results.dir[i].start -= length;
            g_results.dir[i].end -= length;
        }
    }
    free_entry(last);
    g_results.current = -1;
    return 1;
}

int clear_results(int ask) {
    if (ask && !ask_yes_no(CLEARTXT, RESCLRWARNINGTXT)) return 0;
    for (int i = 0; i < RESULT_ENTRIES; ++i) free_entry(i);
    g_results.current = -1;
    return 1;
}

int results_power_on_check() {
    probe_memory_size();
    uint32_t expected = RESULT_BASE;
    int valid = 0;
    // The first entry that is out of place or not whole ends the run, and everything from it on is
    // freed. The probe comes before, as each end is checked against size.
    for (; valid < RESULT_ENTRIES; ++valid) {
        const ResultEntry& e = g_results.dir[valid];
        if (e.state != RS_STORED && e.state != RS_INTERRUPTED) break;
        if (e.start != expected || e.end < e.start || e.end > uint32_t(g_results.size)) break;
        if (!packets_tile(e.start, e.end)) break;
        expected = e.end;
    }
    int lost = 0;
    for (int i = valid; i < RESULT_ENTRIES; ++i) {
        // A working entry cut by the power-off is freed without counting as lost.
        if (g_results.dir[i].state == RS_STORED || g_results.dir[i].state == RS_INTERRUPTED) lost = 1;
        free_entry(i);
    }
    for (int i = 0; i + 1 < valid; ++i)
        if (g_results.dir[i].state == RS_INTERRUPTED) g_results.dir[i].state = RS_STORED;
    g_results.current = -1;
    if (valid > 0 && g_results.dir[valid - 1].state == RS_INTERRUPTED) interrupted_test_screen(valid - 1);
    return lost;
}

void load_demo_results(int ask) { load_results_from(DEMO_RESULTS, ask); }

namespace {
bool s_demo_at_power_on = false;  // a host setting: program resets keep it
}  // namespace

void set_demo_results_at_power_on(bool on) { s_demo_at_power_on = on; }
bool demo_results_at_power_on() { return s_demo_at_power_on; }

void load_results_from(const DemoResult* table, int ask) {
    // begin_result changes table values, so the settings are saved here; the loop leaves by break
    // so that restore_scratch still runs.
    save_scratch();
    bool all = true;
    for (const DemoResult* d = table; d->words; ++d) {
        if (free_words() < d->length || free_words() < BEGIN_RESERVE || used_entries() >= RESULT_ENTRIES) {
            if (ask) show_information(RESMEMFULLTXT, RESMEMFULLDEMOHELP);
            all = false;
            break;
        }
        if (begin_result(0) != 2) {
            all = false;
            break;
        }
        // Drops the parameter packets begin_result wrote, so that the entry holds only packets
        // taken from the given table.
        set_current_end(int32_t(g_results.dir[g_results.current].start));
        for (int32_t p = 0; p + 2 <= d->length;) {
            const uint16_t length = d->words[p];
            if (!length_ok(length) || p + length > d->length) break;
            if (packet_type(d->words + p) != PACKET_DEMO_ONLY && !append_packet(d->words + p)) break;
            p += length;
        }
        set_current_stored();
    }
    restore_scratch();
    if (ask && all) show_information(DEMORESULTSTXT, DEMORESULTSHELP);
}

void rewrite_parameters() {
    if (entry_used(g_results.current)) write_parameters(int32_t(g_results.dir[g_results.current].start));
}

// Stops at the first packet that is not a parameter packet. It only fills in values, and its
// callers follow with param_load(0) to rebuild the table.
void apply_entry_parameters(int entry) {
    if (!entry_used(entry)) return;
    const ResultEntry& e = g_results.dir[entry];
    uint16_t* packet = g_results.packet;
    for (uint32_t p = e.start; p < e.end;) {
        const uint16_t length = word_at(int32_t(p));
        if (!length_ok(length) || p + length > e.end) break;
        read_packet(packet, int32_t(p));
        if (packet_type(packet) != PACKET_PARAMS) break;
        param_read_packet(packet, PACKET_WORDS);
        p += length;
    }
}

}  // namespace vx
