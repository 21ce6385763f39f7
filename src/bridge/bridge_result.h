// The bridge result: what a measurement leaves for the evaluation, the result
// screens and the stored results. It lives in two blocks of 16-bit words that
// are saved and loaded whole, the result block and the extension block; the
// known fields are read and written by byte offset through typed accessors,
// so words without a name travel unchanged.
#pragma once
#include <cstdint>

#include "cable/cable.h"

namespace vx {

constexpr int RESULT_BLOCK_WORDS = 228;
constexpr int EXTENSION_WORDS = 1616;

// A float of NO_VALUE or more means "no value" (has_value of the cable library).
constexpr float NO_VALUE = CABLE_NO_VALUE;

// Byte offsets in the result block.
enum ResultField : int {
    RF_FLAGS = 0,        // u32: bit 31 saved
    RF_MODE = 4,         // u32: mode code
    RF_ML = 8, RF_M = 12, RF_M2 = 16, RF_M3 = 20,  // potentiometer readings (passive results)
    RF_FORM = 24,        // u32: sub-form of mode 110, 2-pole flag of insulation results
    RF_OVERDRIVE = 28,   // u32
    RF_ISO_AB = 32, RF_ISO_AE = 36, RF_ISO_BE = 40,
    RF_FAE = 48, RF_FBE = 52,          // fault insulations
    RF_DC_AB = 56, RF_DC_AE = 60, RF_DC_BE = 64,
    RF_AC_AB = 68, RF_AC_AE = 72, RF_AC_BE = 76,
    RF_VAE = 84, RF_VBE = 88,          // fault source voltages
    RF_FAULTY_WIRE = 92,  // u32: 0 wire a, 1 wire b
    RF_K = 96,            // fault ratio Lx/L
    RF_RL = 100, RF_RX = 104, RF_RA = 108, RF_RB = 112,
    RF_RE = 120,
    RF_DR = 124,
    RF_CAB = 132, RF_CAE = 136, RF_CBE = 140,
    RF_CRATIO = 144,
    RF_DC = 148,          // capacitance difference
    RF_UNBALANCE = 152,   // percent
    RF_LENGTH = 156,      // known length L (m)
    RF_REMOTE_KIND = 168,  // u32
    RF_STEPS = 248,       // averaged step outputs, RF_STEP_FLOATS floats
    RF_SENSITIVITY = 400,  // u32: 4 protected, 2 sensitive, 1 automatic
    RF_AUTO_TESTS = 404,  // quick test, quality test and survey values, 10 floats
    RF_TAN_AB = 444, RF_TAN_AE = 448, RF_TAN_BE = 452,  // loss factors
};
constexpr int RF_STEP_FLOATS = 38;       // offsets 248..399
constexpr int RF_AUTO_TEST_FLOATS = 10;  // offsets 404..443

// Byte offsets in the extension block.
enum ExtensionField : int {
    XF_FORMAT = 0,         // u32: 2 results of this system, 1 pair-condition results
    XF_SURVEY_STEPS = 72,  // 15 records of 68 bytes
    XF_CABLE_MODE = 2264,  // u32: 0, 1 multi-section, 2 loaded
    XF_SECTIONS = 2268,    // 10 x 88 bytes
    XF_LOADED = 3144,      // 88 bytes
};
constexpr int XF_SECTION_BYTES = 88;
constexpr int XF_SECTION_COUNT = 10;
constexpr int XF_LOADED_BYTES = 88;

struct alignas(4) BridgeResult {
    uint16_t block[RESULT_BLOCK_WORDS];
    uint16_t ext[EXTENSION_WORDS];
};
extern BridgeResult g_result;

// Typed access by byte offset; an offset outside its block reads 0 (or no
// value) and is never written.
float rfloat(int offset);
void set_rfloat(int offset, float v);
uint32_t ru32(int offset);
void set_ru32(int offset, uint32_t v);
float xfloat(int offset);
void set_xfloat(int offset, float v);
uint32_t xu32(int offset);
void set_xu32(int offset, uint32_t v);
// Copies bytes in and out of the extension block, bounded by it.
void ext_write(int offset, const void* data, int bytes);
void ext_read(int offset, void* data, int bytes);

// Averaged output o (0..2) of the run's step s (0-based), 3 floats per step.
constexpr int STEP_SLOTS = RF_STEP_FLOATS / 3;
int step_offset(int step, int output);
float step_value(int step, int output);
void set_step_value(int step, int output, float v);

// A new run: every known float field no value, every other word 0, format 2.
void clear_bridge_result();

// The result's mode code, kept in its own word.
inline int result_mode() { return int(ru32(RF_MODE)); }

// A quotient that is no value when either side has none or the divisor is 0.
float quotient(float num, float den);
// |a - b| style differences that keep no value.
float difference(float a, float b);

void bridge_result_program_reset();

}  // namespace vx
