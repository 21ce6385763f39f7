// The message pump: repaint when dirty, then wait for and dispatch events.
#pragma once

namespace vx {

void pump();

// Timer callbacks of the front panel: timer 1 (1000 ms), timer 2 (50 ms).
void host_timer1();
void host_timer2();

}  // namespace vx
