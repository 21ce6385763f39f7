// Generic screens on parameter records: the value printer, the in-place
// editors, the option pop-up, the named-value list, the table editor and the
// list screen.
#pragma once
#include <cstdint>

#include "params/params.h"

namespace vx {

// Editor result flags, gathered with OR by the list screen.
constexpr int EDIT_CHANGED = 0x100;
constexpr int EDIT_REDRAW = 0x200;
constexpr int EDIT_APPLY = 0x1000;  // an apply-kind action (routine answer 4097) closed the list

constexpr int LIST_ROW_H = 11;
constexpr int LIST_TOP = 35;
constexpr int LIST_ROWS = 17;
constexpr int LIST_LABEL_X = 10;
constexpr int LIST_VALUE_X = 170;

// The text of record index's value as the value printer shows it, without
// its unit, cut to size bytes; empty for the kinds drawn without text
// (actions, groups, tables, bars, bit sets) and for an "off" value.
void format_value(int index, char* out, int size);
// The value of record index at (x, y), top left; with_unit adds its unit.
void draw_value(int index, int32_t x, int32_t y, bool with_unit);
void draw_value_id(uint32_t id, int32_t x, int32_t y);

// Edits a value in place, started by key (ENTER, LEFT or RIGHT); validates
// and runs the dependency update. Answers the result flags.
int edit_value(int index, int32_t x, int32_t y, int key);
int edit_value_id(uint32_t id, int32_t x, int32_t y, int key);

// The pop-up option list of a choice, its box's top at y (moved up to fit).
int option_list(int index, int32_t x, int32_t y);
// Full-screen list of (text id, value) pairs; 1 when a value was taken.
int named_value_list(const uint32_t* pairs, uint32_t* value, TextId title, TextId unit);
int table_editor(int index, int viewing);

// A list of parameters with their values; mode is made of LIST_NO_ESC and
// LIST_VIEWING. Answers the gathered flags (less 1 when an action closed it).
int list_screen(TextId title, const uint32_t* members, int mode, TextId decoration);
// Table index of the n-th shown row member (buttons 0) or button (buttons 1), -1 for none.
int shown_member(const uint32_t* members, int n, int buttons);

// Shared by the screens: a scroll mark (the fonts' arrows, codes 24 and 25)
// and an arrow key's code whether held or not.
void draw_scroll_mark(int32_t x, int32_t y, bool up);
int plain_arrow(int key);

extern const uint32_t* g_current_list;  // the member list the last list screen showed

}  // namespace vx
