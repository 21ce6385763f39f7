// Key scripts of the headless runner.
//   POWER F1 .. START   click that front-panel key, then 150 ms pass
//   KEY:MS              hold the key down for MS ms
//   wait=MS             let MS ms pass
// Tokens are separated by white space; "#" starts a comment that runs to the
// end of the line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class HeadlessHost;

struct ScriptAction {
    enum Kind { Click, Hold, Wait } kind;
    int key;
    uint64_t ms;
};

constexpr uint64_t SCRIPT_MAX_MS = 999999999;

// On error answers false, leaves out unchanged and describes the first bad
// token: "line L, column C: unknown token 'X'" (the token quoted with its
// control bytes escaped, cut after 60 characters).
bool parse_script(std::string_view text, std::vector<ScriptAction>& out, std::string* error);
void run_actions(HeadlessHost& host, const std::vector<ScriptAction>& actions);

// A piece of outside text made safe to show in a message: bytes outside
// printable ASCII as \xNN, at most max_bytes of it, "..." when cut.
std::string quote_for_message(std::string_view text, size_t max_bytes = 60);

}  // namespace vx
