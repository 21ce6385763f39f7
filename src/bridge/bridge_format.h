// The value formats that every bridge and multimeter screen shares: the
// engineering format and its two-digit variant, the label-equals layout, and
// the formats with display limits.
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
// The place of the last "=" drawn by label_equals, so a limit mark can take it.
void replace_equals(const char* mark);

// The engineering format with width 4 and precision 3 and the unit text at the
// cursor; nothing for no value.
void value_with_unit(float v, TextId unit);

// The general format with limits (forms 2, 3, 4): a value below lower x 0.9
// shows lower and "<", above upper x 1.1 upper and ">" in place of the "=".
// Answers 0 when a limit replaced the value, else 1 (also for no value).
int value_with_limits(float v, TextId unit, float lower, float upper, int form);
// Values below 1 as "%4.3f" with the unit, others as value_with_limits.
int resistance_with_limits(float v, TextId unit, float lower, float upper, int form);

// The voltage format: nothing for no value; above upper x 1.1 the upper limit
// with ">" left of the value column; below lower x 0.9 the no-value mark
// (trailing 0) or the lower limit with "<"; then "%3.1f" ("%3.0f" from 99.9)
// and "V", three blanks after unless trailing is 0 or 9. A limit of 0 is none.
constexpr float NO_LIMIT = 0.0f;
void volts_with_limits(float v, float lower, float upper, int trailing);

}  // namespace vx
