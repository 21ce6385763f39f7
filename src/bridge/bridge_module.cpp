#include "bridge/bridge_module.h"

#include "bridge/bridge_eval.h"
#include "bridge/bridge_frontend.h"
#include "bridge/bridge_measure.h"
#include "bridge/bridge_result.h"
#include "bridge/dmm.h"

namespace vx {

void bridge_program_reset() {
    bridge_frontend_program_reset();
    bridge_measure_program_reset();
    bridge_result_program_reset();
    bridge_eval_program_reset();
    dmm_program_reset();
}

void bridge_register() {}

}  // namespace vx
