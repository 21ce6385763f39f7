// LCD surface and drawing primitives.
#include <gtest/gtest.h>

#include "display/draw.h"
#include "host/lcd.h"

using namespace vx;

namespace {

// Checks the LCD surface by drawing and then reading back colour indices, the RGB mirror, the
// dirty rectangle and the change counter. Every test starts from the instrument palette and a
// screen of colour 0 with the dirty flag down, so a raised flag or a counted pixel comes from the
// test itself. Calls with the lcd_ prefix are checked mainly for what they drop or cut, the
// shorter helpers for lengths, dots, frames and inversion.
class Surface : public ::testing::Test {
protected:
    void SetUp() override {
        lcd_reset();
        for (int i = 0; i < 16; ++i)
            lcd_set_palette_entry(i, INSTRUMENT_PALETTE[i][0], INSTRUMENT_PALETTE[i][1], INSTRUMENT_PALETTE[i][2]);
        // Corners are inclusive, so this covers all 320 x 240 pixels. It must come before the flag
        // is lowered, because drawing raises it.
        lcd_fill_rect(0, 0, 319, 239, 0, 0);
        g_lcd.dirty = false;
    }
    static int count(int colour) {
        int n = 0;
        for (uint32_t v : g_lcd.index) n += v == uint32_t(colour);
        return n;
    }
};

// Each case spoils one argument and leaves the others valid, so every guard is hit on its own.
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
    // Page 1 reads as 0 although page 0 holds 7 at the same place.
    EXPECT_EQ(lcd_read_pixel(3, 4, 1), 0);
    EXPECT_EQ(lcd_read_pixel(3, 4, 0), 7);
    EXPECT_TRUE(g_lcd.dirty);
}

TEST_F(Surface, PaletteChangeAffectsOnlyLaterDrawing) {
    lcd_set_pixel(10, 10, 1, 0);
    lcd_set_palette_entry(1, 255, 0, 0);
    lcd_set_pixel(11, 10, 1, 0);
    EXPECT_EQ(lcd_mirror()[10 * LCD_W + 10], 0x000000u);
    EXPECT_EQ(lcd_mirror()[10 * LCD_W + 11], 0xFF0000u);
    EXPECT_EQ(lcd_read_pixel(10, 10, 0), 1);
    EXPECT_EQ(lcd_read_pixel(11, 10, 0), 1);
    // Entries run from 0 to 15; the last one is checked for a stray write.
    lcd_set_palette_entry(16, 1, 2, 3);  // ignored
    EXPECT_EQ(g_lcd.palette[15], 0u);
}

// The mirror follows the indices lazily; a palette change keeps what was
// drawn before it in its old colours, also under later spans and fills.
TEST_F(Surface, MirrorKeepsTheColoursOfTheirMomentAcrossPaletteChanges) {
    const uint32_t black = 0x000000, red = 0xFF0000, pale = 0xFFFFB3;
    lcd_set_pixel(5, 5, C_BLACK, 0);
    lcd_set_palette_entry(C_BLACK, 255, 0, 0);
    lcd_hline(0, 6, 9, C_BLACK, 0);
    // 0xFF and 16 both lie outside the palette, so their pixels keep what they had.
    const uint8_t row[4] = {0xFF, C_BLACK, 16, C_BLACK};
    lcd_put_row(4, 5, row, 4, 0);  // (5, 5) and (7, 5) red now, (4, 5) and (6, 5) left alone
    const uint32_t* m = lcd_mirror();
    EXPECT_EQ(m[5 * LCD_W + 4], pale);
    EXPECT_EQ(m[5 * LCD_W + 5], red);
    EXPECT_EQ(m[5 * LCD_W + 6], pale);
    EXPECT_EQ(m[5 * LCD_W + 7], red);
    EXPECT_EQ(m[6 * LCD_W + 3], red);
    lcd_set_pixel(1, 1, C_BLACK, 0);
    lcd_set_palette_entry(C_BLACK, 0, 0, 0);
    lcd_fill_rect(0, 0, 2, 0, C_BLACK, 0);
    // Fetched again after the new drawing, because the mirror catches up only lazily.
    m = lcd_mirror();
    EXPECT_EQ(m[1 * LCD_W + 1], red);    // drawn before the change
    EXPECT_EQ(m[0 * LCD_W + 1], black);  // drawn after it
    // A clear of the whole screen makes every pixel of the current palette.
    lcd_fill_rect(0, 0, 319, 239, C_BLACK, 0);
    lcd_set_pixel(2, 2, C_BACKGROUND, 0);
    m = lcd_mirror();
    EXPECT_EQ(m[1 * LCD_W + 1], black);
    EXPECT_EQ(m[2 * LCD_W + 2], pale);
}

// Spans keep the guards of a single pixel and mark one rectangle dirty.
TEST_F(Surface, SpansDropWhatASinglePixelWouldDrop) {
    const uint8_t colours[6] = {C_RED, 0xFF, C_GREEN, 16, C_BLUE, C_RED};
    lcd_put_row(-2, 7, colours, 6, 0);  // x = -2..3: (0, 7) green, (2, 7) blue, (3, 7) red
    EXPECT_EQ(read_pixel(0, 7), C_GREEN);
    EXPECT_EQ(read_pixel(1, 7), C_BACKGROUND);
    EXPECT_EQ(read_pixel(2, 7), C_BLUE);
    EXPECT_EQ(read_pixel(3, 7), C_RED);
    ASSERT_TRUE(g_lcd.dirty);
    // The box spans the first to the last pixel drawn, both inclusive. The skipped pixel at x = 1
    // lies inside it, the two cut at the left do not.
    EXPECT_EQ(g_lcd.dirty_rect.x1, 0);
    EXPECT_EQ(g_lcd.dirty_rect.x2, 3);
    g_lcd.dirty = false;
    // With the flag lowered the box starts afresh. Red lands on 318 and 0xFF skips 319, so the box
    // is one column wide and not the whole cut span.
    lcd_put_row(318, 7, colours, 6, 0);  // only x = 318, 319
    lcd_put_row(0, 240, colours, 6, 0);
    lcd_put_row(0, 8, colours + 3, 1, 1);
    EXPECT_EQ(read_pixel(318, 7), C_RED);
    EXPECT_EQ(read_pixel(319, 7), C_BACKGROUND);
    EXPECT_EQ(g_lcd.dirty_rect.x1, 318);
    EXPECT_EQ(g_lcd.dirty_rect.x2, 318);
    g_lcd.dirty = false;
    const uint8_t none[2] = {0xFF, 16};
    lcd_put_row(0, 9, none, 2, 0);
    EXPECT_FALSE(g_lcd.dirty);
    const uint8_t cell[6] = {C_RED, C_RED, C_RED, C_BLUE, C_BLUE, C_BLUE};
    lcd_put_block(318, 238, cell, 3, 2, 0);  // cut at the right edge
    // The first block left row 239 blue. This one puts its red row there and loses its blue row at
    // y = 240, so (319, 239) ends red.
    lcd_put_block(318, 239, cell, 3, 2, 0);  // and at the bottom
    EXPECT_EQ(read_pixel(319, 238), C_RED);
    EXPECT_EQ(read_pixel(319, 239), C_RED);
    EXPECT_EQ(g_lcd.dirty_rect.y2, 239);
}

TEST_F(Surface, GlyphCellsMatchTheirBlockOnTheScreenAndAtItsEdges) {
    // Rows of a 18-column cell: bit 15 is the left column, columns 16 and 17
    // have no bits and show the background.
    const uint16_t rows[3] = {0x8001, 0x0000, 0xFFFF};
    // Row 0 is 0x8001, so columns 0 and 15 are red and the rest blue. Testing k < 16 first gives
    // columns 16 and 17 the background.
    auto expected = [&](int r, int k) { return k < 16 && (rows[r] & (0x8000u >> k)) ? C_RED : C_BLUE; };
    struct Case {
        int x, y;
    } cases[] = {{10, 10}, {-5, 20}, {310, 30}, {50, -1}, {60, 238}};
    for (const Case& c : cases) {
        lcd_put_glyph(c.x, c.y, rows, 18, 3, C_RED, C_BLUE, 0);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 18; ++k) {
                const int x = c.x + k, y = c.y + r;
                // Cells off the screen have nothing to compare; the visible rest must keep its
                // place in the pattern.
                if (x < 0 || x >= 320 || y < 0 || y >= 240) continue;
                ASSERT_EQ(read_pixel(x, y), expected(r, k)) << c.x << "," << c.y << " row " << r << " col " << k;
            }
    }
    // A colour outside the palette leaves its pixels.
    lcd_fill_rect(0, 100, 40, 110, C_GREEN, 0);
    // With 0xFF as background only the set bits are drawn: (0, 100) turns red, while (1, 100) and
    // the bitless column 17 stay green.
    lcd_put_glyph(0, 100, rows, 18, 3, C_RED, 0xFF, 0);
    EXPECT_EQ(read_pixel(0, 100), C_RED);
    EXPECT_EQ(read_pixel(1, 100), C_GREEN);
    EXPECT_EQ(read_pixel(17, 101), C_GREEN);
}

TEST_F(Surface, ColumnSegmentsAreCutToTheScreenAndRepaintTheirBox) {
    // Columns 318..321: rows 230..250 cut at the bottom, an empty segment,
    // then two columns off the screen.
    const int32_t top[4] = {230, 5, 0, 0}, bottom[4] = {250, 4, 9, 9};
    // Rows 230 to 239 remain, hence 10 red pixels. Column 319 has its bottom above its top, draws
    // nothing and does not widen the dirty box.
    lcd_columns(318, top, bottom, 4, C_RED, 0);
    EXPECT_EQ(count(C_RED), 10);
    EXPECT_EQ(read_pixel(318, 239), C_RED);
    EXPECT_EQ(read_pixel(319, 5), C_BACKGROUND);
    ASSERT_TRUE(g_lcd.dirty);
    EXPECT_EQ(g_lcd.dirty_rect.x1, 318);
    EXPECT_EQ(g_lcd.dirty_rect.x2, 318);
    EXPECT_EQ(g_lcd.dirty_rect.y1, 230);
    EXPECT_EQ(g_lcd.dirty_rect.y2, 239);
    g_lcd.dirty = false;
    const int32_t above[2] = {-5, -9}, below[2] = {1, -6};
    lcd_columns(-1, above, below, 2, C_BLUE, 0);  // (0, -9..-6): nothing on the screen
    lcd_columns(10, top, bottom, 1, 16, 0);      // no colour
    EXPECT_FALSE(g_lcd.dirty);
    EXPECT_EQ(count(C_BLUE), 0);
}

TEST_F(Surface, ChangesCountDrawingAndAMarkedAreaRepaintsWithoutOne) {
    const uint64_t before = lcd_changes();
    // Marking cuts x to 0..319 and raises the flag, but neither alters pixels nor counts as a
    // change.
    lcd_mark_drawn(-10, 5, 400, 9);
    EXPECT_EQ(lcd_changes(), before);
    ASSERT_TRUE(g_lcd.dirty);
    EXPECT_EQ(g_lcd.dirty_rect.x1, 0);
    EXPECT_EQ(g_lcd.dirty_rect.x2, 319);
    EXPECT_EQ(count(C_BACKGROUND), 320 * 240);
    vline(3, 0, 4, C_RED);
    EXPECT_GT(lcd_changes(), before);
    const uint64_t drawn = lcd_changes();
    lcd_set_palette_entry(3, 1, 2, 3);
    EXPECT_GT(lcd_changes(), drawn);
}

TEST_F(Surface, Lines) {
    // Arguments are x, y, length and colour. Unlike lcd_hline() this helper cuts: 300..349 becomes
    // 300..319, 20 pixels.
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

    // The dot pattern is counted from the start of the line, not from the screen edge, so rows 1
    // and 3 are set and rows 0 and 2 are not.
    vline(7, -3, 8, 0x104);  // dotted from y -3: the dots at -1, 1, 3
    EXPECT_EQ(read_pixel(7, 0), 0);
    EXPECT_EQ(read_pixel(7, 1), 4);
    EXPECT_EQ(read_pixel(7, 3), 4);
    EXPECT_EQ(read_pixel(7, 4), 0);
    EXPECT_EQ(count(4), 2);

    vline(320, 0, 10, 3);
    hline(320, 0, 10, 3);
    hline(0, 0, 0, 3);
    fill_rect(0, 100, 10, 0, 3);  // height 0
    EXPECT_EQ(count(3), 0);
}

TEST_F(Surface, FrameByCornersDrawsTheClosedOutline) {
    // Both corners belong to the frame: four sides of 11 less the 4 shared corners make 40.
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
    // Here the arguments are width and height: two rows of 4 plus 2 side pixels in the middle row
    // make 10.
    frame(0, 0, 4, 3, 1);
    EXPECT_EQ(count(1), 10);
    // Columns 100, 102 and 104 are filled in all three rows, 9 pixels. The pattern does not shift
    // from row to row.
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
    // Inversion swaps 1 with 8 and 0 with 5; colour 3 stays. Both partners of each pair are on the
    // screen, so a one-way mapping would show up.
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
