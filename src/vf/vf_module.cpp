#include "vf/vf_module.h"

namespace vx {

void vf_program_reset() {}

void vf_register() {}

}  // namespace vx
