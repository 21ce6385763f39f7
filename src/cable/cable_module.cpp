#include "cable/cable_module.h"

namespace vx {

void cable_program_reset() {}

void cable_register() {}

}  // namespace vx
