#!/usr/bin/env python3
"""Packs the pictures of data/pictures into run-length packed bitmaps and
writes them as C++ tables: the picture table and the two boot pictures.

Every packed picture is unpacked again and compared with its source before
anything is written; any error names the file and fails the build.

usage: gen_pictures.py TABLE OUT_CPP OUT_CHECK_HEADER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_png import PictureError, read_png, read_table  # noqa: E402

# Pixel value -> colour index when the map flag is 0.
DEFAULT_MAP = [1, 9, 3, 6, 4, 5, 7, 12, 11, 2, 3, 0, 4, 13, 7, 8]
# Colour index -> the lowest pixel value that draws it (None: cannot be drawn).
VALUE_OF_COLOUR = [DEFAULT_MAP.index(c) if c in DEFAULT_MAP else None for c in range(16)]


def row_bytes(width, depth):
    return (width * depth + 7) // 8


# --- pixels <-> row bytes -------------------------------------------------

def pack_rows(path, entry, pixels):
    """The row bytes of the picture. Padding bits repeat the last pixel of
    the row so that a plain row stays one run."""
    out = bytearray()
    w = entry.width
    for y, row in enumerate(pixels):
        if entry.depth == 1:
            bad = [x for x, c in enumerate(row) if c > 1]
            if bad:
                raise PictureError(f"{path}: depth-1 picture uses colour {row[bad[0]]} at "
                                   f"({bad[0]}, {y}); only 0 (background) and 1 (black) are allowed")
            bits = [1 if c == 0 else 0 for c in row]  # a set bit draws the background
            bits += [bits[-1]] * (-w % 8)
            for i in range(0, len(bits), 8):
                b = 0
                for bit in bits[i:i + 8]:
                    b = (b << 1) | bit
                out.append(b)
        else:
            values = []
            for x, c in enumerate(row):
                v = VALUE_OF_COLOUR[c]
                if v is None:
                    raise PictureError(f"{path}: colour {c} at ({x}, {y}) cannot be drawn with the "
                                       "default colour map (colours 10, 14 and 15 are not available)")
                values.append(v)
            if w % 2:
                values.append(values[-1])
            for i in range(0, len(values), 2):
                out.append((values[i] << 4) | values[i + 1])
    return bytes(out)


def unpack_pixels(entry, data):
    """Row bytes back to colour indices, as the firmware draws them."""
    rows = []
    b = row_bytes(entry.width, entry.depth)
    for y in range(entry.height):
        row = data[y * b:(y + 1) * b]
        if entry.depth == 1:
            px = [0 if (row[x // 8] >> (7 - x % 8)) & 1 else 1 for x in range(entry.width)]
        else:
            px = [DEFAULT_MAP[(row[x // 2] >> (4 if x % 2 == 0 else 0)) & 15] for x in range(entry.width)]
        rows.append(px)
    return rows


# --- run-length coding ----------------------------------------------------

class RunCoder:
    """Unit decomposition for one run mask: a run header counts n + 1 bytes
    with n any value whose bits lie outside the mask."""

    def __init__(self, mask):
        free = ~mask & 0xFF
        self.mask = mask
        self.lmax = free + 1
        counts = sorted({s + 1 for s in range(free + 1) if s & free == s})
        limit = 2 * self.lmax
        best = [0] + [limit + 1] * limit  # fewest units for each total below limit
        last = [0] * (limit + 1)
        for r in range(1, limit + 1):
            for c in counts:
                if c > r:
                    break
                if best[r - c] + 1 < best[r]:
                    best[r] = best[r - c] + 1
                    last[r] = c
        self.best = best
        self.last = last

    def units(self, length):
        """Number of run units that produce exactly length bytes."""
        if length < 2 * self.lmax:
            return self.best[length]
        q = length // self.lmax - 1
        return q + self.best[length - q * self.lmax]

    def unit_lengths(self, length):
        out = []
        if length >= 2 * self.lmax:
            q = length // self.lmax - 1
            out += [self.lmax] * q
            length -= q * self.lmax
        while length:
            out.append(self.last[length])
            length -= self.last[length]
        return out

    def safe_choice(self, length):
        """(cost, kind) for a run of a value that may stand as a literal."""
        q, r = divmod(length, self.lmax)
        return min((length, 0), (2 * self.units(length), 1), (2 * q + r, 2))


_CODERS = {}


def coder(mask):
    if mask not in _CODERS:
        _CODERS[mask] = RunCoder(mask)
    return _CODERS[mask]


def runs_of(data):
    runs = []
    i = 0
    while i < len(data):
        j = i
        while j < len(data) and data[j] == data[i]:
            j += 1
        runs.append((data[i], j - i))
        i = j
    return runs


def best_run_bytes(data):
    """The run mask and marker that give the smallest stream (the first of
    equals in mask, marker order) and that stream's length."""
    pairs = {}
    for v, n in runs_of(data):
        pairs[(v, n)] = pairs.get((v, n), 0) + 1
    lengths = sorted({n for _, n in pairs})
    best = None
    for mask in range(256):
        rc = coder(mask)
        safe_cost = {n: rc.safe_choice(n)[0] for n in lengths}
        delta = {}  # extra cost when the values with this masked key are the marker
        total_safe = 0
        for (v, n), count in pairs.items():
            cs = safe_cost[n]
            total_safe += count * cs
            key = v & mask
            delta[key] = delta.get(key, 0) + count * (2 * rc.units(n) - cs)
        # Every subset of the mask is a marker; markers no value uses cost nothing extra.
        marker = 0
        while True:
            cost = total_safe + delta.get(marker, 0)
            if best is None or cost < best[0]:
                best = (cost, mask, marker)
            if marker == mask:
                break
            marker = (marker - mask) & mask  # next subset of the mask
    return best[1], best[2]


def encode(data, mask, marker):
    rc = coder(mask)
    out = bytearray()
    for v, n in runs_of(data):
        if (v & mask) == marker:
            kind = 1
        else:
            kind = rc.safe_choice(n)[1]
        if kind == 0:
            out += bytes([v]) * n
            continue
        if kind == 2:
            q, r = divmod(n, rc.lmax)
            counts, literals = [rc.lmax] * q, r
        else:
            counts, literals = rc.unit_lengths(n), 0
        for c in counts:
            out += bytes([marker | (c - 1), v])
        out += bytes([v]) * literals
    return bytes(out)


def decode(stream, mask, marker, total):
    """Unpacks total row bytes exactly as the firmware does."""
    out = bytearray()
    pos = 0
    counter = 0
    while len(out) < total:
        if counter:
            out.append(stream[pos])
            counter -= 1
            if counter == 0:
                pos += 1
            continue
        b = stream[pos]
        pos += 1
        if (b & mask) != marker:
            out.append(b)
            continue
        n = b & ~mask & 0xFF
        out.append(stream[pos])
        if n == 0:
            pos += 1
        else:
            counter = n
    return bytes(out), pos


# --- output ---------------------------------------------------------------

def fnv1a64(rows):
    h = 0xCBF29CE484222325
    for row in rows:
        for c in row:
            h = ((h ^ c) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def pack_entry(folder, entry):
    path = os.path.join(folder, entry.file)
    width, height, pixels = read_png(path)
    if (width, height) != (entry.width, entry.height):
        raise PictureError(f"{path}: {width} x {height} pixels, the picture table says "
                           f"{entry.width} x {entry.height}")
    data = pack_rows(path, entry, pixels)
    mask, marker = entry.run if entry.run else best_run_bytes(data)
    stream = encode(data, mask, marker)
    back, used = decode(stream, mask, marker, len(data))
    if back != data or used != len(stream) or unpack_pixels(entry, back) != pixels:
        raise PictureError(f"{path}: internal error: the packed picture does not unpack to its source")
    header = bytes([width & 255, width >> 8, height & 255, height >> 8, entry.depth, 0, mask, marker])
    return header + stream, fnv1a64(pixels)


def c_bytes(data):
    lines = []
    for i in range(0, len(data), 20):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 20]) + ",")
    return "\n".join(lines)


def symbol(entry):
    stem = entry.file[:-4]
    return "PIC_" + "".join(ch if ch.isalnum() else "_" for ch in stem)


def write_atomic(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def generate(table_path, out_cpp, out_check):
    folder = os.path.dirname(os.path.abspath(table_path))
    entries = read_table(table_path)
    for name in ("splash", "banner"):
        if not any(e.key == name for e in entries):
            raise PictureError(f"{table_path}: the boot picture '{name}' is missing")
    packed = {}  # file -> (bytes, hash)
    for e in entries:
        if e.file not in packed:
            packed[e.file] = pack_entry(folder, e)

    cpp = ["// Generated by tools/gen_pictures.py from data/pictures: do not edit.",
           '#include "display/picture.h"', "", "namespace vx {", "namespace {", ""]
    done = set()
    for e in entries:
        if e.file in done:
            continue
        done.add(e.file)
        data = packed[e.file][0]
        cpp.append(f"// {e.file}: {e.width} x {e.height}, depth {e.depth}, "
                   f"run mask 0x{data[6]:02X} marker 0x{data[7]:02X}, {len(data)} bytes")
        cpp.append(f"alignas(2) const uint8_t {symbol(e)}[{len(data)}] = {{")
        cpp.append(c_bytes(data))
        cpp.append("};")
        cpp.append("")
    cpp.append("}  // namespace")
    cpp.append("")
    cpp.append("const PictureRecord PICTURE_TABLE[] = {")
    for e in entries:
        if isinstance(e.key, int):
            cpp.append(f"    {{{e.key}u, {symbol(e)}, sizeof {symbol(e)}}},")
    cpp.append("    {0u, nullptr, 0},")
    cpp.append("};")
    cpp.append("")
    for name in ("splash", "banner"):
        e = next(x for x in entries if x.key == name)
        cpp.append(f"const PictureRecord {name.upper()}_PICTURE = {{0u, {symbol(e)}, sizeof {symbol(e)}}};")
    cpp += ["", "}  // namespace vx", ""]

    check = ["// Generated by tools/gen_pictures.py: the source pixels of every picture,",
             "// as a 64-bit FNV-1a hash of its colour indices row by row. For tests.",
             "#pragma once", "#include <cstdint>", "", "namespace vx::picture_sources {", "",
             "struct Source {", "    uint32_t id;       // 0 for a boot picture",
             "    const char* name;  // picture id or boot picture name",
             "    int width, height, depth;", "    uint64_t pixel_hash;", "};", "",
             "inline constexpr Source SOURCES[] = {"]
    for e in entries:
        h = packed[e.file][1]
        ident = e.key if isinstance(e.key, int) else 0
        check.append(f'    {{{ident}u, "{e.key}", {e.width}, {e.height}, {e.depth}, 0x{h:016X}ull}},')
    check += ["};", "", "}  // namespace vx::picture_sources", ""]

    write_atomic(out_cpp, "\n".join(cpp))
    write_atomic(out_check, "\n".join(check))


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    try:
        generate(argv[1], argv[2], argv[3])
    except PictureError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
