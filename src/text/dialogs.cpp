/*
 * Draws a titled page of marked-up text and waits on the keyboard, either until ESC or until a
 * yes/no key.
 */
#include "text/dialogs.h"

#include "display/draw.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "text/markup.h"

namespace vx {

static void draw_page(TextId title, TextId text) {
    clear_screen();
    set_cursor(160, 9);
    draw_text_centred(title);
    render_text(text);
}

void show_information(TextId title, TextId text) {
    if (text == 0) return;
    draw_page(title, text);
    while (read_key() != KEY_ESC) {
    }
}

int ask_yes_no(TextId title, TextId text) {
    draw_page(title, text);
    softkey_label_id(2, YESTXT);
    softkey_label_id(5, NOTXT);
    // Keys other than these three, ESC included, leave the question open, so the answer is 0 or 1.
    for (;;) {
        int key = read_key();
        if (key == KEY_F2) return 1;
        if (key == KEY_F5 || key == KEY_POWER) return 0;
    }
}

}  // namespace vx
