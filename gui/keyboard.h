// The computer keys that press the instrument's keys, read from the keypad
// table the key handler searches: Help > Keyboard, the key buttons' tool
// tips and `vornax --help` show these rows.
#pragma once
#include <string>
#include <vector>

namespace vx {

struct KeyboardRow {
    int first_key, last_key;  // host keys; a run of keys (F1 .. F6) shares a row
    std::string instrument;   // "Left", "F1 .. F6 (softkeys)"
    std::string computer;     // "Left arrow, Backspace", "F1 .. F6", "(mouse only)"
};

// Every instrument key, in panel order.
std::vector<KeyboardRow> keyboard_table();

// The computer keys of one instrument key ("Left arrow, Backspace"); empty
// when only the mouse presses it.
std::string computer_keys(int host_key);

// The table as plain text, one row per line, the instrument keys padded to
// one column.
std::string keyboard_text(const char* indent);

}  // namespace vx
