// The parameter table: records, validation, load, patches and packets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "params/dependency.h"
#include "params/params.h"
#include "params_tool_paths.h"
#include "text/language.h"

using namespace vx;

namespace {

// Exercises the global parameter table in g_pmem through load, validation, patch lists,
// member-list operations and packets, then runs the table generator as a separate process. The
// first fixture rebuilds the table before each test, so a test may overwrite records, access
// states or option lists without undoing it. Packet tests write values out, force the defaults
// back in and read the packet again, which shows that the values really came from the packet. The
// second fixture leaves the table alone and works on a temporary copy of the data files.
struct Params : ::testing::Test {
    void SetUp() override {
        // The bare table: no measuring subsystem's rules (earlier tests of
        // this process may have registered them).
        for (int step = 1; step <= DEPENDENCY_STEPS; ++step) set_dependency_step(step, nullptr);
        // The reset has to come before the load: param_load(0) keeps the values of a table whose
        // stamp matches, so what an earlier test left in the global memory would survive. A result
        // of 1 means the table was rebuilt from defaults, 0 that its values were kept.
        params_program_reset();
        ASSERT_EQ(param_load(0), 1);  // a fresh memory has no stamp: defaults
    }
    // One test installs a key table held in a local vector. The global reference to it has to be
    // dropped before another test looks up a key.
    void TearDown() override { set_key_table(nullptr, 0); }

    // Returns a reference into the live table, so a test can change limits, flags or links
    // directly and see the library act on them. The id must have a record.
    static ParamRecord& rec(uint32_t id) {
        ParamRecord* r = param_record(id);
        EXPECT_NE(r, nullptr) << id;
        return *r;
    }
    static char* text(uint32_t id) { return static_cast<char*>(rec(id).data); }
    static int32_t fixed(uint32_t id) { return fixed_value(rec(id)); }
    // For a text, max is the buffer size including the terminator. Copying at most max - 1
    // characters leaves the last byte as it was, and strncpy fills the unused part before it with
    // zeros, so no tail of a longer old text remains.
    static void set_text(uint32_t id, const char* s) {
        std::strncpy(text(id), s, rec(id).max - 1);
    }
};

TEST_F(Params, TableHoldsEveryRecordInOrderWithItsDefaults) {
    // The table ends with a record whose id is 0, so this count also checks that the terminator
    // sits directly after PARAM_COUNT records.
    int n = 0;
    while (g_pmem.table[n].id != 0) ++n;
    EXPECT_EQ(n, PARAM_COUNT);
    EXPECT_EQ(g_pmem.table[0].id, RESDIRTITLETXT);
    EXPECT_EQ(g_pmem.table[PARAM_COUNT - 1].id, DIALPARAMRESETTXT);
    EXPECT_EQ(param_find(GENSETTINGSTXT), 14);

    // The value column holds the raw 32-bit word of the record: a choice is the text id of its
    // option, a negative number its two's complement, and a fixed-point number is scaled by its
    // decimals. With 3 decimals, 667 stands for 0.667.
    struct Case {
        uint32_t id;
        int type;
        uint32_t value;
        int access;
    };
    const Case cases[] = {
        {POWEROFFTIMETXT, PT_CHOICE, POWERTIME15MINTXT, 3},
        {LIGHTOFFTIMETXT, PT_CHOICE, POWERTIME5MINTXT, 3},
        {KEYBEEPTXT, PT_SWITCH, 1, 3},
        {REFRESTXT, PT_SWITCH, 0, 3},
        {LANGUAGETXT, PT_CHOICE, ENGLISHTXT, 3},
        {MEASMODETXT, PT_CHOICE, TRANSMITTINGTXT, 3},
        {TDRPVFTXT, PT_FIXED, 667, 3},
        {CABLETEMPERATURETXT, PT_FIXED, 80, 3},
        {VFMINRXLEVELTXT, PT_FIXED, FIXED_OFF, 3},
        {MUSTXT, PT_FIXED, uint32_t(-112), 0},
        {VFFREQTXT, PT_FIXED32, 1000000, 3},
        {MEASSTARTTIMETXT, PT_TIME, 0, 2},
        {MAXBITLOADUPTXT, PT_NUMERIC, 2, 3},
        {SETUPTYPETXT, PT_CHOICE, SETUPTYPESETUPTXT, 0},
        {EMPTYMTXT, PT_GROUP, 0, 1},
        {SLAVESERNUMTXT, PT_TEXT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(param_type_of(c.id), c.type);
        EXPECT_EQ(param_value(c.id), c.value);
        EXPECT_EQ(param_access_of(c.id), c.access);
    }
    EXPECT_EQ(rec(MEASDURATIONTXT).max, 1000u);
    EXPECT_EQ(param_sub(rec(MEASDURATIONTXT)), TIME_DURATION);
    EXPECT_EQ(param_sub(rec(DATETIMETXT)), TIME_CLOCK);
    EXPECT_EQ(param_sub(rec(TDRPVFTXT)), 3);  // decimals
    EXPECT_EQ(rec(CABLELENGTHTXT).flags & PF_OFF, PF_OFF);
    EXPECT_EQ(rec(APPLYTXT).min, 4097u);
    EXPECT_EQ(rec(CANCELTXT).min, 1u);
    EXPECT_NE(rec(APPLYTXT).flags & PF_BUTTON, 0);
    EXPECT_EQ(rec(SLAVEPHONENUMBERTXT).max, 24u);
    EXPECT_EQ(param_sub(rec(SLAVEPHONENUMBERTXT)), 1);  // digits only
    EXPECT_EQ(rec(FREQRESPLIMTXT).max, 160u);
    EXPECT_EQ(rec(FREQRESPLIMTXT).link, TBLVALTXT);
    EXPECT_EQ(rec(TDRVOPTXT).link, PERCENTSIGNTXT);
    EXPECT_EQ(rec(LANGUAGETXT).aux, LANGUAGEHELP);
    EXPECT_EQ(list_count(rec(GENSETTINGSTXT).list), 12);
    EXPECT_EQ(list_entry(rec(GENSETTINGSTXT).list, 8), LANGUAGETXT);
    EXPECT_EQ(list_entry(rec(GENSETTINGSTXT).list, 10), DEMORESULTSTXT);
}

// Packets carry keys in place of text ids, for parameters and for chosen options alike. A
// duplicate key or id would make the translation ambiguous, and an option without a key could not
// be written. A record whose own id has no key is not stored, so its options are not checked.
TEST_F(Params, EveryStoredChoiceCanWriteEachOptionByItsKey) {
    std::set<uint32_t> keys, ids;
    for (int i = 0; i < PARAM_KEY_COUNT; ++i) {
        EXPECT_TRUE(keys.insert(PARAM_KEYS[i].key).second) << "key " << PARAM_KEYS[i].key;
        EXPECT_TRUE(ids.insert(PARAM_KEYS[i].id).second) << "text " << PARAM_KEYS[i].id;
    }
    EXPECT_EQ(PARAM_KEYS[PARAM_KEY_COUNT].key, 0u);
    EXPECT_EQ(id_to_key(SETUPNAMETXT), 5u);
    EXPECT_EQ(key_to_id(742), TDRMODETXT);
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const ParamRecord& r = g_pmem.table[i];
        if (param_type(r) != PT_CHOICE || id_to_key(r.id) == 0) continue;
        for (int k = 0; r.list && r.list[k]; ++k) EXPECT_NE(id_to_key(r.list[k]), 0u) << r.id << " option " << r.list[k];
    }
}

TEST_F(Params, NamedRecordsAndTheLanguageReferenceFollowEachLoad) {
    EXPECT_EQ(g_named.language, &rec(LANGUAGETXT));
    EXPECT_EQ(g_named.power_off_time, &rec(POWEROFFTIMETXT));
    EXPECT_EQ(g_named.meas_duration, &rec(MEASDURATIONTXT));
    // No load comes between setting the value and asking for the slot, so the slot has to follow
    // the record at once.
    param_set_value(LANGUAGETXT, GERMANTXT);
    EXPECT_EQ(language_slot(), LANG_DE);
    param_set_value(LANGUAGETXT, ITALIANTXT);  // not offered: validation ends on English
    param_load(0);
    EXPECT_EQ(language_slot(), LANG_EN);
}

// An invalid choice falls back to the first option of its list, not to the default: the range
// starts as M3200TXT but ends as M32000TXT. Fixed values are read from their low 16 bits with
// sign, so 0xFC18 is -1000 and is raised to -999, while 0x00010010 is 16. The numeric limit
// compares unsigned, so 0xFFFFFFFF goes to the upper limit 15 and not to the lower limit 2.
// Durations have their limit in days: 1000 days end at 86399999 seconds.
TEST_F(Params, ValidationByType) {
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t set;
        uint32_t expect;
    };
    const Case cases[] = {
        {"choice not in its list", TDRRANGETXT, ENGLISHTXT, M32000TXT},
        {"choice of 0", POWEROFFTIMETXT, 0, POWERTIMEOFFTXT},
        {"choice in its list", TDRRANGETXT, M160TXT, M160TXT},
        {"numeric below its limit", MAXBITLOADUPTXT, 0, 2},
        {"numeric above, unsigned", MAXBITLOADUPTXT, 0xFFFFFFFFu, 15},
        {"switch", KEYBEEPTXT, 7, 1},
        {"fixed below, signed 16-bit", CABLETEMPERATURETXT, 0x0000FC18u, uint32_t(-999)},
        {"fixed above", CABLETEMPERATURETXT, 1000, 999},
        {"fixed high half ignored", CABLETEMPERATURETXT, 0x00010010u, 16},
        {"fixed negative in range", MUSTXT, uint32_t(-50), uint32_t(-50)},
        {"off allowed kept", CABLELENGTHTXT, FIXED_OFF, FIXED_OFF},
        {"off allowed, 16-bit form", CABLELENGTHTXT, 0x8000u, FIXED_OFF},
        {"off not allowed", CABLEDIAMETERTXT, FIXED_OFF, 1},
        {"duration at its limit", MEASDURATIONTXT, 1000u * 86400u, 1000u * 86400u - 1},
        {"duration below it", MEASDURATIONTXT, 999u * 86400u, 999u * 86400u},
        {"wide numeric untouched", VFOFFSETTXT, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"fixed32 untouched", VFFREQTXT, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting returns the index of the record, or -1 for an unknown id. It does not validate,
        // so a caller who needs a legal value has to validate afterwards.
        EXPECT_EQ(param_set_value(c.id, c.set), param_find(c.id));
        EXPECT_EQ(param_value(c.id), c.set);  // set value stores it raw
        param_validate_id(c.id);
        EXPECT_EQ(param_value(c.id), c.expect);
    }
}

TEST_F(Params, ValidationOfTextsTablesAndTheRarerTypes) {
    // Fills all 16 bytes, which leaves the text without a terminator. Validation has to put one
    // into the last byte, hence the length of 15.
    std::memset(text(OPERATORNAMETXT), 'A', 16);
    param_validate_id(OPERATORNAMETXT);
    EXPECT_EQ(std::strlen(text(OPERATORNAMETXT)), 15u);

    // In a table record, max is the capacity in words and min the number of words in use. A count
    // above the capacity is not clamped to 160 but dropped to 0, so the table then counts as
    // empty.
    rec(FREQRESPLIMTXT).min = 161;
    param_validate_id(FREQRESPLIMTXT);
    EXPECT_EQ(rec(FREQRESPLIMTXT).min, 0u);
    rec(FREQRESPLIMTXT).max = 5000;  // never beyond its own storage
    param_validate_id(FREQRESPLIMTXT);
    EXPECT_EQ(rec(FREQRESPLIMTXT).max, 160u);

    // Records turned into the types the table does not use yet.
    ParamRecord& r = rec(SERVICEFUNCTIONTXT);
    const int i = param_find(SERVICEFUNCTIONTXT);
    struct Case {
        const char* what;
        uint16_t flags;
        uint32_t min, max, value, expect;
    };
    // A time of day stops at 86399 instead of wrapping, so 90000 does not become 3600. For a bit
    // set, min masks the low 16 bits and max the high 16: 0x00F0 and 0x0001 let 0x000100F0
    // through. A bit mask is simply ANDed with min, 0xFF with 0x05 giving 0x05.
    const Case cases[] = {
        {"time of day", PT_TIME | TIME_OF_DAY << 7, 0, 0, 90000, 86399},
        {"time stamp", PT_TIME, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"bar", PT_BAR, 10, 20, 25, 20},
        {"bit set", PT_BITSET, 0x00F0, 0x0001, 0xFFFFFFFFu, 0x000100F0u},
        {"bit mask", PT_BITMASK, 0x0005, 8, 0xFF, 0x05},
        {"ipv4", PT_IPV4, 0, 0, 0xC0A80001u, 0xC0A80001u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags word holds the type in its low five bits, the access state in bits 5 and 6 and
        // the sub-field from bit 7 on. Here 3 << 5 makes the record editable.
        r.flags = uint16_t(c.flags | 3 << 5);
        r.min = c.min;
        r.max = c.max;
        r.value = c.value;
        param_validate(i);
        EXPECT_EQ(r.value, c.expect);
    }
}

TEST_F(Params, LoadKeepsValuesOfTheSameBuildAndRestoresStructure) {
    set_text(OPERATORNAMETXT, "SMITH");
    set_text(SETUPNAMETXT, "SETUP A");
    param_set_value(TDRRANGETXT, M160TXT);
    param_set_value(CABLELENGTHTXT, 4321);
    param_set_value(MAXBITLOADUPTXT, 99);  // clamped by the load
    param_set_access(TDRRANGETXT, ACCESS_HIDDEN);
    // The same field names mean different things by type: min of a table is content and survives a
    // load, while max of a fixed value is structure and is put back to 999.
    rec(FREQRESPLIMTXT).min = 12;
    rec(TDRPVFTXT).max = 400;

    // Loading twice shows that a load which keeps the values leaves a table that the next load
    // accepts as well.
    EXPECT_EQ(param_load(0), 0);
    EXPECT_EQ(param_load(0), 0);
    EXPECT_STREQ(text(OPERATORNAMETXT), "SMITH");
    EXPECT_EQ(param_value(TDRRANGETXT), M160TXT);
    EXPECT_EQ(fixed(CABLELENGTHTXT), 4321);
    EXPECT_EQ(param_value(MAXBITLOADUPTXT), 15u);
    EXPECT_EQ(rec(FREQRESPLIMTXT).min, 12u);               // words in use survive
    EXPECT_EQ(param_access_of(TDRRANGETXT), ACCESS_EDITABLE);  // structure comes from the defaults
    EXPECT_EQ(rec(TDRPVFTXT).max, 999u);

    EXPECT_EQ(param_load(1), 1);  // factory defaults
    EXPECT_STREQ(text(OPERATORNAMETXT), "");
    EXPECT_STREQ(text(SETUPNAMETXT), "");
    EXPECT_EQ(param_value(TDRRANGETXT), M3200TXT);
    EXPECT_EQ(rec(FREQRESPLIMTXT).min, 0u);
}

TEST_F(Params, AnotherBuildStampRebuildsTheTable) {
    set_text(RESULTNAMETXT, "R1");
    param_set_value(KEYBEEPTXT, 0);
    // One differing character in the stamp is enough to discard all stored values. The rebuild
    // also writes the current stamp back, without which each later load would discard them again.
    g_pmem.stamp[0] = 'D';  // as written by another build
    EXPECT_EQ(param_load(0), 1);
    EXPECT_STREQ(text(RESULTNAMETXT), "");
    EXPECT_EQ(param_value(KEYBEEPTXT), 1u);
    EXPECT_STREQ(g_pmem.stamp, PARAM_BUILD_STAMP);
    EXPECT_EQ(std::strlen(PARAM_BUILD_STAMP), 20u);
}

// A value of 0 or a null option list does not prove that a record is missing, since a switch that
// is off and a record without options answer the same. Only param_find, with -1, tells the
// difference.
TEST_F(Params, AccessorsAnswerNeutrallyForUnknownIds) {
    const uint32_t none = MAINMENUTXT;  // a text with no record
    EXPECT_EQ(param_find(none), -1);
    EXPECT_EQ(param_find(0), -1);
    EXPECT_EQ(param_value(none), 0u);
    EXPECT_EQ(param_set_value(none, 5), -1);
    EXPECT_EQ(param_access_of(none), 0);
    EXPECT_EQ(param_type_of(none), 0);
    EXPECT_EQ(param_options(none), nullptr);
    EXPECT_EQ(param_options(KEYBEEPTXT), nullptr);
    EXPECT_NE(param_options(LANGUAGETXT), nullptr);
    // These two return nothing to compare; the test is that they come back without touching a
    // record.
    param_set_access(none, 3);
    param_validate_id(none);
}

// Lists end with a 0 entry and positions count from 0. Index 3 lands on the terminator and a
// negative index is refused, so both give 0, which is never a valid entry.
TEST_F(Params, ListHelpers) {
    const uint32_t list[] = {7, 9, 11, 0};
    EXPECT_EQ(list_count(list), 3);
    EXPECT_EQ(list_count(nullptr), 0);
    EXPECT_EQ(list_position(list, 11), 2);
    EXPECT_EQ(list_position(list, 8), -1);
    EXPECT_EQ(list_position(nullptr, 8), -1);
    EXPECT_EQ(list_entry(list, 1), 9u);
    EXPECT_EQ(list_entry(list, 3), 0u);
    EXPECT_EQ(list_entry(list, -1), 0u);
}

TEST_F(Params, PatchListsSetFieldsAndValidateEachRecord) {
    // Each step is a triple of id, field number and value, and an id of 0 ends the list. The
    // fields are 1 access, 2 value, 3 min, 4 max, 5 sub-field and 6 link. The masks give 6 AND 3 =
    // 2 and 33 AND 31 = 1. Skipped steps still take up three words, so the steps after them stay
    // aligned.
    const uint32_t patch[] = {
        TDRRANGETXT, 1, 6,            // access state: value AND 3
        MAINMENUTXT, 2, 5,            // no record: skipped
        CABLELENGTHTXT, 3, 2000,      // min, then validated up to it
        VFLEVELTXT, 4, uint32_t(-100),
        TDRPVFTXT, 5, 33,             // sub-field: value AND 31
        MAXBITLOADUPTXT, 7, 1,        // no such field
        TDRVOPTXT, 6, MMTXT,
        KEYBEEPTXT, 2, 0,
        0};
    // Puts the value above the upper limit of -100 that the patch sets, so the validation after
    // that step has something to lower.
    param_set_value(VFLEVELTXT, 0);
    param_apply_patch(patch);
    EXPECT_EQ(param_access_of(TDRRANGETXT), 2);
    EXPECT_EQ(rec(CABLELENGTHTXT).min, 2000u);
    EXPECT_EQ(fixed(CABLELENGTHTXT), 2000);
    EXPECT_EQ(fixed(VFLEVELTXT), -100);
    EXPECT_EQ(param_sub(rec(TDRPVFTXT)), 1);
    EXPECT_EQ(param_value(MAXBITLOADUPTXT), 2u);
    EXPECT_EQ(rec(TDRVOPTXT).link, MMTXT);
    EXPECT_EQ(param_value(KEYBEEPTXT), 0u);
}

// The two arguments after the list select members by type and access state, with -1 matching any.
// Then come the field number, as in a patch list, and the value. Making the key beep read-only
// keeps it out of the first call, so it alone stays on.
TEST_F(Params, SetAndTestFieldInAMemberList) {
    const uint32_t* members = rec(GENSETTINGSTXT).list;
    param_set_access(KEYBEEPTXT, ACCESS_READONLY);
    param_set_field_in_list(members, PT_SWITCH, ACCESS_EDITABLE, 2, 0);  // editable switches off
    EXPECT_EQ(param_value(KEYBEEPTXT), 1u);
    EXPECT_EQ(param_value(LOWBATTBEEPTXT), 0u);
    EXPECT_EQ(param_value(SAVEWARNINGTXT), 0u);
    param_set_field_in_list(members, -1, -1, 1, ACCESS_HIDDEN);
    EXPECT_EQ(param_access_of(LANGUAGETXT), ACCESS_HIDDEN);
    EXPECT_EQ(param_access_of(UPGRADETXT), ACCESS_HIDDEN);
    EXPECT_EQ(param_access_of(TDRRANGETXT), ACCESS_EDITABLE);  // not a member

    // One matching member is enough: the key beep is still 1 although the other switches are off.
    // The test takes no access filter, so hidden members count too.
    EXPECT_EQ(param_test_field_in_list(members, PT_SWITCH, 2, 1), 1);
    EXPECT_EQ(param_test_field_in_list(members, PT_CHOICE, 2, 1), 0);
    EXPECT_EQ(param_test_field_in_list(members, -1, 2, ENGLISHTXT), 1);
    EXPECT_EQ(param_test_field_in_list(members, -1, 6, 0), 0);  // no such field
}

TEST_F(Params, SetOptionListRevalidatesTheChoice) {
    // The record keeps the pointer and not a copy, so the list must outlive its use; static
    // storage ensures that. The next load puts the table's own list of 11 options back.
    static const uint32_t short_ranges[] = {M64TXT, M32TXT, M16TXT, 0};
    param_set_value(TDRRANGETXT, M32TXT);
    param_set_options(TDRRANGETXT, short_ranges);
    EXPECT_EQ(param_options(TDRRANGETXT), short_ranges);
    EXPECT_EQ(param_value(TDRRANGETXT), M32TXT);
    param_set_value(TDRRANGETXT, M3200TXT);
    param_set_options(TDRRANGETXT, short_ranges);
    EXPECT_EQ(param_value(TDRRANGETXT), M64TXT);
    param_set_options(KEYBEEPTXT, short_ranges);  // not a choice
    EXPECT_EQ(rec(KEYBEEPTXT).list, nullptr);
    param_load(0);
    EXPECT_EQ(list_count(param_options(TDRRANGETXT)), 11);
}

// Every stored parameter changed to a value other than its default.
void change_every_stored_value() {
    for (int i = 0; i < PARAM_COUNT; ++i) {
        ParamRecord& r = g_pmem.table[i];
        if (id_to_key(r.id) == 0) continue;
        switch (param_type(r)) {
        // The last option serves as the changed value, which works only while no stored choice has
        // its last option as default.
        case PT_CHOICE: r.value = list_entry(r.list, list_count(r.list) - 1); break;
        case PT_SWITCH: r.value = !r.value; break;
        case PT_FIXED: r.value = r.max; break;
        case PT_NUMERIC: r.value = r.max; break;
        // The last byte is left alone because it holds the terminator that strlen relies on later.
        case PT_TEXT: std::memset(r.data, 'Q', r.max - 1); break;
        case PT_TABLE:
            // Marks all words as in use and gives each its own value, so a shifted or shortened
            // copy shows: word 159 of a 160-word table is 1114.
            r.min = r.max;
            for (uint32_t w = 0; w < r.max; ++w) static_cast<uint16_t*>(r.data)[w] = uint16_t(w * 7 + 1);
            break;
        // The index makes the number differ from record to record, so exchanged entries would be
        // noticed, and both 16-bit halves are non-zero, so a lost half would be too.
        default: r.value = 0x12345678u + uint32_t(i); break;
        }
    }
}

// Builds a fingerprint to compare before and after, not a full copy: a text counts by its length
// and a table by its last word. The min field is included because it holds the word count of a
// table. The record order is fixed, so two results line up entry by entry.
std::vector<uint32_t> stored_values() {
    std::vector<uint32_t> v;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const ParamRecord& r = g_pmem.table[i];
        if (id_to_key(r.id) == 0) continue;
        v.push_back(r.value);
        v.push_back(r.min);
        if (param_type(r) == PT_TEXT) v.push_back(std::strlen(static_cast<const char*>(r.data)));
        if (param_type(r) == PT_TABLE) v.push_back(static_cast<const uint16_t*>(r.data)[r.max - 1]);
    }
    return v;
}

TEST_F(Params, PacketsRoundTripEveryStoredParameter) {
    change_every_stored_value();
    const std::vector<uint32_t> changed = stored_values();
    std::vector<uint16_t> packet(4000);
    // Sizes are in 16-bit words. A null key list means every stored parameter, the second null
    // excludes nothing, and the final 0 starts at the first entry. The result 0 says that
    // everything fitted.
    EXPECT_EQ(param_write_packet(packet.data(), int(packet.size()), nullptr, nullptr, 0), 0);
    EXPECT_EQ(packet[1], PACKET_PARAMS);
    EXPECT_LT(packet[0], 4000);

    param_load(1);
    // Without this check the round trip would also pass if reading did nothing and the defaults
    // happened to equal the changed values.
    EXPECT_NE(stored_values(), changed);
    param_read_packet(packet.data(), int(packet.size()));
    EXPECT_EQ(stored_values(), changed);
}

TEST_F(Params, PacketEntriesByType) {
    static const uint32_t keys[] = {742, 5, 765, 3, 638, 207, 0};
    set_text(SETUPNAMETXT, "AB");
    param_set_value(TDRPVFTXT, uint32_t(-1));  // written as its low 16 bits
    param_set_value(MEASDURATIONTXT, 0x00012345);
    rec(FREQRESPLIMTXT).min = 2;
    uint16_t p[400] = {};
    EXPECT_EQ(param_write_packet(p, 400, keys, nullptr, 0), 0);
    // An entry is its key, the number of data words and the data, in the order of the key list. A
    // text takes one word per character over its whole buffer, and a 32-bit value goes high word
    // first. A table sends its count and then all 160 words, hence 161, even with only 2 in use.
    const uint16_t head[] = {742, 1, uint16_t(id_to_key(TDRL1TXT)),  // a choice by its option's key
                             5, 16, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             765, 1, 0xFFFF,
                             3, 2, 0x0001, 0x2345,
                             638, 161, 2};
    // The first word counts the whole packet including its two header words: 2 + 21 + 3 + 4 + 163
    // + 3 = 196, where 21 is the choice (3) plus the text (2 + 16).
    EXPECT_EQ(p[0], 2 + 21 + 3 + 4 + 163 + 3);
    for (size_t i = 0; i < sizeof head / sizeof head[0]; ++i) EXPECT_EQ(p[2 + i], head[i]) << i;

    param_set_value(TDRPVFTXT, 500);
    param_read_packet(p, 400);
    EXPECT_EQ(param_value(TDRPVFTXT), 0xFFFFFFFFu);  // sign-extended, not validated
}

// The result is the index in the key list at which to go on, so a caller passes it back as the
// start until it gets 0. Excluded keys still count: key 207 at index 1 is left out, and the call
// stops at index 2. The second call then writes 18 + 3 words after the header. A stop at the first
// entry gives -1, because 0 already means finished.
TEST_F(Params, WritingStopsWhereTheNextEntryWouldNotFit) {
    static const uint32_t keys[] = {742, 207, 5, 765, 0};
    static const uint32_t exclude[] = {207, 0};
    uint16_t p[64];
    // 2 + 3 (742) fits in 10; the 16-byte text (2 + 16) does not.
    EXPECT_EQ(param_write_packet(p, 10, keys, exclude, 0), 2);
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(param_write_packet(p, 64, keys, exclude, 2), 0);
    EXPECT_EQ(p[0], 2 + 18 + 3);
    EXPECT_EQ(p[2], 5);
    // A stop at the very first entry is no success.
    EXPECT_EQ(param_write_packet(p, 10, keys + 2, nullptr, 0), -1);
    EXPECT_EQ(p[0], 2);
    // Groups, actions and keys without a record write nothing.
    static const uint32_t odd[] = {9999, 742, 0};
    EXPECT_EQ(param_write_packet(p, 64, odd, nullptr, 0), 0);
    EXPECT_EQ(p[0], 5);
}

// The length word lets the reader step over an entry it cannot use and go on with the next. A text
// longer than its buffer is skipped whole, not cut. A shorter one overwrites only as many
// characters as it has and adds no terminator, so OK over ZZZZ gives OKZZ.
TEST_F(Params, ReadingSkipsWhatItDoesNotUnderstand) {
    param_set_value(TDRRANGETXT, M160TXT);
    param_set_value(KEYBEEPTXT, 0);
    uint16_t p[] = {0, PACKET_PARAMS,
                    9999, 2, 1, 2,                    // unknown key
                    748, 2, 0, 0,                     // a choice with the wrong length
                    5, 30, 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X',
                    'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X',  // text too long
                    1, 2, 'O', 'K',                   // text shorter than its buffer
                    760, 1, uint16_t(id_to_key(DB12TXT)),
                    9998, 1, 5};
    p[0] = sizeof p / sizeof p[0];
    set_text(RESULTNAMETXT, "ZZZZ");
    param_read_packet(p, p[0]);
    EXPECT_EQ(param_value(TDRRANGETXT), M160TXT);
    EXPECT_STREQ(text(SETUPNAMETXT), "");
    EXPECT_STREQ(text(RESULTNAMETXT), "OKZZ");  // the rest of the buffer stays
    EXPECT_EQ(param_value(TDRGAINTXT), DB12TXT);

    // The second word tells the kind of packet. With another kind nothing may be applied, not even
    // the entries that were valid a moment ago.
    p[1] = 'N';  // not a parameter packet
    param_set_value(TDRGAINTXT, DB0TXT);
    param_read_packet(p, p[0]);
    EXPECT_EQ(param_value(TDRGAINTXT), DB0TXT);
    EXPECT_EQ(param_value(KEYBEEPTXT), 0u);

    // A length word beyond the buffer or an entry running past the end.
    uint16_t cut[] = {200, PACKET_PARAMS, 760, 1, uint16_t(id_to_key(DB6TXT)), 207, 9, 1};
    // The packet claims 200 words, but the size passed in is 8 and wins. The entry for key 760 is
    // complete and is applied; the one after it announces 9 words with only 1 left, so reading
    // ends there. Entries read before the damage stay applied.
    param_read_packet(cut, int(sizeof cut / sizeof cut[0]));
    EXPECT_EQ(param_value(TDRGAINTXT), DB6TXT);
    EXPECT_EQ(param_value(TDRREMBOXTXT), 0u);
}

TEST_F(Params, PacketsFollowKeysWhenTextIdsAreRenumbered) {
    set_text(SETUPNAMETXT, "LINE 7");
    param_set_value(TDRRANGETXT, M1600TXT);
    uint16_t p[200];
    static const uint32_t keys[] = {5, 748, 0};
    ASSERT_EQ(param_write_packet(p, 200, keys, nullptr, 0), 0);

    // A later build: the setup name's key now names OPERATORNAMETXT, and the
    // key of the option M1600TXT names M6400TXT.
    std::vector<ParamKey> later;
    for (int i = 0; i < PARAM_KEY_COUNT; ++i) {
        ParamKey k = PARAM_KEYS[i];
        // The old owners of the two target ids go first, otherwise those ids would have two keys
        // each. This must test the id before the renaming below, or it would drop the renamed
        // entries as well.
        if (k.id == OPERATORNAMETXT || k.id == M6400TXT) continue;
        if (k.id == SETUPNAMETXT) k.id = OPERATORNAMETXT;
        if (k.id == M1600TXT) k.id = M6400TXT;
        later.push_back(k);
    }
    // A key table ends with a zero entry, which the count passed to set_key_table leaves out.
    later.push_back({0, 0});
    set_key_table(later.data(), int(later.size()) - 1);
    // Resets the values after the new keys are in place, so what is checked below can only come
    // from the packet.
    param_load(1);
    param_read_packet(p, 200);
    EXPECT_STREQ(text(OPERATORNAMETXT), "LINE 7");
    EXPECT_STREQ(text(SETUPNAMETXT), "");
    EXPECT_EQ(param_value(TDRRANGETXT), M6400TXT);
}

// The generator on a copy of data/params with one fault put in.
struct ParamData : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        // The process id and the test name keep test programs running at the same time out of each
        // other's directories.
        dir = std::filesystem::temp_directory_path() /
              ("vx_params_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // SetUp is also called again within a test, so it has to clear the earlier copy with its
        // edit and output before copying the files afresh.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* f : {"params.txt", "lists.txt", "option_keys.txt"})
            std::filesystem::copy_file(std::filesystem::path(VX_PARAMS_DIR) / f, dir / f);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replaces only the first occurrence of the text in the whole file, so the text must be
    // specific enough to hit the intended place; it may span tabs and line ends. A text that is
    // not found fails the test, which shows when the data has moved on. The output stream is a
    // temporary and closes at the end of its statement, before the generator reads the file.
    void edit(const char* file, const std::string& from, const std::string& to) {
        std::ifstream in(dir / file);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        const size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        std::ofstream(dir / file) << s;
    }
    // Exit code of the generator; its message in *message.
    int generate(std::string* message) {
        // popen passes on standard output only, so the error stream is joined to it to catch the
        // message. The output is read to its end before pclose waits for the exit code; -1 means
        // the command could not be started.
        const std::string cmd = std::string(VX_PARAMS_PYTHON) + " " + VX_GEN_PARAMS + " " + dir.string() + " " +
                                (dir / "out.cpp").string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        message->clear();
        while (p && std::fgets(buf, sizeof buf, p)) *message += buf;
        return p ? WEXITSTATUS(pclose(p)) : -1;
    }
};

// The faults below prove something only if the unchanged copy is accepted.
TEST_F(ParamData, TheRealDataGenerates) {
    std::string msg;
    EXPECT_EQ(generate(&msg), 0) << msg;
    EXPECT_TRUE(std::filesystem::exists(dir / "out.cpp"));
}

TEST_F(ParamData, FaultsAreRefusedWithTheirPlace) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    };
    // Each row breaks one rule of the data: 0.6667 has four decimals where three are allowed, 99
    // lies below a range starting at 100, and deleting one record line leaves 200 of 201. The
    // leading tab before RESULTTXT keeps the search from hitting a longer name with that ending.
    const Case cases[] = {
        {"option_keys.txt", "\tM16TXT\n", "\tM16XTXT\n", "option M16TXT has no key"},
        {"option_keys.txt", "\tRESULTTXT", "\tSETUPNAMETXT", "SETUPNAMETXT already has key 5"},
        {"params.txt", "key=742", "key=748", "key 748 already names"},
        {"params.txt", "default=0.667", "default=0.6667", "more than 3 decimals"},
        {"params.txt", "default=1000 range=100..9900", "default=99 range=100..9900", "default outside the range"},
        {"params.txt", "default=M3200TXT", "default=M3300TXT", "default M3300TXT is not an option"},
        {"params.txt", "DIALPARAMRESETTXT           action button\n", "", "200 records, expected 201"},
        {"params.txt", "size=160", "size=2000", "slots do not fit"},
        {"lists.txt", "DMMLIMITS: MAXDCVOLTAGETXT", "DMMLIMITS: MAXDCVOLTAGE2TXT", "member MAXDCVOLTAGE2TXT has no record"},
        {"params.txt", "switch default=on", "switch default=yes", "a switch is on or off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // Starts each case from fresh files, so a message can only come from the one fault of that
        // case.
        SetUp();
        edit(c.file, c.from, c.to);
        std::string msg;
        EXPECT_EQ(generate(&msg), 1) << msg;
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    }
}

}  // namespace

