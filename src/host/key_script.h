// Key scripts: the runner's syntax, shared by every host that plays one.
//   POWER F1 .. START   click that front-panel key, then 150 ms pass
//   KEY:MS              hold the key down for MS ms
//   wait=MS             let MS ms pass
//   shot=NAME           write the display as NAME.png (letters, digits, - and _)
// Tokens are separated by white space; "#" starts a comment that runs to the
// end of the line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct ScriptAction {
    enum Kind { Click, Hold, Wait, Shot } kind;
    int key;
    uint64_t ms;
    std::string name;  // Shot
};

constexpr size_t SHOT_NAME_MAX = 64;

// A shot name: 1..64 letters, digits, '-' and '_' (so never a path).
bool valid_shot_name(std::string_view name);

constexpr uint64_t SCRIPT_MAX_MS = 999999999;

// On error answers false, leaves out unchanged and describes the first bad
// token: "line L, column C: unknown token 'X'" (the token quoted with its
// control bytes escaped, cut after 60 characters).
bool parse_script(std::string_view text, std::vector<ScriptAction>& out, std::string* error);

// A piece of outside text made safe to show in a message: bytes outside
// printable ASCII as \xNN, at most max_bytes of it, "..." when cut.
std::string quote_for_message(std::string_view text, size_t max_bytes = 60);

}  // namespace vx
