// Instrument hardware layer: lamps, the seconds counter, the word memory.
#pragma once
#include <cstdint>

namespace vx {

constexpr int32_t WORD_MEMORY_WORDS = 524288;
constexpr int LAMP_MEAS = 0, LAMP_REMOTE = 1;
constexpr int LAMP_MASK_MEAS = 0x10, LAMP_MASK_REMOTE = 0x40, LAMP_MASK_BOTH = 0xF0;

void hw_reset();  // program start: lamps off, memory zeroed, clock 0

void set_lamp(int lamp, int state);
int lamp_state(int lamp);
void set_lamps(int mask, int state);

uint32_t seconds();
void set_seconds(uint32_t value);
void seconds_tick();  // timer 1

// Word memory. Indices outside 0..524287 read as 0 and are never written;
// each such access is reported to the fault handler (debug builds stop there
// unless a handler is installed).
using WordFaultHandler = void (*)(int64_t index);
void set_word_fault_handler(WordFaultHandler handler);
int32_t read_word(int32_t index);
void read_words(uint16_t* dst, int32_t index, int32_t count);
void write_words(int32_t index, const uint16_t* src, int32_t count);
void move_words(int32_t dst_index, int32_t src_index, int32_t count);

}  // namespace vx
