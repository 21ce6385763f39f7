#include "host/readback.h"

#include <algorithm>

#include "host/lcd.h"

namespace vx {

namespace {

struct Record {
    int x, y, w, h, font, fg, bg;
    std::string text;
    std::vector<uint8_t> pixels;  // colour indices as drawn, row by row
};

std::vector<Record> s_runs;
bool s_recording = true;
constexpr size_t PRUNE_AT = 1024;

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

bool overlaps(const Record& a, const Record& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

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

}  // namespace

std::string screen_byte_utf8(uint8_t c, bool cyrillic) {
    std::string out;
    if (c >= 32 && c <= 126) {
        out += char(c);
    } else if (c >= 192) {
        append_utf8(out, cyrillic ? 0x0410u + (c - 192u) : uint32_t(c));
    } else {
        append_utf8(out, symbol(c));
    }
    return out;
}

void readback_set_recording(bool on) {
    s_recording = on;
    s_runs.clear();
}
bool readback_recording() { return s_recording; }

void readback_reset() { s_runs.clear(); }
void readback_clear() { s_runs.clear(); }

void readback_record(int x, int y, int width, int height, int font, int fg, int bg, const char* text, int length,
                     bool cyrillic) {
    if (!s_recording || width <= 0 || height <= 0 || length <= 0) return;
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
    // The new cells are opaque: whatever they covered is painted over.
    std::erase_if(s_runs, [&](const Record& o) { return overlaps(o, r); });
    if (s_runs.size() >= PRUNE_AT) std::erase_if(s_runs, [](const Record& o) { return visibility(o) == 0; });
    s_runs.push_back(std::move(r));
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
