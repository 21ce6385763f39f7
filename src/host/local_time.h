// The computer's local time as the hosts take it from outside (a command
// line, a page's address): "YYYY-MM-DD HH:MM:SS" within the instrument's
// years 2000..2099.
#pragma once
#include "host/platform.h"

namespace vx {

// False, with *t unchanged, for anything else (a day the month lacks too).
bool parse_local_time(const char* s, LocalTime* t);

}  // namespace vx
