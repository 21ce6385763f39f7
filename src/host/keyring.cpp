#include "host/keyring.h"

#include <cstring>

#include "host/movie.h"
#include "host/platform.h"
#include "host/pump.h"

namespace vx {

KeyRing g_ring;
static int s_power_state;
static uint32_t s_ticks;
static bool s_delay_flag;
static PushObserver s_observer;
static void* s_observer_context;

void set_push_observer(PushObserver observer, void* context) {
    s_observer = observer;
    s_observer_context = context;
}

void keyring_reset() {
    std::memset(&g_ring, 0, sizeof g_ring);
    s_power_state = POWER_OFF;
    s_ticks = 0;
    s_delay_flag = false;
}

void push_key(int32_t v) {
    movie_record_hook(v);
    if (s_observer) s_observer(v, s_observer_context);
    int n = (g_ring.head + 1) % KEYRING_SLOTS;
    if (n == g_ring.tail) return;  // full: dropped, the power key too
    g_ring.head = n;
    g_ring.slot[n] = v;
    if (v == 0) {
        g_ring.tail = 0;
        g_ring.head = 1;
        // While a restart or an earlier power-off is still unwinding, the
        // firmware is on its way out of its screens and needs the sequence
        // as much as a running one: a lone POWER would strand it in a menu.
        if (s_power_state != POWER_OFF) {
            // POWER and ESC alternately, so that every open screen closes.
            for (int i = 0; i < 32; ++i) g_ring.slot[i] = (i % 2 == 0) ? 25 : 0;
            g_ring.head = 32;
        }
        g_ring.slot[g_ring.head] = 0;
        s_power_state = POWER_OFF_REQUESTED;
    }
}

int32_t read_host_key() {
    while (g_ring.head == g_ring.tail) pump();
    g_ring.tail = (g_ring.tail + 1) % KEYRING_SLOTS;
    return g_ring.slot[g_ring.tail];
}

int key_available() {
    pump();
    return g_ring.head != g_ring.tail ? 1 : 0;
}

void request_restart() {
    // A POWER pressed before the restart came wins: the instrument goes off.
    if (s_power_state == POWER_OFF_REQUESTED) return;
    push_key(0);
    s_power_state = POWER_RESTART;
}

int power_state() { return s_power_state; }
void set_power_state(int state) { s_power_state = state; }

uint32_t ticks() {
    pump();
    return s_ticks;
}

uint32_t tick_counter() { return s_ticks; }

void tick_advance() { s_ticks += 5; }

void host_delay_expired() { s_delay_flag = true; }

void delay(int ms) {
    s_delay_flag = false;
    if (!g_platform || !g_platform->start_delay_timer(ms)) return;
    while (!s_delay_flag) pump();
    g_platform->stop_delay_timer();
}

}  // namespace vx
