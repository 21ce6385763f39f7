// The xDSL qualification: program-start wiring and the entry points the menus call.
#pragma once

namespace vx {

void xdsl_program_reset();  // process-wide state to its program-start values
void xdsl_register();       // dependency steps, parameter actions, mode screens

}  // namespace vx
