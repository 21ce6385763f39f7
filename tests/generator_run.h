// Runs a data generator of tools/ on an altered copy of its real input, in a
// folder of its own, and checks that each fault is refused with exit 1, its
// message and the input's name (and line).
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace vx {

struct GeneratorRun {
    std::filesystem::path dir;

    explicit GeneratorRun(const std::string& tag) {
        dir = std::filesystem::temp_directory_path() / ("vx_" + tag + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    ~GeneratorRun() { std::filesystem::remove_all(dir); }

    // `python script INPUT lists OUTPUT`, the input written as `input_name`
    // with `text`; the exit status, the messages in `message`.
    int run(const std::string& python, const std::string& script, const std::string& input_name,
            const std::string& text, const std::string& lists, std::string* message) const {
        std::ofstream(dir / input_name) << text;
        const std::string cmd = python + " " + script + " " + (dir / input_name).string() + " " + lists + " " +
                                (dir / "out.cpp").string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        message->clear();
        while (p && std::fgets(buf, sizeof buf, p)) *message += buf;
        return p ? WEXITSTATUS(pclose(p)) : -1;
    }
};

inline std::string read_whole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A fault: the first `from` in the good input replaced by `to`.
struct Refusal {
    const char* from;
    const char* to;
    const char* message;
};

// `generate(text, &message)` runs the generator; the good input must pass,
// every fault must be refused naming `name_pattern` (a regex of the file name).
template <typename Generate, size_t N>
void expect_refusals(Generate generate, const std::string& good, const Refusal (&cases)[N],
                     const std::string& name_pattern) {
    std::string msg;
    ASSERT_EQ(generate(good, &msg), 0) << msg;
    for (const Refusal& c : cases) {
        std::string bad = good;
        const size_t at = bad.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        bad.replace(at, std::string(c.from).size(), c.to);
        EXPECT_EQ(generate(bad, &msg), 1) << c.to;
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        EXPECT_TRUE(std::regex_search(msg, std::regex(name_pattern + "(:[0-9]+)?: "))) << msg;
    }
}

}  // namespace vx
