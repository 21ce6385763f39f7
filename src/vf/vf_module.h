// The voice-frequency tests: program-start wiring and the entry points the menus call.
#pragma once
#include "vf/vf_screen.h"

namespace vx {

void vf_program_reset();  // process-wide state to its program-start values
void vf_register();       // dependency steps, parameter actions, mode screens

}  // namespace vx
