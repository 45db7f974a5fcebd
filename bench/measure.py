#!/usr/bin/env python3
"""Runs the benchmarks and the measurements that need real processes, and
prints every figure next to its budget.

  bench/measure.py [--build DIR] [--frames-seconds S] [--skip-bench] [--web-only]

appgen runs in a pseudo-terminal of 80 x 25 that this script reads as a
terminal emulator would (24-bit colour), and so does the loader without a
display (at 80 x 25 and 160 x 50, and once read at only 50 kB/s, its frame
period taken from its PC_TRACE); the loader and the timing driver also
run in a window on a private Xvfb display with SDL's dummy sound device,
which pulls the music at its real rate; for the equaliser's lag the timing
driver plays through a private sound server (pulseaudio) whose null sink's
monitor parec records. CPU is the processes' own time
(every thread) over a stretch of real time; peak memory is the resident
high-water mark of the process (VmHWM) just before it is ended. Where the
web build exists (./dev web), bench/web.py measures the site in headless
Chromium (Debian's python3 and selenium), against the window's CPU of the
same run."""

import argparse
import array
import fcntl
import json
import math
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cpu_seconds(pid):
    """On-CPU time of every thread of pid, in seconds."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except FileNotFoundError:
        pass
    return total / 1e9


def thread_seconds(pid, prefix):
    """On-CPU time of the threads of pid whose name starts with prefix."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                if not f.read().startswith(prefix):
                    continue
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except FileNotFoundError:
        pass
    return total / 1e9


def peak_kib(pid):
    """The resident high-water mark of pid (read while it runs: the kernel's
    figure at its end would also count the forked Python before the exec)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def cpu_share(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


class Pty:
    """A program on the slave side of a pseudo-terminal (80 x 25 unless
    given); a thread drains the master side and keeps what arrives, at most
    `rate` bytes a second when given (a slow terminal or link)."""

    def __init__(self, argv, env, cwd, size=(80, 25), rate=None):
        self.started = time.monotonic()
        self.rate = rate
        # The program is spawned, not forked from Python: a fork of this
        # process costs about 5 ms of Python's own before the program even
        # runs, which the start figures would count. It leads a session of
        # its own, and opening the slave side makes that its controlling
        # terminal, as with pty.fork; the size is set before it starts.
        # posix_spawn takes no working folder: this process changes its own.
        self.fd, slave = os.openpty()
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], 0, 0))
        here = os.getcwd()
        os.chdir(cwd)
        try:
            self.pid = os.posix_spawn(argv[0], argv, env, setsid=True,
                                      file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                                                    (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
        finally:
            os.chdir(here)
            os.close(slave)
        self.output = bytearray()
        # (length of the output, when it arrived) for every read, so that a
        # wait for text times its arrival, not this thread's look at it.
        self.arrivals = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            if self.rate:
                # Ahead of the rate: wait until it has caught up.
                ahead = len(self.output) / self.rate - (time.monotonic() - self.started)
                if ahead > 0:
                    time.sleep(ahead)
            try:
                data = os.read(self.fd, 1024 if self.rate else 65536)
            except OSError:
                return
            if not data:
                return
            now = time.monotonic()
            with self.lock:
                self.output += data
                self.arrivals.append((len(self.output), now))

    def wait_for(self, text, timeout=5.0):
        """Seconds from the start until text first appears in the output."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                at = self.output.find(text)
                if at >= 0:
                    end = at + len(text)
                    return next(t for length, t in self.arrivals if length >= end) - self.started
            time.sleep(0.0005)
        return None

    def type(self, keys):
        os.write(self.fd, keys)

    def end(self, timeout=10.0):
        """Waits for the program to end; returns its exit code."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.01)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        return None


def wait_for_path(path, seconds=5):
    """Waits until a server's socket appears, and a moment more for it to listen."""
    deadline = time.monotonic() + seconds
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.02)
    time.sleep(0.2)


class Xvfb:
    def __enter__(self):
        for display in range(90, 140):
            if not os.path.exists(f"/tmp/.X11-unix/X{display}") and not os.path.exists(f"/tmp/.X{display}-lock"):
                break
        self.display = f":{display}"
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_path(f"/tmp/.X11-unix/X{display}")
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def terminal_env():
    env = {k: v for k, v in os.environ.items() if not k.startswith("PC_") and k != "DISPLAY"}
    env.update(TERM="xterm-256color", COLORTERM="truecolor")
    return env


def window_env(display, scale=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("PC_")}
    env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", PC_BACKEND="window")
    if scale:
        env["PC_SCALE"] = str(scale)
    return env


def read_figures(path):
    figures = {}
    with open(path) as f:
        for line in f:
            name, value = line.split()
            figures.setdefault(name, []).append(float(value))
    return figures


def run_timing(build, mode, env, pty_needed, extra=(), timeout=120):
    """Runs the timing driver in a mode; returns its figures."""
    out = tempfile.NamedTemporaryFile(prefix="mvt-timing-", delete=False).name
    argv = [os.path.join(build, "bench", "mvt_timing"), mode, out, *extra]
    if pty_needed:
        p = Pty(argv, env, tempfile.gettempdir())
        code = p.end(timeout)
    else:
        code = subprocess.run(argv, env=env, timeout=timeout, stdout=subprocess.DEVNULL).returncode
    figures = read_figures(out) if os.path.getsize(out) > 0 else {}
    os.unlink(out)
    if code != 0:
        print(f"  (mvt_timing {mode} ended with {code})", file=sys.stderr)
    return figures


def appgen_in_terminal(build, rows):
    appgen = os.path.join(build, "appgen", "appgen")
    with tempfile.TemporaryDirectory() as cwd:
        starts = []
        for _ in range(20):  # the machine is shared: a median of many
            p = Pty([appgen], terminal_env(), cwd)
            starts.append(p.wait_for(b"MVT>appgen"))
            p.wait_for(b"\x1b[?1049h", 1)
            time.sleep(0.3)
            p.type(b"\x1b")
            os.kill(p.pid, signal.SIGTERM)
            p.end()
        p = Pty([appgen], terminal_env(), cwd)
        p.wait_for(b"MVT>appgen")
        time.sleep(3.0)  # the DOS screen fades out, the title in; the marquee runs
        marquee = cpu_share(p.pid, 8)
        p.type(b"x")  # stops the marquee; the initials field waits for a key
        time.sleep(2.0)
        waiting = cpu_share(p.pid, 8)
        peak = peak_kib(p.pid)
        p.type(b"\r")  # empty initials: back to DOS
        p.end()
    starts = [s for s in starts if s is not None]
    rows.append(("appgen: start until its first screen is drawn (median of 20)", "within 5 ms",
                 f"{1000 * statistics.median(starts):.1f} ms" if starts else "n/a",
                 bool(starts) and statistics.median(starts) < 0.005))
    rows.append(("appgen in a terminal: CPU while it waits for a key", "under 0.2 %", f"{waiting:.3f} %",
                 waiting < 0.2))
    rows.append(("appgen in a terminal: CPU while its marquee runs", "under 1 %", f"{marquee:.3f} %", marquee < 1))
    rows.append(("appgen in a terminal: peak memory", "under 10 MiB", f"{peak / 1024:.1f} MiB", peak < 10 * 1024))


def loader_first_scene(loader, x, env):
    """Runs the loader into its first scene and measures 10 s of it: its CPU,
    its sound thread's, the X server's (all in % of a core) and its peak memory."""
    proc = subprocess.Popen([loader], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(4.0)  # the fade, the white flash, into the first scene
    x_start = cpu_seconds(x.proc.pid)
    sound_start = thread_seconds(proc.pid, "SDLAudio")
    start = time.monotonic()
    share = cpu_share(proc.pid, 10)
    elapsed = time.monotonic() - start
    x_share = 100 * (cpu_seconds(x.proc.pid) - x_start) / elapsed
    sound = 100 * (thread_seconds(proc.pid, "SDLAudio") - sound_start) / elapsed
    peak = peak_kib(proc.pid)
    proc.terminate()
    proc.wait()
    return share, sound, x_share, peak


def loader_in_window(build, x, rows):
    """Returns the sound thread's share of a core in each run, by the run's
    window size and emulation, for the comparison with the music benchmark."""
    loader = os.path.join(build, "loader", "loader")
    sounds = {}
    for scale, limit in ((2, 1.5), (3, 2)):
        share, sound, x_share, peak = loader_first_scene(loader, x, window_env(x.display, scale))
        size = f"{320 * scale}x{240 * scale}"
        sounds[(size, "ym3812")] = sound
        rows.append((f"loader, first scene in a {size} window with sound: CPU", f"under {limit:g} %",
                     f"{share:.2f} %", share < limit))
        rows.append(("  of which the sound thread (player and OPL emulation)", "(report)", f"{sound:.2f} %", None))
        rows.append(("  the X server (Xvfb) meanwhile", "(report)", f"{x_share:.2f} %", None))
        if scale == 3:
            rows.append(("loader in a window: peak memory", "report", f"{peak / 1024:.1f} MiB", None))
    # The emulation that PC_OPL=nuked chooses.
    env = window_env(x.display, 2)
    env["PC_OPL"] = "nuked"
    share, sound = loader_first_scene(loader, x, env)[:2]
    sounds[("640x480", "nuked")] = sound
    rows.append(("  the same in 640x480 on Nuked OPL3 (PC_OPL=nuked)", "under 3.5 %", f"{share:.2f} %", share < 3.5))
    rows.append(("  of which the sound thread", "(report)", f"{sound:.2f} %", None))
    return sounds


def loader_terminal_scene(build, size, colours=None, rate=None, seconds=10, traced=False):
    """Runs the loader in a pseudo-terminal into its first scene and measures
    `seconds` of it: bytes a second written, CPU in % of a core, and when
    traced, from its trace the mean and largest time between the retraces it
    waited for. The trace is a line for each of the scene's 12,600 DAC
    uploads a second, about a third of the loader's own CPU: the CPU of a run
    as people run it comes from a run without it."""
    env = terminal_env()
    if colours:
        env["PC_COLOR"] = colours
    # Without sound, on any machine: over SSH with no output named the loader
    # plays none (and makes no samples).
    for name in ("SDL_AUDIODRIVER", "PULSE_SERVER"):
        env.pop(name, None)
    env["SSH_CONNECTION"] = "10.0.0.2 50000 10.0.0.1 22"
    trace = tempfile.NamedTemporaryFile(prefix="mvt-trace-", delete=False).name if traced else None
    if traced:
        env["PC_TRACE"] = trace
    with tempfile.TemporaryDirectory() as cwd:
        p = Pty([os.path.join(build, "loader", "loader")], env, cwd, size, rate)
        time.sleep(4.0)  # the fade, the white flash, into the first scene
        with p.lock:
            start_bytes = len(p.output)
        start = time.monotonic()
        share = cpu_share(p.pid, seconds)
        elapsed = time.monotonic() - start
        with p.lock:
            per_second = (len(p.output) - start_bytes) / elapsed
        os.kill(p.pid, signal.SIGTERM)
        p.end()
    if not traced:
        return per_second, share, None, None
    retraces = []
    with open(trace) as f:
        for line in f:
            kind, t = line.split()[:2]
            if kind == "retrace" and 4.5e6 <= int(t) <= (4 + seconds) * 1e6:
                retraces.append(int(t))
    os.unlink(trace)
    gaps = [(b - a) / 1000 for a, b in zip(retraces, retraces[1:])]
    return per_second, share, statistics.mean(gaps) if gaps else 0, max(gaps) if gaps else 0


def loader_in_terminal(build, rows):
    for size, colours, budget, limit in (((80, 25), None, "under 1 MB/s", 1e6),
                                         ((80, 25), "256", "about half of 24-bit", None),
                                         ((160, 50), None, "(report)", None)):
        per_second, share, _, _ = loader_terminal_scene(build, size, colours)
        what = "256 colours" if colours else "24-bit colour"
        rows.append((f"loader, first scene in a {size[0]}x{size[1]} terminal, {what}: bytes written", budget,
                     f"{per_second / 1000:.0f} kB/s", per_second < limit if limit else None))
        rows.append((f"  its CPU (no sound)", "under 2 %" if size == (80, 25) else "(report)", f"{share:.2f} %",
                     share < 2 if size == (80, 25) else None))
    per_second, share, period, longest = loader_terminal_scene(build, (80, 25), rate=50000, seconds=20, traced=True)
    rows.append(("loader, 80x25 terminal read at 50 kB/s: frame period", "14.286 ms",
                 f"mean {period:.3f}, max {longest:.2f} ms", abs(period - 14.286) < 0.05))
    rows.append(("  bytes taken by the terminal meanwhile", "(report)", f"{per_second / 1000:.1f} kB/s", None))


def delays_and_retraces(build, display, rows):
    for backend in ("terminal", "window"):
        for mode, what in (("delays", "1 ms delays"), ("retraces", "retrace waits"),
                           ("dac", "retrace waits writing 180 DAC entries")):
            if backend == "terminal" and mode == "dac":
                continue
            if backend == "terminal":
                env = terminal_env()
                env["PC_BACKEND"] = "terminal"
                f = run_timing(build, mode, env, True)
            else:
                f = run_timing(build, mode, window_env(display), False)
            if not f:
                continue
            where = "window, mode 13h" if backend == "window" and mode != "delays" else backend
            rows.append((f"{f['real_s'][0]:.1f} s of {what} ({where}): CPU", "(report)",
                         f"{f['cpu_percent'][0]:.3f} % ({int(f['count'][0])} waits)", None))


def timing(build, display, frames_seconds, rows):
    for backend in ("terminal", "window"):
        if backend == "terminal":
            env = terminal_env()
            env["PC_BACKEND"] = "terminal"
            fades = run_timing(build, "fades", env, True)
            marquee = run_timing(build, "marquee", env, True)
        else:
            fades = run_timing(build, "fades", window_env(display), False)
            marquee = run_timing(build, "marquee", window_env(display), False)
        if fades:
            out, into = fades["fadeout_s"], fades["fadein_s"]
            rows.append((f"FadeOut ({backend}), 3 runs", "0.96 s",
                         " / ".join(f"{v:.3f}" for v in out) + " s", None))
            rows.append((f"FadeIn ({backend}), 3 runs", "1.28 s",
                         " / ".join(f"{v:.3f}" for v in into) + " s", None))
        if marquee:
            rows.append((f"marquee step ({backend}), {int(marquee['marquee_steps'][0])} steps", "175 ms",
                         f"mean {marquee['marquee_step_ms_mean'][0]:.2f}, min {marquee['marquee_step_ms_min'][0]:.2f},"
                         f" max {marquee['marquee_step_ms_max'][0]:.2f} ms", None))
    f = run_timing(build, "frames", window_env(display), False, [str(frames_seconds)], timeout=frames_seconds + 60)
    if f:
        rows.append((f"loader frame period over {f['seconds'][0]:.0f} s (window, sound)", "14.286 ms",
                     f"mean {f['period_ms_mean'][0]:.4f}, sd {f['period_ms_stdev'][0]:.3f}, "
                     f"max {f['period_ms_max'][0]:.2f} ms", None))
        rows.append(("  frames shown late (a retrace missed)", "(report)",
                     f"{int(f['frames_late'][0])} of {int(f['frames'][0])} ({int(f['frames_missed'][0])} missed)",
                     None))
        rows.append(("  timing driver's CPU over those frames", "(report)", f"{f['cpu_percent'][0]:.2f} %", None))
        rows.append(("  showing a frame (drawn, handed to X, events)", "(report)",
                     f"mean {f['show_ms_mean'][0]:.3f}, max {f['show_ms_max'][0]:.2f} ms", None))
    frames_under_load(build, display, rows)


def frames_under_load(build, display, rows, busy=15, seconds=25):
    """The loader's frames while `busy` processes spin on the machine's cores:
    a frame that waits on the X server's answer comes late here first."""
    spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(busy)]
    try:
        f = run_timing(build, "frames", window_env(display), False, [str(seconds)], timeout=seconds + 60)
    finally:
        for s in spinners:
            s.kill()
        for s in spinners:
            s.wait()
    if f:
        rows.append((f"loader frame period under {busy} busy processes, {f['seconds'][0]:.0f} s", "14.286 ms",
                     f"mean {f['period_ms_mean'][0]:.4f}, sd {f['period_ms_stdev'][0]:.3f}, "
                     f"max {f['period_ms_max'][0]:.2f} ms, late {int(f['frames_late'][0])} of {int(f['frames'][0])}",
                     None))
        rows.append(("  showing a frame (drawn, handed to X, events) meanwhile", "(report)",
                     f"mean {f['show_ms_mean'][0]:.3f}, max {f['show_ms_max'][0]:.2f} ms, "
                     f"{int(f['show_over_2ms'][0])} over 2 ms", None))


def benchmarks(build, rows):
    """Returns the music benchmark's figures: ms for one second of music, by emulation."""
    out = subprocess.run([os.path.join(build, "bench", "mvt_bench"), "--benchmark_format=json",
                          "--benchmark_min_time=0.2", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"], capture_output=True, text=True, check=True).stdout
    # The median of five repetitions: the machine is shared.
    results = {b["run_name"]: b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"}

    def us(name):
        b = results[name]
        scale = {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
        return b["real_time"] * scale

    for scene, name in (("first", "SceneOneFrame"), ("second", "TitleSceneFrame")):
        for arg, what in (("0", "320x200 pixels"), ("640", "pixels scaled into 640x480"), ("960", "pixels scaled into 960x720")):
            t = us(f"{name}/{arg}")
            rows.append((f"loader {scene}-scene frame + its changed rows as {what}", "under 140 us", f"{t:.1f} us",
                         t < 140))
    music = {emulation: us(f"MusicSecond/{emulation}") / 1e3 for emulation in ("ym3812", "nuked")}
    rows.append(("one second of music (player + OPL emulation at 49,716 Hz)", "under 20 ms (2 %)",
                 f"{music['ym3812']:.2f} ms ({music['ym3812'] / 10:.2f} %)", music["ym3812"] < 20))
    rows.append(("  the same on Nuked OPL3 (PC_OPL=nuked)", "(report)",
                 f"{music['nuked']:.2f} ms ({music['nuked'] / 10:.2f} %)", None))
    for emulation in ("ym3812", "nuked"):
        t = us(f"MusicSecondInBlocks/{emulation}/iterations:2/manual_time") / 1e3
        music[f"{emulation} in blocks"] = t
        rows.append((f"  the same ({emulation}) pulled in 4,096-frame blocks, each after a pause as long",
                     "(report)", f"{t:.2f} ms ({t / 10:.2f} %)", None))
    reads = []
    for kb in (16, 256, 1024):
        back = us(f"TableReadAfterSleep/{kb}/0/iterations:10/manual_time")
        slept = us(f"TableReadAfterSleep/{kb}/1/iterations:10/manual_time")
        reads.append(f"{kb} KB {slept:.0f} against {back:.0f} us")
    rows.append(("this machine: a scattered read of a table right after a 93 ms sleep, against back to back",
                 "(report)", ", ".join(reads), None))
    t = results["TerminalRefreshBytes/iterations:1"]
    rows.append(("terminal refresh after one marquee step (title, 24-bit)", "under 400 bytes",
                 f"mean {t['marquee_step_bytes_mean']:.0f}, max {t['marquee_step_bytes_max']:.0f} bytes",
                 t["marquee_step_bytes_max"] < 400))
    rows.append(("terminal refresh after one fade step over the title, 24-bit", "report",
                 f"mean {t['fade_step_bytes_mean']:.0f}, max {t['fade_step_bytes_max']:.0f} bytes", None))
    rows.append(("  a full redraw of the title screen, 24-bit", "report", f"{t['full_redraw_bytes']:.0f} bytes", None))
    run = us("AppgenEveryRole") / 1e3
    rows.append(("whole scripted headless appgen run through every role", "under 50 ms", f"{run:.2f} ms", run < 50))
    return music


def sound_thread_against_music(sounds, music, rows):
    """The sound thread's share of a core in a window against the benchmark's
    cost of the same music (ms a second, so tenths of a per cent), both of this run."""
    for (size, emulation), sound in sounds.items():
        name = f"sound thread in a {size} window against the music benchmark ({emulation})"
        if emulation not in music:
            rows.append((name, "within 1.5 times", f"{sound:.2f} % against n/a (no benchmarks)", None))
            continue
        bench = music[emulation] / 10
        rows.append((name, "within 1.5 times", f"{sound:.2f} % against {bench:.2f} %: {sound / bench:.2f} times",
                     sound <= 1.5 * bench))
        # The same work in the device's rhythm: what bursts to an idle core
        # cost on this machine, so what of the thread is the thread's own.
        blocks = music[f"{emulation} in blocks"] / 10
        rows.append(("  against the music pulled in blocks as the device pulls it", "(report)",
                     f"{sound:.2f} % against {blocks:.2f} %: {sound / blocks:.2f} times", None))


def loudness(build, rows):
    """The music as the headless loader records it, on each emulation: RMS over
    one pass of the song; peak, samples at full scale and mean over ten."""
    pass_frames = round(128 * 49716 / 18.2)
    rms = {}
    for emulation in ("ym3812", "nuked"):
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "music.wav")
            env = dict(os.environ, PC_BACKEND="headless", PC_OPL=emulation, PC_KEYS="<@72s>x<@80s>y", PC_WAV=wav)
            subprocess.run([os.path.join(build, "loader", "loader")], env=env, timeout=120,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            with wave.open(wav) as w:
                samples = array.array("h", w.readframes(w.getnframes()))
        one, ten = samples[:2 * pass_frames], samples[:20 * pass_frames]
        rms[emulation] = 20 * math.log10(math.sqrt(sum(s * s for s in one) / len(one)) / 32768)
        full, mean = ten.count(32767) + ten.count(-32768), sum(ten) / len(ten)
        rows.append((f"music on {emulation}, ten passes: peak, samples at full scale, mean", "0 at full scale, mean 0",
                     f"{max(ten)} / {min(ten)}, {full}, {mean:+.1f}", full == 0 and abs(mean) < 10))
    rows.append(("music, RMS over a pass: ym3812 / nuked", "within 1 dB",
                 f"{rms['ym3812']:.2f} / {rms['nuked']:.2f} dBFS", abs(rms["ym3812"] - rms["nuked"]) <= 1))


def web_figures(build, x, seconds, rows):
    site = os.path.join(ROOT, "build", "web", "site")
    if not os.path.exists(os.path.join(site, "loader.js")):
        print("  (no web build: ./dev web makes one)", file=sys.stderr)
        return
    # The native window of about the canvas's size, in this same run.
    native = loader_first_scene(os.path.join(build, "loader", "loader"), x, window_env(x.display, 2))[0]
    rows.append(("loader, first scene in a 640x480 window with sound (against the page)", "(report)",
                 f"{native:.2f} %", None))
    out = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "bench", "web.py"), site, "--seconds", str(seconds),
                          "--native-cpu", f"{native:.3f}"], capture_output=True, text=True)
    sys.stderr.write(out.stderr)
    if out.returncode == 0 and out.stdout:
        rows.extend(tuple(row) for row in json.loads(out.stdout))


class SoundServer:
    """A private sound server whose only output is a null sink at the OPL's
    rate (so nothing resamples the song), with its own runtime folder."""

    RATE = 49716

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="mvt-pulse-")
        self.socket = os.path.join(self.dir, "native")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, HOME=self.dir, PULSE_SERVER=f"unix:{self.socket}")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disallow-exit",
             "-L", f"module-null-sink sink_name=out rate={self.RATE} channels=2",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_path(self.socket)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()
        subprocess.run(["rm", "-rf", self.dir], check=False)


class MonitorRecording:
    """The null sink's monitor recorded by parec with small fragments, each
    read kept with when it arrived (monotonic clock) and where it starts in
    the recording (frames)."""

    def __init__(self, server):
        self.proc = subprocess.Popen(["parec", "-d", "out.monitor", "--format=s16le", f"--rate={server.RATE}",
                                      "--channels=2", "--latency-msec=2", "--raw"],
                                     env=server.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.data = bytearray()
        self.reads = []  # (arrival, first frame)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                return
            self.reads.append((time.monotonic(), len(self.data) // 4))
            self.data += chunk

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.reader.join(2)


def headless_song(build, seconds):
    """The music as the headless loader records it (PC_WAV): the frames as bytes."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        env = dict(os.environ, PC_BACKEND="headless", PC_OPL="ym3812",
                   PC_KEYS=f"<@{seconds:.0f}s>x<@{seconds + 8:.0f}s>y", PC_WAV=wav)
        subprocess.run([os.path.join(build, "loader", "loader")], env=env, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with wave.open(wav) as w:
            return w.readframes(w.getnframes())


def percentile(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, max(0, round(q * (len(values) - 1))))]


def equaliser_lag(build, display, rows, seconds=20):
    """The loader's first scene in a window, its sound through a sound
    server's null sink, the sink's monitor recorded. The recording is found,
    sample for sample, in the song as the headless loader records it: that
    gives when each sample of the song came out. The timing driver notes what
    the device pulled and, at each retrace, the status record the shown
    frame was drawn from; the record says which tick it is. The lag of a
    tick is when its record was first shown minus when its first sample came
    out of the server."""
    if not all(shutil.which(p) for p in ("pulseaudio", "parec")):
        rows.append(("equaliser's lag behind the sound", "within 20 ms", "n/a (no pulseaudio, parec)", None))
        return
    out = tempfile.NamedTemporaryFile(prefix="mvt-lag-", delete=False).name
    with SoundServer() as server:
        monitor = MonitorRecording(server)
        time.sleep(0.5)
        env = window_env(display)
        env.update(SDL_AUDIODRIVER="pulseaudio", PULSE_SERVER=server.env["PULSE_SERVER"],
                   XDG_RUNTIME_DIR=server.dir)
        code = subprocess.run([os.path.join(build, "bench", "mvt_timing"), "lag", out, str(seconds)], env=env,
                              timeout=seconds + 90, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        time.sleep(0.3)
        monitor.stop()
    try:
        rate = int(read_figures(out)["rate"][0])
        with wave.open(out + ".wav") as w:
            pulled = w.readframes(w.getnframes())
        with open(out + ".pulls") as f:
            pulls = [tuple(int(v) for v in line.split()) for line in f]
        with open(out + ".records") as f:
            records = [line.split() for line in f]
        with open(out + ".shown") as f:
            shown = [line.split() for line in f]
    except (OSError, KeyError, ValueError):
        rows.append(("equaliser's lag behind the sound", "within 20 ms", f"n/a (mvt_timing lag ended with {code})",
                     None))
        return
    finally:
        for suffix in ("", ".wav", ".pulls", ".records", ".shown"):
            if os.path.exists(out + suffix):
                os.unlink(out + suffix)
    song = headless_song(build, seconds + 20)

    # Frames handed to the device by each pull's time: where a sample heard
    # at some time can be in the song (no later than what was handed).
    handed_at, handed = [], 0
    for at, frames in pulls:
        handed_at.append((at / 1e6, handed))
        handed += frames

    def handed_by(t):
        n = 0
        for at, before in handed_at:
            if at > t:
                break
            n = before
        return n

    # Up to the end of the scene (the music's fade then starts at another time).
    scene = 4 * handed_by(int(shown[-1][0]) / 1e6)
    same = song[:scene] == pulled[:scene]
    same_row = ("  the samples the device pulled, against the headless PC_WAV", "the same",
                f"{'the same' if same else 'DIFFERENT'} ({scene // 4} frames)", same)

    # The null sink renders a stretch when its clock reaches the stretch's
    # first sample and the monitor passes it on at once: the first read of
    # each burst from parec starts with a sample due then. Each such sample
    # is looked up in the song (64 frames must match exactly) no later than
    # what had been handed to the device by then, at most 2 s before it.
    data = bytes(monitor.data)
    bursts, last = [], -1.0
    for arrival, first in monitor.reads:
        if arrival - last > 0.002:
            bursts.append((arrival, first))
        last = arrival
    start_t, end_t = float(shown[0][0]) / 1e6 - 1, float(shown[-1][0]) / 1e6 + 1
    offsets = []  # (arrival - song frame / rate) of each burst's first sample
    for arrival, first in bursts:
        if not start_t <= arrival <= end_t:
            continue
        pattern = data[4 * first:4 * (first + 64)]
        if len(pattern) < 256 or pattern.count(0) == len(pattern):
            continue
        hi = 4 * (handed_by(arrival) + 64)
        at = song.find(pattern, max(0, hi - 4 * 2 * rate), hi)
        while at >= 0 and at % 4:
            at = song.find(pattern, at + 1, hi)
        if at >= 0:
            offsets.append(arrival - at / 4 / rate)
    if len(offsets) < 10:
        rows.append(("equaliser's lag behind the sound", "within 20 ms", "n/a (the monitor did not match the song)",
                     None))
        rows.append(same_row)
        return
    # The sink's clock runs at the song's rate: one offset for the run; the
    # median of the bursts' leaves out those that reached parec late.
    zero = statistics.median(offsets)
    spread = percentile(offsets, 0.9) - percentile(offsets, 0.1)

    def out_at(frame):
        return zero + frame / rate

    # Each tick's record; the song repeats them pass after pass (128 ticks,
    # 7 s), so a record shown is the tick that has it among those handed to
    # the device in the 2 s before.
    tick_start = [int(start) for _, start, _ in records]
    ticks_of = {}
    for k, _, rec in records:
        ticks_of.setdefault(rec, []).append(int(k))
    first_shown, read_lags, model = {}, [], []
    previous, previous_t, latest, back = None, None, -1, 0
    for at, frame, heard, rec in shown:
        t = int(at) / 1e6
        # The machine's idea of the frames heard against what came out.
        model.append(1000 * (int(heard) / rate - (t - zero)))
        hi = handed_by(t)
        ticks = [k for k in ticks_of.get(rec, ()) if hi - 2 * rate <= tick_start[k] <= hi]
        # A tick whose record is the one before's would not show as new.
        new = previous is not None and rec != previous and len(ticks) == 1
        if new and ticks[0] > 0 and records[ticks[0] - 1][2] != rec:
            k = ticks[0]
            if k < latest:
                back += 1  # an earlier tick again, after a later one
            elif k not in first_shown:
                first_shown[k] = t
                # The loader read the record right after the retrace before.
                if previous_t is not None:
                    read_lags.append(1000 * (previous_t - out_at(tick_start[k])))
            latest = max(latest, k)
        previous, previous_t = rec, t
    lags = [1000 * (t - out_at(tick_start[k])) for k, t in first_shown.items()]
    if not lags:
        rows.append(("equaliser's lag behind the sound", "within 20 ms", "n/a (no shown record found a tick)", None))
        rows.append(same_row)
        return
    latency = [1000 * (out_at(before) - at) for at, before in handed_at if start_t <= at <= end_t]
    rows.append((f"equaliser's lag behind the sound (window, sound server's null sink, {len(lags)} ticks)",
                 "within 20 ms", f"median {statistics.median(lags):.1f}, range {min(lags):.1f} to {max(lags):.1f} ms",
                 max(abs(v) for v in lags) <= 20))
    rows.append(("  when the loader read it (at the retrace before the one showing it)", "(report)",
                 f"median {statistics.median(read_lags):.1f}, range {min(read_lags):.1f} to {max(read_lags):.1f} ms",
                 None))
    rows.append(("  ticks shown again after a later one", "(report)", f"{back}", None))
    rows.append(same_row)
    rows.append(("  a sample's way from the device's pull out of the server", "(report)",
                 f"median {statistics.median(latency):.1f}, range {min(latency):.1f} to {max(latency):.1f} ms", None))
    rows.append(("  the machine's frames heard against what came out", "(report)",
                 f"median {statistics.median(model):+.1f}, range {min(model):+.1f} to {max(model):+.1f} ms", None))
    rows.append(("  the server's output clock from the monitor: spread of its bursts", "(report)",
                 f"{1000 * spread:.2f} ms over {len(offsets)} bursts", None))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--frames-seconds", type=float, default=60)
    parser.add_argument("--skip-bench", action="store_true", help="only the measurements of real processes")
    parser.add_argument("--web-only", action="store_true", help="only the web build's figures")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)

    rows = []
    if args.web_only:
        with Xvfb() as x:
            print("the web page in headless Chromium (about 90 s) ...", file=sys.stderr)
            web_figures(args.build, x, args.frames_seconds, rows)
    else:
        measure_all(args, rows)
    print_rows(rows)


def measure_all(args, rows):
    music = {}
    if not args.skip_bench:
        print("benchmarks ...", file=sys.stderr)
        music = benchmarks(args.build, rows)
    print("the music's loudness ...", file=sys.stderr)
    loudness(args.build, rows)
    print("appgen in a terminal ...", file=sys.stderr)
    appgen_in_terminal(args.build, rows)
    print("loader in a terminal ...", file=sys.stderr)
    loader_in_terminal(args.build, rows)
    with Xvfb() as x:
        print("loader in a window ...", file=sys.stderr)
        sounds = loader_in_window(args.build, x, rows)
        print("the equaliser's lag behind the sound (about 50 s) ...", file=sys.stderr)
        equaliser_lag(args.build, x.display, rows)
        print("delays and retrace waits ...", file=sys.stderr)
        delays_and_retraces(args.build, x.display, rows)
        print(f"timing (about {args.frames_seconds + 40:.0f} s) ...", file=sys.stderr)
        timing(args.build, x.display, args.frames_seconds, rows)
        print("the web page in headless Chromium (about 90 s) ...", file=sys.stderr)
        web_figures(args.build, x, args.frames_seconds, rows)
    # Figures of two parts of this run side by side.
    sound_thread_against_music(sounds, music, rows)


def print_rows(rows):
    width = max(len(r[0]) for r in rows)
    bwidth = max(len(r[1]) for r in rows)
    print(f"{'figure':<{width}}  {'budget':<{bwidth}}  measured")
    print("-" * (width + bwidth + 40))
    for name, budget, measured, ok in rows:
        verdict = "" if ok is None else ("  ok" if ok else "  MISSES")
        print(f"{name:<{width}}  {budget:<{bwidth}}  {measured}{verdict}")


if __name__ == "__main__":
    main()
