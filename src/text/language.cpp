/*
 * Keeps a pointer to the language value and works out the slot on each call, so a changed value
 * counts without another set_language_ref.
 */
#include "text/language.h"

#include "display/font.h"

namespace vx {

static const int32_t s_temporary_english = LANGUAGE_FIRST_ID;
static const int32_t* s_language = &s_temporary_english;

void set_language_ref(const int32_t* value) {
    s_language = value ? value : &s_temporary_english;
    set_glyph_slot_source(language_slot);
}

int language_slot() {
    int slot = *s_language - LANGUAGE_FIRST_ID;
    return (slot >= 0 && slot <= 4) ? slot : 0;
}

}  // namespace vx
