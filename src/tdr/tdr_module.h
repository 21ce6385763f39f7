// The reflectometer: program-start wiring and the entry points the menus,
// the boot sequence and the automatic test call.
#pragma once
#include <cstdint>

#include "tdr/tdr_settings.h"
#include "text/texts.h"

namespace vx {

void tdr_program_reset();  // process-wide state to its program-start values
void tdr_register();       // dependency steps, parameter actions, mode screens

// Boot: the reflectometer's start state, then the parameter table reloaded.
void tdr_boot_start();

}  // namespace vx
