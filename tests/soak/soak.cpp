// Soak: random keys from several start screens, many seeds (the start with
// the demo results loaded with one); the monkey switches off now and then,
// and every POWER must leave the instrument off.
// Prints the keys, the power-offs and the CPU seconds it took.
// Usage: vornax_soak [SEEDS_PER_SCREEN [KEYS [FIRST_SCREEN [SCREENS]]]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>

#include "headless/headless.h"
#include "headless/monkey.h"
#include "host/keyring.h"
#include "host/readback.h"
#include "results/memory.h"

using namespace vx;

namespace {

#define DOWN8 "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
struct Start {
    const char* name;
    const char* locale;
    const char* script;
    bool demo_results = false;  // the power-on loads the demo results; run with one seed only
};
const Start STARTS[] = {
    {"main menu", "en", "POWER wait=3000"},
    {"general settings", "en", "POWER wait=3000 " DOWN8 "DOWN DOWN DOWN DOWN DOWN DOWN ENTER"},
    {"help page", "en", "POWER wait=3000 " DOWN8 "DOWN DOWN DOWN DOWN DOWN DOWN ENTER HELP"},
    {"stored results", "en", "POWER wait=3000 " DOWN8 "DOWN DOWN DOWN ENTER"},
    {"main menu, German", "de", "POWER wait=3000"},
    {"stored results, demo results loaded", "en", "POWER wait=3000 " DOWN8 "DOWN DOWN DOWN ENTER", true},
};
#undef DOWN8

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 4;
    const long keys = argc > 2 ? std::atol(argv[2]) : 20000;
    constexpr int screens = int(sizeof STARTS / sizeof STARTS[0]);
    const int first = argc > 3 ? std::clamp(std::atoi(argv[3]), 0, screens) : 0;
    const int count = argc > 4 ? std::clamp(std::atoi(argv[4]), 0, screens - first) : screens - first;
    // Nothing reads the screen's texts here.
    readback_set_recording(false);
    const std::clock_t t0 = std::clock();
    int failed = 0;
    long total = 0;
    MonkeyCounts counts;
    for (const Start& s : std::span(STARTS).subspan(size_t(first), size_t(count))) {
        for (int k = 0; k < (s.demo_results ? std::min(seeds, 1) : seeds); ++k) {
            const uint64_t seed = 1000 + uint64_t(k) * 7919 + uint64_t(&s - STARTS) * 104729;
            HeadlessOptions options;
            options.clock = {2026, 3, 1, 9, 0, 0};
            options.locale = s.locale;
            set_demo_results_at_power_on(s.demo_results);
            HeadlessHost host(options);
            host.start();
            host.keys(s.script);
            if (!run_monkey(host, uint64_t(keys), seed, &counts)) {
                std::printf("FAILED: %s, seed %llu: not off 10 s after a POWER\n", s.name, (unsigned long long)seed);
                ++failed;
            }
            total += keys;
        }
    }
    const double secs = double(std::clock() - t0) / CLOCKS_PER_SEC;
    std::printf("soak: %ld keys, %llu of them power-offs, from %d start screens x %d seeds (the demo results one seed) in "
                "%.1f CPU s, %d failed\n",
                total, (unsigned long long)counts.power_offs, count, seeds, secs, failed);
    return failed == 0 ? 0 : 1;
}
