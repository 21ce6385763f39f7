#include "headless/script.h"

#include <cstdlib>
#include <sstream>

#include "headless/headless.h"
#include "host/panel.h"

namespace vx {

static bool parse_ms(const std::string& s, uint64_t* ms) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    *ms = std::strtoull(s.c_str(), nullptr, 10);
    return true;
}

bool parse_script(const std::string& text, std::vector<ScriptAction>& out, std::string* error) {
    std::string cleaned;
    bool comment = false;
    for (char c : text) {
        if (c == '#') comment = true;
        if (c == '\n') comment = false;
        cleaned += comment ? ' ' : c;
    }
    std::istringstream in(cleaned);
    std::string tok;
    int position = 0;
    std::vector<ScriptAction> actions;
    while (in >> tok) {
        ++position;
        uint64_t ms = 0;
        auto fail = [&] {
            if (error) *error = "unknown token '" + tok + "' at position " + std::to_string(position);
            return false;
        };
        if (tok.rfind("wait=", 0) == 0) {
            if (!parse_ms(tok.substr(5), &ms)) return fail();
            actions.push_back({ScriptAction::Wait, -1, ms});
            continue;
        }
        size_t colon = tok.find(':');
        if (colon != std::string::npos) {
            int key = find_token(tok.substr(0, colon).c_str());
            if (key < 0 || !parse_ms(tok.substr(colon + 1), &ms)) return fail();
            actions.push_back({ScriptAction::Hold, key, ms});
            continue;
        }
        int key = find_token(tok.c_str());
        if (key < 0) return fail();
        actions.push_back({ScriptAction::Click, key, 150});
    }
    out.insert(out.end(), actions.begin(), actions.end());
    return true;
}

void run_actions(HeadlessHost& host, const std::vector<ScriptAction>& actions) {
    for (const ScriptAction& a : actions) {
        switch (a.kind) {
            case ScriptAction::Click: host.click(a.key); break;
            case ScriptAction::Hold: host.hold(a.key, a.ms); break;
            case ScriptAction::Wait: host.advance(a.ms); break;
        }
    }
}

}  // namespace vx
