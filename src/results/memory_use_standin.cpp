// Empty result memory until the result memory exists.
#include "results/memory_use.h"

namespace vx {

long result_memory_percent() { return 0; }

}  // namespace vx
