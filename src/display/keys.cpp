/*
 * Turns host key numbers into key codes and does the periodic work while the program waits for a
 * key. read_key() and blink_area() both wait by calling idle(), which redraws the status line and
 * checks the inactivity limits when the second changes. A pushed-back key in g_scr takes
 * precedence over the host keys, and the numeric mode kept there too changes what one key means.
 */
#include "display/keys.h"

#include "display/draw.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/readback.h"

namespace vx {

InactivityTimers g_timers;
// Default target of both setting pointers, so idle() can dereference them without a null test.
static const int32_t s_timeout_off = TIMEOUT_OFF;
static const int32_t* s_power_off = &s_timeout_off;
static const int32_t* s_light_off = &s_timeout_off;
static void (*s_timeout_report)(int which) = nullptr;

void set_timeout_report(void (*report)(int which)) { s_timeout_report = report; }

void keys_program_reset() {
    g_timers = InactivityTimers{};
    s_power_off = s_light_off = &s_timeout_off;
}

// Keeps the pointers, not the values: a changed setting counts from the next check, and the
// variables must outlive their use here.
void set_timeout_refs(const int32_t* power_off, const int32_t* light_off) {
    s_power_off = power_off ? power_off : &s_timeout_off;
    s_light_off = light_off ? light_off : &s_timeout_off;
}

// Counts a hundred ticks to the second: 5 * 60 * 100 = 30000.
int32_t timeout_ticks(int32_t option) {
    switch (option) {
        case TIMEOUT_5MIN: return 30000;
        case TIMEOUT_15MIN: return 90000;
        case TIMEOUT_60MIN: return 360000;
        default: return 0;
    }
}

int map_host_key(int32_t k) {
    switch (k) {
        case 0: return KEY_POWER;
        case 1: case 2: case 3: case 4: case 5: case 6: return KEY_F1 + (k - 1);
        case 9: return KEY_HELP;
        case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: return '1' + (k - 10);
        case 19: return KEY_SMOOTH;
        case 20: return g_scr.numeric_mode ? KEY_0 : KEY_UP;
        case 21: return KEY_MARKER;
        case 22: return KEY_LEFT;
        case 23: return KEY_ENTER;
        case 24: return KEY_RIGHT;
        case 25: return KEY_ESC;
        case 26: return KEY_DOWN;
        case 27: return KEY_START;
        case 120: return KEY_UP_HELD;
        case 126: return KEY_DOWN_HELD;
        case 122: return KEY_LEFT_HELD;
        case 124: return KEY_RIGHT_HELD;
        default: return KEY_NONE;  // backlight, PRINT SCREEN, anything else
    }
}

int read_key() {
    // A pushed-back key returns at once and does not restart the inactivity timers.
    if (g_scr.pushed_key) {
        int k = g_scr.pushed_key;
        g_scr.pushed_key = 0;
        return k;
    }
    if (!key_available())
        while (!idle()) {
        }
    restart_timers(-1);
    int32_t host = read_host_key();
    // Host key 8 has no code in map_host_key(), so the caller gets KEY_NONE after the copy.
    if (host == 8) lcd_copy_to_clipboard();
    return map_host_key(host);
}

// Holds a single key; a second push replaces the first.
void push_back_key(int code) { g_scr.pushed_key = code; }

int idle() {
    if (g_scr.pushed_key) return 1;
    uint32_t s = seconds();
    if (s != g_timers.last_second) {
        g_timers.last_second = s;
        redraw_status_line();
        int32_t po = *s_power_off, lo = *s_light_off;
        // Bit 0 of the mask enables the power-off check, bit 1 the light-off check. Once a limit
        // has passed, the report repeats with each new second seen until the timer restarts.
        if ((g_timers.mask & 1) && po != TIMEOUT_OFF &&
            ticks() > uint32_t(timeout_ticks(po)) + g_timers.power_off_activity) {
            if (s_timeout_report) s_timeout_report(-1);
        }
        if ((g_timers.mask & 2) && lo != TIMEOUT_OFF &&
            ticks() > uint32_t(timeout_ticks(lo)) + g_timers.light_off_activity) {
            if (s_timeout_report) s_timeout_report(-2);
        }
    }
    return key_available();
}

void restart_timers(int v) {
    // Setting the mask it already has must not count as activity, so the timers run on.
    if (v >= 0 && v == g_timers.mask) return;
    if (v != -2) g_timers.power_off_activity = ticks();
    g_timers.light_off_activity = ticks();
    if (v >= 0) g_timers.mask = v;
}

void set_numeric_mode(int m) {
    if (m == 2)
        g_scr.numeric_mode = !g_scr.numeric_mode;
    else
        g_scr.numeric_mode = m ? 1 : 0;
    redraw_status_line();
}

void blink_area(int32_t x, int32_t y, int32_t width, int32_t height) {
    readback_cover(x, y, width, height);  // a cursor over the text, restored below
    invert_area(x, y, width, height);
    bool inverted = true;
    uint32_t t = ticks();
    while (!idle()) {
        // Toggles after more than 60 ticks, a little over half a second.
        if (ticks() > t + 60) {
            invert_area(x, y, width, height);
            inverted = !inverted;
            t = ticks();
        }
    }
    // The loop can end in either phase; an inverted area is turned back so that callers draw over
    // the original picture.
    if (inverted) invert_area(x, y, width, height);
}

}  // namespace vx
