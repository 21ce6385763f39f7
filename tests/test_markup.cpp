// The help-text markup renderer, called directly on a fresh surface; places
// are read back from the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/picture.h"
#include "text/markup.h"
#include "text_screen.h"

using namespace vx;

namespace {

// A pixel that still reads 7 after a call was not drawn; the Lines test needs this value to differ
// from C_BLACK.
constexpr int UNTOUCHED = 7;

class Markup : public TextScreen {
protected:
    Markup() { fill = UNTOUCHED; }
    void TearDown() override {
        TextScreen::TearDown();
        // The last test of this file installs a time source for the whole process; without this
        // reset later tests would still see it.
        set_auto_test_time_source(nullptr);
    }

    static std::vector<int> screen() {
        std::vector<int> px;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) px.push_back(read_pixel(x, y));
        return px;
    }
    // Pads with zeros to the three digits these tests give the position command: 5 becomes 005.
    static std::string three_digits(int n) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%03d", n);
        return buf;
    }
};

TEST_F(Markup, TwoWordsOnOneLine) {
    int ab = string_width("AB"), blank = char_width(' ');
    render_string("AB CD");
    EXPECT_EQ(runs(), "AB@1,35 CD@" + std::to_string(1 + ab + blank) + ",35 ");
    EXPECT_EQ(read_pixel(1 + ab, 35), C_BACKGROUND);  // the blank is drawn
}

// A word may end at x 318 at most. Placed at 319 - w it would reach 319 and goes to the next line
// at 1,46; one pixel further left it stays, which a null expected_place stands for.
TEST_F(Markup, WordsWrapBeforeReachingX319) {
    int w = string_width("WORD");
    struct Case {
        int x;
        const char* expected_place;
    } cases[] = {{319 - w, "1,46"}, {318 - w, nullptr}};
    for (const Case& c : cases) {
        // Each case needs a fresh screen, or runs() would also return the text of the case before.
        SetUp();
        render_string(("\t" + three_digits(c.x) + "WORD").c_str());
        std::string place = c.expected_place ? c.expected_place : std::to_string(c.x) + ",35";
        EXPECT_EQ(runs(), "WORD@" + place + " ") << c.x;
    }
}

TEST_F(Markup, BlankThatWouldReachX319EndsTheLine) {
    int blank = char_width(' ');
    struct Case {
        int x;
        bool drawn;
    } cases[] = {{319 - blank, false}, {318 - blank, true}};
    for (const Case& c : cases) {
        SetUp();
        render_string(("\t" + three_digits(c.x) + " AB").c_str());
        // Reads the first pixel of the blank: background if it was drawn, the untouched fill if
        // the line ended instead. AB wraps in both cases, since after a drawn blank x is already
        // 318.
        EXPECT_EQ(read_pixel(c.x, 35) == C_BACKGROUND, c.drawn) << c.x;
        EXPECT_EQ(runs(), "AB@1,46 ") << c.x;
    }
}

TEST_F(Markup, CarriageReturnSetsMarginAndX) {
    render_string(("\r005AAA\nBBB " + std::string(33, 'W') + " CC").c_str());
    std::vector<TextRun> r = readback_visible();
    ASSERT_EQ(r.size(), 4u) << runs();
    EXPECT_EQ(runs().substr(0, 20), "AAA@5,35 BBB@5,46 WW");
    EXPECT_EQ(r[2].x, 5);  // the long word wraps to the margin
    EXPECT_EQ(r[2].y, 57);
    EXPECT_EQ(r[3].text, "CC");
}

// An aligned start comes from the width of the text: c264 centres on 264, C on 160, l100 ends at
// 100 and L at 319. A width of 21 would put c264 text at 264 - 10 = 254, as the halving rounds
// down.
TEST_F(Markup, AlignedLines) {
    int title = string_width("CALCULATION BY"), ab = string_width("AB");
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"\tc264CALCULATION BY", "CALCULATION BY@" + std::to_string(264 - title / 2) + ",35 "},
        {"\tCAB", "AB@" + std::to_string(160 - ab / 2) + ",35 "},
        {"\tLAB", "AB@" + std::to_string(319 - ab) + ",35 "},
        {"\tl100AB", "AB@" + std::to_string(100 - ab) + ",35 "},
        {"\v024\tCAB\nCD", "AB@" + std::to_string(160 - ab / 2) + ",24 CD@1,35 "},
        {"\t040AB", "AB@40,35 "},
        {"\tc264\nAB", "AB@1,46 "},
        // The rest of the line belongs to the aligned text, blanks included.
        {"\tCA B\nC", "A B@" + std::to_string(160 - string_width("A B") / 2) + ",35 C@1,46 "},
    };
    for (const Case& c : cases) {
        SetUp();
        render_string(c.text.c_str());
        EXPECT_EQ(runs(), c.expected) << c.text;
    }
    SetUp();
    render_string("\tc264");  // nothing drawn, x moved
    EXPECT_EQ(runs(), "");
    EXPECT_EQ(g_scr.cursor_x, 264);
    SetUp();
    render_string("\tc264AB CD");  // the text after an aligned rest continues after it
    // The start is 264 less half the width of the whole rest, AB CD, and the cursor ends one full
    // width further on.
    EXPECT_EQ(g_scr.cursor_x, 264 - string_width("AB CD") / 2 + string_width("AB CD"));
}

// Three digits for x mean pixels, fewer mean columns of eight: 007 is 7, while 7 with or without a
// blank before it is 7 * 8 = 56.
TEST_F(Markup, PicturesByPixelsOrColumns) {
    ASSERT_TRUE(picture_exists(118));
    ASSERT_FALSE(picture_exists(119));
    struct Case {
        const char* text;
        int x, y;
    } cases[] = {{"\b118,007,126;", 7, 126}, {"\b118,7,126;", 56, 126}, {"\b118, 7,126;", 56, 126}};
    for (const Case& c : cases) {
        SetUp();
        draw_picture(118, c.x, c.y);
        std::vector<int> expected = screen();
        SetUp();
        render_string(c.text);
        EXPECT_TRUE(screen() == expected) << c.text;
    }
    SetUp();
    std::vector<int> blank = screen();
    render_string("\b119,007,126;");
    EXPECT_TRUE(screen() == blank);
    // Text continues where it was: the picture does not move the cursor.
    render_string("AB\b119,007,126;CD");
    EXPECT_EQ(runs(), "AB@1,35 CD@" + std::to_string(1 + string_width("AB")) + ",35 ");
}

TEST_F(Markup, Lines) {
    // The numbers are x, y and length: the first line covers x 10 to 10 + 30 - 1 = 39, the second
    // y 27 to 27 + 69 - 1 = 95. The cases probe both ends and the pixels just beyond.
    render_string("\bxln,10,20,30;\byln,120,27,69;");
    struct Case {
        int x, y, colour;
    } cases[] = {{9, 20, UNTOUCHED},   {10, 20, C_BLACK},  {39, 20, C_BLACK},  {40, 20, UNTOUCHED},
                 {120, 26, UNTOUCHED}, {120, 27, C_BLACK}, {120, 95, C_BLACK}, {120, 96, UNTOUCHED},
                 {121, 50, UNTOUCHED}};
    for (const Case& c : cases) EXPECT_EQ(read_pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(Markup, ColoursAndFonts) {
    // Font 1 instead of the 2 seen on a fresh screen, so that restoring the caller's font can be
    // told from a reset to 2.
    select_font(1);
    // Colours 16 and -1 change nothing, so CD and EF keep 2. A font change keeps the colour and a
    // colour change keeps the font.
    render_string("\fc02AB\fc16CD\fc-1EF\f3GH\fc04IJ");
    std::vector<TextRun> r = readback_visible();
    ASSERT_EQ(r.size(), 5u) << runs();
    struct Case {
        const char* text;
        int fg, font;
    } cases[] = {{"AB", 2, 1}, {"CD", 2, 1}, {"EF", 2, 1}, {"GH", 2, 3}, {"IJ", 4, 3}};
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].text, cases[i].text);
        EXPECT_EQ(r[i].fg, cases[i].fg) << cases[i].text;
        EXPECT_EQ(r[i].font, cases[i].font) << cases[i].text;
    }
    // Font and colours are restored at the end.
    EXPECT_EQ(current_font(), 1);
    EXPECT_EQ(g_scr.fg, C_BLACK);
    EXPECT_EQ(g_scr.bg, C_BACKGROUND);
}

TEST_F(Markup, LineFeedUsesTheCurrentFontHeight) {
    render_string("\f3A\nB\f0\n\nC");  // 16 rows after A, 9 after each further line
    EXPECT_EQ(runs(), "A@1,35 B@1,51 C@1,69 ");
}

TEST_F(Markup, MalformedAndOverlongTextsStayInBounds) {
    const char* texts[] = {"\b12", "\b", "\t", "\t1", "\tc", "\tC", "\v1", "\f", "\fc", "\r",
                           "\bxln,1", "\b1234567890123,1,1;", "\fc9"};
    for (const char* t : texts) {
        SetUp();
        size_t n = std::strlen(t);
        // The block holds just n bytes, so a read past the end leaves the allocation and a memory
        // checker can report it.
        std::unique_ptr<char[]> exact(new char[n]);  // no terminator: the length bounds the reading
        std::memcpy(exact.get(), t, n);
        render_bytes(exact.get(), n);
        EXPECT_EQ(current_font(), 2) << t;
    }
    SetUp();
    std::string word(100, 'i');
    render_string(word.c_str());
    std::string shown;
    for (const TextRun& r : readback_visible()) shown += r.text;
    EXPECT_EQ(shown, word);  // drawn in pieces
    SetUp();
    render_string(("\tL" + std::string(100, 'i')).c_str());
    std::vector<TextRun> r = readback_visible();
    ASSERT_EQ(r.size(), 1u);
    // Aligned text is a single run cut at MARKUP_WORD characters, where plain text goes on in
    // further pieces.
    EXPECT_EQ(r[0].text, std::string(MARKUP_WORD, 'i'));
}

TEST_F(Markup, TextByIdInTheCurrentLanguage) {
    language = GERMANTXT;
    render_text(MAINMENUTXT);
    EXPECT_EQ(runs(), "HAUPTMENÜ@1,35 ");
}

TEST_F(Markup, AutomaticTestTimeFollowsItsHelp) {
    set_auto_test_time_source([]() -> int32_t { return 33000; });  // 330 s
    render_text(AUTOMENUHELP);
    bool found = false;
    // The help draws other text too, so the runs are searched for the one with the time: 330 s are
    // 5 min 30 s.
    for (const TextRun& r : readback_visible()) found |= r.text == "05:30" && r.x == 240 && r.y == 155;
    EXPECT_TRUE(found) << runs();
    SetUp();
    // The source is still installed here, so the time has to depend on which text is shown.
    render_text(MAINMENUTXT);
    EXPECT_EQ(runs().find("05:30"), std::string::npos);
}

}  // namespace
