// The dependency update: after any load or edit it re-derives which
// parameters are shown, their option lists, limits and derived values from
// the measuring mode and its settings. It is an ordered list of steps; the
// subsystems that own the rules (voice frequency, reflectometer, cable
// library) register their step functions at program start, since this layer
// may not call up into them.
#include "params/dependency.h"

#include "params/params.h"

namespace vx {

namespace {
DependencyStep s_steps[DEPENDENCY_STEPS + 1];  // index 1..21
}  // namespace

void set_dependency_step(int step, DependencyStep fn) {
    if (step < 1 || step > DEPENDENCY_STEPS) param_fatal_error(PARARRAYOVERFLOWTXT);
    s_steps[step] = fn;
}

void dependency_update() {
    static bool running = false;
    if (running) return;  // a call from inside the rules changes nothing
    running = true;
    for (int step = 1; step <= DEPENDENCY_STEPS; ++step)
        if (s_steps[step]) s_steps[step]();
    running = false;
}

}  // namespace vx
