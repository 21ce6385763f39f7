// Soak: random keys from several start screens, many seeds (the start with
// the demo results loaded with one); every run must end with the instrument
// off after its closing POWER. Prints the keys and the seconds it took.
// Usage: vornax_soak [SEEDS_PER_SCREEN [KEYS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless/headless.h"
#include "headless/monkey.h"
#include "host/keyring.h"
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
    const auto t0 = std::chrono::steady_clock::now();
    int failed = 0;
    long total = 0;
    for (const Start& s : STARTS) {
        for (int k = 0; k < (s.demo_results ? std::min(seeds, 1) : seeds); ++k) {
            const uint64_t seed = 1000 + uint64_t(k) * 7919 + uint64_t(&s - STARTS) * 104729;
            HeadlessOptions options;
            options.clock = {2026, 3, 1, 9, 0, 0};
            options.locale = s.locale;
            set_demo_results_at_power_on(s.demo_results);
            HeadlessHost host(options);
            host.start();
            host.keys(s.script);
            if (!run_monkey(host, uint64_t(keys), seed)) {
                std::printf("FAILED: %s, seed %llu: not off 10 s after POWER\n", s.name, (unsigned long long)seed);
                ++failed;
            }
            total += keys;
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soak: %ld keys from %zu start screens (x %d seeds, the demo results once) in %.1f s, %d failed\n",
                total, sizeof STARTS / sizeof STARTS[0], seeds, secs, failed);
    return failed == 0 ? 0 : 1;
}
