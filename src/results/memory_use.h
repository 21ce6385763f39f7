// How much of the result memory is in use, in percent.
#pragma once

namespace vx {

long result_memory_percent();

}  // namespace vx
