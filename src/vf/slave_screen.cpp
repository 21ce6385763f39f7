// The slave screen: the remote master drives the measuring layer; this unit
// only shows that it waits.

#include "display/draw.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "params/params.h"
#include "vf/vf_screen.h"

namespace vx {

int slave_screen() {
    clear_softkey_bar();
    fill_rect(0, 130, SCREEN_W, 60, C_BACKGROUND);
    set_cursor(160, 150);
    draw_text_centred(WAITINGTXT);
    if (param_value(CIRCUITTXT) == SWITCHEDTXT) {
        set_cursor(160, 130);
        draw_text_centred(ONHOOKTXT);
    }
    for (;;) {
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return 2;
    }
}

}  // namespace vx
