// The result flows: the dispatcher that records a measurement while its
// screen runs, the save dialog, the interrupted test offered back at
// power-on, and the directory browser of stored results and setups.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

// A measuring mode's screen. Answers 0 when the result memory was full, 1 to
// ask for a name and save, anything else when it is done (the working
// result is then dropped unless it was saved).
using ModeScreen = int (*)();

// Routes a value of MEASMODETXT to its screen (nullptr removes the route).
// Routes are wiring, not program state: a program reset keeps them. A route
// that does not fit stops with "!!! Software error !!!".
void set_mode_screen(TextId mode, ModeScreen screen);
bool has_mode_screen(TextId mode);
ModeScreen mode_screen(TextId mode);  // nullptr when the mode has no route

// Set while a stored result is shown rather than measured.
bool viewing_result();

// With is_new, begins a result and runs the screen of the current measuring
// mode; without, shows the current stored result in viewing mode.
void run_measurement_screen(int is_new);

// Names and stores the current result: 1 done (or nothing to save), 2 left
// without a name (cont), 0 when continuing found no room.
int save_result_dialog(int cont);

// 1 when a screen may be left: asks first while its result is pending.
int leave_check();

// The page of a result cut by a power-off; called by the power-on check.
void interrupted_test_screen(int entry);

// Browser modes: 0 view or run the entry; 1 pick only (no DELETE, no EMPTY);
// 2 manage only (no ENTER); 3 setups: pick a slot.
enum BrowseMode { BROWSE_VIEW = 0, BROWSE_PICK = 1, BROWSE_MANAGE = 2, BROWSE_PICK_SLOT = 3 };
constexpr int BROWSE_PICKED = 0x1000;

// Answers 0 while the entry's parameters are in the table when it is to be skipped.
using BrowseFilter = int (*)();

// The directory of stored results or setups. columns: pairs (parameter text
// id, x) ended by 0, nullptr for the defaults; title 0 for the default.
// Answers 0, or BROWSE_PICKED (with the slot in the low bits in mode 3) when
// an entry was picked: its parameters are then in the table.
int browse(bool setups, int mode, BrowseFilter filter, const uint32_t* columns, TextId title);

// Parameters never taken from a stored setup when it is listed or applied.
extern const uint32_t SETUP_EXCLUSIONS[];

int stored_results_menu(TextId label);  // STORED RESULTS of the main menu

// Routines for the parameter actions RESDIRTITLETXT, PARDIRTITLETXT and DEMORESULTSTXT.
int32_t results_directory_action(int32_t arg, int32_t viewing, int32_t extra);
int32_t setups_directory_action(int32_t arg, int32_t viewing, int32_t extra);
int32_t demo_results_action(int32_t arg, int32_t viewing, int32_t extra);

void result_flows_program_reset();

}  // namespace vx
