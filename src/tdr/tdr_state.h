// State the reflectometer's screens share: the trace buffers and the view
// (zoom window, cursor and marker). Both outlive the screens and power
// cycles; a program start clears them.
#pragma once
#include <cstdint>

#include "tdr/tdr_tables.h"

namespace vx {

struct TdrTraces {
    int16_t live[TDR_SAMPLES];
    int16_t second[TDR_SAMPLES];   // stored waveform, or the pair-2 trace of L1 & L2
    int16_t minimum[TDR_SAMPLES];  // envelopes of the LONG TIME modes
    int16_t maximum[TDR_SAMPLES];
};
extern TdrTraces g_tdr_traces;

struct TdrView {
    int32_t n;       // samples in a trace
    int32_t step;    // samples per screen column: 5, 2 or 1
    int32_t window;  // first sample in column 0
    int32_t cursor;
    int32_t marker;
    bool marker_shown;
};
extern TdrView g_tdr_view;

}  // namespace vx
