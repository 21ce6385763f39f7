#include "tdr/tdr_module.h"

namespace vx {

void tdr_program_reset() {}

void tdr_register() {}

}  // namespace vx
