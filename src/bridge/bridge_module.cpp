#include "bridge/bridge_module.h"

#include "bridge/dmm.h"

namespace vx {

void bridge_program_reset() { dmm_program_reset(); }

void bridge_register() {}

}  // namespace vx
