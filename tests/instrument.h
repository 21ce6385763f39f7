// The whole instrument on a headless host, switched on by a key script. Every
// later script is followed by a second of virtual time for the firmware to
// settle, and the screen is read back as text.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "headless/headless.h"

namespace vx {

struct Instrument {
    std::unique_ptr<HeadlessHost> host;

    explicit Instrument(const std::string& boot = "POWER wait=3000") : Instrument(boot, "en") {}
    // In the user locale given, the screen read settle ms after the boot script.
    Instrument(const std::string& boot, const std::string& locale, int settle = 1000) {
        HeadlessOptions options;
        options.locale = locale;
        host = std::make_unique<HeadlessHost>(options);
        host->start();
        std::string err;
        EXPECT_TRUE(host->keys(boot, &err)) << err;
        host->advance(uint64_t(settle));
    }
    void keys(const std::string& script) {
        std::string err;
        ASSERT_TRUE(host->keys(script, &err)) << err;
        host->advance(1000);
    }
    bool shows(const std::string& s) const { return host->shows(s); }
    std::string dump() const { return host->text_dump(); }
    bool off() const { return host->state_line().rfind("power=0", 0) == 0; }
    // The highlighted menu row (an inverted run between title and softkeys).
    std::string highlighted() const {
        for (const TextRun& t : host->text())
            if (t.inverted && t.y > 10 && t.y < 227) return t.text;
        return "";
    }
    // Down the current menu until the item is highlighted.
    void select(const std::string& item) {
        for (int i = 0; i < 20 && highlighted() != item; ++i) keys("DOWN");
        ASSERT_EQ(highlighted(), item) << host->text_dump();
    }
    // The softkey labels, left to right, "-" for an empty box.
    std::string softkeys() const {
        std::string out;
        for (int n = 0; n < 6; ++n) {
            std::string label = "-";
            for (const TextRun& t : host->text())
                if (t.y >= 227 && t.x >= 2 + 53 * n && t.x < 2 + 53 * (n + 1)) label = t.text;
            out += (n ? " " : "") + label;
        }
        return out;
    }
};

}  // namespace vx
