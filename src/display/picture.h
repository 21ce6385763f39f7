// Packed pictures: run-length packed bitmaps of depth 1, 2, 4 or 8.
//
// A packed bitmap is an 8-byte header (width and height as little-endian
// 16-bit values, depth, map flag, run mask, run marker), a colour map of
// 2^depth bytes when the map flag is not 0, and the packed rows. Pictures
// are opaque and go pixel by pixel through pixel(): off-screen pixels are
// dropped, nothing else clips.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vx {

// One record of the picture table; the table ends with id 0. The size is
// the length of the packed bitmap in bytes.
struct PictureRecord {
    uint32_t id;
    const uint8_t* bitmap;
    uint32_t size;
};

// Generated from data/pictures at build time.
extern const PictureRecord PICTURE_TABLE[];
extern const PictureRecord SPLASH_PICTURE;
extern const PictureRecord BANNER_PICTURE;

// Default colour map: pixel value -> colour index, used when the map flag is 0.
extern const uint8_t DEFAULT_COLOUR_MAP[16];

struct PackedHeader {
    int width, height, depth;
    int map_flag, run_mask, run_marker;
};
PackedHeader packed_header(const uint8_t* bitmap);

void draw_packed_bitmap(const uint8_t* bitmap, int32_t x, int32_t y);
// The same for a bitmap of known length: a stream that ends early stops the
// drawing where the bytes run out.
void draw_packed_bitmap(const uint8_t* bitmap, size_t size, int32_t x, int32_t y);

const PictureRecord* find_picture(uint32_t id);  // first record with the id, or nullptr
bool picture_exists(uint32_t id);
bool picture_size(uint32_t id, int* width, int* height);  // false for an unknown id
void draw_picture(uint32_t id, int32_t x, int32_t y);                // unknown id: nothing
void draw_picture_at_column(uint32_t id, int32_t column, int32_t y);  // x = column * 8
// A picture by name: a decimal picture id of the table, "splash" or "banner";
// nullptr for anything else.
const uint8_t* picture_by_name(const char* name);
const uint8_t* splash_picture();  // 320 x 240 boot splash
const uint8_t* banner_picture();  // 320 x 66 model banner

}  // namespace vx
