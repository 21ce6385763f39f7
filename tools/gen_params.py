#!/usr/bin/env python3
"""Generates the parameter table's constant defaults and key table.

    gen_params.py DATA_DIR OUT.cpp

DATA_DIR holds params.txt (the records), lists.txt (option and member lists)
and option_keys.txt (persistent keys of option texts); see their headers. The
output names texts by their symbolic ids (text_ids.h), never by number.
"""
import re
import sys
from decimal import Decimal, InvalidOperation

KINDS = {
    'numeric': 1, 'text': 2, 'switch': 3, 'choice': 4, 'action': 5, 'group': 6, 'time': 7,
    'table': 8, 'bar': 10, 'bitset': 11, 'bitmask': 12, 'fixed': 13, 'wide': 14, 'ipv4': 15,
    'hwaddr': 16, 'fixed32': 17,
}
TIME_KINDS = {'stamp': 0, 'clock': 1, 'daytime': 2, 'duration': 3}
EXPECTED_RECORDS = 201
SETUP_SLOTS = 21
SETUP_AREA = 32768
NAME = re.compile(r'[A-Z][A-Z0-9_]*$')

# Attributes each kind accepts (beyond state, help).
ALLOWED = {
    'numeric': {'default', 'range', 'unit', 'key'},
    'wide': {'default', 'unit', 'key'},
    'text': {'size', 'digits', 'key'},
    'switch': {'default', 'key'},
    'choice': {'options', 'default', 'key'},
    'action': {'arg', 'button', 'viewing'},
    'group': {'members', 'button', 'title', 'decoration', 'mode', 'keys'},
    'time': {'kind', 'days', 'default', 'key'},
    'table': {'size', 'element', 'used', 'off', 'key'},
    'bar': {'default', 'range', 'key'},
    'bitset': {'default', 'mask', 'key'},
    'bitmask': {'default', 'mask', 'bits', 'key'},
    'fixed': {'default', 'range', 'dec', 'unit', 'off', 'key'},
    'fixed32': {'default', 'dec', 'digits', 'unit', 'off', 'key'},
    'ipv4': {'default', 'key'},
    'hwaddr': {'used', 'size', 'key'},
}


class DataError(Exception):
    pass


def fail(where, message):
    raise DataError('%s: %s' % (where, message))


def read_lines(path):
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            yield '%s:%d' % (path, number), line.rstrip('\n')


def read_lists(path):
    lists, order, current = {}, [], None
    for where, line in read_lines(path):
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        if line[0] in ' \t':
            if current is None:
                fail(where, 'continuation without a list')
            lists[current] += line.split()
            continue
        name, sep, rest = line.partition(':')
        name = name.strip()
        if not sep or not NAME.match(name):
            fail(where, 'expected NAME: entries')
        if name in lists:
            fail(where, 'list %s given twice' % name)
        lists[name], current = rest.split(), name
        order.append(name)
    for name, entries in lists.items():
        for e in entries:
            if not NAME.match(e):
                fail(path, 'list %s: bad entry %r' % (name, e))
        if len(set(entries)) != len(entries):
            fail(path, 'list %s names an entry twice' % name)
    return lists, order


def read_option_keys(path):
    keys = []
    for where, line in read_lines(path):
        if not line.strip() or line.startswith('#'):
            continue
        parts = line.split()
        if len(parts) != 2 or not parts[0].isdigit() or not NAME.match(parts[1]):
            fail(where, 'expected KEY<TAB>NAME')
        keys.append((int(parts[0]), parts[1], where))
    return keys


def scaled(where, text, decimals):
    """A fixed-point number written with its decimals, as the stored integer."""
    if text == 'off':
        return None
    try:
        d = Decimal(text)
    except InvalidOperation:
        fail(where, 'bad number %r' % text)
    v = d.scaleb(decimals)
    if v != v.to_integral_value():
        fail(where, '%s has more than %d decimals' % (text, decimals))
    return int(v)


def number(where, text):
    try:
        return int(text, 0)
    except ValueError:
        fail(where, 'bad number %r' % text)


def read_records(path, lists):
    records = []
    for where, line in read_lines(path):
        if not line.strip() or line.startswith('#'):
            continue
        parts = line.split()
        name, kind, attrs = parts[0], parts[1] if len(parts) > 1 else '', {}
        if not NAME.match(name):
            fail(where, 'bad name %r' % name)
        if kind not in KINDS:
            fail(where, 'unknown kind %r' % kind)
        for a in parts[2:]:
            k, sep, v = a.partition('=')
            if k in attrs:
                fail(where, '%s given twice' % k)
            attrs[k] = v if sep else True
        extra = set(attrs) - ALLOWED[kind] - {'state', 'help'}
        if extra:
            fail(where, '%s does not take %s' % (kind, ', '.join(sorted(extra))))
        records.append(make_record(where, name, kind, attrs, lists))
    return records


def make_record(where, name, kind, a, lists):
    t = KINDS[kind]
    r = {'name': name, 'kind': kind, 'type': t, 'where': where, 'aux': a.get('help', '0'),
         'value': '0', 'min': '0', 'max': '0', 'link': '0', 'sub': 0, 'flags': 0,
         'list': None, 'data': None, 'keys': None, 'key': None, 'words': 0, 'bytes': 0}
    state = number(where, a.get('state', '3'))
    if not 0 <= state <= 3:
        fail(where, 'state must be 0..3')
    if 'key' in a:
        r['key'] = number(where, a['key'])
        if not 1 <= r['key'] <= 65535:
            fail(where, 'key out of range')
    if a.get('button'):
        r['flags'] |= 0x200
    if a.get('viewing'):
        r['flags'] |= 0x100
    if a.get('off'):
        r['flags'] |= 0x1000
    if 'unit' in a:
        r['link'] = a['unit']

    if kind in ('numeric', 'wide', 'bar'):
        r['value'] = str(number(where, a.get('default', '0')))
        if 'range' in a:
            lo, sep, hi = a['range'].partition('..')
            lo, hi = number(where, lo), number(where, hi)
            if not sep or not 0 <= lo <= hi <= 0xFFFFFFFF:
                fail(where, 'bad range')
            if not lo <= int(r['value']) <= hi:
                fail(where, 'default outside the range')
            r['min'], r['max'] = str(lo), str(hi)
        elif kind != 'wide':
            r['max'] = '0xFFFFFFFFu'
    elif kind == 'text':
        size = number(where, a.get('size', '0'))
        if size < 2 or size % 2:
            fail(where, 'a text needs an even size of at least 2 bytes')
        r['max'], r['bytes'], r['words'] = str(size), size, size
        r['data'] = 'g_text_%s' % name
        if a.get('digits'):
            r['sub'] = 1
    elif kind == 'switch':
        v = a.get('default', 'off')
        if v not in ('on', 'off'):
            fail(where, 'a switch is on or off')
        r['value'] = '1' if v == 'on' else '0'
    elif kind == 'choice':
        if 'options' in a:
            r['list'] = list_ref(where, a['options'], lists)
            options = lists[a['options']]
            default = a.get('default', options[0] if options else '0')
            if default not in options:
                fail(where, 'default %s is not an option' % default)
            r['value'] = default
        elif 'default' in a:
            fail(where, 'a default needs an option list')
    elif kind == 'action':
        r['min'] = str(number(where, a.get('arg', '0')))
    elif kind == 'group':
        if 'members' in a:
            r['list'] = list_ref(where, a['members'], lists)
        r['min'] = a.get('title', '0')
        r['max'] = a.get('decoration', '0')
        mode = number(where, a.get('mode', '0'))
        if mode & ~0x18:
            fail(where, 'a list mode is made of 8 and 16')
        r['sub'] |= mode
        if 'keys' in a:
            r['keys'] = list_ref(where, a['keys'], lists)
    elif kind == 'time':
        if a.get('kind') not in TIME_KINDS:
            fail(where, 'a time needs kind=stamp, clock, daytime or duration')
        r['sub'] = TIME_KINDS[a['kind']]
        r['value'] = str(number(where, a.get('default', '0')))
        if r['sub'] == 3:
            r['max'] = str(number(where, a.get('days', '0')))
        elif 'days' in a:
            fail(where, 'only a duration has days')
    elif kind == 'table':
        size = number(where, a.get('size', '0'))
        if size < 1:
            fail(where, 'a table needs its capacity')
        used = number(where, a.get('used', '0'))
        if used > size:
            fail(where, 'more words in use than capacity')
        r['min'], r['max'], r['words'] = str(used), str(size), size
        r['data'] = 'g_table_%s' % name
        r['link'] = a.get('element', '0')
    elif kind == 'hwaddr':
        size = number(where, a.get('size', '6'))
        used = number(where, a.get('used', '0'))
        if not 0 <= size <= 6 or used > size:
            fail(where, 'a hardware address has at most 6 words')
        r['min'], r['max'], r['words'] = str(used), str(size), size
        r['data'] = 'g_hwaddr_%s' % name
    elif kind == 'bitset':
        lo, _, hi = a.get('mask', '0,0').partition(',')
        r['min'], r['max'] = str(number(where, lo) & 0xFFFF), str(number(where, hi or '0') & 0xFFFF)
        r['value'] = str(number(where, a.get('default', '0')))
    elif kind == 'bitmask':
        r['min'] = str(number(where, a.get('mask', '0')))
        r['max'] = str(number(where, a.get('bits', '16')))
        r['value'] = str(number(where, a.get('default', '0')))
    elif kind == 'fixed':
        dec = number(where, a.get('dec', '0'))
        if not 0 <= dec <= 3:
            fail(where, 'a fixed value has 0 to 3 decimals')
        r['sub'] = dec
        lo, sep, hi = a.get('range', '').partition('..')
        if not sep:
            fail(where, 'a fixed value needs its range')
        lo, hi = scaled(where, lo, dec), scaled(where, hi, dec)
        if lo is None or hi is None or not -32767 <= lo <= hi <= 32767:
            fail(where, 'range outside 16 bits')
        v = scaled(where, a.get('default', '0'), dec)
        if v is None:
            if not a.get('off'):
                fail(where, 'default off needs off')
            v = -32768
        elif not lo <= v <= hi:
            fail(where, 'default outside the range')
        r['value'], r['min'], r['max'] = 'uint32_t(%d)' % v, 'uint32_t(%d)' % lo, 'uint32_t(%d)' % hi
    elif kind == 'fixed32':
        dec = number(where, a.get('dec', '0'))
        if not 0 <= dec <= 4:
            fail(where, 'decimals out of range')
        r['sub'] = dec
        r['min'] = str(number(where, a.get('digits', '9')))
        v = scaled(where, a.get('default', '0'), dec)
        r['value'] = '0x80000000u' if v is None else 'uint32_t(%d)' % v
    elif kind == 'ipv4':
        r['value'] = str(number(where, a.get('default', '0')))
    r['flags'] |= t | (state << 5) | (r['sub'] << 7)
    return r


def list_ref(where, name, lists):
    if name not in lists:
        fail(where, 'no list %s' % name)
    return name


def setup_words(r):
    t = r['type']
    if t in (1, 3, 4, 10, 12, 13):
        return 1
    if t in (7, 11, 14, 15, 17):
        return 2
    if t in (2, 8, 16):
        return r['words']
    return 0


def check(records, lists, option_keys):
    if len(records) != EXPECTED_RECORDS:
        raise DataError('params.txt: %d records, expected %d' % (len(records), EXPECTED_RECORDS))
    by_name = {}
    for r in records:
        if r['name'] in by_name:
            fail(r['where'], '%s given twice' % r['name'])
        by_name[r['name']] = r
    for r in records:
        if r['kind'] == 'group' and r['list']:
            for m in lists[r['list']]:
                if m not in by_name:
                    fail(r['where'], 'member %s has no record' % m)
        if r['kind'] == 'table' and r['link'] != '0' and r['link'] not in by_name:
            fail(r['where'], 'element %s has no record' % r['link'])
    # Keys: every text has at most one key and every key names one text.
    key_of, text_of = {}, {}

    def give(key, name, where):
        if key in text_of and text_of[key] != name:
            fail(where, 'key %d already names %s' % (key, text_of[key]))
        if name in key_of and key_of[name] != key:
            fail(where, '%s already has key %d' % (name, key_of[name]))
        key_of[name], text_of[key] = key, name

    pairs = []
    for r in records:
        if r['key'] is not None:
            give(r['key'], r['name'], r['where'])
            pairs.append((r['key'], r['name']))
    for key, name, where in option_keys:
        if name in key_of and key_of[name] == key:
            continue
        give(key, name, where)
        pairs.append((key, name))
    # A stored choice can be written only when each of its options has a key.
    for r in records:
        if r['kind'] == 'choice' and r['key'] is not None and r['list']:
            for o in lists[r['list']]:
                if o not in key_of:
                    fail(r['where'], 'option %s has no key (option_keys.txt)' % o)
    size = sum(setup_words(r) for r in records)
    if size * SETUP_SLOTS >= SETUP_AREA:
        raise DataError('a setup takes %d words: %d slots do not fit' % (size, SETUP_SLOTS))
    return pairs


def emit(records, lists, order, pairs, out):
    used_lists = set()
    for r in records:
        for f in ('list', 'keys'):
            if r[f]:
                used_lists.add(r[f])
    w = []
    w.append('// Generated by tools/gen_params.py from data/params: do not edit.')
    w.append('#include "params/params.h"')
    w.append('')
    w.append('namespace vx {')
    w.append('')
    w.append('namespace {')
    w.append('')
    for name in order:
        if name not in used_lists:
            continue
        w.append('const uint32_t LIST_%s[] = {%s};' % (name, ', '.join(lists[name] + ['0'])))
    w.append('')
    for r in records:
        if r['kind'] == 'text':
            w.append('char %s[%d];' % (r['data'], r['bytes']))
        elif r['kind'] == 'table':
            w.append('uint16_t %s[%d];' % (r['data'], r['words']))
        elif r['kind'] == 'hwaddr':
            w.append('uint16_t %s[HWADDR_WORDS];' % r['data'])  # six words whatever is in use
    w.append('')
    w.append('}  // namespace')
    w.append('')
    w.append('const ParamRecord PARAM_DEFAULTS[PARAM_COUNT + 1] = {')
    for r in records:
        w.append('    {%s, %s, %s, %s, %s, %s, 0x%04X, %s, %s, nullptr, %s},' % (
            r['name'], r['aux'], r['value'], r['min'], r['max'], r['link'], r['flags'],
            'LIST_' + r['list'] if r['list'] else 'nullptr',
            r['data'] if r['data'] else 'nullptr',
            'LIST_' + r['keys'] if r['keys'] else 'nullptr'))
    w.append('    {0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},')
    w.append('};')
    w.append('')
    w.append('const ParamKey PARAM_KEYS[] = {')
    for key, name in pairs:
        w.append('    {%d, %s},' % (key, name))
    w.append('    {0, 0},')
    w.append('};')
    w.append('const int PARAM_KEY_COUNT = %d;' % len(pairs))
    w.append('')
    w.append('}  // namespace vx')
    text = '\n'.join(w) + '\n'
    try:
        with open(out, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out, 'w', encoding='utf-8') as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    data, out = argv[1], argv[2]
    try:
        lists, order = read_lists(data + '/lists.txt')
        records = read_records(data + '/params.txt', lists)
        option_keys = read_option_keys(data + '/option_keys.txt')
        pairs = check(records, lists, option_keys)
        emit(records, lists, order, pairs, out)
    except (DataError, OSError) as e:
        print('gen_params: %s' % e, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
