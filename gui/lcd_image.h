// The display as the window shows it: one RGB image of the LCD kept in step
// with the LCD surface, and whole-pixel enlargements of it. Each update
// looks only at what the firmware drew since the last one and answers what
// really changed, so that a screen redrawn with the same pixels costs no
// repaint at all; paint events then copy image pixels 1:1.
#pragma once
#include <QImage>
#include <QRect>
#include <map>

namespace vx {

class LcdImage {
public:
    LcdImage();

    // Brings the images up to date with the surface: the drawn rectangle
    // while the surface is dirty, every pixel after invalidate(). Answers
    // the rectangle of LCD pixels that changed on screen (null when none).
    QRect update();
    // The next update compares the whole screen (a repaint was skipped).
    void invalidate() { all_ = true; }
    bool invalid() const { return all_; }

    // 320 x 240, black while the shown page is dark.
    const QImage& image() const { return base_; }
    // The image with each LCD pixel factor x factor (factor 1 = image()),
    // kept up to date from its first use until release().
    const QImage& scaled(int factor);
    void release(int factor);

private:
    QImage base_;
    std::map<int, QImage> scaled_;
    bool all_ = true;
};

// LCD rectangle r in a view that shows each LCD pixel factor x factor,
// offset by `origin`.
inline QRect scaled_rect(const QRect& r, int factor, QPoint origin = {}) {
    return {origin.x() + r.x() * factor, origin.y() + r.y() * factor, r.width() * factor, r.height() * factor};
}

}  // namespace vx
