#include "vf/vf_module.h"

#include "vf/vf_demo.h"
#include "vf/vf_settings.h"
#include "vf/viewer.h"

namespace vx {

void vf_program_reset() {
    vf_settings_program_reset();
    vf_demo_program_reset();
    viewer_program_reset();
}

void vf_register() { vf_register_dependency_steps(); }

}  // namespace vx
