// The current language: the value of the LANGUAGETXT parameter (a text id,
// 218 English .. 221 Italian), read through a reference that the parameter
// table sets after every load. Until then it points at a constant 218.
#pragma once
#include <cstdint>

namespace vx {

constexpr int LANGUAGE_FIRST_ID = 218;  // ENGLISHTXT
enum LanguageSlot { LANG_EN = 0, LANG_RU = 1, LANG_DE = 2, LANG_IT = 3 };

void set_language_ref(const int32_t* value);  // nullptr: back to the temporary English
int language_slot();                           // value - 218, 0..4; anything else counts as English

}  // namespace vx
