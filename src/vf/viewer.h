// The graph and list viewer of the VF results: a row of values over frequency
// or time drawn as a graph with limit masks, labels and a cursor, or listed
// page by page; and the formats of the values, the x positions and the list
// headings.
#pragma once
#include <cstdint>

#include "text/texts.h"

namespace vx {

// A result row: values[first .. end - 1] are used (values holds words
// entries; nothing is read beyond them). x of point i is start + i x step in
// the smaller unit of x_unit (Hz for kHz, kHz for MHz) or in the time unit.
struct VfRow {
    const int16_t* values;
    int words;
    int first, end;
    float start, step;
    uint32_t x_unit;  // KHZTXT, MHZTXT, HZTXT, or STXT, MSTXT, MIN_TXT
    float x_scale;    // 0, or the factor of a second x axis printed in brackets
};

// Graph geometry: left L, top T, height H, zero row Z (from T), value per
// pixel U and label step S in hundredths, the unit; IMPULSE NOISE draws
// logarithmic bars.
struct GraphGeometry {
    int left, top, height;
    int zero;
    int per_pixel;
    int label_step;
    uint32_t unit;  // 0: none
    bool log_bars;
};

// The geometry by measuring mode.
struct GeometryChoice {
    uint32_t mode;
    bool pair_values = false;  // the result holds pair values (loss)
    bool delay_view = false;   // GROUP DELAY shows its delays
    bool automatic = false;    // a row of the automatic test
    int zoom = 1;              // vertical zoom z of the spectrum screens, 1..4
    int offset = 0;            // vertical offset o in zoomed label steps
};
GraphGeometry graph_geometry(const GeometryChoice& c);

// Where the plot lies: n points shown, P pixels per point, the plot's first
// column.
struct GraphLayout {
    int n, per_point, left;
};
// side: 0 a single graph, 1 the first and 2 the second of two side by side.
GraphLayout graph_layout(int first, int end, int left, int side);

// Keeps window and cursor in the row and the cursor inside the window.
void keep_window(int first, int end, int n, int* window, int* cursor);

// Limit rows: x holds the right ends of a step function's segments in
// ascending order, ended by -32768 or by count; a limit row holds count + 1
// values (the last beyond the last x). Compare 0: upper limit, else lower.
int16_t limit_test(int32_t x, const int16_t* x_row, const int16_t* y_row, int count, int compare);
// 1 when the value is acceptable: no value, no limit, or on the right side.
int limit_pass(int32_t x, int16_t value, const int16_t* x_row, const int16_t* y_row, int count, int compare);
// Shades in colour 11 the rows a curve must not enter, column by column.
// y_top and y_bottom are the values at the top and bottom rows.
void limit_mask(int x0, int y0, int width, int height, int32_t x_from, int32_t x_to, int32_t y_top,
                int32_t y_bottom, const int16_t* x_row, const int16_t* y_row, int count, int compare);

struct VfLimits {
    const int16_t* x;
    const int16_t* upper;  // nullptr: none
    const int16_t* lower;  // nullptr: none
    int count;
};
// 1 when the value at x passes both limits of the set (or there is none).
int limits_pass(const VfLimits* limits, int32_t x, int16_t value);

// ---- value formats ----------------------------------------------------------------

constexpr int FORMAT_NUMBER = 1, FORMAT_UNIT = 2;
constexpr int VARIANT_DELAY_VIEW = 1;  // GROUP DELAY: the delays, not the levels
constexpr int VARIANT_PER_LENGTH = 1;  // LOSS of the automatic test: dB/km

// A value of a row (hundredths unless the mode says otherwise) as "%7.1f "
// and the like, cut to size bytes; -32768 prints 8 blanks. offset is
// subtracted from level values (hundredths).
void format_vf_value(char* out, int size, int16_t value, uint32_t mode, int variant, uint32_t unit, int offset,
                     int flags);
// The x of point index, padded ("%6.3f ") or not ("%.3f"), with its unit.
void format_x(char* out, int size, int index, float step, float start, uint32_t x_unit, float x_scale,
              bool with_unit, bool padded);
// The heading line of a list. flag 1: a row over time (noise).
void list_heading(char* out, int size, uint32_t mode, int variant, uint32_t scale, int flag, float x_scale,
                  uint32_t x_unit);

// The fine-format flag: on at program start; the calibration switches it off
// for one more decimal.
void set_fine_format(bool on);
bool fine_format();

// ---- the graph ------------------------------------------------------------------------

struct VfGraph {
    VfRow row;
    GraphGeometry geo;
    uint32_t mode;      // measuring mode: formats, bars, peak read-out
    int variant;
    bool automatic;
    int offset;         // level offset subtracted in the read-outs (hundredths)
    int side;           // 0 single, 1 first, 2 second of two side by side
    bool second;        // a second curve over the first: no read-outs, no frame
    const VfLimits* limits;   // nullptr: none
    const int16_t* max_row;   // noise maximum row of the automatic test, or nullptr
    bool gaps = false;        // a point with no value leaves a gap instead of ending the curve
};

constexpr int GRAPH_FULL = 0, GRAPH_CURSOR = 1;
// Draws the graph; window and cursor are kept in the row. With GRAPH_CURSOR
// and an unmoved window only the cursor line (old_cursor's erased) and the
// read-outs are drawn again.
void draw_graph(const VfGraph& g, int* window, int* cursor, int what, int old_cursor);

// Read-out rows below the graph (lower below a plot that reaches past them).
constexpr int READOUT_CURSOR_Y = 158, READOUT_PEAK_Y = 169;

// ---- the list ---------------------------------------------------------------------------

struct VfList {
    VfRow row;
    uint32_t mode;
    int variant;
    uint32_t unit;
    uint32_t scale;  // VFSCALETXT value for the heading
    int flag;        // heading flag
    int offset;
    const VfLimits* limits;
    const int16_t* max_row;
};
constexpr int LIST_PAGE_ROWS = 18;
// The paged list; returns on ESC (or POWER, which it leaves in the key ring).
void list_view(const VfList& list);

void viewer_program_reset();

}  // namespace vx
