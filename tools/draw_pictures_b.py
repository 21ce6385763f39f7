#!/usr/bin/env python3
"""Draws the pictures of the bridge, fault-location, multimeter and
cable-library screens (201..221, 225..227, 238..290) and the reflectometer
waveforms of the long help pages (301..315) into data/pictures/NNN.png, at
the size and depth the picture table gives. This script is their source:
change a drawing here and run it again.

usage: draw_pictures_b.py [--preview DIR] [--scale N] [ID...]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_png import PictureError, read_table, write_png  # noqa: E402
from picture_art_a import Canvas  # noqa: E402
from picture_art_b import (  # noqa: E402
    BG, BLUE, DARK, GREEN, GREY, INK, LIGHT_BLUE, RED, Trace, break_mark, coil, capacitor_v,
    dimension, guide, labels, open_ends, plot, scope, short_mark, splice, tdr_unit, wires)

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pictures")

DRAWINGS = {}
RANGES = ("201..221", "225..227", "238..290", "301..315")


def drawing(*ids):
    """Registers a drawing function for the picture ids; it gets the canvas
    and the id."""
    def register(fn):
        for i in ids:
            DRAWINGS[i] = fn
        return fn
    return register


# ============================================================================
# Reflectometer waveforms of the long help pages (301..315).
#
# Each shows the trace area as the reflectometer screen draws it (white,
# blue trace, grey zero line) with the launch pulse at the left, and, where
# there is room, the line beneath it: the instrument's socket sits under the
# launch pulse and every fault under its echo, joined by a dotted guide.
# ============================================================================

LAUNCH_X = 32   # column of the launch pulse and of the instrument's socket


def waveform(cv, trace_h, zero, trace, colour=BLUE):
    """The trace area over the top trace_h rows with the trace drawn in it."""
    scope(cv, 0, 0, cv.width, trace_h, zero)
    plot(cv, trace, zero, 1, trace_h - 2, colour)


def cable_row(cv, trace_h):
    """The row of the pair in the sketch below a trace area."""
    return trace_h + (cv.height - trace_h) // 2 - 1


def launched(cv, amp):
    """A trace across the picture with its launch pulse."""
    return Trace(1, cv.width - 2).launch(LAUNCH_X, amp)


@drawing(301)
def tdr_joints(cv, pid):
    """Joints: small up-and-down echoes of the same size; one much larger
    (a suspect joint, red sleeve); the open cable end at the right."""
    th, zero = 58, 36
    joints = [(82, 4.0), (132, 4.0), (182, 4.0), (222, 10.0)]
    t = launched(cv, 34)
    for x, amp in joints:
        t.add(lambda s, x=x, amp=amp: -amp * (s - x) / 3.0 * 2.718 ** (0.5 - ((s - x) / 3.0) ** 2 / 2))
    t.reflection(256, 10, 4, 0.5, 12)
    waveform(cv, th, zero, t)
    y = cable_row(cv, th) + 1
    tdr_unit(cv, LAUNCH_X, y)
    wires(cv, LAUNCH_X, 255, y)
    open_ends(cv, 255, y)
    for x, amp in joints:
        guide(cv, x, zero + 10, y - 6)
        splice(cv, x, y, RED if amp > 5 else INK)
    guide(cv, 256, zero - 6, y - 6)


@drawing(302)
def tdr_capacitance(cv, pid):
    """Equipment with a capacitor across the pair at the end: a downward
    echo that returns slowly to zero."""
    th, zero = 70, 34
    end = 214
    t = launched(cv, 30).tail(end, -24, 22, rise=1.2).echo(end, -3, 2)
    waveform(cv, th, zero, t)
    y = cable_row(cv, th)
    tdr_unit(cv, LAUNCH_X, y)
    ya, yb = wires(cv, LAUNCH_X, end + 10, y)
    guide(cv, end, zero + 2, ya - 2)
    # The terminal equipment: a box holding a capacitor across the pair.
    bx = end + 10
    cv.box(bx, y - 10, 30, 21, INK, fill=BG)
    cv.hline(bx, bx + 8, ya)
    cv.hline(bx, bx + 8, yb)
    cv.vline(bx + 8, y - 6, ya)
    cv.vline(bx + 8, yb, y + 6)
    capacitor_v(cv, bx + 8, y - 7, y + 7, INK, w=7)
    cv.px(bx + 8, y - 7, BG)
    labels(cv, [(bx + 21, y - 4, "C")], f=1, c=RED)


@drawing(303)
def tdr_wet_section(cv, pid):
    """A wet section: a downward step where the water starts, an upward
    step where it ends, a weaker cable end behind it."""
    th, zero = 56, 28
    w0, w1, end = 108, 170, 238
    t = launched(cv, 25).step(w0, -11, 2.5).step(w1, 11, 3.0).echo(w1 + 4, 2, 4)
    t.reflection(end, 9, 4, 0.5, 12)
    waveform(cv, th, zero, t)
    y = th + 11
    tdr_unit(cv, LAUNCH_X, y)
    # The water around the wet part of the cable.
    cv.fill(w0, y - 6, w1 - w0 + 1, 13, LIGHT_BLUE)
    wires(cv, LAUNCH_X, end, y)
    open_ends(cv, end, y)
    for x in (w0, w1):
        guide(cv, x, zero + 2, y - 7)
    labels(cv, [((w0 + w1) // 2 + 1, y + 8, "H2O")], f=1, c=BLUE)


@drawing(304)
def tdr_open_sheath(cv, pid):
    """An interrupted sheath: a wide upward echo at the interruption."""
    th, zero = 46, 30
    gap, end = 128, 240
    t = launched(cv, 26).echo(gap, 11, 9).reflection(end, 7, 4, 0.5, 10)
    waveform(cv, th, zero, t)
    y = cable_row(cv, th) + 1
    tdr_unit(cv, LAUNCH_X, y)
    wires(cv, LAUNCH_X, end, y)
    open_ends(cv, end, y)
    # The sheath around the pair, open at the interruption.
    for dy in (-7, 7):
        cv.hline(LAUNCH_X + 6, gap - 5, y + dy, GREY)
        cv.hline(gap + 5, end - 4, y + dy, GREY)
    for x in (LAUNCH_X + 6, end - 4):
        cv.vline(x, y - 7, y + 7, GREY)
    for x in (gap - 5, gap + 5):
        cv.vline(x, y - 9, y - 5, RED)
        cv.vline(x, y + 5, y + 9, RED)
    guide(cv, gap, zero - 10, y - 10)


@drawing(305)
def tdr_cable_types(cv, pid):
    """Changes of the wire diameter: a thinner wire gives an upward step, a
    thicker one a downward step; the open end at the right."""
    th, zero = 86, 48
    c1, c2, end = 112, 206, 296
    t = launched(cv, 44).step(c1, 10, 2.0).step(c2, -22, 2.0).reflection(end, 16, 4, 0.6, 14)
    waveform(cv, th, zero, t)
    y = cable_row(cv, th) - 4
    tdr_unit(cv, LAUNCH_X, y)
    # The wires drawn thick, thin and thick again, as the diameters go.
    for x0, x1, width in ((LAUNCH_X, c1, 2), (c1, c2, 1), (c2, end, 3)):
        for k in range(width):
            cv.hline(x0, x1, y - 3 - k + width // 2, INK)
            cv.hline(x0, x1, y + 3 + k - width // 2, INK)
    open_ends(cv, end, y, gap=6)
    for x in (c1, c2):
        cv.vline(x, y - 6, y + 6, GREY)
        guide(cv, x, zero - 24 if x == c1 else zero + 4, y - 8)
    labels(cv, [((LAUNCH_X + c1) // 2 + 4, y + 8, "0.6 mm"), ((c1 + c2) // 2, y + 8, "0.4 mm"),
                ((c2 + end) // 2, y + 8, "0.8 mm")])


@drawing(306)
def tdr_short(cv, pid):
    """A short circuit: a downward echo; the line behind it hardly shows."""
    th, zero = 46, 24
    sx, end = 146, 244
    t = launched(cv, 21).reflection(sx, -16, 4, 0.3, 10)
    waveform(cv, th, zero, t)
    y = cable_row(cv, th) + 1
    tdr_unit(cv, LAUNCH_X, y)
    wires(cv, LAUNCH_X, sx, y)
    wires(cv, sx, end, y, GREY)
    open_ends(cv, end, y, GREY)
    short_mark(cv, sx, y)
    guide(cv, sx, zero + 16, y - 5)


@drawing(307)
def tdr_open(cv, pid):
    """An open end or a break of both wires: an upward echo that returns
    slowly to zero; dotted, the smaller echo of a break of one wire."""
    th, zero = 74, 52
    bx = 176
    full = launched(cv, 46).reflection(bx, 28, 4, 0.75, 34)
    half = launched(cv, 46).reflection(bx, 13, 4, 0.75, 34)
    scope(cv, 0, 0, cv.width, th, zero)
    pts = half.points(zero, 1, th - 2)
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        if x0 > bx - 20 and x0 % 3 != 2:
            cv.line(x0, y0, x1, y1, GREY)
    plot(cv, full, zero, 1, th - 2)
    labels(cv, [(bx - 8, zero - 30, "a+b", "r"), (bx - 8, zero - 15, "a", "r")], c=INK)
    y = cable_row(cv, th)
    tdr_unit(cv, LAUNCH_X, y)
    wires(cv, LAUNCH_X, bx, y)
    open_ends(cv, bx, y)
    wires(cv, bx + 12, cv.width - 8, y, GREY)
    guide(cv, bx, zero + 2, y - 6)


@drawing(308)
def tdr_short_and_break(cv, pid):
    """A short and, behind it, a break: the downward echo of the short,
    then the reduced upward echo of the break."""
    th, zero = 58, 32
    sx, bx, end = 104, 196, 250
    t = launched(cv, 29).reflection(sx, -13, 4, 0.3, 10).reflection(bx, 8, 4, 0.6, 16)
    waveform(cv, th, zero, t)
    y = cable_row(cv, th)
    tdr_unit(cv, LAUNCH_X, y)
    wires(cv, LAUNCH_X, end, y)
    short_mark(cv, sx, y)
    break_mark(cv, bx, y)
    guide(cv, sx, zero + 13, y - 5)
    guide(cv, bx, zero - 2, y - 5)


@drawing(309)
def tdr_bridged_tap(cv, pid):
    """A bridged tap: a downward echo where the branch leaves the line, an
    upward echo from its open end, a weaker echo of the line end."""
    th, zero = 46, 28
    tx, tend, end = 118, 178, 290
    t = launched(cv, 25).reflection(tx, -10, 4, 0.2, 10).reflection(tend, 10, 4, 0.4, 12)
    t.reflection(end, 6, 4, 0.5, 10)
    waveform(cv, th, zero, t)
    y = th + 8
    tdr_unit(cv, LAUNCH_X, y)
    ya, yb = wires(cv, LAUNCH_X, end, y)
    open_ends(cv, end, y)
    # The branch leaves the line at tx and runs below it to its open end;
    # wire a crosses wire b there (dots mark the joints).
    by = y + 13
    cv.vline(tx - 2, ya, by + 2)
    cv.vline(tx + 2, yb, by - 2)
    cv.hline(tx - 2, tend, by + 2)
    cv.hline(tx + 2, tend, by - 2)
    cv.dot(tx - 2, ya)
    cv.dot(tx + 2, yb)
    open_ends(cv, tend, by)
    guide(cv, tx, zero + 11, ya - 2)
    guide(cv, tend, zero - 10, by - 6)
    dimension(cv, tx + 4, tend - 1, cv.height - 3)


@drawing(310)
def tdr_loose_contact(cv, pid):
    """A loose contact: the blue minimum and maximum envelopes of a long
    time test spread where the echo of the bad joint jumps."""
    th, zero = 80, 46
    jx, end = 158, 292
    base = launched(cv, 42).reflection(end, 12, 4, 0.6, 12)
    for x in (92, 226):
        base.add(lambda s, x=x: -4 * (s - x) / 3.0 * 2.718 ** (0.5 - ((s - x) / 3.0) ** 2 / 2))
    hi = Trace(base.x0, base.x1)
    lo = Trace(base.x0, base.x1)
    live = Trace(base.x0, base.x1)
    for tr in (hi, lo, live):
        tr.v = list(base.v)
    hi.reflection(jx, 18, 4, 0.3, 14)
    lo.reflection(jx, -14, 4, 0.3, 14)
    live.reflection(jx, 6, 4, 0.3, 14)
    scope(cv, 0, 0, cv.width, th, zero)
    plot(cv, hi, zero, 1, th - 2, BLUE)
    plot(cv, lo, zero, 1, th - 2, BLUE)
    plot(cv, live, zero, 1, th - 2, DARK)
    labels(cv, [(jx + 12, zero - 26, "max", "l"), (jx + 12, zero + 12, "min", "l")], c=BLUE)
    y = cable_row(cv, th)
    tdr_unit(cv, LAUNCH_X, y)
    wires(cv, LAUNCH_X, end, y)
    open_ends(cv, end, y)
    splice(cv, 92, y)
    splice(cv, 226, y)
    splice(cv, jx, y, RED)
    # Zigzags beside the bad joint: it moves.
    for x in (jx - 7, jx + 5):
        cv.polyline([(x, y - 7), (x + 2, y - 5), (x, y - 3)], RED)
        cv.polyline([(x, y + 3), (x + 2, y + 5), (x, y + 7)], RED)
    guide(cv, jx, zero + 15, y - 8)


@drawing(311)
def tdr_load_coil(cv, pid):
    """Loading coils: a large upward echo at the first coil, nothing seen
    beyond it."""
    th, zero = 60, 44
    c1, c2 = 128, 250
    t = launched(cv, 40).reflection(c1, 26, 4, 0.8, 50)
    waveform(cv, th, zero, t)
    y = th + 11
    tdr_unit(cv, LAUNCH_X, y)
    ya, yb = y - 2, y + 2
    for x0, x1 in ((LAUNCH_X, c1 - 6), (c1 + 6, c2 - 6), (c2 + 6, cv.width - 6)):
        cv.hline(x0, x1, ya)
        cv.hline(x0, x1, yb)
    for cx in (c1, c2):
        coil(cv, cx - 6, ya, 3, INK, up=True)
        coil(cv, cx - 6, yb, 3, INK, up=False)
    cv.hline(cv.width - 5, cv.width - 2, ya, INK, dash=(1, 1))
    cv.hline(cv.width - 5, cv.width - 2, yb, INK, dash=(1, 1))
    guide(cv, c1, zero - 20, ya - 4)
    dimension(cv, c1 + 1, c2 - 1, cv.height - 5)
    labels(cv, [((c1 + c2) // 2 + 1, cv.height - 14, "1830 m")], c=DARK)


def split_trace(cv, name, rise=None, fall=None, joints=(), end=None, near=0.0):
    """A small trace area filling the picture, its mode written at the top
    left: the XTALK traces rise at the split and fall at the resplit; the
    cursor (red) and the marker (green) stand where the help text puts them."""
    zero = cv.height - 9
    t = Trace(1, cv.width - 2)
    if near:
        t.echo(LAUNCH_X, near, 2.5)
    else:
        t.launch(LAUNCH_X, 20)
    for x in joints:
        t.add(lambda s, x=x: -2.5 * (s - x) / 2.5 * 2.718 ** (0.5 - ((s - x) / 2.5) ** 2 / 2))
    if rise:
        t.step(rise + 4, 12, 2.5).wobble(1.2, 9, seed=rise)
    if fall:
        t.step(fall + 4, -12, 2.5)
    if end:
        t.echo(end, 6, 4)
    scope(cv, 0, 0, cv.width, cv.height, zero)
    plot(cv, t, zero, 1, cv.height - 2)
    if rise:
        cv.vline(rise, 1, cv.height - 2, RED)
    if fall:
        cv.vline(fall + 8, 1, cv.height - 2, GREEN)
    cv.text(3, 2, name, 0, INK)


@drawing(312)
def tdr_split_l1(cv, pid):
    """The L1 trace of a split pair: only the small echoes of the joints
    and the cable end; the split does not show."""
    split_trace(cv, "L1", joints=(86, 150, 204), end=236)


@drawing(313)
def tdr_split_xtalk(cv, pid):
    """The XTALK trace of the same split: flat up to the split, rising
    there; the cursor at the start of the rise."""
    split_trace(cv, "XTALK", rise=150, near=3.0)


@drawing(314)
def tdr_split_resplit(cv, pid):
    """The XTALK trace of a split and a resplit: it rises at the split
    (cursor) and falls back at the resplit (marker)."""
    split_trace(cv, "XTALK", rise=92, fall=176, near=3.0)


@drawing(315)
def tdr_velocity(cv, pid):
    """Propagation velocity: the pulse runs to the echo and back, so the
    distance is the delay times V/2."""
    y = cv.height - 8
    end = cv.width - 30
    tdr_unit(cv, LAUNCH_X, y)
    wires(cv, LAUNCH_X, end, y)
    open_ends(cv, end, y)
    cv.arrow(LAUNCH_X + 4, 11, end - 2, 11, RED, size=2)
    cv.arrow(end - 2, 16, LAUNCH_X + 4, 16, RED, size=2)
    cv.vline(LAUNCH_X + 2, 9, y - 3, GREY)
    cv.vline(end, 9, y - 3, GREY)
    s = "L = t \xd7 V/2"
    labels(cv, [((LAUNCH_X + end) // 2, 0, s)], f=1, c=DARK)
    labels(cv, [(end + 10, 8, "t", "l")], f=1, c=RED)


# ============================================================================


def enlarged(rows, n):
    return [[c for c in row for _ in range(n)] for row in rows for _ in range(n)]


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the pictures " + ", ".join(RANGES) + ".")
    parser.add_argument("ids", nargs="*", type=int, metavar="ID", help="only these pictures")
    parser.add_argument("--preview", metavar="DIR", help="also write enlarged copies into DIR")
    parser.add_argument("--scale", type=int, default=3, help="enlargement of the copies (default 3)")
    opts = parser.parse_args(argv[1:])
    try:
        table = {e.key: e for e in read_table(os.path.join(FOLDER, "pictures.txt"))}
    except PictureError as e:
        print(e, file=sys.stderr)
        return 1
    unknown = [i for i in opts.ids if i not in DRAWINGS or i not in table]
    if unknown:
        print(f"not drawn by this script: {unknown}", file=sys.stderr)
        return 1
    for pid in opts.ids or sorted(DRAWINGS):
        entry = table[pid]
        cv = Canvas(entry.width, entry.height, entry.depth)
        DRAWINGS[pid](cv, pid)
        cv.check(f"picture {pid}")
        write_png(os.path.join(FOLDER, entry.file), cv.rows)
        if opts.preview:
            os.makedirs(opts.preview, exist_ok=True)
            write_png(os.path.join(opts.preview, f"{pid}.png"), enlarged(cv.rows, opts.scale))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
