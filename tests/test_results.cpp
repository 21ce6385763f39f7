// The result memory called directly: layout, directory, packets, free words,
// deleting, the power-on check and loading built-in results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/hw.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/memory.h"
#include "results/memory_use.h"
#include "test_results_check.h"
#include "service/identity.h"

using namespace vx;

namespace {

constexpr uint16_t DATA_TYPE = 0x30;

// Word 0 is the length of the whole packet including the two header words, word 1 the type:
// data_packet(3, 1) gives {5, 0x30, 1, 1, 1}.
std::vector<uint16_t> data_packet(int body, uint16_t fill, uint16_t type = DATA_TYPE) {
    std::vector<uint16_t> p(size_t(body) + 2, fill);
    p[0] = uint16_t(body + 2);
    p[1] = type;
    return p;
}

// The end is exclusive, as in the directory entries, so an entry's start and end can be passed as
// they are.
std::vector<uint16_t> words(int32_t start, int32_t end) {
    std::vector<uint16_t> w(size_t(end - start));
    read_words(w.data(), start, end - start);
    return w;
}

// Points into the parameter's own record, so writing through it changes the current parameter.
char* text(uint32_t id) { return static_cast<char*>(param_record(id)->data); }

// Every test starts from reset hardware and program state and ends with the directory check in
// TearDown. A test that edits g_results by hand must therefore leave a directory that still meets
// those invariants.
struct ResultMemoryTest : ::testing::Test {
    void SetUp() override {
        hw_reset();
        params_program_reset();
        results_program_reset();
        identity_program_reset();
        set_identity();
        ASSERT_EQ(param_load(0), 1);
        setups_power_on_check();
    }
    void TearDown() override { expect_directory_sound(); }

    // A stored result named name with one data packet of body words.
    void stored(const char* name, int body = 10) {
        // The name must be set before begin_result, which records the current parameters in the
        // entry. The buffer size of 16 cuts longer names to 15 characters and the terminating
        // zero.
        std::snprintf(text(RESULTNAMETXT), 16, "%s", name);
        ASSERT_EQ(begin_result(0), 2);
        // The body is filled with its own length, so results of different sizes also differ in
        // content.
        ASSERT_EQ(append_packet(data_packet(body, uint16_t(body)).data()), 1);
        set_current_stored();
    }
};

TEST_F(ResultMemoryTest, BeginResultRecordsTheCurrentParameters) {
    // The clock is set to a value that the start time must take over, while the duration of 77 set
    // below must come out as 0.
    set_seconds(86400 * 366 + 3600);
    param_set_value(TDRRANGETXT, M640TXT);
    param_set_value(MEASDURATIONTXT, 77);
    ASSERT_EQ(begin_result(0), 2);
    const ResultEntry& e = g_results.dir[0];
    EXPECT_EQ(e.state, RS_WORKING);
    EXPECT_EQ(e.start, uint32_t(RESULT_BASE));
    EXPECT_EQ(g_results.current, 0);
    EXPECT_EQ(data_start(), int32_t(e.end));  // nothing but parameters yet
    EXPECT_EQ(param_value(MEASSTARTTIMETXT), 86400u * 366 + 3600);
    EXPECT_EQ(param_value(MEASDURATIONTXT), 0u);
    EXPECT_STREQ(text(DEVSERNUMTXT), g_identity.serial);
    EXPECT_STREQ(text(DEVSWVERTXT), SOFTWARE_VERSION);

    // Several parameter packets, none longer than the work buffer.
    int packets = 0;
    // The walk must land exactly on e.end through the packets' own lengths; the buffer inside has
    // room for one longest packet.
    for (int32_t p = int32_t(e.start); p < int32_t(e.end); p = next_packet_address(p), ++packets) {
        uint16_t buffer[PACKET_WORDS];
        EXPECT_LE(read_packet(buffer, p), PACKET_WORDS);
        EXPECT_EQ(packet_type(buffer), PACKET_PARAMS);
    }
    EXPECT_GT(packets, 1);

    // Until now data_start equalled the end of the entry. After the append the end moves on, but
    // data_start must stay where the parameter packets stopped.
    const int32_t data_at = int32_t(e.end);
    ASSERT_EQ(append_packet(data_packet(5, 9).data()), 1);
    EXPECT_EQ(data_start(), data_at);

    // Both values are changed first, so that the checks below can only succeed if
    // apply_entry_parameters reads them back from the entry.
    param_set_value(TDRRANGETXT, M3200TXT);
    param_set_value(MEASSTARTTIMETXT, 5);
    apply_entry_parameters(0);
    EXPECT_EQ(param_value(TDRRANGETXT), M640TXT);
    EXPECT_EQ(param_value(MEASSTARTTIMETXT), 86400u * 366 + 3600);
}

TEST_F(ResultMemoryTest, FreeWordsInTheThreeCases) {
    // With no entries, everything from RESULT_BASE to the end of the memory is free.
    const int32_t all = g_results.size - RESULT_BASE;
    EXPECT_EQ(free_words(), all);
    EXPECT_EQ(free_percent(), 100);

    stored("ONE");
    EXPECT_EQ(free_words(), g_results.size - int32_t(g_results.dir[0].end));

    // Starts at 1 because "ONE" already holds entry 0; the small bodies let the directory run out
    // before the words do.
    for (int i = 1; i < RESULT_ENTRIES; ++i) stored("MANY", 2);
    ASSERT_EQ(used_entries(), RESULT_ENTRIES);
    EXPECT_EQ(free_words(), 0);  // a full directory leaves no room, whatever the words
    EXPECT_EQ(free_percent(), 0);
    EXPECT_EQ(result_memory_percent(), 100);

    // A working entry can still grow, so the words behind it count again even though no further
    // entry could begin.
    g_results.dir[RESULT_ENTRIES - 1].state = RS_WORKING;  // the last one not yet stored
    EXPECT_EQ(free_words(), g_results.size - int32_t(g_results.dir[RESULT_ENTRIES - 1].end));
    g_results.dir[RESULT_ENTRIES - 1].state = RS_STORED;
}

TEST_F(ResultMemoryTest, PacketsAreFramedAndStayInsideTheCurrentEntry) {
    stored("A");
    // The second entry becomes the current one, so there is a neighbour in front of it to protect.
    ASSERT_EQ(begin_result(0), 2);
    const ResultEntry& e = g_results.dir[1];
    const uint32_t end = e.end;
    // Malformed lengths are refused and write nothing.
    for (int length : {0, 1, 513, 0xFFFF}) {
        std::vector<uint16_t> p(600, 7);
        p[0] = uint16_t(length);
        p[1] = DATA_TYPE;
        EXPECT_EQ(append_packet(p.data()), 0) << length;
        EXPECT_EQ(e.end, end);
    }
    ASSERT_EQ(append_packet(data_packet(510, 3).data()), 1);  // 512 words, the longest
    const int32_t at = int32_t(end);

    // Overwriting: same length only, and only inside the current entry.
    EXPECT_EQ(overwrite_packet(at, data_packet(509, 4).data()), 0);
    EXPECT_EQ(overwrite_packet(at, data_packet(510, 5).data()), 1);
    // Word 2 is the first body word. A 4 here would mean that the refused packet of 511 words had
    // been written after all.
    EXPECT_EQ(read_word(at + 2), 5);
    // The first address lies in entry 0, outside the current entry; the next one is the current
    // entry's end, which is exclusive and so also outside.
    EXPECT_EQ(overwrite_packet(int32_t(g_results.dir[0].start), data_packet(8, 1).data()), 0);
    EXPECT_EQ(overwrite_packet(int32_t(e.end), data_packet(8, 1).data()), 0);

    // A stored entry that is not the last cannot grow into its neighbour.
    const std::vector<uint16_t> second = words(int32_t(e.start), int32_t(e.end));
    g_results.current = 0;
    EXPECT_EQ(append_packet(data_packet(4, 1).data()), 0);
    EXPECT_EQ(words(int32_t(e.start), int32_t(e.end)), second);

    // The end moves back only to a packet boundary.
    g_results.current = 1;
    set_current_end(at + 1);
    // at + 1 lies inside the packet that begins at at, so the end stays behind that packet's 512
    // words. The address at itself is a boundary, and moving there drops the packet.
    EXPECT_EQ(current_end(), at + 512);
    set_current_end(at);
    EXPECT_EQ(current_end(), at);
}

TEST_F(ResultMemoryTest, ReadPacketNeverFillsMoreThanTheBuffer) {
    // Written straight into the memory, because append_packet would refuse this length.
    const uint16_t bad[] = {0xFFFF, DATA_TYPE};
    write_words(RESULT_BASE, bad, 2);
    uint16_t buffer[PACKET_WORDS + 8];
    // The eight words behind the packet room are filled with a pattern, so that a copy running one
    // word too far shows up at index PACKET_WORDS.
    std::fill(std::begin(buffer), std::end(buffer), 0xABCD);
    EXPECT_EQ(read_packet(buffer, RESULT_BASE), PACKET_WORDS);
    EXPECT_EQ(buffer[PACKET_WORDS], 0xABCD);
}

TEST_F(ResultMemoryTest, AFullMemoryRefusesTheAppendThatWouldReachItsEnd) {
    ASSERT_EQ(begin_result(0), 2);
    const std::vector<uint16_t> big = data_packet(510, 0x5A5A);
    // Appends 512-word packets until one is refused. The end must then lie before the end of the
    // memory, yet so close that another 512 words would reach or pass it.
    while (append_packet(big.data())) {
    }
    const ResultEntry& e = g_results.dir[0];
    EXPECT_LT(int32_t(e.end), g_results.size);
    EXPECT_GE(int32_t(e.end) + 512, g_results.size);
    // Packets that still fit go in up to one word before the end.
    const int32_t rest = g_results.size - int32_t(e.end);
    // The smallest packet has two words and one word has to stay free, so with fewer than three
    // left the second append below could not be built.
    ASSERT_GE(rest, 3);
    EXPECT_EQ(append_packet(data_packet(rest - 2, 1).data()), 0);  // would reach the end
    // With 100 words left, a body of 98 makes a packet of 100 words and is refused, while a body
    // of 97 makes 99 words and leaves the one free word expected next.
    EXPECT_EQ(append_packet(data_packet(rest - 3, 1).data()), 1);
    EXPECT_EQ(free_words(), 1);
    set_current_stored();
    EXPECT_EQ(read_word(g_results.size - 1), 0);  // never written
}

TEST_F(ResultMemoryTest, DeletingTheMiddleResultMovesTheNextDown) {
    stored("A", 4);
    stored("B", 40);
    stored("C", 7);
    // Copies, not references: the delete changes these directory slots, and the old positions are
    // needed for the checks.
    const ResultEntry b = g_results.dir[1];
    const ResultEntry c = g_results.dir[2];
    const std::vector<uint16_t> third = words(int32_t(c.start), int32_t(c.end));

    g_results.current = 1;
    EXPECT_EQ(delete_current(0), 1);
    EXPECT_EQ(used_entries(), 2);
    EXPECT_EQ(g_results.dir[1].start, b.start);
    // The third result keeps its length and takes over the second one's start, so no gap is left
    // in between.
    EXPECT_EQ(g_results.dir[1].end, b.start + (c.end - c.start));
    EXPECT_EQ(words(int32_t(g_results.dir[1].start), int32_t(g_results.dir[1].end)), third);
    // Deleting leaves no entry current, so a caller has to choose one again before the next
    // delete.
    EXPECT_EQ(g_results.current, -1);
    EXPECT_EQ(delete_current(0), 0);  // no current entry

    g_results.current = 1;  // the last one simply becomes free
    EXPECT_EQ(delete_current(0), 1);
    EXPECT_EQ(used_entries(), 1);
    EXPECT_EQ(clear_results(0), 1);
    EXPECT_EQ(used_entries(), 0);
    EXPECT_EQ(free_words(), g_results.size - RESULT_BASE);
}

TEST_F(ResultMemoryTest, KeepAndContinueCopiesTheResultIntoANewWorkingEntry) {
    stored("A");
    const ResultEntry a = g_results.dir[0];
    EXPECT_EQ(keep_and_continue(), 1);
    ASSERT_EQ(used_entries(), 2);
    const ResultEntry& n = g_results.dir[1];
    EXPECT_EQ(n.state, RS_WORKING);
    EXPECT_EQ(g_results.current, 1);
    EXPECT_EQ(n.start, a.end);
    EXPECT_EQ(n.end - n.start, a.end - a.start);
    // The whole entry is compared word for word, parameter packets included.
    EXPECT_EQ(words(int32_t(n.start), int32_t(n.end)), words(int32_t(a.start), int32_t(a.end)));
    EXPECT_EQ(g_results.dir[0].state, RS_STORED);
}

// A directory written by hand, then checked as at power-on.
struct PowerOnCheck : ResultMemoryTest {
    void write_entry(int i, uint16_t state, uint32_t start, std::vector<int> lengths) {
        uint32_t p = start;
        for (int length : lengths) {
            // The words are stored directly, so the length word may be one that append_packet
            // refuses. At least the two header words are written, and p advances by what was
            // written: a length of 1 still takes two words, and lengths 30 and 12 make an entry of
            // 42.
            std::vector<uint16_t> packet(size_t(length < 2 ? 2 : length), 1);
            packet[0] = uint16_t(length);
            packet[1] = DATA_TYPE;
            write_words(int32_t(p), packet.data(), int32_t(packet.size()));
            p += uint32_t(packet.size());
        }
        g_results.dir[i] = ResultEntry{state, 0, start, p};
    }
};

// Each case puts a second entry, altered in one respect, between two good ones. The cut removes
// everything from the bad entry on, so only one is kept. The check answers 1 although two entries
// go: lost tells that something was cut, not how many.
TEST_F(PowerOnCheck, CutsTheDirectoryAtItsFirstBadEntry) {
    struct Case {
        const char* what;
        uint16_t second_state;
        int32_t second_shift;     // start of the second entry against the first one's end
        int second_length;        // length word of its packet
        int kept;
        int lost;
    };
    const Case cases[] = {
        {"sound", RS_STORED, 0, 20, 3, 0},
        {"start after a gap", RS_STORED, 4, 20, 1, 1},
        {"start inside the first", RS_STORED, -2, 20, 1, 1},
        {"packet of length 1", RS_STORED, 0, 1, 1, 1},
        {"packet of length 513", RS_STORED, 0, 513, 1, 1},
        {"working entry", RS_WORKING, 0, 20, 1, 1},  // the third, stored, is lost with it
        {"free entry", RS_FREE, 0, 20, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_results(0);
        write_entry(0, RS_STORED, RESULT_BASE, {30, 12});
        // A shift of 4 leaves four unused words behind the first entry; -2 starts the second on
        // the last two words of the first, which are body words, so the first one's framing stays
        // intact.
        const uint32_t second = uint32_t(int32_t(g_results.dir[0].end) + c.second_shift);
        write_entry(1, c.second_state, second, {c.second_length});
        // Gives the entry a plausible end 40 words on, also where the third entry starts, so that
        // its length word is what the check has to catch.
        if (c.second_length > 512 || c.second_length < 2) g_results.dir[1].end = second + 40;
        write_entry(2, RS_STORED, g_results.dir[1].end, {8});
        EXPECT_EQ(results_power_on_check(), c.lost);
        EXPECT_EQ(used_entries(), c.kept);
        expect_directory_sound();
    }
}

TEST_F(PowerOnCheck, AnEndBeyondTheMemoryIsCutAndAnEarlierInterruptedEntryBecomesStored) {
    write_entry(0, RS_INTERRUPTED, RESULT_BASE, {10});
    write_entry(1, RS_STORED, g_results.dir[0].end, {10});
    // Only the directory slot is filled in, since the entry would end two words behind the memory.
    g_results.dir[2] = ResultEntry{RS_STORED, 0, g_results.dir[1].end, uint32_t(g_results.size) + 2};
    EXPECT_EQ(results_power_on_check(), 1);
    EXPECT_EQ(used_entries(), 2);
    // Only the last entry may be interrupted. Entry 1 still follows this one after the cut, so it
    // has to become stored.
    EXPECT_EQ(g_results.dir[0].state, RS_STORED);
}

TEST_F(PowerOnCheck, TheSizeProbeIsNotFooledByAResultHoldingItsMarker) {
    const uint16_t marker = 0x1234;
    // A result may hold any value in this word of the upper half. The check must still find the
    // full size and leave the word as it was.
    write_words(SIZE_PROBE_WORD + MEMORY_HALF_SIZE, &marker, 1);
    results_power_on_check();
    EXPECT_EQ(g_results.size, MEMORY_FULL_SIZE);
    EXPECT_EQ(read_word(SIZE_PROBE_WORD + MEMORY_HALF_SIZE), 0x1234);
}

TEST_F(ResultMemoryTest, BuiltInResultsAreCopiedPacketByPacket) {
    // Set beforehand to see that loading the built-in results leaves the user's own parameters as
    // they were.
    std::snprintf(text(OPERATORNAMETXT), 16, "%s", "BOB");
    param_set_value(TDRRANGETXT, M640TXT);
    // The packets take 5, 4, 6 and 22 words, 37 in all. With a length of 27 the first three end at
    // word 15 and the fourth would end at 37, past the limit.
    std::vector<uint16_t> demo;
    for (const auto& p : {data_packet(3, 1), data_packet(2, 9, PACKET_DEMO_ONLY), data_packet(4, 2),
                          data_packet(20, 3)}) {
        demo.insert(demo.end(), p.begin(), p.end());
    }
    const int32_t length = int32_t(demo.size()) - 10;  // the last packet crosses the demo's length
    // The second row offers the same words but a length of 5, enough for the first packet alone.
    // The row with the null pointer ends the table.
    const DemoResult table[] = {{demo.data(), length}, {demo.data(), 5}, {nullptr, 0}};
    load_results_from(table, 0);

    ASSERT_EQ(used_entries(), 2);
    const ResultEntry& e = g_results.dir[0];
    EXPECT_EQ(e.state, RS_STORED);
    EXPECT_EQ(e.end - e.start, 5u + 6u);  // the "y" packet and the cut one are left out
    EXPECT_EQ(read_word(int32_t(e.start) + 2), 1);
    // The second packet kept begins five words in, right behind the first. Its body word 2 rather
    // than 9 shows that the demo-only packet was skipped without leaving a hole.
    EXPECT_EQ(read_word(int32_t(e.start) + 5 + 2), 2);
    EXPECT_EQ(g_results.dir[1].end - g_results.dir[1].start, 5u);  // only the first packet fits its 5 words
    // The parameters come back from the scratch copy.
    EXPECT_STREQ(text(OPERATORNAMETXT), "BOB");
    EXPECT_EQ(param_value(TDRRANGETXT), M640TXT);
    EXPECT_FALSE(scratch_marked());
}

}  // namespace
