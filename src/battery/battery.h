// Battery charge as the status line shows it.
#pragma once

namespace vx {

int battery_charge_percent();
bool battery_charge_unknown();  // charging, or no measurable battery

}  // namespace vx
