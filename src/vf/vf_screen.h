// The VF measurement screens: the generic measuring screen with its point
// grid and result packets, the bar meter, the VF help pages, the slave screen
// and the telephone simulator.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

// ---- result packets -------------------------------------------------------------

constexpr uint16_t VF_PACKET_TYPE = 18;
constexpr int VF_HEADER_WORDS = 6;
constexpr int VF_BODY_WORDS = 505;      // the work buffer's body
constexpr int VF_PACKET_WORDS = 310;    // stored length
constexpr int VF_ECHO_PACKET_WORDS = 510;
constexpr int16_t VF_NO_VALUE = -32768;
// Earlier names of the two, kept for the callers that use them.
constexpr int VF_WORK_WORDS = VF_BODY_WORDS;
constexpr int16_t VF_NONE = VF_NO_VALUE;

// The stored length of a mode's packet: 510 in ECHO, else 310.
int vf_packet_length(TextId mode);
// Writes a fresh packet header (length, type 18, words 2..5 zero) and fills
// the body with -32768. buffer holds VF_HEADER_WORDS + VF_BODY_WORDS words.
void vf_packet_init(uint16_t* buffer, TextId mode);

// ---- the point grid ----------------------------------------------------------------

// Points first .. end - 1 of a result row; the x of point i is start + i x step.
struct VfGrid {
    int first = 0;
    int end = 1;
    float start = 0;
    float step = 1;
    TextId unit = MHZTXT;
};

// The grid of a mode with the current settings; automatic: inside the automatic test.
VfGrid vf_point_grid(TextId mode, TextId vf_mode, bool automatic);

// Seconds of a VFDURATIONTXT option: CONT 0, "1 min" 60, "72 hour" 259200.
int32_t duration_seconds(uint32_t option);
// A timed mode: EVENT COUNTER, IMPULSE NOISE, NOISE and WIDEBAND NOISE in IDLE.
bool timed_mode(TextId mode, TextId vf_mode);

// ---- the screens ----------------------------------------------------------------------

enum VfKind { VF_VIEW = 0, VF_NEW = 1, VF_AUTO = 2 };

// What the automatic test hands to a kind 2 screen: its rows (one or two)
// and limits. Rows are indexed by point number, like a packet body.
struct VfAutoView {
    TextId subtest;               // the sub-test's switch (LOSSTXT, NOISETXT, ...)
    const int16_t* rows[2];       // rows[1] nullptr for one row
    const int16_t* limit_x;       // limit rows, nullptr for none
    const int16_t* limit_y;
    int limit_count;
    int compare;                  // 0 upper limit, else lower
    const VfGrid* grid = nullptr; // the rows' own grid; nullptr: the mode's grid
};

// Kind 1 or 0 with the current MEASMODETXT and VFMODETXT, after the check of
// the calibration block: the mode screen of the result dispatcher.
int vf_screen_entry();
// The measuring screen: 0 when appending its result packet failed, else 2.
int vf_measurement_screen(int kind, TextId mode, TextId vf_mode, const VfAutoView* automatic);
// A new SPECTROGRAM: it records through the measuring layer and keeps no
// result entry, so the menus run it without the dispatcher.
int vf_spectrogram_screen();

// The transmitter side of an end-to-end test: the TRANSMITTER panel titled
// with the test's label.
int vf_transmitter_side(TextId label);

// The action of MEASSTARTTXT: the current mode's screen as a new measurement
// (a spectrogram runs directly), then both lamps off, the status line on and
// the inactivity timers enabled again.
int32_t measurement_start(int32_t arg, int32_t viewing, int32_t extra);

// The TEMPLATE choice of the spectrum reference: the user picks a system and
// its template becomes a row over grid (row holds words values, indexed by
// point) and its name goes to name (size bytes, cut to fit). Answers false
// when nothing was picked.
using TemplatePicker = bool (*)(const VfGrid& grid, int16_t* row, int words, char* name, int size);
void set_template_picker(TemplatePicker picker);  // nullptr: no templates

// Both lamps off, the measuring layer stopped, the inactivity timers on again.
void measurement_stop();
void meas_lamp_off();

// The VF help pages of a mode (HELP on a VF screen).
void vf_help(TextId mode);
// The help context of the menus (803 single end, 805 end to end, 0 other),
// read through a source the menus register.
void set_help_context_source(int (*source)());
int vf_help_context();

// The remaining time "%02ld:%02ld" (minutes, seconds) at (240, 155).
void vf_time_left(long hundredths);

// The automatic test's sub-test packet: a fresh packet whose words 2 and 3
// hold the sub-test's persistent key and its side (0..3).
void vf_subtest_packet(uint16_t* buffer, TextId mode, uint32_t subtest, int side);

int slave_screen();
int telephone_simulator(TextId label);

// What the telephone simulator reads from the line: on-hook the multimeter's
// voltages (V) and frequency (Hz), off-hook the loop current (A).
enum { LINE_VOLTAGES = 114, LINE_LOOP_CURRENT = 1 };
struct LineSample {
    float dc, ac, frequency, current;
};
using TelephoneLineSource = void (*)(int mode, LineSample* out);
void set_telephone_line_source(TelephoneLineSource source);  // nullptr: the line reads 0
// The DTMF pair of a key ("0".."9", "*", "#") in Hz; false for any other key.
bool dtmf_pair(char key, int* low, int* high);

// ---- the bar meter --------------------------------------------------------------------

struct BarScale {
    int32_t a, b;       // values at the right and the left end
    int32_t tick, label;
    int32_t divisor;
};
constexpr int BAR_X = 12, BAR_W = 298;

BarScale bar_scale(TextId mode);
// The x of a value on the bar (integer arithmetic, no limit applied).
int32_t bar_x(const BarScale& s, int32_t v);
// Line, ticks and labels at line y; the marker of value (none for -32768,
// limited to the scale) less offset.
void draw_bar_meter(const BarScale& s, int32_t y, int32_t value, int32_t offset);

void vf_screen_program_reset();
void vf_screen_register();

}  // namespace vx
