// The boot, the menu navigator, the main menu tree, the battery manager and
// the status page, through the headless host.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battery/battery.h"
#include "firmware_run.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "headless/headless.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "menu/menus.h"
#include "menu/navigator.h"
#include "params/params.h"
#include "params/setups.h"
#include "service/identity.h"

using namespace vx;

namespace {

// The instrument booted into its main menu.
struct Instrument {
    std::unique_ptr<HeadlessHost> host;
    // Returns with the boot over: 3 s of waiting in the script and the further second that keys()
    // adds.
    explicit Instrument(HeadlessOptions o = {}) {
        host = std::make_unique<HeadlessHost>(o);
        host->start();
        keys("POWER wait=3000");
    }
    // Returns void because ASSERT_TRUE can only be used in such a function. A script that does not
    // parse fails the test with the parser's message.
    void keys(const std::string& script) {
        std::string err;
        ASSERT_TRUE(host->keys(script, &err)) << err;
        host->advance(1000);
    }
    // The text of the highlighted (inverted) run.
    std::string highlighted() const {
        // The first inverted run counts, so this is the menu row only while nothing listed before
        // it is inverted.
        for (const TextRun& t : host->text())
            if (t.inverted) return t.text;
        return "";
    }
};

TEST(Boot, FirstPowerOnLoadsDefaultsLaterOnesKeepSettings) {
    Instrument i;
    EXPECT_TRUE(i.host->shows("MAIN MENU")) << i.host->text_dump();
    EXPECT_EQ(param_value(LANGUAGETXT), ENGLISHTXT);
    EXPECT_EQ(setup_count(), 0);
    // The beep setting and the setup count are altered behind the menus' back; both must outlast
    // the power cycle below, which a second loading of defaults would undo.
    param_set_value(KEYBEEPTXT, 0);
    g_pmem.setup_count = 2;  // as if two setups were saved
    i.keys("POWER wait=500");
    EXPECT_EQ(power_state(), POWER_OFF);
    EXPECT_EQ(g_lcd.shown_page, -1);
    i.keys("POWER wait=3000");
    EXPECT_TRUE(i.host->shows("MAIN MENU"));
    EXPECT_EQ(param_value(KEYBEEPTXT), 0u);
    EXPECT_EQ(setup_count(), 2);
}

TEST(Boot, ShowsVersionsAndSelfTestThenTheMenu) {
    HeadlessHost h;
    h.start();
    // 700 ms after POWER the version page is still up; the 2 s waited further down take the boot
    // on to the menu.
    h.keys("POWER wait=700");
    EXPECT_TRUE(h.shows("SOFTWARE VERSION")) << h.text_dump();
    EXPECT_TRUE(h.shows("3.22"));
    EXPECT_TRUE(h.shows("12345/67890/ABCDE"));
    EXPECT_TRUE(h.shows("CPU OK"));
    EXPECT_FALSE(h.shows("PRELIMINARY VERSION"));
    h.keys("wait=2000");
    EXPECT_TRUE(h.shows("MAIN MENU"));
    EXPECT_EQ(lamp_state(0), 0);
}

TEST(Boot, KeysWhileOffDoNothingAndKeysDuringBootReachTheMenu) {
    HeadlessHost h;
    h.start();
    // With the power off the keys must neither switch on nor draw, hence the check for an empty
    // screen.
    h.keys("ENTER DOWN 5 wait=1000");
    EXPECT_EQ(power_state(), POWER_OFF);
    EXPECT_TRUE(h.text().empty());
    // The DOWN keys follow POWER without a wait, so they are pressed during the boot. Both must be
    // kept: two steps from the first item lead to the third, DMM TESTS.
    h.keys("POWER DOWN DOWN wait=3000");
    std::string lit;
    for (const TextRun& t : h.text())
        if (t.inverted) lit = t.text;
    EXPECT_EQ(lit, "DMM TESTS") << h.text_dump();
}

TEST(Boot, LocaleChoosesTheLanguageAtTheFirstStartOnly) {
    // Italian and an unknown locale both fall back to English.
    struct Case { const char* locale; TextId language; } cases[] = {
        {"de", GERMANTXT}, {"ru", RUSSIANTXT}, {"it", ENGLISHTXT}, {"xx", ENGLISHTXT}, {"en", ENGLISHTXT},
    };
    for (auto c : cases) {
        HeadlessOptions o;
        o.locale = c.locale;
        Instrument i(o);
        EXPECT_EQ(param_value(LANGUAGETXT), c.language) << c.locale;
        if (c.language == GERMANTXT) {
            // The host's locale is still German here, so English after the next boot shows that
            // the saved choice wins over the locale.
            param_set_value(LANGUAGETXT, ENGLISHTXT);  // the user switches to English
            i.keys("POWER wait=500 POWER wait=3000");
            EXPECT_EQ(param_value(LANGUAGETXT), ENGLISHTXT);
        }
    }
}

TEST(MainMenu, PowerInASubmenuEndsThePowerCycle) {
    Instrument i;
    i.keys("DOWN DOWN DOWN ENTER");  // TDR TESTS
    EXPECT_TRUE(i.host->shows("L1 AUTO")) << i.host->text_dump();
    i.keys("POWER wait=500");
    EXPECT_EQ(power_state(), POWER_OFF);
    i.keys("POWER wait=3000");
    EXPECT_TRUE(i.host->shows("MAIN MENU"));
    // The power went off one level down; the new cycle must start again at depth 0.
    EXPECT_EQ(g_nav.depth, 0);
}

TEST(MainMenu, EscIsIgnoredInTheMainMenuAndLeavesASubmenu) {
    Instrument i;
    // Steps off the first item before ESC, so that a menu wrongly restarted by ESC would show as a
    // changed highlight.
    i.keys("DOWN ESC");
    EXPECT_EQ(i.highlighted(), "END TO END");
    // Two further steps from the second item reach the fourth.
    i.keys("DOWN DOWN ENTER");  // TDR TESTS
    EXPECT_TRUE(i.host->shows("TDR TESTS"));
    i.keys("ESC");
    EXPECT_TRUE(i.host->shows("MAIN MENU"));
    EXPECT_EQ(i.highlighted(), "TDR TESTS");
}

TEST(MainMenu, ItemsWithoutRoutineShowUnderConstruction) {
    // The item has two null pointers, for submenu and routine, and the all-zero record ends the
    // list. Both objects are static so that the lambda can use them without a capture.
    static const MenuItem items[] = {{145, 40, DMMTXT, nullptr, nullptr, 0, 0}, {0, 0, 0, nullptr, nullptr, 0, 0}};
    static const MenuRecord menu = {MAINMENUTXT, 0, {}, items};
    FirmwareRun run([] { run_menu(&menu, 0); });
    run.keys("ENTER");
    EXPECT_TRUE(run.host->shows("UNDER CONSTRUCTION")) << run.host->text_dump();
    // ENTER must not dismiss the notice; ESC does.
    run.keys("ENTER");
    EXPECT_TRUE(run.host->shows("UNDER CONSTRUCTION"));
    run.keys("ESC");
    EXPECT_TRUE(run.host->shows("MAIN MENU"));
    EXPECT_TRUE(run.host->shows("DMM"));
}

TEST(MainMenu, HelpMenuSoftkey6OpensUtility) {
    Instrument i;
    // Eight steps from the first item.
    for (int k = 0; k < 8; ++k) i.keys("DOWN");
    EXPECT_EQ(i.highlighted(), "HELP MENU");
    i.keys("ENTER");
    EXPECT_TRUE(i.host->shows("HELP MENU"));
    i.keys("F6");
    EXPECT_TRUE(i.host->shows("UTILITY")) << i.host->text_dump();
    EXPECT_TRUE(i.host->shows("Codepage"));
    i.keys("ESC");
    EXPECT_TRUE(i.host->shows("HELP MENU"));
}

TEST(MainMenu, HelpOnAnItemShowsItsPageUntilEsc) {
    Instrument i;
    i.keys("DOWN DOWN DOWN HELP");  // TDR TESTS has help
    // BRIDGE TESTS is a row of the main menu: its absence shows that the help page covers the
    // menu, its return that the menu was drawn again.
    EXPECT_FALSE(i.host->shows("BRIDGE TESTS"));
    i.keys("ESC");
    EXPECT_TRUE(i.host->shows("BRIDGE TESTS"));
}

TEST(Settings, LanguageStepsAndWraps) {
    Instrument i;
    std::vector<uint32_t> seen;
    // Reads before it steps, so four readings span three steps and the last one shows the wrap
    // back to English.
    for (int k = 0; k < 4; ++k) {
        seen.push_back(param_value(LANGUAGETXT));
        next_language();
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{ENGLISHTXT, RUSSIANTXT, GERMANTXT, ENGLISHTXT}));
}

TEST(Settings, FactoryDefaultsRebootWithoutThePowerKey) {
    Instrument i;
    // This setting and the language are moved off their defaults, so that the reset has something
    // to undo.
    param_set_value(KEYBEEPTXT, 0);
    for (int k = 0; k < 14; ++k) i.keys("DOWN");
    EXPECT_EQ(i.highlighted(), "SETTINGS") << i.host->text_dump();
    i.keys("ENTER");
    // The list shows the general settings; the factory defaults are the
    // tenth row.
    for (int k = 0; k < 9; ++k) i.keys("DOWN");
    // Changed only now, just before ENTER, because the highlight check above compares with an
    // English label.
    param_set_value(LANGUAGETXT, GERMANTXT);
    // No POWER in this script: the instrument must come back to the main menu by itself within the
    // wait.
    i.keys("ENTER wait=4000");
    EXPECT_EQ(power_state(), POWER_RUNNING);
    EXPECT_TRUE(i.host->shows("MAIN MENU")) << i.host->text_dump();
    EXPECT_EQ(param_value(LANGUAGETXT), ENGLISHTXT);
    EXPECT_EQ(param_value(KEYBEEPTXT), 1u);
}

TEST(Status, PageShowsTheIdentity) {
    Instrument i;
    uint32_t boot_time = calibration_date();
    for (int k = 0; k < 15; ++k) i.keys("DOWN");
    EXPECT_EQ(i.highlighted(), "STATUS & OPTIONS");
    i.keys("ENTER");
    for (const char* s : {"ABOUT", "1234567890", "09", "0102030405", "3.22", "12345/67890/ABCDE", "ABCDEF"})
        EXPECT_TRUE(i.host->shows(s)) << s << "\n" << i.host->text_dump();
    EXPECT_GT(boot_time, 0u);
    i.keys("ESC");
    EXPECT_TRUE(i.host->shows("MAIN MENU"));
}

TEST(Battery, PercentageText) {
    battery_program_reset();
    // Shown in steps of ten: 93 reads 90% and 8 reads 10%, while 95 and more read >95% and 4 reads
    // <10%.
    struct Case { int p; const char* text; } cases[] = {{100, ">95%"}, {95, ">95%"}, {93, " 90%"}, {8, " 10%"},
                                                        {4, "<10%"}};
    for (auto c : cases) {
        char out[8];
        format_percent(out, sizeof out, c.p);
        EXPECT_STREQ(out, c.text) << c.p;
    }
    char out[8];
    battery_read_status();
    battery_set_start_values();
    battery_percentage_string(out, sizeof out);
    EXPECT_STREQ(out, ">95%");
    // The new status takes effect only through battery_read_status(); with the undefined flag the
    // text is question marks instead of a number.
    set_charger_status(BATT_UNDEFINED | BATT_CONNECTED | BATT_MAINS);
    battery_read_status();
    battery_percentage_string(out, sizeof out);
    EXPECT_STREQ(out, "???");
    // Takes the undefined flag away again, so that it is not left set after the test.
    set_charger_status(BATT_CONNECTED | BATT_MAINS);
}

TEST(Battery, ManagerScreenRegenerationHoldsUntilAbort) {
    Instrument i;
    for (int k = 0; k < 13; ++k) i.keys("DOWN");
    EXPECT_EQ(i.highlighted(), "BATTERY MANAGER");
    i.keys("ENTER");
    EXPECT_TRUE(i.host->shows("FAST CHARGING")) << i.host->text_dump();
    // The second item starts the regeneration; 15 s later its page must still be up.
    i.keys("DOWN ENTER wait=15000");
    EXPECT_TRUE(i.host->shows("BATTERY REGENERATION IS IN PROGRESS")) << i.host->text_dump();
    // The timer mask is 0 for as long as the regeneration runs and back at 3 once F3 has aborted
    // it.
    EXPECT_EQ(g_timers.mask, 0);
    i.keys("F3 wait=1000");
    EXPECT_EQ(g_timers.mask, 3);
    EXPECT_TRUE(i.host->shows("Batt:"));
    EXPECT_TRUE(i.host->shows("CHARGING MODE:")) << i.host->text_dump();
    i.keys("ESC");
    EXPECT_TRUE(i.host->shows("MAIN MENU"));
}

// ---- the navigator on menus of its own ----------------------------------

int g_routine_result;
int g_calls;
// What run_menu returned for the test menu; SetUp puts in -99, which stands until the submenu has
// closed.
int g_submenu_result;

// Leaves a word on the screen, by which a test can tell a redrawn menu from one left standing, and
// returns whatever result the test has chosen.
int counting(TextId) {
    ++g_calls;
    set_cursor(200, 200);
    draw_string("ROUTINE");
    return g_routine_result;
}

// Asks for the item with index 3, counted from 0 with the invisible ones included: XTALK.
int move_cursor(TextId) {
    g_nav.hand_back = 3;
    return 0;
}

// A y of -1 places an item below the one before it. Visible are L1, L1 AUTO, XTALK and L1 &
// MEMORY, so invisible items lie both at the start and between two visible ones.
const MenuItem TEST_ITEMS[] = {
    {20, 40, SERVICEMENUTXT, nullptr, counting, 0, 0},  // invisible: the serial number is set
    {20, -1, TDRL1TXT, nullptr, counting, 0, 0},
    {20, -1, TDRL1AUTOTXT, nullptr, counting, 0, 0},
    {20, -1, TDRXTALKTXT, nullptr, nullptr, 0, 0},
    {20, -1, DMMTESTSTXT, nullptr, counting, 0, 0},     // invisible: configuration bit 3 is set
    {20, -1, TDRL1ANDMEMTXT, nullptr, counting, 0, 0},
    {0, 0, 0, nullptr, nullptr, 0, 0},
};
const MenuRecord TEST_MENU = {SLAVEMODETXT, 0, {{NEXTBUTTXT, move_cursor}}, TEST_ITEMS};

// Keeps the submenu's result for the tests and also hands it on to the parent menu.
int open_test_menu(TextId) {
    g_submenu_result = run_menu(&TEST_MENU, 0);
    return g_submenu_result;
}

const MenuItem PARENT_ITEMS[] = {
    {20, 40, HELPMENUTXT, nullptr, open_test_menu, 0, 0},
    {0, 0, 0, nullptr, nullptr, 0, 0},
};
const MenuRecord PARENT_MENU = {MAINMENUTXT, 0, {}, PARENT_ITEMS};

// Runs the two menus above as the firmware, in place of the instrument's own. Every test begins
// inside the test menu, with the parent menu one level up.
struct NavFixture : ::testing::Test {
    std::unique_ptr<HeadlessHost> host;
    void SetUp() override {
        // These are globals and would otherwise carry over from the test before.
        g_routine_result = 0;
        g_calls = 0;
        g_submenu_result = -99;
        HeadlessOptions o;
        o.firmware = [] {
            display_start();
            param_load(0);
            set_identity();
            // Opens the parent menu again after any result but 1.
            while (run_menu(&PARENT_MENU, 0) != 1) {
            }
        };
        host = std::make_unique<HeadlessHost>(o);
        host->start();
        // ENTER on the parent's only item opens the test menu.
        keys("POWER wait=500 ENTER");
    }
    void keys(const std::string& script) {
        host->keys(script);
        host->advance(1000);
    }
    std::string highlighted() const {
        for (const TextRun& t : host->text())
            if (t.inverted) return t.text;
        return "";
    }
    // The y of the first run with exactly this text, or -1 when there is none.
    int y_of(const std::string& text) const {
        for (const TextRun& t : host->text())
            if (t.text == text) return t.y;
        return -1;
    }
};

TEST_F(NavFixture, StartsOnTheFirstVisibleItemAndWrapsBothWays) {
    EXPECT_TRUE(host->shows("SLAVE")) << host->text_dump();
    EXPECT_EQ(highlighted(), "L1");
    // Wraps to the last visible item; the invisible one at the head of the list must not be
    // stopped at.
    keys("UP");
    EXPECT_EQ(highlighted(), "L1 & MEMORY");
    keys("DOWN");
    EXPECT_EQ(highlighted(), "L1");
    // Passes L1 AUTO and XTALK; the third step jumps over DMM TESTS.
    keys("DOWN DOWN DOWN");
    EXPECT_EQ(highlighted(), "L1 & MEMORY");  // the invisible item is skipped
}

TEST_F(NavFixture, RelativeItemsFollowTheLastVisibleOne) {
    // font_height() measures the current font, so the font is chosen before the distances are
    // worked out.
    select_font(2);
    // The invisible first item sets the line but takes no room of its own.
    EXPECT_EQ(y_of("L1"), 40 + font_height() + 1);
    EXPECT_EQ(y_of("L1 AUTO"), y_of("L1") + font_height() + 1);
    // DMM TESTS lies between these two in the list, yet they are only one row apart.
    EXPECT_EQ(y_of("L1 & MEMORY"), y_of("XTALK") + font_height() + 1);
    EXPECT_FALSE(host->shows("DMM TESTS"));
}

TEST_F(NavFixture, EscLeavesTheSubmenuWithZero) {
    keys("ESC");
    EXPECT_EQ(g_submenu_result, 0);
    EXPECT_TRUE(host->shows("HELP MENU"));
    keys("ESC");  // ignored at depth 0
    EXPECT_TRUE(host->shows("HELP MENU"));
    EXPECT_EQ(g_nav.depth, 0);
}

TEST_F(NavFixture, RoutineResultsDecideRedrawAndClosing) {
    // Result 0 redraws the menu, 2 leaves the routine's screen standing, and 5 closes the submenu,
    // which itself then returns 1.
    g_routine_result = 0;
    keys("ENTER");
    EXPECT_EQ(g_calls, 1);
    EXPECT_FALSE(host->shows("ROUTINE"));  // redrawn
    g_routine_result = 2;
    keys("ENTER");
    EXPECT_TRUE(host->shows("ROUTINE"));   // left standing
    EXPECT_EQ(highlighted(), "L1");        // the highlight is drawn again on it
    g_routine_result = 5;
    keys("ENTER");
    EXPECT_EQ(g_submenu_result, 1);        // the submenu closed
    EXPECT_TRUE(host->shows("HELP MENU"));
}

TEST_F(NavFixture, UnavailableItemClosesTheSubmenuAfterEsc) {
    // Two steps lead to XTALK, the item without a routine.
    keys("DOWN DOWN ENTER");
    EXPECT_TRUE(host->shows("UNDER CONSTRUCTION")) << host->text_dump();
    keys("ESC");
    // Leaving the notice gives 1, unlike ESC in the menu itself, which gives 0.
    EXPECT_EQ(g_submenu_result, 1);
}

TEST_F(NavFixture, HelpWithoutTextChangesNothing) {
    // Compares the whole display buffer, so that even a slight change on the screen would be
    // noticed.
    std::vector<uint32_t> before(std::begin(g_lcd.index), std::end(g_lcd.index));
    keys("HELP");
    std::vector<uint32_t> after(std::begin(g_lcd.index), std::end(g_lcd.index));
    EXPECT_EQ(before, after);
}

TEST_F(NavFixture, SoftkeyRoutineMovesTheCursorThroughTheHandBack) {
    EXPECT_TRUE(host->shows("NEXT"));
    // The first softkey runs move_cursor, and the navigator takes the new position from
    // g_nav.hand_back.
    keys("F1");
    EXPECT_EQ(highlighted(), "XTALK");
    keys("F4");  // no label, no routine: nothing
    EXPECT_EQ(highlighted(), "XTALK");
}

TEST_F(NavFixture, PowerClosesEveryLevel) {
    keys("POWER wait=500");
    // POWER was pressed in the submenu, which must return 1 rather than the 0 of ESC.
    EXPECT_EQ(g_submenu_result, 1);
    EXPECT_EQ(power_state(), POWER_OFF);
}

}  // namespace
