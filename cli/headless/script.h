// Key scripts of the headless runner.
//   POWER F1 .. START   click that front-panel key, then 150 ms pass
//   KEY:MS              hold the key down for MS ms
//   wait=MS             let MS ms pass
// "#" starts a comment that runs to the end of the line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class HeadlessHost;

struct ScriptAction {
    enum Kind { Click, Hold, Wait } kind;
    int key;
    uint64_t ms;
};

// On error answers false and describes it ("unknown token 'X' at position N").
bool parse_script(const std::string& text, std::vector<ScriptAction>& out, std::string* error);
void run_actions(HeadlessHost& host, const std::vector<ScriptAction>& actions);

}  // namespace vx
