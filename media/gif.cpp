/*
 * Streams a sequence of LCD images into an animated GIF through giflib, using a fixed 16-colour
 * palette. A recorder is opened once, fed frames with millisecond timestamps, then finished. Each
 * accepted frame is held back as pending, because its display time is known only when a different
 * one arrives or recording ends. After the first, frames are stored as just the rectangle that
 * changed. A write failure or reaching the size limit makes later frames ignored.
 */
#include "media/gif.h"

#include <gif_lib.h>

#include <cstring>

#include "display/draw.h"
#include "host/files.h"
#include "host/lcd.h"

namespace vx {

namespace {

// giflib takes a count other than len as a write error, so a short fwrite surfaces as GIF_ERROR in
// the calling EGif function.
int write_to_file(GifFileType* gif, const GifByteType* data, int len) {
    FILE* f = static_cast<FILE*>(gif->UserData);
    return int(std::fwrite(data, 1, size_t(len), f));
}

// The palette index of an RGB value: exact, else the nearest colour.
uint8_t index_of(uint32_t rgb) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = long(rgb >> 16 & 0xFF) - INSTRUMENT_PALETTE[i][0];
        long dg = long(rgb >> 8 & 0xFF) - INSTRUMENT_PALETTE[i][1];
        long db = long(rgb & 0xFF) - INSTRUMENT_PALETTE[i][2];
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lower index on a tie; the negative start value makes
        // entry 0 the first candidate.
        if (best_d < 0 || d < best_d) best = i, best_d = d;
        if (d == 0) break;
    }
    return uint8_t(best);
}

}  // namespace

GifRecorder::~GifRecorder() {
    if (gif_) {
        int err = 0;
        EGifCloseFile(static_cast<GifFileType*>(gif_), &err);
    }
    // EGifOpen was given a callback, not the file, so closing the GIF leaves file_ open and it
    // needs its own fclose.
    if (file_) std::fclose(file_);
}

bool GifRecorder::open(const std::string& path, int scale, std::string* why) {
    path_ = path;
    scale_ = scale < 1 ? 1 : scale;
    file_ = create_regular_file(path.c_str(), why);
    if (!file_) return false;
    int err = 0;
    GifFileType* gif = EGifOpen(file_, write_to_file, &err);
    if (!gif) {
        if (why) *why = path + ": " + GifErrorString(err);
        return false;
    }
    gif_ = gif;
    // Selects GIF89a, which the loop and delay extensions require.
    EGifSetGifVersion(gif, true);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {INSTRUMENT_PALETTE[i][0], INSTRUMENT_PALETTE[i][1], INSTRUMENT_PALETTE[i][2]};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    const int w = LCD_W * scale_, h = LCD_H * scale_;
    bool ok = map && EGifPutScreenDesc(gif, w, h, 4, 0, map) == GIF_OK;
    // giflib keeps its own copy of the colour map, so this one is released whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    // Loop forever.
    static const GifByteType NETSCAPE[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType LOOP[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof NETSCAPE, NETSCAPE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof LOOP, LOOP) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    if (!ok) {
        if (why) *why = path + ": " + GifErrorString(gif->Error);
        failed_ = true;
        return false;
    }
    return true;
}

void GifRecorder::frame(const std::vector<uint32_t>& rgb, uint64_t now_ms) {
    if (!gif_ || failed_ || cut_ || rgb.size() != size_t(LCD_W) * LCD_H) return;
    std::vector<uint8_t> next(rgb.size());
    uint32_t last_rgb = ~0u;
    uint8_t last_index = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        // Neighbouring pixels often share a colour, so the palette search runs only when the value
        // changes.
        if (rgb[i] != last_rgb) last_rgb = rgb[i], last_index = index_of(rgb[i]);
        next[i] = last_index;
    }
    Rect changed{0, 0, LCD_W - 1, LCD_H - 1};
    if (have_pending_) {
        // The pending frame is what the file shows once it is written, so the
        // next frame needs only the rectangle in which the two differ.
        changed = {LCD_W, LCD_H, -1, -1};
        for (int y = 0; y < LCD_H; ++y)
            for (int x = 0; x < LCD_W; ++x)
                if (pending_[size_t(y) * LCD_W + x] != next[size_t(y) * LCD_W + x]) {
                    if (x < changed.x0) changed.x0 = x;
                    if (x > changed.x1) changed.x1 = x;
                    if (y < changed.y0) changed.y0 = y;
                    if (y > changed.y1) changed.y1 = y;
                }
        // pending_since_ stays put, so the delay grows: equal frames at 0 and 100 ms, then a new
        // one at 200 ms, yield one frame of 20 cs.
        if (changed.x1 < 0) return;  // identical frames merge
        const long size = std::ftell(file_);
        // Checked before writing, so the file can pass the limit by the frame that crosses it,
        // plus the pending one finish() still writes.
        if (size < 0 || size >= limit_) {
            cut_ = true;
            cut_at_ms_ = now_ms;
            return;
        }
        if (!write_pending(now_ms)) failed_ = true;
    }
    pending_.swap(next);
    pending_rect_ = changed;
    pending_since_ = now_ms;
    have_pending_ = true;
}

// Writes the pending frame, shown from pending_since_ to until_ms.
bool GifRecorder::write_pending(uint64_t until_ms) {
    GifFileType* gif = static_cast<GifFileType*>(gif_);
    const Rect r = pending_rect_;
    // GIF delays count hundredths of a second, rounded down here: 47 ms becomes 4.
    uint64_t cs = (until_ms - pending_since_) / 10;
    if (cs > uint64_t(MAX_DELAY_CS)) cs = MAX_DELAY_CS;
    if (cs < 2) cs = 2;  // viewers replace shorter delays by their own default
    GraphicsControlBlock gcb{};
    // Leaving the old picture in place is what lets a partial rectangle update it.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = int(cs);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    const int s = scale_;
    const int w = (r.x1 - r.x0 + 1) * s, h = (r.y1 - r.y0 + 1) * s;
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
        EGifPutImageDesc(gif, r.x0 * s, r.y0 * s, w, h, false, nullptr) != GIF_OK)
        return false;
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // Integer division repeats source pixels: at scale 3, output rows 0 to 2 all read row
        // r.y0.
        const uint8_t* src = pending_.data() + size_t(r.y0 + y / s) * LCD_W + r.x0;
        for (int x = 0; x < w; ++x) line[size_t(x)] = src[x / s];
        if (EGifPutLine(gif, line.data(), w) != GIF_OK) return false;
    }
    ++written_;
    return true;
}

bool GifRecorder::finish(uint64_t now_ms, std::string* why) {
    if (!gif_) return false;
    // After an earlier failure the pending frame is skipped, but both handles are still closed
    // below.
    bool ok = !failed_ && (!have_pending_ || write_pending(now_ms));
    int err = 0;
    GifFileType* gif = static_cast<GifFileType*>(gif_);
    // Cleared so that the destructor won't close it again and a second finish() returns false.
    gif_ = nullptr;
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;  // writes the trailer
    // Buffered data may reach the disk only here, so a failed close counts as a failed recording.
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok && why) *why = path_ + ": the animation could not be written";
    return ok;
}

}  // namespace vx
