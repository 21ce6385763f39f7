// Full-screen pages the parameter screens show: an information page and a
// yes/no question.
#pragma once

#include "text/texts.h"

namespace vx {

// A page with a centred title and a text in markup; it ends only on ESC.
void param_info_page(TextId title, TextId text);
// The same with YES on softkey 2 and NO on softkey 5: 1 for yes, 0 for no or POWER.
int param_yes_no(TextId title, TextId text);

}  // namespace vx
