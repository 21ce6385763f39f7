// The help pages that HELP opens on the items of the menu tree.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "display/font.h"
#include "firmware_run.h"
#include "menu/menus.h"
#include "text/dialogs.h"

using namespace vx;

namespace {

// Each text row of the screen, left to right, keyed by its top line.
std::map<int, std::string> rows(const HeadlessHost& h) {
    std::map<int, std::string> out;
    for (const TextRun& t : h.text())
        if (t.y > 8 && t.y < 227) out[t.y] += (out[t.y].empty() ? "" : " ") + t.text;
    return out;
}

TEST(MenuHelp, EveryItemPageHasItsHeadingOnceAndAText) {
    for (int m = 0; MENU_RECORDS[m]; ++m) {
        const MenuRecord* menu = MENU_RECORDS[m];
        for (int i = 0; i < item_count(menu); ++i) {
            const MenuItem& it = menu->items[i];
            if (!it.help_text) continue;
            FirmwareRun r([&] { show_information(it.help_title, it.help_text); }, "wait=100");
            auto shown = rows(*r.host);
            ASSERT_FALSE(shown.empty());
            // A page that brings its own heading is not titled again.
            auto first = shown.begin(), second = std::next(first);
            if (second != shown.end()) {
                EXPECT_NE(first->second, second->second) << "item " << it.label << " of menu " << menu->title;
            }
            // A help page is more than a title and a line.
            EXPECT_GE(shown.size(), 3u) << "item " << it.label << " of menu " << menu->title << ":\n"
                                        << r.host->text_dump();
        }
    }
}

}  // namespace

namespace {

bool shows_run(const HeadlessHost& h, const std::string& text) {
    for (const TextRun& t : h.text())
        if (t.text == text) return true;
    return false;
}

TEST(CodePage, FontNumberLeavesTheLastRowHeaderStanding) {
    for (const char* key : {"wait=100", "RIGHT wait=100", "RIGHT RIGHT RIGHT wait=100"}) {
        FirmwareRun r([] { code_page_table(0); }, key);
        EXPECT_TRUE(shows_run(*r.host, "F0")) << key << "\n" << r.host->text_dump();
        EXPECT_TRUE(shows_run(*r.host, "00")) << key;
    }
}

TEST(CodePage, LeavesTheFontItWasOpenedWith) {
    int after = -1;
    FirmwareRun r(
        [&after] {
            select_font(2);
            code_page_table(0);
            after = current_font();
        },
        "RIGHT wait=100 ESC wait=100");
    EXPECT_TRUE(r.returned);
    EXPECT_EQ(after, 2);  // not the large font the table was last shown in
}

}  // namespace
