/*
 * Draws menu records, moves a cursor over their items and calls the routine bound to an item or
 * softkey. A routine may open another menu by calling run_menu again, so the current menu and
 * cursor first go onto the stack in g_nav, whose depth tells a submenu from the main menu at depth
 * 0. The routine's result and g_nav.no_redraw then decide whether the menu stays, is redrawn or
 * closes. Drawing and cursor movement both ask item_visible, so the set of items can change while
 * a menu is open.
 */
#include "menu/navigator.h"

#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "params/params.h"
#include "service/identity.h"
#include "text/dialogs.h"
#include "text/markup.h"

namespace vx {

Navigator g_nav;

void navigator_program_reset() { std::memset(&g_nav, 0, sizeof g_nav); }

namespace {

bool in_range(TextId id, TextId first, TextId last) { return id >= first && id <= last; }

bool fdd_label(TextId id) {
    // Both ends count, and the groups rest on the order of the text ids: an id inserted between
    // two ends joins the group.
    return in_range(id, FDDADSL2POVERISDNBTXT, FDDADSL2PALLDIGITALJTXT) ||
           in_range(id, FDDADSL2OVERISDNBTXT, FDDADSL2ALLDIGITALJTXT) ||
           in_range(id, FDDADSLOVERISDNBTXT, FDDNARROWBANDLTXT);
}

bool ec_label(TextId id) {
    return in_range(id, ECADSL2POVERISDNBTXT, ECADSL2PALLDIGITALJTXT) ||
           in_range(id, ECADSL2OVERISDNBTXT, ECADSL2ALLDIGITALJTXT) ||
           in_range(id, ECADSLOVERISDNBTXT, ECNARROWBANDLTXT);
}

}  // namespace

// Labels without a rule here and outside the system ranges are visible. The answer follows current
// settings, so it may differ after a routine has run.
bool item_visible(TextId id) {
    switch (id) {
        case SERVICEMENUTXT: return g_identity.serial[0] == 0;
        case FREQBUTTXT: return param_value(VFMODETXT) == FREQ1TXT;
        case TDRTESTSTXT: case TDROPTIONTXT: return (config_flags() & 1) != 0;
        case CABLELIBRARYTXT: case BRIDGETXT: case BRIDGETESTSTXT: case BDMMTESTSTXT:
            return (config_flags() & 8) != 0;
        case DMMTESTSTXT: return (config_flags() & 8) == 0;
        case DPBOTXT: case UPBOTXT:
            return param_access_of(id) == ACCESS_EDITABLE && g_nav.param_set_mode != 1;
        case ESELTXT: case ADLULISTTXT: case MUSTXT: return param_access_of(id) == ACCESS_EDITABLE;
        case KLOTXT: return param_value(UPBOTXT) != 0;
        case V2998M2XB17VTXT: case V2998M2XM17VTXT:
            return param_value(MEASMODETXT) != AUTOMATICTEST1TXT && g_nav.param_set_mode == 0;
        case VDSL2OVERISDNVECTXT: return g_nav.param_set_mode == 0;
        default: break;
    }
    if (fdd_label(id)) return !g_nav.ec_switch;
    if (ec_label(id)) return g_nav.ec_switch;
    return true;
}

int item_count(const MenuRecord* m) {
    int n = 0;
    while (m->items[n].x != 0 && m->items[n].y != 0) ++n;
    return n > 0 ? n : 1;  // the first item is always taken as present
}

// Walks the items up to index, keeping the current line; answers its top line.
int item_y(const MenuRecord* m, int index) {
    int line = 0;
    int n = item_count(m);
    for (int i = 0; i < n && i <= index; ++i) {
        const MenuItem& it = m->items[i];
        // Lines must be placed as draw_menu places them, or the bar misses its text. A hidden item
        // with an absolute y still moves the line, a hidden relative one adds nothing. With a font
        // 10 high, y 40 followed by y -1 gives 40 + 1 + 10 = 51.
        if (it.y > 0)
            line = it.y;
        else if (item_visible(it.label))
            line += 1 + (-it.y) * font_height();
    }
    return line;
}

void draw_menu(const MenuRecord* m) {
    clear_screen();
    if (m->title) {
        set_cursor(160, 11);
        draw_text_centred(m->title);
    }
    if (m->decoration) render_text(m->decoration);
    int n = item_count(m);
    int line = 0;
    for (int i = 0; i < n; ++i) {
        const MenuItem& it = m->items[i];
        bool visible = item_visible(it.label);
        if (it.y > 0)
            line = it.y;
        else if (visible)
            line += 1 + (-it.y) * font_height();
        if (!visible) continue;
        set_cursor(it.x, line);
        draw_text(it.label);
    }
    for (int k = 0; k < 6; ++k) {
        const MenuSoftkey& s = m->softkeys[k];
        if (s.text != 0 && item_visible(s.text)) softkey_label_id(k + 1, s.text);
    }
}

int unavailable_item() {
    clear_screen();
    set_cursor(160, 120);
    draw_text_centred(UNDERCONSTRUCTTXV);
    while (read_key() != KEY_ESC) {
    }
    // -2 is neither 0 nor 2, so a submenu closes after this page while the main menu is drawn
    // again.
    return -2;
}

namespace {

// Steps past hidden items and wraps at both ends: with 4 items, index 3 hidden and step 1, it
// tries 3, then 4 becomes 0.
int visible_from(const MenuRecord* m, int index, int step) {
    int n = item_count(m);
    for (int tries = 0; tries <= n; ++tries) {
        if (index < 0) index = n - 1;
        if (index >= n) index = 0;
        if (item_visible(m->items[index].label)) return index;
        index += step;
    }
    return index < 0 || index >= n ? 0 : index;  // nothing visible: stay put
}

void push(const MenuRecord* m, int index) {
    // A level beyond MENU_STACK is counted but not stored; pop then leaves the caller's menu and
    // index as they are.
    if (g_nav.depth < MENU_STACK) g_nav.stack[g_nav.depth] = MenuLevel{m, int8_t(index)};
    ++g_nav.depth;
}

void pop(const MenuRecord** m, int* index) {
    --g_nav.depth;
    if (g_nav.depth < MENU_STACK) {
        *m = g_nav.stack[g_nav.depth].menu;
        *index = g_nav.stack[g_nav.depth].index;
    }
}

void highlight(const MenuRecord* m, int index) {
    const MenuItem& it = m->items[index];
    invert_area(it.x, item_y(m, index), text_width(it.label) + 1, font_height());
}

}  // namespace

int run_menu(const MenuRecord* m, int first) {
    draw_menu(m);
    int n = item_count(m);
    int cur = visible_from(m, first < 0 || first >= n ? 0 : first, 1);
    // With no key yet, the first pass just shows the bar and reads one. A key read at the end of a
    // pass is acted on at the start of the next.
    int last = KEY_NONE;
    for (;;) {
        bool softkey = last >= KEY_F1 && last <= KEY_F6;
        const MenuSoftkey* sk = softkey ? &m->softkeys[last - KEY_F1] : nullptr;
        bool acts = last == KEY_ENTER || (sk && sk->routine && item_visible(sk->text));
        if (acts) {
            // Pushed before the call, so that a menu opened by the routine sees a depth above 0
            // and can close on ESC.
            push(m, cur);
            g_nav.no_redraw = false;
            int result;
            if (last == KEY_ENTER) {
                const MenuItem& it = m->items[cur];
                result = it.enter ? it.enter(it.label) : unavailable_item();
            } else {
                // The cursor goes out through hand_back and returns into the stored level, where
                // pop picks up a position changed by the routine.
                g_nav.hand_back = uint16_t(cur);
                result = sk->routine(sk->text);
                if (g_nav.depth - 1 < MENU_STACK) g_nav.stack[g_nav.depth - 1].index = int8_t(g_nav.hand_back);
            }
            g_nav.last_result = result;
            pop(&m, &cur);
            if (cur < 0 || cur >= n) cur = 0;
            if (result == 2) g_nav.no_redraw = true;
            // A 1 from a submenu's item ends that submenu with 1; if the routine that opened it
            // passes this on, the main menu at depth 0 redraws and stays.
            if (!g_nav.no_redraw && result != 0 && g_nav.depth != 0) {
                g_nav.no_redraw = false;
                return 1;
            }
            if (!g_nav.no_redraw) draw_menu(m);
        }
        if (last == KEY_POWER) {
            g_nav.no_redraw = false;
            return 1;
        }
        if (last == KEY_HELP) {
            const MenuItem& it = m->items[cur];
            if (it.help_text) {
                show_information(it.help_title, it.help_text);
                draw_menu(m);
            }
        }
        int step = 1;
        if ((last == KEY_UP || last == KEY_UP_HELD) && cur >= 0) {
            step = -1;
            --cur;
        } else if ((last == KEY_DOWN || last == KEY_DOWN_HELD) && cur < n) {
            ++cur;
        }
        // Needed without an arrow key too, since a routine may just have hidden the current item.
        cur = visible_from(m, cur, step);

        const MenuItem& it = m->items[cur];
        if (it.draw) it.draw(it.label);
        // The same inversion after read_key takes the bar off again, so cur must not change in
        // between.
        highlight(m, cur);
        if (it.draw) it.draw(it.label);
        int key = read_key();
        highlight(m, cur);
        if (key == KEY_ESC) {
            if (g_nav.depth == 0) {
                key = KEY_NONE;
            } else {
                g_nav.no_redraw = false;
                return 0;
            }
        }
        last = key;
    }
}

}  // namespace vx
