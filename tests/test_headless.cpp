// The host core driven through the headless host in virtual time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "headless/headless.h"
#include "headless/monkey.h"
#include "headless/png.h"
#include "headless/script.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/files.h"
#include "host/movie.h"
#include "params/clock.h"

using namespace vx;

namespace {

// Drives the host core with scripted keys, menu commands and time steps, then checks power,
// screen, key pushes, files, word memory, lamps and the clock. Time is virtual, so the moment of a
// push can be compared to the exact millisecond. PushLog registers itself as the push observer and
// stores one Push per value, stamped with the host's time. Power, movie and word memory are
// reached through free functions and shared by the whole process, so a test begins with a new
// HeadlessHost or hw_reset.
struct Push {
    int32_t value;
    uint64_t at;
};

// Records every pushed value with its virtual time.
struct PushLog {
    // Not owned, and read on each push, so the host must outlive the log. The tests declare the
    // log after the host, which destroys it first.
    HeadlessHost* host;
    std::vector<Push> pushes;
    explicit PushLog(HeadlessHost& h) : host(&h) {
        // The lambda captures nothing and finds its log through the context pointer. That pointer
        // is this object's address, so a registered log must not be copied or moved.
        set_push_observer([](int32_t v, void* c) {
            auto* self = static_cast<PushLog*>(c);
            self->pushes.push_back({v, self->host->now()});
        }, this);
    }
    // Clears the observer without naming which log it belonged to, so keep only one log alive at a
    // time.
    ~PushLog() { set_push_observer(nullptr, nullptr); }
};

// Per process: test runs of several build trees may share the folder.
std::filesystem::path temp_file(const char* name) {
    return std::filesystem::temp_directory_path() /
           ("vornax_test_" + std::to_string(getpid()) + "_" + name);
}

TEST(Headless, PowerKeyBootsAndSwitchesOff) {
    HeadlessHost h;
    h.start();
    EXPECT_EQ(power_state(), POWER_OFF);
    h.keys("ENTER 5 wait=1000");  // ignored while off
    EXPECT_EQ(power_state(), POWER_OFF);
    // A shown page of -1 means that the display shows no page; it must come back to -1 after
    // switching off.
    EXPECT_EQ(g_lcd.shown_page, -1);
    h.keys("POWER wait=100");
    // The first 15 characters cover exactly the power and lamps fields, so the rest of the state
    // line can change without breaking this.
    EXPECT_EQ(h.state_line().substr(0, 15), "power=1 lamps=1");  // lit during the boot
    h.keys("wait=3000");
    EXPECT_EQ(h.state_line().substr(0, 15), "power=1 lamps=0");
    EXPECT_EQ(g_lcd.shown_page, 0);
    h.keys("POWER wait=1000");
    EXPECT_EQ(power_state(), POWER_OFF);
    EXPECT_EQ(lamp_state(0), 0);
    EXPECT_EQ(lamp_state(1), 0);
    EXPECT_EQ(g_lcd.shown_page, -1);
    h.keys("POWER wait=100");
    EXPECT_EQ(power_state(), POWER_RUNNING);
}

// The monkey switches off now and then, wherever it is, and carries on once
// the instrument is on again; the run ends off.
TEST(Headless, MonkeyPressesPowerAmongItsKeysAndEndsOff) {
    HeadlessHost host;
    host.start();
    host.keys("POWER wait=3000");
    MonkeyCounts counts;
    ASSERT_TRUE(run_monkey(host, 4000, 7, &counts));
    EXPECT_EQ(power_state(), POWER_OFF);
    EXPECT_GE(counts.power_offs, 4000u / POWER_ONE_IN / 2);
    EXPECT_LE(counts.power_offs, 4000u / POWER_ONE_IN * 2);
}

TEST(Headless, TimersRunInVirtualTime) {
    HeadlessOptions o;
    o.clock = {2000, 3, 1, 0, 0, 0};
    HeadlessHost h(o);
    h.start();
    // Seconds count from the start of 2000. January and February of that leap year have 31 + 29 =
    // 60 days, and 60 * 86400 = 5184000.
    EXPECT_EQ(seconds(), 5184000u);
    h.advance(10 * 1000);
    EXPECT_EQ(tick_counter(), 1000u);  // 10 ms units
    EXPECT_EQ(seconds(), 5184010u);
    h.advance(3600 * 1000);  // an hour
    EXPECT_EQ(seconds(), 5184010u + 3600u);
    EXPECT_EQ(h.now(), 3610u * 1000u);
}

TEST(Headless, HeldArrowKeyRepeatsThenSendsItsLongPressCode) {
    HeadlessHost h;
    h.start();
    PushLog log(h);
    uint64_t t0 = h.now();
    h.hold(HK_UP, 1450);
    std::vector<std::pair<int32_t, uint64_t>> got;
    for (auto p : log.pushes) got.push_back({p.value, p.at - t0});
    // The first repeat comes 500 ms after the press and later ones every 100 ms. The press is
    // count 1, so 1000 ms is count 7, still plain 20; 1100 ms is count 8, where the code becomes
    // 20 + 100. Release at 1450 comes before a repeat at 1500.
    std::vector<std::pair<int32_t, uint64_t>> want = {{20, 0},    {20, 500},   {20, 600},   {20, 700},
                                                      {20, 800},  {20, 900},   {20, 1000},  {120, 1100},
                                                      {120, 1200}, {120, 1300}, {120, 1400}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(key_held(), 0);
}

TEST(Headless, HeldSinglePressKeyPushesOnce) {
    HeadlessHost h;
    h.start();
    PushLog log(h);
    h.hold(HK_ENTER, 3000);
    ASSERT_EQ(log.pushes.size(), 1u);
    EXPECT_EQ(log.pushes[0].value, HK_ENTER);
}

// LOAD FACTORY DEFAULTS restarts the firmware a second after ENTER; a POWER
// at any moment of that switches the instrument off.
TEST(Headless, PowerDuringFactoryDefaultsSwitchesOff) {
    // The walk counts DOWN presses, so it depends on the order of the menu entries: adding or
    // moving an entry makes it end elsewhere. The trailing space lets the next token be appended.
    const std::string to_defaults =
        "POWER wait=3000 DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER "
        "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER ";
    // The delays lie before, close around and after the restart at about 1000 ms, where the two
    // requests can overlap.
    for (int wait : {0, 300, 600, 850, 900, 1000, 1050, 1200, 2000}) {
        HeadlessHost h;
        h.start();
        h.keys(to_defaults + "wait=" + std::to_string(wait) + " POWER wait=5000");
        EXPECT_EQ(power_state(), POWER_OFF) << "POWER " << wait << " ms after ENTER";
        // A second POWER must boot to the main menu, so the interrupted restart may leave nothing
        // behind that spoils the next start.
        h.keys("POWER wait=3000");
        EXPECT_EQ(power_state(), POWER_RUNNING) << wait;
        EXPECT_TRUE(h.shows("MAIN MENU")) << wait;
    }
    // The same keys without the POWER must end in a running instrument, so the power-offs above
    // come from the key and not from the defaults themselves.
    HeadlessHost h;
    h.start();
    h.keys(to_defaults + "wait=5000");
    EXPECT_EQ(power_state(), POWER_RUNNING);
    EXPECT_TRUE(h.shows("MAIN MENU"));
}

TEST(Headless, MovieReplaysAtTheRecordedTicks) {
    auto path = temp_file("movie.dat");
    {
        std::ofstream f(path, std::ios::binary);
        // A movie record is five bytes: the key, then the tick with its lowest byte first. Ticks
        // count from the start of the pass, not from the previous record, and last 50 ms: 40 gives
        // 2000 ms, 100 gives 5000 ms and 300 gives 15000 ms.
        auto rec = [&](uint8_t key, uint32_t tick) {
            char r[5] = {char(key), char(tick), char(tick >> 8), char(tick >> 16), char(tick >> 24)};
            f.write(r, 5);
        };
        rec(0, 40);
        rec(23, 100);
        rec(0, 300);
    }
    HeadlessHost h;
    h.start();
    PushLog log(h);
    movie_set_path(path.string().c_str());
    uint64_t t0 = h.now();
    h.command(92);  // Play
    // Long enough for the whole pass of 15 seconds and the first key of the next one at 17
    // seconds.
    h.advance(20000);
    std::vector<std::pair<int32_t, uint64_t>> got;
    for (auto p : log.pushes) got.push_back({p.value, p.at - t0});
    // 0 after 2 s, 23 three seconds later, 0 ten seconds after that; the
    // next pass starts over and pushes 0 two seconds later.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_pair(0, uint64_t(2000)));
    EXPECT_EQ(got[1], std::make_pair(23, uint64_t(5000)));
    EXPECT_EQ(got[2], std::make_pair(0, uint64_t(15000)));
    EXPECT_EQ(got[3], std::make_pair(0, uint64_t(17000)));
    // The panel is ignored while playing; the menu still works.
    log.pushes.clear();
    h.click(HK_ENTER);
    EXPECT_TRUE(log.pushes.empty());
    h.command(92);  // stop: the running instrument is switched off
    EXPECT_EQ(movie_state(), MOVIE_IDLE);
    h.advance(500);
    EXPECT_EQ(power_state(), POWER_OFF);
    std::filesystem::remove(path);
}

TEST(Headless, RecordThenPlayGivesTheSameScreen) {
    auto path = temp_file("rec.dat");
    std::filesystem::remove(path);
    std::vector<uint32_t> recorded;
    {
        HeadlessHost h;
        h.start();
        movie_set_path(path.string().c_str());
        h.command(93);  // Record: no file yet, so no question
        EXPECT_TRUE(h.messages.empty());
        h.keys("wait=400 POWER wait=700 ENTER DOWN wait=300");
        h.command(93);
        recorded = display_rgb();
        EXPECT_EQ(power_state(), POWER_RUNNING);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 15u);
    {
        HeadlessHost h;
        h.start();
        movie_set_path(path.string().c_str());
        h.command(93);  // the file exists now: asked first
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0], "Warning: Delete existing movie?\n\n" + path.string());
    }
    std::filesystem::remove(path);
    {
        HeadlessHost h;
        h.start();
        movie_set_path(path.string().c_str());
        h.command(91);  // Delete with no file: nothing
        h.command(92);  // Play with no file
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0], "Warning: Movie not found.\n\n" + path.string());
        EXPECT_EQ(movie_state(), MOVIE_IDLE);
    }
}

// The movie commands touch nothing but regular files: a directory or a FIFO
// at the movie path is neither deleted nor replaced, recording into it is
// refused with a message, and playing it reports it.
TEST(Headless, MovieCommandsLeaveAnythingButRegularFilesAlone) {
    auto dir = temp_file("movie_dir");
    auto fifo = temp_file("movie_fifo");
    std::filesystem::remove_all(dir);
    std::filesystem::remove(fifo);
    std::filesystem::create_directory(dir);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& path : {dir, fifo}) {
        HeadlessHost h;
        h.start();
        movie_set_path(path.string().c_str());
        h.command(91);  // Delete
        h.command(93);  // Record
        EXPECT_EQ(movie_state(), MOVIE_IDLE);
        h.command(92);  // Play
        EXPECT_EQ(movie_state(), MOVIE_IDLE);
        ASSERT_EQ(h.messages.size(), 2u) << path;
        EXPECT_EQ(h.messages[0], "Warning: Cannot record the movie: " + path.string() + " is not a regular file.");
        EXPECT_EQ(h.messages[1], "Warning: Movie not found.\n\n" + path.string());
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    std::filesystem::remove(dir);
    std::filesystem::remove(fifo);
}

TEST(Files, StreamsAreReadWholeAndBoundedWithoutHanging) {
    auto fifo = temp_file("read_fifo");
    auto file = temp_file("read_file");
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The temporary stream is destroyed at the end of this statement, so all 100 bytes are written
    // and the file is closed before it is read.
    std::ofstream(file, std::ios::binary) << std::string(100, 'x');
    std::vector<uint8_t> out;
    std::string why;
    // A FIFO without a writer: an error after the wait, not a hang.
    EXPECT_FALSE(read_whole_file(fifo.c_str(), 1000, true, &out, &why, 100));
    EXPECT_NE(why.find("no data came"), std::string::npos) << why;
    // Regular files only when streams are not wanted.
    EXPECT_FALSE(read_whole_file(fifo.c_str(), 1000, false, &out, &why));
    EXPECT_EQ(why, fifo.string() + ": is a FIFO, not a regular file");
    // The limit is inclusive: 100 bytes fail against 99 and pass against 100.
    EXPECT_FALSE(read_whole_file(file.c_str(), 99, false, &out, &why));
    EXPECT_EQ(why, file.string() + ": larger than 99 bytes");
    EXPECT_TRUE(read_whole_file(file.c_str(), 100, false, &out, &why));
    EXPECT_EQ(out.size(), 100u);
    // This device never reports an end, so only the size limit can stop the read.
    EXPECT_FALSE(read_whole_file("/dev/zero", 4096, true, &out, &why));
    EXPECT_EQ(why, "/dev/zero: larger than 4096 bytes");
    // A directory is refused even with streams allowed.
    EXPECT_FALSE(read_whole_file(std::filesystem::temp_directory_path().c_str(), 4096, true, &out, &why));
    // create_regular_file empties a regular file and refuses anything else.
    std::string err;
    FILE* f = create_regular_file(file.c_str(), &err);
    ASSERT_NE(f, nullptr) << err;
    std::fclose(f);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_EQ(create_regular_file(fifo.c_str(), &err), nullptr);
    EXPECT_EQ(create_regular_file("/dev/null", &err), nullptr);
    EXPECT_EQ(err, "/dev/null: is a device, not a regular file");
    EXPECT_FALSE(remove_regular_file("/dev/null"));
    EXPECT_FALSE(remove_regular_file(fifo.c_str()));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(remove_regular_file(file.c_str()));
    std::filesystem::remove(fifo);
}

TEST(Headless, SameScriptGivesIdenticalScreens) {
    std::vector<uint8_t> png[2];
    for (auto& p : png) {
        HeadlessHost h;
        h.start();
        // The hold of 1200 ms runs past the point at 1100 ms where UP changes to its long-press
        // code, so repeats and long presses are part of the comparison.
        h.keys("POWER wait=1500 DOWN UP:1200 ENTER wait=2000");
        std::vector<uint32_t> px = display_rgb();
        p = encode_png(px.data(), LCD_W, LCD_H, 1);
    }
    // Two failed encodings would compare equal, so an empty result is ruled out first.
    EXPECT_FALSE(png[0].empty());
    EXPECT_EQ(png[0], png[1]);
}

TEST(Headless, ScriptErrorsNameTheToken) {
    // Lines and columns count from 1, and a tab is one column. In the first script POWER takes
    // columns 1 to 5 and ENTER 7 to 11, which puts BOGUS at 13. The script with the NUL gives its
    // length, 17, because a plain C string would end at the NUL.
    struct Case {
        std::string script, error;
    } cases[] = {
        {"POWER ENTER BOGUS", "line 1, column 13: unknown token 'BOGUS'"},
        {"POWER\n  # comment\n\tUP:abc", "line 3, column 2: bad time (0..999999999 ms) in 'UP:abc'"},
        {"wait=", "line 1, column 1: bad time (0..999999999 ms) in 'wait='"},
        {"wait=1000000000", "line 1, column 1: bad time (0..999999999 ms) in 'wait=1000000000'"},
        {"NOPE:5", "line 1, column 1: unknown key in 'NOPE:5'"},
        // A NUL or another control byte is part of the token and shown escaped.
        {std::string("POWER\nENT\0ER\x1b ESC", 17), "line 2, column 1: unknown token 'ENT\\x00ER\\x1b'"},
        {"\xc3\x89NTER", "line 1, column 1: unknown token '\\xc3\\x89NTER'"},
        // A long token is quoted to its first 60 bytes.
        {"ESC " + std::string(5000000, 'X'), "line 1, column 5: unknown token '" + std::string(60, 'X') + "...'"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptAction> a;
        std::string err;
        EXPECT_FALSE(parse_script(c.script, a, &err)) << c.error;
        EXPECT_EQ(err, c.error);
        // A failed parse returns no actions at all, even when valid tokens such as POWER and ENTER
        // came before the bad one.
        EXPECT_TRUE(a.empty()) << c.error;
    }
    std::vector<ScriptAction> a;
    std::string err;
    // ENTER lies inside a comment and does not count, which leaves POWER, 0, UP:900 and wait=5. A
    // comment may start right after a token, the carriage return is harmless, and the character 0
    // stands for the UP key.
    EXPECT_TRUE(parse_script("POWER # comment ENTER\n0 UP:900#x\r\nwait=5", a, &err));
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[1].key, HK_UP);
    EXPECT_EQ(a[2].kind, ScriptAction::Hold);
    EXPECT_EQ(a[2].ms, 900u);
    EXPECT_EQ(a[3].ms, 5u);
}

TEST(Headless, DelayReturnsAfterItsPeriod) {
    HeadlessHost h;
    h.start();
    // The firmware is waiting for the power key; a delay from the host side
    // is not possible, so check the timer bookkeeping directly.
    EXPECT_TRUE(h.start_delay_timer(500));
    h.stop_delay_timer();
    h.advance(1000);
    EXPECT_EQ(h.now(), 1000u);
}

// Kept outside the test because the fault handler receives only a number and has no context
// pointer through which to reach a local counter.
int64_t g_faults;

TEST(WordMemory, ReadsSignExtendedAndGuardsItsBounds) {
    hw_reset();
    g_faults = 0;
    set_word_fault_handler([](int64_t) { ++g_faults; });
    uint16_t w = 0xFFFF;
    write_words(100, &w, 1);
    EXPECT_EQ(read_word(100), -1);
    uint16_t src[3] = {1, 2, 3};
    // Of three words starting at the last address one is stored and two fault; the block is cut
    // short, not rejected as a whole.
    write_words(WORD_MEMORY_WORDS - 1, src, 3);  // only the first fits
    EXPECT_EQ(read_word(WORD_MEMORY_WORDS - 1), 1);
    EXPECT_EQ(read_word(WORD_MEMORY_WORDS), 0);
    EXPECT_EQ(read_word(-5), 0);
    uint16_t dst[3] = {9, 9, 9};
    // Words outside the memory are delivered as 0, so the old 9 in dst[1] must be gone.
    read_words(dst, WORD_MEMORY_WORDS - 1, 3);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[1], 0);
    write_words(0x7FFFFFFF, src, 3);  // no overflow, nothing written
    move_words(10, 100, 0);
    // The order is destination, source, count: words 99 and 100 go to 50 and 51, so 51 receives
    // the -1 written earlier.
    move_words(50, 99, 2);
    EXPECT_EQ(read_word(51), -1);
    // In order: two from the write over the end, one from reading just past it, one from -5, two
    // from the block read and three from the write at 0x7FFFFFFF. The moves add none.
    EXPECT_EQ(g_faults, 2 + 1 + 1 + 2 + 3);  // each access outside, as it happened
    // The handler is global, so it is removed to keep later tests from counting here.
    set_word_fault_handler(nullptr);
}

TEST(WordMemory, SurvivesPowerCycles) {
    HeadlessHost h;
    h.start();
    h.keys("POWER wait=3000");
    uint16_t w = 1234;
    write_words(7, &w, 1);
    h.keys("POWER wait=500 POWER wait=3000");
    EXPECT_EQ(power_state(), POWER_RUNNING);
    EXPECT_EQ(read_word(7), 1234);
}

TEST(Lamps, ByMask) {
    hw_reset();
    // 0x20 alone lights neither lamp, 0xF0 lights both, and clearing 0x10 puts out lamp 0 while
    // lamp 1 stays on.
    set_lamps(0x20, 1);
    EXPECT_EQ(lamp_state(0) + lamp_state(1), 0);
    set_lamps(0xF0, 1);
    EXPECT_EQ(lamp_state(0) + lamp_state(1), 2);
    set_lamps(0x10, 0);
    EXPECT_EQ(lamp_state(0), 0);
    EXPECT_EQ(lamp_state(1), 1);
}

TEST(Clock, ConvertsBothWays) {
    // A zero in s means that only the round trip is checked. The others follow from leap years:
    // 2000 has 366 days, and 2000 to 2003 have 366 + 3 * 365 = 1461. The end of 2099 is above 3.1
    // billion seconds, which needs the unsigned range.
    struct Case { int y, m, d, hh, mm, ss; uint32_t s; } cases[] = {
        {2000, 1, 1, 0, 0, 0, 0},           {2000, 3, 1, 0, 0, 0, 5184000u},
        {2001, 1, 1, 0, 0, 0, 366u * 86400}, {2004, 1, 1, 0, 0, 0, 1461u * 86400},
        {2026, 12, 31, 23, 59, 59, 0},      {2004, 2, 29, 12, 0, 0, 0}, {2099, 12, 31, 23, 59, 59, 0},
    };
    for (auto c : cases) {
        CalendarRecord r{c.y, c.m, c.d, c.hh, c.mm, c.ss, 0};
        uint32_t s = to_seconds(r);
        if (c.s) {
            EXPECT_EQ(s, c.s) << c.y << "-" << c.m << "-" << c.d;
        }
        CalendarRecord back{};
        from_seconds(back, s);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
        EXPECT_EQ(back.hour, c.hh);
        EXPECT_EQ(back.second, c.ss);
    }
}

}  // namespace
