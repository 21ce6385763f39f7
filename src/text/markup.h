// The help-text markup renderer: draws a text with inline control bytes as a
// page of word-wrapped lines.
//
//   10             line end: x = left margin, y += font height
//   32             word separator; drawn when it fits, else a line end
//   9 "C"          rest of the line centred on x = 160
//   9 "L"          rest of the line right-aligned, ending at x = 319
//   9 "c" NNN      rest of the line centred on x = NNN
//   9 "l" NNN      rest of the line right-aligned, ending at x = NNN
//   9 NNN          x = NNN
//   11 NNN         y = NNN
//   12 "0".."3"    select that font
//   12 "c" NN      foreground colour NN (ignored outside 0..15)
//   13 NNN         left margin = x = NNN
//   8 "xln,X,Y,LEN;" / 8 "yln,X,Y,LEN;"   horizontal / vertical line in colour 1
//   8 "ID,X,Y;"    picture ID at (X, Y); an X of fewer than 3 characters counts 8-pixel columns
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/texts.h"

namespace vx {

constexpr int MARKUP_LEFT = 1;     // page origin
constexpr int MARKUP_TOP = 35;
constexpr int MARKUP_RIGHT = 319;  // wrap limit
constexpr int MARKUP_WORD = 63;    // a word or an aligned rest holds at most this many characters

// Draws the text of id in the current language from the top-left of the page
// area, then restores the font it found and sets normal colours.
void render_text(TextId id);
// The same for a given byte string of length bytes (it also ends at a 0 byte).
void render_bytes(const char* text, size_t length);
void render_string(const char* text);  // zero-terminated

// AUTOMENUHELP ends with the estimated measuring time of the automatic test,
// in ticks of 10 ms, from this source (set by the automatic test; nullptr:
// no time is drawn).
void set_auto_test_time_source(int32_t (*ticks)());

}  // namespace vx
