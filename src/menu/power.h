// Program start and the power cycle.
#pragma once

namespace vx {

// Resets every piece of process-wide state to its program-start value: the
// host core and each firmware subsystem. Hosts call it once before
// power_cycle(); tests call it through the headless host for a fresh run.
void program_reset();

// Program entry after the window exists: start the clock, then the power
// cycle, which returns only when the host stops the run.
void program_run();

void power_cycle();

// The routine the power cycle runs at each power-on: firmware_main unless a
// test or tool installs its own (nullptr restores firmware_main).
using FirmwareEntry = void (*)(void* context);
void set_firmware_entry(FirmwareEntry entry, void* context);

// Thrown by a host's pump to end the run wherever the firmware is; the
// firmware never catches it.
struct HostShutdown {};

}  // namespace vx
