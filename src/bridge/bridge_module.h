// The bridge and multimeter: program-start wiring and the entry points the menus call.
#pragma once

namespace vx {

void bridge_program_reset();  // process-wide state to its program-start values
void bridge_register();       // dependency steps, parameter actions, mode screens

}  // namespace vx
