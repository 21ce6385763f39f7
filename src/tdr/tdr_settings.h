// Reflectometer settings: the derived time span and full-scale distance, the
// propagation velocity in use, the automatic settings and the rules the
// dependency update applies.
#pragma once
#include <cstdint>

namespace vx {

constexpr int TDR_SERVICE_CODE = 7;  // SERVICEFUNCTIONTXT value that starts the service mode

int32_t tdr_range_metres();     // of TDRRANGETXT; 0 for any other value
float tdr_time_span();          // seconds the whole trace covers
float tdr_full_scale();         // metres the whole trace covers; 0 for an invalid range
uint32_t tdr_current_pv_param();  // the PV value record of the current unit and cable type

// Range, pulse and gain for a line of distance metres, with the cursor put
// where that distance lies on the trace.
void tdr_apply_auto_settings(int32_t distance);

// The dependency update's steps: rules 1 to 4, and rule 5.
void tdr_rules();
void tdr_remote_rule();

// Lets the pulse lists ignore the range; nothing clears it before the
// program ends.
bool tdr_service_mode();
int32_t tdr_service_function(int32_t arg, int32_t viewing, int32_t extra);

void tdr_settings_program_reset();

}  // namespace vx
