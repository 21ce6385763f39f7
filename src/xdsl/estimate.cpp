/*
 * Estimates the bit rate of an xDSL line from a transmit template, a loss and a noise, and
 * searches for the margin or cable length that still gives a required rate. upbo_prepare and
 * dpbo_prepare fill in states once; template_psd then applies them for each subchannel. estimate
 * works point by point on measured rows and is repeated by margin_search, while quick_rate uses a
 * cable model and a level table and is repeated by reach_search. Levels in tables and rows are
 * hundredths of a dB, the mask functions work in dB.
 */
#include "xdsl/estimate.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr double SUBCHANNEL_MHZ = 4.3125 * 0.001;
constexpr double SUBCHANNEL_DB = 36.35;  // 10 log10(4312.5 Hz): PSD to per-subchannel level
constexpr int DPBO_LIMIT = 512;          // DPBO shapes the subchannels below this one
constexpr int DPBO_LAST_CROSSING = 869;
// Number of subchannels over which the mask in dpbo_mask climbs from Lmin to Lr.
constexpr double DPBO_RAMP = 40;

// A band whose last lies below its first is empty and matches nothing.
bool in_band(const UpboState& s, int band, int n) { return n >= s.first[band] && n <= s.last[band]; }

// The lower end is -32767, so a calculated level can't become -32768.
int clamp16(long v) { return int(std::clamp<long>(v, -32767, 32767)); }

}  // namespace

// ---- UPBO --------------------------------------------------------------------

UpboState upbo_prepare(int mode, double kl0, const int first[2], const int last[2]) {
    UpboState s;
    s.mode = mode;
    for (int b = 0; b < 2; ++b) {
        s.first[b] = first[b];
        s.last[b] = last[b];
    }
    if (mode == 1) {
        s.a[0] = 46.2, s.b[0] = 28.1;
        s.a[1] = 54.6, s.b[1] = 13.1;
        s.kl0 = kl0;
    } else if (mode == 2) {
        s.a[0] = 44.5, s.b[0] = 29.3;
        s.a[1] = 45.5, s.b[1] = 16.6;
        // Mode 2 uses at least 1.8 here; the value also divides in the two corrections below, so
        // it must not reach 0.
        s.kl0 = std::max(kl0, 1.8);
        s.c[0] = std::max(0.0, 10 * std::log10(23.7 / s.kl0));
        s.c[1] = std::max(0.0, 10 * std::log10(11.8 / s.kl0));
        // floor2 comes from upbo_mask itself, so a, b, c and kl0 have to be filled in before this
        // line. An empty second band gets no floor.
        if (s.last[1] >= s.first[1]) s.floor2 = upbo_mask(s, 1, s.first[1]);
    }
    return s;
}

double upbo_mask(const UpboState& s, int band, int n) {
    double f = n * SUBCHANNEL_MHZ;
    // For kl0 below b the mask falls with the square root of the frequency in MHz. In mode 2 with
    // kl0 10, subchannel 1000 of the first band lies at 4.3125 MHz: 2.077 x (10 - 29.3) - 44.5 +
    // 3.75 gives about -80.8.
    double mask = std::sqrt(f) * (s.kl0 - s.b[band]) - s.a[band] + s.c[band];
    // Keeps the second band from dropping below the mask at its first subchannel.
    if (s.mode == 2 && band == 1) mask = std::max(mask, s.floor2);
    return mask;
}

int upbo_limit(const UpboState& s, int n, int t) {
    if (s.mode == 0 || t == XDSL_NONE) return t;
    double v = t / 100.0;
    // The mask can only lower the level; a subchannel outside both bands keeps its own.
    for (int b = 0; b < 2; ++b)
        if (in_band(s, b, n)) v = std::min(v, upbo_mask(s, b, n));
    return clamp16(long(std::trunc(v * 100)));
}

// ---- DPBO --------------------------------------------------------------------

const DpboConstants DPBO_CONSTANTS[2] = {
    {-3.6527090, -0.0832112, -13.6527090, -0.0096435, -0.0142560, 0.0636875, 0.000191643, -55.15, -43.65},
    {-3.6527090, -0.0832112, -13.6527090, -0.0096435, 0.0546875, 0.0600111, 0.000134690, -58.65, -43.65},
};

DpboState dpbo_prepare(int set, double E, double mus, int first) {
    // Set 1 selects the second group of constants, any other number the first.
    const DpboConstants& k = DPBO_CONSTANTS[set == 1 ? 1 : 0];
    DpboState s;
    s.active = true;
    s.c1 = k.c1, s.s1 = k.s1, s.c2 = k.c2, s.s2 = k.s2;
    s.k0 = k.k0, s.k1 = k.k1, s.k2 = k.k2;
    s.Lmin = k.Lmin, s.Lr = k.Lr;
    s.E = E;
    // mus is raised to a level per subchannel, the measure in which dpbo_shaped gives its result.
    s.M = mus + SUBCHANNEL_DB;
    s.O = set == 1 ? 10 * std::log10(0.1503759 * E + 1) : 0;
    s.X = DPBO_LAST_CROSSING;
    // X becomes the first subchannel whose shaped level falls below M. dpbo_shaped reads the
    // constants and E from s, so they must be set by now; without a crossing X stays at the last
    // subchannel searched.
    for (int n = std::max(first, 0); n <= DPBO_LAST_CROSSING; ++n)
        if (dpbo_shaped(s, n) < s.M) {
            s.X = n;
            break;
        }
    return s;
}

// Flat up to 256, then one slope up to 377 and another from there on.
double dpbo_nominal(const DpboState& s, int n) {
    if (n <= 256) return s.c1;
    if (n <= 377) return (n - 256) * s.s1 + s.c1;
    return (n - 377) * s.s2 + s.c2;
}

double dpbo_shaped(const DpboState& s, int n) {
    double d = (s.k1 * std::sqrt(double(n)) + s.k0 + s.k2 * n) * s.E;
    return dpbo_nominal(s, n) - d;
}

double dpbo_mask(const DpboState& s, int n) {
    double N = dpbo_nominal(s, n);
    double S = N - (s.k1 * std::sqrt(double(n)) + s.k0 + s.k2 * n) * s.E;
    // Where the shaped level is already below M no shaping is applied, and the nominal level
    // holds, capped at c1.
    if (S < s.M) return std::min(N, s.c1);
    double A = std::max(S + s.O, s.Lmin);
    // Up to X this is a ramp: Lr at X, halfway to Lmin 20 subchannels lower, and Lmin from 40
    // lower on. Above X the nominal level takes its place, and the lowest of A, B and c1 wins.
    double B = n <= s.X ? std::max((s.Lr - s.Lmin) * (n - s.X) / DPBO_RAMP + s.Lr, s.Lmin) : N;
    return std::min(std::min(A, B), s.c1);
}

// ---- templates ---------------------------------------------------------------

int template_first(PsdTable t) {
    if (!t.words || t.words[0] == XDSL_NONE) return -1;
    return t.words[0];
}

int template_highest(PsdTable t) {
    if (!t.words) return -1;
    int high = -1;
    for (int i = 0; i < TEMPLATE_BREAKPOINTS && t.words[i] != XDSL_NONE; ++i) high = t.words[i];
    return high;
}

// The table holds rows of 16 words: breakpoints in row 0, levels in the rows after it. A
// subchannel on a breakpoint takes its level, one between two is interpolated.
int template_psd(int n, PsdTable t, const UpboState* upbo, const DpboState* dpbo) {
    if (!t.words || t.rows <= 0) return XDSL_NONE;
    const int16_t* F = t.words;
    int first = template_first(t);
    if (first < 0 || n < first) return XDSL_NONE;
    // Active DPBO replaces the table and UPBO here, but still sends nothing below the first
    // breakpoint.
    if (dpbo && dpbo->active && n < DPBO_LIMIT)
        return clamp16(long(std::trunc((dpbo_mask(*dpbo, n) - SUBCHANNEL_DB) * 100)));

    // The first breakpoint at or above n; an unused breakpoint on the way, or
    // none among the sixteen, means nothing is sent there.
    int i = 0;
    while (i < TEMPLATE_BREAKPOINTS && F[i] != XDSL_NONE && F[i] < n) ++i;
    if (i >= TEMPLATE_BREAKPOINTS || F[i] == XDSL_NONE) return XDSL_NONE;

    const int16_t* P = nullptr;
    // The first level row with an entry at this breakpoint is used, and the left neighbour must
    // come from the same row.
    for (int r = 1; r <= t.rows; ++r)
        if (t.words[16 * r + i] != XDSL_NONE) {
            P = t.words + 16 * r;
            break;
        }
    if (!P) return XDSL_NONE;
    int v;
    if (F[i] == n) {
        v = P[i];
    } else {
        if (i == 0 || P[i - 1] == XDSL_NONE) return XDSL_NONE;
        // Between 100 at -4000 and 200 at -5000, subchannel 150 gets a step of 500.005 and a level
        // of -4500.
        double step = ((double(P[i - 1]) - P[i]) * (n - F[i - 1]) + 0.5) / (F[i] - F[i - 1]);
        v = clamp16(long(std::trunc(P[i - 1] - step)));
    }
    if (upbo && upbo->mode != 0) v = upbo_limit(*upbo, n, v);
    return v;
}

// ---- bit loading -------------------------------------------------------------

int point_bits(int psd, int loss, int noise, int margin, int gain, int max_bits) {
    if (psd == XDSL_NONE || loss == XDSL_NONE || noise == XDSL_NONE) return 0;
    // The gap is 9.8 dB plus the margin less the gain. An snr of 3980 with neither leaves 30 dB,
    // log2(1001) is 9.97, and the point carries 9 bits.
    int gap = margin + 980 - gain;
    int snr = psd - loss - noise;
    double b = std::log2(1 + std::pow(10.0, snr / 1000.0) / std::pow(10.0, gap / 1000.0));
    int bits = int(std::trunc(b));
    // A subchannel carries at least 2 bits or none.
    if (bits < 2) return 0;
    return std::min(bits, max_bits);
}

void estimate(const EstimateInput& in, EstimateResult* out) {
    int count = std::clamp(in.count, 0, XDSL_GRID_MAX);
    out->count = count;
    int max_bits = in.max_bits;
    for (;;) {
        // The sums start over in each pass, and each entry is reset before it is filled, so
        // nothing is carried over from a pass with a higher bit cap.
        long sum = 0;
        double power = 0;
        for (int i = 0; i < count; ++i) {
            out->snr[i] = XDSL_NONE;
            out->bits[i] = 0;
            int n = in.first + i * in.step;
            // On a wide grid point n stands for subchannel 2n; the tone range, the template and
            // DPBO all take that number.
            int tn = in.wide ? 2 * n : n;
            int psd = tn < in.tone_min || tn > in.tone_max ? XDSL_NONE : template_psd(tn, in.table, in.upbo, in.dpbo);
            int loss = in.loss ? in.loss[i] : XDSL_NONE;
            int noise = in.noise ? in.noise[i] : XDSL_NONE;
            if (psd == XDSL_NONE || loss == XDSL_NONE || noise == XDSL_NONE) continue;
            out->snr[i] = int16_t(clamp16(long(psd) - loss - noise));
            int bits = point_bits(psd, loss, noise, in.margin, in.gain, max_bits);
            if (bits && in.dpbo && in.dpbo->active && tn < DPBO_LIMIT &&
                psd / 100.0 + SUBCHANNEL_DB - loss / 100.0 < in.dpbo->M)
                bits = 0;
            if (!bits) continue;
            out->bits[i] = uint8_t(bits);
            sum += bits;
            power += std::pow(10.0, psd / 1000.0);
        }
        // Without a loaded subchannel the logarithm of 0 is avoided and a very low level stands
        // in.
        out->power = power > 0 ? 10 * std::log10(power) : -1e9;
        out->max_bits = max_bits;
        if (in.vdsl && power > 0 && out->power > in.max_power / 100.0 && max_bits >= 3) {
            --max_bits;
            continue;
        }
        // Each grid point stands for step subchannels, with 4 units of rate per bit. A sum of 505
        // at step 1 gives 2020, rounded down to 2016 for ADSL or 1984 for VDSL.
        long rate = sum * 4 * in.step;
        if (in.wide) rate *= 2;
        if (in.adsl) rate -= rate % 32;
        if (in.vdsl) rate -= rate % 64;
        out->rate = int32_t(std::min<long>(rate, INT32_MAX));
        return;
    }
}

// Returns the change to the given margin, not the margin itself. It climbs in steps of 0.1 dB
// while the rate is met, or else goes down to the first value that meets it, 40 dB at most either
// way.
int margin_search(const EstimateInput& in, int32_t min_rate) {
    constexpr int STEP = 10, HIGHEST = 4000, LOWEST = -4000;
    static EstimateResult r;  // large; one search at a time
    EstimateInput probe = in;
    auto meets = [&](int extra) {
        probe.margin = in.margin + extra;
        estimate(probe, &r);
        // A rate of 0 does not count as met, even when the minimum is 0.
        return r.rate >= min_rate && r.rate > 0;
    };
    if (meets(0)) {
        int extra = 0;
        while (extra + STEP <= HIGHEST && meets(extra + STEP)) extra += STEP;
        return extra;
    }
    for (int extra = -STEP; extra >= LOWEST; extra -= STEP)
        if (meets(extra)) return extra;
    return XDSL_NONE;
}

// ---- quick count and reach ---------------------------------------------------

int quick_level_bits(double level) {
    // The levels fall from row to row, so the first one reached gives the highest bit count: -50
    // misses -48.09, reaches -51.12 and gets 9 bits.
    static const struct {
        double level;
        int bits;
    } TABLE[] = {{-33.05, 15}, {-36.06, 14}, {-39.07, 13}, {-42.09, 12}, {-45.09, 11},
                 {-48.09, 10}, {-51.12, 9},  {-54.15, 8},  {-57.17, 7},  {-60.21, 6},
                 {-63.35, 5},  {-66.56, 4},  {-70.01, 3},  {-74.09, 2}};
    for (const auto& row : TABLE)
        if (level >= row.level) return row.bits;
    return 0;
}

// The loss at subchannel 232, close to 1 MHz, by the same formula as in quick_rate.
double reach_loss(CableModel m, int L) { return (m.a1 * std::sqrt(232.0) + m.a0 + 232 * m.a2) * 21.2 * L * 0.001; }

int32_t quick_rate(PsdTable t, const DpboState* dpbo, CableModel m, int L, int max_bits) {
    int first = template_first(t), high = template_highest(t);
    if (first < 0) return 0;
    long sum = 0;
    // Only every second subchannel is calculated, so each bit counts 8 in the rate below instead
    // of 4.
    for (int n = first; n <= high; n += 2) {
        int psd = template_psd(n, t, nullptr, dpbo);
        if (psd == XDSL_NONE) continue;
        double loss = (m.a1 * std::sqrt(double(n)) + m.a0 + m.a2 * n) * 21.2 * L * 0.001;
        double level = psd * 0.01 + SUBCHANNEL_DB - loss;
        sum += std::min(quick_level_bits(level), max_bits);
    }
    int g = high < 512 ? 32 : 64;
    // Rounds to the nearest multiple of g: a sum of 250 gives 2000, or 62.5 steps of 32, and
    // becomes 2016.
    return int32_t(std::trunc(8.0 * sum / g + 0.5)) * g;
}

// Goes out in steps of 1024 until the rate is too low, then closes in on the boundary with steps
// halved from 512 to 1. This relies on the rate not rising with length. If length 0 already fails,
// L stays 0.
ReachResult reach_search(PsdTable t, const DpboState* dpbo, CableModel m, int max_bits, int32_t min_rate) {
    ReachResult r;
    int L = 0;
    while (L < REACH_MAX_L && quick_rate(t, dpbo, m, L, max_bits) >= min_rate) L += 1024;
    if (L >= REACH_MAX_L) {
        L = REACH_MAX_L;  // the minimum is met at any length the search considers
    } else if (L > 0) {
        for (int d = 512; d >= 1; d /= 2) L += quick_rate(t, dpbo, m, L, max_bits) < min_rate ? -d : d;
    }
    r.L = L;
    r.loss = reach_loss(m, L);
    return r;
}

// The smallest power of two for which 256 steps reach highest: 256 gives 1, 511 gives 2 and 4095
// gives 16.
int grid_step(int highest) {
    int step = 1;
    while (256 * step < highest) step *= 2;
    return step;
}

}  // namespace vx
