// The text table as a listing, for translators and manual writers.
#pragma once
#include <string>

namespace vx {

// "en", "ru", "de", "it" -> language slot 0..3; anything else -1.
int language_slot_of_code(const char* code);

// Every text as ID<TAB>NAME<TAB>TEXT lines ("-" for the nameless help pages)
// in UTF-8, in the given slot after fallback. Control bytes, screen symbols
// and trailing blanks are escaped as in the catalogue (\n \t \v \f \r \b \\ \xHH).
std::string text_listing(int slot);

}  // namespace vx
