#!/usr/bin/env python3
"""Draws the pictures of the bridge, fault-location, multimeter and
cable-library screens (201..221, 225..227, 238..290) and the reflectometer
waveforms of the long help pages (301..315) into data/pictures/NNN.png, at
the size and depth the picture table gives. This script is their source:
change a drawing here and run it again.

The bridge pictures' ids are the screens' to choose where the screens'
description leaves them open; the docstring of each drawing says where it
goes and what the screen writes over it. `--list` prints them all.

usage: draw_pictures_b.py [--list] [--preview DIR] [--scale N] [ID...]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_art_a import drawing_registry, ground, sine, write_pictures  # noqa: E402
from picture_art_b import (  # noqa: E402
    BG, BLUE, DARK, GREEN, GREY, INK, LIGHT_BLUE, RED, WHITE, Trace, ac_source, battery_h, battery_v,
    break_mark,
    capacitor_v, case, coil, dim_inline, dimension, earth_wire, fault_v, gauge, guide,
    labels, monochrome, open_ends, plot, pot_v, resistor_h, resistor_v, ring_ends, scope, short_mark, socket,
    splice, strap, tdr_unit, wires)

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pictures")

DRAWINGS = {}
RANGES = ("201..221", "225..227", "238..290", "301..315")


drawing = drawing_registry(DRAWINGS)


def variants(table):
    """Registers one drawing for several ids: table maps each id to the
    drawing's argument and what the picture shows."""
    def register(fn):
        for pid, (arg, doc) in table.items():
            def draw(cv, pid, arg=arg):
                fn(cv, arg)
            draw.__doc__ = doc
            DRAWINGS[pid] = draw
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
# Bridge pictures.
#
# The instrument's case is a rounded box at the left with a small screen;
# its sockets B, A and E sit on the case's right edge, and the measuring
# circuit of the mode inside the case joins them. The line runs to the
# right: wire b on top, wire a 22 rows below it, the earth or sheath E
# (grey) below; the far end is joined (strap), open (rings) or held by the
# loop closing unit. Faults are red. Where a screen writes its readings or
# its ACTIVE / PASSIVE label over a picture, that place is left free (the
# label breaks the top edge of the case).
#
# Every picture whose far end the loop check can show has its wires b and
# a 22 rows apart there, so that the blinking strap (213 / 214, 16 x 35)
# fits over it with its wires at rows 6 and 28.
# ============================================================================

ROW_B, ROW_A, ROW_E = 20, 42, 64     # wire rows of the loop pictures


def line_names(cv, x, rows, names=("b", "a", "E")):
    """The names of the wires just right of the sockets, above each wire."""
    for y, n in zip(rows, names):
        cv.text(x, y - 9, n, 0, INK)


def loop_scene(cv, ox, circuit):
    """The loop resistance set-up in the coordinates of picture 225 moved
    by ox columns: case, circuit, sockets, the pair joined at its far end,
    the sheath, and the length L of the loop below."""
    x1, end = 96 + ox, 232 + ox
    case(cv, 1 + ox, 4, x1, 79)
    circuit(cv, ox, x1)
    for y, n in ((ROW_B, "B"), (ROW_A, "A"), (ROW_E, "E")):
        socket(cv, x1, y, n)
    cv.hline(x1 + 7, end, ROW_B)
    cv.hline(x1 + 7, end, ROW_A)
    earth_wire(cv, x1 + 7, end + 6, ROW_E)
    line_names(cv, x1 + 9, (ROW_B, ROW_A, ROW_E))
    strap(cv, end, ROW_B, ROW_A)
    labels(cv, [(165 + ox, ROW_B - 9, "Rb"), (165 + ox, ROW_A - 9, "Ra")], c=DARK)
    dim_inline(cv, x1 + 4, end, 74, "L")


def ohm_meter(cv, ox, x1, x=66):
    """An ohmmeter across the sockets B and A."""
    cv.vline(x + ox, ROW_B, ROW_A)
    cv.hline(x + ox, x1, ROW_B)
    cv.hline(x + ox, x1, ROW_A)
    gauge(cv, x + ox, (ROW_B + ROW_A) // 2, 7, "\x82")


def passive_pot(cv, ox, x1, x=66):
    """The potentiometer M of the passive bridge across the sockets B and A."""
    cv.hline(x + ox, x1, ROW_B)
    cv.hline(x + ox, x1, ROW_A)
    pot_v(cv, x + ox, ROW_B, ROW_A, "M")


def passive_difference(cv, ox, x1):
    """The resistance difference of the passive bridge: the potentiometer
    between B and A, its slider through the null indicator to E. The
    changeover switch 238 drawn at (29, 18) feeds the two rails."""
    x = 74
    for y in (ROW_B, 32):
        cv.hline(45 + ox, x + ox if y == ROW_B else 52 + ox, y)
    cv.vline(52 + ox, 32, ROW_A)
    cv.hline(52 + ox, x1, ROW_A)
    cv.hline(x + ox, x1, ROW_B)
    pot_v(cv, x + ox, ROW_B, ROW_A, None)
    cv.text(x + 5 + ox, 27, "M", 0, INK)
    cv.vline(x - 10 + ox, 28, 44)
    gauge(cv, x - 10 + ox, 50, 5, "0", INK)
    cv.vline(x - 10 + ox, 56, ROW_E)
    cv.hline(x - 10 + ox, x1, ROW_E)


@drawing(225)
def loop_background(cv, pid):
    """Loop resistance, background of the loop pictures (modes 12, 13,
    105): drawn at (5, y) with the loop picture over it at (40, y)."""
    loop_scene(cv, 0, ohm_meter)


@drawing(245)
def loop_passive(cv, pid):
    """Loop picture of the passive loop resistance (mode 12), over 225 at
    35 columns in: the potentiometer M across B and A."""
    loop_scene(cv, -35, passive_pot)
    monochrome(cv)


@drawing(261)
def loop_active(cv, pid):
    """Loop picture of the active loop resistance (mode 105), over 225 at
    35 columns in: the ohmmeter across B and A."""
    loop_scene(cv, -35, ohm_meter)
    monochrome(cv)


@drawing(260)
def loop_difference(cv, pid):
    """Loop picture of the passive resistance difference (mode 13), over
    225 at 35 columns in; the reading M is written at (27, 65) of it."""
    loop_scene(cv, -35, passive_difference)
    monochrome(cv)


@drawing(238)
def changeover(cv, pid):
    """The changeover switch of the passive resistance difference, drawn at
    (29, 18) of picture 225 (mode 13): it puts the bridge on wire a or b."""
    cv.hline(0, 3, 8)
    cv.dot(4, 8)
    cv.line(4, 8, 11, 4)
    for y in (2, 14):
        cv.circle(12, y, 1)
        cv.hline(14, 15, y)


def strap_states(cv, joined):
    """The far end of a pair, its wires at rows 6 and 28 coming in from
    the left: joined by a strap or open."""
    for y in (6, 28):
        cv.hline(0, 7, y)
    if joined:
        cv.fill(7, 4, 3, 27, INK)
        cv.fill(6, 5, 5, 25, INK)
        cv.fill(8, 7, 1, 21, BG)
    else:
        for y in (6, 28):
            cv.circle(10, y, 2)


@drawing(213)
def strap_joined(cv, pid):
    """The blinking strap of the loop check, joined: over the far end of a
    picture, its wires at rows 6 and 28, at (far end - 8, row of b - 6) of
    it: on 225 at (224, 14), 255 / 256 at (164, 6), 216 / 275 at (224, 12),
    247 at (164, 2), 201 / 203 at (192, 12)."""
    strap_states(cv, True)


@drawing(214)
def strap_open(cv, pid):
    """The blinking strap of the loop check, open: the same far end with
    the wires apart."""
    strap_states(cv, False)


def fault_path(cv, x, top, bottom, label, source=False, side="r", crossing=None):
    """An insulation fault from the wire at row top down to E at row
    bottom: a red resistor, named beside it; with source, a voltage source
    below the resistor. A wire crossed on the way (row crossing) stays
    unjoined, the resistor sits below it."""
    if crossing is not None:
        cv.vline(x, top, crossing + 3, RED)
        cv.dot(x, top, RED)
        cv.px(x, crossing - 1, BG)
        cv.px(x, crossing + 1, BG)
        cv.px(x, crossing, INK)
        top = crossing + 3
    m = bottom - 10 if source else bottom
    fault_v(cv, x, top, m, label, side=side)
    if crossing is not None:
        cv.px(x - 1, top, BG)
        cv.px(x + 1, top, BG)
    if source:
        battery_v(cv, x, m, bottom, RED)
        cv.dot(x, bottom, RED)


def murray_circuit(cv, x_pot, x_e, x1, rows, e_row, turn, source_x=None):
    """The passive bridge of the fault-location pictures: the potentiometer
    M across B and A, its slider through the null indicator to row turn,
    then across to the column x_e and down to the socket E; the source
    sits on the way down, or across at column source_x when given."""
    yb, ya = rows
    cv.hline(x_pot, x1, yb)
    cv.hline(x_pot, x1, ya)
    sx, sy = pot_v(cv, x_pot, yb, ya, "M")
    cv.vline(sx, sy, turn - 5)
    gauge(cv, sx, turn, 5, "0", INK)
    if source_x is None:
        cv.hline(sx + 5, x_e, turn)
        battery_v(cv, x_e, turn, e_row)
    else:
        cv.hline(sx + 5, source_x - 6, turn)
        battery_h(cv, source_x - 6, source_x + 6, turn)
        cv.hline(source_x + 6, x_e, turn)
        cv.vline(x_e, turn, e_row)
    cv.hline(x_e, x1, e_row)


def far_line(cv, x0, end, rows, e_row, e_end=None):
    """The wires b and a from x0 to the far end, the earth E below."""
    for y in rows:
        cv.hline(x0, end, y)
    earth_wire(cv, x0, e_end or end + 6, e_row)


def sockets(cv, x1, rows):
    """The sockets B, A and E of the case edge x1 on rows."""
    for y, n in zip(rows, "BAE"):
        socket(cv, x1, y, n)


def murray(cv, faulty):
    """The Murray bridge: wires b and a joined at the far end, the fault on
    the faulty wire ('a' or 'b'); the reading M is written at (48, 58)."""
    x1, end = 100, 172
    yb, ya, ye = 12, 34, 56
    case(cv, 1, 2, x1, 76)
    murray_circuit(cv, 68, 82, x1, (yb, ya), ye, 42)
    sockets(cv, x1, (yb, ya, ye))
    far_line(cv, x1 + 7, end, (yb, ya), ye)
    line_names(cv, x1 + 9, (yb, ya, ye))
    strap(cv, end, yb, ya)
    fx = 132
    if faulty == "a":
        fault_path(cv, fx, ya, ye, "FaE")
    else:
        fault_path(cv, fx, yb, ye, "FbE", crossing=ya)
    dim_inline(cv, x1 + 8, fx, 65, "Lx")
    dim_inline(cv, x1 + 8, end, 73, "L")


@drawing(255)
def murray_a(cv, pid):
    """Murray bridge, fault on wire a (modes 15, 112): at (9, 40); the
    screen writes M at (71, 98) and ACTIVE at (45, 34)."""
    murray(cv, "a")


@drawing(256)
def murray_b(cv, pid):
    """Murray bridge, fault on wire b (modes 15, 112)."""
    murray(cv, "b")


def three_point_scene(cv, ox, source, variant):
    """The 3 point method in the coordinates of picture 216 moved by ox
    columns: the passive bridge, the pair joined at its far end, the fault
    on wire a down to E at row 88; the readings M1..M3 are written over
    (47..92, 56..90)."""
    x1, end = 116 + ox, 232 + ox
    yb, ya, ye = 18, 40, 88
    case(cv, 1 + ox, 4, x1, 95)
    murray_circuit(cv, 80 + ox, 100 + ox, x1, (yb, ya), ye, 50)
    sockets(cv, x1, (yb, ya, ye))
    far_line(cv, x1 + 7, end, (yb, ya), ye, 172 + ox)
    line_names(cv, x1 + 9, (yb, ya, ye))
    strap(cv, end, yb, ya)
    fx = 160 + ox
    fault_path(cv, fx, ya, ye, "FaE", source=source)
    if variant == 4:
        cv.arrow(fx + 14, 78, fx + 14, 66, RED, size=2)
        cv.text(fx + 18, 68, "Va-E", 0, RED)
    dim_inline(cv, x1 + 8, fx - 1, 54, "Lx")
    dim_inline(cv, x1 + 8, end, 7, "L")


@drawing(216)
def three_point(cv, pid):
    """3 point method, background (modes 16, 120): at (5, 30), with the 3
    point picture (257) over it at (40, 30)."""
    three_point_scene(cv, 0, False, 3)


@drawing(275)
def three_point_source(cv, pid):
    """3 point method, background when the fault has a source voltage
    (mode 120 with Va-E or Vb-E): at (5, 30), with 258 over it."""
    three_point_scene(cv, 0, True, 4)


@drawing(257)
def three_point_v3(cv, pid):
    """3 point picture, variant 3: over 216 at 35 columns in."""
    three_point_scene(cv, -35, False, 3)
    monochrome(cv)


@drawing(258)
def three_point_v4(cv, pid):
    """3 point picture, variant 4, the fault with its source voltage: over
    275 at 35 columns in."""
    three_point_scene(cv, -35, True, 4)
    monochrome(cv)


@drawing(247)
def kupfmuller(cv, pid):
    """Küpfmüller method (modes 17, 100, 113): at (9, 40), or at (9, 32)
    with (23, 1) 56 x 81 cleared for the active bridge, which leaves the
    case with its sockets. Faults on both wires; the far end opened and
    joined in turn (dashed). The passive readings M and ML are written
    over (41..92, 46..69)."""
    x1, end = 104, 172
    yb, ya, ye = 8, 30, 52
    case(cv, 1, 0, x1, 73)
    murray_circuit(cv, 62, 92, x1, (yb, ya), ye, 36, source_x=85)
    sockets(cv, x1, (yb, ya, ye))
    far_line(cv, x1 + 7, end, (yb, ya), ye)
    line_names(cv, x1 + 9, (yb, ya, ye))
    cv.vline(end, yb, ya, INK, dash=(2, 2))
    cv.dot(end, yb)
    cv.dot(end, ya)
    fault_path(cv, 134, ya, ye, None)
    fault_path(cv, 146, yb, ye, None, crossing=ya)
    cv.text(151, 37, "F", 0, RED)
    dim_inline(cv, x1 + 8, 140, 62, "Lx")
    dim_inline(cv, x1 + 8, end, 70, "L")


def closing_unit(cv, x, rows, e_row=None, state="switch"):
    """The loop closing unit at the far end, its left side at column x: a
    box that takes the wires b and a (and E when e_row is given) and opens
    or joins them: state 'switch' (opens and joins in turn), 'joined' or
    'open'."""
    yb, ya = rows
    bottom = (e_row if e_row is not None else ya) + 10
    w = 26
    cv.rbox(x, yb - 12, w, bottom - yb + 12, INK, fill=WHITE)
    for y in rows + ((e_row,) if e_row is not None else ()):
        cv.hline(x - 3, x + 6, y)
        cv.dot(x + 6, y)
    sx = x + 6
    if state == "switch":
        cv.line(sx, ya, sx + 7, yb + 4, RED)
        cv.px(sx + 1, yb, INK)
        cv.text(x + w - 3, (yb + ya) // 2 - 4, "L", 0, INK, "r")
    elif state == "joined":
        cv.vline(sx, yb, ya if e_row is None else e_row, RED)


def method_picture(cv, source):
    """The repeated Küpfmüller method: the currents Ia and Ib of the two
    wires from one source, faults on both wires, the loop closing unit at
    the far end opening and joining the pair."""
    x1 = cv.width - 137
    yb, ya, ye = 20, 42, 64
    case(cv, 1, 4, x1, 84)
    if source == "dc":
        battery_v(cv, 32, 31, ye)
    else:
        cv.vline(32, 31, ye)
        ac_source(cv, 32, 48, 7)
    cv.vline(32, yb, ya)
    cv.dot(32, 31)
    cv.hline(32, x1, ye)
    for y, name in ((yb, "Ib"), (ya, "Ia")):
        cv.hline(32, x1, y)
        gauge(cv, 62, y, 6, "A")
        cv.text(70, y + 2, name, 0, BLUE)
    sockets(cv, x1, (yb, ya, ye))
    unit_x = cv.width - 30
    far_line(cv, x1 + 7, unit_x - 3, (yb, ya), ye, unit_x - 3)
    line_names(cv, x1 + 9, (yb, ya, ye))
    # The faults stay left of the unit picture 246 drawn over the far end.
    fx = unit_x - 67
    fault_path(cv, fx, yb, ye, "FbE", side="l", crossing=ya)
    fault_path(cv, fx + 12, ya, ye, "FaE")
    closing_unit(cv, unit_x, (yb, ya))
    dim_inline(cv, x1 + 8, fx + 5, 74, "Lx")


@drawing(215)
def repeated_dc(cv, pid):
    """Repeated Küpfmüller, DC (mode 114): the method picture of its start
    screen, at (41, 30)."""
    method_picture(cv, "dc")


@drawing(272)
def repeated_ac(cv, pid):
    """Repeated Küpfmüller, AC (mode 116): the method picture of its start
    screen, at (48, 30)."""
    method_picture(cv, "ac")


# --- pictures with the cable's sheath -------------------------------------------
# The capacitance and insulation pictures draw the line as a cable: the
# pair inside its sheath, the sheath's two lines above wire b and below
# wire a, joined to the socket E at the near end. What is measured between
# the wires and against the sheath sits between those lines: no wire
# crosses another.

def sheath(cv, x0, x1, top, bottom, rows):
    """The sheath from column x0 to x1 between rows top and bottom, closed
    at its near end, where the wires on rows pass through it; the socket E
    feeds its lower line."""
    earth_wire(cv, x0, x1, bottom)
    cv.hline(x0, x1, top)
    for x in range(x0 + 2, x1 - 1, 4):
        cv.px(x, top - 1)
    for y in range(top, bottom + 1):
        if all(abs(y - r) > 2 for r in rows):
            cv.px(x0, y)


def across(cv, x, y0, y1, part, label=None, c=INK, side="r"):
    """A part standing between rows y0 and y1 at column x ('C' capacitor,
    'R' resistor), joined to both; its name beside it."""
    if part == "C":
        capacitor_v(cv, x, y0, y1, c)
    else:
        resistor_v(cv, x, y0, y1, c, w=5)
    cv.dot(x, y0, c)
    cv.dot(x, y1, c)
    if label:
        m = (y0 + y1) // 2
        cv.text(x + 5 if side == "r" else x - 4, m - 4, label, 0, c, "l" if side == "r" else "r")


def cable_picture(cv, x1, rows, end, parts, gap=14, far="open", broken=None):
    """Sockets at the case edge x1; the pair (rows b, a) inside its sheath
    to column end; parts between the lines, each (x, 'b-a' | 'b-E' |
    'a-E', 'C' | 'R', label, colour, side). far: 'open' or 'joined';
    broken: (x, 'a' | 'b'), that wire broken at x. Answers the sheath's
    rows."""
    yb, ya = rows
    top, bottom = yb - gap, ya + gap
    sockets(cv, x1, (yb, ya, bottom))
    sheath(cv, x1 + 20, end + 8, top, bottom, rows)
    cv.hline(x1 + 7, x1 + 20, bottom)
    for y in rows:
        cv.hline(x1 + 7, end, y)
    line_names(cv, x1 + 10, (yb, ya))
    if far == "open":
        ring_ends(cv, end, rows)
    else:
        strap(cv, end, yb, ya)
    if broken:
        x, wire = broken
        y = yb if wire == "b" else ya
        cv.hline(x - 2, x + 2, y, BG)
        cv.line(x - 3, y + 2, x - 1, y - 2, RED)
        cv.line(x + 1, y + 2, x + 3, y - 2, RED)
    rows_of = {"b": yb, "a": ya}
    for x, between, part, label, colour, side in parts:
        p, q = between.split("-")
        y0 = top if p == "E" else rows_of[p]
        y1 = bottom if q == "E" else rows_of[q]
        if p == "b" and q == "E":
            y0, y1 = top, yb
        across(cv, x, y0, y1, part, label, colour, side)
    return top, bottom


def meter_leads(cv, x, x1, rows, text, gauge_y=None):
    """A meter inside the case at column x joined to the sockets on rows
    (the rails end at the case edge x1)."""
    top, bottom = min(rows), max(rows)
    gy = gauge_y if gauge_y is not None else (top + bottom) // 2
    cv.vline(x, top, bottom)
    for y in rows:
        cv.hline(x, x1, y)
        if top < y < bottom:
            cv.dot(x, y)
    gauge(cv, x, gy, 7, text)


def all_joined(cv, circuit):
    """A set-up with wires a, b and the sheath joined at the far end
    (column 200, rows 18, 40 and 62), the mode's circuit in the case."""
    x1, end = 80, 200
    rows = (18, 40, 62)
    case(cv, 1, 4, x1, 80)
    sockets(cv, x1, rows)
    far_line(cv, x1 + 7, end, rows[:2], rows[2], end)
    line_names(cv, x1 + 9, rows)
    cv.vline(end, rows[0], rows[2])
    for y in rows:
        cv.dot(end, y)
    circuit(cv, x1, rows)
    dim_inline(cv, x1 + 8, end, 73, "L")


@drawing(201)
def two_wire_gnd(cv, pid):
    """Resistance 2 wire & GND (mode 106): at (88, 45). Wires a, b and the
    sheath joined at the far end; Rl, Ra, Rb and Re."""
    def circuit(cv, x1, rows):
        meter_leads(cv, 48, x1, rows, "\x82", gauge_y=29)
        labels(cv, [(150, y - 9, n) for y, n in zip(rows, ("Rb", "Ra", "Re"))], c=DARK)
    all_joined(cv, circuit)


@drawing(203)
def resistance_difference(cv, pid):
    """Resistance difference (mode 107): at (88, 45). Wires a, b and the
    sheath joined at the far end; the bridge weighs Ra against Rb."""
    def circuit(cv, x1, rows):
        yb, ya, ye = rows
        cv.hline(56, x1, yb)
        cv.hline(56, x1, ya)
        pot_v(cv, 56, yb, ya, None)
        cv.vline(47, 33, 46)
        gauge(cv, 47, 51, 5, "0", INK)
        cv.vline(47, 56, ye)
        cv.hline(47, x1, ye)
        for y, name in ((yb, "Rb"), (ya, "Ra")):
            resistor_h(cv, 130, 170, y, INK)
            cv.text(150, y - 12, name, 0, DARK, "c")
        cv.text(180, (yb + ya) // 2 - 4, "\x83R", 1, RED)
    all_joined(cv, circuit)


def earth_meter(cv, x, x1, rows):
    """The capacitance meter of the balance and interruption tests: on
    the sockets B and A (rows) and on E, 14 rows below A."""
    yb, ya = rows
    meter_leads(cv, x, x1, (yb, ya + 14), "C", gauge_y=(yb + ya) // 2 + 1)
    cv.hline(x, x1, ya)
    cv.dot(x, ya)


@drawing(227)
def capacitive_balance(cv, pid):
    """Capacitive balance (mode 111): at (88, 45). The capacitances of
    wire a and wire b against the sheath, far end open."""
    x1, end = 80, 212
    yb, ya = 32, 58
    case(cv, 1, 4, x1, 88)
    earth_meter(cv, 46, x1, (yb, ya))
    parts = []
    for x in (126, 156, 186):
        parts += [(x, "b-E", "C", "CbE" if x == 186 else None, BLUE, "r"),
                  (x, "a-E", "C", "CaE" if x == 186 else None, BLUE, "r")]
    cable_picture(cv, x1, (yb, ya), end, parts)


def interruption(cv, wire):
    """Interruption (modes 117, 101): a break in one wire, found from the
    capacitances of the two wires against the sheath; at (96, 45), its
    last 8 columns left empty (they fall off the screen)."""
    x1, end = 76, 206
    yb, ya = 28, 52
    case(cv, 1, 4, x1, 82)
    earth_meter(cv, 44, x1, (yb, ya))
    bx = 158
    parts = []
    for x in (120, 186):
        for w, between in (("b", "b-E"), ("a", "a-E")):
            if w == wire and x > bx:
                continue
            name = "CbE" if w == "b" else "CaE"
            parts.append((x, between, "C", name, BLUE, "r"))
    cable_picture(cv, x1, (yb, ya), end, parts, broken=(bx, wire))
    dim_inline(cv, x1 + 8, bx, 76, "Lx")


@drawing(270)
def interruption_a(cv, pid):
    """Interruption, wire a broken (modes 117 and 101 with the faulty-wire
    flag 0): at (96, 45)."""
    interruption(cv, "a")


@drawing(271)
def interruption_b(cv, pid):
    """Interruption, wire b broken (faulty-wire flag 1): at (96, 45)."""
    interruption(cv, "b")


def polarity_source(cv, x, top, bottom):
    """The DC test voltage of the insulation test on column x, its poles at
    rows top and bottom; the screen writes the polarity marks just left of
    them, at (x - 12, top - 5) and (x - 12, bottom - 5)."""
    battery_v(cv, x, top, bottom)
    cv.dot(x, top)
    cv.dot(x, bottom)


def insulation(cv, two_pole):
    """Insulation resistance (modes 108, 14) at (16, 30): the DC test
    voltage between the sockets, the leakage of the wires against each
    other and against the sheath, far end open. The sensitivity word is
    written at (-1, 5), the polarity marks at (92, 22) and (92, 55). The
    remote unit (268) covers the far end from (246, 14) on, so the labelled
    parts end left of x 246."""
    x1, end = 150, 288
    yb, ya = 46, 68
    case(cv, 0, 18, x1, 94, screen=(6, 58))
    polarity_source(cv, 104, 27, 60)
    cv.hline(104, 118, 27)
    gauge(cv, 125, 27, 7, "M\x82")
    cv.hline(132, 140, 27)
    cv.vline(140, 27, yb)
    cv.hline(140, x1, yb)
    cv.hline(104, 134, 60)
    if two_pole:
        cv.vline(140, yb, ya)
        cv.dot(140, yb)
        cv.hline(140, x1, ya)
        cv.vline(134, 60, ya + 14)
        cv.hline(134, x1, ya + 14)
        parts = [(x, between, "R", label, RED, "r")
                 for x, between, label in ((180, "b-E", None), (180, "a-E", None),
                                           (214, "b-E", "R bE"), (214, "a-E", "R aE"))]
    else:
        # The switch puts the test voltage on a or on E in turn.
        cv.dot(134, 60)
        cv.line(134, 60, 143, ya - 1)
        cv.hline(144, x1, ya)
        cv.line(134, 60, 143, ya + 13, INK, dash=(1, 1))
        cv.hline(144, x1, ya + 14)
        parts = [(190, "b-a", "R", "R a-b", RED, "r"), (214, "a-E", "R", "R aE", RED, "r"),
                 (214, "b-E", "R", "R bE", RED, "r")]
    cable_picture(cv, x1, (yb, ya), end, parts)


@drawing(263)
def insulation_3(cv, pid):
    """Insulation resistance a-b, a-E and b-E (modes 108, 14; mode picture
    step 1 and 2)."""
    insulation(cv, False)


@drawing(264)
def insulation_2pole(cv, pid):
    """Insulation resistance, 2 pole form: wires a and b together against
    the sheath (mode picture step 4)."""
    insulation(cv, True)


def capacitance(cv, x1, rows, end, gauge_rows, form, top_case, bottom_case, screen_at):
    """The capacitance pictures: a meter C on the sockets gauge_rows, the
    pair in its sheath with its capacitances, far end open. form names
    the labels: 'cab' (2 wire), 1 (with short circuit), 2 (2 pole) and 3
    (physical)."""
    case(cv, 0, top_case, x1, bottom_case, screen=screen_at)
    yb, ya = rows
    bottom = ya + 14
    socket_rows = {"B": yb, "A": ya, "E": bottom}
    ys = [socket_rows[n] for n in gauge_rows]
    meter_leads(cv, x1 - 30, x1, ys, "C")
    names = {"cab": ("Cab", None, None), 1: ("Cm", "CaE", "CbE"), 2: ("Cm", "Ca-E", "Cb-E"),
             3: ("C ab", "C aE", "C bE")}[form]
    # Two groups of the capacitances along the line, the second named.
    parts = []
    x0 = x1 + 34
    for g, x in enumerate((x0, x0 + 60)):
        kinds = [("b-a", names[0])] if not names[1] else [("b-E", names[2]), ("b-a", names[0]), ("a-E", names[1])]
        for i, (between, name) in enumerate(kinds):
            parts.append((x + i * 26, between, "C", name if g else None, BLUE, "r"))
    cable_picture(cv, x1, rows, end, parts)
    if form == 1:
        # The short circuit of the standard: the wire not measured is joined
        # to the sheath inside the instrument.
        cv.vline(x1 - 16, yb, bottom, RED)
        cv.dot(x1 - 16, yb, RED)
        cv.dot(x1 - 16, bottom, RED)
        cv.px(x1 - 16, ya - 1, BG)
        cv.px(x1 - 16, ya + 1, BG)
        cv.px(x1 - 16, ya, INK)


@drawing(273)
def capacitance_2wire(cv, pid):
    """Capacitance 2 wire, Cab (mode 109, mode picture step 3) at (0, 40);
    the sensitivity word is written at (15, 10)."""
    capacitance(cv, 120, (44, 66), 280, "BA", "cab", 4, 92, (6, 50))


@drawing(265)
def capacitance_form1(cv, pid):
    """Capacitance 2 wire & GND with short circuit (mode 110, form 1, mode
    picture step 3) at (16, 35); the sensitivity word at (-1, 5)."""
    capacitance(cv, 110, (40, 62), 272, "BAE", 1, 18, 88, (6, 48))


@drawing(278)
def capacitance_form2(cv, pid):
    """Capacitance 2 wire & GND, 2 pole capacitances (mode 110, form 2,
    step 4) at (16, 35)."""
    capacitance(cv, 110, (40, 62), 272, "BAE", 2, 18, 88, (6, 48))


@drawing(279)
def capacitance_form3(cv, pid):
    """Capacitance 2 wire & GND, physical capacitances (mode 110, form 3,
    step 5) at (16, 35)."""
    capacitance(cv, 110, (40, 62), 272, "BAE", 3, 18, 88, (6, 48))
    monochrome(cv)


@drawing(280)
def lead_calibration(cv, pid):
    """Calibration of the test leads (mode 104) at (40, 50): the three
    leads A, B and E clipped together."""
    x1 = 40
    rows = (26, 46, 66)
    case(cv, 0, 8, x1, 84, screen=(5, 14))
    sockets(cv, x1, rows)
    clip_x, clip_y = 104, 46
    for y, n in zip(rows, "BAE"):
        pts = [(x1 + 7, y), (x1 + 30, y), (clip_x - 14, clip_y + (y - clip_y) // 4), (clip_x - 4, clip_y + (y - clip_y) // 6)]
        cv.polyline(pts)
        cv.text(x1 + 18, y - 9, "R" + n.lower(), 0, DARK, "c")
    cv.box(clip_x - 4, clip_y - 6, 10, 13)
    cv.fill(clip_x - 2, clip_y - 4, 6, 9, INK)
    cv.line(clip_x + 6, clip_y - 6, clip_x + 14, clip_y - 12)
    cv.line(clip_x + 6, clip_y + 6, clip_x + 14, clip_y + 12)
    monochrome(cv)


# --- pair condition ----------------------------------------------------------------

PAIR_B, PAIR_A, PAIR_E = 4, 19, 62   # rows of the pair picture 277; E and its hatching clear of its name at row 65
FAULT_AB_X = 85                      # column of the fault a-b (picture 287)


@drawing(277)
def pair_condition(cv, pid):
    """The pair of the PAIR CONDITION page (mode 121) at (76, 40), between
    the bridge's box at its left and the far-end unit's box at its right.
    Both wires have a fault to earth with a source voltage: wire a at
    column 79 (Va-E and FaE written left of it), wire b at column 103
    (Vb-E and FbE right of it). The names B, A and E are written at
    (8, -11), (8, 23) and (8, 65); the fault a-b (287) at (77, 2)."""
    w = cv.width
    cv.hline(0, w - 1, PAIR_B)
    cv.hline(0, w - 1, PAIR_A)
    earth_wire(cv, 0, w - 1, PAIR_E)
    for x, top, crossing in ((79, PAIR_A, None), (103, PAIR_B, PAIR_A)):
        if crossing is not None:
            cv.vline(x, top, 26, RED)
            cv.px(x, crossing - 1, BG)
            cv.px(x, crossing + 1, BG)
            cv.px(x, crossing, INK)
        cv.dot(x, top, RED)
        cv.vline(x, top, 26, RED)
        battery_v(cv, x, 26, 37, RED)
        fault_v(cv, x, 37, PAIR_E)
        cv.px(x - 1, 37, BG)
        cv.px(x + 1, 37, BG)


@drawing(287)
def fault_ab(cv, pid):
    """The fault between a and b on the pair condition page, drawn over
    picture 277 at (77, 2) when the survey finds it."""
    cv.hline(0, 15, PAIR_B - 2)
    cv.hline(0, 15, PAIR_A - 2)
    cv.dot(79 - 77, PAIR_A - 2, RED)
    fault_v(cv, FAULT_AB_X - 77, PAIR_B - 2, PAIR_A - 2)


# --- cable library ----------------------------------------------------------------

def line_ends(cv, row):
    """The ends of a line diagram: a socket at the near end, a ring at the
    far end."""
    cv.fill(0, row - 2, 3, 5, INK)
    cv.circle(cv.width - 3, row, 2)


@drawing(290)
def multi_section(cv, pid):
    """One wire of a multi-section line, drawn twice by the section editor,
    at (72, 33) and (72, 48): sections S1, S2, S3 ... SN of different
    cables (drawn alternately thin and thick) joined by splices; under the
    second copy the spans of the sections, named S1 (5), S2 (33), S3 (63)
    and SN (143) by the screen."""
    row = 8
    joints = (28, 58, 88, 138)
    line_ends(cv, row)
    spans = ((3, 28, 1), (28, 58, 2), (58, 88, 1), (138, cv.width - 6, 2))
    for x0, x1, width in spans:
        for k in range(width):
            cv.hline(x0, x1, row + k)
    cv.hline(88, 104, row)
    cv.hline(122, 138, row)
    for x in range(107, 121, 3):
        cv.px(x, row)
    for x in joints:
        cv.box(x - 2, row - 3, 5, 7, INK, fill=BG)
    for x0, x1, _ in spans:
        cv.vline(x0, 16, 20)
        cv.vline(x1, 16, 20)
        cv.hline(x0, x1, 18)
    monochrome(cv)


@drawing(289)
def loaded_line(cv, pid):
    """One wire of a loaded line, drawn twice by the loaded-cable screen, at
    (72, 50) and (72, 85): loading coils at columns 30, 78 and 146 (named RC
    between the copies), the sections S1, S2, S3 ... SN between them; the
    last two rows stay empty for the names under the second copy."""
    row = 12
    line_ends(cv, row)
    coils = (30, 78, 146)
    x = 3
    for cx in coils:
        cv.hline(x, cx - 6, row)
        coil(cv, cx - 6, row, 3)
        x = cx + 6
    cv.hline(x, cv.width - 6, row)
    cv.hline(92, 104, row, BG)
    cv.hline(122, 134, row, BG)
    for xx in range(92, 134, 3):
        cv.px(xx, row)
    for cx in coils:
        cv.vline(cx - 7, row + 3, row + 5)
        cv.vline(cx + 6, row + 3, row + 5)
    monochrome(cv)


# --- the loop closing unit at the far end -------------------------------------------

def unit_over(cv, rows, joined, e_row=None, e_joined=False, stub=12, sheath_rows=None):
    """The loop closing unit drawn over the far end of a picture: the
    wires on rows come in from the left edge, the unit is a white box that
    holds them open, joined, or switching between the two."""
    yb, ya = rows
    top = (sheath_rows[0] if sheath_rows else yb) - 10
    last = e_row if e_row is not None else (sheath_rows[1] if sheath_rows else ya)
    bottom = last + 10
    x = stub + 2
    w = cv.width - x - 2
    for y in rows:
        cv.hline(0, x + 6, y)
        cv.dot(x + 6, y)
    if e_row is not None:
        if e_joined:
            cv.hline(0, x + 6, e_row)
            cv.dot(x + 6, e_row)
        else:
            earth_wire(cv, 0, stub - 4, e_row)
    if sheath_rows:
        for y in sheath_rows:
            cv.hline(0, stub - 4, y)
    cv.rbox(x, top, w, bottom - top + 1, INK, fill=WHITE)
    for y in rows + ((e_row,) if e_joined else ()):
        cv.hline(x, x + 6, y)
        cv.dot(x + 6, y)
    sx = x + 6
    if joined == "switch":
        cv.line(sx, ya, sx + 8, yb + 5, RED)
    elif joined:
        cv.vline(sx, yb, e_row if e_joined else ya, RED)
    else:
        for y in rows:
            cv.px(sx + 1, y, BG)
    # The unit's window and lamp.
    cv.box(x + 10, top + 4, w - 20, 6, INK, fill=LIGHT_BLUE)
    cv.circle(x + w - 5, top + 7, 1, GREEN, fill=GREEN)


@drawing(254)
def unit_loop(cv, pid):
    """The loop closing unit joining a and b, over the far end of a
    picture, its wires at rows 20 and 42, at (far end - 20, row of b - 20)
    of it: on 225 at (212, 0), 255 / 256 at (152, -8), 216 / 275 at
    (212, -2), 247 at (152, -12)."""
    unit_over(cv, (ROW_B, ROW_A), True, e_row=ROW_E)


@drawing(286)
def unit_loop_earth(cv, pid):
    """The loop closing unit joining a, b and the sheath, over the far end
    of 201 or 203 at (180, 0) (rows 18, 40 and 62)."""
    unit_over(cv, (18, 40), True, e_row=62, e_joined=True)


@drawing(268)
def unit_open(cv, pid):
    """The loop closing unit holding the far end open, for the capacitance
    and insulation pictures: on 273 at (246, 12) (wires at rows 32 and 54,
    the sheath at 18 and 68)."""
    unit_over(cv, (32, 54), False, sheath_rows=(18, 68))


@drawing(246)
def unit_switching(cv, pid):
    """The loop closing unit with the far end joined (SHORT (K)), drawn over
    the open unit (OPEN (L)) of the repeated Küpfmüller pictures: on 215 at
    (173, 0), on 272 at (160, 0)."""
    unit_over(cv, (20, 42), True, e_row=64, stub=26)


@drawing(274)
def unit_indicator(cv, pid):
    """The remote-unit indicator: the loop closing unit with its clips a, b
    and E; the screen writes the unit's name under it."""
    x, y, w, h = 4, 4, 36, 34
    cv.rbox(x, y, w, h, INK, fill=WHITE)
    cv.box(x + 5, y + 5, w - 10, 9, INK, fill=LIGHT_BLUE)
    cv.circle(x + w - 7, y + h - 7, 2, GREEN, fill=GREEN)
    for i, n in enumerate("baE"):
        cx = x + 6 + i * 12
        cv.vline(cx, y + h, y + h + 10, INK if n != "E" else GREY)
        cv.box(cx - 2, y + h + 11, 5, 6, INK, fill=RED if n != "E" else GREY)
        cv.text(cx + 1, y + h + 17, n, 0, INK, "c")


# --- multimeter pictures ---------------------------------------------------------------

@variants({266: (("V", "open"), "AC-DC voltage between a and b: a voltmeter, the far end open."),
           253: (("A", "joined"), "AC-DC current in the a-b loop: an ammeter, the loop closed at the far end."),
           206: (("\x82", "joined"), "Loop resistance: an ohmmeter, the far end joined."),
           217: (("M\x82", "open"), "Insulation resistance a-b: a megohmmeter, the far end open."),
           267: (("C", "open"), "Capacitance a-b: a capacitance meter, the far end open.")})
def dmm(cv, meter):
    """A multimeter screen's picture: the instrument with its meter (unit,
    far end), the pair to the far end, which is open or joined."""
    unit, far = meter
    w, h = cv.width, cv.height
    yb, ya = h // 2 - 11, h // 2 + 11
    x1 = 26
    case(cv, 0, yb - 20, x1, ya + 20, screen=False)
    cv.vline(12, yb, ya)
    cv.hline(12, x1, yb)
    cv.hline(12, x1, ya)
    gauge(cv, 12, (yb + ya) // 2, 8, unit, BLUE, 0 if len(unit) > 1 else 1)
    for y, n in ((yb, "B"), (ya, "A")):
        cv.circle(x1 + 4, y, 2, INK, fill=BG)
        cv.text(x1 + 8, y - 10, n.lower(), 0)
    end = w - 6
    cv.hline(x1 + 7, end, yb)
    cv.hline(x1 + 7, end, ya)
    if far == "joined":
        strap(cv, end, yb, ya)
    else:
        ring_ends(cv, end - 1, (yb, ya))


# --- symbols --------------------------------------------------------------------------

@variants({207: (True, "Arrow from the near end towards the fault (DTF)."),
           208: (False, "Arrow from the far end back towards the fault (DFS).")})
def direction(cv, to_right):
    """A bold arrow along the line with a bar at its tail."""
    y = cv.height // 2
    x0, x1 = (2, cv.width - 2) if to_right else (cv.width - 3, 1)
    for dy in (0, 1):
        cv.line(x0, y - 1 + dy, x1, y - 1 + dy, DARK)
    cv.vline(x0, y - 5, y + 4, DARK)
    cv.head(x1, y - 1, "r" if to_right else "l", DARK, 4)
    cv.head(x1, y, "r" if to_right else "l", DARK, 4)


@variants({209: ("open", "Far end open (wires at rows 5 and 27)."),
           210: ("joined", "Far end joined by a strap (wires at rows 5 and 27)."),
           211: ("b", "Wire b broken (the upper wire, row 5)."),
           212: ("a", "Wire a broken (the lower wire, row 27).")})
def end_state(cv, state):
    """The far end of a pair (wires b and a at rows 5 and 27 from the left):
    open, joined, or one wire broken."""
    for y in (5, 27):
        cv.hline(0, 10, y)
    if state == "open":
        ring_ends(cv, 10, (5, 27))
    elif state == "joined":
        strap(cv, 10, 5, 27)
    else:
        y = 5 if state == "b" else 27
        cv.hline(0, 15, 5 if state == "a" else 27, BG)
        cv.hline(0, 15, y)
        cv.hline(6, 9, y, BG)
        cv.line(4, y + 3, 6, y - 3)
        cv.line(9, y + 3, 11, y - 3)
        cv.hline(0, 15, 27 if state == "b" else 5)
    monochrome(cv)


@drawing(219)
def dc_source(cv, pid):
    """The DC test voltage: a battery, positive pole up."""
    battery_v(cv, 8, 2, 21)
    cv.text(14, 2, "+", 0, RED, "r")


@drawing(220)
def ac_generator(cv, pid):
    """The AC test signal: a generator."""
    cv.vline(8, 0, 23)
    ac_source(cv, 8, 12, 7)


@drawing(221)
def null_indicator(cv, pid):
    """The null indicator of the passive bridge: a meter with its needle
    at zero."""
    cv.vline(8, 0, 23)
    cv.circle(8, 12, 7, INK, fill=BG)
    cv.line(8, 16, 8, 7, RED)
    cv.hline(5, 11, 17)


@drawing(239)
def thermometer(cv, pid):
    """The cable temperature (TEMP.)."""
    cv.box(6, 1, 5, 16, INK, fill=WHITE)
    cv.circle(8, 19, 3, INK, fill=RED)
    cv.fill(8, 8, 1, 11, RED)
    for y in (4, 7, 10, 13):
        cv.hline(11, 12, y)


@variants({240: (True, "Insulation test voltage, normal polarity (- then +)."),
           241: (False, "Insulation test voltage, reversed polarity (POLAR).")})
def polarity(cv, minus_left):
    """The polarity of the insulation test voltage: a battery lying on its
    side with its signs."""
    y = 5
    cv.hline(7, 10, y)
    cv.hline(14, 17, y)
    cv.vline(11, y - 4, y + 4)
    cv.vline(13, y - 2, y + 2)
    cv.vline(12, y - 2, y + 2)
    left, right = ("-", "+") if minus_left else ("+", "-")
    cv.text(0, 0, left, 0, GREEN if left == "-" else RED)
    cv.text(cv.width - 1, 0, right, 0, GREEN if right == "-" else RED, "r")


@variants({242: (False, "The far end open, L (the open half of the repeated Küpfmüller)."),
           243: (True, "The far end joined, K (the joined half).")})
def far_icon(cv, joined):
    for y in (4, 12):
        cv.hline(0, 11, y)
    if joined:
        strap(cv, 11, 4, 12)
    else:
        ring_ends(cv, 11, (4, 12))
    cv.text(cv.width - 1, 5, "K" if joined else "L", 0, RED, "r")


@drawing(244)
def ratio_scale(cv, pid):
    """A scale of Lx/L from 0 (near end) to 1 (far end), ten divisions."""
    cv.hline(0, 127, 7)
    for i in range(11):
        x = round(i * 12.7)
        cv.vline(x, 0 if i in (0, 5, 10) else 4, 7)


@variants({248: ("a", "Wire a broken (FAULTY WIRE A of the interruption and balance results)."),
           249: ("b", "Wire b broken (FAULTY WIRE B).")})
def broken_pair(cv, wire):
    """A piece of the pair, one wire broken in the middle."""
    rows = {"b": 3, "a": 10}
    for w, y in rows.items():
        cv.hline(0, cv.width - 1, y, RED if w == wire else INK)
    y = rows[wire]
    m = cv.width // 2
    cv.hline(m - 3, m + 3, y, BG)
    cv.line(m - 5, y + 3, m - 3, y - 3, RED)
    cv.line(m + 3, y + 3, m + 5, y - 3, RED)


@drawing(252)
def discharging(cv, pid):
    """DISCHARGING: the charged pair (a capacitor) emptied to earth."""
    cv.hline(6, 20, 8)
    cv.hline(6, 20, 32)
    capacitor_v(cv, 20, 8, 32, BLUE, w=11)
    cv.vline(6, 8, 32)
    cv.text(2, 14, "+", 0, RED)
    cv.hline(20, 34, 8)
    cv.polyline([(34, 8), (30, 17), (38, 19), (33, 30)], RED)
    cv.head(33, 31, "d", RED, 2)
    ground(cv, 33, 34, RED, w=11, stem=1)


@drawing(269)
def shock_warning(cv, pid):
    """CAUTION: a dangerous voltage on the line."""
    top, base = (23, 2), 40
    for y in range(top[1], base + 1):
        half = (y - top[1]) * 21 // (base - top[1])
        cv.hline(23 - half, 23 + half, y, RED)
        if y > top[1] + 3 and y < base - 2:
            inner = max(0, half - 4)
            cv.hline(23 - inner, 23 + inner, y, 6)
    cv.polyline([(26, 13), (19, 26), (26, 26), (20, 36)], INK)
    cv.polyline([(27, 13), (20, 26), (27, 26), (21, 36)], INK)
    cv.head(20, 37, "d", INK, 2)


@drawing(288)
def disturbing_voltage(cv, pid):
    """DISTURBING VOLTAGE / OVERDRIVEN: a meter whose needle is beyond its
    scale, a disturbing voltage beside it."""
    cx, cy, r = 23, 30, 18
    for a in range(0, 181, 3):
        x = cx + round(r * math.cos(math.radians(180 - a)))
        y = cy - round(r * math.sin(math.radians(180 - a)))
        cv.px(x, y, INK)
    cv.hline(cx - r, cx + r, cy)
    for a in (30, 60, 90, 120, 150):
        c, s_ = math.cos(math.radians(a)), math.sin(math.radians(a))
        cv.line(cx + round((r - 3) * c), cy - round((r - 3) * s_), cx + round(r * c), cy - round(r * s_))
    cv.line(cx, cy, cx + r + 3, cy - 6, RED)
    cv.dot(cx, cy)
    sine(cv, 4, 42, 39, 3, 12, BLUE)


@drawing(262)
def long_line(cv, pid):
    """The mark of a long line: the pair cut by two slashes."""
    for y in (2, 5):
        cv.hline(0, 5, y)
        cv.hline(10, 15, y)
    cv.line(5, 7, 7, 0)
    cv.line(8, 7, 10, 0)


@variants({202: (False, "OPEN THE FAR ENDINGS OF WIRES: the pair open at its far end."),
           204: (True, "JOIN THE FAR ENDINGS OF WIRES: the pair joined at its far end.")})
def far_end_prompt(cv, joined):
    """The far end that a prompt asks for: the instrument at the left, the
    pair, and its far end open or joined, an arrow pointing at it."""
    y = cv.height // 2 - 2
    case(cv, 0, 1, 22, cv.height - 2, screen=False)
    cv.box(4, 5, 12, 7, INK)
    ya, yb = y - 3, y + 3
    end = cv.width - 30
    for yy in (ya, yb):
        cv.hline(23, end, yy)
    cv.hline(60, 66, ya, BG)
    cv.hline(60, 66, yb, BG)
    for dx in (0, 3):
        cv.line(60 + dx, yb + 3, 63 + dx, ya - 3)
    if joined:
        cv.fill(end, ya - 1, 3, yb - ya + 3, INK)
    else:
        cv.line(end, ya, end + 4, ya - 4)
        cv.line(end, yb, end + 4, yb + 4)
        cv.circle(end + 6, ya - 5, 1)
        cv.circle(end + 6, yb + 5, 1)
    ax = cv.width - 2
    cv.hline(ax - 12, ax, y)
    cv.head(end + 10, y, "l", INK, 3)
    monochrome(cv)


@drawing(226)
def repeated_cycles(cv, pid):
    """The eight cycles of the repeated Küpfmüller method: each an open
    (L) and a joined (K) measurement; the estimates n:n pair each open
    measurement with the joined one after it, n:n+1 with the one before."""
    cell, x0, y0 = 13, 6, 11
    for i in range(16):
        x = x0 + i * cell
        joined = i % 2 == 1
        cv.box(x, y0, cell - 1, 12, INK, fill=LIGHT_BLUE if joined else WHITE)
        cv.text(x + cell // 2, y0 + 2, "K" if joined else "L", 0, INK, "c")
        if not joined:
            cv.text(x + cell, 1, str(i // 2 + 1), 0, DARK, "c")
    right = x0 + 16 * cell
    for i in range(8):
        a = x0 + 2 * i * cell + cell // 2
        b = a + cell
        cv.hline(a, b, 29, BLUE)
        cv.vline(a, 25, 29, BLUE)
        cv.vline(b, 25, 29, BLUE)
        if i < 7:
            c = b + cell
            cv.hline(b, c, 38, RED)
            cv.vline(b, 34, 38, RED)
            cv.vline(c, 34, 38, RED)
    cv.text(right + 6, 25, "n:n", 0, BLUE)
    cv.text(right + 6, 34, "n:n+1", 0, RED)


@drawing(259)
def test_leads(cv, pid):
    """Connecting the bridge: the test leads A, B and E clipped to the
    wires a and b and to the sheath of the cable's end."""
    x1 = 70
    rows = (30, 50, 70)
    case(cv, 0, 8, x1, 86, screen=(8, 16))
    sockets(cv, x1, rows)
    # The cable comes in from the right; its end is stripped.
    cx = 214
    for y in (34, 66):
        cv.hline(cx, cv.width - 1, y)
    cv.vline(cx, 34, 66)
    for x in range(cx + 10, cv.width, 16):
        cv.line(x, 66, x + 6, 34)
    cv.vline(cx - 6, 40, 60)
    cv.hline(cx - 6, cx, 40)
    cv.hline(cx - 6, cx, 60)
    ends = {"B": (150, 24), "A": (150, 48), "E": (cx - 8, 76)}
    cv.polyline([(cx - 1, 44), (170, 36), (152, 24)])
    cv.polyline([(cx - 1, 52), (170, 50), (152, 48)])
    cv.line(cx - 3, 60, cx - 6, 73)
    for (y, n) in zip(rows, "BAE"):
        tx, ty = ends[n]
        cv.polyline([(x1 + 7, y), (x1 + 30, y), (tx - 20, ty), (tx - 6, ty)])
        cv.box(tx - 6, ty - 3, 8, 7, INK)
        cv.fill(tx - 5, ty - 2, 6, 5, INK)
    cv.text(174, 26, "b", 0)
    cv.text(174, 40, "a", 0)
    cv.text(cx - 20, 76, "E", 0)
    monochrome(cv)


def network(cv, kind, part, short=False):
    """The three terminals b, a and E of a pair with the parts between
    them (the forms of the capacitance and insulation tests): kind 'delta'
    (a-b, a-E and b-E), 'ab' (a and b together against E); short joins b
    to E in place of its part."""
    xl, xr, yb, ya, ye = 76, 96, 5, 23, 14
    colour = BLUE if part == "C" else RED

    def symbol(x, y, vertical):
        if vertical:
            cv.vline(x, y - 4, y + 4, BG)
            if part == "C":
                cv.hline(x - 3, x + 3, y - 1, colour)
                cv.hline(x - 3, x + 3, y + 1, colour)
            else:
                cv.box(x - 2, y - 3, 5, 7, colour, fill=BG)
        else:
            cv.hline(x - 4, x + 4, y, BG)
            if part == "C":
                cv.vline(x - 1, y - 3, y + 3, colour)
                cv.vline(x + 1, y - 3, y + 3, colour)
            else:
                cv.box(x - 3, y - 2, 7, 5, colour, fill=BG)

    cv.text(xl - 4, yb - 4, "b", 0, INK, "r")
    cv.text(xl - 4, ya - 4, "a", 0, INK, "r")
    cv.text(xr + 3, ye - 4, "E", 0, INK)
    cv.vline(xl, yb, ya)
    if kind == "ab":
        cv.hline(xl, xr, ye)
        cv.dot(xl, ye)
        symbol((xl + xr) // 2, ye, False)
    else:
        symbol(xl, ye, True)
        for y in (yb, ya):
            cv.hline(xl, xr, y)
        cv.vline(xr, yb, ya)
        symbol((xl + xr) // 2, ya, False)
        if short:
            cv.hline(xl + 1, xr - 1, yb, RED)
        else:
            symbol((xl + xr) // 2, yb, False)
        cv.dot(xl, yb)
        cv.dot(xl, ya)
    cv.dot(xr, ye)
    cv.hline(xr, xr + 2, ye)


@variants({
    281: (("delta", "R", False), "Insulation: the three resistances a-b, a-E and b-E."),
    282: (("ab", "R", False), "Insulation, 2 pole: a and b together against E."),
    283: (("delta", "C", True), "Capacitance with short circuit (mode 110, form 1): each wire measured with "
          "the other one joined to E (here b to E)."),
    284: (("delta", "C", False), "2 pole capacitances (mode 110, form 2): measured between two terminals at a time."),
    285: (("delta", "C", False), "Physical capacitances (mode 110, form 3): the three capacitances of the network.")})
def form_picture(cv, form):
    """The pictogram of a test's form: the network at the right, the left
    part left free for the screen's sensitivity word (drawn at (16, 35),
    the word stands at (-1, 5) of it)."""
    kind, part, short = form
    network(cv, kind, part, short)
    if cv.depth == 1:
        monochrome(cv)


# ============================================================================


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the pictures " + ", ".join(RANGES) + ".")
    parser.add_argument("ids", nargs="*", type=int, metavar="ID", help="only these pictures")
    parser.add_argument("--preview", metavar="DIR", help="also write enlarged copies into DIR")
    parser.add_argument("--scale", type=int, default=3, help="enlargement of the copies (default 3)")
    parser.add_argument("--list", action="store_true", help="print what each picture shows and where it goes")
    opts = parser.parse_args(argv[1:])
    if opts.list:
        for pid in sorted(DRAWINGS):
            doc = " ".join((DRAWINGS[pid].__doc__ or "").split())
            print(f"{pid}  {doc}")
        return 0
    return write_pictures(DRAWINGS, FOLDER, opts.ids, opts.preview, opts.scale)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
