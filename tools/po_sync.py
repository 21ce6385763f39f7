#!/usr/bin/env python3
"""Creates or updates the translation files data/texts/{ru,de,it}.po from the
text catalogue, the way msgmerge does:

- every text with an English text gets an entry (msgctxt = its name, or its
  id for the nameless long help pages; msgid = the English text);
- a new text gets an empty msgstr;
- a text whose English changed keeps its translation, marked fuzzy, with the
  previous English as a "#|" comment;
- entries of texts that are gone (or whose English became empty) are dropped.

Usage: po_sync.py [--data DIR] [LANG ...]     (default: ru de it)
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_texts as gt  # noqa: E402

HEADER = {
    "ru": ("Russian", "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
           "(n%100<10 || n%100>=20) ? 1 : 2);"),
    "de": ("German", "Plural-Forms: nplurals=2; plural=(n != 1);"),
    "it": ("Italian", "Plural-Forms: nplurals=2; plural=(n != 1);"),
}


def new_header(lang):
    name, plural = HEADER[lang]
    return ("# %s translations of the vornax texts.\n"
            "# Update with tools/po_sync.py; msgctxt is the text's name.\n"
            'msgid ""\n'
            'msgstr ""\n'
            '"Project-Id-Version: vornax\\n"\n'
            '"Language: %s\\n"\n'
            '"MIME-Version: 1.0\\n"\n'
            '"Content-Type: text/plain; charset=UTF-8\\n"\n'
            '"Content-Transfer-Encoding: 8bit\\n"\n'
            '"%s\\n"\n') % (name, lang, plural)


def po_lines(keyword, text, prefix=""):
    """A PO string, split after each line feed when it has several lines."""
    parts = []
    start = 0
    while True:
        i = text.find("\\n", start)
        if i < 0 or i + 2 == len(text):
            parts.append(text[start:])
            break
        parts.append(text[start:i + 2])
        start = i + 2
    if len(parts) == 1:
        return ['%s%s "%s"' % (prefix, keyword, parts[0])]
    return ['%s%s ""' % (prefix, keyword)] + ['%s"%s"' % (prefix, p) for p in parts if p]


def read_header(path):
    """The header entry of an existing PO file, verbatim (up to its first blank line)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out = []
    for line in lines:
        if not line.strip():
            break
        out.append(line)
    text = "\n".join(out)
    return text + "\n" if 'msgid ""' in text else None


def sync(path, lang, texts, report):
    old = {}
    header = None
    if os.path.exists(path):
        for e in gt.read_po(path, report):
            if e.msgctxt is None:
                continue
            old.setdefault(e.msgctxt, e)
        header = read_header(path)
    out = [header or new_header(lang)]
    counts = {"new": 0, "fuzzy": 0, "dropped": 0}
    used = set()
    for tid in sorted(texts):
        t = texts[tid]
        if not t.english:
            continue
        key = t.key
        used.add(key)
        msgid = gt.bytes_to_po(t.english)
        e = old.get(key)
        comments = ["#. id %d%s" % (tid, ", drawn directly: at most %d bytes" % gt.DIRECT_LIMIT if t.direct() else "")]
        flags = []
        previous = None
        msgstr = ""
        if e is not None:
            comments = [c for c in e.comments if not c.startswith("#.")] + comments
            flags = list(e.flags)
            msgstr = gt.str_to_po(e.msgstr or "")
            previous = e.previous
            try:
                same = gt.encode(e.msgid or "", "en") == t.english
            except gt.TextError:
                same = False
            if not same:
                if msgstr:
                    if "fuzzy" not in flags:
                        flags.insert(0, "fuzzy")
                        counts["fuzzy"] += 1
                    previous = e.msgid
                else:
                    previous = None
            elif "fuzzy" not in flags:
                previous = None
        else:
            counts["new"] += 1
        block = list(comments)
        if flags:
            block.append("#, " + ", ".join(flags))
        if previous is not None and "fuzzy" in flags:
            block += po_lines("msgid", gt.str_to_po(previous), "#| ")
        block += po_lines("msgctxt", gt.str_to_po(key))
        block += po_lines("msgid", msgid)
        block += po_lines("msgstr", msgstr)
        out.append("\n".join(block) + "\n")
    counts["dropped"] = len([k for k in old if k not in used])
    content = "\n".join(out)
    try:
        with open(path, encoding="utf-8") as f:
            unchanged = f.read() == content
    except OSError:
        unchanged = False
    if not unchanged:
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)
    return counts


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    default_data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "texts")
    ap.add_argument("--data", default=default_data, help="directory of bank*.txt and the PO files")
    ap.add_argument("langs", nargs="*", default=["ru", "de", "it"])
    args = ap.parse_args(argv)
    report = gt.Report()
    texts, _ = gt.read_catalogue(args.data, report)
    if report.errors:
        for e in report.errors:
            print("po_sync: error: %s" % e, file=sys.stderr)
        return 1
    for lang in args.langs:
        if lang not in HEADER:
            print("po_sync: error: unknown language %s (ru, de, it)" % lang, file=sys.stderr)
            return 2
        path = os.path.join(args.data, lang + ".po")
        counts = sync(path, lang, texts, report)
        print("%s: %d new, %d newly fuzzy, %d dropped" % (os.path.basename(path), counts["new"],
                                                         counts["fuzzy"], counts["dropped"]))
    for w in report.warnings:
        print("po_sync: warning: %s" % w, file=sys.stderr)
    for e in report.errors:
        print("po_sync: error: %s" % e, file=sys.stderr)
    return 1 if report.errors else 0


if __name__ == "__main__":
    sys.exit(main())
