// Packed pictures: the decoder on hand-made streams, the picture table and
// the pack/unpack round trip of the generated pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/picture.h"
#include "host/lcd.h"
#include "picture_sources.h"

using namespace vx;

namespace {

constexpr int UNTOUCHED = 14;  // no depth-1 or default-map picture draws colour 14

std::vector<uint8_t> packed(int width, int height, int depth, int mask, int marker,
                            std::initializer_list<uint8_t> stream, std::vector<uint8_t> map = {}) {
    std::vector<uint8_t> b;
    b.reserve(8 + map.size() + stream.size());
    for (int v : {width, width >> 8, height, height >> 8, depth, map.empty() ? 0 : 1, mask, marker})
        b.push_back(uint8_t(v));
    for (uint8_t v : map) b.push_back(v);
    for (uint8_t v : stream) b.push_back(v);
    return b;
}

class Picture : public ::testing::Test {
protected:
    void SetUp() override {
        lcd_reset();
        lcd_fill_rect(0, 0, SCREEN_W - 1, SCREEN_H - 1, UNTOUCHED, 0);
        g_lcd.dirty = false;
    }
    static void draw(const std::vector<uint8_t>& b, int x = 0, int y = 0) {
        draw_packed_bitmap(b.data(), b.size(), x, y);
    }
    // Colours of n pixels from (x, y) as hex digits, "." for untouched.
    static std::string row(int x, int y, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            int c = read_pixel(x + i, y);
            s += c == UNTOUCHED ? '.' : "0123456789ABCDEF"[c];
        }
        return s;
    }
    static int untouched() {
        int n = 0;
        for (uint32_t v : g_lcd.index) n += v == uint32_t(UNTOUCHED);
        return n;
    }
    // The row bytes a depth-1 picture drew: colour 0 is a set bit.
    static std::vector<uint8_t> depth1_bytes(int bytes_per_row, int rows) {
        std::vector<uint8_t> out;
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < bytes_per_row; ++j) {
                uint8_t b = 0;
                for (int i = 0; i < 8; ++i) b = uint8_t(b << 1 | (read_pixel(8 * j + i, r) == C_BACKGROUND));
                out.push_back(b);
            }
        return out;
    }
};

TEST_F(Picture, Depth1DrawsOnlyTheWidthOfEachRow) {
    // 10 pixels wide: 2 bytes per row; a set bit is the background, a clear bit black.
    draw(packed(10, 2, 1, 0x00, 0x01, {0xAA, 0xC0, 0x00, 0x3F}));
    EXPECT_EQ(row(0, 0, 12), "0101010100..");
    EXPECT_EQ(row(0, 1, 12), "1111111111..");
    EXPECT_EQ(row(0, 2, 12), "............");
    EXPECT_EQ(untouched(), SCREEN_W * SCREEN_H - 20);
}

TEST_F(Picture, RunHeadersAndLiterals) {
    struct Case {
        const char* what;
        int mask, marker;
        std::initializer_list<uint8_t> stream;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"run of six", 0xC0, 0x80, {0x85, 0x33}, {0x33, 0x33, 0x33, 0x33, 0x33, 0x33}},
        {"marker-like literal coded as a run of one", 0xC0, 0x80, {0x80, 0x85, 0x12, 0x80, 0x80, 0x81, 0x9A, 0x00},
         {0x85, 0x12, 0x80, 0x9A, 0x9A, 0x00}},
        {"marker 0x40", 0xC0, 0x40, {0x85, 0x43, 0x33, 0x21}, {0x85, 0x33, 0x33, 0x33, 0x33, 0x21}},
        {"mask 0: every byte a header", 0x00, 0x00, {0x02, 0xAB, 0x00, 0xCD, 0x01, 0x00}, {0xAB, 0xAB, 0xAB, 0xCD, 0x00, 0x00}},
        {"no byte is a header", 0x00, 0x01, {0x85, 0x33, 0xFF, 0x00, 0x80, 0xC0}, {0x85, 0x33, 0xFF, 0x00, 0x80, 0xC0}},
        {"split count bits", 0x81, 0x81, {0x83, 0x55, 0x80, 0x01, 0x81, 0x81}, {0x55, 0x55, 0x55, 0x80, 0x01, 0x81}},
    };
    for (const Case& c : cases) {
        SetUp();
        draw(packed(48, 1, 1, c.mask, c.marker, c.stream));  // 6 row bytes
        EXPECT_EQ(depth1_bytes(6, 1), c.bytes) << c.what;
    }
}

TEST_F(Picture, RunContinuesIntoTheNextRow) {
    // 16 pixels wide, 2 bytes per row: a run of 5 starts at the last byte of row 0.
    draw(packed(16, 3, 1, 0xC0, 0x80, {0x0F, 0x84, 0xF0}));
    EXPECT_EQ(depth1_bytes(2, 3), (std::vector<uint8_t>{0x0F, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}));
    // A run that ends exactly at the end of a row, then literals.
    SetUp();
    draw(packed(16, 2, 1, 0xC0, 0x80, {0x81, 0x3C, 0x01, 0x02}));
    EXPECT_EQ(depth1_bytes(2, 2), (std::vector<uint8_t>{0x3C, 0x3C, 0x01, 0x02}));
}

TEST_F(Picture, OnlyOffScreenPixelsAreDropped) {
    // 64 x 2, all black (depth 4, value 0), at (300, 0): the left 20 columns.
    draw(packed(64, 2, 4, 0xC0, 0x80, {0xBF, 0x00}), 300, 0);
    EXPECT_EQ(row(296, 0, 24), "....11111111111111111111");
    EXPECT_EQ(row(296, 1, 24), "....11111111111111111111");
    EXPECT_EQ(row(0, 1, 50), std::string(50, '.'));  // nothing wraps round
    EXPECT_EQ(untouched(), SCREEN_W * SCREEN_H - 40);
    // Above and left of the screen: the stream is still read for the hidden rows.
    SetUp();
    draw(packed(4, 3, 4, 0x00, 0x01, {0x00, 0x00, 0x11, 0x11, 0x22, 0x22}), -1, -2);
    EXPECT_EQ(row(0, 0, 4), "333.");
    EXPECT_EQ(untouched(), SCREEN_W * SCREEN_H - 3);
    // Far outside: nothing at all.
    SetUp();
    draw(packed(8, 8, 8, 0x00, 0x00, {0x3F, 0x01}), 2147483600, 2147483600);
    draw(packed(8, 8, 8, 0x00, 0x00, {0x3F, 0x01}), -2147483600, 0);
    EXPECT_FALSE(g_lcd.dirty);
}

TEST_F(Picture, PixelsOfEachDepth) {
    // Depth 2: all four pixels of the last byte of a row, even past the width.
    draw(packed(5, 1, 2, 0x00, 0x01, {0x1B, 0xE4}));
    EXPECT_EQ(row(0, 0, 9), "19366391.");
    // Depth 4: high nibble first, the default colour map, the second pixel of
    // the last byte only while it is within the width.
    SetUp();
    draw(packed(16, 1, 4, 0x00, 0x01, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
    std::string expected;
    for (uint8_t c : DEFAULT_COLOUR_MAP) expected += "0123456789ABCDEF"[c];
    EXPECT_EQ(row(0, 0, 17), expected + ".");
    SetUp();
    draw(packed(3, 1, 4, 0x00, 0x01, {0x12, 0x34}));
    EXPECT_EQ(row(0, 0, 4), "936.");
    // Depth 8: the byte is the colour; 16 and above draw nothing.
    SetUp();
    draw(packed(6, 1, 8, 0x00, 0x01, {0x05, 0x10, 0xFF, 0x0F, 0x00, 0x0D}));
    EXPECT_EQ(row(0, 0, 7), "5..F0D.");
    // Any other depth draws nothing.
    SetUp();
    draw(packed(8, 1, 3, 0x00, 0x01, {0x00, 0x00, 0x00}));
    EXPECT_FALSE(g_lcd.dirty);
}

TEST_F(Picture, OwnColourMap) {
    draw(packed(4, 1, 2, 0x00, 0x01, {0x1B}, {8, 2, 10, 15}));
    EXPECT_EQ(row(0, 0, 5), "82AF.");
    std::vector<uint8_t> reversed(16);
    for (int i = 0; i < 16; ++i) reversed[i] = uint8_t(15 - i);
    SetUp();
    draw(packed(4, 1, 4, 0x00, 0x01, {0x02, 0xAF}, reversed));
    EXPECT_EQ(row(0, 0, 5), "FD50.");
    // Depth 1 and depth 8 skip a map but do not use it.
    SetUp();
    draw(packed(8, 1, 1, 0x00, 0x01, {0xF0}, {5, 6}));
    EXPECT_EQ(row(0, 0, 9), "00001111.");
    SetUp();
    std::vector<uint8_t> map256(256, 2);
    draw(packed(2, 1, 8, 0x00, 0x01, {0x07, 0x0B}, map256));
    EXPECT_EQ(row(0, 0, 3), "7B.");
}

TEST_F(Picture, StreamThatEndsEarlyStopsWhereTheBytesRunOut) {
    draw(packed(16, 4, 1, 0xC0, 0x80, {0x00, 0x00, 0x83}));  // run header without its value
    EXPECT_EQ(row(0, 0, 17), "1111111111111111.");
    EXPECT_EQ(row(0, 1, 4), "....");
    SetUp();
    std::vector<uint8_t> header_only = packed(4, 1, 4, 0, 1, {}, {1, 2});  // map cut short
    draw(header_only);
    draw_packed_bitmap(header_only.data(), 5, 0, 0);
    draw_packed_bitmap(nullptr, 0, 0, 0);
    EXPECT_FALSE(g_lcd.dirty);
}

TEST_F(Picture, TableLookup) {
    int ids = 0;
    for (const PictureRecord* p = PICTURE_TABLE; p->id != 0; ++p) {
        ++ids;
        EXPECT_EQ(find_picture(p->id), p) << p->id << " is listed twice";
        PackedHeader h = packed_header(p->bitmap);
        EXPECT_EQ(h.map_flag, 0) << p->id;
        EXPECT_TRUE(h.depth == 1 || h.depth == 4) << p->id;
    }
    EXPECT_EQ(ids, 135);
    ASSERT_TRUE(picture_exists(121));
    EXPECT_EQ(find_picture(121)->bitmap, find_picture(122)->bitmap);

    struct Size { uint32_t id; int width, height, depth; } sizes[] = {
        {101, 273, 27, 4}, {202, 160, 21, 1}, {222, 40, 41, 1}, {223, 8, 9, 4}, {305, 320, 123, 4}, {512, 240, 91, 1}};
    for (const Size& s : sizes) {
        int w = 0, h = 0;
        ASSERT_TRUE(picture_size(s.id, &w, &h)) << s.id;
        EXPECT_EQ(w, s.width) << s.id;
        EXPECT_EQ(h, s.height) << s.id;
        EXPECT_EQ(packed_header(find_picture(s.id)->bitmap).depth, s.depth) << s.id;
    }

    for (uint32_t id : {119u, 0u, 100u, 513u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(picture_exists(id)) << id;
        EXPECT_FALSE(picture_size(id, nullptr, nullptr)) << id;
        draw_picture(id, 0, 0);
        draw_picture_at_column(id, 0, 0);
        EXPECT_FALSE(g_lcd.dirty) << id;
    }

    // The same picture by column and by pixel position.
    draw_picture_at_column(222, 2, 156);
    std::vector<uint32_t> by_column(g_lcd.index, g_lcd.index + LCD_W * LCD_H);
    SetUp();
    draw_picture(222, 16, 156);
    EXPECT_TRUE(std::equal(by_column.begin(), by_column.end(), g_lcd.index));
    EXPECT_EQ(untouched(), SCREEN_W * SCREEN_H - 40 * 41);
}

TEST_F(Picture, PictureByName) {
    EXPECT_EQ(picture_by_name("splash"), splash_picture());
    EXPECT_EQ(picture_by_name("banner"), banner_picture());
    EXPECT_EQ(picture_by_name("215"), find_picture(215)->bitmap);
    for (const char* bad : {"119", "", "0", "+215", "215 ", "21a", "4294967511", "99999999999999999999", "SPLASH"})
        EXPECT_EQ(picture_by_name(bad), nullptr) << bad;
    EXPECT_EQ(picture_by_name(nullptr), nullptr);
}

TEST_F(Picture, BootPictures) {
    struct Boot { const uint8_t* bitmap; int width, height, mask, marker; } boots[] = {
        {splash_picture(), 320, 240, 0xC0, 0x80}, {banner_picture(), 320, 66, 0xC0, 0x40}};
    for (const Boot& b : boots) {
        PackedHeader h = packed_header(b.bitmap);
        EXPECT_EQ(h.width, b.width);
        EXPECT_EQ(h.height, b.height);
        EXPECT_EQ(h.depth, 1);
        EXPECT_EQ(h.map_flag, 0);
        EXPECT_EQ(h.run_mask, b.mask);
        EXPECT_EQ(h.run_marker, b.marker);
    }
}

uint64_t fnv1a(int width, int height) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) h = (h ^ uint64_t(read_pixel(x, y))) * 0x100000001B3ull;
    return h;
}

// Every packed picture unpacks to exactly the pixels of its source file.
TEST_F(Picture, PackedPicturesUnpackToTheirSources) {
    for (const picture_sources::Source& s : picture_sources::SOURCES) {
        SetUp();
        const uint8_t* bitmap = s.id ? find_picture(s.id)->bitmap
                                     : std::strcmp(s.name, "splash") == 0 ? splash_picture() : banner_picture();
        PackedHeader h = packed_header(bitmap);
        ASSERT_EQ(h.width, s.width) << s.name;
        ASSERT_EQ(h.height, s.height) << s.name;
        EXPECT_EQ(h.depth, s.depth) << s.name;
        draw_packed_bitmap(bitmap, 0, 0);
        EXPECT_EQ(fnv1a(s.width, s.height), s.pixel_hash) << s.name;
        EXPECT_EQ(untouched(), SCREEN_W * SCREEN_H - s.width * s.height) << s.name << ": drawn outside its rectangle";
    }
}

}  // namespace
