// The VF help pages: HELP on a VF screen shows up to three pages of its mode.

#include "display/draw.h"
#include "display/keys.h"
#include "display/softkeys.h"
#include "params/params.h"
#include "text/dialogs.h"
#include "text/markup.h"
#include "vf/vf_screen.h"

namespace vx {

namespace {

struct VfHelp {
    TextId mode;
    int context;  // INTERRUPTION: 803 single end, 805 end to end; 0 any
    TextId pages[3];
};

// Searched from the top, first match wins. The INTERRUPTIONTXT entry for context 805 must
// therefore stand before the one for any context, which would otherwise hide it. Unused page
// places are zero and end the list.
constexpr VfHelp VF_HELP[] = {
    {TRANSMITTINGTXT, 0, {STXPHLP, STXHLP2}},
    {TRANSRECTXT, 0, {STXPHLP, STXHLP2}},
    {NOISEGENTXT, 0, {STXPHLP, STXHLP2}},
    {RECEIVINGTXT, 0, {SRECTPHLP, SRECHLP2}},
    {WBRECEIVERTXT, 0, {SRECTPHLP, SRECHLP2}},
    {LOSSNEXTTXT, 0, {SNEXTPHLP, SNEXTHLP2}},
    {RETURNLOSSTXT, 0, {SIMPRLPHLP, SIMPRLHLP2}},
    {IMPEDANCETXT, 0, {SIMPRLPHLP, SIMPRLHLP2}},
    {BALANCETXT, 0, {SLCLPHLP, SLCLHLP2}},
    {WIDEBANDNOISETXT, 0, {SWBNOISETPHLP, SWBNOISEHLP2}},
    {NOISETXT, 0, {SWBNOISETPHLP, SWBNOISEHLP2}},
    {NOISEWITHTONETXT, 0, {ETOEHLP, SNOISEHLP2}},
    {GROUPDELAYTXT, 0, {ETOEHLP, SGDELHLP2}},
    {SPECTRUMTXT, 0, {SSPECTRHPHLP, SSPECTRTPHLP, SSPECTRHLP2}},
    {SPECTROGRAMTXT, 0, {SPECTROGRHLP2}},
    {INTERRUPTIONTXT, 805, {ETELOSSHLP, SLOSSHLP, SINTERHLP2}},
    {INTERRUPTIONTXT, 0, {SLOSSHLP, SINTERHLP2}},
    {PHASEJITTERTXT, 0, {ETOEHLP, JITTERHLP2}},
    {ECHOTXT, 0, {SLCLPHLP, ECHOTESTHLP2}},
    {EVENTSTXT, 0, {ETOEHLP, SEVENTHLP2}},
    {IMPULSIVENOISETXT, 0, {SINOISETPHLP, SINOISEHLP2}},
    {SELOSSTXT, 0, {SENDLOSSHLP, SENDLOSSHLP2}},
    {TELEPHONETXT, 0, {TELSIMHLP, TELSIMHLP2}},
};

// The help of a sub-test of the automatic test: one information box.
struct SubtestHelp {
    TextId subtest, text;
};
// A sub-test without an entry, such as TOTALDISTORTIONTXT, shows no help.
constexpr SubtestHelp SUBTEST_HELP[] = {
    {RETURNLOSSTXT, AIMPRLHLP2}, {IMPEDANCETXT, AIMPRLHLP2}, {BALANCETXT, ALCLHLP2}, {NOISETXT, ANOISEHLP2},
    {LOSSTXT, ALOSSHLP2},        {NEXTTXT, ANEXTHLP2},       {FEXTTXT, AFEXTHLP2},
};

// Asks the parameter rather than the mode given to vf_help, because during the automatic test that
// argument names the sub-test.
bool automatic_test() {
    const uint32_t m = param_value(MEASMODETXT);
    return m == AUTOMATICTESTTXT || m == AUTOMATICTEST1TXT;
}

// Shows the pages until ESC or POWER. Any other key redraws the current page.
void pages(const VfHelp& h) {
    int count = 0;
    while (count < 3 && h.pages[count]) ++count;
    if (count == 0) return;
    int page = 0;
    for (;;) {
        clear_screen();
        // Drawn on each pass because the screen has just been cleared; a single page gets no
        // label, and F6 then does nothing.
        if (count > 1) softkey_label_id(6, PGUPTXT);  // it steps forward all the same
        render_text(h.pages[page]);
        const int key = read_key();
        if (key == KEY_ESC || key == KEY_POWER) return;
        // Wraps round: with two pages, F6 leads from 0 to 1 and back to 0.
        if (key == KEY_F6 && count > 1) page = (page + 1) % count;
    }
}

}  // namespace

void vf_help(TextId mode) {
    // Decided before the table search, since modes such as NOISETXT occur in both tables with
    // different texts.
    if (automatic_test()) {
        for (const SubtestHelp& h : SUBTEST_HELP)
            if (h.subtest == mode) {
                show_information(AUTOMATICTESTTXT, h.text);
                return;
            }
        return;
    }
    const int context = vf_help_context();
    for (const VfHelp& h : VF_HELP) {
        // Context 0 in an entry fits any screen. With context 803 the 805 entry is passed over and
        // the general one after it is shown. A mode without an entry returns without drawing.
        if (h.mode != mode || (h.context != 0 && h.context != context)) continue;
        pages(h);
        return;
    }
}

}  // namespace vx
