// The measuring subsystems joined to the firmware at program start: each
// registers its dependency steps, parameter actions and mode screens here.
#pragma once

namespace vx {

void measuring_program_reset();
void register_measuring_subsystems();

}  // namespace vx
