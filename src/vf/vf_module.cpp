#include "vf/vf_module.h"

#include "results/flows.h"
#include "vf/interruption.h"
#include "vf/vf_calibration.h"
#include "vf/vf_demo.h"
#include "vf/vf_screen.h"
#include "vf/vf_settings.h"
#include "vf/viewer.h"

namespace vx {

namespace {

// The modes of the generic VF measurement screen. INTERRUPTION has a screen
// of its own; the automatic tests start from their own screens.
constexpr TextId VF_SCREEN_MODES[] = {
    TRANSMITTINGTXT,  TRANSRECTXT,      RECEIVINGTXT,      WBRECEIVERTXT,   LOSSNEXTTXT,    RETURNLOSSTXT,
    BALANCETXT,       IMPEDANCETXT,     NOISETXT,          NOISEGENTXT,     WIDEBANDNOISETXT, NOISEWITHTONETXT,
    GROUPDELAYTXT,    SPECTRUMTXT,      VFVOLTAGETXT,      PHASEJITTERTXT,  ECHOTXT,        EVENTSTXT,
    IMPULSIVENOISETXT, SPECTROGRAMTXT,  VFCURRENTTXT,      VFRESISTANCETXT, SELOSSTXT,
};

}  // namespace

void vf_program_reset() {
    vf_settings_program_reset();
    vf_demo_program_reset();
    viewer_program_reset();
    vf_calibration_program_reset();
    vf_screen_program_reset();
}

void vf_register() {
    vf_register_dependency_steps();
    for (TextId mode : VF_SCREEN_MODES) set_mode_screen(mode, vf_screen_entry);
    set_mode_screen(SLAVETXT, slave_screen);
    vf_calibration_register();
    vf_screen_register();
    set_mode_screen(INTERRUPTIONTXT, interruption_screen_entry);
}

}  // namespace vx
