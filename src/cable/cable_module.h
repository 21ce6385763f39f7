// The cable library: program-start wiring. The entry points the menus and the
// measuring subsystems call are in cable/cable.h.
#pragma once
#include "cable/cable.h"

namespace vx {

void cable_program_reset();  // process-wide state to its program-start values
void cable_register();       // dependency steps, parameter actions, mode screens

}  // namespace vx
