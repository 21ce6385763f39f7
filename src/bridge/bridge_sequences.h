// The active-bridge modes of the BRIDGE MEASUREMENTS menu: the start screen,
// the sequence of steps with its checks and prompts, the demo results, and the
// result screen; and the menu itself with its help.
#pragma once
#include "text/texts.h"

namespace vx {

// Runs a mode from its start screen until it is left; answers 0.
int run_bridge_mode(int code);

// The checks of a sequence. Loop check: 0 go on, 1 run again, -1 leave, 2 show
// the result anyway (only when the loop was found open).
int loop_check(float loop_resistance);

// Softkey 6 of a start screen when SLAVE TYPE names a unit: its name, shown
// inverted while the run is to use it.
void remote_unit_softkey();

int bridge_tests_menu(TextId label);  // BRIDGE TESTS of the main menu
int bridge_help_menu(TextId label);   // BRIDGE of the HELP MENU

// The CAL softkey of BRIDGE MEASUREMENTS: the multimeter's calibration menu
// when it has been wired (nullptr: the softkey does nothing).
using MenuHook = int (*)(TextId label);
void set_bridge_calibration_hook(MenuHook hook);
// AC-DC MEASUREMENT of BRIDGE MEASUREMENTS (the multimeter's three-pair display).
void set_bridge_acdc_hook(MenuHook hook);

struct MenuRecord;
extern const MenuRecord BRIDGE_MENU;
extern const MenuRecord BRIDGE_HELP_MENU;

}  // namespace vx
