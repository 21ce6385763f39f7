/*
 * Turns the display into PNG files: display_rgb copies the pixels, encode_png compresses them in
 * memory through libpng, and write_png puts the finished bytes into a file. Encoding comes before
 * the file is opened, so an image that cannot be compressed leaves an existing file as it was. An
 * empty vector is encode_png's failure signal, which write_png turns into a message.
 */
#include "headless/png.h"

#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/lcd.h"

namespace vx {

namespace {

struct Sink {
    std::vector<uint8_t>* out;
};

void append(png_structp png, png_bytep data, png_size_t n) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + n);
}

// Passed to libpng because a null flush callback would install its default, which treats the io
// pointer as a FILE*.
void no_flush(png_structp) {}

}  // namespace

// An 8-bit RGB PNG through libpng; empty when it could not be encoded.
std::vector<uint8_t> encode_png(const uint32_t* rgb, int width, int height, int scale) {
    const int W = width * scale, H = height * scale;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(size_t(W) * 3);
    Sink sink{&out};
    // libpng reports an error by jumping back to this setjmp, which then answers nonzero; the
    // half-written bytes are dropped so that the result is empty.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &sink, append, no_flush);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(W), png_uint_32(H), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < H; ++y) {
        // Integer division repeats source rows and pixels: at scale 2, output rows 4 and 5 both
        // read source row 2.
        const uint32_t* src = rgb + size_t(y / scale) * size_t(width);
        for (int x = 0; x < W; ++x) {
            uint32_t p = src[x / scale];
            row[size_t(x) * 3] = png_byte(p >> 16);
            row[size_t(x) * 3 + 1] = png_byte(p >> 8);
            row[size_t(x) * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool write_png(const std::string& path, const uint32_t* rgb, int width, int height, int scale, std::string* why) {
    auto fail = [&](const char* what) {
        if (why) *why = path + ": " + what;
        return false;
    };
    std::vector<uint8_t> data = encode_png(rgb, width, height, scale);
    if (data.empty()) return fail("the image could not be compressed");
    // Non-blocking open: a FIFO without a reader is an error, not a hang.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return fail(std::strerror(errno));
    // Blocking again, so a slow pipe reader makes write wait instead of failing with EAGAIN.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close can change it; a write of 0 bytes sets none, hence EIO.
            int e = n < 0 ? errno : EIO;
            close(fd);
            return fail(std::strerror(e));
        }
        done += size_t(n);
    }
    if (close(fd) != 0) return fail(std::strerror(errno));
    return true;
}

std::vector<uint32_t> display_rgb() {
    std::vector<uint32_t> px(size_t(LCD_W) * LCD_H, 0);
    if (g_lcd.shown_page == 0) px.assign(lcd_mirror(), lcd_mirror() + px.size());
    return px;
}

}  // namespace vx
