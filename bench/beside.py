"""The whole program beside another program that plays into the same output sink at a 10 ms
latency (silence), as a desktop's sink is shared: set up as bench/hour.py sets it up, fed the
steady carrier that USB hears at 4800 Hz, both sinks recorded from 6 s after the start.

A null sink keeps its time by adding up the pieces it renders (bench/hour.py), and a stream at
10 ms beside the program's has it render in small pieces: the output sink then runs some hundreds
of millionths fast against the input sink, as a sound card's clock may, and the program's
playback rate is to follow it. The recorder measures each sink's frames a second against the
machine's clock, so the rate the two sinks ask for stands beside the one the program came to.
Prints one FIGURE line per figure:
  beside-seconds, beside-output-breaks (the tone's breaks before the first rate step, 0 in a clean
  run: until the rate moves, each frame is played once in its turn), beside-first-rate-step-s
  (seconds on, -1 where none), beside-out-sink-ppm (how fast the output sink ran against the
  input sink), beside-sinks-rate-hz (the playback rate that takes that up), and the program's own
  counts of its run (as bench/program.py names them; playback-rate-hz is the rate it came to),
  then its trace lines.

  bench/beside.py <build folder> [seconds, 50 by default] [--alone: no other program]
"""

import os
import re
import subprocess
import sys
import time

import program as bench
from hour import PACAT, Carrier, bench_sinks

RATE = bench.RATE


def main():
    build = os.path.abspath(sys.argv[1])
    numbers = [a for a in sys.argv[2:] if not a.startswith('--')]
    seconds = float(numbers[0]) if numbers else 50
    beside = '--alone' not in sys.argv
    recorder = os.environ.get('ROVUVOZI_BENCH_RECORDER', os.path.join(build, 'bench', 'record_monitors'))
    with bench_sinks('rovuvozi-beside.') as (root, in_sink, out_sink):
        run(build, recorder, seconds, root, in_sink, out_sink, beside)


def run(build, recorder, seconds, root, sink, out_sink, beside):
    program = os.path.join(root, 'prog')
    config = bench.prepare(build, root, program)
    other = None
    if beside:
        silence = os.path.join(root, 'silence.raw')
        with open(silence, 'wb') as f:
            f.write(bytes(4 * RATE * int(seconds + 30)))
        other = subprocess.Popen(PACAT + [f'--device={out_sink}', '--latency-msec=10', silence])
    xvfb, _, env = bench.virtual_display(config)
    carrier = Carrier(sink)
    rx = subprocess.Popen([os.path.join(program, 'rovuvozi'), 'trace'], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started = time.monotonic()
    try:
        time.sleep(6)
        heard_in, out = bench.record(recorder, seconds, root, 'out', [sink, out_sink])
    finally:
        rx.terminate()
        rx.wait(15)
        carrier.stop()
        xvfb.kill()
        if other:
            other.kill()
    log = open(os.path.join(program, 'RovuvOZI.log'), errors='replace').read()
    steps = [float(s) for s in re.findall(r'RozadAV8:\S+, ([\d.]+) s on: playback rate', log)]
    first_step = steps[0] if steps else -1
    # The tone up to the first step, played at one rate: the step's seconds on are counted from
    # the switch-on, up to a second after the launch, so the last second before it may go unjudged.
    until = out.index(started + first_step) if first_step >= 0 else len(out.left)
    _, _, breaks = bench.tone_breaks(out.left[:max(until, 0)], pause=20)
    print(f'FIGURE beside-seconds {seconds:g}')
    print(f'FIGURE beside-output-breaks {len(breaks)}')
    print(f'FIGURE beside-first-rate-step-s {first_step:g}')
    print(f'FIGURE beside-out-sink-ppm {(out.sink_rate / heard_in.sink_rate - 1) * 1e6:.0f}')
    print(f'FIGURE beside-sinks-rate-hz {RATE * heard_in.sink_rate / out.sink_rate:.1f}')
    for name, value in bench.run_counts(log).items():
        print(f'FIGURE {name} {value}')
    for line in log.splitlines():
        if 'RozadAV8:' in line or 'frmMain.Run' in line:
            print(line[:200])


if __name__ == '__main__':
    main()
