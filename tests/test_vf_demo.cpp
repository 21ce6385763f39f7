// The VF demo result source: fills by mode, VF mode and grid, the automatic
// test's rows by system, the measuring layer's answers and the generator's
// refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/hw.h"
#include "params/params.h"
#include "vf/vf_demo.h"
#include "vf/vf_demo_rows.h"
#include "vf/vf_settings.h"
#include "generator_run.h"
#include "vf_demo_tool_paths.h"

using namespace vx;

namespace {

// Sentinel for a word that no fill has written. It works only as long as no fill under test writes
// 12345, since changed() cannot tell such a write from an untouched word.
constexpr int16_t UNTOUCHED = 12345;
// The longest fill here, ECHOTXT, ends at 501 exclusive, so a few words remain behind it.
constexpr int VF_BODY_WORDS = 505;
// Marker a fill writes for grid points that lie past the end of its demo row. It is the lowest
// int16_t, and the row generator refuses it as data, so a real value cannot be mistaken for it.
constexpr int16_t VF_NO_VALUE = -32768;

struct VfDemo : ::testing::Test {
    std::vector<int16_t> body = std::vector<int16_t>(VF_BODY_WORDS, UNTOUCHED);
    // Fills read parameters such as VFIMPEDTXT and EVALUATIONTXT, so every test starts from a
    // reset set and sees nothing of what an earlier test selected.
    void SetUp() override {
        params_program_reset();
        vf_register_dependency_steps();
        param_load(0);
    }
    // end is exclusive: first 1 and end 61 cover the words 1 to 60. A subtest of 0 asks for an
    // ordinary fill by mode and VF mode; a text id there asks for an automatic test row.
    void fill(uint32_t mode, uint32_t vf_mode, int first, int end, int current, uint32_t subtest = 0) {
        vf_fill_result(body.data(), int(body.size()), mode, vf_mode, first, end, current, subtest);
    }
    // The words that changed: index -> value.
    std::map<int, int> changed() const {
        std::map<int, int> m;
        for (size_t i = 0; i < body.size(); ++i)
            if (body[i] != UNTOUCHED) m[int(i)] = body[i];
        return m;
    }
};

const VfDemoRow& row(VfDemoRowId id) { return VF_DEMO_ROWS[id]; }

TEST_F(VfDemo, SingleValueModesWriteTheirWordsOnly) {
    struct Case {
        uint32_t mode, vf_mode;
        int first, end, current;
        // The complete set of words the fill may write. It is compared as a whole map, so a stray
        // write fails the case just as a missing one does. NOISETXT with current 5, for example,
        // must write 0, 5, 300 and 301 and leave the rest of 1 to 60 alone.
        std::map<int, int> words;
    } cases[] = {
        {RECEIVINGTXT, FREQ1TXT, 0, 1, 0, {{0, -1200}, {2, 0}}},  // whatever the frequency
        {TRANSRECTXT, FREQ1TXT, 0, 1, 0, {{0, -1200}, {2, 0}}},
        {WBRECEIVERTXT, IDLETXT, 0, 1, 0, {{0, -2300}}},
        {NOISETXT, IDLETXT, 1, 61, 5, {{0, -8000}, {5, -8000}, {300, -8000}, {301, -8000}}},
        {NOISEWITHTONETXT, WITHTONETXT, 10, 181, 10, {{0, 8000}, {1, -8000}, {2, 0}}},
        {PHASEJITTERTXT, FREQ1TXT, 0, 1, 0, {{0, 0}, {1, 0}, {2, 1020}, {3, 0}}},
        {VFVOLTAGETXT, FREQ1TXT, 0, 1, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {EVENTSTXT, FREQ1TXT, 0, 1, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {IMPULSIVENOISETXT, IDLETXT, 1, 61, 7, {{0, 0}, {7, 0}}},
        {VFCURRENTTXT, FREQ1TXT, 0, 1, 0, {{0, 0}, {1, 0}}},
        {VFRESISTANCETXT, FREQ1TXT, 0, 1, 0, {{0, 0}}},
        {LOSSNEXTTXT, FREQ1TXT, 0, 1, 0, {{0, 9000}}},
        {RETURNLOSSTXT, SWEEPTXT, 1, 90, 60, {{60, row(VF_ROW_RETURN_LOSS).values[59]}}},
        {RETURNLOSSTXT, SWEEPTXT, 1, 90, 61, {{61, VF_NO_VALUE}}},  // beyond the 60-value row
        {BALANCETXT, PEAKTXT, 1, 60, 3, {}},                        // a VF mode that copies nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(text_name(TextId(c.mode))) + " " + text_name(TextId(c.vf_mode)));
        // Restoring the sentinel keeps words written by the previous case out of changed().
        body.assign(VF_BODY_WORDS, UNTOUCHED);
        fill(c.mode, c.vf_mode, c.first, c.end, c.current);
        EXPECT_EQ(changed(), c.words);
    }
}

TEST_F(VfDemo, AFullSweepEqualsTheRowFromTheFirstPointOn) {
    // In SWEEPTXT one call writes only the word at current, so a full sweep needs one call per
    // point. The value comes from row index current - first, which puts values[0] in word 1.
    for (int p = 1; p < 61; ++p) fill(LOSSNEXTTXT, SWEEPTXT, 1, 61, p);
    for (int p = 1; p < 61; ++p) ASSERT_EQ(body[size_t(p)], row(VF_ROW_LOSS_NEXT).values[p - 1]) << p;
    EXPECT_EQ(body[0], UNTOUCHED);
    EXPECT_EQ(body[61], UNTOUCHED);
}

TEST_F(VfDemo, WholeGridFillsAndPointsBeyondTheRow) {
    // MTTS at 4 kHz: 35 points from the 30-value row.
    fill(RECEIVINGTXT, FREQ30TXT, 2, 37, 2);
    // Word p takes row value p - 2 because the grid starts at 2. The 30 values therefore end at
    // word 31, and words 32 to 36 get the marker.
    for (int p = 2; p < 32; ++p) EXPECT_EQ(body[size_t(p)], row(VF_ROW_DEFAULT_LEVELS).values[p - 2]) << p;
    for (int p = 32; p < 37; ++p) EXPECT_EQ(body[size_t(p)], VF_NO_VALUE) << p;
    EXPECT_EQ(body[37], UNTOUCHED);

    body.assign(VF_BODY_WORDS, UNTOUCHED);
    fill(SPECTRUMTXT, NORMTXT, 0, 300, 0);  // every spectrum mode takes the whole grid
    for (int p = 0; p < 300; ++p) ASSERT_EQ(body[size_t(p)], row(VF_ROW_SPECTRUM).values[p]) << p;

    body.assign(VF_BODY_WORDS, UNTOUCHED);
    fill(ECHOTXT, FREQ1TXT, 0, 501, 0);
    EXPECT_EQ(body[0], -400);
    EXPECT_EQ(body[3], -7700);
    EXPECT_EQ(body[500], -8000);

    body.assign(VF_BODY_WORDS, UNTOUCHED);
    // Group delay fills two blocks, the second 40 words after the first: 2 to 36 hold -2000 and 42
    // to 76 hold 0. Word 37 shows that the first block stops at end.
    fill(GROUPDELAYTXT, FREQ30TXT, 2, 37, 2);
    EXPECT_EQ(body[2], -2000);
    EXPECT_EQ(body[36], -2000);
    EXPECT_EQ(body[42], 0);
    EXPECT_EQ(body[76], 0);
    EXPECT_EQ(body[37], UNTOUCHED);
}

TEST_F(VfDemo, ImpedanceRowFollowsTheImpedance) {
    param_set_value(VFIMPEDTXT, Z600TXT);
    fill(IMPEDANCETXT, FREQ1TXT, 0, 1, 0);
    EXPECT_EQ(body[0], 27108);
    param_set_value(VFIMPEDTXT, Z135TXT);
    fill(IMPEDANCETXT, FREQ1TXT, 0, 1, 0);
    EXPECT_EQ(body[0], 3890);
}

TEST_F(VfDemo, AutomaticTestRowsBySystemAndSubTest) {
    struct Case {
        uint32_t evaluation, subtest;
        // Unlike the single value cases, only the listed words are compared. An UNTOUCHED entry
        // pins where the fill stops, such as word 30 for a grid of 0 to 29.
        std::map<int, int> words;  // a few words to check
    } cases[] = {
        {V2998M2XB17TXT, LOSSTXT, {{0, 519}, {1, 609}, {2, 686}}},
        {DT998M2XB17TXT, LOSSTXT, {{0, 519}}},
        {V2998M2XM17TXT, NOISETXT, {{0, -7000}, {1, -8700}, {2, -8230}}},
        {OPOTSEU48TXT, LOSSTXT, {{0, 710}, {1, 810}}},
        {HG9912TXT, LOSSTXT, {{0, 616}, {1, 662}}},  // every other system
        {M1020TXT, LOSSTXT, {{0, 0}, {29, 0}, {30, UNTOUCHED}}},
        {M1020TXT, NOISETXT, {{0, -8000}, {29, -8000}, {400, -8000}, {401, -8000}}},
        {M1020TXT, IMPEDANCETXT, {{0, 27108}}},
        {V1997P1M2TXT, IMPEDANCETXT, {{0, VF_DEMO_GROUPS[0].impedance.values[0]}}},
        {V1997P1M2TXT, RETURNLOSSTXT, {{0, 670}}},
        {V1997P1M2TXT, NEXTTXT, {{0, 9000}}},
        {V1997P1M2TXT, TOTALDISTORTIONTXT, {{0, -8000}, {29, -8000}, {30, UNTOUCHED}}},
        {V1997P1M2TXT, LOSS1020TXT, {{0, 0}, {1, UNTOUCHED}}},
    };
    // Set once for all cases; the loop then changes only the evaluation system, which picks the
    // row together with the sub-test.
    param_set_value(MEASMODETXT, AUTOMATICTESTTXT);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(text_name(TextId(c.evaluation))) + " " + text_name(TextId(c.subtest)));
        body.assign(VF_BODY_WORDS, UNTOUCHED);
        param_set_value(EVALUATIONTXT, c.evaluation);
        fill(AUTOMATICTESTTXT, FREQ30TXT, 0, 30, 0, c.subtest);
        for (const auto& [i, v] : c.words) EXPECT_EQ(body[size_t(i)], v) << i;
    }
    // A limited frequency range measures its impedance at 600 Ohm.
    param_set_value(EVALUATIONTXT, USERDEFSYSINDEPTXT);
    param_set_value(SYSINDEPVFTXT, 1);
    fill(AUTOMATICTEST1TXT, FREQ30TXT, 0, 30, 0, IMPEDANCETXT);
    EXPECT_EQ(body[0], 27108);
    // Beyond a 257-value row: the no-value marker.
    param_set_value(EVALUATIONTXT, V2998M2XB8TXT);
    // 300 points are asked of a 257-value row, so word 256 holds the last value and word 257 the
    // first marker.
    fill(AUTOMATICTESTTXT, FREQ30TXT, 0, 300, 0, LOSSTXT);
    EXPECT_EQ(body[256], VF_DEMO_GROUPS[1].loss.values[256]);
    EXPECT_EQ(body[257], VF_NO_VALUE);
}

TEST_F(VfDemo, AnAutomaticFillOutsideTheAutomaticModesChangesNothing) {
    // A nonzero sub-test with an ordinary mode must not fall back to that mode's normal fill, so
    // even LOSSNEXTTXT leaves the body as it was.
    for (uint32_t mode : {LOSSNEXTTXT, SPECTRUMTXT, TRANSMITTINGTXT}) {
        fill(mode, FREQ30TXT, 0, 30, 0, LOSSTXT);
        EXPECT_TRUE(changed().empty()) << text_name(TextId(mode));
    }
}

TEST_F(VfDemo, WritesStayInsideTheBody) {
    std::vector<int16_t> small(10, UNTOUCHED);
    // The grid runs from -5 to 36 over a buffer of 10, so both ends must be clipped while word 9
    // is still written.
    vf_fill_result(small.data(), int(small.size()), GROUPDELAYTXT, FREQ30TXT, -5, 37, 0, 0);
    EXPECT_EQ(small[9], -2000);
    // Current 400 and the fixed words 300 and 301 all lie beyond this buffer.
    vf_fill_result(small.data(), int(small.size()), NOISETXT, IDLETXT, 1, 61, 400, 0);
    vf_fill_result(nullptr, 0, ECHOTXT, FREQ1TXT, 0, 501, 0, 0);
    vf_fill_result(small.data(), int(small.size()), SPECTRUMTXT, NORMTXT, 0, 300, 299, 0);
    EXPECT_EQ(small[9], row(VF_ROW_SPECTRUM).values[9]);
}

TEST_F(VfDemo, TheMeasuringLayerAnswersAtOnce) {
    // Both lamps are cleared first, so a lit LAMP_MEAS further down can only come from the calls
    // in between.
    set_lamps(LAMP_MASK_BOTH, 0);
    EXPECT_EQ(vf_tune(LOSSNEXTTXT, Z600TXT, TERMINATEDTXT), 0);
    EXPECT_EQ(vf_retune(LOSSNEXTTXT, 7), 0);
    VfStart start{};
    start.mode = LOSSNEXTTXT;
    start.vf_mode = FREQ30TXT;
    start.first = 1;
    start.end = 31;
    vf_start(start);
    EXPECT_NE(lamp_state(LAMP_MEAS), 0);
    EXPECT_EQ(lamp_state(LAMP_REMOTE), 0);
    EXPECT_EQ(vf_busy(), 0);
    vf_read_result(body.data(), int(body.size()), 1, 0);
    // The grid starts at 1, so word 1 holds the row's first value and word 30 its last.
    EXPECT_EQ(body[1], 9000);
    EXPECT_EQ(body[30], row(VF_ROW_LOSS_NEXT).values[29]);
    EXPECT_EQ(vf_probe_present(), 1);
    EXPECT_EQ(vf_recording(0), 1);
    EXPECT_EQ(vf_tone_level(-600), 0);
    vf_stop();
    EXPECT_NE(lamp_state(LAMP_MEAS), 0);  // stop leaves the lamp to the screen
}

// ---- the generator ------------------------------------------------------------------

TEST(VfDemoData, FaultsAreRefusedWithTheirLine) {
    const GeneratorRun gen("vf_demo");
    auto generate = [&](const std::string& rows, std::string* message) {
        return gen.run(VX_VF_DEMO_PYTHON, VX_GEN_VF_DEMO, "rows.txt", rows, VX_VF_DEMO_TEXTS, message);
    };
    // Each case gives a piece of the valid rows file, its replacement and the message expected.
    // The first adds a third value to a line of two, which makes the row 31 long.
    const Refusal cases[] = {
        {"    -1200 -1614", "    -1200 -1614 -1700", "DEFAULT_LEVELS has 31 values, not 30"},
        {"    -1200 -1614", "    -1200 -32768", "not a 16-bit value"},
        {"    -1200 -1614", "    -1200 -16x4", "not a whole number"},
        {"row ECHO dB", "row ECHO 0.01dB", "ECHO is in dB"},
        {"group B V2998M2XB8TXT", "group B V2998M2XB8TXT NOSUCHSYSTEMTXT", "NOSUCHSYSTEMTXT names no text"},
        {"group B V2998M2XB8TXT", "group B V1997P1M2TXT V2998M2XB8TXT", "V1997P1M2TXT is in groups A and B"},
        {"group I *", "group J *", "no group J"},
        {"row SPECTRUM 0.01dBm", "row SPECTRA 0.01dBm", "unknown row SPECTRA"},
        {"    -8390 -8100", "    -9999 -8100", "value -9999 outside -9540 .. -6880"},
    };
    // The file name is a regular expression, hence the escaped dot.
    expect_refusals(generate, read_whole(VX_VF_DEMO_ROWS), cases, "rows\\.txt");
}

}  // namespace
