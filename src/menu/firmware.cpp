#include "menu/firmware.h"

#include "display/draw.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "text/language.h"

namespace vx {

void firmware_program_reset() {
    screen_reset();
    set_language_ref(nullptr);
}

void firmware_main() {
    set_lamps(LAMP_MASK_BOTH, 1);
    display_start();
    while (read_host_key() != 0) {
    }
}

}  // namespace vx
