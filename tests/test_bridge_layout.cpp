// The bridge and multimeter screens as a demonstration shows them, in English,
// German and Russian: every text clear of its neighbours, the remote unit
// drawn whole beside the values, the Ohm sign on every value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/picture.h"
#include "headless/headless.h"
#include "host/lcd.h"
#include "ink_gap.h"
#include "instrument.h"

using namespace vx;

namespace {

// The visible runs whose box meets the rectangle.
std::vector<TextRun> runs_in(const Instrument& i, int x, int y, int w, int h) {
    std::vector<TextRun> out;
    for (const TextRun& r : i.host->text())
        if (r.x < x + w && r.x + r.width > x && r.y < y + h && r.y + r.height > y) out.push_back(r);
    return out;
}

std::string bridge_item(int n) {
    std::string s = "POWER wait=4000 DOWN DOWN DOWN DOWN ENTER wait=500 ";
    for (int i = 0; i < n; ++i) s += "DOWN ";
    return s + "ENTER wait=1000 ";
}
const std::string DMM = "POWER wait=4000 DOWN DOWN ENTER wait=500 ";
const std::string QUICK = DMM + "DOWN DOWN DOWN DOWN DOWN ENTER wait=1000 ";
const std::string QUALITY = DMM + "DOWN DOWN DOWN DOWN DOWN DOWN ENTER wait=1000 ";

const char* const LANGUAGES[] = {"en", "de", "ru"};

// Where a picture is drawn whole on the screen as it is now: the number of
// places where every pixel of its drawing (all but its background) shows.
// Draws the picture over the screen to learn its pixels: screen holds the
// screen as it was before.
int whole_placements(const HeadlessHost& host, const std::vector<int>& screen, uint32_t id) {
    const uint8_t* bitmap = nullptr;
    for (const PictureRecord* p = PICTURE_TABLE; p->id != 0; ++p)
        if (p->id == id) bitmap = p->bitmap;
    if (!bitmap) return 0;
    const PackedHeader h = packed_header(bitmap);
    draw_packed_bitmap(bitmap, 0, 0);
    struct Ink { int x, y, colour; };
    std::vector<Ink> ink;
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            if (host.pixel(x, y) != 0) ink.push_back({x, y, host.pixel(x, y)});
    int found = 0;
    for (int oy = 0; oy + h.height <= LCD_H; ++oy)
        for (int ox = 0; ox + h.width <= LCD_W; ++ox) {
            bool whole = true;
            for (size_t i = 0; i < ink.size() && whole; ++i)
                whole = screen[size_t((oy + ink[i].y) * LCD_W + ox + ink[i].x)] == ink[i].colour;
            found += whole;
        }
    return found;
}

// The unit over the far end (254, 268, 286) or the indicator picture (274).
int remote_unit_pictures(const HeadlessHost& host) {
    std::vector<int> screen(LCD_W * LCD_H);
    for (int y = 0; y < LCD_H; ++y)
        for (int x = 0; x < LCD_W; ++x) screen[size_t(y * LCD_W + x)] = host.pixel(x, y);
    int n = 0;
    for (uint32_t id : {254u, 268u, 274u, 286u}) n += whole_placements(host, screen, id);
    return n;
}

// Bridge items by position in BRIDGE MEASUREMENTS.
enum Item { RES_2W = 1, RES_2WG, RES_DIFF, INSULATION, CAP_2W, CAP_2WG, CAP_BAL, MURRAY, THREE_POINT,
            KUPFMULLER, REPEATED_DC, INTERRUPTION, REPEATED_AC };

struct Case {
    const char* name;
    std::string script;
    bool start = false;  // a start screen, with the sensitivity word
    int settle = 1000;
};

// Each bridge result with the remote unit, and the start screens that draw it.
std::vector<Case> remote_screens() {
    const struct { const char* name; int item; const char* run; } items[] = {
        {"2 wire", RES_2W, "START wait=4000"},
        {"2 wire & gnd", RES_2WG, "START wait=40000"},
        {"resistance difference", RES_DIFF, "START wait=30000"},
        {"insulation", INSULATION, "START wait=60000"},
        {"capacitance 2 wire", CAP_2W, "START wait=10000"},
        {"capacitance 2 wire & gnd", CAP_2WG, "START wait=10000"},
        {"capacitive balance", CAP_BAL, "START wait=10000"},
        {"murray", MURRAY, "START wait=40000"},
        {"3 point", THREE_POINT, "START wait=60000"},
        {"kupfmuller", KUPFMULLER, "START wait=60000"},
        {"repeated dc", REPEATED_DC, "START wait=200000"},
        {"interruption", INTERRUPTION, "START wait=10000"},
    };
    std::vector<Case> out;
    for (const auto& i : items) {
        out.push_back({i.name, bridge_item(i.item) + "F6 wait=300 " + i.run});
        // The repeated method always works with the unit and offers no softkey
        // for it. The 2 wire & gnd start screen has no room for the unit; its prompt says it is used.
        if (i.item != REPEATED_DC && i.item != CAP_2WG) out.push_back({i.name, bridge_item(i.item) + "F6 wait=300", true});
    }
    out.push_back({"quick test", QUICK + "F6 wait=500 START wait=10000"});
    out.push_back({"quick test measuring", QUICK + "F6 wait=500 START wait=200", false, 0});
    out.push_back({"quality test", QUALITY + "F6 wait=500 START wait=200000"});
    return out;
}

TEST(BridgeLayout, RemoteUnitShownWholeAndClearOfTheValues) {
    const char* const sensitivity[] = {"PROTECTED", "STÖRFEST", "ЗАЩИЩ."};
    for (int l = 0; l < 3; ++l)
        for (const Case& c : remote_screens()) {
            Instrument s(c.script, LANGUAGES[l], c.settle);
            const std::string where = std::string(c.name) + " (" + LANGUAGES[l] + "): " + c.script + "\n" + s.dump();
            EXPECT_TRUE(s.shows("KIRNO")) << where;
            EXPECT_EQ(touching_runs(*s.host), "") << where;
            if (c.start) {
                EXPECT_TRUE(s.shows(sensitivity[l])) << "clear of the prompt box: " << where;
            }
            EXPECT_EQ(remote_unit_pictures(*s.host), 1) << where;
        }
}

TEST(BridgeLayout, QuickAndQualityStartScreensInvertTheRemoteUnitSoftkey) {
    for (const std::string& start : {QUICK, QUALITY}) {
        Instrument on(start + "F6 wait=500", "en");
        ASSERT_EQ(runs_in(on, 268, 228, 50, 11).size(), 1u) << on.dump();
        EXPECT_EQ(runs_in(on, 268, 228, 50, 11)[0].text, "KIRNO");
        EXPECT_TRUE(runs_in(on, 268, 228, 50, 11)[0].inverted) << on.dump();
        Instrument off(start + "F6 wait=500 F6 wait=500", "en");
        ASSERT_EQ(runs_in(off, 268, 228, 50, 11).size(), 1u) << off.dump();
        EXPECT_FALSE(runs_in(off, 268, 228, 50, 11)[0].inverted) << off.dump();
    }
}

TEST(BridgeLayout, BridgeValuesUseTheOhmSign) {
    const struct { const char* name; std::string script; const char* shown; } cases[] = {
        {"2 wire", bridge_item(RES_2W) + "START wait=4000", "Ω"},
        {"2 wire per km", bridge_item(RES_2W) + "START wait=4000 F5 wait=300 1 0 0 0 ENTER wait=500", "Ω/km"},
        {"murray", bridge_item(MURRAY) + "START wait=40000", "M"},
        {"resistance difference", bridge_item(RES_DIFF) + "START wait=30000", "k"},
        {"repeated measuring", bridge_item(REPEATED_DC) + "START wait=100", "238.0"},
        {"repeated result", bridge_item(REPEATED_DC) + "START wait=200000", "Ω"},
    };
    for (const auto& c : cases) {
        Instrument s(c.script, "en", c.name == std::string("repeated measuring") ? 0 : 1000);
        EXPECT_TRUE(s.shows(c.shown)) << c.name << "\n" << s.dump();
        EXPECT_TRUE(s.shows("Ω")) << c.name << "\n" << s.dump();
        EXPECT_FALSE(s.shows("Ohm")) << c.name << "\n" << s.dump();
    }
}

// Result screens without the remote unit, the multimeter and the automatic
// tests: no text touches a line or another text.
TEST(BridgeLayout, TextsKeepClearOfLinesAndEachOther) {
    std::vector<ClearScreen> screens = {
        {"AC-DC voltage", DMM + "ENTER wait=2000"},
        {"AC-DC current", DMM + "DOWN ENTER wait=2000"},
        {"loop resistance", DMM + "DOWN DOWN ENTER wait=2000"},
        {"insulation", DMM + "DOWN DOWN DOWN ENTER wait=2000"},
        {"capacitance", DMM + "DOWN DOWN DOWN DOWN ENTER wait=2000"},
        {"quick test", QUICK + "START wait=10000"},
        {"quality test", QUALITY + "START wait=200000 START wait=30000"},
        {"pair condition start", DMM + "DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER wait=2000"},
        {"pair condition", DMM + "DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER wait=2000 START wait=200000"},
        {"AC-DC measurement", bridge_item(0) + "wait=2000"},
        {"AC-DC measurement auto", bridge_item(0) + "wait=2000 F6 wait=2000"},
        {"repeated measuring", bridge_item(REPEATED_DC) + "START wait=100", 0},
    };
    const int waits[] = {0, 4000, 40000, 30000, 60000, 10000, 10000, 10000, 40000, 60000, 60000, 200000, 10000, 200000};
    for (int item = RES_2W; item <= REPEATED_AC; ++item) {
        std::string run = bridge_item(item) + "START wait=" + std::to_string(waits[item]);
        if (item == KUPFMULLER) run += " START wait=40000";
        screens.push_back({"bridge start", bridge_item(item)});
        screens.push_back({"bridge result", run});
    }
    expect_texts_clear(screens);
    // The quality test's resistance row ends clear of the cell dividers.
    Instrument q(QUALITY + "START wait=200000 START wait=30000", "en");
    ASSERT_TRUE(q.shows("1.366k")) << q.dump();
    for (int x : {77, 131, 185, 239})
        for (int y = 157; y < 170; ++y) EXPECT_EQ(q.host->pixel(x, y), 1) << x << "," << y;
}

// Mode 113 clears the potentiometer of its picture; the instrument's dotted
// frame below it stays closed.
TEST(BridgeLayout, KupfmullerResultKeepsTheInstrumentFrameClosed) {
    Instrument s(bridge_item(KUPFMULLER) + "START wait=40000 START wait=40000", "en");
    ASSERT_TRUE(s.shows("FbE")) << s.dump();
    for (int x = 12; x < 100; x += 2) EXPECT_EQ(s.host->pixel(x, 105), 1) << "dot at " << x;
}

}  // namespace
