// The key-script parser: any text either parses into actions the runner can
// carry out, or fails with a short, printable message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "headless/script.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptAction> actions;
    std::string error;
    if (parse_script(text, actions, &error)) {
        for (const ScriptAction& a : actions) {
            if (a.ms > SCRIPT_MAX_MS) std::abort();
            if (a.kind == ScriptAction::Shot && !valid_shot_name(a.name)) std::abort();
        }
        return 0;
    }
    // "line L, column C: what 'token'": the token is quoted in at most 60
    // bytes, each escaped to 4, so the whole stays short and printable.
    if (!actions.empty() || error.empty() || error.size() > 400) std::abort();
    for (char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) std::abort();
    return 0;
}
