// Battery manager: the charger's status byte, the charge level and the
// BATTERY MANAGER pages. The charger of this system is absent: its status
// reads 6 (battery connected, mains present) and its commands do nothing.
#pragma once
#include <cstdint>

namespace vx {

enum BatteryBits {
    BATT_UNDEFINED = 1, BATT_CONNECTED = 2, BATT_MAINS = 4, BATT_BAD_OFFSET = 8, BATT_BAD_CURRENT = 16,
    BATT_CHARGING = 32, BATT_FAST_CHARGING = 64, BATT_REGEN = 128
};

struct BatteryState {
    uint8_t status_read;  // the last value read from the charger
    uint8_t status;       // the working copy the pages test
    uint32_t capacity, level;
    int8_t percent;
    int last_key;
    bool discharge_done;
    uint8_t measurement[5];  // mains, battery voltage, offset, current, temperature
    uint8_t version[5];
};

extern BatteryState g_battery;

void battery_program_reset();
// What the absent charger answers (6 in this system; tests may change it).
void set_charger_status(uint8_t status);

void battery_read_status();
void battery_set_start_values();
void battery_update_level();
void battery_percentage_string(char* out, int size);  // ">95%", " 90%", "<10%" or "???"
void format_percent(char* out, int size, int percent);  // a known charge in percent, rounded to tens
void battery_percentage_text();                        // the same at the text cursor
int battery_start_check();                             // 1 when nothing was shown
int battery_manager_screen();                          // 0
// The idle wait reports a power-off (-1) or light-off (-2) timeout; with no
// power switch and no backlight here it only restarts the timers that way.
void battery_timeout_report(int restart);
void wait_with_keys(int ms);
const uint8_t* charger_version();

}  // namespace vx
