/*
 * Keeps a 32-bit copy of the LCD and its enlargements in step with the surface. update() compares
 * the drawn rectangle pixel by pixel, stores what differs and redraws the rectangle around the
 * differences in each enlargement that scaled() has made so far. It reads the dirty flag without
 * clearing it.
 */
#include "lcd_image.h"

#include <algorithm>
#include <cstring>

#include "host/lcd.h"

namespace vx {

namespace {

constexpr QRgb BLACK = 0xFF000000u;

// Copies LCD rectangle r of the base image into img, each pixel f x f.
void enlarge(const QImage& base, QImage& img, const QRect& r, int f) {
    const size_t row_bytes = size_t(r.width()) * size_t(f) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(img.scanLine(y * f)) + size_t(r.left()) * size_t(f);
        QRgb* out = first;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int i = 0; i < f; ++i) *out++ = src[x];
        for (int i = 1; i < f; ++i)
            std::memcpy(reinterpret_cast<QRgb*>(img.scanLine(y * f + i)) + size_t(r.left()) * size_t(f), first,
                        row_bytes);
    }
}

}  // namespace

LcdImage::LcdImage() : base_(LCD_W, LCD_H, QImage::Format_RGB32) { base_.fill(BLACK); }

QRect LcdImage::update() {
    Rect r{0, 0, LCD_W - 1, LCD_H - 1};
    if (!all_) {
        if (!g_lcd.dirty) return {};
        r = g_lcd.dirty_rect;
        // A drawn rectangle may reach past the screen; unclamped, it would index outside the image
        // and the mirror.
        r.x1 = std::clamp(r.x1, 0, LCD_W - 1);
        r.x2 = std::clamp(r.x2, 0, LCD_W - 1);
        r.y1 = std::clamp(r.y1, 0, LCD_H - 1);
        r.y2 = std::clamp(r.y2, 0, LCD_H - 1);
    }
    all_ = false;
    const uint32_t* mirror = g_lcd.shown_page == 0 ? lcd_mirror() : nullptr;
    int x1 = LCD_W, y1 = LCD_H, x2 = -1, y2 = -1;
    for (int y = r.y1; y <= r.y2; ++y) {
        auto* line = reinterpret_cast<QRgb*>(base_.scanLine(y));
        const uint32_t* src = mirror ? mirror + size_t(y) * LCD_W : nullptr;
        int lo = LCD_W, hi = -1;
        for (int x = r.x1; x <= r.x2; ++x) {
            // The top byte is forced to 0xFF to match the stored pixels, or equal colours could
            // compare as different.
            const QRgb want = src ? BLACK | src[x] : BLACK;
            if (line[x] == want) continue;
            line[x] = want;
            lo = std::min(lo, x);
            hi = x;
        }
        if (hi < 0) continue;
        x1 = std::min(x1, lo);
        x2 = std::max(x2, hi);
        y1 = std::min(y1, y);
        y2 = y;
    }
    if (x2 < 0) return {};
    const QRect changed(QPoint(x1, y1), QPoint(x2, y2));
    for (auto& [factor, img] : scaled_) enlarge(base_, img, changed, factor);
    return changed;
}

const QImage& LcdImage::scaled(int factor) {
    if (factor <= 1) return base_;
    auto it = scaled_.find(factor);
    if (it == scaled_.end()) {
        // Map nodes stay put, so a reference returned earlier survives adding another factor, but
        // not release() of its own.
        it = scaled_.emplace(factor, QImage(LCD_W * factor, LCD_H * factor, QImage::Format_RGB32)).first;
        enlarge(base_, it->second, base_.rect(), factor);
    }
    return it->second;
}

void LcdImage::release(int factor) { scaled_.erase(factor); }

}  // namespace vx
