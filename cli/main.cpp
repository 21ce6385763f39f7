// vornax-cli: the headless runner. Boots nothing by itself: the script's
// POWER does, as on the panel.
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "display/draw.h"
#include "display/picture.h"
#include "gallery.h"
#include "media/gif.h"
#include "headless/headless.h"
#include "headless/monkey.h"
#include "headless/png.h"
#include "headless/script.h"
#include "host/files.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/local_time.h"
#include "host/movie.h"
#include "host/panel.h"
#include "host/readback.h"
#include "params/editors.h"
#include "params/params.h"
#include "results/memory.h"
#include "text/text_listing.h"

using namespace vx;

namespace {

// Exit codes.
enum Exit { EXIT_OK = 0, EXIT_MONKEY = 1, EXIT_USAGE = 2, EXIT_OUTPUT = 3, EXIT_LAYOUT = 4 };

// Limit of one --script input: 16 << 20 = 16777216 bytes. It holds per file, so several files
// together may be larger.
constexpr size_t SCRIPT_MAX_BYTES = size_t(16) << 20;

// What the command line asks for. The apply functions of OPTIONS fill it in the order of the
// arguments; run_once then gets it as const, so each language's run starts from the same values.
struct Cli {
    HeadlessOptions options;
    // One list for --keys and --script: both hand it to parse_script, so their tokens play as a
    // single sequence in command-line order.
    std::vector<ScriptAction> actions;
    // The movie's bytes stay in memory because standard input cannot be read again for the next
    // language.
    std::vector<uint8_t> movie;
    std::string movie_name, record, screenshot;
    std::vector<std::string> locales{"en"};  // one run per language
    std::string shots = ".", gif;
    bool gallery = false;
    std::vector<std::string> scripts;  // the --script files, in order
    bool demo_results = false;  // the power-on loads the demo results
    // parse_int writes long long. The ranges checked by the options (scale 1..8, the others from 0
    // up) keep the later casts to int and uint64_t lossless.
    long long scale = 1, settle = 1000, monkey = 0, seed = 1;
    bool want_text = false, want_state = false, want_params = false, check_layout = false;
    // Shared by all options that read files: once one of them has used "-", a second "-" is
    // refused.
    bool stdin_taken = false;
    // Not owned: the pointer comes from picture_by_name and is not freed here. Null means that no
    // picture was asked for.
    const uint8_t* picture = nullptr;
    bool done = false;  // --help, --version, --list-texts: printed, nothing to run
};

// An option's action: false with *err set for bad usage (exit 2).
using Apply = bool (*)(Cli& cli, const char* value, std::string* err);

// One row of the option table. The same row feeds getopt, the help text and the suggestions after
// a typing error, so a new option needs nothing but its row and a field in Cli.
struct Option {
    const char* short_name;  // "" when none
    const char* long_name;
    const char* arg;         // nullptr for a flag
    const char* help;
    Apply apply;
};

// Plain decimal digits only: a sign, a space or a trailing letter is refused, as are null and
// empty text. *out is written only on success, so a refused value leaves the default in place.
bool parse_int(const char* s, long long lo, long long hi, long long* out) {
    if (!s || !*s) return false;
    for (const char* p = s; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    // Fifteen digits stay far below the long long limit, so strtoll cannot overflow. Leading zeros
    // count too: sixteen characters are refused even when the number is small.
    if (std::strlen(s) > 15) return false;
    long long v = std::strtoll(s, nullptr, 10);
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

LocalTime real_local_time() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0: tm_year 126 with tm_mon 0 becomes 2026, month
    // 1.
    LocalTime t{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    // The clock is kept within 2000..2099, the range --clock accepts. The whole date is replaced,
    // not just the year: any time in 1999 becomes 2000-01-01 00:00:00.
    if (t.year < 2000) t = {2000, 1, 1, 0, 0, 0};
    if (t.year > 2099) t = {2099, 12, 31, 23, 59, 59};
    return t;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts to unsigned char are needed: std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A comma-separated list of locales; "all" stands for the instrument's three
// languages wherever it appears, its languages already listed left out.
bool parse_locales(const char* v, std::vector<std::string>* out, std::string* err) {
    static const char* const ALL[] = {"en", "de", "ru"};
    // Built aside and copied out at the end, so a refused list leaves *out unchanged, and an
    // accepted one replaces the default "en" or an earlier --locale.
    std::vector<std::string> list;
    // Compares exactly, unlike the test for "all": "en" and "EN" count as two different entries.
    const auto listed = [&](std::string_view one) {
        return std::any_of(list.begin(), list.end(), [&](const std::string& seen) { return seen == one; });
    };
    std::string_view rest = v;
    // One name per round. "de,all" gives de, en, ru: de keeps its place and "all" adds only what
    // is not there yet.
    while (true) {
        // Without a further comma, find answers npos, and substr(0, npos) takes the whole rest as
        // the last name.
        const size_t comma = rest.find(',');
        const std::string_view one = rest.substr(0, comma);
        // With several locales main uses each name as a folder below the shots folder, so the
        // characters allowed here include neither a slash nor a dot.
        bool ok = !one.empty() && one.size() <= 32;
        for (char ch : one)
            ok = ok && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' || ch == '-');
        if (ok && equal_ignoring_case(one, "all")) {
            for (const char* l : ALL)
                if (!listed(l)) list.emplace_back(l);
        } else {
            // A name given outright must be new: "de,all" passes, but "all,de" is refused because
            // de is already listed by then. A seventeenth named entry is refused as well.
            if (!ok || listed(one) || list.size() >= 16) {
                *err = "bad locale list '" + quote_for_message(v) + "'";
                return false;
            }
            list.emplace_back(one);
        }
        if (comma == std::string_view::npos) break;
        // After a trailing comma the rest is empty; the next round sees an empty name and refuses
        // the list, so "en," is an error.
        rest = rest.substr(comma + 1);
    }
    *out = list;
    return true;
}

// An input file whole: a regular file, a pipe or FIFO, or "-" for standard input.
bool read_input(Cli& cli, const char* path, size_t limit, std::vector<uint8_t>* out, std::string* err) {
    if (!*path) {
        *err = "an empty file name";
        return false;
    }
    if (std::strcmp(path, "-") == 0) {
        if (cli.stdin_taken) {
            *err = "standard input can be read only once";
            return false;
        }
        // Marked before the read, so a read that fails uses up standard input too.
        cli.stdin_taken = true;
        return read_whole_fd(0, "standard input", limit, out, err);
    }
    return read_whole_file(path, limit, true, out, err);
}

// An output file must be creatable: its folder exists and it is no folder.
bool output_possible(const std::string& path, std::string* err) {
    if (path_kind(path.c_str()) == PathKind::Directory) {
        *err = quote_for_message(path, 400) + ": is a directory";
        return false;
    }
    // The folder part of the path: "a.png" gives ".", "/a.png" gives "/", and "out/a.png" gives
    // "out".
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (path_kind(dir.c_str()) != PathKind::Directory) {
        *err = quote_for_message(path, 400) + ": no such directory";
        return false;
    }
    // Write permission on the folder matters only for creating a file. One that exists can be
    // rewritten in place, so it passes here even in a folder that is not writable.
    if (access(dir.c_str(), W_OK) != 0 && path_kind(path.c_str()) == PathKind::Missing) {
        *err = quote_for_message(path, 400) + ": the directory is not writable";
        return false;
    }
    return true;
}

// Declared ahead because the --help row in OPTIONS calls it, while its definition walks through
// OPTIONS.
std::string usage_text();

// The rows stand in the order the help prints them. Each long name must start with "--", since the
// code below cuts off two characters without looking. A flag's function is called with a null
// value and must not read it; its "return c.x = true" sets the field and reports success at once.
const Option OPTIONS[] = {
    {"-k", "--keys", "SCRIPT", "run a key script; may be repeated, runs in order",
     [](Cli& c, const char* v, std::string* err) {
         if (parse_script(v, c.actions, err)) return true;
         *err = "--keys: " + *err;
         return false;
     }},
    {"-f", "--script", "FILE", "read a key script from FILE (\"-\" = standard input); \"#\" starts a comment",
     [](Cli& c, const char* v, std::string* err) {
         std::vector<uint8_t> bytes;
         if (!read_input(c, v, SCRIPT_MAX_BYTES, &bytes, err)) return false;
         // The order matters to the gallery, whose tour is named after the first entry.
         c.scripts.emplace_back(v);
         std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
         if (parse_script(text, c.actions, err)) return true;
         *err = quote_for_message(v, 400) + ": " + *err;
         return false;
     }},
    {"-m", "--movie", "FILE", "play FILE (\"-\" = standard input) as a movie from the start of the run, one pass",
     [](Cli& c, const char* v, std::string* err) {
         if (!read_input(c, v, MOVIE_MAX_BYTES, &c.movie, err)) return false;
         // Refused here because run_once takes an empty vector to mean that no --movie was given;
         // the option would otherwise be dropped silently.
         if (c.movie.empty()) {
             *err = quote_for_message(v, 400) + ": the movie is empty";
             return false;
         }
         c.movie_name = v;
         return true;
     }},
    {"-r", "--record", "FILE", "record every pushed key into FILE as a movie (a regular file: created or replaced)",
     [](Cli& c, const char* v, std::string* err) {
         // An empty c.record means "do not record" later on, so an empty name has to be an error
         // instead of switching the option off. The same holds for --screenshot and --gif.
         if (!*v) {
             *err = "--record: an empty file name";
             return false;
         }
         c.record = v;
         return true;
     }},
    {"-l", "--locale", "LANG[,LANG...]|all",
     "the computer's user locale at program start: en (default), de, ru, it, or other; a list repeats the whole "
     "run once per language, its shots going to DIR/LANG/; all (in any case, also inside a list) = en,de,ru, the "
     "languages the instrument shows (an Italian locale starts in English)",
     [](Cli& c, const char* v, std::string* err) { return parse_locales(v, &c.locales, err); }},
    {"-c", "--clock", "\"YYYY-MM-DD HH:MM:SS\"", "the computer's local time at program start (years 2000..2099)",
     [](Cli& c, const char* v, std::string* err) {
         if (parse_local_time(v, &c.options.clock)) return true;
         *err = "--clock: '" + quote_for_message(v) + "' is no date and time \"YYYY-MM-DD HH:MM:SS\" in 2000..2099";
         return false;
     }},
    {"-s", "--screenshot", "FILE", "write the display at the end as a PNG",
     [](Cli& c, const char* v, std::string* err) {
         if (!*v) {
             *err = "--screenshot: an empty file name";
             return false;
         }
         c.screenshot = v;
         return true;
     }},
    {"", "--scale", "N", "pixel size of the screenshot: 1..8 (default 1)",
     [](Cli& c, const char* v, std::string* err) {
         if (parse_int(v, 1, 8, &c.scale)) return true;
         *err = "--scale takes 1..8";
         return false;
     }},
    {"", "--shots", "DIR",
     "folder of the script's shot=NAME pictures (default: the current folder; created when missing)",
     [](Cli& c, const char* v, std::string* err) {
         if (!*v) {
             *err = "--shots: an empty folder name";
             return false;
         }
         c.shots = v;
         return true;
     }},
    {"", "--gallery", nullptr,
     "also write DIR/index.html and DIR/index-LANG.html: the shots of every tour run into DIR, one page per "
     "language",
     [](Cli& c, const char*, std::string*) { return c.gallery = true; }},
    {"", "--demo-results", nullptr,
     "power-on loads the stored demo results (one of each kind) into STORED RESULTS when it is empty",
     [](Cli& c, const char*, std::string*) { return c.demo_results = true; }},
    {"", "--gif", "FILE",
     "write the run as an animated GIF: a frame per display change for its virtual time (at most 5 s); --scale "
     "applies; at 100 MB it stops adding frames (exit 3)",
     [](Cli& c, const char* v, std::string* err) {
         if (!*v) {
             *err = "--gif: an empty file name";
             return false;
         }
         c.gif = v;
         return true;
     }},
    {"", "--picture", "ID",
     "show picture ID (or splash, banner) at (0, 0) on a clear screen before the script runs, even while off",
     [](Cli& c, const char* v, std::string* err) {
         c.picture = picture_by_name(v);
         if (c.picture) return true;
         *err = "no picture '" + quote_for_message(v) + "'";
         return false;
     }},
    {"-t", "--text", nullptr, "print the visible texts at the end: Y<TAB>X<TAB>FLAGS<TAB>TEXT",
     [](Cli& c, const char*, std::string*) { return c.want_text = true; }},
    {"", "--check-layout", nullptr,
     "check the layout of every screen shown: a text past an edge, drawn into or against another, or partly drawn "
     "over is a line 'layout: SHOT|end: KIND: \"TEXT\" at (X, Y) DETAIL' on standard error, and the exit code is 4",
     [](Cli& c, const char*, std::string*) { return c.check_layout = true; }},
    {"", "--state", nullptr, "print \"power=P lamps=M,R ticks=T seconds=S\" at the end",
     [](Cli& c, const char*, std::string*) { return c.want_state = true; }},
    {"", "--params", nullptr,
     "print every parameter at the end: NAME<TAB>STATE<TAB>VALUE (state 0 hidden, 1 placeholder, 2 read-only, "
     "3 editable; the value as the value printer shows it, without unit); before the first power-on the table "
     "it loads",
     [](Cli& c, const char*, std::string*) { return c.want_params = true; }},
    {"", "--settle", "MS", "virtual time after the last token before output (default 1000)",
     [](Cli& c, const char* v, std::string* err) {
         if (parse_int(v, 0, 100000000, &c.settle)) return true;
         *err = "--settle takes 0..100000000 milliseconds";
         return false;
     }},
    {"", "--monkey", "N",
     "press N random keys after the script (switching on first when off; about one in 200 is POWER, and the "
     "monkey switches on again), then POWER; exit 1 when the firmware is not off 10 s after a POWER",
     [](Cli& c, const char* v, std::string* err) {
         if (parse_int(v, 0, 100000000, &c.monkey)) return true;
         *err = "--monkey takes a count 0..100000000";
         return false;
     }},
    {"", "--seed", "S", "seed of the monkey's keys (default 1)",
     [](Cli& c, const char* v, std::string* err) {
         // The upper bound is 140737488355327, which has fifteen digits and so just passes the
         // length limit of parse_int.
         if (parse_int(v, 0, 0x7FFFFFFFFFFFLL, &c.seed)) return true;
         *err = "--seed takes a number";
         return false;
     }},
    {"", "--list-texts", "LANG", "print every text (ID<TAB>NAME<TAB>TEXT, UTF-8) in en, ru, de or it, and end",
     [](Cli& c, const char* v, std::string* err) {
         int slot = language_slot_of_code(v);
         if (slot < 0) {
             *err = "--list-texts takes en, ru, de or it";
             return false;
         }
         // Printed while the command line is still being read: done then ends the parsing, and
         // options further right are neither applied nor checked.
         std::fputs(text_listing(slot).c_str(), stdout);
         return c.done = true;
     }},
    {"-h", "--help", nullptr, "print this help and end",
     [](Cli& c, const char*, std::string*) {
         std::fputs(usage_text().c_str(), stdout);
         return c.done = true;
     }},
    {"", "--version", nullptr, "print the version and end",
     [](Cli& c, const char*, std::string*) {
         std::puts("vornax-cli 3.22");
         return c.done = true;
     }},
};

// text as lines of at most 79 columns: the first continues s (which stands at
// column `at`), the others start with `indent` spaces.
void append_wrapped(std::string& s, std::string_view text, size_t at, size_t indent) {
    constexpr size_t WIDTH = 79;
    size_t column = at;
    // True while the current line has no word yet; it keeps the separating space away from the
    // first word of a line.
    bool line_start = true;
    while (!text.empty()) {
        // The last word has no space behind it: find answers npos, and min turns that into the
        // length of the text.
        const size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        // Also drops the space after the word. The min is needed at the end of the text, where
        // remove_prefix past the size would be undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Two spaces in a row yield an empty word; skipping it folds them into one.
        if (word.empty()) continue;
        // The 1 is the space before the word. At column 75 a word of three letters ends at 79 and
        // stays, while one of four would reach 80 and wraps. A word longer than a line is never
        // split: it stands alone and runs over.
        if (!line_start && column + 1 + word.size() > WIDTH) {
            s += '\n' + std::string(indent, ' ');
            column = indent;
            line_start = true;
        }
        if (!line_start) s += ' ', ++column;
        s += word;
        column += word.size();
        line_start = false;
    }
    s += '\n';
}

// A "  NAME  description" entry: the description in column 24, on the next
// line when NAME leaves less than two spaces.
void append_entry(std::string& s, const std::string& name, std::string_view text) {
    constexpr size_t COLUMN = 24;
    s += "  " + name;
    // With the two leading spaces, a name of 20 characters ends at column 22 and still has its two
    // spaces before column 24. A name of 21 characters sends the description to the next line.
    const size_t at = 2 + name.size();
    if (at + 2 > COLUMN)
        s += '\n' + std::string(COLUMN, ' ');
    else
        s += std::string(COLUMN - at, ' ');
    append_wrapped(s, text, COLUMN, COLUMN);
}

std::string usage_text() {
    std::string s =
        "Usage: vornax-cli [OPTION]...\n"
        "Runs the VORNAX firmware without a window, in virtual time: a script of key\n"
        "presses gives the same screens, texts and movies bit for bit every time.\n"
        "\n"
        "Options:\n";
    for (const Option& o : OPTIONS) {
        // Four spaces stand in for "-k, ", so the long names line up whether or not there is a
        // short one.
        std::string name = *o.short_name ? std::string(o.short_name) + ", " : "    ";
        name += o.long_name;
        if (o.arg) name += std::string(" ") + o.arg;
        append_entry(s, name, o.help);
    }
    s += "\n";
    append_wrapped(s,
                   "A value follows its option (--scale 2, -s FILE) or joins it (--scale=2, -sFILE); a long "
                   "option may be cut short while it stays unique; -- ends the options.",
                   0, 0);
    // The key names come from KEY_TOKEN, so the help follows the table without being edited.
    std::string keys = "click KEY, then 150 ms pass; KEY is one of";
    for (const char* token : KEY_TOKEN) keys += std::string(" ") + token;
    keys += " (0 = UP)";
    s += "\nScript tokens, separated by spaces or new lines:\n";
    append_entry(s, "KEY", keys);
    append_entry(s, "KEY:MS", "hold KEY down for MS milliseconds");
    append_entry(s, "wait=MS", "MS milliseconds of virtual time pass");
    append_entry(s, "shot=NAME", "the display as NAME.png in the shots folder (NAME: letters, digits, - and _)");
    s += "\nExit status:\n"
         "  0  success\n"
         "  1  the monkey found a screen that does not switch off\n"
         "  2  bad usage or unusable input\n"
         "  3  an output could not be written\n"
         "  4  --check-layout found a fault\n";
    return s;
}

// Returns the exit code so that a caller can print and leave in one statement. Unlike output_error
// it adds the hint to --help, as the command line is what has to change.
int usage_error(const std::string& msg) {
    std::fprintf(stderr, "vornax-cli: %s\n", msg.c_str());
    std::fprintf(stderr, "Try 'vornax-cli --help'.\n");
    return EXIT_USAGE;
}

int output_error(const std::string& msg) {
    std::fprintf(stderr, "vornax-cli: %s\n", msg.c_str());
    return EXIT_OUTPUT;
}

// What was printed must reach standard output (a full disk, a closed pipe).
int finish_stdout() {
    // stdout is buffered, so a failed write may show only at the flush; ferror also catches one
    // that failed earlier. Without both tests a run could lose its output and still exit with 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return output_error("standard output could not be written");
    return EXIT_OK;
}

// Edit distance of two option names, for the suggestion after a typing error.
size_t edit_distance(std::string_view a, std::string_view b) {
    // A single row of the usual distance table is enough: after round i, row[j] is the distance
    // between the first i characters of a and the first j of b. It starts as 0, 1, 2 and so on,
    // the cost of inserting j characters.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous round's row[j - 1], which the loop has overwritten by the time it is
        // needed.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            // The cheapest of a deletion, an insertion and a replacement, the last being free when
            // the characters match. Swapped letters cost two steps: "scael" to "scale" is 2.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// "unknown option '--scael'; did you mean '--scale'?" (no suggestion when
// nothing is close). A long option's abbreviation that fits several names
// lists them.
std::string unknown_option_message(std::string_view arg) {
    // The value is cut off first, so that "--scael=2" is compared as "scael" and its "=2" does not
    // add to the distance.
    std::string_view name = arg.substr(0, arg.find('='));
    std::string_view bare = name;
    while (!bare.empty() && bare.front() == '-') bare.remove_prefix(1);
    if (name.starts_with("--") && !bare.empty()) {
        std::string fits;
        for (const Option& o : OPTIONS)
            if (std::string_view(o.long_name).substr(2).starts_with(bare))
                fits += std::string(fits.empty() ? "" : ", ") + o.long_name;
        // A comma in the list means at least two names fit: "--sc" could be --script, --screenshot
        // or --scale. With one or none, the search for the nearest name goes on below.
        if (fits.find(',') != std::string::npos)
            return "option '" + quote_for_message(name) + "' is ambiguous: " + fits;
    }
    const Option* best = nullptr;
    size_t best_distance = 0;
    for (const Option& o : OPTIONS) {
        size_t d = edit_distance(bare, std::string_view(o.long_name).substr(2));
        // Strictly smaller, so among equally near names the first in the table is kept.
        if (!best || d < best_distance) best = &o, best_distance = d;
    }
    std::string msg = "unknown option '" + quote_for_message(name) + "'";
    // Two steps are always allowed, longer names a third of their length: 5 letters allow 2, 12
    // letters allow 4. Even "-g" gets a suggestion, as two insertions make "gif".
    if (best && !bare.empty() && best_distance <= std::max<size_t>(2, bare.size() / 3))
        msg += std::string("; did you mean '") + best->long_name + "'?";
    return msg;
}

// GNU syntax: -k SCRIPT, -kSCRIPT, --keys SCRIPT, --keys=SCRIPT, unique
// abbreviations of long names, flags grouped (-th), and -- ending the
// options. The runner takes no operands. Options apply in order. Returns an
// exit status when the program ends here, -1 when there is something to run.
int parse_command_line(Cli& cli, int argc, char** argv) {
    // 256 lies above every letter used as a short name, so the two kinds of value cannot collide.
    constexpr int LONG_ONLY = 256;  // getopt value of OPTIONS[i] without a short name: LONG_ONLY + i
    constexpr size_t count = std::size(OPTIONS);
    std::vector<option> longs;
    std::string shorts = "+:";  // stop at the first operand; ':' reports a missing value
    for (size_t i = 0; i < count; ++i) {
        const Option& o = OPTIONS[i];
        // A short name's letter serves both spellings, so -k and --keys arrive as the same 'k'. An
        // option without one is known by its row: --scale, at index 7, becomes 263.
        const int value = *o.short_name ? o.short_name[1] : LONG_ONLY + int(i);
        // getopt_long wants the name without its dashes, hence the + 2. The null flag pointer
        // makes it return the value instead of storing it.
        longs.push_back({o.long_name + 2, o.arg ? required_argument : no_argument, nullptr, value});
        if (*o.short_name) shorts += std::string(1, o.short_name[1]) + (o.arg ? ":" : "");
    }
    // getopt_long finds the end of the list by this row of zeros.
    longs.push_back({nullptr, 0, nullptr, 0});
    // The way back from a getopt value to its row. It must compute the value exactly as the loop
    // above does, or options would run the wrong function.
    const auto by_value = [&](int value) -> const Option* {
        for (size_t i = 0; i < count; ++i)
            if ((*OPTIONS[i].short_name ? OPTIONS[i].short_name[1] : LONG_ONLY + int(i)) == value) return &OPTIONS[i];
        return nullptr;
    };

    // Silences getopt's own messages, because the branches below print theirs in the runner's
    // wording.
    opterr = 0;
    optind = 1;
    for (int c; (c = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr)) != -1;) {
        // The argument getopt has just passed, as it was typed; it is used below only to report a
        // long option.
        const char* last = argv[optind - 1];
        const Option* known = by_value(optopt);
        // getopt answers ':' for a missing value because of the colon in shorts, and optopt then
        // names the option concerned.
        if (c == ':') return usage_error(std::string(known ? known->long_name : "the option") + " needs " +
                                         (known && known->arg ? known->arg : "a value"));
        if (c == '?') {
            // A known option ends up here when a flag is given a value, as in --text=1.
            if (known && std::strncmp(last, "--", 2) == 0)
                return usage_error(std::string(known->long_name) + " takes no value");
            // An unknown short letter is reported by itself, since it may stand in the middle of a
            // group such as -tx.
            if (optopt > 0 && optopt < LONG_ONLY)
                return usage_error(unknown_option_message(std::string("-") + char(optopt)));
            return usage_error(unknown_option_message(last));
        }
        const Option* o = by_value(c);
        std::string err;
        // The value points into argv or is null for a flag. The first refusal ends the program,
        // before any run has started.
        if (!o->apply(cli, o->arg ? optarg : nullptr, &err)) return usage_error(err);
        if (cli.done) return finish_stdout();
    }
    // Reached when getopt stops at the first operand or when something follows "--"; the runner
    // takes neither.
    if (optind < argc) return usage_error("unexpected argument '" + quote_for_message(argv[optind]) + "'");
    return -1;
}

// One line per record of the parameter table, as the value printer shows it.
// Before the first power-on the memory holds no table yet: the table that
// power-on loads is printed.
void print_parameters() {
    // An id of 0 marks the end of the table, so a 0 in the first record means that the table is
    // empty.
    if (g_pmem.table[0].id == 0) param_load(1);
    for (int i = 0; i < PARAM_COUNT && g_pmem.table[i].id != 0; ++i) {
        const ParamRecord& r = g_pmem.table[i];
        // The text may be missing or empty; a "?" is printed then, so that each line keeps its
        // three columns.
        const char* name = text_name(TextId(r.id));
        char value[TEXT_BUFFER];
        format_value(i, value, sizeof value);
        std::printf("%s\t%d\t%s\n", name && *name ? name : "?", param_access(r), value);
    }
}

// A folder for output files: made when missing (its parent must exist).
bool make_folder(const std::string& dir, std::string* err) {
    PathKind kind = path_kind(dir.c_str());
    if (kind == PathKind::Directory) return true;
    // mkdir makes one level only. The mode 0777 is narrowed by the user's umask.
    if (kind == PathKind::Missing && mkdir(dir.c_str(), 0777) == 0) return true;
    *err = quote_for_message(dir, 400) + (kind == PathKind::Missing ? ": cannot be created" : ": is not a folder");
    return false;
}

// The display as a PNG in dir: a regular file, created or replaced.
bool write_shot(const std::string& dir, const std::string& name, int scale, std::string* err) {
    const std::string path = dir + "/" + name + ".png";
    PathKind kind = path_kind(path.c_str());
    // An existing picture is replaced, but a folder, pipe or device of that name is refused before
    // anything is rendered.
    if (kind != PathKind::Missing && kind != PathKind::Regular) {
        *err = quote_for_message(path, 400) + ": not a regular file";
        return false;
    }
    std::vector<uint32_t> px = display_rgb();
    return write_png(path, px.data(), LCD_W, LCD_H, scale, err);
}

// The layout faults found since the last report, as lines on standard error
// under the name of what they lead to (a shot or the end); answers how many.
size_t report_layout(const std::string& where) {
    const std::vector<LayoutFault> faults = layout_take_faults();
    for (const LayoutFault& f : faults)
        std::fprintf(stderr, "layout: %s: %s: \"%s\" at (%d, %d) %s\n", where.c_str(), f.kind.c_str(), f.text.c_str(),
                     f.x, f.y, f.detail.c_str());
    return faults.size();
}

// One run of the program in one language, from program start.
int run_once(const Cli& cli, const std::string& locale, const std::string& shots_dir) {
    std::string err;
    // Set on each run, before the host exists, so that drawing is watched from the program start
    // on.
    layout_check_enable(cli.check_layout);
    // Tells the languages apart in the layout lines: a shot "menu" is reported as "de/menu" in a
    // run over several languages and as "menu" in a single one.
    const std::string where = cli.locales.size() > 1 ? locale + "/" : std::string();
    size_t layout_faults = 0;
    HeadlessOptions options = cli.options;
    options.locale = locale;
    options.clipboard = false;
    // Text runs are kept only for what prints or checks them.
    readback_set_recording(cli.want_text || cli.check_layout);
    HeadlessHost host(options);
    GifRecorder gif;
    if (!cli.gif.empty()) {
        // Opened before the firmware starts, so an unusable file ends the run before any script
        // time is spent.
        if (!gif.open(cli.gif, int(cli.scale), &err)) return output_error("--gif " + quote_for_message(err, 400));
    }
    // The layout is looked at whenever the screen is shown.
    if (!cli.gif.empty() || cli.check_layout)
        host.on_repaint = [&gif, &cli](uint64_t now) {
            if (cli.check_layout) layout_check_screen();
            if (!cli.gif.empty()) gif.frame(display_rgb(), now);
        };
    // Must come before the start, since the firmware acts on it at power-on.
    set_demo_results_at_power_on(cli.demo_results);
    host.start();
    // After the start, which resets all state and would take the picture away again.
    if (cli.picture) host.show_picture(cli.picture);
    // The first frame is taken by hand: the GIF then shows the starting display even if nothing
    // repaints for a while.
    if (!cli.gif.empty()) gif.frame(display_rgb(), host.now());
    if (!cli.movie.empty()) {
        g_movie.one_pass = true;
        // A copy is handed over because cli is const and the next language plays the same bytes
        // again. A movie that cannot be played counts as unusable input, hence exit 2.
        if (!movie_play_bytes(std::vector<uint8_t>(cli.movie), &err))
            return usage_error("--movie " + quote_for_message(cli.movie_name, 400) + ": " + err);
    } else if (!cli.record.empty()) {
        movie_set_path(cli.record.c_str());
        if (!movie_record_into_path(&err)) return output_error("--record " + quote_for_message(err, 400));
    }

    std::string shot_err;
    // The faults are reported before the picture is written, under its name. A failed write
    // answers false, which makes run_actions stop at that shot.
    const bool shots_ok = run_actions(host, cli.actions, [&](const std::string& name) {
        if (cli.check_layout) layout_faults += report_layout(where + name);
        return write_shot(shots_dir, name, int(cli.scale), &shot_err);
    });
    if (!shots_ok) {
        host.stop();
        return output_error("shot " + quote_for_message(shot_err, 400));
    }

    // From here on a failure no longer ends the run, so the other outputs are still made. A layout
    // fault replaces only success, so a monkey failure keeps its 1; an output that could not be
    // written replaces either with 3.
    int status = EXIT_OK;
    if (cli.monkey > 0 && !run_monkey(host, uint64_t(cli.monkey), uint64_t(cli.seed))) {
        std::fprintf(stderr, "vornax-cli: monkey seed %lld, %lld keys: the firmware was not off 10 s after POWER\n",
                     cli.seed, cli.monkey);
        status = EXIT_MONKEY;
    }

    // Gives timers and repaints still due their time, so the outputs below show a settled display.
    // The monkey's last screens settle here too.
    host.advance(uint64_t(cli.settle));
    if (cli.check_layout) {
        layout_faults += report_layout(where + "end");
        if (layout_faults > 0 && status == EXIT_OK) status = EXIT_LAYOUT;
    }

    // Closed after the monkey and the settling, so the movie holds the monkey's keys as well as
    // the script's.
    if (!cli.record.empty() && !movie_finish(&err)) {
        std::fprintf(stderr, "vornax-cli: --record %s (keys were lost)\n", quote_for_message(err, 400).c_str());
        status = EXIT_OUTPUT;
    }
    if (!cli.gif.empty()) {
        // Detached first, so that no later repaint adds a frame to a GIF that is already finished.
        // The frame below records the display as it stands at the end.
        host.on_repaint = nullptr;
        gif.frame(display_rgb(), host.now());
        if (!gif.finish(host.now(), &err)) {
            std::fprintf(stderr, "vornax-cli: --gif %s\n", quote_for_message(err, 400).c_str());
            status = EXIT_OUTPUT;
        }
        // The file itself was finished properly, but it does not cover the whole run, so that
        // still counts as an output failure. The shift by 20 turns bytes into the megabytes of the
        // message.
        if (gif.cut()) {
            std::fprintf(stderr,
                         "vornax-cli: --gif %s: stopped at %ld MB, the frames from %llu ms of virtual time on are "
                         "left out\n",
                         quote_for_message(cli.gif, 400).c_str(), GifRecorder::MAX_BYTES >> 20,
                         static_cast<unsigned long long>(gif.cut_at_ms()));
            status = EXIT_OUTPUT;
        }
    }
    if (!cli.screenshot.empty()) {
        std::vector<uint32_t> px = display_rgb();
        if (!write_png(cli.screenshot, px.data(), LCD_W, LCD_H, int(cli.scale), &err)) {
            std::fprintf(stderr, "vornax-cli: --screenshot %s\n", quote_for_message(err, 400).c_str());
            status = EXIT_OUTPUT;
        }
    }
    // The texts, state and parameters are printed before the host is stopped, while the firmware
    // still stands at its last wait.
    if (cli.want_text) std::fputs(host.text_dump().c_str(), stdout);
    if (cli.want_state) std::puts(host.state_line().c_str());
    if (cli.want_params) print_parameters();
    host.stop();
    // Flushed per run, so main learns of a lost output before it starts the next language.
    if (finish_stdout() != EXIT_OK) status = EXIT_OUTPUT;
    return status;
}

// The run's tour for the gallery: named after the first script file.
GalleryTour gallery_tour(const Cli& cli) {
    GalleryTour t{gallery_tour_name(cli.scripts.empty() ? std::string() : cli.scripts.front()), cli.locales,
                  cli.locales.size() > 1, {}};
    // A name used twice is listed once, at its first place: the later shot replaced the earlier
    // file, so there is only one picture to show.
    for (const ScriptAction& a : cli.actions)
        if (a.kind == ScriptAction::Shot && std::find(t.shots.begin(), t.shots.end(), a.name) == t.shots.end())
            t.shots.push_back(a.name);
    return t;
}

}  // namespace

// All checks come before the first run: the command line, options that exclude each other, then
// the output paths and folders. The languages run one after another, and the gallery follows last
// because its pages link the shots of them all.
int main(int argc, char** argv) {
    Cli cli;
    // Set before the options are applied, so that --clock can replace it.
    cli.options.clock = real_local_time();

    // -1 means there is something to run. 0 ends the program too, as after --help.
    if (int status = parse_command_line(cli, argc, argv); status >= 0) return status;
    // run_once handles the two in one if/else and would silently ignore the recording.
    if (!cli.movie.empty() && !cli.record.empty()) return usage_error("--movie and --record exclude each other");
    // Each of these goes to one file or to standard output, where a second language would
    // overwrite or run into the first.
    if (cli.locales.size() > 1 && (cli.want_text || cli.want_state || cli.want_params || !cli.screenshot.empty() ||
                                   !cli.record.empty() || !cli.gif.empty()))
        return usage_error("--text, --state, --params, --screenshot, --record and --gif take a run in one language");
    std::string err;
    // Checked now because these files are written late, and a long run would be wasted on a
    // mistyped path.
    if (!cli.screenshot.empty() && !output_possible(cli.screenshot, &err)) return output_error("--screenshot " + err);
    if (!cli.record.empty() && !output_possible(cli.record, &err)) return output_error("--record " + err);
    if (!cli.gif.empty() && !output_possible(cli.gif, &err)) return output_error("--gif " + err);
    const bool wants_shots = cli.gallery || std::any_of(cli.actions.begin(), cli.actions.end(), [](const auto& a) {
                                 return a.kind == ScriptAction::Shot;
                             });
    // The gallery needs the folder even without a shot. It is made before the language folders
    // inside it, as make_folder creates a single level.
    if (wants_shots && !make_folder(cli.shots, &err)) return output_error("--shots " + err);

    int status = EXIT_OK;
    for (const std::string& locale : cli.locales) {
        std::string dir = cli.shots;
        if (cli.locales.size() > 1) {
            dir += "/" + locale;
            if (wants_shots && !make_folder(dir, &err)) return output_error("--shots " + err);
        }
        const int s = run_once(cli, locale, dir);
        // An unusable input or output would most likely fail again in the next language, so these
        // end everything. Monkey and layout failures let the remaining languages run.
        if (s == EXIT_OUTPUT || s == EXIT_USAGE) return s;
        // A later success does not clear an earlier failure: 4 for en and 0 for de exits with 4.
        // Of two failures the later one counts.
        if (s != EXIT_OK) status = s;
    }
    if (cli.gallery && !write_gallery(cli.shots, gallery_tour(cli), &err)) return output_error("--gallery " + err);
    return status;
}
