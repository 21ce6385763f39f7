// The VF calibration block: the correction tables the calibration procedures
// fill and the measuring layer reads. It lives in the parameter memory beside
// the table, so it survives power cycles; all zero means uncalibrated.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

constexpr uint16_t CAL_MARKER = 21930;  // 0x55AA: a valid block, a valid backup
constexpr int CAL_ROW_WORDS = 50;       // one row per impedance, indexed like its frequency list

struct VfCalibration {
    int16_t tx[2][CAL_ROW_WORDS];         // 200 bytes: 135 Ohm (wideband list), 600 Ohm (VF list)
    int16_t rx[5][CAL_ROW_WORDS];         // 500 bytes: 100, 120, 135, 150, 600 Ohm
    int16_t balance[5][CAL_ROW_WORDS];    // 500 bytes: as the receiver table
    int16_t impedance[2][CAL_ROW_WORDS];  // 200 bytes: 150 Ohm, 600 Ohm
    uint16_t valid;                       // CAL_MARKER once a procedure reached its end
    // The balance table's backup, restored at VF screen entry when intact.
    int16_t balance_backup[5][CAL_ROW_WORDS];
    uint16_t backup_marker;               // CAL_MARKER while the backup is intact
    uint16_t backup_sum;                  // 16-bit sum of the backup's 250 signed words
    uint32_t time;                        // seconds counter at the last calibration
    int16_t self_offset;                  // self calibration, hundredths of a dB
};
extern VfCalibration g_vfcal;

constexpr int CAL_BALANCE_WORDS = 5 * CAL_ROW_WORDS;

// The 16-bit sum of the balance backup, as stored in backup_sum.
uint16_t calibration_backup_sum();
// The check at VF screen entry: restores the balance table from an intact
// backup, then clears all four tables unless the block is valid.
void check_calibration();

// The frequency lists of the tables' rows (Hz, ended by 0).
extern const int32_t CAL_WIDEBAND_FREQS[];  // 47 frequencies
extern const int32_t CAL_VF_FREQS[];        // 36 frequencies

// The calibration procedures: variant 0 RE-CALIBRATION, 1 VF CALIBRATION
// (with SKIP and AUTO), 2 the balance step alone. Answers 1 when the end was
// reached (validity word written), 0 after CANCEL.
int vf_calibration(int variant);
// The self calibration of the main menu's CAL softkey.
int vf_self_calibration(TextId label);
// What the BRIDGE softkey of the self calibration runs (nullptr: nothing).
void set_bridge_self_calibration(int (*routine)(TextId label));
// Binds the parameter actions of VFCALTXT and VFCAL0TXT.
void vf_calibration_register();

void vf_calibration_program_reset();  // program start: uncalibrated

}  // namespace vx
