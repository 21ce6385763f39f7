// Runs one routine on the firmware side of a headless host: after POWER the
// display is started and the routine runs; afterwards the firmware waits for
// the power key. Scripts run in virtual time and the firmware catches up.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "display/draw.h"
#include "display/keys.h"
#include "headless/headless.h"

namespace vx {

struct FirmwareRun {
    HeadlessOptions options;
    std::unique_ptr<HeadlessHost> host;
    bool returned = false;  // the routine has returned

    explicit FirmwareRun(std::function<void()> routine, const std::string& script = "",
                         LocalTime clock = {2026, 1, 15, 10, 30, 0}) {
        options.clock = clock;
        options.firmware = [this, routine] {
            if (!returned) {
                display_start();
                routine();
                returned = true;
            }
            while (read_key() != KEY_POWER) {
            }
        };
        host = std::make_unique<HeadlessHost>(options);
        host->start();
        host->keys("POWER");
        keys(script);
    }

    void keys(const std::string& script) {
        host->keys(script);
        host->advance(1000);
    }
};

}  // namespace vx
