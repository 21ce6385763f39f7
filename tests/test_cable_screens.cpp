// The cable library's screens through the headless host: the CABLE LIBRARY
// menu, the CABLE DATA list and its EDIT form, standard and user cables, the
// section editor and the loaded-cable screen.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cable/cable.h"
#include "cable/cable_internal.h"
#include "firmware_run.h"
#include "headless/headless.h"
#include "params/params.h"
#include "params/setups.h"

using namespace vx;

namespace {

// The instrument booted into its CABLE LIBRARY menu.
struct Library : ::testing::Test {
    std::unique_ptr<HeadlessHost> host;

    void SetUp() override {
        host = std::make_unique<HeadlessHost>();
        host->start();
        keys("POWER wait=3000 UP UP UP UP ENTER");  // the main menu's CABLE LIBRARY
        ASSERT_TRUE(shows("STANDARD CABLES")) << dump();
    }
    void keys(const std::string& script) {
        std::string err;
        ASSERT_TRUE(host->keys(script, &err)) << err;
        host->advance(1000);
    }
    bool shows(const std::string& s) const { return host->shows(s); }
    std::string dump() const { return host->text_dump(); }
    // The text of the highlighted (inverted) run.
    std::string highlighted() const {
        for (const TextRun& t : host->text())
            if (t.inverted) return t.text;
        return "";
    }
    static int32_t fixed(uint32_t id) { return fixed_value(*param_record(id)); }
    static std::string name() { return static_cast<const char*>(param_record(CABLETYPETXT)->data); }
    static void set_text(uint32_t id, const char* s) {
        ParamRecord* r = param_record(id);
        std::memset(r->data, 0, r->max);
        std::strncpy(static_cast<char*>(r->data), s, r->max - 1);
    }
    // Kept sections of the given lengths.
    static void sections(std::initializer_list<int32_t> lengths) {
        int i = 0;
        for (CableSection& s : g_cable.sections) s = CableSection{};
        for (int32_t l : lengths) {
            g_cable.sections[i].length = l;
            g_cable.sections[i].r20 = 1000;
            std::snprintf(g_cable.sections[i].name, CABLE_NAME_SIZE, "S%d", i + 1);
            ++i;
        }
        g_cable.last_section = find_last_section(g_cable.sections);
    }
};

TEST_F(Library, MainVariantShowsItsItemsAndTheSummary) {
    for (const char* item : {"APPLIED CABLE", "STANDARD CABLES", "USER DEFINED CABLES", "MULTI SECTION CABLE",
                             "LOADED CABLE", "0.40"})
        EXPECT_TRUE(shows(item)) << item << "\n" << dump();
    keys("ESC");
    EXPECT_TRUE(shows("MAIN MENU"));
}

TEST_F(Library, AppliedCableIsViewedAndNotEditedInPlace) {
    keys("ENTER");
    EXPECT_TRUE(shows("CABLE DATA")) << dump();
    EXPECT_TRUE(shows("131.5")) << dump();
    EXPECT_EQ(highlighted(), "");  // no line takes the cursor
    keys("ENTER RIGHT LEFT DOWN ENTER");
    EXPECT_EQ(fixed(CABLETEMPERATURETXT), 80);
    EXPECT_EQ(param_value(CABLECONDUCTORTXT), CUTXT);
    keys("ESC");
    EXPECT_TRUE(shows("STANDARD CABLES"));
    EXPECT_EQ(param_access_of(CABLETEMPERATURETXT), ACCESS_EDITABLE);  // only while the view is open
}

TEST_F(Library, StandardListPagesSeventeenRowsByFifteen) {
    keys("DOWN ENTER");
    EXPECT_TRUE(shows("STANDARD Cu CABLES")) << dump();
    EXPECT_EQ(highlighted().substr(0, 5), "A2YFg");
    EXPECT_TRUE(shows("VollPEgef"));
    EXPECT_FALSE(shows("APWE ")) << dump();  // rows 15 and 16 are on the next page
    EXPECT_FALSE(shows("PgUp"));
    keys("F6");
    EXPECT_TRUE(shows("0.90")) << dump();
    EXPECT_FALSE(shows("0.35"));
    EXPECT_EQ(highlighted().substr(0, 4), "APWE");
    keys("DOWN DOWN DOWN");
    EXPECT_EQ(highlighted().substr(0, 4), "A02Y");
    EXPECT_FALSE(shows("PgDn"));  // on the last row
    keys("F5");
    EXPECT_TRUE(shows("0.35"));
    EXPECT_EQ(highlighted().substr(0, 3), "A2Y");  // row 1: the cursor kept its place
    keys("F5");
    EXPECT_EQ(highlighted().substr(0, 5), "A2YFg");
    keys("DOWN:1200");  // held: scrolls past the page end
    EXPECT_FALSE(shows("0.35 ")) << dump();
}

TEST_F(Library, ChosenStandardCableIsAppliedAndShownInTheSummary) {
    set_cable_mode(CABLE_MULTI);  // applying a single cable leaves the section model
    keys("DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER");  // row 7: A02Y 0.50
    EXPECT_TRUE(shows("CABLE DATA"));
    EXPECT_TRUE(shows("85.8")) << dump();
    EXPECT_TRUE(shows("104.5")) << dump();
    keys("F4");
    EXPECT_TRUE(shows("STANDARD CABLES")) << dump();
    EXPECT_TRUE(shows("A02Y")) << dump();
    EXPECT_TRUE(shows("0.50")) << dump();
    EXPECT_EQ(cable_mode(), CABLE_SINGLE);
    EXPECT_FALSE(cable_slot_full(CABLE_SLOT_B));
}

TEST_F(Library, LeavingTheChoiceWithoutApplyRestoresCableAndMode) {
    set_cable_mode(CABLE_LOADED);
    keys("DOWN ENTER DOWN ENTER");
    EXPECT_EQ(name(), "A2Y");
    keys("ESC");  // back in the list
    EXPECT_TRUE(shows("STANDARD Cu CABLES"));
    keys("ESC");
    EXPECT_EQ(name(), "");
    EXPECT_EQ(fixed(CABLERESISTANCE20CTXT), 1380);
    EXPECT_EQ(fixed(TDRPV2TXT), 1000);
    EXPECT_EQ(cable_mode(), CABLE_LOADED);
}

TEST_F(Library, EditSavedBecomesAUserCableThatLoadsBack) {
    set_text(SETUPNAMETXT, "MYCABLE");
    keys("ENTER F1");  // APPLIED CABLE, EDIT
    EXPECT_TRUE(shows("SAVE")) << dump();
    EXPECT_EQ(highlighted(), "CABLE TEMPERATURE");
    // The wire resistance: seven rows down, then 120.0 Ohm/km.
    keys("DOWN DOWN DOWN DOWN DOWN ENTER 1 2 0 0 ENTER");
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 1200);  // the rule waits while the form is open
    keys("F1");                                 // SAVE: asks for the setup name
    EXPECT_TRUE(shows("SAVE SETUP")) << dump();
    keys("ENTER");
    EXPECT_EQ(setup_count(), 1);
    EXPECT_EQ(fixed(CABLERESISTANCE20CTXT), int32_t(to_20c(1200, 80, false)));
    EXPECT_EQ(fixed(CABLERESISTANCETXT), int32_t(from_20c(fixed(CABLERESISTANCE20CTXT), 80, false)));
    EXPECT_EQ(param_value(SETUPTYPETXT), SETUPTYPESETUPTXT);  // only the stored cable is tagged
    EXPECT_TRUE(shows("STANDARD CABLES")) << dump();           // SAVE closed the view too

    // Another cable, then the user cable back: its fifteen settings only.
    keys("DOWN ENTER DOWN ENTER F4");
    EXPECT_EQ(name(), "A2Y");
    param_set_value(CABLETEMPERATURETXT, 150);
    keys("DOWN ENTER");  // USER DEFINED CABLES
    EXPECT_TRUE(shows("MYCABLE")) << dump();
    keys("ENTER");
    EXPECT_TRUE(shows("CABLE DATA")) << dump();
    EXPECT_EQ(name(), "");
    EXPECT_EQ(fixed(CABLEDIAMETERTXT), 40);
    EXPECT_EQ(fixed(CABLETEMPERATURETXT), 150);  // not a cable setting
    EXPECT_EQ(fixed(CABLERESISTANCE20CTXT), int32_t(to_20c(1200, 80, false)));
}

TEST_F(Library, EditLeftWithoutSaveRestoresTheCable) {
    keys("ENTER F1 DOWN DOWN DOWN DOWN DOWN ENTER 9 9 9 ENTER");
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 999);
    keys("ESC");
    EXPECT_TRUE(shows("CABLE DATA"));
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 1315);
    EXPECT_EQ(setup_count(), 0);
}

TEST_F(Library, LoadedTableIsEmptyAndOnlyEscLeavesIt) {
    param_set_value(TDRCABLETYPETXT, LOADEDTXT);  // as the reflectometer sets it for a moment
    keys("DOWN ENTER");
    EXPECT_TRUE(shows("STANDARD LOADED Cu CABLES")) << dump();
    keys("ENTER DOWN F6 ENTER");
    EXPECT_TRUE(shows("STANDARD LOADED Cu CABLES")) << dump();
    keys("ESC");
    EXPECT_TRUE(shows("USER DEFINED CABLES"));
    EXPECT_FALSE(cable_slot_full(CABLE_SLOT_B));
    EXPECT_EQ(name(), "");
}

TEST_F(Library, SectionEditorDeletesAndWalksUsedSections) {
    sections({100, 200, 300, 400, 500});
    keys("DOWN DOWN DOWN ENTER");
    EXPECT_TRUE(shows("SECT.")) << dump();
    keys("F1 DOWN DOWN F3");  // section 3 goes
    keys("F1");               // SAVE
    EXPECT_EQ(g_cable.sections[2].length, 400);
    EXPECT_EQ(g_cable.sections[3].length, 500);
    EXPECT_EQ(g_cable.sections[4].length, 0);
    EXPECT_EQ(g_cable.sections[9].length, 0);
    EXPECT_EQ(last_used_section(), 3);
    keys("F1 DOWN DOWN DOWN DOWN DOWN DOWN DOWN");  // stops on section 5, the first empty one
    keys("F5 7 7 ENTER");
    EXPECT_EQ(g_cable.sections[4].length, 0);  // not kept before SAVE
    keys("F1");
    EXPECT_EQ(g_cable.sections[4].length, 77);
    EXPECT_EQ(g_cable.sections[5].length, 0);
}

TEST_F(Library, SectionEditorEscRestoresSaveKeepsApplySetsTheMode) {
    sections({100, 200});
    keys("DOWN DOWN DOWN ENTER F1 F5 9 0 0 ENTER");
    keys("ESC");
    EXPECT_EQ(g_cable.sections[0].length, 100);
    EXPECT_EQ(cable_mode(), CABLE_SINGLE);
    keys("ENTER F1 F5 9 0 0 ENTER F1 ESC");
    EXPECT_EQ(g_cable.sections[0].length, 900);
    keys("ENTER F4");
    EXPECT_EQ(cable_mode(), CABLE_MULTI);
    EXPECT_TRUE(shows("MULTI SECTION CABLE")) << dump();  // the summary under APPLIED CABLE
    // A table emptied and saved leaves the multi-section model.
    keys("ENTER F1 F3 F3 F1 ESC");
    EXPECT_EQ(last_used_section(), -1);
    EXPECT_EQ(cable_mode(), CABLE_SINGLE);
}

TEST_F(Library, NewSectionTakesTheAppliedCableAndNothingTypedEmptiesIt) {
    sections({});
    keys("DOWN DOWN DOWN ENTER F1 F5 1 0 0 0 ENTER");
    EXPECT_TRUE(shows("131.5")) << dump();
    keys("F1");
    EXPECT_FLOAT_EQ(g_cable.sections[0].r20, 1380);
    EXPECT_EQ(g_cable.sections[0].diameter, 40);
    EXPECT_EQ(g_cable.sections[0].material, 0);
    keys("F1 DOWN F5 5 0 0 ENTER UP F5 ENTER F1");  // section 1 left empty: section 2 moves up
    EXPECT_EQ(g_cable.sections[0].length, 500);
    EXPECT_EQ(g_cable.sections[1].length, 0);
}

TEST_F(Library, SectionTakesACableFromTheShortLibrary) {
    sections({1000});
    keys("DOWN DOWN DOWN ENTER F1 F6");
    EXPECT_TRUE(shows("APPLIED CABLE")) << dump();
    EXPECT_FALSE(shows("LOADED CABLE"));
    keys("DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER F4");  // A02Y 0.50, applied
    EXPECT_TRUE(shows("SECT.")) << dump();                           // straight back to the editor
    EXPECT_TRUE(shows("A02Y")) << dump();
    EXPECT_TRUE(shows("0.50")) << dump();
    keys("F1 F4");
    EXPECT_EQ(g_cable.sections[0].diameter, 50);
    EXPECT_FLOAT_EQ(g_cable.sections[0].r20, float(int32_t(to_20c_whole(858, 80, false))));
    EXPECT_EQ(name(), "");  // the applied cable as before the editor
}

TEST_F(Library, LoadedCableScreenHandsOverNAndRc) {
    keys("UP ENTER");
    EXPECT_TRUE(shows("NUMBER OF COILS N")) << dump();
    keys("F4");  // APPLY from the view mode
    EXPECT_EQ(cable_mode(), CABLE_LOADED);
    EXPECT_EQ(handed_coils(), 0);
    EXPECT_FLOAT_EQ(handed_coil_resistance(), 1.0f);
    keys("ENTER F2 3 ENTER F3 1 2 5 0 ENTER F1 F1");  // EDIT, N 3, RC 12.50, SAVE
    EXPECT_EQ(kept_loaded_cable().coils, 3);
    EXPECT_FLOAT_EQ(kept_loaded_cable().coil_resistance, 12.5f);
    EXPECT_EQ(handed_coils(), 0);  // handed over on leaving
    keys("ESC");
    EXPECT_EQ(handed_coils(), 3);
    EXPECT_FLOAT_EQ(handed_coil_resistance(), 12.5f);
    EXPECT_EQ(cable_mode(), CABLE_LOADED);
    EXPECT_TRUE(shows("LOADED CABLE"));
    keys("UP UP UP UP ENTER");  // APPLIED CABLE views the loaded cable, without APPLY
    EXPECT_TRUE(shows("NUMBER OF COILS N")) << dump();
    EXPECT_FALSE(shows("APPLY"));
}

TEST_F(Library, PowerInsideAnEditorRestoresTheCableAndBootsBack) {
    sections({1000});
    keys("DOWN DOWN DOWN ENTER F1 F6 DOWN ENTER ENTER");  // A2YFg given from the short library
    EXPECT_EQ(name(), "A2YFg");
    keys("POWER wait=500");
    keys("POWER wait=3000");
    EXPECT_TRUE(shows("MAIN MENU")) << dump();
    EXPECT_EQ(name(), "");
    EXPECT_FALSE(cable_slot_full(CABLE_SLOT_A));
    EXPECT_EQ(g_cable.sections[0].length, 1000);  // kept across the power cycle
}

TEST(LibraryFull, FullVariantShowsBothCablesAndAnApplyReturnsToTheCaller) {
    int answer = -1;
    FirmwareRun run([&] {
        param_load(0);
        cable_start_check();
        set_cable_mode(CABLE_MULTI);
        answer = cable_library(LIBRARY_FULL);
    }, "wait=500");
    EXPECT_TRUE(run.host->shows("MEASURED CABLE")) << run.host->text_dump();
    EXPECT_TRUE(run.host->shows("MULTI SECTION CABLE"));
    EXPECT_TRUE(run.host->shows("0.40"));
    run.keys("DOWN ENTER F4");  // APPLIED CABLE, APPLY: back to the caller in mode 0
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(cable_mode(), CABLE_SINGLE);
}

TEST(LibraryStored, StoredTablesAreShownOnlyUntilEsc) {
    CableSection table[CABLE_SECTIONS] = {};
    table[0] = CableSection{750, "STORED", 60, 1, 615.0f, {SECTION_MARKER, 0}};
    LoadedCableRecord loaded{4, 9.5f, "LOADED", 90, int32_t(ALTXT), LOADED_MARKER};
    int step = 0;
    FirmwareRun run([&] {
        param_load(0);
        show_sections(table);
        step = 1;
        show_loaded_cable(loaded);
        step = 2;
    }, "wait=500");
    EXPECT_TRUE(run.host->shows("STORED")) << run.host->text_dump();
    EXPECT_TRUE(run.host->shows("750"));
    EXPECT_TRUE(run.host->shows("Al"));
    EXPECT_FALSE(run.host->shows("EDIT"));
    run.keys("F1 F4 ENTER");
    EXPECT_EQ(step, 0);
    run.keys("ESC");
    EXPECT_EQ(step, 1);
    EXPECT_TRUE(run.host->shows("9.50")) << run.host->text_dump();
    EXPECT_TRUE(run.host->shows("0.90"));
    EXPECT_FALSE(run.host->shows("APPLY"));
    run.keys("ESC");
    EXPECT_EQ(step, 2);
    EXPECT_EQ(g_cable.sections[0].length, 0);  // the kept table is not touched
}

}  // namespace
