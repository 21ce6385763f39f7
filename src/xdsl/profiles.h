// The constant profile records of the xDSL systems, one per evaluation value
// of a transmission system, generated from data/xdsl/profiles.txt.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

enum XdslClass { XDSL_NO_CLASS = 0, XDSL_VDSL = 1, XDSL_ADSL = 2, XDSL_HDSL = 3, XDSL_SHDSL = 4, XDSL_ISDN = 5 };

// Sub-tests whose times a profile carries, in this order.
enum XdslSubtest { ST_LOSS, ST_NOISE, ST_RETURNLOSS, ST_IMPEDANCE, ST_BALANCE, ST_FEXT, ST_NEXT, ST_DMM, ST_COUNT };

struct XdslProfile {
    TextId evaluation;
    uint8_t cls;                  // XdslClass
    const uint32_t* up_rates;     // option lists of MINRATEUPLISTTXT, MINRATEDOWNLISTTXT
    const uint32_t* down_rates;
    int16_t power_up, power_down;  // 0.01 dBm
    uint16_t bits_up, bits_down;
    uint16_t gain_up, gain_down;      // 0.01 dB
    uint16_t margin_up, margin_down;  // 0.01 dB
    TextId spacing;               // KHZ43125TXT or KHZ8625TXT
    TextId impedance;
    uint16_t dpbo, upbo, spare, adlu;  // adlu: 0 none, 1 annex J, 2 annex M
    const int16_t* limits;        // 128 words: (kHz, maximum loss 0.01 dB) pairs, -32768 after the last
    const int16_t* up;            // 80 words
    const int16_t* down;          // 64 words
    int16_t upbo_first[2], upbo_last[2];  // UPBO bands, subchannels; last < first: no band
    uint16_t result_flag;         // RESULTFLAGTXT: 1 for the operator profiles
    uint16_t grid_step;           // LOSS and NOISE grid: 257 points at i x step (own subchannels)
    int32_t min_khz, max_khz;     // HDSL, SHDSL, ISDN: the frequency range shown (0 otherwise)
    uint16_t times[ST_COUNT];     // sub-test times, 0.01 s
};

extern const XdslProfile XDSL_PROFILES[];
extern const int XDSL_PROFILE_COUNT;

// The kbit/s of every KBPS option the profiles use.
struct XdslRate {
    TextId option;
    int32_t kbps;
};
extern const XdslRate XDSL_RATES[];
extern const int XDSL_RATE_COUNT;

const XdslProfile* xdsl_profile(TextId evaluation);  // nullptr for a value without a record
int32_t xdsl_rate_kbps(TextId option);               // 0 for an unknown option

}  // namespace vx
