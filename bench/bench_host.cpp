// Speed of the headless host: keys per CPU second under the monkey, and
// virtual time per CPU second in the firmware's main wait. Process CPU time
// counts every thread the host may use.
#include <benchmark/benchmark.h>

#include "headless/headless.h"
#include "headless/monkey.h"

using namespace vx;

static void BM_VirtualHourInMainWait(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessHost host;
        host.start();
        host.keys("POWER wait=3000");
        host.advance(3600 * 1000);
        benchmark::DoNotOptimize(host.now());
    }
    state.counters["virtual_s_per_cpu_s"] = benchmark::Counter(3603.15 * double(state.iterations()),
                                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VirtualHourInMainWait)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

static void BM_MonkeyKeys(benchmark::State& state) {
    const uint64_t keys = uint64_t(state.range(0));
    uint64_t seed = 1;
    for (auto _ : state) {
        HeadlessHost host;
        host.start();
        host.keys("POWER wait=3000");
        bool off = run_monkey(host, keys, seed++);
        benchmark::DoNotOptimize(off);
    }
    state.counters["keys_per_cpu_s"] = benchmark::Counter(double(keys) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MonkeyKeys)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

static void BM_BootAndScript(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessHost host;
        host.start();
        host.keys("POWER wait=3000 DOWN DOWN ENTER ESC POWER wait=1000");
        benchmark::DoNotOptimize(host.now());
    }
}
BENCHMARK(BM_BootAndScript)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
