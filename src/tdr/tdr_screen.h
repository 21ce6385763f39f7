// The reflectometer's trace screen.
#pragma once
#include <cstdint>

namespace vx {

// Entry kind 0: from the menu; 1: the stored result the result directory
// made current; 2: the trace the caller put into the trace buffers. Answers 0.
int tdr_screen(int entry_kind);

void tdr_screen_program_reset();

}  // namespace vx
