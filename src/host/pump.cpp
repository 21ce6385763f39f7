/*
 * Paints a changed display before the platform waits for its next event, while two timer callbacks
 * keep the seconds, the ticks and the movie moving.
 */
#include "host/pump.h"

#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/movie.h"
#include "host/platform.h"

namespace vx {

Platform* g_platform = nullptr;

void pump() {
    int ps = power_state();
    if (g_lcd.dirty && (ps == POWER_OFF || ps == POWER_RUNNING) && g_platform) g_platform->repaint_display();
    lcd_clean();
    if (g_platform) g_platform->wait_and_dispatch();
}

void host_timer1() { seconds_tick(); }

void host_timer2() {
    tick_advance();
    movie_step();
}

}  // namespace vx
