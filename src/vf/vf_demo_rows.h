// The built-in rows of the VF demo result source, generated from
// data/vf/demo_rows.txt. Index 0 of a row belongs to the first point of the
// grid; no row holds the no-value marker.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

struct VfDemoRow {
    const int16_t* values;
    int count;
};

enum VfDemoRowId {
    VF_ROW_DEFAULT_LEVELS,      // 0.01 dBm
    VF_ROW_SPECTRUM,            // 0.01 dBm
    VF_ROW_RETURN_LOSS,         // 0.01 dB
    VF_ROW_LOSS_NEXT,           // 0.01 dB
    VF_ROW_BALANCE,             // 0.01 dB
    VF_ROW_IMPEDANCE_WIDEBAND,  // 0.1 Ohm
    VF_ROW_IMPEDANCE_600,       // 0.1 Ohm
    VF_ROW_ECHO,                // whole dB
    VF_ROW_COUNT
};
extern const VfDemoRow VF_DEMO_ROWS[VF_ROW_COUNT];

// The automatic test's rows by group of systems of EVALUATIONTXT.
struct VfDemoGroup {
    char letter;
    const uint32_t* systems;  // zero-terminated; nullptr: every system of no other group
    VfDemoRow loss;           // 0.01 dB
    VfDemoRow impedance;      // 0.1 Ohm
    VfDemoRow noise;          // 0.01 dBm
};
constexpr int VF_DEMO_GROUP_COUNT = 9;
extern const VfDemoGroup VF_DEMO_GROUPS[VF_DEMO_GROUP_COUNT];

}  // namespace vx
