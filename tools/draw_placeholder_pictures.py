#!/usr/bin/env python3
"""Writes a placeholder source for every table picture that has no file yet:
a thin frame and a diagonal in black (colour 1) on the background (colour 0),
at the size the picture table gives. Existing files are left alone unless
they are named on the command line after --force.

usage: draw_placeholder_pictures.py [--force ID...]   (run from anywhere)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_png import PictureError, read_table, write_png  # noqa: E402

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pictures")


def placeholder(width, height):
    rows = [[0] * width for _ in range(height)]
    for x in range(width):
        rows[0][x] = rows[height - 1][x] = 1
    for y in range(height):
        rows[y][0] = rows[y][width - 1] = 1
    # Diagonal from the top-left to the bottom-right corner (Bresenham).
    x0, y0, x1, y1 = 0, 0, width - 1, height - 1
    dx, dy = x1 - x0, -(y1 - y0)
    err = dx + dy
    while True:
        rows[y0][x0] = 1
        if x0 == x1 and y0 == y1:
            break
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += 1
        if e2 <= dx:
            err += dx
            y0 += 1
    return rows


def main(argv):
    force = set()
    if argv[1:2] == ["--force"]:
        force = set(argv[2:])
    elif len(argv) > 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    try:
        entries = read_table(os.path.join(FOLDER, "pictures.txt"))
    except PictureError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    written = 0
    done = set()
    for e in entries:
        if not isinstance(e.key, int) or e.file in done:
            continue
        done.add(e.file)
        path = os.path.join(FOLDER, e.file)
        if os.path.exists(path) and str(e.key) not in force:
            continue
        write_png(path, placeholder(e.width, e.height))
        written += 1
    print(f"{written} placeholder picture(s) written")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
