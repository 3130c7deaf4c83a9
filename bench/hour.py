"""The whole program left running for an hour (or the seconds given) on one clock, as a listener
leaves it: set up as bench/program.py sets it up (its notes say why the sinks are as they are),
fed the steady carrier that USB hears at 4800 Hz, whose phase shows a block lost, repeated or out
of turn and a frame left out or repeated, and at the start, in the middle and at the end ten bursts
timed as bench/program.py times them (the carrier stopped meanwhile).

Two null sinks of one server are not quite one clock: a null sink keeps its time by adding up
the pieces it renders, each cut to whole microseconds, so one fed by the program's stream runs
fast against the other, by a few to tens of millionths as its pieces fall (4 and 88 measured),
and the program's playback rate rightly takes that up; the program's own counts at the end give
its rate steps and the rate it came to.

The carrier's output is recorded in one-minute pieces, each with the input, and judged as it
comes: the tone's breaks (bench/program.py's tone_breaks) and the runs of zeros of 5 ms or more,
those that the input had no break or gap of its own in the two seconds before (a feeder held up
by a busy machine breaks the carrier itself: those breaks count apart, as input-breaks). The
moments between two pieces (about 0.1 s a minute) are not judged. The breaks and gaps are listed
with their time of day, to be matched with the program's trace lines, which follow. Prints one
FIGURE line per figure:
  hour-seconds, hour-output-gaps, hour-output-breaks, hour-input-breaks, hour-frames-trimmed,
  hour-delay-start-ms, hour-delay-middle-ms, hour-delay-end-ms  (each the median of its ten bursts),
  hour-program-cpu-percent, and the program's own counts of its run (as bench/program.py names them)

  bench/hour.py <build folder> [seconds, 3600 by default]
"""

import contextlib
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program as bench  # noqa: E402

RATE = bench.RATE
PIECE = 60.0       # seconds recorded at a time
PACAT = ['pacat', '--playback', '--raw', '--format=s16le', f'--rate={RATE}', '--channels=2',
         '--channel-map=front-left,front-right']


class Carrier:
    """The steady carrier fed into the input sink, without an end, until stopped."""

    def __init__(self, sink):
        self.feeder = subprocess.Popen(PACAT + [f'--device={sink}', '--latency-msec=200'], stdin=subprocess.PIPE)
        threading.Thread(target=self.feed, daemon=True).start()

    def feed(self):
        second = bench.stereo_bytes(bench.steady_carrier(1))  # whole periods of it
        try:
            while True:
                self.feeder.stdin.write(second)
        except (BrokenPipeError, ValueError):
            pass

    def stop(self):
        self.feeder.kill()
        self.feeder.wait()


def judge_piece(tone_out, heard_in, found):
    """One piece's tone breaks and gaps of its own, added to `found`: those of the output that
    the input had no break or gap of its own in the two seconds before (a feeder that fell behind)."""
    shortest = RATE * 5 // 1000
    gaps, quiet_in = bench.gaps_of_its_own(bench.zero_runs(tone_out.left, shortest), tone_out, heard_in, shortest)
    _, _, breaks = bench.tone_breaks(tone_out.left, pause=50)
    # The carrier as fed, at the I/Q input, is a tone of whole cycles a window too.
    _, _, input_breaks = bench.tone_breaks(heard_in.left, pause=50, tone=bench.LO_TO_CENTRE - bench.STEADY_TONE)
    fed = [heard_in.time(start) for start, _, _ in input_breaks] + [t for t, _ in quiet_in]
    for start, _, moved in breaks:
        when = tone_out.time(start)
        found['input' if any(0 <= when - t < 2 for t in fed) else 'breaks'].append((when, moved))
    for first, length in gaps:
        found['gaps'].append((tone_out.time(first), length / RATE))


def burst_delays(heard_in, heard_out):
    """The bursts' delays in ms, as bench/program.py measures them."""
    window = RATE // 200
    marks = bench.onsets(heard_in.left, bench.LO_TO_CENTRE, window, 0.1 * 32767 * 0.2)
    delays, out = [], heard_out.left
    for mark in marks:
        first = max(0, heard_out.index(heard_in.time(mark)))
        starts = range(first, min(first + RATE * 14 // 10, len(out) - window), window // 2)
        levels = [(bench.goertzel(out, s, window, bench.AUDIO_TONE), s) for s in starts]
        if not levels:
            continue
        loudest = max(level for level, _ in levels)
        answer = next(s for level, s in levels if level >= loudest / 2)
        delays.append((heard_out.time(answer) - heard_in.time(mark)) * 1000)
    return delays


def main():
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3600
    recorder = os.environ.get('ROVUVOZI_BENCH_RECORDER', os.path.join(build, 'bench', 'record_monitors'))
    with bench_sinks('rovuvozi-hour.') as (root, in_sink, out_sink):
        run(build, recorder, seconds, root, in_sink, out_sink)


@contextlib.contextmanager
def bench_sinks(prefix):
    """The input and output sinks of their own, made the defaults, and a folder, for the run
    inside: (folder, input sink, output sink). All undone after it."""
    in_sink, in_source, out_sink = 'rvz_bench_in', 'rvz_bench_in_source', 'rvz_bench_out'
    modules = []
    defaults = bench.pactl('get-default-source'), bench.pactl('get-default-sink')
    root = tempfile.mkdtemp(prefix=prefix)
    try:
        for sink, description in ((in_sink, 'Input'), (out_sink, 'Output')):
            modules.append(bench.pactl('load-module', 'module-null-sink', f'sink_name={sink}', f'rate={RATE}',
                                       'channels=2', f'sink_properties=device.description=RovuvOZI_Bench_{description}'))
        modules.append(bench.pactl('load-module', 'module-remap-source', f'source_name={in_source}',
                                   f'master={in_sink}.monitor',
                                   'source_properties=device.description=RovuvOZI_Bench_Input'))
        bench.pactl('set-default-source', in_source)
        bench.pactl('set-default-sink', out_sink)
        yield root, in_sink, out_sink
    finally:
        bench.pactl('set-default-source', defaults[0])
        bench.pactl('set-default-sink', defaults[1])
        for module in reversed(modules):
            bench.pactl('unload-module', module)
        shutil.rmtree(root, ignore_errors=True)


def run(build, recorder, seconds, root, sink, out_sink):
    program = os.path.join(root, 'prog')
    config = bench.prepare(build, root, program)
    bursts_file = os.path.join(root, 'bursts.raw')
    bench.write_stereo(bursts_file, bench.burst_train(10, 1.5, 0.03))
    xvfb, x_display, env = bench.virtual_display(config)
    carrier = Carrier(sink)
    bench.wake_when_fed(sink)
    rx = subprocess.Popen([os.path.join(program, 'rovuvozi'), 'trace'], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = {'gaps': [], 'breaks': [], 'input': [], 'delays': {}}

    def bursts(name):
        """The bursts timed as bench/program.py times them: the carrier stopped meanwhile."""
        nonlocal carrier
        carrier.stop()
        time.sleep(1)
        heard_in, heard_out = bench.record(
            recorder, 17.5, root, 'bursts', [sink, out_sink],
            during=lambda: (time.sleep(1.5), subprocess.run(PACAT + [f'--device={sink}', '--latency-msec=10',
                                                                     bursts_file], check=True)))
        found['delays'][name] = burst_delays(heard_in, heard_out)
        print(f'hour: bursts at the {name}: ' + ', '.join(f'{d:.1f}' for d in found['delays'][name]) + ' ms',
              file=sys.stderr, flush=True)
        carrier = Carrier(sink)
        time.sleep(2)

    def pieces(until):
        nonlocal judged
        while judged < until:
            length = min(PIECE, until - judged)
            heard_in, heard_out = bench.record(recorder, length, root, 'piece', [sink, out_sink])
            judge_piece(heard_out, heard_in, found)
            judged += length
            print(f'hour: {judged:.0f} s judged, {len(found["gaps"])} gaps, {len(found["breaks"])} breaks '
                  f'({len(found["input"])} more after the input\'s own)',
                  file=sys.stderr, flush=True)

    try:
        time.sleep(10)
        ticks0, wall0 = bench.cpu_ticks(rx.pid), time.monotonic()
        judged = 0.0
        bursts('start')
        pieces(seconds / 2)
        bursts('middle')
        pieces(seconds)
        bursts('end')
        ticks1, wall1 = bench.cpu_ticks(rx.pid), time.monotonic()
        bench.close_window(x_display, 'RovuvOZI')
        rx.wait(timeout=20)
    finally:
        if rx.poll() is None:
            rx.kill()
        carrier.stop()
        xvfb.terminate()
        xvfb.wait()

    print(f'FIGURE hour-seconds {seconds:.0f}')
    print(f'FIGURE hour-output-gaps {len(found["gaps"])}')
    breaks = found['breaks']
    print(f'FIGURE hour-output-breaks {len(breaks)}')
    print(f'FIGURE hour-input-breaks {len(found["input"])}')
    print(f'FIGURE hour-frames-trimmed {sum(1 for _, m in breaks if bench.frame_sized(m))}')
    for name in ('start', 'middle', 'end'):
        delays = found['delays'].get(name, [])
        print(f'FIGURE hour-delay-{name}-ms {statistics.median(delays):.0f}' if delays
              else f'FIGURE hour-delay-{name}-ms none')
    print(f'FIGURE hour-program-cpu-percent {(ticks1 - ticks0) / os.sysconf("SC_CLK_TCK") / (wall1 - wall0) * 100:.2f}')
    # On the trace's clock, the time of day, to be matched with its lines.
    wall = time.time() - time.monotonic()

    def of_day(when):
        return time.strftime('%H:%M:%S', time.localtime(wall + when)) + f'{(wall + when) % 1:.3f}'[1:]
    for when, what in found['gaps'][:20]:
        print(f'hour: gap at {of_day(when)}, {what * 1000:.1f} ms', file=sys.stderr)
    for when, moved in breaks[:20]:
        print(f'hour: break at {of_day(when)}, ' + ('dropout' if moved is None else f'{moved:+.2f} cycles'),
              file=sys.stderr)
    with open(os.path.join(program, 'RovuvOZI.log'), errors='replace') as f:
        log = f.read()
    for line in re.findall(r'RozadAV8:.*', log)[:40]:
        print(f'hour: trace {line}', file=sys.stderr)
    for name, value in bench.run_counts(log).items():
        print(f'FIGURE hour-{name} {value}')


if __name__ == '__main__':
    signal.signal(signal.SIGINT, signal.default_int_handler)
    main()
