// The result memory as the power-on finds it: the input is the directory
// (12 bytes an entry: state, spare, start, end, little-endian) followed by
// the words of the result area from its first word on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/draw.h"
#include "display/keys.h"
#include "headless/headless.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/params.h"
#include "results/memory.h"

using namespace vx;

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

constexpr size_t ENTRY_BYTES = 12;
constexpr size_t DIRECTORY_BYTES = ENTRY_BYTES * RESULT_ENTRIES;
constexpr size_t MAX_WORDS = 32768;  // of the result area taken from one input

// Switched on, the instrument runs the check and, when it offers the
// interrupted test, views it (F2), leaves the view and deletes it (F1).
void power_on() {
    display_start();
    param_load(1);
    results_power_on_check();
    while (read_key() != KEY_POWER) {
    }
}

bool off_within(HeadlessHost& host, int ms) {
    for (int t = 0; t < ms && power_state() != POWER_OFF; t += 100) host.advance(100);
    return power_state() == POWER_OFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeadlessOptions options;
    options.firmware = power_on;
    HeadlessHost host(options);
    host.start();
    const size_t dir_bytes = size < DIRECTORY_BYTES ? size : DIRECTORY_BYTES;
    for (size_t i = 0; i + ENTRY_BYTES <= dir_bytes; i += ENTRY_BYTES) {
        const uint8_t* p = data + i;
        g_results.dir[i / ENTRY_BYTES] =
            ResultEntry{uint16_t(p[0] | p[1] << 8), uint16_t(p[2] | p[3] << 8), le32(p + 4), le32(p + 8)};
    }
    // A short input ends the directory where its last whole entry ends;
    // the result area follows only a whole directory.
    if (size > DIRECTORY_BYTES) {
        size_t n = (size - DIRECTORY_BYTES) / 2;
        if (n > MAX_WORDS) n = MAX_WORDS;
        std::vector<uint16_t> words(n);
        const uint8_t* w = data + DIRECTORY_BYTES;
        for (size_t i = 0; i < n; ++i) words[i] = uint16_t(w[2 * i] | w[2 * i + 1] << 8);
        write_words(RESULT_BASE, words.data(), int32_t(n));
    }
    host.keys("POWER F2 wait=300 ESC ESC ESC F1 POWER");
    if (!off_within(host, 10000)) std::abort();  // a screen that would not close
    host.stop();
    return 0;
}
