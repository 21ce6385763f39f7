// The packed-picture decoder: the first four bytes place the picture (x, y
// as signed 16-bit values), the rest is the packed bitmap.
#include <cstddef>
#include <cstdint>

#include "display/picture.h"
#include "host/lcd.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        lcd_reset();
        return true;
    }();
    (void)ready;
    if (size < 4) return 0;
    const int32_t x = int16_t(data[0] | data[1] << 8);
    const int32_t y = int16_t(data[2] | data[3] << 8);
    draw_packed_bitmap(data + 4, size - 4, x, y);
    lcd_clean();
    return 0;
}
