// Screen read-back: every string drawn is remembered with its place, font and
// colours. A run stays visible while every pixel of its cells still shows what
// was drawn, in its colours or inverted; text painted over, cleared or cut is
// no longer visible. Tests and the headless runner read the visible runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct TextRun {
    int x, y, width, height;
    int font, fg, bg;
    bool inverted;       // shown inverted now
    std::string text;    // UTF-8
};

// Recording costs a copy of every run's pixels: a run that nothing will read
// (the runner without --text or a layout check) switches it off before the
// program starts. On by default; program start leaves the switch alone.
void readback_set_recording(bool on);
bool readback_recording();

void readback_reset();
void readback_clear();  // the screen was cleared: nothing is visible any more

// Called by the text output after drawing the cells (x, y)..(x + width - 1,
// y + height - 1) for the bytes of text; cyrillic selects code page 1251.
void readback_record(int x, int y, int width, int height, int font, int fg, int bg, const char* text,
                     int length, bool cyrillic);

// Visible runs, top to bottom then left to right; none while not recording.
std::vector<TextRun> readback_visible();

// One screen byte as UTF-8 (Latin-1 or code page 1251, symbols by their look).
std::string screen_byte_utf8(uint8_t code, bool cyrillic);

}  // namespace vx
