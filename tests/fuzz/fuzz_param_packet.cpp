// The parameter packet reader, as the result browser uses it: a packet
// (little-endian words) read into the table of a fresh power-on, then the
// table loaded, which validates every value and re-derives the rest.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/hw.h"
#include "menu/firmware.h"
#include "params/params.h"
#include "results/memory.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    firmware_program_reset();
    param_load(1);
    std::vector<uint16_t> words(size / 2 < PACKET_WORDS ? size / 2 : PACKET_WORDS);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(data[2 * i] | data[2 * i + 1] << 8);
    param_read_packet(words.data(), int(words.size()));
    param_load(0);
    return 0;
}
