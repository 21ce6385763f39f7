// The point grid of each mode and setting, the result packet header and the
// durations of the timed modes.

#include <iterator>

#include "params/params.h"
#include "vf/vf_screen.h"

namespace vx {

namespace {

struct OptionValue {
    TextId option;
    int32_t value;
};

// Seconds per duration option. CONTTXT has no end and is stored as 0, the same answer
// duration_seconds gives for an unknown option.
constexpr OptionValue DURATIONS[] = {
    {CONTTXT, 0},        {SEC1TXT, 1},         {SEC5TXT, 5},         {SEC10TXT, 10},      {SEC15TXT, 15},
    {SEC30TXT, 30},      {MIN1TXT, 60},        {MIN4TXT, 240},       {MIN5TXT, 300},      {MIN8TXT, 480},
    {MIN10TXT, 600},     {MIN12TXT, 720},      {MIN15TXT, 900},      {MIN24TXT, 1440},    {MIN30TXT, 1800},
    {MIN60TXT, 3600},    {HOUR1TXT, 3600},     {HOUR2TXT, 7200},     {HOUR4TXT, 14400},   {HOUR8TXT, 28800},
    {HOUR12TXT, 43200},  {HOUR24TXT, 86400},   {HOUR48TXT, 172800},  {HOUR72TXT, 259200},
};

// Resolutions in Hz.
constexpr OptionValue RESOLUTIONS[] = {
    {KHZ100TXT, 100000}, {KHZ60TXT, 60000}, {KHZ50TXT, 50000}, {KHZ40TXT, 40000}, {KHZ30TXT, 30000},
    {KHZ20TXT, 20000},   {KHZ15TXT, 15000}, {KHZ10TXT, 10000}, {KHZ8TXT, 8000},   {KHZ5TXT, 5000},
    {KHZ4TXT, 4000},     {KHZ2TXT, 2000},   {KHZ1TXT, 1000},   {KHZ05TXT, 500},   {HZ100TXT, 100},
    {HZ50TXT, 50},       {HZ20TXT, 20},     {HZ10TXT, 10},     {HZ1TXT, 1},
};

// Each range with its span in Hz and the x steps of its SWEEP (60 points)
// and MTTS (30 points) grids, in MHz.
struct RangeGrid {
    TextId range;
    int32_t span;
    float sweep_step, mtts_step;
};

// Steps times points give the span: for 120 kHz, 60 * 0.002 and 30 * 0.004 are both 0.12 MHz. A
// step of 0 means the table offers no such grid; sweep_grid and mtts_grid handle some of those
// ranges themselves before they look here.
constexpr RangeGrid RANGES[] = {
    {VFRANGE120KTXT, 120000, 0.002f, 0.004f},       {VFRANGE300KTXT, 300000, 0.005f, 0.01f},
    {VFRANGE600KTXT, 600000, 0.01f, 0.02f},         {VFRANGE1200KTXT, 1200000, 0.02f, 0.04f},
    {VFRANGE1500KTXT, 1500000, 0.025f, 0.05f},      {VFRANGE2400KTXT, 2400000, 0.04f, 0.08f},
    {VFRANGE3000KTXT, 3000000, 0.05f, 0.1f},        {VFRANGE6000KTXT, 6000000, 0.1f, 0.2f},
    {VFRANGE9000KTXT, 9000000, 0.15f, 0.3f},        {VFRANGE12000KTXT, 12000000, 0.2f, 0.4f},
    {VFRANGE18000KTXT, 18000000, 0.3f, 0.6f},       {VFRANGE30000KTXT, 30000000, 0.5f, 1.0f},
    {VFRANGE300TXT, 300, 0, 0},                     {VFRANGE4KTXT, 4000, 0, 0},
    {VFRANGE9KTXT, 9000, 0, 0},                     {VFRANGE20KTXT, 20000, 0, 0},
};

int32_t value_of(const OptionValue* table, int n, uint32_t option, int32_t none) {
    for (int i = 0; i < n; ++i)
        if (table[i].option == option) return table[i].value;
    return none;
}

const RangeGrid* range_grid(uint32_t range) {
    for (const RangeGrid& r : RANGES)
        if (r.range == range) return &r;
    return nullptr;
}

// Leaves g.start at its default; spectrum_grid is the one caller that sets it afterwards.
VfGrid grid(int first, int end, float step, TextId unit) {
    VfGrid g;
    g.first = first;
    g.end = end;
    g.step = step;
    g.unit = unit;
    return g;
}

bool noise_group(TextId mode) {
    return mode == WBRECEIVERTXT || mode == NOISETXT || mode == WIDEBANDNOISETXT || mode == NOISEWITHTONETXT ||
           mode == TOTALDISTORTIONTXT || mode == IMPULSIVENOISETXT;
}

// Places a window of fixed point count into the range, starting near the chosen offset. An unknown
// range is treated as 30 MHz and an unknown resolution as 100 kHz, so res is never 0 in the
// divisions below.
VfGrid spectrum_grid() {
    const uint32_t range = param_value(VFRANGETXT);
    const RangeGrid* r = range_grid(range);
    const int32_t span = r ? r->span : 30000000;
    int32_t res = value_of(RESOLUTIONS, int(std::size(RESOLUTIONS)), param_value(VFRESOLUTIONTXT), 100000);
    // The short ranges have fewer points: 200 points of 100 Hz starting at 100 Hz end exactly at
    // 20 kHz.
    const int end = range == VFRANGE4KTXT ? 196 : range == VFRANGE20KTXT ? 200 : 300;
    const bool khz = range == VFRANGE300TXT || range == VFRANGE4KTXT || range == VFRANGE20KTXT;
    // The window: whole steps, at least one step, its last point within the span.
    int64_t start = int64_t(int32_t(param_value(VFOFFSETTXT))) / res * res;
    if (start < res) start = res;
    // Computed in 64 bits, since an offset near the 32-bit limit plus up to 299 steps would
    // overflow.
    const int64_t last = start + int64_t(end - 1) * res;
    // The overshoot is rounded up to whole steps, so the start stays a multiple of the resolution.
    // With a 300 kHz span, 1 kHz steps and offset 50 kHz, the last point would be 349 kHz; the
    // window moves back 49 steps and covers 1 .. 300 kHz.
    if (last > span) start -= (last - span + res - 1) / res * res;
    // A window wider than the span would be pushed below zero; it begins at 0 instead.
    if (start < 0) start = 0;
    VfGrid g = grid(0, end, float(res) / (khz ? 1e3f : 1e6f), khz ? KHZTXT : MHZTXT);
    g.start = float(start) / (khz ? 1e3f : 1e6f);
    return g;
}

// The first index is chosen so that index times step is the frequency: 2 .. 36 at 0.1 is 0.2 ..
// 3.6 kHz, and 1 .. 100 at 0.2 is 0.2 .. 20 kHz. A range without a sweep gets a default VfGrid.
VfGrid sweep_grid(uint32_t range) {
    if (range == VFRANGE4KTXT) return grid(2, 37, 0.1f, KHZTXT);
    if (range == VFRANGE9KTXT) return grid(1, 91, 0.1f, KHZTXT);
    if (range == VFRANGE20KTXT) return grid(1, 101, 0.2f, KHZTXT);
    const RangeGrid* r = range_grid(range);
    if (r && r->sweep_step > 0) return grid(1, 61, r->sweep_step, MHZTXT);
    return VfGrid{};
}

// Only the 4 kHz range has a grid of its own here; the other ranges with a zero step in the table
// get a default VfGrid.
VfGrid mtts_grid(uint32_t range) {
    if (range == VFRANGE4KTXT) return grid(2, 37, 0.1f, KHZTXT);
    const RangeGrid* r = range_grid(range);
    if (r && r->mtts_step > 0) return grid(1, 31, r->mtts_step, MHZTXT);
    return VfGrid{};
}

// Noise over time: 60 slots over the duration; CONT takes 1 s slots.
VfGrid time_grid() {
    const int32_t duration = duration_seconds(param_value(VFDURATIONTXT));
    // From one hour on the axis is in minutes: 7200 s gives 2 minutes per slot, 120 in all.
    // Shorter runs stay in seconds, so 300 s gives 5 s per slot.
    if (duration >= 3600) return grid(1, 61, float(duration) / 3600.0f, MIN_TXT);
    return grid(1, 61, duration > 0 ? float(duration) / 60.0f : 1.0f, STXT);
}

}  // namespace

int32_t duration_seconds(uint32_t option) {
    return value_of(DURATIONS, int(std::size(DURATIONS)), option, 0);
}

// Noise modes are timed only while idle; with a tone they are plotted over frequency, as
// vf_point_grid shows.
bool timed_mode(TextId mode, TextId vf_mode) {
    if (mode == EVENTSTXT || mode == IMPULSIVENOISETXT) return true;
    return (mode == NOISETXT || mode == WIDEBANDNOISETXT) && vf_mode == IDLETXT;
}

// The order of the tests matters: modes with a grid of their own come first, then the noise modes,
// and only what is left is decided by the VF mode.
VfGrid vf_point_grid(TextId mode, TextId vf_mode, bool automatic) {
    if (mode == ECHOTXT) return grid(0, 501, 5, MSTXT);
    if (mode == SPECTRUMTXT || mode == SPECTROGRAMTXT) return spectrum_grid();
    if (mode == GROUPDELAYTXT) return grid(2, 37, 0.1f, KHZTXT);
    if (noise_group(mode)) {
        // Noise is plotted over frequency with a tone or in the automatic test, otherwise over
        // time. Impulsive noise never takes the frequency grid; in the automatic test it falls
        // through to the VF mode tests below.
        if ((vf_mode == WITHTONETXT || automatic) && mode != IMPULSIVENOISETXT) {
            // With a tone the notch filter is assumed whatever the filter parameter says. Its grid
            // 10 .. 180 at 0.02 covers 0.2 .. 3.6 kHz.
            const uint32_t filter = vf_mode == WITHTONETXT ? PSOPHONOTCHTXT : param_value(VFFILTERTXT);
            if (filter == KHZ20TXT) return grid(2, 201, 0.1f, KHZTXT);
            if (filter == PSOPHOMETRICTXT || filter == PSOPHONOTCHTXT || filter == F1500PM200TXT || filter == KHZ4TXT)
                return grid(10, 181, 0.02f, KHZTXT);
            return VfGrid{};
        }
        if (!automatic) return time_grid();
    }
    if (vf_mode == SWEEPTXT) return sweep_grid(param_value(VFRANGETXT));
    if (vf_mode == MTTSTXT) return grid(2, 37, 0.1f, KHZTXT);
    if (vf_mode == FREQ30TXT) return mtts_grid(param_value(VFRANGETXT));
    return VfGrid{};
}

int vf_packet_length(TextId mode) { return mode == ECHOTXT ? VF_ECHO_PACKET_WORDS : VF_PACKET_WORDS; }

// The buffer must hold the header plus VF_BODY_WORDS for any mode, because the whole body is
// filled even where the length in word 0 differs. The marker keeps points not yet measured apart
// from a real 0.
void vf_packet_init(uint16_t* buffer, TextId mode) {
    buffer[0] = uint16_t(vf_packet_length(mode));
    buffer[1] = VF_PACKET_TYPE;  // a fresh buffer: the flag bit is clear
    for (int i = 2; i < VF_HEADER_WORDS; ++i) buffer[i] = 0;
    for (int i = 0; i < VF_BODY_WORDS; ++i) buffer[VF_HEADER_WORDS + i] = uint16_t(VF_NO_VALUE);
}

void vf_subtest_packet(uint16_t* buffer, TextId mode, uint32_t subtest, int side) {
    // Must come first: it zeroes the header words set below.
    vf_packet_init(buffer, mode);
    buffer[2] = uint16_t(id_to_key(subtest));
    // Only two bits are kept, so a side of 5 is stored as 1.
    buffer[3] = uint16_t(side & 3);
}

}  // namespace vx
