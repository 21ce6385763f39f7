#!/usr/bin/env python3
"""Generates the rows of the voice-frequency demo result source.

    gen_vf_demo.py ROWS.txt TEXTS_DIR OUT.cpp

ROWS.txt is data/vf/demo_rows.txt; TEXTS_DIR holds the text banks, whose
names the system groups must use. Bad data stops the build with a message
naming the line.
"""
import glob
import os
import sys

from data_lines import data_lines

# The rows outside the automatic test, in the order of VfDemoRowId: length and
# the range of their values.
ROWS = [
    ('DEFAULT_LEVELS', '0.01dBm', 30, -9000, 2000),
    ('SPECTRUM', '0.01dBm', 300, -9540, -6880),
    ('RETURN_LOSS', '0.01dB', 60, 0, 3560),
    ('LOSS_NEXT', '0.01dB', 300, 6320, 10120),
    ('BALANCE', '0.01dB', 60, 0, 10000),
    ('IMPEDANCE_WIDEBAND', '0.1Ohm', 60, 1, 32767),
    ('IMPEDANCE_600', '0.1Ohm', 100, 1, 32767),
    ('ECHO', 'dB', 501, -327, 327),  # copied times 100
]
GROUPS = 'ABCDEFGHI'
GROUP_ROWS = [  # suffix, unit, shortest, longest
    ('LOSS', '0.01dB', 257, 300),
    ('IMPEDANCE', '0.1Ohm', 59, 60),
    ('NOISE', '0.01dBm', 257, 300),
]


class DataError(Exception):
    pass


def text_names(texts_dir):
    names = set()
    for path in glob.glob(os.path.join(texts_dir, 'bank*.txt')):
        with open(path, encoding='utf-8') as f:
            for line in f:
                if line.startswith('#') or not line.strip() or line.startswith('\t'):
                    continue
                parts = line.rstrip('\n').split('\t')
                if len(parts) >= 2 and parts[1] != '-':
                    names.add(parts[1])
    if not names:
        raise DataError('%s: no text banks' % texts_dir)
    return names


def parse(path, names):
    rows = {}      # name -> (line, unit, values)
    groups = {}    # letter -> (line, systems or None)
    current = None
    for where, text in data_lines(path):
        if text[0] in ' \t':
            if current is None:
                raise DataError('%s: values outside a row' % where)
            for word in text.split():
                try:
                    value = int(word)
                except ValueError:
                    raise DataError('%s: "%s" is not a whole number' % (where, word))
                if not -32767 <= value <= 32767:
                    raise DataError('%s: %d is not a 16-bit value (-32768 is no value)' % (where, value))
                rows[current][2].append(value)
            continue
        words = text.split()
        if words[0] == 'row' and len(words) == 3:
            current = words[1]
            if current in rows:
                raise DataError('%s: row %s given twice' % (where, current))
            rows[current] = (where, words[2], [])
        elif words[0] == 'group' and len(words) >= 3:
            current = None
            letter = words[1]
            if letter not in GROUPS:
                raise DataError('%s: no group %s (groups %s)' % (where, letter, GROUPS))
            if letter in groups:
                raise DataError('%s: group %s given twice' % (where, letter))
            systems = None if words[2:] == ['*'] else words[2:]
            for s in systems or []:
                if s not in names:
                    raise DataError('%s: %s names no text' % (where, s))
            groups[letter] = (where, systems)
        else:
            raise DataError('%s: expected "row NAME UNIT" or "group X SYSTEMS"' % where)
    return rows, groups


def check(path, rows, groups):
    expected = {}
    for name, unit, count, lo, hi in ROWS:
        expected[name] = (unit, count, count, lo, hi)
    for g in GROUPS:
        for suffix, unit, shortest, longest in GROUP_ROWS:
            expected['%s.%s' % (g, suffix)] = (unit, shortest, longest, -32767, 32767)
    for name, (where, unit, values) in rows.items():
        if name not in expected:
            raise DataError('%s: unknown row %s' % (where, name))
        want_unit, shortest, longest, lo, hi = expected[name]
        if unit != want_unit:
            raise DataError('%s: row %s is in %s, not %s' % (where, name, want_unit, unit))
        if not shortest <= len(values) <= longest:
            size = str(shortest) if shortest == longest else '%d to %d' % (shortest, longest)
            raise DataError('%s: row %s has %d values, not %s' % (where, name, len(values), size))
        bad = [v for v in values if not lo <= v <= hi]
        if bad:
            raise DataError('%s: row %s value %d outside %d .. %d' % (where, name, bad[0], lo, hi))
    for name in expected:
        if name not in rows:
            raise DataError('%s: row %s is missing' % (path, name))
    for g in GROUPS:
        if g not in groups:
            raise DataError('%s: group %s is missing' % (path, g))
    seen = {}
    for g, (where, systems) in groups.items():
        for s in systems or []:
            if s in seen:
                raise DataError('%s: %s is in groups %s and %s' % (where, s, seen[s], g))
            seen[s] = g
    if sum(1 for _, systems in groups.values() if systems is None) != 1:
        raise DataError('%s: exactly one group takes every other system ("*")' % path)


def c_name(name):
    return 'ROW_' + name.replace('.', '_')


def write(out_path, rows, groups):
    lines = ['// Generated by tools/gen_vf_demo.py from data/vf/demo_rows.txt; do not edit.',
             '#include "vf/vf_demo_rows.h"', '', 'namespace vx {', '', 'namespace {', '']
    for name, (_, _, values) in rows.items():
        lines.append('const int16_t %s[%d] = {' % (c_name(name), len(values)))
        for k in range(0, len(values), 12):
            lines.append('    ' + ', '.join(str(v) for v in values[k:k + 12]) + ',')
        lines.append('};')
    for g in GROUPS:
        systems = groups[g][1]
        if systems is not None:
            lines.append('const uint32_t SYSTEMS_%s[] = {%s, 0};' % (g, ', '.join(systems)))
    lines += ['', '}  // namespace', '']
    lines.append('const VfDemoRow VF_DEMO_ROWS[VF_ROW_COUNT] = {')
    for name, *_ in ROWS:
        lines.append('    {%s, %d},' % (c_name(name), len(rows[name][2])))
    lines += ['};', '']
    lines.append('const VfDemoGroup VF_DEMO_GROUPS[VF_DEMO_GROUP_COUNT] = {')
    for g in GROUPS:
        systems = 'SYSTEMS_%s' % g if groups[g][1] is not None else 'nullptr'
        parts = ['{%s, %d}' % (c_name('%s.%s' % (g, s)), len(rows['%s.%s' % (g, s)][2])) for s, *_ in GROUP_ROWS]
        lines.append("    {'%s', %s, %s}," % (g, systems, ', '.join(parts)))
    lines += ['};', '', '}  // namespace vx', '']
    with open(out_path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    try:
        names = text_names(argv[2])
        rows, groups = parse(argv[1], names)
        check(argv[1], rows, groups)
    except (DataError, OSError) as e:
        sys.stderr.write('gen_vf_demo.py: %s\n' % e)
        return 1
    write(argv[3], rows, groups)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
