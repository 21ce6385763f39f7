// Menu records and the menu navigator.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

// Item, softkey and draw routines take the label's text id. Results: 0 the
// menu is redrawn and stays; 2 it stays without redraw; anything else closes
// a submenu (the main menu is redrawn).
using MenuRoutine = int (*)(TextId label);

struct MenuSoftkey {
    TextId text;          // 0: no label (the softkey may still act)
    MenuRoutine routine;  // nullptr: the softkey does nothing
};

struct MenuItem {
    int16_t x;
    int16_t y;  // > 0 absolute line; -n: n font heights + 1 below the last visible label; 0 ends
    TextId label;
    MenuRoutine draw;   // called when the item becomes or stays current
    MenuRoutine enter;  // ENTER; nullptr: not available
    TextId help_title;
    TextId help_text;   // 0: no help
};

struct MenuRecord {
    TextId title;       // 0: none
    TextId decoration;  // markup text drawn before the items; 0: none
    MenuSoftkey softkeys[6];
    const MenuItem* items;  // ended by an item with x or y 0
};

constexpr int MENU_STACK = 16;

struct MenuLevel {
    const MenuRecord* menu;
    int8_t index;
};

struct Navigator {
    MenuLevel stack[MENU_STACK];
    uint8_t depth;
    int32_t last_result;
    bool no_redraw;
    uint16_t hand_back;  // softkey routines may move the cursor through it
    bool ec_switch;      // echo-cancelling ADSL system lists shown
    int param_set_mode;  // 0 normal, 1 creating or modifying a set, 2 choosing a template
    int help_context;    // 803 single end, 805 end to end, 0 otherwise
    TextId end_to_end_label;
};

extern Navigator g_nav;

void navigator_program_reset();
int run_menu(const MenuRecord* menu, int first);  // 1 on POWER or closed by a routine, 0 on ESC
void draw_menu(const MenuRecord* menu);
int item_count(const MenuRecord* menu);
int item_y(const MenuRecord* menu, int index);
bool item_visible(TextId id);
int unavailable_item();  // the "UNDER CONSTRUCTION" page; answers -2

}  // namespace vx
