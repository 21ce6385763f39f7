// Animated GIF of the display: one frame per display change, each shown for
// its duration (virtual time in the runner, the clock in the front panel).
// Only the pending frame and the one that replaces it are held in memory;
// each frame after the first is the rectangle that changed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vx {

class GifRecorder {
public:
    GifRecorder() = default;
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    // Creates or replaces the regular file at path; false with *why set.
    bool open(const std::string& path, int scale, std::string* why);
    // The display (width x height RGB, 0x00RRGGBB) at virtual time now_ms.
    // Identical consecutive frames merge.
    void frame(const std::vector<uint32_t>& rgb, uint64_t now_ms);
    // Writes the last frame, shown until now_ms, and closes the file.
    bool finish(uint64_t now_ms, std::string* why);

    int frames_written() const { return written_; }

    static constexpr int MAX_DELAY_CS = 500;  // a long wait does not freeze the animation
    // The file grows to about this size at most (a frame more): later frames
    // are left out, the last one kept shows until the end.
    static constexpr long MAX_BYTES = 100L << 20;
    void set_byte_limit(long bytes) { limit_ = bytes; }
    // The limit was reached: frames from cut_at_ms() on were left out.
    bool cut() const { return cut_; }
    uint64_t cut_at_ms() const { return cut_at_ms_; }

private:
    bool write_pending(uint64_t until_ms);

    void* gif_ = nullptr;  // GifFileType
    FILE* file_ = nullptr;
    std::string path_;
    int scale_ = 1;
    bool failed_ = false;
    int written_ = 0;
    long limit_ = MAX_BYTES;
    bool cut_ = false;
    uint64_t cut_at_ms_ = 0;
    struct Rect {
        int x0, y0, x1, y1;
    };
    std::vector<uint8_t> pending_;  // colour indices of the pending frame
    Rect pending_rect_{};           // where it differs from the frame before it
    uint64_t pending_since_ = 0;
    bool have_pending_ = false;
};

}  // namespace vx
