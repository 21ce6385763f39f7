#include "display/picture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "display/draw.h"
#include "host/lcd.h"

namespace vx {

const uint8_t DEFAULT_COLOUR_MAP[16] = {1, 9, 3, 6, 4, 5, 7, 12, 11, 2, 3, 0, 4, 13, 7, 8};

namespace {

constexpr size_t HEADER_SIZE = 8;

// The packed pixel stream: literals and run units, runs carried across rows.
struct RowByteReader {
    const uint8_t* data;
    size_t pos, end;
    uint8_t mask, marker;
    int counter;  // bytes of the current run still to come after this one

    // Next row byte into *out; false when the stream has run out.
    bool next(uint8_t* out) {
        if (counter != 0) {
            if (pos >= end) return false;
            *out = data[pos];
            if (--counter == 0) ++pos;
            return true;
        }
        if (pos >= end) return false;
        uint8_t b = data[pos++];
        if ((b & mask) != marker) {
            *out = b;
            return true;
        }
        if (pos >= end) return false;
        *out = data[pos];
        int n = b & uint8_t(~mask);
        if (n == 0)
            ++pos;
        else
            counter = n;
        return true;
    }
};

// One row of pixels, drawn at once; 0xFF leaves a pixel as it is.
struct RowOut {
    std::vector<uint8_t> colours;
    void draw(int64_t x, int64_t y) const {
        if (colours.empty() || y < 0 || y >= SCREEN_H) return;
        // Only the part that can reach the screen goes to the surface.
        int64_t skip = x < 0 ? std::min<int64_t>(-x, int64_t(colours.size())) : 0;
        int64_t n = std::min<int64_t>(int64_t(colours.size()) - skip, SCREEN_W);
        if (n <= 0 || x + skip >= SCREEN_W) return;
        lcd_put_row(int32_t(x + skip), int32_t(y), colours.data() + skip, int32_t(n), 0);
    }
};

uint8_t colour_byte(int c) { return (c >= 0 && c <= 15) ? uint8_t(c) : 0xFF; }

}  // namespace

PackedHeader packed_header(const uint8_t* bitmap) {
    return {bitmap[0] | bitmap[1] << 8, bitmap[2] | bitmap[3] << 8, bitmap[4], bitmap[5], bitmap[6], bitmap[7]};
}

void draw_packed_bitmap(const uint8_t* bitmap, int32_t x, int32_t y) {
    draw_packed_bitmap(bitmap, SIZE_MAX, x, y);
}

void draw_packed_bitmap(const uint8_t* bitmap, size_t size, int32_t x, int32_t y) {
    if (bitmap == nullptr || size < HEADER_SIZE) return;
    const PackedHeader h = packed_header(bitmap);
    int64_t row_bytes;
    switch (h.depth) {
        case 1: row_bytes = (h.width + 7) / 8; break;
        case 2: row_bytes = (h.width + 3) / 4; break;
        case 4: row_bytes = (h.width + 1) / 2; break;
        case 8: row_bytes = h.width; break;
        default: return;
    }
    const uint8_t* map = DEFAULT_COLOUR_MAP;
    size_t start = HEADER_SIZE;
    if (h.map_flag != 0) {
        size_t map_size = size_t(1) << h.depth;
        if (size - HEADER_SIZE < map_size) return;
        map = bitmap + HEADER_SIZE;
        start += map_size;
    }
    RowByteReader in{bitmap, start, size, uint8_t(h.run_mask), uint8_t(h.run_marker), 0};

    RowOut row;
    row.colours.reserve(size_t(row_bytes) * (h.depth == 2 ? 4 : h.depth == 1 ? 8 : 2));
    for (int64_t r = 0; r < h.height; ++r) {
        const int64_t py = int64_t(y) + r;
        if (py >= SCREEN_H) return;  // the rest is below the screen
        row.colours.clear();
        for (int64_t j = 0; j < row_bytes; ++j) {
            uint8_t b;
            if (!in.next(&b)) {
                row.draw(x, py);  // what the bytes reached
                return;
            }
            switch (h.depth) {
                case 1:  // a set bit is the background, a clear bit black
                    for (int i = 0; i < 8 && 8 * j + i < h.width; ++i)
                        row.colours.push_back((b >> (7 - i)) & 1 ? C_BACKGROUND : C_BLACK);
                    break;
                case 2:  // all four pixels, even in the last byte of a row
                    for (int i = 0; i < 4; ++i) row.colours.push_back(colour_byte(map[(b >> (6 - 2 * i)) & 3]));
                    break;
                case 4:
                    row.colours.push_back(colour_byte(map[b >> 4]));
                    if (2 * j + 1 < h.width) row.colours.push_back(colour_byte(map[b & 15]));
                    break;
                default:  // 8: the byte is the colour index; 16 and above draw nothing
                    row.colours.push_back(colour_byte(b));
                    break;
            }
        }
        row.draw(x, py);
    }
}

const PictureRecord* find_picture(uint32_t id) {
    if (id == 0) return nullptr;
    for (const PictureRecord* p = PICTURE_TABLE; p->id != 0; ++p)
        if (p->id == id) return p;
    return nullptr;
}

bool picture_exists(uint32_t id) { return find_picture(id) != nullptr; }

bool picture_size(uint32_t id, int* width, int* height) {
    const PictureRecord* p = find_picture(id);
    if (p == nullptr) return false;
    PackedHeader h = packed_header(p->bitmap);
    if (width) *width = h.width;
    if (height) *height = h.height;
    return true;
}

void draw_picture(uint32_t id, int32_t x, int32_t y) {
    if (const PictureRecord* p = find_picture(id)) draw_packed_bitmap(p->bitmap, p->size, x, y);
}

void draw_picture_at_column(uint32_t id, int32_t column, int32_t y) {
    int64_t x = int64_t(column) * 8;
    if (x < INT32_MIN || x > INT32_MAX) return;  // wholly off the screen
    draw_picture(id, int32_t(x), y);
}

const uint8_t* picture_by_name(const char* name) {
    if (name == nullptr) return nullptr;
    if (std::strcmp(name, "splash") == 0) return splash_picture();
    if (std::strcmp(name, "banner") == 0) return banner_picture();
    uint64_t id = 0;
    const char* c = name;
    for (; *c >= '0' && *c <= '9'; ++c) {
        id = id * 10 + uint64_t(*c - '0');
        if (id > UINT32_MAX) return nullptr;
    }
    if (c == name || *c != 0) return nullptr;
    const PictureRecord* p = find_picture(uint32_t(id));
    return p ? p->bitmap : nullptr;
}

const uint8_t* splash_picture() { return SPLASH_PICTURE.bitmap; }
const uint8_t* banner_picture() { return BANNER_PICTURE.bitmap; }

}  // namespace vx
