// What the VF screens take from the measuring layer, the demo result source
// and the graph and list viewer: one place, so the screens read the same
// whichever layer answers.
#pragma once
#include <cstdint>

#include "text/texts.h"
#include "vf/vf_screen.h"

namespace vx {

// ---- measuring layer ----------------------------------------------------------

int32_t ml_tune(TextId mode, uint32_t impedance, uint32_t input);
int32_t ml_retune(TextId mode, int32_t setting);
void ml_start(int kind, TextId mode, TextId vf_mode, int32_t setting, const VfGrid& grid, int point);
int ml_busy();
// The finished result of mode into the body (VF_BODY_WORDS words).
void ml_read(int16_t* body, TextId mode, TextId vf_mode, const VfGrid& grid, int point, int subtest);
// The grid of a 1 FREQ measurement at hz.
VfGrid ml_one_frequency(int32_t hz);
int ml_probe_present();
enum { REC_OPEN = 0, REC_CHECK = 1, REC_CLOSE = 2 };
int ml_recording(int op);
void ml_stop();
// EVENT COUNTER's thresholds: hits and interruption in dB, phase in degrees,
// impulse noise in 0.01 dBm.
void ml_event_thresholds(int32_t ahit, int32_t phit, int32_t interrupt, int32_t impulse);
// Telephone simulator: line relay, microphone, tone generator packet (20 words, type 2).
void ml_line_relay(int closed);
void ml_microphone(int on);
void ml_tone(int digit, const uint16_t* packet);  // digit 0 with frequencies 0: silence
int16_t ml_tone_level(int32_t tenths_dbm);

// ---- viewer -----------------------------------------------------------------------

constexpr int FV_NUMBER = 1, FV_UNIT = 2;
// A value as the lists and read-outs print it, cut to size.
void vf_format_value(char* out, int size, int32_t value, TextId mode, int variant, TextId unit, int32_t offset,
                     int flags);
// The level offset a display subtracts, hundredths (dBm and dBm/Hz displays).
int32_t vf_level_offset(TextId unit);

struct VfGraphView {
    TextId mode;
    TextId unit;          // the y unit (dBm, dB, ...)
    const int16_t* rows[2];
    int row_count;
    VfGrid grid;
    int* window;          // first point drawn, kept by the caller
    int cursor;
    const int16_t* limit_x;
    const int16_t* limit_y;
    int limit_count;
    int compare;
    int zoom, offset;     // spectrum screens
    bool delay_view;      // GROUP DELAY
    bool automatic;
};
void vf_draw_graph(const VfGraphView& v);
void vf_list_view(const VfGraphView& v, int row);

}  // namespace vx
