// Texts by text id in the current language.
#pragma once
#include <cstdint>

#include "text_ids.h"  // generated: constexpr TextId NAME = id; for every named text

namespace vx {

constexpr int TEXT_BUFFER = 128;  // buffer of the draw-by-id operations

// Copies the text with its terminator (and the extra zero byte of an even
// length) into buffer, cut to size bytes and always terminated.
void copy_text(char* buffer, int size, TextId id);
void append_text(char* buffer, int size, TextId id);
uint8_t text_char(TextId id, int index);  // 0 at and after the end
int text_length(TextId id);
const char* text_ptr(TextId id);          // the stored text in the current language

void draw_text(TextId id);
void draw_text_right(TextId id);
void draw_text_centred(TextId id);
int text_width(TextId id);
TextId short_form(TextId id);

// Language from the computer's locale ("en", "de", "ru", "it", ...): the
// value LANGUAGETXT takes, or 0 for no change.
TextId language_for_locale(const char* locale);

}  // namespace vx
