#!/usr/bin/env python3
"""Draws the two boot pictures, data/pictures/splash.png (320 x 240) and
data/pictures/banner.png (320 x 66): black on the background, depth 1.
The boot shows the splash at (0, 0) and the banner over its lower part at
(0, 174), so the splash keeps its design above row 174.

usage: draw_boot_pictures.py [--preview DIR]   (DIR: 3x enlarged copies, splash
with the banner over it, for a look)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_png import write_png  # noqa: E402

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pictures")
BG, INK = 0, 1
BANNER_Y = 174

# 5 x 7 capitals, digits and a few signs; '#' is ink.
FONT = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "C": [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": [" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "Q": [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
    "x": ["     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"],
    "0": [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
    "1": ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "2": [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    "3": ["#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "],
    "4": ["   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "],
    "5": ["#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "],
    "6": ["  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "],
    "7": ["#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "],
    "8": [" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "],
    "9": [" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "],
    "-": ["     ", "     ", "     ", "#####", "     ", "     ", "     "],
    ".": ["     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "],
    "/": ["    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "],
    "*": ["     ", "     ", "  #  ", " ### ", "  #  ", "     ", "     "],
    " ": ["     "] * 7,
}


class Canvas:
    def __init__(self, width, height, colour=BG):
        self.width = width
        self.height = height
        self.rows = [[colour] * width for _ in range(height)]

    def set(self, x, y, colour=INK):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def rect(self, x, y, w, h, colour=INK):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, colour)

    def polygon(self, pts, colour=INK):
        """Fills a polygon: pixels whose centres lie inside (even-odd)."""
        ys = [p[1] for p in pts]
        for y in range(max(0, math.floor(min(ys))), min(self.height, math.ceil(max(ys)) + 1)):
            cy = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
                if (y0 <= cy < y1) or (y1 <= cy < y0):
                    xs.append(x0 + (cy - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(math.ceil(a - 0.5), math.ceil(b - 0.5)):
                    self.set(x, y, colour)

    def ring(self, cx, cy, rx, ry, width, colour=INK, keep=None):
        """An elliptic ring of the given stroke width; keep(x, y) limits it."""
        for y in range(math.floor(cy - ry) - 1, math.ceil(cy + ry) + 2):
            for x in range(math.floor(cx - rx) - 1, math.ceil(cx + rx) + 2):
                px, py = x + 0.5 - cx, y + 0.5 - cy
                outer = (px / rx) ** 2 + (py / ry) ** 2 <= 1
                irx, iry = rx - width, ry - width
                inner = irx > 0 and iry > 0 and (px / irx) ** 2 + (py / iry) ** 2 < 1
                if outer and not inner and (keep is None or keep(px, py)):
                    self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, width, colour=INK):
        """A straight stroke with square ends."""
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy) or 1
        ox, oy = -dy / n * width / 2, dx / n * width / 2
        self.polygon([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)], colour)

    def text(self, x, y, s, scale=1, spacing=1, colour=INK):
        for ch in s:
            glyph = FONT[ch]
            for gy, line in enumerate(glyph):
                for gx, c in enumerate(line):
                    if c == "#":
                        self.rect(x + gx * scale, y + gy * scale, scale, scale, colour)
            x += (5 + spacing) * scale

    def paste(self, other, x, y):
        for yy, row in enumerate(other.rows):
            for xx, c in enumerate(row):
                self.set(x + xx, y + yy, c)


def text_width(s, scale=1, spacing=1):
    return len(s) * (5 + spacing) * scale - spacing * scale


# --- the large geometric capitals -----------------------------------------
# Each draws one letter with its top-left corner at (x, y), cap height h and
# stroke s; answers the letter's width.

def big_v(c, x, y, h, s, colour):
    w = round(h * 0.86)
    a = s * 1.18  # horizontal width of a slanted stroke
    c.polygon([(x, y), (x + a, y), (x + w / 2, y + h - s * 1.4), (x + w - a, y), (x + w, y),
               (x + w / 2 + a / 2, y + h), (x + w / 2 - a / 2, y + h)], colour)
    return w


def big_o(c, x, y, h, s, colour):
    w = round(h * 0.94)
    r = h * 0.32
    # Rounded rectangle ring: straight sides with quarter-circle corners.
    c.rect(x + round(r), y, w - 2 * round(r), s, colour)
    c.rect(x + round(r), y + h - s, w - 2 * round(r), s, colour)
    c.rect(x, y + round(r), s, h - 2 * round(r), colour)
    c.rect(x + w - s, y + round(r), s, h - 2 * round(r), colour)
    for cx, cy, sx, sy in ((x + r, y + r, -1, -1), (x + w - r, y + r, 1, -1),
                           (x + r, y + h - r, -1, 1), (x + w - r, y + h - r, 1, 1)):
        c.ring(cx, cy, r, r, s, colour, keep=lambda px, py, sx=sx, sy=sy: px * sx >= 0 and py * sy >= 0)
    return w


def big_r(c, x, y, h, s, colour):
    w = round(h * 0.80)
    mid = round(h * 0.55)  # bottom of the bowl
    r = (mid - 0) / 2
    c.rect(x, y, s, h, colour)
    c.rect(x, y, round(w - r), s, colour)
    c.rect(x, y + mid - s, round(w - r), s, colour)
    c.ring(x + w - r, y + r, r, r, s, colour, keep=lambda px, py: px >= 0)
    a = s * 1.25
    c.polygon([(x + w * 0.40, y + mid - s), (x + w * 0.40 + a, y + mid - s), (x + w + 1, y + h),
               (x + w + 1 - a, y + h)], colour)
    return w + 1


def big_n(c, x, y, h, s, colour):
    w = round(h * 0.80)
    a = s * 1.3
    c.rect(x, y, s, h, colour)
    c.rect(x + w - s, y, s, h, colour)
    c.polygon([(x, y), (x + a, y), (x + w, y + h), (x + w - a, y + h)], colour)
    return w


def big_a(c, x, y, h, s, colour):
    w = round(h * 0.90)
    a = s * 1.18
    c.polygon([(x + w / 2 - a / 2, y), (x + w / 2 + a / 2, y), (x + w, y + h), (x + w - a, y + h),
               (x + w / 2, y + s * 1.4), (x + a, y + h), (x, y + h)], colour)
    bar = y + round(h * 0.64)
    c.rect(x + round(w * 0.22), bar, w - 2 * round(w * 0.22), max(2, round(s * 0.8)), colour)
    return w


def big_x(c, x, y, h, s, colour):
    w = round(h * 0.86)
    a = s * 1.18
    c.polygon([(x, y), (x + a, y), (x + w, y + h), (x + w - a, y + h)], colour)
    c.polygon([(x + w - a, y), (x + w, y), (x + a, y + h), (x, y + h)], colour)
    return w


BIG = {"V": big_v, "O": big_o, "R": big_r, "N": big_n, "A": big_a, "X": big_x}


def big_word(c, word, y, h, s, gap, colour=INK, x=None):
    """Draws word centred (or from x); answers (left, right)."""
    scratch = Canvas(1, 1)
    widths = [BIG[ch](scratch, 0, 0, h, s, colour) for ch in word]
    total = sum(widths) + gap * (len(word) - 1)
    left = (c.width - total) // 2 if x is None else x
    xx = left
    for ch, w in zip(word, widths):
        BIG[ch](c, xx, y, h, s, colour)
        xx += w + gap
    return left, left + total


# --- the pictures ----------------------------------------------------------

def emblem(c, cx, cy):
    """A ring crossed by a reflectometer trace: the launch pulse and an echo."""
    r = 27
    c.ring(cx, cy, r, r, 3)
    c.ring(cx, cy, r - 6, r - 6, 1)
    base = cy + 8
    # Trace across the ring and past it on both sides.
    pts = [(cx - r - 18, base), (cx - 14, base), (cx - 10, cy - 11), (cx - 6, base + 4),
           (cx + 8, base), (cx + 12, base - 8), (cx + 16, base + 3), (cx + 19, base), (cx + r + 18, base)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, 2.2)
    # Pair of dots on the ends: the two wires of the pair.
    for ex in (cx - r - 18, cx + r + 18):
        c.ring(ex, base, 3, 3, 3)


FRAME = ((3, 2), (8, 1))  # inset and width of the two frame lines


def frame(c, top):
    """The double frame of the boot screen; the canvas starts at screen row top."""
    for inset, w in FRAME:
        if top == 0:
            c.rect(inset, inset, 320 - 2 * inset, w)
        c.rect(inset, 240 - inset - w - top, 320 - 2 * inset, w)
        c.rect(inset, inset - top, w, 240 - 2 * inset)
        c.rect(320 - inset - w, inset - top, w, 240 - 2 * inset)


def splash():
    c = Canvas(320, 240)
    frame(c, 0)
    emblem(c, 160, 48)
    left, right = big_word(c, "VORNAX", 88, 44, 8, 7)
    sub = "CABLE TEST INSTRUMENT"
    sw = text_width(sub, 1, 2)
    sx = (320 - sw) // 2
    c.text(sx, 148, sub, 1, 2)
    c.rect(left, 152, sx - 8 - left, 1)
    c.rect(sx + sw + 8, 152, right - sx - sw - 8, 1)
    # Lower part, under the banner at boot: the measuring functions.
    line = "TDR * BRIDGE * MULTIMETER * VF * xDSL"
    c.text((320 - text_width(line)) // 2, 196, line)
    c.rect(40, 186, 240, 1)
    c.rect(40, 212, 240, 1)
    return c


def banner():
    c = Canvas(320, 66)
    frame(c, BANNER_Y)
    c.rect(14, 12, 292, 40)  # the black band inside the frame
    left, right = big_word(c, "VORNAX", 21, 22, 4, 4, colour=BG, x=26)
    lines = ["COPPER PAIR", "QUALIFICATION"]
    for i, s in enumerate(lines):
        c.text(306 - 12 - text_width(s), 21 + i * 13, s, 1, 1, BG)
    c.rect(right + 14, 20, 1, 24, BG)
    return c


def enlarged(rows, scale):
    out = []
    for row in rows:
        big = [c for c in row for _ in range(scale)]
        out += [big] * scale
    return out


def main(argv):
    preview = None
    if argv[1:2] == ["--preview"] and len(argv) == 3:
        preview = argv[2]
    elif len(argv) > 1:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    s, b = splash(), banner()
    write_png(os.path.join(FOLDER, "splash.png"), s.rows)
    write_png(os.path.join(FOLDER, "banner.png"), b.rows)
    if preview:
        os.makedirs(preview, exist_ok=True)
        write_png(os.path.join(preview, "splash.png"), enlarged(s.rows, 3))
        write_png(os.path.join(preview, "banner.png"), enlarged(b.rows, 3))
        boot = Canvas(320, 240)
        boot.paste(s, 0, 0)
        boot.paste(b, 0, BANNER_Y)
        write_png(os.path.join(preview, "boot.png"), enlarged(boot.rows, 3))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
