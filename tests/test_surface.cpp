// LCD surface and drawing primitives.
#include <gtest/gtest.h>

#include "display/draw.h"
#include "host/lcd.h"

using namespace vx;

namespace {

class Surface : public ::testing::Test {
protected:
    void SetUp() override {
        lcd_reset();
        for (int i = 0; i < 16; ++i)
            lcd_set_palette_entry(i, INSTRUMENT_PALETTE[i][0], INSTRUMENT_PALETTE[i][1], INSTRUMENT_PALETTE[i][2]);
        lcd_fill_rect(0, 0, 319, 239, 0, 0);
        g_lcd.dirty = false;
    }
    static int count(int colour) {
        int n = 0;
        for (uint32_t v : g_lcd.index) n += v == uint32_t(colour);
        return n;
    }
};

TEST_F(Surface, OutOfRangeArgumentsChangeNothing) {
    struct Case { int x, y, c, page; } cases[] = {{320, 0, 1, 0}, {0, 0, 16, 0}, {-1, 0, 1, 0}, {0, 240, 1, 0},
                                                  {0, 0, -1, 0}, {0, 0, 1, 1}};
    for (auto c : cases) {
        lcd_set_pixel(c.x, c.y, c.c, c.page);
        EXPECT_FALSE(g_lcd.dirty) << c.x << "," << c.y;
    }
    lcd_fill_rect(0, 0, 320, 10, 1, 0);  // dropped, never clipped
    lcd_hline(-1, 5, 10, 1, 0);
    EXPECT_FALSE(g_lcd.dirty);
    EXPECT_EQ(count(0), 320 * 240);
    EXPECT_EQ(lcd_read_pixel(-1, 5, 0), 0);
    lcd_set_pixel(3, 4, 7, 0);
    EXPECT_EQ(lcd_read_pixel(3, 4, 1), 0);
    EXPECT_EQ(lcd_read_pixel(3, 4, 0), 7);
    EXPECT_TRUE(g_lcd.dirty);
}

TEST_F(Surface, PaletteChangeAffectsOnlyLaterDrawing) {
    lcd_set_pixel(10, 10, 1, 0);
    lcd_set_palette_entry(1, 255, 0, 0);
    lcd_set_pixel(11, 10, 1, 0);
    EXPECT_EQ(g_lcd.mirror[10 * LCD_W + 10], 0x000000u);
    EXPECT_EQ(g_lcd.mirror[10 * LCD_W + 11], 0xFF0000u);
    EXPECT_EQ(lcd_read_pixel(10, 10, 0), 1);
    EXPECT_EQ(lcd_read_pixel(11, 10, 0), 1);
    lcd_set_palette_entry(16, 1, 2, 3);  // ignored
    EXPECT_EQ(g_lcd.palette[15], 0u);
}

TEST_F(Surface, Lines) {
    hline(300, 10, 50, 1);
    EXPECT_EQ(count(1), 20);
    EXPECT_EQ(read_pixel(300, 10), 1);
    EXPECT_EQ(read_pixel(319, 10), 1);

    hline(10, 20, 5, 0x101);  // dotted
    EXPECT_EQ(read_pixel(10, 20), 1);
    EXPECT_EQ(read_pixel(11, 20), 0);
    EXPECT_EQ(read_pixel(12, 20), 1);
    EXPECT_EQ(read_pixel(14, 20), 1);
    EXPECT_EQ(read_pixel(15, 20), 0);
    EXPECT_EQ(count(1), 23);

    vline(5, 230, 20, 2);
    EXPECT_EQ(count(2), 10);
    EXPECT_EQ(read_pixel(5, 239), 2);

    vline(320, 0, 10, 3);
    hline(320, 0, 10, 3);
    hline(0, 0, 0, 3);
    fill_rect(0, 100, 10, 0, 3);  // height 0
    EXPECT_EQ(count(3), 0);
}

TEST_F(Surface, FrameByCornersDrawsTheClosedOutline) {
    frame_corners(10, 10, 20, 20, 1);
    EXPECT_EQ(count(1), 40);
    for (int i = 10; i <= 20; ++i) {
        EXPECT_EQ(read_pixel(i, 10), 1);
        EXPECT_EQ(read_pixel(i, 20), 1);
        EXPECT_EQ(read_pixel(10, i), 1);
        EXPECT_EQ(read_pixel(20, i), 1);
    }
    EXPECT_EQ(read_pixel(15, 15), 0);
}

TEST_F(Surface, FrameAndDottedRectangle) {
    frame(0, 0, 4, 3, 1);
    EXPECT_EQ(count(1), 10);
    fill_rect(100, 100, 5, 3, 0x102);  // vertical stripes
    EXPECT_EQ(count(2), 9);
    EXPECT_EQ(read_pixel(101, 101), 0);
    EXPECT_EQ(read_pixel(102, 102), 2);
}

TEST_F(Surface, InvertTwiceRestoresAndKeepsOtherColours) {
    fill_rect(0, 0, 10, 10, 1);
    pixel(3, 3, 3);
    pixel(4, 4, 8);
    pixel(5, 5, 5);
    uint32_t before[LCD_W * LCD_H];
    std::copy(std::begin(g_lcd.index), std::end(g_lcd.index), before);
    invert_area(0, 0, 20, 20);
    EXPECT_EQ(read_pixel(0, 0), 8);
    EXPECT_EQ(read_pixel(3, 3), 3);
    EXPECT_EQ(read_pixel(4, 4), 1);
    EXPECT_EQ(read_pixel(5, 5), 0);
    EXPECT_EQ(read_pixel(15, 15), 5);
    invert_area(0, 0, 20, 20);
    EXPECT_TRUE(std::equal(std::begin(g_lcd.index), std::end(g_lcd.index), before));
    invert_area(310, 230, 50, 50);  // cut at the edges, never outside
    EXPECT_EQ(read_pixel(319, 239), 5);
}

}  // namespace
