#include "vf/vf_calibration.h"

#include <cstring>

namespace vx {

VfCalibration g_vfcal;

uint16_t calibration_backup_sum() {
    uint16_t sum = 0;
    for (const auto& row : g_vfcal.balance_backup)
        for (int16_t w : row) sum = uint16_t(sum + uint16_t(w));
    return sum;
}

void check_calibration() {
    if (g_vfcal.backup_marker == CAL_MARKER && calibration_backup_sum() == g_vfcal.backup_sum)
        std::memcpy(g_vfcal.balance, g_vfcal.balance_backup, sizeof g_vfcal.balance);
    if (g_vfcal.valid != CAL_MARKER) {
        std::memset(g_vfcal.tx, 0, sizeof g_vfcal.tx);
        std::memset(g_vfcal.rx, 0, sizeof g_vfcal.rx);
        std::memset(g_vfcal.balance, 0, sizeof g_vfcal.balance);
        std::memset(g_vfcal.impedance, 0, sizeof g_vfcal.impedance);
    }
}

void vf_calibration_program_reset() { g_vfcal = VfCalibration{}; }

}  // namespace vx
