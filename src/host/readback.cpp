#include "host/readback.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/lcd.h"

namespace vx {

namespace {

constexpr int TOUCH_GAP = 2;  // blank columns between letters of a word, at most

struct Box {
    int x, y, w, h;
};

struct Cell {
    int x0, x1;  // screen columns x0..x1 - 1, inside the record
    int index;   // byte of the text
};

struct Record {
    int x, y, w, h, font, fg, bg;
    std::string text;
    std::vector<uint8_t> pixels;  // colour indices as drawn, row by row
    // Layout check only.
    std::string bytes;         // the text as drawn, screen bytes
    bool cyrillic = false;
    std::vector<Cell> cells;  // one per drawn character
    std::vector<Box> covers;  // boxes drawn over it on purpose
    bool continues = false;   // drawn at the end of the text before it
    bool word = false;        // two or more characters that are no space
};

std::vector<Record> s_runs;
bool s_recording = true;
constexpr size_t PRUNE_AT = 1024;

bool s_layout = false;
std::vector<LayoutFault> s_faults;

// Swaps 0 with 5 and 1 with 8 and leaves other colours alone, so applying it twice gives back the
// first colour.
int invert_colour(int c) {
    switch (c) {
        case 0: return 5;
        case 5: return 0;
        case 1: return 8;
        case 8: return 1;
        default: return c;
    }
}

// 0 gone, 1 visible as drawn, 2 visible inverted. Records lie on the screen
// (readback_record cuts them), so the rows are read straight from the page.
int visibility(const Record& r) {
    // Both guesses start true and a pixel can rule out either; the scan ends once both are out. If
    // both survive, the run counts as drawn, not as inverted.
    bool same = true, inverted = true;
    const uint8_t* was = r.pixels.data();
    for (int yy = r.y; yy < r.y + r.h; ++yy) {
        const uint32_t* now = g_lcd.index + yy * LCD_W + r.x;
        for (int k = 0; k < r.w; ++k, ++was) {
            if (now[k] != *was) same = false;
            if (int(now[k]) != invert_colour(*was)) inverted = false;
            if (!same && !inverted) return 0;
        }
    }
    return same ? 1 : 2;
}

// Two boxes (records or boxes) share a pixel.
template <class A, class B>
bool overlaps(const A& a, const B& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const Box& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

// How a run's characters look now, leaving out the pixels of boxes (later
// runs own them). A character shows while every pixel left to look at is
// as drawn, or every one inverted; it is broken when some of them changed
// otherwise. Characters without ink left to look at (spaces, covered ones)
// say nothing.
struct Look {
    int showing = 0, broken = 0;
    std::string broken_bytes;  // the broken characters, in order
};

Look look(const Record& r, std::vector<Box> boxes) {
    boxes.insert(boxes.end(), r.covers.begin(), r.covers.end());
    Look out;
    for (const Cell& c : r.cells) {
        bool ink = false, same = true, inverted = true;
        for (int yy = r.y; yy < r.y + r.h; ++yy) {
            const uint8_t* was = r.pixels.data() + size_t(yy - r.y) * size_t(r.w);
            const uint32_t* now = g_lcd.index + yy * LCD_W;
            for (int xx = c.x0; xx < c.x1; ++xx) {
                if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return inside(b, xx, yy); }))
                    continue;
                const uint8_t w = was[xx - r.x];
                ink = ink || (w == r.fg && r.fg != r.bg);
                same = same && now[xx] == w;
                inverted = inverted && int(now[xx]) == invert_colour(w);
            }
        }
        if (!ink) continue;
        if (same || inverted) {
            ++out.showing;
        } else {
            ++out.broken;
            out.broken_bytes += r.bytes[size_t(c.index)];
        }
    }
    return out;
}

// A run drawn into by later runs (their boxes), kept until the next look at
// the screen: a fault if it then still shows beside them.
struct Covered {
    Record run;
    std::vector<Box> by;
    std::string by_text;
    int by_x, by_y;
    std::vector<std::pair<int, int>> by_ink;  // the ink of the run drawn into it
};
std::vector<Covered> s_covered;

std::vector<std::pair<int, int>> ink_of(const Record& r) {
    std::vector<std::pair<int, int>> out;
    if (r.fg == r.bg) return out;
    for (int yy = 0; yy < r.h; ++yy)
        for (int k = 0; k < r.w; ++k)
            if (r.pixels[size_t(yy) * size_t(r.w) + size_t(k)] == r.fg) out.emplace_back(r.x + k, r.y + yy);
    return out;
}


// The first and last screen column with ink of a run, as drawn; false
// when it has none.
bool ink_columns(const Record& r, int* first, int* last) {
    *first = INT32_MAX;
    *last = INT32_MIN;
    if (r.fg == r.bg) return false;
    for (int yy = 0; yy < r.h; ++yy)
        for (int k = 0; k < r.w; ++k)
            if (r.pixels[size_t(yy) * size_t(r.w) + size_t(k)] == r.fg) {
                *first = std::min(*first, r.x + k);
                *last = std::max(*last, r.x + k);
            }
    return *first <= *last;
}

bool whole(const Record& r) {
    const Look l = look(r, {});
    return l.showing > 0 && l.broken == 0;
}

// Whether a run drawn into c.run met its ink: drew over some of it, came
// as close to it on a row as the letters of a word, or touches it from the
// row above or below. Boxes that share only blank rows or columns are no
// fault (lines of text keep blank rows between them).
bool ink_meets(const Covered& c) {
    const std::vector<std::pair<int, int>> ink = ink_of(c.run);
    for (const auto& [px, py] : ink) {
        const int x = px, y = py;  // a lambda may not capture a structured binding before clang 16
        if (std::any_of(c.by.begin(), c.by.end(), [&](const Box& b) { return inside(b, x, y); })) return true;
        for (const auto& [qx, qy] : c.by_ink)
            if (std::abs(py - qy) <= 1 && std::abs(px - qx) <= TOUCH_GAP + 1) return true;
    }
    return false;
}

void add_fault(LayoutFault f) {
    for (const LayoutFault& o : s_faults)
        if (o.kind == f.kind && o.text == f.text && o.x == f.x && o.y == f.y) return;
    s_faults.push_back(std::move(f));
}

std::string utf8_of(std::string_view bytes, bool cyrillic);

// The box the next text is meant to stay inside, when one was named.
bool s_box_pending = false;
Box s_box{};

void check_box(int y, int height, bool cyrillic, const RunPlacement& p) {
    const int64_t first = p.wanted_x + p.lead, last = p.wanted_x + p.wanted_width - 1;
    if (first >= s_box.x && last < s_box.x + s_box.w && y >= s_box.y && y + height <= s_box.y + s_box.h) return;
    add_fault({"off box", utf8_of(p.whole, cyrillic), int(std::clamp<int64_t>(p.wanted_x, INT32_MIN, INT32_MAX)), y,
               "runs past its box at x " + std::to_string(s_box.x) + ".." + std::to_string(s_box.x + s_box.w - 1) +
                   ", y " + std::to_string(s_box.y) + ".." + std::to_string(s_box.y + s_box.h - 1)});
}

void check_edges(int y, int height, const char* text, int length, bool cyrillic, const RunPlacement& p) {
    const std::string_view whole(p.whole);
    const bool boxed = s_box_pending;
    s_box_pending = false;
    if (whole.find_first_not_of(' ') == std::string_view::npos) return;
    if (boxed) check_box(y, height, cyrillic, p);
    const int64_t last = p.wanted_x + p.wanted_width - 1;
    std::string detail;
    if (p.wanted_x + p.lead < 0) detail = "starts at x " + std::to_string(p.wanted_x + p.lead);
    if (last > LCD_W - 1) {
        if (!detail.empty()) detail += ", ";
        detail += "ends at x " + std::to_string(last);
    }
    if (int64_t(y) + height > LCD_H) {
        if (!detail.empty()) detail += ", ";
        detail += "ends at y " + std::to_string(int64_t(y) + height - 1);
    }
    if (detail.empty()) return;
    if (size_t(length) < whole.size()) {
        detail += length > 0 ? ", cut after \"" + utf8_of(std::string_view(text, size_t(length)), cyrillic) + "\""
                             : ", not drawn";
    }
    add_fault({"off screen", utf8_of(whole, cyrillic), int(std::clamp<int64_t>(p.wanted_x, INT32_MIN, INT32_MAX)), y,
               detail});
}

// Handles code points up to 0xFFFF in one to three bytes; 0x2588 becomes E2 96 88.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Symbols of codes 11..31 and 128..145 by their look.
uint32_t symbol(uint8_t c) {
    static const uint32_t low[32] = {
        0x2588, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x2588, 0x2588, 0x2713, 0x2611, 0x2588, 0x2605, 0x2588,
        0x25B6, 0x25C0, 0x2218, 0x2502, 0x2013, 0x207A, 0x251C, 0x2524, 0x2191, 0x2193, 0x2192, 0x2190,
        0x00BB, 0x00AB, 0x25CB, 0x25CF};
    static const uint32_t high[18] = {0x00B5, 0x03B4, 0x03A9, 0x0394, 0x03C6, 0x2248, 0x00B0, 0x25AA, 0x2215,
                                      0x2014, 0x2216, 0x2502, 0x2551, 0x2500, 0x250C, 0x2510, 0x2514, 0x2518};
    if (c < 32) return low[c];
    if (c >= 128 && c <= 145) return high[c - 128];
    return 0x2588;
}

std::string utf8_of(std::string_view bytes, bool cyrillic) {
    std::string out;
    for (char c : bytes) out += screen_byte_utf8(uint8_t(c), cyrillic);
    return out;
}

}  // namespace

std::string screen_byte_utf8(uint8_t c, bool cyrillic) {
    std::string out;
    if (c >= 32 && c <= 126) {
        out += char(c);
    } else if (c >= 192) {
        // Code page 1251 has its letters from 192 on in Unicode order, so 192 gives 0x0410 and 255
        // gives 0x044F.
        append_utf8(out, cyrillic ? 0x0410u + (c - 192u) : uint32_t(c));
    } else {
        append_utf8(out, symbol(c));
    }
    return out;
}

void readback_set_recording(bool on) {
    s_recording = on;
    s_runs.clear();
    s_covered.clear();
}
bool readback_recording() { return s_recording; }

void readback_reset() {
    s_runs.clear();
    s_covered.clear();
}
void readback_clear() {
    s_runs.clear();
    s_covered.clear();
}

void readback_record(int x, int y, int width, int height, int font, int fg, int bg, const char* text, int length,
                     bool cyrillic, const RunPlacement* placement) {
    if (!s_recording && !s_layout) return;  // nothing reads the runs
    if (s_layout && placement && placement->whole) check_edges(y, height, text, length, cyrillic, *placement);
    if (width <= 0 || height <= 0 || length <= 0) return;
    // Only the cells on the screen count.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, LCD_W), y1 = std::min(y + height, LCD_H);
    if (x0 >= x1 || y0 >= y1) return;
    Record r{x0, y0, x1 - x0, y1 - y0, font, fg, bg, {}, {}};
    for (int i = 0; i < length; ++i) r.text += screen_byte_utf8(uint8_t(text[i]), cyrillic);
    r.pixels.reserve(size_t(r.w) * size_t(r.h));
    for (int yy = r.y; yy < r.y + r.h; ++yy) {
        const uint32_t* row = g_lcd.index + yy * LCD_W + r.x;
        for (int k = 0; k < r.w; ++k) r.pixels.push_back(uint8_t(row[k]));
    }
    if (s_layout) {
        r.bytes.assign(text, size_t(length));
        r.cyrillic = cyrillic;
        r.continues = placement && placement->continues;
        r.word = std::count_if(r.bytes.begin(), r.bytes.end(), [](char c) { return c != ' '; }) >= 2;
        int start = x;
        for (int i = 0; i < length; ++i) {
            // Without cell edges the run is one character.
            const int end = placement && placement->cell_ends ? placement->cell_ends[i] : x + width;
            const int a = std::max(start, x0), b = std::min(end, x1);
            if (a < b) r.cells.push_back({a, b, i});
            start = end;
            if (!(placement && placement->cell_ends)) break;
        }
        // A visible run drawn into: the new cells are opaque, so it is a
        // fault when the older run still shows ink beside them when the
        // screen is next looked at.
        const Box box{r.x, r.y, r.w, r.h};
        for (Covered& c : s_covered)
            if (overlaps(c.run, box)) c.by.push_back(box);
        for (Record& o : s_runs) {
            if (!overlaps(o, r)) continue;
            // A text of what was drawn over it on purpose.
            if (std::any_of(o.covers.begin(), o.covers.end(), [&](const Box& b) { return overlaps(r, b); })) continue;
            if (look(o, {box}).showing == 0) continue;
            s_covered.push_back({std::move(o), {box}, r.text, x, y, ink_of(r)});
            o.w = 0;  // moved out: erased below
        }
    }
    // The new cells are opaque: whatever they covered is painted over.
    std::erase_if(s_runs, [&](const Record& o) { return o.w == 0 || overlaps(o, r); });
    if (s_runs.size() >= PRUNE_AT) std::erase_if(s_runs, [](const Record& o) { return visibility(o) == 0; });
    s_runs.push_back(std::move(r));
}

void readback_text_box(int x, int y, int width, int height) {
    if (!s_layout) return;
    s_box = {x, y, width, height};
    s_box_pending = true;
}

void readback_cover(int x, int y, int width, int height) {
    if (!s_layout) return;
    const Box box{x, y, width, height};
    for (Record& r : s_runs)
        if (overlaps(r, box)) r.covers.push_back(box);
    for (Covered& c : s_covered)
        if (overlaps(c.run, box)) c.by.push_back(box);
}

void layout_check_enable(bool on) {
    s_layout = on;
    s_box_pending = false;
    s_faults.clear();
    s_covered.clear();
    Rect ignored;
    lcd_take_changes(&ignored);
}

bool layout_check_enabled() { return s_layout; }

void layout_check_screen() {
    if (!s_layout) return;
    for (const Covered& c : s_covered) {
        if (look(c.run, c.by).showing == 0 || !ink_meets(c)) continue;
        add_fault({"overlap", c.by_text, c.by_x, c.by_y,
                   "overlaps \"" + utf8_of(c.run.bytes, c.run.cyrillic) + "\" at (" + std::to_string(c.run.x) + ", " +
                       std::to_string(c.run.y) + ")"});
    }
    s_covered.clear();
    Rect ch;
    if (!lcd_take_changes(&ch)) return;
    for (const Record& r : s_runs) {
        if (r.x > ch.x2 || r.x + r.w <= ch.x1 || r.y > ch.y2 || r.y + r.h <= ch.y1) continue;
        const Look l = look(r, {});
        if (l.showing == 0 || l.broken == 0) continue;
        add_fault({"overwritten", utf8_of(r.bytes, r.cyrillic), r.cells.empty() ? r.x : r.cells.front().x0, r.y,
                   "drawn over at \"" + utf8_of(l.broken_bytes, r.cyrillic) + "\""});
    }
    // Two words on one line with their ink as close as the letters of a
    // word, so that they read as one. A label that ends in ':' or '=' may
    // take its value at once; single characters are left alone (fields and
    // marks place them one by one), and so are texts under a message.
    auto changed = [&](const Record& r) {
        return !(r.x > ch.x2 || r.x + r.w <= ch.x1 || r.y > ch.y2 || r.y + r.h <= ch.y1);
    };
    for (const Record& b : s_runs) {
        for (const Record& a : s_runs) {
            if (&a == &b || (!changed(a) && !changed(b)) || !a.word || !b.word) continue;
            if (!a.covers.empty() || !b.covers.empty() || a.bytes.back() == ':' || a.bytes.back() == '=') continue;
            if (a.y >= b.y + b.h || b.y >= a.y + a.h) continue;
            const int between = b.x - (a.x + a.w);
            if (between < 0 || (between == 0 && b.continues)) continue;
            int a_first, a_last, b_first, b_last;
            if (!ink_columns(a, &a_first, &a_last) || !ink_columns(b, &b_first, &b_last)) continue;
            if (b_first - a_last - 1 > TOUCH_GAP || !whole(a) || !whole(b)) continue;
            add_fault({"touch", utf8_of(b.bytes, b.cyrillic), b.x, b.y,
                       "touches \"" + utf8_of(a.bytes, a.cyrillic) + "\" at (" + std::to_string(a.x) + ", " +
                           std::to_string(a.y) + ")"});
        }
    }
}

std::vector<LayoutFault> layout_take_faults() {
    layout_check_screen();
    std::vector<LayoutFault> out;
    out.swap(s_faults);
    return out;
}

std::vector<TextRun> readback_visible() {
    std::vector<TextRun> out;
    for (const Record& r : s_runs) {
        int v = visibility(r);
        if (v == 0) continue;
        out.push_back(TextRun{r.x, r.y, r.w, r.h, r.font, r.fg, r.bg, v == 2, r.text});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TextRun& a, const TextRun& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
}

}  // namespace vx
