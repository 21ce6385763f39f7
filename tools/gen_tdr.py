#!/usr/bin/env python3
"""Generates the reflectometer's constant tables.

    gen_tdr.py TDR_DIR PARAMS_LISTS OUT.cpp

TDR_DIR holds settings.txt (ranges, option lists, pulse lists by range, the
automatic settings table) and demo_waveform.txt (1596 samples); see their
headers. PARAMS_LISTS is data/params/lists.txt: every option named here must
be an option of its parameter there. The output names texts by their
symbolic ids (text_ids.h).
"""
import re
import sys

SAMPLES = 1596
AUTO_ROWS = 18
NAME = re.compile(r'[A-Z][A-Z0-9_]*$')
LISTS = ('RANGES_LOADED', 'PULSES', 'PULSES_LOADED')


class DataError(Exception):
    pass


def fail(where, message):
    raise DataError('%s: %s' % (where, message))


def lines(path):
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].rstrip()
            if line.strip():
                yield '%s:%d' % (path, number), line


def read_param_lists(path):
    lists, current = {}, None
    for where, line in lines(path):
        if line[0] in ' \t':
            lists[current] += line.split()
            continue
        name, _, rest = line.partition(':')
        current = name.strip()
        lists[current] = rest.split()
    return lists


def names(where, entries):
    for e in entries:
        if not NAME.match(e):
            fail(where, 'bad text name %r' % e)
    if len(set(entries)) != len(entries):
        fail(where, 'an entry is named twice')
    return entries


def read_settings(path, params):
    ranges, lists, by_range, auto = [], {}, [], []
    current = None
    for where, line in lines(path):
        if line[0] in ' \t':
            if current is None:
                fail(where, 'continuation without a list')
            target = ranges if current == 'RANGES' else lists[current]
            target += [(where, e) for e in line.split()] if current == 'RANGES' else names(where, line.split())
            continue
        current = None
        if line.startswith('AUTO'):
            parts = line.split()
            if len(parts) != 8 or not parts[1].isdigit():
                fail(where, 'expected AUTO bound range pulse gain gain gain gain')
            auto.append((where, int(parts[1]), parts[2], parts[3], parts[4:]))
            continue
        head, sep, rest = line.partition(':')
        if not sep:
            fail(where, 'expected NAME: entries')
        head = head.split()
        if head[0] == 'PULSES_BY_RANGE' and len(head) == 2:
            by_range.append((where, head[1], names(where, rest.split())))
        elif head == ['RANGES']:
            current = 'RANGES'
            ranges += [(where, e) for e in rest.split()]
        elif len(head) == 1 and head[0] in LISTS:
            if head[0] in lists:
                fail(where, 'list %s given twice' % head[0])
            current = head[0]
            lists[current] = names(where, rest.split())
        else:
            fail(where, 'unknown line %r' % ' '.join(head))

    metres = []
    for where, e in ranges:
        name, eq, m = e.partition('=')
        if not eq or not NAME.match(name) or not m.isdigit() or int(m) <= 0:
            fail(where, 'expected RANGE=METRES, got %r' % e)
        metres.append((name, int(m)))
    range_names = [n for n, _ in metres]
    if range_names != params['TDRRANGE']:
        fail(path, 'RANGES must be the options of TDRRANGE in their order')
    for name in LISTS:
        if name not in lists:
            fail(path, 'list %s missing' % name)
    for name in lists['RANGES_LOADED']:
        if name not in range_names:
            fail(path, 'RANGES_LOADED: %s is no range' % name)
    for name in lists['PULSES'] + lists['PULSES_LOADED']:
        if name not in params['TDRPULSE']:
            fail(path, '%s is no pulse option' % name)
    seen = set()
    for where, rng, pulses in by_range:
        if rng not in range_names or rng in seen:
            fail(where, 'range %s unknown or given twice' % rng)
        seen.add(rng)
        for p in pulses:
            if p not in lists['PULSES']:
                fail(where, '%s is not in PULSES' % p)
    if not by_range:
        fail(path, 'no PULSES_BY_RANGE lines')

    if len(auto) != AUTO_ROWS:
        fail(path, 'the automatic settings table has %d rows, not %d' % (len(auto), AUTO_ROWS))
    last = -1
    for where, bound, rng, pulse, gains in auto:
        if bound <= last:
            fail(where, 'bounds must rise')
        last = bound
        if rng not in range_names:
            fail(where, '%s is no range' % rng)
        if pulse not in params['TDRPULSE']:
            fail(where, '%s is no pulse' % pulse)
        for g in gains:
            if g not in params['TDRGAIN']:
                fail(where, '%s is no gain' % g)
    if auto[-1][1] < 30000:
        fail(auto[-1][0], 'the last bound must cover 30000 m')
    return metres, lists, by_range, auto


def read_waveform(path):
    values = []
    for where, line in lines(path):
        for v in line.split():
            try:
                n = int(v)
            except ValueError:
                fail(where, 'bad sample %r' % v)
            if not -32768 <= n <= 32767:
                fail(where, 'sample %d outside 16 bits' % n)
            values.append(n)
    if len(values) != SAMPLES:
        fail(path, '%d samples, not %d' % (len(values), SAMPLES))
    return values


def c_list(entries):
    return '{' + ', '.join(entries + ['0']) + '}'


def write(out, metres, lists, by_range, auto, wave):
    o = ['// Generated by tools/gen_tdr.py from data/tdr; do not edit.',
         '#include "tdr/tdr_tables.h"', '', 'namespace vx {', '']
    o.append('const TdrRange TDR_RANGE_TABLE[] = {')
    o += ['    {%s, %d},' % (n, m) for n, m in metres]
    o += ['    {0, 0},', '};', '']
    o.append('const uint32_t TDR_RANGES[] = %s;' % c_list([n for n, _ in metres]))
    o.append('const uint32_t TDR_RANGES_LOADED[] = %s;' % c_list(lists['RANGES_LOADED']))
    o.append('const uint32_t TDR_PULSES[] = %s;' % c_list(lists['PULSES']))
    o.append('const uint32_t TDR_PULSES_LOADED[] = %s;' % c_list(lists['PULSES_LOADED']))
    o.append('')
    for i, (_, rng, pulses) in enumerate(by_range):
        o.append('static const uint32_t PULSES_%d[] = %s;' % (i, c_list(pulses)))
    o.append('const TdrPulseList TDR_PULSES_BY_RANGE[] = {')
    o += ['    {%s, PULSES_%d},' % (rng, i) for i, (_, rng, _) in enumerate(by_range)]
    o += ['    {0, nullptr},', '};', '']
    o.append('const TdrAutoRow TDR_AUTO_SETTINGS[TDR_AUTO_ROWS] = {')
    for _, bound, rng, pulse, gains in auto:
        o.append('    {%d, %s, %s, {%s}},' % (bound, rng, pulse, ', '.join(gains)))
    o += ['};', '']
    o.append('const int16_t TDR_DEMO_WAVEFORM[TDR_SAMPLES] = {')
    for n in range(0, len(wave), 12):
        o.append('    ' + ', '.join(str(v) for v in wave[n:n + 12]) + ',')
    o += ['};', '', '}  // namespace vx', '']
    with open(out, 'w', encoding='utf-8') as f:
        f.write('\n'.join(o))


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    tdr_dir, params_lists, out = argv[1:]
    try:
        params = read_param_lists(params_lists)
        for needed in ('TDRRANGE', 'TDRPULSE', 'TDRGAIN'):
            if needed not in params:
                fail(params_lists, 'list %s missing' % needed)
        metres, lists, by_range, auto = read_settings(tdr_dir + '/settings.txt', params)
        wave = read_waveform(tdr_dir + '/demo_waveform.txt')
    except DataError as e:
        sys.stderr.write('gen_tdr.py: %s\n' % e)
        return 1
    write(out, metres, lists, by_range, auto, wave)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
