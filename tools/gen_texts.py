#!/usr/bin/env python3
"""Turns the text catalogue (data/texts/bank*.txt) and its translations
(data/texts/{ru,de,it}.po) into C++ tables.

Writes into OUT_DIR:
  text_ids.h       constexpr TextId NAME = id; for every named text
  texts_data.cpp   the byte store and the five banks of text records

Every error names the text it concerns; the run then fails with exit code 1.
Warnings (unknown or stale PO entries) do not stop the build.
"""

import argparse
import os
import re
import sys
import unicodedata

# (first id, last id, file) of the five banks.
BANKS = [
    (0, 811, "bank0.txt"),
    (3000, 3542, "bank3000.txt"),
    (6000, 6983, "bank6000.txt"),
    (9000, 9144, "bank9000.txt"),
    (12000, 12048, "bank12000.txt"),
]
NAMELESS_FIRST, NAMELESS_LAST = 12000, 12048  # the long help pages have no name

# Language slots 1..3 and their PO files; slot 0 is the English catalogue.
LANGUAGES = [("en", None), ("ru", "ru.po"), ("de", "de.po"), ("it", "it.po")]
LANGUAGE_NAMES = {"en": "English", "ru": "Russian", "de": "German", "it": "Italian"}

# Texts drawn directly go through a 128-byte buffer: at most 126 bytes.
DIRECT_LIMIT = 126
HELP_SUFFIXES = ("HLP", "HLP2", "HELP", "_PIC")

# Further texts that only the help-markup renderer draws, so they may be long:
# menu decorations, the texts of information and yes/no pages, step
# instructions and help pages whose names do not end in a help suffix.
MARKUP_TEXTS = {
    # menu decorations
    "MAINMENUTEXV", "HELPMENUTEXV", "USBMENUTXT", "MASTERMODEMENU2TXT", "AUTOSINGLEENDMENU2TXT",
    "AUTOBRIDGEMENTXT", "DMMMENTXT", "ADSLMENU2TXT", "SHDSLSYSTEMS2TXT", "ISDNSYSTEMS2TXT",
    "MODPARMENU2TXT",
    # information and yes/no pages
    "PARARRAYOVERFLOWTXT", "PARMEMOVERFLOWTXT", "PARMEMDELWARNINGTXT", "PARMEMCLRWARNINGTXT",
    "SETUPEXISTSTXT", "RESDELWARNINGTXT", "RESCLRWARNINGTXT", "SAVEQUESTIONTXT",
    "NOTYETIMPLEMENTEDTXT", "BROKENMEAS2TXT", "BADSETUPTXT", "ERRORSLAVENONETXT",
    "RESMEMFULLHELP1", "RESMEMFULLHELP2",
    # calibration step instructions
    "TXFREQCAL2TXT", "RXFREQCAL2TXT", "IMPCAL2TXT", "IMPCAL3TXT",
    # help pages
    "RESDIRHELP1", "PARDIRHELP1", "BATMANHLP1", "BATTMANHELP128", "ATOTDISTHLP1", "AEVENTHLP1",
    "SPGHLPTXT", "ISOHELPTXT", "SINGLEENDHELPTXT", "ENDTOENDHELPTXT", "DMMHELPTXT", "TDRHELPTXT",
    "BRIDGEHELPTXT", "MASTERSLAVEHELPTXT",
}

# Characters with a glyph of their own in the fonts (screen codes 128..134).
SYMBOLS = {"\u00b5": 0x80, "\u03b4": 0x81, "\u03a9": 0x82, "\u0394": 0x83, "\u03c6": 0x84,
           "\u2248": 0x85, "\u00b0": 0x86}
SYMBOL_CHARS = {v: k for k, v in SYMBOLS.items()}

# A byte given by an escape (\xHH, octal) is kept as a code point of this
# private range, so it is never mistaken for a character to encode.
RAW_BASE = 0xF700

NAMED_ESCAPES = {"n": 10, "t": 9, "v": 11, "f": 12, "r": 13, "b": 8, "\\": 92}
PO_ESCAPES = dict(NAMED_ESCAPES, a=7, **{'"': 34, "'": 39, "?": 63})
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class Report:
    def __init__(self):
        self.errors = []
        self.warnings = []

    def error(self, msg):
        self.errors.append(msg)

    def warn(self, msg):
        self.warnings.append(msg)


class TextError(Exception):
    pass


# ---------------------------------------------------------------- escapes

def unescape(s, escapes, allow_octal):
    """Resolves backslash escapes. Control escapes give control characters,
    \\xHH (one or two hex digits) and octal give raw bytes (RAW_BASE + byte)."""
    if "\\" not in s:
        return s
    out = []
    i = 0
    while i < len(s):
        c = s[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        if i + 1 >= len(s):
            raise TextError("a backslash ends the text (write \\\\ for a backslash)")
        e = s[i + 1]
        if e in escapes:
            out.append(chr(escapes[e]))
            i += 2
        elif e == "x":
            m = re.match(r"[0-9A-Fa-f]{1,2}", s[i + 2:])
            if not m:
                raise TextError("\\x needs one or two hex digits")
            out.append(chr(RAW_BASE + int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        elif allow_octal and e in "01234567":
            m = re.match(r"[0-7]{1,3}", s[i + 1:])
            v = int(m.group(0), 8)
            if v > 255:
                raise TextError("octal escape \\%s is above 255" % m.group(0))
            out.append(chr(RAW_BASE + v))
            i += 1 + len(m.group(0))
        else:
            raise TextError("unknown escape \\%s" % e)
    return "".join(out)


def fold_latin(c):
    """A Latin-1 letter as plain ASCII, for texts shown with the Cyrillic set."""
    special = {"\u00df": "ss", "\u00c6": "AE", "\u00e6": "ae", "\u00d8": "O", "\u00f8": "o",
               "\u00d0": "D", "\u00f0": "d", "\u00de": "TH", "\u00fe": "th", "\u00d7": "x", "\u00f7": "/"}
    if c in special:
        return special[c]
    base = "".join(ch for ch in unicodedata.normalize("NFD", c) if not unicodedata.combining(ch))
    return base if base.isascii() and base else "?"


def encode(text, lang):
    """Screen bytes of an unescaped text: Latin-1 for en/de/it, code page 1251
    for ru. Raises TextError for a character the fonts cannot show."""
    if text.isascii():
        return text.encode("ascii")
    out = bytearray()
    for c in text:
        cp = ord(c)
        if RAW_BASE <= cp < RAW_BASE + 256:
            out.append(cp - RAW_BASE)
        elif cp < 32 or cp == 127:
            out.append(cp)
        elif cp < 127:
            out.append(cp)
        elif c in SYMBOLS:
            out.append(SYMBOLS[c])
        elif lang == "ru":
            if c in "\u0451\u0401":  # the fonts have no yo: written as ye
                c = "\u0435" if c == "\u0451" else "\u0415"
            if "\u0410" <= c <= "\u044f":
                out.append(0xC0 + ord(c) - 0x410)
            else:
                raise TextError("character %r (U+%04X) has no glyph in the Cyrillic set" % (c, cp))
        elif 0xC0 <= cp <= 0xFF:
            out.append(cp)
        else:
            raise TextError("character %r (U+%04X) has no glyph in the Latin-1 set; "
                            "write a screen code as \\xHH" % (c, cp))
    return bytes(out)


def russian_fallback(english):
    """The English bytes as shown with the Cyrillic set: Latin-1 letters are
    folded to ASCII so that they do not turn into Cyrillic letters."""
    if all(b < 0xC0 for b in english):
        return english
    out = bytearray()
    for b in english:
        out += fold_latin(chr(b)).encode("ascii") if b >= 0xC0 else bytes([b])
    return bytes(out)


def bytes_to_po(data):
    """English screen bytes as the text of a PO string (without quotes)."""
    out = []
    rev = {v: k for k, v in NAMED_ESCAPES.items()}
    for b in data:
        if b == 34:
            out.append('\\"')
        elif b in rev:
            out.append("\\" + rev[b])
        elif 32 <= b < 127:
            out.append(chr(b))
        elif b >= 0xC0:
            out.append(chr(b))
        elif b in SYMBOL_CHARS:
            out.append(SYMBOL_CHARS[b])
        else:
            out.append("\\%03o" % b)
    return "".join(out)


def str_to_po(s):
    """An unescaped PO string value written back with escapes."""
    out = []
    rev = {v: k for k, v in NAMED_ESCAPES.items()}
    for c in s:
        cp = ord(c)
        if RAW_BASE <= cp < RAW_BASE + 256:
            out.append("\\%03o" % (cp - RAW_BASE))
        elif c == '"':
            out.append('\\"')
        elif cp in rev:
            out.append("\\" + rev[cp])
        elif cp < 32 or cp == 127:
            out.append("\\%03o" % cp)
        else:
            out.append(c)
    return "".join(out)


# ---------------------------------------------------------------- catalogue

class Text:
    def __init__(self, tid, name, raw, where):
        self.id = tid
        self.name = name          # "" for the nameless help pages
        self.raw = raw            # as written, escapes unresolved
        self.where = where        # "bank0.txt:12"
        self.english = b""

    @property
    def key(self):
        """The PO context of the text."""
        return self.name or str(self.id)

    @property
    def label(self):
        return self.name or "text %d" % self.id

    def direct(self):
        """Drawn directly through the 128-byte buffer (not a help page)."""
        if NAMELESS_FIRST <= self.id <= NAMELESS_LAST or not self.name:
            return False
        if self.name.endswith(HELP_SUFFIXES):
            return False
        return self.name not in MARKUP_TEXTS


ENTRY_RE = re.compile(r"^(\d+)\t([^\t]*)(?:\t(.*))?$")


def read_bank(path, first, last, report):
    texts = {}
    fname = os.path.basename(path)
    try:
        with open(path, encoding="utf-8-sig") as f:
            lines = f.read().split("\n")
    except (OSError, UnicodeDecodeError) as e:
        report.error("%s: cannot read: %s" % (fname, e))
        return texts
    current = None
    for n, line in enumerate(lines, 1):
        line = line.rstrip("\r").rstrip(" ")
        where = "%s:%d" % (fname, n)
        if not line or line.startswith("#"):
            continue
        if line.startswith("\t\t"):
            if current is None:
                report.error("%s: a continuation line before the first text" % where)
            elif "\t" in line[2:]:
                report.error("%s: %s: a raw tab in the text (write \\t)" % (where, current.label))
            else:
                current.raw += line[2:]
            continue
        m = ENTRY_RE.match(line)
        if not m:
            report.error("%s: not ID<TAB>NAME<TAB>TEXT: %r" % (where, line[:60]))
            current = None
            continue
        tid, name, raw = int(m.group(1)), m.group(2), m.group(3) or ""
        if "\t" in raw:
            report.error("%s: %s: a raw tab in the text (write \\t)" % (where, name or tid))
        if name == "-":
            name = ""
        current = Text(tid, name, raw, where)
        label = current.label
        if not first <= tid <= last:
            report.error("%s: %s: id %d is outside bank %d (%d..%d)" % (where, label, tid, first, first, last))
            continue
        if tid in texts:
            report.error("%s: %s: id %d is given twice (first at %s)" % (where, label, tid, texts[tid].where))
            continue
        texts[tid] = current
    missing = [i for i in range(first, last + 1) if i not in texts]
    if missing:
        shown = ", ".join(str(i) for i in missing[:10]) + (" ..." if len(missing) > 10 else "")
        report.error("%s: %d id(s) of bank %d missing: %s" % (fname, len(missing), first, shown))
    return texts


def read_catalogue(data_dir, report):
    """All texts by id, with names checked and the English text encoded."""
    texts = {}
    for first, last, fname in BANKS:
        texts.update(read_bank(os.path.join(data_dir, fname), first, last, report))
    names = {}
    for t in sorted(texts.values(), key=lambda t: t.id):
        if NAMELESS_FIRST <= t.id <= NAMELESS_LAST:
            if t.name:
                report.error("%s: text %d: the long help pages have no name (write -), not %s" % (t.where, t.id, t.name))
                t.name = ""
        elif not t.name:
            report.error("%s: text %d has no name" % (t.where, t.id))
        elif not NAME_RE.match(t.name):
            report.error("%s: %s: not a valid name" % (t.where, t.name))
        elif t.name in names:
            report.error("%s: %s: name duplicated (also id %d)" % (t.where, t.name, names[t.name].id))
        else:
            names[t.name] = t
        try:
            t.english = encode(unescape(t.raw, NAMED_ESCAPES, False), "en")
        except TextError as e:
            report.error("%s: %s (English): %s" % (t.where, t.label, e))
    for name in sorted(MARKUP_TEXTS):
        if name not in names:
            report.error("gen_texts.py: MARKUP_TEXTS names %s, which the catalogue does not have" % name)
    return texts, names


# ---------------------------------------------------------------- PO files

class PoEntry:
    def __init__(self):
        self.comments = []      # lines starting with "#" other than flags and previous msgid
        self.flags = []
        self.previous = None    # "#| msgid" value, unescaped
        self.msgctxt = None
        self.msgid = None
        self.msgstr = None
        self.obsolete = False
        self.line = 0

    @property
    def fuzzy(self):
        return "fuzzy" in self.flags


PO_STRING_RE = re.compile(r'^"(.*)"\s*$')


def po_charset(data):
    m = re.search(rb"charset=([A-Za-z0-9_.:-]+)", data[:4096])
    charset = m.group(1).decode("ascii") if m else "utf-8"
    return "utf-8-sig" if charset.lower() in ("utf-8", "utf8") else charset


def read_po(path, report):
    """Entries of a PO file, in order. Strings are unescaped."""
    fname = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode(po_charset(data))
    except (LookupError, UnicodeDecodeError) as e:
        report.error("%s: cannot decode: %s" % (fname, e))
        return []
    entries = []
    entry = PoEntry()
    field = None

    def finish():
        nonlocal entry, field
        if entry.msgid is not None or entry.msgctxt is not None:
            entries.append(entry)
        entry = PoEntry()
        field = None

    for n, line in enumerate(text.split("\n"), 1):
        line = line.rstrip("\r")
        stripped = line.strip()
        where = "%s:%d" % (fname, n)
        try:
            if not stripped:
                finish()
            elif stripped.startswith("#~"):
                entry.obsolete = True
            elif stripped.startswith("#,"):
                if entry.msgid is not None:
                    finish()
                entry.flags += [f.strip() for f in stripped[2:].split(",") if f.strip()]
            elif stripped.startswith("#|"):
                m = re.match(r'^#\|\s*msgid\s+"(.*)"\s*$', stripped)
                if m:
                    entry.previous = unescape(m.group(1), PO_ESCAPES, True)
                elif entry.previous is not None:
                    m = re.match(r'^#\|\s*"(.*)"\s*$', stripped)
                    if m:
                        entry.previous += unescape(m.group(1), PO_ESCAPES, True)
            elif stripped.startswith("#"):
                if entry.msgid is not None:
                    finish()
                entry.comments.append(line)
            else:
                m = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?)\s+"(.*)"\s*$', stripped)
                if m:
                    key, value = m.group(1), unescape(m.group(2), PO_ESCAPES, True)
                    if key == "msgctxt" and entry.msgid is not None:
                        finish()
                    if key in ("msgctxt", "msgid", "msgstr"):
                        if getattr(entry, key) is not None:
                            raise TextError("%s given twice in one entry" % key)
                        setattr(entry, key, value)
                        entry.line = entry.line or n
                        field = key
                    elif key == "msgstr[0]":
                        entry.msgstr = value
                        field = "msgstr"
                    else:
                        field = None  # plural forms are not used
                    continue
                m = PO_STRING_RE.match(stripped)
                if m and field:
                    setattr(entry, field, getattr(entry, field) + unescape(m.group(1), PO_ESCAPES, True))
                elif not m:
                    raise TextError("not PO syntax: %r" % stripped[:60])
        except TextError as e:
            report.error("%s: %s" % (where, e))
    finish()
    return [e for e in entries if not e.obsolete]


def translations(path, lang, texts, names, report):
    """{text id: bytes} of the usable translations of one PO file."""
    fname = os.path.basename(path)
    result = {}
    if not os.path.exists(path):
        report.warn("%s: missing; every %s text falls back to English" % (fname, LANGUAGE_NAMES[lang]))
        return result
    seen = {}
    for e in read_po(path, report):
        where = "%s:%d" % (fname, e.line)
        if e.msgctxt is None:
            if e.msgid == "":
                continue  # header
            report.warn("%s: entry without msgctxt ignored" % where)
            continue
        ctx = e.msgctxt
        if ctx in seen:
            report.error("%s: %s: entry duplicated (first at line %d)" % (where, ctx, seen[ctx]))
            continue
        seen[ctx] = e.line
        t = names.get(ctx)
        if t is None and ctx.isdigit() and NAMELESS_FIRST <= int(ctx) <= NAMELESS_LAST:
            t = texts.get(int(ctx))
        if t is None:
            report.warn("%s: %s: unknown name, entry ignored" % (where, ctx))
            continue
        if e.fuzzy or not e.msgstr:
            continue
        try:
            source = encode(e.msgid or "", "en")
        except TextError:
            source = None
        if source != t.english:
            report.warn("%s: %s: msgid differs from the English text (run tools/po_sync.py); "
                        "English is used" % (where, ctx))
            continue
        try:
            result[t.id] = encode(e.msgstr, lang)
        except TextError as err:
            report.error("%s: %s (%s): %s" % (where, t.label, LANGUAGE_NAMES[lang], err))
    return result


# ---------------------------------------------------------------- output

def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(content)
    os.replace(tmp, path)


def stored(data):
    """A text as stored: terminator, and a second zero when the length is even."""
    return data + (b"\0\0" if len(data) % 2 == 0 else b"\0")


def build(texts, slots):
    """The byte store and, per text id, four (offset, length) pairs."""
    store = bytearray()
    where = {}
    refs = {}
    for tid in sorted(texts):
        row = []
        for data in slots[tid]:
            if data not in where:
                where[data] = len(store)
                store += stored(data)
            row.append((where[data], len(data)))
        refs[tid] = row
    return bytes(store), refs


def header(names):
    out = ["// Generated by tools/gen_texts.py from data/texts: do not edit.",
           "#pragma once",
           "#include <cstdint>",
           "",
           "namespace vx {",
           "",
           "using TextId = uint16_t;",
           ""]
    for t in sorted(names.values(), key=lambda t: t.id):
        out.append("constexpr TextId %s = %d;" % (t.name, t.id))
    out += ["", "}  // namespace vx", ""]
    return "\n".join(out)


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def source(texts, store, refs):
    out = ["// Generated by tools/gen_texts.py from data/texts: do not edit.",
           '#include "text/text_store.h"',
           "",
           "namespace vx {",
           "",
           "alignas(2) const uint8_t TEXT_STORE[%d] = {" % len(store)]
    for i in range(0, len(store), 24):
        out.append("    " + ",".join(str(b) for b in store[i:i + 24]) + ",")
    out += ["};", "const uint32_t TEXT_STORE_SIZE = %d;" % len(store), ""]
    for first, last, _ in BANKS:
        out.append("static const TextRecord RECORDS_%d[%d] = {" % (first, last - first + 1))
        for tid in range(first, last + 1):
            cells = ", ".join("{%d, %d}" % r for r in refs[tid])
            out.append("    {{%s}},  // %d %s" % (cells, tid, texts[tid].name or "-"))
        out.append("};")
        out.append("static const char* const NAMES_%d[%d] = {" % (first, last - first + 1))
        for tid in range(first, last + 1):
            out.append("    %s," % c_string(texts[tid].name))
        out += ["};", ""]
    out.append("const TextBank TEXT_BANKS[TEXT_BANK_COUNT] = {")
    for first, last, _ in BANKS:
        out.append("    {%d, %d, RECORDS_%d, NAMES_%d}," % (first, last - first + 1, first, first))
    out += ["};", "", "}  // namespace vx", ""]
    return "\n".join(out)


def generate(data_dir, out_dir, report):
    texts, names = read_catalogue(data_dir, report)
    if report.errors:
        return False
    per_lang = [None] + [translations(os.path.join(data_dir, po), lang, texts, names, report)
                         for lang, po in LANGUAGES[1:]]
    slots = {}
    for tid, t in texts.items():
        row = [t.english]
        for slot, (lang, _) in enumerate(LANGUAGES[1:], 1):
            data = per_lang[slot].get(tid)
            if data is None:
                data = russian_fallback(t.english) if lang == "ru" else t.english
            row.append(data)
        slots[tid] = row
        if t.direct():
            for slot, data in enumerate(row):
                if len(data) > DIRECT_LIMIT:
                    report.error("%s: %s (%s): %d bytes; a text drawn directly holds at most %d" %
                                 (t.where, t.label, LANGUAGE_NAMES[LANGUAGES[slot][0]], len(data), DIRECT_LIMIT))
    if report.errors:
        return False
    store, refs = build(texts, slots)
    os.makedirs(out_dir, exist_ok=True)
    write_if_changed(os.path.join(out_dir, "text_ids.h"), header(names))
    # Always written: it is the build rule's output and must be newer than the inputs.
    content = source(texts, store, refs)
    with open(os.path.join(out_dir, "texts_data.cpp"), "w", encoding="utf-8") as f:
        f.write(content)
    return True


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--data", required=True, help="directory of bank*.txt and the PO files")
    ap.add_argument("--out", required=True, help="directory for text_ids.h and texts_data.cpp")
    args = ap.parse_args(argv)
    report = Report()
    ok = generate(args.data, args.out, report)
    for w in report.warnings:
        print("gen_texts: warning: %s" % w, file=sys.stderr)
    for e in report.errors:
        print("gen_texts: error: %s" % e, file=sys.stderr)
    return 0 if ok and not report.errors else 1


if __name__ == "__main__":
    sys.exit(main())
