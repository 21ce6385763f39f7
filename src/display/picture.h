// Packed pictures: run-length packed bitmaps of depth 1, 2, 4 or 8.
#pragma once
#include <cstdint>

namespace vx {

void draw_packed_bitmap(const uint8_t* bitmap, int32_t x, int32_t y);
bool picture_exists(uint32_t id);
void draw_picture(uint32_t id, int32_t x, int32_t y);                // unknown id: nothing
void draw_picture_at_column(uint32_t id, int32_t column, int32_t y);  // x = column * 8
const uint8_t* splash_picture();  // 320 x 240 boot splash
const uint8_t* banner_picture();  // 320 x 66 model banner

}  // namespace vx
