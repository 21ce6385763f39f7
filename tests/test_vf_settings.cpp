// The voice-frequency settings: the dependency update by measuring mode, the
// system predicates, the frequency composition, the level cap, the value
// formatter and the viewing order of the result browser.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "headless/headless.h"
#include "params/dependency.h"
#include "params/editors.h"
#include "params/params.h"
#include "results/flows.h"
#include "results/memory.h"
#include "vf/vf_settings.h"

using namespace vx;

namespace {

using Values = std::vector<std::pair<uint32_t, uint32_t>>;
using Ids = std::vector<uint32_t>;

// Falls back to the decimal number when there is no text. The tests pass parameter values here as
// well as ids, and a frequency such as 1000000 must still print in a failure message.
std::string name(uint32_t id) {
    const char* n = text_name(TextId(id));
    return n ? n : std::to_string(id);
}

// Joins the names in list order, so comparing two of these strings checks the order of the options
// too, and a failure shows readable names instead of numbers.
std::string names(const Ids& ids) {
    std::string s;
    for (uint32_t id : ids) s += name(id) + " ";
    return s;
}

// Option lists end with a zero id. A parameter without a list gives an empty result, because the
// null pointer is tested before it is read.
Ids options_of(uint32_t id) {
    Ids out;
    for (const uint32_t* p = param_options(id); p && *p; ++p) out.push_back(*p);
    return out;
}

// Gives a test a freshly reset parameter table with the dependency steps registered and parameter
// set 0 loaded. Tests that replace a step, the system groups or the profile source change state
// outside the fixture, so they or TearDown have to put it back.
struct VfSettings : ::testing::Test {
    void SetUp() override {
        params_program_reset();
        vf_register_dependency_steps();
        param_load(0);
    }
    // The group pointer outlives a test. If it stayed set, the predicate test's row for a group
    // member without supplied groups would depend on which test ran before it.
    void TearDown() override { set_system_groups(nullptr); }

    // Mode and start values raw, then one update.
    static void run(uint32_t mode, const Values& start) {
        // The mode is written first and the start values follow in the order given, all before the
        // single update. They may contradict each other or the mode, and the update has to sort
        // that out.
        param_set_value(MEASMODETXT, mode);
        for (const auto& [id, v] : start) param_set_value(id, v);
        dependency_update();
    }
};

// A parameter after the update: its value, and where given its access state
// and option list.
struct Expect {
    uint32_t id;
    uint32_t value;
    // With -1 the access state is not compared. A row gives it where hiding or locking the
    // parameter is part of the rule under test.
    int access = -1;
    // Empty means that the options are not compared, so a row cannot demand an empty option list.
    Ids options = {};
};

// One row of the update table: mode and start values go to run(), and the expectations are checked
// against the table afterwards. Parameters that a row does not list are not checked.
struct UpdateCase {
    const char* what;
    uint32_t mode;
    Values start;
    std::vector<Expect> expect;
};

// GoogleTest uses this to print the parameter of a failing case. Without it the report would show
// the bytes of the struct instead of the sentence in what.
std::ostream& operator<<(std::ostream& os, const UpdateCase& c) { return os << c.what; }

// Levels are held in tenths, so 200 is +20.0 dBm.
const int32_t LEVEL_20_0 = 200;

// Many rows start from a value the mode does not offer and expect the one that takes its place:
// KHZ5TXT at 0.6 MHz becomes KHZ2TXT, the first of the three resolutions left. Others prove that a
// permitted value is kept, or that one parameter decides for another: with VFFREQTXT at 5000 Hz
// both impedances become 600 Ohm although VFTXFREQTXT is 5 MHz. Frequencies are in Hz, and
// negative levels are written as their unsigned 32-bit pattern, which is how param_value returns
// them.
const UpdateCase UPDATE_CASES[] = {
    {"spectrum 0.6 MHz: resolutions 2, 1, 0.5 kHz; 5 kHz becomes 2 kHz",
     SPECTRUMTXT,
     {{VFRANGETXT, VFRANGE600KTXT}, {VFRESOLUTIONTXT, KHZ5TXT}},
     {{VFRESOLUTIONTXT, KHZ2TXT, -1, {KHZ2TXT, KHZ1TXT, KHZ05TXT}}, {VFMODETXT, NORMTXT}}},
    {"spectrum 4 kHz offers 600 Ohm only",
     SPECTRUMTXT,
     {{VFRANGETXT, VFRANGE4KTXT}, {VFIMPEDTXT, Z100TXT}},
     {{VFIMPEDTXT, Z600TXT, 3, {Z600TXT}}, {VFINPUTTXT, TERMINATEDTXT, -1, {TERMINATEDTXT, UNTERMINATEDTXT}}}},
    {"spectrum 0.3 MHz offers 100, 135, 150 Ohm",
     SPECTRUMTXT,
     {{VFRANGETXT, VFRANGE300KTXT}, {VFIMPEDTXT, Z600TXT}},
     {{VFIMPEDTXT, Z100TXT, 3, {Z100TXT, Z135TXT, Z150TXT}},
      {VFSCALETXT, DBMTXT, 3, {DBMTXT, DBMPHZTXT}},
      {VFRANGETXT, VFRANGE300KTXT, 3}}},
    {"spectrogram starts at the first resolution and NORM",
     SPECTROGRAMTXT,
     {{VFRANGETXT, VFRANGE300TXT}, {VFMODETXT, PEAKTXT}, {VFRESOLUTIONTXT, KHZ05TXT}, {SETUPFLAGTXT, 1}},
     {{VFRANGETXT, VFRANGE4KTXT}, {VFRESOLUTIONTXT, HZ20TXT}, {VFMODETXT, NORMTXT}, {SETUPFLAGTXT, 0}}},
    {"single-ended loss comes up with SWEEP and 135 Ohm",
     SELOSSTXT,
     {{VFMODETXT, FREQ1TXT}, {VFIMPEDTXT, Z100TXT}, {VFRANGETXT, VFRANGE4KTXT}},
     {{VFMODETXT, SWEEPTXT, -1, {FREQ1TXT, SWEEPTXT}},
      {VFIMPEDTXT, Z135TXT, 3, {Z100TXT, Z135TXT, Z150TXT}},
      {VFRANGETXT, VFRANGE1500KTXT}}},
    {"return loss keeps its 1 FREQ",
     RETURNLOSSTXT,
     {},
     {{VFMODETXT, FREQ1TXT, -1, {FREQ1TXT, SWEEPTXT}}, {VFFREQTXT, 1000000, 3}, {VFRANGETXT, VFRANGE300KTXT, 0}}},
    {"interruption turns CONT into 4 min",
     INTERRUPTIONTXT,
     {{VFDURATIONTXT, CONTTXT}},
     {{VFDURATIONTXT, MIN4TXT, 3}, {VFIMPEDTXT, Z600TXT}}},
    {"impedance turns TERMINATED into BALANCED",
     IMPEDANCETXT,
     {{VFINPUTTXT, TERMINATEDTXT}},
     {{VFINPUTTXT, BALANCEDTXT, -1, {BALANCEDTXT, COAXIALTXT}}, {VFIMPEDTXT, Z100TXT, -1, {Z100TXT, Z135TXT, Z150TXT}}}},
    {"impedance sweep at 4 kHz is a 600 Ohm test",
     IMPEDANCETXT,
     {{VFMODETXT, SWEEPTXT}, {VFRANGETXT, VFRANGE4KTXT}, {VFIMPEDTXT, Z135TXT}},
     {{VFIMPEDTXT, Z600TXT}, {VFRANGETXT, VFRANGE4KTXT, 3}, {VFFREQTXT, 1000000, 0}}},
    {"loss / next 1 FREQ below 10 kHz: both sides 600 Ohm",
     LOSSNEXTTXT,
     {{VFFREQTXT, 5000}, {VFTXFREQTXT, 5000000}},
     {{VFIMPEDTXT, Z600TXT}, {VFTXIMPEDTXT, Z600TXT}}},
    {"loss / next 1 FREQ at 1 MHz: both sides wideband",
     LOSSNEXTTXT,
     {{VFIMPEDTXT, Z600TXT}, {VFTXIMPEDTXT, Z600TXT}},
     {{VFIMPEDTXT, Z100TXT, -1, {Z100TXT, Z135TXT, Z150TXT}}, {VFTXIMPEDTXT, Z100TXT}}},
    {"transmitter +20.0 dBm at 100 Ohm: cap +17.7, then +10.0 by the maximum",
     TRANSMITTINGTXT,
     {{VFLEVELTXT, LEVEL_20_0}, {VFTXIMPEDTXT, Z100TXT}, {VFTXFREQTXT, 1000000}, {VFIMPEDTXT, Z100TXT}},
     {{VFLEVELTXT, 100, 3}, {VFTXIMPEDTXT, Z100TXT, -1, {Z100TXT, Z135TXT, Z150TXT}}, {VFTXSCALETXT, DBMTXT, 3}}},
    {"transmitter +20.0 dBm with IMPED 600 Ohm ends at +3.0",
     TRANSMITTINGTXT,
     {{VFLEVELTXT, LEVEL_20_0}, {VFTXIMPEDTXT, Z100TXT}, {VFTXFREQTXT, 1000000}, {VFIMPEDTXT, Z600TXT}},
     {{VFLEVELTXT, 30}, {NOMINALTXLEVELTXT, 0}}},
    {"transmitter MTTS (FREQ30) shows the range, not the MTTS level",
     TRANSMITTINGTXT,
     {{VFMODETXT, FREQ30TXT}},
     {{VFMODETXT, FREQ30TXT}, {VFRANGETXT, VFRANGE300KTXT, 3}, {VFLEVELMTTSTXT, uint32_t(-200), 0},
      {VFLEVELTXT, 0, 0}, {VFTXSCALETXT, DBMTXT, 0}, {VFTXIMPEDTXT, Z100TXT, -1, {Z100TXT, Z135TXT, Z150TXT}}}},
    {"FREQ 0.050 kHz becomes 0.100 kHz with the 20 Hz bandwidths",
     RECEIVINGTXT,
     {{VFFREQTXT, 50}, {VFBANDWTXT, KHZ31TXT}},
     {{VFFREQTXT, 100, 3}, {VFBANDWTXT, HZ20TXT, 3, {HZ20TXT, HZ20AFCTXT}}, {VFIMPEDTXT, Z600TXT},
      {VFFREQMODETXT, FREQUENCYTXT, 3}, {VFCARRIERTXT, 100, 0}, {VFMINRXLEVELTXT, FIXED_OFF, 3}}},
    {"FREQ above 30 MHz is held at 30 MHz",
     TRANSRECTXT,
     {{VFFREQTXT, 40000000}, {VFMODETXT, FREQ30TXT}},
     {{VFFREQTXT, 30000000}, {VFMODETXT, FREQ1TXT}, {VFBANDWTXT, KHZ31TXT, -1, {KHZ31TXT, KHZ195TXT, KHZ174TXT}}}},
    {"selective receiver MTTS hides the receive levels",
     RECEIVINGTXT,
     {{VFMODETXT, FREQ30TXT}},
     {{VFMINRXLEVELTXT, FIXED_OFF, 0}, {VFSCALETXT, DBMTXT, 0}}},
    {"noise with tone: WITH TONE, filter and duration hidden",
     NOISEWITHTONETXT,
     {},
     {{VFMODETXT, WITHTONETXT}, {VFFILTERTXT, PSOPHOMETRICTXT, 0}, {VFDURATIONTXT, CONTTXT, 0}, {VFIMPEDTXT, Z600TXT}}},
    {"wideband noise: IDLE, wideband filter means wideband impedances",
     WIDEBANDNOISETXT,
     {{VFFILTERTXT, FILTADSLTXT}, {VFMODETXT, WITHTONETXT}},
     {{VFMODETXT, IDLETXT}, {VFFILTERTXT, FILTADSLTXT, 3}, {VFIMPEDTXT, Z100TXT, -1, {Z100TXT, Z135TXT, Z150TXT}},
      {VFINPUTTXT, TERMINATEDTXT, -1, {TERMINATEDTXT, UNTERMINATEDTXT, PROBETXT}}}},
    {"event counter: its durations and thresholds",
     EVENTSTXT,
     {{VFDURATIONTXT, HOUR1TXT}},
     {{VFDURATIONTXT, MIN5TXT, 3, {MIN5TXT, MIN15TXT, MIN30TXT, MIN60TXT}}, {AHITTHRTXT, DB2TXT, 3}}},
    {"noise generator: 1000 Ohm on the transmit side",
     NOISEGENTXT,
     {{VFTXIMPEDTXT, Z1000TXT}},
     {{VFTXIMPEDTXT, Z1000TXT, -1, {Z100TXT, Z135TXT, Z150TXT, Z1000TXT}}}},
    {"slave: balanced and coaxial inputs",
     SLAVETXT,
     {{VFINPUTTXT, PROBETXT}},
     {{VFINPUTTXT, BALANCEDTXT, -1, {BALANCEDTXT, COAXIALTXT}}}},
    {"the reference curve is off outside the spectrum",
     RETURNLOSSTXT,
     {{REFRESTXT, 1}},
     {{REFRESTXT, 0}, {REFNAMETXT, 0, 0}}},
    {"an xDSL system hides the circuit and its tests",
     AUTOMATICTESTTXT,
     {{EVALUATIONTXT, V2998M2XB17TXT}, {CIRCUITTXT, SWITCHEDTXT}},
     {{CIRCUITTXT, PASSIVE2WIRETXT, 0}, {GROUPDELAYTXT, 0, 0}, {NEXTTXT, 0, 3}, {SLAVEPHONENUMBERTXT, 0, 0},
      {VFRANGETXT, VFRANGE300KTXT, 3}, {VFIMPEDTXT, Z100TXT, -1, {Z100TXT, Z135TXT, Z150TXT}},
      {IMPNOISETHRTXT, 0, 3}, {MINFREQTXT, 100, 3}, {DEVICEATTXT, CENTRALENDTXT, 0}}},
    {"a switched VF circuit: phone number and receiver delay, no crosstalk",
     AUTOMATICTESTTXT,
     {{EVALUATIONTXT, M1020TXT}, {CIRCUITTXT, SWITCHEDTXT}, {NEXTTXT, 1}},
     {{CIRCUITTXT, SWITCHEDTXT, 3}, {SLAVEPHONENUMBERTXT, 0, 3}, {RECEIVERDELAYTXT, 0, 3}, {NEXTTXT, 1, 0},
      {FEXTTXT, 0, 0}, {XTALKHIRESTXT, 0, 3}, {VFRANGETXT, VFRANGE4KTXT}, {VFIMPEDTXT, Z600TXT},
      {GROUPDELAYTXT, 0, 3}, {MASTERATTXT, REMOTEENDTXT, 0}}},
    {"an active 4-wire circuit: no FEXT",
     AUTOMATICTESTTXT,
     {{EVALUATIONTXT, M1040TXT}, {CIRCUITTXT, ACTIVE4WIRETXT}},
     {{TOTALDISTORTIONTXT, 0, 3}, {NEXTTXT, 0, 3}, {FEXTTXT, 0, 0}, {RECEIVERDELAYTXT, 0, 3}}},
    {"single end line test: the device end is the master end",
     AUTOMATICTEST1TXT,
     {{EVALUATIONTXT, USERDEFADSLTXT}, {DEVICEATTXT, REMOTEENDTXT}, {MASTERATTXT, CENTRALENDTXT},
      {A1MODETXT, AMODE3TXT}},
     {{MASTERATTXT, REMOTEENDTXT, 0}, {DEVICEATTXT, REMOTEENDTXT, 3}, {DMMTESTSTXT, 0, 3}, {DMMLIMITSTXT, 0, 3},
      {TDRTXT, 0, 0}, {FEXTTXT, 0, 0}, {A1MODETXT, AMODE1TXT, 0}}},
    {"the preprogrammed sweep at 4 kHz is a limited range: 600 Ohm, no frequency limits",
     AUTOMATICTESTTXT,
     {{EVALUATIONTXT, FIXSYSINDEPTXT}, {VFMODETXT, SWEEPTXT}, {VFRANGETXT, VFRANGE4KTXT}, {XTALKHIRESTXT, 1},
      {NEXTTXT, 1}},
     {{VFIMPEDTXT, Z600TXT, 3, {Z600TXT}}, {MINFREQTXT, 100, 0}, {XTALKHIRESTXT, 0, 0}, {BALANCETXT, 0, 3}}},
    {"outside the automatic tests the device end is hidden, the master end shown",
     TRANSMITTINGTXT,
     {{EVALUATIONTXT, USERDEFVDSLTXT}},
     {{DEVICEATTXT, CENTRALENDTXT, 0}, {MASTERATTXT, REMOTEENDTXT, 3}, {DMMLIMITSTXT, 0, 0},
      {VFMASKTXT, NONETXT, 0}, {LINELENGTHLISTTXT, M500TXT, 0}}},
};

// Combines the fixture with the table row, so the parameterized tests get the same SetUp and can
// call run() directly.
class VfUpdate : public VfSettings, public ::testing::WithParamInterface<UpdateCase> {};

// Runs one row through a single update and compares the parameters it lists. The trace names the
// parameter, since one row can check many of them.
TEST_P(VfUpdate, ModeAndStartValuesGiveOptionsStateAndValue) {
    const UpdateCase& c = GetParam();
    run(c.mode, c.start);
    for (const Expect& e : c.expect) {
        SCOPED_TRACE(name(e.id));
        EXPECT_EQ(param_value(e.id), e.value) << name(param_value(e.id));
        // The -1 default is skipped here. Zero is a real access state and has to be compared,
        // hence the test for not negative.
        if (e.access >= 0) {
            EXPECT_EQ(param_access_of(e.id), e.access);
        }
        if (!e.options.empty()) {
            EXPECT_EQ(names(options_of(e.id)), names(e.options));
        }
    }
}

// What the update leaves of every record: a second update must change none of it.
struct RecordState {
    // The fields an update may change in a record. The option list is compared by its address, so
    // a second update has to select the same array, not merely one with equal contents.
    uint32_t value, max, link;
    uint16_t flags;
    const uint32_t* list;
    // The defaulted operator compares all the members, so a field added to this struct and filled
    // in table_state() joins the check without further work.
    bool operator==(const RecordState&) const = default;
};
// Copies the fields by value. The snapshot taken after the first update therefore stays as it was
// while the second update works on the live table.
std::vector<RecordState> table_state() {
    std::vector<RecordState> s;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const ParamRecord& r = g_pmem.table[i];
        s.push_back({r.value, r.max, r.link, r.flags, r.list});
    }
    return s;
}

// One update has to reach a settled state, whatever the row started from. If a step used a value
// that a later step still changes, the second pass would give something else. The +20.0 dBm row
// shows the risk: the level passes through 177 on its way to 100, and the first update must
// already leave 100.
TEST_P(VfUpdate, ASecondUpdateChangesNothing) {
    const UpdateCase& c = GetParam();
    run(c.mode, c.start);
    const auto first = table_state();
    dependency_update();
    const auto second = table_state();
    // The whole table is compared, including parameters the row does not mention, and a difference
    // is reported under the name of its record.
    for (int i = 0; i < PARAM_COUNT; ++i)
        EXPECT_TRUE(first[size_t(i)] == second[size_t(i)]) << name(g_pmem.table[i].id);
}

// Both parameterized tests run for the rows of the table, so a new row is checked for its expected
// values and for a settled second update.
INSTANTIATE_TEST_SUITE_P(Modes, VfUpdate, ::testing::ValuesIn(UPDATE_CASES));

// Puts a step in place that calls the update again. If the inner call were not turned away, the
// step would be reached again from within itself and the recursion would not end.
TEST_F(VfSettings, AnUpdateFromInsideTheUpdateDoesNothing) {
    // The lambda captures nothing, so it can reach the counter because the counter is static. A
    // static keeps its value between runs in one process, so it is set to zero before use.
    static int calls;
    calls = 0;
    set_dependency_step(17, [] {
        ++calls;
        param_set_value(VFLEVELTXT, 999);
        dependency_update();  // from inside: must return at once
    });
    run(TRANSMITTINGTXT, {});
    // Registers the regular steps again, so that the counting lambda does not stay in place of
    // step 17.
    vf_register_dependency_steps();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(param_value(VFLEVELTXT), 999u);  // no nested pass validated it
}

// The carrier is in kHz, tone and transmit frequency are in Hz. Carrier 60 with tone 1000 gives
// 60000 + 1000 = 61000, or 59000 with the minus mode. In the two transmit modes the transmit
// frequency takes the place of the tone and is first brought into 100 to 3900: 5000 becomes 3900
// and gives 63900, while 50 becomes 100 and gives 100000 - 100 = 99900. The tone modes leave the
// transmit frequency at 5000, even though it lies outside that range.
TEST_F(VfSettings, FrequencyCompositionFromCarrierToneAndTxFrequency) {
    struct Case {
        uint32_t freq_mode;
        int32_t carrier, tone, tx;
        uint32_t freq, tx_after;
        int tone_access;
    } cases[] = {
        {CARRIERPTONETXT, 60, 1000, 5000, 61000, 5000, ACCESS_EDITABLE},
        {CARRIERMTONETXT, 60, 1000, 5000, 59000, 5000, ACCESS_EDITABLE},
        {CARRIERPTXTXT, 60, 1000, 5000, 63900, 3900, ACCESS_HIDDEN},
        {CARRIERMTXTXT, 100, 1000, 50, 99900, 100, ACCESS_HIDDEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.freq_mode));
        param_set_value(VFFREQMODETXT, c.freq_mode);
        param_set_value(VFCARRIERTXT, uint32_t(c.carrier));
        param_set_value(VFTONETXT, uint32_t(c.tone));
        param_set_value(VFTXFREQTXT, uint32_t(c.tx));
        // The composition makes the frequency read-only, so the state is set back before each row.
        // Otherwise the read-only check would pass on what the row before had left.
        param_set_access(VFFREQTXT, ACCESS_EDITABLE);
        frequency_composition();
        EXPECT_EQ(param_value(VFFREQTXT), c.freq);
        EXPECT_EQ(param_value(VFTXFREQTXT), c.tx_after);
        EXPECT_EQ(param_access_of(VFFREQTXT), ACCESS_READONLY);
        EXPECT_EQ(param_access_of(VFCARRIERTXT), ACCESS_EDITABLE);
        // The tone can be edited where it enters the sum and is hidden where the transmit
        // frequency is used instead.
        EXPECT_EQ(param_access_of(VFTONETXT), c.tone_access);
    }
    // A hidden frequency takes its composition along: the mode and the carrier must be hidden too,
    // though both could still be in use from the last row.
    param_set_access(VFFREQTXT, ACCESS_HIDDEN);
    frequency_composition();
    EXPECT_EQ(param_access_of(VFFREQMODETXT), ACCESS_HIDDEN);
    EXPECT_EQ(param_access_of(VFCARRIERTXT), ACCESS_HIDDEN);
}

// The upper cap is a base plus the offset of the transmit impedance, in tenths. The base is 100,
// or 40 for the coaxial output: 100 + 60 = 160 at 150 Ohm, 40 + 64 = 104 at 135 Ohm coaxial. The
// lower bound takes no offset: -700 at 100 Ohm becomes -600, not -523.
TEST_F(VfSettings, LevelCapByImpedanceAndScale) {
    struct Case {
        uint32_t tx_imped, scale;
        int32_t level, capped;
        uint32_t unit;
    } cases[] = {
        {Z100TXT, DBMTXT, 200, 177, DBMTXT},      // +10.0 and the 7.7 dB offset of 100 Ohm
        {Z150TXT, DBMTXT, 200, 160, DBMTXT},
        {Z600TXT, DBMTXT, 200, 100, DBMTXT},
        {Z135COAXTXT, DBMTXT, 200, 104, DBMTXT},  // +4.0 for a coaxial output
        {Z100TXT, DBTXT, 200, 100, DBTXT},        // no offset without dBm
        {Z100TXT, DBMTXT, -700, -600, DBMTXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.tx_imped) + " " + name(c.scale));
        param_set_value(VFTXIMPEDTXT, c.tx_imped);
        param_set_value(VFTXSCALETXT, c.scale);
        param_set_value(VFLEVELTXT, uint32_t(c.level));
        level_cap();
        // Levels can be negative, so the record is read through fixed_value and compared as a
        // signed number.
        EXPECT_EQ(fixed_value(*param_record(VFLEVELTXT)), c.capped);
        // The link of the level record holds the id of its unit, which has to match the transmit
        // scale after the cap.
        EXPECT_EQ(param_record(VFLEVELTXT)->link, c.unit);
    }
}

// The non-zero offsets follow 10 * log10(600 / Z) in tenths of a dB, cut towards zero: 100 Ohm
// gives 7.78 and so 77, 900 Ohm gives -1.76 and so -17. Balanced and coaxial variants share the
// offset of their resistance. 1000 Ohm and the unterminated 100 Ohm do not follow the formula and
// give 0.
TEST_F(VfSettings, LevelOffsetsOfTheImpedances) {
    const std::pair<uint32_t, int> cases[] = {
        {Z100TXT, 77},     {Z120TXT, 69},      {Z125TXT, 68}, {Z135TXT, 64}, {Z150TXT, 60},     {Z75TXT, 90},
        {Z900TXT, -17},    {Z1200TXT, -30},    {Z135BALTXT, 64}, {Z150COAXTXT, 60}, {Z75COAXTXT, 90},
        {Z600TXT, 0},      {Z1000TXT, 0},      {Z100UNTERMTXT, 0},
    };
    for (const auto& [z, offset] : cases) EXPECT_EQ(level_offset(z), offset) << name(z);
    // The display offset is taken from VFIMPEDTXT and is ten times finer than level_offset: 64 for
    // 135 Ohm becomes 640. Both dBm scales use it, plain dB does not.
    param_set_value(VFIMPEDTXT, Z135TXT);
    EXPECT_EQ(display_level_offset(DBMTXT), 640);
    EXPECT_EQ(display_level_offset(DBMPHZTXT), 640);
    EXPECT_EQ(display_level_offset(DBTXT), 0);
}

// The answers are not exclusive. USERDEFHDSLTXT counts as HDSL and SHDSL at once, a vectoring
// system is also a VDSL system, and the user-defined ids answer for their family as well. Other
// systems are recognized by the supplied groups alone: V2998M2XB8TXT belongs to none of the
// families until the VDSL list names it.
TEST_F(VfSettings, SystemPredicatesAnswerForTheNamedIdsAndTheSuppliedGroups) {
    struct Case {
        uint32_t eval;
        int vdsl, adsl, hdsl, shdsl, vf, sysindep, userdef, vectoring;
    } cases[] = {
        {USERDEFVDSLTXT, 1, 0, 0, 0, 0, 0, 1, 0},   {V2998M2XB17VTXT, 1, 0, 0, 0, 0, 0, 0, 1},
        {DT998M2XB17VTXT, 1, 0, 0, 0, 0, 0, 0, 1},  {USERDEFADSLTXT, 0, 1, 0, 0, 0, 0, 1, 0},
        {AG9925BFMTTXT, 0, 1, 0, 0, 0, 0, 0, 0},    {USERDEFHDSLTXT, 0, 0, 1, 1, 0, 0, 1, 0},
        {M1025TXT, 0, 0, 0, 0, 1, 0, 0, 0},         {USERDEFVFSYSTXT, 0, 0, 0, 0, 1, 0, 1, 0},
        {FIXSYSINDEPTXT, 0, 0, 0, 0, 0, 1, 0, 0},   {USERDEFSYSINDEPTXT, 0, 0, 0, 0, 0, 1, 1, 0},
        {V2998M2XB8TXT, 0, 0, 0, 0, 0, 0, 0, 0},    // a group member, no groups supplied yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.eval));
        param_set_value(EVALUATIONTXT, c.eval);
        EXPECT_EQ(vdsl_system(), c.vdsl);
        EXPECT_EQ(adsl_system(), c.adsl);
        EXPECT_EQ(hdsl_system(), c.hdsl);
        EXPECT_EQ(shdsl_system(), c.shdsl);
        EXPECT_EQ(vf_system(), c.vf);
        EXPECT_EQ(sysindep_system(), c.sysindep);
        EXPECT_EQ(userdef_system(), c.userdef);
        EXPECT_EQ(vectoring_system(), c.vectoring);
    }
    // The lists end with zero, as the option lists do. They and the struct are static because the
    // pointer handed over stays registered until TearDown clears it.
    static const uint32_t vdsl[] = {V2998M2XB8TXT, 0}, shdsl[] = {HG9912TXT, 0};
    // Two of the groups are left null, so the predicates also have to cope with a group that has
    // no list.
    static const SystemGroups groups{vdsl, nullptr, nullptr, shdsl};
    set_system_groups(&groups);
    param_set_value(EVALUATIONTXT, V2998M2XB8TXT);
    EXPECT_EQ(vdsl_system(), 1);
    param_set_value(EVALUATIONTXT, HG9912TXT);
    EXPECT_EQ(shdsl_system(), 1);
    // Membership in the SHDSL group does not imply HDSL, unlike the user-defined HDSL id above,
    // which answers to both.
    EXPECT_EQ(hdsl_system(), 0);

    // For the user-defined system-independent test the limited range follows SYSINDEPVFTXT, so
    // switching that flag changes the answer while the system stays the same.
    param_set_value(EVALUATIONTXT, USERDEFSYSINDEPTXT);
    param_set_value(SYSINDEPVFTXT, 1);
    EXPECT_EQ(limited_freq_range(), 1);
    param_set_value(SYSINDEPVFTXT, 0);
    EXPECT_EQ(limited_freq_range(), 0);
}

// Supplies a made-up profile for one system and checks where the update puts its fields. The
// values differ from one another, so a field copied to the wrong parameter shows up, and one of
// the transmit powers is negative to prove that the sign survives.
TEST_F(VfSettings, TheSystemStepCopiesTheProfileOfTheSystem) {
    // The lists and the profile are static. The lambda below can then return the profile's address
    // without a capture, and pointers kept in the records stay valid after the test.
    static const uint32_t up[] = {KBPS1024TXT, KBPS512TXT, 0}, down[] = {KBPS8192TXT, 0};
    static SystemProfile profile{};
    profile.rates_up = up;
    profile.rates_down = down;
    profile.tx_power_up = -1250;
    profile.tx_power_down = 1450;
    profile.bit_load_up = 12;
    profile.bit_load_down = 15;
    profile.coding_gain_up = 300;
    profile.noise_margin_down = 600;
    profile.subchannel_spacing = KHZ8625TXT;
    profile.impedance = Z135TXT;
    profile.dpbo = 1;
    profile.adlu_kind = 2;
    // Both arrays are filled with ramps, so the last element tells whether the whole array arrived
    // unshifted: index 127 must read 127, and index 79 of the other must read -79.
    for (int i = 0; i < 128; ++i) profile.freq_resp_limits[i] = int16_t(i);
    for (int i = 0; i < 80; ++i) profile.upstream_psd[i] = int16_t(-i);
    // The source answers null for the other systems, so the checks below hold only if the update
    // asks with the id in EVALUATIONTXT.
    set_system_profile_source([](uint32_t eval) -> const SystemProfile* {
        return eval == AG9925BFMTTXT ? &profile : nullptr;
    });
    // The rate 512 is second in the upstream list. It is offered, so the update has to keep it
    // instead of falling back to the first entry.
    run(AUTOMATICTESTTXT, {{EVALUATIONTXT, AG9925BFMTTXT}, {MINRATEUPLISTTXT, KBPS512TXT}});
    // The source is removed before the checks, which therefore rest on what the update has left in
    // the table, and other tests start without a profile.
    set_system_profile_source(nullptr);

    EXPECT_EQ(names(options_of(MINRATEUPLISTTXT)), names({KBPS1024TXT, KBPS512TXT}));
    EXPECT_EQ(param_value(MINRATEUPLISTTXT), KBPS512TXT);
    // No downstream rate was set beforehand, so the value has to come from the list, which has a
    // single entry.
    EXPECT_EQ(param_value(MINRATEDOWNLISTTXT), KBPS8192TXT);
    EXPECT_EQ(fixed_value(*param_record(MAXTXPOWERUPTXT)), -1250);
    EXPECT_EQ(fixed_value(*param_record(MAXTXPOWERDOWNTXT)), 1450);
    EXPECT_EQ(param_value(MAXBITLOADUPTXT), 12u);
    EXPECT_EQ(param_value(MAXBITLOADDOWNTXT), 15u);
    EXPECT_EQ(fixed_value(*param_record(CODINGGAINUPTXT)), 300);
    EXPECT_EQ(fixed_value(*param_record(NOISEMARGINDOWNTXT)), 600);
    EXPECT_EQ(param_value(SUBCHANNELSPACINGTXT), KHZ8625TXT);
    EXPECT_EQ(param_value(VFIMPEDTXT), Z135TXT);
    EXPECT_EQ(param_access_of(DPBOTXT), ACCESS_EDITABLE);  // an ADSL system
    EXPECT_EQ(param_access_of(UPBOTXT), ACCESS_HIDDEN);
    EXPECT_EQ(param_access_of(ADLULISTTXT), ACCESS_EDITABLE);
    const ParamRecord& limits = *param_record(FREQRESPLIMTXT);
    // For these two parameters the min field holds the number of elements behind data, not a lower
    // limit.
    EXPECT_EQ(limits.min, 128u);
    EXPECT_EQ(static_cast<const uint16_t*>(limits.data)[127], 127);
    const ParamRecord& psd = *param_record(UPSTREAMTXPSDTEMPLATETXT);
    EXPECT_EQ(psd.min, 80u);
    // The elements are stored as unsigned 16-bit values, so -79 is held as 65457 and has to be
    // cast back before the comparison.
    EXPECT_EQ(int16_t(static_cast<const uint16_t*>(psd.data)[79]), -79);
}

// Covers the different ways a value becomes text: an option gives its name, 61000 Hz becomes kHz
// with three decimals padded to ten characters, -35 tenths becomes -3.5, a switch becomes a box,
// and a level that is off gives an empty string.
TEST_F(VfSettings, TheValueFormatterWritesWhatThePrinterShowsCutToItsBuffer) {
    const struct {
        uint32_t id, value;
        const char* text;
    } cases[] = {
        {VFIMPEDTXT, Z135TXT, "135 Ohm"},    {VFFREQTXT, 61000, "    61.000"}, {VFLEVELTXT, uint32_t(-35), " -3.5"},
        {VFMINRXLEVELTXT, FIXED_OFF, ""},    {KEYBEEPTXT, 1, "[*]"},           {MAXBITLOADUPTXT, 12, "12"},
    };
    for (const auto& c : cases) {
        param_set_value(c.id, c.value);
        char out[32];
        format_value(param_find(c.id), out, sizeof out);
        EXPECT_STREQ(out, c.text) << name(c.id);
    }
    // Filled with x so that there is no terminator to begin with. EXPECT_STREQ can succeed only if
    // the formatter cuts "1000 Ohm" to three characters and writes the closing zero into the
    // fourth.
    char small[4] = {'x', 'x', 'x', 'x'};
    param_set_value(VFIMPEDTXT, Z1000TXT);
    format_value(param_find(VFIMPEDTXT), small, sizeof small);
    EXPECT_STREQ(small, "100");
    // The buffer still holds "100" from the call before, so the empty text proves that it was
    // written and not left alone.
    format_value(param_find(MEASSTARTTXT), small, sizeof small);  // an action has no text
    EXPECT_STREQ(small, "");
}

// ---- viewing a stored result ---------------------------------------------------------

uint32_t g_viewed_imped;

// The selected menu entry is drawn inverted. The text has to match a whole run, so an entry that
// merely contains the words does not count.
bool highlighted(const HeadlessHost& host, const std::string& text) {
    for (const TextRun& t : host.text())
        if (t.inverted && t.text == text) return true;
    return false;
}

// Stands in for the screen of a measuring mode. It notes the impedance on entry, before drawing or
// reading keys, so the test sees what the result browser had set up. It then holds the screen
// until ESC or POWER, which gives the test time to look at it.
int viewing_screen() {
    g_viewed_imped = param_value(VFIMPEDTXT);
    clear_screen();
    set_cursor(160, 9);
    draw_string_centred(viewing_result() ? "VIEWED" : "MEASURED");
    for (;;) {
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return 2;
    }
}

// Stores a result whose impedance the live rules would replace, changes the live settings, and
// opens the result through the menus. The mode screen must then see the stored 1000 Ohm, which
// shows that viewing does not force the value into the live options.
TEST(VfViewing, AStoredImpedanceOutsideTheLiveSetStaysWhileTheResultIsViewed) {
    HeadlessHost host;
    host.start();
    host.keys("POWER wait=3000");
    set_mode_screen(LOSSNEXTTXT, viewing_screen);
    ASSERT_TRUE(host.shows("MAIN MENU")) << host.text_dump();

    // A result measured elsewhere with 1000 Ohm, which no live rule offers.
    param_set_value(MEASMODETXT, LOSSNEXTTXT);
    // Written raw, with no dependency update before the result is stored. An update in this mode
    // would replace the value by one of the impedances it offers.
    param_set_value(VFIMPEDTXT, Z1000TXT);
    std::snprintf(static_cast<char*>(param_record(RESULTNAMETXT)->data), 16, "%s", "AT 1000");
    // The result is opened after the parameters and the name are set, then gets one packet, and is
    // made the current stored one last.
    ASSERT_EQ(begin_result(0), 2);
    const uint16_t data[] = {3, 0x12, 0};
    ASSERT_EQ(append_packet(data), 1);
    set_current_stored();
    // Moves the live settings away from the stored ones. Without this the 1000 Ohm could still be
    // left over from above, and the test would pass without anything being restored.
    param_set_value(MEASMODETXT, TRANSMITTINGTXT);
    param_load(0);

    // Moves down until the entry is highlighted, so the test does not depend on its position in
    // the menu. After 30 steps it gives up, and the check for the result name then fails instead
    // of the loop running on.
    for (int i = 0; i < 30 && !highlighted(host, "STORED RESULTS"); ++i) host.keys("DOWN wait=200");
    host.keys("ENTER wait=700");
    ASSERT_TRUE(host.shows("AT 1000")) << host.text_dump();
    host.keys("ENTER wait=700");
    EXPECT_TRUE(host.shows("VIEWED")) << host.text_dump();
    EXPECT_EQ(name(g_viewed_imped), name(Z1000TXT));
    // The first ESC ends the loop in viewing_screen. Once the browser has been left, the viewing
    // state must be off again, or live measurements would be taken for stored results.
    host.keys("ESC wait=300 ESC wait=300");
    EXPECT_FALSE(viewing_result());
    // Takes the test's screen out again, so that the mode no longer leads to viewing_screen.
    set_mode_screen(LOSSNEXTTXT, nullptr);
}

}  // namespace
