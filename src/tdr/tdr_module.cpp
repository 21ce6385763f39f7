#include "tdr/tdr_module.h"

#include <cstring>

#include "params/dependency.h"
#include "params/params.h"
#include "results/flows.h"
#include "results/memory.h"
#include "tdr/tdr_state.h"

namespace vx {

TdrTraces g_tdr_traces;
TdrView g_tdr_view;

namespace {

// The result dispatcher's route: a stored trace is viewed; a run started
// from a stored setup saves its traces itself, so the dispatcher's entry
// goes.
int tdr_mode_screen() {
    if (viewing_result()) {
        tdr_screen(1);
        return 2;
    }
    delete_current(0);
    tdr_screen(0);
    return 2;
}

}  // namespace

void tdr_program_reset() {
    std::memset(&g_tdr_traces, 0, sizeof g_tdr_traces);
    g_tdr_view = TdrView{TDR_SAMPLES, 5, 0, 0, 0, true};
    tdr_settings_program_reset();
    tdr_screen_program_reset();
}

void tdr_register() {
    set_dependency_step(18, tdr_rules);
    set_dependency_step(21, tdr_remote_rule);
    set_param_action(STARTSERVICEFUNCTIONTXT, tdr_service_function);
    set_mode_screen(TDRTXT, tdr_mode_screen);
}

void tdr_boot_start() { param_load(0); }

int enter_tdr_test(TextId mode) {
    param_set_value(MEASMODETXT, TDRTXT);
    param_set_value(TDRMODETXT, mode);
    param_validate_id(MEASMODETXT);
    param_validate_id(TDRMODETXT);
    tdr_screen(0);
    return 0;
}

}  // namespace vx
