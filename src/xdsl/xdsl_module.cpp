/*
 * Chains the resets of the automatic test's menus, start screen and sequence, and at registration
 * hooks its table parameter action and both automatic mode screens into the program.
 */
#include "xdsl/xdsl_module.h"

#include "params/params.h"
#include "results/flows.h"
#include "xdsl/xdsl_sequence.h"

namespace vx {

void xdsl_program_reset() {
    xdsl_menus_program_reset();
    xdsl_start_program_reset();
    xdsl_sequence_program_reset();
}

void xdsl_register() {
    xdsl_start_register();
    xdsl_link_vf();
    set_param_action(TBLVALTXT, table_value_action);
    set_mode_screen(AUTOMATICTESTTXT, xdsl_auto_test_screen);
    set_mode_screen(AUTOMATICTEST1TXT, xdsl_auto_test_screen);
}

}  // namespace vx
