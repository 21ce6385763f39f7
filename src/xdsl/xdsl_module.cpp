#include "xdsl/xdsl_module.h"

namespace vx {

void xdsl_program_reset() {}

void xdsl_register() {}

}  // namespace vx
