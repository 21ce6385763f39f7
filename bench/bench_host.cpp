// Speed of the headless host: keys per CPU second under the monkey, and
// virtual time per CPU second in the firmware's main wait and in a running
// reflectometer acquisition. Process CPU time counts every thread the host
// may use. The runs are set up as the runner sets them up without --text:
// no text-run record, no clipboard copy.
#include <benchmark/benchmark.h>

#include "headless/headless.h"
#include "headless/monkey.h"
#include "host/readback.h"

namespace {

vx::HeadlessOptions runner_options() {
    vx::readback_set_recording(false);
    vx::HeadlessOptions options;
    options.clipboard = false;
    return options;
}

}  // namespace

using namespace vx;

static void BM_VirtualHourInMainWait(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessHost host(runner_options());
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
        HeadlessHost host(runner_options());
        host.start();
        host.keys("POWER wait=3000");
        bool off = run_monkey(host, keys, seed++);
        benchmark::DoNotOptimize(off);
    }
    state.counters["keys_per_cpu_s"] = benchmark::Counter(double(keys) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MonkeyKeys)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// The reflectometer measuring for a virtual hour: in its default mode (one
// trace, redrawn at every pass of its loop) and in L1 LONG TIME (envelopes).
static void BM_TdrAcquisitionHour(benchmark::State& state) {
    const char* script = state.range(0) == 0
                             ? "POWER wait=4000 DOWN DOWN DOWN ENTER wait=500 ENTER wait=500 START wait=1000"
                             : "POWER wait=4000 DOWN DOWN DOWN ENTER wait=500 DOWN DOWN ENTER wait=500 START wait=1000";
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessHost host(runner_options());
        host.start();
        host.keys(script);
        state.ResumeTiming();
        host.advance(3600 * 1000);
        benchmark::DoNotOptimize(host.now());
    }
    state.counters["virtual_s_per_cpu_s"] = benchmark::Counter(3600.0 * double(state.iterations()),
                                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TdrAcquisitionHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

static void BM_BootAndScript(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessHost host(runner_options());
        host.start();
        host.keys("POWER wait=3000 DOWN DOWN ENTER ESC POWER wait=1000");
        benchmark::DoNotOptimize(host.now());
    }
}
BENCHMARK(BM_BootAndScript)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
