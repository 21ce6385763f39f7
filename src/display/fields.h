// In-place entry fields: multi-tap text, bits, fixed-point and long numbers.
#pragma once
#include <cstdint>

namespace vx {

constexpr int16_t NO_VALUE16 = -32768;
constexpr int32_t NO_VALUE32 = INT32_MIN;

// A key map: 13 rows (digit keys 0..9, SMOOTH, unused, MARKER) of up to five
// characters, each row ended by 0.
using KeyMap = char[13][6];
extern const KeyMap LETTERS_MAP, HEX_MAP, DECIMAL_MAP, DIAL_MAP;

// size counts the terminator: at most size - 1 characters. Answers ENTER or ESC.
int edit_text(char* buffer, int32_t x, int32_t y, int size, int cell_width, const KeyMap& map, bool masked);
int edit_name(char* buffer, int32_t x, int32_t y, int size);
int edit_dial_number(char* buffer, int32_t x, int32_t y, int size);
int edit_hex_digits(char* buffer, int32_t x, int32_t y, int size);
int edit_decimal_digits(char* buffer, int32_t x, int32_t y, int size);

int32_t edit_bits(int32_t value, int32_t mask, int bits, int32_t x, int32_t y);
int32_t edit_fixed(int32_t value, int decimals, int32_t min, int32_t max, int32_t x, int32_t y);
int32_t edit_long(int32_t value, int decimals, int32_t min, int32_t max, int32_t x, int32_t y);

int field_width(int32_t min, int32_t max);
int long_field_width(int32_t min, int32_t max);
void show_fixed(int32_t value, int decimals, int32_t min, int32_t max);
void show_long(int32_t value, int decimals, int32_t min, int32_t max);
// The text show_long draws (empty for the no-value marker).
void format_long(char* out, int size, int32_t value, int decimals, int32_t min, int32_t max);
int32_t largest_value(int digits);
double scale(int32_t value, int decimals);

}  // namespace vx
