// The automatic bridge tests of the DMM MENU: QUICK TEST (mode 102), QUALITY
// TEST (mode 103) and the PAIR CONDITION survey (mode 121), and the
// multimeter block of the automatic line test.
#pragma once
#include "bridge/bridge_result.h"
#include "text/texts.h"

namespace vx {

// The values of the automatic tests in the result block.
enum AutoTestField : int {
    RF_AUTO_C1 = RF_AUTO_TESTS,       // partial capacitance a-E of the first capacitance step
    RF_AUTO_C2 = RF_AUTO_TESTS + 4,   // partial capacitance b-E
    RF_AUTO_CM = RF_AUTO_TESTS + 8,   // mutual capacitance
    RF_AUTO_FAE2 = RF_AUTO_TESTS + 12,  // second fault insulations and source voltages
    RF_AUTO_FBE2 = RF_AUTO_TESTS + 16,
    RF_AUTO_VAE2 = RF_AUTO_TESTS + 20,
    RF_AUTO_VBE2 = RF_AUTO_TESTS + 24,
};

int quick_test(TextId label);      // mode 102 until ESC; answers 0
int quality_test(TextId label);    // mode 103
int pair_condition(TextId label);  // mode 121

// The pages the result screen draws for modes 102, 103 and 121.
int quick_test_page(int form);
int quality_test_page(int form);
int pair_condition_page(int form);

// The multimeter block of the automatic line test: 0 done, 1 stopped by NO
// after a failed limit (the automatic test ends), 2 a step was stopped.
int dmm_line_test();

// AC-DC MEASUREMENT of BRIDGE MEASUREMENTS (mode 11) and CAL OF TEST LEADS (mode 104).
int acdc_measurement(TextId label);
int cal_test_leads(TextId label);

// Result pages and menu hooks (at program start).
void auto_tests_register();

}  // namespace vx
