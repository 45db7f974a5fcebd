"""The loader and the timing driver in a window on a private X server, with
SDL's dummy sound device: CPU, the sound thread's and the server's, memory,
delays and retrace waits, fades, the marquee, the frame period (also under
load), and the web page against the window of the same run."""

import json
import os
import subprocess
import sys
import time

from measuring.processes import ROOT, cpu_seconds, cpu_share, peak_kib, run_timing, terminal_env, thread_seconds, \
    window_env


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
    """The loader's first scene with SDL's dummy sound device (no sound
    server): its CPU, the sound thread's, the X server's, its memory."""
    loader = os.path.join(build, "loader", "loader")
    for scale in (2, 3):
        share, sound, x_share, peak = loader_first_scene(loader, x, window_env(x.display, scale))
        size = f"{320 * scale}x{240 * scale}"
        rows.append((f"loader, first scene in a {size} window, dummy sound device: CPU", "(report)",
                     f"{share:.2f} %", None))
        rows.append(("  of which the sound device's thread (copies from the ring)", "(report)", f"{sound:.2f} %", None))
        rows.append(("  the X server (Xvfb) meanwhile", "(report)", f"{x_share:.2f} %", None))
        if scale == 3:
            rows.append(("loader in a window: peak memory", "report", f"{peak / 1024:.1f} MiB", None))
    # The emulation that PC_OPL=nuked chooses.
    env = window_env(x.display, 2)
    env["PC_OPL"] = "nuked"
    share = loader_first_scene(loader, x, env)[0]
    rows.append(("  the same in 640x480 on Nuked OPL3 (PC_OPL=nuked)", "(report)", f"{share:.2f} %", None))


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
