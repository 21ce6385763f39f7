// Placeholders until the softkey bar and the status line exist.
#include "display/draw.h"

namespace vx {

void draw_empty_softkey_bar() {}
void draw_status_line() {}

}  // namespace vx
