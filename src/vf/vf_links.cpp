// The measuring layer as this system answers it: no circuits, every result
// from the demo source, every other operation at once.

#include "vf/vf_links.h"

#include <cstdio>
#include <cstring>

#include "display/draw.h"
#include "display/font.h"
#include "host/hw.h"

namespace vx {

int32_t ml_tune(TextId, uint32_t, uint32_t) { return 0; }
int32_t ml_retune(TextId, int32_t) { return 0; }
void ml_start(int, TextId, TextId, int32_t, const VfGrid&, int) { set_lamps(LAMP_MASK_MEAS, 1); }
int ml_busy() { return 0; }
void ml_read(int16_t*, TextId, TextId, const VfGrid&, int, int) {}
int ml_probe_present() { return 1; }
int ml_recording(int) { return 1; }
void ml_stop() {}
void ml_event_thresholds(int32_t, int32_t, int32_t, int32_t) {}
void ml_line_relay(int) {}
void ml_microphone(int) {}
void ml_tone(const uint16_t*) {}
int16_t ml_tone_level(int32_t) { return 0; }

void vf_format_value(char* out, int size, int32_t value, TextId, int, TextId unit, int32_t offset, int flags) {
    if (size <= 0) return;
    out[0] = 0;
    char number[32] = "        ";
    if (value != -32768) std::snprintf(number, sizeof number, "%7.1f ", double(value - offset) / 100.0);
    if (flags & FV_NUMBER) std::snprintf(out, size_t(size), "%s", number);
    if ((flags & FV_UNIT) && unit) append_text(out, size, unit);
}

int32_t vf_level_offset(TextId) { return 0; }

void vf_draw_graph(const VfGraphView&) {}
void vf_list_view(const VfGraphView&, int) {}

}  // namespace vx
