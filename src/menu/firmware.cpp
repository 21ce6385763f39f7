/*
 * Takes the instrument from power-on to its main menu and, separately, puts the subsystems into
 * their program-start state. The reset also hands out the callbacks for label texts, the status
 * line and the timeout report, so it belongs before the first power-on. A power-on loads the
 * parameters, puts back defaults where the load asks for it, settles the language, shows the
 * self-test lines and then stays in the menu loop. The two parts share one flag, which keeps later
 * power-ons from consulting the locale again.
 */
#include "menu/firmware.h"

#include <cstring>

#include "battery/battery.h"
#include "cable/cable.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/picture.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/platform.h"
#include "menu/menus.h"
#include "menu/navigator.h"
#include "menu/subsystems.h"
#include "params/clock.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/memory.h"
#include "results/memory_use.h"
#include "service/identity.h"
#include "tdr/tdr_module.h"
#include "text/language.h"
#include "text/texts.h"

namespace vx {

static bool s_started_once;  // the locale is consulted at the first start only

// The status line: date and time, battery, result memory in use.
static void status_line_contents() {
    read_clock();
    set_cursor(1, 0);
    draw_formatted("%02d/%02d/%04d-%02d:%02d:%02d", g_cal.day, g_cal.month, g_cal.year, g_cal.hour, g_cal.minute,
                   g_cal.second);
    set_cursor(225, 0);
    draw_text(STBATTTXT);
    battery_percentage_text();
    set_cursor(275, 0);
    // The format is itself a text from the table, so a translation must keep a single conversion
    // that takes a long.
    char fmt[TEXT_BUFFER];
    copy_text(fmt, sizeof fmt, STMEMTXT);
    draw_formatted(fmt, long(result_memory_percent()));
}

static void label_text(char* buffer, int size, uint16_t text_id) { copy_text(buffer, size, TextId(text_id)); }

void firmware_program_reset() {
    screen_reset();
    set_language_ref(nullptr);
    keys_program_reset();
    params_program_reset();
    navigator_program_reset();
    identity_program_reset();
    battery_program_reset();
    results_program_reset();
    measuring_program_reset();
    set_label_text_source(label_text);
    set_status_line_source(status_line_contents);
    set_timeout_report(battery_timeout_report);
    register_firmware_actions();
    register_measuring_subsystems();
    s_started_once = false;
}

// The language of the computer's locale, at the first firmware start only.
static void language_from_locale() {
    if (s_started_once) return;
    s_started_once = true;
    // Without a platform the locale counts as "en". A result of 0 leaves the language parameter as
    // it was.
    TextId language = language_for_locale(g_platform ? g_platform->user_locale() : "en");
    if (language) param_set_value(LANGUAGETXT, language);
    param_load(0);
}

static void boot_screen_lines() {
    set_cursor(10, 170);
    draw_text(SWVERSIONTXT);
    set_cursor(180, 170);
    draw_string(SOFTWARE_VERSION);
    // The fourth character decides: an odd digit such as 3 adds the preliminary line, an even
    // digit or any other character does not.
    char d = SOFTWARE_VERSION[3];
    if (d >= '0' && d <= '9' && (d - '0') % 2 == 1) {
        set_cursor(160, 204);
        draw_text_centred(PRELIMINARYVERSIONTXT);
    }
    set_cursor(10, 182);
    draw_text(HWVERSIONTXT);
    set_cursor(180, 182);
    char hw[32];
    hardware_version(hw, sizeof hw);
    draw_string(hw);
}

void firmware_main() {
    set_lamps(LAMP_MASK_BOTH, 1);
    display_start();
    set_language_ref(nullptr);  // English until the table is loaded
    draw_packed_bitmap(splash_picture(), 0, 0);
    draw_packed_bitmap(banner_picture(), 0, 174);
    set_identity();
    restart_timers(3);
    set_calibration_date_now();

    int rebuilt = param_load(0);
    setups_power_on_check();
    // default_language reads g_identity, so set_identity has to come before this block.
    if (rebuilt) {
        clear_setups(0);
        clear_results(0);
        default_language();
    }
    restore_scratch();
    // Runs after default_language, so at the first start a language found for the locale replaces
    // the one from the identity letter.
    language_from_locale();

    delay(500);
    clear_screen();
    boot_screen_lines();

    set_cursor(10, 50);
    draw_text(SELFTESTTXT);
    set_cursor(10, 70);
    draw_text(CPUOKTXT);
    idle();
    battery_read_status();
    set_cursor(10, 90);
    draw_text(MEMOKTXT);
    idle();
    battery_set_start_values();
    set_lamps(LAMP_MASK_BOTH, 0);
    results_power_on_check();

    set_lamps(LAMP_MASK_BOTH, 1);
    delay(500);
    set_lamps(LAMP_MASK_BOTH, 0);
    // Demo results go only into an empty memory, so stored results are not mixed with them.
    if (demo_results_at_power_on() && used_entries() == 0) load_demo_results(0);

    clear_screen();
    set_status_mode(1);
    draw_screen_furniture();
    if (g_identity.serial[0]) battery_start_check();
    tdr_boot_start();
    cable_start_check();

    main_menu_loop();
}

}  // namespace vx
