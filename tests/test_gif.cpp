// Animated captures: the GIF decodes to one frame per display change, in the
// instrument palette, and composes to the display as it ended.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "display/draw.h"
#include "media/gif.h"
#include "headless/headless.h"
#include "headless/png.h"
#include "host/lcd.h"

namespace vx {
namespace {

// Records the headless display through GifRecorder, decodes the finished file with giflib and
// compares the frames with the pictures that went in. DecodedGif holds the decoded file for the
// length of a test: it opens and reads it whole, and leaves gif null if either step fails, so a
// test checks for null before using it. One test records a real boot at two scales, the other
// feeds hand-made pictures at chosen times. In both, finish comes before decoding.
struct DecodedGif {
    GifFileType* gif = nullptr;
    explicit DecodedGif(const std::string& path) {
        int err = 0;
        gif = DGifOpenFileName(path.c_str(), &err);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &err);
            gif = nullptr;
        }
    }
    ~DecodedGif() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

// Per process: test runs of several build trees may share the folder.
std::string temp_gif(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("vornax_test_" + std::to_string(getpid()) + "_" + name + ".gif"))
        .string();
}

TEST(GifCapture, BootToMainMenuDecodesToEachDisplayChange) {
    const std::string path = temp_gif("boot");
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        HeadlessHost host;
        GifRecorder gif;
        std::string why;
        ASSERT_TRUE(gif.open(path, scale, &why)) << why;
        // Counted independently: the display at each repaint, consecutive
        // equal pictures counted once.
        std::vector<uint32_t> last;
        int changes = 0;
        auto observe = [&](uint64_t now) {
            std::vector<uint32_t> px = display_rgb();
            if (px != last) ++changes, last = px;
            gif.frame(px, now);
        };
        host.on_repaint = observe;
        host.start();
        observe(host.now());
        host.keys("POWER wait=3000");
        host.advance(500);
        host.on_repaint = nullptr;
        ASSERT_TRUE(gif.finish(host.now(), &why)) << why;
        ASSERT_TRUE(host.shows("MAIN MENU"));
        const std::vector<uint32_t> end = display_rgb();
        host.stop();

        DecodedGif d(path);
        ASSERT_NE(d.gif, nullptr);
        EXPECT_EQ(d.gif->SWidth, LCD_W * scale);
        EXPECT_EQ(d.gif->SHeight, LCD_H * scale);
        EXPECT_GT(changes, 3);  // dark, splash, boot lines, main menu at least
        EXPECT_EQ(d.gif->ImageCount, changes);
        ASSERT_NE(d.gif->SColorMap, nullptr);
        ASSERT_EQ(d.gif->SColorMap->ColorCount, 16);
        for (int i = 0; i < 16; ++i) {
            const GifColorType c = d.gif->SColorMap->Colors[i];
            EXPECT_EQ(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue,
                      uint32_t(INSTRUMENT_PALETTE[i][0]) << 16 | uint32_t(INSTRUMENT_PALETTE[i][1]) << 8 |
                          INSTRUMENT_PALETTE[i][2])
                << "colour " << i;
        }
        // Composing the frames (each a changed rectangle) gives the last display.
        std::vector<uint32_t> canvas(size_t(LCD_W * scale) * LCD_H * scale, 0);
        int total_cs = 0;
        for (int f = 0; f < d.gif->ImageCount; ++f) {
            const SavedImage& im = d.gif->SavedImages[f];
            GraphicsControlBlock gcb;
            ASSERT_EQ(DGifSavedExtensionToGCB(d.gif, f, &gcb), GIF_OK);
            EXPECT_GE(gcb.DelayTime, 2);
            EXPECT_LE(gcb.DelayTime, GifRecorder::MAX_DELAY_CS);
            total_cs += gcb.DelayTime;
            const GifImageDesc& r = im.ImageDesc;
            for (int y = 0; y < r.Height; ++y)
                for (int x = 0; x < r.Width; ++x) {
                    const uint8_t* rgb = INSTRUMENT_PALETTE[im.RasterBits[size_t(y) * r.Width + x]];
                    canvas[size_t(r.Top + y) * LCD_W * scale + r.Left + x] =
                        uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
                }
        }
        for (int y = 0; y < LCD_H * scale; y += 7)
            for (int x = 0; x < LCD_W * scale; x += 5)
                ASSERT_EQ(canvas[size_t(y) * LCD_W * scale + x], end[size_t(y / scale) * LCD_W + x / scale])
                    << "at " << x << "," << y;
        // The frames last the run's virtual time (3.65 s), give or take the
        // rounding of each frame to hundredths.
        EXPECT_NEAR(total_cs, 365, d.gif->ImageCount * 2);
    }
    std::remove(path.c_str());
}

TEST(GifCapture, LongStillFrameIsCappedAndRefusesANonRegularPath) {
    const std::string path = temp_gif("still");
    GifRecorder gif;
    std::string why;
    ASSERT_TRUE(gif.open(path, 1, &why)) << why;
    std::vector<uint32_t> px(size_t(LCD_W) * LCD_H, 0xFFFFB3);
    gif.frame(px, 0);
    gif.frame(px, 60000);  // the same picture: merged
    px[0] = 0;
    gif.frame(px, 90000);
    ASSERT_TRUE(gif.finish(90010, &why)) << why;
    DecodedGif d(path);
    ASSERT_NE(d.gif, nullptr);
    ASSERT_EQ(d.gif->ImageCount, 2);
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(d.gif, 0, &gcb), GIF_OK);
    EXPECT_EQ(gcb.DelayTime, GifRecorder::MAX_DELAY_CS);
    const GifImageDesc& r = d.gif->SavedImages[1].ImageDesc;
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Width, 1);  // only the changed pixel
    EXPECT_EQ(r.Height, 1);
    std::remove(path.c_str());

    GifRecorder dir;
    EXPECT_FALSE(dir.open(std::filesystem::temp_directory_path().string(), 1, &why));
}

// Past its byte limit the capture keeps what it has: a whole GIF whose last
// frame shows until the end.
TEST(GifCapture, FramesPastTheByteLimitAreLeftOutAndTheFileStaysWhole) {
    const std::string path = temp_gif("cut");
    GifRecorder gif;
    gif.set_byte_limit(4000);
    std::string why;
    ASSERT_TRUE(gif.open(path, 1, &why)) << why;
    std::vector<uint32_t> px(size_t(LCD_W) * LCD_H, 0xFFFFB3);
    for (int n = 0; n < 400; ++n) {
        for (int k = 0; k < 50; ++k) px[size_t(n * 97 + k * 331) % px.size()] = (n + k) % 2 ? 0 : 0xFFFFFF;
        gif.frame(px, uint64_t(n) * 100);
    }
    EXPECT_TRUE(gif.cut());
    EXPECT_GT(gif.cut_at_ms(), 0u);
    const int kept = gif.frames_written();
    EXPECT_LT(kept, 399);
    ASSERT_TRUE(gif.finish(40000, &why)) << why;
    DecodedGif d(path);
    ASSERT_NE(d.gif, nullptr);
    EXPECT_EQ(d.gif->ImageCount, kept + 1);
    EXPECT_LT(std::filesystem::file_size(path), 4000u + 2 * LCD_W * LCD_H);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace vx
