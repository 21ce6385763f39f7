// The automatic tests' system menus, start screen and run to the estimate,
// through the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "firmware_run.h"
#include "headless/headless.h"
#include "menu/navigator.h"
#include "params/params.h"
#include "results/memory.h"
#include "vf/vf_screen.h"
#include "xdsl/xdsl_module.h"
#include "xdsl/xdsl_sequence.h"
#include "xdsl/xdsl_system.h"

using namespace vx;

namespace {

struct Instrument {
    std::unique_ptr<HeadlessHost> host;
    explicit Instrument(const char* locale = "en") {
        HeadlessOptions o;
        o.locale = locale;
        host = std::make_unique<HeadlessHost>(o);
        host->start();
        keys("POWER wait=3000");
    }
    void keys(const std::string& script) {
        std::string err;
        ASSERT_TRUE(host->keys(script, &err)) << err;
        host->advance(1000);
    }
    std::string highlighted() const {
        for (const TextRun& t : host->text())
            if (t.inverted) return t.text;
        return "";
    }
    // Moves the bar down to the nth item reading `label` (counted from 1).
    void go(const std::string& label, int nth = 1) {
        int seen = 0;
        for (int k = 0; k < 40; ++k) {
            if (highlighted() == label && ++seen == nth) return;
            keys("DOWN");
        }
        FAIL() << "no item " << label << "\n" << host->text_dump();
    }
    std::string row(int y) const {
        std::string out;
        for (const TextRun& t : host->text())
            if (t.y == y) out += t.text;
        return out;
    }
    // The graph's cursor read-out line.
    std::string readout() const {
        for (const TextRun& t : host->text())
            if (t.text == "CURSOR:") return row(t.y);
        return "";
    }
    void master() {
        go("MASTER");
        keys("ENTER");
    }
    // SAVE (F1) on a result page under `name`.
    void save_as(const char* name) {
        ParamRecord* r = param_record(RESULTNAMETXT);
        ASSERT_TRUE(r && r->data);
        std::snprintf(static_cast<char*>(r->data), r->max, "%s", name);
        keys("F1 wait=300");
        ASSERT_TRUE(host->shows("SAVE RESULT")) << host->text_dump();
        keys("ENTER wait=1000");
    }
    // From the main menu, the stored result `name` shown.
    void open_stored(const char* name) {
        ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
        go("STORED RESULTS");
        keys("ENTER wait=300");
        ASSERT_TRUE(host->shows(name)) << host->text_dump();
        keys("ENTER wait=1000");
    }
    // The MASTER MODE MENU in any language: the sixth item of the main menu.
    void master_menu() { keys("DOWN DOWN DOWN DOWN DOWN ENTER wait=500"); }
    void single_end() {
        go("SINGLE END", 2);
        keys("ENTER");
    }
};

TEST(XdslMenus, MasterAndSingleEndOpenEveryFamilyList) {
    struct Case {
        const char* family;
        const char* title;
        const char* first;  // first item of the list
    } cases[] = {
        {"ADSL2+", "ADSL2+ ITU-T G.992.5 (ANNEX A...M)", "FDD OVER ISDN ANNEX B"},
        {"ADSL2", "ADSL2 ITU-T G.992.3 (ANNEX A...M)", "FDD OVER ISDN ANNEX B"},
        {"ADSL", "ADSL SYSTEMS (ITU-T G.992)", nullptr},
        {"HDSL", "HDSL SYSTEMS (ITU-T G.991.1)", nullptr},
        {"SHDSL", "SHDSL SYSTEMS", nullptr},
        {"ISDN", "ISDN SYSTEMS", nullptr},
        {"VOICE FREQUENCY", "VF.CIRCUIT", nullptr},
        {"VDSL", "VDSL SYSTEMS", "VDSL2 OVER ISDN"},
        {"PREPROGRAMMED", "PREPROGRAMMED", nullptr},
    };
    for (bool single : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.family) + (single ? " single end" : " master"));
            Instrument i;
            single ? i.single_end() : i.master();
            EXPECT_TRUE(i.host->shows(single ? "SINGLE END LINE TEST" : "MASTER MODE MENU")) << i.host->text_dump();
            i.go(c.family);
            i.keys("ENTER");
            EXPECT_TRUE(i.host->shows(c.title)) << i.host->text_dump();
            if (c.first) {
                EXPECT_EQ(i.highlighted(), c.first) << i.host->text_dump();
            }
            EXPECT_FALSE(i.highlighted().empty());
            EXPECT_EQ(param_value(MEASMODETXT), single ? AUTOMATICTEST1TXT : AUTOMATICTESTTXT);
        }
    }
}

TEST(XdslMenus, FddEcKeepsTheSystemAndEnterStartsItsScreen) {
    Instrument i;
    i.master();
    i.go("ADSL2+");
    i.keys("ENTER DOWN DOWN");
    EXPECT_EQ(param_value(EVALUATIONTXT), AG9925MFTXT);
    i.keys("F1");
    EXPECT_EQ(i.highlighted(), "EC OVER POTS ANNEX M") << i.host->text_dump();
    EXPECT_EQ(param_value(EVALUATIONTXT), AG9925METXT);
    i.keys("F1");
    EXPECT_EQ(i.highlighted(), "FDD OVER POTS ANNEX M");
    i.keys("F1 ENTER");
    EXPECT_EQ(i.row(35), "SYSTEM: G.992.5.M EC") << i.host->text_dump();
    // Every system label ends left of the band plan.
    i.keys("ESC");
    for (const TextRun& t : i.host->text())
        if (t.y > 30 && t.y < 200 && t.x < 144) {
            EXPECT_LE(t.x + t.width, 144) << t.text;
        }
}

TEST(XdslMenus, Kl0SoftkeyOnlyWhileUpboIsOn) {
    Instrument i;
    i.master();
    i.go("VDSL");
    i.keys("ENTER DOWN ENTER");  // VDSL2 OVER POTS
    ASSERT_EQ(param_access_of(UPBOTXT), ACCESS_EDITABLE);
    EXPECT_EQ(param_value(UPBOTXT), 0u);
    EXPECT_FALSE(i.host->shows("klo")) << i.host->text_dump();
    uint32_t mode = param_value(KLOMODETXT);
    i.keys("F1");  // nothing: no kl0 while UPBO is off
    EXPECT_EQ(param_value(KLOMODETXT), mode);
    EXPECT_TRUE(i.host->shows("VDSL2 OVER POTS"));
    i.keys("F2");  // UPBO on
    EXPECT_NE(param_value(UPBOTXT), 0u);
    EXPECT_TRUE(i.host->shows("klo")) << i.host->text_dump();
}

// The list screens keep the last search: a changed input must search again.
TEST(XdslMenus, ReachSummaryFollowsEveryChangeOfItsInputs) {
    Instrument i;
    i.master();
    i.go("VDSL");
    i.keys("ENTER DOWN ENTER");  // VDSL2 OVER POTS
    const ReachResult first = xdsl_reach();
    ASSERT_GT(first.L, 0);
    const uint32_t bits = param_value(MAXBITLOADDOWNTXT);
    param_set_value(MAXBITLOADDOWNTXT, 2);
    EXPECT_LT(xdsl_reach().L, first.L);
    param_set_value(MAXBITLOADDOWNTXT, bits);
    EXPECT_EQ(xdsl_reach().L, first.L);
    ParamRecord* table = param_record(DOWNSTREAMTXPSDTEMPLATETXT);
    ASSERT_TRUE(table && table->data);
    int16_t* words = static_cast<int16_t*>(table->data);
    std::vector<int16_t> kept(words, words + DOWN_TEMPLATE_WORDS);
    for (int k = 16; k < DOWN_TEMPLATE_WORDS; ++k)  // 10 dB less wherever the template sends
        if (words[k] != XDSL_NONE) words[k] = int16_t(words[k] - 1000);
    EXPECT_LT(xdsl_reach().L, first.L);
    std::copy(kept.begin(), kept.end(), words);
    EXPECT_EQ(xdsl_reach().L, first.L);
}

TEST(XdslMenus, ListsAndPagesShowOnlyTheSettingsOfTheSystemsClass) {
    Instrument i;
    i.master();
    // SHDSL: the rate comes from the system's own list, never another's.
    i.go("SHDSL");
    i.keys("ENTER");
    ASSERT_TRUE(i.host->shows("SHDSL SYSTEMS")) << i.host->text_dump();
    EXPECT_GE(list_position(param_options(BITRATELISTTXT), param_value(BITRATELISTTXT)), 0);
    EXPECT_EQ(i.row(214).find("100000"), std::string::npos) << i.host->text_dump();
    // The operator's ADSL2+ list has no EC half, so no FDD/EC softkey.
    i.keys("ESC");
    i.go("OPERATOR B SYSTEMS");
    i.keys("ENTER");
    EXPECT_EQ(i.row(228).find("FDD/EC"), std::string::npos) << i.host->text_dump();
    EXPECT_NE(i.row(228).find("RATE"), std::string::npos) << i.host->text_dump();
    // An ADSL system's parameters hold no line rate of the HDSL systems.
    i.keys("ESC");
    i.go("ADSL2+");
    i.keys("ENTER DOWN ENTER wait=500 F6 wait=300");
    ASSERT_TRUE(i.host->shows("SYSTEM PARAMETERS")) << i.host->text_dump();
    EXPECT_TRUE(i.host->shows("MIN RATE DOWN"));
    EXPECT_FALSE(i.host->shows("LINE RATE")) << i.host->text_dump();
    EXPECT_FALSE(i.host->shows("BIT RATE")) << i.host->text_dump();
}

TEST(XdslMenus, ModifyOpensTheParameterPagesInsteadOfATest) {
    Instrument i;
    i.master();
    i.go("MODIFY");
    i.keys("ENTER");
    EXPECT_TRUE(i.host->shows("MODIFY A PARAMETER SET")) << i.host->text_dump();
    EXPECT_EQ(g_nav.param_set_mode, 1);
    i.go("ADSL2+");
    i.keys("ENTER ENTER wait=500");
    // The pages open at the multimeter limits while the DMM tests are offered, else at the system's values.
    EXPECT_TRUE(i.host->shows(param_access_of(DMMTESTSTXT) == ACCESS_EDITABLE ? "DMM LIMITS" : "SYSTEM PARAMETERS"))
        << i.host->text_dump();
    EXPECT_FALSE(i.host->shows("MEASURING TIME:"));
    EXPECT_EQ(param_value(EVALUATIONTXT), USERDEFADSLTXT);
    i.keys("ESC ESC ESC");
    EXPECT_EQ(g_nav.param_set_mode, 0);
}

TEST(XdslStart, ProgramsEditModeEndsAndTime) {
    Instrument i;
    i.master();
    i.go("ADSL2+");
    i.keys("ENTER DOWN ENTER wait=500");  // G.992.5.A FDD
    EXPECT_TRUE(i.host->shows("    READY    ")) << i.host->text_dump();
    EXPECT_EQ(i.row(210).substr(0, 6), "MODE: ");
    i.keys("F2");
    EXPECT_EQ(i.row(47), "PROGRAM: STANDARD SHORT");
    EXPECT_EQ(i.row(155), "00:45");  // LOSS 25 s + NOISE 20 s
    i.keys("F3");
    EXPECT_EQ(i.row(47), "PROGRAM: STANDARD LONG");
    EXPECT_EQ(param_value(NEXTTXT), 0u);
    EXPECT_NE(param_value(FEXTTXT), 0u);
    EXPECT_EQ(i.row(210).find("XTALK: NORMAL"), 0u) << i.host->text_dump();
    i.keys("ENTER");  // outside edit mode: nothing
    EXPECT_NE(param_value(LOSSTXT), 0u);
    i.keys("F1 UP ENTER");  // edit mode: UP from the first row is NEXT
    EXPECT_NE(param_value(NEXTTXT), 0u);
    EXPECT_EQ(i.row(47), "PROGRAM: STANDARD FREE");
    i.keys("DOWN ENTER");  // back to the first row: LOSS off
    EXPECT_EQ(param_value(LOSSTXT), 0u);
    // The ends: MASTER AT toggles.
    uint32_t at = param_value(MASTERATTXT);
    i.keys("F5 wait=300");
    EXPECT_NE(param_value(MASTERATTXT), at);
    i.keys("F5 wait=300");
    EXPECT_EQ(param_value(MASTERATTXT), at);
}

// A run on flat rows: every point loses 30 dB and sees -100 dBm of noise.
void flat_rows(TextId subtest, int16_t* body, int first, int end) {
    for (int p = first; p < end; ++p) body[p] = subtest == LOSSTXT ? 3000 : subtest == NOISETXT ? -10000 : 0;
}

TEST(XdslStart, ShortRunEndsInTheEstimate) {
    Instrument i;
    set_subtest_fill(flat_rows);
    i.master();
    i.go("ADSL2+");
    i.keys("ENTER DOWN ENTER wait=500 F2 START wait=5000");
    EXPECT_TRUE(i.host->shows("BIT RATE DOWN:")) << i.host->text_dump();
    // Downstream: points n = 34 .. 510 (239), 5 bits each at a gap of 12.8 dB,
    // x 4 kbit/s x step 2, cut to 32: 9536. Upstream: n = 6 .. 30 (13), 6 bits: 608.
    EXPECT_EQ(i.row(70), "BIT RATE DOWN:9536 kbit/s") << i.host->text_dump();
    EXPECT_EQ(i.row(130), "BIT RATE UP:608 kbit/s") << i.host->text_dump();
    EXPECT_EQ(xdsl_last_run().remote.est.rate, 9536);
    // The working entry holds the LOSS and NOISE rows as sub-test packets.
    int rows = 0;
    uint16_t packet[PACKET_WORDS];
    for (int32_t a = data_start(); a < current_end(); a = next_packet_address(a)) {
        ASSERT_GT(read_packet(packet, a), VF_HEADER_WORDS);
        if (packet_type(packet) != VF_PACKET_TYPE) continue;
        ++rows;
        int16_t want = packet[2] == id_to_key(LOSSTXT) ? 3000 : -10000;
        EXPECT_EQ(int16_t(packet[VF_HEADER_WORDS + 100]), want);
        EXPECT_EQ(packet[3], 0);
    }
    EXPECT_EQ(rows, 2);
    i.keys("F3");
    EXPECT_TRUE(i.host->shows("4.3125")) << i.host->text_dump();
    i.keys("ESC ESC wait=500");
    set_subtest_fill(nullptr);
}

TEST(XdslStart, ASavedRunShowsItsEstimateAgain) {
    Instrument i;
    set_subtest_fill(flat_rows);
    i.master();
    i.go("ADSL2+");
    i.keys("ENTER DOWN ENTER wait=500 F2 START wait=5000");
    ASSERT_EQ(i.row(70), "BIT RATE DOWN:9536 kbit/s") << i.host->text_dump();
    i.save_as("PAIR 7");
    EXPECT_EQ(i.row(70), "BIT RATE DOWN:9536 kbit/s") << i.host->text_dump();
    set_subtest_fill(nullptr);
    i.keys("ESC wait=300 ESC ESC ESC ESC wait=300");
    ASSERT_EQ(used_entries(), 1);
    i.open_stored("PAIR 7");
    // From the stored rows, with no fill at hand.
    EXPECT_EQ(i.row(70), "BIT RATE DOWN:9536 kbit/s") << i.host->text_dump();
    EXPECT_FALSE(i.host->shows("SAVE"));
}

TEST(XdslStart, SubtestsAndEstimateCurvesShowInTheViewer) {
    Instrument i;
    set_subtest_fill(flat_rows);
    i.master();
    i.go("ADSL2+");
    i.keys("ENTER DOWN ENTER wait=500 F2 START wait=5000");
    ASSERT_EQ(i.row(70), "BIT RATE DOWN:9536 kbit/s") << i.host->text_dump();
    // NEXT: each stored sub-test on its own grid of 257 points up to 256 x 2
    // subchannels (2.208 MHz), not the VF grid; ESC goes on to the next.
    struct View {
        const char* title;
        const char* value;  // read-out at the last point
    } views[] = {{"LOSS", "30.0 dB"}, {"NOISE", "-100.0"}};
    i.keys("F2");
    for (const View& v : views) {
        SCOPED_TRACE(v.title);
        EXPECT_TRUE(i.host->shows(v.title)) << i.host->text_dump();
        EXPECT_TRUE(i.host->shows("2.208")) << "the x labels stay clear of the read-out\n" << i.host->text_dump();
        i.keys("RIGHT:10000");
        EXPECT_NE(i.readout().find("2.208MHz"), std::string::npos) << i.host->text_dump();
        EXPECT_NE(i.readout().find(v.value), std::string::npos) << i.host->text_dump();
        i.keys("ESC");
    }
    ASSERT_EQ(i.row(70), "BIT RATE DOWN:9536 kbit/s") << i.host->text_dump();
    // The estimate's curves: point 17 is subchannel 34, the first downstream
    // point used: SNR -40 - 30 + 100 = 30.0 dB, 5 bits at a gap of 12.8 dB.
    std::string right;
    for (int k = 0; k < 17; ++k) right += "RIGHT ";
    i.keys("F3 " + right);
    EXPECT_TRUE(i.host->shows("BIT RATE DOWN")) << i.host->text_dump();
    EXPECT_NE(i.row(158).find("0.1466MHz"), std::string::npos) << i.host->text_dump();
    EXPECT_NE(i.row(158).find("5 BPS/Hz"), std::string::npos) << i.host->text_dump();
    i.keys("F4");
    EXPECT_NE(i.row(158).find("30.0 dB"), std::string::npos) << i.host->text_dump();
    i.keys("F2");
    EXPECT_NE(i.row(9).find("S/N [dB]"), std::string::npos) << i.host->text_dump();
    i.keys("ESC F6");  // the central end: upstream uses points 3 .. 15 only
    EXPECT_TRUE(i.host->shows("BIT RATE UP")) << i.host->text_dump();
    EXPECT_NE(i.row(158).find("0.1466MHz"), std::string::npos) << i.host->text_dump();
    EXPECT_EQ(i.row(158).find("dB"), i.row(158).size() - 2) << "no value beyond the upstream band";
    i.keys("ESC");
    EXPECT_EQ(i.row(130), "BIT RATE UP:608 kbit/s") << i.host->text_dump();
    set_subtest_fill(nullptr);
}

// The multimeter block's demo values: DC 1, 2, 3 V and AC 0.5 V on a-b, a-E, b-E.
TEST(XdslStart, SingleEndRunStoresTheMultimeterBlockWithTheSubtests) {
    Instrument i;
    set_subtest_fill(flat_rows);
    i.single_end();
    i.go("ADSL2+");
    i.keys("ENTER DOWN ENTER wait=500");
    ASSERT_EQ(param_access_of(DMMTESTSTXT), ACCESS_EDITABLE);
    i.keys("F2 START wait=3000");
    // b-E 3.0 V is over the single end's DC limit: the block asks before it goes on.
    ASSERT_TRUE(i.host->shows("CONTINUE ?")) << i.host->text_dump();
    i.keys("F2 wait=8000");
    ASSERT_TRUE(i.host->shows("BIT RATE DOWN:")) << i.host->text_dump();
    std::string order;
    uint16_t packet[PACKET_WORDS];
    for (int32_t a = data_start(); a < current_end(); a = next_packet_address(a)) {
        ASSERT_GT(read_packet(packet, a), VF_HEADER_WORDS);
        if (packet_type(packet) != VF_PACKET_TYPE) continue;
        if (packet[2] == id_to_key(DMMTESTSTXT)) {
            order += "DMM ";
            EXPECT_EQ(packet[0], XDSL_DMM_PACKET_WORDS);
            float v[XDSL_DMM_VALUES];
            xdsl_dmm_packet_values(packet, v, XDSL_DMM_VALUES);
            const float want[6] = {1.0f, 2.0f, 3.0f, 0.5f, 0.5f, 0.5f};
            for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(v[k], want[k]) << "voltage " << k;
            EXPECT_FLOAT_EQ(v[6], 1e9f);  // insulation a-b
            EXPECT_GT(v[10], 1e-9f);      // C a-E
        } else {
            order += packet[2] == id_to_key(LOSSTXT) ? "LOSS " : packet[2] == id_to_key(NOISETXT) ? "NOISE " : "? ";
        }
    }
    EXPECT_EQ(order, "DMM LOSS NOISE ");
    // Answering NO ends the test before any sub-test.
    i.keys("ESC wait=300 F2 START wait=3000");
    ASSERT_TRUE(i.host->shows("CONTINUE ?")) << i.host->text_dump();
    const int32_t end = current_end();
    i.keys("F5 wait=2000");
    EXPECT_TRUE(i.host->shows("MEASURING TIME:")) << i.host->text_dump();
    EXPECT_EQ(current_end(), end);
    set_subtest_fill(nullptr);
}

TEST(XdslStart, SingleEndOnAUserDefinedSetIsAWrongSetup) {
    for (TextId e : {USERDEFVFSYSTXT, USERDEFSYSINDEPTXT}) {
        int result = -1;
        FirmwareRun r([&] {
            param_load(1);
            param_set_value(MEASMODETXT, AUTOMATICTEST1TXT);
            param_set_value(EVALUATIONTXT, e);
            result = xdsl_start_screen(e);
        });
        EXPECT_TRUE(r.host->shows("WRONG") && r.host->shows("SETUP")) << r.host->text_dump();
        r.keys("ESC");
        EXPECT_TRUE(r.returned);
        EXPECT_EQ(result, 0);
    }
}

// ---- the system lists' bottom lines, decorations and pages -------------------

// Runs of row y starting at x from .. to - 1, and whether each ends at least a
// pixel of background before `limit`.
std::vector<TextRun> runs_at(const HeadlessHost& h, int y, int from, int to) {
    std::vector<TextRun> out;
    for (const TextRun& t : h.text())
        if (t.y == y && t.x >= from && t.x < to) out.push_back(t);
    return out;
}
void expect_end_before(const HeadlessHost& h, int y, int from, int to, int limit) {
    for (const TextRun& t : runs_at(h, y, from, to)) {
        EXPECT_LT(t.x + t.width, limit) << "'" << t.text << "' at " << t.x << "," << y << "\n" << h.text_dump();
    }
}
int first_run_from(const HeadlessHost& h, int y, int from) {
    int x = SCREEN_W;
    for (const TextRun& t : runs_at(h, y, from, SCREEN_W)) x = std::min(x, t.x);
    return x;
}

TEST(XdslLists, BackOffStatesAndValuesReadAsWordsWithOneUnitEach) {
    for (const char* locale : {"en", "de", "ru"}) {
        SCOPED_TRACE(locale);
        Instrument i(locale);
        i.master_menu();
        i.keys("ENTER wait=500 ENTER wait=500");  // VDSL2 OVER ISDN, 998-M1x-B
        const std::string off = runs_at(*i.host, 214, 80, 81).at(0).text;
        EXPECT_EQ(off, runs_at(*i.host, 214, 192, 193).at(0).text) << "UPBO and DPBO both off";
        EXPECT_EQ(off.find('['), std::string::npos) << i.host->text_dump();
        i.keys("F2 wait=300 F4 wait=300");  // UPBO and DPBO on
        const std::string on = runs_at(*i.host, 214, 80, 81).at(0).text;
        EXPECT_NE(on, off);
        EXPECT_EQ(on, runs_at(*i.host, 214, 192, 193).at(0).text);
        EXPECT_EQ(on.find('['), std::string::npos);
        // The fields of the bottom line keep apart: UPBO, rate, DPBO, ESEL, MUS.
        expect_end_before(*i.host, 214, 80, 108, 108);
        expect_end_before(*i.host, 214, 192, 193, first_run_from(*i.host, 214, 193));
        expect_end_before(*i.host, 214, 193, 270, 270);
        EXPECT_EQ(runs_at(*i.host, 214, 270, SCREEN_W).at(0).text, "dBm/Hz") << i.host->text_dump();
        // kl0 typed by hand: one unit, and the AUTO/MAN list is gone while it is typed.
        i.keys("F1 wait=300 DOWN ENTER wait=300 2 5 0");
        for (int x = 10; x < 46; ++x) EXPECT_EQ(i.host->pixel(x, 199), C_BACKGROUND) << "list frame at x " << x;
        for (int y = 214; y < 225; ++y) EXPECT_EQ(i.host->pixel(10, y), C_BACKGROUND) << "list frame at y " << y;
        i.keys("ENTER wait=300");
        EXPECT_NE(i.row(202).find("25.0 dB"), std::string::npos) << i.host->text_dump();
        EXPECT_EQ(i.row(202).find("dB dB"), std::string::npos) << i.host->text_dump();
        EXPECT_EQ(param_value(KLOTXT), 250u);
    }
}

TEST(XdslLists, OperatorVdsl2ListChoosesAndShowsTheLineLength) {
    Instrument i;
    i.master();
    i.go("TELMARO SYSTEMS");
    i.keys("ENTER wait=500");
    EXPECT_EQ(param_value(EVALUATIONTXT), TELMAROV2998M2XMTXT);
    EXPECT_NE(i.row(228).find("LENGTH"), std::string::npos) << i.host->text_dump();
    EXPECT_EQ(i.row(228).find("DPBO"), std::string::npos) << "no DPBO in the length's place";
    EXPECT_EQ(i.row(214).find("500 m"), i.row(214).size() - 5) << i.host->text_dump();
    // DPBO left on by another list does not shape this system's estimate.
    const std::string reach = i.row(184);
    i.keys("ESC");
    i.go("VDSL");
    i.keys("ENTER wait=300 ENTER wait=500 F4 wait=300");
    ASSERT_NE(param_value(DPBOTXT), 0u);
    i.keys("ESC ESC wait=300");
    i.go("TELMARO SYSTEMS");
    i.keys("ENTER wait=500");
    EXPECT_EQ(i.row(184), reach) << i.host->text_dump();
    i.keys("F4 wait=300 DOWN DOWN ENTER wait=500");
    EXPECT_EQ(param_value(LINELENGTHLISTTXT), M600TXT);
    EXPECT_NE(i.row(214).find("600 m"), std::string::npos) << i.host->text_dump();
    EXPECT_NE(i.row(228).find("LENGTH"), std::string::npos);
    // The start screen names the operator's system; its cable page holds the length.
    i.keys("ENTER wait=500");
    EXPECT_EQ(i.row(35), "SYSTEM: 998-M2x-M TELMARO") << i.host->text_dump();
    i.keys("F6 wait=300 F4 wait=300");
    EXPECT_TRUE(i.host->shows("600 m")) << i.host->text_dump();
}

TEST(XdslLists, AdslDecorationStaysWholeAndTheSummaryApart) {
    for (const char* locale : {"en", "de", "ru"}) {
        SCOPED_TRACE(locale);
        Instrument i(locale);
        i.master_menu();
        i.keys("DOWN DOWN DOWN ENTER wait=800");  // ADSL
        // The last heading ends in "L" (ANNEX L) in every language.
        const std::string heading = i.row(150);
        ASSERT_FALSE(heading.empty()) << i.host->text_dump();
        EXPECT_EQ(heading.back(), 'L') << heading;
        // The loss summary keeps two character widths clear of every list row beside it.
        int items_end = 0;
        for (const TextRun& t : i.host->text())
            if (t.y >= 150 && t.y < 200 && t.x < 144) items_end = std::max(items_end, t.x + t.width);
        for (int y : {170, 184})
            for (const TextRun& t : runs_at(*i.host, y, 144, SCREEN_W)) {
                EXPECT_GE(t.x, items_end + 16) << t.text << "\n" << i.host->text_dump();
                EXPECT_LE(t.x + t.width, SCREEN_W);
            }
    }
}

TEST(XdslPages, SystemAndCableRowsFitTheirGlyphs) {
    for (const char* locale : {"en", "de", "ru"}) {
        SCOPED_TRACE(locale);
        Instrument i(locale);
        i.master_menu();
        i.keys("ENTER wait=500 ENTER wait=500 ENTER wait=800 F6 wait=500");
        // Names at x 10 on consecutive 11-pixel rows from y 30, in a font that
        // leaves a pixel row of background between them.
        for (int page = 0; page < 2; ++page) {
            int rows = 0;
            for (std::vector<TextRun> r; !(r = runs_at(*i.host, 30 + 11 * rows, 10, 11)).empty(); ++rows) {
                EXPECT_LT(r[0].height, 11) << r[0].text;
            }
            EXPECT_GE(rows, page == 0 ? 12 : 6) << i.host->text_dump();
            if (page == 0) {
                // UPBO's check box has both corners of its "[": the box reads "[ ]", not "L ]".
                const TextRun box = runs_at(*i.host, 30 + 11 * 12, 170, 171).at(0);
                EXPECT_EQ(i.host->pixel(box.x + 1, box.y + 1), C_BLACK) << box.text;
            }
            i.keys("F4 wait=300");  // the cable page
        }
    }
}

TEST(XdslStart, StartWithoutSubtestsIsRefusedOnThePromptLine) {
    Instrument i;
    i.master();
    i.go("ADSL2+");
    i.keys("ENTER wait=500 ENTER wait=800 F2 F1 ENTER DOWN ENTER");  // SHORT, then LOSS and NOISE off
    ASSERT_EQ(param_value(LOSSTXT) | param_value(NOISETXT), 0u);
    i.keys("START wait=3000");
    EXPECT_EQ(i.row(178), "TEST PROGRAM: NONE") << i.host->text_dump();
    EXPECT_TRUE(i.host->shows("MEASURING TIME:"));
    EXPECT_FALSE(i.host->shows("BIT RATE DOWN"));
    i.keys("UP");
    EXPECT_EQ(i.row(178), "");
    i.keys("ENTER START wait=5000");  // NEXT on: the test runs
    EXPECT_TRUE(i.host->shows("BIT RATE DOWN:")) << i.host->text_dump();
}

TEST(XdslStart, CrosstalkValueEndsBeforeTheEndBox) {
    for (const char* locale : {"en", "de", "ru"}) {
        for (const char* key : {"", "F4 wait=300"}) {
            SCOPED_TRACE(std::string(locale) + " " + key);
            Instrument i(locale);
            i.master_menu();
            i.keys(std::string("ENTER wait=500 ENTER wait=500 ENTER wait=800 F3 wait=300 ") + key);
            ASSERT_NE(param_value(FEXTTXT), 0u);
            // Label, colon and value, whole and clear of the box at x 210.
            EXPECT_EQ(runs_at(*i.host, 210, 80, 210).size(), 3u) << i.host->text_dump();
            expect_end_before(*i.host, 210, 80, 210, 210);
        }
    }
}

TEST(XdslStart, CurvesAreTitledByWhatTheyShowAndEndAtTheHighestBand) {
    Instrument i;
    set_subtest_fill(flat_rows);
    i.master();
    i.go("VDSL");
    i.keys("ENTER wait=500 ENTER wait=500 ENTER wait=800 F2 START wait=5000");  // 998-M1x-B, to 12 MHz
    ASSERT_TRUE(i.host->shows("BIT RATE DOWN:")) << i.host->text_dump();
    i.keys("F3");
    EXPECT_EQ(i.row(9), "BIT RATE DOWN") << i.host->text_dump();
    EXPECT_TRUE(i.host->shows("12.006")) << i.host->text_dump();
    EXPECT_FALSE(i.host->shows("17.664"));
    i.keys("F4");
    EXPECT_EQ(i.row(9), "S/N BIT RATE DOWN") << i.host->text_dump();
    EXPECT_TRUE(i.host->shows("12.006"));
    i.keys("F6");
    EXPECT_EQ(i.row(9), "S/N BIT RATE UP") << i.host->text_dump();
    i.keys("F3");
    EXPECT_EQ(i.row(9), "BIT RATE UP") << i.host->text_dump();
    i.keys("ESC ESC wait=500");
    set_subtest_fill(nullptr);
}

TEST(XdslStart, LineSystemsShowTheRateChosenForThem) {
    struct Case {
        const char* family;
        const char* keys;  // in the system list
        const char* line;
    } cases[] = {
        {"HDSL", "", "LINE RATE: 2048 kbit/s"},
        {"SHDSL", "F3 wait=300 DOWN ENTER wait=300", "LINE RATE: 2048 kbit/s"},  // 2304 -> 2048
        {"ISDN", "", "LINE RATE: 160 kbit/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Instrument i;
        i.master();
        i.go(c.family);
        i.keys(std::string("ENTER wait=500 ") + c.keys);
        i.keys("ENTER wait=800 F2 START wait=6000");
        EXPECT_EQ(i.row(190), c.line) << i.host->text_dump();
    }
}

TEST(XdslStart, LineSystemResultComesBackAfterTheSubtestsAndWhenStored) {
    Instrument i;
    i.master();
    i.go("HDSL");
    i.keys("ENTER wait=500 ENTER wait=800 F2 START wait=6000");
    ASSERT_EQ(i.row(190), "LINE RATE: 2048 kbit/s") << i.host->text_dump();
    i.keys("F2 wait=500");
    EXPECT_FALSE(i.host->shows("LINE RATE")) << "the LOSS view\n" << i.host->text_dump();
    i.keys("ESC wait=300 ESC wait=300");
    EXPECT_EQ(i.row(190), "LINE RATE: 2048 kbit/s") << i.host->text_dump();
    EXPECT_EQ(i.row(72), "LOSS+");
    EXPECT_NE(i.row(228).find("SAVE"), std::string::npos);
    i.save_as("HDSL 1");
    EXPECT_EQ(i.row(190), "LINE RATE: 2048 kbit/s") << i.host->text_dump();
    i.keys("ESC wait=300 ESC wait=300 ESC wait=300 ESC wait=300 ESC wait=300");
    i.open_stored("HDSL 1");
    // The stored line system shows its line rate, not a multitone estimate.
    EXPECT_EQ(i.row(190), "LINE RATE: 2048 kbit/s") << i.host->text_dump();
    EXPECT_FALSE(i.host->shows("BIT RATE DOWN"));
    EXPECT_EQ(i.row(228).find("SAVE"), std::string::npos);
}

}  // namespace

// The demo lines of the automatic test: on the built-in rows the common
// systems qualify with 3 dB to spare at both ends, and the bad line fails.
// SHDSL is judged by its loss against the frequency response limits.
TEST(XdslDemoLines, CommonSystemsQualifyAndTheBadLineFails) {
    enum Judge { QUALIFIES, FAILS, UNDER_LIMITS };
    struct Case {
        const char* family;
        const char* keys;  // from the family item to the system's start screen
        uint32_t evaluation;
        Judge judge;
    } cases[] = {
        {"ADSL2+", "ENTER wait=500 ENTER", AG9925BFTXT, QUALIFIES},
        {"ADSL2", "ENTER wait=500 DOWN ENTER", AG9923AFTXT, QUALIFIES},
        {"ADSL", "ENTER wait=500 ENTER", AG9921BFTXT, QUALIFIES},
        {"VDSL", "ENTER wait=500 ENTER wait=500 ENTER", V2998M1XBTXT, QUALIFIES},
        {"VDSL", "ENTER wait=500 ENTER wait=500 DOWN DOWN DOWN ENTER", V2998M2XB17TXT, QUALIFIES},
        {"SHDSL", "ENTER wait=500 ENTER", HG9912TXT, UNDER_LIMITS},
        {"VDSL", "ENTER wait=500 DOWN ENTER wait=500 ENTER", V2997M1CA7TXT, FAILS},
    };
    auto run = std::make_unique<XdslRun>();
    for (const Case& c : cases) {
        SCOPED_TRACE(text_name(TextId(c.evaluation)));
        Instrument i;
        i.master();
        i.go(c.family);
        i.keys(c.keys);
        i.keys("wait=1000 F3 wait=500");  // LONG
        ASSERT_EQ(param_value(EVALUATIONTXT), c.evaluation) << i.host->text_dump();
        i.keys("START wait=400000");
        *run = xdsl_last_run();
        ASSERT_EQ(run->subtests, 6) << i.host->text_dump();
        if (c.judge == UNDER_LIMITS) {
            // (kHz, maximum loss in 0.01 dB) pairs; the loss on the 4.3125 kHz grid.
            const ParamRecord* r = param_record(FREQRESPLIMTXT);
            ASSERT_TRUE(r && r->data);
            const int16_t* lim = static_cast<const int16_t*>(r->data);
            int checked = 0;
            for (int k = 0; k + 3 < 128 && lim[k + 2] != XDSL_NONE; k += 2)
                for (int p = 0; p < run->count; ++p) {
                    const double khz = p * 4.3125;
                    if (khz < lim[k] || khz > lim[k + 2]) continue;
                    const double limit = lim[k + 1] + (lim[k + 3] - lim[k + 1]) * (khz - lim[k]) / (lim[k + 2] - lim[k]);
                    EXPECT_LE(run->loss[p], limit - 300) << khz << " kHz";
                    ++checked;
                }
            EXPECT_GT(checked, 50);
        } else {
            xdsl_estimate_run(run.get());
            for (const XdslEndResult* end : {&run->remote, &run->central}) {
                SCOPED_TRACE(end == &run->remote ? "downstream" : "upstream");
                if (c.judge == QUALIFIES) {
                    EXPECT_GE(end->est.rate, end->min_rate);
                    EXPECT_NE(end->margin, XDSL_NONE);
                    EXPECT_GE(end->margin, 300);
                } else {
                    EXPECT_LT(end->est.rate, end->min_rate);
                    EXPECT_TRUE(end->margin == XDSL_NONE || end->margin < 0) << end->margin;
                }
            }
            if (c.judge == QUALIFIES) {
                // The minimum rates a demonstrator may have picked before: the
                // highest of each list qualifies too.
                const ParamRecord* down = param_record(MINRATEDOWNLISTTXT);
                const ParamRecord* up = param_record(MINRATEUPLISTTXT);
                ASSERT_TRUE(down && down->list && up && up->list);
                param_set_value(MINRATEDOWNLISTTXT, down->list[0]);
                param_set_value(MINRATEUPLISTTXT, up->list[0]);
                xdsl_estimate_run(run.get());
                EXPECT_GE(run->remote.margin, 300) << run->remote.min_rate;
                EXPECT_GE(run->central.margin, 300) << run->central.min_rate;
            }
        }
        if (c.evaluation == AG9925BFTXT) {
            // The screen shows the margin the estimate found.
            EXPECT_TRUE(i.host->shows("BIT RATE DOWN:")) << i.host->text_dump();
            EXPECT_FALSE(i.host->shows("--.-")) << i.host->text_dump();
        }
        i.keys("ESC ESC ESC ESC ESC wait=500");
    }
}
