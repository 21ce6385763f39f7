// The voice-frequency settings: the option sets the dependency update applies
// per measuring mode, its steps 1 to 17, the system predicates on
// EVALUATIONTXT, the frequency composition, the transmitter level cap and the
// level offsets of the impedances.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

// ---- the dependency update ------------------------------------------------------

// Registers steps 1..17 with the dependency update (called by vf_register).
void vf_register_dependency_steps();

// The viewing flag: set while a stored result is shown. Every impedance and
// input rule then applies the viewing set (all impedances, all inputs), so a
// stored value stays legal.
bool vf_viewing();

// ---- system predicates (1 or 0) -------------------------------------------------

int vdsl_system();
int adsl_system();
int hdsl_system();
int shdsl_system();
int vf_system();
int sysindep_system();
int limited_freq_range();
int userdef_system();
int vectoring_system();

// The operator-specific systems named by the rules.
constexpr TextId OP_VDSL2_LINE_LENGTH = TELMAROV2998M2XMTXT;  // the VDSL2 with a line-length list
constexpr TextId OP_VECTORING = DT998M2XB17VTXT;              // the 998-M2x-B-17 vectoring profile

// Members of the system groups (zero-terminated lists of EVALUATIONTXT
// options), supplied by the xDSL subsystem. Until they are, the predicates
// answer for the single ids they name.
struct SystemGroups {
    const uint32_t* vdsl;
    const uint32_t* adsl;
    const uint32_t* hdsl;
    const uint32_t* shdsl;
};
void set_system_groups(const SystemGroups* groups);  // nullptr: none

// ---- the system step --------------------------------------------------------------

// The constant record of an xDSL system that the system step copies into the
// parameters (automatic tests).
struct SystemProfile {
    const uint32_t* rates_up;    // option list of MINRATEUPLISTTXT
    const uint32_t* rates_down;  // option list of MINRATEDOWNLISTTXT
    int16_t tx_power_up, tx_power_down;  // hundredths of a dBm
    uint16_t bit_load_up, bit_load_down;
    uint16_t coding_gain_up, coding_gain_down;    // hundredths of a dB
    uint16_t noise_margin_up, noise_margin_down;  // hundredths of a dB
    uint16_t subchannel_spacing;  // option text id of SUBCHANNELSPACINGTXT
    uint16_t impedance;           // option text id of VFIMPEDTXT
    uint16_t dpbo, upbo, spare, adlu_kind;  // access flags; ADLU: 0 hidden, 1 or 2 a rate table
    int16_t freq_resp_limits[128];
    int16_t upstream_psd[80];
    int16_t downstream_psd[64];
};

// The record of an evaluation value, nullptr when it has none.
using SystemProfileSource = const SystemProfile* (*)(uint32_t evaluation);
void set_system_profile_source(SystemProfileSource source);

// The VF limits of a voice-frequency recommendation, as a patch list (triples
// text id, field, value ended by 0), nullptr when it has none.
using VfLimitsSource = const uint32_t* (*)(uint32_t evaluation);
void set_vf_limits_source(VfLimitsSource source);

// Shows or hides the system-dependent groups of the xDSL parameters by the
// system predicates; run at the start of the system step.
using SystemGroupAccess = void (*)();
void set_system_group_access(SystemGroupAccess fn);

// ---- rules the screens call --------------------------------------------------------

// FREQ MODE rules of TRANSMITTER & RECEIVER and SELECTIVE RECEIVER.
void frequency_composition();
// Transmitter level: unit from Tx SCALE, value within -60.0 .. the cap.
void level_cap();
// Receive-level rule: scale and Rx level limits shown (editable) or hidden.
void receive_level_rule(bool shown);

// Level offset of an impedance option, tenths of a dB: trunc(100 log10(600 / Z)).
int level_offset(uint32_t impedance);
// The offset a level display subtracts, hundredths: 10 x the offset of
// VFIMPEDTXT for dBm and dBm/Hz displays, 0 for any other unit.
int display_level_offset(uint32_t unit);
// The coaxial impedances 75 .. 600 Ohm COAX.
bool coaxial_impedance(uint32_t impedance);

// The resolution list of a range (spectrum and spectrogram), nullptr for the
// ranges that leave it unchanged.
const uint32_t* resolution_list(uint32_t range);
// The bandwidth list of a receive frequency in Hz.
const uint32_t* bandwidth_list(int32_t freq_hz);

void vf_settings_program_reset();

}  // namespace vx
