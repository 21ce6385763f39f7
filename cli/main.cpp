// vornax-cli: the headless runner. Boots nothing by itself: the script's
// POWER does, as on the panel.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "headless/png.h"
#include "headless/script.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/movie.h"
#include "display/draw.h"
#include "display/picture.h"
#include "params/editors.h"
#include "text/text_listing.h"

using namespace vx;

static const char* const USAGE =
    "usage: vornax-cli [options]\n"
    "  -k, --keys SCRIPT    run a key script; may be repeated, runs in order\n"
    "  -f, --script FILE    read the script from FILE (\"-\" = standard input); \"#\" starts a comment\n"
    "  -m, --movie FILE     play FILE as a movie from the start of the run, one pass\n"
    "  -r, --record FILE    record every pushed key into FILE as a movie\n"
    "  -l, --locale LANG    the computer's user locale at program start: en (default), de, ru, it, or xx\n"
    "  -c, --clock \"YYYY-MM-DD HH:MM:SS\"   the computer's local time at program start\n"
    "  -s, --screenshot FILE   write the display at the end as a PNG; --scale N (1..8, default 1)\n"
    "      --picture ID     show picture ID (or splash, banner) at (0, 0) on a clear screen\n"
    "                       before the script runs, even while the instrument is off\n"
    "  -t, --text           print the visible texts at the end: Y<TAB>X<TAB>FLAGS<TAB>TEXT\n"
    "      --state          print \"power=P lamps=M,R ticks=T seconds=S\" at the end\n"
    "      --params         print every parameter at the end: NAME<TAB>STATE<TAB>VALUE (state 0 hidden,\n"
    "                       1 placeholder, 2 read-only, 3 editable; the value as shown, without unit)\n"
    "      --settle MS      virtual time after the last token before output (default 1000)\n"
    "      --monkey N --seed S   press N random keys after the script, then POWER; exit 1 when\n"
    "                       the firmware is not off within 10 s\n"
    "      --list-texts LANG   print every text (ID<TAB>NAME<TAB>TEXT, UTF-8) in en, ru, de or it\n"
    "  -h, --help; --version\n"
    "Tokens: POWER F1 F2 F3 F4 F5 F6 LIGHT PRINT HELP 1 2 3 4 5 6 7 8 9 SMOOTH UP 0 MARKER LEFT\n"
    "        ENTER RIGHT ESC DOWN START (click, then 150 ms); KEY:MS (hold); wait=MS\n";

static int usage_error(const std::string& msg) {
    std::fprintf(stderr, "vornax-cli: %s\n", msg.c_str());
    std::fprintf(stderr, "Try 'vornax-cli --help'.\n");
    return 2;
}

static bool parse_uint(const char* s, long long lo, long long hi, long long* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 10);
    if (*end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

static bool parse_clock(const char* s, LocalTime* t) {
    int n = 0;
    char tail = 0;
    if (std::sscanf(s, "%4d-%2d-%2d %2d:%2d:%2d%n%c", &t->year, &t->month, &t->day, &t->hour, &t->minute,
                    &t->second, &n, &tail) != 6)
        return false;
    return t->year >= 2000 && t->year <= 2099 && t->month >= 1 && t->month <= 12 && t->day >= 1 && t->day <= 31 &&
           t->hour >= 0 && t->hour < 24 && t->minute >= 0 && t->minute < 60 && t->second >= 0 && t->second < 60;
}

static LocalTime real_local_time() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    LocalTime t{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    if (t.year < 2000) t = {2000, 1, 1, 0, 0, 0};
    if (t.year > 2099) t = {2099, 12, 31, 23, 59, 59};
    return t;
}

static bool read_file(const std::string& path, std::string* out) {
    if (path == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        *out = ss.str();
        return true;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    *out = ss.str();
    return true;
}

// Small deterministic generator for the monkey.
struct Rng {
    uint64_t s;
    uint32_t next() {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
};

// One line per record of the parameter table, as the value printer shows it.
static void print_parameters() {
    for (int i = 0; i < PARAM_COUNT && g_pmem.table[i].id != 0; ++i) {
        const ParamRecord& r = g_pmem.table[i];
        const char* name = text_name(TextId(r.id));
        char value[TEXT_BUFFER];
        format_value(i, value, sizeof value);
        std::printf("%s\t%d\t%s\n", name && *name ? name : "?", param_access(r), value);
    }
}

int main(int argc, char** argv) {
    HeadlessOptions options;
    options.clock = real_local_time();
    std::vector<ScriptAction> actions;
    std::string movie, record, screenshot;
    long long scale = 1, settle = 1000, monkey = 0, seed = 1;
    bool want_text = false, want_state = false, want_params = false;
    const uint8_t* picture = nullptr;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char** out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "-h" || a == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (a == "--list-texts") {
            int slot = value(&v) ? language_slot_of_code(v) : -1;
            if (slot < 0) return usage_error("--list-texts takes en, ru, de or it");
            std::fputs(text_listing(slot).c_str(), stdout);
            return 0;
        } else if (a == "--version") {
            std::puts("vornax-cli 3.22");
            return 0;
        } else if (a == "-k" || a == "--keys") {
            if (!value(&v)) return usage_error(a + " needs a script");
            std::string err;
            if (!parse_script(v, actions, &err)) return usage_error(err);
        } else if (a == "-f" || a == "--script") {
            if (!value(&v)) return usage_error(a + " needs a file");
            std::string text, err;
            if (!read_file(v, &text)) return usage_error(std::string("cannot read ") + v);
            if (!parse_script(text, actions, &err)) return usage_error(std::string(v) + ": " + err);
        } else if (a == "-m" || a == "--movie") {
            if (!value(&v)) return usage_error(a + " needs a file");
            movie = v;
            std::ifstream f(movie, std::ios::binary);
            if (!f) return usage_error("cannot read " + movie);
        } else if (a == "-r" || a == "--record") {
            if (!value(&v)) return usage_error(a + " needs a file");
            record = v;
        } else if (a == "-l" || a == "--locale") {
            if (!value(&v) || !*v) return usage_error(a + " needs a language");
            for (const char* p = v; *p; ++p)
                if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_' || *p == '-'))
                    return usage_error(std::string("bad locale '") + v + "'");
            options.locale = v;
        } else if (a == "-c" || a == "--clock") {
            if (!value(&v) || !parse_clock(v, &options.clock))
                return usage_error("--clock takes \"YYYY-MM-DD HH:MM:SS\" (years 2000..2099)");
        } else if (a == "-s" || a == "--screenshot") {
            if (!value(&v)) return usage_error(a + " needs a file");
            screenshot = v;
        } else if (a == "--scale") {
            if (!value(&v) || !parse_uint(v, 1, 8, &scale)) return usage_error("--scale takes 1..8");
        } else if (a == "--picture") {
            if (!value(&v)) return usage_error(a + " needs a picture id");
            picture = picture_by_name(v);
            if (!picture) return usage_error(std::string("no picture '") + v + "'");
        } else if (a == "-t" || a == "--text") {
            want_text = true;
        } else if (a == "--state") {
            want_state = true;
        } else if (a == "--params") {
            want_params = true;
        } else if (a == "--settle") {
            if (!value(&v) || !parse_uint(v, 0, 100000000, &settle)) return usage_error("--settle takes milliseconds");
        } else if (a == "--monkey") {
            if (!value(&v) || !parse_uint(v, 0, 10000000, &monkey)) return usage_error("--monkey takes a count");
        } else if (a == "--seed") {
            if (!value(&v) || !parse_uint(v, 0, 0x7FFFFFFFFFFFLL, &seed)) return usage_error("--seed takes a number");
        } else {
            return usage_error("unknown option '" + a + "'");
        }
    }
    if (!movie.empty() && !record.empty()) return usage_error("--movie and --record exclude each other");

    HeadlessHost host(options);
    host.start();
    if (picture) {
        for (int i = 0; i < 16; ++i)
            lcd_set_palette_entry(i, INSTRUMENT_PALETTE[i][0], INSTRUMENT_PALETTE[i][1], INSTRUMENT_PALETTE[i][2]);
        lcd_fill_rect(0, 0, LCD_W - 1, LCD_H - 1, C_BACKGROUND, 0);
        lcd_show_page(0);
        draw_packed_bitmap(picture, 0, 0);
    }
    if (!movie.empty()) {
        movie_set_path(movie.c_str());
        g_movie.one_pass = true;
        movie_play();
    } else if (!record.empty()) {
        movie_set_path(record.c_str());
        std::remove(record.c_str());
        movie_record();
    }

    run_actions(host, actions);

    if (monkey > 0) {
        Rng rng{uint64_t(seed)};
        for (long long n = 0; n < monkey; ++n) {
            int key = 1 + int(rng.next() % 27);
            if (KEYPAD[key].kind == 2 && rng.next() % 4 == 0)
                host.hold(key, 1100 + rng.next() % 1000);
            else
                host.click(key);
            host.advance(rng.next() % 400);
        }
        host.click(0);
        uint64_t waited = 0;
        while (power_state() != POWER_OFF && waited < 10000) {
            host.advance(50);
            waited += 50;
        }
        if (power_state() != POWER_OFF) {
            std::fprintf(stderr, "vornax-cli: monkey seed %lld: the firmware was not off 10 s after POWER (after key %lld)\n",
                         seed, monkey);
            return 1;
        }
    }

    host.advance(uint64_t(settle));

    int status = 0;
    if (!screenshot.empty()) {
        std::vector<uint32_t> px = display_rgb();
        if (!write_png(screenshot, px.data(), LCD_W, LCD_H, int(scale))) {
            std::fprintf(stderr, "vornax-cli: cannot write %s\n", screenshot.c_str());
            status = 1;
        }
    }
    if (want_text) std::fputs(host.text_dump().c_str(), stdout);
    if (want_state) std::puts(host.state_line().c_str());
    if (want_params) print_parameters();
    host.stop();
    return status;
}
