// Firmware key codes, the idle routine and the inactivity timers.
#pragma once
#include <cstdint>

namespace vx {

enum KeyCode {
    KEY_NONE = 0, KEY_HELP = 17, KEY_UP = 18, KEY_DOWN = 19, KEY_LEFT = 20, KEY_RIGHT = 21, KEY_ENTER = 22,
    KEY_ESC = 23, KEY_START = 27, KEY_MARKER = 31, KEY_SMOOTH = 42, KEY_0 = 48, KEY_9 = 57, KEY_POWER = 64,
    KEY_F1 = 65, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_UP_HELD = 146, KEY_DOWN_HELD = 147,
    KEY_LEFT_HELD = 148, KEY_RIGHT_HELD = 149
};

// Option ids of the power-off and light-off settings.
constexpr int32_t TIMEOUT_OFF = 209, TIMEOUT_5MIN = 210, TIMEOUT_15MIN = 211, TIMEOUT_60MIN = 212;

int map_host_key(int32_t host_key);  // the code a host key number gives now (numeric mode)
int read_key();
void push_back_key(int code);
int idle();                          // 1 when a key is waiting; at most one pump call
void restart_timers(int v);          // -1 after a key, -2 light-off only, >= 0 set the mask
void set_numeric_mode(int m);        // 0 off, 1 on, 2 toggle
void blink_area(int32_t x, int32_t y, int32_t width, int32_t height);

// The values of the power-off and light-off settings, read through
// references the parameter table sets; until then both are "OFF".
void set_timeout_refs(const int32_t* power_off, const int32_t* light_off);
// Where an inactivity timeout is reported (-1 power-off, -2 light-off): the
// battery subsystem's report, set by the firmware at program start.
void set_timeout_report(void (*report)(int which));
int32_t timeout_ticks(int32_t option);  // 0 for none

// Inactivity timer state, for the status page and tests.
struct InactivityTimers {
    int mask;
    uint32_t power_off_activity, light_off_activity;
    uint32_t last_second;
};
extern InactivityTimers g_timers;
void keys_program_reset();

}  // namespace vx
