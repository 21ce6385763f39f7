// The INTERRUPTION test: slot encoding, slot lengths and relative duration,
// history paging, and the screen through the SINGLE END menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "headless/headless.h"
#include "params/params.h"
#include "vf/vf_demo.h"
#include "vf/interruption.h"

using namespace vx;

namespace {

// A count is held as a mantissa m of 0 to 15 and a decimal exponent e of 0 to 3, and reads back as
// m times 10^e. Counts that don't fit round down to the next value that does: 19 becomes 15, 157
// becomes 15 x 10 = 150, 2345 becomes 2 x 1000 = 2000. Anything above 15 x 1000 stays at 15000.
TEST(InterruptionSlots, CountsEncodeAndReadBack) {
    struct Case {
        uint32_t v, read_back;
    } cases[] = {{0, 0},     {1, 1},     {15, 15},     {16, 15},   {19, 15},     {20, 20},     {150, 150},
                 {151, 150}, {157, 150}, {199, 150},   {200, 200}, {1500, 1500}, {1999, 1500}, {2345, 2000},
                 {15000, 15000}, {20000, 15000}, {4000000000u, 15000}};
    for (const Case& c : cases) {
        // Both start at -1, so an output that encode_count leaves unset fails the range checks.
        int m = -1, e = -1;
        encode_count(c.v, &m, &e);
        EXPECT_GE(m, 0) << c.v;
        EXPECT_LE(m, 15) << c.v;
        EXPECT_GE(e, 0) << c.v;
        EXPECT_LE(e, 3) << c.v;
        // Each category's place in the slot word holds the same value.
        for (int cat = 0; cat < INT_CATEGORIES; ++cat) {
            // A fresh zeroed packet per category, so nothing left by the previous one can hide a
            // misplaced bit field.
            uint16_t packet[INT_PACKET_WORDS] = {};
            uint32_t counts[INT_CATEGORIES] = {};
            counts[cat] = c.v;
            encode_slot(packet, 7, counts);
            EXPECT_EQ(slot_count(packet, 7, cat), c.read_back) << c.v << " category " << cat;
            // The other categories must still read 0, even at the largest mantissa and exponent:
            // no field may spill into its neighbour.
            for (int other = 0; other < INT_CATEGORIES; ++other)
                if (other != cat) {
                    EXPECT_EQ(slot_count(packet, 7, other), 0u) << c.v << " " << cat << " " << other;
                }
            EXPECT_FALSE(slot_flagged(packet, 7));
        }
    }
}

TEST(InterruptionSlots, RelativeDurationFlagsAndSlotLengths) {
    uint16_t packet[INT_PACKET_WORDS] = {};
    // All of these are at most 15, so they are stored exactly and the expected 0.072 contains no
    // rounding from the encoding.
    const uint32_t counts[INT_CATEGORIES] = {9, 2, 0, 1, 3};
    encode_slot(packet, 0, counts);
    EXPECT_NEAR(slot_relative_duration(packet, 0, 60.0f), 0.072f, 0.0005f);
    const uint32_t many[INT_CATEGORIES] = {0, 0, 0, 100, 0};
    encode_slot(packet, 1, many);
    EXPECT_EQ(slot_relative_duration(packet, 1, 60.0f), 1.0f);
    // A slot takes two words, so this is the second word of slot 2. Its counts are all zero, yet
    // it must read as 1.0: the flag alone makes the whole slot count as interrupted.
    packet[INT_SLOT_WORD + 2 * 2 + 1] = 0x4000;  // b3 bit 6
    EXPECT_TRUE(slot_flagged(packet, 2));
    EXPECT_EQ(slot_relative_duration(packet, 2, 60.0f), 1.0f);
    packet[INT_SLOT_WORD + 2 * 3 + 1] = 0x8000;  // b3 bit 7
    EXPECT_TRUE(slot_flagged(packet, 3));
    EXPECT_FALSE(slot_flagged(packet, INT_SLOTS));  // out of range reads as empty

    // The slot length grows with the test duration so that a full history keeps 240 rows: 259200 s
    // / 240 = 1080 s per slot.
    struct Case {
        uint32_t seconds, slot, rows_full;
    } cases[] = {{240, 1, 240}, {259200, 1080, 240}};
    for (const Case& c : cases) {
        // Durations are in units of 0.1 ms. 259200 s gives 2592000000, which is above the signed
        // 32-bit maximum of 2147483647 but fits unsigned.
        const uint32_t d = c.seconds * 10000u;  // 72 hour needs the unsigned range
        EXPECT_EQ(slot_seconds(d), c.slot) << c.seconds;
        EXPECT_EQ(history_rows(d, d), int(c.rows_full)) << c.seconds;
        EXPECT_EQ(history_rows(d, 0), 0) << c.seconds;
    }
    // A zero first argument gives no rows, even when the second is not zero.
    EXPECT_EQ(history_rows(0, 5000000), 0);
}

// Each test gets its own host, booted to the main menu. The helpers steer by what the screen
// shows, so a changed label or text position breaks them even if the measurement still works.
struct InterruptionRun : ::testing::Test {
    std::unique_ptr<HeadlessHost> host;
    void SetUp() override {
        host = std::make_unique<HeadlessHost>();
        host->start();
        keys("POWER wait=3000");
        ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
    }
    // The settle time comes on top of any wait in the script. A failed ASSERT returns only from
    // this helper, so the calling test carries on.
    void keys(const std::string& script, uint64_t settle = 700) {
        std::string error;
        ASSERT_TRUE(host->keys(script, &error)) << error;
        host->advance(settle);
    }
    // Returns the first inverted run, or null. The static copy outlives the loop, but the next
    // successful call overwrites it.
    const TextRun* highlighted() const {
        static TextRun run;
        for (const TextRun& t : host->text())
            if (t.inverted) return &(run = t);
        return nullptr;
    }
    // Presses DOWN until the wanted item is highlighted, checking first so that an item already
    // selected needs no key. Give y where the text alone does not identify the line; -1 accepts
    // any line.
    void item(const std::string& name, int y = -1) {
        for (int i = 0; i < 40; ++i) {
            const TextRun* t = highlighted();
            if (t && t->text == name && (y < 0 || t->y == y)) return;
            keys("DOWN", 200);
        }
        FAIL() << "no menu item " << name << "\n" << host->text_dump();
    }
    // Only text at y 228 counts, so the same word elsewhere on the screen is not taken for a
    // softkey.
    bool softkey(const std::string& label) const {
        for (const TextRun& t : host->text())
            if (t.y == 228 && t.text == label) return true;
        return false;
    }
    // The run that starts at x 170 on line y.
    std::string value_at(int y) const {
        for (const TextRun& t : host->text())
            if (t.y == y && t.x == 170) return t.text;
        return "";
    }
    void open() {
        item("SINGLE END", 28);
        keys("ENTER");
        item("INTERRUPTION");
        keys("ENTER");
    }
};

TEST_F(InterruptionRun, LayoutStartListAndGraph) {
    open();
    EXPECT_TRUE(host->shows("INTERRUPTION L1")) << host->text_dump();
    for (const char* s : {"3 dB", "4 min", "600 Ohm", "1.020 kHz", "PRESS START"})
        EXPECT_TRUE(host->shows(s)) << s << "\n" << host->text_dump();
    keys("START", 1500);
    EXPECT_TRUE(host->shows("-12.0")) << host->text_dump();
    EXPECT_EQ(value_at(174), " 0:00:02") << host->text_dump();  // the measured time follows the clock
    EXPECT_TRUE(host->shows("MEASURING IN PROGRESS"));
    keys("ESC");
    EXPECT_TRUE(host->shows("MEASURING IN PROGRESS")) << "ESC does not leave a running test";
    keys("wait=60000");
    // About 1.5 + 0.7 + 60 + 0.7 = 62.9 s since START, counting the settle times, shown as 63 s.
    EXPECT_EQ(value_at(174), " 0:01:03") << host->text_dump();
    keys("wait=180000");  // the set 4 min are over: the test ends by itself
    EXPECT_EQ(value_at(174), " 0:04:00") << host->text_dump();
    EXPECT_FALSE(host->shows("MEASURING IN PROGRESS"));
    EXPECT_EQ(param_value(MEASDURATIONTXT), 240u);
    EXPECT_TRUE(host->shows("LIST"));
    keys("F2");  // the list, COUNT view: 240 rows, 16 pages
    EXPECT_TRUE(host->shows("PgDn")) << host->text_dump();
    EXPECT_FALSE(host->shows("PgUp"));
    // Sixteen pages need 15 presses; the extra ones must leave the list on its last page.
    for (int i = 0; i < 20; ++i) keys("F6", 150);
    EXPECT_FALSE(host->shows("PgDn")) << host->text_dump();
    EXPECT_TRUE(host->shows("PgUp"));
    keys("F3");
    EXPECT_TRUE(host->shows("RELATIVE DURATION")) << host->text_dump();
    keys("F2");  // to the graph, REL view
    EXPECT_TRUE(host->shows("1E-1")) << host->text_dump();
    keys("F3");
    EXPECT_TRUE(host->shows("15000")) << host->text_dump();
    keys("LEFT RIGHT RIGHT", 300);
    EXPECT_TRUE(host->shows("CURSOR:")) << host->text_dump();
    keys("ESC");
    EXPECT_TRUE(host->shows("INTERRUPTION L1")) << host->text_dump();
    keys("POWER", 1500);
}

TEST_F(InterruptionRun, SavedResultKeepsReferenceLevelAndTime) {
    open();
    // A level the view could not get by measuring again.
    const int16_t level = -523;
    // In 0.01 dBm: -523 is -5.23 dBm, shown below as -5.2.
    vf_test_answer(RECEIVINGTXT, &level, 1);
    keys("START", 1500);
    // The second START stops the running test; F1 and ENTER then store its result.
    keys("START");
    keys("F1");
    keys("ENTER");
    vf_test_answer(RECEIVINGTXT, nullptr, 0);  // the line now reads the built-in -12.00 dBm
    keys("ESC");
    for (int i = 0; i < 4 && !host->shows("MAIN MENU"); ++i) keys("ESC");
    ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
    item("STORED RESULTS");
    keys("ENTER");
    keys("ENTER", 1500);
    EXPECT_TRUE(host->shows("INTERRUPTION L1")) << host->text_dump();
    EXPECT_EQ(value_at(144), "-5.2 ") << host->text_dump();
    EXPECT_EQ(value_at(174), " 0:00:02") << host->text_dump();  // stopped after two seconds
    EXPECT_FALSE(host->shows("PRESS START"));
}

// The received reference level decides whether the test starts at all.
TEST_F(InterruptionRun, ReferenceLevelOutsideItsRangeLeavesNoResult) {
    // Both limits are inclusive. 301 and 300 are both shown as 3.0, so the displayed value cannot
    // tell a rejected level from an accepted one.
    struct Case {
        int16_t level;  // 0.01 dBm
        const char* shown;
        bool starts;
    } cases[] = {{301, "3.0 ", false}, {-3001, "-30.0 ", false}, {300, "3.0 ", true}, {-3000, "-30.0 ", true}};
    open();
    // The FREQ row above the message line stays whole while messages change.
    auto freq_row = [&] {
        // Collects the 12 pixel lines as a string, so that one comparison covers the whole row.
        std::string row;
        for (int y = 200; y < 212; ++y)
            for (int x = 0; x < 320; ++x) row += char('0' + host->pixel(x, y));
        return row;
    };
    const std::string freq_before = freq_row();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        vf_test_answer(RECEIVINGTXT, &c.level, 1);
        keys("START", 1000);
        EXPECT_EQ(value_at(144), c.shown) << host->text_dump();
        EXPECT_EQ(freq_row(), freq_before);
        EXPECT_EQ(host->shows("REFERENCE LEVEL OUT OF RANGE"), !c.starts) << host->text_dump();
        // An empty script only lets time pass: the range message must have given way to PRESS
        // START by then.
        keys("", 2000);
        EXPECT_EQ(host->shows("PRESS START"), !c.starts) << host->text_dump();
        EXPECT_EQ(softkey("LIST"), c.starts);
        EXPECT_EQ(softkey("THR"), !c.starts) << "a rejected start keeps the settings editable";
        EXPECT_EQ(value_at(174) != "", c.starts);  // the measured time, with a result only
        if (c.starts) {
            // Stop, leave without saving and begin again for the next case.
            keys("START");
            keys("ESC");
            if (host->shows("Continue?")) keys("F2");
            ASSERT_TRUE(host->shows("SINGLE END MANUAL MODES")) << host->text_dump();
            // INTERRUPTION is still the highlighted item, so ENTER alone opens it again.
            keys("ENTER");
        }
    }
}

}  // namespace
