// The reflectometer: program-start wiring and the entry points the menus call.
#pragma once

namespace vx {

void tdr_program_reset();  // process-wide state to its program-start values
void tdr_register();       // dependency steps, parameter actions, mode screens

}  // namespace vx
