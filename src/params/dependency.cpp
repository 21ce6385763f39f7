// The dependency update: after any load or edit it re-derives which
// parameters are shown, their option lists, limits and derived values from
// the measuring mode and its settings. The rules of the voice-frequency,
// reflectometer and cable settings take this routine over as they come;
// until then nothing depends on it.
#include "params/params.h"

namespace vx {

void dependency_update() {
    static bool running = false;
    if (running) return;  // a call from inside the rules changes nothing
    running = true;
    running = false;
}

}  // namespace vx
