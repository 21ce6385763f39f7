#include "menu/firmware.h"

#include "display/draw.h"
#include "display/keys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/params.h"
#include "text/language.h"

namespace vx {

void firmware_program_reset() {
    screen_reset();
    set_language_ref(nullptr);
    keys_program_reset();
    params_program_reset();
}

void firmware_main() {
    set_lamps(LAMP_MASK_BOTH, 1);
    display_start();
    while (read_host_key() != 0) {
    }
}

}  // namespace vx
