#!/usr/bin/env python3
"""Writes the first version of the BDF sources in data/fonts.

Run once to start the design; the BDF files are the sources from then on and
are touched up by hand. The shapes of letters, digits and punctuation start
from the public-domain misc-fixed fonts of the X11 distribution, refitted to
our heights and advance widths; symbols, blanks and blocks are drawn here.

    for f in 5x8 6x10 6x13 9x15B; do
        zcat /usr/share/fonts/X11/misc/$f.pcf.gz > /tmp/$f.pcf
        pcf2bdf -o /tmp/$f.bdf /tmp/$f.pcf
    done
    tools/make_font_sources.py /tmp data/fonts

Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_fonts import read_bdf, read_metrics, write_bdf  # noqa: E402

# Target fonts: source face, rows, rows above the baseline.
FONTS = [
    dict(src="5x8", height=9, ascent=7, widen=True),
    dict(src="6x10", height=10, ascent=8, widen=True),
    dict(src="7x13", alt="6x13", height=11, ascent=9, widen=True),
    dict(src="9x15B", height=16, ascent=13, widen=True),
]

# Symbols taken from the source face (code: Unicode).
SOURCE_SYMBOLS = {28: 0xBB, 29: 0xAB, 128: 0xB5, 129: 0x3B4, 130: 0x3A9, 131: 0x394, 132: 0x3C6,
                  133: 0x2248, 134: 0xB0, 136: 0x2F, 138: 0x5C}

# Hand-drawn glyphs that replace the automatic fit: (font, set, code) -> rows.
# '#' ink, '.' blank; rows are the whole cell, top to bottom.
OVERRIDES = {
    (0, "base", ord("#")): """
        .....
        .#.#.
        ####.
        .#.#.
        ####.
        .#.#.
        .....
        .....
        .....""",
    (0, "base", ord("%")): """
        ......
        ##..#.
        ##.#..
        ..#...
        .#.##.
        #..##.
        ......
        ......
        ......""",
    (1, "base", ord("I")): """
        ...
        #..
        #..
        #..
        #..
        #..
        #..
        #..
        ...
        ...""",
    (1, "base", ord("~")): """
        .....
        .....
        .....
        .##.#
        #..#.
        .....
        .....
        .....
        .....
        .....""",
    (1, "base", 0xD7): """
        ....
        ....
        ....
        ....
        #.#.
        .#..
        #.#.
        ....
        ....
        ....""",
    (1, "base", 0xCC): """
        #.
        ..
        #.
        #.
        #.
        #.
        #.
        #.
        ..
        ..""",
    (1, "base", 0xCD): """
        #.
        ..
        #.
        #.
        #.
        #.
        #.
        #.
        ..
        ..""",
    (3, "base", 28): """
        ......
        ......
        ......
        ......
        ......
        ......
        #.#...
        .#.#..
        ..#.#.
        .#.#..
        #.#...
        ......
        ......
        ......
        ......
        ......""",
    (3, "base", 29): """
        ......
        ......
        ......
        ......
        ......
        ......
        ..#.#.
        .#.#..
        #.#...
        .#.#..
        ..#.#.
        ......
        ......
        ......
        ......
        ......""",
    (3, "base", 206): """
        ....
        .#..
        #.#.
        ....
        ....
        ###.
        .##.
        .##.
        .##.
        .##.
        .##.
        .##.
        ###.
        ....
        ....
        ....""",
    (3, "base", 238): """
        ....
        ....
        .#..
        #.#.
        ....
        ....
        ###.
        .##.
        .##.
        .##.
        .##.
        .##.
        ###.
        ....
        ....
        ....""",
    (1, "base", 0xCA): """
        .#...
        #.#..
        ####.
        #....
        ###..
        #....
        #....
        ####.
        .....
        .....""",
    (2, "base", ord("m")): """
        .........
        .........
        .........
        ###.##...
        #..#..#..
        #..#..#..
        #..#..#..
        #..#..#..
        #..#..#..
        .........
        .........""",
    (2, "base", ord("w")): """
        .........
        .........
        .........
        #.....#..
        #.....#..
        #..#..#..
        #..#..#..
        #..#..#..
        .##.##...
        .........
        .........""",
}


# Letters whose circumflex does not survive the narrowing to their advance:
# the two accent rows are drawn again, centred over the letter.
CIRCUMFLEX_REDRAW = {(1, c) for c in (0xC2, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB)}


def redraw_circumflex(g, advance):
    room = advance - 1
    top = 0 if g.px[0] != [0] * g.w or g.px[1] != [0] * g.w else 1
    for y in (top, top + 1):
        g.px[y] = [0] * g.w
    x0 = (room - 3) // 2
    g.set(x0 + 1, top)
    g.set(x0, top + 1)
    g.set(x0 + 2, top + 1)


class Cell:
    """A glyph as rows of 0/1 in a cell of width x height."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0] * width for _ in range(height)]

    def set(self, x, y, v=1):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = v

    def line(self, x0, y0, x1, y1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y)


def source_cell(font, cp):
    """The source glyph as a full cell: rows from the top of the ascent."""
    g = font["glyphs"].get(cp)
    if g is None:
        return None
    asc, desc = font["ascent"], font["descent"]
    w, h, xo, yo = g["bbx"]
    c = Cell(g["dwidth"], asc + desc)
    top = asc - (yo + h)  # the top row of the box, counted from the top of the cell
    for by, row in enumerate(g["rows"]):
        for bx in range(w):
            if row[bx]:
                c.set(xo + bx, top + by)
    return c


def ink_columns(rows):
    cols = [any(r[x] for r in rows) for x in range(len(rows[0]))] if rows else []
    xs = [x for x, v in enumerate(cols) if v]
    return (xs[0], xs[-1]) if xs else None


def columns(rows):
    return [[r[x] for r in rows] for x in range(len(rows[0]))]


def from_columns(cols, height):
    return [[c[y] for c in cols] for y in range(height)]


def narrow(cols):
    """Removes the column whose loss changes the shape least: one that only
    shortens bars or gaps, not one that thins a stem, merges two strokes or
    drops a lone pixel."""
    n = len(cols)
    height = len(cols[0])
    mid = (n - 1) / 2

    def penalty(i):
        total = 0
        for y in range(height):
            row = [cols[x][y] for x in range(n)]
            v = row[i]
            a = i
            while a > 0 and row[a - 1] == v:
                a -= 1
            b = i
            while b < n - 1 and row[b + 1] == v:
                b += 1
            length = b - a + 1
            if v:
                total += 4 if length == 1 else 2 if length == 2 else 0
            elif length == 1 and 0 < a and b < n - 1:
                total += 3
        return total

    best = min(range(n), key=lambda i: (penalty(i), i in (0, n - 1), abs(i - mid)))
    return cols[:best] + cols[best + 1:]


def widen(cols, spare):
    """Doubles an interior column that only crosses horizontal strokes (the
    bar of an H, the top and bottom of an O), the one nearest the middle, so
    that stems and diagonals keep their shape. Its mirror column is doubled
    too when it is also flat, to keep the glyph symmetric (the gaps of a Ш);
    answers None when there is no such column or not enough room."""
    n = len(cols)
    flat = [0 < i < n - 1 and all(not v or (cols[i - 1][y] and cols[i + 1][y]) for y, v in enumerate(cols[i]))
            for i in range(n)]
    for i in sorted(range(n), key=lambda i: abs(i - (n - 1) / 2)):
        if not flat[i]:
            continue
        j = n - 1 - i
        both = j != i and flat[j]
        if both and spare < 2:
            continue
        twice = {i, j} if both else {i}
        out = []
        for k, col in enumerate(cols):
            out.append(col)
            if k in twice:
                out.append(list(col))
        return out
    return None


def squeeze_rows(rows, shift, height):
    """Maps source rows to target rows (target = source + shift); when ink would
    leave the top, blank rows inside the glyph are removed first (an accent
    moves down towards its letter), then the top is cut."""
    rows = [list(r) for r in rows]
    while True:
        ink = [y for y, r in enumerate(rows) if any(r)]
        if not ink or ink[0] + shift >= 0:
            break
        blank = [y for y in range(ink[0], ink[-1]) if not any(rows[y])]
        if blank:
            del rows[blank[0]]
            rows.insert(0, [0] * len(rows[0]))
        else:
            rows[ink[0]] = [0] * len(rows[0])
    out = [[0] * len(rows[0]) for _ in range(height)]
    for y, r in enumerate(rows):
        t = y + shift
        if 0 <= t < height:
            out[t] = r
    return out


def fit(src, font, advance, gap=True, widen_ok=False):
    """The source cell refitted to the target height and advance."""
    rows = squeeze_rows(src.px, font["ascent"] - font["src_ascent"], font["height"])
    span = ink_columns(rows)
    c = Cell(advance, font["height"])
    if span is None:
        return c
    cols = columns(rows)[span[0]:span[1] + 1]
    room = advance - 1 if gap and advance > 1 else advance
    while len(cols) > room:
        cols = narrow(cols)
    if widen_ok and font["widen"]:
        while room - len(cols) >= 2 and len(cols) >= 3:
            wider = widen(cols, room - len(cols))
            if wider is None:
                break
            cols = wider
    left = (room - len(cols)) // 2
    for x, col in enumerate(cols):
        for y, v in enumerate(col):
            if v:
                c.set(left + x, y)
    return c


def symbol(code, font, advance):
    """Blanks, blocks, geometric symbols and line pieces drawn to the cell."""
    h, asc = font["height"], font["ascent"]
    cap, xh = font["cap_top"], font["x_top"]
    c = Cell(advance, h)
    iw = max(advance - 1, 1)          # ink columns, one blank column after
    base = asc - 1                     # lowest row of capitals
    midy = (cap + base) // 2           # middle of the capitals
    xmid = (xh + base) // 2            # middle of the small letters
    cx = (iw - 1) // 2
    if 1 <= code <= 8:
        return c
    if code == 11:  # check mark
        s = min(iw, base - cap + 1)
        x0 = (iw - s) // 2
        c.line(x0, base - s // 2, x0 + s // 3, base)
        c.line(x0 + s // 3, base, x0 + s - 1, base - s + 1)
        return c
    if code == 12:  # ticked box
        s = min(iw, base - cap + 1)
        x0, y0 = (iw - s) // 2, base - s + 1
        for i in range(s):
            c.set(x0 + i, y0)
            c.set(x0 + i, base)
            c.set(x0, y0 + i)
            c.set(x0 + s - 1, y0 + i)
        if s >= 5:
            c.line(x0 + 1, y0 + s // 2, x0 + s // 2 - 1, base - 1)
            c.line(x0 + s // 2 - 1, base - 1, x0 + s - 2, y0 + 1)
        else:
            c.rect(x0 + 1, y0 + 1, x0 + s - 2, base - 1)
        return c
    if code == 14:  # star
        s = min(iw, base - cap + 1)
        if s % 2 == 0:
            s -= 1
        x0, y0, r = (iw - s) // 2, base - s + 1, s // 2
        c.line(x0 + r, y0, x0 + r, base)
        c.line(x0, y0 + r, x0 + s - 1, y0 + r)
        c.line(x0 + 1, y0 + 1, x0 + s - 2, base - 1)
        c.line(x0 + s - 2, y0 + 1, x0 + 1, base - 1)
        return c
    if code in (16, 17):  # right and left triangles
        n = min(iw, (base - cap) // 2 + 1)
        for i in range(n):
            for y in range(midy - (n - 1 - i), midy + (n - 1 - i) + 1):
                c.set(i if code == 16 else iw - 1 - i, y)
        return c
    if code == 18:  # small circle
        d = 4 if iw >= 4 else 3
        x0, y0 = (iw - d) // 2, xmid - d // 2
        ring(c, x0, y0, d)
        return c
    if code == 19:  # short vertical bar
        for y in range(xh, base + 1):
            c.set(0, y)
        return c
    if code == 20:  # dash
        for x in range(iw):
            c.set(x, xmid)
        return c
    if code == 21:  # small plus
        s = min(iw, base - xh + 1)
        if s % 2 == 0:
            s -= 1
        x0, y0 = (iw - s) // 2, xmid - s // 2
        c.line(x0, y0 + s // 2, x0 + s - 1, y0 + s // 2)
        c.line(x0 + s // 2, y0, x0 + s // 2, y0 + s - 1)
        return c
    if code in (22, 23):  # left and right tees, reaching the cell edges
        vx = (advance - 1) // 2
        for y in range(h):
            c.set(vx, y)
        rng = range(vx, advance) if code == 22 else range(0, vx + 1)
        for x in rng:
            c.set(x, h // 2)
        return c
    if code in (24, 25, 26, 27):  # arrows
        arrow(c, code, iw, cap, base)
        return c
    if code in (30, 31):  # open and filled circles
        d = min(iw, base - cap + 1)
        x0, y0 = (iw - d) // 2, midy - (d - 1) // 2
        if code == 30:
            ring(c, x0, y0, d)
        else:
            disc(c, x0, y0, d)
        return c
    if code == 135:  # small square
        s = max(2, min(iw, base - xh + 1) - 2)
        x0, y0 = (iw - s) // 2, xmid - (s - 1) // 2
        c.rect(x0, y0, x0 + s - 1, y0 + s - 1)
        return c
    if code == 137:  # long dash
        for x in range(iw):
            c.set(x, xmid)
        return c
    if 139 <= code <= 145:  # bars and line pieces, reaching the cell edges
        vx, my = (advance - 1) // 2, h // 2
        if code == 139:
            c.line(vx, 0, vx, h - 1)
        elif code == 140:
            a = max(vx - 1, 0)
            c.line(a, 0, a, h - 1)
            c.line(a + 2, 0, a + 2, h - 1)
        elif code == 141:
            c.line(0, my, advance - 1, my)
        else:
            right = code in (142, 144)
            down = code in (142, 143)
            c.line(vx, my, advance - 1 if right else 0, my)
            c.line(vx, my, vx, h - 1 if down else 0)
        return c
    # Unassigned codes: a solid block over the capitals.
    c.rect(0, cap, iw - 1, base)
    return c


def ring(c, x0, y0, d):
    if d <= 3:
        for x, y in ((1, 0), (0, 1), (2, 1), (1, 2)):
            c.set(x0 + x, y0 + y)
        return
    r = (d - 1) / 2
    for y in range(d):
        for x in range(d):
            dist = ((x - r) ** 2 + (y - r) ** 2) ** 0.5
            if r - 0.75 <= dist <= r + 0.35:
                c.set(x0 + x, y0 + y)


def disc(c, x0, y0, d):
    r = (d - 1) / 2
    for y in range(d):
        for x in range(d):
            if ((x - r) ** 2 + (y - r) ** 2) ** 0.5 <= r + 0.35:
                c.set(x0 + x, y0 + y)


def arrow(c, code, iw, cap, base):
    if code in (24, 25):  # up, down: shaft at the middle column
        n = iw if iw % 2 else iw - 1
        mx = n // 2
        head = mx + 1
        for y in range(cap, base + 1):
            c.set(mx, y)
        for i in range(head):
            y = cap + i if code == 24 else base - i
            for x in range(mx - i, mx + i + 1):
                if i == head - 1 or x in (mx - i, mx + i):
                    c.set(x, y)
    else:  # right, left: shaft at the middle row
        midy = (cap + base) // 2
        half = min((base - cap) // 2, iw // 2)
        for x in range(iw):
            c.set(x, midy)
        for i in range(half + 1):
            x = iw - 1 - i if code == 26 else i
            c.set(x, midy - i)
            c.set(x, midy + i)


def parse_override(text):
    rows = [r.strip() for r in text.strip().split("\n")]
    c = Cell(len(rows[0]), len(rows))
    for y, r in enumerate(rows):
        for x, ch in enumerate(r):
            if ch == "#":
                c.set(x, y)
    return c


def build(src_dir, out_dir):
    metrics = read_metrics(os.path.join(out_dir, "metrics.txt"))
    for n, font in enumerate(FONTS):
        src = read_bdf(os.path.join(src_dir, font["src"] + ".bdf"))
        alt = read_bdf(os.path.join(src_dir, font["alt"] + ".bdf")) if "alt" in font else None
        font = dict(font, src_ascent=src["ascent"])
        probe_h = fit(source_cell(src, ord("H")), font, 16, gap=False)
        probe_x = fit(source_cell(src, ord("x")), font, 16, gap=False)
        font["cap_top"] = min(y for y, r in enumerate(probe_h.px) if any(r))
        font["x_top"] = min(y for y, r in enumerate(probe_x.px) if any(r))
        m = metrics[n]
        for which, codes, cp_of in (("base", range(256), base_codepoint),
                                    ("cyrillic", range(192, 256), lambda c: 0x410 + c - 192)):
            widths = m[which]
            glyphs = {}
            for code in codes:
                adv = widths[code]
                key = (n, which, code)
                if key in OVERRIDES:
                    g = parse_override(OVERRIDES[key])
                else:
                    cp = cp_of(code)
                    cell = source_cell(src, cp) if cp is not None else None
                    if cell is None:
                        g = symbol(code, font, adv)
                    else:
                        letter = chr(cp).isalnum()
                        # A glyph too wide for its advance comes from the narrower
                        # face of the same design when there is one.
                        span = ink_columns(cell.px)
                        narrower = source_cell(alt, cp) if alt else None
                        if span and narrower and span[1] - span[0] + 1 > adv - 1:
                            cell = narrower
                        g = fit(cell, font, adv, gap=adv > 1, widen_ok=letter)
                        if which == "base" and (n, code) in CIRCUMFLEX_REDRAW:
                            redraw_circumflex(g, adv)
                glyphs[code] = g.px
            name = f"font{n}" if which == "base" else f"font{n}-cyrillic"
            write_bdf(os.path.join(out_dir, name + ".bdf"), name, n, which, font["height"],
                      font["ascent"], widths, glyphs)


def base_codepoint(code):
    if 32 <= code <= 126 or code >= 192:
        return code
    return SOURCE_SYMBOLS.get(code)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_font_sources.py SOURCE_BDF_DIR data/fonts")
    build(sys.argv[1], sys.argv[2])
