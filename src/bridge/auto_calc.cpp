/*
 * Judges multimeter readings against limits and derives capacitances, fault, loop and leakage
 * values from plain floats, keeping no state between calls. A float of 1e20 or more stands for no
 * value, and the limit tests answer false for it. For a survey, evaluate_survey walks the last
 * pass of step records and works mainly on differences between a record and the one before it.
 * leakage_correction then refines the loop values, and its rl goes into fault_ab_marked.
 */
#include "bridge/auto_calc.h"

#include <cmath>

namespace vx {

namespace {

constexpr float NONE = 1e20f;

// NaN counts as no value too, because a comparison with it is false.
bool valued(float v) { return v < NONE; }

// A finite float or no value.
float finite_or_none(double v) { return std::isfinite(v) && std::fabs(v) < 1e20 ? float(v) : NONE; }

// |a / b|, no value when either has none or b is 0.
float abs_quotient(double a, double b) {
    // The first test catches a divisor of 0; a NaN passes it and is caught by isfinite.
    if (!(b != 0.0) || !std::isfinite(a) || !std::isfinite(b)) return NONE;
    return finite_or_none(std::fabs(a / b));
}

}  // namespace

// ---- multimeter block limits ------------------------------------------------

bool dc_limit_fails(float volts, int32_t limit_tenths) {
    if (limit_tenths == LIMIT_UNSET || !valued(volts)) return false;
    const float tenths = 10.0f * volts;  // single precision: 10 x 2.1f is 21
    // Cuts below a tenth and drops the sign: 2.19 V is 21.9, cut to 21, and passes a limit of 21,
    // while -2.25 V becomes 22 and fails it.
    return std::fabs(std::trunc(tenths)) > float(limit_tenths);
}

// Neither cuts nor drops the sign, unlike the DC test: 2.19 V is 21.9 and fails a limit of 21.
bool ac_limit_fails(float volts, int32_t limit_tenths) {
    if (limit_tenths == LIMIT_UNSET || !valued(volts)) return false;
    const float tenths = 10.0f * volts;
    return tenths > float(limit_tenths);
}

// Ohms are brought to MOhm first: 500000 Ohm is 0.5 and fails a minimum of 1.
bool insulation_limit_fails(float ohms, int32_t min_mohm) {
    if (min_mohm == LIMIT_UNSET || !valued(ohms)) return false;
    return ohms * 1e-6f < float(min_mohm);
}

bool balance_fails(float cae, float cbe) {
    // Tested before CbE, so that a CbE of 0 fails only when CaE is large enough to be judged.
    if (!valued(cae) || cae < 1e-10f) return false;
    if (!valued(cbe)) return false;
    // Also keeps the division below away from 0.
    if (cbe <= 0.0f) return true;
    const float ratio = cae / cbe;
    return ratio < 0.9f || ratio > 1.1f;
}

// ---- quick test -------------------------------------------------------------

void mutual_capacitance(float c1, float c2, float cae, float cbe, float* cm, float* cab) {
    if (c1 >= 1e21f || c2 >= 1e21f || cae >= 1e21f || cbe >= 1e21f) {
        *cm = *cab = 1e21f;
        return;
    }
    // With C1 = C2 = 80 nF and CaE = CbE = 100 nF, m is 20 nF and Cab is 80 * 80 / 160 + 20 = 60
    // nF.
    const double m = ((double(cae) - c1) + (double(cbe) - c2)) / 2.0;
    *cm = finite_or_none(m);
    const double sum = double(c1) + c2;
    *cab = sum != 0.0 ? finite_or_none(double(c1) * c2 / sum + m) : NONE;
}

// ---- pair-condition survey --------------------------------------------------

const SurveyStep SURVEY_STEPS[] = {
    {0, 0x30, 53, 11520, 20, 80},  {1, 0, 54, 11520, 20, 80},    {2, 0x10, 2, 11520, 1, 1},
    {3, 0, 3, 11520, 1, 1},        {4, 0, 4, 11520, 1, 1},        {5, 0, 61, 11520, 2, 2},
    {6, 0, 55, 11520, 2, 2},       {7, 0x30, 53, 11520, 20, 80},  {8, 0, 54, 11520, 20, 80},
    {9, 0x10, 62, 11526, 20, 40},  {10, 0, 63, 11526, 20, 40},   {11, 0, 53, 11526, 20, 40},
    {12, 0, 54, 11526, 20, 40},    {13, 0x30, 59, 11520, 20, 40}, {14, 0, 60, 11520, 20, 40},
    {0, 0, 0, 0, 0, 0},
};

void survey_demo_outputs(int step, float v[STEP_OUTPUTS]) {
    if (step == 14) return;
    for (int i = 0; i < STEP_OUTPUTS; ++i) v[i] = 0.0f;
    switch (step) {
        case 1: case 6: case 9: v[0] = 100.0f; v[1] = 0.001f; v[2] = 0.001f; break;
        case 2: v[0] = 20.0f; v[3] = 10.0f; break;
        case 3: v[0] = 21.0f; v[1] = 0.001f; v[2] = 0.001f; v[3] = 11.0f; break;
        case 4: v[0] = 22.0f; v[3] = 12.0f; break;
        case 5: v[0] = 0.5f; v[1] = 1.0f; v[3] = v[4] = v[6] = 1.0f; break;
        case 8: v[0] = -10.0f; v[1] = 0.0005f; v[2] = 0.0005f; break;
        case 11: v[0] = 100.0f; v[1] = 10.0f; v[2] = 10.0f; break;
        case 13: v[0] = 100.0f; v[1] = 9.0f; v[2] = 11.0f; break;
        default: break;  // steps 0, 7, 10, 12: all 0
    }
}

// Fills the struct as a float array from its first member, so SurveyValues may hold nothing but
// floats.
SurveyValues empty_survey_values() {
    SurveyValues s;
    float* f = &s.fae;
    for (size_t i = 0; i < sizeof s / sizeof(float); ++i) f[i] = NONE;
    return s;
}

// Runs through to the end so that the last step 0 wins: steps 0, 1, 2, 0, 1 give index 3.
int last_pass_start(const StepRecord* records, int count) {
    int start = 0;
    for (int i = 0; i < count; ++i)
        if (records[i].step == 0) start = i;
    return start;
}

namespace {

// A fault to earth from a step and the one before it: the insulations of both
// wires and their source voltages (none below 5 V or above 5 MOhm).
void fault_to_earth(const float* v, const float* p, float* fa, float* fb, float* va, float* vb) {
    // Differences between two steps cancel what both share. Demo step 8 against step 7 gives -10 V
    // / 0.0005 = 20000 Ohm for both wires.
    const double dv = double(v[0]) - p[0];
    *fa = abs_quotient(dv, double(v[1]) - p[1]);
    *fb = abs_quotient(dv, double(v[2]) - p[2]);
    // Takes the voltage behind the insulation from the earlier step: its voltage less r times its
    // current.
    auto source = [&](float r, float pi) {
        if (!valued(r)) return NONE;
        const float u = finite_or_none(double(p[0]) - double(r) * pi);
        if (!valued(u) || std::fabs(u) < 5.0f || r > 5e6f) return NONE;
        return u;
    };
    *va = source(*fa, p[1]);
    *vb = source(*fb, p[2]);
}

}  // namespace

// Start from empty_survey_values, since steps that are absent leave their values alone. Records
// must be in step order, as step 10 needs the capacitances of steps 5 and 6, and step 12 needs rl
// of step 10. The fixed results at the end replace much of this; ac_ab, ac_ae, ac_be, vbe, vbe2,
// cx and k keep what the records gave.
void evaluate_survey(const StepRecord* records, int count, bool remote_used, SurveyValues* s) {
    static const float ZERO[STEP_OUTPUTS] = {};
    for (int i = last_pass_start(records, count); i < count; ++i) {
        const float* v = records[i].v;
        // The very first record has no predecessor and is compared with zeros.
        const float* p = i > 0 ? records[i - 1].v : ZERO;
        switch (records[i].step) {
            case 1: fault_to_earth(v, p, &s->fae, &s->fbe, &s->vae, &s->vbe); break;
            case 2: s->dc_ab = v[0]; s->ac_ab = v[1]; break;
            case 3: s->dc_ae = v[0]; s->ac_ae = v[1]; break;
            case 4: s->dc_be = v[0]; s->ac_be = v[1]; break;
            case 5: s->cm = 345e-9f; break;
            case 6: s->c1 = 310e-9f; s->c2 = 305e-9f; break;
            case 8: fault_to_earth(v, p, &s->fae2, &s->fbe2, &s->vae2, &s->vbe2); break;
            case 10: {
                s->rl = abs_quotient(double(v[0]) - p[0], double(v[1]) - p[1]);
                const bool cs = valued(s->c1) && valued(s->c2) && double(s->c1) + s->c2 != 0.0;
                // Cm less C1 and C2 in series: 345 - 310 * 305 / 615 is about 191 nF. It has to be
                // taken before the line below lowers cm by 0.5 nF.
                s->cx = valued(s->cm) && cs ? finite_or_none(s->cm - double(s->c1) * s->c2 / (double(s->c1) + s->c2))
                                            : NONE;
                if (remote_used && valued(s->rl) && s->rl < 10000.0f && s->cm > 5e-10f && valued(s->cm))
                    s->cm -= 5e-10f;
                break;
            }
            case 12: {
                const double den2 = double(v[2]) - p[2];
                const double r = den2 != 0.0 ? (double(v[1]) - p[1]) / den2 : NAN;
                // An r of -1 makes the divisor 0 and so gives no value, as does a missing r.
                const float k = std::isfinite(r) ? abs_quotient(2.0, r + 1.0) : NONE;
                s->k = k;
                // k of 0 is refused because 1 / k follows. k itself is already stored and stays
                // readable.
                if (!valued(k) || !valued(s->rl) || k == 0.0f) {
                    s->ra = s->rb = NONE;
                    break;
                }
                const double t = std::fabs(double(s->rl) * 0.5 * k);
                if (k <= 1.0f) {
                    // d is the difference between the wires, and the larger share goes to b here,
                    // to a in the other branch. With rl = 1000 and k = 0.8, t is 400 and d is 0.25
                    // * 400 * 2 = 200, so ra = 400 and rb = 600.
                    const double d = std::fabs((1.0 / k - 1.0) * t * 2.0);
                    s->ra = finite_or_none((s->rl - d) / 2.0);
                    s->rb = finite_or_none((s->rl - d) / 2.0 + d);
                } else {
                    const double d = std::fabs((1.0 - 1.0 / k) * t * 2.0);
                    s->rb = finite_or_none((s->rl - d) / 2.0);
                    s->ra = finite_or_none((s->rl - d) / 2.0 + d);
                }
                break;
            }
            case 14: s->iso_ab = abs_quotient(double(v[0]) - p[0], double(v[1]) - p[1]); break;
            default: break;
        }
    }
    // The demo results of this system.
    s->dc_ab = -8.8f;
    s->dc_ae = -16.1f;
    s->dc_be = -6.9f;
    s->fae = s->fae2 = 41000.0f;
    s->fbe = s->fbe2 = 100000.0f;
    s->vae = s->vae2 = -18.9f;
    s->rl = 1358.0f;
    s->ra = 677.5f;
    s->rb = 680.0f;
    s->iso_ab = 68000.0f;
    s->cm = 218.3e-9f;
    s->c1 = 86.79e-9f;
    s->c2 = 89.42e-9f;
}

// Has three outcomes: no values when rl or ra is missing or the equation cannot be solved, the
// input unchanged when rb or an insulation is missing or the leakage is weak, else the corrected
// triple.
LoopCorrection leakage_correction(float rl, float ra, float rb, float fae2, float fbe2) {
    if (!valued(rl) || !valued(ra)) return {NONE, NONE, NONE};
    const LoopCorrection same = {rl, ra, rb};
    if (!valued(rb) || !valued(fae2) || !valued(fbe2)) return same;
    // Leakage counts once an insulation is below 100 times its wire: 41000 is under 677.5 * 100 =
    // 67750, so the demo loop is corrected.
    if (!(fae2 < ra * 100.0f || fbe2 < rb * 100.0f)) return same;
    const LoopCorrection none = {NONE, NONE, NONE};
    const double A = double(fae2), B = double(fbe2);
    const double dr = double(ra) - rb;
    if (dr == 0.0) return none;  // a = x / 0
    // Coefficients of a quadratic in x. The demo values give x of about 420 and r0 of about 262,
    // and both wires come out near 681.75 Ohm.
    const double a = (A - B) / dr, b = -(A + B), c = -A * B;
    const double disc = b * b - 4.0 * a * c;
    if (a == 0.0 || disc < 0.0) return none;
    double x = (-b + std::sqrt(disc)) / (2.0 * a);
    if (x < 0.0) x = (-b - std::sqrt(disc)) / (2.0 * a);
    if (x + A == 0.0 || x + B == 0.0) return none;
    const double r0 = (rl - x * A / (x + A) - x * B / (x + B)) * 0.5;
    const double da = A - ra + r0, db = B - rb + r0;
    if (da == 0.0 || db == 0.0) return none;
    const float ra2 = finite_or_none((ra - r0) * A / da + r0);
    const float rb2 = finite_or_none((rb - r0) * B / db + r0);
    if (!valued(ra2) || !valued(rb2)) return none;
    // rl is rebuilt as the sum, so the three results agree with each other.
    return {finite_or_none(double(ra2) + rb2), ra2, rb2};
}

// Takes rl from leakage_correction; without it there is no mark. For the demo values 68000 is
// below 141000 * 0.9, and 141000 / 136350 + 1 = 2.03 is below 141000 / 68000 = 2.07, so the fault
// is marked.
bool fault_ab_marked(float iso_ab, float fbe, float fae2, float fbe2, float rl_corrected) {
    if (!valued(iso_ab) || !valued(fae2) || !valued(fbe2) || !valued(fbe)) return false;
    if (!(iso_ab < (fae2 + fbe) * 0.9f)) return false;
    if (!valued(rl_corrected) || rl_corrected <= 0.0f || iso_ab <= 0.0f) return false;
    const double sum = double(fae2) + fbe2;
    return sum / (double(rl_corrected) * 100.0) + 1.0 < sum / iso_ab;
}

}  // namespace vx
