#include "keyboard.h"

#include <algorithm>
#include <cstdio>

#include "host/panel.h"

namespace vx {

namespace {

const char* const NAME[KEY_COUNT] = {
    "POWER", "F1", "F2", "F3", "F4", "F5", "F6", "BACKLIGHT", "PRINT SCREEN", "HELP ?", "1", "2 ABC", "3 DEF",
    "4 GHI", "5 JKL", "6 MNO", "7 PQRS", "8 TUV", "9 WXYZ", "SMOOTH *", "UP 0", "MARKER - #", "LEFT", "ENTER",
    "RIGHT", "ESC", "DOWN", "START STOP",
};

std::string vkey_name(int vk) {
    switch (vk) {
        case VK_BACK: return "Backspace";
        case VK_RETURN: return "Return";
        case VK_ESCAPE: return "Escape";
        case VK_LEFT: return "Left";
        case VK_UP: return "Up";
        case VK_RIGHT: return "Right";
        case VK_DOWN: return "Down";
        default:
            if (vk >= VK_F1 && vk <= VK_F12) {
                char name[8];
                std::snprintf(name, sizeof name, "F%d", vk - VK_F1 + 1);
                return name;
            }
            if (vk >= 'A' && vk <= 'Z') return std::string(1, char(vk));  // the letter key, any case
            return {};
    }
}

}  // namespace

const char* instrument_key_name(int host_key) {
    return host_key >= 0 && host_key < KEY_COUNT ? NAME[host_key] : "";
}

std::vector<KeyboardRow> keyboard_table() {
    std::vector<KeyboardRow> rows;
    for (int k = 0; k < KEY_COUNT; ++k) {
        const KeypadRecord& r = KEYPAD[k];
        std::string keys;
        auto add = [&keys](const std::string& name) {
            if (name.empty()) return;
            if (!keys.empty()) keys += ", ";
            keys += name;
        };
        for (int vk : {r.vkey1, r.vkey2})
            if (vk) add(vkey_name(vk));
        for (int ch : {r.char1, r.char2})
            if (ch > ' ' && ch < 127) add(std::string(1, char(ch)));
        if (!keys.empty()) rows.push_back({k, keys, NAME[k]});
    }
    return rows;
}

std::string keyboard_text(const char* indent) {
    const std::vector<KeyboardRow> rows = keyboard_table();
    size_t width = 0;
    for (const KeyboardRow& r : rows) width = std::max(width, r.keys.size());
    std::string out;
    for (const KeyboardRow& r : rows) {
        out += indent;
        out += r.keys;
        out.append(width + 3 - r.keys.size(), ' ');
        out += r.instrument_key;
        out += '\n';
    }
    return out;
}

}  // namespace vx
