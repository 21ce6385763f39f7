/*
 * Resets the parts of the bridge to their program-start state and links each bridge mode to the
 * screen for its stored results.
 */
#include "bridge/bridge_module.h"

#include "bridge/auto_tests.h"
#include "bridge/bridge_eval.h"
#include "bridge/bridge_frontend.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_modes.h"
#include "bridge/bridge_result.h"
#include "bridge/bridge_screens.h"
#include "bridge/dmm.h"
#include "results/flows.h"

namespace vx {

void bridge_program_reset() {
    bridge_frontend_program_reset();
    bridge_measure_program_reset();
    bridge_result_program_reset();
    bridge_eval_program_reset();
    bridge_screens_program_reset();
    dmm_program_reset();
}

// A stored result of any bridge mode opens the bridge result screen.
void bridge_register() {
    // The key is the option saved with a result, not the mode code, so a stored result finds its
    // screen directly.
    for (const BridgeModeInfo* m = BRIDGE_MODES; m->code; ++m) set_mode_screen(m->measmode, bridge_stored_result_screen);
    auto_tests_register();
}

}  // namespace vx
