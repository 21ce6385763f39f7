// The INTERRUPTION test. The measuring layer counts the interruptions and
// fills the packet's counts and history; the screen keeps the packet, starts
// the test after checking the reference level and shows the history as a
// list or a graph.

#include "vf/interruption.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "params/clock.h"
#include "params/editors.h"
#include "params/params.h"
#include "results/flows.h"
#include "results/memory.h"
#include "vf/vf_links.h"
#include "vf/vf_screen.h"

namespace vx {

// ---- slot encoding ------------------------------------------------------------------------

void encode_count(uint32_t v, int* mantissa, int* exponent) {
    // The mantissa has to fit four bits, so a value is cut to its leading digits: 47 becomes 4
    // with exponent 1 and reads back as 40. The bands 16 to 19, 151 to 199 and 1501 to 1999 stay
    // at 15 of the lower exponent, because the next one would leave a mantissa of 1: 19 reads back
    // as 15 rather than 10. Above 15000 the result sticks at 15 with exponent 3.
    uint32_t m;
    int e;
    if (v < 16) {
        m = v, e = 0;
    } else if (v < 20) {
        m = 15, e = 0;
    } else if (v <= 150) {
        m = v / 10, e = 1;
    } else if (v < 200) {
        m = 15, e = 1;
    } else if (v <= 1500) {
        m = v / 100, e = 2;
    } else if (v < 2000) {
        m = 15, e = 2;
    } else if (v <= 15000) {
        m = v / 1000, e = 3;
    } else {
        m = 15, e = 3;
    }
    *mantissa = int(m);
    *exponent = e;
}

namespace {

// Slot 239 ends at word 498, the last of the packet, so a larger index would reach past it.
bool slot_in_range(int slot) { return slot >= 0 && slot < INT_SLOTS; }

// The four bytes of a slot: b0, b1 from its first word, b2, b3 from its second.
void slot_bytes(const uint16_t* p, int slot, int b[4]) {
    // The low byte comes first in each word, matching the order in which encode_slot joins them;
    // the two have to change together.
    const uint16_t w0 = p[INT_SLOT_WORD + 2 * slot], w1 = p[INT_SLOT_WORD + 2 * slot + 1];
    b[0] = w0 & 0xFF;
    b[1] = w0 >> 8;
    b[2] = w1 & 0xFF;
    b[3] = w1 >> 8;
}

// A 32-bit counter takes two words, the high one first: 36000000 is stored as 0x0225, 0x5100.
uint32_t get32(const uint16_t* p, int i) { return (uint32_t(p[i]) << 16) | p[i + 1]; }
void put32(uint16_t* p, int i, uint32_t v) {
    p[i] = uint16_t(v >> 16);
    p[i + 1] = uint16_t(v & 0xFFFF);
}

}  // namespace

// An index outside the history leaves the packet untouched. Five 4-bit mantissas and five 2-bit
// exponents fill 30 bits, which leaves the top two bits of b3 for the flag.
void encode_slot(uint16_t* p, int slot, const uint32_t counts[INT_CATEGORIES]) {
    if (!slot_in_range(slot)) return;
    int m[INT_CATEGORIES], e[INT_CATEGORIES];
    for (int c = 0; c < INT_CATEGORIES; ++c) encode_count(counts[c], &m[c], &e[c]);
    // Exponents sit wherever two bits are free, so category 1 has its mantissa in b1 but its
    // exponent in b0. Counts of 3, 47 and 0 in the first three categories give b0 = 0x43 and b1 =
    // 0x04, hence a first word of 0x0443.
    const int b0 = m[0] | e[0] << 4 | e[1] << 6;
    const int b1 = m[1] | m[2] << 4;
    const int b2 = e[2] | e[3] << 2 | m[3] << 4;
    const int b3 = m[4] | e[4] << 4;
    p[INT_SLOT_WORD + 2 * slot] = uint16_t(b0 | b1 << 8);
    p[INT_SLOT_WORD + 2 * slot + 1] = uint16_t(b2 | b3 << 8);
}

// Reverses the packing of encode_slot. A slot or category out of range reads as 0, which makes
// slot_count answer 0 for it as well.
int slot_mantissa(const uint16_t* p, int slot, int category) {
    if (!slot_in_range(slot)) return 0;
    int b[4];
    slot_bytes(p, slot, b);
    switch (category) {
    case 0: return b[0] & 15;
    case 1: return b[1] & 15;
    case 2: return b[1] >> 4;
    case 3: return b[2] >> 4;
    case 4: return b[3] & 15;
    default: return 0;
    }
}

// The mask of 3 keeps the result within 0 to 3, so slot_count can index its four powers of ten
// without a check. For category 4 it also strips the flag bits that share b3.
int slot_exponent(const uint16_t* p, int slot, int category) {
    if (!slot_in_range(slot)) return 0;
    int b[4];
    slot_bytes(p, slot, b);
    switch (category) {
    case 0: return (b[0] >> 4) & 3;
    case 1: return (b[0] >> 6) & 3;
    case 2: return b[2] & 3;
    case 3: return (b[2] >> 2) & 3;
    case 4: return (b[3] >> 4) & 3;
    default: return 0;
    }
}

// Either of the top two bits of b3 marks the slot. encode_slot writes both as zero, so encoding a
// slot again removes its mark.
bool slot_flagged(const uint16_t* p, int slot) {
    if (!slot_in_range(slot)) return false;
    int b[4];
    slot_bytes(p, slot, b);
    return (b[3] & 0xC0) != 0;
}

// Gives the value as stored, not the count that went in: 1234 is kept as 12 with exponent 2 and
// comes back as 1200.
uint32_t slot_count(const uint16_t* p, int slot, int category) {
    static const uint32_t POWER10[] = {1, 10, 100, 1000};
    return uint32_t(slot_mantissa(p, slot, category)) * POWER10[slot_exponent(p, slot, category)];
}

// Estimates the interrupted share of a slot from its counts, weighting categories 1, 2 and 3 with
// 0.01, 0.1 and 4.3 seconds per interruption; categories 0 and 4 add nothing. Counts of 20, 10 and
// 2 in a 15-second slot give 0.2 + 1 + 8.6 = 9.8 seconds, or about 0.65. The flag is tested first,
// so a flagged slot gives 1.0 even when the slot length is zero.
float slot_relative_duration(const uint16_t* p, int slot, float slot_secs) {
    if (slot_flagged(p, slot)) return 1.0f;
    if (slot_secs <= 0) return 0.0f;
    const float r = (float(slot_count(p, slot, 1)) * 0.01f + float(slot_count(p, slot, 2)) * 0.1f +
                     float(slot_count(p, slot, 3)) * 4.3f) /
                    slot_secs;
    // The weights are only estimates, so many interruptions can add up to more than the slot is
    // long.
    return r >= 1.0f ? 1.0f : r;
}

// One hour is 36000000 units, or 3600 seconds, and gives slots of 15 seconds. Both divisions round
// down, so a duration under 240 seconds gives 0, which callers must not divide by unchecked.
uint32_t slot_seconds(uint32_t d) { return d / 10000 / INT_SLOTS; }

// Counts whole slots only: 100 measured seconds at 15 seconds a slot give 6 rows. The upper limit
// matters when the duration is no multiple of 240: 1000 seconds make slots of 4 seconds, and the
// full time would give 250 rows.
int history_rows(uint32_t d, uint32_t measured) {
    const uint32_t s = slot_seconds(d);
    if (s == 0) return 0;
    const uint32_t n = measured / 10000 / s;
    return n > uint32_t(INT_SLOTS) ? INT_SLOTS : int(n);
}

// ---- the screen ---------------------------------------------------------------------------

namespace {

// Shared by the test screen and both history views, and reset on each entry to
// interruption_screen. A running test has result set too, so "fresh" means that neither is set. d
// is the set duration in 0.1 ms units, and cursor is the graph's marked slot, kept while the user
// switches between list and graph.
struct State {
    int kind;
    bool running, result;
    uint32_t d;
    int32_t at;  // the packet's address in the working entry
    int32_t setting;  // the measuring layer's tune word
    int cursor;
};

State s;
uint16_t s_packet[PACKET_WORDS];

// Words 3 and 4 hold the measured time in 0.1 ms units, the same unit as s.d.
uint32_t measured_time() { return get32(s_packet, 3); }

// Draws a label that ends at end_x, adding a colon unless the text already ends in one. The copy
// is limited to two bytes less than the buffer so that the colon and its terminator still fit.
void label_at(TextId id, int32_t y, int32_t end_x = 165) {
    char text[TEXT_BUFFER];
    copy_text(text, sizeof text - 2, id);
    const size_t n = std::strlen(text);
    if (n == 0 || text[n - 1] != ':') std::strcat(text, ":");
    set_cursor(end_x, y);
    draw_string_right(text);
}

// Words 0 and 1 are the packet's header, length and type. start_sequence clears from word 2
// onwards and relies on these two staying as set here.
void packet_init() {
    std::memset(s_packet, 0, sizeof s_packet);
    s_packet[0] = INT_PACKET_WORDS;
    s_packet[1] = VF_PACKET_TYPE;
}

// Writes the packet back over its place in the working entry. A viewed result is left alone, since
// only VF_NEW gets through.
void store() {
    if (s.kind == VF_NEW && s.at >= 0) overwrite_packet(s.at, s_packet);
}

// The answer goes into s.setting, which reference_level hands to ml_start, so this has to run
// before it.
void tune() { s.setting = ml_tune(INTERRUPTIONTXT, param_value(VFIMPEDTXT), param_value(VFINPUTTXT)); }

// The received test tone, read as SELECTIVE RECEIVER at 1020 Hz.
int16_t reference_level() {
    // Waits until the measuring layer is done, calling idle() meanwhile. The body is filled with
    // VF_NO_VALUE beforehand, so if ml_read writes nothing to the first word, start_sequence sees
    // a missing level instead of stray memory. The level is in hundredths of a dBm.
    const VfGrid grid = ml_one_frequency(1020);
    ml_start(VF_NEW, INTERRUPTIONTXT, FREQ1TXT, s.setting, grid, 0);
    while (ml_busy()) idle();
    int16_t body[VF_BODY_WORDS];
    for (int16_t& w : body) w = VF_NO_VALUE;
    ml_read(body, RECEIVINGTXT, FREQ1TXT, grid, 0, 0);
    meas_lamp_off();
    return body[0];
}

// Reads the packet by fixed positions: level in word 2, measured time in 3, the five category
// counts from 5 in steps of two words, then the totals in 15 and 17. The history starts right
// after them at word 19.
void draw_values() {
    set_cursor(170, 144);
    draw_formatted("%.1f ", double(int16_t(s_packet[2])) * 0.01);
    draw_text(DBMTXT);
    const uint32_t t = measured_time() / 10000;
    set_cursor(170, 174);
    draw_formatted("%2lu:%02lu:%02lu", (unsigned long)(t / 3600), (unsigned long)(t / 60 % 60),
                   (unsigned long)(t % 60));
    for (int c = 0; c < INT_CATEGORIES; ++c) {
        set_cursor(170, 42 + 12 * c);
        draw_formatted("%4lu", (unsigned long)get32(s_packet, 5 + 2 * c));
    }
    // Both numbers share one unit, so the ratio needs no scaling. Before the first second has
    // passed the time is zero, and the line is left out rather than divided by it.
    if (measured_time() != 0) {
        set_cursor(170, 102);
        draw_formatted("%.2E ", double(get32(s_packet, 15)) / double(measured_time()));
    }
    // Word 17 is set against whole seconds: 36 in a measured hour show as 1.0 %.
    if (t != 0) {
        set_cursor(170, 114);
        draw_formatted("%5.1f %%  ", double(get32(s_packet, 17)) / double(t) * 100.0);
    }
}

// Redraws everything from s, the packet and the parameters. The main loop calls it after each
// handled key, so the handlers need only change state and leave no drawing to tidy up.
void draw_layout() {
    clear_screen();
    draw_screen_furniture();
    char title[TEXT_BUFFER * 2];
    std::snprintf(title, sizeof title, "%s %s", text_ptr(INTERRUPTIONTXT), text_ptr(L1TXT));
    set_cursor(160, 9);
    draw_string_centred(title);
    label_at(CATEGORYTXT, 30);
    set_cursor(170, 30);
    draw_text(COUNTTXT);
    static const TextId CATS[] = {CAT_03_3_TXT, CAT_3_30_TXT, CAT_30_300_TXT, CAT_300_1_TXT, CAT_1_TXT};
    for (int c = 0; c < INT_CATEGORIES; ++c) label_at(CATS[c], 42 + 12 * c);
    label_at(RELATIVEDURATIONTXT, 102);
    label_at(ERROREDSECTXT, 114);
    label_at(VFTHRESHOLDTXT, 132);
    set_cursor(170, 132);
    draw_text(TextId(param_value(VFTHRESHOLDTXT)));
    label_at(REFERENCELEVELTXT, 144);
    label_at(VFDURATIONTXT, 162);
    set_cursor(170, 162);
    draw_text(TextId(param_value(VFDURATIONTXT)));
    label_at(ELAPSEDTIMETXT, 174);
    label_at(VFIMPEDTXT, 188);
    set_cursor(170, 188);
    draw_text(TextId(param_value(VFIMPEDTXT)));
    label_at(FREQTXT, 200);
    set_cursor(170, 200);
    draw_text(KHZ1020TXT);
    if (s.result) draw_values();
    if (s.kind == VF_NEW && (!s.result || s.running)) {
        set_cursor(160, 214);
        draw_text_centred(s.running ? MEASPROGRESSTXT : PRESSSTARTTXT);
    }
    clear_softkey_bar();
    // F3 has two meanings, threshold before the test and graph once there is a result. These
    // conditions have to agree with the key handling in interruption_screen, or a label would name
    // a key that does something else.
    if (s.kind == VF_NEW && !s.running && !s.result) {
        softkey_label_id(3, THRESHOLDBUTTXT);
        softkey_label_id(5, DURATIONBUTTXT);
    }
    if (s.result) {
        if (s.kind == VF_NEW && !s.running) softkey_label_id(1, SAVETXT);
        softkey_label_id(2, LISTBUTTXT);
        softkey_label_id(3, GRAPHTXT);
    }
}

// Checks the reference level and only then marks the test as running. A rejected level returns
// with result and running both false, so the screen is fresh again and START can be pressed once
// more.
void start_sequence() {
    tune();
    s.result = false;
    draw_layout();
    // Clears values and history, flag bits included, but keeps the two header words.
    std::memset(s_packet + 2, 0, (INT_PACKET_WORDS - 2) * sizeof(uint16_t));
    fill_rect(0, 213, SCREEN_W, 13, C_BACKGROUND);
    set_cursor(160, 214);
    draw_text_centred(MEASREFLEVTXT);
    const int16_t level = reference_level();
    s_packet[2] = uint16_t(level);
    // The accepted range is -30.00 to +3.00 dBm, both ends included. A rejected level stays on the
    // screen for the delay and is then removed from the packet.
    if (level == VF_NO_VALUE || level > 300 || level < -3000) {
        set_cursor(170, 144);
        draw_formatted("%.1f ", double(level) * 0.01);
        draw_text(DBMTXT);
        fill_rect(0, 213, SCREEN_W, 13, C_BACKGROUND);
        set_cursor(160, 214);
        draw_text_centred(BADREFLEVTXT);
        delay(2000);
        s_packet[2] = 0;
        return;
    }
    // The start time is taken after the reference measurement, so the time spent on that does not
    // count towards the duration. follow_clock subtracts it on each pass.
    param_set_value(MEASSTARTTIMETXT, seconds());
    param_set_value(MEASDURATIONTXT, 0);
    s.result = true;
    s.running = true;
    set_result_state(1);
    put32(s_packet, 3, 0);
    store();
}

// Storing comes last so that the working entry receives the packet as it stands at the end of the
// test.
void stop_test() {
    ml_stop();
    meas_lamp_off();
    s.running = false;
    store();
}

// While the test runs the measured time follows the clock up to D, where the
// test ends. Answers true when it ended.
bool follow_clock() {
    // The time is worked out anew from the start time instead of being counted up, so a late call,
    // for instance after a visit to the history views, catches up by itself.
    const uint32_t elapsed = seconds() - param_value(MEASSTARTTIMETXT);
    const uint32_t limit = s.d / 10000u;
    const uint32_t t = elapsed < limit ? elapsed : limit;
    // Nothing is stored or drawn again within the same second. At the limit the function must go
    // on even if the time is unchanged, or the test would not end. The later 32-bit product cannot
    // overflow, because t is at most s.d / 10000.
    if (uint64_t(t) * 10000u == measured_time() && t < limit) return false;
    put32(s_packet, 3, t * 10000u);
    param_set_value(MEASDURATIONTXT, t);
    store();
    if (t < limit) {
        draw_values();
        return false;
    }
    stop_test();
    return true;
}

// Highlights the label while its value is edited. The width is computed with the colon that
// label_at adds, and 165 is that function's default right edge, so the inverted area covers the
// label exactly.
bool edit_at(uint32_t id, int32_t y) {
    label_at(id, y);
    char text[TEXT_BUFFER];
    copy_text(text, sizeof text - 2, TextId(id));
    const int32_t w = string_width(text) + (std::strchr(text, ':') ? 0 : string_width(":"));
    invert_area(165 - w, y, w, font_height());
    return edit_value_id(id, 170, y, KEY_ENTER) & EDIT_CHANGED;
}

// The list and the graph take turns until one of them answers ESC.
void history(bool graph_first) {
    // Each view function returns 2 to leave, or the 0 or 1 it was showing (counts or relative
    // duration), which is passed on so that the other form opens on the same quantity.
    int view = 0;
    bool graph = graph_first;
    for (;;) {
        view = graph ? interruption_graph(view) : interruption_list(view);
        if (view == 2) return;
        graph = !graph;
    }
}

int32_t duration_of_setting() { return duration_seconds(param_value(VFDURATIONTXT)); }

// Slot 4 of a test with 15-second slots starts 60 seconds after the test did. The text shows day,
// hour, minute and second.
void start_time_text(char* out, int size, int slot) {
    CalendarRecord r{};
    from_seconds(r, param_value(MEASSTARTTIMETXT) + uint32_t(slot) * slot_seconds(s.d));
    std::snprintf(out, size_t(size), "%2d-%02d:%02d:%02d", r.day, r.hour, r.minute, r.second);
}

}  // namespace

// Runs the screen until the user leaves and returns 2, or 0 when no packet could be appended for a
// new test. Any kind other than VF_VIEW counts as a new test.
int interruption_screen(int kind) {
    s = State{};
    s.kind = kind == VF_VIEW ? VF_VIEW : VF_NEW;
    s.d = uint32_t(duration_of_setting()) * 10000u;
    s.at = data_start();
    packet_init();
    if (s.kind == VF_VIEW) {
        // Without a packet at that address the zeroed one from packet_init is shown, with no
        // history rows.
        if (s.at < current_end()) read_packet(s_packet, s.at);
        s.result = true;
    } else {
        if (!append_packet(s_packet)) {
            ml_stop();
            return 0;
        }
        tune();
    }
    for (;;) {
        draw_layout();
        int key = KEY_NONE;
        while (key == KEY_NONE) {
            if (!s.running) {
                // During a test read_key is called only once idle() answers true, which gives
                // follow_clock its turn between keys.
                key = read_key();
            } else if (idle()) {
                key = read_key();
            } else if (follow_clock()) {
                break;  // the duration is over: the screen without the running test
            }
        }
        // Reached without a key only when the duration ran out; the next pass then redraws the
        // screen with the softkeys of a finished test.
        if (key == KEY_NONE) continue;
        if (key == KEY_POWER) {
            if (s.running) stop_test();
            ml_stop();
            return 2;
        }
        // Settings can be edited and a test started only in this state. Once a result exists START
        // does nothing more, so it cannot be overwritten from here.
        const bool fresh = s.kind == VF_NEW && !s.running && !s.result;
        switch (key) {
        case KEY_F3:
            if (s.result) history(true);
            else if (fresh) edit_at(VFTHRESHOLDTXT, 132);
            break;
        case KEY_F2:
            if (s.result) history(false);
            break;
        case KEY_F5:
            if (fresh) {
                edit_at(VFDURATIONTXT, 162);
                // The time limit and the slot length both come from s.d, so it has to follow the
                // edited setting.
                s.d = uint32_t(duration_of_setting()) * 10000u;
            }
            break;
        case KEY_HELP:
            if (!s.running) vf_help(INTERRUPTIONTXT);
            break;
        case KEY_ESC:
            // A running test has to be stopped with START before ESC leaves; POWER, handled above,
            // stops it and leaves without leave_check.
            if (s.running) break;
            if (s.kind == VF_NEW && !leave_check()) break;
            ml_stop();
            return 2;
        case KEY_START:
            if (s.running) stop_test();
            else if (fresh) start_sequence();
            break;
        case KEY_F1:
            if (s.kind == VF_NEW && s.result && !s.running) {
                const int r = save_result_dialog(1);
                if (r == 0) return 2;
                if (r == 1) {
                    // The copy is the working entry now: its packet is the one to keep.
                    s.at = data_start();
                    // Later calls of store() and the history views then work on the saved copy.
                    // Any other answer of the dialog just redraws the screen.
                    if (s.at < current_end()) read_packet(s_packet, s.at);
                }
            }
            break;
        default: break;
        }
    }
}

int interruption_screen_entry() { return interruption_screen(viewing_result() ? VF_VIEW : VF_NEW); }

namespace {

void history_title(int view) {
    clear_screen();
    draw_screen_furniture();
    set_cursor(160, 9);
    draw_text_centred(view == 0 ? COUNTTXT : RELATIVEDURATIONTXT);
}

// The parameter holds a text id, turned into an index by its distance from the first category's
// id. This relies on the five ids being consecutive and in order; anything outside falls back to
// category 0.
int category_index() {
    const int c = int(param_value(CATEGORYTXT)) - int(CAT_03_3_TXT);
    return c >= 0 && c < INT_CATEGORIES ? c : 0;
}

}  // namespace

// Shows 15 rows a page. The row count is taken once on entry, so rows that complete during a
// running test appear only when the view is opened again.
int interruption_list(int view) {
    const uint32_t secs = slot_seconds(s.d);
    const int n = history_rows(s.d, measured_time());
    int page = 0;
    for (;;) {
        history_title(view);
        const int h = font_height();
        set_cursor(20, 35);
        draw_text(TIMETXT);
        if (view == 0) {
            // The first four columns have a two-line head, one bound above the other; the fifth
            // category has a single line at the same spacing, x = 260.
            static const TextId FIRST[] = {CAT_03_STXT, CAT_3_STXT, CAT_30_STXT, CAT_300_STXT};
            static const TextId SECOND[] = {CAT_3_STXT, CAT_30_STXT, CAT_300_STXT, CAT_1_STXT};
            for (int c = 0; c < 4; ++c) {
                set_cursor(100 + 40 * c, 26);
                draw_text(FIRST[c]);
                set_cursor(100 + 40 * c, 26 + h);
                draw_text(SECOND[c]);
            }
            set_cursor(260, 26 + h);
            draw_text(CAT_11_STXT);
        }
        for (int i = 0; i < 15 && page + i < n; ++i) {
            const int slot = page + i;
            const int32_t y = 50 + i * h;
            char text[32];
            start_time_text(text, sizeof text, slot);
            set_cursor(0, y);
            draw_string(text);
            // A flagged slot shows a dash in place of its figures in both views.
            if (slot_flagged(s_packet, slot)) {
                set_cursor(view == 0 ? 70 : 90, y);
                draw_string("-");
            } else if (view == 0) {
                for (int c = 0; c < INT_CATEGORIES; ++c) {
                    set_cursor(80 + 40 * c, y);
                    draw_formatted("%5g", double(slot_count(s_packet, slot, c)));
                }
            } else {
                set_cursor(90, y);
                draw_formatted("%.2E", double(slot_relative_duration(s_packet, slot, float(secs))));
            }
        }
        clear_softkey_bar();
        softkey_label_id(2, GRAPHTXT);
        softkey_label_id(3, view == 0 ? RELDURBUTTXT : COUNTBUTTXT);
        if (page > 0) softkey_label_id(5, PGUPTXT);
        // With 40 rows the pages start at 0, 15 and 30, and the last one shows 10 rows.
        if (page + 15 < n) softkey_label_id(6, PGDNTXT);
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return 2;
        if (key == KEY_F2) return view;
        if (key == KEY_F3) view = 1 - view;
        if (key == KEY_F5 && page > 0) page = page >= 15 ? page - 15 : 0;
        if (key == KEY_F6 && page + 15 < n) page += 15;
    }
}

int interruption_graph(int view) {
    const uint32_t secs = slot_seconds(s.d);
    const int n = history_rows(s.d, measured_time());
    // The cursor survives from an earlier visit and has to be brought back within the rows there
    // are now.
    if (s.cursor >= n) s.cursor = n > 0 ? n - 1 : 0;
    for (;;) {
        history_title(view);
        frame(40, 30, 242, 121, C_BLACK);
        // The inside of the frame is 240 pixels wide, one column for each slot, with slot 0 at x =
        // 41.
        fill_rect(41, 31, 240, 119, C_WHITE);
        const int cat = category_index();
        if (view == 0) {
            static const int LINES[] = {34, 60, 88, 116, 144};
            static const char* const LABELS[] = {"15000", "2000", "200", "20", "2"};
            for (int i = 0; i < 5; ++i) {
                for (int x = 43; x < 43 + 236; x += 6) pixel(x, LINES[i], C_BLACK);
                set_cursor(37, LINES[i] - 4);
                draw_string_right(LABELS[i]);
            }
            for (int slot = 0; slot < n; ++slot) {
                if (slot_flagged(s_packet, slot)) {
                    vline(41 + slot, 31, 120, C_BLUE);
                    continue;
                }
                // Two pixels per mantissa step and 28 per exponent make a nearly logarithmic scale
                // without gaps: 15 x 10 ends at y = 90 and 2 x 100 at 88. The dotted lines follow
                // the same formula, 15000 giving 148 - 84 - 30 = 34. A count of zero still leaves
                // a stub three pixels high.
                const int top = 148 - 28 * slot_exponent(s_packet, slot, cat) - 2 * slot_mantissa(s_packet, slot, cat);
                vline(41 + slot, top, 150 - top + 1, C_DARKBLUE);
            }
            label_at(CATEGORYTXT, 204, 95);
            set_cursor(100, 204);
            draw_text(TextId(param_value(CATEGORYTXT)));
        } else {
            static const char* const LABELS[] = {"1E-1", "1E-2", "1E-3", "1E-4", "1E-5"};
            for (int i = 0; i < 5; ++i) {
                for (int x = 43; x < 43 + 236; x += 6) pixel(x, 50 + 20 * i, C_BLACK);
                set_cursor(37, 46 + 20 * i);
                draw_string_right(LABELS[i]);
            }
            for (int slot = 0; slot < n; ++slot) {
                const float r = slot_relative_duration(s_packet, slot, float(secs));
                // Skips empty slots before the logarithm, which has no finite value at zero. A
                // share of 1E-6 would only reach the frame's bottom line at 150.
                if (r <= 0.000001f) continue;
                // Each decade is 20 pixels: 0.1 ends at y = 50 and 0.01 at 70, on the dotted
                // lines. A share of 1.0 gives 30, the frame itself, and is moved down to 31.
                int top = int(std::trunc(30.0f - 20.0f * std::log10(r)));
                if (top < 31) top = 31;
                if (top <= 150) vline(41 + slot, top, 150 - top + 1, slot_flagged(s_packet, slot) ? C_BLUE : C_DARKBLUE);
            }
        }
        set_cursor(160, 157);
        draw_text_centred(TIMETXT);
        if (n > 0) {
            char text[32];
            start_time_text(text, sizeof text, 0);
            set_cursor(15, 157);
            draw_string(text);
            start_time_text(text, sizeof text, n - 1);
            set_cursor(230, 157);
            draw_string(text);
            // Two small triangles pointing at the slot's column.
            const int32_t cx = 41 + s.cursor;
            // The upper triangle narrows from 5 pixels to 1 just above the frame, and the lower
            // one widens from 1 to 5 just below it, so both tips point at cx.
            for (int i = 0; i < 3; ++i) {
                invert_area(cx - 2 + i, 27 + i, 5 - 2 * i, 1);
                invert_area(cx - i, 151 + i, 1 + 2 * i, 1);
            }
            set_cursor(95, 174);
            draw_text_right(MARKERTXT);
            start_time_text(text, sizeof text, s.cursor);
            set_cursor(100, 174);
            draw_string(text);
            if (view == 1) {
                label_at(RELATIVEDURATIONTXT, 186, 173);
                set_cursor(178, 186);
                if (slot_flagged(s_packet, s.cursor))
                    draw_string("-        ");
                else
                    draw_formatted("%.2E", double(slot_relative_duration(s_packet, s.cursor, float(secs))));
            } else {
                label_at(COUNTTXT, 186, 95);
                set_cursor(100, 186);
                if (slot_flagged(s_packet, s.cursor))
                    draw_string("-    ");
                else
                    draw_formatted("%g    ", double(slot_count(s_packet, s.cursor, cat)));
            }
        }
        clear_softkey_bar();
        if (view == 0) softkey_label_id(1, CATEGORYBUTTXT);
        softkey_label_id(2, LISTBUTTXT);
        softkey_label_id(3, view == 0 ? RELDURBUTTXT : COUNTBUTTXT);
        const int key = read_key();
        // With no rows last is 0, which keeps the cursor at 0 for all four movement keys.
        const int last = n > 0 ? n - 1 : 0;
        switch (key) {
        case KEY_ESC:
        case KEY_POWER: return 2;
        case KEY_F2: return view;
        case KEY_F3: view = 1 - view; break;
        case KEY_F1:
            // The new category takes effect on the next pass, where category_index reads the
            // parameter again.
            if (view == 0) edit_value_id(CATEGORYTXT, 100, 204, KEY_ENTER);
            break;
        case KEY_LEFT: s.cursor = s.cursor > 0 ? s.cursor - 1 : 0; break;
        case KEY_RIGHT: s.cursor = s.cursor < last ? s.cursor + 1 : last; break;
        case KEY_LEFT_HELD: s.cursor = s.cursor >= 10 ? s.cursor - 10 : 0; break;
        case KEY_RIGHT_HELD: s.cursor = s.cursor + 10 <= last ? s.cursor + 10 : last; break;
        default: break;
        }
    }
}

}  // namespace vx
