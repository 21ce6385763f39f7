// The steps of the dependency update (dependency_update in params.h), in
// their order:
//   1-17  voice-frequency and automatic-test rules
//   18    reflectometer rules 1 to 4
//   19    cable resistance rule
//   20    cable data access rule
//   21    reflectometer rule 5
// Each step is a function of the subsystem that owns the rule, registered at
// program start. Steps are wiring, not program state: a program reset keeps
// them.
#pragma once

namespace vx {

constexpr int DEPENDENCY_STEPS = 21;
using DependencyStep = void (*)();

// Registers (or with nullptr removes) the function of step 1..21.
void set_dependency_step(int step, DependencyStep fn);

}  // namespace vx
