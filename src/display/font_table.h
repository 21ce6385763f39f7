// The font table: four fonts, each with a glyph set and a width table per
// language slot. Generated from data/fonts by tools/gen_fonts.py.
#pragma once
#include <cstdint>

namespace vx {

constexpr int FONT_COUNT = 4;
constexpr int LANGUAGE_SLOTS = 5;
constexpr int FONT_UPPER_FIRST = 192;  // slots 1..4 hold codes 192..255 only

// Slot 0 (the base set): 256 glyphs and 256 widths. Slots 1..4: 64 glyphs and
// 64 widths for codes 192..255; slot 1 is the Cyrillic set, slots 2..4 point
// into the upper half of the base set. A glyph is `height` rows, bit 15 the
// leftmost pixel; only the first `width` columns are drawn.
struct FontRecord {
    const uint16_t* glyphs[LANGUAGE_SLOTS];
    const uint8_t* widths[LANGUAGE_SLOTS];
    uint16_t height;
};

extern const FontRecord FONT_TABLE[FONT_COUNT];

}  // namespace vx
