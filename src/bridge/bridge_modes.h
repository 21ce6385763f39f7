// The bridge's mode codes and configuration codes with their texts.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

struct BridgeModeInfo {
    int16_t code;      // 0 ends the table
    TextId title;      // drawn centred at the top of the mode's screens
    TextId measmode;   // the MEASMODETXT option stored with a saved result
    TextId help;       // the mode's help page, 0 for none
};
extern const BridgeModeInfo BRIDGE_MODES[];

const BridgeModeInfo* bridge_mode_info(int code);  // nullptr for an unknown code
TextId bridge_mode_title(int code);                // ERRORTXT for an unknown code
TextId bridge_measmode(int code);                  // 0 for an unknown code
TextId bridge_mode_help(int code);                 // 0 for none
int bridge_mode_of_measmode(TextId option);        // 0 when the option is no bridge mode

// The name of a configuration code: ANONYM_TXT for an unnamed code, 0 for 0.
TextId config_name(int config);

// Modes whose results locate a resistive fault (full cable library, cable copy).
bool resistive_fault_mode(int code);

}  // namespace vx
