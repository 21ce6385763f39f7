// The subsystems joined to the firmware at program start: the firmware's own
// parameter actions, and each measuring subsystem's dependency steps,
// parameter actions and mode screens.
#pragma once

namespace vx {

void measuring_program_reset();
void register_firmware_actions();
void register_measuring_subsystems();

}  // namespace vx
