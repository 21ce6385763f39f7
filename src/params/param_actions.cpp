// The routines of the parameter table's actions, by the action's text id.
#include "menu/menus.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"
#include "service/identity.h"

namespace vx {

namespace {

// APPLY, SAVE and OK answer 4097 (close the list as an apply), CANCEL 1.
int32_t return_argument(int32_t arg, int32_t, int32_t) { return arg; }

int32_t nothing(int32_t, int32_t, int32_t) { return 0; }

int32_t save_setup_button(int32_t, int32_t, int32_t) {
    save_setup(SAVE_ASK);
    return 0;
}

// LOAD FACTORY DEFAULTS: every parameter to its default, then boot again.
int32_t load_factory_defaults(int32_t, int32_t, int32_t) { return factory_defaults(); }

int32_t reset_dial_parameters(int32_t, int32_t, int32_t) {
    param_set_value(HIGHGROUPLEVELTXT, uint32_t(-60));
    param_set_value(LOWGROUPLEVELTXT, uint32_t(-80));
    param_set_value(MAKETIMETXT, 40);
    param_set_value(BREAKTIMETXT, 60);
    return 0;
}

int32_t about(int32_t, int32_t, int32_t) { return status_page(); }
int32_t set_calibration_date(int32_t, int32_t, int32_t) { return set_calibration_date_action(); }

struct ActionBinding {
    uint32_t id;
    ParamRoutine routine;
};

// Actions without an entry have no routine yet.
const ActionBinding ACTIONS[] = {
    {SAVESETUPBUTTTXT, save_setup_button},
    {APPLYTXT, return_argument},
    {SAVETXT, return_argument},
    {CANCELTXT, return_argument},
    {OKTXT, return_argument},
    {PCCONTROLTXT, nothing},
    {DEFAULTSETTINGSTXT, load_factory_defaults},
    {UPGRADETXT, nothing},
    {DIALPARAMRESETTXT, reset_dial_parameters},
    {ABOUTTXT, about},
    {RESDIRTITLETXT, results_directory_action},
    {PARDIRTITLETXT, setups_directory_action},
    {DEMORESULTSTXT, demo_results_action},
    {SETCALDATETXT, set_calibration_date},
    {0, nullptr},
};

// Actions of the measuring subsystems, registered at program start.
constexpr int MAX_REGISTERED = 48;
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
    for (const ActionBinding* a = ACTIONS; a->id != 0; ++a)
        if (a->id == id) return a->routine;
    return nullptr;
}

}  // namespace vx
