"""Indexed PNG files in the instrument palette: reading, writing and the
picture table file. Python 3 standard library only."""

import os
import struct
import zlib

# The 16 colours of the display, in colour-index order.
PALETTE = [
    (255, 255, 179), (0, 0, 0), (255, 0, 0), (0, 128, 0),
    (1, 66, 186), (1, 30, 82), (255, 255, 0), (90, 148, 254),
    (255, 255, 255), (146, 64, 39), (222, 165, 118), (192, 192, 192),
    (128, 128, 128), (0, 128, 0), (0, 0, 0), (0, 0, 0),
]

_SIGNATURE = b"\x89PNG\r\n\x1a\n"
_CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
# Adam7 passes: x start, y start, x step, y step.
_ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
          (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


class PictureError(Exception):
    """A source file that cannot become a picture; the message names the file."""


def colour_of_rgb(rgb):
    """The first colour index with this RGB value, or None."""
    try:
        return PALETTE.index(tuple(rgb))
    except ValueError:
        return None


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(data, pos, rows, stride, bpp, path):
    """Undoes the row filters of one image (or interlace pass); answers the
    raw rows and the position after them."""
    out = []
    prev = bytearray(stride)
    for _ in range(rows):
        if pos + 1 + stride > len(data):
            raise PictureError(f"{path}: image data ends early")
        ftype = data[pos]
        row = bytearray(data[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if ftype == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif ftype == 2:
            for i in range(stride):
                row[i] = (row[i] + prev[i]) & 0xFF
        elif ftype == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif ftype == 4:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                upleft = prev[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + _paeth(left, prev[i], upleft)) & 0xFF
        elif ftype != 0:
            raise PictureError(f"{path}: bad row filter {ftype}")
        out.append(row)
        prev = row
    return out, pos


def _samples(row, count, bit_depth, channels):
    """The first count pixels of a raw row, each a tuple of channel samples."""
    if bit_depth == 8:
        return [tuple(row[i * channels:(i + 1) * channels]) for i in range(count)]
    if bit_depth == 16:
        return [tuple(row[2 * (i * channels + c)] for c in range(channels)) for i in range(count)]
    per_byte = 8 // bit_depth
    mask = (1 << bit_depth) - 1
    px = []
    for i in range(count):
        b = row[i // per_byte]
        shift = 8 - bit_depth * (i % per_byte + 1)
        px.append(((b >> shift) & mask,))
    return px


def read_png(path):
    """Reads a PNG file; answers (width, height, rows) with rows a list of
    lists of colour indices of the instrument palette. A palette entry maps to
    its own index when it holds that index's colour, else to the first index
    with its colour; truecolour pixels map by colour. Raises PictureError."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise PictureError(f"{path}: cannot read: {e.strerror}") from None
    if not data.startswith(_SIGNATURE):
        raise PictureError(f"{path}: not a PNG file")
    pos = len(_SIGNATURE)
    header = None
    plte = None
    idat = []
    while True:
        if pos + 8 > len(data):
            raise PictureError(f"{path}: file ends before its IEND chunk")
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise PictureError(f"{path}: truncated {ctype.decode('latin-1')} chunk")
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(ctype + body) != crc:
            raise PictureError(f"{path}: damaged {ctype.decode('latin-1')} chunk (CRC)")
        pos += 12 + length
        if ctype == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif ctype == b"PLTE":
            plte = [tuple(body[i:i + 3]) for i in range(0, len(body) - 2, 3)]
        elif ctype == b"IDAT":
            idat.append(body)
        elif ctype == b"IEND":
            break
    if header is None:
        raise PictureError(f"{path}: no IHDR chunk")
    width, height, bit_depth, ctype, _, _, interlace = header
    if ctype not in (2, 3, 6):
        raise PictureError(f"{path}: colour type {ctype}; save it as an indexed (palette) PNG")
    if ctype == 3 and bit_depth not in (1, 2, 4, 8) or ctype != 3 and bit_depth not in (8, 16):
        raise PictureError(f"{path}: unsupported bit depth {bit_depth}")
    if ctype == 3 and not plte:
        raise PictureError(f"{path}: indexed PNG without a palette")
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        raise PictureError(f"{path}: damaged image data: {e}") from None

    channels = _CHANNELS[ctype]
    bits = bit_depth * channels
    bpp = max(1, bits // 8)
    pixels = [[None] * width for _ in range(height)]
    passes = _ADAM7 if interlace else [(0, 0, 1, 1)]
    pos = 0
    for x0, y0, dx, dy in passes:
        pw = (width - x0 + dx - 1) // dx if width > x0 else 0
        ph = (height - y0 + dy - 1) // dy if height > y0 else 0
        if pw == 0 or ph == 0:
            continue
        rows, pos = _unfilter(raw, pos, ph, (pw * bits + 7) // 8, bpp, path)
        for r, row in enumerate(rows):
            y = y0 + r * dy
            for i, s in enumerate(_samples(row, pw, bit_depth, channels)):
                pixels[y][x0 + i * dx] = s

    if ctype == 3:
        lut = []
        for i, rgb in enumerate(plte):
            lut.append(i if i < 16 and PALETTE[i] == rgb else colour_of_rgb(rgb))
    out = []
    for y, row in enumerate(pixels):
        line = []
        for x, s in enumerate(row):
            if ctype == 3:
                c = lut[s[0]] if s[0] < len(lut) else None
                rgb = plte[s[0]] if s[0] < len(plte) else None
            else:
                rgb = s[:3]
                c = colour_of_rgb(rgb)
            if c is None:
                what = "an index past its palette" if rgb is None else "RGB %d,%d,%d" % rgb
                raise PictureError(f"{path}: pixel ({x}, {y}) has {what}, "
                                   "not a colour of the instrument palette")
            line.append(c)
        out.append(line)
    return width, height, out


def _chunk(ctype, body):
    return struct.pack(">I", len(body)) + ctype + body + struct.pack(">I", zlib.crc32(ctype + body))


def encode_png(rows):
    """An indexed PNG, 4 bits per pixel, with the instrument palette."""
    height = len(rows)
    width = len(rows[0]) if height else 0
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for i in range(0, width, 2):
            hi = row[i]
            lo = row[i + 1] if i + 1 < width else 0
            raw.append((hi << 4) | lo)
    ihdr = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    return (_SIGNATURE + _chunk(b"IHDR", ihdr) + _chunk(b"PLTE", plte)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def write_png(path, rows):
    """Writes rows of colour indices as an indexed PNG (via a temporary file)."""
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(encode_png(rows))
    os.replace(tmp, path)


class Entry:
    """One line of the picture table file."""

    def __init__(self, key, file, width, height, depth, run=None, line=0):
        self.key = key          # picture id (int) or a boot picture name
        self.file = file
        self.width = width
        self.height = height
        self.depth = depth
        self.run = run          # (mask, marker) fixed, or None: chosen by the packer
        self.line = line


def read_table(path):
    """Reads the picture table file: one picture per line,
    KEY FILE WIDTH HEIGHT DEPTH [MASK MARKER]; '#' starts a comment."""
    entries = []
    seen = set()
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise PictureError(f"{path}: cannot read: {e.strerror}") from None
    for n, text in enumerate(lines, 1):
        fields = text.split("#", 1)[0].split()
        if not fields:
            continue
        where = f"{path}:{n}"
        if len(fields) not in (5, 7):
            raise PictureError(f"{where}: expected KEY FILE WIDTH HEIGHT DEPTH [MASK MARKER]")
        key, file = fields[0], fields[1]
        try:
            width, height, depth = (int(v, 0) for v in fields[2:5])
            run = tuple(int(v, 0) for v in fields[5:7]) or None
        except ValueError:
            raise PictureError(f"{where}: numbers expected") from None
        if key.isdigit():
            key = int(key)
            if not 0 < key <= 0xFFFFFFFF:
                raise PictureError(f"{where}: picture id out of range")
        elif key not in ("splash", "banner"):
            raise PictureError(f"{where}: key must be a picture id, 'splash' or 'banner'")
        if key in seen:
            raise PictureError(f"{where}: {key} listed twice")
        seen.add(key)
        if "/" in file or "\\" in file or not file.endswith(".png") or file.startswith("."):
            raise PictureError(f"{where}: file must be a .png name in the same folder")
        if not (0 < width <= 0xFFFF and 0 < height <= 0xFFFF):
            raise PictureError(f"{where}: size out of range")
        if depth not in (1, 4):
            raise PictureError(f"{where}: depth must be 1 or 4")
        if run and not all(0 <= v <= 255 for v in run):
            raise PictureError(f"{where}: run mask and marker are bytes")
        entries.append(Entry(key, file, width, height, depth, run, n))
    by_file = {}
    for e in entries:
        other = by_file.setdefault(e.file, e)
        if (other.width, other.height, other.depth, other.run) != (e.width, e.height, e.depth, e.run):
            raise PictureError(f"{path}:{e.line}: {e.file} is shared with line {other.line} "
                               "but its size, depth or run bytes differ")
    return entries
