/*
 * Maps mode codes and configuration codes to text ids by linear search through two constant
 * tables. The title, option and help lookups go through bridge_mode_info and turn its nullptr into
 * their own fallback, so callers need no check of their own. bridge_mode_of_measmode goes the
 * other way, from the option stored with a result back to the code.
 */
#include "bridge/bridge_modes.h"

namespace vx {

// The searches stop at the row with code 0, so a new mode has to go before it. Titles repeat
// between passive and active modes (codes 15 and 112 share one), but each measmode appears once,
// which keeps the way back from option to code unambiguous. bridge_register also walks this table,
// so a new row gets its stored-result screen without further wiring.
const BridgeModeInfo BRIDGE_MODES[] = {
    {11, VOLTAGEMEASTXT, BRIDGEVOLTAGETXT, ACDCHLP},
    {12, LOOPRESISTANCETXT, BRIDGELOOPRESTXT, 12039},
    {13, RESDIFFBETWTXT, BRIDGERESDIFFTXT, 12040},
    {14, INSULATIONRESTXT, BRIDGEINSULATIONTXT, 12041},
    {15, FAULTMURRAYTXT, BRIDGEMURRAYTXT, 12042},
    {16, FAULTTHREEPOINTTXT, BRIDGE3POINTTXT, 12043},
    {17, FAULTKUPFMULLERTXT, BRIDGEKUPFMULLERTXT, 12044},
    {100, FAULTACKUPFMULLERTXT, BRIDGEACKUPFMULLERTXT, 12045},
    {101, CAPACUNBALBETWTXT, BRIDGECAPDIFFTXT, 12046},
    {102, AUTOQUICKTESTTXT, BRIDGEQUICKTESTTXT, 12026},
    {103, AUTOQUALITYTESTTXT, BRIDGEQUALITYTESTTXT, 12027},
    {104, CALOFTLTXT, ACTIVETESTLEADTXT, 0},
    {105, RESIST2WIRETXT, ACTIVERES2WIRETXT, ARL2WHLP},
    {106, RESIST2WGNDTXT, ACTIVERES2WIREGNDTXT, ARL2WGNDHLP},
    {107, RESDIFFBETWTXT, ACTIVERESDIFFTXT, AWUHLP},
    {108, INSULATIONRESTXT, ACTIVEINSULATIONTXT, AISOHLP},
    {109, CAP2WIRETXT, ACTIVECAP2WIRETXT, ACAP2WHLP},
    {110, C2WIREGNDTXT, ACTIVECAP2WIREGNDTXT, ACAP2WGNDHLP},
    {111, CAPACUNBALBETWTXT, ACTIVECAPDIFFTXT, ACAPUNBHLP},
    {112, FAULTMURRAYTXT, ACTIVEMURRAYTXT, AMURHLP},
    {113, FAULTKUPFMULLERTXT, ACTIVEKUPFMULLERTXT, ADCKUPFHLP},
    {114, FAULTDTAGTXT, ACTIVEDTAGTXT, ADCDTAGHLP},
    {115, FAULTACKUPFMULLERTXT, ACTIVEACKUPFMULLERTXT, 0},
    {116, FAULTACDTAGTXT, ACTIVEACDTAGTXT, AACDTAGHLP},
    {117, ACCUTTXT, ACTIVEACCUTTXT, AINTERRHLP},
    {118, FAULTVDG1TXT, BRIDGEVDG1TXT, 0},
    {119, FAULTVDG2TXT, BRIDGEVDG2TXT, 0},
    {120, FAULTTHREEPOINTTXT, ACTIVE3POINTTXT, ADREIPHLP},
    {121, CONDITIONMEASTXT, ACTIVECONDITIONTXT, 12028},
    {0, 0, 0, 0},
};

namespace {

// One named configuration; the code is the number passed to frontend_select and measure.
struct ConfigName {
    int16_t config;
    TextId name;
};

// The codes run from 1 to 88 and then from 109 to 112. The name is found by its code and not by
// its position, so the gap needs no filler rows. The pre-check measures on 2, 3 and 4, discharge
// selects 22, and the repeated method measures on 53.
constexpr ConfigName CONFIG_NAMES[] = {
    {1, BMEAS_P_TXT},         {2, BMEAS_VAB_TXT},       {3, BMEAS_VAE_TXT},       {4, BMEAS_VBE_TXT},
    {5, BMEAS_BRAEX_TXT},     {6, BMEAS_BRBEX_TXT},     {7, BMEAS_BRAE_TXT},      {8, BMEAS_BRBE_TXT},
    {9, BMEAS_BRAA_TXT},      {10, BMEAS_BRAC_TXT},     {11, BMEAS_BRBA_TXT},     {12, BMEAS_BRBC_TXT},
    {13, BMEAS_RLAB_TXT},     {14, BMEAS_RIAB_TXT},     {15, BMEAS_RIAE_TXT},     {16, BMEAS_RIBE_TXT},
    {17, BMEAS_RIABE_TXT},    {18, BMEAS_BRAAX_TXT},    {19, BMEAS_BRACX_TXT},    {20, BMEAS_BRBAX_TXT},
    {21, BMEAS_BRBCX_TXT},    {22, BMEAS_SABE_TXT},     {23, BMEAS_RIAEB_TXT},    {24, BMEAS_RIBEA_TXT},
    {25, BMEAS_RLABX_TXT},    {26, BMEAS_RIABX_TXT},    {27, BMEAS_RIAEX_TXT},    {28, BMEAS_RIBEX_TXT},
    {29, BMEAS_RIABEX_TXT},   {30, BMEAS_RIAEBX_TXT},   {31, BMEAS_RIBEAX_TXT},   {32, BMEAS_ABRAE_TXT},
    {33, BMEAS_ABRBE_TXT},    {34, BMEAS_RIABL_TXT},    {35, BMEAS_RIAEL_TXT},    {36, BMEAS_RIBEL_TXT},
    {37, BMEAS_RIABEL_TXT},   {38, BMEAS_RIAEBL_TXT},   {39, BMEAS_RIBEAL_TXT},   {40, BMEAS_RIABH_TXT},
    {41, BMEAS_RIAEH_TXT},    {42, BMEAS_RIBEH_TXT},    {43, BMEAS_RIABEH_TXT},   {44, BMEAS_RIAEBH_TXT},
    {45, BMEAS_RIBEAH_TXT},   {46, BMEAS_RLABL_TXT},    {47, BMEAS_RLABH_TXT},    {48, BMEAS_RLABLF_TXT},
    {49, BMEAS_RLABHF_TXT},   {50, BMEAS_RIABLF_TXT},   {51, BMEAS_RIABHF_TXT},   {52, BMEAS_VABF_TXT},
    {53, BMEAS_E_AB_LX_TXT},  {54, BMEAS_E_AB_LD_TXT},  {55, BMEAS_E_AB_LA_TXT},  {56, BMEAS_E_AB_HX_TXT},
    {57, BMEAS_E_AB_HD_TXT},  {58, BMEAS_E_AB_HA_TXT},  {59, BMEAS_B_A_LX_TXT},   {60, BMEAS_B_A_LD_TXT},
    {61, BMEAS_B_A_LA_TXT},   {62, BMEAS_B_A_HX_TXT},   {63, BMEAS_B_A_HD_TXT},   {64, BMEAS_B_A_HA_TXT},
    {65, BMEAS_E_A_LX_TXT},   {66, BMEAS_E_A_LD_TXT},   {67, BMEAS_E_A_LA_TXT},   {68, BMEAS_E_A_HX_TXT},
    {69, BMEAS_E_A_HD_TXT},   {70, BMEAS_E_A_HA_TXT},   {71, BMEAS_E_B_LX_TXT},   {72, BMEAS_E_B_LD_TXT},
    {73, BMEAS_E_B_LA_TXT},   {74, BMEAS_E_B_HX_TXT},   {75, BMEAS_E_B_HD_TXT},   {76, BMEAS_E_B_HA_TXT},
    {77, BMEAS_EB_A_LX_TXT},  {78, BMEAS_EB_A_LD_TXT},  {79, BMEAS_EB_A_LA_TXT},  {80, BMEAS_EB_A_HX_TXT},
    {81, BMEAS_EB_A_HD_TXT},  {82, BMEAS_EB_A_HA_TXT},  {83, BMEAS_EA_B_LX_TXT},  {84, BMEAS_EA_B_LD_TXT},
    {85, BMEAS_EA_B_LA_TXT},  {86, BMEAS_EA_B_HX_TXT},  {87, BMEAS_EA_B_HD_TXT},  {88, BMEAS_EA_B_HA_TXT},
    {109, BMEAS_RLAE_TXT},    {110, BMEAS_RLAEX_TXT},   {111, BMEAS_RLBE_TXT},    {112, BMEAS_RLBEX_TXT},
};

}  // namespace

// The codes jump from 17 to 100, so the table is searched and not indexed. Code 0 finds nothing,
// because the loop ends at that row before comparing it. The pointer leads into the constant table
// and stays valid for the whole run.
const BridgeModeInfo* bridge_mode_info(int code) {
    for (const BridgeModeInfo* m = BRIDGE_MODES; m->code; ++m)
        if (m->code == code) return m;
    return nullptr;
}

// An unknown code still gives a text that can be drawn, so a screen title is never empty for lack
// of a row.
TextId bridge_mode_title(int code) {
    const BridgeModeInfo* m = bridge_mode_info(code);
    return m ? m->title : ERRORTXT;
}

TextId bridge_measmode(int code) {
    const BridgeModeInfo* m = bridge_mode_info(code);
    return m ? m->measmode : 0;
}

// The answer 0 has two sources, an unknown code and a known mode without a page, such as 104; a
// caller that must tell them apart needs bridge_mode_info.
TextId bridge_mode_help(int code) {
    const BridgeModeInfo* m = bridge_mode_info(code);
    return m ? m->help : 0;
}

// Compares the measmode column and not the title, since a title can belong to two modes.
int bridge_mode_of_measmode(TextId option) {
    for (const BridgeModeInfo* m = BRIDGE_MODES; m->code; ++m)
        if (m->measmode == option) return m->code;
    return 0;
}

// Code 0 stands for no configuration, as after frontend_release, and is answered before the
// search; 89, for example, falls in the gap and gets ANONYM_TXT.
TextId config_name(int config) {
    if (config == 0) return 0;
    for (const ConfigName& c : CONFIG_NAMES)
        if (c.config == config) return c.name;
    return ANONYM_TXT;
}

// The list is explicit, so a mode added to the table answers false until its code is entered here.
// Codes 114 to 119 answer false.
bool resistive_fault_mode(int code) {
    switch (code) {
    case 15: case 16: case 17: case 100: case 112: case 113: case 120:
        return true;
    default:
        return false;
    }
}

}  // namespace vx
