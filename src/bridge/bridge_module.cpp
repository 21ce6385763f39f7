#include "bridge/bridge_module.h"

namespace vx {

void bridge_program_reset() {}

void bridge_register() {}

}  // namespace vx
