// The list screen and the table editor.
#include <cstdio>
#include <cstring>

#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "params/editors.h"
#include "text/dialogs.h"
#include "text/markup.h"

namespace vx {

// Runs a menu of parameter records: it paints a window of rows and softkey labels, then turns each
// key into cursor movement, an edit, an action or a nested list. A single state object holds the
// scroll position, cursor and gathered result flags; drawing recounts the rows first, because the
// arrow keys rely on the first and last selectable row found there. Activating a group calls the
// list screen again, so lists nest by recursion and the result's low byte says how many levels to
// close. Tables go to a second loop, which passes their elements one at a time through an element
// parameter so that the ordinary value printer and editor can serve them.
const uint32_t* g_current_list = nullptr;

namespace {

constexpr int BUTTONS = 7;  // softkeys 1..6 and START/STOP

bool is_button(const ParamRecord& r) {
    // The flag counts only on actions and groups; a record of another kind that carries it stays
    // an ordinary row.
    return (param_type(r) == PT_ACTION || param_type(r) == PT_GROUP) && (r.flags & PF_BUTTON);
}

// Rows scroll by whole lines: with top 3, row 5 lies at 35 + 11 * 2 = 57.
int row_y(int row, int top) { return LIST_TOP + LIST_ROW_H * (row - top); }

// Buttons whose label is wider than a softkey, and the short text shown there.
constexpr struct {
    uint32_t label;
    TextId softkey;
} SHORT_BUTTONS[] = {{PARAMETERSTXT, PARAMTXT}};

TextId button_label(uint32_t id) {
    for (const auto& b : SHORT_BUTTONS)
        if (b.label == id) return b.softkey;
    return TextId(id);
}

int fixed_width(const ParamRecord& r) { return field_width(int16_t(r.min & 0xFFFF), int16_t(r.max & 0xFFFF)); }

// Fixed values of one list in the same unit and decimals share a field
// width: a value with a narrower range stands right-aligned under the widest
// one, its unit in the column.
int value_x(const uint32_t* members, int index) {
    const ParamRecord& r = g_pmem.table[index];
    if (param_type(r) != PT_FIXED || !members) return LIST_VALUE_X;
    int widest = fixed_width(r);
    for (const uint32_t* m = members; *m; ++m) {
        const int i = param_find(*m);
        if (i < 0) continue;
        const ParamRecord& o = g_pmem.table[i];
        if (param_type(o) == PT_FIXED && o.link == r.link && param_sub(o) == param_sub(r) && fixed_width(o) > widest)
            widest = fixed_width(o);
    }
    return LIST_VALUE_X + (widest - fixed_width(r)) * string_width("0");
}

}  // namespace

// Rows and buttons are numbered separately over the same zero-terminated list. For a button
// followed by two rows, n = 1 with buttons 0 gives the second row. Ids without a table entry and
// hidden records take no number, but placeholders do, which is how they keep a gap on the screen.
int shown_member(const uint32_t* members, int n, int buttons) {
    if (!members || n < 0) return -1;
    int seen = 0;
    for (; *members != 0; ++members) {
        const int i = param_find(*members);
        if (i < 0) continue;
        const ParamRecord& r = g_pmem.table[i];
        if (param_access(r) == ACCESS_HIDDEN || is_button(r) != (buttons != 0)) continue;
        if (seen++ == n) return i;
    }
    return -1;
}

namespace {

// Whether a member can take the cursor or be activated.
bool selectable(const ParamRecord& r, bool viewing) {
    const int type = param_type(r), access = param_access(r);
    // A read-only table with PF_OFF can still be opened, although its contents then cannot be
    // edited.
    const bool open = access == ACCESS_EDITABLE ||
                      (type == PT_TABLE && access == ACCESS_READONLY && (r.flags & PF_OFF));
    if (!open) return false;
    if (!viewing) return true;
    return (type == PT_ACTION && (r.flags & PF_VIEWING)) || type == PT_GROUP || type == PT_TABLE ||
           type == PT_BITSET;
}

// Buttons drawn on the softkeys: in a viewing list only those it can still use.
bool button_shown(const ParamRecord& r, bool viewing) {
    // A button that fails here keeps its number, so its softkey stays blank and the later buttons
    // do not shift.
    if (param_access(r) == ACCESS_PLACEHOLDER) return false;
    if (!viewing) return true;
    return (param_type(r) == PT_ACTION && (r.flags & PF_VIEWING)) || param_type(r) == PT_GROUP;
}

// Runs an action's routine; an action without one says so and answers 0.
int run_routine(const ParamRecord& r, int32_t arg, int32_t viewing) {
    if (r.routine) return r.routine(arg, viewing, 0);
    show_information(TextId(r.id), NOTYETIMPLEMENTEDTXT);
    return 0;
}

struct ListState {
    TextId title;
    const uint32_t* members;
    int mode;
    TextId decoration;
    int result = 0;
    int top = 0;
    // Counted from the start of the list, not from top, so it may lie outside the window after
    // scrolling.
    int cursor = -1;   // shown row, -1 while no row is selectable
    int rows = 0;      // shown rows
    int first = -1, last = -1;  // selectable rows
    bool highlighted = false;

    bool viewing() const { return (mode & LIST_VIEWING) != 0; }
    int row_member(int row) const { return shown_member(members, row, 0); }

    void count_rows() {
        rows = 0;
        first = last = -1;
        // The count ends at the first row number without a member. The rows are counted afresh
        // because accesses may differ since the last drawing.
        for (int i; (i = row_member(rows)) >= 0; ++rows) {
            if (!selectable(g_pmem.table[i], viewing())) continue;
            if (first < 0) first = rows;
            last = rows;
        }
        if (first < 0) {
            cursor = -1;
        } else {
            // Also moves the initial -1 to the first selectable row.
            if (cursor < first) cursor = first;
            if (cursor > last) cursor = last;
        }
        // Keeps at least one row in the window when the list has shrunk: 5 rows with top 8 give
        // top 4, and an empty list gives 0.
        if (top > rows - 1) top = rows > 0 ? rows - 1 : 0;
    }

    bool on_screen(int row) const { return row >= top && row < top + LIST_ROWS; }

    // The cursor row's label is shown inverted while on.
    void set_highlight(bool on) {
        // Inverting is a toggle, so a second call with the same state would undo the first. The
        // flag prevents that, and a cursor outside the window has no label to invert.
        if (on == highlighted || cursor < 0 || !on_screen(cursor)) return;
        const int i = row_member(cursor);
        invert_area(LIST_LABEL_X, row_y(cursor, top), text_width(TextId(g_pmem.table[i].id)) + 1, LIST_ROW_H);
        highlighted = on;
    }

    void draw() {
        result &= ~EDIT_REDRAW;
        g_current_list = members;
        count_rows();
        clear_screen();
        set_cursor(160, 9);
        draw_text_centred(title);
        if (decoration) render_text(decoration);
        for (int row = top; row < rows && row < top + LIST_ROWS; ++row) {
            const ParamRecord& r = g_pmem.table[row_member(row)];
            if (param_access(r) == ACCESS_PLACEHOLDER) continue;
            if (viewing() && param_type(r) == PT_ACTION && !(r.flags & PF_VIEWING)) continue;
            if (param_access(r) == ACCESS_READONLY && !viewing())
                grey_colours();
            else
                normal_colours();
            param_print_name(row_member(row), LIST_LABEL_X, row_y(row, top));
            const int i = row_member(row), x = value_x(members, i);
            draw_value(i, x, row_y(row, top), x == LIST_VALUE_X);
            if (x != LIST_VALUE_X && r.link && r.value != FIXED_OFF) {
                set_cursor(LIST_VALUE_X + 8 * string_width("0"), row_y(row, top));
                draw_text(TextId(r.link));
            }
        }
        normal_colours();
        for (int b = 0; b < 6; ++b) {
            const int i = shown_member(members, b, 1);
            if (i < 0) break;
            if (button_shown(g_pmem.table[i], viewing())) softkey_label_id(b + 1, button_label(g_pmem.table[i].id));
        }
        if (top > 0) draw_scroll_mark(312, LIST_TOP, true);
        if (top + LIST_ROWS < rows) draw_scroll_mark(312, LIST_TOP + LIST_ROW_H * (LIST_ROWS - 1), false);
        highlighted = false;
        set_highlight(true);
    }
};

// Activates member index; answers true when the list closes (result set).
bool activate(ListState& s, int index, int32_t y, bool& redraw) {
    ParamRecord& r = g_pmem.table[index];
    const int type = param_type(r);
    if (type == PT_TABLE) {
        if (!selectable(r, s.viewing())) return false;
        s.result |= table_editor(index, s.viewing() || param_access(r) < ACCESS_EDITABLE);
        redraw = true;
        return false;
    }
    if (param_access(r) != ACCESS_EDITABLE) return false;
    if (type == PT_ACTION || type == PT_GROUP) {
        if (type == PT_ACTION) {
            if (s.viewing() && !(r.flags & PF_VIEWING)) return false;
            s.result |= run_routine(r, int32_t(r.min), 0);
        } else {
            const TextId title = TextId(r.min ? r.min : r.id);
            s.result |= list_screen(title, r.list, param_sub(r) | (s.mode & LIST_VIEWING), TextId(r.max));
        }
        if (s.result & 0xFF) {
            s.result -= 1;
            return true;
        }
        redraw = true;
        return false;
    }
    if (s.viewing() || y < 0) return false;
    s.set_highlight(false);
    const int flags = edit_value(index, value_x(s.members, index), y, KEY_ENTER);
    s.result |= flags;
    if (flags & EDIT_REDRAW) redraw = true;
    return false;
}

}  // namespace

int list_screen(TextId title, const uint32_t* members, int mode, TextId decoration) {
    ListState s{title, members, mode, decoration};
    for (;;) {
        s.draw();
        bool redraw = false;
        while (!redraw) {
            const int key = plain_arrow(read_key());
            if ((key >= KEY_F1 && key <= KEY_F6) || key == KEY_START) {
                const int i = shown_member(members, key == KEY_START ? BUTTONS - 1 : key - KEY_F1, 1);
                if (i >= 0 && activate(s, i, -1, redraw)) return s.result;
            } else if (key == KEY_ENTER) {
                if (s.cursor < 0) continue;
                const int y = s.on_screen(s.cursor) ? row_y(s.cursor, s.top) : -1;
                if (activate(s, s.row_member(s.cursor), y, redraw)) return s.result;
                if (!redraw) s.set_highlight(true);
            } else if (key == KEY_LEFT || key == KEY_RIGHT) {
                if (s.cursor < 0 || !s.on_screen(s.cursor) || s.viewing()) continue;
                const int i = s.row_member(s.cursor);
                if (param_access(g_pmem.table[i]) != ACCESS_EDITABLE) continue;
                s.set_highlight(false);
                const int flags = edit_value(i, value_x(s.members, i), row_y(s.cursor, s.top), key);
                s.result |= flags;
                if (flags & EDIT_REDRAW)
                    redraw = true;
                else
                    s.set_highlight(true);
            } else if (key == KEY_HELP) {
                if (s.cursor < 0) continue;
                const ParamRecord& r = g_pmem.table[s.row_member(s.cursor)];
                if (r.aux == 0) continue;
                show_information(TextId(r.id), TextId(r.aux));
                redraw = true;
            } else if (key == KEY_UP) {
                if (s.cursor < 0 || s.cursor == s.first) {
                    if (s.top > 0) {
                        --s.top;
                        redraw = true;
                    }
                    continue;
                }
                int prev = s.cursor - 1;
                while (!selectable(g_pmem.table[s.row_member(prev)], s.viewing())) --prev;
                s.set_highlight(false);
                s.cursor = prev;
                if (prev < s.top) {
                    s.top = prev;
                    redraw = true;
                } else {
                    s.set_highlight(true);
                }
            } else if (key == KEY_DOWN) {
                if (s.cursor < 0 || s.cursor == s.last) {
                    if (s.top + LIST_ROWS < s.rows) {
                        ++s.top;
                        redraw = true;
                    }
                    continue;
                }
                int next = s.cursor + 1;
                while (!selectable(g_pmem.table[s.row_member(next)], s.viewing())) ++next;
                s.set_highlight(false);
                s.cursor = next;
                if (next >= s.top + LIST_ROWS) {
                    s.top = next - LIST_ROWS + 1;
                    redraw = true;
                } else {
                    s.set_highlight(true);
                }
            } else if (key == KEY_ESC) {
                if (!(mode & LIST_NO_ESC)) return s.result;
            } else if (key == KEY_POWER) {
                return 0;
            }
        }
    }
}

namespace {

// An element of a table: one word (numeric), two (IPv4 address) or six
// (hardware address), loaded into and taken from the element parameter.
struct TableView {
    ParamRecord* table;
    ParamRecord* element;
    int index;       // element parameter's table index
    int size;        // words per element
    int count;       // elements in use
    int capacity;    // elements that fit

    uint16_t* words() const { return static_cast<uint16_t*>(table->data); }

    void load(int k) const {
        const uint16_t* w = words() + k * size;
        // An address is stored high word first: 0xC0A8 and 0x0001 load as 0xC0A80001. The cast to
        // 32 bits comes before the shift, so the high word is not shifted as a signed int.
        if (size == 1) element->value = w[0];
        else if (size == 2) element->value = uint32_t(w[0]) << 16 | w[1];
        else std::memcpy(element->data, w, sizeof(uint16_t) * HWADDR_WORDS);
    }
    void store(int k) const {
        uint16_t* w = words() + k * size;
        // Only the low 16 bits of a numeric element are kept.
        if (size == 1) w[0] = uint16_t(element->value);
        else if (size == 2) w[0] = uint16_t(element->value >> 16), w[1] = uint16_t(element->value);
        else std::memcpy(w, element->data, sizeof(uint16_t) * HWADDR_WORDS);
    }
    void clear_element() const {
        if (size == HWADDR_WORDS) std::memset(element->data, 0, sizeof(uint16_t) * HWADDR_WORDS);
        else element->value = 0;
    }
};

// For a table whose element is a group: the table's buffer goes through the packet reader, the
// group's members are shown as an ordinary list, and the same buffer goes to the packet writer
// when that list closes. The table's max is the length given to both.
int snapshot_table(ParamRecord& t, const ParamRecord& group, int viewing) {
    auto* words = static_cast<uint16_t*>(t.data);
    param_read_packet(words, int(t.max));
    param_load(0);
    const int result = list_screen(TextId(t.id), group.list, param_sub(group) | (viewing ? LIST_VIEWING : 0), 0);
    param_write_packet(words, int(t.max), group.keys, nullptr, 0);
    return result;
}

}  // namespace

// The type of the linked element decides the course: an action runs its routine, a group opens a
// list, and numbers and addresses get the row editor below. A bad index, a record that is no
// table, an unknown link or missing data answers 0 with nothing drawn.
int table_editor(int index, int viewing) {
    if (index < 0 || index >= PARAM_COUNT) return 0;
    ParamRecord& t = g_pmem.table[index];
    const int e = param_find(t.link);
    if (param_type(t) != PT_TABLE || e < 0 || !t.data) return 0;
    ParamRecord& el = g_pmem.table[e];
    if (param_type(el) == PT_ACTION) {
        return run_routine(el, int32_t(t.id), viewing) | EDIT_REDRAW;
    }
    if (param_type(el) == PT_GROUP) return snapshot_table(t, el, viewing);
    int size;
    switch (param_type(el)) {
    case PT_NUMERIC: size = 1; break;
    case PT_IPV4: size = 2; break;
    case PT_HWADDR: size = el.data ? HWADDR_WORDS : 0; break;
    default: size = 0; break;
    }
    // Also keeps zero out of the divisions below.
    if (size == 0) return 0;
    if (param_access(t) < ACCESS_EDITABLE) viewing = 1;

    TableView v{&t, &el, e, size, 0, int(t.max) / size};
    // The table's min and max count words, not elements: for IPv4 addresses, min 6 and max 40 mean
    // 3 elements in use and room for 20.
    v.count = int(t.min) / size;
    if (v.count > v.capacity) v.count = v.capacity;
    int result = 0, cursor = 0, top = 0;
    // The element's unit text doubles as its number base. F6 swaps it in the record itself, so the
    // choice outlasts this editor.
    const bool has_base = el.link == DECTXT || el.link == HEXTXT;
    for (;;) {
        // The whole screen is painted again after each key, so the key branches change only the
        // state and these lines bring cursor and window back into range.
        if (cursor >= v.count) cursor = v.count > 0 ? v.count - 1 : 0;
        if (cursor < top) top = cursor;
        if (cursor >= top + LIST_ROWS) top = cursor - LIST_ROWS + 1;
        clear_screen();
        set_cursor(160, 9);
        draw_text_centred(TextId(t.id));
        for (int row = 0; row < LIST_ROWS && top + row < v.count; ++row) {
            v.load(top + row);
            draw_value(e, LIST_LABEL_X, LIST_TOP + LIST_ROW_H * row, false);
        }
        if (top > 0) draw_scroll_mark(96, LIST_TOP, true);
        if (top + LIST_ROWS < v.count) draw_scroll_mark(96, LIST_TOP + LIST_ROW_H * (LIST_ROWS - 1), false);
        set_cursor(215, 160);
        if (viewing || v.count == 0)
            draw_formatted("    %-3d", v.count);
        else
            draw_formatted("%3d/%-3d", cursor + 1, v.count);
        if (has_base) {
            set_cursor(290, 217);
            draw_text(TextId(el.link));
        }
        if (!viewing) {
            if (v.count > 0) {
                softkey_label_id(1, CLEARTXT);
                softkey_label_id(2, DELETETXT);
            }
            if (v.count < v.capacity) {
                softkey_label_id(3, INSERTTXT);
                softkey_label_id(4, ADDTXT);
            }
            if (has_base) softkey_label_id(6, BASETXT);
        }
        if (v.count > 0) invert_area(LIST_LABEL_X, LIST_TOP + LIST_ROW_H * (cursor - top), 86, LIST_ROW_H);

        const int key = plain_arrow(read_key());
        if (key == KEY_UP) {
            if (cursor > 0) --cursor;
        } else if (key == KEY_DOWN) {
            if (cursor < v.count - 1) ++cursor;
        } else if (key == KEY_ESC || key == KEY_POWER) {
            // Element words are written to the table as they are edited, but the length only here.
            // ESC therefore ends the editor without undoing anything.
            if (result & EDIT_CHANGED) t.min = uint32_t(v.count * size);
            // Even without a change the list must be redrawn, as this editor has painted over it.
            return result ? result : EDIT_REDRAW;
        } else if (viewing) {
            continue;
        } else if (key == KEY_ENTER && v.count > 0) {
            // Drawing the rows left the last visible element in the parameter, so the chosen one
            // must be loaded again.
            v.load(cursor);
            draw_value(e, 220, 200, true);
            if (edit_value(e, 220, 200, KEY_ENTER) & EDIT_CHANGED) {
                v.store(cursor);
                result |= 0x300;
            }
        } else if (key == KEY_F1 && v.count > 0) {
            // Only the count is cleared; the old words stay in the buffer.
            v.count = 0;
            result |= 0x300;
        } else if (key == KEY_F2 && v.count > 0) {
            // Closes the gap with the elements after the cursor: deleting element 1 of 4 moves
            // two, and deleting the last moves none. The ranges may overlap, hence memmove.
            std::memmove(v.words() + cursor * size, v.words() + (cursor + 1) * size,
                         sizeof(uint16_t) * size * (v.count - cursor - 1));
            --v.count;
            result |= 0x300;
        } else if ((key == KEY_F3 || key == KEY_F4) && v.count < v.capacity) {
            // The new element is edited in the parameter before the table is touched, so an edit
            // without a change adds nothing.
            v.clear_element();
            draw_value(e, 220, 200, true);
            if (edit_value(e, 220, 200, KEY_ENTER) & EDIT_CHANGED) {
                // F4 appends, while F3 inserts before the cursor. The capacity check above leaves
                // room for the shift by one element, and in an empty table both positions are 0.
                const int at = key == KEY_F4 ? v.count : cursor;
                std::memmove(v.words() + (at + 1) * size, v.words() + at * size,
                             sizeof(uint16_t) * size * (v.count - at));
                v.store(at);
                ++v.count;
                cursor = at;
                result |= 0x300;
            }
        } else if (key == KEY_F6 && has_base) {
            el.link = el.link == DECTXT ? HEXTXT : DECTXT;
        }
    }
}

}  // namespace vx
