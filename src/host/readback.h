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

// Where the text output meant a run to go, for the layout check: the
// wanted left edge before any clamping, the columns of the whole text from
// there to its first and past its last character that is no space, and the
// right edge of each drawn character cell.
struct RunPlacement {
    int64_t wanted_x = 0;
    int64_t lead = 0;
    int64_t wanted_width = 0;
    const char* whole = nullptr;  // the whole text, zero-terminated
    const int32_t* cell_ends = nullptr;  // length entries, screen columns
    bool continues = false;  // drawn where the last text ended, the cursor not set since
};

// Called by the text output after drawing the cells (x, y)..(x + width - 1,
// y + height - 1) for the bytes of text; cyrillic selects code page 1251.
// A run cut to nothing comes with length 0 (only the layout check sees it).
void readback_record(int x, int y, int width, int height, int font, int fg, int bg, const char* text,
                     int length, bool cyrillic, const RunPlacement* placement = nullptr);

// Layout check. While it is on, every run drawn is checked against the edges
// of the screen. Each look at the screen (the host calls it when the screen
// is shown) finds the runs that still show beside a later run drawn into
// them, and among the runs on what was drawn since the last look, those of
// which some characters still show while others were drawn over, and those
// placed so close beside another that they read as one word (a text that
// continues the one before it at the cursor is meant to). Faults
// collect until taken (taking looks first); a fault (kind, text and place)
// is kept once until then.
struct LayoutFault {
    std::string kind;    // "off screen", "off box", "overlap", "touch", "overwritten"
    std::string text;    // UTF-8
    int x, y;
    std::string detail;  // e.g. "ends at x 331"
};
void layout_check_enable(bool on);
// The firmware names the box the next text is meant to stay inside (a
// softkey): a text that runs past it is a fault too.
void readback_text_box(int x, int y, int width, int height);
// The firmware marks a box it draws on purpose over what the screen shows
// (a message over a page): the runs under it are covered, not drawn over.
void readback_cover(int x, int y, int width, int height);
bool layout_check_enabled();
void layout_check_screen();
std::vector<LayoutFault> layout_take_faults();

// Visible runs, top to bottom then left to right; none while not recording.
std::vector<TextRun> readback_visible();

// One screen byte as UTF-8 (Latin-1 or code page 1251, symbols by their look).
std::string screen_byte_utf8(uint8_t code, bool cyrillic);

}  // namespace vx
