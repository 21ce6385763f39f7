/*
 * Holds the one global bridge result and reaches its two word blocks by byte offset. The accessors
 * for floats and u32 words go through get and put, which copy bytes only after fits has accepted
 * the range; the step accessors first turn a step and an output into such an offset. A new run
 * starts with clear_bridge_result, since zeroed memory would read as measured zeros. quotient and
 * difference carry the no-value marker through arithmetic.
 */
#include "bridge/bridge_result.h"

#include <cmath>
#include <cstring>

namespace vx {

BridgeResult g_result;

namespace {

constexpr int BLOCK_BYTES = RESULT_BLOCK_WORDS * 2;
constexpr int EXT_BYTES = EXTENSION_WORDS * 2;

// Comparing with size - bytes avoids the sum offset + bytes, which could overflow for a large
// offset. In the 456-byte result block a float fits up to offset 452.
bool fits(int offset, int bytes, int size) { return offset >= 0 && bytes >= 0 && offset <= size - bytes; }

template <typename T>
T get(const uint16_t* words, int size, int offset) {
    T v{};
    if (fits(offset, int(sizeof v), size)) std::memcpy(&v, reinterpret_cast<const uint8_t*>(words) + offset, sizeof v);
    return v;
}

template <typename T>
void put(uint16_t* words, int size, int offset, T v) {
    if (fits(offset, int(sizeof v), size)) std::memcpy(reinterpret_cast<uint8_t*>(words) + offset, &v, sizeof v);
}

// The float fields of the result block that a run clears to no value.
constexpr int FLOAT_FIELDS[] = {
    RF_ML, RF_M, RF_M2, RF_M3, RF_ISO_AB, RF_ISO_AE, RF_ISO_BE, RF_FAE, RF_FBE, RF_DC_AB, RF_DC_AE,
    RF_DC_BE, RF_AC_AB, RF_AC_AE, RF_AC_BE, RF_VAE, RF_VBE, RF_K, RF_RL, RF_RX, RF_RA, RF_RB, RF_RE,
    RF_DR, RF_CAB, RF_CAE, RF_CBE, RF_CRATIO, RF_DC, RF_UNBALANCE, RF_LENGTH, RF_TAN_AB, RF_TAN_AE,
    RF_TAN_BE,
};

}  // namespace

float rfloat(int offset) {
    // get would answer 0 outside the block, which reads as a measured value, so the range is
    // tested here first.
    return fits(offset, 4, BLOCK_BYTES) ? get<float>(g_result.block, BLOCK_BYTES, offset) : NO_VALUE;
}
void set_rfloat(int offset, float v) { put(g_result.block, BLOCK_BYTES, offset, v); }
uint32_t ru32(int offset) { return get<uint32_t>(g_result.block, BLOCK_BYTES, offset); }
void set_ru32(int offset, uint32_t v) { put(g_result.block, BLOCK_BYTES, offset, v); }
float xfloat(int offset) { return fits(offset, 4, EXT_BYTES) ? get<float>(g_result.ext, EXT_BYTES, offset) : NO_VALUE; }
void set_xfloat(int offset, float v) { put(g_result.ext, EXT_BYTES, offset, v); }
uint32_t xu32(int offset) { return get<uint32_t>(g_result.ext, EXT_BYTES, offset); }
void set_xu32(int offset, uint32_t v) { put(g_result.ext, EXT_BYTES, offset, v); }

void ext_write(int offset, const void* data, int bytes) {
    if (fits(offset, bytes, EXT_BYTES)) std::memcpy(reinterpret_cast<uint8_t*>(g_result.ext) + offset, data, size_t(bytes));
}

void ext_read(int offset, void* data, int bytes) {
    // The buffer is filled either way, so callers can pass an uninitialised one and unpack what
    // comes back.
    if (fits(offset, bytes, EXT_BYTES))
        std::memcpy(data, reinterpret_cast<const uint8_t*>(g_result.ext) + offset, size_t(bytes));
    else
        std::memset(data, 0, size_t(bytes > 0 ? bytes : 0));
}

// Step 2, output 1 gives 248 + (2 * 3 + 1) * 4 = 276; -1 marks an index out of range.
int step_offset(int step, int output) {
    if (step < 0 || step >= STEP_SLOTS || output < 0 || output > 2) return -1;
    return RF_STEPS + (step * 3 + output) * 4;
}

float step_value(int step, int output) {
    const int at = step_offset(step, output);
    return at < 0 ? NO_VALUE : rfloat(at);
}

void set_step_value(int step, int output, float v) {
    const int at = step_offset(step, output);
    if (at >= 0) set_rfloat(at, v);
}

void clear_bridge_result() {
    std::memset(&g_result, 0, sizeof g_result);
    // Must follow the memset, which would wipe the markers again.
    for (int offset : FLOAT_FIELDS) set_rfloat(offset, NO_VALUE);
    for (int i = 0; i < RF_STEP_FLOATS; ++i) set_rfloat(RF_STEPS + 4 * i, NO_VALUE);
    for (int i = 0; i < RF_AUTO_TEST_FLOATS; ++i) set_rfloat(RF_AUTO_TESTS + 4 * i, NO_VALUE);
    set_xu32(XF_FORMAT, 2);
}

float quotient(float num, float den) {
    if (!has_value(num) || !has_value(den) || den == 0.0f) return NO_VALUE;
    const float q = num / den;
    return std::isfinite(q) && std::fabs(q) < NO_VALUE ? q : NO_VALUE;
}

float difference(float a, float b) {
    if (!has_value(a) || !has_value(b)) return NO_VALUE;
    return a - b;
}

void bridge_result_program_reset() { std::memset(&g_result, 0, sizeof g_result); }

}  // namespace vx
