/*
 * Builds a tab-separated listing of the text banks for one language slot, escaping what a
 * line-based catalogue can't carry as it stands.
 */
#include "text/text_listing.h"

#include <cstdio>
#include <cstring>

#include "host/readback.h"
#include "text/text_store.h"
#include "text/texts.h"

namespace vx {

int language_slot_of_code(const char* code) {
    static const char* const CODES[TEXT_SLOTS] = {"en", "ru", "de", "it"};
    // A null code skips the loop and answers -1.
    for (int i = 0; code && i < TEXT_SLOTS; ++i)
        if (std::strcmp(code, CODES[i]) == 0) return i;
    return -1;
}

static void append_escaped(std::string& out, const char* text, int length, bool cyrillic) {
    int end = length;
    while (end > 0 && text[end - 1] == ' ') --end;  // trailing blanks would be lost in the catalogue
    for (int i = 0; i < length; ++i) {
        auto c = uint8_t(text[i]);
        switch (c) {
            // continue goes on with the next byte of the text, so an escaped byte doesn't reach
            // the output step below the switch.
            case '\n': out += "\\n"; continue;
            case '\t': out += "\\t"; continue;
            case '\v': out += "\\v"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            case '\b': out += "\\b"; continue;
            // Doubled, so that a backslash in the text can't be read as the start of an escape.
            case '\\': out += "\\\\"; continue;
            default: break;
        }
        // Bytes 127 to 191, the remaining control bytes and trailing blanks go out as hex: "OK "
        // becomes OK\x20.
        if ((c >= 32 && c < 127 && i < end) || c >= 192) {
            out += screen_byte_utf8(c, cyrillic);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
}

std::string text_listing(int slot) {
    std::string out;
    if (slot < 0 || slot >= TEXT_SLOTS) return out;
    for (const TextBank& bank : TEXT_BANKS) {
        for (int i = 0; i < bank.count; ++i) {
            auto id = TextId(bank.first + i);
            out += std::to_string(id);
            out += '\t';
            out += bank.names[i][0] ? bank.names[i] : "-";
            out += '\t';
            // Slot 1 is Russian, the one slot whose bytes are converted as Cyrillic.
            append_escaped(out, text_ptr_in(id, slot), text_length_in(id, slot), slot == 1);
            out += '\n';
        }
    }
    return out;
}

}  // namespace vx
