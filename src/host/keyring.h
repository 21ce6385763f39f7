// Key ring, power state, tick counter and delay.
#pragma once
#include <cstdint>

namespace vx {

constexpr int KEYRING_SLOTS = 256;

enum PowerState { POWER_OFF = 0, POWER_RUNNING = 1, POWER_OFF_REQUESTED = 2, POWER_RESTART = 3 };

struct KeyRing {
    int32_t slot[KEYRING_SLOTS];
    int head;
    int tail;
};

extern KeyRing g_ring;

void keyring_reset();                // program start
void push_key(int32_t value);        // from key events, movie, restart
int32_t read_host_key();             // blocking; pumps until a value is there
int key_available();                 // pumps once, then 1 when the ring holds a value
void request_restart();

// Sees every pushed value (before the ring takes it); for tests and tools.
using PushObserver = void (*)(int32_t value, void* context);
void set_push_observer(PushObserver observer, void* context);

int power_state();
void set_power_state(int state);

uint32_t ticks();                    // pumps once, then the tick counter (10 ms units)
uint32_t tick_counter();             // the counter without pumping (host side)
void tick_advance();                 // timer 2: += 5
void delay(int ms);
void host_delay_expired();           // the delay timer's callback

}  // namespace vx
