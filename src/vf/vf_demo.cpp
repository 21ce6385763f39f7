/*
 * Answers every measuring call at once. A start records its grid and lights the lamp, the busy
 * query answers 0, and a read writes a finished result into the caller's words. Reads outside the
 * automatic test look for a test answer of their mode first and otherwise take built-in rows or
 * constants, chosen by mode or by sub-test. Writes go through a bounds-checked view of the
 * caller's buffer. The last start, thresholds, test answers and line events are shared by the
 * whole process, and the program reset empties them.
 */
#include "vf/vf_demo.h"

#include <initializer_list>

#include "host/hw.h"
#include "params/params.h"
#include "vf/vf_demo_rows.h"
#include "vf/vf_settings.h"

namespace vx {

namespace {

constexpr int16_t VF_NO_VALUE = -32768;

// Before the first start this is all zero, so the short form of vf_read_result then works on an
// empty grid.
VfStart s_last;  // the last start: the grid a read fills

VfEventThresholds s_thresholds;
bool s_thresholds_set;

// The test source: answers by mode and line events.
struct TestAnswer {
    // A slot with count 0 is free. next is the index the coming read takes and stops at count - 1.
    uint32_t mode;
    int count, next;
    int16_t values[VF_TEST_VALUES];
};
constexpr int TEST_MODES = 8;
TestAnswer s_answers[TEST_MODES];
VfLineEvent s_events[VF_TEST_EVENTS];
int s_event_count;

// A view of the caller's buffer, which it does not own. With null words every put does nothing, so
// the fillers need no checks of their own.
struct Body {
    int16_t* words;
    int size;
    void put(int i, int16_t v) const {
        if (words && i >= 0 && i < size) words[i] = v;
    }
};

int16_t row_at(const VfDemoRow& row, int i) {
    return row.values && i >= 0 && i < row.count ? row.values[i] : VF_NO_VALUE;
}

// Every point of the grid from the row, index 0 at the first point.
void copy_grid(const Body& b, const VfDemoRow& row, int first, int end) {
    for (int p = first; p < end; ++p) b.put(p, row_at(row, p - first));
}

void fill_grid(const Body& b, int first, int end, int16_t v) {
    for (int p = first; p < end; ++p) b.put(p, v);
}

// A sweep writes just the current point, so its curve grows over successive reads: with first 0
// and current 5, row value 5 goes to word 5. A VF mode outside these three leaves the body as it
// was.
void copy_by_vf_mode(const Body& b, const VfDemoRow& row, uint32_t mode, uint32_t vf_mode, int first, int end,
                     int current) {
    if (vf_mode == FREQ30TXT || mode == SPECTRUMTXT || mode == SPECTROGRAMTXT)
        copy_grid(b, row, first, end);
    else if (vf_mode == SWEEPTXT)
        b.put(current, row_at(row, current - first));
    else if (vf_mode == FREQ1TXT)
        b.put(0, row_at(row, 0));
}

// The group without a systems list is kept as the answer for a system that no list names. The
// search goes on past it, so its place in the table does not matter.
const VfDemoGroup& group_of(uint32_t evaluation) {
    const VfDemoGroup* every_other = &VF_DEMO_GROUPS[VF_DEMO_GROUP_COUNT - 1];
    for (const VfDemoGroup& g : VF_DEMO_GROUPS) {
        if (!g.systems) {
            every_other = &g;
            continue;
        }
        if (list_position(g.systems, evaluation) >= 0) return g;
    }
    return *every_other;
}

// Modes with constant words write them and return. Modes with a built-in row leave the switch and
// share copy_by_vf_mode.
void fill_manual(const Body& b, uint32_t mode, uint32_t vf_mode, int first, int end, int current) {
    const VfDemoRow* row = nullptr;
    switch (mode) {
    case WBRECEIVERTXT:
        b.put(0, -2300);
        return;
    case LOSSNEXTTXT:
    case SELOSSTXT:  // a loss in dB over the sweep's 60 points, as LOSS / NEXT measures it
        row = &VF_DEMO_ROWS[VF_ROW_LOSS_NEXT];
        break;
    case RETURNLOSSTXT:
        row = &VF_DEMO_ROWS[VF_ROW_RETURN_LOSS];
        break;
    case BALANCETXT:
        row = &VF_DEMO_ROWS[VF_ROW_BALANCE];
        break;
    case IMPEDANCETXT:
        row = &VF_DEMO_ROWS[param_value(VFIMPEDTXT) == Z600TXT ? VF_ROW_IMPEDANCE_600 : VF_ROW_IMPEDANCE_WIDEBAND];
        break;
    case NOISETXT:
    case WIDEBANDNOISETXT:
    case NOISEWITHTONETXT:
        if (vf_mode == WITHTONETXT) {
            b.put(0, 8000);
            b.put(1, -8000);
            b.put(2, 0);
        } else {
            for (int i : {0, 300, 301, current}) b.put(i, -8000);
        }
        return;
    case GROUPDELAYTXT:
        for (int p = first; p < end; ++p) {
            // The level goes to the point itself and its delay 40 words further on, where the
            // screen's delay view looks for it.
            b.put(p, -2000);
            b.put(p + 40, 0);
        }
        return;
    case SPECTRUMTXT:
    case SPECTROGRAMTXT:
        row = &VF_DEMO_ROWS[VF_ROW_SPECTRUM];
        break;
    case VFVOLTAGETXT:
        fill_grid(b, 0, 4, 0);
        return;
    case PHASEJITTERTXT:
        for (int i : {0, 1, 3}) b.put(i, 0);
        b.put(2, 1020);
        return;
    case ECHOTXT: {
        const VfDemoRow& echo = VF_DEMO_ROWS[VF_ROW_ECHO];
        for (int p = first; p < end; ++p) {
            const int16_t db = row_at(echo, p - first);
            // The row holds whole dB and the body hundredths, so 25 becomes 2500. The marker must
            // be tested first, since multiplied by 100 it would no longer fit the word.
            b.put(p, db == VF_NO_VALUE ? VF_NO_VALUE : int16_t(db * 100));
        }
        return;
    }
    case EVENTSTXT:
        // Word 0 is left alone because the screen keeps the reference level there.
        fill_grid(b, 1, 5, 0);
        return;
    case IMPULSIVENOISETXT:
        b.put(0, 0);
        b.put(current, 0);
        return;
    case VFCURRENTTXT:
        fill_grid(b, 0, 2, 0);
        return;
    case VFRESISTANCETXT:
        b.put(0, 0);
        return;
    default:
        row = &VF_DEMO_ROWS[VF_ROW_DEFAULT_LEVELS];
        if (vf_mode == FREQ1TXT) b.put(2, 0);
        break;
    }
    copy_by_vf_mode(b, *row, mode, vf_mode, first, end, current);
}

// Sub-tests take either a fixed row or the row of the selected system's group. LOSSTXT has no case
// of its own and arrives at the default.
void fill_automatic(const Body& b, uint32_t subtest, int first, int end) {
    const VfDemoGroup& g = group_of(param_value(EVALUATIONTXT));
    const bool vf = vf_system() != 0;
    const VfDemoRow* row = nullptr;
    switch (subtest) {
    case RETURNLOSSTXT:
        row = &VF_DEMO_ROWS[VF_ROW_RETURN_LOSS];
        break;
    case BALANCETXT:
        row = &VF_DEMO_ROWS[VF_ROW_BALANCE];
        break;
    case IMPEDANCETXT:
        row = vf || limited_freq_range() ? &VF_DEMO_ROWS[VF_ROW_IMPEDANCE_600] : &g.impedance;
        break;
    case NOISETXT:
        if (vf) {
            for (int i : {0, 400, 401}) b.put(i, -8000);
            fill_grid(b, first, end, -8000);
            return;
        }
        row = &g.noise;
        break;
    case NEXTTXT:
    case FEXTTXT:
        row = &VF_DEMO_ROWS[VF_ROW_LOSS_NEXT];
        break;
    case TOTALDISTORTIONTXT:
        b.put(0, 8000);
        b.put(1, -8000);
        b.put(2, 0);
        fill_grid(b, first, end, -8000);
        return;
    case LOSS1020TXT:
        b.put(0, 0);
        return;
    default:
        if (vf) {
            fill_grid(b, first, end, 0);
            return;
        }
        row = &g.loss;
        break;
    }
    copy_grid(b, *row, first, end);
}

TestAnswer* answer_of(uint32_t mode) {
    // The count is tested too, so an empty slot cannot match a mode of 0.
    for (TestAnswer& a : s_answers)
        if (a.count > 0 && a.mode == mode) return &a;
    return nullptr;
}

void answer_read(const Body& b, TestAnswer& a, const VfRead& r) {
    const int16_t v = a.values[a.next];
    // The index moves on after the value is taken and stays on the last one: with values 5 and 7,
    // the reads give 5, 7, 7.
    if (a.next + 1 < a.count) ++a.next;
    if (r.vf_mode == FREQ1TXT)
        b.put(0, v);
    else
        fill_grid(b, r.first, r.end, v);
}

// Words 1 .. 4: amplitude hits, phase hits, interruptions, impulse counts.
void count_events(const Body& b) {
    // Without thresholds there is nothing to compare with, and words 1 to 4 keep what the fill
    // wrote.
    if (!s_thresholds_set) return;
    int16_t n[4] = {};
    for (int i = 0; i < s_event_count; ++i) {
        const VfLineEvent& e = s_events[i];
        if (e.kind == VF_LEVEL_DROP) {
            // The thresholds are in dB and the sizes in hundredths, so a threshold of 10 is
            // reached at 1000. The interruption is tested first, so one drop counts once.
            if (e.size >= s_thresholds.interruption * 100)
                ++n[2];
            else if (e.size >= s_thresholds.amplitude_hit * 100)
                ++n[0];
        } else if (e.kind == VF_PHASE_JUMP) {
            if (e.size >= s_thresholds.phase_hit) ++n[1];
        } else if (e.kind == VF_IMPULSE) {
            if (e.size >= s_thresholds.impulse) ++n[3];
        }
    }
    for (int w = 0; w < 4; ++w) b.put(1 + w, n[w]);
}

}  // namespace

// A non-zero subtest with a mode other than the two automatic ones writes nothing.
void vf_fill_result(int16_t* body, int words, uint32_t mode, uint32_t vf_mode, int first, int end, int current,
                    uint32_t subtest) {
    const Body b{body, words};
    if (subtest == 0) {
        fill_manual(b, mode, vf_mode, first, end, current);
        return;
    }
    if (mode == AUTOMATICTESTTXT || mode == AUTOMATICTEST1TXT) fill_automatic(b, subtest, first, end);
}

int32_t vf_tune(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t vf_retune(uint32_t, int32_t) { return 0; }

void vf_start(const VfStart& start) {
    s_last = start;
    set_lamps(LAMP_MASK_MEAS, 1);
}

int vf_busy() { return 0; }

void vf_read_result(int16_t* body, int words, const VfRead& r) {
    const Body b{body, words};
    TestAnswer* a = r.subtest == 0 ? answer_of(r.mode) : nullptr;
    if (a)
        answer_read(b, *a, r);
    else
        vf_fill_result(body, words, r.mode, r.vf_mode, r.first, r.end, r.current, r.subtest);
    // Counting comes after the fill because the fill sets the same four words to 0.
    if (r.mode == EVENTSTXT && r.subtest == 0) count_events(b);
}

void vf_read_result(int16_t* body, int words, int current, uint32_t subtest) {
    vf_read_result(body, words, VfRead{s_last.mode, s_last.vf_mode, s_last.first, s_last.end, current, subtest});
}

int vf_probe_present() { return 1; }
int vf_recording(int) { return 1; }
void vf_stop() {}

void vf_set_event_thresholds(const VfEventThresholds& t) {
    s_thresholds = t;
    s_thresholds_set = true;
}

bool vf_event_thresholds(VfEventThresholds* out) {
    // The copy is made even when the answer is false, and is then all zero.
    if (out) *out = s_thresholds;
    return s_thresholds_set;
}

void vf_relay(int) {}
void vf_tone(int, const uint16_t*) {}
void vf_microphone(int) {}
int32_t vf_tone_level(int32_t) { return 0; }

void vf_test_answer(uint32_t mode, const int16_t* values, int count) {
    if (count > VF_TEST_VALUES) count = VF_TEST_VALUES;
    if (!values || count < 0) count = 0;
    // A mode that has an answer keeps its slot, so a new sequence replaces the old one and starts
    // at its first value. A count of 0 frees the slot.
    TestAnswer* slot = answer_of(mode);
    if (!slot)
        for (TestAnswer& a : s_answers)
            if (a.count == 0) {
                slot = &a;
                break;
            }
    if (!slot) return;  // every slot taken: the built-in rows answer
    *slot = TestAnswer{};
    slot->mode = mode;
    slot->count = count;
    for (int i = 0; i < count; ++i) slot->values[i] = values[i];
}

// The list replaces the earlier one. Null events or a negative count leave it empty, and events
// beyond the capacity are dropped.
void vf_test_events(const VfLineEvent* events, int count) {
    if (!events || count < 0) count = 0;
    if (count > VF_TEST_EVENTS) count = VF_TEST_EVENTS;
    for (int i = 0; i < count; ++i) s_events[i] = events[i];
    s_event_count = count;
}

void vf_demo_program_reset() {
    s_last = VfStart{};
    s_thresholds = VfEventThresholds{};
    s_thresholds_set = false;
    for (TestAnswer& a : s_answers) a = TestAnswer{};
    s_event_count = 0;
}

}  // namespace vx
