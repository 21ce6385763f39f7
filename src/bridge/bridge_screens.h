// The bridge's screens: the mode pictures with their prompts, the result
// screen of every mode with its panels, notes, softkeys and keys, and the
// stored form of a bridge result (save and load).
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

// Entry forms of the result screen.
constexpr int FORM_VIEW = 0, FORM_MEASURED = 1, FORM_REDRAW = 2;

// The picture and prompts of a mode for a step: 1 the start screen with its
// prompt, 2 the measuring and result picture, 3..5 the sub-form pictures of
// modes 109 and 110 and the 2-pole insulation, 10 the table headings of the
// automatic tests. x, y < 0 take the mode's own place. flag picks the
// faulty-wire variant.
void mode_picture(int code, int32_t x, int32_t y, bool keep_screen, int step, int flag);
// The loop closing unit over the far end of the mode's own picture, with its
// name, while the run uses the remote unit.
void far_end_unit(int code);
// The step-1 prompt of a mode (open or join the far end, how to start).
void step1_prompt(int code);

// The result screen of the result in g_result: 1 left with ESC (or POWER), 27
// left with START/STOP (run again), 0 for a mode without a screen. Form 2 only
// redraws the values.
int show_result(int form);

// A page drawn by another part of the subsystem for a mode (the automatic
// tests 102, 103, 121): answers like show_result's value drawing.
using ResultPage = int (*)(int form);
void set_result_page(int mode, ResultPage page);

// 0 not saved, 1 (trial only) the memory is full but the user goes on, 2 written.
int save_bridge_result(bool trial);
// Reads the type-18 packets of the current entry back into the blocks.
void load_bridge_blocks();
// The mode screen of a stored bridge result (the result dispatcher's route).
int bridge_stored_result_screen();

// The resistive fault panel: 0 when Rl had to be shown as a limit, else 1.
int resistive_fault_panel();

void bridge_screens_program_reset();

}  // namespace vx
