/*
 * Connects the parameter table to the line estimation for the system held in EVALUATIONTXT.
 * Lookups turn that value into a profile, a class or a rate, and xdsl_apply_record copies a
 * profile into the parameters. xdsl_estimate_end and xdsl_reach then read templates, margins and
 * limits back from the parameters, so a value changed after the copy is the one that counts. Where
 * an evaluation has no profile, they fall back to defaults instead of stopping. Access states are
 * shared state too: they decide whether a stored option takes part at all.
 */
#include "xdsl/xdsl_system.h"

#include <algorithm>

#include "params/params.h"

namespace vx {

namespace {

struct LabelEvaluation {
    TextId label, evaluation;
};

constexpr LabelEvaluation EVALUATION_OF_LABEL[] = {
    {HDSL2B1QTXT, HG99112B1QTXT},
    {HDSLCAPTXT, HG9911CAPTXT},
    {SHDSL16TCPAMTXT, HG9912TXT},
    {SHDSL16TCPAM4WTXT, HG99124WTXT},
    {SHDSL32UCPAMTXT, HTS10152432TXT},
    {SHDSL32UCPAM4WTXT, HTS101524324WTXT},
    {BASICRATETXT, IETR080TXT},
    {PRIMARYRATETXT, IG962TXT},
    {FDDADSL2POVERISDNBTXT, AG9925BFTXT},
    {FDDADSL2POVERPOTSATXT, AG9925AFTXT},
    {FDDADSL2POVERPOTSMTXT, AG9925MFTXT},
    {FDDADSL2PALLDIGITALITXT, AG9925IFTXT},
    {FDDADSL2PALLDIGITALJTXT, AG9925JFTXT},
    {ECADSL2POVERISDNBTXT, AG9925BETXT},
    {ECADSL2POVERPOTSATXT, AG9925AETXT},
    {ECADSL2POVERPOTSMTXT, AG9925METXT},
    {ECADSL2PALLDIGITALITXT, AG9925IETXT},
    {ECADSL2PALLDIGITALJTXT, AG9925JETXT},
    {FDDADSL2OVERISDNBTXT, AG9923BFTXT},
    {FDDADSL2OVERPOTSATXT, AG9923AFTXT},
    {FDDADSL2OVERPOTSMTXT, AG9923MFTXT},
    {FDDADSL2ALLDIGITALITXT, AG9923IFTXT},
    {FDDADSL2ALLDIGITALJTXT, AG9923JFTXT},
    {ECADSL2OVERISDNBTXT, AG9923BETXT},
    {ECADSL2OVERPOTSATXT, AG9923AETXT},
    {ECADSL2OVERPOTSMTXT, AG9923METXT},
    {ECADSL2ALLDIGITALITXT, AG9923IETXT},
    {ECADSL2ALLDIGITALJTXT, AG9923JETXT},
    {FDDADSLOVERISDNBTXT, AG9921BFTXT},
    {FDDADSLOVERPOTSATXT, AG9921AFTXT},
    {FDDADSLGLITEATXT, AG9924AFTXT},
    {FDDADSLGLITEITXT, AG9924IFTXT},
    {FDDWIDEBANDUPLTXT, AG9923LFWTXT},
    {FDDNARROWBANDLTXT, AG9923LFNTXT},
    {ECADSLOVERISDNBTXT, AG9921BETXT},
    {ECADSLOVERPOTSATXT, AG9921AETXT},
    {ECADSLGLITEATXT, AG9924AETXT},
    {ECADSLGLITEITXT, AG9924IETXT},
    {ECWIDEBANDUPLTXT, AG9923LEWTXT},
    {ECNARROWBANDLTXT, AG9923LENTXT},
    // The operator ADSL2+ list's single system; the operator VDSL2 label is its own evaluation.
    {FDDADSL2POVERISDNBMTTXT, AG9925BFMTTXT},
};

// An evaluation without a profile gets XDSL_NO_CLASS, so it belongs to a class below only if the
// predicate names it.
int class_of(TextId evaluation) {
    const XdslProfile* p = xdsl_profile(evaluation);
    return p ? int(p->cls) : int(XDSL_NO_CLASS);
}

// Undoes the cast made in set_fixed: -5 is stored as 0xFFFFFFFB and reads back as -5.
int32_t signed_value(uint32_t id) { return int32_t(param_value(id)); }

// A table parameter's words as a template.
PsdTable table_of(uint32_t id, int rows) {
    ParamRecord* r = param_record(id);
    // The parameter must have room for 16 words per row plus 16 more; 3 rows need a max of at
    // least 64. Otherwise the result is a null table with 0 rows. The returned table points into
    // the parameter's own data, so later writes to the parameter show through it.
    if (!r || !r->data || int(r->max) < 16 * (1 + rows)) return {nullptr, 0};
    return {static_cast<const int16_t*>(r->data), rows};
}

// Upstream edge of annexes J and M: ADLU option NUM32TXT .. NUM64TXT.
int adlu_edge() {
    static const struct {
        TextId option;
        int tones;
    } EDGES[] = {{NUM32TXT, 32}, {NUM36TXT, 36}, {NUM40TXT, 40}, {NUM44TXT, 44}, {NUM48TXT, 48},
                 {NUM52TXT, 52}, {NUM56TXT, 56}, {NUM60TXT, 60}, {NUM64TXT, 64}};
    TextId v = param_value(ADLULISTTXT);
    for (const auto& e : EDGES)
        if (e.option == v) return e.tones;
    // A choice outside the list counts as the widest edge.
    return 64;
}

}  // namespace

// The result points into XDSL_PROFILES itself, so nobody frees it. Null is an ordinary answer, and
// callers must test for it.
const XdslProfile* xdsl_profile(TextId evaluation) {
    for (int i = 0; i < XDSL_PROFILE_COUNT; ++i)
        if (XDSL_PROFILES[i].evaluation == evaluation) return &XDSL_PROFILES[i];
    return nullptr;
}

// 0 stands for an option that is not in the table; xdsl_sync_min_rates relies on this to skip the
// write.
int32_t xdsl_rate_kbps(TextId option) {
    for (int i = 0; i < XDSL_RATE_COUNT; ++i)
        if (XDSL_RATES[i].option == option) return XDSL_RATES[i].kbps;
    return 0;
}

TextId evaluation_of_label(TextId label) {
    for (const LabelEvaluation& m : EVALUATION_OF_LABEL)
        if (m.label == label) return m.evaluation;
    return label;
}

bool xdsl_vdsl(TextId e) {
    return e == USERDEFVDSLTXT || e == DT998M2XB17VTXT || class_of(e) == XDSL_VDSL;
}
bool xdsl_adsl(TextId e) { return e == USERDEFADSLTXT || e == AG9925BFMTTXT || class_of(e) == XDSL_ADSL; }
bool xdsl_hdsl(TextId e) {
    return e == USERDEFHDSLTXT || class_of(e) == XDSL_HDSL || class_of(e) == XDSL_SHDSL;
}
// USERDEFHDSLTXT satisfies both this test and xdsl_hdsl, so a caller that treats the two
// differently has to ask this one first.
bool xdsl_shdsl(TextId e) { return e == USERDEFHDSLTXT || class_of(e) == XDSL_SHDSL; }
bool xdsl_vf(TextId e) { return e == USERDEFVFSYSTXT || e == M1020TXT || e == M1025TXT || e == M1040TXT; }
bool xdsl_sysindep(TextId e) { return e == FIXSYSINDEPTXT || e == USERDEFSYSINDEPTXT; }
bool xdsl_userdef(TextId e) {
    return e == USERDEFSYSINDEPTXT || e == USERDEFVDSLTXT || e == USERDEFADSLTXT || e == USERDEFHDSLTXT ||
           e == USERDEFVFSYSTXT;
}
bool xdsl_vectoring(TextId e) { return e == V2998M2XB17VTXT || e == V2998M2XM17VTXT || e == DT998M2XB17VTXT; }

void xdsl_sync_min_rates() {
    int32_t up = xdsl_rate_kbps(param_value(MINRATEUPLISTTXT));
    int32_t down = xdsl_rate_kbps(param_value(MINRATEDOWNLISTTXT));
    // A list choice without a known rate gives 0 and leaves the numeric parameter as it was.
    if (up) param_set_value(MINRATEUPTXT, uint32_t(up));
    if (down) param_set_value(MINRATEDOWNTXT, uint32_t(down));
    // The line systems run at the rate chosen from their list.
    const XdslProfile* p = xdsl_profile(param_value(EVALUATIONTXT));
    if (p && (p->cls == XDSL_HDSL || p->cls == XDSL_SHDSL || p->cls == XDSL_ISDN)) {
        int32_t line = xdsl_rate_kbps(param_value(BITRATELISTTXT));
        if (line) param_set_value(LINERATETXT, uint32_t(line));
    }
}

namespace {

void copy_table(uint32_t id, const int16_t* words, int count) {
    ParamRecord* r = param_record(id);
    if (!r || !r->data || !words) return;
    // The copy stops at the parameter's capacity: 128 words offered to a table with a max of 100
    // store only the first 100. The source must hold at least n words.
    int n = std::min<int>(count, int(r->max));
    uint16_t* d = static_cast<uint16_t*>(r->data);
    for (int i = 0; i < n; ++i) d[i] = uint16_t(words[i]);
    // min records how many words were just written; words beyond n keep their earlier contents.
    r->min = uint32_t(n);
}

void set_choice_options(uint32_t id, const uint32_t* list) {
    ParamRecord* r = param_record(id);
    if (!r || !list) return;
    // The record keeps the pointer and not a copy, so the list must outlive its use here.
    // Validation follows the swap, when the record already carries the new list.
    r->list = list;
    param_validate_id(id);
}

void set_fixed(uint32_t id, int32_t v) {
    param_set_value(id, uint32_t(v));
    param_validate_id(id);
}

}  // namespace

void xdsl_apply_record(const XdslProfile* p, bool dsl, bool viewing) {
    // A null record changes nothing, not even the access states, which stay as the previous system
    // left them.
    if (!p) return;
    if (!viewing) {
        set_choice_options(MINRATEUPLISTTXT, p->up_rates);
        set_choice_options(MINRATEDOWNLISTTXT, p->down_rates);
        if (p->cls == XDSL_HDSL || p->cls == XDSL_SHDSL || p->cls == XDSL_ISDN)
            set_choice_options(BITRATELISTTXT, p->down_rates);
        set_fixed(MAXTXPOWERUPTXT, p->power_up);
        set_fixed(MAXTXPOWERDOWNTXT, p->power_down);
        set_fixed(MAXBITLOADUPTXT, p->bits_up);
        set_fixed(MAXBITLOADDOWNTXT, p->bits_down);
        set_fixed(CODINGGAINUPTXT, p->gain_up);
        set_fixed(CODINGGAINDOWNTXT, p->gain_down);
        set_fixed(NOISEMARGINUPTXT, p->margin_up);
        set_fixed(NOISEMARGINDOWNTXT, p->margin_down);
        param_set_value(SUBCHANNELSPACINGTXT, p->spacing);
        param_validate_id(SUBCHANNELSPACINGTXT);
        param_set_value(VFIMPEDTXT, p->impedance);
        param_validate_id(VFIMPEDTXT);
        copy_table(FREQRESPLIMTXT, p->limits, 128);
        copy_table(UPSTREAMTXPSDTEMPLATETXT, p->up, UP_TEMPLATE_WORDS);
        copy_table(DOWNSTREAMTXPSDTEMPLATETXT, p->down, DOWN_TEMPLATE_WORDS);
    }
    // Downstream back-off needs both a profile that has it and a caller that passes dsl.
    param_set_access(DPBOTXT, p->dpbo && dsl ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    param_set_access(UPBOTXT, p->upbo ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    param_set_access(ADLULISTTXT, p->adlu ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    // Has to come last: it reads the access states set just above. A DPBOTXT still at 1 but now
    // hidden counts as off, which hides ESELTXT and MUSTXT as well.
    xdsl_option_access();
}

bool xdsl_option_on(uint32_t id) { return param_access_of(id) == ACCESS_EDITABLE && param_value(id) != 0; }

void xdsl_option_access() {
    bool dpbo = xdsl_option_on(DPBOTXT);
    param_set_access(ESELTXT, dpbo ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    param_set_access(MUSTXT, dpbo ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    bool upbo = xdsl_option_on(UPBOTXT);
    param_set_access(KLOMODETXT, upbo ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    // KLOTXT appears only when UPBO is on and the mode is manual; in other modes xdsl_estimate_end
    // takes the value from the measured loss.
    param_set_access(KLOTXT, upbo && param_value(KLOMODETXT) == MANTXT ? ACCESS_EDITABLE : ACCESS_HIDDEN);
}

void xdsl_apply_extras() {
    TextId e = param_value(EVALUATIONTXT);
    const XdslProfile* p = xdsl_profile(e);
    if (!p) return;
    param_set_value(RESULTFLAGTXT, p->result_flag);
    // A max_khz of 0 means the profile sets no range, and both frequency parameters stay
    // untouched.
    if (p->max_khz > 0) {
        param_set_value(MINFREQTXT, uint32_t(p->min_khz));
        // The upper end is capped at 30000 kHz, so a profile value of 35000 would be stored as
        // 30000.
        param_set_value(MAXFREQTXT, uint32_t(std::min<int32_t>(p->max_khz, 30000)));
    }
}

int xdsl_highest_subchannel() {
    return std::max(template_highest(table_of(UPSTREAMTXPSDTEMPLATETXT, UP_TEMPLATE_ROWS)),
                    template_highest(table_of(DOWNSTREAMTXPSDTEMPLATETXT, DOWN_TEMPLATE_ROWS)));
}

XdslGrid xdsl_grid() {
    XdslGrid g{0, 1, 257, param_value(SUBCHANNELSPACINGTXT) == KHZ8625TXT};
    const XdslProfile* p = xdsl_profile(param_value(EVALUATIONTXT));
    if (p) {
        g.step = p->grid_step;
    } else {
        int high = xdsl_highest_subchannel();
        // The highest subchannel is counted in 4.3125 kHz steps, so wide spacing halves it,
        // rounding up: 4095 becomes 2048.
        g.step = grid_step(g.wide ? (high + 1) / 2 : high);
    }
    return g;
}

void xdsl_estimate_end(bool remote, const int16_t* loss, const int16_t* noise, int count, XdslEndResult* out) {
    TextId e = param_value(EVALUATIONTXT);
    const XdslProfile* p = xdsl_profile(e);
    XdslGrid g = xdsl_grid();
    // Must run before min_rate is read below, or a new choice in the rate lists would not reach
    // the margin search.
    xdsl_sync_min_rates();

    EstimateInput in;
    in.table = remote ? table_of(DOWNSTREAMTXPSDTEMPLATETXT, DOWN_TEMPLATE_ROWS)
                      : table_of(UPSTREAMTXPSDTEMPLATETXT, UP_TEMPLATE_ROWS);
    in.margin = signed_value(remote ? NOISEMARGINDOWNTXT : NOISEMARGINUPTXT);
    in.gain = signed_value(remote ? CODINGGAINDOWNTXT : CODINGGAINUPTXT);
    in.max_bits = signed_value(remote ? MAXBITLOADDOWNTXT : MAXBITLOADUPTXT);
    in.max_power = signed_value(remote ? MAXTXPOWERDOWNTXT : MAXTXPOWERUPTXT);
    in.vdsl = xdsl_vdsl(e);
    in.adsl = xdsl_adsl(e);
    in.wide = g.wide;
    in.first = g.first;
    in.step = g.step;
    // The caller's count, not g.count, says how many loss and noise values there are, up to
    // XDSL_GRID_MAX.
    in.count = std::min(count, XDSL_GRID_MAX);
    in.loss = loss;
    in.noise = noise;
    // The edge splits the tones between the directions without overlap: with 48, upstream ends at
    // tone 47 and downstream starts at 48.
    if (p && p->adlu && param_access_of(ADLULISTTXT) == ACCESS_EDITABLE) {
        int edge = adlu_edge();
        if (remote)
            in.tone_min = edge;
        else
            in.tone_max = edge - 1;
    }
    bool flag1 = param_value(RESULTFLAGTXT) == 1;

    // Declared outside the if because in keeps a pointer to it, which must stay valid through
    // estimate and margin_search; the same goes for dpbo below.
    UpboState upbo;
    if (!remote && xdsl_option_on(UPBOTXT)) {
        double kl0;
        if (param_value(KLOMODETXT) == MANTXT) {
            // KLOTXT counts in tenths: 253 gives 25.3.
            kl0 = signed_value(KLOTXT) * 0.1;
        } else {
            double spacing = g.wide ? 8625.0 : 4312.5;
            // Finds the last grid point at or below 1 MHz. With first 0, step 1 and 4312.5 Hz
            // spacing, 1000000 / 4312.5 = 231.9, so index 231. A missing loss row, an index
            // outside it or an XDSL_NONE entry gives kl0 = 0; a loss of 2530 gives 25.3.
            int index = int((1000000 - g.first * spacing) / (g.step * spacing));
            int v = loss && index >= 0 && index < in.count ? loss[index] : XDSL_NONE;
            kl0 = v == XDSL_NONE ? 0 : v * 0.01;
        }
        static const int FIRST_998[2] = {870, 1972}, LAST_998[2] = {1205, 2782};
        // Without a profile the two upstream bands default to 870 to 1205 and 1972 to 2782.
        const int first[2] = {p ? p->upbo_first[0] : FIRST_998[0], p ? p->upbo_first[1] : FIRST_998[1]};
        const int last[2] = {p ? p->upbo_last[0] : LAST_998[0], p ? p->upbo_last[1] : LAST_998[1]};
        upbo = upbo_prepare(flag1 ? 2 : 1, kl0, first, last);
        in.upbo = &upbo;
    }
    DpboState dpbo;
    if (remote && xdsl_option_on(DPBOTXT)) {
        // Depends on in.table being set already, since the template's first subchannel is one of
        // the inputs.
        dpbo = dpbo_prepare(flag1 ? 1 : 0, signed_value(ESELTXT), signed_value(MUSTXT), template_first(in.table));
        in.dpbo = &dpbo;
    }

    estimate(in, &out->est);
    out->min_rate = signed_value(remote ? MINRATEDOWNTXT : MINRATEUPTXT);
    out->margin = margin_search(in, out->min_rate);
}

ReachResult xdsl_reach() {
    xdsl_sync_min_rates();
    bool flag1 = param_value(RESULTFLAGTXT) == 1;
    // The cable model takes k0 to k2 from this row even when DPBO is off, so RESULTFLAGTXT affects
    // the reach either way.
    const DpboConstants& k = DPBO_CONSTANTS[flag1 ? 1 : 0];
    PsdTable down = table_of(DOWNSTREAMTXPSDTEMPLATETXT, DOWN_TEMPLATE_ROWS);
    DpboState dpbo;
    const DpboState* d = nullptr;
    if (xdsl_option_on(DPBOTXT)) {
        dpbo = dpbo_prepare(flag1 ? 1 : 0, signed_value(ESELTXT), signed_value(MUSTXT), template_first(down));
        d = &dpbo;
    }
    // The list screens draw the summary at every cursor move: the search
    // runs again only when one of its inputs changed.
    struct Inputs {
        // Whatever reach_search depends on must have a field here, otherwise a change to it would
        // return the old result. flag1 stands for the cable constants, and the table also covers
        // template_first.
        int16_t table[DOWN_TEMPLATE_WORDS];
        bool has_table, flag1, dpbo;
        int32_t esel, mus, max_bits, min_rate;
        bool operator==(const Inputs&) const = default;
    };
    // Only the latest inputs are remembered, so switching back and forth between two systems
    // searches each time.
    static Inputs s_last;
    static bool s_valid = false;
    static ReachResult s_result;
    // Zeroing matters because the comparison covers the whole table array, even when no template
    // was copied into it.
    Inputs now{};
    now.has_table = down.words != nullptr;
    if (now.has_table) std::copy(down.words, down.words + DOWN_TEMPLATE_WORDS, now.table);
    now.flag1 = flag1;
    now.dpbo = d != nullptr;
    // With DPBO off these stay 0, so editing them does not start a needless search.
    now.esel = d ? signed_value(ESELTXT) : 0;
    now.mus = d ? signed_value(MUSTXT) : 0;
    now.max_bits = signed_value(MAXBITLOADDOWNTXT);
    now.min_rate = signed_value(MINRATEDOWNTXT);
    if (!s_valid || !(now == s_last)) {
        s_result = reach_search(down, d, CableModel{k.k0, k.k1, k.k2}, now.max_bits, now.min_rate);
        s_last = now;
        s_valid = true;
    }
    return s_result;
}

}  // namespace vx
