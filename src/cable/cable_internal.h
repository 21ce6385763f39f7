// State shared by the cable library's data and screen code.
#pragma once
#include <cstdint>

#include "cable/cable.h"

namespace vx {

struct CableBackup {
    bool full;
    char name[CABLE_NAME_SIZE];
    int32_t diameter;
    uint32_t material, insulation;
    int32_t temperature, resistance, r20, capacitance, capacitance_gnd;
    uint32_t velocity_id;  // the velocity setting of the cable type and unit at the save
    uint32_t velocity;
};

// Lives as long as the parameter memory: reset at program start only.
struct CableState {
    int mode;
    CableSection sections[CABLE_SECTIONS];
    int last_section;
    LoadedCableRecord loaded;
    int coils;           // N and RC of the loaded-cable screen
    float coil_resistance;
    int handed_coils;    // as handed over when that screen was last left
    float handed_coil_resistance;
    char stamp[16];      // build date the user data were made by
    CableBackup slots[2];
    int rule_suspended;  // the cable resistance rule, nested
    int view_form;       // the CABLE DATA view form is open, nested
};

extern CableState g_cable;

// The settings of the CABLE DATA list, in its order.
extern const uint32_t CABLE_DATA_LINES[];

// The applied cable into a backup and back (the latter loads the table).
void capture_applied_cable(CableBackup& b);
void write_back_applied_cable(const CableBackup& b);

int find_last_section(const CableSection* table);
// Gives a section the applied cable: short name, R20 at whole degrees,
// diameter and material.
void give_section_applied_cable(CableSection& s);
void fill_loaded_from_applied(LoadedCableRecord& r);
// The CABLE TYPE text, bounded by its buffer.
void applied_cable_name(char* out, int size);
bool applied_cable_aluminium();
// The velocity setting that is current for the reflectometer cable type and unit.
uint32_t current_velocity_id();

void cable_register_actions();  // EDIT, STANDARD and USER of the parameter lists
void cable_resistance_rule();   // dependency step 19
void cable_data_access_rule();  // dependency step 20

}  // namespace vx
