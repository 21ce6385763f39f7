// The computer keys that press the instrument's keys, read from the keypad
// table the key handler searches: Help > Keyboard, the key buttons' tool
// tips and `vornax --help` show these rows.
#pragma once
#include <string>
#include <vector>

namespace vx {

struct KeyboardRow {
    int host_key;
    std::string keys;            // "Left, Backspace"
    const char* instrument_key;  // "LEFT"
};

// One row per instrument key that the keyboard can press, in panel order.
std::vector<KeyboardRow> keyboard_table();

// The instrument key's name as its legend reads ("MARKER - #").
const char* instrument_key_name(int host_key);

// The table as plain text, one row per line, keys padded to one column.
std::string keyboard_text(const char* indent);

}  // namespace vx
