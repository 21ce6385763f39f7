#include "headless/monkey.h"

#include "headless/headless.h"
#include "host/keyring.h"
#include "host/panel.h"

namespace vx {

namespace {

// A small generator with a stable sequence for every seed (splitmix64).
struct Rng {
    uint64_t s;
    uint32_t next() {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
};

// POWER, then up to 10 s for the instrument to be off.
bool switch_off(HeadlessHost& host) {
    host.click(HK_POWER);
    for (int waited = 0; power_state() != POWER_OFF && waited < 10000; waited += 50) host.advance(50);
    return power_state() == POWER_OFF;
}

}  // namespace

bool run_monkey(HeadlessHost& host, uint64_t count, uint64_t seed, MonkeyCounts* counts) {
    // An instrument still switching off or restarting settles first; one
    // that is off is switched on and given its boot.
    for (int waited = 0; waited < 10000 && power_state() != POWER_OFF && power_state() != POWER_RUNNING; waited += 50)
        host.advance(50);
    if (power_state() == POWER_OFF) {
        host.click(HK_POWER);
        host.advance(3000);
    }
    Rng rng{seed};
    for (uint64_t n = 0; n < count; ++n) {
        if (rng.next() % POWER_ONE_IN == 0) {
            // Off in the middle of whatever runs; once off, on again and
            // through the boot, which may open the interrupted-test page.
            if (!switch_off(host)) return false;
            if (counts) ++counts->power_offs;
            host.click(HK_POWER);
            host.advance(3000);
            continue;
        }
        int key = 1 + int(rng.next() % 27);
        if (KEYPAD[key].kind == 2 && rng.next() % 4 == 0)
            host.hold(key, 1100 + rng.next() % 1000);
        else
            host.click(key);
        host.advance(rng.next() % 400);
    }
    return switch_off(host);
}

}  // namespace vx
