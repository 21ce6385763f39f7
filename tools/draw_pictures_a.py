#!/usr/bin/env python3
"""Draws the help pictures of the voice-frequency and xDSL pages (101..132,
506..512) and the wiring pictures of the voltage and insulation pages
(222..224, 228..237) into data/pictures/NNN.png, at the size and depth the
picture table gives. This script is their source: change a drawing here and
run it again.

usage: draw_pictures_a.py [--preview DIR] [--scale N] [ID...]
  ID...          only these pictures (default: all of them); 122 is 121
  --preview DIR  also write N-times enlarged copies (default 3) into DIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_art_a import (  # noqa: E402
    BG, BLUE, DARK, GREEN, GREY, INK, RED, WHITE, bulge, drawing_registry, equipment, ground, instrument,
    meter, noise, open_end, pair, probe, resistor_v, sine, termination, write_pictures)

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pictures")

DRAWINGS = {}


picture = drawing_registry(DRAWINGS)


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
    rows = {228: (ROW_B, ROW_A), 229: (ROW_A, ROW_E), 230: (ROW_B, ROW_E),
            231: (ROW_B, ROW_A, ROW_E)}[pid]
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
# Connection strips (27 pixels high): the instruments as small cases with
# their screens, the pair between them at row STRIP_Y, what travels on it
# above.
# ============================================================================

STRIP_Y = 20


def unit(cv, x, y, w, h, label, side="r", ports=(None,)):
    """A small instrument case (39 pixels high or less) with label on its
    screen and sockets at the rows given; answers the socket points."""
    sockets = instrument(cv, x, y, w, h, None, tuple(f"P{i}" for i in range(len(ports))), side,
                         screen_label(label), port_ys=ports)
    return [sockets[f"P{i}"] for i in range(len(ports))]


def small_unit(cv, x, label, side="r", w=30, ports=(STRIP_Y,)):
    """A case of a strip, 25 pixels high."""
    return unit(cv, x, 1, w, 25, label, side, ports)


def tone_left(cv, x0, x1, y, label, c=RED):
    """A tone from the far end, travelling left from x1 to x0."""
    sine(cv, x0 + 8, x1, y, 2, 7, c)
    cv.arrow(x0 + 6, y, x0, y, c)
    if label:
        cv.text(x1, y - 11, label, 0, c, "r")


def strip_end_to_end(cv, cut):
    """This unit receiving on the left, the far unit sending on the right
    edge of the strip, the pair between them cut at column cut."""
    (near,) = small_unit(cv, 1, "Rx")
    (far,) = small_unit(cv, cv.width - 31, "Tx", side="l")
    pair(cv, near[0], far[0], STRIP_Y, cut=cut)


@picture(101)
def strip_total_distortion(cv, pid):
    strip_end_to_end(cv, 224)
    tone_left(cv, 110, 232, 11, "1020 Hz + COND. TONE")
    cv.text(38, 5, "S / (N+D)", 0, BLUE)


@picture(102)
def strip_events(cv, pid):
    strip_end_to_end(cv, 44)
    y = 13
    events = ((64, "AMPL HIT"), (118, "PHASE HIT"), (180, "INTERRUPT."), (236, "IMPULSE"))
    pts = []
    for x in range(48, 257):
        if 174 <= x < 186:
            pts.append((x, y))
            continue
        amp = 3 if x < 64 else 2
        phase = math.pi if x >= 118 else 0.0
        pts.append((x, y - round(amp * math.sin(2 * math.pi * (x - 48) / 7 + phase))))
    cv.polyline(pts, RED)
    cv.polyline([(235, y), (236, y - 6), (237, y + 6), (238, y)], DARK)
    cv.arrow(45, y, 38, y, RED)
    for x, label in events:
        cv.text(x, 0, label, 0, DARK, "c")


@picture(103)
def strip_group_delay(cv, pid):
    strip_end_to_end(cv, 250)
    y = 11
    for x0, x1, period in ((60, 104, 12), (112, 150, 7), (158, 196, 4), (204, 236, 3)):
        sine(cv, x0, x1, y, 3, period, RED)
    cv.arrow(54, y, 44, y, RED)
    cv.text(60, 0, "0.2 kHz", 0, RED)
    cv.text(236, 0, "3.6 kHz", 0, RED, "r")


@picture(104)
def strip_single_end(cv, pid):
    """Unplaced: one instrument at L1, the far end terminated."""
    (near,) = small_unit(cv, 1, "L1", w=34)
    pair(cv, near[0], 76, STRIP_Y, cut=58)
    termination(cv, 76, STRIP_Y, spread=3)
    sine(cv, 40, 64, 8, 2, 8, RED)
    cv.arrow(66, 8, 72, 8, RED)


@picture(105)
def strip_loop(cv, pid):
    """Unplaced: L1 and L2 on two pairs joined at the far end."""
    (l1, l2) = small_unit(cv, 1, "L1 L2", w=38, ports=(8, 19))
    for y in (l1[1], l2[1]):
        pair(cv, l1[0], 78, y, cut=62)
    joined_ends(cv, 78, l1[1], l2[1])


@picture(107, 108)
def pictogram_tx_rx(cv, pid):
    """Unplaced: the transmitter (107) and the receiver (108) of an
    end-to-end test."""
    (near,) = small_unit(cv, 1, "Tx" if pid == 107 else "Rx")
    pair(cv, near[0], 70, STRIP_Y, cut=60)
    if pid == 107:
        sine(cv, 36, 56, 8, 2, 6, RED)
        cv.arrow(58, 8, 68, 8, RED)
    else:
        cv.arrow(44, 8, 36, 8, RED)
        sine(cv, 47, 68, 8, 2, 6, RED)


@picture(106)
def strip_interruption(cv, pid):
    (near,) = small_unit(cv, 1, "Rx")
    pair(cv, near[0], 105, STRIP_Y, cut=94)
    y = 9
    pts = []
    for x in range(42, 104):
        if 62 <= x < 76:
            pts.append((x, y))
        else:
            pts.append((x, y - round(3 * math.sin(2 * math.pi * (x - 42) / 6))))
    cv.polyline(pts, RED)
    cv.arrow(40, y, 34, y, RED)
    cv.hline(62, 75, y + 5, DARK)
    cv.vline(62, y + 3, y + 7, DARK)
    cv.vline(75, y + 3, y + 7, DARK)


@picture(506)
def strip_multimeter(cv, pid):
    (near,) = small_unit(cv, 1, "DMM")
    pair(cv, near[0], 105, STRIP_Y, cut=94)
    for x, sign in ((48, "V"), (66, "A"), (84, "Ω")):
        meter(cv, x, 8, 5, sign, BLUE)


# ============================================================================
# Connection set-ups of the voice-frequency and xDSL pages.
#
# This VORNAX stands on the left with its sockets on the right, the pair runs
# to the right (a long line is cut with //), and the far end is on the
# right. Test signals are red, noise and the signals of a working line dark
# blue, what the instrument terminates or measures blue.
# ============================================================================

def screen_tone(label):
    def draw(cv, x, y, w, h):
        cv.text(x + 1, y, label, 0, INK)
        sine(cv, x + 2, x + w - 3, y + h // 2 + 3, max(1, h // 6), max(6, w // 3), RED)
    return draw


def screen_spectrum(label):
    def draw(cv, x, y, w, h):
        cv.text(x + 1, y, label, 0, INK)
        base = y + h - 2
        cv.hline(x + 1, x + w - 2, base, GREY)
        pts = []
        for i in range(x + 2, x + w - 2, 2):
            t = (i - x) / w
            level = (h - 11) * (0.9 - 0.6 * t) + 2 * math.sin(i * 1.7)
            pts.append((i, base - max(1, round(level))))
        cv.polyline(pts, BLUE)
    return draw


def screen_pulses(label):
    def draw(cv, x, y, w, h):
        cv.text(x + 1, y, label, 0, INK)
        base = y + h - 2
        thr = base - (h - 9) // 2
        cv.hline(x + 1, x + w - 2, thr, RED, dash=(2, 1))
        for i, k in enumerate(range(x + 4, x + w - 3, 5)):
            tall = (h - 10) if i % 3 == 1 else 3 + (i * 5) % 4
            cv.vline(k, base - tall, base, DARK)
        cv.hline(x + 1, x + w - 2, base, DARK)
    return draw


def screen_label(label, c=INK):
    def draw(cv, x, y, w, h):
        cv.text(x + w // 2 + 1, y + (h - 9) // 2 + 1, label, 0, c, "c")
    return draw


def vornax(cv, x, y, w, h, side="r", ports=("L1", "L2"), port_ys=None, screen=None, name="VORNAX"):
    """The instrument with its sockets named above them; answers
    {port: (x, y)}."""
    sockets = instrument(cv, x, y, w, h, name, ports, side, screen, port_ys)
    for pname, (px, py) in sockets.items():
        if side == "r":
            cv.text(px + 1, py - 11, pname, 0, INK)
        else:
            cv.text(px, py - 11, pname, 0, INK, "r")
    return sockets


def signal_arrow(cv, x0, x1, y, c=RED, label=None, above=True, wave=True):
    """A signal travelling from x0 to x1: a short sine burst and an arrow
    in the middle of the span, with an optional label above or below."""
    lo, hi = min(x0, x1), max(x0, x1)
    mid = (lo + hi) // 2
    if wave:
        sine(cv, mid - 12, mid + 12, y, 2, 8, c)
        if x1 > x0:
            cv.arrow(mid + 15, y, mid + 27, y, c)
        else:
            cv.arrow(mid - 15, y, mid - 27, y, c)
    else:
        cv.arrow(mid - 14 if x1 > x0 else mid + 14, y, mid + 14 if x1 > x0 else mid - 14, y, c)
    if label:
        cv.text(mid, y - 12 if above else y + 5, label, 0, c, "c")


@picture(109)
def transmitter(cv, pid):
    near = vornax(cv, 3, 6, 60, 88, screen=screen_tone("Tx"), port_ys=(34, 62))
    far = vornax(cv, 250, 6, 60, 88, side="l", ports=("L1",), port_ys=(34,), screen=screen_tone("Rx"))
    y = near["L1"][1]
    pair(cv, near["L1"][0], far["L1"][0], y, cut=156)
    signal_arrow(cv, 70, 240, y - 11, label="1 FREQ / MTTS / SWEEP")
    cv.text(70, y + 7, "Tx IMPED: 600, 135, 150 Ω", 0, BLUE)
    cv.text(246, 84, "or a level meter", 0, INK, "r")


def terminated_input(cv, x0, y, length=36, c=BLUE):
    """The pair at the instrument's socket, terminated there with IMPED."""
    pair(cv, x0, x0 + 10, y)
    xs, xe, ya, yb = bulge(cv, x0 + 10, x0 + length, y)
    xm = (xs + xe) // 2
    resistor_v(cv, xm, ya, yb, c)
    cv.dot(xm, ya, c)
    cv.dot(xm, yb, c)
    return x0 + length


@picture(110)
def receiver_terminated(cv, pid):
    near = vornax(cv, 3, 6, 60, 88, screen=screen_tone("Rx"), port_ys=(34, 62))
    far = vornax(cv, 250, 6, 60, 88, side="l", ports=("L1",), port_ys=(34,), screen=screen_tone("Tx"))
    x0, y = near["L1"]
    x = terminated_input(cv, x0, y)
    pair(cv, x, far["L1"][0], y, cut=180)
    cv.text(x + 4, y + 5, "IMPED: INPUT TERMINATED", 0, BLUE)
    signal_arrow(cv, 240, 110, y - 11, label="TEST SIGNAL")


def working_line(cv, left, right, y, x0, x1, cut=None):
    """A pair in service between two pieces of equipment."""
    equipment(cv, x0, y - 11, 44, 23, left, f=0)
    equipment(cv, x1 - 44, y - 11, 44, 23, right, f=0)
    pair(cv, x0 + 44, x1 - 45, y, cut=cut)


def parallel_tap(cv, sockets, x_tap, y_line, label="HI-Z"):
    """The instrument's lead from L1 up to the working pair at column x_tap,
    through the high impedance probe."""
    sx, sy = sockets["L1"]
    cv.hline(sx, x_tap - 2, sy - 2, BLUE)
    cv.hline(sx, x_tap + 2, sy + 2, BLUE)
    cv.vline(x_tap - 2, y_line - 2, sy - 2, BLUE)
    cv.vline(x_tap + 2, y_line + 2, sy + 2, BLUE)
    cv.dot(x_tap - 2, y_line - 2, BLUE)
    cv.dot(x_tap + 2, y_line + 2, BLUE)
    probe(cv, x_tap, (y_line + sy) // 2, label)


def listening_in_parallel(cv, near, left, right, cut, text_y, directions=(None, None)):
    """A working pair between two pieces of equipment at row 22, this
    VORNAX listening through the high impedance probe; the two directions
    of the service as arrows."""
    y = 22
    working_line(cv, left, right, y, 84, 310, cut=cut)
    parallel_tap(cv, near, 150, y, "HIGH IMP PROBE")
    cv.text(184, text_y, "UNTERMINATED", 0, BLUE)
    cv.text(184, text_y + 9, "or HIGH IMP PROBE", 0, BLUE)
    signal_arrow(cv, 180, 236, y - 9, DARK, wave=False, label=directions[0])
    signal_arrow(cv, 236, 180, y + 9, DARK, wave=False, label=directions[1], above=False)


@picture(111)
def receiver_high_impedance(cv, pid):
    near = vornax(cv, 3, 6, 60, 88, screen=screen_tone("Rx"), port_ys=(62, 80))
    listening_in_parallel(cv, near, "EXCHANGE", "PHONE", 250, 66)


def end_label(cv, x, y, *lines):
    """Names the far end: lines centred on column x from row y down."""
    for i, line in enumerate(lines):
        cv.text(x, y + 9 * i, line, 0, INK, "c")


def joined_ends(cv, x, y1, y2, c=INK):
    """The far ends of two pairs joined a to a and b to b."""
    for y in (y1, y2):
        cv.hline(x, x + 6, y - 2, c)
        cv.hline(x, x + 3, y + 2, c)
    cv.vline(x + 6, y1 - 2, y2 - 2, c)
    cv.vline(x + 3, y1 + 2, y2 + 2, c)


def two_pairs(cv, end, cut):
    """This VORNAX sending at L1 on pair 1 and receiving at L2 on pair 2,
    both pairs running to column end; answers their rows."""
    near = vornax(cv, 3, 6, 60, 88, screen=screen_tone("Tx Rx"), port_ys=(30, 66))
    (x1, y1), (x2, y2) = near["L1"], near["L2"]
    pair(cv, x1, end, y1, cut=cut)
    pair(cv, x2, end, y2, cut=cut)
    cv.text(x1 + 6, y1 + 4, "PAIR 1", 0)
    cv.text(x2 + 6, y2 + 4, "PAIR 2", 0)
    return y1, y2


@picture(112)
def loss_next(cv, pid):
    end = 196
    y1, y2 = two_pairs(cv, end, 112)
    signal_arrow(cv, 120, 190, y1 - 11, label="Tx")
    signal_arrow(cv, 190, 120, y2 - 11, label="Rx")
    # Far end, two ways: joined (the loss of the loop) or terminated (NEXT).
    joined_ends(cv, end, y1, y2)
    cv.text(end + 11, (y1 + y2) // 2 - 9, "JOINED", 0)
    cv.text(end + 11, (y1 + y2) // 2, "LOSS", 0, RED)
    cv.text(258, (y1 + y2) // 2 - 4, "or", 0)
    for y in (y1, y2):
        pair(cv, 256, 270, y)
        for dx in (-2, 2):
            cv.line(256 + dx + 2, y - 5, 256 + dx - 2, y + 5)
        termination(cv, 270, y)
    cv.text(282, (y1 + y2) // 2 - 9, "TERM.", 0)
    cv.text(282, (y1 + y2) // 2, "NEXT", 0, RED)


@picture(113)
def return_loss(cv, pid):
    near = vornax(cv, 3, 8, 60, 94, screen=screen_tone("Z RL"), port_ys=(40, 70))
    x0, y = near["L1"]
    end = 214
    pair(cv, x0, end, y, cut=150)
    xr = termination(cv, end, y)
    end_label(cv, xr, y + 12, "TERMINATED", "AS IN SERVICE")
    signal_arrow(cv, 80, 140, y - 11, label="MULTITONE")
    signal_arrow(cv, 140, 80, y + 13, BLUE, label="REFLECTED", above=False)
    cv.text(x0 + 2, 96, "reference: IMPED", 0, BLUE)


def pulse_arrow(cv, x0, x1, y, c=RED, label=None):
    """A pulse travelling from x0 to x1 above a pair, with its label."""
    mid = (x0 + x1) // 2
    d = 1 if x1 > x0 else -1
    cv.polyline([(mid - 12, y), (mid - 4, y), (mid - 4, y - 5), (mid + 2, y - 5), (mid + 2, y),
                 (mid + 10, y)], c)
    cv.arrow(mid + 13 * d if d > 0 else mid - 15, y, mid + 25 if d > 0 else mid - 27, y, c)
    if label:
        cv.text(mid, y - 15, label, 0, c, "c")


@picture(114)
def balance_echo(cv, pid):
    near = vornax(cv, 3, 6, 60, 88, screen=screen_label("LCL ECHO"), ports=("L1", "E"),
                  port_ys=(34, 72))
    x0, y = near["L1"]
    end = 206
    pair(cv, x0, end, y, cut=170)
    xr = termination(cv, end, y)
    end_label(cv, xr, y + 12, "TERMINATED", "AS IN SERVICE")
    ex, ey = near["E"]
    cv.hline(ex, ex + 30, ey, BLUE)
    ground(cv, ex + 30, ey, BLUE, w=13)
    cv.text(ex + 40, ey - 4, "EARTH LEAD: BALANCE (LCL)", 0, BLUE)
    pulse_arrow(cv, 84, 150, y - 8, label="ECHO: PULSE")
    signal_arrow(cv, 150, 84, y + 12, BLUE, label="ECHO", above=False, wave=False)


@picture(115)
def spectrum_terminated(cv, pid):
    near = vornax(cv, 3, 8, 60, 94, screen=screen_spectrum(""), port_ys=(40, 70))
    x0, y = near["L1"]
    x = terminated_input(cv, x0, y)
    equipment(cv, 226, y - 12, 46, 25, "DSLAM", f=1)
    pair(cv, x, 225, y, cut=170)
    cv.text(x + 4, y + 5, "INPUT TERMINATED", 0, BLUE)
    cv.text(x + 4, y + 14, "in place of the modem", 0, BLUE)
    signal_arrow(cv, 215, 115, y - 11, DARK, label="LINE SIGNAL")


@picture(116)
def spectrum_high_impedance(cv, pid):
    near = vornax(cv, 3, 8, 60, 94, screen=screen_spectrum(""), port_ys=(66, 86))
    listening_in_parallel(cv, near, "DSLAM", "MODEM", 260, 70, ("DOWN", "UP"))


def terminated_both_ends(cv, screen, end, cut):
    """This VORNAX terminating the pair at L1, the far end terminated at
    column end; answers the column where the plain pair starts and its row."""
    near = vornax(cv, 3, 8, 60, 94, screen=screen, port_ys=(44, 74))
    x0, y = near["L1"]
    x = terminated_input(cv, x0, y)
    pair(cv, x, end, y, cut=cut)
    xr = termination(cv, end, y)
    end_label(cv, xr - 4, y + 12, "FAR END", "TERMINATED")
    return x, y


@picture(117)
def wideband_noise(cv, pid):
    x, y = terminated_both_ends(cv, screen_label("NOISE"), 274, 236)
    noise(cv, x + 14, 220, y - 12, 4, DARK, step=3)
    cv.text(x + 4, y + 5, "IMPED", 0, BLUE)
    cv.text(150, y - 26, "NOISE", 0, DARK, "c")
    cv.text(x + 4, 90, "working pair: HIGH IMP PROBE", 0, BLUE)


@picture(118)
def single_ended_loss(cv, pid):
    near = vornax(cv, 2, 4, 34, 60, screen=screen_tone(""), ports=("L1",), port_ys=(24,), name=None)
    x0, y = near["L1"]
    pair(cv, x0, 84, y, cut=62)
    open_end(cv, 84, y)
    cv.arrow(52, y - 8, 78, y - 8, RED)
    cv.arrow(78, y + 9, 52, y + 9, RED, dash=(2, 1))
    cv.text(70, 44, "FAR END", 0, INK, "c")
    cv.text(70, 53, "OPEN", 0, INK, "c")


@picture(507)
def impulse_noise_terminated(cv, pid):
    x, y = terminated_both_ends(cv, screen_pulses(""), 244, 216)
    base = y - 9
    cv.hline(x + 10, 186, base, DARK)
    for i, k in enumerate(range(x + 16, 184, 9)):
        tall = 14 if i % 3 == 1 else 4 + (i * 7) % 5
        cv.vline(k, base - tall, base, DARK)
    cv.hline(x + 10, 186, base - 10, RED, dash=(3, 2))
    cv.text(188, base - 14, "THRESHOLD", 0, RED)
    cv.text(x + 4, y + 5, "IMPED: INPUT TERMINATED", 0, BLUE)


@picture(508)
def impulse_noise_high_impedance(cv, pid):
    near = vornax(cv, 3, 8, 60, 94, screen=screen_pulses(""), port_ys=(70, 88))
    y = 44
    working_line(cv, "EXCHANGE", "PHONE", y, 76, 272, cut=220)
    parallel_tap(cv, near, 170, y, "HIGH IMP PROBE")
    # Impulses riding on the line signal.
    base = y - 22
    sine(cv, 124, 196, base, 2, 12, DARK)
    for k in (136, 161, 185):
        cv.vline(k, base - 13, base + 2, DARK)
    cv.hline(124, 196, base - 8, RED, dash=(3, 2))
    cv.text(200, base - 12, "THRESHOLD", 0, RED)
    cv.text(112, 84, "INPUT HIGH IMP PROBE", 0, BLUE)


@picture(509)
def loop_connection(cv, pid):
    end = 262
    y1, y2 = two_pairs(cv, end, 200)
    joined_ends(cv, end, y1, y2)
    cv.text(end + 11, (y1 + y2) // 2 - 9, "a - a", 0)
    cv.text(end + 11, (y1 + y2) // 2, "b - b", 0)
    signal_arrow(cv, 90, 190, y1 - 11, label="SENDS")
    signal_arrow(cv, 190, 90, y2 - 11, label="RECEIVES")


@picture(510)
def end_to_end(cv, pid):
    near = vornax(cv, 3, 8, 60, 94, screen=screen_tone("Rx"), ports=("L1",), port_ys=(44,))
    far = vornax(cv, 212, 8, 60, 94, side="l", ports=("L1",), port_ys=(44,), screen=screen_tone("Tx"))
    y = near["L1"][1]
    pair(cv, near["L1"][0], far["L1"][0], y, cut=137)
    signal_arrow(cv, 200, 76, y - 11, label="TEST SIGNAL")
    cv.text(76, y + 8, "THIS UNIT", 0)
    cv.text(76, y + 17, "RECEIVES", 0)
    cv.text(200, y + 8, "FAR UNIT", 0, INK, "r")
    cv.text(200, y + 17, "TRANSMITS", 0, INK, "r")


def screen_softkeys(active):
    """A screen with its softkey bar, the key in use (5 Tx, 6 Rx) dark and
    named above it."""
    def draw(cv, x, y, w, h):
        kw = (w - 1) // 6
        for i in range(6):
            kx = x + 1 + i * kw
            if i + 1 == active:
                cv.fill(kx, y + h - 5, kw - 1, 5, DARK)
            else:
                cv.box(kx, y + h - 5, kw - 1, 5, GREY)
        label = "Tx" if active == 5 else "Rx"
        sine(cv, x + 3, x + 3 * kw, y + (h - 6) // 2, 2, 10, RED)
        cv.text(x + 1 + (active - 1) * kw + kw // 2, y + h - 15, label, 0, DARK, "c")
    return draw


@picture(511)
def tx_rx(cv, pid):
    near = vornax(cv, 3, 2, 84, 66, screen=screen_softkeys(6), ports=("L1",), port_ys=(30,))
    far = vornax(cv, 209, 2, 84, 66, side="l", ports=("L1",), port_ys=(30,), screen=screen_softkeys(5))
    y = near["L1"][1]
    pair(cv, near["L1"][0], far["L1"][0], y, cut=148)
    signal_arrow(cv, 200, 96, y - 11)
    cv.text(96, y + 8, "Rx (F6)", 0, DARK)
    cv.text(200, y + 8, "Tx (F5)", 0, DARK, "r")


# ============================================================================
# The automatic test between this VORNAX (master) and the far unit (slave):
# crosstalk, cable data, PSD template, loss, noise, return loss, the single
# end line test, the full test and the balance circuit.
# ============================================================================

def master_and_slave(cv, y, h, port_y, slave_x):
    """The master on the left and the slave from column slave_x, both cases
    44 pixels wide; answers their socket points."""
    (m,) = unit(cv, 1, y, 44, h, "MASTER", ports=(port_y,))
    (sl,) = unit(cv, slave_x, y, 44, h, "SLAVE", side="l", ports=(port_y,))
    return m, sl


def multitone(cv, x0, x1, y, c=RED, tall=7):
    """The multitone test signal: a comb of spectral lines."""
    for x in range(x0, x1 + 1, 3):
        cv.vline(x, y - tall, y, c)
    cv.hline(x0 - 1, x1 + 1, y, c)


@picture(121)
def crosstalk(cv, pid):
    """NEXT and FEXT (one picture for 121 and 122)."""
    (m1, m2) = unit(cv, 1, 2, 44, 39, "MASTER", ports=(12, 30))
    (s1, s2) = unit(cv, 200, 2, 44, 39, "SLAVE", side="l", ports=(12, 30))
    for (xa, y), (xb, _) in ((m1, s1), (m2, s2)):
        pair(cv, xa, xb, y, cut=176)
    cv.text(48, 0, "L1", 0)
    cv.text(48, 33, "L2", 0)
    cv.text(196, 0, "L1", 0, INK, "r")
    cv.text(196, 33, "L2", 0, INK, "r")
    # NEXT: sent on pair 1, coupled into pair 2 at the same end.
    sine(cv, 62, 80, 5, 2, 6, RED)
    cv.arrow(82, 5, 90, 5, RED)
    cv.arrow(64, 16, 64, 25, RED, dash=(2, 1))
    cv.text(68, 17, "NEXT", 0, RED)
    # FEXT: sent by the slave on pair 2, coupled into pair 1 along the line.
    sine(cv, 150, 168, 38, 2, 6, BLUE)
    cv.arrow(148, 38, 140, 38, BLUE)
    cv.line(168, 26, 132, 17, BLUE, dash=(2, 1))
    cv.head(131, 17, "l", BLUE, 2)
    cv.text(126, 17, "FEXT", 0, BLUE, "r")


@picture(123)
def cable_data(cv, pid):
    m, sl = master_and_slave(cv, 1, 26, 14, 205)
    pair(cv, m[0], sl[0], 14, cut=125)
    cv.arrow(49, 32, 200, 32, BLUE, both=True)
    cv.vline(48, 28, 36, BLUE)
    cv.vline(201, 28, 36, BLUE)
    cv.text(125, 35, "LINE LENGTH", 0, BLUE, "c")
    # The wire gauge: the cross-section of the pair.
    for cx in (28, 50):
        cv.circle(cx, 70, 9)
        cv.circle(cx, 70, 5, GREY, fill=GREY)
    cv.arrow(23, 70, 33, 70, BLUE, both=True, size=2)
    cv.text(39, 82, "WIRE GAUGE", 0, BLUE, "c")
    # The loss at 1 MHz on the loss curve.
    gx, gy = 112, 80
    cv.arrow(gx, gy, gx, 44, INK, size=2)
    cv.arrow(gx, gy, 248, gy, INK, size=2)
    cv.text(gx + 4, 42, "dB", 0)
    cv.text(246, gy - 10, "f", 0, INK, "r")

    def loss(x):
        return gy - round(34 * ((x - gx) / 130) ** 0.6)

    cv.polyline([(x, loss(x)) for x in range(gx + 1, 240)], RED)
    px = gx + 64
    py = loss(px)
    cv.vline(px, py, gy, BLUE, dash=(2, 1))
    cv.hline(gx, px, py, BLUE, dash=(2, 1))
    cv.box(px - 1, py - 1, 3, 3, BLUE, fill=BLUE)
    cv.text(px, gy + 2, "1 MHz", 0, BLUE, "c")
    cv.text(gx - 3, py - 4, "LOSS", 0, BLUE, "r")


@picture(124)
def psd_template(cv, pid):
    gx, gy = 30, 86
    cv.arrow(gx, gy, gx, 4, INK, size=2)
    cv.arrow(gx, gy, 250, gy, INK, size=2)
    cv.text(gx + 4, 2, "PSD  dBm/Hz", 0)
    cv.text(250, gy + 3, "n", 0, INK, "r")
    points = [(44, 66), (66, 26), (112, 26), (140, 46), (172, 46), (204, 72), (232, 72)]
    for (x, y) in points:
        cv.vline(x, y + 2, gy, GREY, dash=(2, 2))
    cv.polyline(points, BLUE)
    for i, (x, y) in enumerate(points):
        cv.box(x - 1, y - 1, 3, 3, RED, fill=RED)
        if i < 3:
            cv.text(x, gy + 3, f"n{i + 1}", 0, INK, "c")
    cv.text(232, gy + 3, "n16", 0, INK, "c")
    cv.hline(gx, 44, 66, GREY, dash=(2, 2))
    cv.text(gx - 2, 62, "P1", 0, INK, "r")
    cv.hline(gx, 66, 26, GREY, dash=(2, 2))
    cv.text(gx - 2, 22, "P2", 0, INK, "r")
    cv.text(89, 14, "straight lines", 0, BLUE, "c")


@picture(125)
def loss_setup(cv, pid):
    m, sl = master_and_slave(cv, 4, 39, 30, 215)
    pair(cv, m[0], sl[0], 30, cut=190)
    multitone(cv, 110, 170, 18)
    cv.arrow(104, 14, 84, 14, RED)
    cv.text(140, 0, "-20 dBm PER TONE", 0, RED, "c")
    cv.text(60, 36, "RECEIVES", 0, INK)
    cv.text(210, 36, "SENDS", 0, INK, "r")


@picture(126)
def noise_setup(cv, pid):
    m, sl = master_and_slave(cv, 6, 39, 32, 225)
    x = sl[0] - 40
    pair(cv, m[0], x, 32, cut=150)
    pair(cv, x + 36, sl[0], 32)
    xs, xe, ya, yb = bulge(cv, x, x + 36, 32)
    resistor_v(cv, (xs + xe) // 2, ya, yb, BLUE)
    cv.dot((xs + xe) // 2, ya, BLUE)
    cv.dot((xs + xe) // 2, yb, BLUE)
    noise(cv, 60, 170, 18, 4, DARK, step=3)
    cv.text(115, 2, "NOISE, NO TEST SIGNAL", 0, DARK, "c")
    cv.text(x + 34, 41, "TERMINATED", 0, BLUE, "r")


@picture(127)
def return_loss_setup(cv, pid):
    (m,) = unit(cv, 1, 0, 44, 37, "MASTER", ports=(19,))
    pair(cv, m[0], 148, 19, cut=124)
    xr = termination(cv, 148, 19, spread=5)
    cv.text(xr + 5, 10, "AS IN", 0)
    cv.text(xr + 5, 19, "SERVICE", 0)
    multitone(cv, 54, 84, 10, RED, tall=5)
    cv.arrow(88, 7, 102, 7, RED)
    cv.arrow(68, 29, 52, 29, BLUE)
    cv.text(72, 26, "REFLECTED", 0, BLUE)


SINGLE_END_STEPS = (
    ("V Ω C", "MULTIMETER TESTS"),
    ("LOSS", "SINGLE-ENDED LOSS"),
    ("NOISE", "NOISE"),
    ("RL", "RETURN LOSS"),
    ("LCL", "BALANCE"),
    ("TDR", "TDR TRACE"),
)


@picture(130)
def single_end_line_test(cv, pid):
    near = vornax(cv, 2, 2, 62, 96, screen=screen_label("AUTO"), ports=("L1", "E"), port_ys=(26, 70))
    x0, y = near["L1"]
    pair(cv, x0, 214, y, cut=150)
    open_end(cv, 214, y)
    cv.text(236, y + 9, "FAR END OPEN", 0, INK, "r")
    ex, ey = near["E"]
    cv.hline(ex, ex + 10, ey, BLUE)
    ground(cv, ex + 10, ey, BLUE, w=11)
    # The sequence, one step a row, and what it gives.
    top, step = 46, 19
    x, w = 90, 148
    for i, (short, name) in enumerate(SINGLE_END_STEPS):
        by = top + i * step
        cv.box(x, by, w, 15, INK, fill=WHITE)
        cv.fill(x + 1, by + 1, 32, 13, DARK)
        cv.text(x + 17, by + 3, short, 0, WHITE, "c")
        cv.text(x + 38, by + 3, name, 0, INK)
        if i:
            cv.arrow(x + 17, by - 5, x + 17, by - 2, INK, size=1)
    by = top + len(SINGLE_END_STEPS) * step
    cv.arrow(x + 17, by - 5, x + 17, by - 1, RED, size=2)
    cv.box(x, by, w, 26, RED)
    cv.text(x + w // 2 + 1, by + 3, "BIT RATE ESTIMATE", 0, RED, "c")
    cv.text(x + w // 2 + 1, by + 13, "LINE LENGTH, LIMITS *", 0, RED, "c")
    cv.text(2, 104, "START/STOP", 0)
    cv.text(2, 113, "runs the", 0)
    cv.text(2, 122, "sequence", 0)


FULL_TEST_TILES = ("LOSS", "NOISE", "Z/RL", "LCL", "FEXT", "NEXT")


def tile(cv, x, y, w, h, key, label):
    """One test of the full test: its softkey and name over a small diagram
    area; answers the area (x, y, w, h)."""
    cv.box(x, y, w, h, INK)
    cv.fill(x + 1, y + 1, w - 2, 11, DARK)
    cv.text(x + 3, y + 2, key, 0, WHITE)
    cv.text(x + w // 2 + 6, y + 2, label, 0, WHITE, "c")
    return x + 2, y + 13, w - 4, h - 15


def tile_pair(cv, x, y, w, yy, far="term", near_x=None):
    """A pair across a tile from a master mark to a slave mark."""
    cv.fill(x + 2, yy - 3, 4, 7, INK)
    cv.fill(x + w - 6, yy - 3, 4, 7, INK)
    pair(cv, x + 6, x + w - 7, yy)


@picture(131)
def full_test(cv, pid):
    m = vornax(cv, 2, 2, 58, 92, screen=screen_label("MASTER"), ports=("L1", "L2", "E"),
               port_ys=(24, 48, 76))
    sl = vornax(cv, 196, 2, 58, 92, side="l", screen=screen_label("SLAVE"), ports=("L1", "L2", "E"),
                port_ys=(24, 48, 76))
    for port in ("L1", "L2"):
        (xa, y), (xb, _) = m[port], sl[port]
        pair(cv, xa, xb, y, cut=84)
    cv.text(136, 28, "PAIR UNDER TEST", 0, INK, "c")
    cv.text(136, 52, "SECOND PAIR", 0, INK, "c")
    cv.text(136, 61, "(FEXT, NEXT)", 0, INK, "c")
    for side, (ex, ey) in (("r", m["E"]), ("l", sl["E"])):
        d = 1 if side == "r" else -1
        cv.hline(ex, ex + 12 * d, ey, BLUE)
        ground(cv, ex + 12 * d, ey, BLUE, w=11)
    cv.text(128, 76, "EARTH (LCL)", 0, BLUE, "c")
    # The six tests of the softkeys F1..F6.
    tw, th = 82, 50
    for i, label in enumerate(FULL_TEST_TILES):
        tx = 1 + (i % 3) * (tw + 4)
        ty = 102 + (i // 3) * (th + 4)
        ax, ay, aw, ah = tile(cv, tx, ty, tw, th, f"F{i + 1}", label)
        ym = ay + ah // 2 + 4
        if label in ("LOSS", "NOISE", "Z/RL", "LCL"):
            tile_pair(cv, ax, ay, aw, ym)
        if label == "LOSS":
            multitone(cv, ax + 30, ax + 54, ym - 6, RED, tall=6)
            cv.arrow(ax + 26, ym - 9, ax + 12, ym - 9, RED, size=2)
        elif label == "NOISE":
            noise(cv, ax + 10, ax + aw - 10, ym - 10, 4, DARK, step=3)
        elif label == "Z/RL":
            cv.arrow(ax + 12, ym - 10, ax + 40, ym - 10, RED, size=2)
            cv.arrow(ax + 66, ym - 10, ax + 44, ym - 10, BLUE, size=2)
        elif label == "LCL":
            ground(cv, ax + 30, ym + 3, BLUE, w=9, stem=3)
            sine(cv, ax + 40, ax + 60, ym - 9, 2, 6, RED)
        else:
            y1, y2 = ay + 8, ay + ah - 6
            tile_pair(cv, ax, ay, aw, y1)
            tile_pair(cv, ax, ay, aw, y2)
            if label == "NEXT":
                cv.arrow(ax + 14, y1 + 4, ax + 14, y2 - 4, RED, size=2, dash=(2, 1))
            else:
                cv.line(ax + aw - 16, y2 - 4, ax + 18, y1 + 5, BLUE, dash=(2, 1))
                cv.head(ax + 17, y1 + 5, "l", BLUE, 2)


@picture(132)
def balance_circuit(cv, pid):
    """The longitudinal conversion loss: EL fed between the centre of the
    pair and earth, VT measured across the pair."""
    ya, yb = 8, 44
    cv.hline(30, 104, ya)
    cv.hline(30, 104, yb)
    for y in (ya, yb):
        for dx in (-2, 2):
            cv.line(96 + dx + 2, y - 4, 96 + dx - 2, y + 4)
    cv.text(108, ya - 4, "a", 1)
    cv.text(108, yb - 4, "b", 1)
    # Two equal halves of the termination and the centre point.
    xm, yc = 30, (ya + yb) // 2
    resistor_v(cv, xm, ya, yc)
    resistor_v(cv, xm, yc, yb)
    cv.text(xm + 5, ya + 5, "Z/2", 0)
    cv.text(xm + 5, yc + 5, "Z/2", 0)
    cv.dot(xm, yc)
    # EL between the centre point and earth.
    cv.hline(10, xm, yc)
    cv.vline(10, yc, 48)
    cv.circle(10, 54, 6, RED, fill=BG)
    sine(cv, 6, 14, 54, 2, 8, RED)
    ground(cv, 10, 61, INK, w=13, stem=2)
    cv.text(18, 50, "EL", 0, RED)
    # VT across the pair.
    cv.vline(68, ya, yb, BLUE)
    cv.dot(68, ya, BLUE)
    cv.dot(68, yb, BLUE)
    meter(cv, 68, yc, 6, "V", BLUE)
    cv.text(77, yc - 4, "VT", 0, BLUE)
    cv.text(117, 60, "LCL = 20 lg (EL/VT)", 0, INK, "r")


def folder(cv, x, y, w=22, h=15):
    """A folder: a tab and a body."""
    cv.polyline([(x, y + 3), (x + 1, y + 2), (x + 7, y + 2), (x + 9, y + 4)])
    cv.box(x, y + 4, w, h - 4)
    cv.hline(x + 1, x + w - 2, y + 7)


def document(cv, x, y):
    """A file: a page with its corner folded."""
    cv.polyline([(x, y), (x + 6, y), (x + 9, y + 3), (x + 9, y + 12), (x, y + 12), (x, y)])
    cv.polyline([(x + 6, y), (x + 6, y + 3), (x + 9, y + 3)])
    for ly in (y + 6, y + 9):
        cv.hline(x + 2, x + 7, ly)


@picture(512)
def usb_stick(cv, pid):
    """The USB stick with its folder for results and its folder for setups
    (depth 1: black on the background only)."""
    # The stick.
    cv.box(2, 32, 12, 14)
    cv.fill(5, 35, 2, 2)
    cv.fill(9, 35, 2, 2)
    cv.rbox(13, 28, 50, 22)
    cv.text(38, 34, "USB", 1, INK, "c")
    cv.fill(58, 37, 3, 4)
    # The folders.
    cv.hline(63, 80, 39)
    folder(cv, 82, 28)
    cv.text(108, 34, "USB STICK", 0)
    cv.vline(93, 44, 78)
    for y, name in ((48, "RESULTS"), (72, "SETUPS")):
        cv.hline(93, 104, y + 8)
        folder(cv, 106, y)
        cv.text(132, y + 6, name, 1)
        for k in range(3):
            document(cv, 186 + k * 14, y + 2)


# ============================================================================
# Output
# ============================================================================

def main(argv):
    args = argv[1:]
    preview, scale = None, 3
    ids = []
    while args:
        a = args.pop(0)
        if a == "--preview" and args:
            preview = args.pop(0)
        elif a == "--scale" and args and args[0].isdigit() and int(args[0]) > 0:
            scale = int(args.pop(0))
        elif a.isdigit():
            ids.append(121 if int(a) == 122 else int(a))
        else:
            print(__doc__[__doc__.index("usage:"):].rstrip(), file=sys.stderr)
            return 2
    return write_pictures(DRAWINGS, FOLDER, ids, preview, scale)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
