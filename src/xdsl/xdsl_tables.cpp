// The table-value editor of the PSD templates and the frequency response
// limits: a grid of the table's words, edited cell by cell.
#include <algorithm>

#include "display/draw.h"
#include "display/fields.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "params/editors.h"
#include "params/params.h"
#include "text/dialogs.h"
#include "xdsl/estimate.h"
#include "xdsl/xdsl_sequence.h"

namespace vx {

namespace {

// A table seen as lines x columns; word(line, col) addresses its buffer.
struct Grid {
    // The text id of the table; it picks the heading, the column names and the entry limits.
    uint32_t id;
    int lines, cols;
    bool by_column;  // templates: a column of 16 words per row; limits: pairs
    int16_t* words;
    // Words in the buffer, taken from the record's max; the editor refuses a grid whose last cell
    // would lie beyond them.
    int capacity;

    int index(int line, int col) const { return by_column ? col * 16 + line : line * cols + col; }
    int16_t& at(int line, int col) { return words[index(line, col)]; }
    // Column 0 holds whole numbers, the others hundredths: a stored -4050 reads -40.50.
    int decimals(int col) const { return col == 0 ? 0 : 2; }
};

constexpr int ROWS_SHOWN = 15, TOP = 40, ROW_H = 11;

int column_x(int col) { return 6 + 52 * col; }

// Draws the whole screen afresh from the table's words, so a change shows at the next pass of the
// editor's loop. The font in use is put back before the highlight is drawn.
void draw_grid(Grid& g, int top, int line, int col, bool editable, TextId title) {
    clear_screen();
    set_cursor(160, 10);
    draw_text_centred(title ? title : TextId(g.id));
    int font = current_font();
    select_font(1);
    static const TextId DOWN_NAMES[3] = {DS1TXT, DS2TXT, DS3TXT};
    static const TextId UP_NAMES[4] = {UPS0TXT, UPS1TXT, UPS2TXT, UPS3TXT};
    for (int c = 0; c < g.cols; ++c) {
        set_cursor(column_x(c), 28);
        if (c == 0)
            draw_text(g.id == FREQRESPLIMTXT ? KHZTXT : NTXT);
        else if (g.id == FREQRESPLIMTXT)
            draw_text(DBDIMTXT);
        else
            draw_text(g.cols == 1 + DOWN_TEMPLATE_ROWS ? DOWN_NAMES[c - 1] : UP_NAMES[c - 1]);
    }
    for (int r = 0; r < ROWS_SHOWN && top + r < g.lines; ++r) {
        int y = TOP + ROW_H * r;
        for (int c = 0; c < g.cols; ++c) {
            int v = g.at(top + r, c);
            set_cursor(column_x(c), y);
            // Tested before the column, so an unused breakpoint shows dashes just as an unused
            // value does.
            if (v == XDSL_NONE)
                draw_string("  ----");
            else if (c == 0)
                draw_formatted("%6d", v);
            else
                draw_formatted("%7.2f", v / 100.0);
        }
    }
    if (top > 0) draw_scroll_mark(300, TOP, true);
    if (top + ROWS_SHOWN < g.lines) draw_scroll_mark(300, TOP + ROW_H * (ROWS_SHOWN - 1), false);
    select_font(font);
    // Inverted last, over the finished text. The row is right only while line - top is 0 to 14,
    // which the editor's clamp of top ensures.
    if (editable) invert_area(column_x(col), TOP + ROW_H * (line - top), 48, ROW_H);
}

}  // namespace

// The first fault of a template (a text id), 0 when it is valid: breakpoints
// ascend and end at the first unused one; a breakpoint in use has a value in
// some row, an unused one none.
TextId template_fault(const int16_t* w, int rows) {
    bool ended = false;
    // Starting at -1 lets the first breakpoint be 0, and a -1 left at the end means that no
    // breakpoint was in use.
    int last = -1;
    for (int i = 0; i < TEMPLATE_BREAKPOINTS; ++i) {
        bool any = false;
        // The values of breakpoint i lie 16 words apart, one per row: for i = 2 and three rows,
        // words 18, 34 and 50.
        for (int r = 1; r <= rows; ++r) any |= w[16 * r + i] != XDSL_NONE;
        if (w[i] == XDSL_NONE) {
            ended = true;
            if (any) return EXTRAVALUETXT;
            continue;
        }
        if (ended) return VALUEAFTERENDTXT;
        // Equal neighbours are refused too: 100 followed by 100 is a fault at the second.
        if (w[i] <= last) return VALUELESSTHANPREVTXT;
        if (!any) return MISSINGVALUETXT;
        last = w[i];
    }
    return last < 0 ? MISSINGVALUETXT : 0;
}

// Returns 0 when there is no table to edit, 0x200 when it was left unchanged and 0x300 after a
// change. Edits go straight into the record's buffer, so ESC does not undo them.
int xdsl_table_editor(uint32_t id, bool editable, int* exit_key, TextId title, const TextId* softkeys) {
    ParamRecord* r = param_record(id);
    if (!r || !r->data) return 0;
    if (param_access_of(id) < ACCESS_EDITABLE) editable = false;
    Grid g{id, 16, 1 + UP_TEMPLATE_ROWS, true, static_cast<int16_t*>(r->data), int(r->max)};
    if (id == DOWNSTREAMTXPSDTEMPLATETXT) g.cols = 1 + DOWN_TEMPLATE_ROWS;
    // The limits are pairs, so a max of 40 words gives 20 lines; more than 64 lines are not
    // offered.
    if (id == FREQRESPLIMTXT) g = Grid{id, std::min(64, int(r->max) / 2), 2, false, g.words, int(r->max)};
    // The index grows with line and column, so testing the last cell covers the whole grid.
    if (g.index(g.lines - 1, g.cols - 1) >= g.capacity) return 0;
    int line = 0, col = 0, top = 0;
    int result = 0x200;
    for (;;) {
        top = std::clamp(top, line - ROWS_SHOWN + 1, line);
        draw_grid(g, top, line, col, editable, title);
        for (int k = 0; softkeys && k < 6; ++k)
            if (softkeys[k]) softkey_label_id(k + 1, softkeys[k]);
        // Set after the caller's labels, because F1 clears a cell here whatever label the caller
        // gave it.
        if (editable) softkey_label_id(1, CLEARTXT);
        int key = read_key();
        switch (plain_arrow(key)) {
            case KEY_UP: line = line == 0 ? g.lines - 1 : line - 1; break;
            case KEY_DOWN: line = line == g.lines - 1 ? 0 : line + 1; break;
            case KEY_LEFT: col = col == 0 ? g.cols - 1 : col - 1; break;
            case KEY_RIGHT: col = col == g.cols - 1 ? 0 : col + 1; break;
            case KEY_ENTER:
                if (editable) {
                    int y = TOP + ROW_H * (line - top);
                    int16_t& cell = g.at(line, col);
                    // In stored units: breakpoints 0 to 8191, template values -200.00 to 0.00.
                    int32_t lo = col == 0 ? 0 : -20000, hi = col == 0 ? 8191 : 0;
                    if (id == FREQRESPLIMTXT) lo = 0, hi = col == 0 ? 30000 : 32767;
                    int32_t v = edit_fixed(cell, g.decimals(col), lo, hi, column_x(col), y);
                    if (v != cell) {
                        // Clamped before narrowing, so that a value outside 16 bits cannot wrap
                        // round.
                        cell = int16_t(std::clamp<int32_t>(v, -32768, 32767));
                        result = 0x300;
                    }
                }
                break;
            case KEY_F1:
                // Clearing a cell that is already unused does not count as a change.
                if (editable && g.at(line, col) != XDSL_NONE) {
                    g.at(line, col) = XDSL_NONE;
                    result = 0x300;
                }
                break;
            case KEY_ESC:
            case KEY_POWER:
                // Only a changed table touches the record: its min is then set to the full word
                // capacity.
                if (result & 0x100) r->min = uint32_t(g.capacity);
                if (exit_key) *exit_key = key;
                return result;
            default:
                // The parameter pages change page with these.
                if (exit_key && (key == KEY_HELP || (key >= KEY_F3 && key <= KEY_F6))) {
                    if (result & 0x100) r->min = uint32_t(g.capacity);
                    *exit_key = key;
                    return result;
                }
                break;
        }
    }
}

// The TBLVALTXT action: (table id, viewing, extra).
int32_t table_value_action(int32_t table, int32_t viewing, int32_t) {
    // Without an exit key only ESC and POWER leave the editor, and title 0 makes the table's own
    // name the heading.
    return xdsl_table_editor(uint32_t(table), viewing == 0, nullptr, 0, nullptr);
}

}  // namespace vx
