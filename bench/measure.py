#!/usr/bin/env python3
"""Runs the benchmarks and the measurements that need real processes, and
prints every figure next to its budget.

  bench/measure.py [--build DIR] [--frames-seconds S] [--skip-bench]

appgen runs in a pseudo-terminal of 80 x 25 that this script reads as a
terminal emulator would (24-bit colour), and so does the loader without a
display (at 80 x 25 and 160 x 50, and once read at only 50 kB/s, its frame
period taken from its PC_TRACE); the loader and the timing driver also
run in a window on a private Xvfb display with SDL's dummy sound device,
which pulls the music at its real rate. CPU is the processes' own time
(every thread) over a stretch of real time; peak memory is the resident
high-water mark of the process (VmHWM) just before it is ended."""

import argparse
import array
import fcntl
import json
import math
import os
import pty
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
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execve(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], 0, 0))
        self.output = bytearray()
        self.first_at = {}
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
            with self.lock:
                self.output += data

    def wait_for(self, text, timeout=5.0):
        """Seconds from the start until text first appears in the output."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if text in self.output:
                    return time.monotonic() - self.started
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


class Xvfb:
    def __enter__(self):
        for display in range(90, 140):
            if not os.path.exists(f"/tmp/.X11-unix/X{display}") and not os.path.exists(f"/tmp/.X{display}-lock"):
                break
        self.display = f":{display}"
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.02)
        time.sleep(0.2)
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
        for _ in range(5):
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
    rows.append(("appgen: start until its first screen is drawn (median of 5)", "under 50 ms",
                 f"{1000 * statistics.median(starts):.1f} ms" if starts else "n/a",
                 bool(starts) and statistics.median(starts) < 0.05))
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
    loader = os.path.join(build, "loader", "loader")
    for scale in (2, 3):
        share, sound, x_share, peak = loader_first_scene(loader, x, window_env(x.display, scale))
        size = f"{320 * scale}x{240 * scale}"
        rows.append((f"loader, first scene in a {size} window with sound: CPU", "under 3 %", f"{share:.2f} %",
                     share < 3))
        rows.append(("  of which the sound thread (player and OPL emulation)", "(report)", f"{sound:.2f} %", None))
        rows.append(("  the X server (Xvfb) meanwhile", "(report)", f"{x_share:.2f} %", None))
        if scale == 3:
            rows.append(("loader in a window: peak memory", "report", f"{peak / 1024:.1f} MiB", None))
    # The emulation that PC_OPL=nuked chooses, for comparison.
    env = window_env(x.display, 2)
    env["PC_OPL"] = "nuked"
    share = loader_first_scene(loader, x, env)[0]
    rows.append(("  the same in 640x480 on Nuked OPL3 (PC_OPL=nuked)", "(report)", f"{share:.2f} %", None))


def loader_terminal_scene(build, size, colours=None, rate=None, seconds=10):
    """Runs the loader in a pseudo-terminal into its first scene and measures
    `seconds` of it: bytes a second written, CPU in % of a core, and from its
    trace the mean and largest time between the retraces it waited for."""
    env = terminal_env()
    if colours:
        env["PC_COLOR"] = colours
    trace = tempfile.NamedTemporaryFile(prefix="mvt-trace-", delete=False).name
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
        per_second, share, period, _ = loader_terminal_scene(build, size, colours)
        what = "256 colours" if colours else "24-bit colour"
        rows.append((f"loader, first scene in a {size[0]}x{size[1]} terminal, {what}: bytes written", budget,
                     f"{per_second / 1000:.0f} kB/s", per_second < limit if limit else None))
        rows.append((f"  its CPU (no sound)", "under 2 %" if size == (80, 25) else "(report)", f"{share:.2f} %",
                     share < 2 if size == (80, 25) else None))
        rows.append((f"  its frame period", "14.286 ms", f"{period:.3f} ms", None))
    per_second, share, period, longest = loader_terminal_scene(build, (80, 25), rate=50000, seconds=20)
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
    music = us("MusicSecond/ym3812") / 1e3
    rows.append(("one second of music (player + OPL emulation at 49,716 Hz)", "under 20 ms (2 %)",
                 f"{music:.2f} ms ({music / 10:.2f} %)", music < 20))
    music = us("MusicSecond/nuked") / 1e3
    rows.append(("  the same on Nuked OPL3 (PC_OPL=nuked)", "(report)", f"{music:.2f} ms ({music / 10:.2f} %)", None))
    t = results["TerminalRefreshBytes/iterations:1"]
    rows.append(("terminal refresh after one marquee step (title, 24-bit)", "under 400 bytes",
                 f"mean {t['marquee_step_bytes_mean']:.0f}, max {t['marquee_step_bytes_max']:.0f} bytes",
                 t["marquee_step_bytes_max"] < 400))
    rows.append(("terminal refresh after one fade step over the title, 24-bit", "report",
                 f"mean {t['fade_step_bytes_mean']:.0f}, max {t['fade_step_bytes_max']:.0f} bytes", None))
    rows.append(("  a full redraw of the title screen, 24-bit", "report", f"{t['full_redraw_bytes']:.0f} bytes", None))
    run = us("AppgenEveryRole") / 1e3
    rows.append(("whole scripted headless appgen run through every role", "under 50 ms", f"{run:.2f} ms", run < 50))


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--frames-seconds", type=float, default=60)
    parser.add_argument("--skip-bench", action="store_true", help="only the measurements of real processes")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)

    rows = []
    if not args.skip_bench:
        print("benchmarks ...", file=sys.stderr)
        benchmarks(args.build, rows)
    print("the music's loudness ...", file=sys.stderr)
    loudness(args.build, rows)
    print("appgen in a terminal ...", file=sys.stderr)
    appgen_in_terminal(args.build, rows)
    print("loader in a terminal ...", file=sys.stderr)
    loader_in_terminal(args.build, rows)
    with Xvfb() as x:
        print("loader in a window ...", file=sys.stderr)
        loader_in_window(args.build, x, rows)
        print("delays and retrace waits ...", file=sys.stderr)
        delays_and_retraces(args.build, x.display, rows)
        print(f"timing (about {args.frames_seconds + 40:.0f} s) ...", file=sys.stderr)
        timing(args.build, x.display, args.frames_seconds, rows)

    width = max(len(r[0]) for r in rows)
    bwidth = max(len(r[1]) for r in rows)
    print(f"{'figure':<{width}}  {'budget':<{bwidth}}  measured")
    print("-" * (width + bwidth + 40))
    for name, budget, measured, ok in rows:
        verdict = "" if ok is None else ("  ok" if ok else "  MISSES")
        print(f"{name:<{width}}  {budget:<{bwidth}}  {measured}{verdict}")


if __name__ == "__main__":
    main()
