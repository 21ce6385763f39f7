// The cable library's data and arithmetic: the standard rows, the cable
// resistance rule, the backup slots, the names and summaries, the corrections,
// the distances along single, multi-section and loaded cables and the lines
// of the distance block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cable/cable.h"
#include "cable/cable_internal.h"
#include "cable/cable_module.h"
#include "cables_tool_paths.h"
#include "display/draw.h"
#include "host/readback.h"
#include "params/params.h"
#include "text_screen.h"

using namespace vx;

namespace {

// The tests start from freshly loaded parameters with the cable code registered. The values they
// rely on include 138.0 Ohm/km at 20 C, a temperature of 8.0 C and a diameter of 0.40.
struct Cable : TextScreen {
    void SetUp() override {
        TextScreen::SetUp();
        cable_program_reset();
        // Registration comes before the load because the load is where the resistance rule acts:
        // the tests below expect 131.5 straight after set-up.
        cable_register();
        params_program_reset();
        ASSERT_EQ(param_load(0), 1);
    }
    void TearDown() override {
        // Suspensions are counted, so a test that stops halfway would otherwise leave the rule
        // switched off for the tests after it.
        g_cable.rule_suspended = 0;
        TextScreen::TearDown();
    }
    // Values are whole numbers with the decimal point left out: a temperature of 8.0 reads as 80,
    // a diameter of 0.40 as 40.
    static int32_t fixed(uint32_t id) { return fixed_value(*param_record(id)); }
    // This stores the number as it is; tests that need the resistance worked out again call
    // param_load(0) afterwards.
    static void set(uint32_t id, int32_t v) { param_set_value(id, uint32_t(v)); }
    static std::string name() { return static_cast<const char*>(param_record(CABLETYPETXT)->data); }
    // The text goes straight into the record's own buffer. Clearing all of it and copying at most
    // max - 1 characters keeps it terminated and leaves nothing of a longer name behind.
    static void set_name(const char* s) {
        char* d = static_cast<char*>(param_record(CABLETYPETXT)->data);
        std::memset(d, 0, param_record(CABLETYPETXT)->max);
        std::strncpy(d, s, param_record(CABLETYPETXT)->max - 1);
    }
    // Every visible run's text, in screen order, run after run.
    static std::string screen() {
        std::string s;
        for (const TextRun& r : readback_visible()) s += r.text;
        return s;
    }
};

// ---- standard rows ------------------------------------------------------------

TEST_F(Cable, StandardTableHoldsSeventeenRowsAndAnEmptyLoadedTwin) {
    EXPECT_EQ(standard_cable_count(false), 17);
    EXPECT_EQ(standard_cable_count(true), 0);
    EXPECT_STREQ(STANDARD_CABLES[16].name, "A02Y");
    EXPECT_FLOAT_EQ(STANDARD_CABLES[16].diameter, 0.90f);
    // Material 0 is what the table holds for copper; the next test shows it turned into CUTXT once
    // a row is applied.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(STANDARD_CABLES[i].material, 0u) << i;
}

TEST_F(Cable, ApplyingARowWritesItsValuesAndTruncatesTheVelocity) {
    struct Case {
        int row;
        const char* name;
        int32_t diameter, r20, cm, cge, v2;
        uint32_t insulation;
    };
    // Diameters are in hundredths and resistances in tenths, so row 0 stands for 0.35 and 185.0
    // Ohm/km at 20 C.
    const Case cases[] = {
        {0, "A2YFg", 35, 1850, 480, 480, 955, VOLLPEGEFULLTTXT},
        {1, "A2Y", 35, 1850, 440, 480, 1005, VOLLPETXT},
        {6, "APWEB", 40, 1380, 400, 480, 1050, PAPIERBUNDELTXT},
        {7, "A02Y", 50, 900, 410, 480, 1045, ZELLPETXT},
        {9, "A2YT", 60, 615, 410, 480, 1040, VOLLPETRAGSEILKABELTXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        apply_standard_row(c.row);
        EXPECT_EQ(name(), c.name);
        EXPECT_EQ(fixed(CABLEDIAMETERTXT), c.diameter);
        EXPECT_EQ(fixed(CABLERESISTANCE20CTXT), c.r20);
        EXPECT_EQ(fixed(CABLECAPACITANCETXT), c.cm);
        EXPECT_EQ(fixed(CABLECAPACITANCEGNDTXT), c.cge);
        EXPECT_EQ(fixed(TDRPV2TXT), c.v2);
        EXPECT_EQ(param_value(CABLEINSULATIONTXT), c.insulation);
        EXPECT_EQ(param_value(CABLECONDUCTORTXT), CUTXT);  // material 0 repaired by the load
    }
}

TEST_F(Cable, ARowLeavesResistanceAndTemperatureToTheRule) {
    set(CABLETEMPERATURETXT, 150);
    // With the rule running, the load would replace the 1234 and hide whether the row itself had
    // touched the resistance.
    suspend_cable_resistance_rule(true);
    set(CABLERESISTANCETXT, 1234);
    apply_standard_row(6);
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 1234);
    EXPECT_EQ(fixed(CABLETEMPERATURETXT), 150);
    suspend_cable_resistance_rule(false);
    // Lifting the suspension is followed by a load, which applies the rule: the row's 138.0 Ohm/km
    // is brought from 20 C to the 15.0 C set above.
    param_load(0);
    EXPECT_EQ(fixed(CABLERESISTANCETXT), int32_t(from_20c(1380, 150, false)));
}

TEST_F(Cable, ARowKeepsTheVelocityUnitAndIgnoresRowsOutsideTheTable) {
    param_set_value(TDRPVDIMTXT, TDRVOPTXT);
    apply_standard_row(3);
    EXPECT_EQ(param_value(TDRPVDIMTXT), TDRVOPTXT);
    // The row's number is stored as it stands, whatever unit is chosen for showing it.
    EXPECT_EQ(fixed(TDRPV2TXT), 960);
    set_name("KEEP");
    // Row 17 is one past the last of the seventeen, and -1 lies before the first; the name would
    // change if either were applied.
    apply_standard_row(17);
    apply_standard_row(-1);
    apply_standard_row(true, 0);  // the loaded table is empty
    EXPECT_EQ(name(), "KEEP");
}

// ---- the cable resistance rule --------------------------------------------------

TEST_F(Cable, ResistanceFollowsR20TemperatureAndMaterial) {
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 1315);  // 138.0 at 8.0 C, not the table's 100.0
    // Row 7 brings 90.0 Ohm/km at 20 C. The temperature is still 8.0 C, since a row does not set
    // it, so the resistance comes out lower, at 85.8.
    apply_standard_row(7);
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 858);   // 90.0 Ohm/km at 20 C
    set(CABLETEMPERATURETXT, 200);
    param_load(0);
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 900);
    param_set_value(CABLECONDUCTORTXT, ALTXT);
    set(CABLETEMPERATURETXT, 400);
    param_load(0);
    // For aluminium at 40.0 C this is 900 x 1.0802 + 0.5 = 972.68, cut to 972, or 97.2 Ohm/km.
    EXPECT_EQ(fixed(CABLERESISTANCETXT), int32_t(900 * (1 + 0.00401f * 20) + 0.5f));
}

TEST_F(Cable, SuspendedRuleLeavesTheResistanceAndNests) {
    suspend_cable_resistance_rule(true);
    suspend_cable_resistance_rule(true);
    set(CABLERESISTANCETXT, 777);
    param_load(0);
    // Two suspensions need two releases: after this first one the load must still leave 777 alone.
    suspend_cable_resistance_rule(false);
    param_load(0);
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 777);
    suspend_cable_resistance_rule(false);
    param_load(0);
    EXPECT_EQ(fixed(CABLERESISTANCETXT), 1315);
}

// ---- corrections ---------------------------------------------------------------------

TEST(CableCorrection, ToAndFrom20Degrees) {
    struct Case {
        const char* what;
        float got, want;
    };
    // Resistances and temperatures are in tenths. The functions add 0.5 and leave the cutting to
    // the caller, which is why some rows use trunc and why 1380 at 20.0 C gives 1380.5. The
    // whole-degree form drops the fraction towards zero, so -3.5 counts as -3, not -4. Results are
    // held between 1 and 30000.
    const Case cases[] = {
        {"Cu 138.0 at 8.0 to 20 C", std::trunc(to_20c(1380, 80, false)), 1448},
        {"Al 138.0 at 8.0 to 20 C", std::trunc(to_20c(1380, 80, true)), 1450},
        {"Cu 138.0 at 20 C from 20 C at 8.0", std::trunc(from_20c(1380, 80, false)), 1315},
        {"20.0 C only adds the rounding term", to_20c(1380, 200, false), 1380.5f},
        {"20.0 C from 20 C", from_20c(1380, 200, false), 1380.5f},
        {"8.7 C counts 8 in whole degrees", to_20c_whole(1380, 87, false), to_20c(1380, 80, false)},
        {"-3.5 C counts -3 in whole degrees", to_20c_whole(1380, -35, false), to_20c(1380, -30, false)},
        {"clamped high", from_20c(30000, 999, true), 30000},
        {"clamped low", from_20c(1, -2500, false), 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
    // Without this check the whole-degree row above could pass even if a fraction of a degree made
    // no difference.
    EXPECT_NE(to_20c(1380, 87, false), to_20c(1380, 80, false));
    char shown[16];
    std::snprintf(shown, sizeof shown, "%.1f", double(from_20c(1380, 80, false) * 0.1f));
    EXPECT_STREQ(shown, "131.5");
}

// ---- names and summaries -------------------------------------------------------------

TEST_F(Cable, ShortNameCutsOrPads) {
    // The short name is eight characters wide. A longer one keeps its first seven and ends in a
    // point, a shorter one is filled with blanks, so columns on the screen line up.
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"ABCDEFGHIJKLMN", "ABCDEFG."},
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDE", "ABCDE   "},
        {"", "        "},
    };
    for (const auto& c : cases) {
        set_name(c.name);
        char out[CABLE_NAME_SIZE];
        short_cable_name(out);
        EXPECT_STREQ(out, c.shown) << c.name;
    }
}

TEST_F(Cable, SummaryShowsNameAndDiameterOrTheModel) {
    set_name("A2Y");
    set(CABLEDIAMETERTXT, 40);
    char line[32];
    cable_summary_text(CABLE_SINGLE, line, sizeof line);
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // the 0 of 0.40 would become part of the character code.
    EXPECT_STREQ(line, "A2Y     \x84" "0.40  ");
    set(CABLEDIAMETERTXT, CABLE_UNSET);
    cable_summary_text(CABLE_SINGLE, line, sizeof line);
    // With no diameter set, blanks take the place of the sign and the number.
    EXPECT_STREQ(line, "A2Y            ");
    cable_summary_text(CABLE_MULTI, line, sizeof line);
    EXPECT_STREQ(line, "MULTI SECTION CABLE");
    cable_summary_text(CABLE_LOADED, line, sizeof line);
    EXPECT_STREQ(line, "LOADED CABLE");
    // Six bytes leave room for five characters and the terminator, so the text is cut there.
    char small[6];
    cable_summary_text(CABLE_MULTI, small, sizeof small);
    EXPECT_STREQ(small, "MULTI");
}

// ---- backup slots and the mode ---------------------------------------------------------

TEST_F(Cable, SlotRestoresTheCableOnceAndSlotsAreIndependent) {
    set_name("FIRST");
    set(CABLETEMPERATURETXT, 123);
    save_applied_cable(CABLE_SLOT_A);
    set_name("SECOND");
    save_applied_cable(CABLE_SLOT_B);
    // The row and the new temperature change every value checked below, so what is read afterwards
    // can only come from the slot. Row 16, for instance, has a diameter of 0.90, not 0.40.
    apply_standard_row(16);
    set(CABLETEMPERATURETXT, -50);
    restore_applied_cable(CABLE_SLOT_A);
    EXPECT_EQ(name(), "FIRST");
    EXPECT_EQ(fixed(CABLETEMPERATURETXT), 123);
    EXPECT_EQ(fixed(CABLEDIAMETERTXT), 40);
    EXPECT_EQ(fixed(TDRPV2TXT), 1000);
    // Restoring empties the slot, which is why the second restore from A leaves THIRD in place.
    EXPECT_FALSE(cable_slot_full(CABLE_SLOT_A));
    set_name("THIRD");
    restore_applied_cable(CABLE_SLOT_A);  // empty: nothing
    EXPECT_EQ(name(), "THIRD");
    // Slot B was filled before A was restored and still holds its own cable.
    restore_applied_cable(CABLE_SLOT_B);
    EXPECT_EQ(name(), "SECOND");
}

TEST_F(Cable, ModeTakesOnlyItsThreeValues) {
    // Anything outside 0 to 2 becomes 0, the single cable.
    const int cases[][2] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        set_cable_mode(c[0]);
        EXPECT_EQ(cable_mode(), c[1]) << c[0];
    }
}

// ---- start-up ---------------------------------------------------------------------------

TEST_F(Cable, StartCheckInitialisesOnceThenRestoresSlotA) {
    // The sections carry no marker yet, so this length counts as left-over memory and the first
    // check must wipe it.
    g_cable.sections[0].length = 500;
    cable_start_check();
    EXPECT_EQ(last_used_section(), -1);
    for (int i = 0; i < CABLE_SECTIONS; ++i) {
        EXPECT_EQ(kept_sections()[i].length, 0);
        EXPECT_EQ(kept_sections()[i].spare[0], SECTION_MARKER);
    }
    EXPECT_EQ(kept_loaded_cable().marker, LOADED_MARKER);
    EXPECT_EQ(kept_loaded_cable().diameter, 40);

    // The markers are now in place, so the second check keeps valid lengths instead of clearing
    // them all.
    g_cable.sections[0].length = 500;
    g_cable.sections[1].length = 20000;  // out of range: it and all after it go
    // This length is valid in itself, but it follows the bad one. Sections are used from the front
    // without gaps, so it is dropped too.
    g_cable.sections[2].length = 300;
    set_name("BEFORE");
    save_applied_cable(CABLE_SLOT_A);
    set_name("AFTER");
    cable_start_check();
    EXPECT_EQ(name(), "BEFORE");
    EXPECT_EQ(kept_sections()[0].length, 500);
    EXPECT_EQ(kept_sections()[1].length, 0);
    EXPECT_EQ(kept_sections()[2].length, 0);
    // The index counts from 0: the first section is the last one still in use.
    EXPECT_EQ(last_used_section(), 0);
}

TEST(CableRecords, PackedRecordsRoundTripWithBoundedNames) {
    CableSection s{};
    s.length = 1234;
    // Sixteen letters fill the array completely, so packing has to supply the end of the name
    // itself.
    std::memcpy(s.name, "ABCDEFGHIJKLMNOP", CABLE_NAME_SIZE);  // no terminator
    s.diameter = 50;
    s.material = 1;
    s.r20 = 1448.0f;
    s.spare[0] = SECTION_MARKER;
    uint32_t w[CABLE_RECORD_WORDS];
    pack_section(s, w);
    // The name takes one word per letter, starting behind the length in word 0.
    EXPECT_EQ(w[1], uint32_t('A'));
    EXPECT_EQ(w[16], 0u);  // the name ends with a zero word
    CableSection back{};
    unpack_section(w, back);
    EXPECT_EQ(back.length, 1234);
    // The sixteenth letter, P, gave up its place to the terminator.
    EXPECT_STREQ(back.name, "ABCDEFGHIJKLMNO");
    EXPECT_FLOAT_EQ(back.r20, 1448.0f);
    EXPECT_EQ(back.spare[0], SECTION_MARKER);

    LoadedCableRecord r{3, 12.5f, "A02Y    ", 90, int32_t(ALTXT), LOADED_MARKER};
    pack_loaded_cable(r, w);
    // The marker has to survive the packing, as the start check uses it to tell a record that was
    // set up from untouched memory.
    EXPECT_EQ(w[21], LOADED_MARKER);
    LoadedCableRecord r2{};
    unpack_loaded_cable(w, r2);
    EXPECT_EQ(r2.coils, 3);
    EXPECT_FLOAT_EQ(r2.coil_resistance, 12.5f);
    EXPECT_STREQ(r2.name, "A02Y    ");
    EXPECT_EQ(r2.material, int32_t(ALTXT));
}

// ---- distances ----------------------------------------------------------------------------

CableSection section(int32_t length, float r20, int32_t material = 0) {
    CableSection s{};
    s.length = length;
    s.r20 = r20;
    s.material = material;
    return s;
}

TEST(CableDistance, MultiSectionWalk) {
    // Entries not listed have length 0, which ends the table after the second section.
    CableSection two[CABLE_SECTIONS] = {section(1000, 1000), section(1000, 1000)};
    CableSection ten[CABLE_SECTIONS];
    // Here every entry is in use, so the walk has no empty section to stop at and must stop at the
    // end of the array.
    for (CableSection& s : ten) s = section(100, 1000);
    CableSection mixed[CABLE_SECTIONS] = {section(500, 1380), section(800, 900, 1)};
    struct Case {
        const char* what;
        const CableSection* table;
        float x;
        int32_t t;
        int section;
        float distance;
    };
    // At 20 C the rounding term turns 100.0 into 100.05 Ohm per 1000 m. For 150 Ohm the first
    // section uses up 100.05 and the other 49.95 are 499.25 m into the second, so 1499.25 m.
    // Beyond the end the last section is carried on: 300 Ohm stays in section 2 at about 2998.5 m.
    const Case cases[] = {
        {"150 Ohm over two 1000 m sections at 20 C", two, 150, 200, 2, 1499.25f},
        {"inside the first section", two, 50, 200, 1, 50.0f / 100.05f * 1000},
        {"beyond the table's end", two, 300, 200, 2, (300 - 100.05f) / 100.05f * 1000 + 1000},
        {"ten sections, far beyond", ten, 500, 200, 10, (500 - 9 * 10.005f) / 100.05f * 1000 + 900},
        {"at another temperature",
         mixed, 80, 80, 2,
         (80 - 500 * (from_20c(1380, 80, false) * 0.1f) * 0.001f) / (from_20c(900, 80, true) * 0.1f) * 1000 + 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(section_of(c.table, c.x, c.t), c.section) << c.what;
        EXPECT_NEAR(section_distance(c.table, c.x, c.t), c.distance, 0.01f) << c.what;
    }
    EXPECT_FALSE(has_value(section_distance(two, CABLE_NO_VALUE, 200)));
}

TEST(CableDistance, LoadedCable) {
    const float r = 0.1f;  // Ohm/m
    // Both coils together take 20 of the 120 Ohm, and the remaining 100 are shared by two coil
    // sections.
    EXPECT_FLOAT_EQ(coil_section_resistance(120, 2, 10), 50);
    // The first coil sits after half a section. Going along, 25 + 10 + 50 + 10 = 95 Ohm lie before
    // the third stretch, and 25 remain. The wire alone then has 25 + 50 + 25 = 100 Ohm, which is
    // 1000 m at 0.1 Ohm/m.
    CoilPosition p = locate_on_loaded_cable(120, 50, 2, 10, r);
    EXPECT_EQ(p.section + 1, 3);  // shown as S3
    EXPECT_NEAR(p.distance, 1000, 0.01);
    p = locate_on_loaded_cable(20, 50, 2, 10, r);  // before the first coil
    EXPECT_EQ(p.section, 0);
    EXPECT_NEAR(p.distance, 200, 0.01);
    // The last stretch is given up after 145 Ohm, so 200 falls behind it. Taking off the two coils
    // leaves 180 Ohm of wire, or 1800 m.
    p = locate_on_loaded_cable(200, 50, 2, 10, r);  // past every coil
    EXPECT_EQ(p.section, 3);
    EXPECT_NEAR(p.distance, (200 - 25 - 2 * 60) / r + 25 / r + 2 * 50 / r, 0.1);
    // Two coils of 10 Ohm do not fit into 15 Ohm; the negative result is how the caller recognises
    // this.
    EXPECT_LT(coil_section_resistance(15, 2, 10), 0);  // N x RC > Rs: overlength
    // No coils: a plain cable, never a division by zero.
    EXPECT_FLOAT_EQ(coil_section_resistance(120, 0, 10), 0);
    p = locate_on_loaded_cable(120, coil_section_resistance(120, 0, 10), 0, 10, r);
    EXPECT_EQ(p.section, 0);
    EXPECT_NEAR(p.distance, 1200, 0.01);
    // Without a resistance per metre no distance can be formed, so the answer has no value.
    EXPECT_FALSE(has_value(locate_on_loaded_cable(120, 50, 2, 10, 0).distance));
}

// In modes 16 and 120 the last argument picks the wire: 1 gives the 160 of the second, 0 the 140
// of the first. Mode 15 ignores the wires and takes half the loop, 300 / 2.
TEST(CableDistance, StrapResistanceByMode) {
    EXPECT_FLOAT_EQ(strap_resistance(16, 300, 140, 160, 1), 160);
    EXPECT_FLOAT_EQ(strap_resistance(120, 300, 140, 160, 0), 140);
    EXPECT_FLOAT_EQ(strap_resistance(15, 300, 140, 160, 1), 150);
    EXPECT_FALSE(has_value(strap_resistance(15, CABLE_NO_VALUE, 140, 160, 1)));
}

TEST(CableFormat, EngineeringFormat) {
    struct Case {
        double v;
        char sign;
        const char* text;
    } cases[] = {
        {123e-9, 0, "123.0n"}, {1.5e6, 0, "1.500M"}, {0, 0, "0.000"}, {1.2345e-7, 0, "123.4n"},
        {-2.5, 0, "-2.500 "}, {2e-13, 0, "2.000e-13"}, {1499.25, 0, "1.499k"}, {523.4, '+', "+523.4 "},
    };
    for (const Case& c : cases) {
        char out[32];
        // The sign character is put in front of a positive number and, like a minus, does not use
        // up one of its places.
        engineering_format(out, sizeof out, c.v, 4, 3, c.sign);
        EXPECT_STREQ(out, c.text) << c.v;
    }
    char tiny[4];
    engineering_format(tiny, sizeof tiny, 1499.25, 4, 3, 0);
    EXPECT_STREQ(tiny, "1.4");
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(Cable, FormatDistanceByMagnitude) {
    // Large distances are shown without a decimal and smaller ones with one. 42.25 is exact in
    // binary, so it lies right between two results, and printf's usual rounding to the even digit
    // gives 42.2.
    struct Case {
        float d;
        const char* text;
    } cases[] = {{1500, " 1500 m"}, {0.5f, "  0.5 m"}, {523.4f, "523.4 m"}, {42.25f, " 42.2 m"}};
    for (const Case& c : cases) {
        // Setting up again clears the screen, so that a text from an earlier case cannot satisfy
        // the search.
        TextScreen::SetUp();
        set_cursor(10, 50);
        format_distance(c.d);
        EXPECT_NE(screen().find(c.text), std::string::npos) << c.d << " " << screen();
    }
}

TEST_F(Cable, NoValueMarkIsAShortLineAndMovesTheCursor) {
    set_cursor(100, 50);
    draw_no_value_mark();
    // The cursor ends 25 pixels on, while the line stops before pixel 120, which leaves a gap
    // before whatever is drawn next.
    EXPECT_EQ(g_scr.cursor_x, 125);
    EXPECT_EQ(read_pixel(105, 55), C_BLACK);
    EXPECT_EQ(read_pixel(119, 55), C_BLACK);
    EXPECT_NE(read_pixel(120, 55), C_BLACK);
}

TEST_F(Cable, SingleCableBlockShowsDistancesOrMarks) {
    set_name("A2Y");
    DistanceBlock b = empty_distance_block();
    b.kind = 1;
    b.show = true;
    b.format = 2;
    b.mode_code = 15;
    b.rl = 263;  // Rs 131.5 Ohm at 131.5 Ohm/km: 1000 m
    b.rx = 30;
    // The fault lies at a quarter of the 1000 m, so DTF is 250.0 m and DFS, the rest up to the
    // strap, 750.0 m.
    b.k = 0.25f;
    draw_distance_block(b);
    const std::string s = screen();
    for (const char* want : {"CABLE", "TEMP.", "  8.0", "DTS", " 1000 m", "DTF", "250.0 m", "DFS", "750.0 m"})
        EXPECT_NE(s.find(want), std::string::npos) << want << " in " << s;

    TextScreen::SetUp();
    b.rl = CABLE_NO_VALUE;
    draw_distance_block(b);
    // With no loop value, not one distance may be printed; the pixel check below makes sure that
    // marks stand there instead of nothing.
    EXPECT_EQ(screen().find(" m"), std::string::npos) << screen();
    EXPECT_EQ(read_pixel(160, 196), C_BLACK);  // DTS's mark at (150, 191)

    TextScreen::SetUp();
    b.rl = 263;
    b.show = false;  // Rl shown as a limit
    draw_distance_block(b);
    EXPECT_EQ(screen().find("DTS"), std::string::npos) << screen();
}

TEST_F(Cable, KnownLengthGivesTheDistancesFromIt) {
    DistanceBlock b = empty_distance_block();
    b.kind = 1;
    b.show = true;
    b.rl = 263;
    b.rx = 30;
    b.k = 0.3f;
    // The length is rounded to 2001 for the screen but cut to 2000 for the parameter. The fault is
    // at 0.3 of it, about 600 m, which leaves 1400 m to the strap.
    b.length = 2000.7f;
    draw_distance_block(b);
    const std::string s = screen();
    for (const char* want : {"LENGTH", " 2001", "600m", "1400m"})
        EXPECT_NE(s.find(want), std::string::npos) << want << " in " << s;
    // Cable data plays no part when the length is known, so its heading must be missing.
    EXPECT_EQ(s.find("CABLE"), std::string::npos);
    EXPECT_EQ(fixed(CABLELENGTHTXT), 2000);
}

TEST_F(Cable, MultiSectionBlockNamesTheSections) {
    CableSection two[CABLE_SECTIONS] = {section(1000, 1000), section(1000, 1000)};
    set(CABLETEMPERATURETXT, 200);
    param_load(0);
    DistanceBlock b = empty_distance_block();
    b.kind = 1;
    b.show = true;
    b.format = 2;
    b.cable_mode = CABLE_MULTI;
    b.sections = two;
    b.mode_code = 15;
    b.rl = 300;  // Rs 150 Ohm
    b.rx = 0.8f;
    b.k = 0.001f;
    draw_distance_block(b);
    const std::string s = screen();
    for (const char* want : {"MS CABLE", "DTS (S2) =", "1.499km", "DTF (S1) ="})
        EXPECT_NE(s.find(want), std::string::npos) << want << " in " << s;
    EXPECT_EQ(read_pixel(160, 219), C_BLACK);  // Rx 0.8 Ohm: the mark at (150, 214)

    TextScreen::SetUp();
    b.format = 1;  // an older result: a single cable
    draw_distance_block(b);
    EXPECT_EQ(screen().find("MS CABLE"), std::string::npos);
}

TEST_F(Cable, LoadedBlockShowsCoilSectionsOrOverlength) {
    // The loaded block takes its coils from g_cable, not from the DistanceBlock, so they have to
    // be set before drawing.
    g_cable.handed_coils = 2;
    g_cable.handed_coil_resistance = 10;
    DistanceBlock b = empty_distance_block();
    b.kind = 1;
    b.show = true;
    b.format = 2;
    b.cable_mode = CABLE_LOADED;
    b.mode_code = 15;
    b.rl = 240;  // Rs 120 Ohm
    b.rx = 50;
    // The fault is at 0.4 x 120 = 48 Ohm. The first coil ends at 35 and the second begins at 85,
    // so it is in S2, while the strap at 120 is in S3.
    b.k = 0.4f;
    draw_distance_block(b);
    std::string s = screen();
    for (const char* want : {"LD CABLE", "DTS (S3) =", "DTF (S2) ="})
        EXPECT_NE(s.find(want), std::string::npos) << want << " in " << s;

    TextScreen::SetUp();
    g_cable.handed_coils = 20;  // 200 Ohm of coils in 120 Ohm
    draw_distance_block(b);
    s = screen();
    EXPECT_NE(s.find("DTS"), std::string::npos) << s;
    size_t first = s.find("OVERLENGTH");
    // The test has to stop here on a miss: npos + 1 wraps to 0, and the second search would begin
    // at the front again.
    ASSERT_NE(first, std::string::npos) << s;
    // A second hit is wanted because both the strap and the fault line must say so.
    EXPECT_NE(s.find("OVERLENGTH", first + 1), std::string::npos) << s;
}

TEST_F(Cable, CapacitiveAndInterruptionLengths) {
    DistanceBlock b = empty_distance_block();
    b.kind = 2;
    b.show = true;
    b.cab = 49e-9f;  // 1000 m at 49.0 nF/km
    draw_distance_block(b);
    EXPECT_NE(screen().find("1.000km"), std::string::npos) << screen();

    TextScreen::SetUp();
    b.kind = 4;
    b.faulty_wire = 1;  // wire b broken: wire a's 96 nF to ground over 48.0 nF/km
    b.cae = 96e-9f;
    b.cbe = 48e-9f;
    // Wire a's 96 nF over 48.0 nF/km is 2000 m in all, and half of that puts the break at 1000 m.
    // Wire b's own 48 nF leads to the same place.
    b.k4 = 0.5f;
    draw_distance_block(b);
    const std::string s = screen();
    EXPECT_NE(s.find(" 2000 m"), std::string::npos) << s;
    EXPECT_NE(s.find(" 1000 m"), std::string::npos) << s;
}

// ---- the generator ---------------------------------------------------------------------------

struct CableData : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process number keeps test processes that run side by side out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("vx_cables_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    int generate(const std::string& csv, std::string* message) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the generator reads it.
        std::ofstream(dir / "c.csv") << csv;
        // Error output is joined to standard output, because popen hands back just the latter and
        // the tests look for the refusals.
        const std::string cmd = std::string(VX_CABLES_PYTHON) + " " + VX_GEN_CABLES + " " + (dir / "c.csv").string() +
                                " " + VX_CABLES_LISTS + " " + (dir / "out.cpp").string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        message->clear();
        while (p && std::fgets(buf, sizeof buf, p)) *message += buf;
        // The result is the generator's exit code, or -1 if no process could be started.
        return p ? WEXITSTATUS(pclose(p)) : -1;
    }
};

TEST_F(CableData, FaultsAreRefusedWithTheirLine) {
    std::ifstream real(VX_CABLES_CSV);
    std::stringstream all;
    all << real.rdbuf();
    std::string msg;
    // The real table must pass first; otherwise a generator that refuses everything would look
    // right in the cases below.
    ASSERT_EQ(generate(all.str(), &msg), 0) << msg;
    const std::string head = "table,name,diameter,half_velocity,r20,cm,cge,material,insulation\n";
    // Every row departs from a good one in a single point. A half velocity of 96.0 is accepted for
    // a standard cable but refused for a loaded one, as each table has its own range.
    struct Case {
        const char* row;
        const char* message;
    } cases[] = {
        {"standard,ABCDEFGHIJ,0.40,96.0,138.0,49.0,48.0,0,VOLLPETXT", "longer than 9"},
        {"standard,A2Y,0.40,96.0,138.0,49.0,48.0,0,CUTXT", "not an option of CABLEINSULATION"},
        {"standard,A2Y,0.40,150.0,138.0,49.0,48.0,0,VOLLPETXT", "half_velocity 150.0 outside"},
        {"loaded,A2Y,0.40,96.0,138.0,49.0,48.0,0,VOLLPETXT", "half_velocity 96.0 outside"},
        {"standard,A2Y,0.4x,96.0,138.0,49.0,48.0,0,VOLLPETXT", "not a number"},
        {"standard,A2Y,0.40,96.0,138.0,49.0,48.0,PETXT,VOLLPETXT", "material"},
        {"coax,A2Y,0.40,96.0,138.0,49.0,48.0,0,VOLLPETXT", "neither standard nor loaded"},
        {"standard,A2Y,0.40,96.0,138.0,49.0,48.0,0", "8 fields"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(generate(head + c.row + "\n", &msg), 1) << c.row;
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        EXPECT_NE(msg.find("c.csv:2"), std::string::npos) << msg;
    }
}

}  // namespace
