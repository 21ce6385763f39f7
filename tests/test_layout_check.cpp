// The layout check of the screen read-back: texts past an edge, over each
// other or partly drawn over are faults; redrawing in place, clearing and
// highlighting are not.
#include <string>
#include <vector>

#include "text_screen.h"

using namespace vx;

namespace {

class LayoutCheck : public TextScreen {
protected:
    void SetUp() override {
        TextScreen::SetUp();
        layout_check_enable(true);
    }
    void TearDown() override {
        layout_check_enable(false);
        TextScreen::TearDown();
    }

    static void text_at(int x, int y, const char* s) {
        set_cursor(x, y);
        draw_string(s);
    }

    // "kind: text at x,y (detail)" per fault found.
    static std::vector<std::string> faults() {
        std::vector<std::string> out;
        for (const LayoutFault& f : layout_take_faults())
            out.push_back(f.kind + ": " + f.text + " at " + std::to_string(f.x) + "," + std::to_string(f.y) + " (" +
                          f.detail + ")");
        return out;
    }
};

using Faults = std::vector<std::string>;

TEST_F(LayoutCheck, TextPastAnEdge) {
    const int w = string_width("WIDE TEXT");
    text_at(320 - w + 1, 10, "WIDE TEXT");
    set_cursor(10, 30);
    draw_string_right("WIDE TEXT");
    set_cursor(20, 50);
    draw_string_centred("WIDE TEXT");
    text_at(10, 235, "LOW");
    text_at(320, 70, "GONE");
    EXPECT_EQ(faults(), (Faults{
                            "off screen: WIDE TEXT at " + std::to_string(321 - w) + ",10 (ends at x 320, cut after "
                                "\"WIDE TEX\")",
                            "off screen: WIDE TEXT at " + std::to_string(10 - w) + ",30 (starts at x " +
                                std::to_string(10 - w) + ")",
                            "off screen: WIDE TEXT at " + std::to_string(20 - w / 2) + ",50 (starts at x " +
                                std::to_string(20 - w / 2) + ")",
                            "off screen: LOW at 10,235 (ends at y 245, not drawn)",
                            "off screen: GONE at 320,70 (ends at x " + std::to_string(319 + string_width("GONE")) +
                                ", not drawn)",
                        }));

    // Exactly to the edge fits, and so do trailing spaces cut there.
    text_at(320 - w, 90, "WIDE TEXT");
    text_at(320 - w, 110, "WIDE TEXT   ");
    text_at(318, 130, "    ");
    EXPECT_EQ(faults(), Faults{});
}

TEST_F(LayoutCheck, ALabelWiderThanItsBox) {
    const int w = string_width("SETUP");
    readback_text_box(100, 50, w, font_height());
    text_at(100, 50, "SETUP");  // exactly its box
    readback_text_box(100, 70, w - 1, font_height());
    text_at(100, 70, "SETUP");
    text_at(100, 90, "SETUP");  // the box was for one text only
    EXPECT_EQ(faults(), Faults{"off box: SETUP at 100,70 (runs past its box at x 100.." + std::to_string(98 + w) +
                               ", y 70.." + std::to_string(69 + font_height()) + ")"});
}

TEST_F(LayoutCheck, TextOverAVisibleText) {
    text_at(10, 10, "LABEL:");
    text_at(10 + string_width("LABEL:") - 2, 10, "VALUE");  // two columns into the label
    text_at(100, 30, "1234");
    text_at(100, 30, "99");  // the old digits still show beside it
    EXPECT_EQ(faults(), (Faults{
                            "overlap: VALUE at " + std::to_string(8 + string_width("LABEL:")) +
                                ",10 (overlaps \"LABEL:\" at (10, 10))",
                            "overlap: 99 at 100,30 (overlaps \"1234\" at (100, 30))",
                        }));
    // Both readings drop the run drawn over, as before.
    EXPECT_EQ(runs().find("LABEL"), std::string::npos);
}

TEST_F(LayoutCheck, RedrawingClearingAndHighlightingAreNoFaults) {
    // A value redrawn in place, a longer one over a shorter one, one after
    // its field was cleared, text after text at the cursor.
    text_at(100, 30, "10:30:00");
    text_at(100, 30, "10:30:01");
    text_at(100, 50, "7");
    text_at(100, 50, "1234");
    text_at(200, 50, "1234");
    fill_rect(200, 50, string_width("1234"), font_height(), C_BACKGROUND);
    text_at(200, 50, "99");
    set_cursor(10, 70);
    draw_string("NAME: ");
    draw_string("VALUE");
    // A highlight over a whole run and over one character of it.
    text_at(10, 90, "ITEM");
    invert_area(10, 90, string_width("ITEM"), font_height());
    text_at(10, 110, "12:45");
    invert_area(10 + string_width("12:"), 110, char_width('4'), font_height());
    // A text cleared whole, then a line through where it was; a text under
    // a frame drawn round it.
    text_at(10, 130, "GONE");
    fill_rect(0, 125, 100, 20, C_BACKGROUND);
    hline(0, 133, 100, C_BLACK);
    text_at(50, 160, "BOXED");
    frame(48, 158, string_width("BOXED") + 4, font_height() + 4, C_BLACK);
    // Between two looks at the screen: an old text drawn into and crossed
    // by a line, then cleared before the screen is shown.
    text_at(150, 190, "OLDNEW");
    text_at(150 + string_width("OLD"), 190, "NEW");
    vline(152, 185, 20, C_BLACK);
    fill_rect(150, 190, string_width("OLD"), font_height(), C_BACKGROUND);
    // A line of small text in the blank rows under a large title.
    select_font(3);
    text_at(200, 100, "CODE");
    select_font(1);
    text_at(200, 100 + 14, "0 1 2");
    select_font(2);
    // Spaces before a label that starts at the left edge.
    set_cursor(-2, 210);
    draw_string("  0");
    EXPECT_EQ(faults(), Faults{});
}

TEST_F(LayoutCheck, WordsPlacedSoCloseThatTheyReadAsOne) {
    const int w = string_width("AC");
    text_at(10, 10, "AC");
    text_at(10 + w, 10, "Vab");  // placed, not continued: "ACVab"
    // Continued at the cursor, after a colon, a space apart, one character.
    set_cursor(10, 30);
    draw_string("AC");
    draw_string("Vab");
    text_at(10, 50, "TIME:");
    text_at(10 + string_width("TIME:"), 50, "40s");
    text_at(10, 70, "AC");
    text_at(10 + w + string_width(" "), 70, "Vab");
    text_at(10, 90, "AC");
    text_at(10 + w, 90, ">");
    EXPECT_EQ(faults(), Faults{"touch: Vab at " + std::to_string(10 + w) + ",10 (touches \"AC\" at (10, 10))"});
}

TEST_F(LayoutCheck, TextPartlyDrawnOver) {
    text_at(10, 10, "SMOOTHING");
    vline(12, 5, 20, C_BLACK);  // through the S
    text_at(10, 40, "ABCDEF");
    fill_rect(10 + string_width("ABCD"), 38, 40, 20, C_BACKGROUND);  // E and F cleared
    EXPECT_EQ(faults(), (Faults{
                            "overwritten: SMOOTHING at 10,10 (drawn over at \"S\")",
                            "overwritten: ABCDEF at 10,40 (drawn over at \"EF\")",
                        }));
    // Kept once until taken.
    hline(0, 12, 5, C_RED);
    EXPECT_EQ(faults(), Faults{});
}

TEST_F(LayoutCheck, AMessageMarkedOverTheScreen) {
    text_at(10, 100, "A LIST ITEM UNDER THE MESSAGE");
    readback_cover(60, 95, 100, 30);
    fill_rect(60, 95, 100, 30, C_BACKGROUND);
    frame(62, 97, 96, 26, C_BLACK);
    text_at(70, 100, "PLEASE WAIT");
    EXPECT_EQ(faults(), Faults{});
    // Unmarked, the same message is a fault.
    text_at(10, 140, "A LIST ITEM UNDER THE MESSAGE");
    fill_rect(60, 135, 100, 30, C_BACKGROUND);
    frame(62, 137, 96, 26, C_BLACK);
    EXPECT_EQ(faults().size(), 1u);
}

TEST_F(LayoutCheck, OffLeavesTheReadingAlone) {
    layout_check_enable(false);
    text_at(300, 10, "WIDE TEXT");
    text_at(10, 30, "1234");
    text_at(10, 30, "99");
    EXPECT_EQ(faults(), Faults{});
    EXPECT_EQ(runs(), "WI@300,10 99@10,30 ");
}

}  // namespace
