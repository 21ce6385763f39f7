// Bitmap fonts and text output at the text cursor.
#pragma once
#include <cstdarg>
#include <cstdint>

namespace vx {

// The language slot picks the glyphs above code 191 (0 English, 1 Russian,
// 2 German, 3 Italian): the language setting answers it, through a source
// the text layer sets; without one every text is drawn as English.
void set_glyph_slot_source(int (*slot)());

void select_font(int n);               // 0..3
int current_font();
int font_height();                     // rows of the current font
int char_width(uint8_t code);          // by the current font and language slot
int draw_char(uint8_t code);           // the width drawn (0 when cut at an edge)
void draw_string(const char* text);
int string_width(const char* text);
void draw_string_right(const char* text);    // ends at the cursor, never starts left of 0
void draw_string_centred(const char* text);  // centred on the cursor, never starts left of 0
// printf into a 128-byte buffer (at most 127 characters), drawn as a string;
// answers the number of characters produced (after the cut).
int draw_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
int vdraw_formatted(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
constexpr int FORMAT_BUFFER_SIZE = 128;

}  // namespace vx
