/*
 * Turns the charger's status byte into a percentage text and a set of full-screen pages.
 * battery_read_status copies the byte into g_battery, and the pages branch on its bits, so code
 * that skips the read works on the last copy. There are two ways in: battery_start_check picks one
 * page from the stored status, and battery_manager_screen runs a two-row menu in a loop. The pages
 * poll idle() and call page_key once it answers true, so a wait can also notice a changed status
 * or a finished discharge.
 */
#include "battery/battery.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "text/dialogs.h"
#include "text/texts.h"

namespace vx {

BatteryState g_battery;
// What battery_read_status copies from; 2 | 4 gives the 6 of a connected battery on mains.
static uint8_t s_charger_status = BATT_CONNECTED | BATT_MAINS;

// Also puts the charger's answer back to its default, so a value given to set_charger_status does
// not survive. Capacity and status stay 0 until battery_set_start_values and battery_read_status
// run.
void battery_program_reset() {
    std::memset(&g_battery, 0, sizeof g_battery);
    s_charger_status = BATT_CONNECTED | BATT_MAINS;
}

// Takes effect at the next battery_read_status; g_battery keeps its old copies until then.
void set_charger_status(uint8_t status) { s_charger_status = status; }

// Sets both copies together. battery_percentage_string later restores status from status_read, so
// a change made to status alone is lost there.
void battery_read_status() { g_battery.status_read = g_battery.status = s_charger_status; }

// Leaves level alone; it follows from capacity in battery_update_level.
void battery_set_start_values() {
    g_battery.capacity = 100;
    static const uint8_t version[5] = {1, 2, 3, 4, 5};
    std::memcpy(g_battery.version, version, sizeof version);
    static const uint8_t measurement[5] = {120, 72, 0, 0, 25};
    std::memcpy(g_battery.measurement, measurement, sizeof measurement);
}

// Caps the level at 96: capacity 100 gives 96, capacity 50 gives 50. Call it after a change of
// capacity, since level is stored and not derived on reading.
void battery_update_level() { g_battery.level = g_battery.capacity < 96 ? g_battery.capacity : 96; }

const uint8_t* charger_version() { return g_battery.version; }

void battery_percentage_string(char* out, int size) {
    g_battery.status = g_battery.status_read;
    uint8_t s = g_battery.status;
    if ((s & (BATT_UNDEFINED | BATT_BAD_OFFSET | BATT_BAD_CURRENT)) || s >= 128) {
        std::snprintf(out, size_t(size), "???");
        return;
    }
    battery_update_level();
    // The test for 0 keeps an empty capacity from dividing by zero. As level never exceeds
    // capacity here, the quotient stays within 0 to 100 and fits int8_t; capacity 100 gives 96 *
    // 100 / 100 = 96.
    int8_t p = g_battery.capacity ? int8_t(g_battery.level * 100u / g_battery.capacity) : 0;
    format_percent(out, size, p);
}

// Expects 0 to 100, as the value is narrowed to int8_t first. Adding 2 before the division moves
// the step up to the digit 8: 87 gives 89 / 10 = 8, so 80, while 88 gives 90. From 95 on it
// becomes 100, which is the one rounded value that prints ">95%". The rounded number is also kept
// in g_battery.percent.
void format_percent(char* out, int size, int percent) {
    int8_t p = int8_t(percent);
    p = p < 95 ? int8_t(((p + 2) / 10) * 10) : 100;
    g_battery.percent = p;
    if (p >= 95)
        std::snprintf(out, size_t(size), ">95%%");
    else if (p >= 10)
        std::snprintf(out, size_t(size), "%3d%%", p);
    else
        std::snprintf(out, size_t(size), "<10%%");
}

void battery_percentage_text() {
    char t[8];
    battery_percentage_string(t, sizeof t);
    draw_string(t);
}

// Passes -2 through and turns any other value into -1.
void battery_timeout_report(int restart) { restart_timers(restart == -2 ? -2 : -1); }

// Polls in slices of 100 ms and drops the remainder: 3000 gives 30 turns, 250 gives two, 99 none.
// It returns early without reading the key, so the caller has to ask idle() again and fetch it.
void wait_with_keys(int ms) {
    for (int i = 0; i < ms / 100; ++i) {
        if (idle()) return;
        delay(100);
    }
}

namespace {

// Lines of the battery pages lie on a grid of tenths of the font height.
int32_t line_y(int n) { return int32_t((n - 20) * 0.1 * font_height()); }

void line(int n, TextId id) {
    set_cursor(160, line_y(n));
    draw_text_centred(id);
}

void lines(int first, std::initializer_list<TextId> ids) {
    int n = first;
    for (TextId id : ids) {
        line(n, id);
        n += 10;
    }
}

void title() {
    set_cursor(160, 9);
    draw_text_centred(BATTMANTXT1);
}

void page() {
    clear_screen();
    title();
}

// The next key of a page that ends on ESC; F3 (ABORT, SKIP) counts as ESC.
int page_key() {
    int key = read_key();
    return key == KEY_F3 ? KEY_ESC : key;
}

// Holds a page in waits of ms until ESC.
void hold_until_esc(int ms) {
    for (;;) {
        wait_with_keys(ms);
        // The wait also ends by timeout, hence the second idle() before the key is read. Other
        // keys are read and dropped, and the page stays.
        if (idle() && page_key() == KEY_ESC) return;
    }
}

// The page shown while the mains are missing; answers false on ESC.
bool wait_for_mains(TextId softkey) {
    page();
    lines(90, {CONNMAINSXTX1, CONNMAINSXTX12, CONNMAINSXTX2, CONNMAINSXTX22});
    softkey_label_id(3, softkey);
    for (;;) {
        wait_with_keys(500);
        if (idle() && page_key() == KEY_ESC) {
            g_battery.last_key = KEY_ESC;
            return false;
        }
        // Read afresh on each turn, so connecting the mains ends the page within about half a
        // second and without a key.
        battery_read_status();
        if (g_battery.status & BATT_MAINS) {
            g_battery.last_key = 0;
            return true;
        }
    }
}

// Refreshes the status first, so a caller may test its bits right after a true answer. False means
// the user left the mains page with ESC or F3.
bool mains_check() {
    battery_read_status();
    if (g_battery.status & BATT_MAINS) return true;
    return wait_for_mains(ABORTTXT);
}

void fast_charging_page() {
    if (!mains_check()) {
        // Replaces the ESC that wait_for_mains left in last_key.
        g_battery.last_key = 0;  // stop charging
        return;
    }
    page();
    if (g_battery.status & BATT_UNDEFINED) {
        lines(60, {INITCHARGINGTXT1, INITCHARGINGTXT12});
    } else {
        lines(60, {FASTCHARGINGTXT1, FASTCHARGINGTXT12});
        set_cursor(100, line_y(85));
        draw_text(BATTMANTXT2);
        battery_percentage_text();
        // start fast charge: nothing to command here
    }
    lines(100, {FASTCHARGINGTXT3, FASTCHARGINGTXT32, FASTCHARGINGTXT4, FASTCHARGINGTXT5});
    softkey_label_id(3, ABORTTXT);
    hold_until_esc(8000);
    g_battery.last_key = 0;
}

// Discharges, checks the mains again, then shows the charging page. Both early returns stand
// before set_status_mode(0) and so have nothing to restore; each path after it runs on to the
// restoring calls at the end.
void regeneration_page() {
    if (g_battery.status & BATT_UNDEFINED) return;
    if (!mains_check()) return;
    set_status_mode(0);
    page();
    lines(70, {BATTREGEN1TXT1, BATTREGEN1TXT12, BATTREGEN1TXT2, BATTREGEN1TXT22, BATTREGEN1TXT3, BATTREGEN1TXT4,
               BATTREGEN1TXT42});
    softkey_label_id(3, ABORTTXT);
    // Cleared before the loop, since a true left from an earlier run would end the discharge page
    // at once.
    g_battery.discharge_done = false;
    restart_timers(0);  // no timeouts while discharging
    bool aborted = false;
    for (;;) {
        if (g_battery.discharge_done) break;
        if (idle() && page_key() == KEY_ESC) {
            aborted = true;
            break;
        }
    }
    if (aborted) {
        delay(500);
        g_battery.last_key = 0;
    } else {
        battery_read_status();
        // The mains page appears only when the bit is missing. If the user leaves it, the second
        // page is skipped but the timers and status line are still restored.
        bool mains = (g_battery.status & BATT_MAINS) || wait_for_mains(ABORTTXT);
        if (mains) {
            page();
            lines(60, {BATTREGEN2TXT1, BATTREGEN2TXT12, BATTREGEN2TXT2, BATTREGEN2TXT22, BATTREGEN2TXT3,
                       BATTREGEN2TXT32, BATTREGEN2TXT4, BATTREGEN2TXT5});
            softkey_label_id(3, ABORTTXT);
            hold_until_esc(10000);
        }
    }
    restart_timers(3);
    battery_update_level();
    set_status_mode(1);
    redraw_status_line();
}

void initialization_page() {
    page();
    lines(70, {NEWBATTTXT1, NEWBATTTXT12, NEWBATTTXT2, NEWBATTTXT22, NEWBATTTXT3, NEWBATTTXT32});
    softkey_label_id(1, INITTXT);
    softkey_label_id(3, SKIPTXT);
    int key;
    do key = page_key();
    while (key != KEY_F1 && key != KEY_ESC);
    battery_read_status();
    // Leaving the mains page turns F1 into ESC, so the initialization block below is passed over.
    if (key == KEY_F1 && !(g_battery.status & BATT_MAINS) && !wait_for_mains(SKIPTXT)) key = KEY_ESC;
    if (key == KEY_F1) {
        page();
        lines(60, {BATTINITTXT1, BATTINITTXT12, BATTINITTXT2, BATTINITTXT22, BATTINITTXT3, BATTINITTXT32,
                   BATTINITTXT4, BATTINITTXT42});
        softkey_label_id(3, ABORTTXT);
        hold_until_esc(8000);
        page();
        lines(90, {INITINTERTXT, INITINTERTXT2});
        delay(2000);
    }
    g_battery.last_key = 0;
}

void regeneration_recommended_page() {
    page();
    lines(70, {REGENKELLTXT1, REGENKELLTXT12, REGENKELLTXT2, REGENKELLTXT22, REGENKELLTXT3, REGENKELLTXT32,
               REGENKELLTXT4});
    softkey_label_id(1, REGENTXT);
    softkey_label_id(3, SKIPTXT);
    int key;
    do key = page_key();
    while (key != KEY_F1 && key != KEY_ESC);
    if (key == KEY_F1) regeneration_page();
}

}  // namespace

// Works on the stored status, so battery_read_status must have run before. The order decides when
// several bits are set: 67 (undefined, connected, fast charging) goes to the charging page, while
// 3 goes to initialization. A plain 6 falls through to the 128 test and returns 1 with nothing
// drawn. The two short messages return 1 as well.
int battery_start_check() {
    uint8_t s = g_battery.status;
    if (s & (BATT_BAD_OFFSET | BATT_BAD_CURRENT)) {
        title();
        lines(90, {CHARGERERRTXT, CHARGERERRTXT2});
        wait_with_keys(3000);
        return 1;
    }
    if (!(s & BATT_CONNECTED)) {
        title();
        line(90, BATTNOTPRESTXT);
        wait_with_keys(3000);
        return 1;
    }
    if (s & BATT_UNDEFINED) {
        if (s & BATT_FAST_CHARGING)
            fast_charging_page();
        else
            initialization_page();
        return 0;
    }
    if (s & BATT_FAST_CHARGING) {
        fast_charging_page();
        return 0;
    }
    if (s < 128) return 1;
    regeneration_recommended_page();
    return 0;
}

// Each turn reads the status and redraws the whole page, so the subpages need not restore the
// menu. mode lives outside the loop to keep the selection across turns.
int battery_manager_screen() {
    int mode = 0;  // 0 fast charging, 1 regenerating
    for (;;) {
        battery_read_status();
        g_battery.last_key = 0;
        page();
        uint8_t s = g_battery.status;
        if (s & (BATT_BAD_OFFSET | BATT_BAD_CURRENT)) {
            lines(90, {CHARGERERRTXT, CHARGERERRTXT2});
            wait_with_keys(3000);
            return 0;
        }
        if (!(s & BATT_CONNECTED)) {
            lines(70, {NOBATTLINE1TXT, NOBATTLINE2TXT, NOBATTLINE3TXT});
            read_key();
            return 0;
        }
        if (s & BATT_UNDEFINED) {
            initialization_page();
            return 0;
        }
        set_cursor(100, line_y(100));
        draw_text(BATTMANTXT3);
        set_cursor(100, line_y(120));
        draw_text(BATTMANTXT4);
        set_cursor(100, line_y(130));
        draw_text(BATTMANTXT5);
        // Has to come directly before battery_percentage_text, which draws at the text cursor
        // without placing it.
        set_cursor(100, line_y(70));
        draw_text(BATTMANTXT2);
        battery_percentage_text();
        TextId selected = mode ? BATTMANTXT5 : BATTMANTXT4;
        // The row must match that of the text drawn above: 120 for fast charging, 130 for
        // regenerating.
        invert_area(100, line_y(mode ? 130 : 120), text_width(selected) + 1, font_height());
        wait_with_keys(10000);
        // 0 stands for a timeout and falls to default, so an untouched menu refreshes its charge
        // about every ten seconds.
        int key = idle() ? read_key() : 0;
        switch (key) {
            case KEY_ENTER:
                if (mode)
                    regeneration_page();
                else
                    fast_charging_page();
                break;
            case KEY_HELP: show_information(0, 12018); break;
            case KEY_UP: case KEY_UP_HELD: mode = 0; break;
            case KEY_DOWN: case KEY_DOWN_HELD: mode = 1; break;
            case KEY_ESC: return 0;
            default: break;
        }
    }
}

}  // namespace vx
