// PNG output of the display.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// RGB pixels (0x00RRGGBB), row by row; each pixel becomes scale x scale.
// On failure answers false with the reason in *why.
bool write_png(const std::string& path, const uint32_t* rgb, int width, int height, int scale,
               std::string* why = nullptr);
std::vector<uint8_t> encode_png(const uint32_t* rgb, int width, int height, int scale);

// The display as shown: the mirror, or black while the page is dark.
std::vector<uint32_t> display_rgb();

}  // namespace vx
