// fit_check: renders every translated text in the font and at the place the
// firmware draws it, and reports the translations that do not fit where their
// English does. See tools/README.md.
//
//   fit_check [--languages ru,de | --languages-file FILE]   failing mode
//   fit_check --report [LANG]                               list only, exit 0
//   fit_check --try LANG NAME TEXT                          one candidate text
//
// Places come from the text names (softkey labels, titles, help pages), the
// parameter table (list labels, values, units, group titles and decorations,
// parameter help), the lists of data/params, the main menu record and the
// class file tools/fit_classes.txt (menus, softkeys, titles and screen texts).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "display/draw.h"
#include "display/font.h"
#include "display/picture.h"
#include "host/lcd.h"
#include "host/readback.h"
#include "menu/menus.h"
#include "menu/navigator.h"
#include "params/editors.h"
#include "params/params.h"
#include "text/language.h"
#include "text/markup.h"
#include "text/text_store.h"
#include "text/texts.h"
#include "xdsl/xdsl_module.h"

#ifndef VX_SOURCE_DIR
// Fallback for builds that do not pass the source directory: the default class file and parameter
// directory are then looked up relative to the current directory, so the tool has to be started
// from the source root or given --classes and --params.
#define VX_SOURCE_DIR "."
#endif

using namespace vx;

namespace {

// The measuring functions below select other fonts for a moment and go back to this one before
// they return.
constexpr int STANDARD_FONT = 2;
constexpr int SOFTKEY_BOX = 51;
constexpr int SOFTKEY_BAR_Y = 227;  // the page area ends above it
constexpr int CELL_BG = C_LIGHTBLUE;  // text cells are painted in it: any pixel not 0 is text

// Indexed by text slot, so the order has to agree with LANG_EN, LANG_RU, LANG_DE and LANG_IT: the
// same number picks the code to print and the text to measure.
const char* const LANG_CODES[TEXT_SLOTS] = {"en", "ru", "de", "it"};

// The search starts at slot 1, so "en" gives -1 like an unknown code. English is the yardstick and
// cannot be chosen as a language to check.
int lang_slot(const std::string& code) {
    for (int s = 1; s < TEXT_SLOTS; ++s)
        if (code == LANG_CODES[s]) return s;
    return -1;
}

// Static because set_language_ref is given its address, not its value; the variable has to live as
// long as texts are measured or rendered.
int32_t g_language_value = LANGUAGE_FIRST_ID;
void use_slot(int slot) {
    g_language_value = LANGUAGE_FIRST_ID + slot;
    set_language_ref(&g_language_value);
}

// ---------------------------------------------------------------- places

enum class Kind { Softkey, Menu, List, Value, Title, Right, At, Page };

// One spot where a text is drawn. What x means depends on kind, and a page uses neither x, right
// nor font, since its markup carries its own positions and fonts.
struct Place {
    Kind kind;
    int x = 0;        // left edge; centre of a title; end of a right-aligned text
    int right = SCREEN_W;
    int font = STANDARD_FONT;
    // Compares all four fields, so the set kept per text merges a spot found by two rules into one
    // check, while the same label in two columns of different width stays two places. A new field
    // has to be added here too, or places differing only in it would be lost.
    bool operator<(const Place& o) const {
        return std::tie(kind, x, right, font) < std::tie(o.kind, o.x, o.right, o.font);
    }
};

const char* kind_word(Kind k) {
    switch (k) {
    case Kind::Softkey: return "softkey";
    case Kind::Menu: return "menu";
    case Kind::List: return "list";
    case Kind::Value: return "value";
    case Kind::Title: return "title";
    case Kind::Right: return "right";
    case Kind::At: return "text";
    case Kind::Page: return "page";
    }
    return "?";
}

// Room in pixels of a single-line place.
int room_of(const Place& p) {
    // A title centred on x 100 can grow by 100 px to the left, so it has at most 200 px, or less
    // when the right edge is nearer. A text right-aligned to x 200 has the 200 px before it. Pages
    // do not come here: check_place handles them before it asks for the room.
    switch (p.kind) {
    case Kind::Softkey: return SOFTKEY_BOX;
    case Kind::Title: return 2 * std::min(p.x, SCREEN_W - p.x);  // centred and whole
    case Kind::Right: return p.x;
    default: return p.right - p.x;
    }
}

std::string describe(const Place& p) {
    char buf[96];
    switch (p.kind) {
    case Kind::Softkey: return "softkey label";
    case Kind::Menu: std::snprintf(buf, sizeof buf, "menu label at x %d", p.x); return buf;
    case Kind::List: return "list label before the value column";
    case Kind::Value: std::snprintf(buf, sizeof buf, "value at x %d", p.x); return buf;
    case Kind::Title: std::snprintf(buf, sizeof buf, "title centred on x %d", p.x); return buf;
    case Kind::Right: std::snprintf(buf, sizeof buf, "text right-aligned to x %d", p.x); return buf;
    case Kind::At:
        if (p.x == 0) return "text";
        std::snprintf(buf, sizeof buf, "text at x %d", p.x);
        return buf;
    case Kind::Page: return "help page";
    }
    return "?";
}

// ---------------------------------------------------------------- texts

struct TextInfo {
    TextId id;
    std::string name;  // "" for the nameless pages
};

std::vector<TextInfo> g_texts;
std::map<std::string, TextId> g_by_name;
std::map<TextId, std::set<Place>> g_places;

// Each bank covers a run of consecutive ids, with first + count just past its end. An id in no
// bank gives null, which callers have to test.
const TextRecord* record_of(TextId id) {
    for (const TextBank& b : TEXT_BANKS)
        if (id >= b.first && id < uint32_t(b.first) + b.count) return &b.records[id - b.first];
    return nullptr;
}

std::string bytes_of(TextId id, int slot) {
    return std::string(text_ptr_in(id, slot), size_t(text_length_in(id, slot)));
}

std::string label_of(TextId id) {
    const char* n = text_name(id);
    return (n && *n) ? std::string(n) : std::to_string(id);
}

// English folded to ASCII the way the text generator fills a missing Russian
// translation (the two-letter folds of ß, Æ, æ, Þ, þ included).
bool is_folded_english(const std::string& en, const std::string& ru) {
    // Walks the English bytes with j following in the Russian text. Bytes below 0xC0 must match
    // exactly; an accented letter only needs one ASCII byte in its place, or two for the listed
    // ones. "Größe" against "Grosse": ö takes one byte, ß takes two, the rest match and j ends at
    // 6, the full length.
    size_t j = 0;
    for (unsigned char c : en) {
        if (c < 0xC0) {
            if (j >= ru.size() || uint8_t(ru[j]) != c) return false;
            ++j;
            continue;
        }
        const int n = (c == 0xDF || c == 0xC6 || c == 0xE6 || c == 0xDE || c == 0xFE) ? 2 : 1;
        for (int k = 0; k < n; ++k, ++j)
            if (j >= ru.size() || uint8_t(ru[j]) >= 0x80) return false;
    }
    // Bytes left over in the Russian text mean that it says something else than the English.
    return j == ru.size();
}

// Whether the slot holds a translation of its own rather than the English
// stand-in.
bool translated(TextId id, int slot) {
    // Three ways a slot can still be English, cheapest test first: it shares the English offset,
    // it holds an equal copy elsewhere, or, in Russian only, it is the ASCII fold. An id without a
    // record counts as untranslated.
    const TextRecord* r = record_of(id);
    if (!r || r->slot[slot].offset == r->slot[0].offset) return false;
    const std::string en = bytes_of(id, 0), tr = bytes_of(id, slot);
    if (tr == en) return false;
    return !(slot == LANG_RU && is_folded_english(en, tr));
}

// A line break is written as a backslash and an n, so that a message about a text of several lines
// stays on one output line.
std::string utf8_of(const std::string& bytes, int slot) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\n') out += "\\n";
        else out += screen_byte_utf8(c, slot == LANG_RU);
    }
    return out;
}

// The codes are \b, \t, \v, \f and \r. The line feed, 10, is left out on purpose: plain texts of
// several lines use it too, and line_width can measure those.
bool has_markup(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c == 8 || c == 9 || c == 11 || c == 12 || c == 13; });
}

bool ends_with(const std::string& s, const char* tail) {
    // The size test has to come first: for a text shorter than the tail, the subtraction would
    // wrap round.
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool help_page_name(const TextInfo& t) {
    // The id range counts whatever the name is, because pages in it may be nameless and could not
    // be recognised by an ending.
    if (t.id >= 12000 && t.id <= 12048) return true;
    return ends_with(t.name, "HLP") || ends_with(t.name, "HLP2") || ends_with(t.name, "HELP") ||
           ends_with(t.name, "_PIC");
}

// Width of the widest line of a directly drawn text.
int line_width(const std::string& s, int font) {
    // The font is shared drawing state, so it is set for the measurement and put back at the end.
    // The language is not set here: callers run use_slot first.
    select_font(font);
    int widest = 0;
    size_t start = 0;
    // With <= an empty text still goes through the loop once and has width 0. For "AB\nC" the
    // pieces start at 0 and 3, then start becomes 5, past the size of 4, and the loop ends.
    while (start <= s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        widest = std::max(widest, string_width(s.substr(start, end - start).c_str()));
        start = end + 1;
    }
    select_font(STANDARD_FONT);
    return widest;
}

// ---------------------------------------------------------------- pages

struct PageProblem {
    // It names the kind of problem without the wording, because the words differ between
    // languages. Only picture problems carry more, the picture's id and position, so an overlap is
    // compared with the English for the same picture in the same spot.
    std::string key;  // what kind of problem, compared with the English page
    std::string message;
};

struct Picture {
    uint32_t id;
    int x, y, w, h;
};

// A picture id the table does not hold: picture commands are replaced by it
// so that they still end the pending word but draw nothing.
uint32_t no_picture() {
    // Takes the first free id counting up from 1. The static keeps the result, so the table is
    // searched once per run.
    static uint32_t id = [] {
        uint32_t n = 1;
        while (picture_exists(n)) ++n;
        return n;
    }();
    return id;
}

// Reads the markup the way the renderer consumes it and produces two copies
// for rendering: `plain` without pictures and lines, and `raised` the same
// moved up by `shift` pixels so that what lies below the screen shows. Also
// notes the pictures, and the words and aligned lines that do not fit across
// the screen.
struct PageScan {
    std::string plain, raised;
    // Added to a row of the rendered raised copy, it gives the row on the real page.
    int shift = 0;
    std::vector<Picture> pictures;
    std::vector<PageProblem> problems;
};

// Read position in a page. A zero byte ends the text just as the end of the string does, and
// reading past it gives 0 without moving on. It holds a reference, so the string has to outlive
// it.
struct Cursor {
    const std::string& s;
    size_t i = 0;
    bool more() const { return i < s.size() && s[i] != 0; }
    char next() { return more() ? s[i++] : 0; }
    char peek() const { return more() ? s[i] : 0; }
    std::string take(int n) {  // n characters, fewer at the end
        std::string out;
        for (int k = 0; k < n && more(); ++k) out += s[i++];
        return out;
    }
};

// Writes a position in exactly the three characters a \v command takes, clamping what does not
// fit: 7 gives "007", 1200 gives "999", -5 gives "-05" and -150 gives "-99".
std::string three_digits(int v) {
    char buf[8];
    if (v >= 0) std::snprintf(buf, sizeof buf, "%03d", std::min(v, 999));
    else std::snprintf(buf, sizeof buf, "-%02d", std::clamp(-std::max(v, -99), 0, 99));
    return buf;
}

PageScan scan_page(const std::string& text, int slot) {
    PageScan out;
    // The largest shift that every vertical position can still be written
    // with in three characters (down to -99).
    int lowest = MARKUP_TOP;
    {
        // A first pass only for the vertical positions, since the shift has to be known before the
        // raised copy can be written. If the smallest position is 5, the shift is 104 and that
        // position becomes -99, the lowest three characters can hold.
        Cursor c{text};
        while (c.more())
            if (c.next() == '\v') lowest = std::min(lowest, std::atoi(c.take(3).c_str()));
    }
    // More than SOFTKEY_BAR_Y is not needed: with that shift the first row of the bar already lies
    // on row 0 of the surface.
    out.shift = std::clamp(lowest + 99, 0, SOFTKEY_BAR_Y);
    // Text before the first \v of a page starts at MARKUP_TOP, so the raised copy opens with a
    // position of its own; without it that text would stay unshifted.
    out.raised = "\v" + three_digits(MARKUP_TOP - out.shift);

    // Widths are taken with the page's own language selected, as check_place does for single
    // lines.
    use_slot(slot);
    int font = STANDARD_FONT, margin = MARKUP_LEFT;
    std::string word;
    auto width = [&](const std::string& s) {
        select_font(font);
        int w = string_width(s.c_str());
        select_font(STANDARD_FONT);
        return w;
    };
    // Measures the pending word as if it stood at the left margin, the best place a line break can
    // give it. A word that only misses the rest of the current line is therefore not reported. It
    // adds nothing to the copies, since emit has already written the characters.
    auto flush = [&] {
        if (word.empty()) return;
        const int w = width(word);
        if (margin + w > SCREEN_W)
            out.problems.push_back({"cut", "word \"" + utf8_of(word, slot) + "\" cut at the right edge (width " +
                                               std::to_string(w) + " px, room " + std::to_string(SCREEN_W - margin) +
                                               " px)"});
        word.clear();
    };
    // Both copies get the same bytes except for vertical positions, so they wrap alike and differ
    // only in height.
    auto emit = [&](const std::string& s) {
        out.plain += s;
        out.raised += s;
    };
    const std::string nothing = "\b" + std::to_string(no_picture()) + ",0,0;";

    Cursor c{text};
    while (c.more()) {
        const char ch = c.next();
        switch (ch) {
        case '\n': case ' ': flush(); emit(std::string(1, ch)); break;
        case '\t': {
            flush();
            // The letter after the tab picks the form: C and L align to fixed positions, c and l
            // to one given in three characters, and anything else is a plain tab to a position. In
            // "\tc080Title" the position is 80 and "Title" is centred on it.
            const char kind = c.peek();
            std::string cmd = "\t";
            int at = 0;
            bool aligned = true, centred = false;
            if (kind == 'C' || kind == 'L') {
                cmd += c.next();
                at = kind == 'C' ? 160 : MARKUP_RIGHT;
                centred = kind == 'C';
            } else if (kind == 'c' || kind == 'l') {
                cmd += c.next();
                const std::string n = c.take(3);
                cmd += n;
                at = std::atoi(n.c_str());
                centred = kind == 'c';
            } else {
                cmd += c.take(3);
                // After a plain tab ordinary words follow, and the main loop goes on to read and
                // wrap them, so there is no aligned line to measure.
                aligned = false;
            }
            emit(cmd);
            if (!aligned) break;
            std::string rest;
            while (c.more() && c.peek() != '\n') rest += c.next();
            // The whole line goes to the renderer; only the copy measured below is cut to
            // MARKUP_WORD bytes. The line feed was left unread, so the main loop still sees it.
            emit(rest);
            if (rest.size() > size_t(MARKUP_WORD)) rest.resize(MARKUP_WORD);
            const int w = width(rest);
            const int start = centred ? at - w / 2 : at - w;
            if (start < 0 || std::max(start, 0) + w > SCREEN_W) {
                const int room = centred ? 2 * std::clamp(std::min(at, SCREEN_W - at), 0, SCREEN_W) : std::max(at, 0);
                out.problems.push_back({"aligned", "line \"" + utf8_of(rest, slot) + "\" " +
                                                       (centred ? "centred on x " : "right-aligned to x ") +
                                                       std::to_string(at) + " does not fit (width " +
                                                       std::to_string(w) + " px, room " + std::to_string(room) +
                                                       " px)"});
            }
            break;
        }
        case '\v': {
            flush();
            const std::string n = c.take(3);
            out.plain += "\v" + n;
            // This is where the two copies part: with a shift of 104, "\v120" stays as it is in
            // plain and becomes "\v016" here.
            out.raised += "\v" + three_digits(std::atoi(n.c_str()) - out.shift);
            break;
        }
        case '\f': {
            // The word before the command still belongs to the old font, so it has to be measured
            // before font changes.
            flush();
            std::string cmd = "\f";
            const char k = c.next();
            if (k) cmd += k;
            // Only a digit from 0 to 3 changes what is measured. The c form takes two more
            // characters, which have to be consumed here or they would be read as text.
            if (k >= '0' && k <= '3') font = k - '0';
            else if (k == 'c') cmd += c.take(2);
            emit(cmd);
            break;
        }
        case '\r': {
            // As with fonts, the pending word is measured against the margin in force before the
            // command.
            flush();
            const std::string n = c.take(3);
            margin = std::atoi(n.c_str());
            emit("\r" + n);
            break;
        }
        case '\b': {
            flush();
            std::string fields[4];
            int count = 0;
            // Reads up to a comma, a semicolon or the end of the text. Characters after the
            // seventh are dropped but still consumed, so an overlong field cannot shift the ones
            // after it.
            auto field = [&](std::string& f) {
                for (char d = c.next(); d && d != ',' && d != ';'; d = c.next())
                    if (f.size() < 7) f += d;
            };
            for (; count < 3; ++count) field(fields[count]);
            // Line commands have a fourth field, which has to be read here so that it does not
            // show up as text. They are not noted as pictures, so text touching a line is not
            // reported.
            if (fields[0] == "xln" || fields[0] == "yln") {
                field(fields[3]);
            } else if (int w = 0, h = 0; picture_size(uint32_t(std::atoi(fields[0].c_str())), &w, &h)) {
                // A horizontal position of one or two characters counts in steps of 8 px, a longer
                // one in pixels: "12" and "096" both mean x 96.
                const int x = std::atoi(fields[1].c_str()) * (fields[1].size() < 3 ? 8 : 1);
                out.pictures.push_back({uint32_t(std::atoi(fields[0].c_str())), x, std::atoi(fields[2].c_str()), w, h});
            }
            // Written for lines and unknown pictures too, so each such command ends the word in
            // both copies and none of them leaves pixels that could be taken for text.
            emit(nothing);
            break;
        }
        default:
            // A run longer than MARKUP_WORD bytes is measured in pieces of that length, each as a
            // word of its own.
            if (word.size() == size_t(MARKUP_WORD)) flush();
            word += ch;
            emit(std::string(1, ch));
            break;
        }
    }
    // The last word of a page usually has no space or line feed after it.
    flush();
    return out;
}

// Renders markup with the real renderer on an empty screen; every text cell
// is painted, so afterwards any pixel that is not 0 belongs to text.
void render_cells(const std::string& bytes, int slot) {
    use_slot(slot);
    // Clears what the page before left behind; check_page renders up to twice and counts pixels
    // after each rendering.
    lcd_fill_rect(0, 0, LCD_W - 1, LCD_H - 1, C_BACKGROUND, 0);
    readback_reset();
    select_font(STANDARD_FONT);
    g_scr.fg = C_BLACK;
    // With a cell colour other than the background, the whole cell of a character counts as text,
    // blank parts included, and not just its strokes.
    g_scr.bg = CELL_BG;
    render_bytes(bytes.data(), bytes.size());
    normal_colours();
}

std::vector<PageProblem> check_page(const std::string& text, int slot) {
    PageScan scan = scan_page(text, slot);
    // Only the list of problems is moved out of scan; its copies, pictures and shift are still
    // needed below.
    std::vector<PageProblem> problems = std::move(scan.problems);

    // Pictures: text cells inside a picture's rectangle.
    if (!scan.pictures.empty()) render_cells(scan.plain, slot);
    for (const Picture& p : scan.pictures) {
        int cells = 0;
        // The rectangle is clipped to the surface first, so a picture that reaches over an edge
        // does not make the loop read pixels outside it.
        for (int y = std::max(p.y, 0); y < std::min(p.y + p.h, LCD_H); ++y)
            for (int x = std::max(p.x, 0); x < std::min(p.x + p.w, LCD_W); ++x)
                if (lcd_read_pixel(x, y, 0) != C_BACKGROUND) ++cells;
        if (cells > 0) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "text runs over picture %u at (%d, %d) (%d px of text in its %d x %d)",
                          p.id, p.x, p.y, cells, p.w, p.h);
            problems.push_back({"picture " + std::to_string(p.id) + " " + std::to_string(p.x) + "," +
                                    std::to_string(p.y),
                                buf});
        }
    }

    // The page area ends above the softkey bar: look at the page moved up.
    render_cells(scan.raised, slot);
    // Searches upwards from the last row, so the first row with text is the lowest one. With a
    // shift of 104 the bar begins on row 123; text found on row 130 gives 130 + 104 + 1 = 235, the
    // y just past the text on the real page. It stays -1 when nothing reaches the bar.
    int bottom = -1;
    for (int y = LCD_H - 1; y >= SOFTKEY_BAR_Y - scan.shift && bottom < 0; --y)
        for (int x = 0; x < LCD_W; ++x)
            if (lcd_read_pixel(x, y, 0) != C_BACKGROUND) {
                bottom = y + scan.shift + 1;
                break;
            }
    if (bottom > SOFTKEY_BAR_Y)
        problems.push_back({"bottom", "help page runs into the softkey bar (text down to y " + std::to_string(bottom) +
                                          " px, room to y " + std::to_string(SOFTKEY_BAR_Y) + " px)"});
    return problems;
}

// ---------------------------------------------------------------- classes

struct Options {
    // The path is joined from neighbouring string literals, so VX_SOURCE_DIR has to be defined as
    // a quoted string.
    std::string classes = VX_SOURCE_DIR "/tools/fit_classes.txt";
    std::string params = VX_SOURCE_DIR "/data/params";
};

// Mistakes in the data are counted instead of ending the run at once, so that one run lists them
// all; main stops with 2 before checking any text if there were some.
int g_errors = 0;
void data_error(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    ++g_errors;
}

void add_place(TextId id, Place p) {
    // Zero and unknown ids are passed over silently, which lets the classifiers hand in optional
    // record fields without testing them. Names read from files are looked up and reported by
    // their readers instead.
    if (id == 0 || !text_exists(id)) return;
    g_places[id].insert(p);
}

Place place(Kind k, int x = 0, int right = SCREEN_W) {
    Place p{k};
    p.x = x;
    p.right = right;
    return p;
}

void classify_by_name() {
    // The first matching ending wins, so a text gets at most one place here. The later rules may
    // add further places to it.
    for (const TextInfo& t : g_texts) {
        if (help_page_name(t)) add_place(t.id, place(Kind::Page));
        else if (ends_with(t.name, "BUTTXT")) add_place(t.id, place(Kind::Softkey));
        else if (ends_with(t.name, "MENUTXT")) add_place(t.id, place(Kind::Title, 160));
    }
}

// The digit widths after which a value's unit is drawn, by type.
int unit_digits(int type) {
    switch (type) {
    case PT_NUMERIC: case PT_FIXED: return 8;
    case PT_WIDE: return 12;
    case PT_FIXED32: return 11;
    // Zero stands for a type with no unit; classify_params then adds no place for the link.
    default: return 0;
    }
}

void classify_params() {
    select_font(STANDARD_FONT);
    // The width depends on the selected font, so the font has to be set first.
    const int digit = char_width('0');
    for (int i = 0; PARAM_DEFAULTS[i].id != 0; ++i) {
        const ParamRecord& r = PARAM_DEFAULTS[i];
        const int type = param_type(r);
        const bool button = (type == PT_ACTION || type == PT_GROUP) && (r.flags & PF_BUTTON);
        add_place(r.id, button ? place(Kind::Softkey) : place(Kind::List, LIST_LABEL_X, LIST_VALUE_X));
        // For these parameters the list holds pairs, of which only the first entry is a text, and
        // aux is not treated as a help page below.
        const bool named = (type == PT_NUMERIC || type == PT_WIDE) && param_sub(r) != 0;
        if (type == PT_CHOICE && r.list)
            for (const uint32_t* o = r.list; *o; ++o) add_place(*o, place(Kind::Value, LIST_VALUE_X));
        if (named && r.list)
            for (const uint32_t* pair = r.list; pair[0]; pair += 2) add_place(pair[0], place(Kind::Value, LIST_VALUE_X));
        // The unit follows the digits: with digits 7 px wide, a PT_NUMERIC unit starts 8 * 7 = 56
        // px right of the value column and has only the rest of the line as room.
        if (int n = unit_digits(type); n && r.link != DECTXT && r.link != HEXTXT)
            add_place(r.link, place(Kind::Value, LIST_VALUE_X + n * digit));
        if (type == PT_GROUP) {
            // A group uses min as the text of its title and max as its help page. Without a min
            // its own label is the title; a max of 0 is dropped by add_place.
            add_place(r.min ? r.min : r.id, place(Kind::Title, 160));
            add_place(r.max, place(Kind::Page));
        }
        // Help from a parameter list: an information page titled with the label.
        if (!named && r.aux) {
            add_place(r.aux, place(Kind::Page));
            add_place(r.id, place(Kind::Title, 160));
        }
    }
}

// A menu record run in a font: title, decoration, softkeys and item labels.
// An item's column ends at the next item to its right on the same line, else
// at edge.
void classify_menu(const MenuRecord& m, int font = STANDARD_FONT, int edge = SCREEN_W) {
    // Title and item labels are checked in the menu's font, softkeys in the standard font.
    Place title = place(Kind::Title, 160);
    title.font = font;
    add_place(m.title, title);
    add_place(m.decoration, place(Kind::Page));
    for (const MenuSoftkey& k : m.softkeys) add_place(k.text, place(Kind::Softkey));
    select_font(font);
    const int line_h = font_height();
    struct Line { int x, y; TextId label; };
    // The EC switch shows one half of a list at a time: each half is laid out
    // on its own, as the navigator does. Items hidden in both states (by a
    // setting) are placed as if shown.
    const bool ec = g_nav.ec_switch;
    for (bool half : {false, true}) {
        std::vector<Line> lines;
        int y = 0;
        // An item with x or y equal to 0 ends the list, and a menu without items is passed over.
        for (const MenuItem* it = m.items; it && it->x != 0 && it->y != 0; ++it) {
            g_nav.ec_switch = half;
            const bool here = item_visible(it->label);
            g_nav.ec_switch = !half;
            const bool there = item_visible(it->label);
            if (!here && there) {
                // An item seen only in the other half gets no place here, yet its absolute y still
                // moves the line position, because items after it may be placed relative to it.
                if (it->y > 0) y = it->y;
                continue;
            }
            y = it->y > 0 ? it->y : y + 1 - it->y * line_h;
            lines.push_back({it->x, y, it->label});
        }
        for (const Line& a : lines) {
            int right = edge;
            for (const Line& b : lines)
                if (b.x > a.x && std::abs(b.y - a.y) < line_h) right = std::min(right, int(b.x));
            Place item = place(Kind::Menu, a.x, right);
            item.font = font;
            add_place(a.label, item);
        }
    }
    g_nav.ec_switch = ec;
    select_font(STANDARD_FONT);
}

// The automatic tests' menus as the firmware runs them: the system lists in
// their small font with the labels left of the system's drawing.
void classify_xdsl_menus() {
    for (const XdslMenuLayout* l = XDSL_MENU_LAYOUTS; l->menu; ++l) classify_menu(*l->menu, l->font, l->label_right);
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Option lists the dependency update puts in place at run time are shown in
// the value column too: every list of data/params that is not a group's
// member list.
void classify_param_lists(const Options& opt) {
    // Lists named by a members= entry in params.txt. They have to be known before lists.txt is
    // read, because the heading of each list decides whether its texts are placed.
    std::set<std::string> members;
    {
        std::ifstream in(opt.params + "/params.txt");
        if (!in) return data_error(opt.params + "/params.txt", "cannot read");
        for (std::string line; std::getline(in, line);)
            for (const std::string& w : words_of(line))
                if (w.rfind("members=", 0) == 0) members.insert(w.substr(8));
    }
    std::ifstream in(opt.params + "/lists.txt");
    if (!in) return data_error(opt.params + "/lists.txt", "cannot read");
    // Holds from one heading to the next. A line starting in the first column names a list and may
    // already carry texts after the name; indented lines continue it. Nothing is placed before the
    // first heading.
    bool options = false;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        size_t first = 0;
        if (line[0] != ' ' && line[0] != '\t') {
            std::string name = w[0];
            if (!name.empty() && name.back() == ':') name.pop_back();
            options = !members.count(name);
            first = 1;
        }
        if (!options) continue;
        for (size_t k = first; k < w.size(); ++k) {
            auto it = g_by_name.find(w[k]);
            if (it == g_by_name.end())
                data_error(opt.params + "/lists.txt:" + std::to_string(n), "unknown text " + w[k]);
            else
                add_place(it->second, place(Kind::Value, LIST_VALUE_X));
        }
    }
}

// Accepts a whole word that is a decimal number from -1000 to 1000. Trailing characters, an empty
// word and values too large for strtol are refused, and *v then keeps its old value.
bool to_int(const std::string& s, int* v) {
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || n < -1000 || n > 1000) return false;
    *v = int(n);
    return true;
}

// The class file: one place per line, "KIND NAME [NUMBERS] [font=N]".
void read_classes(const std::string& path) {
    std::ifstream in(path);
    if (!in) return data_error(path, "cannot read");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        const std::string where = path + ":" + std::to_string(n);
        // A # starts a comment anywhere on the line, so it is cut off before the line is split
        // into words.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        Place p{Kind::At};
        int font = STANDARD_FONT;
        // The font is recognised only as the last word; elsewhere it would be taken for a name or
        // a number and refused.
        if (w.back().rfind("font=", 0) == 0) {
            if (!to_int(w.back().substr(5), &font) || font < 0 || font > 3) {
                data_error(where, "bad font " + w.back());
                continue;
            }
            w.pop_back();
        }
        const std::string& kind = w[0];
        // The most numbers the kind may have. Kinds with a default x may leave theirs out, the
        // others need exactly this many.
        size_t want = 0;
        if (kind == "softkey") p.kind = Kind::Softkey;
        else if (kind == "menu") p.kind = Kind::Menu, want = 2;
        else if (kind == "list") p.kind = Kind::List, p.x = LIST_LABEL_X, p.right = LIST_VALUE_X;
        else if (kind == "value") p.kind = Kind::Value, p.x = LIST_VALUE_X, want = 1;
        else if (kind == "title") p.kind = Kind::Title, p.x = 160, want = 1;
        else if (kind == "right") p.kind = Kind::Right, want = 1;
        else if (kind == "at") p.kind = Kind::At, want = 1;
        else if (kind == "page") p.kind = Kind::Page;
        else {
            data_error(where, "unknown kind " + kind);
            continue;
        }
        if (w.size() < 2) {
            data_error(where, "no text name");
            continue;
        }
        // Numbers: menu X RIGHT (both needed); value, title, at: X optional; right: X needed.
        std::vector<int> nums;
        bool ok = true;
        for (size_t k = 2; k < w.size() && ok; ++k) {
            int v = 0;
            ok = to_int(w[k], &v) && v >= 0 && v <= SCREEN_W;
            nums.push_back(v);
        }
        const bool optional = p.kind == Kind::Value || p.kind == Kind::Title || p.kind == Kind::At;
        // "title NAME" is fine and keeps x 160, while "menu NAME 10" is refused because the right
        // end of the column is missing.
        if (!ok || nums.size() > want || (!optional && nums.size() != want)) {
            data_error(where, "bad numbers for " + kind);
            continue;
        }
        if (!nums.empty()) p.x = nums[0];
        if (nums.size() > 1) p.right = nums[1];
        // Without this test the room would be zero or negative, and the label could not fit in any
        // language.
        if (p.kind == Kind::Menu && p.right <= p.x) {
            data_error(where, "the column ends before it starts");
            continue;
        }
        p.font = font;
        auto it = g_by_name.find(w[1]);
        if (it == g_by_name.end()) {
            data_error(where, "unknown text " + w[1]);
            continue;
        }
        add_place(it->second, p);
    }
}

void load_texts() {
    for (const TextBank& b : TEXT_BANKS)
        for (int i = 0; i < b.count; ++i) {
            const TextId id = b.first + uint32_t(i);
            // Texts without a name are kept in g_texts but not in the name map, so they can be
            // reached only by id.
            g_texts.push_back({id, b.names[i]});
            if (*b.names[i]) g_by_name[b.names[i]] = id;
        }
}

// Texts no rule places: help pages when they carry markup, else the generic rule.
void classify_rest() {
    // Has to run after all other rules, as it only looks at texts that still have no place. The
    // choice between page and plain text is made from the English bytes for all languages.
    for (const TextInfo& t : g_texts)
        if (!g_places.count(t.id))
            add_place(t.id, has_markup(bytes_of(t.id, 0)) ? place(Kind::Page) : place(Kind::At, 0));
}

// ---------------------------------------------------------------- checking

struct Finding {
    int slot;  // 0: a warning about the English text
    TextId id;
    Kind kind;
    std::string message;
};

// One text in one place, English and translation given as screen bytes.
void check_place(TextId id, const Place& p, const std::string& en, const std::string& tr, int slot,
                 std::vector<Finding>& out, bool warn) {
    if (p.kind == Kind::Page) {
        // The same English page is compared with each language, so its rendered result is kept,
        // keyed by its bytes. Pages with identical English share one entry.
        static std::map<std::string, std::vector<PageProblem>> english_pages;
        auto cached = english_pages.find(en);
        if (cached == english_pages.end()) cached = english_pages.emplace(en, check_page(en, LANG_EN)).first;
        const std::vector<PageProblem>& english = cached->second;
        // A translation answers only for kinds of problem its English page does not have. If the
        // English already runs into the softkey bar, a translation doing so is not reported, but a
        // word cut at the edge still is.
        std::set<std::string> english_keys;
        for (const PageProblem& e : english) {
            english_keys.insert(e.key);
            if (warn) out.push_back({LANG_EN, id, p.kind, e.message});
        }
        if (slot == LANG_EN) return;
        for (const PageProblem& t : check_page(tr, slot))
            if (!english_keys.count(t.key)) out.push_back({slot, id, p.kind, t.message});
        return;
    }
    // Each width is measured with its own language selected, so the switch has to come before each
    // line_width call.
    use_slot(LANG_EN);
    const int en_w = line_width(en, p.font);
    const int room = room_of(p);
    auto message = [&](const std::string& bytes, int text_slot, int w, int r) {
        std::string m = describe(p) + " \"" + utf8_of(bytes, text_slot) + "\" does not fit (width " +
                        std::to_string(w) + " px, room " + std::to_string(r) + " px)";
        if (p.font != STANDARD_FONT) m += " in font " + std::to_string(p.font);
        return m;
    };
    if (en_w > room && warn) out.push_back({LANG_EN, id, p.kind, message(en, LANG_EN, en_w, room)});
    if (slot == LANG_EN) return;
    use_slot(slot);
    const int tr_w = line_width(tr, p.font);
    if (p.kind == Kind::At) {
        // The generic rule: no wider than the English or the room, whichever is more.
        const int limit = std::max(en_w, room);
        if (tr_w > limit) out.push_back({slot, id, p.kind, message(tr, slot, tr_w, limit)});
    } else if (en_w <= room && tr_w > room) {
        // Reached only when the English fits. Where it is too wide itself, the translation is not
        // reported, as the place and not the translation is at fault.
        out.push_back({slot, id, p.kind, message(tr, slot, tr_w, room)});
    }
}

void print(const Finding& f) {
    if (f.slot == LANG_EN)
        std::printf("warning: en %s (%u): %s\n", label_of(f.id).c_str(), f.id, f.message.c_str());
    else
        std::printf("%s %s (%u): %s\n", LANG_CODES[f.slot], label_of(f.id).c_str(), f.id, f.message.c_str());
}

// ---------------------------------------------------------------- candidates

// A candidate text as the text files write it (UTF-8 with \n, \t, \v, \f,
// \r, \b, \\ and \xHH escapes) in the screen bytes of a language.
bool encode_candidate(const std::string& in, int slot, std::string* out, std::string* error) {
    // Looked up before the ranges of a single language, so these symbols get the same screen byte
    // in each of them.
    static const std::map<uint32_t, char> symbols = {{0xB5, char(0x80)},  {0x3B4, char(0x81)}, {0x3A9, char(0x82)},
                                                     {0x394, char(0x83)}, {0x3C6, char(0x84)}, {0x2248, char(0x85)},
                                                     {0xB0, char(0x86)}};
    out->clear();
    for (size_t i = 0; i < in.size();) {
        unsigned char c = uint8_t(in[i]);
        // A backslash as the very last character is no escape and is kept as it stands.
        if (c == '\\' && i + 1 < in.size()) {
            const char e = in[i + 1];
            const char* named = std::strchr("ntvfrb\\", e);
            // strchr also finds the zero that ends its string, so a zero byte after the backslash
            // has to be excluded here.
            if (named && e) {
                static const char codes[] = {'\n', '\t', '\v', '\f', '\r', '\b', '\\'};
                *out += codes[named - "ntvfrb\\"];
                i += 2;
                continue;
            }
            // The value goes into the output as a screen byte, past the character tables below, so
            // it is not checked for having a glyph.
            if (e == 'x' && i + 3 < in.size() && std::isxdigit(uint8_t(in[i + 2])) && std::isxdigit(uint8_t(in[i + 3]))) {
                *out += char(std::strtol(in.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 4;
                continue;
            }
            *error = "unknown escape \\" + std::string(1, e);
            return false;
        }
        // Decodes one UTF-8 character; the mask keeps the data bits of its first byte. For Ж, the
        // bytes D0 96: one byte follows, D0 & 1F is 10, and 10 shifted left by six with 16 added
        // gives U+0416, which Russian writes as C0 + 6 = C6 (all in hex).
        uint32_t cp = c;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // A byte from 0x80 to 0xBF can only continue a character, not start one.
        if (c >= 0x80 && more == 0) {
            *error = "not UTF-8";
            return false;
        }
        if (more) cp &= 0x3F >> more;
        ++i;
        for (int k = 0; k < more; ++k, ++i) {
            if (i >= in.size() || (uint8_t(in[i]) & 0xC0) != 0x80) {
                *error = "not UTF-8";
                return false;
            }
            cp = (cp << 6) | (uint8_t(in[i]) & 0x3F);
        }
        if (cp < 0x80) *out += char(cp);
        else if (auto s = symbols.find(cp); s != symbols.end()) *out += s->second;
        else if (slot == LANG_RU && cp >= 0x410 && cp <= 0x44F) *out += char(0xC0 + (cp - 0x410));
        else if (slot == LANG_RU && cp == 0x451) *out += char(0xE5);  // ё is written as е
        else if (slot != LANG_RU && cp >= 0xC0 && cp <= 0xFF) *out += char(cp);
        else {
            char buf[48];
            std::snprintf(buf, sizeof buf, "no glyph for U+%04X in %s", cp, LANG_CODES[slot]);
            *error = buf;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- main

int usage() {
    std::fprintf(stderr,
                 "usage: fit_check [--languages ru,de,it | --languages-file FILE] [options]\n"
                 "       fit_check --report [LANG] [options]\n"
                 "       fit_check --try LANG NAME TEXT [options]\n"
                 "options: --classes FILE   --params DIR   --no-warnings\n");
    // Status 2 means that nothing could be checked; 1 is kept for texts that do not fit.
    return 2;
}

// Commas and blanks both separate, and empty items vanish, so stray commas do no harm. A repeated
// language is taken once, or its findings would be listed twice. An unknown one clears *ok, but
// the rest is still read so that each wrong name is reported.
std::vector<int> parse_languages(const std::string& list, bool* ok) {
    std::vector<int> out;
    std::string item;
    std::istringstream in(list);
    while (std::getline(in, item, ',')) {
        for (const std::string& w : words_of(item)) {
            const int s = lang_slot(w);
            if (s < 0) {
                std::fprintf(stderr, "fit_check: unknown language %s (ru, de or it)\n", w.c_str());
                *ok = false;
            } else if (std::find(out.begin(), out.end(), s) == out.end()) {
                out.push_back(s);
            }
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    enum { FAILING, REPORT, TRY } mode = FAILING;
    std::vector<int> slots = {LANG_RU, LANG_DE, LANG_IT};
    bool warnings = true, ok = true;
    std::string try_lang, try_name, try_text;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i on to the option's argument. If there is none, it only clears ok, and the usage
        // text follows after the loop.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                ok = false;
                return "";
            }
            return argv[++i];
        };
        if (a == "--report") {
            mode = REPORT;
            // The language is optional: a following word is taken for it unless it begins with a
            // dash.
            if (i + 1 < argc && argv[i + 1][0] != '-') slots = parse_languages(argv[++i], &ok);
        } else if (a == "--languages") {
            slots = parse_languages(value(), &ok);
        } else if (a == "--languages-file") {
            const std::string path = value();
            std::ifstream in(path);
            if (!in) {
                std::fprintf(stderr, "fit_check: cannot read %s\n", path.c_str());
                return 2;
            }
            std::string all;
            for (std::string line; std::getline(in, line);) {
                if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
                // The comma keeps the last word of one line apart from the first of the next.
                all += line + ",";
            }
            slots = parse_languages(all, &ok);
        } else if (a == "--try") {
            mode = TRY;
            try_lang = value();
            try_name = value();
            try_text = value();
        } else if (a == "--classes") {
            opt.classes = value();
        } else if (a == "--params") {
            opt.params = value();
        } else if (a == "--no-warnings") {
            warnings = false;
        } else {
            ok = false;
        }
    }
    if (!ok) return usage();

    screen_reset();
    // The order matters: the names must be loaded before any rule looks them up, and classify_rest
    // comes last because it fills in only what the others left out.
    load_texts();
    classify_by_name();
    classify_params();
    classify_param_lists(opt);
    for (const MenuRecord* const* m = MENU_RECORDS; *m; ++m) classify_menu(**m);
    classify_xdsl_menus();
    read_classes(opt.classes);
    classify_rest();
    if (g_errors) {
        std::fprintf(stderr, "fit_check: %d error(s) in the class data\n", g_errors);
        return 2;
    }

    if (mode == TRY) {
        const int slot = lang_slot(try_lang);
        auto it = g_by_name.find(try_name);
        // Stays 0 for an unknown text. A page without a name can be given by its number, from
        // 12000 to 12048.
        TextId id = 0;
        if (it != g_by_name.end()) id = it->second;
        else if (int n = std::atoi(try_name.c_str()); n >= 12000 && n <= 12048) id = TextId(n);
        std::string bytes, error;
        if (slot < 0 || id == 0) {
            std::fprintf(stderr, "fit_check: unknown %s %s\n", slot < 0 ? "language" : "text",
                         slot < 0 ? try_lang.c_str() : try_name.c_str());
            return 2;
        }
        if (!encode_candidate(try_text, slot, &bytes, &error)) {
            std::fprintf(stderr, "fit_check: %s\n", error.c_str());
            return 2;
        }
        std::vector<Finding> found;
        for (const Place& p : g_places[id]) check_place(id, p, bytes_of(id, LANG_EN), bytes, slot, found, warnings);
        for (const Finding& f : found) print(f);
        // Warnings about the English are printed but do not make the candidate fail.
        const bool fails = std::any_of(found.begin(), found.end(), [](const Finding& f) { return f.slot != LANG_EN; });
        if (!fails) std::printf("%s %s (%u): fits\n", LANG_CODES[slot], label_of(id).c_str(), id);
        return fails ? 1 : 0;
    }

    // Every text in every place: English once (warnings), then each language.
    std::vector<Finding> found;
    std::map<int, int> translated_count;
    for (const TextInfo& t : g_texts) {
        const std::string en = bytes_of(t.id, LANG_EN);
        // Passing English as the language makes check_place stop after its English part. The calls
        // for the languages below pass false, so each warning appears once and not again per
        // language.
        for (const Place& p : g_places[t.id]) check_place(t.id, p, en, en, LANG_EN, found, warnings);
        for (int slot : slots) {
            // A slot that still shows the English is neither counted nor checked.
            if (!translated(t.id, slot)) continue;
            ++translated_count[slot];
            for (const Place& p : g_places[t.id]) check_place(t.id, p, en, bytes_of(t.id, slot), slot, found, false);
        }
    }

    std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) {
        // English gets the rank after the last slot, so its warnings follow all failures. The
        // stable sort keeps the texts of one language in table order.
        const int sa = a.slot == LANG_EN ? TEXT_SLOTS : a.slot, sb = b.slot == LANG_EN ? TEXT_SLOTS : b.slot;
        return sa < sb;
    });
    int failures = 0;
    for (const Finding& f : found) {
        print(f);
        if (f.slot != LANG_EN) ++failures;
    }

    // Summary: per language the translated texts and the failures by kind.
    std::printf("fit_check: %zu texts;", g_texts.size());
    for (int slot : slots) {
        // Counts findings, not texts: a text that fails in two places, or a page with two
        // problems, adds two.
        std::map<std::string, int> by_kind;
        for (const Finding& f : found)
            if (f.slot == slot) ++by_kind[kind_word(f.kind)];
        int total = 0;
        std::string kinds;
        for (const auto& [k, n] : by_kind) {
            total += n;
            kinds += (kinds.empty() ? "" : ", ") + k + " " + std::to_string(n);
        }
        std::printf(" %s: %d translated, %d not fitting%s%s%s;", LANG_CODES[slot], translated_count[slot], total,
                    kinds.empty() ? "" : " (", kinds.c_str(), kinds.empty() ? "" : ")");
    }
    const long english = std::count_if(found.begin(), found.end(), [](const Finding& f) { return f.slot == LANG_EN; });
    std::printf(" English warnings: %ld\n", english);
    // A languages file with nothing but comments leads here. It is no error: only the English is
    // looked at and the status is 0.
    if (slots.empty()) std::printf("fit_check: no language to check\n");
    // Failures set the status only in the default mode; a report lists the same findings and still
    // ends with 0.
    return (mode == FAILING && failures > 0) ? 1 : 0;
}
