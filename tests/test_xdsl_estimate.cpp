// The rate and margin estimation: hand-computed cases of the bit loading, the
// template reading, UPBO, DPBO, the quick count and the reach search.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "xdsl/estimate.h"

using namespace vx;

namespace {

constexpr int16_t NONE = XDSL_NONE;

// A downstream table with the given breakpoints and first-row values; unused
// places are -32768.
std::vector<int16_t> table(std::initializer_list<int16_t> f, std::initializer_list<int16_t> p,
                           std::initializer_list<int16_t> p2 = {}) {
    std::vector<int16_t> w(DOWN_TEMPLATE_WORDS, NONE);
    int i = 0;
    for (int16_t v : f) w[i++] = v;
    i = 16;
    for (int16_t v : p) w[i++] = v;
    i = 32;
    for (int16_t v : p2) w[i++] = v;
    return w;
}

TEST(XdslBits, LoadingOfOnePoint) {
    struct Case {
        int psd, loss, noise, margin, gain, max_bits, bits;
    } cases[] = {
        {-4000, 3000, -14000, 0, 0, 15, 15},    // 19 bits, capped
        {-4000, 3000, -14000, 0, 0, 20, 19},
        {-4000, 3000, -10000, 0, 0, 15, 6},
        {-4000, 3000, -10000, 600, 300, 15, 5},
        {-4000, 3000, -7980, 0, 0, 15, 0},      // SNR at the gap: one bit, dropped
        {NONE, 3000, -14000, 0, 0, 15, 0},
        {-4000, NONE, -14000, 0, 0, 15, 0},
        {-4000, 3000, NONE, 0, 0, 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(point_bits(c.psd, c.loss, c.noise, c.margin, c.gain, c.max_bits), c.bits)
            << c.psd << " " << c.loss << " " << c.noise << " margin " << c.margin << " gain " << c.gain;
}

TEST(XdslTemplate, ReadsBreakpointsRowsAndInterpolates) {
    auto w = table({32, 64}, {-3650, -4650});
    PsdTable t{w.data(), DOWN_TEMPLATE_ROWS};
    struct Case {
        int n, psd;
    } cases[] = {{31, NONE}, {32, -3650}, {33, -3681}, {48, -4150}, {64, -4650}, {65, NONE}, {4000, NONE}};
    for (const Case& c : cases) EXPECT_EQ(template_psd(c.n, t, nullptr, nullptr), c.psd) << "n " << c.n;

    // A row without a value at the breakpoint falls to the next row.
    auto w2 = table({32, 64}, {-3650, NONE}, {-3000, -5000});
    PsdTable t2{w2.data(), DOWN_TEMPLATE_ROWS};
    EXPECT_EQ(template_psd(64, t2, nullptr, nullptr), -5000);
    EXPECT_EQ(template_psd(48, t2, nullptr, nullptr), -4000);
    EXPECT_EQ(template_psd(32, t2, nullptr, nullptr), -3650);

    // No breakpoint in use: nothing anywhere, and a rate of 0.
    auto empty = table({}, {});
    PsdTable te{empty.data(), DOWN_TEMPLATE_ROWS};
    EXPECT_EQ(template_psd(40, te, nullptr, nullptr), NONE);
    std::vector<int16_t> loss(257, 1000), noise(257, -14000);
    EstimateInput in;
    in.table = te;
    in.count = 257;
    in.loss = loss.data();
    in.noise = noise.data();
    EstimateResult r;
    estimate(in, &r);
    EXPECT_EQ(r.rate, 0);
}

TEST(XdslTemplate, SixteenBreakpointsInUseEndTheTable) {
    std::vector<int16_t> w(DOWN_TEMPLATE_WORDS, NONE);
    for (int i = 0; i < 16; ++i) {
        w[i] = int16_t(10 * (i + 1));
        w[16 + i] = -4000;
    }
    PsdTable t{w.data(), DOWN_TEMPLATE_ROWS};
    EXPECT_EQ(template_psd(160, t, nullptr, nullptr), -4000);
    EXPECT_EQ(template_psd(161, t, nullptr, nullptr), NONE);
}

TEST(XdslUpbo, MasksByModeAndBand) {
    const int first[2] = {870, 1972}, last[2] = {1205, 2782};
    UpboState s = upbo_prepare(1, 20, first, last);
    EXPECT_EQ(upbo_limit(s, 1000, -6000), -6302);
    EXPECT_EQ(upbo_limit(s, 500, -6000), -6000);  // outside both bands
    EXPECT_EQ(upbo_limit(s, 1000, -7000), -7000); // the template is lower

    // Mode 2: kl0 is at least 1.8 and the offsets follow it.
    UpboState s2 = upbo_prepare(2, 1.0, first, last);
    EXPECT_DOUBLE_EQ(s2.kl0, 1.8);
    EXPECT_NEAR(s2.c[0], 10 * std::log10(23.7 / 1.8), 1e-9);
    UpboState s3 = upbo_prepare(2, 30, first, last);
    EXPECT_EQ(s3.c[0], 0);
    EXPECT_EQ(s3.c[1], 0);
    // With kl0 below b the band-2 mask would fall; the floor holds it at its start.
    EXPECT_DOUBLE_EQ(upbo_mask(s2, 1, 2500), upbo_mask(s2, 1, 1972));
}

TEST(XdslDpbo, CrossingPointAndMask) {
    DpboState s = dpbo_prepare(0, 40, -100, 33);
    EXPECT_EQ(s.X, 366);
    EXPECT_NEAR(s.M, -63.65, 1e-9);
    // Far below the crossing the ramp holds the mask at Lmin; at X it is the shaped level or Lr.
    EXPECT_NEAR(dpbo_mask(s, 100), -55.15, 1e-9);
    EXPECT_LE(dpbo_mask(s, 366), s.c1);
    // Without a crossing up to 869 the point stays at 869.
    DpboState none = dpbo_prepare(0, 0, -130, 33);
    EXPECT_EQ(none.X, 869);
}

TEST(XdslQuick, CountAndReach) {
    auto w = table({38, 255}, {-4000, -4000});
    PsdTable t{w.data(), DOWN_TEMPLATE_ROWS};
    CableModel m{DPBO_CONSTANTS[0].k0, DPBO_CONSTANTS[0].k1, DPBO_CONSTANTS[0].k2};
    EXPECT_EQ(quick_rate(t, nullptr, m, 0, 15), 13088);
    EXPECT_EQ(quick_rate(t, nullptr, m, 0, 8), 6976);
    ReachResult r = reach_search(t, nullptr, m, 15, 6144);
    EXPECT_EQ(r.L, 3221);
    EXPECT_NEAR(r.loss, 68.3, 0.05);
    // A minimum of 0 is met at every length: the search still ends.
    ReachResult open = reach_search(t, nullptr, m, 15, 0);
    EXPECT_EQ(open.L, REACH_MAX_L);
}

TEST(XdslEstimate, RatesAreCutAndDoubled) {
    auto w = table({0, 4000}, {-4000, -4000});
    PsdTable t{w.data(), DOWN_TEMPLATE_ROWS};
    std::vector<int16_t> loss(257, 3000), noise(257, -10000);  // 6 bits a point
    EstimateInput in;
    in.table = t;
    in.count = 11;
    in.loss = loss.data();
    in.noise = noise.data();
    in.step = 1;
    struct Case {
        bool adsl, vdsl, wide;
        int32_t rate;
    } cases[] = {
        {false, false, false, 264},  // 11 x 6 x 4
        {true, false, false, 256},
        {false, true, false, 256},
        {false, true, true, 512},    // 528 cut to 64
        {true, false, true, 512},
    };
    EstimateResult r;
    for (const Case& c : cases) {
        in.adsl = c.adsl, in.vdsl = c.vdsl, in.wide = c.wide;
        estimate(in, &r);
        EXPECT_EQ(r.rate, c.rate) << c.adsl << c.vdsl << c.wide;
    }
    // -32768 in the loss or noise carries nothing.
    loss[0] = NONE;
    noise[1] = NONE;
    in.adsl = in.vdsl = in.wide = false;
    estimate(in, &r);
    EXPECT_EQ(r.rate, 9 * 6 * 4);
    EXPECT_EQ(r.snr[0], NONE);
    EXPECT_EQ(r.snr[2], -4000 - 3000 + 10000);
}

TEST(XdslEstimate, VdslPowerLimitLowersTheBitLoad) {
    auto w = table({0, 4000}, {-2000, -2000});
    PsdTable t{w.data(), DOWN_TEMPLATE_ROWS};
    std::vector<int16_t> loss(257, 0), noise(257, -14000);
    EstimateInput in;
    in.table = t;
    in.count = 257;
    in.loss = loss.data();
    in.noise = noise.data();
    in.max_bits = 15;
    in.vdsl = true;
    in.max_power = -2000;  // below the literal power sum: every pass is over the limit
    EstimateResult r;
    estimate(in, &r);
    EXPECT_EQ(r.max_bits, 2);
    in.max_power = 2000;
    estimate(in, &r);
    EXPECT_EQ(r.max_bits, 15);
}

TEST(XdslEstimate, MarginIsTheLargestExtraMeetingTheMinimum) {
    auto w = table({0, 4000}, {-4000, -4000});
    PsdTable t{w.data(), DOWN_TEMPLATE_ROWS};
    std::vector<int16_t> loss(257, 3000), noise(257, -10000);  // SNR 30 dB
    EstimateInput in;
    in.table = t;
    in.count = 10;
    in.loss = loss.data();
    in.noise = noise.data();
    // 6 bits a point = 240 kbit/s; 3 bits hold while 2^3 - 1 <= 10^((3000 - gap) / 1000).
    int m = margin_search(in, 120);
    int gap = m + 980;
    EXPECT_GE(std::log2(1 + std::pow(10.0, (3000 - gap) / 1000.0)), 3.0);
    EXPECT_LT(std::log2(1 + std::pow(10.0, (3000 - gap - 10) / 1000.0)), 3.0);
    EXPECT_EQ(m % 10, 0);
    EXPECT_EQ(margin_search(in, 100000), NONE);
}

TEST(XdslGrid, StepCoversTheHighestBreakpoint) {
    struct Case {
        int highest, step;
    } cases[] = {{255, 1}, {256, 1}, {257, 2}, {511, 2}, {1971, 8}, {2782, 16}, {4095, 16}, {3478, 16}};
    for (const Case& c : cases) EXPECT_EQ(grid_step(c.highest), c.step) << c.highest;
}

}  // namespace
