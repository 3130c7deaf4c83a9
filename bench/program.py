#!/usr/bin/env python3
"""The whole program as a listener runs it: the release build under a virtual display, on the
private test sound server (scripts/soundserver.sh, started by scripts/bench), receiving USB with
the display on at its default frame rate.

A steady band of tones in noise is fed for the measured run (60 s after 10 s of settling by
default); then ten 30 ms bursts, each timed from its arrival on the sink's monitor to the
demodulated tone the program plays into the same sink. Prints one FIGURE line per figure:
  program-cpu-percent      utime+stime of the process over wall time of the measured run
  display-frames-per-second, blocks-per-second, dropped-blocks, output-underruns
                           from the program's own count of its run (its trace at the end)
  capture-to-speaker-ms    the median burst delay

  bench/program.py <build folder> [measured seconds] [settle seconds]
"""

import array
import math
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RATE = 48000
LO_TO_CENTRE = 12000  # the crystal receiver's IF centre above its oscillator
AUDIO_TONE = 1000     # the bursts' tone after USB demodulation


def write_stereo(path, frames):
    """Writes interleaved 16-bit stereo frames (pairs of floats in -1..1)."""
    data = array.array('h', (max(-32767, min(32767, round(v * 32767))) for frame in frames for v in frame))
    with open(path, 'wb') as f:
        data.tofile(f)


def band(seconds):
    """An I/Q band: eight tones across the span and white noise, 10 s repeated."""
    import random
    rng = random.Random(1)
    tones = [(-20000 + 5000 * k, 0.03) for k in range(8)]
    base = []
    n = RATE * 10
    for t in range(n):
        i = q = 0.0
        for f, a in tones:
            phase = 2 * math.pi * f * t / RATE
            i += a * math.cos(phase)
            q += a * math.sin(phase)
        base.append((i + rng.gauss(0, 0.01), q + rng.gauss(0, 0.01)))
    return base * math.ceil(seconds / 10)


def burst_train(count, spacing, length):
    """Silence with `count` bursts of a carrier at the IF centre, amplitude-modulated with the
    audio tone: USB hears the tone whichever way round the IF lies."""
    frames = []
    on = int(length * RATE)
    for _ in range(count):
        for t in range(int(spacing * RATE)):
            if t < on:
                phase = 2 * math.pi * LO_TO_CENTRE * t / RATE
                ramp = min(1.0, t / (0.005 * RATE), (on - t) / (0.005 * RATE))  # no clicks at the edges
                a = 0.2 * ramp * (1 + 0.8 * math.cos(2 * math.pi * AUDIO_TONE * t / RATE))
                frames.append((a * math.cos(phase), a * math.sin(phase)))
            else:
                frames.append((0.0, 0.0))
    return frames


HANN = {}


def goertzel(samples, start, length, f):
    """The tone's amplitude in a Hann window: the bursts 12 kHz away leak nothing into it."""
    if length not in HANN:
        HANN[length] = [0.5 - 0.5 * math.cos(2 * math.pi * k / length) for k in range(length)]
    w = 2 * math.pi * f / RATE
    c = 2 * math.cos(w)
    s1 = s2 = 0.0
    for x, h in zip(samples[start:start + length], HANN[length]):
        s1, s2 = x * h + c * s1 - s2, s1
    return math.sqrt(max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) * 4 / length


def onsets(samples, f, window, threshold):
    """Starts of the runs where the tone's level passes the threshold, a window at a time."""
    found, on = [], False
    for start in range(0, len(samples) - window, window // 2):
        level = goertzel(samples, start, window, f)
        if level > threshold and not on:
            found.append(start)
        on = level > threshold
    return found


def cpu_ticks(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])


def close_window(display, title):
    """Asks the program's window to close as a window manager would (WM_DELETE_WINDOW)."""
    from Xlib import X, display as xdisplay, protocol
    d = xdisplay.Display(display)
    delete = d.intern_atom('WM_DELETE_WINDOW')
    protocols = d.intern_atom('WM_PROTOCOLS')

    def walk(window):
        for child in window.query_tree().children:
            name = child.get_wm_name()
            if isinstance(name, str) and name.startswith(title):
                yield child
            yield from walk(child)

    for window in walk(d.screen().root):
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
    d.flush()


def main():
    build = os.path.abspath(sys.argv[1])
    measured = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    settle = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    sink = os.environ['ROVUVOZI_TEST_SINK']
    root = tempfile.mkdtemp(prefix='rovuvozi-bench.')
    try:
        program = os.path.join(root, 'prog')
        shutil.copytree(os.path.join(build, 'bin'), program)
        for plan in os.listdir(program):
            if plan.endswith('.bpl'):
                os.remove(os.path.join(program, plan))
        # USB, tuned 12 kHz below the crystal: the IF centre is the tuned frequency.
        with open(os.path.join(program, 'Station.bpl'), 'w', newline='') as f:
            f.write('[SubBand.0]\r\nFreqCurrent=3073000\r\nDemodMode=1\r\nAGCOn=-1\r\nAGCMode=1\r\n')
        config = os.path.join(root, 'config', 'RovuvOZI')
        os.makedirs(config)
        with open(os.path.join(config, 'RovuvOZI.ini'), 'w', newline='') as f:
            f.write('[frmMain]\r\nSDRModelNo=4\r\nAutoStartSDR=True\r\nDisplayMode=3\r\n'
                    '[RXModel.IQ,Crystal Controlled]\r\nDDSInterfaceType=3\r\n')

        band_file = os.path.join(root, 'band.raw')
        write_stereo(band_file, band(settle + measured + 5))
        bursts_file = os.path.join(root, 'bursts.raw')
        write_stereo(bursts_file, burst_train(10, 1.5, 0.03))

        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24',
                                 '-nolisten', 'tcp'], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            x_display = ':' + f.readline().strip()
        env = dict(os.environ, DISPLAY=x_display, XDG_CONFIG_HOME=os.path.join(root, 'config'),
                   QT_QPA_PLATFORM='xcb')
        env.pop('ROVUVOZI_DEVELOPMENT', None)
        pacat = ['pacat', '--playback', '--raw', '--format=s16le', f'--rate={RATE}', '--channels=2',
                 '--channel-map=front-left,front-right', f'--device={sink}']
        feeder = subprocess.Popen(pacat + ['--latency-msec=200', band_file])
        rx = subprocess.Popen([os.path.join(program, 'rovuvozi'), 'trace'], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(settle)
            ticks0, wall0 = cpu_ticks(rx.pid), time.monotonic()
            time.sleep(measured)
            ticks1, wall1 = cpu_ticks(rx.pid), time.monotonic()
            feeder.terminate()
            feeder.wait()
            time.sleep(1)

            # The bursts and the program's answers, on one recording of the sink's monitor.
            monitor = os.path.join(root, 'monitor.raw')
            with open(monitor, 'wb') as out:
                recorder = subprocess.Popen(['parec', '--raw', '--format=s16le', f'--rate={RATE}', '--channels=2',
                                             '--latency-msec=10', f'--device={sink}.monitor'], stdout=out)
                time.sleep(0.5)
                subprocess.run(pacat + ['--latency-msec=10', bursts_file], check=True)
                time.sleep(1.5)
                recorder.terminate()
                recorder.wait()
            with open(monitor, 'rb') as f:
                raw = f.read()

            close_window(x_display, 'RovuvOZI')
            rx.wait(timeout=20)
        finally:
            if rx.poll() is None:
                rx.kill()
            if feeder.poll() is None:
                feeder.kill()
            xvfb.terminate()
            xvfb.wait()

        cpu = (ticks1 - ticks0) / os.sysconf('SC_CLK_TCK') / (wall1 - wall0) * 100
        print(f'FIGURE program-cpu-percent {cpu:.2f}')

        with open(os.path.join(program, 'RovuvOZI.log'), errors='replace') as f:
            runs = re.findall(r'frmMain\.Run:([\d.]+) s, (\d+) blocks, (\d+) dropped, (\d+) output underruns, '
                              r'(\d+) frames shown', f.read())
        if runs:
            seconds, blocks, dropped, underruns, frames = (float(v) for v in runs[-1])
            print(f'FIGURE display-frames-per-second {frames / seconds:.1f}')
            print(f'FIGURE blocks-per-second {blocks / seconds:.2f}')
            print(f'FIGURE dropped-blocks {int(dropped)}')
            print(f'FIGURE output-underruns {int(underruns)}')
        else:
            print('program: no run counts in the trace', file=sys.stderr)

        left = array.array('h', raw[:len(raw) // 4 * 4])[::2]
        window = RATE // 200  # 5 ms
        marks = onsets(left, LO_TO_CENTRE, window, 0.1 * 32767 * 0.2)
        # Each burst's answer: where the tone first reaches half its loudest within 1.4 s
        # after the burst. The program answers a block (42.7 ms) after the burst at the soonest:
        # what comes before is the burst's own edges.
        delays = []
        for mark in marks:
            starts = range(mark + 2048, min(mark + RATE * 14 // 10, len(left) - window), window // 2)
            levels = [(goertzel(left, s, window, AUDIO_TONE), s) for s in starts]
            if not levels:
                continue
            loudest = max(level for level, _ in levels)
            answer = next(s for level, s in levels if level >= loudest / 2)
            delays.append((answer - mark) * 1000 / RATE)
        if delays:
            print(f'FIGURE capture-to-speaker-ms {statistics.median(delays):.0f}')
            print(f'program: {len(delays)} of {len(marks)} bursts answered, '
                  f'delays {", ".join(f"{d:.0f}" for d in delays)} ms', file=sys.stderr)
        else:
            print(f'program: no burst answered ({len(marks)} bursts seen)', file=sys.stderr)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    signal.signal(signal.SIGINT, signal.default_int_handler)
    main()
