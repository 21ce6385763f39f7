// The information page and the yes/no question.
#include <gtest/gtest.h>

#include <functional>

#include "display/draw.h"
#include "display/keys.h"
#include "headless/headless.h"
#include "text/dialogs.h"

using namespace vx;

namespace {

// Runs a routine after POWER, the script, then lets the firmware catch up.
struct Page {
    HeadlessOptions options;
    std::unique_ptr<HeadlessHost> host;
    bool returned = false;
    Page(std::function<void()> routine, const std::string& script) {
        options.firmware = [this, routine] {
            if (returned) return;
            display_start();
            routine();
            returned = true;
            while (read_key() != KEY_POWER) {
            }
        };
        host = std::make_unique<HeadlessHost>(options);
        host->start();
        host->keys("POWER " + script + " wait=1000");
    }
};

TEST(Dialogs, InformationStaysUntilEscAndIgnoresPower) {
    Page p([] { show_information(MAINMENUTXT, SPACETXT); }, "ENTER F2 wait=500");
    EXPECT_FALSE(p.returned);
    EXPECT_TRUE(p.host->shows("MAIN MENU")) << p.host->text_dump();
    p.host->keys("POWER wait=500");  // the power-off sequence ends it with its ESC
    EXPECT_TRUE(p.returned);
}

TEST(Dialogs, InformationWithoutTextShowsNothing) {
    Page p([] { show_information(MAINMENUTXT, 0); }, "");
    EXPECT_TRUE(p.returned);
    EXPECT_FALSE(p.host->shows("MAIN MENU"));
}

TEST(Dialogs, YesNoAnswersBySoftkey) {
    struct Case { const char* keys; int answer; } cases[] = {
        {"ENTER ESC F2", 1}, {"F5", 0}, {"F1 F3 F5", 0}, {"POWER", 0},
    };
    for (auto c : cases) {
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
