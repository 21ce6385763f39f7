/*
 * Turns script text into a list of actions and checks the names and times in it. The parser walks
 * the text once, skips white space and comments, cuts out a token and tries the wait and shot
 * prefixes, then a key with a time, then a plain key. The first bad token ends the parse with a
 * message giving its position and an escaped copy of it.
 */
#include "host/key_script.h"

#include "host/panel.h"

namespace vx {

namespace {

bool parse_ms(std::string_view s, uint64_t* ms) {
    // Nine digits at most keep the value within 999999999, so the sum below cannot overflow.
    if (s.empty() || s.size() > 9) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    *ms = v;
    return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The key of a token name; names are short, so anything longer is no key.
int key_of(std::string_view name) {
    if (name.empty() || name.size() > 15) return -1;
    return find_token(std::string(name).c_str());
}

}  // namespace

bool valid_shot_name(std::string_view name) {
    if (name.empty() || name.size() > SHOT_NAME_MAX) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

std::string quote_for_message(std::string_view text, size_t max_bytes) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    size_t n = text.size() < max_bytes ? text.size() : max_bytes;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, as \x5c, so an escape in the output cannot be confused
        // with the same characters in the input. A newline becomes \x0a.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    // The limit counts input bytes; the result can be up to four times as long, plus the dots.
    if (text.size() > n) out += "...";
    return out;
}

bool parse_script(std::string_view text, std::vector<ScriptAction>& out, std::string* error) {
    // Actions gather here and reach out only after the whole text has parsed, which keeps out
    // unchanged on error.
    std::vector<ScriptAction> actions;
    size_t i = 0, line_start = 0;
    int line = 1;
    while (i < text.size()) {
        char c = text[i];
        // Must come before the is_space test, which also accepts a newline and would skip it
        // without counting the line.
        if (c == '\n') {
            ++i;
            ++line;
            line_start = i;
            continue;
        }
        if (is_space(c)) {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        // A token also ends at '#', so "F1#note" is the token F1 followed by a comment.
        size_t start = i;
        while (i < text.size() && !is_space(text[i]) && text[i] != '#') ++i;
        std::string_view tok = text.substr(start, i - start);
        auto fail = [&](const char* what) {
            if (error)
                *error = "line " + std::to_string(line) + ", column " + std::to_string(start - line_start + 1) + ": " +
                         what + " '" + quote_for_message(tok) + "'";
            return false;
        };
        uint64_t ms = 0;
        // The prefixes are tried before the colon, so "shot=a:b" is reported as a bad shot name
        // and not as an unknown key.
        if (tok.substr(0, 5) == "wait=") {
            if (!parse_ms(tok.substr(5), &ms)) return fail("bad time (0..999999999 ms) in");
            actions.push_back({ScriptAction::Wait, -1, ms, {}});
            continue;
        }
        if (tok.substr(0, 5) == "shot=") {
            if (!valid_shot_name(tok.substr(5)))
                return fail("bad shot name (1..64 letters, digits, '-' and '_') in");
            actions.push_back({ScriptAction::Shot, -1, 0, std::string(tok.substr(5))});
            continue;
        }
        // The first colon splits the token: "F1:500" holds F1 for 500 ms, and "F1:" fails because
        // an empty time is refused.
        size_t colon = tok.find(':');
        if (colon != std::string_view::npos) {
            int key = key_of(tok.substr(0, colon));
            if (key < 0) return fail("unknown key in");
            if (!parse_ms(tok.substr(colon + 1), &ms)) return fail("bad time (0..999999999 ms) in");
            actions.push_back({ScriptAction::Hold, key, ms, {}});
            continue;
        }
        int key = key_of(tok);
        if (key < 0) return fail("unknown token");
        actions.push_back({ScriptAction::Click, key, 150, {}});
    }
    out.insert(out.end(), actions.begin(), actions.end());
    return true;
}

}  // namespace vx
