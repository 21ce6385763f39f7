#!/usr/bin/env python3
"""Writes the reflectometer's demo waveform, data/tdr/demo_waveform.txt.

    make_tdr_waveform.py OUT.txt

Run once by hand when the shape is to change; the build reads the text file
(tools/gen_tdr.py). The shape: a launch swing over the first 20 samples, a
flat line near -10000 with a small ripple, an open end that starts to rise
at sample 1120 and peaks near sample 1150 at about +12000, then a slow
return towards -11100.
"""
import math
import sys

SAMPLES = 1596
LAUNCH = [-14800, -9000, -2000, 2500, 3700, 3300, 1500, -1200, -3900, -6000,
          -7500, -8500, -9100, -9500, -9700, -9850, -9920, -9960, -9985, -10000]
RISE_START, PEAK_AT, PEAK = 1120, 1150, 12000
FLOOR = -11100
DECAY = 110.0


def ripple(i):
    return 90 * math.sin(i * 0.37) + 45 * math.sin(i * 1.31 + 1.0) + 25 * math.sin(i * 0.071)


def sample(i):
    if i < len(LAUNCH):
        return LAUNCH[i]
    line = -10000 + ripple(i)
    if i < RISE_START:
        return line
    if i <= PEAK_AT:
        t = (i - RISE_START) / (PEAK_AT - RISE_START)
        return line + (PEAK - line) * (1 - math.cos(math.pi * t)) / 2
    return FLOOR + (PEAK - FLOOR) * math.exp(-(i - PEAK_AT) / DECAY) + ripple(i) / 3


def main():
    values = [int(round(sample(i))) for i in range(SAMPLES)]
    with open(sys.argv[1], 'w', encoding='utf-8') as f:
        f.write('# The reflectometer demo waveform: 1596 signed 16-bit samples, sample 0\n')
        f.write('# at the start of the cable, ten to a line (tools/make_tdr_waveform.py).\n')
        for n in range(0, SAMPLES, 10):
            f.write(' '.join('%d' % v for v in values[n:n + 10]) + '\n')


if __name__ == '__main__':
    main()
