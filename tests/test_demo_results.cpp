// The stored demo results: loaded at power-on only when the host asks and
// only into an empty result memory, loaded by their action, and each viewed
// from STORED RESULTS as after its measurement.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "params/params.h"
#include "results/memory.h"

using namespace vx;

namespace {

struct Instrument {
    std::unique_ptr<HeadlessHost> host;
    explicit Instrument(bool demo_at_power_on) {
        set_demo_results_at_power_on(demo_at_power_on);
        HeadlessOptions options;
        options.clock = {2026, 3, 1, 9, 0, 0};
        host = std::make_unique<HeadlessHost>(options);
        host->start();
        keys("POWER wait=3500");
    }
    ~Instrument() { set_demo_results_at_power_on(false); }
    void keys(const std::string& script) {
        std::string err;
        ASSERT_TRUE(host->keys(script, &err)) << err;
        host->advance(1000);
    }
    void power_cycle() { keys("POWER wait=1500 POWER wait=3500"); }
    // From the main menu, its nth item (0 the first).
    void main_item(int n) {
        for (int i = 0; i < n; ++i) keys("DOWN");
        keys("ENTER wait=800");
    }
    int stored() const {
        int n = 0;
        for (int i = 0; i < used_entries(); ++i) n += g_results.dir[i].state == RS_STORED;
        return n;
    }
};

constexpr int STORED_RESULTS_ITEM = 11, SETTINGS_ITEM = 14;

int demo_count() {
    int n = 0;
    while (DEMO_RESULTS[n].words) ++n;
    return n;
}

TEST(DemoResults, PowerOnLoadsThemOnlyWhenAskedAndOnlyIntoAnEmptyMemory) {
    const int demos = demo_count();
    ASSERT_EQ(demos, 12);
    {
        Instrument off(false);
        EXPECT_EQ(used_entries(), 0);
    }
    Instrument i(true);
    EXPECT_EQ(i.stored(), demos);
    EXPECT_EQ(used_entries(), demos);
    i.power_cycle();
    EXPECT_EQ(used_entries(), demos) << "a power cycle adds no copies";
    // One result of the user's: the power-on leaves it alone.
    clear_results(0);
    const DemoResult one[] = {DEMO_RESULTS[0], {nullptr, 0}};
    load_results_from(one, 0);
    ASSERT_EQ(used_entries(), 1);
    i.power_cycle();
    EXPECT_EQ(used_entries(), 1);
    // Emptied, the memory is filled again at the next power-on.
    clear_results(0);
    i.power_cycle();
    EXPECT_EQ(used_entries(), demos);
}

TEST(DemoResults, TheSettingsActionLoadsThemAndSaysWhere) {
    Instrument i(false);
    i.main_item(SETTINGS_ITEM);
    ASSERT_TRUE(i.host->shows("LOAD DEMO RESULTS")) << i.host->text_dump();
    i.keys("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER wait=1500");
    // The message box: "LOAD DEMO RESULTS" over "Demo results now available ..."
    EXPECT_TRUE(i.host->shows("available")) << i.host->text_dump();
    EXPECT_EQ(i.stored(), demo_count());
}

// Each demo result in the directory, viewed: its own screen with its data.
TEST(DemoResults, EachIsViewedAsAfterItsMeasurement) {
    struct Case {
        const char* name;
        const char* shows;  // a text of its screen
    } cases[] = {
        {"TDR L1 TRACE", "MEMORY"},
        {"TDR LONG TIME", "L1 LONG TIME"},
        {"LOOP 2 WIRE", "RESISTANCE 2 WIRE"},
        {"INSULATION", "INSULATION RESISTANCE"},
        {"MURRAY", "FAULT LOCATION - MURRAY"},
        {"AC DC AUTO", "VOLTAGE MEASUREMENT"},
        {"QUICK TEST", "AUTOMATIC QUICK TEST"},
        {"PAIR CONDITION", "PAIR CONDITION SURVEY"},
        {"RETURN LOSS", "RETURN LOSS SWEEP"},
        {"SPECTRUM", "SPECTRUM ANALYSER"},
        {"INTERRUPTION", "INTERRUPTION L1"},
        {"ADSL2PLUS LONG", "BIT RATE DOWN:"},
    };
    Instrument i(true);
    ASSERT_EQ(used_entries(), int(std::size(cases)));
    i.main_item(STORED_RESULTS_ITEM);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(i.host->shows(c.name)) << i.host->text_dump();
        i.keys("ENTER wait=2000");
        EXPECT_TRUE(i.host->shows(c.shows)) << i.host->text_dump();
        EXPECT_FALSE(i.host->shows("Not yet implemented"));
        EXPECT_FALSE(i.host->shows("STORED RESULTS")) << "the directory is still shown";
        i.keys("ESC wait=800");
        ASSERT_TRUE(i.host->shows("STORED RESULTS")) << i.host->text_dump();
        i.keys("DOWN");
    }
    EXPECT_EQ(i.stored(), int(std::size(cases))) << "viewing changes nothing";
}

}  // namespace
