// make_demo_results: the stored demo results, made by the firmware itself.
// Runs each key script of a folder (in name order) from program start on the
// headless host; each must leave exactly one stored result, whose words
// become one demo result of the packets file.
//
//   make_demo_results SCRIPTS_DIR PACKETS_FILE           writes the file
//   make_demo_results --check SCRIPTS_DIR PACKETS_FILE   exit 1 when it differs
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "headless/headless.h"
#include "headless/script.h"
#include "host/files.h"
#include "host/hw.h"
#include "results/memory.h"

using namespace vx;

namespace {

constexpr size_t SCRIPT_LIMIT = size_t(1) << 20;
constexpr size_t PACKETS_LIMIT = size_t(64) << 20;

std::vector<std::string> scripts_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0) names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One script's stored result as a block of the packets file; false with *err.
bool make_one(const std::string& dir, const std::string& name, std::string* block, std::string* err) {
    std::vector<uint8_t> bytes;
    const std::string path = dir + "/" + name;
    if (!read_whole_file(path.c_str(), SCRIPT_LIMIT, false, &bytes, err)) return false;
    std::vector<ScriptAction> actions;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!parse_script(text, actions, err)) {
        *err = path + ": " + *err;
        return false;
    }
    HeadlessOptions options;
    options.clock = {2026, 3, 1, 9, 0, 0};
    HeadlessHost host(options);
    host.start();
    run_actions(host, actions);
    host.advance(1000);

    int stored = -1, count = 0;
    for (int i = 0; i < used_entries(); ++i)
        if (g_results.dir[i].state == RS_STORED) stored = i, ++count;
    if (count != 1) {
        *err = path + ": leaves " + std::to_string(count) + " stored results, not one";
        host.stop();
        return false;
    }
    const ResultEntry e = g_results.dir[stored];
    const std::string stem = name.substr(0, name.size() - 4);
    *block = "result " + stem + " " + std::to_string(e.end - e.start) + "\n";
    char word[8];
    for (uint32_t a = e.start, k = 0; a < e.end; ++a, ++k) {
        std::snprintf(word, sizeof word, "%04x", unsigned(uint16_t(read_word(int32_t(a)))));
        *block += k % 16 == 0 ? "    " : " ";
        *block += word;
        if (k % 16 == 15 || a + 1 == e.end) *block += "\n";
    }
    host.stop();
    return true;
}

int usage() {
    std::fputs("usage: make_demo_results [--check] SCRIPTS_DIR PACKETS_FILE\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 3 && !check) return usage();
    const std::string dir = argv[check ? 2 : 1], out = argv[check ? 3 : 2];
    const std::vector<std::string> names = scripts_in(dir);
    if (names.empty()) {
        std::fprintf(stderr, "make_demo_results: no key scripts (*.txt) in %s\n", dir.c_str());
        return 2;
    }
    std::string text =
        "# The stored demo results: the words of each result (its parameter and data\n"
        "# packets, hex), made by tools/make_demo_results from the key scripts beside\n"
        "# this file. Do not edit: build the target demo_results.\n";
    for (const std::string& n : names) {
        std::string block, err;
        if (!make_one(dir, n, &block, &err)) {
            std::fprintf(stderr, "make_demo_results: %s\n", err.c_str());
            return 1;
        }
        text += block;
    }
    if (check) {
        std::vector<uint8_t> have;
        std::string err;
        if (!read_whole_file(out.c_str(), PACKETS_LIMIT, false, &have, &err)) {
            std::fprintf(stderr, "make_demo_results: %s\n", err.c_str());
            return 1;
        }
        const std::string_view old(reinterpret_cast<const char*>(have.data()), have.size());
        if (old == text) return 0;
        size_t at = 0;
        while (at < old.size() && at < text.size() && old[at] == text[at]) ++at;
        const size_t line = size_t(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
        size_t start = text.rfind("\nresult ", at);
        start = start == std::string::npos ? 0 : start + 1;
        const std::string result = text.substr(start, text.find('\n', start) - start);
        std::fprintf(stderr,
                     "make_demo_results: %s is stale from line %zu (%s): the scripts make other packets now; "
                     "rebuild it with the target demo_results and commit it\n",
                     out.c_str(), line, result.c_str());
        return 1;
    }
    FILE* f = std::fopen(out.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "make_demo_results: %s could not be written\n", out.c_str());
        return 1;
    }
    return 0;
}
