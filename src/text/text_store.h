// The text banks as generated from data/texts by tools/gen_texts.py.
#pragma once
#include <cstdint>

namespace vx {

// One language slot of a text: where its bytes start in TEXT_STORE (an even
// offset) and its length without the terminator.
struct TextRef {
    uint32_t offset;
    uint32_t length;
};

// Slots 0 English, 1 Russian, 2 German, 3 Italian. An untranslated slot
// refers to the English bytes; equal texts share their bytes.
struct TextRecord {
    TextRef slot[4];
};

struct TextBank {
    uint16_t first;  // id of records[0]
    uint16_t count;
    const TextRecord* records;
    const char* const* names;  // "" for the nameless long help pages
};

constexpr int TEXT_BANK_COUNT = 5;
constexpr int TEXT_SLOTS = 4;

// Zero-terminated texts, each followed by a second zero when its length is
// even, so that every text starts at an even offset.
extern const uint8_t TEXT_STORE[];
extern const uint32_t TEXT_STORE_SIZE;
extern const TextBank TEXT_BANKS[TEXT_BANK_COUNT];

}  // namespace vx
