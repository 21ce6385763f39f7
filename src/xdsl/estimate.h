// Rate and margin estimation of a discrete multitone system: transmit PSD
// templates with upstream and downstream power back-off, bit loading per
// subchannel, the quick bit count and the reach search. Plain functions on
// explicit inputs; xdsl_system.h feeds them from the parameter table.
//
// Units: PSD and levels in 0.01 dB (dBm/Hz or dB), -32768 for no value;
// subchannels n of 4.3125 kHz.
#pragma once
#include <cstdint>

namespace vx {

constexpr int16_t XDSL_NONE = -32768;
constexpr int TEMPLATE_BREAKPOINTS = 16;
constexpr int DOWN_TEMPLATE_ROWS = 3, UP_TEMPLATE_ROWS = 4;
constexpr int DOWN_TEMPLATE_WORDS = 16 * (1 + DOWN_TEMPLATE_ROWS);  // 64
constexpr int UP_TEMPLATE_WORDS = 16 * (1 + UP_TEMPLATE_ROWS);      // 80
constexpr int XDSL_GRID_MAX = 300;  // points of a LOSS or NOISE row

// A template table: 16 breakpoints, then `rows` PSD rows of 16 values.
struct PsdTable {
    const int16_t* words;
    int rows;
};

// Upstream power back-off, worked out before each estimation.
struct UpboState {
    int mode = 0;  // 0 off; 1 standard constants; 2 the operator profiles' constants
    double a[2] = {0, 0}, b[2] = {0, 0}, c[2] = {0, 0};
    double kl0 = 0;
    int first[2] = {0, 0}, last[2] = {-1, -1};  // band limits in subchannels, inclusive
    double floor2 = -1e9;                       // mode 2: band 2's mask at its first subchannel
};

// mode 1 or 2, kl0 in dB, band limits in subchannels (a band with last < first is absent).
UpboState upbo_prepare(int mode, double kl0, const int first[2], const int last[2]);
// The mask of band (0 or 1) at subchannel n, dBm/Hz.
double upbo_mask(const UpboState& s, int band, int n);
// The UPBO-limited template value t at n, in 0.01 dBm/Hz, truncated.
int upbo_limit(const UpboState& s, int n, int t);

// Downstream power back-off.
struct DpboState {
    bool active = false;
    double c1 = 0, s1 = 0, c2 = 0, s2 = 0;  // nominal level segments (per-subchannel dB)
    double k0 = 0, k1 = 0, k2 = 0;          // exchange-side cable model, dB per dB of E at 1 MHz
    double E = 0, M = 0, O = 0, Lmin = 0, Lr = 0;
    int X = 869;  // crossing point
};

// The model's constants: set 0 the standard ones, set 1 those of the
// operator profiles (RESULTFLAGTXT 1).
struct DpboConstants {
    double c1, s1, c2, s2, k0, k1, k2, Lmin, Lr;
};
extern const DpboConstants DPBO_CONSTANTS[2];

// E the exchange-side electrical length (dB), mus the MUS level (dBm/Hz),
// first the first downstream breakpoint.
DpboState dpbo_prepare(int set, double E, double mus, int first);
double dpbo_nominal(const DpboState& s, int n);
double dpbo_shaped(const DpboState& s, int n);  // N - D
double dpbo_mask(const DpboState& s, int n);    // per-subchannel level, dB

// The transmit PSD at subchannel n, 0.01 dBm/Hz, or -32768. UPBO applies to
// an upstream table, DPBO to a downstream one; either may be null.
int template_psd(int n, PsdTable t, const UpboState* upbo, const DpboState* dpbo);
int template_first(PsdTable t);    // first breakpoint, -1 when none is in use
int template_highest(PsdTable t);  // highest breakpoint in use, -1 when none

// Bits of one point: gap = margin + 980 - gain; 0 below 2 bits, capped at max_bits.
int point_bits(int psd, int loss, int noise, int margin, int gain, int max_bits);

// One estimation over a measured grid.
struct EstimateInput {
    PsdTable table{nullptr, 0};
    const UpboState* upbo = nullptr;
    const DpboState* dpbo = nullptr;
    int margin = 0, gain = 0;  // 0.01 dB
    int max_bits = 15;
    int max_power = 0;         // 0.01 dBm
    bool vdsl = false, adsl = false;
    bool wide = false;         // 8.625 kHz subchannels: the template is read at 2n
    int first = 0, step = 1, count = 0;  // grid: point i is subchannel first + i * step
    int tone_min = 0, tone_max = 32767;  // template tones outside carry nothing (annex J, M edge)
    const int16_t* loss = nullptr;       // count values, 0.01 dB
    const int16_t* noise = nullptr;      // count values, 0.01 dBm/Hz
};

struct EstimateResult {
    int16_t snr[XDSL_GRID_MAX];   // 0.01 dB, -32768 where nothing is carried
    uint8_t bits[XDSL_GRID_MAX];
    int count = 0;
    int32_t rate = 0;             // kbit/s
    int max_bits = 0;             // the bit load the estimation ended with
    double power = 0;             // total transmit power, dB
};

void estimate(const EstimateInput& in, EstimateResult* out);
// The largest extra noise margin, in 0.1 dB steps (0.01 dB units), at which
// the rate still meets min_rate; -32768 when even no extra margin fails it.
int margin_search(const EstimateInput& in, int32_t min_rate);

// Quick bit count for a cable of attenuation (a1 sqrt(n) + a0 + a2 n) dB per
// dB at 1 MHz over length units L; rate in kbit/s.
struct CableModel {
    double a0, a1, a2;
};
int quick_level_bits(double level);  // the level table
int32_t quick_rate(PsdTable t, const DpboState* dpbo, CableModel m, int L, int max_bits);

struct ReachResult {
    int L = 0;
    double loss = 0;  // dB at subchannel 232
};
constexpr int REACH_MAX_L = 65535;  // the search stops here when the rate never falls below the minimum
ReachResult reach_search(PsdTable t, const DpboState* dpbo, CableModel m, int max_bits, int32_t min_rate);
double reach_loss(CableModel m, int L);

// The grid of the xDSL LOSS and NOISE rows: 257 points at i x step, step the
// smallest power of two with 256 x step at or above the highest breakpoint
// (in the system's own subchannels).
int grid_step(int highest);

}  // namespace vx
