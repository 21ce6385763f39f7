// The monkey: random keys from a seed, then POWER, which must switch the
// instrument off whatever screen the keys left open.
#pragma once
#include <cstdint>

namespace vx {

class HeadlessHost;

// Presses count random keys (arrows sometimes held past their long-press
// time), switching the instrument on first when it is off, then POWER.
// Answers whether the instrument was off within 10 s of that POWER.
bool run_monkey(HeadlessHost& host, uint64_t count, uint64_t seed);

}  // namespace vx
