// The value formats that every bridge and multimeter screen shares: the
// engineering format and its two-digit variant and the label-equals layout.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

constexpr int ENG_TEXT = 32;  // room for any engineering text

// Engineering format: |v| over the largest prefix divisor not above it, with
// precision decimals, cut to width + 1 characters, the sign (or sign_char when
// not 0) in front and the prefix character after (none for 0).
void eng_format(char* out, int size, float v, int width, int precision, char sign_char = 0);
// Two-digit variant: "%4.2g" of the scaled value; a lone digit gets ".0".
void eng_format2(char* out, int size, float v, int width, char sign_char = 0);

// Draws the label so that it, a 3-pixel gap, "=" and a 2-pixel gap end at x;
// the cursor is left at (x, y) for the value.
void label_equals(int32_t x, int32_t y, TextId label);
// The DC and AC headings left of a column of Vab, VaE, VbE labelled at x 53:
// from x 2 they keep a word's gap before "Vab".
constexpr int32_t VOLTAGE_HEADING_X = 2;
// The engineering format with width 4 and precision 3 and the unit text at the
// cursor; nothing for no value.
void value_with_unit(float v, TextId unit);

// The general, resistance and voltage formats with limits are in dmm_format.h.

}  // namespace vx
