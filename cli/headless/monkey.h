// The monkey: random keys from a seed, POWER among them, then POWER, which
// must switch the instrument off whatever screen the keys left open.
#pragma once
#include <cstdint>

namespace vx {

class HeadlessHost;

// About one key in POWER_ONE_IN is POWER: the instrument switches off
// wherever it is, and the monkey switches it on again after it is off.
constexpr uint32_t POWER_ONE_IN = 200;

// Presses count random keys (arrows sometimes held past their long-press
// time, POWER now and then), switching the instrument on first when it is
// off, then POWER. Answers whether the instrument was off within 10 s of
// every POWER; counts, when given, the POWER presses among the keys.
struct MonkeyCounts {
    uint64_t power_offs = 0;
};
bool run_monkey(HeadlessHost& host, uint64_t count, uint64_t seed, MonkeyCounts* counts = nullptr);

}  // namespace vx
