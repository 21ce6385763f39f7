// Fixed charge until the battery manager exists: a full battery.
#include "battery/battery.h"

namespace vx {

int battery_charge_percent() { return 100; }
bool battery_charge_unknown() { return false; }

}  // namespace vx
