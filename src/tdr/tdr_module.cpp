#include "tdr/tdr_module.h"

#include <cstring>

#include "params/dependency.h"
#include "params/params.h"
#include "tdr/tdr_state.h"

namespace vx {

TdrTraces g_tdr_traces;
TdrView g_tdr_view;

void tdr_program_reset() {
    std::memset(&g_tdr_traces, 0, sizeof g_tdr_traces);
    g_tdr_view = TdrView{TDR_SAMPLES, 5, 0, 0, 0, true};
    tdr_settings_program_reset();
}

void tdr_register() {
    set_dependency_step(18, tdr_rules);
    set_dependency_step(21, tdr_remote_rule);
    set_param_action(STARTSERVICEFUNCTIONTXT, tdr_service_function);
}

void tdr_boot_start() { param_load(0); }

}  // namespace vx
