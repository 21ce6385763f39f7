// Placeholders until the softkey bar, the status line and the fonts exist.
#include "display/draw.h"

namespace vx {

void draw_empty_softkey_bar() {}
void draw_status_line() {}
void select_font(int n) { g_scr.font = n; }

}  // namespace vx
