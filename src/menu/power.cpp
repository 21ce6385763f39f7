#include "menu/power.h"

#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/movie.h"
#include "host/panel.h"
#include "host/readback.h"
#include "menu/firmware.h"
#include "params/clock.h"

namespace vx {

static FirmwareEntry s_entry;
static void* s_entry_context;

void set_firmware_entry(FirmwareEntry entry, void* context) {
    s_entry = entry;
    s_entry_context = context;
}

void program_reset() {
    lcd_reset();
    keyring_reset();
    movie_reset();
    hw_reset();
    panel_reset();
    readback_reset();
    firmware_program_reset();
}

void program_run() {
    start_clock();
    power_cycle();
}

void power_cycle() {
    set_power_state(POWER_OFF);
    for (;;) {
        lcd_show_page(-1);
        set_lamp(LAMP_MEAS, 0);
        set_lamp(LAMP_REMOTE, 0);
        if (power_state() != POWER_RESTART) {
            set_power_state(POWER_OFF);
            while (read_host_key() != 0) {
            }
        }
        lcd_show_page(0);
        set_power_state(POWER_RUNNING);
        if (s_entry)
            s_entry(s_entry_context);
        else
            firmware_main();
        // Discard what is left of the power-off sequence. One pump, then the
        // ring is emptied at once rather than one key per timer message.
        while (key_available())
            while (g_ring.head != g_ring.tail) read_host_key();
    }
}

}  // namespace vx
