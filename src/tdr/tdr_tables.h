// The reflectometer's constant tables, generated from data/tdr.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

constexpr int TDR_SAMPLES = 1596;
constexpr int TDR_AUTO_ROWS = 18;
constexpr int TDR_GAIN_COLUMNS = 4;

struct TdrRange {
    uint32_t option;  // 0 ends the table
    int32_t metres;
};
struct TdrPulseList {
    uint32_t range;  // 0 ends the table
    const uint32_t* pulses;
};
struct TdrAutoRow {
    int32_t bound;  // metres
    uint32_t range, pulse;
    uint32_t gain[TDR_GAIN_COLUMNS];  // wire below 0.50, 0.60, 0.80 mm, and thicker
};

extern const TdrRange TDR_RANGE_TABLE[];
// Option lists (zero-terminated) of the range and pulse rules.
extern const uint32_t TDR_RANGES[];
extern const uint32_t TDR_RANGES_LOADED[];
extern const uint32_t TDR_PULSES[];
extern const uint32_t TDR_PULSES_LOADED[];
// The pulse list of a range on non-loaded cable; ranges after the last
// entry share its list.
extern const TdrPulseList TDR_PULSES_BY_RANGE[];
extern const TdrAutoRow TDR_AUTO_SETTINGS[TDR_AUTO_ROWS];
extern const int16_t TDR_DEMO_WAVEFORM[TDR_SAMPLES];

}  // namespace vx
