// Texts by text id in the current language.
#pragma once
#include <cstdint>

#include "text_ids.h"  // generated: constexpr TextId NAME = id; for every named text

namespace vx {

constexpr int TEXT_BUFFER = 128;  // buffer of the draw-by-id operations

// Ids that name no text (between the banks, above 12048) answer the empty text.

// Copies the text with its terminator (and the extra zero byte of an even
// length) into buffer, cut to size bytes and always terminated.
void copy_text(char* buffer, int size, TextId id);
void append_text(char* buffer, int size, TextId id);
uint8_t text_char(TextId id, int index);  // 0 at and after the end
int text_length(TextId id);
const char* text_ptr(TextId id);          // the stored text in the current language

// The same in a given language slot (0 English, 1 Russian, 2 German, 3 Italian).
const char* text_ptr_in(TextId id, int slot);
int text_length_in(TextId id, int slot);

bool text_exists(TextId id);
const char* text_name(TextId id);  // "" for the nameless help pages, nullptr without a text

// Through a 128-byte buffer: for texts of at most 126 bytes (longer ones are cut).
void draw_text(TextId id);
void draw_text_right(TextId id);
void draw_text_centred(TextId id);
int text_width(TextId id);
TextId short_form(TextId id);  // the short form of a long mode name or column head, else id

// Language from the computer's locale ("en", "de_DE.UTF-8", "ru", "it", ...):
// the value LANGUAGETXT takes, or 0 for no change.
TextId language_for_locale(const char* locale);

}  // namespace vx
