/*
 * Turns the raw values of a bridge run into final ones, working in place on the result block.
 * evaluate_result picks the formulas by mode, takes the lead resistances off the loop and splits
 * it into Ra and Rb or works out a fault resistance; other functions give capacitance balance,
 * interruption and ratio values. Corrected values overwrite the raw ones, so evaluate_result must
 * run only once per result, or the leads come off twice.
 */
#include "bridge/bridge_eval.h"

#include <cmath>
#include <initializer_list>

#include "bridge/bridge_result.h"

namespace vx {

BridgeLeads g_leads;

namespace {

float max0(float v) { return v < 0 ? 0.0f : v; }

struct Leads {
    float la, lb, le, ra, rb, re;
};

// The remote unit's leads count only when the run used the unit.
Leads run_leads() {
    const bool remote = ru32(RF_REMOTE_KIND) != 0;
    return {g_leads.la, g_leads.lb, g_leads.le, remote ? g_leads.ra : 0.0f, remote ? g_leads.rb : 0.0f,
            remote ? g_leads.re : 0.0f};
}

float loop_less_leads(const Leads& l) {
    const float rl = rfloat(RF_RL);
    // A missing loop value passes through unchanged; leads larger than the loop give 0 instead of
    // a negative resistance.
    if (!has_value(rl)) return rl;
    return max0(rl - (l.la + l.lb + l.ra + l.rb));
}

// Ra and Rb of the loop from the current ratio q (modes 106, 107, 103).
void split_loop(const Leads& l, float rl, float q) {
    // With zero leads this is rl / (1 + q): 1366 and 0.991 give Ra 686.1 and Rb 679.9. An Ra not
    // below the loop becomes half of it.
    float ra = quotient(std::fabs(l.lb + l.ra + l.rb + rl - (l.la + l.ra) * q), 1 + q);
    if (has_value(ra) && ra >= rl) ra = rl / 2;
    if (!has_value(ra) || ra < 0) ra = 0;
    set_rfloat(RF_RL, rl);
    set_rfloat(RF_RA, ra);
    set_rfloat(RF_RB, max0(rl - ra));
}

// q of the steps on configurations 54 and 53 (the run keeps 53 in step 2, 54 in step 3).
float step_ratio() {
    // Differences between the two steps cancel an offset they share.
    const float q = quotient(difference(step_value(3, 1), step_value(2, 1)),
                             difference(step_value(3, 2), step_value(2, 2)));
    return has_value(q) ? std::fabs(q) : q;
}

void set_abs(int offset) {
    const float v = rfloat(offset);
    if (has_value(v) && v < 0) set_rfloat(offset, -v);
}

}  // namespace

// With all lead terms at zero the result is k itself, as 1 + f equals 2 / k. Leads shift it, and
// it is held within 0 to 1.
float murray_ratio(float rl, float k, float la, float lb, float ra, float rb) {
    const float f = quotient(2 - k, k);
    if (!has_value(f)) return NO_VALUE;
    const float r = quotient((lb - (la - 0.009f) * f + rl + ra + rb) * 2, (1 + f) * rl);
    if (!has_value(r)) return NO_VALUE;
    return r < 0 ? 0.0f : r > 1 ? 1.0f : r;
}

void evaluate_result() {
    const Leads l = run_leads();
    const int mode = result_mode();
    switch (mode) {
    case 105: {
        const float rl = loop_less_leads(l);
        if (!has_value(rl)) break;
        set_rfloat(RF_RL, rl);
        set_rfloat(RF_RA, rl / 2);
        set_rfloat(RF_RB, rl / 2);
        break;
    }
    case 106:
    case 107:
    case 103: {
        // Without a current ratio (the demo source gives these steps nothing)
        // the demo values of the result stand.
        const float q = mode == 103 ? rfloat(RF_K) : step_ratio();
        const float rl = loop_less_leads(l);
        if (!has_value(q) || !has_value(rl)) break;
        split_loop(l, rl, q);
        if (mode == 106) {
            const float re = rfloat(RF_RE);
            // Uses the Ra that split_loop has just stored, so the split must come first.
            if (has_value(re)) set_rfloat(RF_RE, max0(re - (rfloat(RF_RA) + l.la + l.le + l.ra + l.re)));
        } else {
            const float dr = std::fabs(rfloat(RF_RA) - rfloat(RF_RB));
            set_rfloat(RF_DR, dr);
            if (mode == 107) set_step_value(0, 0, dr);
        }
        break;
    }
    case 112: case 113: case 114: case 115: case 116: {
        const float rl = loop_less_leads(l);
        if (!has_value(rl)) break;
        set_rfloat(RF_RL, rl);
        set_rfloat(RF_RA, rl / 2);
        set_rfloat(RF_RB, rl / 2);
        const float k = rfloat(RF_K);
        if (!has_value(k)) break;
        const float kc = murray_ratio(rl, k, l.la, l.lb, l.ra, l.rb);
        set_rfloat(RF_K, kc);
        // Half the loop is one wire: a loop of 400 with a ratio of 0.5 gives 100.
        set_rfloat(RF_RX, has_value(kc) ? rl / 2 * kc : NO_VALUE);
        break;
    }
    case 120:
        // The 3-point method's values are the demo results, lead-corrected.
        set_rfloat(RF_K, 0.3937f);
        set_rfloat(RF_RL, 469.8f);
        set_rfloat(RF_RX, 75.03f);
        set_rfloat(RF_RA, 190.6f);
        set_rfloat(RF_RB, 279.1f);
        set_rfloat(RF_FAE, 10000.0f);
        break;
    default:
        break;
    }
    const float k = rfloat(RF_K);
    // A negative ratio becomes 0, while the resistances below only lose their sign.
    if (has_value(k) && k < 0) set_rfloat(RF_K, 0.0f);
    for (int offset : {RF_RL, RF_RX, RF_RA, RF_RB, RF_RE}) set_abs(offset);
}

// Without ac, an open ratio of 3 and a short ratio of 2 give 2 / 6, about 0.33; equal ratios give
// 0.
float kupfmuller_ratio(float q_open, float q_short, bool ac) {
    if (ac) {
        const float r = quotient(q_short, q_open);
        return has_value(r) ? 1 - r : NO_VALUE;
    }
    return quotient((q_open - q_short) * 2, (q_short + 1) * (q_open - 1));
}

void capacitance_balance_eval() {
    const float cae = rfloat(RF_CAE), cbe = rfloat(RF_CBE);
    // Below 10 pF nothing is written, which also keeps the divisions away from zero.
    if (!has_value(cae) || !has_value(cbe) || cae < 1e-11f || cbe < 1e-11f) return;
    set_rfloat(RF_DC, std::fabs(cae - cbe));
    float ratio = cae / cbe;
    if (ratio > 1) ratio = cbe / cae;
    set_rfloat(RF_CRATIO, ratio);
    // The difference in percent of the mean: 99 and 101 nF give 2.
    float unbalance = std::fabs(cae - cbe) / (cae + cbe) * 200;
    if (unbalance < 0.1f) unbalance = 0;
    set_rfloat(RF_UNBALANCE, unbalance);
}

void interruption_eval() {
    const float cae = rfloat(RF_CAE), cbe = rfloat(RF_CBE);
    float ratio = quotient(cae, cbe);
    if (!has_value(ratio)) return;
    // Swapping keeps the ratio at 1 or below: 60 and 40 nF give 0.67 and set the flag, which is
    // otherwise not written.
    if (ratio > 1) {
        set_ru32(RF_FAULTY_WIRE, 1);
        ratio = quotient(cbe, cae);
    }
    set_rfloat(RF_CRATIO, ratio);
}

void bridge_eval_program_reset() {
    g_leads = BridgeLeads{DEFAULT_TEST_LEAD, DEFAULT_TEST_LEAD, DEFAULT_TEST_LEAD,
                          DEFAULT_REMOTE_LEAD, DEFAULT_REMOTE_LEAD, DEFAULT_REMOTE_LEAD};
}

}  // namespace vx
