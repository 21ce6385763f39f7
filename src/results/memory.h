// The result memory: stored results as runs of packets in the word memory
// from 0x10000 on, and a directory of 200 entries saying where each result
// starts and ends and in which state it is. Setups lie below the results.
#pragma once
#include <cstdint>

namespace vx {

constexpr int32_t RESULT_BASE = 0x10000;     // first word of the results
constexpr int32_t SIZE_PROBE_WORD = 32768;
constexpr int32_t MEMORY_FULL_SIZE = 0x80000;
constexpr int32_t MEMORY_HALF_SIZE = 0x40000;  // a memory that repeats itself every 0x40000 words
constexpr int RESULT_ENTRIES = 200;
constexpr int PACKET_WORDS = 512;            // longest packet, header included
constexpr int32_t BEGIN_RESERVE = 1024;      // free words a new result needs at least

// Packet framing: word 0 the length (2..512), word 1 the type in bits 0-6.
constexpr uint16_t PACKET_DEMO_ONLY = 0x79;  // "y": never copied from a demo result
inline int packet_type(const uint16_t* packet) { return packet[1] & 0x7F; }

enum ResultState : uint16_t { RS_FREE = 0, RS_STORED = 1, RS_WORKING = 2, RS_INTERRUPTED = 3 };

struct ResultEntry {
    uint16_t state;
    uint16_t spare;
    uint32_t start;  // word address of the first packet
    uint32_t end;    // word address just after the last packet
};

// Lives beside the parameter table and survives power cycles.
struct ResultMemory {
    ResultEntry dir[RESULT_ENTRIES];
    int32_t size;     // S: 0x80000, or 0x40000 after the probe found a repeating memory
    int current;      // the entry being written or viewed, -1 for none
    uint16_t packet[PACKET_WORDS];  // the work buffer of the packet being built or read
};
extern ResultMemory g_results;

void results_program_reset();

void probe_memory_size();  // power-on, before anything reads the results

int used_entries();        // the length of the used prefix of the directory
int32_t free_words();
long free_percent();

// 0 refused, 1 refused but the user chose to start anyway (ask), 2 begun: a
// new working entry holding the current parameters, made current.
int begin_result(int ask);
// 1 when appended to the current entry; 0 when it would reach the end of
// memory, the packet is malformed or the current entry is not the last one.
int append_packet(const uint16_t* packet);
// 1 when the packet at address (inside the current entry) has the same
// length as the new one and was overwritten.
int overwrite_packet(int32_t address, const uint16_t* packet);
// Reads the packet at address into buffer (PACKET_WORDS words), never more
// than the buffer holds. Answers the number of words read.
int read_packet(uint16_t* buffer, int32_t address);
int32_t next_packet_address(int32_t address);
// The first packet of the current entry that is not a parameter packet, or its end.
int32_t data_start();
int32_t current_end();
void set_current_end(int32_t end);
int current_state();  // RS_FREE when there is no current entry
void set_result_state(int interrupted);  // the current entry: 3 when interrupted, else 2
void set_current_stored();

// Copies the current result into a new working entry after it; 0 with
// "RESULT MEMORY FULL" when there is no room.
int keep_and_continue();
int delete_current(int ask);
int clear_results(int ask);
// Cuts the directory at its first bad entry (1 when results were lost) and
// offers an interrupted test back.
int results_power_on_check();

// Packets of one built-in result; a table of them ends with words nullptr.
struct DemoResult {
    const uint16_t* words;
    int32_t length;
};
extern const DemoResult DEMO_RESULTS[];  // generated from data/demo_results
void load_demo_results(int ask);
// Whether the power-on loads the demo results, chosen by the host (off by
// default): it loads them only into an empty result memory, so that power
// cycles add no copies.
void set_demo_results_at_power_on(bool on);
bool demo_results_at_power_on();
void load_results_from(const DemoResult* table, int ask);

// The current parameters written into the current entry's first packets
// again, each overwriting the packet at the same address.
void rewrite_parameters();
// Applies the leading parameter packets of an entry to the table (no load).
void apply_entry_parameters(int entry);

}  // namespace vx
