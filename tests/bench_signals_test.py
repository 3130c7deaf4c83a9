#!/usr/bin/env python3
"""The bench's bursts reach the receiver where it listens at start: in the lower half of the I/Q
span, at -LO_TO_CENTRE. In the upper half only the receiver's image leakage, some 66 dB down,
would answer them, and the delay would be timed on that.

    bench_signals_test.py BENCH_FOLDER
"""
import cmath
import math
import sys

sys.path.insert(0, sys.argv[1])
import program  # noqa: E402

frames = program.burst_train(1, 0.05, 0.03)
# The carrier's two halves over the burst's steady middle (its 5 ms edges left out).
start, end = int(0.005 * program.RATE), int(0.025 * program.RATE)
w = 2 * math.pi * program.LO_TO_CENTRE / program.RATE
lower = abs(sum(complex(i, q) * cmath.exp(1j * w * t) for t, (i, q) in enumerate(frames) if start <= t < end))
upper = abs(sum(complex(i, q) * cmath.exp(-1j * w * t) for t, (i, q) in enumerate(frames) if start <= t < end))
if not lower > 100 * upper:
    sys.exit(f'the bursts lie in the upper half: {upper:.1f} there against {lower:.1f} in the lower')
print(f'bursts in the lower half: {lower:.1f} against {upper:.1f} in the upper')
