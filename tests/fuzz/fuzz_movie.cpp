// The movie player: the input is played as a movie from program start (the
// instrument off), one pass, for at most 10 s of virtual time; then the
// instrument must go off: by stopping the movie, or else by POWER.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "host/keyring.h"
#include "host/movie.h"

using namespace vx;

namespace {

bool off_within(HeadlessHost& host, int ms) {
    for (int t = 0; t < ms && power_state() != POWER_OFF; t += 100) host.advance(100);
    return power_state() == POWER_OFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeadlessHost host;
    host.start();
    g_movie.one_pass = true;
    std::string why;
    if (movie_play_bytes(std::vector<uint8_t>(data, data + size), &why)) {
        for (int i = 0; i < 10 && movie_state() == MOVIE_PLAYING; ++i) host.advance(1000);
        if (movie_state() == MOVIE_PLAYING) movie_play();
        // A restart under way boots first, then takes the second POWER.
        for (int attempt = 0; attempt < 2 && power_state() != POWER_OFF; ++attempt) {
            if (power_state() == POWER_RUNNING) host.keys("POWER");
            off_within(host, 10000);
        }
        if (power_state() != POWER_OFF) std::abort();  // a screen that would not close
    }
    host.stop();
    return 0;
}
