// Between the reflectometer's trace screen and its cursor, distance, store
// and recall routines: the screen state and the routines each side calls.
#pragma once
#include <cstdint>

#include "tdr/tdr_state.h"

namespace vx {

constexpr int TDR_FOUND_MAX = 16;
constexpr uint32_t FIELD_FOUND = 1;  // the selected field: the found list's index

struct TdrFound {
    int32_t cursor;
    uint32_t range, pulse, gain;
};

struct TdrScreenState {
    bool valid;      // a complete trace is in the live buffer
    bool measuring;
    bool recalled;   // a stored trace is shown
    uint32_t selected;  // text id of the field UP and DOWN step, FIELD_FOUND, or 0
    TdrFound found[TDR_FOUND_MAX];
    int found_count, found_index;
    int32_t vertical_offset;  // pixels, second trace only
    bool overview;   // the overview box is drawn
    int skip;        // acquisitions still left out of the envelopes
    int pair_toggle;
    int amplitude_step;
    int entry_kind;
    bool save_shown;
    int32_t env_window, env_step, env_n;  // the window of the last envelope drawing; -1: none
};
extern TdrScreenState g_tdr;

// Mode sets of the screen, for the current TDRMODETXT.
bool tdr_envelope_mode();
bool tdr_locked_mode();    // no field and no SAVE while it measures
bool tdr_chooser_mode();   // a stored waveform is chosen at entry
bool tdr_fixed_mode();     // only the zoom can be changed
bool tdr_auto_mode();

// Screen (trace side).
void tdr_draw_traces(int partial);
void tdr_meas_lamp(int on);
// The trace packets of the current mode appended to the current result;
// words 2 and 3 of each packet as given. 0 when an append failed.
int tdr_append_traces(uint16_t word2, uint16_t word3);
void tdr_acquire(int16_t* destination, bool pair2_half);
void tdr_reset_envelopes();

// Cursor, marker and distances.
int tdr_zoom_step();
void tdr_rezoom();
void tdr_move_cursor(int32_t delta);
void tdr_set_marker();
void tdr_erase_lines();
void tdr_draw_lines();
void tdr_write_readouts();
void tdr_write_scale_labels();
float tdr_sample_distance();  // metres per sample

// Velocity page, saving and recalling.
void tdr_pv_screen();
int tdr_trial_save();  // 0 do not start, 1 start anyway, 2 start
void tdr_save_result();
int tdr_recall_trace(int kind);  // 1 loaded
int tdr_store_menu(bool offer_result);
int tdr_recall_menu();  // 0 nothing, 1 result, 2 setup, 3 velocity, 4 cable

}  // namespace vx
