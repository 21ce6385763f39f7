// The main menu tree, the mode routines and the general settings.
#pragma once
#include "menu/navigator.h"

namespace vx {

extern const MenuRecord MAIN_MENU;
// Every menu record of the tree, ended by nullptr (for tools that check texts).
extern const MenuRecord* const MENU_RECORDS[];

void main_menu_loop();      // runs the main menu until POWER
void default_language();    // from the device's language letter
void next_language();       // steps LANGUAGETXT through its options, wrapping
int factory_defaults();     // LOAD FACTORY DEFAULTS: defaults, default language, restart

// Selects the measuring mode of a single-end label and starts the measurement.
int single_end_mode(TextId label);
// Loads the table, clears the setup flag outside the automatic test and runs
// the measurement start of the mode.
int start_measurement();

// The code page table and the help text browser of the UTILITY menu.
int code_page_table(TextId label);
int help_text_browser(TextId label);

}  // namespace vx
