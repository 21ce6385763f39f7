// Standard pages built on the help renderer.
#pragma once
#include "text/texts.h"

namespace vx {

// A full-screen page with a centred title and the rendered text; stays until
// ESC (every other key, POWER included, is ignored). Nothing for text id 0.
void show_information(TextId title, TextId text);

// The same page with YES on softkey 2 and NO on softkey 5: 1 for F2, 0 for
// F5 or POWER.
int ask_yes_no(TextId title, TextId text);

}  // namespace vx
