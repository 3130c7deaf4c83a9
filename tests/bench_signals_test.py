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

# The steady carrier lies where USB hears STEADY_TONE, in the lower half as well.
frames = program.steady_carrier(0.1)
w = 2 * math.pi * (program.LO_TO_CENTRE - program.STEADY_TONE) / program.RATE
lower = abs(sum(complex(i, q) * cmath.exp(1j * w * t) for t, (i, q) in enumerate(frames)))
upper = abs(sum(complex(i, q) * cmath.exp(-1j * w * t) for t, (i, q) in enumerate(frames)))
if not lower > 100 * upper:
    sys.exit(f'the steady carrier lies in the upper half: {upper:.1f} there against {lower:.1f} in the lower')

# The tone's breaks as the tests count them: none in a clean tone, nor in one played off by a
# stepped playback rate (10 Hz fast: the tone 1 Hz high); a frame left out is a tenth of a cycle,
# a block played again another break; a silence of `pause` windows parts two plays.
def tone(count, start=0, rate=program.RATE):
    w = 2 * math.pi * program.STEADY_TONE * rate / program.RATE / program.RATE
    return [round(8000 * math.cos(w * (start + n))) for n in range(count)]


second = program.RATE
fast = program.RATE + 10
cases = {
    'clean': (tone(second), 1, []),
    'played 10 Hz fast': (tone(second, rate=fast), 1, []),
    'a frame left out': (tone(second // 2) + tone(second // 2, second // 2 + 1), 1, [True]),
    'a block again': (tone(second // 2) + tone(second // 2, second // 2 - 2048), 1, [False]),
    'a block again, 10 Hz fast': (tone(second // 2, 0, fast) + tone(second // 2, second // 2 - 2048, fast), 1, [False]),
    'two plays': (tone(second // 2) + [0] * (second // 2) + tone(second // 2, 7), 2, []),
}
for name, (samples, plays, frame_sized) in cases.items():
    _, starts, breaks = program.tone_breaks(samples, pause=20)
    found_plays = len(starts)
    found = [program.frame_sized(moved) for _, _, moved in breaks]
    if (found_plays, found) != (plays, frame_sized):
        sys.exit(f'{name}: {found_plays} plays and breaks {breaks}, not {plays} plays and {frame_sized}')
print('the steady tone lies in the lower half and its breaks are counted')
