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

int32_t vf_tune(uint32_t mode, uint32_t impedance, uint32_t input);  // 0
int32_t vf_retune(uint32_t mode, int32_t setting);                   // 0
void vf_start(const VfStart& start);  // switches the MEAS lamp on
int vf_busy();                        // 0: the result is ready
// The finished result into body: vf_fill_result with the last start's mode,
// VF mode and grid.
void vf_read_result(int16_t* body, int words, int current, uint32_t subtest);
int vf_probe_present();          // 1
int vf_recording(int operation); // spectrogram recording start, check, stop: 1
void vf_stop();
// Telephone simulator commands: nothing to do.
void vf_relay(int state);
void vf_tone(int digit);
void vf_microphone(int state);
int32_t vf_tone_level(int32_t level);  // level conversion of the tone generator: 0

void vf_demo_program_reset();

}  // namespace vx
