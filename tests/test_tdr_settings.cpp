// Reflectometer settings: the full-scale distance, the rules of the
// dependency update, the automatic settings and the service mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "menu/firmware.h"
#include "params/params.h"
#include "tdr/tdr_settings.h"
#include "tdr/tdr_state.h"
#include "tdr_tool_paths.h"

using namespace vx;

namespace {

// The fixture resets the program and loads parameter set 0 before a test, so values, access rights
// and the service mode set by one test do not reach the next.
struct TdrSettings : ::testing::Test {
    void SetUp() override {
        firmware_program_reset();
        param_load(0);
    }
    // The low 16 bits of a parameter word are read as a signed number: 0xFFFFFFCE gives 0xFFCE,
    // which is -50.
    static int32_t fixed(uint32_t id) { return int16_t(param_value(id) & 0xFFFF); }
    static void set_fixed(uint32_t id, int32_t v) { param_set_value(id, uint32_t(v)); }
};

TEST_F(TdrSettings, FullScaleDistanceByRangeUnitAndVelocity) {
    struct Case {
        uint32_t range, unit, pv_record;
        // The scales can be read from the rows: 1000 in TDRPV2TXT is 100.0 m/us, 2000 in TDRPVTXT
        // is 200.0 m/us and 667 in TDRVOPTXT or TDRPVFTXT is 0.667 of 300 m/us.
        int32_t pv;  // storage units
        uint32_t cable;
        float metres;
    };
    const Case cases[] = {
        {M3200TXT, TDRPV2TXT, TDRPV2TXT, 1000, NONLOADEDTXT, 3190.0f},
        {M3200TXT, TDRPV2TXT, TDRPV2TXT, 1200, NONLOADEDTXT, 3828.0f},
        {M160TXT, TDRPV2TXT, TDRPV2TXT, 1000, NONLOADEDTXT, 159.5f},
        {M64TXT, TDRPV2TXT, TDRPV2TXT, 1000, NONLOADEDTXT, 63.8f},
        {M16TXT, TDRPV2TXT, TDRPV2TXT, 1000, NONLOADEDTXT, 15.95f},
        {M32000TXT, TDRPV2TXT, TDRPV2TXT, 1000, NONLOADEDTXT, 31900.0f},
        {M3200TXT, TDRVOPTXT, TDRVOPTXT, 667, NONLOADEDTXT, 3191.595f},
        {M3200TXT, TDRPVFTXT, TDRPVFTXT, 667, NONLOADEDTXT, 3191.595f},
        {M3200TXT, TDRPVTXT, TDRPVTXT, 2000, NONLOADEDTXT, 3190.0f},
        // loaded cable: ten times the range, the loaded record supplies v
        {M6400TXT, TDRPV2TXT, TDRPV2LTXT, 100, LOADEDTXT, 6380.0f},
        {M6400TXT, TDRVOPTXT, TDRVOPLTXT, 67, LOADEDTXT, 6411.9f},
        // an invalid range covers nothing
        {ENGLISHTXT, TDRPV2TXT, TDRPV2TXT, 1000, NONLOADEDTXT, 0.0f},
    };
    // Each row writes every parameter it depends on, so no reset is needed between rows.
    // dependency_update() must stay out of this loop, because it turns LOADEDTXT back into
    // NONLOADEDTXT.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " unit " << c.unit << " pv " << c.pv);
        param_set_value(TDRRANGETXT, c.range);
        param_set_value(TDRPVDIMTXT, c.unit);
        param_set_value(TDRCABLETYPETXT, c.cable);
        set_fixed(c.pv_record, c.pv);
        // The unit alone does not name the record: with TDRPV2TXT as unit, a loaded cable moves
        // the choice from TDRPV2TXT to TDRPV2LTXT.
        EXPECT_EQ(tdr_current_pv_param(), c.pv_record);
        // Distance is time span times half the velocity: 3200 m is trimmed to 3190, giving 31.9
        // us, and 0.667 * 300 / 2 = 100.05 m/us makes 3191.595 m. The tolerance is relative, a few
        // float steps wide, and shrinks to zero for the invalid range, which must give exactly 0.
        EXPECT_NEAR(tdr_full_scale(), c.metres, c.metres * 2e-7f);
    }
}

// The span comes from the trimmed range, 3190 * 10 ns = 31.9 us, while tdr_range_metres() keeps
// the nominal 3200. A loaded cable stretches the span tenfold.
TEST_F(TdrSettings, TimeSpanIsTenNanosecondsPerTrimmedMetre) {
    param_set_value(TDRRANGETXT, M3200TXT);
    EXPECT_FLOAT_EQ(tdr_time_span(), 31.9e-6f);
    EXPECT_EQ(tdr_range_metres(), 3200);
    param_set_value(TDRCABLETYPETXT, LOADEDTXT);
    EXPECT_FLOAT_EQ(tdr_time_span(), 319e-6f);
}

// A pulse the range allows is kept, as NS30TXT at M16TXT, and one it does not allow is replaced,
// as US1TXT becomes NS60TXT there. In service mode the same short range offers all ten pulses and
// keeps US6TXT.
TEST_F(TdrSettings, PulseListFollowsTheRangeUnlessServiceMode) {
    struct Case {
        uint32_t range, pulse;
        bool service;
        uint32_t expected;
        int options;
    };
    const Case cases[] = {
        {M16TXT, US1TXT, false, NS60TXT, 4},
        {M16TXT, NS30TXT, false, NS30TXT, 4},
        {M64TXT, US6TXT, false, NS300TXT, 6},
        {M640TXT, US6TXT, false, US3TXT, 9},
        {M3200TXT, US6TXT, false, US6TXT, 10},
        {M32000TXT, US330TXT, false, US6TXT, 10},  // 330 us only for loaded cable
        {M16TXT, US6TXT, true, US6TXT, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " pulse " << c.pulse << " service " << c.service);
        // A fresh start per row drops the service mode and the pulse left by the row before, so
        // rows can be reordered or added freely.
        SetUp();
        if (c.service) {
            param_set_value(SERVICEFUNCTIONTXT, TDR_SERVICE_CODE);
            tdr_service_function(0, 0, 0);
            ASSERT_TRUE(tdr_service_mode());
        }
        param_set_value(TDRRANGETXT, c.range);
        param_set_value(TDRPULSETXT, c.pulse);
        dependency_update();
        EXPECT_EQ(param_value(TDRPULSETXT), c.expected);
        EXPECT_EQ(list_count(param_options(TDRPULSETXT)), c.options);
        // The range list keeps its 11 entries in every row; range and service mode narrow or widen
        // the pulse list alone.
        EXPECT_EQ(list_count(param_options(TDRRANGETXT)), 11);
    }
}

TEST_F(TdrSettings, ServiceModeNeedsTheServiceCode) {
    param_set_value(SERVICEFUNCTIONTXT, TDR_SERVICE_CODE + 1);
    tdr_service_function(0, 0, 0);
    EXPECT_FALSE(tdr_service_mode());
    // The routine is fetched through the parameter table, so this half also proves that
    // STARTSERVICEFUNCTIONTXT is wired to the service function. ASSERT stops the test before a
    // null routine could be called.
    ParamRoutine action = param_action_routine(STARTSERVICEFUNCTIONTXT);
    ASSERT_NE(action, nullptr);
    param_set_value(SERVICEFUNCTIONTXT, TDR_SERVICE_CODE);
    action(0, 0, 0);
    EXPECT_TRUE(tdr_service_mode());
    // A program reset ends the service mode, which is what lets SetUp() start the other tests
    // outside it.
    firmware_program_reset();
    EXPECT_FALSE(tdr_service_mode());
}

TEST_F(TdrSettings, CableTypeReturnsToNonLoadedAndStaysHidden) {
    for (uint32_t type : {LOADEDTXT, COAXTXT}) {
        param_set_value(TDRCABLETYPETXT, type);
        // Access is opened first so that the hidden state checked below can come only from the
        // update.
        param_set_access(TDRCABLETYPETXT, ACCESS_EDITABLE);
        dependency_update();
        EXPECT_EQ(param_value(TDRCABLETYPETXT), NONLOADEDTXT);
        EXPECT_EQ(param_access_of(TDRCABLETYPETXT), ACCESS_HIDDEN);
        EXPECT_EQ(param_access_of(TDRIMPEDTXT), ACCESS_HIDDEN);
    }
}

// The record of the chosen unit is the source and the others are computed from it, rounded to the
// nearest step. From 1499 in TDRPV2TXT follow v = 2998 and 2998 / 3 = 999.3, stored as 999; from
// 667 in TDRVOPTXT follow v = 2001 and half of it, 1000.5, stored as 1001.
TEST_F(TdrSettings, VelocityRepresentationsFollowTheUnit) {
    struct Case {
        uint32_t unit, record;
        int32_t value;
        int32_t pvf, vop, v, v2;
    };
    const Case cases[] = {
        {TDRPV2TXT, TDRPV2TXT, 1499, 999, 999, 2998, 1499},
        {TDRPV2TXT, TDRPV2TXT, 450, 300, 300, 900, 450},
        {TDRPV2TXT, TDRPV2TXT, 1000, 667, 667, 2000, 1000},
        {TDRVOPTXT, TDRVOPTXT, 667, 667, 667, 2001, 1001},
        {TDRPVFTXT, TDRPVFTXT, 667, 667, 667, 2001, 1001},
        {TDRPVTXT, TDRPVTXT, 2000, 667, 667, 2000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " value " << c.value);
        param_set_value(TDRPVDIMTXT, c.unit);
        set_fixed(c.record, c.value);
        dependency_update();
        EXPECT_EQ(fixed(TDRPVFTXT), c.pvf);
        EXPECT_EQ(fixed(TDRVOPTXT), c.vop);
        EXPECT_EQ(fixed(TDRPVTXT), c.v);
        EXPECT_EQ(fixed(TDRPV2TXT), c.v2);
        // Of the eight velocity records just the source may be edited. The four loaded ones are
        // hidden too, as the cable type is non-loaded here.
        for (uint32_t id : {TDRPVFTXT, TDRVOPTXT, TDRPVTXT, TDRPV2TXT, TDRPVFLTXT, TDRVOPLTXT, TDRPVLTXT, TDRPV2LTXT})
            EXPECT_EQ(param_access_of(id), id == c.record ? ACCESS_EDITABLE : ACCESS_HIDDEN) << id;
    }
}

// Rounding through another unit is not reversible: 1000 gives 666.7, stored as 667, and 667 gives
// v = 2001 and half velocity 1001. The expected values rely on param_load(0) keeping the chosen
// unit and deriving the other records again.
TEST_F(TdrSettings, SwitchingToVopAndBackMovesHalfVelocityToTheNearestStep) {
    EXPECT_EQ(fixed(TDRPV2TXT), 1000);
    param_set_value(TDRPVDIMTXT, TDRVOPTXT);
    param_load(0);
    EXPECT_EQ(fixed(TDRPV2TXT), 1001);
    param_set_value(TDRPVDIMTXT, TDRPV2TXT);
    param_load(0);
    // Going back does not restore 1000, because 1001 is now the source. It is a stable value: 2002
    // / 3 = 667.3 rounds to 667 again.
    EXPECT_EQ(fixed(TDRPV2TXT), 1001);
    EXPECT_EQ(fixed(TDRPVFTXT), 667);
}

// The loaded records are derived even while the cable type is non-loaded: 150 is v = 300, and 300
// / 3 = 100 for both ratio records.
TEST_F(TdrSettings, LoadedSetIsDerivedAlike) {
    set_fixed(TDRPV2LTXT, 150);
    dependency_update();
    EXPECT_EQ(fixed(TDRPVFLTXT), 100);
    EXPECT_EQ(fixed(TDRPVLTXT), 300);
    EXPECT_EQ(fixed(TDRVOPLTXT), 100);
}

TEST_F(TdrSettings, RemoteBoxIsOffWithoutARemoteUnit) {
    param_set_value(TDRREMBOXTXT, 1);
    dependency_update();
    // This first check shows that the update leaves the box on while a remote unit is selected, so
    // the later 0 is caused by NONETXT.
    EXPECT_EQ(param_value(TDRREMBOXTXT), 1u);
    param_set_value(SLAVETYPETXT, NONETXT);
    dependency_update();
    EXPECT_EQ(param_value(TDRREMBOXTXT), 0u);
}

// Length picks range and pulse, length and wire diameter together pick the gain. Bounds are
// inclusive, 150 m still takes M160TXT and 151 m takes M320TXT; lengths beyond the last bound,
// such as 45000 m, stay at M32000TXT. At 350 m a wire of 49 gets DB12TXT and one of 50 gets
// DB6TXT.
TEST_F(TdrSettings, AutomaticSettingsByLengthAndWire) {
    struct Case {
        int32_t distance, diameter;  // m, hundredths of a millimetre
        uint32_t range, pulse, gain;
        int32_t cursor;  // -1: not checked
    };
    const Case cases[] = {
        {1000, 40, M1600TXT, NS30TXT, DB30TXT, -1},
        {0, 40, M160TXT, NS6TXT, DB0TXT, 0},
        {-50, 90, M160TXT, NS6TXT, DB0TXT, 0},
        {150, 40, M160TXT, NS6TXT, DB0TXT, -1},
        {151, 40, M320TXT, NS6TXT, DB6TXT, -1},
        {350, 49, M640TXT, NS6TXT, DB12TXT, -1},
        {350, 50, M640TXT, NS6TXT, DB6TXT, -1},
        {350, 59, M640TXT, NS6TXT, DB6TXT, -1},
        {350, 60, M640TXT, NS6TXT, DB6TXT, -1},
        {350, 80, M640TXT, NS6TXT, DB0TXT, -1},
        {30000, 40, M32000TXT, US6TXT, DB90TXT, -1},
        {45000, 80, M32000TXT, US6TXT, DB54TXT, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, " << c.diameter << "/100 mm");
        set_fixed(CABLEDIAMETERTXT, c.diameter);
        // Smoothing, zoom, mode and cursor start at values the call has to change, so a setting it
        // left untouched would fail the checks below.
        param_set_value(TDRSMOOTHTXT, NUM5TXT);
        param_set_value(TDRZOOMTXT, ZOOM5XTXT);
        param_set_value(TDRMODETXT, TDRL1AUTOTXT);
        g_tdr_view.cursor = 77;
        tdr_apply_auto_settings(c.distance);
        EXPECT_EQ(param_value(TDRRANGETXT), c.range);
        EXPECT_EQ(param_value(TDRPULSETXT), c.pulse);
        EXPECT_EQ(param_value(TDRGAINTXT), c.gain);
        EXPECT_EQ(param_value(TDRSMOOTHTXT), OFFTXT);
        EXPECT_EQ(param_value(TDRZOOMTXT), OFFTXT);
        EXPECT_EQ(param_value(TDRMODETXT), TDRL1TXT);
        if (c.cursor >= 0) {
            EXPECT_EQ(g_tdr_view.cursor, c.cursor);
        }
    }
}

// The cursor is the distance's share of the full scale times 1595 trace steps: 1000 / 1595 gives
// 1000, 30000 / 31900 gives 1500 and 100 / 159.5 gives 1000. One step is allowed for rounding.
TEST_F(TdrSettings, AutomaticSettingsPutTheCursorAtTheDistance) {
    set_fixed(CABLEDIAMETERTXT, 40);
    tdr_apply_auto_settings(1000);  // 1600 m: 1595 m across the trace
    EXPECT_NEAR(g_tdr_view.cursor, 1000, 1);
    tdr_apply_auto_settings(30000);  // 32000 m: 31900 m across
    EXPECT_NEAR(g_tdr_view.cursor, 1500, 1);
    tdr_apply_auto_settings(100);  // 160 m: 159.5 m across
    EXPECT_NEAR(g_tdr_view.cursor, 1000, 1);
}

}  // namespace

namespace {

// The generator refuses bad reflectometer data with the place of the fault.
struct TdrData : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        // Process id and test name make the directory unique, so tests running in parallel do not
        // share it.
        dir = std::filesystem::temp_directory_path() /
              ("vx_tdr_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers are removed first, because the test calls SetUp() again for each fault and
        // needs unedited copies.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* f : {"settings.txt", "demo_waveform.txt"})
            std::filesystem::copy_file(std::filesystem::path(VX_TDR_DIR) / f, dir / f);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replaces the first occurrence of a fragment in the copied file. The ASSERT catches a
    // fragment that no longer occurs in the data, where the generator would otherwise run on
    // unchanged input.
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
    // Runs the generator with its error output merged into the message. The result is its exit
    // code, or -1 when it could not be started or did not exit normally.
    int generate(std::string* message) {
        const std::string cmd = std::string(VX_TDR_PYTHON) + " " + VX_GEN_TDR + " " + dir.string() + " " +
                                VX_TDR_PARAM_LISTS + " " + (dir / "out.cpp").string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        message->clear();
        while (p && std::fgets(buf, sizeof buf, p)) *message += buf;
        const int status = p ? pclose(p) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(TdrData, TheRealDataGeneratesAndFaultsAreRefused) {
    std::string msg;
    // The unedited data must pass first; otherwise a refusal below could not be put down to the
    // edit.
    ASSERT_EQ(generate(&msg), 0) << msg;
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    };
    // Each row plants one fault: a sample removed leaves 1595, 40000 exceeds the 16-bit maximum of
    // 32767, a bound lowered to 100 falls below its predecessor, and 29000 no longer reaches 30000
    // m. Swapping two ranges breaks the match with the parameter's option order.
    const Case cases[] = {
        {"demo_waveform.txt", "-14800 ", "", "1595 samples, not 1596"},
        {"demo_waveform.txt", "-14800 ", "40000 ", "outside 16 bits"},
        {"settings.txt", "AUTO  300 ", "AUTO  100 ", "bounds must rise"},
        {"settings.txt", "AUTO  32000  M32000TXT", "AUTO  29000  M32000TXT", "must cover 30000 m"},
        {"settings.txt", "M16TXT: NS60TXT", "M16TXT: US330TXT", "US330TXT is not in PULSES"},
        {"settings.txt", "M16000TXT=16000 M6400TXT=6400", "M6400TXT=6400 M16000TXT=16000", "options of TDRRANGE"},
        {"settings.txt", "DB24TXT  DB18TXT  DB18TXT", "DB24TXT  DB19TXT  DB18TXT", "DB19TXT is no gain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        edit(c.file, c.from, c.to);
        EXPECT_EQ(generate(&msg), 1);
        // Exit code 1 is also what Python gives for an uncaught exception, so the text is needed
        // to show that the intended check refused the data.
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    }
}

}  // namespace
