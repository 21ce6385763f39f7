// The parameter editors and the list screen, driven through the headless host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/keys.h"
#include "headless/headless.h"
#include "headless/png.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "params/editors.h"
#include "params/params.h"
#include "text/language.h"

using namespace vx;

namespace {

// Drives the parameter screens as a user would. Each test hands open() a function that calls one
// screen; open() makes it the firmware of a headless host, loads the parameter table, lets the
// test change records and then powers on. From there scripted keys go in, and the test looks at
// visible text runs, pixels, parameter values and the code the screen returned. The parameter
// table is state shared between test and firmware, so changes made in prepare decide what the
// screen first draws, and edits made by key can be read back straight from the records.
struct Screens : ::testing::Test {
    std::unique_ptr<HeadlessHost> h;
    // Kept as a member because the firmware lambda calls it again on each boot, not just once: the
    // factory defaults test counts two calls from one open().
    std::function<int()> screen;
    // Stays -1 until a screen has returned. open() resets neither this nor returned, so a test
    // that opens several screens and checks returned clears that flag itself.
    int result = -1;
    bool returned = false;

    // Starts a program, loads the table, lets prepare change it, then runs
    // the screen at power-on.
    void open(std::function<int()> f, std::function<void()> prepare = {}) {
        screen = std::move(f);
        HeadlessOptions o;
        o.firmware = [this] {
            display_start();
            result = screen();
            returned = true;
            for (;;) {  // the screen stays visible until ESC or POWER
                const int key = read_key();
                if (key == KEY_ESC || key == KEY_POWER) break;
            }
        };
        h = std::make_unique<HeadlessHost>(o);
        h->start();
        param_load(0);
        // Must come after the load, which fills the records, and before POWER, since the screen
        // draws from the table as soon as the firmware starts.
        if (prepare) prepare();
        h->keys("POWER wait=200");
    }
    void keys(const std::string& script) {
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after a bad key script still run.
        ASSERT_TRUE(h->keys(script, &error)) << error;
    }
    // The visible run at (x, y), "" when none starts there.
    std::string run_at(int x, int y, bool* inverted = nullptr) const {
        for (const TextRun& r : h->text())
            if (r.x == x && r.y == y) {
                // Written only when a run is found. On a miss the caller's variable keeps its
                // earlier value, so a test that reuses one flag depends on the run being there.
                if (inverted) *inverted = r.inverted;
                return r.text;
            }
        return "";
    }
    // Looks only at runs that start in the label column, so an inverted value or softkey does not
    // count as a list cursor.
    bool any_inverted_label() const {
        for (const TextRun& r : h->text())
            if (r.x == LIST_LABEL_X && r.inverted) return true;
        return false;
    }
    // Counts rows on the screen, not members of the list: once a list has scrolled by one, row(16)
    // holds member 17.
    static int row(int n) { return LIST_TOP + LIST_ROW_H * n; }
    void screenshot(const char* name) const {
        // Pictures are written only when the environment variable names a directory; otherwise
        // this does nothing, and no check depends on it.
        if (const char* dir = std::getenv("VORNAX_SHOTS")) {
            std::vector<uint32_t> px = display_rgb();
            write_png(std::string(dir) + "/" + name + ".png", px.data(), LCD_W, LCD_H, 2);
        }
    }
};

// Reads the member list from the record when called, so it has to run after the table is loaded.
// As the firmware's screen function it does.
int general_settings() { return list_screen(GENSETTINGSTXT, param_record(GENSETTINGSTXT)->list, 0, 0); }

TEST_F(Screens, GeneralSettingsListShowsLabelsValuesAndTheCursor) {
    open(general_settings, [] { std::strcpy(static_cast<char*>(param_record(OPERATORNAMETXT)->data), "ANNA"); });
    screenshot("general_settings");
    // The title is centred: its x is the middle of the 320-pixel screen less half the text's
    // width.
    EXPECT_EQ(run_at(160 - text_width(GENSETTINGSTXT) / 2, 9), "GENERAL SETTINGS");
    bool inv = false;
    EXPECT_EQ(run_at(LIST_LABEL_X, row(0), &inv), "OPERATOR'S NAME");
    EXPECT_TRUE(inv);
    EXPECT_EQ(run_at(LIST_VALUE_X, row(0)), "ANNA");
    EXPECT_EQ(run_at(LIST_VALUE_X, row(2)), "15 min");
    EXPECT_EQ(run_at(LIST_VALUE_X, row(3)), "5 min");
    EXPECT_EQ(run_at(LIST_VALUE_X, row(4)), "[*]");
    EXPECT_EQ(run_at(LIST_VALUE_X, row(8)), "ENGLISH");
    EXPECT_EQ(run_at(LIST_LABEL_X, row(9)), "LOAD FACTORY DEFAULTS");

    keys("DOWN DOWN");
    run_at(LIST_LABEL_X, row(0), &inv);
    EXPECT_FALSE(inv);
    run_at(LIST_LABEL_X, row(2), &inv);
    EXPECT_TRUE(inv);
    // On a row with a list of options, RIGHT steps to the next one without opening a pop-up, here
    // from 15 to 60 min.
    keys("RIGHT");
    EXPECT_EQ(param_value(POWEROFFTIMETXT), POWERTIME60MINTXT);
    EXPECT_EQ(run_at(LIST_VALUE_X, row(2)), "60 min");
    keys("RIGHT");  // the last option: nothing happens
    EXPECT_EQ(param_value(POWEROFFTIMETXT), POWERTIME60MINTXT);
    keys("LEFT LEFT LEFT LEFT");
    EXPECT_EQ(param_value(POWEROFFTIMETXT), POWERTIMEOFFTXT);
    EXPECT_EQ(run_at(LIST_VALUE_X, row(2)), "OFF");
    keys("DOWN DOWN ENTER");  // KEY BEEP
    EXPECT_EQ(param_value(KEYBEEPTXT), 0u);
    EXPECT_EQ(run_at(LIST_VALUE_X, row(4)), "[ ]");
    keys("ESC");
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, EDIT_CHANGED);  // each redraw clears the redraw bit
}

TEST_F(Screens, ChoicePopUpChangesTheLanguageOfTheList) {
    open(general_settings);
    // Eight steps take the cursor from row 0 to row 8. The pop-up opens over the value column with
    // its first option on that same row, so rows 9 and 10 of that column now show options, not
    // list values.
    keys("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER");  // LANGUAGE
    bool inv = false;
    EXPECT_EQ(run_at(LIST_VALUE_X, row(8), &inv), "ENGLISH");
    EXPECT_TRUE(inv);  // the pop-up's cursor on the current option
    EXPECT_EQ(run_at(LIST_VALUE_X, row(9)), "RUSSIAN");
    EXPECT_EQ(run_at(LIST_VALUE_X, row(10)), "GERMAN");
    keys("DOWN DOWN DOWN ENTER");  // stops at the last option
    EXPECT_EQ(param_value(LANGUAGETXT), GERMANTXT);
    EXPECT_EQ(run_at(LIST_VALUE_X, row(8)), std::string(text_ptr(GERMANTXT)));
    // ESC closes only the pop-up. The list below it is still running, which is why returned must
    // be false.
    keys("ENTER ESC");  // the pop-up left with ESC: no change
    EXPECT_EQ(param_value(LANGUAGETXT), GERMANTXT);
    EXPECT_FALSE(returned);
}

TEST_F(Screens, FactoryDefaultsFromTheListRestoreEveryValueAndBootAgain) {
    int opened = 0;
    open([&opened] {
        ++opened;
        return general_settings();
    },
         [] {
             std::strcpy(static_cast<char*>(param_record(OPERATORNAMETXT)->data), "ANNA");
             param_set_value(LANGUAGETXT, GERMANTXT);
             param_set_value(TDRRANGETXT, M16TXT);
         });
    EXPECT_EQ(opened, 1);
    // Nine steps from row 0 reach row 9, LOAD FACTORY DEFAULTS.
    for (int i = 0; i < 9; ++i) keys("DOWN");
    keys("ENTER wait=300");
    // The message is expected in German, the language set by prepare, although the language has
    // gone back to English by the time the unit has booted again.
    EXPECT_TRUE(h->shows(text_ptr_in(DEFAULTSETTINGSTXT, LANG_DE)));
    keys("wait=1500");
    EXPECT_EQ(opened, 2);  // booted again without the power key
    EXPECT_EQ(power_state(), POWER_RUNNING);
    EXPECT_STREQ(static_cast<char*>(param_record(OPERATORNAMETXT)->data), "");
    EXPECT_EQ(param_value(LANGUAGETXT), ENGLISHTXT);
    EXPECT_EQ(param_value(TDRRANGETXT), M3200TXT);
    EXPECT_TRUE(h->shows("GENERAL SETTINGS"));
}

TEST_F(Screens, PowerUnwindsAnOpenPopUpAndItsList) {
    open(general_settings);
    keys("DOWN DOWN ENTER");
    EXPECT_FALSE(returned);
    // returned is set only after the pop-up and then the list have both come back, so one POWER
    // key has to end both nested screens. The result carries no edit bits.
    keys("POWER wait=500");
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(power_state(), POWER_OFF);
}

TEST_F(Screens, ListOfButtonsOnlyAnswersItsSoftkeys) {
    // The list ends with a 0. Softkeys go to the button members in order: the empty placeholder
    // takes F1, OK takes F2 and CANCEL takes F3. The array is static so that the lambda can use it
    // without a capture and it outlives the call that opens the screen.
    static const uint32_t members[] = {MEASSTARTTIMETXT, MEASDURATIONTXT, EMPTYFTXT, OKTXT, CANCELTXT, 0};
    for (const char* key : {"F2", "F3"}) {
        SCOPED_TRACE(key);
        open([] { return list_screen(PARAMETERSTXT, members, 0, 0); });
        EXPECT_EQ(run_at(LIST_LABEL_X, row(0)), "START TIME");
        EXPECT_EQ(run_at(LIST_LABEL_X, row(1)), "DURATION");
        // Neither value row can be chosen and the buttons are not rows, so there is no cursor to
        // draw or move, and ENTER has nothing to act on.
        EXPECT_FALSE(any_inverted_label());
        keys("DOWN ENTER RIGHT UP");
        EXPECT_FALSE(any_inverted_label());
        EXPECT_FALSE(returned);
        keys("F1");  // the placeholder's softkey does nothing
        EXPECT_FALSE(returned);
        keys(key);
        EXPECT_TRUE(returned);
        EXPECT_EQ(result, std::string(key) == "F2" ? EDIT_APPLY : 0);  // OK: 4097 - 1; CANCEL: 1 - 1
        h->stop();
        // Cleared by hand for the next key, or the checks that the screen is still open would see
        // the first round's true.
        returned = false;
    }
}

TEST_F(Screens, DecimalUnitTogglesToHexadecimalAndBack) {
    open(
        [] {
            static const uint32_t members[] = {SERVICEFUNCTIONTXT, 0};
            return list_screen(SERVICEMENUTXT, members, 0, 0);
        },
        [] {
            // The record's link names its unit. With DEC or HEX there, the arrows switch the
            // number base instead of stepping the value: 255 is shown as FF but stays 255.
            param_record(SERVICEFUNCTIONTXT)->link = DECTXT;
            param_set_value(SERVICEFUNCTIONTXT, 255);
        });
    EXPECT_EQ(run_at(LIST_VALUE_X, row(0)), "255");
    keys("RIGHT");
    EXPECT_EQ(run_at(LIST_VALUE_X, row(0)), "FF");
    EXPECT_TRUE(h->shows("HEX"));
    EXPECT_EQ(param_value(SERVICEFUNCTIONTXT), 255u);
    keys("RIGHT");
    EXPECT_EQ(run_at(LIST_VALUE_X, row(0)), "255");
    EXPECT_TRUE(h->shows("DEC"));
    keys("LEFT");
    EXPECT_EQ(param_value(SERVICEFUNCTIONTXT), 255u);
    keys("ENTER 1 2 3 ENTER");  // typed after the shown digits: 255123, clamped
    EXPECT_EQ(param_value(SERVICEFUNCTIONTXT), 65535u);
}

TEST_F(Screens, TheNoValueMarkerIsRefusedWithoutOffAllowed) {
    static const uint32_t members[] = {CABLEDIAMETERTXT, CABLELENGTHTXT, 0};
    open([] { return list_screen(CABLEDATATXT, members, 0, 0); });
    EXPECT_EQ(run_at(LIST_VALUE_X, row(0)), " 0.40");
    keys("ENTER ENTER");  // nothing typed: the field answers the no-value marker
    // The value is stored in hundredths: 40 is shown as 0.40, and typing 1 2 5 below stores 125.
    // An empty field is refused here, so the old 40 stays.
    EXPECT_EQ(fixed_value(*param_record(CABLEDIAMETERTXT)), 40);
    EXPECT_EQ(run_at(LIST_VALUE_X, row(0)), " 0.40");
    keys("ENTER 1 2 5 ENTER");
    EXPECT_EQ(fixed_value(*param_record(CABLEDIAMETERTXT)), 125);
    keys("DOWN ENTER ENTER");
    // This record does accept the marker, so the same two ENTER keys that left the diameter alone
    // replace the length with FIXED_OFF.
    EXPECT_EQ(param_value(CABLELENGTHTXT), FIXED_OFF);
    EXPECT_EQ(run_at(LIST_VALUE_X, row(1)), "");  // shown empty
}

TEST_F(Screens, PopUpOfManyOptionsIsMovedUpButNeverAbove35) {
    static uint32_t options[31];
    // Sixteen consecutive text ids are repeated to get 30 options. The 31st element stays 0 and
    // ends the list.
    for (int i = 0; i < 30; ++i) options[i] = VFRANGE300KTXT + uint32_t(i % 16);
    struct Case {
        int y, options, top;
    };
    // A pop-up that would run past the bottom is moved up just far enough. The tops agree with
    // rows 11 pixels high: 167 + 5 * 11 and 35 + 17 * 11 both give 222. Five rows from 211 would
    // end at 266, so they move up by 44, while two rows from 200 end exactly at 222 and stay.
    const Case cases[] = {{200, 30, 35}, {211, 5, 167}, {100, 5, 100}, {50, 17, 35}, {200, 2, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        SCOPED_TRACE(c.options);
        static const uint32_t* list;
        static int y;
        // The record keeps a pointer to this array while the screen runs, so it must outlive the
        // lambdas.
        static uint32_t opts[31];
        // Clears what a longer case left behind. Without it, the 5 options that follow the 30
        // would have no 0 after them.
        std::memset(opts, 0, sizeof opts);
        for (int i = 0; i < c.options; ++i) opts[i] = options[i];
        list = opts;
        y = c.y;
        open([] { return option_list(param_find(VFRANGETXT), 100, y); },
             [] { param_record(VFRANGETXT)->list = list; });
        // Longer lists show only LIST_ROWS rows at once, so the frame's bottom follows the visible
        // rows and not the number of options.
        const int rows = c.options < LIST_ROWS ? c.options : LIST_ROWS;
        EXPECT_EQ(h->pixel(98, c.top - 2), C_BLACK);                          // the frame's top
        EXPECT_EQ(h->pixel(98, c.top + LIST_ROW_H * rows + 1), C_BLACK);      // and bottom
        // Background just above the frame shows that the pop-up starts exactly at the expected top
        // and no higher.
        EXPECT_EQ(h->pixel(98, c.top - 3), C_BACKGROUND);
        EXPECT_EQ(run_at(100, c.top), "0.3 MHz");
        keys("ESC");
        EXPECT_EQ(result, EDIT_REDRAW);
        h->stop();
    }
}

TEST_F(Screens, PopUpScrollsAndKeepsItsCursorOnScreen) {
    open([] { return option_list(param_find(VFDURATIONTXT), 170, 35); },
         [] { param_set_value(VFDURATIONTXT, HOUR72TXT); });  // the last of 24 options
    // Seventeen rows are visible, so the last one has index 16. With option 24 there, the top row
    // shows option 24 - 16 = 8.
    const int last = 35 + LIST_ROW_H * 16;
    bool inv = false;
    EXPECT_EQ(run_at(170, last, &inv), "72 hour");  // scrolled so that it is the last row
    EXPECT_TRUE(inv);
    EXPECT_EQ(run_at(170, 35), std::string(text_ptr(MIN4TXT)));  // option 8 of 24 on top
    // From option 24, 17 steps up reach option 7, one above the window's old top. The window
    // scrolls by just that one, so it now shows options 7 to 23, with 48 hours last.
    for (int i = 0; i < 17; ++i) keys("UP");
    EXPECT_EQ(run_at(170, 35, &inv), std::string(text_ptr(MIN1TXT)));
    EXPECT_TRUE(inv);
    EXPECT_EQ(run_at(170, last), std::string(text_ptr(HOUR48TXT)));
    keys("ENTER");
    EXPECT_EQ(result, EDIT_CHANGED | EDIT_REDRAW);
    EXPECT_EQ(param_value(VFDURATIONTXT), MIN1TXT);
}

TEST_F(Screens, GroupFromAViewingListOpensForViewing) {
    static const uint32_t members[] = {GENSETTINGSTXT, MEASSTARTTIMETXT, 0};
    open([] { return list_screen(SETTINGSTXT, members, LIST_VIEWING, 0); });
    bool inv = false;
    EXPECT_EQ(run_at(LIST_LABEL_X, row(0), &inv), "GENERAL SETTINGS");
    EXPECT_TRUE(inv);
    keys("ENTER");
    EXPECT_TRUE(h->shows("OPERATOR'S NAME"));
    EXPECT_FALSE(any_inverted_label());  // nothing there can be chosen while viewing
    // In an editable list these keys would change values; the two parameters checked next must
    // still hold their defaults.
    keys("DOWN DOWN DOWN DOWN ENTER RIGHT LEFT");
    EXPECT_EQ(param_value(KEYBEEPTXT), 1u);
    EXPECT_EQ(param_value(POWEROFFTIMETXT), POWERTIME15MINTXT);
    EXPECT_FALSE(h->shows("LOAD FACTORY DEFAULTS"));  // an action not usable when viewing
    // The first ESC leaves only the group and returns to the outer list with its cursor still on
    // the group; the second ends the outer list.
    keys("ESC");
    EXPECT_EQ(run_at(LIST_LABEL_X, row(0), &inv), "GENERAL SETTINGS");
    keys("ESC");
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, 0);
}

TEST_F(Screens, ReadOnlyRowsAreGreyExceptWhenViewing) {
    static const uint32_t members[] = {KEYBEEPTXT, MEASSTARTTIMETXT, 0};
    for (int mode : {0, LIST_VIEWING}) {
        open([mode] { return list_screen(SETTINGSTXT, members, mode, 0); });
        for (const TextRun& r : h->text())
            if (r.y == row(1)) {
                EXPECT_EQ(r.fg, mode ? C_BLACK : C_GREY) << r.text;
            }
        h->stop();
    }
}

TEST_F(Screens, EscIsIgnoredWhenTheModeSaysSo) {
    static const uint32_t members[] = {KEYBEEPTXT, CANCELTXT, 0};
    open([] { return list_screen(SETTINGSTXT, members, LIST_NO_ESC, 0); });
    keys("ESC ESC");
    EXPECT_FALSE(returned);
    // ENTER switches the key beep, which gives the changed bit. CANCEL is the first button, so it
    // sits on F1 and ends the list that ESC could not.
    keys("ENTER F1");
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, EDIT_CHANGED);  // 0x300 | 1, less 1, without the redraw bit
}

TEST_F(Screens, ArrowsOnRowsWithoutAValueLeaveTheirLongLabelWhole) {
    // LOAD FACTORY DEFAULTS (an action) reaches into the value column.
    open(general_settings);
    for (int i = 0; i < 9; ++i) keys("DOWN");
    // Takes the full screen width of row 9, so that damage where the label reaches into the value
    // column shows up too.
    auto row_pixels = [this] {
        std::vector<int> px;
        for (int y = row(9); y < row(10); ++y)
            for (int x = 0; x < LCD_W; ++x) px.push_back(h->pixel(x, y));
        return px;
    };
    // Taken after the cursor has arrived, since the inverted row would otherwise differ from the
    // later picture.
    const std::vector<int> before = row_pixels();
    keys("LEFT RIGHT");
    EXPECT_EQ(row_pixels(), before);
    EXPECT_FALSE(returned);
}

TEST_F(Screens, HelpShowsTheParametersHelpText) {
    open(general_settings);
    keys("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN HELP");
    EXPECT_TRUE(h->shows("Selects"));
    keys("POWER");  // the help page ends only on ESC
    EXPECT_TRUE(h->shows("Selects"));
    keys("ESC");
    EXPECT_TRUE(h->shows("GENERAL SETTINGS"));
}

TEST_F(Screens, LongListsScrollWithTheirMarks) {
    // Filled in by prepare, because the record's list can be read only once open() has loaded the
    // table. The screen's lambda reads it later, at power-on.
    static const uint32_t* members;
    open([] { return list_screen(MEASSETTINGSTXT, members, 0, 0); },
         [] {
             members = param_record(MEASSETTINGSTXT)->list;
             // Every member shown, whatever the measuring mode's rules hide.
             param_set_field_in_list(members, -1, -1, 1, ACCESS_EDITABLE);
         });
    // 22 rows: the first 17 on screen, a mark for more below.
    EXPECT_EQ(run_at(LIST_LABEL_X, row(0)), std::string(text_ptr(MINFREQTXT)));
    EXPECT_NE(h->pixel(314, row(16) + 5), C_BACKGROUND);
    // Seventeen steps from member 0 reach member 17, one more than fits. The list scrolls by one,
    // so that member is on row 16 and member 0 is hidden above.
    for (int i = 0; i < 17; ++i) keys("DOWN");
    bool inv = false;
    EXPECT_EQ(run_at(LIST_LABEL_X, row(16), &inv), std::string(text_ptr(RECEIVERDELAYTXT)));
    EXPECT_TRUE(inv);
    EXPECT_NE(h->pixel(314, row(0) + 5), C_BACKGROUND);  // a mark for more above
}

// A named-value record: SERVICEFUNCTIONTXT shown by name.
const uint32_t NAMES[] = {OFFTXT, 0, ONTXT, 1, AUTOTXT, 9, 0, 0};

TEST_F(Screens, NamedValuesShowAndEditByName) {
    static const uint32_t members[] = {SERVICEFUNCTIONTXT, 0};
    open([] { return list_screen(SERVICEMENUTXT, members, 0, 0); },
         [] {
             ParamRecord* r = param_record(SERVICEFUNCTIONTXT);
             // What the bits from 7 up mean depends on the record's type: here bit 7 selects
             // display by name, while the value printer's cases put decimals or a time format
             // there.
             r->flags = uint16_t(r->flags | 1 << 7);
             // With that flag the list is read as pairs of text and value, ended by a pair of
             // zeros, so the value 1 is shown as ON.
             r->list = NAMES;
             r->value = 1;
         });
    EXPECT_EQ(run_at(LIST_VALUE_X, row(0)), std::string(text_ptr(ONTXT)));
    keys("ENTER");
    // An entry the pop-up adds itself; it is not among the names.
    EXPECT_TRUE(h->shows("User def"));
    keys("DOWN ENTER");
    EXPECT_EQ(param_value(SERVICEFUNCTIONTXT), 9u);
    keys("ENTER F3 LEFT 4 2 ENTER");  // a value of the user's own: the shown 9 erased, 42 typed
    EXPECT_EQ(param_value(SERVICEFUNCTIONTXT), 42u);
    // No name belongs to 42, so the number itself is shown.
    EXPECT_EQ(run_at(LIST_VALUE_X, row(0)), "42");
    keys("ENTER ESC");
    EXPECT_EQ(param_value(SERVICEFUNCTIONTXT), 42u);
}

TEST_F(Screens, ValuePrinterByType) {
    struct Case {
        const char* what;
        std::function<void(ParamRecord&)> make;
        std::string shown;
    };
    // One byte of the address per 16-bit word. It is static because the record only points to it.
    static uint16_t mac[6] = {0x00, 0x1A, 0x2B, 0xFF, 0x04, 0x05};
    // Some results worked out: the bit mask allows bits 0x0B = 01011 over 5 places, so bits 4 and
    // 2 print as x and the value 01001 becomes x1x01. 3723 seconds are 3600 + 2 * 60 + 3. 90061
    // are 86400 + 3600 + 60 + 1, one day and 01:01:01. 5184000 seconds are 60 days, the 31 + 29
    // days of January and February 2000, which leads to 1 March.
    const Case cases[] = {
        {"switch", [](ParamRecord& r) { r.flags = PT_SWITCH | 3 << 5; r.value = 1; }, "[*]"},
        {"fixed", [](ParamRecord& r) { r.flags = PT_FIXED | 3 << 5 | 3 << 7; r.min = 300; r.max = 999; r.value = 667; r.link = 0; }, "0.667"},
        {"negative fixed", [](ParamRecord& r) { r.flags = PT_FIXED | 3 << 5 | 1 << 7; r.min = uint32_t(-999); r.max = 999; r.value = uint32_t(-15); r.link = 0; }, " -1.5"},
        {"fixed32", [](ParamRecord& r) { r.flags = PT_FIXED32 | 3 << 5 | 3 << 7; r.min = 8; r.value = 1000000; r.link = 0; }, "  1000.000"},
        {"hex numeric", [](ParamRecord& r) { r.flags = PT_NUMERIC | 3 << 5; r.link = 0; r.value = 0xBEEF; r.link = HEXTXT; }, "BEEF"},
        {"ipv4", [](ParamRecord& r) { r.flags = PT_IPV4 | 3 << 5; r.value = 0xC0A80001u; }, "192.168.  0.  1"},
        {"hardware address", [](ParamRecord& r) { r.flags = PT_HWADDR | 3 << 5; r.data = mac; r.max = 6; }, "00:1A:2B:FF:04:05"},
        {"bit mask", [](ParamRecord& r) { r.flags = PT_BITMASK | 3 << 5; r.min = 0x0B; r.max = 5; r.value = 0x09; }, "x1x01"},
        {"time of day", [](ParamRecord& r) { r.flags = PT_TIME | 3 << 5 | TIME_OF_DAY << 7; r.value = 3723; }, "01:02:03"},
        {"duration", [](ParamRecord& r) { r.flags = PT_TIME | 3 << 5 | TIME_DURATION << 7; r.value = 90061; }, " 1-01:01:01"},
        {"time stamp", [](ParamRecord& r) { r.flags = PT_TIME | 3 << 5; r.value = 5184000 + 3600; }, "01/03/2000-01:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static std::function<void(ParamRecord&)> make;
        make = c.make;
        open([] {
                 draw_value(param_find(SERVICEFUNCTIONTXT), 20, 100, true);
                 return 0;
             },
             [] { make(*param_record(SERVICEFUNCTIONTXT)); });
        EXPECT_EQ(run_at(20, 100), c.shown);
        h->stop();
    }
}

TEST_F(Screens, BarMovesByOneWithinItsLimits) {
    // The key is passed in as the one that starts the edit, so the value moves at once and the
    // test sends no keys.
    open([] { return edit_value(param_find(SERVICEFUNCTIONTXT), 20, 100, KEY_LEFT); },
         [] {
             ParamRecord* r = param_record(SERVICEFUNCTIONTXT);
             r->flags = PT_BAR | 3 << 5;
             r->min = 10;
             r->max = 20;
             r->value = 15;
         });
    EXPECT_EQ(result, EDIT_CHANGED);
    EXPECT_EQ(param_value(SERVICEFUNCTIONTXT), 14u);
    EXPECT_EQ(h->pixel(20, 101), C_BLACK);   // the frame
    // The share filled is (14 - 10) of (20 - 10). The fill starts at x = 21, just inside the
    // frame, so its 39th and last pixel is 21 + 38.
    EXPECT_EQ(h->pixel(21 + 38, 105), C_BLACK);   // 98 * 4 / 10 = 39 pixels filled
    EXPECT_EQ(h->pixel(21 + 40, 105), C_BACKGROUND);
}

TEST_F(Screens, TableEditorAddsUntilFullThenItsInsertAndAddVanish) {
    open([] { return table_editor(param_find(FREQRESPLIMTXT), 0); },
         [] {
             // Triples of record, field number and value, ended by a 0. Field 6 is the link,
             // naming the parameter that describes one element; field 4 is max, the table's
             // capacity of 3.
             const uint32_t patch[] = {FREQRESPLIMTXT, 6, SERVICEFUNCTIONTXT, FREQRESPLIMTXT, 4, 3, 0};
             param_apply_patch(patch);
         });
    screenshot("table_editor_empty");
    EXPECT_TRUE(h->shows("Insert"));
    EXPECT_TRUE(h->shows("Add"));
    EXPECT_FALSE(h->shows("DELETE"));
    // F4 appends an element and opens its field; LEFT erases the digit shown before the new one is
    // typed.
    keys("F4 LEFT 7 ENTER");
    EXPECT_TRUE(h->shows("DELETE"));
    keys("F4 LEFT 9 ENTER");
    // After the second Add the cursor is on the 9; UP moves it to the 7 and F3 inserts there, so
    // 7, 9 becomes 8, 7, 9.
    keys("UP F3 LEFT 8 ENTER");  // inserted before the first
    // Points into the record's own data. Elements change there during editing, while the count in
    // min is updated only on leaving.
    const auto* words = static_cast<const uint16_t*>(param_record(FREQRESPLIMTXT)->data);
    EXPECT_EQ(words[0], 8);
    EXPECT_EQ(words[1], 7);
    EXPECT_EQ(words[2], 9);
    EXPECT_FALSE(h->shows("Insert"));
    EXPECT_FALSE(h->shows("Add"));
    EXPECT_TRUE(h->shows("  1/3"));
    screenshot("table_editor_full");
    keys("DOWN F2");  // delete the 7
    EXPECT_EQ(words[1], 9);
    EXPECT_EQ(param_record(FREQRESPLIMTXT)->min, 0u);  // stored only when leaving
    keys("ESC");
    EXPECT_EQ(result, EDIT_CHANGED | EDIT_REDRAW);
    EXPECT_EQ(param_record(FREQRESPLIMTXT)->min, 2u);
}

TEST_F(Screens, TableEditorForViewingOnlyShowsTheCount) {
    open([] { return table_editor(param_find(FREQRESPLIMTXT), 1); },
         [] {
             // Field 3 is min, the number of elements in use, so the two words written below are
             // both shown.
             const uint32_t patch[] = {FREQRESPLIMTXT, 6, SERVICEFUNCTIONTXT, FREQRESPLIMTXT, 3, 2, 0};
             param_apply_patch(patch);
             auto* w = static_cast<uint16_t*>(param_record(FREQRESPLIMTXT)->data);
             w[0] = 300;
             w[1] = 400;
         });
    EXPECT_EQ(run_at(LIST_LABEL_X, row(0)), "300");
    EXPECT_EQ(run_at(LIST_LABEL_X, row(1)), "400");
    EXPECT_TRUE(h->shows("    2"));
    EXPECT_FALSE(h->shows("EMPTY"));
    // Keys that could edit the table have no effect when viewing; only ESC counts, and the result
    // asks for a redraw without reporting a change.
    keys("F1 F2 ENTER ESC");
    EXPECT_EQ(result, EDIT_REDRAW);
    EXPECT_EQ(param_record(FREQRESPLIMTXT)->min, 2u);
}

TEST_F(Screens, TableWithAMissingElementCannotBeOpened) {
    open([] { return table_editor(param_find(FREQRESPLIMTXT), 0); },
         [] { param_record(FREQRESPLIMTXT)->link = KEYBEEPTXT; });  // a switch is no element
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, 0);
}

}  // namespace
