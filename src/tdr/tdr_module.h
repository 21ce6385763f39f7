// The reflectometer: program-start wiring and the entry points the menus,
// the boot sequence and the automatic test call.
#pragma once
#include <cstdint>

#include "tdr/tdr_screen.h"
#include "tdr/tdr_settings.h"
#include "text/texts.h"

namespace vx {

void tdr_program_reset();  // process-wide state to its program-start values
void tdr_register();       // dependency steps, parameter actions, mode screens

// Boot: the reflectometer's start state, then the parameter table reloaded.
void tdr_boot_start();

// The TDR TESTS items: the screen in the given mode (a TDRMODETXT option).
int enter_tdr_test(TextId mode);

// The automatic test: automatic settings for the line length, a trace
// acquired and appended to the current result as pair (0..3). Answers 1
// when it could not be stored.
int tdr_acquire_and_store(int pair, int32_t line_length);
// The four trace packets from address on, shown on the trace screen; no
// screen when the current result ends first.
void tdr_show_stored_trace(int32_t address);

}  // namespace vx
