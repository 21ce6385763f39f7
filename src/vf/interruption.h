// The INTERRUPTION test: its 499-word result packet with a history of 240
// slots, the compact slot encoding, the screen and its list and graph views.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

constexpr int INT_PACKET_WORDS = 499;
constexpr int INT_SLOTS = 240;
constexpr int INT_CATEGORIES = 5;
constexpr int INT_SLOT_WORD = 19;  // the first slot's first word

// The mantissa and exponent of a counter value (saturating per decade).
void encode_count(uint32_t v, int* mantissa, int* exponent);
// Writes a slot's two words from its five counters; the flag bits stay clear.
void encode_slot(uint16_t* packet, int slot, const uint32_t counts[INT_CATEGORIES]);
int slot_mantissa(const uint16_t* packet, int slot, int category);
int slot_exponent(const uint16_t* packet, int slot, int category);
bool slot_flagged(const uint16_t* packet, int slot);
uint32_t slot_count(const uint16_t* packet, int slot, int category);  // m x 10^e
// The slot's relative duration, limited to 1.0 (a flagged slot gives 1.0).
float slot_relative_duration(const uint16_t* packet, int slot, float slot_seconds);

// Slot length in seconds for a set duration in 0.1 ms units.
uint32_t slot_seconds(uint32_t d);
// History rows for a measured time in 0.1 ms units (0 for a zero slot length).
int history_rows(uint32_t d, uint32_t measured);

int interruption_screen_entry();  // the mode screen of the result dispatcher
int interruption_screen(int kind);
int interruption_list(int view);
int interruption_graph(int view);

}  // namespace vx
