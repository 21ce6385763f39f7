"""Parts of the bridge, fault-location, multimeter, cable-library and
reflectometer pictures drawn by draw_pictures_b.py: reflectometer traces,
cable sketches, and the symbols of the bridge circuits (terminals, bridge
frame, potentiometer, meters, sources, capacitors, coils, faults, the far
end). Built on the canvas and fonts of picture_art_a. Python 3 standard
library only.

Conventions shared by the bridge pictures: wire b runs above wire a, the
earth or sheath E below them; the instrument's sockets are named with
capitals (B, A, E), the wires of the line with small letters (b, a).
"""

import math

from picture_art_a import BG, BLUE, DARK, GREEN, GREY, INK, RED, WHITE, font, text_width  # noqa: F401

LIGHT_BLUE, BROWN, LIGHT_GREY = 7, 9, 11


# --- reflectometer traces ----------------------------------------------------

class Trace:
    """A reflectometer trace over the columns x0..x1: a sum of shapes, each
    a function of the column, in pixels above the zero line."""

    def __init__(self, x0, x1):
        self.x0, self.x1 = x0, x1
        self.v = [0.0] * (x1 - x0 + 1)

    def add(self, fn):
        for i in range(len(self.v)):
            self.v[i] += fn(self.x0 + i)
        return self

    def echo(self, x, amp, width):
        """A bell-shaped echo centred on column x, width its half width."""
        return self.add(lambda t: amp * math.exp(-((t - x) / width) ** 2))

    def step(self, x, amp, width=2.0):
        """A smooth step of amp pixels centred on column x."""
        return self.add(lambda t: amp / (1 + math.exp(-(t - x) / width)))

    def tail(self, x, amp, tau, rise=2.0):
        """From column x on, amp pixels that fade away with the length tau;
        the start is rounded off over rise columns."""
        def f(t):
            if t < x:
                return 0.0
            return amp * math.exp(-(t - x) / tau) * (1 - math.exp(-(t - x) / rise))
        return self.add(f)

    def reflection(self, x, amp, width, tail=0.0, tau=20.0):
        """An echo centred on column x whose falling side keeps the part
        tail of its height and lets it fade away with the length tau."""
        def f(t):
            bell = math.exp(-((t - x) / width) ** 2)
            if t < x:
                return amp * bell
            return amp * ((1 - tail) * bell + tail * math.exp(-(t - x) / tau))
        return self.add(f)

    def launch(self, x, amp):
        """The launch pulse: a tall narrow pulse and its small undershoot."""
        self.echo(x, amp, 2.2)
        return self.tail(x + 3, -amp * 0.12, 8.0)

    def wobble(self, amp, period, seed=1):
        """A small, regular ripple over the whole trace (receiver noise)."""
        return self.add(lambda t: amp * math.sin(t * 2 * math.pi / period + seed)
                        * math.sin(t * 0.37 + seed * 1.7))

    def points(self, zero, top, bottom):
        """Screen points: zero is the row of the zero line; rows are kept
        inside top..bottom."""
        return [(self.x0 + i, max(top, min(bottom, zero - round(v)))) for i, v in enumerate(self.v)]


def scope(cv, x, y, w, h, zero):
    """The trace area as the reflectometer screen shows it: white, framed,
    with a thin grey zero line at row zero."""
    cv.box(x, y, w, h, INK, fill=WHITE)
    cv.hline(x + 1, x + w - 2, zero, LIGHT_GREY)


def plot(cv, trace, zero, top, bottom, c=BLUE):
    cv.polyline(trace.points(zero, top, bottom), c)


def guide(cv, x, y0, y1, c=GREY):
    """A dotted guide line from the trace down to the cable sketch."""
    cv.vline(x, y0, y1, c, dash=(1, 1))


def tdr_unit(cv, x, y, label="L1"):
    """The instrument in the cable sketches: a small case with a screen and
    the name of its socket; the socket at (x, y) is the start of the pair."""
    w, h = 30, 15
    left, top = x - w, y - h // 2
    cv.rbox(left, top, w, h, INK, fill=BG)
    cv.box(left + 3, top + 3, 9, h - 6, INK, fill=WHITE)
    cv.fill(x - 1, y - 2, 3, 5, INK)
    if label:
        cv.text(x - 3, top + 3, label, 0, INK, "r")


def wires(cv, x0, x1, y, c=INK, gap=4):
    """The two wires of a pair centred on row y; answers their rows."""
    ya, yb = y - gap // 2, y - gap // 2 + gap
    cv.hline(x0, x1, ya, c)
    cv.hline(x0, x1, yb, c)
    return ya, yb


def splice(cv, x, y, c=INK, gap=4):
    """A joint (splice sleeve) on the pair centred on row y."""
    cv.box(x - 2, y - gap // 2 - 2, 5, gap + 5, c, fill=BG)


def open_ends(cv, x, y, c=INK, gap=4):
    """The pair ends open at column x: the wires part and end in rings."""
    ya, yb = y - gap // 2, y - gap // 2 + gap
    cv.line(x, ya, x + 3, ya - 3, c)
    cv.line(x, yb, x + 3, yb + 3, c)
    cv.circle(x + 5, ya - 3, 1, c)
    cv.circle(x + 5, yb + 3, 1, c)
    return x + 6


def short_mark(cv, x, y, c=RED, gap=4):
    """A short circuit across the pair: a bar over both wires."""
    ya = y - gap // 2
    cv.vline(x, ya - 2, ya + gap + 2, c)
    cv.vline(x + 1, ya - 2, ya + gap + 2, c)


def break_mark(cv, x, y, c=RED, gap=4):
    """Both wires broken at column x: a gap with slanted ends."""
    ya, yb = y - gap // 2, y - gap // 2 + gap
    for yy in (ya, yb):
        cv.hline(x - 2, x + 2, yy, BG)
        cv.px(x - 3, yy - 1, c)
        cv.px(x + 3, yy + 1, c)
    cv.line(x - 1, ya - 3, x + 1, yb + 3, c)


def coil(cv, x, y, n=3, c=INK, up=True):
    """An inductor on a horizontal wire: n arcs of 4 pixels from column x;
    answers the column after it."""
    d = -1 if up else 1
    for i in range(n):
        cx = x + 4 * i
        for dx, dy in ((0, 0), (0, 1), (1, 2), (2, 2), (3, 1), (3, 0)):
            cv.px(cx + dx, y + d * dy, c)
    return x + 4 * n


def capacitor_v(cv, x, y0, y1, c=INK, w=7):
    """A capacitor standing on the vertical line x from y0 to y1."""
    m = (y0 + y1) // 2
    cv.vline(x, y0, m - 2, c)
    cv.vline(x, m + 2, y1, c)
    cv.hline(x - w // 2, x + w // 2, m - 1, c)
    cv.hline(x - w // 2, x + w // 2, m + 1, c)


def capacitor_h(cv, x0, x1, y, c=INK, h=7):
    """A capacitor lying on the horizontal line y from x0 to x1."""
    m = (x0 + x1) // 2
    cv.hline(x0, m - 2, y, c)
    cv.hline(m + 2, x1, y, c)
    cv.vline(m - 1, y - h // 2, y + h // 2, c)
    cv.vline(m + 1, y - h // 2, y + h // 2, c)


def resistor_h(cv, x0, x1, y, c=INK, h=5):
    """A resistor (IEC box) lying on the horizontal line y from x0 to x1."""
    n = x1 - x0
    bw = max(7, n * 2 // 3)
    bx = x0 + (n - bw) // 2
    cv.hline(x0, bx, y, c)
    cv.hline(bx + bw - 1, x1, y, c)
    cv.box(bx, y - h // 2, bw, h, c, fill=BG)


def dimension(cv, x0, x1, y, label=None, c=DARK, f=0):
    """A dimension line with arrow heads at both ends and the label
    centred above it."""
    cv.hline(x0, x1, y, c)
    cv.head(x0, y, "l", c, 2)
    cv.head(x1, y, "r", c, 2)
    if label:
        cv.text((x0 + x1) // 2 + 1, y - font(f).height, label, f, c, "c")


def labels(cv, items, f=0, c=INK):
    """Text labels: (x, y, text[, align]) with the top of the cells at y."""
    for item in items:
        x, y, s = item[:3]
        align = item[3] if len(item) > 3 else "c"
        cv.text(x, y, s, f, c, align)
