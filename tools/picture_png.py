"""Indexed PNG files in the instrument palette: reading, writing and the
picture table file. PNG coding is Pillow's (Debian's python3-pil)."""

import io
import os

try:
    from PIL import Image
except ImportError:  # pragma: no cover - a message instead of a traceback
    raise SystemExit("picture tools need Pillow: install Debian's python3-pil") from None

# The 16 colours of the display, in colour-index order.
PALETTE = [
    (255, 255, 179), (0, 0, 0), (255, 0, 0), (0, 128, 0),
    (1, 66, 186), (1, 30, 82), (255, 255, 0), (90, 148, 254),
    (255, 255, 255), (146, 64, 39), (222, 165, 118), (192, 192, 192),
    (128, 128, 128), (0, 128, 0), (0, 0, 0), (0, 0, 0),
]

class PictureError(Exception):
    """A source file that cannot become a picture; the message names the file."""


def colour_of_rgb(rgb):
    """The first colour index with this RGB value, or None."""
    try:
        return PALETTE.index(tuple(rgb))
    except ValueError:
        return None


def read_png(path):
    """Reads a PNG file; answers (width, height, rows) with rows a list of
    lists of colour indices of the instrument palette. A palette entry maps to
    its own index when it holds that index's colour, else to the first index
    with its colour; truecolour pixels map by colour. Raises PictureError."""
    try:
        with Image.open(path) as im:
            if im.format != "PNG":
                raise PictureError(f"{path}: not a PNG file")
            im.load()
            image = im.copy()
    except FileNotFoundError as e:
        raise PictureError(f"{path}: cannot read: {e.strerror}") from None
    except (OSError, SyntaxError, ValueError) as e:
        raise PictureError(f"{path}: not a readable PNG file: {e}") from None
    width, height = image.size
    if image.mode in ("P", "L", "1") and image.mode != "P":
        raise PictureError(f"{path}: colour mode {image.mode}; save it as an indexed (palette) PNG")
    if image.mode == "P":
        raw = image.getpalette() or []
        plte = [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]
        lut = [i if i < 16 and PALETTE[i] == rgb else colour_of_rgb(rgb) for i, rgb in enumerate(plte)]
        data = image.getdata()
    elif image.mode in ("RGB", "RGBA"):
        rgb_data = image.convert("RGB").getdata()
    else:
        raise PictureError(f"{path}: colour mode {image.mode}; save it as an indexed (palette) PNG")
    out = []
    for y in range(height):
        line = []
        for x in range(width):
            if image.mode == "P":
                s = data[y * width + x]
                c = lut[s] if s < len(lut) else None
                rgb = plte[s] if s < len(plte) else None
            else:
                rgb = rgb_data[y * width + x]
                c = colour_of_rgb(rgb)
            if c is None:
                what = "an index past its palette" if rgb is None else "RGB %d,%d,%d" % rgb
                raise PictureError(f"{path}: pixel ({x}, {y}) has {what}, "
                                   "not a colour of the instrument palette")
            line.append(c)
        out.append(line)
    return width, height, out


def _image(rows):
    height = len(rows)
    width = len(rows[0]) if height else 0
    image = Image.new("P", (width, height))
    image.putpalette([v for c in PALETTE for v in c])
    image.putdata([c for row in rows for c in row])
    return image


def encode_png(rows):
    """An indexed PNG, 4 bits per pixel, with the instrument palette."""
    buf = io.BytesIO()
    _image(rows).save(buf, format="PNG", bits=4, optimize=False, compress_level=9)
    return buf.getvalue()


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
