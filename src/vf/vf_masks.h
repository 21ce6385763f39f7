// The upper limit masks of the spectrum analyser, one per option of
// VFMASKTXT, generated from data/vf/spectrum_masks.txt.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

constexpr int SPECTRUM_MASK_STEPS = 8;

// Limit rows of the viewer: x holds count right ends of steps, then -32768;
// limit holds count + 1 values, the last beyond the last x (0.01 dBm/Hz).
struct SpectrumMask {
    TextId option;
    int count;
    int16_t x[SPECTRUM_MASK_STEPS + 1];
    int16_t limit[SPECTRUM_MASK_STEPS + 1];
};

extern const SpectrumMask SPECTRUM_MASKS[];
extern const int SPECTRUM_MASK_COUNT;

// The mask of an option, nullptr for none.
const SpectrumMask* spectrum_mask(uint32_t option);

}  // namespace vx
