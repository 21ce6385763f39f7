// Firmware entry points called by the host.
#pragma once

namespace vx {

// One firmware power-on; returns at power-off.
void firmware_main();

// Program-start state of every firmware subsystem (survives power cycles).
void firmware_program_reset();

}  // namespace vx
