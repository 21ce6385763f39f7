#!/usr/bin/env python3
"""xDSL system profiles: data/xdsl/profiles.txt -> the constant profile records.

Usage: gen_xdsl.py PROFILES TEXTS_DIR LISTS OUT.cpp

Checks the data and refuses it with a message naming the line: templates with
more than 16 tones, tones not ascending, bands that interleave or exceed the
rows of their direction; unknown text names; values out of the parameters'
ranges; an evaluation value of a transmission system without its record, or a
record for a value that is no evaluation option.
"""
import os
import re
import sys

NONE = -32768
DOWN_BANDS = ["DS1", "DS2", "DS3"]
UP_BANDS = ["US0", "US1", "US2", "US3"]
SUBTESTS = 8
# Evaluation values that take no record: the voice-frequency and user-defined
# systems keep their own values, the system-independent tests and the ESEL
# measurement have no transmission system.
NO_RECORD = {"M1020TXT", "M1025TXT", "M1040TXT", "FIXSYSINDEPTXT", "USERDEFSYSINDEPTXT",
             "USERDEFVDSLTXT", "USERDEFADSLTXT", "USERDEFHDSLTXT", "USERDEFVFSYSTXT", "ESELTXT"}
CLASSES = {"VDSL": 1, "ADSL": 2, "HDSL": 3, "SHDSL": 4, "ISDN": 5}
REQUIRED = ["class", "up", "down", "uprates", "downrates", "power", "bits", "gain", "margin",
            "spacing", "imped", "dpbo", "upbo", "adlu", "flag", "limits", "times"]
KEYS = set(REQUIRED) | {"like", "upbo1", "upbo2", "freq"}


def fail(where, message):
    sys.exit(f"{where}: {message}")


def hundredths(where, text, lo, hi):
    m = re.fullmatch(r"(-?)(\d+)\.(\d\d)", text)
    if not m:
        fail(where, f"'{text}' is not a value with two decimals")
    v = int(m.group(2)) * 100 + int(m.group(3))
    v = -v if m.group(1) else v
    if not lo <= v <= hi:
        fail(where, f"{text} is outside {lo / 100:.2f}..{hi / 100:.2f}")
    return v


def integer(where, text, lo, hi):
    if not re.fullmatch(r"-?\d+", text):
        fail(where, f"'{text}' is not a whole number")
    v = int(text)
    if not lo <= v <= hi:
        fail(where, f"{text} is outside {lo}..{hi}")
    return v


def read_names(texts_dir):
    names = set()
    for f in sorted(os.listdir(texts_dir)):
        if not re.fullmatch(r"bank\d+\.txt", f):
            continue
        with open(os.path.join(texts_dir, f), encoding="utf-8") as fh:
            for line in fh:
                parts = line.rstrip("\n").split("\t")
                if len(parts) >= 2 and parts[0].isdigit() and parts[1] not in ("", "-"):
                    names.add(parts[1])
    return names


def read_evaluation(lists_path):
    values, current = [], None
    with open(lists_path, encoding="utf-8") as fh:
        for line in fh:
            line = line.split("#", 1)[0].rstrip()
            if not line:
                continue
            if line[0].isspace():
                if current == "EVALUATION":
                    values += line.split()
                continue
            name, _, rest = line.partition(":")
            current = name.strip()
            if current == "EVALUATION":
                values += rest.split()
    return values


def logical_lines(path):
    """(line number, text) with indented continuation lines joined."""
    out = []
    with open(path, encoding="utf-8") as fh:
        for no, raw in enumerate(fh, 1):
            text = raw.split("#", 1)[0].rstrip()
            if not text:
                continue
            if text[0].isspace():
                if not out:
                    fail(f"{path}:{no}", "continuation without a line to continue")
                out[-1] = (out[-1][0], out[-1][1] + " " + text.strip())
            else:
                out.append((no, text))
    return out


def parse_template(where, name, rest):
    direction, _, body = rest.partition(":")
    direction = direction.strip()
    if direction not in ("DS", "US"):
        fail(where, f"template {name}: direction must be DS or US")
    bands = DOWN_BANDS if direction == "DS" else UP_BANDS
    rows, order, current = {}, [], None
    for tok in body.split():
        if tok in DOWN_BANDS or tok in UP_BANDS:
            if tok not in bands:
                fail(where, f"template {name}: band {tok} is not a {direction} band")
            if tok in rows:
                fail(where, f"template {name}: band {tok} twice")
            current = tok
            rows[tok] = []
            order.append(tok)
            continue
        if current is None:
            fail(where, f"template {name}: '{tok}' before a band name")
        tone, sep, psd = tok.partition(":")
        if not sep:
            fail(where, f"template {name}: '{tok}' is not tone:psd")
        rows[current].append((integer(where, tone, 0, 32767), hundredths(where, psd, -20000, 0)))
    tones = []
    for band in order:
        if not rows[band]:
            fail(where, f"template {name}: band {band} has no tones")
        tones += [t for t, _ in rows[band]]
    if any(b <= a for a, b in zip(tones, tones[1:])):
        fail(where, f"template {name}: tones do not ascend band after band ({tones})")
    if len(tones) > 16:
        fail(where, f"template {name}: {len(tones)} tones, at most 16")
    words = [NONE] * (16 * (1 + len(bands)))
    for i, t in enumerate(tones):
        words[i] = t
    i = 0
    for band in order:
        r = bands.index(band) + 1
        for _, p in rows[band]:
            words[16 * r + i] = p
            i += 1
    return {"dir": direction, "words": words, "highest": tones[-1]}


def parse_file(path, names):
    rates, templates, limits, times, profiles = {}, {}, {}, {}, {}
    order = []

    def known(where, name):
        if name not in names:
            fail(where, f"unknown text name {name}")
        return name

    for no, text in logical_lines(path):
        where = f"{path}:{no}"
        word, _, rest = text.partition(" ")
        if word == "rates":
            name, _, body = rest.partition(":")
            opts = body.split()
            if not opts:
                fail(where, f"rate list {name} is empty")
            kbps = []
            for o in opts:
                m = re.fullmatch(r"KBPS(\d+)TXT", known(where, o))
                if not m:
                    fail(where, f"{o} is not a KBPS option")
                kbps.append(int(m.group(1)))
            if any(b >= a for a, b in zip(kbps, kbps[1:])):
                fail(where, f"rate list {name} does not descend")
            rates[name.strip()] = opts
        elif word == "template":
            name, _, body = rest.partition(" ")
            if name in templates:
                fail(where, f"template {name} twice")
            templates[name] = parse_template(where, name, body)
        elif word == "limits":
            name, _, body = rest.partition(":")
            pairs = []
            for tok in body.split():
                f, sep, v = tok.partition(":")
                if not sep:
                    fail(where, f"'{tok}' is not kHz:dB")
                pairs.append((integer(where, f, 1, 32767), hundredths(where, v, 0, 32767)))
            if len(pairs) > 63:
                fail(where, f"limits {name}: at most 63 points")
            if any(b[0] <= a[0] for a, b in zip(pairs, pairs[1:])):
                fail(where, f"limits {name}: frequencies do not ascend")
            limits[name.strip()] = pairs
        elif word == "times":
            name, _, body = rest.partition(":")
            vals = [hundredths(where, t, 0, 32767) for t in body.split()]
            if len(vals) != SUBTESTS:
                fail(where, f"times {name}: {len(vals)} values, {SUBTESTS} wanted")
            times[name.strip()] = vals
        elif word == "profile":
            toks = rest.split()
            if not toks:
                fail(where, "profile without an evaluation value")
            name = known(where, toks[0])
            if name in profiles:
                fail(where, f"profile {name} twice")
            fields = {}
            for tok in toks[1:]:
                k, sep, v = tok.partition("=")
                if not sep or k not in KEYS:
                    fail(where, f"'{tok}' is not a profile field")
                fields[k] = v
            if "like" in fields:
                base = fields.pop("like")
                if base not in profiles:
                    fail(where, f"like={base}: no such profile above")
                merged = dict(profiles[base]["fields"])
                merged.update(fields)
                fields = merged
            profiles[name] = {"fields": fields, "where": where}
            order.append(name)
        else:
            fail(where, f"unknown line kind '{word}'")
    return rates, templates, limits, times, profiles, order


def pair(where, text, conv):
    a, sep, b = text.partition(",")
    if not sep:
        fail(where, f"'{text}' is not up,down")
    return conv(a), conv(b)


def band(where, text):
    if text == "none":
        return 0, -1
    a, sep, b = text.partition("-")
    if not sep:
        fail(where, f"'{text}' is not first-last")
    first, last = integer(where, a, 0, 32767), integer(where, b, 0, 32767)
    if last < first:
        fail(where, f"band {text} ends before it starts")
    return first, last


def grid_step(highest):
    step = 1
    while 256 * step < highest:
        step *= 2
    return step


def build(rates, templates, limits, times, profiles, order, names, evaluation):
    records = []
    for name in order:
        p = profiles[name]
        f, where = p["fields"], p["where"]
        for k in REQUIRED:
            if k not in f:
                fail(where, f"profile {name} lacks {k}=")
        if f["class"] not in CLASSES:
            fail(where, f"class {f['class']} unknown")
        for k, want in (("up", "US"), ("down", "DS")):
            t = templates.get(f[k])
            if not t:
                fail(where, f"{k}={f[k]}: no such template")
            if t["dir"] != want:
                fail(where, f"{k}={f[k]} is a {t['dir']} template")
        for k in ("uprates", "downrates"):
            if f[k] not in rates:
                fail(where, f"{k}={f[k]}: no such rate list")
        if f["limits"] not in limits:
            fail(where, f"limits={f['limits']}: no such limits")
        if f["times"] not in times:
            fail(where, f"times={f['times']}: no such times")
        if f["spacing"] not in ("4.3125", "8.625"):
            fail(where, "spacing is 4.3125 or 8.625")
        if f["imped"] not in names:
            fail(where, f"unknown impedance {f['imped']}")
        wide = f["spacing"] == "8.625"
        highest = max(templates[f["up"]]["highest"], templates[f["down"]]["highest"])
        own = (highest + 1) // 2 if wide else highest
        rec = {
            "name": name,
            "class": CLASSES[f["class"]],
            "up": f["up"], "down": f["down"],
            "uprates": f["uprates"], "downrates": f["downrates"],
            "power": pair(where, f["power"], lambda s: hundredths(where, s, -6000, 2100)),
            "bits": pair(where, f["bits"], lambda s: integer(where, s, 2, 15)),
            "gain": pair(where, f["gain"], lambda s: hundredths(where, s, 0, 600)),
            "margin": pair(where, f["margin"], lambda s: hundredths(where, s, 0, 4000)),
            "spacing": "KHZ8625TXT" if wide else "KHZ43125TXT",
            "imped": f["imped"],
            "dpbo": integer(where, f["dpbo"], 0, 1),
            "upbo": integer(where, f["upbo"], 0, 1),
            "adlu": integer(where, f["adlu"], 0, 2),
            "flag": integer(where, f["flag"], 0, 1),
            "upbo1": band(where, f.get("upbo1", "none")),
            "upbo2": band(where, f.get("upbo2", "none")),
            "limits": f["limits"], "times": f["times"],
            "step": grid_step(own),
        }
        if rec["upbo"] and rec["upbo1"][1] < 0:
            fail(where, f"profile {name} offers UPBO without a band")
        if "freq" in f:
            rec["freq"] = band(where, f["freq"])
        else:
            rec["freq"] = (0, 0)
        records.append(rec)
    have = {r["name"] for r in records}
    for v in evaluation:
        if v not in NO_RECORD and v not in have:
            fail("profiles", f"evaluation value {v} has no profile record")
    for r in records:
        if r["name"] not in evaluation:
            fail(profiles[r["name"]]["where"], f"{r['name']} is not an evaluation option")
    return records


def words(values, per_line=16):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def emit(out, rates, templates, limits, times, records):
    o = []
    o.append("// Generated by tools/gen_xdsl.py from data/xdsl/profiles.txt. Do not edit.")
    o.append('#include "xdsl/profiles.h"')
    o.append("")
    o.append("namespace vx {")
    o.append("")
    o.append("namespace {")
    used_t = sorted({r["up"] for r in records} | {r["down"] for r in records})
    for name in used_t:
        t = templates[name]
        o.append(f"const int16_t T_{name}[{len(t['words'])}] = {{\n{words(t['words'])}\n}};")
    for name in sorted({r["uprates"] for r in records} | {r["downrates"] for r in records}):
        o.append(f"const uint32_t R_{name}[] = {{{', '.join(rates[name])}, 0}};")
    for name in sorted({r["limits"] for r in records}):
        w = [NONE] * 128
        for i, (f, v) in enumerate(limits[name]):
            w[2 * i], w[2 * i + 1] = f, v
        o.append(f"const int16_t L_{name}[128] = {{\n{words(w)}\n}};")
    o.append("}  // namespace")
    o.append("")
    o.append("const XdslProfile XDSL_PROFILES[] = {")
    for r in records:
        t = ", ".join(str(v) for v in times[r["times"]])
        o.append(
            f"    {{{r['name']}, {r['class']}, R_{r['uprates']}, R_{r['downrates']}, "
            f"{r['power'][0]}, {r['power'][1]}, {r['bits'][0]}, {r['bits'][1]}, "
            f"{r['gain'][0]}, {r['gain'][1]}, {r['margin'][0]}, {r['margin'][1]}, "
            f"{r['spacing']}, {r['imped']}, {r['dpbo']}, {r['upbo']}, 0, {r['adlu']}, "
            f"L_{r['limits']}, T_{r['up']}, T_{r['down']}, "
            f"{{{r['upbo1'][0]}, {r['upbo2'][0]}}}, {{{r['upbo1'][1]}, {r['upbo2'][1]}}}, "
            f"{r['flag']}, {r['step']}, {r['freq'][0]}, {r['freq'][1]}, {{{t}}}}},")
    o.append("};")
    o.append(f"const int XDSL_PROFILE_COUNT = {len(records)};")
    o.append("")
    kb = sorted({opt for name in rates for opt in rates[name]},
                key=lambda s: -int(re.fullmatch(r"KBPS(\d+)TXT", s).group(1)))
    o.append("const XdslRate XDSL_RATES[] = {")
    for opt in kb:
        kbps = int(re.fullmatch(r"KBPS(\d+)TXT", opt).group(1))
        o.append(f"    {{{opt}, {kbps}}},")
    o.append("};")
    o.append(f"const int XDSL_RATE_COUNT = {len(kb)};")
    o.append("")
    o.append("}  // namespace vx")
    text = "\n".join(o) + "\n"
    with open(out, "w", encoding="utf-8") as fh:
        fh.write(text)


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    profiles_path, texts_dir, lists_path, out = argv[1:]
    names = read_names(texts_dir)
    evaluation = read_evaluation(lists_path)
    rates, templates, limits, times, profiles, order = parse_file(profiles_path, names)
    records = build(rates, templates, limits, times, profiles, order, names, evaluation)
    emit(out, rates, templates, limits, times, records)


if __name__ == "__main__":
    main(sys.argv)
