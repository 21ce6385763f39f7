// The result flows through the headless host: measuring with a small mode of
// the tests, saving, discarding, power-offs during a test, the directory
// browsers and the refusals of a full memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "headless/headless.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"
#include "results/memory.h"
#include "test_results_check.h"
#include "text/texts.h"

using namespace vx;

namespace {

// The type goes into a packet's second word. data_packets() compares just the low seven bits of
// that word, so this value has to stay below 0x80.
constexpr uint16_t TEST_DATA = 0x31;

// The measuring mode of these tests: each run appends a data packet of body
// words and marks the result pending; ENTER appends another, ESC asks to
// save, F2 saves and goes on, F1 discards. Viewing shows the first data word.
struct TestMode {
    int runs = 0;
    int views = 0;
    // Data words after the length and type words, so 3 makes a packet of five words. It must be at
    // least 1, because append_test_packet() writes p[2].
    int body = 3;
    // The number for the next packet's first data word. It goes up with each append, refused ones
    // included, and SetUp() puts it back to 1.
    uint16_t next = 1;
    uint32_t viewed_range = 0;
    // Stays -1 until a view finds a data packet. No packet can give this value, since its words
    // are unsigned.
    int viewed_data = -1;
};
// Shared state: the screen below writes the counters, the tests read them and set body. SetUp()
// resets it, so no test sees the counts of another.
TestMode g_mode;

// The length word counts itself and the type word: with a body of 3 the vector has five words and
// p[0] is 5. The return value is that of append_packet(), and the callers take zero as a refusal.
int append_test_packet() {
    std::vector<uint16_t> p(size_t(g_mode.body) + 2, 0);
    p[0] = uint16_t(g_mode.body + 2);
    p[1] = TEST_DATA;
    p[2] = g_mode.next++;
    return append_packet(p.data());
}

// The return value tells the caller how the run ended: 0 when the memory refused a packet, 1 to
// ask for the save dialog, 2 to leave without it. Viewing always ends with 2.
int test_mode_screen() {
    clear_screen();
    set_cursor(160, 9);
    if (viewing_result()) {
        ++g_mode.views;
        // Read during the view itself, so a test can tell whether the result's own parameters are
        // in force at that moment or still the current ones.
        g_mode.viewed_range = param_value(TDRRANGETXT);
        uint16_t packet[PACKET_WORDS];
        const int32_t at = data_start();
        // For a result without data the start is not below the end. Nothing is read then, and
        // viewed_data keeps its earlier value.
        if (at < current_end()) {
            read_packet(packet, at);
            g_mode.viewed_data = packet[2];
        }
        draw_string_centred("VIEWING");
        set_cursor(10, 50);
        draw_formatted("DATA %d", g_mode.viewed_data);
        for (;;) {
            const int key = read_key();
            if (key == KEY_ESC || key == KEY_POWER) return 2;
        }
    }
    ++g_mode.runs;
    // The heading is drawn after this append, so a test that sees TEST MODE knows that the first
    // packet went in.
    if (!append_test_packet()) return 0;
    // From here on the result counts as unsaved. Without this mark leave_check() lets the user go
    // without a question.
    set_result_state(1);
    draw_string_centred("TEST MODE");
    for (;;) {
        switch (read_key()) {
        case KEY_ENTER:
            if (!append_test_packet()) return 0;
            break;
        case KEY_ESC:
            return 1;
        case KEY_F2:  // save and go on, as the VF screens do
            // A zero from the dialog ends the screen. After another answer the loop goes on, and
            // the next ENTER appends again.
            if (save_result_dialog(1) == 0) return 2;
            break;
        case KEY_F1:
        // The power key gives the same 2 as F1, yet the tests expect the entry to be kept as
        // interrupted after a power-off and dropped after F1. That difference is made outside this
        // screen.
        case KEY_POWER:
            return 2;
        default:
            break;
        }
    }
}

// Points straight into the parameter's record, so writing through it changes the current
// parameter. The id must belong to a text parameter.
char* text(uint32_t id) { return static_cast<char*>(param_record(id)->data); }
// Cuts the text to 15 characters and a terminator. The record behind the id needs room for 16
// bytes.
void set_text(uint32_t id, const std::string& s) { std::snprintf(text(id), 16, "%s", s.c_str()); }

// The result name stored in entry i's parameter packets.
std::string stored_name(int i) {
    const ResultEntry& e = g_results.dir[i];
    uint16_t packet[PACKET_WORDS];
    const int length = read_packet(packet, int32_t(e.start));
    // After the length and type words come records of a key, a count and that many words. With a
    // count of 4 at word 3, the next key is at word 8. The bound makes sure that key and count
    // both lie within the packet.
    for (int p = 2; p + 2 <= length; p += 2 + packet[p + 1]) {
        if (packet[p] != id_to_key(RESULTNAMETXT)) continue;
        std::string name;
        // Each word holds one character. The name ends at the record's count or at the first zero
        // word, whichever comes first.
        for (int c = 0; c < packet[p + 1] && packet[p + 2 + c]; ++c) name += char(packet[p + 2 + c]);
        return name;
    }
    // Reached when the entry's first packet has no name record. The answer differs from the names
    // used in these tests, so a comparison fails visibly.
    return "?";
}

// Counts the entry's packets of the test type, following the length words from start to end. The
// -1 for broken framing can't match an expected count.
int data_packets(int i) {
    const ResultEntry& e = g_results.dir[i];
    int n = 0;
    for (int32_t p = int32_t(e.start); p < int32_t(e.end); p = next_packet_address(p)) {
        if (uint16_t(read_word(p)) < 2) return -1;  // broken framing
        if ((read_word(p + 1) & 0x7F) == TEST_DATA) ++n;
    }
    return n;
}

// Results made on the test side while the firmware waits in a menu.
void make_stored(const std::string& name) {
    // The name must be set before begin_result(), which copies the parameters into the new entry.
    // Set later, it would not be in the packet that stored_name() reads.
    set_text(RESULTNAMETXT, name);
    ASSERT_EQ(begin_result(0), 2);
    ASSERT_EQ(append_test_packet(), 1);
    set_current_stored();
}

// One stored result that leaves exactly free words.
void fill_memory_leaving(int32_t free) {
    // The filling takes a single directory entry, however many words it uses, so the memory can
    // run out while entries are still left.
    ASSERT_EQ(begin_result(0), 2);
    std::vector<uint16_t> big(PACKET_WORDS, 0);
    big[0] = PACKET_WORDS;
    big[1] = TEST_DATA;
    while (free_words() - PACKET_WORDS >= free + 2) ASSERT_EQ(append_packet(big.data()), 1);
    const int32_t rest = free_words() - free;
    if (rest > 0) {
        big[0] = uint16_t(rest);
        ASSERT_EQ(append_packet(big.data()), 1);
    }
    set_current_stored();
    ASSERT_EQ(free_words(), free);
}

// Runs the whole firmware in a headless host with the test screen in place of the TRANSMITTING
// mode's. The helpers press keys and check the text on the display; most of them expect to start
// from the main menu.
struct Flows : ::testing::Test {
    std::unique_ptr<HeadlessHost> host;
    ModeScreen saved_route = nullptr;  // the mode's own screen, put back afterwards

    void SetUp() override {
        g_mode = TestMode{};
        host = std::make_unique<HeadlessHost>();
        host->start();  // the program start registers the modes' own screens
        saved_route = mode_screen(TRANSMITTINGTXT);
        // Has to follow start(), which would otherwise put the mode's own screen back over this
        // one, and the saving of the old route.
        set_mode_screen(TRANSMITTINGTXT, test_mode_screen);
        power_on();
        // An interrupted result would bring up its own question here, so this also shows that the
        // test starts without one.
        ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
    }
    void TearDown() override {
        // The host goes first, so that the route changes when this fixture has no firmware left to
        // use it.
        host.reset();
        set_mode_screen(TRANSMITTINGTXT, saved_route);
    }

    // An ASSERT in a helper like this ends the helper and not the test that called it. The extra
    // time lets the firmware act on the last key before the display is read.
    void keys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(host->keys(script, &error)) << error;
        host->advance(700);
    }
    // The same key switches on and off, so calls of power_on() and power_off() have to alternate.
    // The longer wait covers the start-up.
    void power_on() { keys("POWER wait=3000"); }
    void power_off() {
        keys("POWER wait=500");
        ASSERT_EQ(power_state(), POWER_OFF);
    }

    const TextRun* highlighted() const {
        // The run is copied here so that the returned pointer outlives the loop. The next call
        // overwrites it, so use the result before calling again.
        static TextRun run;
        for (const TextRun& t : host->text())
            if (t.inverted) return &(run = t);
        return nullptr;
    }
    // Moves the main menu's bar to the item (at line y when given).
    void main_item(const std::string& name, int y = -1) {
        // The bar is checked before each key, so an item already under it costs none. Only DOWN is
        // pressed: an item above the bar is found only if the bar wraps round. The limit of 30
        // stops the search for a missing name.
        for (int i = 0; i < 30; ++i) {
            const TextRun* t = highlighted();
            if (t && t->text == name && (y < 0 || t->y == y)) return;
            keys("DOWN");
        }
        FAIL() << "no main menu item " << name;
    }
    // A new measurement in the test mode, left running.
    void measure(const std::string& name, int extra = 0) {
        // Set before the run starts, since the name is copied into the result at its beginning.
        set_text(RESULTNAMETXT, name);
        main_item("SINGLE END", 28);
        keys("ENTER");
        ASSERT_TRUE(host->shows("TRANSMITTER"));
        keys("ENTER");
        ASSERT_TRUE(host->shows("TEST MODE")) << host->text_dump();
        // The screen appends one packet by itself, so the result ends up with 1 + extra packets.
        for (int i = 0; i < extra; ++i) keys("ENTER");
    }
    void save_and_leave() {
        // ESC makes the test screen return 1, which brings up the dialog. ENTER accepts the name,
        // and the last ESC leaves the menu the measurement was started from.
        keys("ESC");
        ASSERT_TRUE(host->shows("SAVE RESULT")) << host->text_dump();
        keys("ENTER");
        keys("ESC");
        ASSERT_TRUE(host->shows("MAIN MENU"));
    }
    void open_results() {
        main_item("STORED RESULTS");
        keys("ENTER");
        ASSERT_TRUE(host->shows("RESULT NAME")) << host->text_dump();
    }
    // A measurement the full memory refuses before its screen runs.
    void measure_refused() {
        main_item("SINGLE END", 28);
        keys("ENTER ENTER");
        EXPECT_TRUE(host->shows("RESULT MEMORY FULL")) << host->text_dump();
        EXPECT_TRUE(host->shows("cannot"));
        keys("ESC ESC");
        EXPECT_TRUE(host->shows("MAIN MENU"));
    }
    // The names in the directory's rows, top to bottom.
    std::vector<std::string> rows() const {
        // Takes the text runs that start at x 1 from y 72 to 226. This keeps the name column and
        // leaves out the headings above, the softkeys below and the other columns.
        std::vector<std::string> names;
        for (const TextRun& t : host->text())
            if (t.x == 1 && t.y >= 72 && t.y < 227) names.push_back(t.text);
        return names;
    }
};

TEST_F(Flows, ASavedResultSurvivesTwoPowerCyclesAndIsViewedWithItsParameters) {
    param_set_value(TDRRANGETXT, M640TXT);
    measure("KEEP ME", 1);
    save_and_leave();
    ASSERT_EQ(used_entries(), 1);
    EXPECT_EQ(g_results.dir[0].state, RS_STORED);
    EXPECT_EQ(stored_name(0), "KEEP ME");
    EXPECT_EQ(data_packets(0), 2);

    // Changed after the save, so that the view can show M640TXT only by taking it from the result.
    param_set_value(TDRRANGETXT, M3200TXT);
    set_text(OPERATORNAMETXT, "CAROL");
    power_off();
    power_on();
    power_off();
    power_on();
    expect_directory_sound();
    open_results();
    EXPECT_EQ(rows(), std::vector<std::string>{"KEEP ME"});
    EXPECT_TRUE(host->shows("TRANSMITTER")) << host->text_dump();
    keys("ENTER");
    EXPECT_TRUE(host->shows("VIEWING")) << host->text_dump();
    EXPECT_TRUE(host->shows("DATA 1"));
    EXPECT_EQ(g_mode.viewed_range, M640TXT);
    keys("ESC");
    EXPECT_TRUE(host->shows("STORED RESULTS"));
    keys("ESC");
    EXPECT_TRUE(host->shows("MAIN MENU"));
    EXPECT_EQ(param_value(TDRRANGETXT), M3200TXT);  // the current parameters are back
    EXPECT_STREQ(text(OPERATORNAMETXT), "CAROL");
    EXPECT_EQ(used_entries(), 1);
    EXPECT_FALSE(viewing_result());
}

TEST_F(Flows, LeavingTheSaveDialogWithEscDropsTheNewResult) {
    measure("DROP ME");
    keys("ESC");
    ASSERT_TRUE(host->shows("SAVE RESULT"));
    keys("ESC ESC");
    EXPECT_TRUE(host->shows("MAIN MENU"));
    EXPECT_EQ(used_entries(), 0);
    // A second run would mean that leaving the dialog had started the measurement again.
    EXPECT_EQ(g_mode.runs, 1);
}

TEST_F(Flows, ATestCutByPowerOffIsOfferedBackKeptViewedAndSaved) {
    measure("CUT", 2);
    power_off();
    ASSERT_EQ(used_entries(), 1);
    EXPECT_EQ(g_results.dir[0].state, RS_INTERRUPTED);

    power_on();
    ASSERT_TRUE(host->shows("INTERRUPTED TEST")) << host->text_dump();
    // The softkeys stand for F1, F2 and F3 in this order, as the keys pressed below show.
    for (const char* softkey : {"DELETE", "View", "SAVE"}) EXPECT_TRUE(host->shows(softkey)) << softkey;
    keys("F2");
    EXPECT_TRUE(host->shows("DATA 1")) << host->text_dump();
    keys("ESC");
    EXPECT_TRUE(host->shows("INTERRUPTED TEST"));
    keys("ESC");  // only the power key leaves it pending
    EXPECT_TRUE(host->shows("INTERRUPTED TEST"));

    power_off();
    EXPECT_EQ(g_results.dir[0].state, RS_INTERRUPTED);
    power_on();
    ASSERT_TRUE(host->shows("INTERRUPTED TEST"));
    keys("F3");
    ASSERT_TRUE(host->shows("SAVE RESULT"));
    keys("ENTER");
    // The start-up goes on after the answer, so it gets as much time as power_on() allows before
    // the main menu is expected.
    host->advance(3000);
    EXPECT_TRUE(host->shows("MAIN MENU"));
    ASSERT_EQ(used_entries(), 1);
    EXPECT_EQ(g_results.dir[0].state, RS_STORED);
    EXPECT_EQ(stored_name(0), "CUT");
    EXPECT_EQ(data_packets(0), 3);
    // One more power cycle shows that the saved result is not offered again as interrupted.
    power_off();
    power_on();
    EXPECT_TRUE(host->shows("MAIN MENU"));
}

TEST_F(Flows, ATestCutByPowerOffCanBeDropped) {
    // The stored result ahead of the cut one shows that F1 drops the last entry alone.
    make_stored("FIRST");
    measure("CUT");
    power_off();
    power_on();
    ASSERT_TRUE(host->shows("INTERRUPTED TEST"));
    keys("F1");
    host->advance(3000);
    EXPECT_TRUE(host->shows("MAIN MENU"));
    ASSERT_EQ(used_entries(), 1);
    EXPECT_EQ(stored_name(0), "FIRST");
}

TEST_F(Flows, AFullMemoryOrDirectoryIsRefusedAndNothingIsOverwritten) {
    struct Case {
        const char* what;
        void (*fill)();
    };
    // The first case uses up the entries, the second leaves one word less than BEGIN_RESERVE. The
    // fills capture nothing, so they convert to plain function pointers.
    const Case cases[] = {
        {"full directory", [] { for (int i = 0; i < RESULT_ENTRIES; ++i) make_stored("R" + std::to_string(i)); }},
        {"full memory", [] { fill_memory_leaving(BEGIN_RESERVE - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second case would start with the directory still full and be refused
        // for the wrong reason.
        clear_results(0);
        c.fill();
        const ResultMemory before = g_results;
        const int32_t last_end = int32_t(g_results.dir[used_entries() - 1].end);
        const int runs = g_mode.runs;
        measure_refused();
        // An unchanged count proves that the refusal came before the test screen was called.
        EXPECT_EQ(g_mode.runs, runs);
        EXPECT_EQ(std::memcmp(before.dir, g_results.dir, sizeof before.dir), 0);
        // The word after the last entry must still be zero, so the refused result has left no
        // packet begun there.
        EXPECT_EQ(read_word(last_end), 0);
        expect_directory_sound();
    }
}

TEST_F(Flows, AMeasurementThatRunsOutOfMemoryIsDroppedWithTheMessage) {
    ASSERT_EQ(begin_result(0), 2);  // the words a new result takes for its parameters
    // The size is measured rather than written down, so the test still holds when the set of
    // stored parameters changes.
    const int32_t parameters = int32_t(g_results.dir[0].end - g_results.dir[0].start);
    clear_results(0);
    // Leaves enough for the measurement to begin and append its first packet, but not for two more
    // of the largest size.
    fill_memory_leaving(parameters + BEGIN_RESERVE + 100);
    g_mode.body = PACKET_WORDS - 2;
    measure("TOO BIG");
    keys("ENTER ENTER");
    EXPECT_TRUE(host->shows("RESULT MEMORY FULL")) << host->text_dump();
    EXPECT_TRUE(host->shows("cannot be saved"));
    keys("ESC ESC");
    EXPECT_TRUE(host->shows("MAIN MENU"));
    EXPECT_EQ(used_entries(), 1);  // the cut result is gone, the stored one stays
    expect_directory_sound();
}

// The 200th result is stored although no entry is left to go on with: the
// message says so instead of asking to try again.
TEST_F(Flows, SavingTheLastFreeEntryAndGoingOnSaysTheResultIsStored) {
    // Leaves exactly one entry, which the measurement takes. F2 then saves it and finds no entry
    // for the next result.
    for (int i = 0; i < RESULT_ENTRIES - 1; ++i) make_stored("R" + std::to_string(i));
    measure("LAST");
    keys("F2");
    ASSERT_TRUE(host->shows("SAVE RESULT")) << host->text_dump();
    keys("ENTER");
    EXPECT_TRUE(host->shows("RESULT MEMORY FULL")) << host->text_dump();
    EXPECT_TRUE(host->shows("The result is saved."));
    EXPECT_FALSE(host->shows("try again"));
    keys("ESC ESC");
    EXPECT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
    ASSERT_EQ(used_entries(), RESULT_ENTRIES);
    EXPECT_EQ(stored_name(RESULT_ENTRIES - 1), "LAST");
    EXPECT_EQ(g_results.dir[RESULT_ENTRIES - 1].state, RS_STORED);
    expect_directory_sound();
}

// A page has 14 rows, so 15 results make one full page and a second with a single row.
TEST_F(Flows, TheDirectoryPagesScrollsAndEmpties) {
    for (int i = 1; i <= 15; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "RES%02d", i);
        make_stored(name);
    }
    open_results();
    std::vector<std::string> first;
    for (int i = 1; i <= 14; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "RES%02d", i);
        first.push_back(name);
    }
    EXPECT_EQ(rows(), first);
    EXPECT_EQ(highlighted()->text, "RES01");
    EXPECT_TRUE(host->shows("PgDn"));
    EXPECT_FALSE(host->shows("PgUp"));
    EXPECT_TRUE(host->shows("15/01/2026-10:3")) << host->text_dump();  // the start time column

    // Paging moves by whole pages: the second starts at RES15 and is not filled up with earlier
    // names.
    keys("F6");
    EXPECT_EQ(rows(), std::vector<std::string>{"RES15"});
    EXPECT_EQ(highlighted()->text, "RES15");
    keys("F5");
    EXPECT_EQ(rows(), first);
    // Thirteen steps take the bar from the first row to the fourteenth. One more moves the list
    // instead of the bar, and at the last result DOWN changes nothing.
    for (int i = 0; i < 13; ++i) keys("DOWN");
    EXPECT_EQ(highlighted()->text, "RES14");
    keys("DOWN");  // scrolls by one
    EXPECT_EQ(rows().front(), "RES02");
    EXPECT_EQ(highlighted()->text, "RES15");
    keys("DOWN");
    EXPECT_EQ(highlighted()->text, "RES15");

    keys("F1");
    EXPECT_TRUE(host->shows("results'")) << host->text_dump();
    keys("F5");  // no
    EXPECT_EQ(used_entries(), 15);
    keys("F1 F2");
    EXPECT_EQ(used_entries(), 0);
    EXPECT_TRUE(rows().empty());
    for (const char* softkey : {"EMPTY", "DELETE", "PgUp", "PgDn"}) EXPECT_FALSE(host->shows(softkey)) << softkey;
    keys("ESC");
    EXPECT_TRUE(host->shows("MAIN MENU"));
}

TEST_F(Flows, DeletingOnTheFirstRowOfALaterPageStartsThePageOneEarlier) {
    for (int i = 1; i <= 16; ++i) make_stored("N" + std::to_string(i));
    open_results();
    keys("F6");
    ASSERT_EQ(rows(), (std::vector<std::string>{"N15", "N16"}));
    // The bar is on N15, the first row of page two. With N15 gone the page starts at N14, and N16
    // moves from entry 15 down to 14.
    keys("F3");
    EXPECT_TRUE(host->shows("result'"));
    keys("F2");
    EXPECT_EQ(rows(), (std::vector<std::string>{"N14", "N16"}));
    EXPECT_EQ(used_entries(), 15);
    EXPECT_EQ(stored_name(14), "N16");
    expect_directory_sound();
}

// Random saves, discards, deletes, power-offs during a test and power cycles,
// against a model of what the directory must hold.
TEST_F(Flows, TheDirectoryStaysSoundThroughRandomOperations) {
    struct Stored {
        std::string name;
        int data;
    };
    std::vector<Stored> model;
    // The fixed seed repeats the same steps in each run, so a failing step number can be reached
    // again. Adding or removing a pick() shifts the choices after it.
    std::mt19937 rng(20260301);
    // Gives 0 to n - 1. n must be above zero, which is why the deletion below first checks for an
    // empty model.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };

    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::string name = "R" + std::to_string(step);
        const int extra = pick(3);
        switch (pick(6)) {
        case 0:
        case 1:
            measure(name, extra);
            save_and_leave();
            model.push_back({name, 1 + extra});
            break;
        case 2:
            measure(name, extra);
            // F1 leaves the screen at once; ESC ESC opens the save dialog and drops the result
            // there. The model stays as it was in both cases.
            keys(pick(2) ? "F1" : "ESC ESC");  // discarded in the screen or in the save dialog
            keys("ESC");
            break;
        case 3: {
            measure(name, extra);
            power_off();
            // Repeats until the question is answered by deleting or saving. The third choice
            // switches off again and must find the same interrupted result at the next start.
            for (;;) {
                power_on();
                ASSERT_TRUE(host->shows("INTERRUPTED TEST")) << host->text_dump();
                const int choice = pick(3);
                if (choice == 0) {
                    keys("F1");
                } else if (choice == 1) {
                    keys("F3 ENTER");
                    model.push_back({name, 1 + extra});
                } else {
                    power_off();
                    expect_directory_sound();
                    continue;
                }
                host->advance(3000);
                break;
            }
            break;
        }
        case 4:
            if (model.empty()) break;
            {
                const int k = pick(int(model.size()));
                open_results();
                // The bar starts on the first result, so k steps reach entry k, scrolling the list
                // where needed.
                for (int i = 0; i < k; ++i) keys("DOWN");
                keys("F3 F2 ESC");
                // Erasing keeps the order of the others, just as the directory closes up, so the
                // model and the entries can be compared index by index.
                model.erase(model.begin() + k);
            }
            break;
        default:
            power_off();
            power_on();
            break;
        }
        // Each operation has to end here, because the next one starts by moving the main menu's
        // bar.
        ASSERT_TRUE(host->shows("MAIN MENU")) << host->text_dump();
        expect_directory_sound();
        ASSERT_EQ(used_entries(), int(model.size()));
        for (int i = 0; i < used_entries(); ++i) {
            EXPECT_EQ(g_results.dir[i].state, RS_STORED);
            EXPECT_EQ(stored_name(i), model[size_t(i)].name);
            EXPECT_EQ(data_packets(i), model[size_t(i)].data);
        }
    }
}

// A routine run on the firmware side at power-on, its answer kept.
struct FirmwareRoutine {
    std::unique_ptr<HeadlessHost> host;
    // Stays -1 until the routine has returned, so a test can tell a routine still waiting for a
    // key from one that answered 0.
    int answer = -1;

    explicit FirmwareRoutine(std::function<int()> routine) {
        HeadlessOptions o;
        // The firmware keeps a pointer to this object, so it must not be copied or moved after
        // construction.
        o.firmware = [this, routine] {
            display_start();
            answer = routine();
            // Keeps the last display standing after the routine has returned, until ESC or the
            // power key ends it.
            for (;;) {
                const int key = read_key();
                if (key == KEY_ESC || key == KEY_POWER) break;
            }
        };
        host = std::make_unique<HeadlessHost>(o);
        host->start();
        // The parameters and setups are made ready before the power key starts the routine, which
        // uses both.
        param_load(0);
        setups_power_on_check();
        keys("POWER wait=500");
    }
    void keys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(host->keys(script, &error)) << error;
        host->advance(500);
    }
};

// Three stored setups, an operator's name of today, then the setups browser.
int setups_then_browse(int mode) {
    set_text(OPERATORNAMETXT, "BOB");
    const struct {
        const char* name;
        uint32_t make_time;
        uint32_t meas_mode;
    } setups[] = {{"S-A", 41, RETURNLOSSTXT}, {"S-B", 42, SPECTRUMTXT}, {"S-C", 43, TRANSMITTINGTXT}};
    for (const auto& s : setups) {
        set_text(SETUPNAMETXT, s.name);
        param_set_value(MAKETIMETXT, s.make_time);
        param_set_value(MEASMODETXT, s.meas_mode);
        save_setup(SAVE_SILENT);
    }
    // The current values now differ from those in the three setups, so a test can tell from them
    // whether a setup was taken over or the old values came back.
    set_text(SETUPNAMETXT, "NOW");
    set_text(OPERATORNAMETXT, "ALICE");
    param_set_value(MAKETIMETXT, 45);
    return browse(true, mode, nullptr, nullptr, 0);
}

TEST(SetupDirectory, ListsSetupsAndHandsAPickedOneToTheCaller) {
    FirmwareRoutine f([] { return setups_then_browse(BROWSE_PICK); });
    EXPECT_TRUE(f.host->shows("STORED SETUPS")) << f.host->text_dump();
    for (const char* shown : {"SETUP NAME", "MEAS MODE", "S-A", "S-B", "S-C", "RET LOSS", "SPECTRUM"})
        EXPECT_TRUE(f.host->shows(shown)) << shown;
    EXPECT_FALSE(f.host->shows("DELETE"));  // picking only
    EXPECT_STREQ(text(OPERATORNAMETXT), "ALICE");  // never taken from a setup
    // One step down is S-B, whose make time is 42.
    f.keys("DOWN ENTER");
    EXPECT_EQ(f.answer, BROWSE_PICKED);
    EXPECT_EQ(param_value(MAKETIMETXT), 42u);
    EXPECT_STREQ(text(SETUPNAMETXT), "S-B");
    EXPECT_STREQ(text(OPERATORNAMETXT), "ALICE");
}

TEST(SetupDirectory, PickingASlotAndLeavingPutTheParametersBack) {
    struct Case {
        const char* keys;
        int mode;
        int answer;
    };
    // Picking a slot returns its index along with BROWSE_PICKED: two steps down give slot 2.
    // Leaving with ESC returns 0. In both cases make time 45 and the name NOW must be in force
    // again.
    for (const Case& c : {Case{"DOWN DOWN ENTER", BROWSE_PICK_SLOT, BROWSE_PICKED | 2}, Case{"DOWN ESC", BROWSE_VIEW, 0}}) {
        SCOPED_TRACE(c.keys);
        const int mode = c.mode;
        FirmwareRoutine f([mode] { return setups_then_browse(mode); });
        f.keys(c.keys);
        EXPECT_EQ(f.answer, c.answer);
        EXPECT_EQ(param_value(MAKETIMETXT), 45u);
        EXPECT_STREQ(text(SETUPNAMETXT), "NOW");
        EXPECT_FALSE(scratch_marked());
    }
}

TEST(SetupDirectory, DeletesAndEmpties) {
    FirmwareRoutine f([] { return setups_then_browse(BROWSE_VIEW); });
    // Deletes the second setup, S-B, then F1 empties the rest. Both ask first, and F2 confirms.
    f.keys("DOWN F3");
    EXPECT_TRUE(f.host->shows("setup'")) << f.host->text_dump();
    f.keys("F2");
    EXPECT_EQ(setup_count(), 2);
    EXPECT_FALSE(f.host->shows("S-B"));
    EXPECT_TRUE(f.host->shows("S-C"));
    f.keys("F1");
    EXPECT_TRUE(f.host->shows("setups'"));
    f.keys("F2");
    EXPECT_EQ(setup_count(), 0);
    EXPECT_FALSE(f.host->shows("DELETE"));
    f.keys("ESC");
    EXPECT_EQ(f.answer, 0);
    EXPECT_EQ(param_value(MAKETIMETXT), 45u);
}

TEST(ResultDialogs, TheEmptyDemoTableStillSaysTheResultsAreAvailable) {
    FirmwareRoutine f([] {
        // The table holds nothing but its end mark, so no result is loaded and the routine answers
        // 0 once ESC has closed the message.
        static const DemoResult NONE[] = {{nullptr, 0}};
        load_results_from(NONE, 1);
        return used_entries();
    });
    EXPECT_TRUE(f.host->shows("LOAD DEMO RESULTS")) << f.host->text_dump();
    EXPECT_TRUE(f.host->shows("available"));
    f.keys("ESC");
    EXPECT_EQ(f.answer, 0);
    EXPECT_FALSE(scratch_marked());
}

TEST(ResultDialogs, LeavingAPendingResultAsksFirst) {
    for (const char* answer : {"F2", "F5"}) {
        SCOPED_TRACE(answer);
        FirmwareRoutine f([] {
            // Neither an empty state nor a result just begun is pending, so leave_check() must
            // return 1 without asking. A wrong answer here ends the routine with -1 and no
            // question appears.
            if (leave_check() != 1 || begin_result(0) != 2 || leave_check() != 1) return -1;  // nothing pending yet
            set_result_state(1);
            return leave_check();
        });
        EXPECT_TRUE(f.host->shows("Unsaved")) << f.host->text_dump();
        f.keys(answer);
        // The key's digit picks the expected answer: F2 agrees to leave and gives 1, F5 stays and
        // gives 0.
        EXPECT_EQ(f.answer, answer[1] == '2' ? 1 : 0);
    }
}

}  // namespace
