"""Drawing primitives for the connection and wiring pictures drawn by
draw_pictures_a.py: a canvas of colour indices with 1-pixel lines, boxes,
circles, arrows and polylines, text in the display's own BDF fonts, and the
recurring parts of the diagrams (instrument, wire pair, resistor, earth,
probe, meter). Python 3 standard library only.

Coordinates are pixels, origin top-left; a box is (x, y, w, h) with its
outline on the outermost pixels.
"""

import math
import os
import sys

from picture_png import PictureError, read_table, write_png

FONT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "fonts")

# Colour indices of the instrument palette used by the drawings.
BG, INK, RED, GREEN, BLUE, DARK, WHITE, GREY = 0, 1, 2, 3, 4, 5, 8, 12
FORBIDDEN_DEPTH4 = (10, 14, 15)

# Unicode characters that the fonts hold at screen codes of their own.
_SCREEN_CODES = {"µ": 128, "δ": 129, "Ω": 130, "Δ": 131, "φ": 132, "≈": 133, "°": 134}


class Font:
    """One BDF font of the display, base set: code -> (advance, rows of
    pixel strings), rows counted from the top of the character cell."""

    def __init__(self, path):
        self.glyphs = {}
        self.height = 0
        ascent = 0
        code = None
        advance = 0
        bbx = None
        bitmap = None
        with open(path, encoding="ascii") as f:
            for line in f:
                parts = line.split()
                if not parts:
                    continue
                key = parts[0]
                if key == "FONT_ASCENT":
                    ascent = int(parts[1])
                elif key == "FONT_DESCENT":
                    self.height = ascent + int(parts[1])
                elif key == "ENCODING":
                    code = int(parts[1])
                elif key == "DWIDTH":
                    advance = int(parts[1])
                elif key == "BBX":
                    bbx = [int(v) for v in parts[1:5]]
                elif key == "BITMAP":
                    bitmap = []
                elif key == "ENDCHAR":
                    w, h, xoff, yoff = bbx
                    top = ascent - (h + yoff)
                    cell = [[0] * advance for _ in range(self.height)]
                    for r, hexrow in enumerate(bitmap):
                        bits = int(hexrow, 16)
                        nbits = len(hexrow) * 4
                        for c in range(w):
                            if bits >> (nbits - 1 - c) & 1:
                                x, y = xoff + c, top + r
                                if 0 <= x < advance and 0 <= y < self.height:
                                    cell[y][x] = 1
                    self.glyphs[code] = (advance, cell)
                    bitmap = None
                elif bitmap is not None:
                    bitmap.append(key)

    @staticmethod
    def code(ch):
        if ch in _SCREEN_CODES:
            return _SCREEN_CODES[ch]
        c = ord(ch)
        return c if c < 256 else 0

    def width(self, s):
        return sum(self.glyphs[self.code(ch)][0] for ch in s)


_FONTS = {}


def font(n):
    if n not in _FONTS:
        _FONTS[n] = Font(os.path.join(FONT_DIR, f"font{n}.bdf"))
    return _FONTS[n]


class Canvas:
    """A picture of width x height colour indices, all background at first."""

    def __init__(self, width, height, depth=4):
        self.width = width
        self.height = height
        self.depth = depth
        self.rows = [[BG] * width for _ in range(height)]

    # --- pixels and lines ------------------------------------------------

    def px(self, x, y, c=INK):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = c

    def line(self, x0, y0, x1, y1, c=INK, dash=None):
        """A 1-pixel Bresenham line, both ends included; dash=(on, off)
        draws it dashed."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        n = 0
        while True:
            if dash is None or n % (dash[0] + dash[1]) < dash[0]:
                self.px(x0, y0, c)
            n += 1
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def hline(self, x0, x1, y, c=INK, dash=None):
        self.line(x0, y, x1, y, c, dash)

    def vline(self, x, y0, y1, c=INK, dash=None):
        self.line(x, y0, x, y1, c, dash)

    def polyline(self, pts, c=INK, dash=None):
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            self.line(x0, y0, x1, y1, c, dash)

    def fill(self, x, y, w, h, c=INK):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.px(xx, yy, c)

    def box(self, x, y, w, h, c=INK, fill=None):
        if fill is not None:
            self.fill(x + 1, y + 1, w - 2, h - 2, fill)
        self.hline(x, x + w - 1, y, c)
        self.hline(x, x + w - 1, y + h - 1, c)
        self.vline(x, y, y + h - 1, c)
        self.vline(x + w - 1, y, y + h - 1, c)

    def rbox(self, x, y, w, h, c=INK, fill=None, r=2):
        """A box with corners cut round (r = 1 or 2 pixels)."""
        if fill is not None:
            self.fill(x + 1, y + 1, w - 2, h - 2, fill)
        self.hline(x + r, x + w - 1 - r, y, c)
        self.hline(x + r, x + w - 1 - r, y + h - 1, c)
        self.vline(x, y + r, y + h - 1 - r, c)
        self.vline(x + w - 1, y + r, y + h - 1 - r, c)
        if r == 2:
            for cx, cy in ((x + 1, y + 1), (x + w - 2, y + 1), (x + 1, y + h - 2),
                           (x + w - 2, y + h - 2)):
                self.px(cx, cy, c)
        if fill is not None and r:
            for cx, cy in ((x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)):
                self.px(cx, cy, BG)

    def circle(self, cx, cy, r, c=INK, fill=None):
        """A midpoint circle of radius r around (cx, cy)."""
        if fill is not None:
            for yy in range(-r, r + 1):
                for xx in range(-r, r + 1):
                    if xx * xx + yy * yy < r * r:
                        self.px(cx + xx, cy + yy, fill)
        x, y, err = r, 0, 1 - r
        while x >= y:
            for px, py in ((x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)):
                self.px(cx + px, cy + py, c)
            y += 1
            if err < 0:
                err += 2 * y + 1
            else:
                x -= 1
                err += 2 * (y - x) + 1

    def dot(self, x, y, c=INK):
        """A junction dot of 3 x 3 pixels with the corners left out."""
        for dx, dy in ((0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)):
            self.px(x + dx, y + dy, c)

    # --- arrows -------------------------------------------------------------

    def head(self, x, y, direction, c=INK, size=3):
        """A filled arrow head with its tip at (x, y), pointing 'l', 'r',
        'u' or 'd'."""
        for i in range(size + 1):
            for j in range(-i, i + 1):
                if direction == "r":
                    self.px(x - i, y + j, c)
                elif direction == "l":
                    self.px(x + i, y + j, c)
                elif direction == "d":
                    self.px(x + j, y - i, c)
                else:
                    self.px(x + j, y + i, c)

    def arrow(self, x0, y0, x1, y1, c=INK, both=False, size=3, dash=None):
        """A horizontal or vertical arrow from (x0, y0) to the tip (x1, y1)."""
        self.line(x0, y0, x1, y1, c, dash)
        if y0 == y1:
            d = "r" if x1 > x0 else "l"
            self.head(x1, y1, d, c, size)
            if both:
                self.head(x0, y0, "l" if d == "r" else "r", c, size)
        else:
            d = "d" if y1 > y0 else "u"
            self.head(x1, y1, d, c, size)
            if both:
                self.head(x0, y0, "u" if d == "d" else "d", c, size)

    # --- text ---------------------------------------------------------------

    def text(self, x, y, s, f=1, c=INK, align="l", bg=None):
        """Text in display font f with the top of its cells at y; align 'l',
        'c' or 'r' places x at the left end, the centre or the right end.
        Only the ink is drawn unless bg gives a cell colour. Answers the
        width."""
        fnt = font(f)
        w = fnt.width(s)
        if align == "c":
            x -= w // 2
        elif align == "r":
            x -= w
        for ch in s:
            adv, cell = fnt.glyphs[fnt.code(ch)]
            for r, row in enumerate(cell):
                for k, bit in enumerate(row):
                    if bit:
                        self.px(x + k, y + r, c)
                    elif bg is not None:
                        self.px(x + k, y + r, bg)
            x += adv
        return w

    # --- checks and output -----------------------------------------------------

    def check(self, name):
        """Stops at the first colour the picture's depth cannot hold."""
        if self.depth == 1:
            allowed = (BG, INK)
        else:
            allowed = tuple(c for c in range(16) if c not in FORBIDDEN_DEPTH4)
        for y, row in enumerate(self.rows):
            for x, c in enumerate(row):
                if c not in allowed:
                    raise ValueError(f"{name}: colour {c} at ({x}, {y}) is not drawable "
                                     f"at depth {self.depth}")


def drawing_registry(drawings):
    """A decorator factory: @deco(*ids) registers a drawing function in
    drawings for the picture ids; the function gets the canvas and the id."""
    def deco(*ids):
        def register(fn):
            for i in ids:
                drawings[i] = fn
            return fn
        return register
    return deco


def enlarged(rows, n):
    """The rows with every pixel n x n."""
    return [[c for c in row for _ in range(n)] for row in rows for _ in range(n)]


def write_pictures(drawings, folder, ids, preview=None, scale=3):
    """Draws the pictures ids (every id of drawings when none are given) at
    the size and depth of folder's pictures.txt into folder, with enlarged
    copies in preview; answers the exit status."""
    try:
        table = {e.key: e for e in read_table(os.path.join(folder, "pictures.txt"))}
    except PictureError as e:
        print(e, file=sys.stderr)
        return 1
    ids = list(ids) or sorted(drawings)
    unknown = [i for i in ids if i not in drawings or i not in table]
    if unknown:
        print(f"not drawn by this script: {unknown}", file=sys.stderr)
        return 1
    for pid in ids:
        entry = table[pid]
        cv = Canvas(entry.width, entry.height, entry.depth)
        drawings[pid](cv, pid)
        try:
            cv.check(f"picture {pid}")
        except ValueError as err:
            print(err, file=sys.stderr)
            return 1
        write_png(os.path.join(folder, entry.file), cv.rows)
        if preview:
            os.makedirs(preview, exist_ok=True)
            write_png(os.path.join(preview, f"{pid}.png"), enlarged(cv.rows, scale))
    return 0


def text_width(s, f=1):
    return font(f).width(s)


# --- parts of the diagrams ---------------------------------------------------

def instrument(cv, x, y, w, h, name="VORNAX", ports=("L1",), side="r", screen=None,
               port_ys=None, keys=True):
    """The instrument: a rounded case with its name, a small screen and a
    keypad; its connectors (ports) are sockets on one side ('r' or 'l').
    screen(cv, sx, sy, sw, sh) draws into the inner area of the screen.
    Answers {port: (x, y)}: the point just outside each socket, where a line
    starts. Cases under 40 pixels high have a screen only."""
    cv.rbox(x, y, w, h, INK, fill=BG)
    small = h < 40
    if small:
        sx, sy, sw, sh = x + 3, y + 3, w - 6, h - 10
        if keys:
            for kx in range(sx, sx + sw - 3, 5):
                cv.fill(kx, y + h - 5, 3, 2, GREY)
    else:
        if name:
            cv.text(x + w // 2, y + 2, name, 0, INK, "c")
        sx, sy, sw = x + 5, y + 12, w - 10
        sh = max(12, (h - 16) * 2 // 5)
    cv.box(sx, sy, sw, sh, INK, fill=WHITE)
    if screen:
        screen(cv, sx + 1, sy + 1, sw - 2, sh - 2)
    if not small and keys:
        ky = sy + sh + 5
        n = max(2, (sw + 3) // 8)
        pitch = (sw - 5) / (n - 1)
        for _ in range(3):
            if ky + 2 > y + h - 4:
                break
            for i in range(n):
                cv.fill(sx + round(i * pitch), ky, 5, 2, GREY)
            ky += 5
    sockets = {}
    if port_ys is None:
        gap = h / (len(ports) + 1)
        port_ys = [y + round(gap * (i + 1)) for i in range(len(ports))]
    for pname, py in zip(ports, port_ys):
        if side == "r":
            cv.fill(x + w - 1, py - 2, 3, 5, INK)
            sockets[pname] = (x + w + 2, py)
        else:
            cv.fill(x - 2, py - 2, 3, 5, INK)
            sockets[pname] = (x - 3, py)
    return sockets


def pair(cv, x0, x1, y, c=INK, gap=4, cut=None):
    """A wire pair: two lines gap pixels apart centred on row y, from x0 to
    x1; cut=x breaks it there with the long-line mark (//)."""
    ya, yb = y - gap // 2, y - gap // 2 + gap
    if cut is None:
        cv.hline(x0, x1, ya, c)
        cv.hline(x0, x1, yb, c)
        return ya, yb
    cv.hline(x0, cut - 3, ya, c)
    cv.hline(x0, cut - 3, yb, c)
    cv.hline(cut + 3, x1, ya, c)
    cv.hline(cut + 3, x1, yb, c)
    for dx in (-2, 2):
        cv.line(cut + dx + 2, ya - 3, cut + dx - 2, yb + 3, c)
    return ya, yb


def resistor_v(cv, x, y0, y1, c=INK, w=5):
    """A resistor (IEC box) standing on the vertical line x from y0 to y1."""
    n = y1 - y0
    bh = max(5, n * 2 // 3)
    by = y0 + (n - bh) // 2
    cv.vline(x, y0, by, c)
    cv.vline(x, by + bh - 1, y1, c)
    cv.box(x - w // 2, by, w, bh, c, fill=BG)


# Unit letters of the meters, 5 x 5 pixels ('#' is ink).
METER_GLYPHS = {
    "V": ["#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "Ω": [".###.", "#...#", "#...#", ".#.#.", "##.##"],
    "A": ["..#..", ".#.#.", "#...#", "#####", "#...#"],
}


def meter(cv, cx, cy, r, label, c=BLUE):
    """A measuring instrument: a circle with its unit letter inside."""
    cv.circle(cx, cy, r, c, fill=BG)
    for gy, row in enumerate(METER_GLYPHS[label]):
        for gx, ch in enumerate(row):
            if ch == "#":
                cv.px(cx - 2 + gx, cy - 2 + gy, c)


def ground(cv, x, y, c=INK, w=11, stem=3):
    """Earth as a ground line with hatching, hanging from (x, y) on a stem."""
    cv.vline(x, y, y + stem - 1, c)
    gy = y + stem
    half = w // 2
    cv.hline(x - half, x + half, gy, c)
    for hx in range(x - half + 2, x + half + 2, 3):
        cv.line(hx, gy + 1, hx - 2, gy + 3, c)


def sine(cv, x0, x1, yc, amp, period, c=INK, phase=0.0):
    """A sine polyline from x0 to x1 around yc."""
    pts = [(x, yc - round(amp * math.sin(2 * math.pi * (x - x0) / period + phase)))
           for x in range(x0, x1 + 1)]
    cv.polyline(pts, c)


def noise(cv, x0, x1, yc, amp, c=INK, seed=7, step=2):
    """A reproducible noise polyline from x0 to x1 around yc."""
    state = seed
    pts = []
    for x in range(x0, x1 + 1, step):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        pts.append((x, yc + (state >> 16) % (2 * amp + 1) - amp))
    cv.polyline(pts, c)


def fan(cv, x, y, spread=4, gap=4, c=INK, to_left=False):
    """The end of a pair centred on row y: from x the two wires part by
    spread pixels each over as many columns; answers (x_end, y_a, y_b)."""
    ya, yb = y - gap // 2, y - gap // 2 + gap
    d = -1 if to_left else 1
    cv.line(x, ya, x + d * spread, ya - spread, c)
    cv.line(x, yb, x + d * spread, yb + spread, c)
    return x + d * spread, ya - spread, yb + spread


def bulge(cv, x0, x1, y, spread=6, gap=4, c=INK):
    """A pair from x0 to x1 centred on row y whose wires part by spread
    pixels in the middle, making room for parts across it; answers
    (x_start, x_end, y_a, y_b) of the wide section."""
    ya, yb = y - gap // 2, y - gap // 2 + gap
    cv.line(x0, ya, x0 + spread, ya - spread, c)
    cv.line(x0, yb, x0 + spread, yb + spread, c)
    cv.line(x1 - spread, ya - spread, x1, ya, c)
    cv.line(x1 - spread, yb + spread, x1, yb, c)
    cv.hline(x0 + spread, x1 - spread, ya - spread, c)
    cv.hline(x0 + spread, x1 - spread, yb + spread, c)
    return x0 + spread, x1 - spread, ya - spread, yb + spread


def termination(cv, x, y, c=INK, gap=4, to_left=False, spread=5):
    """A pair ending in a resistor across its wires at column x; answers the
    column of the resistor."""
    xe, ya, yb = fan(cv, x, y, spread, gap, c, to_left)
    resistor_v(cv, xe, ya, yb, c)
    return xe


def open_end(cv, x, y, c=INK, gap=4, to_left=False):
    """A pair whose wires end open (small rings) after parting at x."""
    xe, ya, yb = fan(cv, x, y, 4, gap, c, to_left)
    d = -1 if to_left else 1
    for yy in (ya, yb):
        cv.hline(xe, xe + d, yy, c)
        cv.circle(xe + d * 3, yy, 1, c)
    return xe + d * 4


def equipment(cv, x, y, w, h, label, c=INK, f=0, fill=None):
    """Other equipment on the line (exchange, DSLAM, modem, telephone): a
    square box with its name."""
    cv.box(x, y, w, h, c, fill=fill)
    lines = label.split("\n")
    fh = font(f).height
    ty = y + (h - fh * len(lines)) // 2 + 1
    for i, line in enumerate(lines):
        cv.text(x + w // 2 + 1, ty + i * fh, line, f, c, "c")


def probe(cv, x, y, label="HI-Z", c=BLUE):
    """The high impedance probe: a small box on a lead, centred on (x, y)."""
    w = text_width(label, 0) + 5
    cv.box(x - w // 2, y - 5, w, 11, c, fill=BG)
    cv.text(x + 1, y - 4, label, 0, c, "c")
