// The pages of the automatic bridge tests: the quick test and quality test
// tables and the pair-condition picture page, drawn from their values.
#pragma once
#include <cstdint>

#include "bridge/auto_calc.h"
#include "text/texts.h"

namespace vx {

// What the quick and quality test pages show; floats of 1e20 or more have no value.
struct AutoPageValues {
    float dc[3], ac[3], iso[3];  // a-b, a-E, b-E
    float cab, cae, cbe;
    float ratio, unbalance;      // capacitance ratio and unbalance (percent)
    float rl, ra, rb, dr, k;     // quality test loop; k is the fault-ratio field
    int sensitivity;             // running form: 4 protected, else sensitive
    bool remote;                 // the remote unit is used (prompts)
};
AutoPageValues empty_page_values();

// The frame, headings and the prompt of a step: 1 start (far end open),
// 2 measuring, 0 none (quality test: 0 start, 3 join prompt).
void quick_test_headings(int step, bool remote);
void quick_test_values(const AutoPageValues& v);
void quality_test_headings(int step, bool remote);
void quality_test_values(const AutoPageValues& v);

// The pair-condition survey's values as its page shows them.
struct PairPageValues {
    SurveyValues s;
    bool overdrive;
    int sensitivity;   // running form: 4 protected, else sensitive
    int remote_kind;   // 0 none, 10 KIRNO, 20 QUORINS, 1 other
};
// The pair picture with its boxes; the start screen draws it 30 pixels lower
// with the title at 16.
void pair_picture(TextId title, int32_t title_y, int32_t dy, int sensitivity, int remote_kind);
void pair_condition_values(const PairPageValues& v);

}  // namespace vx
