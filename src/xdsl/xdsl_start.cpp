// The automatic test start screen, its parameter pages and the measuring
// time estimate.
#include <cstdio>
#include <initializer_list>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "host/readback.h"
#include "menu/navigator.h"
#include "params/editors.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"
#include "text/dialogs.h"
#include "text/markup.h"
#include "xdsl/xdsl_module.h"
#include "xdsl/xdsl_sequence.h"
#include "xdsl/xdsl_system.h"

namespace vx {

namespace {

// Links a sub-test's on/off parameter and its screen label to its index in the time tables. A row
// with sw 0 ends a list, and loops test for that instead of counting.
struct TestRow {
    TextId sw, label;
    XdslSubtest subtest;
};

constexpr TestRow MASTER_LIST[] = {
    {LOSSTXT, LOSSSTXT, ST_LOSS},           {NOISETXT, WBNOISETXT, ST_NOISE},
    {RETURNLOSSTXT, RETLOSSSTXT, ST_RETURNLOSS}, {IMPEDANCETXT, IMPEDANCETXT, ST_IMPEDANCE},
    {BALANCETXT, BALANCESTXT, ST_BALANCE},  {FEXTTXT, FEXTTXT, ST_FEXT},
    {NEXTTXT, NEXTTXT, ST_NEXT},            {0, 0, ST_COUNT},
};
// Same order as the master list but without FEXT, so a cursor position valid there can lie past
// the last row here.
constexpr TestRow SINGLE_LIST[] = {
    {LOSSTXT, LOSSSTXT, ST_LOSS},           {NOISETXT, WBNOISETXT, ST_NOISE},
    {RETURNLOSSTXT, RETLOSSSTXT, ST_RETURNLOSS}, {IMPEDANCETXT, IMPEDANCETXT, ST_IMPEDANCE},
    {BALANCETXT, BALANCESTXT, ST_BALANCE},  {NEXTTXT, NEXTTXT, ST_NEXT},
    {0, 0, ST_COUNT},
};
// These are written by hand, not derived from the arrays, so adding or removing a row means
// changing them too. Master: seven sub-tests plus the terminator make 8.
constexpr int MASTER_LENGTH = 8, SINGLE_LENGTH = 7;  // with the terminating row

// The VF systems' start list and the members of their parameter list.
constexpr uint32_t VF_TEST_MEMBERS[] = {CIRCUITTXT, LOSSTXT, NOISETXT, TOTALDISTORTIONTXT, GROUPDELAYTXT,
                                        PHASEJITTERTXT, EVENTSTXT, RETURNLOSSTXT, IMPEDANCETXT, BALANCETXT,
                                        NEXTTXT, FEXTTXT, SLAVEPHONENUMBERTXT, PARAMETERSTXT, MEASSTARTTXT, 0};

// Default sub-test times (0.01 s) of systems without a profile record.
constexpr uint16_t DEFAULT_TIMES[ST_COUNT] = {2500, 2000, 1500, 1500, 1500, 2500, 2500, 1000};
// Returned for ESELTXT whatever sub-tests are switched on. 33000 hundredths are 330 s, shown as
// 05:30.
constexpr int32_t ESEL_TIME = 33000;
constexpr int32_t VF_SUBTEST_TIME = 2000;

struct StartState {
    // Indexes the rows of test_list(). Since the mode may have changed between openings,
    // start_screen() checks it against the current list before use.
    int cursor;  // kept from one opening to the next
};
StartState s_start;

// Optional hooks: while either is null, its step is skipped.
DmmBlock s_dmm_block = nullptr;
TemplateReferenceSink s_reference_sink = nullptr;

bool single_end() { return param_value(MEASMODETXT) == AUTOMATICTEST1TXT; }
const TestRow* test_list() { return single_end() ? SINGLE_LIST : MASTER_LIST; }
// Rows the cursor may stand on, without the terminator: 6 single-ended, 7 otherwise.
int test_rows() { return (single_end() ? SINGLE_LENGTH : MASTER_LENGTH) - 1; }

bool on(TextId sw) { return param_value(sw) != 0; }
void set_switch(TextId sw, bool v) { param_set_value(sw, v ? 1 : 0); }

// The estimated measuring time, in 0.01 s.
int32_t measuring_time() {
    TextId e = param_value(EVALUATIONTXT);
    if (e == ESELTXT) return ESEL_TIME;
    const XdslProfile* p = xdsl_profile(e);
    const uint16_t* times = p ? p->times : DEFAULT_TIMES;
    int32_t t = 0;
    for (const TestRow* r = test_list(); r->sw; ++r)
        if (on(r->sw)) t += times[r->subtest];
    // The voice-frequency circuits' own sub-tests.
    if (xdsl_vf(e))
        for (TextId sw : {TOTALDISTORTIONTXT, GROUPDELAYTXT, PHASEJITTERTXT, EVENTSTXT})
            if (on(sw) && param_access_of(sw) != ACCESS_HIDDEN) t += VF_SUBTEST_TIME;
    // The multimeter tests are not a list row, so their time is added separately, and only in
    // single-ended mode.
    if (single_end() && on(DMMTESTSTXT)) t += times[ST_DMM];
    return t;
}

int32_t measuring_time_source() { return measuring_time(); }

enum Program { FREE, SHORT, LONG };

// Derives the program from the switches instead of storing it, so the name on screen follows each
// single toggle. SHORT needs LOSS and NOISE on and the rest of the list off. LONG needs every row
// on, except that NEXT must be off when not single-ended. Anything else, including no sub-test at
// all, is FREE.
Program program() {
    bool shrt = true, lng = true;
    for (const TestRow* r = test_list(); r->sw; ++r) {
        bool want_short = r->sw == LOSSTXT || r->sw == NOISETXT;
        bool want_long = single_end() || r->sw != NEXTTXT;
        if (on(r->sw) != want_short) shrt = false;
        if (on(r->sw) != want_long) lng = false;
    }
    return shrt ? SHORT : lng ? LONG : FREE;
}

// Sets the same patterns that program() recognises, so the two must change together. Any value
// other than SHORT is treated as LONG; there is no pattern for FREE.
void set_program(Program p) {
    for (const TestRow* r = test_list(); r->sw; ++r) {
        bool v = p == SHORT ? (r->sw == LOSSTXT || r->sw == NOISETXT) : (single_end() || r->sw != NEXTTXT);
        set_switch(r->sw, v);
    }
    // Called once after the whole pattern is set, so the dependent parameters are worked out from
    // the final switches and not from a half-changed list.
    dependency_update();
}

bool dsl_system() {
    TextId e = param_value(EVALUATIONTXT);
    return xdsl_adsl(e) || xdsl_vdsl(e);
}

// Redraws the whole screen from the current parameter values and changes none of them, so the key
// loop can call it after every key. The highlighted row appears only in edit mode.
void draw_start(bool edit) {
    clear_screen();
    set_cursor(160, 11);
    draw_text_centred(TextId(param_value(MEASMODETXT)));
    set_cursor(80, 35);
    draw_text(SYSTEM2TXT);
    draw_string(" ");
    draw_text(TextId(param_value(EVALUATIONTXT)));

    softkey_label_id(1, FREETXT);
    softkey_label_id(2, SHORTTXV);
    softkey_label_id(3, LONGTXT);
    // F4 has two meanings. The key handler in start_screen() makes the same NEXT/FEXT test, and
    // the two must agree or the label would not match what the key does.
    if (on(NEXTTXT) || on(FEXTTXT)) {
        softkey_label_id(4, XTALKTXT);
        set_cursor(80, 210);
        draw_text(XTALKTXT);
        draw_string(": ");
        draw_text(on(XTALKHIRESTXT) ? HIRESTXT : NORMALTXT);
    } else {
        softkey_label_id(4, AMODETXT);
        set_cursor(60, 210);
        draw_text(AMODETXT);
        draw_string(": ");
        draw_text(TextId(param_value(AMODETXT)));
    }
    if (dsl_system()) {
        if (single_end())
            softkey_label(5, "VORNAX");
        else
            softkey_label_id(5, MASTERTXT);
    }
    softkey_label_id(6, PARAMTXT);

    set_cursor(80, 47);
    draw_text(PROGRAM2TXT);
    draw_string(" ");
    TextId e = param_value(EVALUATIONTXT);
    if (!xdsl_sysindep(e) && !xdsl_userdef(e)) {
        draw_text(STANDARDTXT);
        draw_string(" ");
    }
    Program p = program();
    draw_text(p == SHORT ? SHORTTXV : p == LONG ? LONGTXT : FREETXT);

    set_cursor(255, 140);
    draw_text_centred(MEASURINGTIME2TXT);
    if (!single_end()) {
        set_cursor(255, 95);
        draw_text_centred(SLAVETEST1TXT);
    }
    int h = font_height();
    int i = 0;
    for (const TestRow* r = test_list(); r->sw; ++r, ++i) {
        // Rows are 12 pixels apart: the first at 85, the seventh at 85 + 72 = 157, above the
        // status texts at 178 and 198.
        int y = 85 + 12 * i;
        set_cursor(80, y);
        draw_text(r->label);
        frame(163, y + 1, h - 2, h - 2, C_BLACK);
        // The filled square sits two pixels inside the frame on each side, so a switched-on box
        // still shows its outline.
        if (on(r->sw)) fill_rect(165, y + 3, h - 6, h - 6, C_BLACK);
        if (edit && i == s_start.cursor) invert_area(161, y, 15, h);
    }
    if (dsl_system()) {
        set_cursor(210, 198);
        draw_text(single_end() ? DEVICEATTXT : MASTERATTXT);
        fill_rect(210, 210, 90, 12, C_BACKGROUND);
        set_cursor(210, 210);
        draw_text(TextId(param_value(MASTERATTXT)));
    }
    // Whole seconds, with any fraction dropped: 12550 hundredths become 125 s and show as 02:05.
    int32_t t = measuring_time() / 100;
    set_cursor(240, 155);
    draw_formatted("%02ld:%02ld", long(t / 60), long(t % 60));
}

// The far unit's state: in this system it always answers READY.
int remote_state() { return 3; }

void show_remote_state() {
    // The field is cleared first because it is redrawn while waiting for a key, and a shorter text
    // would leave parts of a longer one standing.
    fill_rect(190, 110, 129, 12, C_BACKGROUND);
    set_cursor(255, 110);
    int s = remote_state();
    draw_text_centred(s == 2 ? SLAVETEST2TXT : s == 3 ? READYTXT : NOTREADYTXT);
}

// The user-defined system of the same family. A system outside the three families comes back
// unchanged.
TextId userdef_of_class(TextId e) {
    if (xdsl_adsl(e)) return USERDEFADSLTXT;
    if (xdsl_vdsl(e)) return USERDEFVDSLTXT;
    if (xdsl_hdsl(e)) return USERDEFHDSLTXT;
    return e;
}

// A sub-test the sequence would run: switched on and offered.
bool any_subtest() {
    for (const TestRow* r = test_list(); r->sw; ++r)
        if (on(r->sw) && param_access_of(r->sw) != ACCESS_HIDDEN) return true;
    return false;
}

// The prompt line's refusal of a test without sub-tests: "TEST PROGRAM: NONE".
void draw_no_subtest() {
    // The line is made of three pieces, so their widths are added up to centre it as a whole
    // around x = 160.
    const int w = text_width(AUTOMTESTPROGTXT) + string_width(": ") + text_width(NONETXT);
    set_cursor(160 - w / 2, 178);
    draw_text(AUTOMTESTPROGTXT);
    draw_string(": ");
    draw_text(NONETXT);
}

// Every path returns 0, and the caller ignores it: refused, broken off or finished, the key loop
// goes on and redraws the start screen.
int start_test() {
    if (!single_end() && remote_state() != 3) {
        set_cursor(160, 178);
        draw_text_centred(WAITUNTILSLAVETXT);
        idle();
        delay(2000);
        return 0;
    }
    // The multimeter block runs only while DMM TESTS is editable; otherwise it counts as done.
    const bool block = param_access_of(DMMTESTSTXT) == ACCESS_EDITABLE && s_dmm_block;
    // The block runs before anything of the sequence is set up, so a nonzero result drops the
    // start with the screen and parameters not yet touched here.
    if (block && s_dmm_block() != 0) return 0;
    // Must come before the measurement screen runs, because the sequence uses it to decide whether
    // the multimeter packet is stored first.
    xdsl_dmm_block_ran(block);
    fill_rect(190, 140, 129, 12, C_BACKGROUND);
    set_cursor(255, 140);
    draw_text_centred(TIMELEFT2TXT);
    param_load(0);
    if (param_value(MEASMODETXT) != AUTOMATICTESTTXT) param_set_value(SETUPFLAGTXT, 0);
    run_measurement_screen(1);
    return 0;
}

}  // namespace

int32_t xdsl_measuring_time() { return measuring_time(); }

void set_dmm_block(DmmBlock block) { s_dmm_block = block; }
void set_template_reference_sink(TemplateReferenceSink sink) { s_reference_sink = sink; }
// Resets the cursor only; the registered block and sink stay in place.
void xdsl_start_program_reset() { s_start = StartState{}; }
void xdsl_start_register() { set_auto_test_time_source(measuring_time_source); }

namespace {

// Sorts out the special openings first, each with its own return: template hand-over, unsuitable
// single-ended systems, voice-frequency lists and parameter editing. Only what is left reaches the
// key loop.
int start_screen() {
    readback_cover(60, 81, 200, 50);  // the message box stands over the screen left
    fill_rect(60, 81, 200, 50, C_BACKGROUND);
    frame(65, 86, 190, 40, C_BLACK);
    set_cursor(160, 100);
    draw_text_centred(PLEASEWAIT1TXT);
    idle();
    param_load(0);

    // Mode 2 shows no test screen: it passes the downstream template to the sink, moves on to mode
    // 3 and returns 5. The mode advances even when there is no sink or no template data.
    if (g_nav.param_set_mode == 2) {
        const ParamRecord* t = param_record(DOWNSTREAMTXPSDTEMPLATETXT);
        if (s_reference_sink && t && t->data) s_reference_sink(static_cast<const int16_t*>(t->data), int(t->max));
        g_nav.param_set_mode = 3;
        return 5;
    }
    TextId e = param_value(EVALUATIONTXT);
    if (single_end()) {
        if (e == USERDEFVFSYSTXT || e == USERDEFSYSINDEPTXT) {
            show_information(AUTOMATICTEST1TXT, BADSETUPTXT);
            return 0;
        }
        // Switched on again at each single-ended opening, so an earlier "off" does not last.
        set_switch(DMMTESTSTXT, true);
        dependency_update();
    }
    if (xdsl_vf(e)) {
        if (g_nav.param_set_mode == 0) {
            list_screen(AUTOMATICTESTTXT, VF_TEST_MEMBERS, 0, AUTOMENUHELP);
        } else {
            param_set_value(EVALUATIONTXT, USERDEFVFSYSTXT);
            param_set_value(SETUPTYPETXT, SETUPTYPESETUPTXT);
            dependency_update();
            const ParamRecord* g = param_record(PARAMETERSTXT);
            if (g && g->list) list_screen(PARAMETERSTXT, g->list, 0, 0);
        }
        return 0;
    }
    // Editing works on a user-defined system, so a standard one is first replaced by its family's
    // user-defined counterpart. The page is chosen from the value read back after that.
    if (g_nav.param_set_mode == 1) {
        if (!xdsl_userdef(e)) {
            param_set_value(EVALUATIONTXT, userdef_of_class(e));
            dependency_update();
        }
        xdsl_parameter_pages(param_value(EVALUATIONTXT) == USERDEFSYSINDEPTXT ? 2 : 1, true);
        return 0;
    }

    bool edit = false, refused = false;
    // Example: the cursor was left on row 6 of the seven-row list and the mode is now single-ended
    // with 6 rows. Row 6 would be the terminator, so it returns to 0.
    if (s_start.cursor >= test_rows()) s_start.cursor = 0;
    for (;;) {
        draw_start(edit);
        // The message must be drawn after draw_start(), which clears the screen. Resetting the
        // flag at once makes it vanish with the redraw after the next key.
        if (refused) draw_no_subtest();  // until the next key
        refused = false;
        int key = KEY_NONE;
        if (!single_end()) {
            while (!idle()) show_remote_state();
            // Drawn once more after the wait, since the loop body does not run at all if idle()
            // reports something straight away, and the field would stay empty.
            show_remote_state();
        }
        key = read_key();
        int rows = test_rows();
        switch (key) {
            case KEY_HELP: show_information(0, single_end() ? AUTOSENDHLP2 : TESTSEQHLP2); break;
            case KEY_UP:
            case KEY_UP_HELD:
                // Wraps round: up from row 0 goes to the last row, and down from the last row goes
                // to 0.
                if (edit) s_start.cursor = s_start.cursor == 0 ? rows - 1 : s_start.cursor - 1;
                break;
            case KEY_DOWN:
            case KEY_DOWN_HELD:
                if (edit) s_start.cursor = s_start.cursor >= rows - 1 ? 0 : s_start.cursor + 1;
                break;
            case KEY_ENTER:
                // Outside edit mode no row is highlighted, so ENTER changes nothing.
                if (edit) {
                    TextId sw = test_list()[s_start.cursor].sw;
                    set_switch(sw, !on(sw));
                    dependency_update();
                }
                break;
            case KEY_F1: edit = !edit; break;
            case KEY_F2:
                set_program(SHORT);
                edit = false;
                break;
            case KEY_F3:
                set_program(LONG);
                edit = false;
                break;
            case KEY_F4:
                if (on(NEXTTXT) || on(FEXTTXT))
                    set_switch(XTALKHIRESTXT, !on(XTALKHIRESTXT));
                else
                    param_set_value(AMODETXT, param_value(AMODETXT) == AMODE2TXT ? AMODE1TXT : AMODE2TXT);
                dependency_update();
                break;
            case KEY_F5:
                if (dsl_system()) {
                    TextId v = param_value(MASTERATTXT) == REMOTEENDTXT ? CENTRALENDTXT : REMOTEENDTXT;
                    param_set_value(single_end() ? DEVICEATTXT : MASTERATTXT, v);
                    param_load(0);
                }
                break;
            case KEY_F6: xdsl_parameter_pages(0, false); break;
            case KEY_START:
                if (any_subtest())
                    start_test();
                else
                    refused = true;
                break;
            case KEY_ESC:
            case KEY_POWER: return 0;
            default: break;
        }
    }
}

}  // namespace

// The system lists run in the small font; the screens behind them in the normal one.
int xdsl_start_screen(TextId) {
    // The font is saved and restored here, around start_screen(), so that each of its many returns
    // leaves the caller's font as it was.
    int font = current_font();
    select_font(2);
    int r = start_screen();
    select_font(font);
    return r;
}

}  // namespace vx
