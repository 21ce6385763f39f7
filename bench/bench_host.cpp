// Speed of the headless host: virtual time in the firmware's main wait.
#include <benchmark/benchmark.h>

#include "headless/headless.h"

using namespace vx;

static void BM_VirtualHourInMainWait(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessHost host;
        host.start();
        host.click(0);
        host.advance(3600 * 1000);
        benchmark::DoNotOptimize(host.now());
    }
}
BENCHMARK(BM_VirtualHourInMainWait)->Unit(benchmark::kMillisecond);

static void BM_BootAndScript(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessHost host;
        host.start();
        host.keys("POWER wait=3000 DOWN DOWN ENTER ESC POWER wait=1000");
        benchmark::DoNotOptimize(host.now());
    }
}
BENCHMARK(BM_BootAndScript)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
