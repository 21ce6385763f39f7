// The screens of the cable library: the three CABLE LIBRARY menus, the CABLE
// DATA list with its EDIT form, the standard cable list, the user cable
// directory, the section editor and the loaded-cable screen.
#include <cstring>
#include <initializer_list>

#include "cable/cable.h"
#include "cable/cable_internal.h"
#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/picture.h"
#include "display/softkeys.h"
#include "menu/navigator.h"
#include "params/editors.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"

namespace vx {

namespace {

// Same parameter lines as CABLE_DATA_EDIT in the same order; the two tables differ only behind the
// last TDR line, where this one has EDITCABLETXT and APPLYTXT and the other has SAVETXT. A line
// added to one belongs in the other too.
constexpr uint32_t CABLE_DATA_VIEW[] = {
    CABLETEMPERATURETXT, EMPTYMTXT, CABLETYPETXT, CABLECONDUCTORTXT, CABLEINSULATIONTXT, CABLEDIAMETERTXT,
    CABLERESISTANCETXT, CABLECAPACITANCETXT, CABLECAPACITANCEGNDTXT,
    TDRPVFTXT, TDRVOPTXT, TDRPVTXT, TDRPV2TXT, TDRPVFLTXT, TDRVOPLTXT, TDRPVLTXT, TDRPV2LTXT,
    EDITCABLETXT, EMPTYFTXT, EMPTYFTXT, APPLYTXT, 0,
};

constexpr uint32_t CABLE_DATA_EDIT[] = {
    CABLETEMPERATURETXT, EMPTYMTXT, CABLETYPETXT, CABLECONDUCTORTXT, CABLEINSULATIONTXT, CABLEDIAMETERTXT,
    CABLERESISTANCETXT, CABLECAPACITANCETXT, CABLECAPACITANCEGNDTXT,
    TDRPVFTXT, TDRVOPTXT, TDRPVTXT, TDRPV2TXT, TDRPVFLTXT, TDRVOPLTXT, TDRPVLTXT, TDRPV2LTXT,
    SAVETXT, 0,
};

constexpr uint32_t USER_CABLE_COLUMNS[] = {SETUPNAMETXT, 1, CABLETYPETXT, 140, CABLEDIAMETERTXT, 250, 0};

constexpr int32_t APPLY_ANSWER = 4097;  // an action's answer that closes its list as an apply

// An id without a record reads as CABLE_UNSET, so a caller has one value to test, as edit_cable()
// does before it converts the resistance.
int32_t fixed_param(uint32_t id) {
    const ParamRecord* r = param_record(id);
    return r ? fixed_value(*r) : CABLE_UNSET;
}

}  // namespace

// ---- CABLE DATA --------------------------------------------------------------------

int cable_data_list() {
    // Counted rather than flagged, so that a view form closing inside another one does not make
    // the outer form's lines editable again.
    ++g_cable.view_form;
    dependency_update();  // the view form's lines become read-only
    const int result = list_screen(CABLEDATATXT, CABLE_DATA_VIEW, 0, 0);
    --g_cable.view_form;
    param_load(0);  // access states back from the table
    return result;
}

namespace {

// EDIT of the CABLE DATA list: the same lines, editable, with SAVE. SAVE
// derives R20 from the edited resistance and stores the cable as a user cable;
// anything else puts the cable back as it was.
int32_t edit_cable(int32_t, int32_t, int32_t) {
    // The edit form works directly on the applied cable's parameters, so the copy has to be taken
    // before the form opens; without SAVE it is written back at the end.
    CableBackup before{};
    capture_applied_cable(before);
    // EDIT runs inside the view form, whose count would keep the lines read-only here as well. The
    // count goes from 1 to 0 for the edit and back to 1 afterwards, so that the decrement in
    // cable_data_list() still ends at 0.
    const int view = g_cable.view_form;
    g_cable.view_form = 0;
    suspend_cable_resistance_rule(true);
    param_load(0);
    const int result = list_screen(CABLEDATATXT, CABLE_DATA_EDIT, 0, 0);
    const bool saved = (result & EDIT_APPLY) != 0;
    if (saved) {
        const int32_t r = fixed_param(CABLERESISTANCETXT), t = fixed_param(CABLETEMPERATURETXT);
        // R20 stays unset when either the resistance or the temperature is unset, so that no value
        // is calculated from a placeholder.
        int32_t r20 = CABLE_UNSET;
        // The conductor is part of the conversion because copper and aluminium change their
        // resistance with temperature at different rates.
        if (r != CABLE_UNSET && t != CABLE_UNSET) r20 = int32_t(to_20c(r, t, applied_cable_aluminium()));
        param_set_value(CABLERESISTANCE20CTXT, uint32_t(r20));
        // The type tags this one stored setup; later setups keep their own.
        const uint32_t type = param_value(SETUPTYPETXT);
        param_set_value(SETUPTYPETXT, SETUPTYPECABLETXT);
        save_setup(SAVE_ASK);
        param_set_value(SETUPTYPETXT, type);
    }
    // The rule and the view count are restored before either branch below, so that the reload and
    // the write-back run under the caller's state and not under that of the edit form.
    suspend_cable_resistance_rule(false);
    g_cable.view_form = view;
    if (saved)
        param_load(0);
    else
        write_back_applied_cable(before);
    // A saved cable also closes the view list that EDIT was started from, and cable_data_list()
    // then reports an apply to its caller.
    return saved ? APPLY_ANSWER : 0;
}

// ---- choosing standard and user cables ----------------------------------------------

int user_cable_filter() { return param_value(SETUPTYPETXT) == SETUPTYPECABLETXT; }

// The user cable directory: the slot picked, or -1.
int pick_user_cable() {
    // The answer carries the slot number in the bits below BROWSE_PICKED. The mask relies on that
    // flag being a single bit above the highest slot number.
    const int answer = browse(true, BROWSE_PICK_SLOT, user_cable_filter, USER_CABLE_COLUMNS, USERDEFCABLESTXT);
    if (!(answer & BROWSE_PICKED)) return -1;
    return answer & (BROWSE_PICKED - 1);
}

void load_user_cable(int slot) { load_slot(slot, USER_CABLE_SETTINGS, nullptr); }

// With backup in slot B: pick, apply and view until the view is left with
// APPLY (1) or the list without a choice (0, the cable and mode as before).
int choose_cable(bool user) {
    // Slot B, because section_editor() and loaded_cable_screen() keep their backups in slot A.
    save_applied_cable(CABLE_SLOT_B);
    // The mode is kept separately since a CableBackup has no field for it, and the loop sets
    // CABLE_SINGLE before the user has confirmed anything.
    const int mode = cable_mode();
    // Leaving the view without APPLY returns to the list with the picked cable still loaded. That
    // does no harm to the cable in slot B: the next pick overwrites the loaded one, and leaving
    // the list brings the backup and the old mode back.
    for (;;) {
        const int pick = user ? pick_user_cable() : standard_cable_list();
        if (pick < 0) {
            restore_applied_cable(CABLE_SLOT_B);
            set_cable_mode(mode);
            return 0;
        }
        // A row number has a meaning only in the table it was picked from, so the LOADEDTXT test
        // for apply_standard_row() must stay the same as the one in standard_cable_list().
        if (user)
            load_user_cable(pick);
        else
            apply_standard_row(param_value(TDRCABLETYPETXT) == LOADEDTXT, pick);
        set_cable_mode(CABLE_SINGLE);
        if (cable_data_list() & EDIT_APPLY) {
            // Marks the backup as used up instead of restoring it, since the new cable is to stay.
            g_cable.slots[CABLE_SLOT_B].full = false;
            return 1;
        }
    }
}

// The short variant: once, without backup; 1 when a cable was taken.
int pick_cable_once(bool user) {
    // A user cable is taken without a view. A standard cable is shown after it has been applied,
    // and the answer of that view is not looked at: whichever way it is left, the cable counts as
    // taken.
    if (user) {
        const int slot = pick_user_cable();
        if (slot < 0) return 0;
        load_user_cable(slot);
        return 1;
    }
    const int row = standard_cable_list();
    if (row < 0) return 0;
    apply_standard_row(param_value(TDRCABLETYPETXT) == LOADEDTXT, row);
    cable_data_list();
    return 1;
}

// A confirmed choice closes the parameter list that ran the action, as an apply; 0 reports that
// the cable and mode are as before.
int32_t standard_cable_action(int32_t, int32_t, int32_t) { return choose_cable(false) ? APPLY_ANSWER : 0; }
int32_t user_cable_action(int32_t, int32_t, int32_t) { return choose_cable(true) ? APPLY_ANSWER : 0; }

// The section editor as its callers run it: a table left without sections
// leaves the multi-section model.
int section_editor_from_library() {
    const int applied = section_editor();
    // Used sections stay at the front of the table, so an empty first section means an empty
    // table. This is checked whatever the editor answered: deleting all sections, saving with F1
    // and leaving with ESC gives 0, yet the multi-section mode would have nothing left to work
    // with.
    if (kept_sections()[0].length == 0 && cable_mode() == CABLE_MULTI) set_cable_mode(CABLE_SINGLE);
    return applied;
}

// The view of the cable the cable mode uses; 1 when it was applied.
int view_cable_of_mode() {
    // The loaded-cable screen is opened without APPLY here and so answers 0, which keeps the menu
    // open; the menu's own loaded-cable item passes true instead.
    switch (cable_mode()) {
    case CABLE_MULTI: return section_editor_from_library();
    case CABLE_LOADED: return loaded_cable_screen(false);
    default: return (cable_data_list() & EDIT_APPLY) ? 1 : 0;
    }
}

// ---- the CABLE LIBRARY menus --------------------------------------------------------------

int s_variant = LIBRARY_MAIN;

// Routines answer 0 to stay in the menu; in the full and short variants an
// applied cable closes the menu back to its caller.
int answer(int applied) { return applied && s_variant != LIBRARY_MAIN ? 1 : 0; }

// The heights belong to the item tables below: a summary stands 15 pixels under its item, 48 + 15
// = 63 and 97 + 15 = 112 in the full menu, 58 + 15 = 73 in the other two. Moving one of these
// items means moving its summary as well.
int summaries(TextId) {
    if (s_variant == LIBRARY_FULL) {
        draw_cable_summary(cable_mode(), 63);
        draw_cable_summary(CABLE_SINGLE, 112);
    } else {
        draw_cable_summary(cable_mode(), 73);
    }
    return 0;
}

int view_item(TextId) { return answer(view_cable_of_mode()); }

// Opens CABLE DATA whatever the cable mode is, unlike view_item(). Applying there therefore has to
// switch to the single cable, or the measurement would go on with the sections or the loaded
// cable.
int applied_cable_item(TextId) {
    const int applied = (cable_data_list() & EDIT_APPLY) ? 1 : 0;
    if (applied) set_cable_mode(CABLE_SINGLE);
    return answer(applied);
}

// The short variant can do without the backup of choose_cable() when section_editor() or
// loaded_cable_screen() opens it, because both have put the applied cable into slot A beforehand
// and restore it when they are left.
int standard_item(TextId) {
    return answer(s_variant == LIBRARY_SHORT ? pick_cable_once(false) : choose_cable(false));
}

int user_item(TextId) { return answer(s_variant == LIBRARY_SHORT ? pick_cable_once(true) : choose_cable(true)); }

int multi_section_item(TextId) { return answer(section_editor_from_library()); }

int loaded_item(TextId) { return answer(loaded_cable_screen(true)); }

// The all-zero record that closes each item table below.
constexpr MenuItem END = {0, 0, 0, nullptr, nullptr, 0, 0};

constexpr MenuItem MAIN_ITEMS[] = {
    {60, 58, APPLIEDCABLETXT, summaries, view_item, 0, 0},
    {60, 92, STANDARDCABLESTXT, summaries, standard_item, 0, 0},
    {60, -1, USERDEFCABLESTXT, summaries, user_item, 0, 0},
    {60, -1, MULTICABLETXT, summaries, multi_section_item, 0, 0},
    {60, -1, LOADEDCABLETXT, summaries, loaded_item, 0, 0},
    END,
};

// The first item follows the cable mode and the second always shows the applied cable, which is
// why summaries() draws two summaries for this menu.
constexpr MenuItem FULL_ITEMS[] = {
    {60, 48, MEASUREDCABLETXT, summaries, view_item, 0, 0},
    {60, 97, APPLIEDCABLETXT, summaries, applied_cable_item, 0, 0},
    {60, 135, STANDARDCABLESTXT, summaries, standard_item, 0, 0},
    {60, -1, USERDEFCABLESTXT, summaries, user_item, 0, 0},
    {60, -1, MULTICABLETXT, summaries, multi_section_item, 0, 0},
    {60, -1, LOADEDCABLETXT, summaries, loaded_item, 0, 0},
    END,
};

// Leaves out the multi-section and loaded-cable items, whose screens open this menu themselves to
// have a cable picked.
constexpr MenuItem SHORT_ITEMS[] = {
    {60, 58, APPLIEDCABLETXT, summaries, view_item, 0, 0},
    {60, 92, STANDARDCABLESTXT, summaries, standard_item, 0, 0},
    {60, -1, USERDEFCABLESTXT, summaries, user_item, 0, 0},
    END,
};

// Indexed by the variant, so the order has to follow LIBRARY_MAIN, LIBRARY_FULL, LIBRARY_SHORT.
const MenuRecord LIBRARY_MENUS[3] = {
    {CABLELIBRARYTXT, 0, {}, MAIN_ITEMS},
    {CABLELIBRARYTXT, 0, {}, FULL_ITEMS},
    {CABLELIBRARYTXT, 0, {}, SHORT_ITEMS},
};

}  // namespace

int cable_library(int variant) {
    // An unknown variant becomes the short one, which also keeps the index into LIBRARY_MENUS
    // within its three entries.
    if (variant < LIBRARY_MAIN || variant > LIBRARY_SHORT) variant = LIBRARY_SHORT;
    const int outer = s_variant;  // the short variant opens inside the others
    s_variant = variant;
    // Always a submenu, so that ESC leaves it even where no menu opened it.
    const bool top = g_nav.depth == 0;
    if (top) ++g_nav.depth;
    const int result = run_menu(&LIBRARY_MENUS[variant], 0);
    // Tests the value taken before the menu ran, so that only the call that raised the depth
    // lowers it again.
    if (top) --g_nav.depth;
    // Without this the outer menu would go on under the inner variant: after a short menu opened
    // from the main one, answer() would see LIBRARY_SHORT and close the main menu on the next
    // applied cable.
    s_variant = outer;
    return result;
}

// Drops the library's result and answers 0, so the menu that opened it stays open.
int cable_library_menu(TextId) {
    cable_library(LIBRARY_MAIN);
    return 0;
}

// ---- the standard cable list ----------------------------------------------------------------

int standard_cable_list() {
    // Fifteen rows of 11 pixels from y 55 end at 55 + 15 * 11 = 220, which leaves 20 pixels at the
    // foot of the screen. More rows or a larger height must still fit above the softkeys.
    constexpr int ROWS = 15, TOP_Y = 55, ROW_H = 11;
    const bool loaded = param_value(TDRCABLETYPETXT) == LOADEDTXT;
    const StandardCableRow* table = loaded ? STANDARD_LOADED_CABLES : STANDARD_CABLES;
    const int n = standard_cable_count(loaded);
    // Both count rows of the whole table: top is the first row shown, cursor the marked one. The
    // key handling keeps cursor between top and top + ROWS - 1, as the highlight is placed by
    // their difference.
    int top = 0, cursor = 0;
    for (;;) {
        clear_screen();
        set_cursor(160, 9);
        draw_text_centred(CABLELIBRARYTXT);
        set_cursor(5, 24);
        draw_text(loaded ? CABLESHEAD1LTXT : CABLESHEAD1TXT);
        set_cursor(10, 41);
        draw_text(TYPETXT);
        set_cursor(80, 41);
        draw_text(CABLEDIAMETERTXTS);  // with " [mm]" clear of INSULATION in every language
        draw_string(" [");
        draw_text(MMTXT);
        draw_string("]");
        set_cursor(200, 41);
        draw_text(INSULATIONTXT);
        for (int i = 0; i < ROWS && top + i < n; ++i) {
            const StandardCableRow& row = table[top + i];
            const int32_t y = TOP_Y + ROW_H * i;
            // One byte longer than the table's name field and filled with zeros, so a name that
            // uses the full field is still terminated.
            char name[CABLE_ROW_NAME + 1] = {};
            std::memcpy(name, row.name, CABLE_ROW_NAME);
            set_cursor(10, y);
            draw_string(name);
            set_cursor(80, y);
            draw_formatted("%4.2f", double(row.diameter));
            set_cursor(200, y);
            draw_text(TextId(row.insulation));
        }
        if (n > 0) {
            // Has to come after the rows, because it swaps the colours of what is already on the
            // screen.
            invert_area(0, TOP_Y + ROW_H * (cursor - top), SCREEN_W, ROW_H);
            if (cursor > 0) softkey_label_id(5, PGUPTXT);
            if (cursor < n - 1) softkey_label_id(6, PGDNTXT);
        }
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return -1;
        // It also keeps ENTER from returning row 0 of a table that has no rows.
        if (n == 0) continue;  // an empty table waits for ESC
        switch (key) {
        case KEY_UP: case KEY_UP_HELD: case 76:
            if (cursor > 0) {
                // At the upper edge of the page the page moves along by one row, so the marked row
                // stays visible; KEY_DOWN does the same at the lower edge.
                if (cursor == top) --top;
                --cursor;
            }
            break;
        case KEY_DOWN: case KEY_DOWN_HELD: case 77:
            if (cursor < n - 1) {
                if (cursor == top + ROWS - 1) ++top;
                ++cursor;
            }
            break;
        case KEY_F5:
            if (top > 0) {
                // Page and cursor move by the same step, so the mark keeps its place on the
                // screen. With top 10 and cursor 12 the step is 10 and they become 0 and 2; a
                // further press goes to row 0.
                const int step = top < ROWS ? top : ROWS;
                top -= step;
                cursor -= step;
            } else {
                cursor = 0;
            }
            break;
        case KEY_F6:
            // With 40 rows, top 15 and cursor 29, the page moves to 30 and the cursor to 44, which
            // is cut to 39, the last row. The next press finds 30 + 15 beyond the table and just
            // stays on the last row.
            if (top + ROWS < n) {
                top += ROWS;
                cursor += ROWS;
                if (cursor > n - 1) cursor = n - 1;
            } else {
                cursor = n - 1;
            }
            break;
        case KEY_ENTER:
            return cursor;
        default:
            break;
        }
    }
}

// ---- the section editor ------------------------------------------------------------------------

namespace {

// Used for drawing the rows, for the highlight and for placing the length field in
// section_editor(), so that the field opens on the marked row.
constexpr int32_t SECTION_ROW_Y = 105, SECTION_ROW_H = 12;

// The marker in spare[0] survives the reset; all other fields go back to their initial values.
void empty_section(CableSection& s) {
    const uint32_t marker = s.spare[0];
    s = CableSection{};
    s.spare[0] = marker;
}

// Removes section i; the following ones move up and section 10 is emptied.
void delete_section(CableSection* work, int i) {
    // Deleting index 3 of ten moves 4 to 9 down to 3 to 8 and empties 9. For the last index the
    // loop does not run and the section is just emptied. Moving the rest up keeps the used
    // sections without a gap, which the tests of the first section rely on.
    for (int j = i; j < CABLE_SECTIONS - 1; ++j) work[j] = work[j + 1];
    empty_section(work[CABLE_SECTIONS - 1]);
    work[CABLE_SECTIONS - 1].spare[0] = SECTION_MARKER;
}

void draw_material(bool aluminium) { draw_text(aluminium ? ALTXT : CUTXT); }

// softkeys: false for a stored result's table, which is only looked at.
void draw_section_editor(const CableSection* work, bool edit, int cursor, bool softkeys) {
    clear_screen();
    set_cursor(160, 12);
    draw_text_centred(MULTICABLETXT);
    draw_picture(290, 72, 33);
    draw_picture(290, 72, 48);
    const struct {
        int32_t x;
        const char* text;
    } labels[] = {{77, "S1"}, {105, "S2"}, {135, "S3"}, {215, "SN"}};
    for (const auto& l : labels) {
        set_cursor(l.x, 70);
        draw_string(l.text);
    }
    set_cursor(2, 87);
    draw_text(SECTIONTXT);
    set_cursor(50, 87);
    draw_text(LENGTHTXT);
    set_cursor(120, 87);
    draw_text(CABLETXT);
    set_cursor(260, 87);
    draw_text(OHMPROKMTXT);
    // Grey shows that the table cannot be edited at the moment. The colours are shared screen
    // state, so normal_colours() has to follow the loop or the softkey labels and later screens
    // would inherit the grey.
    if (!edit) grey_colours();
    const int32_t t = fixed_param(CABLETEMPERATURETXT);
    for (int i = 0; i < CABLE_SECTIONS; ++i) {
        const CableSection& s = work[i];
        const int32_t y = SECTION_ROW_Y + SECTION_ROW_H * i;
        set_cursor(10, y);
        draw_formatted("%2d", i + 1);
        // Length 0 marks an unused section, of which just the number is shown.
        if (s.length == 0) continue;
        set_cursor(48, y);
        draw_formatted("%5ld", long(s.length));
        set_cursor(95, y);
        draw_string("m");
        char name[CABLE_NAME_SIZE + 1] = {};
        std::memcpy(name, s.name, CABLE_NAME_SIZE);
        if (name[0]) {
            set_cursor(120, y);
            draw_string(name);
        }
        set_cursor(190, y);
        draw_char(0x84);
        draw_formatted("%4.2f ", double(float(s.diameter) * 0.01f));
        draw_material(s.material == 1);
        set_cursor(270, y);
        // Sections store the resistance at 20 degrees, and it is converted to the present cable
        // temperature only for display. The result is in tenths: 1234 appears as 123.4.
        draw_formatted("%5.1f", double(from_20c(int32_t(s.r20), t, s.material == 1) * 0.1f));
    }
    normal_colours();
    if (edit) {
        softkey_label_id(1, SAVETXT);
        if (work[cursor].length) softkey_label_id(3, DELETETXT);
        softkey_label_id(5, LENGTHBUTTXT);
        if (work[cursor].length) softkey_label_id(6, CLIBRTXT);
        const int32_t y = SECTION_ROW_Y + SECTION_ROW_H * cursor;
        // An unused row holds no more than its number, so a short bar is enough there.
        invert_area(9, y, work[cursor].length ? 300 : 100, SECTION_ROW_H);
    } else if (softkeys) {
        softkey_label_id(1, EDITCABLETXT);
        // The same condition as for F4 in section_editor(), so the label appears just when the key
        // works.
        if (work[0].length) softkey_label_id(4, APPLYTXT);
    }
}

// The table and last_section are written together, so that the index always belongs to the stored
// sections.
void keep_sections(const CableSection* work) {
    std::memcpy(g_cable.sections, work, sizeof g_cable.sections);
    g_cable.last_section = find_last_section(g_cable.sections);
}

}  // namespace

// Changes are made in a local copy. SAVE puts it into g_cable and returns to viewing, APPLY also
// selects the multi-section mode and answers 1, and ESC drops whatever was changed since the last
// SAVE.
int section_editor() {
    // Picking a cable for a section goes through the applied cable, so the applied cable is set
    // aside here and restored on both ways out.
    save_applied_cable(CABLE_SLOT_A);
    CableSection work[CABLE_SECTIONS];
    std::memcpy(work, g_cable.sections, sizeof work);
    bool edit = false;
    int cursor = 0;
    for (;;) {
        draw_section_editor(work, edit, cursor, true);
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) {
            restore_applied_cable(CABLE_SLOT_A);
            return 0;
        }
        if (!edit) {
            if (key == KEY_F1) {
                edit = true;
                cursor = 0;
            } else if (key == KEY_F4 && work[0].length) {
                set_cable_mode(CABLE_MULTI);
                keep_sections(work);
                restore_applied_cable(CABLE_SLOT_A);
                return 1;
            }
            continue;
        }
        CableSection& s = work[cursor];
        switch (key) {
        case KEY_F1:
            keep_sections(work);
            edit = false;
            break;
        case KEY_F3:
            if (s.length) delete_section(work, cursor);
            break;
        case KEY_F5: {
            const bool was_empty = s.length == 0;
            const int32_t y = SECTION_ROW_Y + SECTION_ROW_H * cursor;
            // An unused section opens the field blank by way of NO_VALUE16. The lower limit of 1
            // keeps length 0 free as the mark of an unused section.
            const int32_t v = edit_fixed(was_empty ? NO_VALUE16 : s.length, 0, 1, SECTION_MAX_LENGTH, 45, y);
            if (v == NO_VALUE16) {
                // Nothing typed empties the section; the ones after it move up
                // so that the used sections stay the first ones.
                if (!was_empty) delete_section(work, cursor);
            } else {
                s.length = v;
                // Just a new section takes over the applied cable; changing the length of an
                // existing one keeps its cable.
                if (was_empty) give_section_applied_cable(s);
            }
            break;
        }
        case KEY_F6:
            if (s.length) {
                cable_library(LIBRARY_SHORT);
                // The library leaves its pick as the applied cable, so the section is filled from
                // there.
                give_section_applied_cable(work[cursor]);
            }
            break;
        case KEY_UP: case KEY_UP_HELD:
            if (cursor > 0) --cursor;
            break;
        case KEY_DOWN: case KEY_DOWN_HELD:
            // The cursor may step onto the first unused section but not past it: with three
            // sections in use it stops at index 3. New sections are thus added directly behind the
            // used ones.
            if (cursor < CABLE_SECTIONS - 1 && work[cursor].length) ++cursor;
            break;
        default:
            break;
        }
    }
}

void show_sections(const CableSection* table) {
    if (!table) return;
    // A copy, because the names are cut to a terminated length below and the caller's table is
    // const. Nothing in g_cable is touched.
    CableSection shown[CABLE_SECTIONS];
    std::memcpy(shown, table, sizeof shown);
    for (CableSection& sec : shown) sec.name[CABLE_NAME_SIZE - 1] = 0;
    for (;;) {
        draw_section_editor(shown, false, 0, false);
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return;
    }
}

// ---- the loaded-cable screen ----------------------------------------------------------------------

namespace {

// N and RC are the present ones, or for a stored record its own.
void draw_loaded_screen(const LoadedCableRecord& work, int32_t diameter, int32_t coils, float coil_resistance,
                        bool edit, bool with_apply, bool softkeys) {
    clear_screen();
    set_cursor(160, 12);
    draw_text_centred(LOADEDCABTXT);
    draw_picture(289, 72, 50);
    draw_picture(289, 72, 85);
    for (int32_t x : {95, 143, 211}) {
        set_cursor(x, 73);
        draw_text(LDRCTXT);
    }
    const struct {
        int32_t x;
        const char* text;
    } labels[] = {{77, "S1"}, {105, "S2"}, {153, "S3"}, {221, "SN"}};
    for (const auto& l : labels) {
        set_cursor(l.x, 105);
        draw_string(l.text);
    }
    if (!edit) grey_colours();
    const TextId rows[] = {NUMOFCOILSTXT, RESOFCOILTXT, CABLETXT, CABLEDIAMETERTXT, CABLECONDUCTORTXT};
    for (int i = 0; i < 5; ++i) {
        // The rows for N and RC come out at y 140 and 155, the same positions at which
        // loaded_cable_screen() opens its entry fields.
        const int32_t y = 140 + 15 * i;
        set_cursor(175, y);
        draw_text_right(rows[i]);
        set_cursor(175, y);
        draw_string(":");
        set_cursor(185, y);
        switch (i) {
        case 0: draw_formatted("%ld", long(coils)); break;
        case 1:
            draw_formatted("%4.2f ", double(coil_resistance));
            draw_text(OMEGATXT);
            break;
        case 2: {
            char name[CABLE_NAME_SIZE + 1] = {};
            std::memcpy(name, work.name, CABLE_NAME_SIZE);
            draw_string(name);
            break;
        }
        case 3:
            draw_formatted("%4.2f ", double(float(diameter) * 0.01f));
            draw_text(MMTXT);
            break;
        // The record holds the conductor as a text id, whereas a CableSection holds 1 for
        // aluminium.
        default: draw_material(work.material == int32_t(ALTXT)); break;
        }
    }
    normal_colours();
    if (edit) {
        softkey_label_id(1, SAVETXT);
        softkey_label_id(2, LDNTXT);
        softkey_label_id(3, LDRCTXT);
        softkey_label_id(6, CLIBRTXT);
    } else if (softkeys) {
        softkey_label_id(1, EDITCABLETXT);
        if (with_apply) softkey_label_id(4, APPLYTXT);
    }
}

}  // namespace

// The cable data are edited in a copy that SAVE or APPLY stores. N and RC go into g_cable as soon
// as they are entered, so they outlast an ESC that drops the rest.
int loaded_cable_screen(bool with_apply) {
    save_applied_cable(CABLE_SLOT_A);
    LoadedCableRecord work = g_cable.loaded;
    int32_t diameter = fixed_param(CABLEDIAMETERTXT);
    bool edit = false;
    int applied = 0;
    for (bool open = true; open;) {
        draw_loaded_screen(work, diameter, g_cable.coils, g_cable.coil_resistance, edit, with_apply, true);
        switch (read_key()) {
        case KEY_ESC:
        case KEY_POWER:
            open = false;
            break;
        case KEY_F1:
            if (edit) g_cable.loaded = work;
            edit = !edit;
            break;
        case KEY_F2: {
            const int32_t n = edit_fixed(g_cable.coils, 0, 0, 99, 185, 140);
            // Written to the copy as well, so that the record stored later carries the same number
            // as g_cable.
            if (n != NO_VALUE16) g_cable.coils = work.coils = n;
            break;
        }
        case KEY_F3: {
            // The field works in hundredths: 1.00 becomes 100.5 and is cut to 100, the half
            // rounding to the nearest step. The limits 100 and 9900 stand for 1.00 and 99.00 Ohm.
            const int32_t rc = edit_fixed(int32_t(g_cable.coil_resistance * 100.0f + 0.5f), 2, 100, 9900, 185, 155);
            if (rc != NO_VALUE16) g_cable.coil_resistance = work.coil_resistance = float(rc) / 100.0f;
            break;
        }
        case KEY_F6:
            cable_library(LIBRARY_SHORT);
            fill_loaded_from_applied(work);
            // Read again, since the library may have changed the applied cable.
            diameter = fixed_param(CABLEDIAMETERTXT);
            break;
        case KEY_F4:
            if (with_apply && !edit) {
                set_cable_mode(CABLE_LOADED);
                g_cable.loaded = work;
                applied = 1;
                open = false;
            }
            break;
        default:
            break;
        }
    }
    // All ways out pass here, ESC included, so the applied cable is restored and N and RC are
    // handed over whether or not the screen was applied.
    restore_applied_cable(CABLE_SLOT_A);
    g_cable.handed_coils = g_cable.coils;
    g_cable.handed_coil_resistance = g_cable.coil_resistance;
    return applied;
}

// Takes N, RC and the diameter from the record itself and not from g_cable or the parameters, so a
// stored result shows the values it was saved with.
void show_loaded_cable(const LoadedCableRecord& record) {
    LoadedCableRecord shown = record;
    shown.name[CABLE_NAME_SIZE - 1] = 0;
    for (;;) {
        draw_loaded_screen(shown, shown.diameter, shown.coils, shown.coil_resistance, false, false, false);
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return;
    }
}

// ---- wiring ----------------------------------------------------------------------------------------

void cable_register_actions() {
    // EDITCABLETXT is a line of CABLE_DATA_VIEW, so edit_cable() runs inside cable_data_list()
    // while the view form is counted as open.
    set_param_action(EDITCABLETXT, edit_cable);
    set_param_action(STDCABLETXT, standard_cable_action);
    set_param_action(USERCABLETXT, user_cable_action);
}

}  // namespace vx
