// The front panel's pictures, drawn at start-up: the panel itself, the 56 key
// pictures (up and pressed for each key) and the window icon. Pictures are
// drawn in panel coordinates at a whole device pixel ratio, so they stay
// crisp on high-density screens.
#pragma once
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace vx {

// Resource ids of the key pictures: up = 100 + key, pressed = 200 + key.
constexpr int KEY_PICTURE_UP = 100;
constexpr int KEY_PICTURE_DOWN = 200;

// The panel (575 x 370 times zoom): grey face, display bezel, lamps MAINS
// and CHARGE lit, the four lamp labels and the black banner strip. Drawn
// for the scale, not enlarged: dpr x zoom device pixels per panel unit.
QPixmap panel_picture(qreal dpr, int zoom = 1);

// A key picture (36 x 36 times zoom) by resource id; a null pixmap for an
// unknown id. At one device pixel per unit the small words are set in a
// pixel font, so that they stay sharp.
QPixmap key_picture(int id, qreal dpr, int zoom = 1);

QIcon window_icon();

// The application icon at size x size pixels, and the same drawing as an SVG
// document (64 x 64 view box).
QImage icon_image(int size);
QByteArray icon_svg();

}  // namespace vx
