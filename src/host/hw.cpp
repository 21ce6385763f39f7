/*
 * Keeps the lamp states, a seconds counter and an array of 16-bit words in static storage. Lamp
 * changes are stored and passed on to the platform if there is one. Reads and writes of the array
 * go through one range check, which reports a bad index and lets the caller carry on with 0 or
 * skip the write.
 */
#include "host/hw.h"

#include <cassert>
#include <cstring>

#include "host/platform.h"

namespace vx {

static int s_lamp[2];
static uint32_t s_seconds;
static uint16_t s_memory[WORD_MEMORY_WORDS];

void hw_reset() {
    s_lamp[0] = s_lamp[1] = 0;
    s_seconds = 0;
    std::memset(s_memory, 0, sizeof s_memory);
}

void set_lamp(int lamp, int state) {
    if (lamp < 0 || lamp > 1 || (state != 0 && state != 1)) return;
    // Stored before the platform is told, so a callback that asks lamp_state sees the new value.
    // Setting the same state again notifies again.
    s_lamp[lamp] = state;
    if (g_platform) g_platform->lamp_changed(lamp, state);
}

int lamp_state(int lamp) { return (lamp == 0 || lamp == 1) ? s_lamp[lamp] : 0; }

void set_lamps(int mask, int state) {
    if (mask & LAMP_MASK_MEAS) set_lamp(LAMP_MEAS, state);
    if (mask & LAMP_MASK_REMOTE) set_lamp(LAMP_REMOTE, state);
}

uint32_t seconds() { return s_seconds; }
void set_seconds(uint32_t value) { s_seconds = value; }
void seconds_tick() { s_seconds += 1; }

static WordFaultHandler s_fault_handler;

void set_word_fault_handler(WordFaultHandler handler) { s_fault_handler = handler; }

// The memory guards every index: a caller's bad index must never reach
// outside the array. Debug builds stop on it to find the caller.
static bool word_ok(int64_t i) {
    bool ok = i >= 0 && i < WORD_MEMORY_WORDS;
    if (!ok) {
        if (s_fault_handler) {
            s_fault_handler(i);
        } else {
#ifdef VORNAX_DEBUG
            assert(!"word memory index out of range");
#endif
        }
    }
    return ok;
}

// Sign-extends the word: 0xFFFF comes back as -1, whereas read_words hands out the raw 16 bits.
int32_t read_word(int32_t index) { return word_ok(index) ? int32_t(int16_t(s_memory[index])) : 0; }

void read_words(uint16_t* dst, int32_t index, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = word_ok(int64_t(index) + i) ? s_memory[index + i] : 0;
}

void write_words(int32_t index, const uint16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (word_ok(int64_t(index) + i)) s_memory[index + i] = src[i];
}

// Copies upward one word at a time, so with overlapping ranges a destination one above the source
// repeats the first word throughout.
void move_words(int32_t dst_index, int32_t src_index, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint16_t w = word_ok(int64_t(src_index) + i) ? s_memory[src_index + i] : 0;
        if (word_ok(int64_t(dst_index) + i)) s_memory[dst_index + i] = w;
    }
}

}  // namespace vx
