// The chosen xDSL system: labels of the system lists and their evaluation
// values, the system classes, and the estimation fed from the parameter table.
#pragma once
#include <cstdint>

#include "text/texts.h"
#include "xdsl/estimate.h"
#include "xdsl/profiles.h"

namespace vx {

// The evaluation value of a system-list label (a label not in the map is its own value).
TextId evaluation_of_label(TextId label);

// Classes of evaluation values.
bool xdsl_vdsl(TextId evaluation);
bool xdsl_adsl(TextId evaluation);
bool xdsl_hdsl(TextId evaluation);   // HDSL or SHDSL
bool xdsl_shdsl(TextId evaluation);
bool xdsl_vf(TextId evaluation);
bool xdsl_sysindep(TextId evaluation);
bool xdsl_userdef(TextId evaluation);
bool xdsl_vectoring(TextId evaluation);

// A profile record copied into the parameters as the system step does (all
// but the access states kept while viewing): the start of a new user set.
void xdsl_apply_record(const XdslProfile* p, bool dsl, bool viewing);
// The access states of the options that follow DPBO and UPBO.
void xdsl_option_access();
// A back-off switch (DPBOTXT, UPBOTXT) that is on and offered by the system:
// one left on by another system does not count.
bool xdsl_option_on(uint32_t id);

// MINRATEUPTXT and MINRATEDOWNTXT from the choices of their rate lists, and the
// line systems' LINERATETXT from their chosen bit rate.
void xdsl_sync_min_rates();
// The parameters of the system step that the profile record does not carry
// through it: RESULTFLAGTXT and, for HDSL, SHDSL and ISDN, the frequency range.
void xdsl_apply_extras();

// The grid of the LOSS and NOISE rows of the current system.
struct XdslGrid {
    int first, step, count;
    bool wide;  // 8.625 kHz subchannels
};
XdslGrid xdsl_grid();
// The highest subchannel (4.3125 kHz) of the current templates' bands, -1 when none.
int xdsl_highest_subchannel();

// The estimation of one end from the parameter table: the remote end works
// on the downstream template and parameters, the central end on the upstream.
struct XdslEndResult {
    EstimateResult est;
    int32_t min_rate = 0;  // kbit/s
    int margin = XDSL_NONE;  // extra noise margin, 0.01 dB
};
void xdsl_estimate_end(bool remote, const int16_t* loss, const int16_t* noise, int count, XdslEndResult* out);

// The reach of the chosen system for its minimum downstream rate.
ReachResult xdsl_reach();

}  // namespace vx
