// The information page and the yes/no question.
#include <gtest/gtest.h>

#include <functional>

#include "display/draw.h"
#include "display/keys.h"
#include "firmware_run.h"
#include "headless/headless.h"
#include "text/dialogs.h"

using namespace vx;

namespace {

using Page = FirmwareRun;

TEST(Dialogs, InformationStaysUntilEscAndIgnoresPower) {
    // ENTER and F2 are sent while the page is open and leave it waiting, so the call has not
    // returned yet.
    Page p([] { show_information(MAINMENUTXT, SPACETXT); }, "ENTER F2 wait=500");
    EXPECT_FALSE(p.returned);
    EXPECT_TRUE(p.host->shows("MAIN MENU")) << p.host->text_dump();
    p.host->keys("POWER wait=500");  // the power-off sequence ends it with its ESC
    EXPECT_TRUE(p.returned);
}

TEST(Dialogs, InformationWithoutTextShowsNothing) {
    // A text id of 0 ends the call at once: the script is empty, so no key could have closed a
    // page.
    Page p([] { show_information(MAINMENUTXT, 0); }, "");
    EXPECT_TRUE(p.returned);
    EXPECT_FALSE(p.host->shows("MAIN MENU"));
}

TEST(Dialogs, YesNoAnswersBySoftkey) {
    // Keys before the deciding one are ignored, so "F1 F3 F5" gives 0 through F5 alone. POWER
    // counts as no.
    struct Case { const char* keys; int answer; } cases[] = {
        {"ENTER ESC F2", 1}, {"F5", 0}, {"F1 F3 F5", 0}, {"POWER", 0},
    };
    for (auto c : cases) {
        // The value -1 is neither answer, so a question that never returned fails the comparison.
        int answer = -1;
        Page p([&] { answer = ask_yes_no(MAINMENUTXT, SPACETXT); }, c.keys);
        EXPECT_EQ(answer, c.answer) << c.keys;
    }
    int answer = -1;
    Page p([&] { answer = ask_yes_no(MAINMENUTXT, SPACETXT); }, "wait=200");
    EXPECT_TRUE(p.host->shows("YES")) << p.host->text_dump();
    EXPECT_TRUE(p.host->shows("NO")) << p.host->text_dump();
    EXPECT_EQ(answer, -1);
}

}  // namespace
