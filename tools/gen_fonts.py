#!/usr/bin/env python3
"""Turns the BDF fonts of data/fonts into the font tables of the firmware.

    gen_fonts.py DATA_DIR OUTPUT.cpp

DATA_DIR holds metrics.txt (height and advance of every code, the reference
the fonts are checked against) and, for n = 0..3, fontN.bdf (the base set,
codes 0..255) and fontN-cyrillic.bdf (codes 192..255 of code page 1251).
Any glyph that is missing, has another advance than metrics.txt, or has ink
outside its advance or the font's rows fails the build. Standard library only.
"""
import os
import sys

FONT_COUNT = 4
SETS = (("base", range(256), "font{n}.bdf"), ("cyrillic", range(192, 256), "font{n}-cyrillic.bdf"))


class FontError(Exception):
    pass


def read_metrics(path):
    """metrics.txt -> [{'height': h, 'base': {code: w}, 'cyrillic': {code: w}}]."""
    fonts = {}
    cur = None
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            where = f"{path}:{lineno}"
            try:
                if words[0] == "font" and len(words) == 4 and words[2] == "height":
                    cur = fonts.setdefault(int(words[1]), {"height": int(words[3]), "base": {}, "cyrillic": {}})
                elif words[0] in ("base", "cyrillic") and cur is not None:
                    first = int(words[1])
                    for i, w in enumerate(words[2:]):
                        cur[words[0]][first + i] = int(w)
                else:
                    raise FontError(f"{where}: cannot read '{line.strip()}'")
            except ValueError:
                raise FontError(f"{where}: not a number in '{line.strip()}'")
    out = []
    for n in range(FONT_COUNT):
        if n not in fonts:
            raise FontError(f"{path}: no metrics for font {n}")
        for which, codes, _ in SETS:
            missing = [c for c in codes if c not in fonts[n][which]]
            if missing:
                raise FontError(f"{path}: font {n} {which}: no width for code {missing[0]}")
            bad = [c for c in codes if not 1 <= fonts[n][which][c] <= 16]
            if bad:
                raise FontError(f"{path}: font {n} {which}: width of code {bad[0]} is not 1..16")
        out.append(fonts[n])
    return out


def read_bdf(path):
    """Reads a BDF font. Answers {'ascent', 'descent', 'glyphs': {encoding: glyph}}
    where a glyph holds 'dwidth', 'bbx' (w, h, xoff, yoff), 'rows' (lists of 0/1,
    top row first) and 'line' (where it starts in the file)."""
    font = {"ascent": None, "descent": None, "glyphs": {}, "path": path}
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    i = 0
    glyph = None
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if not words:
            continue
        key = words[0]
        where = f"{path}:{i}"
        try:
            if key == "FONT_ASCENT":
                font["ascent"] = int(words[1])
            elif key == "FONT_DESCENT":
                font["descent"] = int(words[1])
            elif key == "STARTCHAR":
                glyph = {"name": " ".join(words[1:]), "line": i, "encoding": None, "dwidth": None, "bbx": None}
            elif glyph is not None and key == "ENCODING":
                glyph["encoding"] = int(words[-1])
            elif glyph is not None and key == "DWIDTH":
                glyph["dwidth"] = int(words[1])
            elif glyph is not None and key == "BBX":
                glyph["bbx"] = tuple(int(v) for v in words[1:5])
            elif glyph is not None and key == "BITMAP":
                if glyph["bbx"] is None or glyph["dwidth"] is None:
                    raise FontError(f"{where}: glyph '{glyph['name']}' has no BBX or DWIDTH before BITMAP")
                w, h = glyph["bbx"][0], glyph["bbx"][1]
                rows = []
                for _ in range(h):
                    text = lines[i].strip()
                    i += 1
                    if text == "ENDCHAR":
                        raise FontError(f"{path}:{i}: glyph '{glyph['name']}' has fewer than {h} bitmap rows")
                    bits = int(text, 16)
                    nbits = len(text) * 4
                    if nbits < w:
                        raise FontError(f"{path}:{i}: glyph '{glyph['name']}': row '{text}' is shorter than {w} bits")
                    rows.append([(bits >> (nbits - 1 - x)) & 1 for x in range(w)])
                glyph["rows"] = rows
                if glyph["encoding"] is not None and glyph["encoding"] >= 0:
                    if glyph["encoding"] in font["glyphs"]:
                        raise FontError(f"{where}: encoding {glyph['encoding']} appears twice")
                    font["glyphs"][glyph["encoding"]] = glyph
                glyph = None
        except ValueError:
            raise FontError(f"{where}: cannot read '{lines[i - 1].strip()}'")
    if font["ascent"] is None or font["descent"] is None:
        raise FontError(f"{path}: FONT_ASCENT or FONT_DESCENT missing")
    return font


def glyph_cell(font, glyph, describe):
    """The glyph as rows of 0/1 over its advance and the font's height; ink
    outside that cell is an error."""
    asc, height = font["ascent"], font["ascent"] + font["descent"]
    adv = glyph["dwidth"]
    w, h, xo, yo = glyph["bbx"]
    top = asc - (yo + h)
    cell = [[0] * adv for _ in range(height)]
    for by, row in enumerate(glyph["rows"]):
        for bx, v in enumerate(row):
            if not v:
                continue
            x, y = xo + bx, top + by
            if x < 0 or x >= adv:
                raise FontError(f"{describe}: ink in column {x}: the glyph is wider than its advance {adv}")
            if y < 0 or y >= height:
                raise FontError(f"{describe}: ink in row {y}: outside the font's {height} rows")
            cell[y][x] = 1
    return cell


def load_fonts(data_dir):
    """All four fonts checked against metrics.txt:
    [{'height': h, 'base': {code: (width, rows)}, 'cyrillic': {...}}]."""
    metrics = read_metrics(os.path.join(data_dir, "metrics.txt"))
    fonts = []
    for n in range(FONT_COUNT):
        m = metrics[n]
        out = {"height": m["height"]}
        for which, codes, pattern in SETS:
            path = os.path.join(data_dir, pattern.format(n=n))
            bdf = read_bdf(path)
            height = bdf["ascent"] + bdf["descent"]
            if height != m["height"]:
                raise FontError(f"{path}: FONT_ASCENT + FONT_DESCENT is {height}, font {n} has {m['height']} rows")
            extra = sorted(set(bdf["glyphs"]) - set(codes))
            if extra:
                raise FontError(f"{path}: encoding {extra[0]} is outside codes {codes.start}..{codes.stop - 1}")
            glyphs = {}
            for code in codes:
                g = bdf["glyphs"].get(code)
                if g is None:
                    raise FontError(f"{path}: no glyph for code {code}")
                describe = f"{path}:{g['line']}: code {code} ('{g['name']}')"
                if g["dwidth"] != m[which][code]:
                    raise FontError(f"{describe}: advance {g['dwidth']}, font {n} expects {m[which][code]}")
                glyphs[code] = (g["dwidth"], glyph_cell(bdf, g, describe))
            out[which] = glyphs
        fonts.append(out)
    return fonts


def row_word(row):
    """A glyph row as the firmware stores it: bit 15 is the leftmost pixel."""
    v = 0
    for x, bit in enumerate(row):
        if bit:
            v |= 0x8000 >> x
    return v


def emit_cpp(fonts):
    out = ["// Generated by tools/gen_fonts.py from data/fonts: do not edit.",
           '#include "display/font_table.h"', "", "namespace vx {", "", "namespace {", ""]
    for n, font in enumerate(fonts):
        h = font["height"]
        for which, codes, _ in SETS:
            tag = f"F{n}_{'BASE' if which == 'base' else 'CYR'}"
            out.append(f"const uint16_t {tag}[{len(codes)} * {h}] = {{")
            for code in codes:
                words = ", ".join(f"0x{row_word(r):04X}" for r in font[which][code][1])
                out.append(f"    {words},  // {code}")
            out.append("};")
            widths = [font[which][c][0] for c in codes]
            out.append(f"const uint8_t {tag}_W[{len(codes)}] = {{")
            for i in range(0, len(widths), 32):
                out.append("    " + ", ".join(str(w) for w in widths[i:i + 32]) + ",")
            out.append("};")
            out.append("")
    out += ["}  // namespace", "", "const FontRecord FONT_TABLE[FONT_COUNT] = {"]
    for n, font in enumerate(fonts):
        h = font["height"]
        upper, upper_w = f"F{n}_BASE + 192 * {h}", f"F{n}_BASE_W + 192"
        out.append(f"    {{{{F{n}_BASE, F{n}_CYR, {upper}, {upper}, {upper}}},")
        out.append(f"     {{F{n}_BASE_W, F{n}_CYR_W, {upper_w}, {upper_w}, {upper_w}}},")
        out.append(f"     {h}}},")
    out += ["};", "", "}  // namespace vx", ""]
    return "\n".join(out)


def write_bdf(path, name, number, which, height, ascent, widths, glyphs):
    """Writes one set as BDF; glyphs maps code -> rows over the whole cell."""
    descent = height - ascent
    codes = sorted(glyphs)
    cyr = which == "cyrillic"
    lines = ["STARTFONT 2.1",
             f"COMMENT vornax font {number}, {'Cyrillic set (code page 1251)' if cyr else 'base set'}",
             f"FONT -vornax-{name}-medium-r-normal--{height}-{height * 10}-75-75-p-60-"
             f"{'microsoft-cp1251' if cyr else 'vornax-base'}",
             f"SIZE {height} 75 75",
             f"FONTBOUNDINGBOX {max(widths[c] for c in codes)} {height} 0 {-descent}",
             "STARTPROPERTIES 6",
             f"FONT_ASCENT {ascent}",
             f"FONT_DESCENT {descent}",
             f'CHARSET_REGISTRY "{"MICROSOFT" if cyr else "VORNAX"}"',
             f'CHARSET_ENCODING "{"CP1251" if cyr else "BASE"}"',
             f"DEFAULT_CHAR {codes[0]}",
             'COPYRIGHT "Letter shapes derived from the public-domain misc-fixed fonts."',
             "ENDPROPERTIES",
             f"CHARS {len(codes)}"]
    for code in codes:
        w = widths[code]
        nbytes = (w + 7) // 8
        lines += [f"STARTCHAR {glyph_name(code, cyr)}", f"ENCODING {code}",
                  f"SWIDTH {w * 1000 // height} 0", f"DWIDTH {w} 0", f"BBX {w} {height} 0 {-descent}", "BITMAP"]
        for row in glyphs[code]:
            v = 0
            for x in range(w):
                if x < len(row) and row[x]:
                    v |= 1 << (nbytes * 8 - 1 - x)
            lines.append(f"{v:0{nbytes * 2}X}")
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


SYMBOL_NAMES = {
    11: "checkmark", 12: "tickedbox", 14: "star", 16: "triangleright", 17: "triangleleft", 18: "smallcircle",
    19: "shortbar", 20: "dash", 21: "smallplus", 22: "teeleft", 23: "teeright", 24: "arrowup",
    25: "arrowdown", 26: "arrowright", 27: "arrowleft", 28: "guillemotright", 29: "guillemotleft",
    30: "circle", 31: "filledcircle", 128: "micro", 129: "delta", 130: "Omega", 131: "Delta", 132: "phi",
    133: "approxequal", 134: "degree", 135: "smallsquare", 136: "slash.long", 137: "longdash",
    138: "backslash.long", 139: "bar", 140: "doublebar", 141: "lineh", 142: "cornertopleft",
    143: "cornertopright", 144: "cornerbottomleft", 145: "cornerbottomright",
}


def glyph_name(code, cyr):
    if cyr:
        return f"uni{0x410 + code - 192:04X}"
    if 1 <= code <= 8:
        return f"blank{code}"
    if code in SYMBOL_NAMES:
        return SYMBOL_NAMES[code]
    if 32 <= code <= 126 or code >= 192:
        return f"uni{code:04X}"
    return f"block{code:03d}"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: gen_fonts.py DATA_DIR OUTPUT.cpp\n")
        return 2
    try:
        fonts = load_fonts(argv[1])
    except (FontError, OSError) as e:
        sys.stderr.write(f"gen_fonts: error: {e}\n")
        return 1
    text = emit_cpp(fonts)
    tmp = argv[2] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
