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

from picture_art_a import BG, BLUE, DARK, GREEN, GREY, INK, RED, WHITE, font, resistor_v, text_width  # noqa: F401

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


# --- bridge circuits -----------------------------------------------------------

def monochrome(cv):
    """Maps a drawing to the two colours of a depth-1 picture: white stays
    background, every other colour becomes black."""
    for row in cv.rows:
        for i, c in enumerate(row):
            row[i] = BG if c in (BG, WHITE) else INK


def case(cv, x0, y0, x1, y1, screen=True, c=INK):
    """The instrument's case from (x0, y0) to (x1, y1), its corners cut
    round, with a small screen and keys at its top left when screen is
    True, at screen when it is a point, none when it is False. The outline
    is dotted, so that it never reads as a wire."""
    dash = (1, 1)
    cv.line(x0 + 2, y0, x1 - 2, y0, c, dash)
    cv.line(x0 + 2, y1, x1 - 2, y1, c, dash)
    cv.line(x0, y0 + 2, x0, y1 - 2, c, dash)
    cv.line(x1, y0 + 2, x1, y1 - 2, c, dash)
    for x, y in ((x0 + 1, y0 + 1), (x1 - 1, y0 + 1), (x0 + 1, y1 - 1), (x1 - 1, y1 - 1)):
        cv.px(x, y, c)
    if screen:
        sx, sy = (x0 + 4, y0 + 6) if screen is True else screen
        cv.box(sx, sy, 17, 11, INK, fill=WHITE)
        cv.polyline([(sx + 2, sy + 7), (sx + 5, sy + 7), (sx + 6, sy + 3), (sx + 7, sy + 7),
                     (sx + 11, sy + 7), (sx + 12, sy + 5), (sx + 14, sy + 7)], BLUE)
        if cv.depth != 1:
            for ky in (sy + 14, sy + 18):
                for kx in range(sx, sx + 15, 6):
                    cv.hline(kx, kx + 3, ky, GREY)


def socket(cv, x, y, name, c=INK, f=0):
    """A socket of the instrument just outside the case edge at column x,
    on row y; its name inside the case above the wire. A wire from inside
    reaches it through the edge."""
    cv.hline(x - 1, x + 1, y, c)
    cv.circle(x + 4, y, 2, c, fill=BG)
    cv.text(x - 2, y - font(f).height, name, f, c, "r")


def gauge(cv, cx, cy, r, text, c=BLUE, f=0):
    """A measuring instrument: a circle with its unit written inside."""
    cv.circle(cx, cy, r, c, fill=BG)
    cv.text(cx + 1, cy - font(f).height // 2 + 1, text, f, c, "c")


def pot_v(cv, x, y0, y1, label="M", c=INK, arrow=RED):
    """A potentiometer standing on the vertical line x from y0 to y1, its
    slider arrow coming from the lower left; answers the point where the
    slider's wire starts. The label stands left of the arrow."""
    resistor_v(cv, x, y0, y1, c, w=5)
    m = (y0 + y1) // 2
    cv.line(x - 9, m + 4, x - 4, m - 1, arrow)
    cv.head(x - 3, m - 2, "r", arrow, 1)
    if label:
        cv.text(x - 11, m - 8, label, 0, c, "r")
    return x - 9, m + 4


def battery_v(cv, x, y0, y1, c=INK):
    """A DC source on the vertical line x from y0 to y1: the long plate is
    the positive pole, at the top."""
    m = (y0 + y1) // 2
    cv.vline(x, y0, m - 2, c)
    cv.vline(x, m + 1, y1, c)
    cv.hline(x - 5, x + 5, m - 1, c)
    cv.hline(x - 2, x + 2, m + 1, c)
    cv.hline(x - 2, x + 2, m + 2, c)


def battery_h(cv, x0, x1, y, c=INK):
    """A DC source lying on the horizontal line y from x0 to x1: the long
    plate is the positive pole, at the left."""
    m = (x0 + x1) // 2
    cv.hline(x0, m - 2, y, c)
    cv.hline(m + 1, x1, y, c)
    cv.vline(m - 1, y - 5, y + 5, c)
    cv.vline(m + 1, y - 2, y + 2, c)
    cv.vline(m + 2, y - 2, y + 2, c)


def ac_source(cv, cx, cy, r=6, c=INK, wave=RED):
    """An AC generator: a circle with a sine wave in it."""
    cv.circle(cx, cy, r, c, fill=BG)
    pts = [(cx - r + 2 + i, cy - round(2.2 * math.sin((i / (2 * r - 4)) * 2 * math.pi))) for i in range(2 * r - 3)]
    cv.polyline(pts, wave)


def fault_v(cv, x, y0, y1, label=None, c=RED, side="r", f=0):
    """An insulation fault: a resistor from the wire at row y0 down to the
    wire at row y1, joined to both; its name beside it."""
    resistor_v(cv, x, y0, y1, c, w=5)
    cv.dot(x, y0, c)
    cv.dot(x, y1, c)
    if label:
        m = (y0 + y1) // 2
        cv.text(x + 5 if side == "r" else x - 4, m - font(f).height // 2 + 1, label, f, c,
                "l" if side == "r" else "r")


def strap(cv, x, y0, y1, c=INK):
    """The far ends of two wires joined at column x."""
    cv.vline(x, y0, y1, c)
    cv.dot(x, y0, c)
    cv.dot(x, y1, c)


def ring_ends(cv, x, rows, c=INK):
    """Wires that end open at column x: a small ring on each."""
    for y in rows:
        cv.circle(x + 2, y, 2, c, fill=BG)


def earth_wire(cv, x0, x1, y, c=INK):
    """The earth or sheath conductor E: a line with a dotted hatching
    below it."""
    cv.hline(x0, x1, y, c)
    for x in range(x0 + 2, x1 - 1, 4):
        cv.px(x, y + 1, c)


def dim_inline(cv, x0, x1, y, label, c=DARK, f=0):
    """A dimension from column x0 to x1 on row y, arrow heads at both ends
    and the label written on the line's middle."""
    cv.hline(x0, x1, y, c)
    cv.head(x0, y, "l", c, 2)
    cv.head(x1, y, "r", c, 2)
    fnt = font(f)
    w = fnt.width(label) + 2
    cx = (x0 + x1) // 2
    cv.fill(cx - w // 2, y - 1, w, 3, BG)
    cv.text(cx + 1, y - fnt.height // 2, label, f, c, "c")
