/*
 * Keeps the VF measurement parameters consistent with each other: seventeen dependency steps read
 * the current mode, system, frequency, range and impedance and then rewrite the option lists,
 * access states, limits and values that depend on them. The second step branches on the
 * measurement mode and does most of the work, while the others handle ranges, circuits, the chosen
 * system and the automatic test. State lives in the parameter records, apart from four registered
 * sources that supply system groups, profiles, limits and group access. Order matters, within a
 * step and between steps, because a later write often overrides an earlier one or reads what it
 * left. The predicates and rules at the end serve the steps as well as outside callers.
 */
#include "vf/vf_settings.h"

#include <initializer_list>

#include "params/dependency.h"
#include "params/params.h"
#include "results/flows.h"

namespace vx {

namespace {

// ---- option lists -------------------------------------------------------------

const uint32_t IMPED_600[] = {Z600TXT, 0};
// The option lists end in a 0 entry. options() stores the pointer itself in the parameter record,
// so a list has to stay in memory as long as the record refers to it.
const uint32_t IMPED_WIDEBAND[] = {Z100TXT, Z135TXT, Z150TXT, 0};
const uint32_t IMPED_IMPULSE[] = {Z100TXT, Z135TXT, Z150TXT, Z600TXT, 0};
const uint32_t IMPED_GENERATOR[] = {Z100TXT, Z135TXT, Z150TXT, Z1000TXT, 0};
// Union of the four impedance lists above, so an impedance offered by one of those sets is still
// an option when its stored result is viewed.
const uint32_t IMPED_VIEWING[] = {Z100TXT, Z135TXT, Z150TXT, Z600TXT, Z1000TXT, 0};
const uint32_t IMPED_LIMITED[] = {Z600TXT, 0};

const uint32_t INPUT_RECEIVER_600[] = {TERMINATEDTXT, UNTERMINATEDTXT, 0};
const uint32_t INPUT_RECEIVER_WIDEBAND[] = {TERMINATEDTXT, UNTERMINATEDTXT, PROBETXT, 0};
const uint32_t INPUT_BALANCED[] = {BALANCEDTXT, COAXIALTXT, 0};
// Union of the three input lists above plus ATTEN40DBTXT, which none of them offers for a new
// measurement.
const uint32_t INPUT_ALL[] = {TERMINATEDTXT, UNTERMINATEDTXT, PROBETXT, BALANCEDTXT, COAXIALTXT, ATTEN40DBTXT, 0};

const uint32_t MODE_SINGLE[] = {FREQ1TXT, FREQ30TXT, 0};
const uint32_t MODE_SWEEP[] = {FREQ1TXT, SWEEPTXT, 0};
const uint32_t MODE_SPECTRUM[] = {NORMTXT, SAVGTXT, AVGTXT, PEAKTXT, 0};
const uint32_t MODE_NOISE[] = {IDLETXT, WITHTONETXT, 0};
const uint32_t FREQMODE_FREQUENCY[] = {FREQUENCYTXT, 0};
const uint32_t FILTERS_ALL[] = {PSOPHOMETRICTXT, FLAT31KHZTXT, FILTADSLTXT, FILTADSL2PTXT, FILTVDSL1TXT,
                                FILTVDSL28TXT, FILTVDSL212TXT, FILTVDSL217TXT, FILTVDSL230TXT, NONETXT, 0};

const uint32_t DURATION_SHOWN[] = {CONTTXT, SEC1TXT, SEC5TXT, SEC10TXT, SEC30TXT, MIN1TXT, MIN5TXT, MIN10TXT,
                                   MIN30TXT, HOUR1TXT, HOUR2TXT, HOUR4TXT, HOUR8TXT, HOUR12TXT, HOUR24TXT,
                                   HOUR48TXT, HOUR72TXT, 0};
const uint32_t DURATION_INTERRUPTION[] = {MIN4TXT, MIN8TXT, MIN12TXT, MIN24TXT, HOUR1TXT, HOUR2TXT,
                                          HOUR4TXT, HOUR8TXT, HOUR12TXT, HOUR24TXT, HOUR48TXT, HOUR72TXT, 0};
const uint32_t DURATION_EVENTS[] = {MIN5TXT, MIN15TXT, MIN30TXT, MIN60TXT, 0};

const uint32_t RANGES_SELOSS[] = {VFRANGE1500KTXT, VFRANGE3000KTXT, VFRANGE9000KTXT, VFRANGE12000KTXT,
                                  VFRANGE18000KTXT, VFRANGE30000KTXT, 0};
const uint32_t RANGES_SPECTRUM[] = {VFRANGE300TXT, VFRANGE4KTXT, VFRANGE20KTXT, VFRANGE300KTXT, VFRANGE600KTXT,
                                    VFRANGE1500KTXT, VFRANGE3000KTXT, VFRANGE9000KTXT, VFRANGE12000KTXT,
                                    VFRANGE18000KTXT, VFRANGE30000KTXT, 0};
const uint32_t RANGES_SPECTROGRAM[] = {VFRANGE4KTXT, VFRANGE20KTXT, VFRANGE300KTXT, VFRANGE600KTXT,
                                       VFRANGE1500KTXT, VFRANGE3000KTXT, VFRANGE9000KTXT, VFRANGE12000KTXT,
                                       VFRANGE18000KTXT, VFRANGE30000KTXT, 0};
const uint32_t RANGES_LINE[] = {VFRANGE4KTXT, VFRANGE9KTXT, VFRANGE20KTXT, VFRANGE300KTXT, VFRANGE600KTXT,
                                VFRANGE1500KTXT, VFRANGE3000KTXT, VFRANGE9000KTXT, VFRANGE12000KTXT,
                                VFRANGE18000KTXT, VFRANGE30000KTXT, 0};
// Of the RANGES_600 members only VFRANGE4KTXT is listed here, so in the modes with this list it is
// the one range choice that leads to the 600 Ohm set.
const uint32_t RANGES_TONE[] = {VFRANGE4KTXT, VFRANGE300KTXT, VFRANGE600KTXT, VFRANGE1500KTXT, VFRANGE3000KTXT,
                                VFRANGE9000KTXT, VFRANGE12000KTXT, VFRANGE18000KTXT, VFRANGE30000KTXT, 0};

const uint32_t SCALE_DBM[] = {DBMTXT, 0};
const uint32_t SCALE_SPECTRUM[] = {DBMTXT, DBMPHZTXT, 0};

const uint32_t BANDW_LOW[] = {HZ20TXT, HZ20AFCTXT, 0};
const uint32_t BANDW_ALL[] = {KHZ31TXT, KHZ195TXT, KHZ174TXT, HZ200TXT, HZ20TXT, HZ20AFCTXT, 0};
const uint32_t BANDW_HIGH[] = {KHZ31TXT, KHZ195TXT, KHZ174TXT, HZ200TXT, 0};
const uint32_t BANDW_TOP[] = {KHZ31TXT, KHZ195TXT, KHZ174TXT, 0};

// Resolution lists by range.
const uint32_t RES_300[] = {HZ1TXT, 0};
// The resolutions run from the coarsest to the finest. The spectrogram case of step2 takes entry 0
// of the list in force, so reordering a list changes the resolution it gets.
const uint32_t RES_4K[] = {HZ20TXT, HZ10TXT, 0};
const uint32_t RES_20K[] = {HZ100TXT, HZ50TXT, 0};
const uint32_t RES_300K[] = {KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_600K[] = {KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_1200K[] = {KHZ4TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_1500K[] = {KHZ5TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_2400K[] = {KHZ8TXT, KHZ4TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_3000K[] = {KHZ10TXT, KHZ5TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_6000K[] = {KHZ20TXT, KHZ10TXT, KHZ5TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_9000K[] = {KHZ30TXT, KHZ15TXT, KHZ10TXT, KHZ5TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_12000K[] = {KHZ40TXT, KHZ20TXT, KHZ10TXT, KHZ5TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_18000K[] = {KHZ60TXT, KHZ20TXT, KHZ10TXT, KHZ5TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};
const uint32_t RES_30000K[] = {KHZ100TXT, KHZ50TXT, KHZ20TXT, KHZ10TXT, KHZ5TXT, KHZ2TXT, KHZ1TXT, KHZ05TXT, 0};

struct RangeResolution {
    uint32_t range;
    const uint32_t* list;
};
// A range without a row, such as VFRANGE9KTXT, makes resolution_of_range leave the previous list
// in place. The spectrum and spectrogram ranges all have rows; a range added to them needs one
// here too.
const RangeResolution RESOLUTION_OF_RANGE[] = {
    {VFRANGE300TXT, RES_300},       {VFRANGE4KTXT, RES_4K},         {VFRANGE20KTXT, RES_20K},
    {VFRANGE300KTXT, RES_300K},     {VFRANGE600KTXT, RES_600K},     {VFRANGE1200KTXT, RES_1200K},
    {VFRANGE1500KTXT, RES_1500K},   {VFRANGE2400KTXT, RES_2400K},   {VFRANGE3000KTXT, RES_3000K},
    {VFRANGE6000KTXT, RES_6000K},   {VFRANGE9000KTXT, RES_9000K},   {VFRANGE12000KTXT, RES_12000K},
    {VFRANGE18000KTXT, RES_18000K}, {VFRANGE30000KTXT, RES_30000K},
};

// Level offsets, tenths of a dB.
struct ImpedanceOffset {
    uint32_t impedance;
    int offset;
};
// Each offset is 10 x log10(600 / Z), cut toward zero: 100 Ohm gives 7.78 dB, stored as 77, and
// 900 Ohm gives -1.76 dB, stored as -17. The balanced and coaxial variants repeat the value of
// their resistance.
const ImpedanceOffset LEVEL_OFFSET_OF_IMPEDANCE[] = {
    {Z100TXT, 77},     {Z120TXT, 69},     {Z125TXT, 68},      {Z135TXT, 64},      {Z150TXT, 60},
    {Z75TXT, 90},      {Z900TXT, -17},    {Z1200TXT, -30},    {Z125BALTXT, 68},   {Z135BALTXT, 64},
    {Z150BALTXT, 60},  {Z125COAXTXT, 68}, {Z135COAXTXT, 64},  {Z150COAXTXT, 60},  {Z75BALTXT, 90},
    {Z75COAXTXT, 90},
};

const uint32_t COAXIAL_IMPEDANCES[] = {Z75COAXTXT, Z125COAXTXT, Z135COAXTXT, Z150COAXTXT, Z600COAXTXT, 0};

// step6 walks this list up to the 0 and opens each switch; steps 8, 9, 12 and 13 then hide the
// ones that do not fit the system, circuit or mode.
const uint32_t AUTOMATIC_TEST_SWITCHES[] = {LOSSTXT,    NOISETXT, TOTALDISTORTIONTXT, RETURNLOSSTXT, IMPEDANCETXT,
                                            BALANCETXT, GROUPDELAYTXT, PHASEJITTERTXT, EVENTSTXT, NEXTTXT,
                                            FEXTTXT,    DMMTESTSTXT, TDRTXT, 0};
// Filters that select the 600 Ohm receiver set. NONETXT is not among them, so measuring without a
// filter leads to the wideband set.
const uint32_t RECEIVE_FILTERS_600[] = {PSOPHOMETRICTXT, FLAT31KHZTXT, FILT50250HZTXT, F1500PM200TXT,
                                        PSOPHONOTCHTXT, 0};
const uint32_t RANGES_600[] = {VFRANGE300TXT, VFRANGE4KTXT, VFRANGE9KTXT, VFRANGE20KTXT, 0};

// ---- wiring ----------------------------------------------------------------------

const SystemGroups* s_groups;
// Null until the setters below register them. Each use tests for null and then skips its part, so
// the steps also run before registration.
SystemProfileSource s_profiles;
VfLimitsSource s_vf_limits;
SystemGroupAccess s_group_access;

// ---- helpers ----------------------------------------------------------------------

uint32_t value(uint32_t id) { return param_value(id); }
// An id without a record reads as 0.
int32_t fixed(uint32_t id) {
    const ParamRecord* r = param_record(id);
    return r ? fixed_value(*r) : 0;
}
// Writes the value and validates the record at once. Where a rule has already limited or computed
// the value itself, as in step5 and frequency_composition, param_set_value is called directly
// instead.
void set(uint32_t id, uint32_t v) { param_validate(param_set_value(id, v)); }
void set_fixed(uint32_t id, int32_t v) { set(id, uint32_t(v)); }
void access(uint32_t id, int state) { param_set_access(id, state); }
void access_all(std::initializer_list<uint32_t> ids, int state) {
    for (uint32_t id : ids) param_set_access(id, state);
}
// Does nothing for a missing record or one that is not a choice. Validation follows the swap
// because the current value may not be in the new list.
void options(uint32_t id, const uint32_t* list) {
    ParamRecord* r = param_record(id);
    if (!r || param_type(*r) != PT_CHOICE) return;
    r->list = list;
    param_validate(param_find(id));
}
uint32_t first_option(uint32_t id) { return list_entry(param_options(id), 0); }
// The unit travels in the record's link field; the number itself is not converted.
void set_unit(uint32_t id, uint32_t unit) {
    if (ParamRecord* r = param_record(id)) r->link = unit;
}
void set_max(uint32_t id, int32_t max) {
    ParamRecord* r = param_record(id);
    if (!r) return;
    r->max = uint32_t(max);
    param_validate(param_find(id));
}
bool in(const uint32_t* list, uint32_t v) { return list_position(list, v) >= 0; }
bool eval_is(uint32_t id) { return value(EVALUATIONTXT) == id; }
// A null group has no members, so a partly filled SystemGroups is accepted.
bool eval_in(const uint32_t* group) { return group && in(group, value(EVALUATIONTXT)); }
bool mode_is(uint32_t mode) { return value(MEASMODETXT) == mode; }
bool automatic_mode() { return mode_is(AUTOMATICTESTTXT) || mode_is(AUTOMATICTEST1TXT); }

// ---- option sets --------------------------------------------------------------------

enum Set {
    // The RECEIVER, IMPEDANCE and IMPULSE sets fix VFIMPEDTXT together with the inputs, the LINE
    // sets only VFIMPEDTXT, and the TRANSMITTER and GENERATOR sets only VFTXIMPEDTXT. Two sets can
    // therefore be applied in a row, one for each end.
    RECEIVER_600, RECEIVER_WIDEBAND, IMPEDANCE_600, IMPEDANCE_WIDEBAND, IMPULSE, LINE_600, LINE_WIDEBAND,
    TRANSMITTER_600, TRANSMITTER_WIDEBAND, GENERATOR, VIEWING
};

// Installs the set without asking whether a stored result is viewed. Cases of step2 that call it
// directly keep their measuring lists even then; those that go through rule_set get the wide ones.
void apply_set(Set s) {
    switch (s) {
    case RECEIVER_600: options(VFIMPEDTXT, IMPED_600); options(VFINPUTTXT, INPUT_RECEIVER_600); break;
    case RECEIVER_WIDEBAND: options(VFIMPEDTXT, IMPED_WIDEBAND); options(VFINPUTTXT, INPUT_RECEIVER_WIDEBAND); break;
    case IMPEDANCE_600: options(VFIMPEDTXT, IMPED_600); options(VFINPUTTXT, INPUT_BALANCED); break;
    case IMPEDANCE_WIDEBAND: options(VFIMPEDTXT, IMPED_WIDEBAND); options(VFINPUTTXT, INPUT_BALANCED); break;
    case IMPULSE: options(VFIMPEDTXT, IMPED_IMPULSE); options(VFINPUTTXT, INPUT_RECEIVER_WIDEBAND); break;
    case LINE_600: options(VFIMPEDTXT, IMPED_600); break;
    case LINE_WIDEBAND: options(VFIMPEDTXT, IMPED_WIDEBAND); break;
    case TRANSMITTER_600: options(VFTXIMPEDTXT, IMPED_600); break;
    case TRANSMITTER_WIDEBAND: options(VFTXIMPEDTXT, IMPED_WIDEBAND); break;
    case GENERATOR: options(VFTXIMPEDTXT, IMPED_GENERATOR); break;
    // Widens both impedances and the input whichever set was asked for, so a transmitter rule
    // applied while viewing opens the receiver lists as well.
    case VIEWING:
        options(VFIMPEDTXT, IMPED_VIEWING);
        options(VFTXIMPEDTXT, IMPED_VIEWING);
        options(VFINPUTTXT, INPUT_ALL);
        break;
    }
}

// The impedance and input rules: while a stored result is viewed, the viewing set.
void rule_set(Set s) { apply_set(vf_viewing() ? VIEWING : s); }

// The border belongs to the wideband side: 9999 Hz is low, 10000 Hz is not.
bool low_frequency(uint32_t id) { return int32_t(value(id)) < 10000; }
// Ranges up to VFRANGE20KTXT count as low, although a single frequency already leaves the 600 Ohm
// set at 10 kHz.
bool low_range() { return in(RANGES_600, value(VFRANGETXT)); }
bool one_freq() { return value(VFMODETXT) == FREQ1TXT; }

void receiver_by_frequency() { rule_set(low_frequency(VFFREQTXT) ? RECEIVER_600 : RECEIVER_WIDEBAND); }
void receiver_by_range() { rule_set(low_range() ? RECEIVER_600 : RECEIVER_WIDEBAND); }
// Decides by the parameter the user can see: with FREQ1TXT visibility_rule hides the range, in the
// swept modes it hides the frequency, and a hidden value may be left over from another mode.
void receiver_by_mode() {
    if (one_freq())
        receiver_by_frequency();
    else
        receiver_by_range();
}
void receiver_by_filter() { rule_set(in(RECEIVE_FILTERS_600, value(VFFILTERTXT)) ? RECEIVER_600 : RECEIVER_WIDEBAND); }
// Judges a single frequency by VFTXFREQTXT, whereas line_600 reads VFFREQTXT; the two can disagree
// when the ends use different frequencies.
void transmitter_rule() {
    const bool low = one_freq() ? low_frequency(VFTXFREQTXT) : low_range();
    rule_set(low ? TRANSMITTER_600 : TRANSMITTER_WIDEBAND);
}
// LOSS / NEXT, BALANCE and IMPEDANCE: 600 Ohm below 10 kHz with 1 FREQ, else by range.
bool line_600() { return one_freq() ? low_frequency(VFFREQTXT) : low_range(); }

void mode_single() {
    options(VFMODETXT, MODE_SINGLE);
    options(VFFREQMODETXT, FREQMODE_FREQUENCY);
}
void mode_sweep() { options(VFMODETXT, MODE_SWEEP); }
void mode_spectrum() { options(VFMODETXT, MODE_SPECTRUM); }
void mode_noise() {
    options(VFMODETXT, MODE_NOISE);
    options(VFFILTERTXT, FILTERS_ALL);
}
void duration_shown() {
    access_all({VFFILTERTXT, VFDURATIONTXT}, ACCESS_EDITABLE);
    options(VFDURATIONTXT, DURATION_SHOWN);
}
void duration_hidden() { access_all({VFFILTERTXT, VFDURATIONTXT}, ACCESS_HIDDEN); }
// Unlike duration_shown this leaves the access of VFFILTERTXT alone.
void interruption_set() {
    access(VFDURATIONTXT, ACCESS_EDITABLE);
    options(VFDURATIONTXT, DURATION_INTERRUPTION);
}
void events_set() {
    access(VFDURATIONTXT, ACCESS_EDITABLE);
    options(VFDURATIONTXT, DURATION_EVENTS);
    set_unit(IMPNOISETHRTXT, DBMTXT);
    access_all({AHITTHRTXT, PHITTHRTXT, INTTHRTXT, IMPNOISETHRTXT}, ACCESS_EDITABLE);
}
// Has to follow events_set, which gives the impulse noise threshold the unit DBMTXT; here it
// becomes DBM0TXT for the automatic test.
void automatic_set() {
    set_unit(IMPNOISETHRTXT, DBM0TXT);
    access(VFRANGETXT, ACCESS_EDITABLE);
    options(VFMODETXT, MODE_SWEEP);
}
// The lists go in before the values, so SWEEPTXT and Z135TXT are validated against lists that
// contain them.
void single_ended_loss_set() {
    options(VFMODETXT, MODE_SWEEP);
    options(VFRANGETXT, RANGES_SELOSS);
    options(VFIMPEDTXT, IMPED_WIDEBAND);
    set(VFMODETXT, SWEEPTXT);
    set(VFIMPEDTXT, Z135TXT);
}
// This function and the next two write the same six parameters, so each one fully undoes what
// another has shown or hidden. A parameter added to one belongs in all three.
void shown_by_1freq() {
    access_all({VFFREQTXT, VFTXFREQTXT, VFBANDWTXT, VFLEVELTXT}, ACCESS_EDITABLE);
    access_all({VFLEVELMTTSTXT, VFRANGETXT}, ACCESS_HIDDEN);
}
void shown_by_mtts() {
    access(VFLEVELMTTSTXT, ACCESS_EDITABLE);
    access_all({VFFREQTXT, VFTXFREQTXT, VFBANDWTXT, VFLEVELTXT, VFRANGETXT}, ACCESS_HIDDEN);
}
void shown_by_range() {
    access(VFRANGETXT, ACCESS_EDITABLE);
    access_all({VFFREQTXT, VFTXFREQTXT, VFBANDWTXT, VFLEVELTXT, VFLEVELMTTSTXT}, ACCESS_HIDDEN);
}
// FREQ30TXT reads "MTTS" too, but only MTTSTXT shows the MTTS level.
void visibility_rule() {
    // Everything but FREQ1TXT and MTTSTXT falls to the range view, which covers SWEEPTXT,
    // FREQ30TXT and the spectrum modes.
    const uint32_t mode = value(VFMODETXT);
    if (mode == FREQ1TXT)
        shown_by_1freq();
    else if (mode == MTTSTXT)
        shown_by_mtts();
    else
        shown_by_range();
}
void resolution_of_range() {
    if (const uint32_t* list = resolution_list(value(VFRANGETXT))) options(VFRESOLUTIONTXT, list);
}
void line_rule() { rule_set(line_600() ? LINE_600 : LINE_WIDEBAND); }

// The range list has to be installed before the last two calls, because both read VFRANGETXT and
// should see the value left after its validation. The spectrogram differs only in lacking
// VFRANGE300TXT.
void spectrum_rules(bool spectrogram) {
    mode_spectrum();
    options(VFSCALETXT, SCALE_SPECTRUM);
    visibility_rule();
    options(VFRANGETXT, spectrogram ? RANGES_SPECTROGRAM : RANGES_SPECTRUM);
    receiver_by_range();
    resolution_of_range();
}

// The receiver set follows the filter value even with WITHTONETXT, where the filter itself is
// hidden.
void noise_rules() {
    receiver_by_filter();
    mode_noise();
    if (value(VFMODETXT) == WITHTONETXT)
        duration_hidden();
    else
        duration_shown();
}

// ---- the steps -------------------------------------------------------------------------

void step1() { access_all({VFLEVELTXT, VFSCALETXT}, ACCESS_EDITABLE); }

// A case writes only what its mode needs and a mode without a case changes nothing, so other
// parameters keep the lists and access an earlier mode gave them. A new case must set each
// parameter its mode relies on.
void step2() {
    const uint32_t mode = value(MEASMODETXT);
    switch (mode) {
    case NOISEWITHTONETXT:
        apply_set(RECEIVER_600);
        mode_noise();
        set(VFMODETXT, WITHTONETXT);
        duration_hidden();
        break;
    case GROUPDELAYTXT:
    case PHASEJITTERTXT:
    case ECHOTXT:
        apply_set(RECEIVER_600);
        break;
    case INTERRUPTIONTXT:
        interruption_set();
        apply_set(RECEIVER_600);
        break;
    case EVENTSTXT:
        events_set();
        apply_set(RECEIVER_600);
        break;
    case AUTOMATICTESTTXT:
    case AUTOMATICTEST1TXT:
        events_set();
        automatic_set();
        options(VFRANGETXT, RANGES_TONE);
        // Three outcomes for the automatic test: a VF system is tied to 600 Ohm and the 4 kHz
        // range, FIXSYSINDEPTXT follows the chosen frequency or range, and the remaining systems
        // get the wideband set. The range list is already installed, so VFRANGE4KTXT is validated
        // against a list that has it.
        if (vf_system()) {
            apply_set(RECEIVER_600);
            set(VFRANGETXT, VFRANGE4KTXT);
        } else if (!eval_is(FIXSYSINDEPTXT)) {
            apply_set(RECEIVER_WIDEBAND);
        } else {
            receiver_by_mode();
        }
        break;
    case IMPULSIVENOISETXT:
        rule_set(IMPULSE);
        mode_noise();
        duration_shown();
        break;
    case SELOSSTXT:
        single_ended_loss_set();
        break;
    case SPECTROGRAMTXT:
        set(VFRESOLUTIONTXT, first_option(VFRESOLUTIONTXT));
        // The offset, the mode NORMTXT and the cleared SETUPFLAGTXT are written on each run of
        // this step, so other values chosen during a spectrogram do not last.
        param_set_value(VFOFFSETTXT, 0);
        set(VFMODETXT, NORMTXT);
        set(SETUPFLAGTXT, 0);
        spectrum_rules(true);
        break;
    case SPECTRUMTXT:
        spectrum_rules(false);
        break;
    case LOSSNEXTTXT: {
        mode_sweep();
        visibility_rule();
        options(VFRANGETXT, RANGES_LINE);
        // One decision serves both ends, so they get matching impedances: with FREQ1TXT and
        // VFFREQTXT at 9999 Hz both are offered only Z600TXT, whatever VFTXFREQTXT holds.
        const bool low = line_600();
        rule_set(low ? LINE_600 : LINE_WIDEBAND);
        rule_set(low ? TRANSMITTER_600 : TRANSMITTER_WIDEBAND);
        break;
    }
    case RETURNLOSSTXT:
        mode_sweep();
        visibility_rule();
        options(VFRANGETXT, RANGES_LINE);
        receiver_by_mode();
        break;
    case BALANCETXT:
        mode_sweep();
        visibility_rule();
        options(VFRANGETXT, RANGES_LINE);
        line_rule();
        break;
    case IMPEDANCETXT:
        mode_sweep();
        visibility_rule();
        options(VFRANGETXT, RANGES_LINE);
        rule_set(line_600() ? IMPEDANCE_600 : IMPEDANCE_WIDEBAND);
        break;
    case WIDEBANDNOISETXT:
        set(VFMODETXT, IDLETXT);
        // noise_rules reads VFMODETXT to decide whether filter and duration are shown, so the mode
        // has to be written before this call.
        noise_rules();
        break;
    case NOISETXT:
        noise_rules();
        break;
    case NOISEGENTXT:
        apply_set(GENERATOR);
        break;
    case TRANSMITTINGTXT:
        mode_single();
        visibility_rule();
        options(VFRANGETXT, RANGES_TONE);
        transmitter_rule();
        options(VFSCALETXT, SCALE_DBM);
        // Has to come after transmitter_rule, since the cap depends on the transmitter impedance
        // that rule may have changed.
        level_cap();
        access(VFTXSCALETXT, one_freq() ? ACCESS_EDITABLE : ACCESS_HIDDEN);
        break;
    case TRANSRECTXT:
        mode_single();
        set(VFMODETXT, FREQ1TXT);
        visibility_rule();
        // Sits between two dependencies. It gives up if VFFREQTXT is hidden, so visibility_rule
        // must run first, and it may rewrite VFFREQTXT and VFTXFREQTXT, which the two impedance
        // rules below read.
        frequency_composition();
        rule_set(low_frequency(VFTXFREQTXT) ? TRANSMITTER_600 : TRANSMITTER_WIDEBAND);
        receiver_by_frequency();
        options(VFSCALETXT, SCALE_DBM);
        level_cap();
        access(VFTXSCALETXT, ACCESS_EDITABLE);
        receive_level_rule(true);
        break;
    case RECEIVINGTXT:
        mode_single();
        visibility_rule();
        options(VFRANGETXT, RANGES_TONE);
        frequency_composition();
        receiver_by_mode();
        options(VFSCALETXT, SCALE_DBM);
        // With 30 tones there is no single receive level, so the scale and its two limits are
        // hidden.
        receive_level_rule(one_freq());
        break;
    case WBRECEIVERTXT:
        options(VFSCALETXT, SCALE_DBM);
        receive_level_rule(true);
        receiver_by_filter();
        mode_noise();
        duration_shown();
        set(VFMODETXT, IDLETXT);
        break;
    case SLAVETXT:
        options(VFINPUTTXT, INPUT_BALANCED);
        break;
    default:
        break;
    }
}

// Maximum in tenths of a dB: 3.0 at Z600TXT, 10.0 at other impedances. The test reads VFIMPEDTXT,
// while level_cap works out its own limit from VFTXIMPEDTXT.
void step3() {
    const int32_t max = value(VFIMPEDTXT) != Z600TXT ? 100 : 30;
    set_max(VFLEVELTXT, max);
    set_max(NOMINALTXLEVELTXT, max);
}

// The ECHO case of step2 sets no visibility, so the single frequency view is forced here whatever
// VFMODETXT holds.
void step4() {
    if (mode_is(ECHOTXT)) shown_by_1freq();
}

// Limits both frequencies to 100 Hz .. 30 MHz, then picks the bandwidths from the limited receive
// frequency. The signed cast matters: a negative difference stored by frequency_composition reads
// as below 100 and becomes 100.
void step5() {
    for (uint32_t id : {VFTXFREQTXT, VFFREQTXT}) {
        int32_t f = int32_t(value(id));
        if (f < 100) f = 100;
        if (f > 30000000) f = 30000000;
        param_set_value(id, uint32_t(f));
    }
    options(VFBANDWTXT, bandwidth_list(int32_t(value(VFFREQTXT))));
}

// Sets the open state that the later steps narrow. Run after them, it would show again the
// switches they hid.
void step6() {
    access_all({VFIMPEDTXT, SLAVEPHONENUMBERTXT, EVALUATIONTXT, PARAMETERSTXT}, ACCESS_EDITABLE);
    for (const uint32_t* s = AUTOMATIC_TEST_SWITCHES; *s; ++s) access(*s, ACCESS_EDITABLE);
}

// Opens the fields of the measurement settings for the automatic test, except with ESELTXT. The
// type test is needed because list is a field list only in a group record.
void step7() {
    if (!automatic_mode() || eval_is(ESELTXT)) return;
    const ParamRecord* g = param_record(MEASSETTINGSTXT);
    if (g && param_type(*g) == PT_GROUP) param_set_field_in_list(g->list, -1, -1, 1, ACCESS_EDITABLE);
}

// For a system that is not a VF system the circuit is forced to PASSIVE2WIRETXT, which also fixes
// the row step9 will use. The slave keeps its circuit and access unchanged.
void step8() {
    if (mode_is(SLAVETXT)) return;
    if (vf_system()) {
        access_all({CIRCUITTXT, TOTALDISTORTIONTXT, GROUPDELAYTXT, PHASEJITTERTXT, EVENTSTXT}, ACCESS_EDITABLE);
    } else {
        set(CIRCUITTXT, PASSIVE2WIRETXT);
        access_all({CIRCUITTXT, TOTALDISTORTIONTXT, GROUPDELAYTXT, PHASEJITTERTXT, EVENTSTXT}, ACCESS_HIDDEN);
    }
}

// Access of SLAVEPHONENUMBER, TOTALDISTORTION, NEXT, FEXT, RECEIVERDELAY by circuit.
struct CircuitAccess {
    uint32_t circuit;
    // Same order as ids in step9; a further column needs both arrays and the loop bound there
    // extended.
    bool shown[5];
};
const CircuitAccess ACCESS_BY_CIRCUIT[] = {
    {SWITCHEDTXT, {true, true, false, false, true}},       {PASSIVE2WIRETXT, {false, false, true, true, false}},
    {ACTIVE2WIRETXT, {false, true, true, true, true}},     {PASSIVE4WIRETXT, {false, false, true, true, false}},
    {ACTIVE4WIRETXT, {false, true, true, false, true}},
};

// Can take back what step8 opened: a VF system on PASSIVE2WIRETXT has TOTALDISTORTIONTXT shown
// there and hidden here. A circuit without a row changes nothing.
void step9() {
    static const uint32_t ids[5] = {SLAVEPHONENUMBERTXT, TOTALDISTORTIONTXT, NEXTTXT, FEXTTXT, RECEIVERDELAYTXT};
    const uint32_t circuit = value(CIRCUITTXT);
    for (const CircuitAccess& c : ACCESS_BY_CIRCUIT) {
        if (c.circuit != circuit) continue;
        for (int i = 0; i < 5; ++i) access(ids[i], c.shown[i] ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    }
}

// Reduces the access to two states: a read-only entry becomes hidden, an editable one stays.
void step10() {
    if (param_access_of(GETSTDPARTXT) != ACCESS_EDITABLE) access(GETSTDPARTXT, ACCESS_HIDDEN);
}

// Looks at the values of the switches, not their access, so a NEXTTXT that is on but hidden still
// opens the setting. step12 may close it again for a limited frequency range.
void step11() { access(XTALKHIRESTXT, value(NEXTTXT) || value(FEXTTXT) ? ACCESS_EDITABLE : ACCESS_HIDDEN); }

// Copies up to words values into a table parameter and marks them in use.
void copy_table(uint32_t id, const int16_t* words, uint32_t count) {
    ParamRecord* r = param_record(id);
    if (!r || param_type(*r) != PT_TABLE || !r->data) return;
    // max is the table's capacity and min takes the number in use: 128 words offered to a table
    // with max 80 copy 80 and set min to 80. Entries beyond that keep their old contents. words
    // must hold at least this many values.
    const uint32_t n = count < r->max ? count : r->max;
    auto* buffer = static_cast<uint16_t*>(r->data);
    for (uint32_t i = 0; i < n; ++i) buffer[i] = uint16_t(words[i]);
    r->min = n;
}

// A VF system gets its limits as one patch and is done. Other systems take lists, access and
// values from their profile, while a user-defined one returns early and keeps what the user
// entered.
void system_step() {
    if (vf_system()) {
        if (s_vf_limits) param_apply_patch(s_vf_limits(value(EVALUATIONTXT)));
        return;
    }
    const SystemProfile* p = s_profiles ? s_profiles(value(EVALUATIONTXT)) : nullptr;
    if (!p || userdef_system()) return;
    options(MINRATEUPLISTTXT, p->rates_up);
    options(MINRATEDOWNLISTTXT, p->rates_down);
    // The profile flag alone is not enough: DPBO is offered only if the system also counts as ADSL
    // or VDSL.
    access(DPBOTXT, p->dpbo && (adsl_system() || vdsl_system()) ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    access(UPBOTXT, p->upbo ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    access(ADLULISTTXT, p->adlu_kind ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    if (vf_viewing()) return;  // a stored result keeps its own values
    set_fixed(MAXTXPOWERUPTXT, p->tx_power_up);
    set_fixed(MAXTXPOWERDOWNTXT, p->tx_power_down);
    set(MAXBITLOADUPTXT, p->bit_load_up);
    set(MAXBITLOADDOWNTXT, p->bit_load_down);
    set_fixed(CODINGGAINUPTXT, p->coding_gain_up);
    set_fixed(CODINGGAINDOWNTXT, p->coding_gain_down);
    set_fixed(NOISEMARGINUPTXT, p->noise_margin_up);
    set_fixed(NOISEMARGINDOWNTXT, p->noise_margin_down);
    set(SUBCHANNELSPACINGTXT, p->subchannel_spacing);
    set(VFIMPEDTXT, p->impedance);
    // The counts are the most words read from each profile array, so the arrays must be that long
    // unless the table's own max is smaller.
    copy_table(FREQRESPLIMTXT, p->freq_resp_limits, 128);
    copy_table(UPSTREAMTXPSDTEMPLATETXT, p->upstream_psd, 80);
    copy_table(DOWNSTREAMTXPSDTEMPLATETXT, p->downstream_psd, 64);
}

void step12() {
    if (!automatic_mode()) return;
    // Runs before system_step, so the access states the profile sets there win over those of the
    // registered function.
    if (s_group_access) s_group_access();
    system_step();
    access(VECGAINTXT, vectoring_system() ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    access(DIAMETERLISTTXT, shdsl_system() && !userdef_system() ? ACCESS_EDITABLE : ACCESS_HIDDEN);
    // Must follow system_step, which may set VFIMPEDTXT from the profile; here the choice narrows
    // to 600 Ohm. XTALKHIRESTXT is cleared as well as hidden, so a value left on cannot act
    // unseen.
    if (limited_freq_range()) {
        access_all({MINFREQTXT, MAXFREQTXT}, ACCESS_HIDDEN);
        options(VFIMPEDTXT, IMPED_LIMITED);
        access(XTALKHIRESTXT, ACCESS_HIDDEN);
        set(XTALKHIRESTXT, 0);
    }
    // Checked last because the profile and the limited range may both have changed the impedance.
    // With a coaxial one the balance test is switched off, not just hidden.
    if (coaxial_impedance(value(VFIMPEDTXT))) {
        set(BALANCETXT, 0);
        access(BALANCETXT, ACCESS_HIDDEN);
    } else {
        access(BALANCETXT, ACCESS_EDITABLE);
    }
}

// Shows at most one of the two attenuation parameters. In AUTOMATICTEST1TXT the user edits
// DEVICEATTXT and its value is copied to the hidden MASTERATTXT. FEXTTXT is hidden there even if
// step9 opened it, but its value stays.
void step13() {
    if (!mode_is(AUTOMATICTEST1TXT)) {
        access(DEVICEATTXT, ACCESS_HIDDEN);
        access(MASTERATTXT, ACCESS_EDITABLE);
        access_all({DMMTESTSTXT, TDRTXT, A1MODETXT}, ACCESS_HIDDEN);
    } else {
        set(MASTERATTXT, value(DEVICEATTXT));
        access(DEVICEATTXT, ACCESS_EDITABLE);
        access(MASTERATTXT, ACCESS_HIDDEN);
        access(DMMTESTSTXT, ACCESS_EDITABLE);
        access_all({TDRTXT, FEXTTXT, A1MODETXT}, ACCESS_HIDDEN);
        set(A1MODETXT, AMODE1TXT);
    }
    // Stands last to override both branches: outside ADSL and VDSL neither attenuation is shown.
    if (!adsl_system() && !vdsl_system()) access_all({DEVICEATTXT, MASTERATTXT}, ACCESS_HIDDEN);
}

// Copies the access step13 has just given to DMMTESTSTXT, so it has to run after that step.
void step14() { access(DMMLIMITSTXT, param_access_of(DMMTESTSTXT)); }

void step15() { access(VFMASKTXT, value(VFMASKTXT) == NONETXT ? ACCESS_HIDDEN : ACCESS_EDITABLE); }

// A reference exists only in the spectrum mode. Leaving that mode clears REFRESTXT, which in turn
// hides the name; the name is never editable here.
void step16() {
    if (!mode_is(SPECTRUMTXT)) set(REFRESTXT, 0);
    access(REFNAMETXT, value(REFRESTXT) ? ACCESS_READONLY : ACCESS_HIDDEN);
}

void step17() { access(LINELENGTHLISTTXT, eval_is(OP_VDSL2_LINE_LENGTH) ? ACCESS_EDITABLE : ACCESS_HIDDEN); }

// The position sets the step number, entry 0 being step 1. Inserting a step shifts the ones after
// it, and both this size and the loop in vf_register_dependency_steps need the new count.
constexpr DependencyStep VF_STEPS[17] = {step1,  step2,  step3,  step4,  step5,  step6,  step7,  step8, step9,
                                         step10, step11, step12, step13, step14, step15, step16, step17};

}  // namespace

void vf_register_dependency_steps() {
    for (int i = 0; i < 17; ++i) set_dependency_step(i + 1, VF_STEPS[i]);
}

bool vf_viewing() { return viewing_result(); }

// Only the pointer is kept, so the groups must outlive their use by the predicates. Null is
// allowed and leaves the explicitly named systems.
void set_system_groups(const SystemGroups* groups) { s_groups = groups; }
void set_system_profile_source(SystemProfileSource source) { s_profiles = source; }
void set_vf_limits_source(VfLimitsSource source) { s_vf_limits = source; }
void set_system_group_access(SystemGroupAccess fn) { s_group_access = fn; }

void vf_settings_program_reset() {}

// ---- predicates ------------------------------------------------------------------------

int vdsl_system() {
    // Vectoring systems count as VDSL even if the registered group does not list them.
    return eval_is(USERDEFVDSLTXT) || eval_is(OP_VDSL2_LINE_LENGTH) || vectoring_system() ||
           (s_groups && eval_in(s_groups->vdsl));
}

int adsl_system() {
    return eval_is(USERDEFADSLTXT) || eval_is(AG9925BFMTTXT) || (s_groups && eval_in(s_groups->adsl));
}

int hdsl_system() { return eval_is(USERDEFHDSLTXT) || (s_groups && eval_in(s_groups->hdsl)); }

// USERDEFHDSLTXT is true here and in hdsl_system, so the two do not exclude each other. step12
// adds !userdef_system() to keep the diameter list hidden for it.
int shdsl_system() { return eval_is(USERDEFHDSLTXT) || (s_groups && eval_in(s_groups->shdsl)); }

int vf_system() { return eval_is(USERDEFVFSYSTXT) || eval_is(M1020TXT) || eval_is(M1025TXT) || eval_is(M1040TXT); }

int sysindep_system() { return eval_is(FIXSYSINDEPTXT) || eval_is(USERDEFSYSINDEPTXT); }

// The fixed system is limited only in a sweep over the 4 kHz range; with FREQ1TXT the same range
// does not count. The user-defined one follows its own switch, and other systems are never
// limited.
int limited_freq_range() {
    if (eval_is(FIXSYSINDEPTXT)) return value(VFMODETXT) == SWEEPTXT && value(VFRANGETXT) == VFRANGE4KTXT;
    if (eval_is(USERDEFSYSINDEPTXT)) return value(SYSINDEPVFTXT) != 0;
    return 0;
}

int userdef_system() {
    return eval_is(USERDEFSYSINDEPTXT) || eval_is(USERDEFVDSLTXT) || eval_is(USERDEFADSLTXT) ||
           eval_is(USERDEFHDSLTXT) || eval_is(USERDEFVFSYSTXT);
}

int vectoring_system() { return eval_is(V2998M2XB17VTXT) || eval_is(V2998M2XM17VTXT) || eval_is(OP_VECTORING); }

// ---- rules the screens call ------------------------------------------------------------

void frequency_composition() {
    // Without a visible receive frequency there is nothing to compose, so its parts are hidden and
    // no value is touched.
    if (param_access_of(VFFREQTXT) == ACCESS_HIDDEN) {
        access_all({VFFREQMODETXT, VFCARRIERTXT, VFTONETXT}, ACCESS_HIDDEN);
        return;
    }
    access(VFFREQMODETXT, ACCESS_EDITABLE);
    const int32_t carrier = fixed(VFCARRIERTXT) * 1000;  // kHz to Hz
    const int32_t tone = fixed(VFTONETXT);               // stored in Hz
    switch (value(VFFREQMODETXT)) {
    case CARRIERPTONETXT:
    case CARRIERMTONETXT:
        // Carrier 100 and tone 800 give 100800 Hz for the sum and 99200 Hz for the difference. The
        // result is read-only because the next run would overwrite an edit.
        param_set_value(VFFREQTXT,
                        uint32_t(value(VFFREQMODETXT) == CARRIERPTONETXT ? carrier + tone : carrier - tone));
        access(VFFREQTXT, ACCESS_READONLY);
        access_all({VFCARRIERTXT, VFTONETXT}, ACCESS_EDITABLE);
        break;
    case CARRIERPTXTXT:
    case CARRIERMTXTXT: {
        int32_t tx = int32_t(value(VFTXFREQTXT));
        // The limited transmit frequency is stored back so that the transmitter and the sum use
        // the same tone. With carrier 100, an entry of 5000 becomes 3900, and VFFREQTXT 103900 or
        // 96100 Hz.
        if (tx < 100) tx = 100;
        if (tx > 3900) tx = 3900;
        param_set_value(VFTXFREQTXT, uint32_t(tx));
        param_set_value(VFFREQTXT, uint32_t(value(VFFREQMODETXT) == CARRIERPTXTXT ? carrier + tx : carrier - tx));
        access(VFFREQTXT, ACCESS_READONLY);
        access(VFCARRIERTXT, ACCESS_EDITABLE);
        access(VFTONETXT, ACCESS_HIDDEN);
        break;
    }
    // The frequency is entered directly. VFFREQTXT keeps its access, so after a carrier mode it is
    // visibility_rule, run earlier in step2, that makes it editable again.
    default:
        access_all({VFCARRIERTXT, VFTONETXT}, ACCESS_HIDDEN);
        break;
    }
}

void level_cap() {
    const uint32_t scale = value(VFTXSCALETXT);
    set_unit(VFLEVELTXT, scale);
    const uint32_t z = value(VFTXIMPEDTXT);
    int32_t cap = coaxial_impedance(z) ? 40 : 100;
    // In tenths of a dB. With DBMTXT, Z135TXT allows 100 + 64 = 164, or 16.4, and a 75 Ohm coaxial
    // impedance 40 + 90 = 130. With another scale the plain 100 or 40 applies. The floor of -60.0
    // is the same throughout.
    if (scale == DBMTXT) cap += level_offset(z);
    int32_t level = fixed(VFLEVELTXT);
    if (level > cap) level = cap;
    if (level < -600) level = -600;
    param_set_value(VFLEVELTXT, uint32_t(level));  // the maximum of step 3 follows
}

// Both limits take their unit from VFSCALETXT, so the scale's option list has to be installed
// before this call.
void receive_level_rule(bool shown) {
    if (!shown) {
        access_all({VFSCALETXT, VFMINRXLEVELTXT, VFMAXRXLEVELTXT}, ACCESS_HIDDEN);
        return;
    }
    access_all({VFSCALETXT, VFMINRXLEVELTXT, VFMAXRXLEVELTXT}, ACCESS_EDITABLE);
    set_unit(VFMINRXLEVELTXT, value(VFSCALETXT));
    set_unit(VFMAXRXLEVELTXT, value(VFSCALETXT));
}

int level_offset(uint32_t impedance) {
    for (const ImpedanceOffset& o : LEVEL_OFFSET_OF_IMPEDANCE)
        if (o.impedance == impedance) return o.offset;
    // An impedance without a row has no offset, as is the case for Z600TXT, the reference of the
    // table.
    return 0;
}

// Turns tenths into hundredths of a dB: Z135TXT gives 640, that is 6.40 dB. Units other than
// DBMTXT and DBMPHZTXT get 0.
int display_level_offset(uint32_t unit) {
    return unit == DBMTXT || unit == DBMPHZTXT ? 10 * level_offset(value(VFIMPEDTXT)) : 0;
}

bool coaxial_impedance(uint32_t impedance) { return in(COAXIAL_IMPEDANCES, impedance); }

// Returns null for a range without a row, so callers have to test the result before using it as a
// list.
const uint32_t* resolution_list(uint32_t range) {
    for (const RangeResolution& r : RESOLUTION_OF_RANGE)
        if (r.range == range) return r.list;
    return nullptr;
}

// The upper borders differ: 6000000 Hz still gets the full list, while 18000000 Hz already gets
// the shortest. The 20 Hz filters end above 6 MHz, and the 200 Hz one is gone from 18 MHz on.
const uint32_t* bandwidth_list(int32_t f) {
    if (f < 10000) return BANDW_LOW;
    if (f <= 6000000) return BANDW_ALL;
    if (f < 18000000) return BANDW_HIGH;
    return BANDW_TOP;
}

}  // namespace vx
