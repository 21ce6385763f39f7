/*
 * Keeps the unit's identity strings and the calibration time in process-wide state and shows them
 * on a page of label and value rows. set_identity has to run before the strings are read:
 * config_flags, hardware_version and the page take them straight from g_identity. The calibration
 * time is a count from seconds(), set by the two calibration actions and turned into a calendar
 * date when the page is drawn.
 */
#include "service/identity.h"

#include <cstdio>
#include <cstring>

#include "battery/battery.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "params/clock.h"
#include "params/params.h"
#include "text/dialogs.h"
#include "text/texts.h"

namespace vx {

DeviceIdentity g_identity;
static uint32_t s_calibration_date;

// Afterwards the strings are empty and config_flags() answers 0 until set_identity() has run.
void identity_program_reset() {
    std::memset(&g_identity, 0, sizeof g_identity);
    s_calibration_date = 0;
}

void set_identity() {
    std::snprintf(g_identity.serial, sizeof g_identity.serial, "%s", "1234567890");
    std::snprintf(g_identity.cpu_card, sizeof g_identity.cpu_card, "%s", "12345");
    std::snprintf(g_identity.av_card, sizeof g_identity.av_card, "%s", "67890");
    std::snprintf(g_identity.br_card, sizeof g_identity.br_card, "%s", "ABCDEF");
    g_identity.language_letter = 0;
    std::snprintf(g_identity.internal_id, sizeof g_identity.internal_id, "%s", "09");
    g_identity.internal_id[1] = '9';
}

// Reads at most two hexadecimal characters, so a letter in third place does not disturb the
// number: "09" gives 9. Text that does not start with a hexadecimal number gives 0.
int config_flags() {
    unsigned v = 0;
    if (std::sscanf(g_identity.internal_id, "%2x", &v) != 1) return 0;
    return int(v & 0xFF);
}

// With the numbers from set_identity the result is "12345/67890/ABCDE": the third one loses its
// sixth character. The full form needs 18 bytes with the terminator; a smaller size cuts it.
void hardware_version(char* out, int size) {
    std::snprintf(out, size_t(size), "%.5s/%.5s/%.5s", g_identity.cpu_card, g_identity.av_card, g_identity.br_card);
}

uint32_t calibration_date() { return s_calibration_date; }
void set_calibration_date_now() { s_calibration_date = seconds(); }

static void status_row(int row, TextId label, const char* value) {
    int32_t y = 35 + row * font_height();
    set_cursor(10, y);
    draw_text(label);
    set_cursor(180, y);
    draw_string(value);
}

static void draw_status_page() {
    clear_screen();
    set_cursor(160, 9);
    draw_text_centred(ABOUTTXT);
    char buf[48];
    int row = 0;
    status_row(row++, DEVICETYPETXT, DEVICE_TYPE);
    status_row(row++, SERNUMTXT, g_identity.serial);
    status_row(row++, SUBVERTXT, g_identity.internal_id);
    status_row(row++, CPUCARDNUMTXT, g_identity.cpu_card);
    status_row(row++, AVCARDNUMTXT, g_identity.av_card);
    status_row(row++, BRCARDNUMTXT, g_identity.br_card);
    CalendarRecord r{};
    from_seconds(r, s_calibration_date);
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d-%02d:%02d:%02d", r.day, r.month, r.year, r.hour, r.minute,
                  r.second);
    status_row(row++, CALDATETXT, buf);
    const uint8_t* v = charger_version();
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d", v[0], v[1], v[2], v[3], v[4]);
    status_row(row++, CHARGERVERSIONTXT, buf);
    status_row(row++, BOOTVERSIONTXT, BOOT_VERSION);
    status_row(row++, SWVERSIONTXT, SOFTWARE_VERSION);
    hardware_version(buf, sizeof buf);
    status_row(row++, HWVERSIONTXT, buf);
    // The label is drawn on this condition alone; the key loop of status_page does not act on F6.
    if (param_value(SLAVETYPETXT) == QUORINTXT) softkey_label_id(6, SLAVETXT);
}

// Blocks until ESC. F1 draws the page again, which also picks up changed values; other keys are
// ignored.
int status_page() {
    draw_status_page();
    for (;;) {
        int key = read_key();
        if (key == KEY_ESC) return 0;
        if (key == KEY_F1) draw_status_page();  // the remote unit has nothing to tell here
    }
}

int set_calibration_date_action() {
    if (ask_yes_no(SETCALDATETXT, 0)) set_calibration_date_now();
    return 0;
}

int save_calibration_data() {
    ask_yes_no(CALDATASAVETXT, 0);
    set_calibration_date_now();
    return 0;
}

}  // namespace vx
