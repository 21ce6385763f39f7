// The xDSL subsystem's part in the VF rules: the system groups and profile
// records of the system step, the options that follow DPBO and UPBO, and the
// demo rows of the automatic test's sub-tests.
#include <algorithm>

#include "params/params.h"
#include "results/flows.h"
#include "vf/vf_demo.h"
#include "vf/vf_settings.h"
#include "xdsl/xdsl_module.h"
#include "xdsl/xdsl_sequence.h"
#include "xdsl/xdsl_system.h"

namespace vx {

namespace {

constexpr int MAX_PROFILES = 160;

// The records in the system step's form, made once from the generated ones.
SystemProfile s_records[MAX_PROFILES];
bool s_made = false;

// Class lists of the evaluation values, each ended by 0.
uint32_t s_vdsl[MAX_PROFILES + 1], s_adsl[MAX_PROFILES + 1], s_hdsl[MAX_PROFILES + 1], s_shdsl[MAX_PROFILES + 1];
SystemGroups s_groups{s_vdsl, s_adsl, s_hdsl, s_shdsl};

void make_records() {
    if (s_made) return;
    int nv = 0, na = 0, nh = 0, ns = 0;
    for (int i = 0; i < XDSL_PROFILE_COUNT && i < MAX_PROFILES; ++i) {
        const XdslProfile& p = XDSL_PROFILES[i];
        SystemProfile& r = s_records[i];
        r.rates_up = p.up_rates;
        r.rates_down = p.down_rates;
        r.tx_power_up = p.power_up, r.tx_power_down = p.power_down;
        r.bit_load_up = p.bits_up, r.bit_load_down = p.bits_down;
        r.coding_gain_up = p.gain_up, r.coding_gain_down = p.gain_down;
        r.noise_margin_up = p.margin_up, r.noise_margin_down = p.margin_down;
        r.subchannel_spacing = uint16_t(p.spacing);
        r.impedance = uint16_t(p.impedance);
        r.dpbo = p.dpbo, r.upbo = p.upbo, r.spare = 0, r.adlu_kind = p.adlu;
        std::copy(p.limits, p.limits + 128, r.freq_resp_limits);
        std::copy(p.up, p.up + 80, r.upstream_psd);
        std::copy(p.down, p.down + 64, r.downstream_psd);
        switch (p.cls) {
            case XDSL_VDSL: s_vdsl[nv++] = p.evaluation; break;
            case XDSL_ADSL: s_adsl[na++] = p.evaluation; break;
            case XDSL_HDSL: s_hdsl[nh++] = p.evaluation; break;
            case XDSL_SHDSL: s_shdsl[ns++] = p.evaluation; break;
            default: break;
        }
    }
    s_vdsl[nv] = s_adsl[na] = s_hdsl[nh] = s_shdsl[ns] = 0;
    s_made = true;
}

const SystemProfile* profile_source(uint32_t evaluation) {
    const XdslProfile* p = xdsl_profile(evaluation);
    if (!p) return nullptr;
    long i = p - XDSL_PROFILES;
    return i >= 0 && i < MAX_PROFILES ? &s_records[i] : nullptr;
}

// Runs before the system step: the parameters the record does not carry and
// the options that follow DPBO and UPBO (whose access the step gives again).
void group_access() {
    TextId e = param_value(EVALUATIONTXT);
    const XdslProfile* p = xdsl_profile(e);
    if (p && !xdsl_userdef(e)) {
        bool dsl = xdsl_adsl(e) || xdsl_vdsl(e);
        param_set_access(DPBOTXT, p->dpbo && dsl ? ACCESS_EDITABLE : ACCESS_HIDDEN);
        param_set_access(UPBOTXT, p->upbo ? ACCESS_EDITABLE : ACCESS_HIDDEN);
        param_set_access(ADLULISTTXT, p->adlu ? ACCESS_EDITABLE : ACCESS_HIDDEN);
        if (!viewing_result()) {
            xdsl_apply_extras();
            if (p->cls == XDSL_HDSL || p->cls == XDSL_SHDSL || p->cls == XDSL_ISDN) {
                ParamRecord* r = param_record(BITRATELISTTXT);
                if (r) {
                    r->list = p->down_rates;
                    param_validate(param_find(BITRATELISTTXT));  // a rate of another system is not kept
                }
            }
        }
    }
    xdsl_option_access();
}

void demo_fill(TextId subtest, int16_t* body, int first, int end) {
    vf_fill_result(body, end, param_value(MEASMODETXT), param_value(VFMODETXT), first, end, first, subtest);
}

}  // namespace

void xdsl_link_vf() {
    make_records();
    set_system_groups(&s_groups);
    set_system_profile_source(profile_source);
    set_system_group_access(group_access);
    set_subtest_fill(demo_fill);
}

}  // namespace vx
