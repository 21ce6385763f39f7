/*
 * Runs the automatic test, shows its result and offers the parameter pages behind it. A run walks
 * through the switched-on rows of SEQUENCE, lets the installed fill routine write each row, stores
 * it as a packet and keeps loss and noise apart. For ADSL and VDSL systems these two rows are then
 * estimated for both ends and shown as numbers and curves; the other systems get the line-rate
 * screen. A stored result goes the same way, with its rows read back from the packets. Tests and
 * views share one static run record, which is emptied before each of them.
 */
#include "xdsl/xdsl_sequence.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "display/draw.h"
#include "display/font.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "host/keyring.h"
#include "params/editors.h"
#include "params/params.h"
#include "params/setups.h"
#include "results/flows.h"
#include "results/memory.h"
#include "vf/vf_screen.h"
#include "vf/viewer.h"
#include "text/dialogs.h"
#include "xdsl/xdsl_module.h"

namespace vx {

namespace {

// Reused by each test and each view; xdsl_last_run hands out a reference to it, so a holder sees
// the content change with the next run.
XdslRun s_run;
SubtestFill s_fill = nullptr;

// ---- parameter pages -----------------------------------------------------------

constexpr uint32_t SYSTEM_MEMBERS[] = {
    MINRATEUPLISTTXT, MINRATEDOWNLISTTXT, MAXTXPOWERUPTXT, MAXTXPOWERDOWNTXT, MAXBITLOADUPTXT,
    MAXBITLOADDOWNTXT, CODINGGAINUPTXT, CODINGGAINDOWNTXT, NOISEMARGINUPTXT, NOISEMARGINDOWNTXT,
    SUBCHANNELSPACINGTXT, VFIMPEDTXT, UPBOTXT, DPBOTXT, ESELTXT, MUSTXT, ADLULISTTXT, BITRATELISTTXT,
    DIAMETERLISTTXT, LINERATETXT, MINFREQTXT, MAXFREQTXT, 0};
constexpr uint32_t CABLE_MEMBERS[] = {CABLETYPETXT, CABLEDIAMETERTXT, CABLERESISTANCE20CTXT, CABLETEMPERATURETXT,
                                      CABLECAPACITANCETXT, CABLECONDUCTORTXT, CABLEINSULATIONTXT,
                                      LINELENGTHLISTTXT, 0};
constexpr uint32_t DMM_MEMBERS[] = {MAXDCVOLTAGETXT, MAXACVOLTAGETXT, MININSULRESTXT, 0};

// Sixteen rows of 11 pixels from y 30 end at y 206. PAGE_ROWS also bounds the row array in
// member_rows, so shown members past the sixteenth are left out.
constexpr int PAGE_TOP = 30, PAGE_ROW = 11, PAGE_ROWS = 16;

bool shown(uint32_t id) {
    // The line rate settings belong to the HDSL and SHDSL systems only.
    const bool line = id == BITRATELISTTXT || id == DIAMETERLISTTXT || id == LINERATETXT;
    if (line && !xdsl_hdsl(param_value(EVALUATIONTXT))) return false;
    int a = param_access_of(id);
    return a == ACCESS_READONLY || a == ACCESS_EDITABLE;
}

// A list of the members' values in the small font, whose glyphs fit the
// rows; ENTER edits the row under the cursor when editable. Answers the first
// key it does not handle.
int member_rows(const uint32_t* members, bool editable, int* cursor) {
    int rows[PAGE_ROWS];
    int n = 0;
    for (const uint32_t* m = members; *m && n < PAGE_ROWS; ++m)
        if (shown(*m)) rows[n++] = param_find(*m);
    for (int i = 0; i < n; ++i) {
        int y = PAGE_TOP + PAGE_ROW * i;
        param_print_name(rows[i], 10, y);
        draw_value(rows[i], 170, y, true);
    }
    // Without a shown member there is no row to mark, and the wrap below would divide by n = 0;
    // the page then just waits for a key.
    if (n == 0) return read_key();
    if (*cursor >= n) *cursor = 0;
    for (;;) {
        int y = PAGE_TOP + PAGE_ROW * *cursor;
        bool mark = editable;
        // Inverting the same area twice brings back the old picture, so the bar is taken away
        // before the key is handled and the cursor moves.
        if (mark) invert_area(10, y, 150, PAGE_ROW);
        int key = read_key();
        if (mark) invert_area(10, y, 150, PAGE_ROW);
        switch (plain_arrow(key)) {
            case KEY_UP: *cursor = *cursor == 0 ? n - 1 : *cursor - 1; break;
            case KEY_DOWN: *cursor = (*cursor + 1) % n; break;
            case KEY_ENTER:
                if (editable && param_access(g_pmem.table[rows[*cursor]]) == ACCESS_EDITABLE) {
                    int r = edit_value(rows[*cursor], 170, y, KEY_ENTER);
                    // 0 matches none of the keys the caller looks for, so xdsl_parameter_pages
                    // keeps its page and cursor and draws them anew.
                    if (r & EDIT_REDRAW) return 0;  // the page is drawn again
                }
                break;
            default: return key;
        }
    }
}

int member_page(const uint32_t* members, bool editable, int* cursor) {
    const int font = current_font();
    select_font(XDSL_LIST_FONT);
    const int key = member_rows(members, editable, cursor);
    select_font(font);
    return key;
}

}  // namespace

int xdsl_parameter_pages(int page, bool editable) {
    xdsl_sync_min_rates();
    TextId e = param_value(EVALUATIONTXT);
    bool dmm = param_access_of(DMMTESTSTXT) == ACCESS_EDITABLE;
    bool line = xdsl_hdsl(e);
    bool sysindep = e == USERDEFSYSINDEPTXT;
    // The template pages are closed for line systems and while DPBO is on; the same flag hides
    // their softkeys and, further down, refuses their keys.
    bool psd_keys = !line && !xdsl_option_on(DPBOTXT);
    int p = dmm ? 5 : page == 0 ? 1 : page;
    int cursor = 0;
    // The fixed system-independent test has one page of its own and no way to the others, so it
    // loops here until ESC or POWER.
    if (e == FIXSYSINDEPTXT) {
        for (;;) {
            clear_screen();
            set_cursor(160, 12);
            draw_text_centred(PARAMETERSTXV);
            static const uint32_t SYSINDEP[] = {VFMODETXT, VFRANGETXT, VFFREQTXT, VFIMPEDTXT, 0};
            int key = member_page(SYSINDEP, editable, &cursor);
            if (key == KEY_ESC || key == KEY_POWER) return 0;
        }
    }
    for (;;) {
        clear_screen();
        static const TextId TITLES[6] = {0, SYSPARAMSTXT, CABLEPARAMSTXT, UPPSDTEMPLATETXT, DOWNPSDTEMPLATETXT, DMMLIMITSTXT};
        set_cursor(160, 10);
        draw_text_centred(TITLES[p]);
        if (dmm && p != 5) softkey_label_id(3, DMMTXT);
        switch (p) {
            case 1:
                softkey_label_id(4, CABLETXT);
                if (psd_keys) {
                    softkey_label_id(5, PSDUPTXT);
                    softkey_label_id(6, PSDDOWNTXT);
                }
                break;
            case 2:
                if (editable) softkey_label_id(1, SAVETXT);
                if (!sysindep) {
                    softkey_label_id(4, SYSTEMTXT);
                    if (psd_keys) {
                        softkey_label_id(5, PSDUPTXT);
                        softkey_label_id(6, PSDDOWNTXT);
                    }
                } else if (editable) {
                    softkey_label_id(3, param_value(SYSINDEPVFTXT) ? VFTXT : HFTXT);
                }
                break;
            case 3:
                softkey_label_id(4, SYSTEMTXT);
                softkey_label_id(5, PSDDOWNTXT);
                softkey_label_id(6, CABLETXT);
                break;
            case 4:
                softkey_label_id(4, SYSTEMTXT);
                softkey_label_id(5, PSDUPTXT);
                softkey_label_id(6, CABLETXT);
                break;
            default:
                softkey_label_id(4, SYSTEMTXT);
                softkey_label_id(5, CABLETXT);
                break;
        }
        int key = KEY_ESC;
        if (p == 1)
            key = member_page(SYSTEM_MEMBERS, editable, &cursor);
        else if (p == 2)
            key = member_page(CABLE_MEMBERS, editable, &cursor);
        else if (p == 3 || p == 4) {
            // The softkey labels are passed along and repeat those drawn above for this page. The
            // key that ends the editor comes back through key, so the moves below are the same for
            // editor and member pages.
            const TextId keys[6] = {0, 0, dmm ? DMMTXT : TextId(0), SYSTEMTXT, p == 3 ? PSDDOWNTXT : PSDUPTXT, CABLETXT};
            xdsl_table_editor(p == 3 ? UPSTREAMTXPSDTEMPLATETXT : DOWNSTREAMTXPSDTEMPLATETXT, editable, &key, TITLES[p],
                              keys);
        }
        else
            key = member_page(DMM_MEMBERS, editable, &cursor);
        if (key == KEY_ESC || key == KEY_POWER) return 0;
        if (key == KEY_HELP) {
            if (p == 2) show_information(0, PARLOSSHLP2);
            if (p == 3 || p == 4) show_information(0, PARPSDHLP2);
            continue;
        }
        if (p == 2 && editable && key == KEY_F1) {
            // An invalid template is shown first, with its fault.
            const ParamRecord* up = param_record(UPSTREAMTXPSDTEMPLATETXT);
            const ParamRecord* down = param_record(DOWNSTREAMTXPSDTEMPLATETXT);
            // A record or data that is missing counts as no fault here, and the check covers both
            // directions before anything is saved.
            TextId fu = up && up->data ? template_fault(static_cast<const int16_t*>(up->data), UP_TEMPLATE_ROWS) : 0;
            TextId fd =
                down && down->data ? template_fault(static_cast<const int16_t*>(down->data), DOWN_TEMPLATE_ROWS) : 0;
            if (fu || fd) {
                show_information(ERROR2TXT, fu ? fu : fd);
                // The upstream fault goes first: with faults in both templates page 3 opens, and
                // page 4 follows at the next attempt to save once upstream is corrected.
                p = fu ? 3 : 4;
                continue;
            }
            save_setup(0);
            continue;
        }
        if (p == 2 && sysindep && editable && key == KEY_F3) {
            param_set_value(SYSINDEPVFTXT, param_value(SYSINDEPVFTXT) ? 0 : 1);
            dependency_update();
            continue;
        }
        // System-independent tests stay on their page. Line systems may move with F4 and F3 alone,
        // which keeps them among the system, cable and limits pages.
        if (sysindep || (line && key != KEY_F4 && key != KEY_F3)) continue;
        int next = p;
        if (key == KEY_F3 && dmm) next = 5;
        // One row for each page and one column for each of F4 to F6, with 0 for no move: on page
        // 3, F5 gives 4, the downstream template. The numbers have to follow the labels set in the
        // switch above.
        static const int MOVES[6][3] = {{0, 0, 0}, {2, 3, 4}, {1, 3, 4}, {1, 4, 2}, {1, 3, 2}, {1, 2, 0}};
        if (key >= KEY_F4 && key <= KEY_F6 && MOVES[p][key - KEY_F4]) next = MOVES[p][key - KEY_F4];
        // A softkey without a label still sends its key, so a move to a closed template page is
        // turned into staying.
        if ((next == 3 || next == 4) && (p == 1 || p == 2) && !psd_keys) next = p;
        if (next != p) cursor = 0;
        p = next;
    }
}

// ---- the sequence ---------------------------------------------------------------

namespace {

struct SubtestRow {
    TextId sw, label;
    XdslSubtest subtest;
};
// The order is the order of measurement and of the lines on the screen. sw does double duty, as
// the parameter that switches a sub-test on and as its identity in the run and in the packets;
// label is just the line's text.
constexpr SubtestRow SEQUENCE[] = {
    {LOSSTXT, LOSSSTXT, ST_LOSS},        {NOISETXT, WBNOISETXT, ST_NOISE},       {RETURNLOSSTXT, RETLOSSSTXT, ST_RETURNLOSS},
    {IMPEDANCETXT, IMPEDANCETXT, ST_IMPEDANCE}, {BALANCETXT, BALANCESTXT, ST_BALANCE}, {FEXTTXT, FEXTTXT, ST_FEXT},
    {NEXTTXT, NEXTTXT, ST_NEXT},
};

// The time-left row: at y 140, or below the sub-test lines when a long
// sequence reaches it (their marks at x 210 would run into its label).
int32_t s_time_left_y = 140;

void draw_time_left(int32_t hundredths) {
    fill_rect(220, s_time_left_y, 99, 12, C_BACKGROUND);
    // Hundredths of a second are cut to whole seconds: 9550 gives 95 and the text 01:35. A
    // negative rest shows as 00:00.
    int32_t t = std::max<int32_t>(hundredths, 0) / 100;
    set_cursor(225, s_time_left_y);
    draw_formatted("%02ld:%02ld", long(t / 60), long(t % 60));
}

void draw_estimate_page(const XdslRun& run, bool viewing) {
    clear_screen();
    set_cursor(160, 11);
    draw_text_centred(TextId(param_value(MEASMODETXT)));
    set_cursor(20, 36);
    draw_text(SYSTEM2TXT);
    draw_string(" ");
    draw_text(TextId(param_value(EVALUATIONTXT)));
    struct Line {
        TextId label;
        const XdslEndResult* end;
        int y;
    } lines[2] = {{BITRATEDOWN2TXT, &run.remote, 70}, {BITRATEUP2TXT, &run.central, 130}};
    for (const Line& l : lines) {
        set_cursor(20, l.y);
        draw_text(l.label);
        set_cursor(170, l.y);
        draw_formatted("%ld ", long(l.end->est.rate));
        draw_text(KBITPROSTXT);
        set_cursor(40, l.y + 14);
        draw_text(MINRATESTXT);
        set_cursor(170, l.y + 14);
        draw_formatted("%ld ", long(l.end->min_rate));
        draw_text(KBITPROSTXT);
        set_cursor(40, l.y + 28);
        draw_text(MARGIN2TXT);
        set_cursor(170, l.y + 28);
        // XDSL_NONE is a marker and no number, so it must not reach the division; a margin of 620
        // prints as 6.2 dB.
        if (l.end->margin == XDSL_NONE)
            draw_string("--.-");
        else
            draw_formatted("%.1f", l.end->margin / 100.0);
        draw_string(" dB");
    }
    if (!viewing) softkey_label_id(1, SAVETXT);
    if (run.subtests > 0) softkey_label_id(2, NEXTBUTTXT);
    softkey_label_id(3, BPSHZTXT);
    softkey_label_id(4, SNT2TXT);
}

// Subchannel spacing of the run's grid, kHz.
float grid_spacing(const XdslGrid& g) { return g.wide ? 8.625f : 4.3125f; }

// A VF circuit is measured in the voice band: the multi-tone grid of
// 0.2 .. 3.6 kHz, NOISE over its filter's band. Rows are indexed by point.
bool vf_circuit() { return xdsl_vf(TextId(param_value(EVALUATIONTXT))); }

VfGrid vf_circuit_grid(TextId subtest) {
    // The noise grid comes from vf_point_grid with IDLETXT and is taken when it has more than one
    // point and fits the run's rows, which hold up to XDSL_GRID_MAX points. Otherwise noise falls
    // back to the multi-tone grid of the other sub-tests.
    if (subtest == NOISETXT) {
        const VfGrid g = vf_point_grid(NOISETXT, IDLETXT, true);
        if (g.end - g.first > 1 && g.end <= XDSL_GRID_MAX) return g;
    }
    return vf_point_grid(subtest, MTTSTXT, true);
}

// The LOSS and NOISE grid as a point grid of the VF screens: point i at
// (first + i x step) subchannels, in MHz; a VF circuit's own grid.
VfGrid point_grid(const XdslRun& run, TextId subtest = LOSSTXT) {
    if (vf_circuit()) return vf_circuit_grid(subtest);
    const XdslGrid g = xdsl_grid();
    VfGrid v;
    v.first = 0;
    v.end = std::clamp(run.count, 1, XDSL_GRID_MAX);
    // With first = 8 and step = 4 on the 4.3125 kHz spacing, the axis starts at 0.0345 MHz and
    // goes on in steps of 0.01725 MHz. The count is held at 1 or more, so an empty run still gives
    // a grid of one point.
    v.start = g.first * grid_spacing(g) / 1000.0f;
    v.step = g.step * grid_spacing(g) / 1000.0f;
    v.unit = MHZTXT;
    return v;
}

// The bits (x 100) or the SNR of one end as a viewer row.
struct CurveView {
    bool bits = true;
    bool remote = true;
    int window = 0, cursor = 0;
};
// The graph row points into this buffer instead of owning its values, so the buffer has to outlive
// the call, and the next curve_graph overwrites what an earlier graph refers to.
int16_t s_curve[XDSL_GRID_MAX];

// Points of the run's grid up to the highest band of the system's templates.
int band_points(int count) {
    const int high = xdsl_highest_subchannel();
    const XdslGrid g = xdsl_grid();
    if (high < 0 || g.step <= 0) return count;
    const int tones = g.wide ? (high + 1) / 2 : high;  // the grid counts wide subchannels
    // Rounded up, so the point at or just above the highest tone is included: with high = 255,
    // first = 8 and step = 4 this is (247 + 3) / 4 = 62, and 63 points are shown.
    const int last = (std::max(tones - g.first, 0) + g.step - 1) / g.step;
    return std::clamp(last + 1, 1, count);
}

VfGraph curve_graph(const XdslRun& run, const CurveView& v) {
    const XdslEndResult& e = v.remote ? run.remote : run.central;
    const int n = band_points(std::clamp(e.est.count, 0, XDSL_GRID_MAX));
    // Emptied first, as the bit and SNR curves of both ends share the buffer, and a shorter curve
    // would otherwise end in points of the last one.
    std::fill(std::begin(s_curve), std::end(s_curve), XDSL_NONE);
    for (int i = 0; i < n; ++i) s_curve[i] = v.bits ? int16_t(e.est.bits[i] * 100) : e.est.snr[i];
    const VfGrid pg = point_grid(run);
    GeometryChoice c;
    c.mode = v.bits ? BPSHZTXT : SNTXT;
    VfGraph g{};
    // The viewer counts x in kHz for an MHz axis.
    g.row = VfRow{s_curve, XDSL_GRID_MAX, 0, std::max(n, 1), pg.start * 1000.0f, pg.step * 1000.0f, MHZTXT, 0.0f};
    g.geo = graph_geometry(c);
    g.mode = c.mode;
    g.gaps = true;  // the bands of a plan leave tones between them unused
    return g;
}

void draw_curve(const XdslRun& run, CurveView& v) {
    clear_screen();
    const XdslEndResult& e = v.remote ? run.remote : run.central;
    set_cursor(160, 9);
    if (v.bits)
        draw_text_centred(v.remote ? BITRATEDOWNTXT : BITRATEUPTXT);
    else
        draw_text_centred(v.remote ? SNBITRATEDOWNTXT : SNBITRATEUPTXT);
    VfGraph g = curve_graph(run, v);
    draw_graph(g, &v.window, &v.cursor, GRAPH_FULL, v.cursor);
    const XdslGrid grid = xdsl_grid();
    set_cursor(20, 190);
    draw_string(grid.wide ? "8.625 " : "4.3125 ");
    draw_text(KHZTXT);
    set_cursor(170, 190);
    draw_formatted("%ld ", long(e.est.rate));
    draw_text(KBITPROSTXT);
    softkey_label_id(2, LISTBUTTXT);
    softkey_label_id(3, BPSHZTXT);
    softkey_label_id(4, SNT2TXT);
    softkey_label_id(5, DOWNTXT);
    softkey_label_id(6, UPTXT);
}

// The stored sub-tests one after the other, each on the VF screen in its
// automatic kind over the run's own grid; ESC goes on to the next.
void subtest_views(const XdslRun& run) {
    static VfGrid grid;
    for (int i = 0; i < run.subtests && i < XDSL_SUBTESTS; ++i) {
        // Worked out anew for each sub-test, since on a voice circuit noise can have a grid of its
        // own. The view holds the address of grid, so the grid has to exist for as long as the
        // screen runs.
        grid = point_grid(run, run.subtest[i]);
        const VfAutoView view{run.subtest[i], {run.rows[i], nullptr}, nullptr, nullptr, 0, 0, &grid};
        vf_measurement_screen(VF_AUTO, run.subtest[i], TextId(param_value(VFMODETXT)), &view);
        // Power-off ends the whole tour, not just this screen; the callers ask power_state again
        // and leave as well.
        if (power_state() == POWER_OFF_REQUESTED) return;
    }
}

// The estimate of the run and its pages: answers 2 when left, 0 when saving found no room.
int estimate_screens(XdslRun& run, bool viewing) {
    bool curves = false;
    CurveView v;
    for (;;) {
        if (curves)
            draw_curve(run, v);
        else
            draw_estimate_page(run, viewing);
        int key = read_key();
        if (key == KEY_POWER) return 2;
        if (curves) {
            switch (plain_arrow(key)) {
                case KEY_LEFT:
                case KEY_RIGHT: {
                    // A held arrow moves 5 points at a time. plain_arrow folds it into the plain
                    // key for the switch, so the step has to be taken from the raw key.
                    const int step = key == KEY_LEFT_HELD || key == KEY_RIGHT_HELD ? 5 : 1;
                    v.cursor += plain_arrow(key) == KEY_LEFT ? -step : step;
                    continue;
                }
                case KEY_ESC: curves = false; continue;
                default: break;
            }
            switch (key) {
                case KEY_F2: {
                    VfGraph g = curve_graph(run, v);
                    VfList l{};
                    l.row = g.row;
                    l.mode = g.mode;
                    l.unit = g.geo.unit;
                    list_view(l);
                    break;
                }
                case KEY_F3: v.bits = true; break;
                case KEY_F4: v.bits = false; break;
                case KEY_F5: v.remote = true; break;
                case KEY_F6: v.remote = false; break;
                default: break;
            }
            continue;
        }
        switch (key) {
            case KEY_F1:
                // Saved under a name, the result goes on as a copy in a new working entry.
                if (!viewing && save_result_dialog(1) == 0) return 0;
                break;
            case KEY_F2:
                subtest_views(run);
                if (power_state() == POWER_OFF_REQUESTED) return 2;
                break;
            case KEY_F3: curves = true, v.bits = true; break;
            case KEY_F4: curves = true, v.bits = false; break;
            case KEY_ESC: return 2;
            default: break;
        }
    }
}

}  // namespace

namespace {

DmmValues s_dmm_values = nullptr;
// Set through xdsl_dmm_block_ran and taken back by the next run, so that the multimeter values go
// into one result and not into later ones.
bool s_dmm_ran = false;

// The sub-test's row as a VF result packet of the working entry.
int store_subtest(TextId subtest, const int16_t* body, int count) {
    static uint16_t packet[VF_HEADER_WORDS + VF_WORK_WORDS];
    vf_subtest_packet(packet, TextId(param_value(MEASMODETXT)), subtest, 0);
    // packet[0] is the length with the header, as vf_subtest_packet has laid it out, so a row with
    // more points than the packet holds is cut, and one with fewer leaves the rest as prepared.
    int words = std::min<int>(count, packet[0] - VF_HEADER_WORDS);
    for (int p = 0; p < words; ++p) packet[VF_HEADER_WORDS + p] = uint16_t(body[p]);
    return append_packet(packet);
}

// The multimeter block's values as the DMM TESTS packet: each float in two
// words, low word first; 1e20 where the block gave nothing.
int store_dmm_block() {
    static uint16_t packet[VF_HEADER_WORDS + VF_WORK_WORDS];
    vf_subtest_packet(packet, TextId(param_value(MEASMODETXT)), DMMTESTSTXT, 0);
    // The length word is replaced, because twelve floats take 24 words, whatever size the prepared
    // packet had. xdsl_dmm_packet_values reads up to this length.
    packet[0] = XDSL_DMM_PACKET_WORDS;
    float v[XDSL_DMM_VALUES];
    std::fill(std::begin(v), std::end(v), 1e20f);
    if (s_dmm_values) s_dmm_values(v, XDSL_DMM_VALUES);
    for (int i = 0; i < XDSL_DMM_VALUES; ++i) {
        uint32_t bits;
        // memcpy takes the bits of the float without breaking the aliasing rules: 1.0 is
        // 0x3F800000 and goes out as 0x0000 and then 0x3F80.
        std::memcpy(&bits, &v[i], sizeof bits);
        packet[VF_HEADER_WORDS + 2 * i] = uint16_t(bits & 0xffff);
        packet[VF_HEADER_WORDS + 2 * i + 1] = uint16_t(bits >> 16);
    }
    return append_packet(packet);
}

struct SubtestKey {
    TextId sw;
    uint16_t key;
};

// The LOSS and NOISE rows and every sub-test row of a stored automatic result.
void read_stored_rows(XdslRun* run) {
    static uint16_t packet[PACKET_WORDS];
    SubtestKey keys[std::size(SEQUENCE)];
    for (size_t i = 0; i < std::size(SEQUENCE); ++i) keys[i] = {SEQUENCE[i].sw, uint16_t(id_to_key(SEQUENCE[i].sw))};
    for (int32_t a = data_start(); a < current_end(); a = next_packet_address(a)) {
        int n = read_packet(packet, a);
        // A packet of another type, or one with a header alone, is passed over; a length of 0 or
        // less ends the search.
        if (n <= VF_HEADER_WORDS || packet_type(packet) != VF_PACKET_TYPE) {
            if (n <= 0) break;
            continue;
        }
        const SubtestKey* k = std::find_if(std::begin(keys), std::end(keys),
                                           [&](const SubtestKey& s) { return s.key == packet[2]; });
        // Keys outside the sequence are skipped, the one of the DMM TESTS packet among them, and
        // the rows are filled in the order of storage up to XDSL_SUBTESTS.
        if (k == std::end(keys) || run->subtests >= XDSL_SUBTESTS) continue;
        int16_t* row = run->rows[run->subtests];
        run->subtest[run->subtests++] = k->sw;
        int words = std::min({run->count, n - VF_HEADER_WORDS, XDSL_GRID_MAX});
        for (int p = 0; p < words; ++p) row[p] = int16_t(packet[VF_HEADER_WORDS + p]);
        if (k->sw == LOSSTXT) std::copy(row, row + words, run->loss);
        if (k->sw == NOISETXT) std::copy(row, row + words, run->noise);
    }
}

// The measuring mode and the system, as the run shows them.
void draw_run_header() {
    clear_screen();
    set_cursor(160, 11);
    draw_text_centred(TextId(param_value(MEASMODETXT)));
    set_cursor(145 - text_width(SYSTEM2TXT), 36);
    draw_text(SYSTEM2TXT);
    set_cursor(150, 36);
    draw_text(TextId(param_value(EVALUATIONTXT)));
}

// HDSL, SHDSL and ISDN: no multitone estimate, the line rate of the chosen rate.
bool line_system(TextId e) { return !xdsl_adsl(e) && !xdsl_vdsl(e); }

void draw_line_rate(bool viewing, bool subtests) {
    // A VF circuit or a system-independent test has no line rate.
    const TextId e = TextId(param_value(EVALUATIONTXT));
    if (!xdsl_vf(e) && !xdsl_sysindep(e)) {
        xdsl_sync_min_rates();
        set_cursor(20, 190);
        draw_text(LINERATETXT);
        draw_formatted(": %ld ", long(int32_t(param_value(LINERATETXT))));
        draw_text(KBITPROSTXT);
    }
    if (!viewing) softkey_label_id(1, SAVETXT);
    if (subtests) softkey_label_id(2, NEXTBUTTXT);
}

// The line rate under the run's sub-tests (the run's own screen when `shown`);
// NEXT views the sub-tests and comes back. Answers 2 when left, 0 when saving
// found no room.
int line_rate_screens(const XdslRun& run, bool viewing, bool shown) {
    for (;;) {
        if (!shown) {
            draw_run_header();
            const int h = font_height();
            for (int i = 0; i < run.subtests; ++i) {
                const SubtestRow* r = std::find_if(std::begin(SEQUENCE), std::end(SEQUENCE),
                                                   [&](const SubtestRow& q) { return q.sw == run.subtest[i]; });
                set_cursor(20, 72 + h * i);
                draw_text(r != std::end(SEQUENCE) ? r->label : run.subtest[i]);
                set_cursor(210, 72 + h * i);
                draw_string("+");
            }
        }
        draw_line_rate(viewing, run.subtests > 0);
        // The run's own picture serves for the first pass. A key that does not leave may have
        // covered it, so from then on the page is built from the run record.
        shown = false;
        int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return 2;
        if (key == KEY_F1 && !viewing && save_result_dialog(1) == 0) return 0;
        if (key == KEY_F2 && run.subtests > 0) {
            subtest_views(run);
            if (power_state() == POWER_OFF_REQUESTED) return 2;
        }
    }
}

// A run with every row empty on the current system's grid.
void clear_run(XdslRun* run) {
    XdslGrid g = xdsl_grid();
    run->count = std::clamp(g.count, 0, XDSL_GRID_MAX);
    if (vf_circuit()) run->count = std::max(vf_circuit_grid(LOSSTXT).end, vf_circuit_grid(NOISETXT).end);
    run->subtests = 0;
    run->estimated = false;
    // XDSL_NONE marks a point without a value, so a sub-test that is not run, or is run without a
    // fill routine, stays empty instead of reading as 0.
    std::fill(std::begin(run->loss), std::end(run->loss), XDSL_NONE);
    std::fill(std::begin(run->noise), std::end(run->noise), XDSL_NONE);
    for (auto& r : run->rows) std::fill(std::begin(r), std::end(r), XDSL_NONE);
}

}  // namespace

const XdslRun& xdsl_last_run() { return s_run; }
void set_subtest_fill(SubtestFill fill) { s_fill = fill; }
void set_dmm_values(DmmValues values) { s_dmm_values = values; }
void xdsl_dmm_block_ran(bool ran) { s_dmm_ran = ran; }
void xdsl_sequence_program_reset() {
    // The installed fill and value routines survive a program reset; the state of the run goes,
    // while its rows wait for clear_run.
    s_run.count = 0, s_run.subtests = 0, s_run.estimated = false;
    s_dmm_ran = false;
}

void xdsl_dmm_packet_values(const uint16_t* packet, float* out, int count) {
    for (int i = 0; i < count && i < XDSL_DMM_VALUES; ++i) {
        const int w = VF_HEADER_WORDS + 2 * i;
        // A null packet, or one too short for both words of a value, gives 1e20, the same mark
        // store_dmm_block writes for a missing value. The words are joined low one first.
        if (!packet || w + 1 >= packet[0]) {
            out[i] = 1e20f;
            continue;
        }
        const uint32_t bits = uint32_t(packet[w]) | uint32_t(packet[w + 1]) << 16;
        std::memcpy(&out[i], &bits, sizeof bits);
    }
}

void xdsl_estimate_run(XdslRun* run) {
    xdsl_estimate_end(true, run->loss, run->noise, run->count, &run->remote);
    xdsl_estimate_end(false, run->loss, run->noise, run->count, &run->central);
    run->estimated = true;
}

int xdsl_auto_test_screen() {
    XdslRun& run = s_run;
    TextId e = param_value(EVALUATIONTXT);
    // A stored result is not measured again: its rows come from memory, while the point count and
    // the estimate follow the parameters as they stand now.
    if (viewing_result()) {
        clear_run(&run);
        read_stored_rows(&run);
        if (line_system(e)) return line_rate_screens(run, true, false);
        xdsl_estimate_run(&run);
        estimate_screens(run, true);
        return 2;
    }
    draw_run_header();
    int y = 72, h = font_height();
    int lines = s_dmm_ran ? 1 : 0;
    // The lines are counted with the same two conditions as the plan below, to find the place of
    // the time row before it is drawn. With a font height of 12, five lines give 72 + 60 + 3 = 135
    // and the row stays at 140; eight lines push it to 171.
    for (const SubtestRow& r : SEQUENCE)
        if (param_value(r.sw) != 0 && param_access_of(r.sw) != ACCESS_HIDDEN) ++lines;
    s_time_left_y = std::max(140, y + lines * h + 3);
    set_cursor(215 - text_width(TIMELEFT2TXT), s_time_left_y);
    draw_text(TIMELEFT2TXT);
    clear_run(&run);

    const XdslProfile* p = xdsl_profile(e);
    // In hundredths of a second, indexed by XdslSubtest, for systems without a profile; 2500 is 25
    // seconds.
    static const uint16_t DEFAULT_TIMES[ST_COUNT] = {2500, 2000, 1500, 1500, 1500, 2500, 2500, 1000};
    const uint16_t* times = p ? p->times : DEFAULT_TIMES;
    int32_t left = xdsl_measuring_time();
    draw_time_left(left);

    if (s_dmm_ran) {
        // The block ran before the sequence: its values go first.
        s_dmm_ran = false;
        set_cursor(20, y);
        draw_text(DMMTESTSTXT);
        if (!store_dmm_block()) return 0;
        set_cursor(210, y);
        draw_string("+");
        y += h;
    }
    // All labels are drawn before the first measurement; the plan keeps each line's y, so the
    // marks find their line later.
    struct Planned {
        const SubtestRow* row;
        int y;
    } plan[std::size(SEQUENCE)];
    int count = 0;
    for (const SubtestRow& r : SEQUENCE) {
        if (param_value(r.sw) == 0 || param_access_of(r.sw) == ACCESS_HIDDEN) continue;
        set_cursor(20, y);
        draw_text(r.label);
        plan[count++] = {&r, y};
        y += h;
    }
    for (int i = 0; i < count; ++i) {
        const SubtestRow& r = *plan[i].row;
        set_cursor(210, plan[i].y);
        draw_string(">");
        // The next free row is written directly, and run.subtests goes up after the packet is
        // stored, so an aborted or unstored sub-test is not counted in the run.
        int16_t* body = run.rows[run.subtests];
        const VfGrid grid = point_grid(run, r.sw);
        const int first = vf_circuit() ? grid.first : 0, end = vf_circuit() ? grid.end : run.count;
        if (s_fill) s_fill(r.sw, body, first, end);
        if (r.sw == LOSSTXT) std::copy(body, body + run.count, run.loss);
        if (r.sw == NOISETXT) std::copy(body, body + run.count, run.noise);
        // A sub-test takes a second here; its share of the estimate runs down meanwhile.
        int32_t share = times[r.subtest];
        for (int step = 0; step < 10; ++step) {
            delay(100);
            draw_time_left(left - share * (step + 1) / 10);
            // The keys are looked at ten times in a sub-test. Leaving here answers 2, with the
            // earlier sub-tests already stored as packets.
            if (idle()) {
                int key = read_key();
                if (key == KEY_ESC || key == KEY_START || key == KEY_POWER) return 2;
            }
        }
        left -= share;
        if (!store_subtest(r.sw, body, end)) return 0;  // the dispatcher reports the full memory
        run.subtest[run.subtests++] = r.sw;
        fill_rect(210, plan[i].y, 10, h, C_BACKGROUND);
        set_cursor(210, plan[i].y);
        draw_string("+");
    }
    draw_time_left(0);
    if (line_system(e)) return line_rate_screens(run, false, true);
    xdsl_estimate_run(&run);
    return estimate_screens(run, false);
}

}  // namespace vx
