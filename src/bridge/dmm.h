// The multimeter: the DMM MENU with its continuous displays, the
// CALIBRATION menu and the DMM help.
#pragma once
#include <cstdint>

#include "menu/navigator.h"

namespace vx {

extern const MenuRecord DMM_MENU;
extern const MenuRecord CALIBRATION_MENU;
extern const MenuRecord DMM_HELP_MENU;

int dmm_menu(TextId label);          // DMM TESTS of the main menu
int dmm_help_menu(TextId label);     // DMM of the HELP MENU
int calibration_menu(TextId label);  // CAL of the DMM MENU and of BRIDGE MEASUREMENTS
int self_calibration(TextId label);
// The continuous display of a DMM MENU label (AC-DC VOLTAGE .. CAPACITANCE).
int continuous_screen(TextId label);

// The mode code of the multimeter's displays (PRE MEASUREMENT).
constexpr int MULTIMETER_MODE = 3006;

// The live display's kinds.
enum DmmDisplay { DISPLAY_VOLTAGE = 1, DISPLAY_CURRENT, DISPLAY_LOOP, DISPLAY_INSULATION, DISPLAY_CAPACITANCE };

// Process-wide multimeter state: the live values of the running display, the
// bar scale chosen with SCALE, and the loop resistance limit with its tone.
struct DmmState {
    float value1, value2;
    int wide_scale;     // 1 after SCALE: 510 V DC / 360 V AC full scale
    bool compact;       // the voltage display of AC-DC MEASUREMENT
    float loop_limit;   // Ohm
    bool tone;
};
extern DmmState g_dmm;

// Draws the labels and scales of a display kind (update 0) or its values (update 1).
void live_display(int kind, int update);

void dmm_program_reset();

}  // namespace vx
