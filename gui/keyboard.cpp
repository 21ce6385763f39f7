/*
 * Builds the computer-key column of the keyboard help from KEYPAD. keyboard_table() walks a fixed
 * list of key runs and asks computer_keys() for the keys at the two ends of each, and
 * keyboard_text() lays the rows out as aligned plain text. Nothing is cached, so each call shows
 * the table as it stands.
 */
#include "keyboard.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "host/panel.h"

namespace vx {

namespace {

struct Group {
    int first, last;
    const char* name;
};

// The order here is the order of the rows. Only the two ends of a run are looked up, so a run
// suits keys whose computer keys also run in step.
const Group GROUPS[] = {
    {HK_POWER, HK_POWER, "Power"},     {HK_F1, HK_F6, "F1 .. F6 (softkeys)"}, {HK_LIGHT, HK_LIGHT, "Backlight"},
    {HK_PRINT, HK_PRINT, "Print screen"}, {HK_HELP, HK_HELP, "Help"},       {HK_1, HK_9, "1 .. 9"},
    {HK_SMOOTH, HK_SMOOTH, "Smooth"},  {HK_UP, HK_UP, "Up"},                  {HK_MARKER, HK_MARKER, "Marker"},
    {HK_LEFT, HK_LEFT, "Left"},        {HK_ENTER, HK_ENTER, "Enter"},         {HK_RIGHT, HK_RIGHT, "Right"},
    {HK_ESC, HK_ESC, "Esc"},           {HK_DOWN, HK_DOWN, "Down"},            {HK_START, HK_START, "Start/Stop"},
};

std::string vkey_name(int vk) {
    switch (vk) {
        case VK_BACK: return "Backspace";
        case VK_RETURN: return "Return, Enter";  // the keypad's Enter sends Return too
        case VK_ESCAPE: return "Escape";
        case VK_LEFT: return "Left arrow";
        case VK_UP: return "Up arrow";
        case VK_RIGHT: return "Right arrow";
        case VK_DOWN: return "Down arrow";
        default:
            if (vk >= VK_F1 && vk <= VK_F12) {
                char name[8];
                std::snprintf(name, sizeof name, "F%d", vk - VK_F1 + 1);
                return name;
            }
            if (vk >= 'A' && vk <= 'Z') return std::string(1, char(vk));  // the letter key, either case
            return {};
    }
}

}  // namespace

std::string computer_keys(int host_key) {
    if (host_key < 0 || host_key >= KEY_COUNT) return {};
    const KeypadRecord& r = KEYPAD[host_key];
    std::vector<std::string> names;
    // Adds a name unless it is empty or already listed in either case. Virtual key 'S' followed by
    // character 's' leaves one "S", and the first spelling stays.
    auto add = [&names](const std::string& name) {
        auto same = [&name](const std::string& n) {
            return n.size() == name.size() &&
                   std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::toupper(a) == std::toupper(b); });
        };
        if (!name.empty() && std::none_of(names.begin(), names.end(), same)) names.push_back(name);
    };
    for (int vk : {r.vkey1, r.vkey2})
        if (vk) add(vkey_name(vk));
    // Codes 33 to 126 only: a space or control character would print as nothing readable.
    for (int ch : {r.char1, r.char2})
        if (ch > ' ' && ch < 127) add(std::string(1, char(ch)));  // "S" and "s": one letter key
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<KeyboardRow> keyboard_table() {
    std::vector<KeyboardRow> rows;
    for (const Group& g : GROUPS) {
        std::string keys = computer_keys(g.first);
        if (g.last != g.first) keys += " .. " + computer_keys(g.last);
        if (keys.empty()) keys = "(mouse only)";
        rows.push_back({g.first, g.last, g.name, keys});
    }
    return rows;
}

std::string keyboard_text(const char* indent) {
    const std::vector<KeyboardRow> rows = keyboard_table();
    size_t width = 0;
    for (const KeyboardRow& r : rows) width = std::max(width, r.instrument.size());
    std::string out;
    for (const KeyboardRow& r : rows) {
        out += indent;
        out += r.instrument;
        // The widest name gets three spaces. "F1 .. F6 (softkeys)" has 19 letters, so "Help" is
        // followed by 19 + 3 - 4 = 18.
        out.append(width + 3 - r.instrument.size(), ' ');
        out += r.computer;
        out += '\n';
    }
    return out;
}

}  // namespace vx
