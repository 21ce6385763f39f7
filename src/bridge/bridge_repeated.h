// The repeated Küpfmüller method (modes 114 DC and 116 AC): eight open and
// eight joined measurements, fourteen estimates with rejection, and the
// statistics screen.
#pragma once

namespace vx {

constexpr int REPEAT_CYCLES = 8;
constexpr int REPEAT_ESTIMATES = 7;  // per set

// The estimates of the current ratios open[0..7] and short[0..7]; valid is 1,
// 0 rejected (an estimate that cannot be formed is rejected from the start).
struct RepeatedEstimates {
    float a[REPEAT_ESTIMATES], b[REPEAT_ESTIMATES];
    int valid_a[REPEAT_ESTIMATES], valid_b[REPEAT_ESTIMATES];
    int valid_count;
    float k;  // mean of the valid estimates; no value without any
};
RepeatedEstimates repeated_estimates(const float open[REPEAT_CYCLES], const float shorted[REPEAT_CYCLES]);
// Rejects estimates below 0.01, then outliers beyond 3 % of their set's mean,
// while at least 8 remain.
void reject_estimates(RepeatedEstimates& e);

// The run from the BRIDGE MEASUREMENTS menu; answers 0.
int repeated_method(bool ac);

// The statistics of the ratios kept in the result, drawn compactly below the
// overdrive message when compact.
void repeated_statistics(bool compact);

}  // namespace vx
