// The VF demo result source and the measuring layer it stands in for: the
// system has no VF measuring circuits, so every finished result is filled
// from built-in rows and every other operation answers at once. A measuring
// layer that measures replaces this file without changes to its callers.
#pragma once
#include <cstdint>

namespace vx {

// Fills body (words long, 505 in the screens) for a finished measurement of mode in the VF mode,
// over the grid points first .. end - 1 with current the point just measured;
// subtest is the automatic test's sub-test (the text id of its switch:
// LOSSTXT, NOISETXT, RETURNLOSSTXT, IMPEDANCETXT, BALANCETXT, NEXTTXT,
// FEXTTXT, TOTALDISTORTIONTXT, LOSS1020TXT) or 0 outside it. A point beyond
// the source row gets the no-value marker; writes outside the body are
// dropped.
void vf_fill_result(int16_t* body, int words, uint32_t mode, uint32_t vf_mode, int first, int end, int current,
                    uint32_t subtest);

// ---- the measuring layer ----------------------------------------------------------

struct VfStart {
    int kind;          // 0 measure, 1 reference, 2 automatic sub-test
    uint32_t mode;     // MEASMODETXT value
    uint32_t vf_mode;  // VFMODETXT value
    int32_t setting;   // the tune word
    int32_t tx_level, rx_level;
    int point, first, end;
};

// What a read asks for: the result of mode in the VF mode over the grid
// points first .. end - 1, current the point just measured, subtest as in
// vf_fill_result.
struct VfRead {
    uint32_t mode, vf_mode;
    int first, end, current;
    uint32_t subtest;
};

int32_t vf_tune(uint32_t mode, uint32_t impedance, uint32_t input);  // 0
int32_t vf_retune(uint32_t mode, int32_t setting);                   // 0
void vf_start(const VfStart& start);  // switches the MEAS lamp on
int vf_busy();                        // 0: the result is ready
// The finished result into body (words long): the test source's answer for
// the mode when one is set, else vf_fill_result; EVENT COUNTER then counts
// the test source's line events against the thresholds in force.
void vf_read_result(int16_t* body, int words, const VfRead& read);
// The same with the last start's mode, VF mode and grid.
void vf_read_result(int16_t* body, int words, int current, uint32_t subtest);
int vf_probe_present();          // 1
int vf_recording(int operation); // spectrogram recording start, check, stop: 1
void vf_stop();
// EVENT COUNTER's thresholds, as its start hands them over: amplitude hit
// and interruption in dB, phase hit in degrees, impulse noise in 0.01 dBm.
struct VfEventThresholds {
    int32_t amplitude_hit, phase_hit, interruption, impulse;
};
void vf_set_event_thresholds(const VfEventThresholds& t);
// The thresholds handed over since the program started (false: none yet).
bool vf_event_thresholds(VfEventThresholds* out);
// Telephone simulator commands: nothing to do.
void vf_relay(int state);
void vf_tone(int digit, const uint16_t* packet);
void vf_microphone(int state);
int32_t vf_tone_level(int32_t level);  // level conversion of the tone generator: 0

// ---- the test source --------------------------------------------------------------
// What the line gives in place of the built-in rows, for tests: per measuring
// mode a short sequence of values, one per read, the last one repeating. A
// 1 FREQ read gets its value in word 0, any other read at every grid point.
// Cleared at program start, so the program itself always answers from the
// built-in rows.
constexpr int VF_TEST_VALUES = 8;
void vf_test_answer(uint32_t mode, const int16_t* values, int count);  // count 0: none
// Line events for EVENT COUNTER: a level drop counts as an interruption when
// it reaches the interruption threshold, else as an amplitude hit when it
// reaches the hit threshold; a phase jump and an impulse count when they
// reach theirs. Every read counts all events given (at most VF_TEST_EVENTS).
enum VfEventKind { VF_LEVEL_DROP, VF_PHASE_JUMP, VF_IMPULSE };
struct VfLineEvent {
    int kind;
    int32_t size;  // drop 0.01 dB, jump degrees, impulse peak 0.01 dBm
};
constexpr int VF_TEST_EVENTS = 16;
void vf_test_events(const VfLineEvent* events, int count);

void vf_demo_program_reset();

}  // namespace vx
