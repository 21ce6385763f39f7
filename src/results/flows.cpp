/*
 * Runs a measurement inside a result entry, shows stored results again, and lists results or
 * setups to open, run, pick or delete. run_measurement_screen begins the entry, calls the routine
 * bound to the MEASMODETXT value and saves or drops the entry by its answer. Listing an entry
 * loads its values over the caller's in the live parameter table, so save_scratch comes first and
 * restore_scratch puts them back. g_results.current names the entry that the result memory calls
 * work on.
 */
#include "results/flows.h"

#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/editors.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/memory.h"
#include "text/dialogs.h"
#include "text/markup.h"

namespace vx {

const uint32_t SETUP_EXCLUSIONS[] = {
    OPERATORNAMETXT, POWEROFFTIMETXT, LIGHTOFFTIMETXT, LANGUAGETXT, KEYBEEPTXT, SAVEWARNINGTXT,
    LOWBATTBEEPTXT,  RESULTNAMETXT,   SLAVETYPETXT,    ABRIDGEMODETXT, TDRPVDIMTXT, 0,
};

namespace {

// Pairs of text id and x, ended by 0. A column is as wide as the gap to the next x less 2, so
// RESULTNAMETXT gets 140 - 1 - 2 = 137.
constexpr uint32_t RESULT_COLUMNS[] = {RESULTNAMETXT, 1, MEASMODETXT, 140, MEASSTARTTIMETXT, 222, 0};
constexpr uint32_t SETUP_COLUMNS[] = {SETUPNAMETXT, 1, MEASMODETXT, 150, 0};

// Room for every option of MEASMODETXT (57) and a few test modes.
constexpr int MAX_ROUTES = 72;
// A slot is free while screen is null. Unbinding clears only screen and leaves the old mode
// behind, so each lookup tests both.
struct ModeRoute {
    TextId mode;
    ModeScreen screen;
};
ModeRoute s_routes[MAX_ROUTES];

bool s_viewing;

bool powering_off() { return power_state() == POWER_OFF_REQUESTED; }

// Drops the current result unless it is stored. A pending result stays while
// the instrument is being switched off: the next power-on offers it back.
void discard_current() {
    const int state = current_state();
    if (state == RS_FREE || state == RS_STORED) return;
    if (state == RS_INTERRUPTED && powering_off()) return;
    delete_current(0);
}

// Without a route the answer is 2, which neither asks for a name nor reports full memory, so
// run_measurement_screen drops the entry it has just begun.
int dispatch_mode() {
    const TextId mode = TextId(param_value(MEASMODETXT));
    for (const ModeRoute& r : s_routes)
        if (r.screen && r.mode == mode) return r.screen();
    show_information(mode, NOTYETIMPLEMENTEDTXT);
    return 2;
}

void set_names_access(int state) {
    param_set_access(RESULTNAMETXT, state);
    param_set_access(OPERATORNAMETXT, state);
}

// An entry's parameters into the table, the entry made current. A result
// about to be viewed raises the viewing flag before the load, so that the
// dependency update keeps its stored settings legal.
void load_entry_parameters(int entry, bool for_viewing) {
    g_results.current = entry;
    if (for_viewing) s_viewing = true;
    apply_entry_parameters(entry);
    param_load(0);
}

void title_centred(TextId title) {
    clear_screen();
    set_cursor(160, 9);
    draw_text_centred(title);
}

}  // namespace

void result_flows_program_reset() { s_viewing = false; }

// The search covers the whole table before a free slot is used, because unbinding leaves holes:
// with a hole at 2 and the mode at 5, stopping at the hole would bind the mode twice. Unbinding an
// unknown mode returns before a slot is taken.
void set_mode_screen(TextId mode, ModeScreen screen) {
    ModeRoute* empty = nullptr;
    for (ModeRoute& r : s_routes) {
        if (r.screen && r.mode == mode) {
            r.screen = screen;
            return;
        }
        if (!r.screen && !empty) empty = &r;
    }
    if (!screen) return;
    // A route that does not fit is a wiring fault: never drop it silently.
    if (!empty) param_fatal_error(PARARRAYOVERFLOWTXT);
    *empty = ModeRoute{mode, screen};
}

bool has_mode_screen(TextId mode) {
    for (const ModeRoute& r : s_routes)
        if (r.screen && r.mode == mode) return true;
    return false;
}

ModeScreen mode_screen(TextId mode) {
    for (const ModeRoute& r : s_routes)
        if (r.screen && r.mode == mode) return r.screen;
    return nullptr;
}

bool viewing_result() { return s_viewing; }

// Viewing expects the entry to be current and its parameters loaded, as load_entry_parameters
// leaves them. When begin_result cannot start an entry it has already told the user, so a new run
// just returns.
void run_measurement_screen(int is_new) {
    if (is_new) {
        if (begin_result(0) != 2) return;
    } else {
        s_viewing = true;
    }
    // Runs after the viewing flag is set, since the rules depend on it; the call at the end
    // derives them again with the flag down.
    dependency_update();
    set_names_access(ACCESS_READONLY);
    const int result = dispatch_mode();
    set_names_access(ACCESS_EDITABLE);
    if (is_new) {
        if (result == 1) {
            save_result_dialog(0);
        } else {
            // The result could not be kept (RESMEMFULLHELP says that a
            // saved result filled the memory).
            if (result == 0) show_information(RESMEMFULLTXT, RESMEMFULLHELP1);
            // A result that was saved before the memory ran out is RS_STORED by now, so
            // discard_current leaves it in place.
            discard_current();
        }
    }
    s_viewing = false;
    dependency_update();
}

// With cont 0 only a result marked RS_INTERRUPTED is offered a name. Saving needs a changed name:
// leaving the field as it is hands the result to discard_current, or with cont keeps it and
// answers 2.
int save_result_dialog(int cont) {
    if (!cont && current_state() != RS_INTERRUPTED) {
        discard_current();
        return 1;
    }
    // The dialog can open while a measuring screen holds the names read-only, so the states found
    // here are put back after the edit.
    const int name_access = param_access_of(RESULTNAMETXT);
    const int operator_access = param_access_of(OPERATORNAMETXT);
    set_names_access(ACCESS_EDITABLE);
    title_centred(RESSAVETXT);
    param_print_name_id(RESULTNAMETXT, 10, 30);
    const bool named = edit_value_id(RESULTNAMETXT, 170, 30, KEY_ENTER) & EDIT_CHANGED;
    param_set_access(RESULTNAMETXT, name_access);
    param_set_access(OPERATORNAMETXT, operator_access);
    if (named) {
        // Writes the live table over the entry's packets, so the table must still hold this
        // result's own settings. It comes before the state change, so that an entry marked stored
        // already carries its new name.
        rewrite_parameters();
        set_current_stored();
        set_cursor(160, 120);
        draw_text_centred(SAVINGRESULTTXT);
        delay(500);
        return cont ? keep_and_continue() : 1;
    }
    if (cont) return 2;
    discard_current();
    return 1;
}

// While the instrument is being switched off nothing is asked: the pending
// result stays for the next power-on.
int leave_check() {
    if (current_state() != RS_INTERRUPTED || powering_off()) return 1;
    return ask_yes_no(RESSAVETXT, SAVEQUESTIONTXT);
}

// Loops until the entry is deleted, saved or left with POWER, which keeps it RS_INTERRUPTED for
// the next power-on check. Other keys only redraw the page.
void interrupted_test_screen(int entry) {
    for (;;) {
        g_results.current = entry;
        if (current_state() != RS_INTERRUPTED) return;
        title_centred(BROKENMEAS1TXT);
        render_text(BROKENMEAS2TXT);
        softkey_label_id(1, DELETETXT);
        softkey_label_id(2, VIEWTXT);
        softkey_label_id(3, SAVETXT);
        switch (read_key()) {
        case KEY_POWER:
            return;
        case KEY_F1:
            delete_current(0);
            return;
        case KEY_F2:
            save_scratch();
            load_entry_parameters(entry, true);
            run_measurement_screen(0);
            restore_scratch();
            break;
        case KEY_F3:
            save_result_dialog(0);
            return;
        default:
            break;
        }
    }
}

// ---- the directory browser ----------------------------------------------------

namespace {

constexpr int ROWS = 14;
constexpr int ROW_H = 11;
constexpr int ROW_TOP = 72;
constexpr int HEADING_Y = 58;
constexpr int ROW_FONT = 0;  // a full time stamp fits the last column

// entry maps a screen row to its directory index, and with a filter the indices may skip.
// draw_page rebuilds rows, entry and more, so key handling only has to move top or cursor.
struct Browser {
    bool setups;
    int mode;
    BrowseFilter filter;
    const uint32_t* columns;
    TextId title;
    int top;     // the entry the page starts at
    int cursor;  // row
    int rows;
    int entry[ROWS];
    bool more;   // a further passing entry below the page
    // Deletions shift the directory, so delete_result keeps this index in step; ESC and POWER
    // write it back.
    int caller_current;  // the current result when the browser opened
};

int entry_count(const Browser& b) { return b.setups ? setup_count() : used_entries(); }

// The entry's parameters into the table, as far as the listing needs them.
void bring(const Browser& b, int i) {
    if (b.setups) {
        load_slot(i, nullptr, SETUP_EXCLUSIONS);
        return;
    }
    // Set before the packet is applied, so a value in the packet wins and one left by the entry
    // listed before does not carry over.
    param_set_value(VFMASKTXT, NONETXT);
    const ResultEntry& e = g_results.dir[i];
    if (e.start < e.end) {
        read_packet(g_results.packet, int32_t(e.start));
        param_read_packet(g_results.packet, PACKET_WORDS);
    }
    param_load(0);
}

// With a filter this loads entry i into the table as a side effect, and the filter judges what it
// finds there. Without one nothing is loaded, so draw_page then calls bring itself.
bool passes(const Browser& b, int i) {
    if (!b.filter) return true;
    bring(b, i);
    return b.filter() != 0;
}

int next_passing(const Browser& b, int from) {
    for (int i = from < 0 ? 0 : from; i < entry_count(b); ++i)
        if (passes(b, i)) return i;
    return -1;
}

int previous_passing(const Browser& b, int before) {
    for (int i = before - 1; i >= 0; --i)
        if (passes(b, i)) return i;
    return -1;
}

// A choice prints the short label of its value, cut to the column's width.
void print_column_value(uint32_t id, int32_t x, int32_t width, int32_t y) {
    const int index = param_find(id);
    if (index < 0) return;
    const ParamRecord& r = g_pmem.table[index];
    if (param_type(r) != PT_CHOICE) {
        draw_value(index, x, y, false);
        return;
    }
    if (!r.value) return;
    char label[TEXT_BUFFER];
    copy_text(label, sizeof label, short_form(TextId(r.value)));
    for (size_t n = std::strlen(label); n > 0 && string_width(label) > width; --n) label[n - 1] = 0;
    set_cursor(x, y);
    draw_string(label);
}

void print_row(const uint32_t* columns, int32_t y) {
    for (const uint32_t* c = columns; c[0]; c += 2) {
        const int32_t x = int32_t(c[1]);
        const int32_t next = c[2] ? int32_t(c[3]) : SCREEN_W;
        print_column_value(c[0], x, next - x - 2, y);
    }
}

// The two lines above the headings for the entry under the cursor.
void draw_entry_lines(const Browser& b) {
    fill_rect(0, 30, SCREEN_W, 22, C_BACKGROUND);
    if (b.rows == 0) return;
    // Loads the entry under the cursor again, because the table holds whatever entry was listed or
    // filtered last, and bring reads only the first packet.
    apply_entry_parameters(b.entry[b.cursor]);
    param_load(0);
    const TextId mode = TextId(param_value(MEASMODETXT));
    TextId what = 0;
    if (mode == TDRTXT) {
        what = TDRMODETXT;
    } else if (mode == RECEIVINGTXT || mode == WBRECEIVERTXT || mode == LOSSNEXTTXT || mode == NOISETXT ||
               mode == WIDEBANDNOISETXT || mode == NOISEWITHTONETXT || mode == IMPULSIVENOISETXT) {
        what = VFMODETXT;
    } else if (mode == AUTOMATICTESTTXT || mode == AUTOMATICTEST1TXT) {
        what = param_value(SETUPFLAGTXT) ? SETUPNAMETXT : EVALUATIONTXT;
    }
    if (what) {
        param_print_name_id(what, 10, 30);
        draw_value_id(what, 170, 30);
    }
    param_print_name_id(OPERATORNAMETXT, 10, 41);
    draw_value_id(OPERATORNAMETXT, 170, 41);
}

// With a filter the search backwards loads other entries into the table, so the values of a row
// cannot be relied on afterwards.
bool page_up_shown(const Browser& b) { return b.cursor > 0 || previous_passing(b, b.top) >= 0; }
bool page_down_shown(const Browser& b) { return b.more || b.cursor < b.rows - 1; }
bool editing_shown(const Browser& b) { return b.rows > 0 && b.mode != BROWSE_PICK; }

void draw_page(Browser& b) {
    clear_screen();
    set_cursor(1, 12);
    draw_text(b.title ? b.title : b.setups ? PARDIRTITLETXT : RESDIRTITLETXT);
    for (const uint32_t* c = b.columns; c[0]; c += 2) {
        set_cursor(int32_t(c[1]), HEADING_Y);
        draw_text(short_form(TextId(c[0])));
    }
    b.rows = 0;
    b.more = false;
    const int count = entry_count(b);
    for (int i = b.top; i < count; ++i) {
        if (!passes(b, i)) continue;
        // The scan goes on past the fourteenth row until one more entry passes, so more is set
        // only when something can be shown below.
        if (b.rows == ROWS) {
            b.more = true;
            break;
        }
        if (b.filter == nullptr) bring(b, i);
        select_font(ROW_FONT);
        print_row(b.columns, ROW_TOP + ROW_H * b.rows + 1);
        select_font(2);
        b.entry[b.rows++] = i;
    }
    // top may point at an entry the filter rejects, so it moves to the first row shown. On an
    // empty page rows - 1 is -1, and the cursor is set to 0.
    if (b.rows > 0) b.top = b.entry[0];
    if (b.cursor >= b.rows) b.cursor = b.rows - 1;
    if (b.cursor < 0) b.cursor = 0;
    if (b.rows > 0) invert_area(0, ROW_TOP + ROW_H * b.cursor, SCREEN_W, ROW_H);
    if (page_up_shown(b)) softkey_label_id(5, PGUPTXT);
    if (page_down_shown(b) && b.rows > 0) softkey_label_id(6, PGDNTXT);
    if (editing_shown(b)) {
        softkey_label_id(3, DELETETXT);
        softkey_label_id(1, CLEARTXT);
    }
    if (!b.setups) draw_entry_lines(b);
}

// Deletes result i; the caller's current result keeps pointing at the same result.
int delete_result(Browser& b, int i, int ask) {
    // delete_current works on the current entry and then clears that index. With 5 remembered in
    // caller_current, deleting 3 makes it 4, deleting 5 makes it -1, and deleting 7 leaves it.
    g_results.current = i;
    if (!delete_current(ask)) return 0;
    if (b.caller_current == i)
        b.caller_current = -1;
    else if (b.caller_current > i)
        --b.caller_current;
    return 1;
}

void delete_row(Browser& b) {
    const int i = b.entry[b.cursor];
    const int deleted = b.setups ? delete_setup(i, 1) : delete_result(b, i, 1);
    // Deleting the only row of the last page would leave the page empty, so from row 0 the page
    // starts one passing entry earlier.
    if (deleted && b.cursor == 0) {
        const int earlier = previous_passing(b, b.top);
        if (earlier >= 0) b.top = earlier;
    }
}

void empty_directory(Browser& b) {
    if (!b.filter) {
        if (b.setups ? clear_setups(1) : clear_results(1)) {
            b.top = b.cursor = 0;
            if (!b.setups) b.caller_current = -1;
        }
        return;
    }
    if (!ask_yes_no(CLEARTXT, b.setups ? PARMEMCLRWARNINGTXT : RESCLRWARNINGTXT)) return;
    // Goes from the last entry down, since a deletion shifts those behind it: after deleting 4,
    // the old 5 is at 4 but 0 to 3 stay put.
    for (int i = entry_count(b) - 1; i >= 0; --i) {
        if (!passes(b, i)) continue;
        if (b.setups)
            delete_setup(i, 0);
        else
            delete_result(b, i, 0);
    }
    b.top = b.cursor = 0;
}

// A setup run from the directory: its measurement, as the menus start one.
void start_setup_measurement() {
    run_measurement_screen(1);
    set_lamps(LAMP_MASK_BOTH, 0);
    set_status_mode(1);
    restart_timers(3);
}

// ENTER on a row: answers -1 to stay in the directory, else the browser's answer.
int enter_row(Browser& b) {
    const int i = b.entry[b.cursor];
    if (!b.setups) {
        load_entry_parameters(i, b.mode == BROWSE_VIEW);
        if (b.mode != BROWSE_VIEW) return BROWSE_PICKED;
        run_measurement_screen(0);
        return -1;
    }
    // Listing has overwritten the table, so the caller's settings come back first, and the
    // excluded parameters keep them when the setup is loaded on top. Slot mode stops before that
    // load: slot 3 answers 0x1000 | 3 = 0x1003.
    restore_scratch();
    if (b.mode == BROWSE_PICK_SLOT) return BROWSE_PICKED | i;
    load_slot(i, nullptr, SETUP_EXCLUSIONS);
    if (b.mode != BROWSE_VIEW) return BROWSE_PICKED;
    // Set before the run, because begin_result writes the table into the new entry.
    param_set_value(SETUPFLAGTXT, 1);
    start_setup_measurement();
    save_scratch();  // the applied setup is what ESC puts back
    return -1;
}

}  // namespace

int browse(bool setups, int mode, BrowseFilter filter, const uint32_t* columns, TextId title) {
    Browser b{};
    b.setups = setups;
    b.mode = mode;
    b.filter = filter;
    b.columns = columns ? columns : setups ? SETUP_COLUMNS : RESULT_COLUMNS;
    b.title = title;
    b.caller_current = g_results.current;
    save_scratch();
    for (;;) {
        draw_page(b);
        const int key = read_key();
        switch (key) {
        case KEY_UP:
        case KEY_UP_HELD:
            if (b.cursor > 0) {
                --b.cursor;
            } else {
                const int earlier = previous_passing(b, b.top);
                if (earlier >= 0) b.top = earlier;
            }
            break;
        case KEY_DOWN:
        case KEY_DOWN_HELD:
            if (b.cursor < b.rows - 1)
                ++b.cursor;
            else if (b.more)
                b.top = next_passing(b, b.top + 1);
            break;
        case KEY_F5:
            if (!page_up_shown(b)) break;
            if (previous_passing(b, b.top) < 0) {
                b.cursor = 0;
            } else {
                // Steps back by up to 14 passing entries, fewer when the start of the directory is
                // reached.
                for (int n = 0; n < ROWS; ++n) {
                    const int earlier = previous_passing(b, b.top);
                    if (earlier < 0) break;
                    b.top = earlier;
                }
            }
            break;
        case KEY_F6:
            if (!page_down_shown(b) || b.rows == 0) break;
            // After a page with entries 0 to 13 top becomes 14, and draw_page moves it on to the
            // next entry that passes.
            if (b.more)
                b.top = b.entry[b.rows - 1] + 1;
            else
                b.cursor = b.rows - 1;
            break;
        case KEY_F3:
            if (editing_shown(b)) delete_row(b);
            break;
        case KEY_F1:
            if (editing_shown(b)) empty_directory(b);
            break;
        case KEY_ENTER:
            if (b.mode != BROWSE_MANAGE && b.rows > 0) {
                const int answer = enter_row(b);
                if (answer >= 0) return answer;
            }
            break;
        case KEY_ESC:
        case KEY_POWER:
            restore_scratch();
            g_results.current = b.caller_current;
            return 0;
        default:
            break;
        }
    }
}

// The answer of browse is not needed, since in view mode it returns only on ESC or POWER.
int stored_results_menu(TextId) {
    browse(false, BROWSE_VIEW, nullptr, nullptr, 0);
    return 0;
}

int32_t results_directory_action(int32_t, int32_t, int32_t) {
    browse(false, BROWSE_VIEW, nullptr, nullptr, 0);
    return 0;
}

int32_t setups_directory_action(int32_t, int32_t, int32_t) {
    browse(true, BROWSE_VIEW, nullptr, nullptr, 0);
    return 0;
}

int32_t demo_results_action(int32_t, int32_t, int32_t) {
    load_demo_results(1);
    return 0;
}

}  // namespace vx
