// The multimeter's value formats with their range marks and the voltage
// safety warnings, shared by the multimeter, the automatic tests and the
// bridge result screens.
#pragma once
#include <cstdint>

#include "cable/cable.h"  // has_value, draw_no_value_mark
#include "text/texts.h"

namespace vx {

// Alarm state: 0 acknowledged, 1 no warning, 400/600/800 the warning levels
// 1/2/3, 150 an overdriven step, 100 a step without a sample, 10 a beep.
extern int g_alarm_state;

// 0 none, 1 DC > 100 or AC > 70, 2 |DC| + AC peak > 500, 3 DC > 500 or AC > 350.
int voltage_warning_level(float dc, float ac);
// Clears the box 220 x 27 at (x, y - 2) and, for a level, draws its warning
// in a frame; sets the alarm state.
void draw_warning(int32_t x, int32_t y, int level);

// The mark drawn where a label-equals layout put its "=" (the value column
// starts at the cursor): "<" or ">" in place of the equals sign.
void draw_limit_mark(char mark);

// Volts at the cursor with "<"/">" range marks. A lower or upper limit of 0
// is not given; a negative lower limit bounds negative values. Flag 0 draws
// the no-value mark below the lower limit; flags other than 0 and 9 add three
// blanks. Answers 0 when a limit replaced the value, else 1.
int volts_with_limits(float v, float lower, float upper, int flag);
// The general format: the value in the engineering format of its form (2 the
// two-digit variant, 3 and 4 three decimals in that width) and the unit;
// limits replace values outside lower x 0.9 .. upper x 1.1. Answers 0 when a
// limit replaced the value, else 1. Nothing is drawn for no value.
int value_with_limits(float v, TextId unit, float lower, float upper, int form);
// Values below 1 (negative ones too) as "%4.3f", a blank and the unit; the
// rest in the general format.
int resistance_with_limits(float v, TextId unit, float lower, float upper, int form);
// Hides dust: 1e21 or more and below 1e-15 read "---", 1e20 up to 1e21 shows
// nothing, the rest in the general format.
int capacitance_with_limits(float v, TextId unit, float lower, float upper, int form);

// The texts the formats produce (for the screens' cells and the tests).
void format_volts(char* out, int size, float v);  // "%3.0f"/"%3.1f", |v| < 0.5 as 0

}  // namespace vx
