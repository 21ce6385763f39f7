// The routines of the parameter table's actions, by the action's text id:
// the firmware and its measuring subsystems register them at program start.
#include "params/params.h"

namespace vx {

namespace {

struct ActionBinding {
    uint32_t id;
    ParamRoutine routine;
};

// Actions without an entry have no routine yet.
constexpr int MAX_REGISTERED = 64;
ActionBinding s_registered[MAX_REGISTERED];

}  // namespace

void set_param_action(uint32_t id, ParamRoutine routine) {
    ActionBinding* empty = nullptr;
    for (ActionBinding& a : s_registered) {
        if (a.routine && a.id == id) {
            a.routine = routine;
            return;
        }
        if (!a.routine && !empty) empty = &a;
    }
    if (!routine) return;
    if (!empty) param_fatal_error(PARARRAYOVERFLOWTXT);
    *empty = ActionBinding{id, routine};
}

ParamRoutine param_action_routine(uint32_t id) {
    for (const ActionBinding& a : s_registered)
        if (a.routine && a.id == id) return a.routine;
    return nullptr;
}

}  // namespace vx
