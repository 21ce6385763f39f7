#include "cable/cable_module.h"

#include <cstring>

#include "cable/cable_internal.h"
#include "params/dependency.h"

namespace vx {

void cable_program_reset() {
    std::memset(&g_cable, 0, sizeof g_cable);
    // N and RC have no stated start: no coils of 1.00 Ohm.
    g_cable.coil_resistance = 1.0f;
    g_cable.handed_coil_resistance = 1.0f;
    g_cable.last_section = -1;
}

void cable_register() {
    set_dependency_step(19, cable_resistance_rule);
    set_dependency_step(20, cable_data_access_rule);
    cable_register_actions();
}

}  // namespace vx
