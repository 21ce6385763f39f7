#!/usr/bin/env python3
"""Draws the help pictures of the voice-frequency and xDSL pages (101..132,
506..512) and the wiring pictures of the voltage and insulation pages
(222..224, 228..237) into data/pictures/NNN.png, at the size and depth the
picture table gives. This script is their source: change a drawing here and
run it again.

usage: draw_pictures_a.py [--preview DIR] [--scale N] [ID...]
  ID...          only these pictures (default: all of them)
  --preview DIR  also write N-times enlarged copies (default 3) into DIR
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_png import PictureError, read_table, write_png  # noqa: E402
from picture_art_a import (  # noqa: E402
    BG, BLUE, DARK, GREEN, GREY, INK, RED, WHITE, Canvas, earth, font, ground, instrument,
    meter, noise, resistor_h, resistor_v, sine, text_width)

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pictures")

DRAWINGS = {}


def picture(*ids):
    """Registers a drawing function for the picture ids; it gets the canvas
    and the id."""
    def register(fn):
        for i in ids:
            DRAWINGS[i] = fn
        return fn
    return register


# ============================================================================
# Wiring pictures of the voltage and insulation pages (64 x 45).
#
# The line is on the left: wire b, wire a and the earth, each a short stub
# with its name; the instrument's sockets B, A and E are on the right. The
# AC-DC screen writes the letters b, B, a, A and E over the picture at the
# same places (picture x 10 and 54, y 5, 20 and 35), so nothing else is
# drawn in those character cells. Test leads join the stubs to the sockets
# in use; the meter sits between the leads it measures across.
# ============================================================================

ROW_B, ROW_A, ROW_E = 9, 24, 38
SOCKET_X = 50
LEAD_X0 = 18


def wiring_frame(cv):
    for y, name in ((ROW_B, "b"), (ROW_A, "a")):
        cv.hline(0, 7, y)
        cv.text(10, y - 4, name, 1)
    ground(cv, 8, ROW_E, w=13, stem=3)
    cv.hline(8, 15, ROW_E)
    for y, name in ((ROW_B, "B"), (ROW_A, "A"), (ROW_E, "E")):
        cv.circle(SOCKET_X, y, 2)
        cv.text(54, y - 4, name, 1)


def lead(cv, row, c=BLUE):
    x0 = 16 if row == ROW_E else LEAD_X0
    cv.hline(x0, SOCKET_X - 3, row, c)


def across(cv, x, top, bottom, label, c=RED, r=5, cy=None):
    """A meter at column x joined to the leads at rows top and bottom."""
    if cy is None:
        cy = (top + bottom + 1) // 2
    cv.vline(x, top, bottom, c)
    cv.dot(x, top, c)
    cv.dot(x, bottom, c)
    meter(cv, x, cy, r, label, c)


@picture(228, 229, 230, 231)
def voltage_wiring(cv, pid):
    wiring_frame(cv)
    rows = {228: (ROW_B, ROW_A), 229: (ROW_A, ROW_E), 230: (ROW_B, ROW_E), 231: (ROW_B, ROW_A, ROW_E)}[pid]
    for r in rows:
        lead(cv, r)
    if pid == 231:
        across(cv, 24, ROW_B, ROW_A, "V", r=4)
        across(cv, 32, ROW_A, ROW_E, "V", r=4)
        across(cv, 41, ROW_B, ROW_E, "V", r=4, cy=16)
    else:
        across(cv, 32, rows[0], rows[1], "V")


@picture(232, 233, 234)
def insulation_wiring(cv, pid):
    wiring_frame(cv)
    rows = {232: (ROW_B, ROW_A), 233: (ROW_A, ROW_E), 234: (ROW_B, ROW_E)}[pid]
    for r in rows:
        lead(cv, r)
    across(cv, 32, rows[0], rows[1], "Ω")


def insulation_network(cv):
    """The three insulation resistances of the pair: a-b, a-E and b-E (the
    b-E branch crosses the a lead without joining it)."""
    resistor_v(cv, 24, ROW_B, ROW_A)
    resistor_v(cv, 32, ROW_A, ROW_E)
    cv.vline(41, ROW_B, ROW_A)
    resistor_v(cv, 41, ROW_A + 1, ROW_E)
    for x, y in ((24, ROW_B), (24, ROW_A), (32, ROW_A), (32, ROW_E), (41, ROW_B), (41, ROW_E)):
        cv.dot(x, y)


@picture(235, 236)
def insulation_poles(cv, pid):
    """3-pole: all three terminals connected; 2-pole: A and B only, the
    earth side of the network left floating."""
    wiring_frame(cv)
    lead(cv, ROW_B)
    lead(cv, ROW_A)
    if pid == 235:
        lead(cv, ROW_E)
    else:
        cv.hline(22, 43, ROW_E, INK)
    insulation_network(cv)


@picture(237)
def insulation_open_end(cv, pid):
    """All three leads connected; the far ends of a and b are open."""
    wiring_frame(cv)
    for r in (ROW_B, ROW_A):
        cv.hline(0, 7, r, BG)
        cv.circle(3, r, 2)
        cv.hline(6, 7, r)
        lead(cv, r)
    lead(cv, ROW_E)
    across(cv, 32, ROW_B, ROW_A, "Ω")


@picture(222)
def earth_picture(cv, pid):
    """The earth, large: a stem onto a hatched ground line, named E."""
    cv.vline(20, 2, 27)
    cv.text(24, 6, "E", 2)
    cv.hline(2, 38, 28)
    cv.hline(2, 38, 29)
    for x in range(8, 44, 5):
        cv.line(x, 31, x - 8, 39)


@picture(223, 224)
def polarity_mark(cv, pid):
    """The polarity of the test voltage: + in red, - in green."""
    c = RED if pid == 223 else GREEN
    cv.fill(0, 3, 8, 2, c)
    if pid == 223:
        cv.fill(3, 0, 2, 8, c)


# ============================================================================
# Output
# ============================================================================

def scaled(rows, n):
    out = []
    for row in rows:
        line = [c for c in row for _ in range(n)]
        out.extend([line] * n)
    return out


def main(argv):
    args = argv[1:]
    preview, scale = None, 3
    ids = []
    while args:
        a = args.pop(0)
        if a == "--preview" and args:
            preview = args.pop(0)
        elif a == "--scale" and args:
            scale = int(args.pop(0))
        elif a.isdigit():
            ids.append(int(a))
        else:
            print(__doc__.strip().splitlines()[-4], file=sys.stderr)
            return 2
    try:
        table = {e.key: e for e in read_table(os.path.join(FOLDER, "pictures.txt"))}
    except PictureError as e:
        print(e, file=sys.stderr)
        return 1
    for pid in ids or sorted(DRAWINGS):
        if pid not in DRAWINGS or pid not in table:
            print(f"picture {pid}: not drawn by this script", file=sys.stderr)
            return 1
        e = table[pid]
        cv = Canvas(e.width, e.height, e.depth)
        DRAWINGS[pid](cv, pid)
        cv.check(f"picture {pid}")
        write_png(os.path.join(FOLDER, e.file), cv.rows)
        if preview:
            os.makedirs(preview, exist_ok=True)
            write_png(os.path.join(preview, f"{pid}.png"), scaled(cv.rows, scale))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
