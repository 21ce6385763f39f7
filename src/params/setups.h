// Stored setups: copies of the parameter table's values in fixed slots of the
// word memory, below the results. Slots 0..19 hold the stored setups in the
// order they were saved; slot 20 is the scratch copy.
#pragma once
#include <cstdint>

namespace vx {

constexpr int SETUP_SLOTS = 20;
constexpr int SCRATCH_SLOT = 20;
constexpr int32_t SETUP_BASE = 32769;  // word address of slot 0
constexpr int32_t SETUP_AREA = 32768;  // all 21 slots stay below this many words
constexpr uint16_t SCRATCH_MARK = 0x55AA;

enum SaveMode { SAVE_ASK = 0, SAVE_SILENT = 1, SAVE_REPLACE = 2 };
enum SaveResult { SAVE_DONE = 0, SAVE_FULL = 1, SAVE_NAME_EXISTS = 2 };

int32_t setup_size();        // words per slot (computed from the table)
int32_t setup_address(int slot);
int setup_count();           // stored setups, 0..20

// Power-on: the size, with "!!! Software error !!!" when 21 slots do not fit.
void setups_compute_size();
// Power-on: answers 1 when the count was out of range and was reset to 0.
int setups_power_on_check();

void store_slot(int slot);
// Reads a slot into the table (only the members of include when given, none
// of exclude), then loads the table. Slots outside 0..20 are ignored.
void load_slot(int slot, const uint32_t* include, const uint32_t* exclude);

void save_scratch();     // slot 20 and the marker
void restore_scratch();  // when marked: slot 20 back, marker cleared
bool scratch_marked();

int delete_setup(int slot, int ask);  // 1 when deleted
int clear_setups(int ask);            // 1 when cleared
int save_setup(int mode);             // a SaveResult

}  // namespace vx
