// Stored setups: slots in the word memory, saving by name, the scratch copy.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "display/draw.h"
#include "display/keys.h"
#include "headless/headless.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/params.h"
#include "params/setups.h"
#include "text/texts.h"

using namespace vx;

namespace {

// Checks that setups stored in word memory come back as they were saved, with their order, count
// and limits, at three levels. The first fixture calls the setup functions directly on a freshly
// loaded parameter table. The second goes through real power cycles and changes the table while
// the main menu waits for a key. The third swaps the firmware for a small routine that runs one
// step per power-on, so the questions a save or delete asks can be answered by keys. All three
// share the parameter table and g_pmem, and the current setup name is itself a parameter, set
// before each save.
char* text(uint32_t id) { return static_cast<char*>(param_record(id)->data); }
void set_name(const char* s) { std::snprintf(text(SETUPNAMETXT), 16, "%s", s); }
// Saves the current parameters once under each name, silently.
void save_named(std::initializer_list<const char*> names) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    for (const char* n : names) {
        set_name(n);
        ASSERT_EQ(save_setup(SAVE_SILENT), SAVE_DONE);
    }
}

// Reads a slot's name by loading it over the current one, so the current parameters are parked in
// the scratch copy first. The name is copied into a string before the restore, which writes the
// same buffer again.
std::string name_in_slot(int slot) {
    // Parameter lists end with a 0 id.
    static const uint32_t only[] = {SETUPNAMETXT, 0};
    save_scratch();
    load_slot(slot, only, nullptr);
    std::string n = text(SETUPNAMETXT);
    restore_scratch();
    return n;
}

struct Setups : ::testing::Test {
    void SetUp() override {
        hw_reset();
        params_program_reset();
        ASSERT_EQ(param_load(0), 1);
        // Runs after the table is loaded, because the check works out the slot size from the
        // parameter records.
        setups_power_on_check();
    }
};

TEST_F(Setups, SlotsLieBelowTheResultsAndFitTwentyOneTimes) {
    const int32_t size = setup_size();
    EXPECT_GT(size, 300);  // the three tables alone take 304 words
    EXPECT_LT(size * 21, SETUP_AREA);
    EXPECT_EQ(setup_address(0), 32769);
    // Slots 0 to 20 make 21, one more than the 20 that saving by name will fill. The address of
    // slot 21 is the end of the last one and must stay within 65536.
    EXPECT_EQ(setup_address(20), 32769 + 20 * size);
    EXPECT_LE(setup_address(21), 65536);
}

TEST_F(Setups, StoreAndLoadASlotWithIncludeAndExcludeLists) {
    set_name("ROUTE 66");
    std::strcpy(text(OPERATORNAMETXT), "BOB");
    param_set_value(TDRRANGETXT, M640TXT);
    param_set_value(CABLETEMPERATURETXT, uint32_t(-125));
    // Needs more than 16 bits, so both halves, 0x0012 and 0x3456, have to survive the trip through
    // 16-bit words.
    param_set_value(VFFREQTXT, 0x00123456);
    param_set_value(KEYBEEPTXT, 0);
    // This pointer is used again after param_load, so the test relies on the table's data staying
    // at the same address.
    auto* words = static_cast<uint16_t*>(param_record(FREQRESPLIMTXT)->data);
    words[0] = 111;
    words[159] = 222;
    param_record(FREQRESPLIMTXT)->min = 4;
    store_slot(3);

    // Puts other values in place of the stored ones, so that what is checked below can only come
    // from the slot.
    param_load(1);
    param_record(FREQRESPLIMTXT)->min = 9;
    words[0] = words[159] = 0;
    load_slot(3, nullptr, nullptr);
    EXPECT_STREQ(text(SETUPNAMETXT), "ROUTE 66");
    EXPECT_STREQ(text(OPERATORNAMETXT), "BOB");
    EXPECT_EQ(param_value(TDRRANGETXT), M640TXT);
    EXPECT_EQ(fixed_value(*param_record(CABLETEMPERATURETXT)), -125);  // 16 bits read back, validated as signed
    EXPECT_EQ(param_value(VFFREQTXT), 0x00123456u);
    EXPECT_EQ(param_value(KEYBEEPTXT), 0u);
    EXPECT_EQ(words[0], 111);
    EXPECT_EQ(words[159], 222);
    EXPECT_EQ(param_record(FREQRESPLIMTXT)->min, 9u);  // words in use are not part of a setup

    param_load(1);
    static const uint32_t include[] = {TDRRANGETXT, OPERATORNAMETXT, KEYBEEPTXT, 0};
    // The operator name is in both lists and stays empty: exclusion wins over inclusion. VFFREQTXT
    // is in neither and keeps its 1000000.
    static const uint32_t exclude[] = {OPERATORNAMETXT, 0};
    load_slot(3, include, exclude);
    EXPECT_EQ(param_value(TDRRANGETXT), M640TXT);
    EXPECT_EQ(param_value(KEYBEEPTXT), 0u);
    EXPECT_STREQ(text(OPERATORNAMETXT), "");
    EXPECT_STREQ(text(SETUPNAMETXT), "");
    EXPECT_EQ(param_value(VFFREQTXT), 1000000u);

    load_slot(21, nullptr, nullptr);  // ignored
    load_slot(-1, nullptr, nullptr);
    EXPECT_EQ(param_value(VFFREQTXT), 1000000u);
}

TEST_F(Setups, SilentSavesFillTwentySlotsThenReportFull) {
    for (int i = 1; i <= 20; ++i) {
        set_name(("S" + std::to_string(i)).c_str());
        // Save number i lands in slot i - 1 with the value 30 + i, so slot 4 must give 30 + 5 = 35
        // below.
        param_set_value(MAKETIMETXT, uint32_t(30 + i));
        EXPECT_EQ(save_setup(SAVE_SILENT), SAVE_DONE);
    }
    EXPECT_EQ(setup_count(), 20);
    EXPECT_EQ(param_value(SETUPFLAGTXT), 1u);
    set_name("S21");
    EXPECT_EQ(save_setup(SAVE_SILENT), SAVE_FULL);
    // S21 matches no stored name, so replacing frees no slot and the memory is just as full.
    EXPECT_EQ(save_setup(SAVE_REPLACE), SAVE_FULL);
    EXPECT_EQ(setup_count(), 20);
    EXPECT_EQ(name_in_slot(0), "S1");
    EXPECT_EQ(name_in_slot(19), "S20");
    load_slot(4, nullptr, nullptr);
    EXPECT_EQ(param_value(MAKETIMETXT), 35u);
}

TEST_F(Setups, SavingUnderAnExistingName) {
    save_named({"A", "B", "C"});
    set_name("B");
    param_set_value(MAKETIMETXT, 44);
    EXPECT_EQ(save_setup(SAVE_SILENT), SAVE_NAME_EXISTS);
    EXPECT_EQ(setup_count(), 3);
    EXPECT_STREQ(text(SETUPNAMETXT), "B");  // the current parameters come back
    EXPECT_EQ(param_value(MAKETIMETXT), 44u);
    // A marker left behind would make the next boot overwrite the current parameters with the
    // scratch copy.
    EXPECT_FALSE(scratch_marked());

    // A, B, C becomes A, C when the old B goes, and the new B is appended, so the count stays at 3
    // while C changes its slot number.
    EXPECT_EQ(save_setup(SAVE_REPLACE), SAVE_DONE);
    EXPECT_EQ(setup_count(), 3);
    EXPECT_EQ(name_in_slot(0), "A");
    EXPECT_EQ(name_in_slot(1), "C");
    EXPECT_EQ(name_in_slot(2), "B");  // replaced, now last
    param_load(1);
    load_slot(2, nullptr, nullptr);
    EXPECT_EQ(param_value(MAKETIMETXT), 44u);
}

TEST_F(Setups, DeletingMovesTheFollowingSlotsDown) {
    save_named({"X", "Y", "Z"});
    // With three setups the valid numbers are 0 to 2. The second argument 0 deletes without
    // asking.
    EXPECT_EQ(delete_setup(3, 0), 0);
    EXPECT_EQ(delete_setup(-1, 0), 0);
    EXPECT_EQ(delete_setup(0, 0), 1);
    EXPECT_EQ(setup_count(), 2);
    EXPECT_EQ(name_in_slot(0), "Y");
    EXPECT_EQ(name_in_slot(1), "Z");
    EXPECT_EQ(clear_setups(0), 1);
    EXPECT_EQ(setup_count(), 0);
}

TEST_F(Setups, ThePowerOnCheckRepairsTheCount) {
    g_pmem.setup_count = 21;
    EXPECT_EQ(setups_power_on_check(), 1);
    EXPECT_EQ(setup_count(), 0);
    // Both ends of the range 0 to 20 matter: 20 is kept, although nothing was stored here, while
    // 21 and -1 are reset to 0 and reported with 1.
    g_pmem.setup_count = 20;
    EXPECT_EQ(setups_power_on_check(), 0);
    EXPECT_EQ(setup_count(), 20);
    g_pmem.setup_count = -1;
    EXPECT_EQ(setups_power_on_check(), 1);
}

// Power cycles of a whole program run through the real boot; between them
// the test works on the table while the main menu waits for a key.
struct Boots : ::testing::Test {
    HeadlessHost h;
    void SetUp() override { h.start(); }
    void power_on() {
        h.keys("POWER wait=5000");
        ASSERT_TRUE(h.shows(text_ptr(MAINMENUTXT)));
    }
    void power_off() {
        h.keys("POWER wait=500");
        ASSERT_EQ(power_state(), POWER_OFF);
    }
};

TEST_F(Boots, SetupsSurvivePowerCyclesOfTheSameRun) {
    power_on();
    save_named({"NORTH", "SOUTH", "EAST"});
    // Never saved to a slot: the working parameters must survive a power cycle on their own.
    set_name("WORKING");
    power_off();
    power_on();
    power_off();
    power_on();
    EXPECT_EQ(setup_count(), 3);
    EXPECT_STREQ(text(SETUPNAMETXT), "WORKING");
    EXPECT_EQ(name_in_slot(2), "EAST");
}

TEST_F(Boots, ARebuiltTableEmptiesTheSetups) {
    power_on();
    set_name("OLD");
    save_setup(SAVE_SILENT);
    save_scratch();
    power_off();
    // Changed while the power is off, so the next boot finds a stamp that does not match and
    // rebuilds the table. Setups, scratch marker and current name all have to go with it.
    g_pmem.stamp[0] = 'x';  // as left by another build
    power_on();
    EXPECT_EQ(setup_count(), 0);
    EXPECT_FALSE(scratch_marked());
    EXPECT_STREQ(text(SETUPNAMETXT), "");
}

TEST_F(Boots, AMarkedScratchCopyIsRestoredAtBoot) {
    power_on();
    param_set_value(TDRRANGETXT, M16TXT);
    save_scratch();
    param_set_value(TDRRANGETXT, M32000TXT);  // a screen loaded something else
    power_off();
    power_on();
    EXPECT_EQ(param_value(TDRRANGETXT), M16TXT);
    EXPECT_FALSE(scratch_marked());
    param_set_value(TDRRANGETXT, M64TXT);
    power_off();
    power_on();  // no marker: nothing restored
    EXPECT_EQ(param_value(TDRRANGETXT), M64TXT);
}

// Screens of the setups: each power-on of a program run loads the table and
// runs the routine of the step.
struct SetupScreens : ::testing::Test {
    std::unique_ptr<HeadlessHost> h;
    // Set before the power key is sent; an empty function means the power-on only loads the table.
    std::function<void()> step;

    void SetUp() override {
        HeadlessOptions o;
        o.firmware = [this] {
            display_start();
            param_load(0);
            if (step) step();
            // Keeps the program running after the step, so the test can look at its results before
            // switching off.
            for (;;) {
                const int key = read_key();
                if (key == KEY_POWER || key == KEY_ESC) break;
            }
        };
        h = std::make_unique<HeadlessHost>(o);
        h->start();
    }
    void power_on(std::function<void()> f = {}) {
        step = std::move(f);
        h->keys("POWER wait=300");
        ASSERT_EQ(power_state(), POWER_RUNNING);
    }
    void power_off() {
        h->keys("POWER wait=300");
        ASSERT_EQ(power_state(), POWER_OFF);
    }
};

TEST_F(SetupScreens, SaveSetupAsksForTheNameAndWhetherToReplace) {
    int answer = -1;
    power_on([&answer] { answer = save_setup(SAVE_ASK); });
    EXPECT_TRUE(h->shows("SAVE SETUP"));
    EXPECT_TRUE(h->shows("SETUP NAME"));
    // Two quick presses of 2 select its second letter, and the pause closes that letter before the
    // next key.
    h->keys("2 2 wait=800 3 ENTER");  // B, then D
    EXPECT_EQ(answer, SAVE_DONE);
    EXPECT_EQ(setup_count(), 1);
    EXPECT_EQ(name_in_slot(0), "BD");
    EXPECT_EQ(param_value(SETUPFLAGTXT), 1u);
    EXPECT_NE(param_value(TIMETXT), 0u);  // stamped with the clock

    power_off();
    power_on([&answer] {
        set_name("XY");
        save_setup(SAVE_SILENT);
        set_name("");
        answer = save_setup(SAVE_ASK);
    });
    h->keys("2 2 wait=800 3 ENTER");
    EXPECT_TRUE(h->shows("Replace?"));
    h->keys("F5");  // no
    EXPECT_EQ(answer, SAVE_DONE);
    EXPECT_EQ(setup_count(), 2);
    // Still in slot 0: a replacement would have moved BD behind XY, as the last step of this test
    // shows.
    EXPECT_EQ(name_in_slot(0), "BD");

    power_off();
    power_on([&answer] { answer = save_setup(SAVE_ASK); });
    h->keys("ESC");  // the name field left: nothing saved
    EXPECT_EQ(setup_count(), 2);

    power_off();
    power_on([&answer] {
        set_name("");
        answer = save_setup(SAVE_ASK);
    });
    h->keys("2 2 wait=800 3 ENTER F2");  // yes: replace
    EXPECT_EQ(setup_count(), 2);
    EXPECT_EQ(name_in_slot(0), "XY");
    EXPECT_EQ(name_in_slot(1), "BD");
}

TEST_F(SetupScreens, SaveSetupWithAFullMemoryShowsTheMessage) {
    int answer = -1;
    power_on([&answer] {
        for (int i = 0; i < 20; ++i) {
            set_name(("N" + std::to_string(i)).c_str());
            save_setup(SAVE_SILENT);
        }
        answer = save_setup(SAVE_ASK);
    });
    EXPECT_TRUE(h->shows("SETUP MEMORY FULL"));
    h->keys("POWER");  // the information page ends only on ESC
    EXPECT_TRUE(h->shows("SETUP MEMORY FULL"));
    h->keys("ESC");
    // The asking save returns SAVE_DONE even though nothing was stored, where the silent one
    // returns SAVE_FULL. Only the count tells them apart.
    EXPECT_EQ(answer, SAVE_DONE);
    EXPECT_EQ(setup_count(), 20);
}

TEST_F(SetupScreens, DeleteAndClearAskFirst) {
    int answer = -1;
    power_on([&answer] {
        save_named({"P", "Q"});
        answer = delete_setup(1, 1);
    });
    EXPECT_TRUE(h->shows("DELETE"));
    h->keys("F5");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(setup_count(), 2);
    power_off();
    power_on([&answer] { answer = delete_setup(0, 1); });
    h->keys("F2");
    EXPECT_EQ(answer, 1);
    // P is gone and Q has moved down from slot 1.
    EXPECT_EQ(name_in_slot(0), "Q");
    power_off();
    power_on([&answer] { answer = clear_setups(1); });
    EXPECT_TRUE(h->shows("EMPTY"));
    h->keys("POWER");  // POWER answers no
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(setup_count(), 1);
}

TEST_F(SetupScreens, SlotsThatWouldNotFitStopWithASoftwareError) {
    bool passed = false;
    power_on([&passed] {
        // 21 slots of more than 2000 words need over 42000, but only 32767 lie between the first
        // slot at 32769 and 65536.
        param_record(FREQRESPLIMTXT)->max = 2000;  // a table far too large for 21 slots
        setups_power_on_check();
        // Stays unreached, since the software error never returns to its caller.
        passed = true;
    });
    EXPECT_TRUE(h->shows("!!! Software error !!!"));
    EXPECT_TRUE(h->shows("Parmem"));  // the text is drawn word by word
    h->keys("ESC ENTER F2");
    EXPECT_TRUE(h->shows("!!! Software error !!!"));
    h->keys("POWER wait=500");  // the stop is for good: only switching the program off ends it
    EXPECT_FALSE(passed);
}

}  // namespace
