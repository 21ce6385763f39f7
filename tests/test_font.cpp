// Fonts and text output, called directly on a fresh surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/font.h"
#include "host/lcd.h"
#include "host/readback.h"
#include "text/language.h"

using namespace vx;

namespace {

// Advance widths, codes 0..255 of the base set, then 192..255 of the Cyrillic set.
const uint8_t EXPECTED_WIDTHS[4][256 + 64] = {
    {
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        5, 5, 6, 5, 5, 6, 6, 5, 4, 4, 5, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 5, 6,
        6, 5, 5, 5, 5, 5, 5, 6, 6, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 4, 5, 4, 6, 5,
        5, 5, 5, 5, 5, 5, 4, 5, 5, 2, 5, 5, 2, 6, 5, 5, 5, 5, 4, 5, 4, 5, 6, 6, 5, 5, 5, 5, 5, 5, 5, 6,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        5, 5, 5, 5, 5, 5, 6, 5, 5, 5, 5, 5, 6, 5, 5, 5, 5, 5, 6, 5, 6, 5, 6, 5, 6, 6, 6, 6, 5, 5, 6, 5,
    },
    {
        8, 1, 2, 3, 4, 5, 6, 7, 8, 5, 5, 5, 5, 5, 5, 5, 4, 4, 5, 1, 5, 5, 5, 5, 8, 8, 8, 8, 6, 6, 6, 6,
        6, 3, 6, 6, 6, 7, 6, 5, 5, 5, 6, 6, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 6, 6, 6, 5,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 6, 6, 6, 8, 7, 6, 6, 7, 6, 6, 7, 6, 7, 9, 6, 7, 6, 4, 5, 4, 6, 6,
        4, 6, 6, 6, 6, 6, 5, 6, 6, 3, 4, 6, 3, 9, 6, 6, 6, 6, 5, 6, 5, 6, 6, 9, 6, 6, 6, 5, 3, 5, 5, 5,
        7, 6, 8, 6, 6, 6, 5, 5, 5, 6, 6, 6, 6, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
        5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
        5, 5, 5, 5, 6, 6, 5, 5, 5, 5, 5, 5, 2, 2, 4, 5, 5, 5, 5, 5, 6, 6, 6, 4, 5, 5, 5, 6, 6, 5, 5, 5,
        5, 5, 5, 5, 6, 6, 5, 5, 5, 5, 5, 5, 2, 2, 4, 4, 5, 5, 5, 5, 5, 6, 6, 5, 5, 5, 5, 5, 6, 5, 5, 5,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 8, 6, 6, 6, 6, 6, 7, 6, 8, 6, 6, 6, 8, 8, 7, 8, 6, 6, 8, 6,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 8, 6, 6, 6, 6, 6, 7, 6, 8, 6, 6, 6, 8, 8, 7, 8, 6, 6, 8, 6,
    },
    {
        7, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 6, 8, 8, 8, 6, 5, 5, 6, 1, 5, 5, 6, 6, 7, 7, 8, 8, 6, 6, 9, 9,
        6, 3, 6, 6, 6, 9, 8, 4, 4, 4, 9, 6, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 4, 6, 6, 6, 6,
        7, 9, 8, 7, 8, 7, 8, 8, 8, 5, 6, 9, 8, 9, 8, 8, 8, 8, 9, 7, 9, 7, 7, 9, 9, 9, 8, 6, 6, 6, 6, 6,
        4, 7, 6, 6, 6, 6, 6, 7, 6, 5, 5, 8, 3, 9, 6, 6, 7, 7, 7, 6, 5, 6, 7, 9, 7, 7, 6, 6, 3, 6, 8, 6,
        7, 8, 8, 8, 9, 8, 7, 6, 7, 8, 7, 7, 7, 6, 6, 6, 6, 5, 8, 8, 6, 6, 6, 6, 7, 7, 7, 5, 6, 6, 9, 6,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        8, 8, 8, 8, 9, 9, 7, 6, 6, 6, 6, 6, 4, 4, 4, 4, 6, 6, 7, 7, 8, 8, 8, 5, 6, 6, 6, 7, 7, 6, 6, 7,
        6, 6, 6, 6, 7, 7, 6, 6, 6, 6, 6, 6, 4, 4, 4, 4, 6, 6, 6, 6, 6, 7, 7, 5, 6, 6, 6, 6, 7, 6, 6, 6,
        9, 8, 8, 7, 8, 7, 8, 7, 8, 8, 9, 8, 9, 8, 8, 8, 8, 7, 9, 8, 8, 9, 8, 8, 8, 8, 8, 9, 7, 7, 9, 7,
        7, 7, 7, 6, 7, 6, 8, 6, 6, 7, 7, 7, 8, 7, 6, 6, 7, 6, 7, 7, 8, 7, 6, 6, 7, 7, 7, 8, 6, 7, 8, 7,
    },
    {
        8, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 7, 5, 5, 5, 1, 5, 5, 6, 6, 9, 9, 8, 8, 6, 6, 10, 10,
        9, 5, 8, 10, 6, 9, 7, 6, 5, 5, 8, 9, 6, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 6, 9, 9, 9, 7,
        7, 9, 9, 9, 9, 8, 8, 9, 8, 5, 8, 9, 8, 11, 9, 9, 9, 9, 9, 9, 9, 9, 9, 11, 8, 9, 9, 6, 7, 6, 9, 7,
        4, 9, 9, 9, 9, 9, 8, 9, 9, 5, 6, 8, 6, 11, 9, 9, 9, 9, 8, 8, 7, 9, 9, 11, 8, 9, 8, 6, 3, 6, 6, 6,
        9, 8, 9, 10, 9, 9, 8, 6, 6, 6, 8, 6, 7, 4, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        8, 8, 8, 8, 9, 9, 6, 8, 8, 8, 8, 8, 4, 4, 4, 4, 6, 6, 8, 8, 9, 9, 9, 6, 6, 8, 8, 9, 9, 6, 6, 8,
        8, 8, 8, 8, 9, 9, 7, 6, 8, 8, 8, 8, 4, 4, 4, 5, 6, 6, 8, 8, 8, 9, 9, 5, 8, 8, 8, 8, 9, 6, 6, 6,
        9, 9, 9, 8, 9, 8, 9, 9, 9, 9, 9, 9, 11, 8, 9, 9, 9, 9, 9, 9, 9, 8, 9, 9, 11, 11, 9, 11, 8, 9, 11, 8,
        9, 9, 9, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 8, 9, 9, 9, 9, 9, 10, 8, 9, 10, 9,
    },
};

// Cell heights in pixels, indexed by font number 0 to 3. The edge tests use them as plain numbers
// too: 10 for font 1 and 16 for font 3.
const int HEIGHTS[4] = {9, 10, 11, 16};
// It has to differ from the text foreground and background, so that a pixel the text code painted,
// even as background, can be told from one it left alone.
constexpr int FILL = C_GREEN;  // what the screen shows before the text

// Gives each test a cleared display, an empty text record and a language it can switch, with font
// 2 in normal colours as the start. Tests that need another font select it themselves.
class Text : public ::testing::Test {
protected:
    // The text code reads this through the pointer set in SetUp, so writing to it changes the
    // language of later drawing without registering it again.
    int32_t language = LANGUAGE_FIRST_ID;

    void SetUp() override {
        lcd_reset();
        screen_reset();
        readback_reset();
        set_language_ref(&language);
        // The fill comes after the resets and before any text, so every pixel that is not FILL
        // later was painted by the test itself.
        lcd_fill_rect(0, 0, LCD_W - 1, LCD_H - 1, FILL, 0);
        normal_colours();
        select_font(2);
    }
    // The fixture object, and the language field in it, ends with its test. Clearing the pointer
    // keeps the text code from holding the address of a destroyed field.
    void TearDown() override { set_language_ref(nullptr); }

    // Takes a zero-based language number such as LANG_RU, not an id; the first id is added here.
    void slot(int s) { language = LANGUAGE_FIRST_ID + s; }

    // The cell at (x, y) as text rows: '#' foreground, '.' background, '?' other.
    static std::vector<std::string> cell(int x, int y, int w, int h) {
        std::vector<std::string> rows;
        for (int r = 0; r < h; ++r) {
            std::string s;
            for (int k = 0; k < w; ++k) {
                int c = read_pixel(x + k, y + r);
                // Compares with the colours selected now, not those in force when the text was
                // drawn. Change colours between drawing and reading and the glyph comes back as
                // '?' or with its marks swapped.
                s += c == g_scr.fg ? '#' : c == g_scr.bg ? '.' : '?';
            }
            rows.push_back(s);
        }
        return rows;
    }
    // Draws one character in the current font and language at the top left and returns its
    // picture. The area is repainted first so that nothing of the previous glyph remains, and it
    // has room for the largest cell in the tables, 11 by 16. The rows are as long as the width
    // draw_char returned, so comparing two glyphs compares their widths as well.
    std::vector<std::string> glyph(uint8_t code) {
        lcd_fill_rect(0, 0, 19, 19, FILL, 0);
        set_cursor(0, 0);
        int w = draw_char(code);
        return cell(0, 0, w, font_height());
    }
};

TEST_F(Text, WidthsAndHeightsOfEveryFontCodeAndLanguage) {
    for (int f = 0; f < 4; ++f) {
        select_font(f);
        EXPECT_EQ(current_font(), f);
        EXPECT_EQ(font_height(), HEIGHTS[f]);
        // Language 4 has no named constant here; like the others except Russian it is expected to
        // use the base set.
        for (int s = 0; s <= 4; ++s) {
            slot(s);
            for (int code = 0; code < 256; ++code) {
                // The Cyrillic widths follow the 256 base ones, so code 192 in Russian is found at
                // index 256 and code 255 at index 319. Codes below 192 use the base entries in
                // Russian too.
                int expected = EXPECTED_WIDTHS[f][code >= 192 && s == LANG_RU ? code + 64 : code];
                ASSERT_EQ(char_width(uint8_t(code)), expected) << "font " << f << " slot " << s << " code " << code;
            }
        }
    }
}

// Draws each character away from the screen corner and inspects a 30 by 30 area around it, which
// catches both unpainted pixels in the cell and stray ones on any side. Russian starts at 192
// because the lower codes share the base glyphs.
TEST_F(Text, EveryCellIsPaintedWholeAndNothingBeyondIt) {
    struct Case {
        int slot;
        int first;
    } sets[] = {{LANG_EN, 1}, {LANG_RU, 192}};
    for (int f = 0; f < 4; ++f) {
        select_font(f);
        for (auto set : sets) {
            slot(set.slot);
            for (int code = set.first; code < 256; ++code) {
                // Repainted for every character, otherwise the previous cell would count as
                // drawing outside a narrower one. The largest cell, 11 by 16 at (3, 2), ends well
                // within the inspected area.
                lcd_fill_rect(0, 0, 40, 40, FILL, 0);
                set_cursor(3, 2);
                int w = draw_char(uint8_t(code));
                ASSERT_EQ(w, char_width(uint8_t(code)));
                EXPECT_EQ(g_scr.cursor_x, 3 + w);
                int inked = 0;
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 30; ++x) {
                        // The upper bounds are exclusive: a 9-pixel character in font 3 covers
                        // columns 3 to 11 and rows 2 to 17.
                        bool inside = x >= 3 && x < 3 + w && y >= 2 && y < 2 + HEIGHTS[f];
                        int c = read_pixel(x, y);
                        if (inside) {
                            ASSERT_TRUE(c == C_BLACK || c == C_BACKGROUND) << f << "/" << code << " at " << x << "," << y;
                            inked += c == C_BLACK;
                        } else {
                            ASSERT_EQ(c, FILL) << "font " << f << " code " << code << " drew outside its cell";
                        }
                    }
                // Codes 1 to 8 are spacers without ink. In fonts 1 to 3 their width equals their
                // code, while in font 0 they are 6 wide. Every other code but the space must show
                // at least one foreground pixel.
                bool blank = code <= 8 || code == 32;
                if (blank)
                    EXPECT_EQ(inked, 0) << "font " << f << " code " << code;
                else
                    EXPECT_GT(inked, 0) << "font " << f << " code " << code << " slot " << set.slot;
            }
        }
    }
}

TEST_F(Text, UpperCodesFollowTheLanguage) {
    for (int f = 0; f < 4; ++f) {
        select_font(f);
        slot(LANG_EN);
        // Taken in English as the reference pictures. They are copies, so the later glyph() calls
        // that redraw the same corner do not disturb them.
        auto latin_a = glyph('A'), latin_c0 = glyph(0xC0), latin_ff = glyph(0xFF);
        for (int s : {int(LANG_DE), int(LANG_IT), 4}) {
            slot(s);
            EXPECT_EQ(glyph(0xC0), latin_c0) << "font " << f << " slot " << s;
            EXPECT_EQ(glyph(0xFF), latin_ff) << "font " << f << " slot " << s;
        }
        // Russian replaces the characters from 192 up and leaves 'A' as it was, which shows that
        // the switch affects the upper codes and not the whole font.
        slot(LANG_RU);
        EXPECT_EQ(glyph('A'), latin_a) << "font " << f;
        EXPECT_NE(glyph(0xC0), latin_c0) << "font " << f;
        EXPECT_NE(glyph(0xFF), latin_ff) << "font " << f;
        // Below 192 the base set serves every language.
        auto ru_micro = glyph(128);
        slot(LANG_DE);
        EXPECT_EQ(glyph(128), ru_micro) << "font " << f;
    }
}

// Square brackets frame a check box ("[*]"): a bar at the top and at the
// bottom of the stroke in every font.
TEST_F(Text, SquareBracketsAreClosedAtTopAndBottom) {
    for (int f = 0; f < 4; ++f) {
        select_font(f);
        for (uint8_t code : {uint8_t('['), uint8_t(']')}) {
            std::vector<std::string> rows = glyph(code);
            std::vector<int> ink;
            // Foreground pixels per row, top to bottom. The first and last rows with ink must hold
            // at least 2, where a bare one-pixel stroke would give 1.
            for (const std::string& r : rows) ink.push_back(int(std::count(r.begin(), r.end(), '#')));
            auto first = std::find_if(ink.begin(), ink.end(), [](int n) { return n > 0; });
            auto last = std::find_if(ink.rbegin(), ink.rend(), [](int n) { return n > 0; });
            // Guards both iterators: if a row with ink is found from the top, one is also found
            // from the bottom, so neither is read past its end.
            ASSERT_NE(first, ink.end()) << "font " << f << " '" << char(code) << "'";
            EXPECT_GE(*first, 2) << "font " << f << " '" << char(code) << "' has no top bar";
            EXPECT_GE(*last, 2) << "font " << f << " '" << char(code) << "' has no bottom bar";
        }
    }
}

// The cursor's x is the centre for centred text and the right end for right-aligned text. In font
// 1 "ABC" is 18 wide, so centring at 100 starts it at 91 and leaves the cursor at 109.
TEST_F(Text, CentredAndRightAligned) {
    select_font(1);
    set_cursor(100, 20);
    draw_string_centred("ABC");
    EXPECT_EQ(g_scr.cursor_x, 109);
    auto runs = readback_visible();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].x, 91);
    EXPECT_EQ(runs[0].width, 18);

    // An odd width halves toward zero: "!" is 3 wide in font 1.
    set_cursor(50, 40);
    // Half of 3 gives 1, so the text starts at 49 and ends at 52. Rounding the half up would end
    // it at 51.
    draw_string_centred("!");
    EXPECT_EQ(g_scr.cursor_x, 52);

    set_cursor(200, 60);
    draw_string_right("ABC");
    EXPECT_EQ(g_scr.cursor_x, 200);
    // The text starts at 200 - 18 = 182, so column 181 is still untouched and column 182 belongs
    // to the cell of 'A'.
    EXPECT_EQ(read_pixel(181, 62), FILL);
    EXPECT_NE(read_pixel(182, 62), FILL);

    // Wider than the room to the left: starts at 0.
    set_cursor(10, 80);
    draw_string_right("WIDE TEXT");
    // "WIDE TEXT" is 56 pixels wide, so aligned to 10 it would start at -46, and centred there at
    // -18. Both start at 0 instead, and the cursor ends at the full width.
    EXPECT_EQ(g_scr.cursor_x, string_width("WIDE TEXT"));
    set_cursor(10, 100);
    draw_string_centred("WIDE TEXT");
    EXPECT_EQ(g_scr.cursor_x, string_width("WIDE TEXT"));
    EXPECT_EQ(string_width(""), 0);
    EXPECT_EQ(string_width(nullptr), 0);
}

TEST_F(Text, RightEdgeCutsTheCharacterThatWouldNotFit) {
    select_font(1);  // 'A' is 6 wide
    set_cursor(321 - 12, 30);
    draw_string("AAB");
    // The first A fills columns 309 to 314. The second would need column 320, one past the last,
    // so it is left out whole and the cursor moves to the edge.
    EXPECT_EQ(g_scr.cursor_x, 320);
    EXPECT_NE(cell(309, 30, 6, 10), cell(315, 30, 5, 10));  // the first A drawn
    for (int x = 315; x < 320; ++x)
        for (int y = 30; y < 40; ++y) ASSERT_EQ(read_pixel(x, y), FILL) << x << "," << y;
    auto runs = readback_visible();
    // The record holds what reached the screen, not the string that was passed in.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "A");
    EXPECT_EQ(runs[0].x, 309);
    EXPECT_EQ(runs[0].width, 6);

    // Exactly to the edge is still drawn.
    set_cursor(314, 50);
    EXPECT_EQ(draw_char('A'), 6);
    EXPECT_EQ(g_scr.cursor_x, 320);
    // With the cursor at the edge nothing fits: the returned width is 0 and the cursor stays.
    EXPECT_EQ(draw_char('A'), 0);
    EXPECT_EQ(g_scr.cursor_x, 320);
}

// Font 3 is 16 high, so text at row 225 would need row 240, one below the last. The whole string
// is dropped and, unlike at the right edge, the cursor does not move.
TEST_F(Text, BottomEdgeDropsTheTextAndKeepsTheCursor) {
    select_font(3);
    set_cursor(10, 240 - 16 + 1);
    draw_string("LOW");
    EXPECT_EQ(g_scr.cursor_x, 10);
    EXPECT_TRUE(readback_visible().empty());
    // A text clipped to the screen instead of dropped would have painted this last row.
    for (int x = 0; x < 60; ++x) ASSERT_EQ(read_pixel(x, 239), FILL);

    set_cursor(10, 240 - 16);  // the last row that fits
    draw_string("LOW");
    EXPECT_EQ(g_scr.cursor_x, 10 + string_width("LOW"));
    EXPECT_EQ(readback_visible().size(), 1u);
}

TEST_F(Text, FormattedOutput) {
    select_font(2);
    set_cursor(0, 0);
    // The result is the number of characters, here the 4 of "  7%", and not a width in pixels; the
    // cursor shows the width.
    EXPECT_EQ(draw_formatted("%3ld%%", 7L), 4);
    EXPECT_EQ(g_scr.cursor_x, 2 * char_width(' ') + char_width('7') + char_width('%'));
    auto runs = readback_visible();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "  7%");

    set_cursor(0, 20);
    EXPECT_EQ(draw_formatted("%-6s|%5.2f|%x|%c", "ab", 3.14159, 255u, 'Z'), 17);
    runs = readback_visible();
    // The run drawn at the top is still visible, so the new one is searched for among all of them.
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.text == "ab    | 3.14|ff|Z"; }));

    // A longer text is cut at 127 characters; code 1 is a 1-pixel blank in font 1.
    select_font(1);
    set_cursor(0, 40);
    // One-pixel characters keep the cut text at 127 pixels, clear of the right edge. With 6-pixel
    // letters the edge would stop the text first and hide the character limit.
    std::string blanks(300, '\x01');
    EXPECT_EQ(draw_formatted("%s", blanks.c_str()), 127);
    EXPECT_EQ(g_scr.cursor_x, 127);

    set_cursor(0, 60);
    EXPECT_EQ(draw_formatted("%s", ""), 0);
    EXPECT_EQ(g_scr.cursor_x, 0);
}

// The record keeps each text with its place, font and colours as drawn, and drops it once part of
// it is painted over.
TEST_F(Text, ReadBackSeesWhatWasDrawnUntilItIsPaintedOver) {
    select_font(2);
    inverse_colours();
    set_cursor(20, 100);
    draw_string("MENU");
    normal_colours();
    slot(LANG_RU);
    set_cursor(20, 130);
    draw_string("\xCC\xC5\xCD\xDE");  // МЕНЮ in code page 1251
    auto runs = readback_visible();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "MENU");
    EXPECT_EQ(runs[0].x, 20);
    EXPECT_EQ(runs[0].y, 100);
    EXPECT_EQ(runs[0].width, string_width("MENU"));
    EXPECT_EQ(runs[0].height, 11);
    EXPECT_EQ(runs[0].font, 2);
    // The colours in force at drawing time, although normal colours were selected again before the
    // record was read.
    EXPECT_EQ(runs[0].fg, C_WHITE);
    EXPECT_EQ(runs[0].bg, C_DARKBLUE);
    EXPECT_EQ(runs[1].text, "\xD0\x9C\xD0\x95\xD0\x9D\xD0\xAE");  // МЕНЮ as UTF-8

    // A small patch inside "MENU" is enough to remove the whole run; the Russian text at row 130
    // is not touched and stays.
    fill_rect(22, 102, 3, 3, C_RED);
    runs = readback_visible();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].y, 130);

    // Nothing drawn, nothing recorded.
    readback_reset();
    set_cursor(320, 0);
    draw_string("X");
    draw_string("");
    draw_string(nullptr);
    EXPECT_TRUE(readback_visible().empty());
}

// A number above or below the range 0 to 3 is ignored, so font 1 and its height of 10 remain.
TEST_F(Text, FontOutOfRangeKeepsTheCurrentFont) {
    select_font(1);
    select_font(4);
    select_font(-1);
    EXPECT_EQ(current_font(), 1);
    EXPECT_EQ(font_height(), 10);
}

}  // namespace

TEST_F(Text, ReadBackRecordsNothingWhileSwitchedOffAndTheSameAfter) {
    select_font(2);
    readback_set_recording(false);
    set_cursor(20, 100);
    draw_string("MENU");
    // A failed EXPECT does not end the test, so recording is switched on again below in either
    // case.
    EXPECT_TRUE(readback_visible().empty());
    readback_set_recording(true);
    set_cursor(20, 130);
    draw_string("MENU");
    auto runs = readback_visible();
    // Switching recording on does not bring back the text drawn while it was off; the run at row
    // 130 is the one listed, and its size sets the area compared below.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].y, 130);
    // The pixels do not depend on the record.
    for (int y = 0; y < runs[0].height; ++y)
        for (int x = 0; x < runs[0].width; ++x) ASSERT_EQ(read_pixel(20 + x, 100 + y), read_pixel(20 + x, 130 + y));
}
