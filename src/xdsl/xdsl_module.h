// The xDSL qualification: program-start wiring and the entry points the menus call.
#pragma once
#include "menu/navigator.h"
#include "text/texts.h"

namespace vx {

void xdsl_program_reset();  // process-wide state to its program-start values
void xdsl_register();       // dependency steps, parameter actions, mode screens

// MASTER of the main menu: the MASTER MODE MENU of the automatic test.
int master_mode_menu(TextId label);
// SINGLE END of the automatic modes: the SINGLE END LINE TEST's system menu.
int auto_single_end_menu(TextId label);
// The system lists run in the small font; a list that draws its system to
// the right keeps its labels left of x XDSL_LABEL_RIGHT.
constexpr int XDSL_LIST_FONT = 1;
constexpr int XDSL_LABEL_RIGHT = 144;
// Every menu record of the automatic tests with the font it runs in and the
// x its labels must end before; ended by a null menu.
struct XdslMenuLayout {
    const MenuRecord* menu;
    int font;
    int label_right;
};
extern const XdslMenuLayout XDSL_MENU_LAYOUTS[];

// The automatic test start screen: the enter routine of every system item.
// Answers 0, or 5 after a template pick.
int xdsl_start_screen(TextId label);

// The multimeter block of the automatic test: 0 when the test may start.
using DmmBlock = int (*)();
void set_dmm_block(DmmBlock block);
// The block's values for the DMM TESTS packet, in this order: DC a-b, a-E,
// b-E (V), AC a-b, a-E, b-E (V), insulation a-b, a-E, b-E (Ohm), Cm, C a-E,
// C b-E (F).
constexpr int XDSL_DMM_VALUES = 12;
using DmmValues = void (*)(float* out, int count);
void set_dmm_values(DmmValues values);
// Spectrum reference pick (parameter-set mode 2): takes the chosen system's template.
using TemplateReferenceSink = void (*)(const int16_t* words, int count);
void set_template_reference_sink(TemplateReferenceSink sink);

// Joins the VF rules: system groups, profile records, group access, demo rows.
void xdsl_link_vf();

void xdsl_menus_program_reset();
void xdsl_start_program_reset();

}  // namespace vx
