// The xDSL profile records and their generator.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "params/params.h"
#include "xdsl/estimate.h"
#include "xdsl/profiles.h"
#include "xdsl/xdsl_sequence.h"
#include "xdsl/xdsl_system.h"
#include "xdsl_tool_paths.h"

using namespace vx;

namespace {

// Every evaluation option of a transmission system has its record; the
// others (VF, user-defined, system-independent, ESEL) have none.
TEST(XdslData, ARecordPerSystemValue) {
    // Stays null when no record matches, which the assertion below turns into a clean stop before
    // the option list is read.
    const ParamRecord* ev = nullptr;
    // The table ends at the record whose id is 0.
    for (int i = 0; PARAM_DEFAULTS[i].id; ++i)
        if (PARAM_DEFAULTS[i].id == EVALUATIONTXT) ev = &PARAM_DEFAULTS[i];
    ASSERT_TRUE(ev && ev->list);
    // The option list is zero-terminated, so the walk needs no count.
    for (const uint32_t* o = ev->list; *o; ++o) {
        bool system = !xdsl_vf(*o) && !xdsl_userdef(*o) && !xdsl_sysindep(*o) && *o != ESELTXT;
        EXPECT_EQ(xdsl_profile(*o) != nullptr, system) << text_name(*o);
    }
    // The reverse direction: a profile whose evaluation is missing from the option list fails
    // here, since the loop above only visits listed options.
    for (int i = 0; i < XDSL_PROFILE_COUNT; ++i)
        EXPECT_GE(list_position(ev->list, XDSL_PROFILES[i].evaluation), 0) << text_name(XDSL_PROFILES[i].evaluation);
}

TEST(XdslData, TemplatesAscendAndGridsFit) {
    for (int p = 0; p < XDSL_PROFILE_COUNT; ++p) {
        const XdslProfile& r = XDSL_PROFILES[p];
        SCOPED_TRACE(text_name(r.evaluation));
        for (const int16_t* t : {r.up, r.down}) {
            // Starting at -1 lets a first breakpoint of 0 pass the ascent check, and a value still
            // at -1 after the loop means that no place was used.
            int last = -1;
            bool ended = false;
            for (int i = 0; i < TEMPLATE_BREAKPOINTS; ++i) {
                // Unused places may only trail. Once one is seen, a later breakpoint is an error
                // even if it ascends.
                if (t[i] == XDSL_NONE) {
                    ended = true;
                    continue;
                }
                EXPECT_FALSE(ended) << "a breakpoint after an unused one";
                EXPECT_GT(t[i], last);
                last = t[i];
            }
            EXPECT_GE(last, 0) << "no breakpoint in use";
        }
        // Both directions share one grid, so the higher of the two templates decides the step.
        int high = std::max(template_highest({r.up, UP_TEMPLATE_ROWS}), template_highest({r.down, DOWN_TEMPLATE_ROWS}));
        // Halving rounds up so that an odd highest breakpoint stays covered: 4095 gives 2048, not
        // 2047.
        if (r.spacing == KHZ8625TXT) high = (high + 1) / 2;
        EXPECT_EQ(r.grid_step, grid_step(high));
        // The grid has points 0 to 256, so its last point lies at 256 steps. A highest breakpoint
        // of 2782 needs step 16, because step 8 ends at 2048.
        EXPECT_GE(256 * r.grid_step, high);
        EXPECT_LE(257, XDSL_GRID_MAX);
        for (const uint32_t* l : {r.up_rates, r.down_rates})
            for (; *l; ++l) EXPECT_GT(xdsl_rate_kbps(*l), 0) << text_name(*l);
        // The range comparison depends on the numeric order of the text ids. An id inserted
        // between its two ends joins the set expected to have result_flag 1.
        EXPECT_EQ(r.result_flag == 1,
                  r.evaluation == AG9925BFMTTXT || (r.evaluation >= DT998M2XM8TXT && r.evaluation <= DT998M2XB17TXT) ||
                      r.evaluation == DT998M2XB17VTXT || r.evaluation == TELMAROV2998M2XMTXT);
        if (r.upbo) {
            EXPECT_GE(r.upbo_last[0], r.upbo_first[0]);
        }
    }
}

TEST(XdslData, TemplateFaultsAreFoundAndTheRecordsHaveNone) {
    for (int p = 0; p < XDSL_PROFILE_COUNT; ++p) {
        EXPECT_EQ(template_fault(XDSL_PROFILES[p].up, UP_TEMPLATE_ROWS), 0u) << text_name(XDSL_PROFILES[p].evaluation);
        EXPECT_EQ(template_fault(XDSL_PROFILES[p].down, DOWN_TEMPLATE_ROWS), 0u)
            << text_name(XDSL_PROFILES[p].evaluation);
    }
    // The index counts words of the flat template: 0 to 15 are breakpoints, 16 to 31 the first row
    // of values. Word 1 set to 32 repeats the breakpoint before it, so equal counts as not
    // ascending. Word 2 set to 90 has no value at word 18, and a value at word 18 has no
    // breakpoint at word 2. The last case rewrites an unused place as unused and must report no
    // fault.
    struct Case {
        int index, value;  // one word changed in a template 32/64 at -36.50/-46.50
        TextId fault;
    } cases[] = {
        {1, 32, VALUELESSTHANPREVTXT}, {2, 90, MISSINGVALUETXT}, {18, -4000, EXTRAVALUETXT},
        {16, XDSL_NONE, MISSINGVALUETXT}, {3, XDSL_NONE, 0},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so the changes never add up.
        int16_t w[DOWN_TEMPLATE_WORDS];
        for (int16_t& v : w) v = XDSL_NONE;
        w[0] = 32, w[1] = 64, w[16] = -3650, w[17] = -4650;
        w[c.index] = int16_t(c.value);
        EXPECT_EQ(template_fault(w, DOWN_TEMPLATE_ROWS), c.fault) << c.index;
    }
    int16_t gap[DOWN_TEMPLATE_WORDS];
    for (int16_t& v : gap) v = XDSL_NONE;
    // Word 1 stays unused while 64 sits at word 2 with its value at word 18 (16 + 2), so the hole
    // is the only thing wrong.
    gap[0] = 32, gap[2] = 64, gap[16] = -3650, gap[18] = -4650;
    EXPECT_EQ(template_fault(gap, DOWN_TEMPLATE_ROWS), VALUEAFTERENDTXT);
}

TEST(XdslData, ClassesAndLabels) {
    struct Case {
        TextId label, evaluation;
        bool vdsl, adsl, hdsl;
    } cases[] = {
        {ECADSL2POVERPOTSMTXT, AG9925METXT, false, true, false},
        {FDDADSLGLITEITXT, AG9924IFTXT, false, true, false},
        {SHDSL32UCPAMTXT, HTS10152432TXT, false, false, true},
        {HDSLCAPTXT, HG9911CAPTXT, false, false, true},
        {V2998M2XB17VTXT, V2998M2XB17VTXT, true, false, false},
        {TELMAROV2998M2XMTXT, TELMAROV2998M2XMTXT, true, false, false},
        {V1998P2M2TXT, V1998P2M2TXT, true, false, false},
        {USERDEFVDSLTXT, USERDEFVDSLTXT, true, false, false},
        {M1025TXT, M1025TXT, false, false, false},
    };
    // The class checks take the evaluation, not the label, because the two differ in the first
    // four cases.
    for (const Case& c : cases) {
        EXPECT_EQ(evaluation_of_label(c.label), c.evaluation) << text_name(c.label);
        EXPECT_EQ(xdsl_vdsl(c.evaluation), c.vdsl) << text_name(c.label);
        EXPECT_EQ(xdsl_adsl(c.evaluation), c.adsl) << text_name(c.label);
        EXPECT_EQ(xdsl_hdsl(c.evaluation), c.hdsl) << text_name(c.label);
    }
}

// The generator on a copy of the profiles with one fault put in.
struct XdslGenerator : ::testing::Test {
    std::filesystem::path dir;
    // The unmodified profile text. Tests edit copies of it.
    std::string data;

    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() /
              ("vx_xdsl_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ifstream in(VX_XDSL_PROFILES);
        std::stringstream ss;
        ss << in.rdbuf();
        data = ss.str();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Returns the generator's exit status, or -1 if the command could not be started. The message
    // receives its standard output and error together.
    int generate(const std::string& text, std::string* message) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the generator reads it.
        std::ofstream(dir / "profiles.txt") << text;
        const std::string cmd = std::string(VX_XDSL_PYTHON) + " " + VX_GEN_XDSL + " " + (dir / "profiles.txt").string() +
                                " " + VX_XDSL_TEXTS + " " + VX_XDSL_LISTS + " " + (dir / "out.cpp").string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        // Output longer than the buffer arrives in pieces, which the loop below joins again.
        char buf[512];
        message->clear();
        while (p && std::fgets(buf, sizeof buf, p)) *message += buf;
        return p ? WEXITSTATUS(pclose(p)) : -1;
    }
};

TEST_F(XdslGenerator, RefusesFaultsNamingThem) {
    std::string msg;
    // The untouched profiles must pass first, otherwise a refusal below would not prove that the
    // inserted fault caused it.
    ASSERT_EQ(generate(data, &msg), 0) << msg;
    // Each "from" must occur verbatim in the profiles file, so an edit there may need the same
    // edit here. An empty "to" deletes the line, as in the case that expects a missing record.
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"DS: DS1 33:-40.00 255:-40.00\n", "DS: DS1 255:-40.00 33:-40.00\n", "do not ascend"},
        {"template ADSL_US_A US: US0", "template ADSL_US_A DS: US0", "not a DS band"},
        {"US0 6:-38.00 31:-38.00 US1 870:-53.00 1205:-53.00\n", "US0 6:-38.00 31:-38.00 US4 870:-53.00\n",
         "is not tone:psd"},
        {"profile AG9925AETXT like=AG9925AFTXT down=ADSL2P_DS_A_EC\n", "", "AG9925AETXT has no profile record"},
        {"power=12.50,20.40", "power=12.50,30.40", "outside"},
        {"KBPS8192TXT KBPS6656TXT", "KBPS6656TXT KBPS8192TXT", "does not descend"},
        {"imped=Z100TXT", "imped=Z101TXT", "unknown impedance"},
        {"template ADSL_DS_A_FDD DS: DS1 33:-40.00 255:-40.00",
         "template ADSL_DS_A_FDD DS: DS1 1:-1.00 2:-1.00 3:-1.00 4:-1.00 5:-1.00 6:-1.00 7:-1.00 8:-1.00 9:-1.00 "
         "10:-1.00 11:-1.00 12:-1.00 13:-1.00 14:-1.00 15:-1.00 16:-1.00 17:-1.00",
         "17 tones, at most 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string text = data;
        // Only the first occurrence is replaced, which keeps it to one fault per run.
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        EXPECT_EQ(generate(text, &msg), 1) << msg;
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        EXPECT_NE(msg.find("profiles"), std::string::npos) << msg;
    }
}

}  // namespace
