"""The whole program as a listener runs it: the release build under a virtual display, on the
private test sound server (scripts/soundserver.sh, started by scripts/bench), receiving USB with
the display on at its default frame rate, playing into a sink of its own as on a desktop.

The program's input and output are null sinks of the bench's own that nothing else reads at a low
latency, so that each runs at the latency the program's own stream asks for, as a sound card
does: the input is fed into one sink and captured from a source remapped from its monitor, and the
program plays into the other. (The test sink keeps the server's 10 ms reader, which would have the
capture delivered in 10 ms pieces.) Both sinks' monitors are recorded with one-second fragments
(bench/tools/record_monitors), which set no sink's latency, and each recording is placed on the
monotonic clock by its stream's timing: a frame's time is when it left its sink.

Two runs: the desktop alone, then with the program and a competing load of one busy process per
core held to two cores (taskset). In each, a steady band of tones in noise is fed for the measured
run (45 s after 10 s of settling by default, 600 s with --long); then ten 30 ms bursts, each timed
from its leaving the input sink to the demodulated tone leaving the program's sink; then a steady
carrier that USB hears at 4800 Hz, 204.8 cycles a 2048-frame block, so that a block lost, played
twice or out of its turn moves the phase of the tone in the recorded output (a tone with a whole
number of cycles a block would hide it), and a frame left out or repeated moves it by a tenth of a
cycle: 15 s of it, then 20 switch-ons (Alt+O off and on) with it. Prints one FIGURE line per
figure, those of the loaded run named with "loaded-" before them:
  program-cpu-percent      utime+stime of the process over wall time of the measured run
  display-frames-per-second, blocks-per-second, lost-blocks, underruns-heard (what a listener
                           lost: blocks lost, gaps heard in the output), let-go-blocks,
                           drift-corrections (what was repaired unheard: blocks let go before any
                           was heard, blocks dropped or played twice to hold the delay; and any
                           other count of the run's trace line, as program-<count>)
                           from the program's own count of its run (its trace line at the first
                           switch-off), also rate-steps: the steps of its playback rate that take
                           up the clocks' drift (and playback-rate-hz, the rate at that time)
  output-gaps              runs of exact zeros of 5 ms or more in the recorded output of the
                           measured run that the recorded input lacks (the fed band has none
                           unless its feeder falls behind)
  capture-to-speaker-ms    the median burst delay
  output-breaks            the tone's phase breaks and dropouts in 15 s of recorded output, counted
                           much as the tests' Signals::FindToneBreaks does (10 ms windows of whole
                           cycles at full level: a window's phase moved from the one before, here
                           beyond the play's steady slide, or a stretch below full level between
                           two)
  frames-trimmed           those of them a frame's worth (a tenth of a cycle): frames left out or
                           repeated, which the playback no longer does
  switch-ons-heard, switch-on-breaks, switch-on-late-breaks
                           of the 20 switch-ons, those heard, those whose tone held any break, and
                           those with one later than 1 s into them (past the receive filters' 107 ms
                           that still hold what came before the switch-off, and the AGC settling)

  bench/program.py <build folder> [--long] [measured seconds] [settle seconds]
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
LO_TO_CENTRE = 12000  # Hz in the I/Q span from the crystal receiver's oscillator to its tuned frequency
AUDIO_TONE = 1000     # the bursts' tone after USB demodulation
STEADY_TONE = 4800    # Hz heard of the steady carrier: 204.8 cycles a block, a tenth of a cycle a frame
TONE_WINDOW = 480     # samples, 48 whole cycles of it and 48 whole periods of 10 samples
TONE_SECONDS = 15
SWITCH_ONS, SWITCH_ON_SECONDS, SWITCH_OFF_SECONDS = 20, 3.0, 1.0
# Seconds into a switch-on (its first sound) past its start's own breaks: the receive filters'
# 107 ms still holding what came before the switch-off, and the AGC's settling after it.
SWITCH_ON_SETTLED = 1.0


def stereo_bytes(frames):
    """Interleaved 16-bit stereo frames (pairs of floats in -1..1)."""
    return array.array('h', (max(-32767, min(32767, round(v * 32767))) for frame in frames for v in frame)).tobytes()


def write_stereo(path, frames):
    with open(path, 'wb') as f:
        f.write(stereo_bytes(frames))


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
    """Silence with `count` bursts of a carrier where the receiver is tuned, amplitude-modulated
    with the audio tone, so that USB hears the tone. The receiver starts in the lower half of the
    I/Q span: the carrier lies at -LO_TO_CENTRE, Q a quarter turn ahead of I."""
    frames = []
    on = int(length * RATE)
    for _ in range(count):
        for t in range(int(spacing * RATE)):
            if t < on:
                phase = 2 * math.pi * LO_TO_CENTRE * t / RATE
                ramp = min(1.0, t / (0.005 * RATE), (on - t) / (0.005 * RATE))  # no clicks at the edges
                a = 0.2 * ramp * (1 + 0.8 * math.cos(2 * math.pi * AUDIO_TONE * t / RATE))
                frames.append((a * math.cos(phase), -a * math.sin(phase)))
            else:
                frames.append((0.0, 0.0))
    return frames


def steady_carrier(seconds):
    """A carrier USB hears at STEADY_TONE: STEADY_TONE above the tuned frequency (-LO_TO_CENTRE)."""
    f = LO_TO_CENTRE - STEADY_TONE
    period = RATE // math.gcd(RATE, f)
    cycle = [(0.2 * math.cos(2 * math.pi * f * t / RATE), -0.2 * math.sin(2 * math.pi * f * t / RATE))
             for t in range(period)]
    return cycle * math.ceil(seconds * RATE / period)


def tone_windows(samples, tone=STEADY_TONE):
    """The steady tone's level and phase in each window of whole cycles: (start, level, phase)."""
    cos = [math.cos(2 * math.pi * tone * n / RATE) for n in range(TONE_WINDOW)]
    sin = [math.sin(2 * math.pi * tone * n / RATE) for n in range(TONE_WINDOW)]
    windows = []
    for start in range(0, len(samples) - TONE_WINDOW + 1, TONE_WINDOW):
        block = samples[start:start + TONE_WINDOW]
        i = sum(x * c for x, c in zip(block, cos))
        q = sum(x * s for x, s in zip(block, sin))
        # Each window starts a whole number of the tone's periods from sample 0: its phase is
        # measured against the same reference as every other's.
        windows.append((start, 2 * math.hypot(i, q) / TONE_WINDOW, math.atan2(q, i)))
    return windows


def tone_breaks(samples, pause, tone=STEADY_TONE):
    """The steady tone's breaks, counted much as Signals::FindToneBreaks counts them, play by play:
    a play is a run of the tone parted from the next by `pause` windows or more below a quarter of
    its loudest, and its full level is the median level of its windows (the AGC sets the level
    anew at each switch-on). Unlike the tests' count (their programs play at the rate they start
    at), the phase is judged against the play's own steady slide, the median move from window to
    window: a program that has stepped its playback rate to follow the sinks' drift plays the tone
    that much off (a 10 Hz step, 1 Hz of the tone, slides it a hundredth of a cycle a window),
    which is no break; a block or a frame left out or repeated moves it at once. Returns (full-level
    windows, the sample each play starts at, breaks), each break (sample, play from 1, phase moved
    in turns, or None for a dropout)."""
    windows = tone_windows(samples, tone)
    loudest = max((level for _, level, _ in windows), default=0)
    if loudest < 100:
        return 0, [], []
    plays, quiet = [], pause
    for k, (_, level, _) in enumerate(windows):
        if level <= loudest / 4:
            quiet += 1
            continue
        if quiet >= pause:
            plays.append([k, k])
        plays[-1][1], quiet = k, 0
    count, breaks = 0, []
    for number, (first, last_window) in enumerate(plays, 1):
        play = windows[first:last_window + 1]
        full = statistics.median(level for _, level, _ in play if level > loudest / 4)
        moves, last, below = [], None, 0  # (sample, turns moved, after a dip)
        for start, level, phase in play:
            if abs(level - full) > 0.05 * full:
                below += 1
                continue
            count += 1
            if last is not None:
                moves.append((start, math.remainder(phase - last, 2 * math.pi) / (2 * math.pi), below > 0))
            last, below = phase, 0
        slide = statistics.median(moved for _, moved, _ in moves) if moves else 0
        for start, moved, dipped in moves:
            off = math.remainder(moved - slide, 1)
            if abs(off) > 1 / 100:
                breaks.append((start, number, off))
            elif dipped:
                breaks.append((start, number, None))
    return count, [windows[first][0] for first, _ in plays], breaks


def frame_sized(turns):
    """Whether a phase break is one frame left out or repeated: a tenth of a cycle at STEADY_TONE
    (a block is 0.2 of one, 4 blocks 0.2, 8 blocks 0.4)."""
    frame = STEADY_TONE / RATE
    return turns is not None and abs(abs(turns) - frame) < frame / 4


def press_alt_o(display, title):
    """Alt+O to the program's window, as typed on its keyboard (XTEST), the window focused."""
    from Xlib import X, XK, display as xdisplay
    from Xlib.ext import xtest
    d = xdisplay.Display(display)

    def walk(window):
        for child in window.query_tree().children:
            name = child.get_wm_name()
            if isinstance(name, str) and name.startswith(title) and \
                    child.get_attributes().map_state == X.IsViewable:
                yield child
            yield from walk(child)

    window = next(walk(d.screen().root), None)
    if window is None:
        raise RuntimeError('the program has no window to type into')
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    alt, o = d.keysym_to_keycode(XK.XK_Alt_L), d.keysym_to_keycode(XK.XK_o)
    for kind, key in ((X.KeyPress, alt), (X.KeyPress, o), (X.KeyRelease, o), (X.KeyRelease, alt)):
        xtest.fake_input(d, kind, key)
    d.sync()
    d.close()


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


class Recording:
    """One monitor's recording: its left channel, the monotonic time (s) of its first frame and
    its sink's frames a second against the monotonic clock."""

    def __init__(self, path, line):
        _, _, first_us, latency_us, rate = line.split()
        self.start = int(first_us) / 1e6
        self.sink_latency = int(latency_us) / 1e6
        self.sink_rate = float(rate)
        with open(path, 'rb') as f:
            raw = f.read()
        self.left = array.array('h', raw[:len(raw) // 4 * 4])[::2]

    def time(self, index):
        return self.start + index / RATE

    def index(self, time):
        return round((time - self.start) * RATE)


def record(recorder, seconds, root, name, sources, during=None):
    """Records the sources' monitors for `seconds` (running `during` meanwhile)."""
    paths = [os.path.join(root, f'{name}-{k}.raw') for k in range(len(sources))]
    args = [recorder, str(seconds)]
    for source, path in zip(sources, paths):
        args += [f'{source}.monitor', path]
    rec = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
    if during:
        during()
    out, _ = rec.communicate()
    if rec.returncode != 0:
        raise RuntimeError('record_monitors failed')
    return [Recording(path, line) for path, line in zip(paths, out.splitlines())]


def zero_runs(samples, shortest):
    """The runs of exact zeros of at least `shortest` samples: (first index, length) each."""
    runs, run = [], 0
    for i, v in enumerate(samples):
        if v == 0:
            run += 1
            continue
        if run >= shortest:
            runs.append((i - run, run))
        run = 0
    if run >= shortest:
        runs.append((len(samples) - run, run))
    return runs


def gaps_of_its_own(output, heard_out, heard_in, shortest):
    """The output's runs of zeros that the input lacks: no run of the input at least as long
    came in the two seconds before (the program's delay is well under that)."""
    quiet_in = [(heard_in.time(first), length) for first, length in zero_runs(heard_in.left, shortest)]
    return [(first, length) for first, length in output
            if not any(0 <= heard_out.time(first) - t < 2 and n >= length for t, n in quiet_in)], quiet_in


def wake_when_fed(sink):
    """A null sink nothing read renders in 2-second blocks and holds a new reader up for as long:
    once the feeder plays into it, it is woken, so that it runs at the latency its streams ask
    for from then on, as a sound card does."""
    for _ in range(50):
        if any(line.split()[1] == sink_index(sink) for line in pactl('list', 'short', 'sink-inputs').splitlines()):
            break
        time.sleep(0.1)
    pactl('suspend-sink', sink, '1')
    pactl('suspend-sink', sink, '0')


def sink_index(name):
    return next(line.split()[0] for line in pactl('list', 'short', 'sinks').splitlines() if line.split()[1] == name)


def busy_load(cores, count):
    """`count` busy processes held to `cores`: a bounded competing load, ended by the caller."""
    return [subprocess.Popen(['taskset', '-c', cores, sys.executable, '-c', 'while True: pass'])
            for _ in range(count)]


def run(build, recorder, measured, settle, sink, out_sink, loaded):
    """One run of the program; returns its figures, by name, and prints its details on stderr."""
    root = tempfile.mkdtemp(prefix='rovuvozi-bench.')
    figures = {}
    try:
        program = os.path.join(root, 'prog')
        config = prepare(build, root, program)

        band_file = os.path.join(root, 'band.raw')
        write_stereo(band_file, band(settle + measured + 5))
        bursts_file = os.path.join(root, 'bursts.raw')
        write_stereo(bursts_file, burst_train(10, 1.5, 0.03))
        tone_file = os.path.join(root, 'tone.raw')
        switching = SWITCH_ONS * (SWITCH_ON_SECONDS + SWITCH_OFF_SECONDS)
        write_stereo(tone_file, steady_carrier(TONE_SECONDS + switching + 10))

        xvfb, x_display, env = virtual_display(config)
        pacat = ['pacat', '--playback', '--raw', '--format=s16le', f'--rate={RATE}', '--channels=2',
                 '--channel-map=front-left,front-right', f'--device={sink}']
        feeder = subprocess.Popen(pacat + ['--latency-msec=200', band_file])
        wake_when_fed(sink)
        command = [os.path.join(program, 'rovuvozi'), 'trace']
        load = []
        if loaded:
            cores = loaded_cores()
            command = ['taskset', '-c', cores] + command
            load = busy_load(cores, 2)
        rx = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(settle)
            ticks0, wall0 = cpu_ticks(rx.pid), time.monotonic()
            heard_in, heard_out = record(recorder, measured, root, 'run', [sink, out_sink])
            ticks1, wall1 = cpu_ticks(rx.pid), time.monotonic()
            feeder.terminate()
            feeder.wait()
            time.sleep(1)

            # The bursts on the input sink and the program's answers on its own sink.
            bursts_in, answers_out = record(
                recorder, 17.5, root, 'bursts', [sink, out_sink],
                during=lambda: (time.sleep(1.5), subprocess.run(pacat + ['--latency-msec=10', bursts_file],
                                                                check=True)))

            # The steady tone, once it has come through, then the switch-ons with it, each On
            # from its Alt+O; the run before them ends with the first Alt+O.
            feeder = subprocess.Popen(pacat + ['--latency-msec=200', tone_file])
            time.sleep(2)
            (tone_out,) = record(recorder, TONE_SECONDS, root, 'tone', [out_sink])
            press_alt_o(x_display, 'RovuvOZI')
            time.sleep(SWITCH_OFF_SECONDS)

            def switch():
                for _ in range(SWITCH_ONS):
                    press_alt_o(x_display, 'RovuvOZI')
                    time.sleep(SWITCH_ON_SECONDS)
                    press_alt_o(x_display, 'RovuvOZI')
                    time.sleep(SWITCH_OFF_SECONDS)
            (switching_out,) = record(recorder, switching + 1, root, 'switching', [out_sink], during=switch)
            feeder.terminate()
            feeder.wait()

            close_window(x_display, 'RovuvOZI')
            rx.wait(timeout=20)
        finally:
            for p in load:
                p.kill()
                p.wait()
            if rx.poll() is None:
                rx.kill()
            if feeder.poll() is None:
                feeder.kill()
            xvfb.terminate()
            xvfb.wait()

        figures['program-cpu-percent'] = f'{(ticks1 - ticks0) / os.sysconf("SC_CLK_TCK") / (wall1 - wall0) * 100:.2f}'

        with open(os.path.join(program, 'RovuvOZI.log'), errors='replace') as f:
            counts = run_counts(f.read())
        figures.update(counts)
        if not counts:
            print('program: no run counts in the trace', file=sys.stderr)

        shortest = RATE * 5 // 1000
        quiet_out = zero_runs(heard_out.left, shortest)
        gaps, quiet_in = gaps_of_its_own(quiet_out, heard_out, heard_in, shortest)
        figures['output-gaps'] = str(len(gaps))
        lengths = [length for _, length in gaps]
        print(f'program: output {len(heard_out.left) / RATE:.1f} s with {len(quiet_out)} runs of zeros, '
              f'{len(gaps)} of them not in the input ({sum(lengths) / RATE:.2f} s, longest '
              f'{max(lengths, default=0)} samples); input {len(heard_in.left) / RATE:.1f} s with '
              f'{len(quiet_in)}', file=sys.stderr)

        _, _, breaks = tone_breaks(tone_out.left, pause=50)
        trims = [b for b in breaks if frame_sized(b[2])]
        figures['output-breaks'] = str(len(breaks))
        figures['frames-trimmed'] = str(len(trims))
        print(f'program: tone {len(tone_out.left) / RATE:.1f} s with {len(breaks)} breaks ({len(trims)} a frame\'s '
              f'worth), cycles moved: ' + (', '.join('dropout' if m is None else f'{m:+.2f}' for _, _, m in breaks[:20])
                                           or 'none'), file=sys.stderr)
        _, plays, breaks = tone_breaks(switching_out.left, pause=50)
        into = [(play, (start - plays[play - 1]) / RATE, moved) for start, play, moved in breaks]
        figures['switch-ons-heard'] = str(len(plays))
        figures['switch-on-breaks'] = str(len({play for play, _, _ in into}))
        figures['switch-on-late-breaks'] = str(len({play for play, t, _ in into if t > SWITCH_ON_SETTLED}))
        listed = ', '.join(f'{play} {t:.2f} ' + ('dropout' if m is None else f'{m:+.2f}') for play, t, m in into[:30])
        print(f'program: {len(plays)} of {SWITCH_ONS} switch-ons heard, {len(breaks)} breaks (switch-on, seconds '
              f'into it, cycles moved): {listed or "none"}', file=sys.stderr)

        window = RATE // 200  # 5 ms
        marks = onsets(bursts_in.left, LO_TO_CENTRE, window, 0.1 * 32767 * 0.2)
        # Each burst's answer: where the tone first reaches half its loudest within 1.4 s after
        # the burst left the input sink.
        out = answers_out.left
        delays = []
        for mark in marks:
            first = max(0, answers_out.index(bursts_in.time(mark)))
            starts = range(first, min(first + RATE * 14 // 10, len(out) - window), window // 2)
            levels = [(goertzel(out, s, window, AUDIO_TONE), s) for s in starts]
            if not levels:
                continue
            loudest = max(level for level, _ in levels)
            answer = next(s for level, s in levels if level >= loudest / 2)
            delays.append((answers_out.time(answer) - bursts_in.time(mark)) * 1000)
        if delays:
            figures['capture-to-speaker-ms'] = f'{statistics.median(delays):.0f}'
            print(f'program: {len(delays)} of {len(marks)} bursts answered, '
                  f'delays {", ".join(f"{d:.0f}" for d in delays)} ms', file=sys.stderr)
        else:
            print(f'program: no burst answered ({len(marks)} bursts seen)', file=sys.stderr)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return figures


def prepare(build, root, program):
    """The program's copy in `program`, set up as the bench runs it: USB on the crystal-controlled
    I/Q receiver, switched on at start, with the spectrum shown. Returns its XDG_CONFIG_HOME."""
    shutil.copytree(os.path.join(build, 'bin'), program)
    # Its own band plans and a trace of its own: a log the build folder holds from another run
    # would be read as this one's.
    for name in os.listdir(program):
        if name.endswith('.bpl') or name == 'RovuvOZI.log':
            os.remove(os.path.join(program, name))
    # USB, tuned 12 kHz below the crystal: the IF centre is the tuned frequency.
    with open(os.path.join(program, 'Station.bpl'), 'w', newline='') as f:
        f.write('[SubBand.0]\r\nFreqCurrent=3073000\r\nDemodMode=1\r\nAGCOn=-1\r\nAGCMode=1\r\n')
    config = os.path.join(root, 'config', 'RovuvOZI')
    os.makedirs(config)
    with open(os.path.join(config, 'RovuvOZI.ini'), 'w', newline='') as f:
        f.write('[frmMain]\r\nSDRModelNo=4\r\nAutoStartSDR=True\r\nDisplayMode=3\r\n'
                '[RXModel.IQ,Crystal Controlled]\r\nDDSInterfaceType=3\r\n')
    return os.path.dirname(config)


def virtual_display(config):
    """A virtual display of its own (Xvfb), and the program's environment on it with `config` as
    its XDG_CONFIG_HOME: (the display's process, its name, the environment)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24',
                             '-nolisten', 'tcp'], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        x_display = ':' + f.readline().strip()
    env = dict(os.environ, DISPLAY=x_display, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM='xcb')
    env.pop('ROVUVOZI_DEVELOPMENT', None)
    return xvfb, x_display, env


def run_counts(log):
    """The program's own counts of its first run (its trace line at the first switch-off or the
    close; each switch-on after it has a line of its own), as figures by name."""
    runs = re.findall(r'frmMain\.Run:([\d.]+) s, (.*)', log)
    if not runs:
        return {}
    figures = {}
    seconds = float(runs[0][0])
    named = {'blocks': 'blocks-per-second', 'frames shown': 'display-frames-per-second',
             'blocks lost': 'lost-blocks', 'underruns': 'underruns-heard',
             'blocks let go unheard': 'let-go-blocks', 'drift corrections': 'drift-corrections',
             'rate steps': 'rate-steps'}
    playback = re.search(r'playback at ([\d.]+) Hz', runs[0][1])
    if playback:
        figures['playback-rate-hz'] = playback.group(1)
    for count, what in re.findall(r'(\d+) ([a-z][a-z ]*)', runs[0][1]):
        what = what.strip()
        name = named.get(what, 'program-' + what.replace(' ', '-'))
        if name.endswith('-per-second'):
            figures[name] = f'{int(count) / seconds:.{2 if what == "blocks" else 1}f}'
        else:
            figures[name] = count
    return figures


def loaded_cores():
    """The last two of the cores this bench may run on (all of the machine's unless held to some
    with taskset), so that a bench held away from other work loads only its own."""
    return ','.join(str(core) for core in sorted(os.sched_getaffinity(0))[-2:])


def pactl(*args):
    return subprocess.run(['pactl', *args], check=True, capture_output=True, text=True).stdout.strip()


def main():
    args = sys.argv[1:]
    long_run = '--long' in args
    args = [a for a in args if a != '--long']
    build = os.path.abspath(args[0])
    measured = float(args[1]) if len(args) > 1 else (600 if long_run else 45)
    settle = float(args[2]) if len(args) > 2 else 10
    recorder = os.environ.get('ROVUVOZI_BENCH_RECORDER', os.path.join(build, 'bench', 'record_monitors'))
    # The program's own sinks, the server's defaults; nothing else reads them but the recorder.
    in_sink, in_source, out_sink = 'rvz_bench_in', 'rvz_bench_in_source', 'rvz_bench_out'
    modules = []
    defaults = pactl('get-default-source'), pactl('get-default-sink')
    try:
        for sink, description in ((in_sink, 'Input'), (out_sink, 'Output')):
            modules.append(pactl('load-module', 'module-null-sink', f'sink_name={sink}', f'rate={RATE}', 'channels=2',
                                 f'sink_properties=device.description=RovuvOZI_Bench_{description}'))
        # The program lists no monitors among its capture devices.
        modules.append(pactl('load-module', 'module-remap-source', f'source_name={in_source}',
                             f'master={in_sink}.monitor', 'source_properties=device.description=RovuvOZI_Bench_Input'))
        pactl('set-default-source', in_source)
        pactl('set-default-sink', out_sink)
        for loaded in (False, True):
            print(f'program: {"loaded" if loaded else "alone"}, {measured:.0f} s measured', file=sys.stderr)
            for name, value in run(build, recorder, measured, settle, in_sink, out_sink, loaded).items():
                print(f'FIGURE {"loaded-" if loaded else ""}{name} {value}', flush=True)
    finally:
        pactl('set-default-source', defaults[0])
        pactl('set-default-sink', defaults[1])
        for module in reversed(modules):
            pactl('unload-module', module)


if __name__ == '__main__':
    signal.signal(signal.SIGINT, signal.default_int_handler)
    main()
