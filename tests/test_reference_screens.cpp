// Scripted screens compared pixel by pixel with the PNGs in tests/screens,
// which were written by this same code. Drawing may get faster; what it
// draws must not change. VORNAX_WRITE_SCREENS=DIR writes the PNGs into DIR
// instead of comparing (only after a deliberate change of the look).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/picture.h"
#include "headless/headless.h"
#include "headless/png.h"
#include "host/lcd.h"

using namespace vx;

namespace {

// The pixels of a PNG as encode_png writes it (8-bit RGB, filter 0 on every
// row); empty for anything else.
std::vector<uint32_t> decode_own_png(const std::vector<uint8_t>& png, int* width, int* height) {
    // PNG stores its numbers with the most significant byte first, so the bytes are put together
    // by hand, whatever the host's own order.
    auto be32 = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    std::vector<uint8_t> z;
    // The first chunk follows the eight signature bytes, which are skipped without being compared.
    size_t at = 8;
    *width = *height = 0;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes on top
    // of the data. The CRC is stepped over, not checked.
    while (at + 12 <= png.size()) {
        uint32_t len = be32(at);
        std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        if (at + 12 + len > png.size()) return {};
        if (type == "IHDR") {
            *width = int(be32(at + 8));
            *height = int(be32(at + 12));
        } else if (type == "IDAT") {
            // The data of several IDAT chunks form one zlib stream, so they are joined before
            // unpacking.
            z.insert(z.end(), png.begin() + long(at) + 8, png.begin() + long(at) + 8 + len);
        }
        at += 12 + len;
    }
    // One filter byte precedes the three bytes of each pixel: a row 100 pixels wide takes 301
    // bytes.
    size_t row = size_t(*width) * 3 + 1;
    std::vector<uint8_t> raw(row * size_t(*height));
    uLongf n = uLongf(raw.size());
    // uncompress takes the room in n and leaves the bytes produced there, so a stream that is too
    // short is refused as well as a broken one. Without an IHDR the height is 0 and raw is empty.
    if (raw.empty() || uncompress(raw.data(), &n, z.data(), uLong(z.size())) != Z_OK || n != raw.size()) return {};
    std::vector<uint32_t> px;
    for (int y = 0; y < *height; ++y) {
        const uint8_t* r = raw.data() + size_t(y) * row;
        if (r[0] != 0) return {};
        for (int x = 0; x < *width; ++x)
            px.push_back(uint32_t(r[1 + 3 * x]) << 16 | uint32_t(r[2 + 3 * x]) << 8 | r[3 + 3 * x]);
    }
    return px;
}

struct Screen {
    const char* name;
    const char* locale;
    const char* script;
    const char* picture;  // shown before the script, or nullptr
    int settle = 1000;    // ms after the script
};

// The trailing space keeps the last DOWN apart from the key in the literal that follows.
// general_settings thus sends 8 + 6 = 14 DOWN before its ENTER.
#define DOWN8 "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
const Screen SCREENS[] = {
    {"boot_splash", "en", "POWER", nullptr, 0},
    {"main_menu", "en", "POWER wait=3000", nullptr},
    {"main_menu_de", "de", "POWER wait=3000", nullptr},
    {"main_menu_ru", "ru", "POWER wait=3000 DOWN DOWN", nullptr},
    {"general_settings", "en", "POWER wait=3000 " DOWN8 "DOWN DOWN DOWN DOWN DOWN DOWN ENTER DOWN DOWN", nullptr},
    {"help_page", "en", "POWER wait=3000 " DOWN8 "DOWN DOWN DOWN DOWN DOWN DOWN ENTER HELP", nullptr},
    {"help_menu", "en", "POWER wait=3000 " DOWN8 "ENTER DOWN", nullptr},
    {"stored_results_empty", "en", "POWER wait=3000 " DOWN8 "DOWN DOWN DOWN ENTER", nullptr},
    {"picture_splash", "en", "", "splash"},
    {"picture_banner", "en", "", "banner"},
};
#undef DOWN8

TEST(ReferenceScreens, DrawnBitForBitAsCheckedIn) {
    const char* write_dir = std::getenv("VORNAX_WRITE_SCREENS");
    for (const Screen& s : SCREENS) {
        HeadlessOptions options;
        // A fixed start time, so that a time drawn on a screen cannot change pixels from one run
        // to the next.
        options.clock = {2026, 3, 1, 9, 0, 0};
        options.locale = s.locale;
        HeadlessHost host(options);
        host.start();
        if (s.picture) host.show_picture(picture_by_name(s.picture));
        ASSERT_TRUE(host.keys(s.script)) << s.name;
        host.advance(uint64_t(s.settle));
        std::vector<uint32_t> shown = display_rgb();
        std::string file = std::string(s.name) + ".png";
        if (write_dir) {
            ASSERT_TRUE(write_png(std::string(write_dir) + "/" + file, shown.data(), LCD_W, LCD_H, 1)) << file;
            continue;
        }
        std::ifstream in(std::string(VORNAX_SCREENS_DIR) + "/" + file, std::ios::binary);
        ASSERT_TRUE(in) << file << " is missing";
        // The extra parentheses keep this from being read as the declaration of a function.
        std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0;
        std::vector<uint32_t> expected = decode_own_png(png, &w, &h);
        ASSERT_EQ(w, LCD_W) << file;
        ASSERT_EQ(h, LCD_H) << file;
        // Checked before the loop, which indexes expected by the size of shown: a failed decode
        // returns no pixels although w and h may already be set.
        ASSERT_EQ(expected.size(), shown.size()) << file;
        int differ = 0, first = -1;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != expected[i]) {
                // Pixels lie row by row, so index LCD_W + 5 is reported as (5, 1).
                if (first < 0) first = int(i);
                ++differ;
            }
        EXPECT_EQ(differ, 0) << file << ": " << differ << " pixels differ, the first at (" << first % LCD_W << ", "
                             << first / LCD_W << ")";
    }
}

}  // namespace
