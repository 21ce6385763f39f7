// Texts that touch: a visible run whose ink meets a pixel of something else
// (a line, a frame, a picture or another text) with no background between.
// The ink is every pixel of the run's cells that differs from the cells' most
// common colour; the one-pixel ring around the ink's bounding box must show
// that colour wherever it lies on the screen. Inverted runs (a highlight
// drawn to the text's own width) are not looked at.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "instrument.h"

namespace vx {

// The touching runs between rows top and bottom, one "text@x,y" per line.
inline std::string touching_runs(const HeadlessHost& host, int top = 10, int bottom = 226) {
    std::string out;
    for (const TextRun& r : host.text()) {
        if (r.y < top || r.y > bottom || r.width <= 0 || r.inverted) continue;
        std::map<int, int> count;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) ++count[host.pixel(x, y)];
        int bg = -1, most = 0;
        for (const auto& [colour, n] : count)
            if (n > most) bg = colour, most = n;
        int x0 = r.x + r.width, x1 = r.x - 1, y0 = r.y + r.height, y1 = r.y - 1;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (host.pixel(x, y) != bg) {
                    if (x < x0) x0 = x;
                    if (x > x1) x1 = x;
                    if (y < y0) y0 = y;
                    if (y > y1) y1 = y;
                }
        if (x1 < x0) continue;  // all blanks
        bool touches = false;
        for (int y = y0 - 1; y <= y1 + 1 && !touches; ++y)
            for (int x = x0 - 1; x <= x1 + 1 && !touches; ++x) {
                const bool ring = x == x0 - 1 || x == x1 + 1 || y == y0 - 1 || y == y1 + 1;
                const bool on_screen = x >= 0 && x < 320 && y >= 0 && y < 240;
                if (ring && on_screen && host.pixel(x, y) != bg) touches = true;
            }
        if (touches) out += r.text + "@" + std::to_string(r.x) + "," + std::to_string(r.y) + "\n";
    }
    return out;
}

// A screen reached by a key script from power-on, read settle ms later.
struct ClearScreen {
    std::string name;
    std::string script;
    int settle = 1000;
};

// Every screen in English, German and Russian shows no touching text.
inline void expect_texts_clear(const std::vector<ClearScreen>& screens) {
    for (const char* lang : {"en", "de", "ru"})
        for (const ClearScreen& c : screens) {
            Instrument i(c.script, lang, c.settle);
            EXPECT_EQ(touching_runs(*i.host), "") << c.name << " (" << lang << "): " << c.script << "\n" << i.dump();
        }
}

}  // namespace vx
