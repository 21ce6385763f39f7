#include "menu/subsystems.h"

#include "bridge/auto_tests.h"
#include "bridge/bridge_module.h"
#include "bridge/bridge_result.h"
#include "bridge/dmm.h"
#include "cable/cable_module.h"
#include "menu/menus.h"
#include "menu/navigator.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"
#include "service/identity.h"
#include "tdr/tdr_module.h"
#include "vf/vf_calibration.h"
#include "vf/vf_module.h"
#include "xdsl/estimate.h"
#include "xdsl/xdsl_module.h"

#include <cmath>

namespace vx {

namespace {

// The spectrum reference's TEMPLATE choice: the system menu of the automatic
// test in template-pick mode hands over the chosen system's downstream template.
int16_t s_template[DOWN_TEMPLATE_WORDS];
bool s_template_taken = false;

uint32_t s_template_system = 0;

void take_template(const int16_t* words, int count) {
    for (int i = 0; i < DOWN_TEMPLATE_WORDS; ++i) s_template[i] = i < count ? words[i] : XDSL_NONE;
    s_template_taken = true;
    s_template_system = param_value(EVALUATIONTXT);  // the system whose template it is
}

// Where the template sends nothing: below the spectrum plot at every zoom,
// so that the curve runs along the bottom instead of ending there.
constexpr int16_t TEMPLATE_SILENT = -14000;
constexpr double SUBCHANNEL_HZ = 4312.5;

bool pick_template(const VfGrid& grid, int16_t* row, int words, char* name, int size) {
    s_template_taken = false;
    s_template_system = 0;
    save_scratch();  // the system lists set their own parameters
    set_template_reference_sink(take_template);
    g_nav.param_set_mode = 2;
    master_mode_menu(MASTERMODETXT);
    g_nav.param_set_mode = 0;
    set_template_reference_sink(nullptr);
    restore_scratch();
    if (!s_template_taken) return false;
    if (name && size > 0) copy_text(name, size, TextId(s_template_system));
    const double hz = grid.unit == KHZTXT ? 1e3 : 1e6;
    const PsdTable table{s_template, DOWN_TEMPLATE_ROWS};
    for (int p = grid.first < 0 ? 0 : grid.first; p < grid.end && p < words; ++p) {
        const double f = (double(grid.start) + double(p) * grid.step) * hz;
        const int psd = template_psd(int(std::lround(f / SUBCHANNEL_HZ)), table, nullptr, nullptr);
        row[p] = psd == XDSL_NONE ? TEMPLATE_SILENT : int16_t(psd);
    }
    return true;
}

// ---- the firmware's own actions of the parameter table ----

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

const ActionBinding FIRMWARE_ACTIONS[] = {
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
};

// The multimeter block's values as the automatic test stores them.
void dmm_block_values(float* out, int count) {
    static constexpr int FIELDS[XDSL_DMM_VALUES] = {RF_DC_AB,  RF_DC_AE,  RF_DC_BE,  RF_AC_AB,   RF_AC_AE, RF_AC_BE,
                                                    RF_ISO_AB, RF_ISO_AE, RF_ISO_BE, RF_AUTO_CM, RF_CAE,   RF_CBE};
    for (int i = 0; i < count && i < XDSL_DMM_VALUES; ++i) out[i] = rfloat(FIELDS[i]);
}

}  // namespace

void measuring_program_reset() {
    cable_program_reset();
    tdr_program_reset();
    bridge_program_reset();
    vf_program_reset();
    xdsl_program_reset();
}

void register_firmware_actions() {
    for (const ActionBinding& a : FIRMWARE_ACTIONS) set_param_action(a.id, a.routine);
}

void register_measuring_subsystems() {
    cable_register();
    tdr_register();
    bridge_register();
    vf_register();
    set_bridge_self_calibration(self_calibration);
    set_help_context_source([] { return g_nav.help_context; });
    xdsl_register();
    set_template_picker(pick_template);
    set_dmm_block(dmm_line_test);
    set_dmm_values(dmm_block_values);
}

}  // namespace vx
