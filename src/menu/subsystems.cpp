#include "menu/subsystems.h"

#include "bridge/bridge_module.h"
#include "bridge/dmm.h"
#include "cable/cable_module.h"
#include "menu/navigator.h"
#include "tdr/tdr_module.h"
#include "vf/vf_calibration.h"
#include "vf/vf_module.h"
#include "xdsl/xdsl_module.h"

namespace vx {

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
}

}  // namespace vx
