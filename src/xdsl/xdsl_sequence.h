// The automatic test sequence, its estimate screens and the parameter pages.
#pragma once
#include <cstdint>

#include "text/texts.h"
#include "xdsl/xdsl_system.h"

namespace vx {

// The parameter pages of the current system from page p (0: the first),
// editable or for viewing. Answers 0.
int xdsl_parameter_pages(int page, bool editable);

// The screen of the automatic test modes (result dispatcher): runs the
// sub-tests, then the estimate; a stored one shows its estimate again.
// Answers 2 when done, 0 when the result memory was full.
int xdsl_auto_test_screen();

// Where a sub-test's measured row comes from: fills body[first .. end - 1]
// for the sub-test switch (LOSSTXT, NOISETXT, ...) of the current system.
using SubtestFill = void (*)(TextId subtest, int16_t* body, int first, int end);
void set_subtest_fill(SubtestFill fill);

// The rows of the last run, on the system's grid, and its estimates.
constexpr int XDSL_SUBTESTS = 7;  // LOSS .. NEXT
struct XdslRun {
    int count = 0;
    int16_t loss[XDSL_GRID_MAX];
    int16_t noise[XDSL_GRID_MAX];
    // The stored sub-tests in the order they ran, with their rows.
    int subtests = 0;
    TextId subtest[XDSL_SUBTESTS];
    int16_t rows[XDSL_SUBTESTS][XDSL_GRID_MAX];
    XdslEndResult remote, central;  // downstream (remote end) and upstream (central end)
    bool estimated = false;
};
const XdslRun& xdsl_last_run();
// Estimates both ends on the rows of the run.
void xdsl_estimate_run(XdslRun* run);

// The grid editor of a template or limit table (TBLVALTXT). With exit_key,
// HELP and F3..F6 end it too, and the key that ended it is stored there.
// title 0: the table's label; softkeys: six labels (0 none) or nullptr.
int xdsl_table_editor(uint32_t id, bool editable, int* exit_key, TextId title, const TextId* softkeys);
int32_t table_value_action(int32_t table, int32_t viewing, int32_t extra);
// The first fault of a template as a text id, 0 when it is valid.
TextId template_fault(const int16_t* words, int rows);

// The DMM TESTS packet of the multimeter block: stored first when the block
// ran before the sequence (start screen).
void xdsl_dmm_block_ran(bool ran);
constexpr int XDSL_DMM_PACKET_WORDS = 50;
// The block's values of a DMM TESTS packet (two words each, low word first).
void xdsl_dmm_packet_values(const uint16_t* packet, float* out, int count);

int32_t xdsl_measuring_time();  // 0.01 s
void xdsl_start_register();
void xdsl_sequence_program_reset();

}  // namespace vx
