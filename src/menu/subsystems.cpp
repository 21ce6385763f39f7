#include "menu/subsystems.h"

#include "bridge/auto_tests.h"
#include "bridge/bridge_module.h"
#include "bridge/bridge_result.h"
#include "bridge/dmm.h"
#include "cable/cable_module.h"
#include "menu/navigator.h"
#include "tdr/tdr_module.h"
#include "vf/vf_calibration.h"
#include "vf/vf_module.h"
#include "xdsl/xdsl_module.h"

namespace vx {

namespace {

// The multimeter block's values as the automatic test stores them.
void dmm_block_values(float* out, int count) {
    static constexpr int FIELDS[XDSL_DMM_VALUES] = {RF_DC_AB,  RF_DC_AE,  RF_DC_BE,  RF_AC_AB,   RF_AC_AE, RF_AC_BE,
                                                    RF_ISO_AB, RF_ISO_AE, RF_ISO_BE, RF_AUTO_CM, RF_CAE,   RF_CBE};
    for (int i = 0; i < count && i < XDSL_DMM_VALUES; ++i) out[i] = rfloat(FIELDS[i]);
}

}  // namespace

void measuring_program_reset() {
    cable_program_reset();
    tdr_program_reset();
    bridge_program_reset();
    vf_program_reset();
    xdsl_program_reset();
}

void register_measuring_subsystems() {
    cable_register();
    tdr_register();
    bridge_register();
    vf_register();
    set_bridge_self_calibration(self_calibration);
    set_help_context_source([] { return g_nav.help_context; });
    xdsl_register();
    set_dmm_block(dmm_line_test);
    set_dmm_values(dmm_block_values);
}

}  // namespace vx
