"""The loader's picture in pixels, beside the peers side by side in one run:
in sixel, bytes a second and CPU against mpv's sixel output playing the
kit's own 70 fps video of the same scene at the same terminal size; in
kitty, bytes a frame against chafa's kitty output of the same frames."""

import glob
import os
import re
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

from measuring.figures import retrace_gaps
from measuring.processes import Pty, cpu_share, terminal_env

# xterm's 6 x 13 cells at 110 x 40: the loader's sixel image is 640 x 480.
SIZE = (110, 40)
PIXELS = (660, 520)
SECONDS = 10


def quiet_env(picture):
    env = terminal_env()
    env["PC_PICTURE"] = picture
    # No sound, on any machine: over SSH with no output named the loader plays none.
    for name in ("SDL_AUDIODRIVER", "PULSE_SERVER"):
        env.pop(name, None)
    env["SSH_CONNECTION"] = "10.0.0.2 50000 10.0.0.1 22"
    return env


def measure(argv, env, cwd, settle, rate=None):
    """Bytes a second, CPU and the output of `SECONDS` of a program on a pty
    of SIZE (read at `rate` bytes a second when given), from `settle`
    seconds after its start."""
    p = Pty(argv, env, cwd, SIZE, rate, PIXELS)
    time.sleep(settle)
    with p.lock:
        start_bytes = len(p.output)
    start = time.monotonic()
    share = cpu_share(p.pid, SECONDS)
    elapsed = time.monotonic() - start
    with p.lock:
        output = bytes(p.output[start_bytes:])
    os.kill(p.pid, signal.SIGTERM)
    p.end()
    return len(output) / elapsed, share, output, elapsed


def video(build, work):
    """The kit's own video of the first scene (PC_VIDEO): an MP4 through
    ffmpeg, else its PNG frames, which mpv plays as a 70 fps sequence."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("PC_") and k != "DISPLAY"}
    env.update(PC_BACKEND="headless", PC_KEYS="<@16s> <@17s> ", PC_VIDEO=os.path.join(work, "loader.mp4"))
    subprocess.run([os.path.join(build, "loader", "loader")], env=env, cwd=work, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600, check=True)
    if os.path.exists(os.path.join(work, "loader.mp4")):
        return [os.path.join(work, "loader.mp4")]
    frames = sorted(glob.glob(os.path.join(work, "loader-frames", "*.png")))
    # The first scene from 4 s on, as the loader's own run is measured.
    keep = os.path.join(work, "scene")
    os.makedirs(keep)
    for k, frame in enumerate(frames[4 * 70:16 * 70]):
        os.link(frame, os.path.join(keep, f"{k:06d}.png"))
    return [f"mf://{keep}/*.png", "--mf-fps=70"]


def sixel_against_mpv(build, rows):
    loader = os.path.join(build, "loader", "loader")
    with tempfile.TemporaryDirectory() as work:
        ours, our_cpu, output, _ = measure([loader], quiet_env("sixel"), work, 4.0)
        images = output.count(b"\x1bP")
        registers = sum(len(m) for m in re.findall(rb"#\d+;2;\d+;\d+;\d+", output))
        if not shutil.which("mpv"):
            rows.append(("loader, sixel in a 110x40 terminal of 6x13 cells: bytes written", "(mpv missing)",
                         f"{ours / 1000:.0f} kB/s", None))
            return
        played = video(build, work)
        theirs, their_cpu, their_output, _ = measure(
            ["/usr/bin/mpv", "--vo=sixel", "--really-quiet", "--no-audio", "--loop-file=inf", *played],
            terminal_env(), work, 2.0)
        their_images = their_output.count(b"\x1bP")
    rows.append(("loader, sixel in a 110x40 terminal of 6x13 cells (640 x 480): bytes written",
                 "under 1/4 of mpv's", f"{ours / 1000:.0f} kB/s against mpv --vo=sixel {theirs / 1000:.0f} kB/s "
                 f"({ours / theirs:.3f})" if theirs else "n/a", bool(theirs) and ours < theirs / 4))
    rows.append(("  its CPU (no sound)", "under 1/10 of mpv's",
                 f"{our_cpu:.2f} % against mpv's {their_cpu:.1f} % ({our_cpu / their_cpu:.3f})" if their_cpu else "n/a",
                 bool(their_cpu) and our_cpu < their_cpu / 10))
    rows.append(("  images a second, and the colour registers' share of the bytes", "(report)",
                 f"{images / SECONDS:.1f} (mpv {their_images / SECONDS:.1f}), registers "
                 f"{100 * registers / max(1, len(output)):.1f} %", None))


def sixel_slow_reader(build, rows):
    """The sixel picture read at only 100 kB/s (a slow link): fewer images,
    the intro's own time kept (its frame period from its PC_TRACE)."""
    env = quiet_env("sixel")
    with tempfile.TemporaryDirectory() as work:
        env["PC_TRACE"] = os.path.join(work, "trace.txt")
        ours, _, output, elapsed = measure([os.path.join(build, "loader", "loader")], env, work, 4.0, rate=100000)
        with open(env["PC_TRACE"]) as f:
            period, longest = retrace_gaps(f, 4.5e6, (4 + SECONDS) * 1e6)
    rows.append(("loader, sixel read at 100 kB/s: frame period", "14.286 ms",
                 f"mean {period:.3f}, max {longest:.2f} ms", abs(period - 14.286) < 0.05))
    images = output.count(b"\x1bP")
    rows.append(("  images a second the terminal took meanwhile", "(report)",
                 f"{images / elapsed:.1f} ({ours / 1000:.0f} kB/s)", None))


def kitty_against_chafa(build, rows):
    loader = os.path.join(build, "loader", "loader")
    with tempfile.TemporaryDirectory() as work:
        ours, _, output, elapsed = measure([loader], quiet_env("kitty"), work, 4.0)
        frames = output.count(b"\x1b_Ga=T")
        rows.append(("loader, kitty in a 110x40 terminal: frames a second, bytes a frame", "(report)",
                     f"{frames / elapsed:.1f}, {len(output) / max(1, frames) / 1000:.1f} kB", None))
        if not shutil.which("chafa"):
            return
        # The same 70 frames of the first scene for both.
        snaps = os.path.join(work, "snaps")
        env = {k: v for k, v in os.environ.items() if not k.startswith("PC_") and k != "DISPLAY"}
        numbers = range(400, 470)
        env.update(PC_BACKEND="headless", PC_KEYS="<@7s> <@8s> ", PC_SNAPSHOT_DIR=snaps,
                   PC_SNAPSHOT_FRAMES=",".join(str(n) for n in numbers))
        subprocess.run([loader], env=env, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120, check=True)
        names = [os.path.join(snaps, f"frame-{n:06d}") for n in numbers]
        sizes = subprocess.run([os.path.join(build, "bench", "mvt_pixel_picture"), "--sizes", "kitty", str(SIZE[0]),
                                str(SIZE[1]), "0", "0", *names], capture_output=True, text=True, check=True).stdout.split()
        # The first picture clears the screen too: the frames after it.
        mine = statistics.mean(int(s) for s in sizes[1:])
        chafa = []
        for name in names:
            subprocess.run([os.path.join(build, "bench", "mvt_frame_picture"), "1", name + ".frame", name + ".dac",
                            name + ".png"], check=True)
            out = subprocess.run(["chafa", "-f", "kitty", "--size", f"{SIZE[0]}x{SIZE[1]}", name + ".png"],
                                 capture_output=True, check=True).stdout
            chafa.append(len(out))
        theirs = statistics.mean(chafa)
    rows.append(("  the same 70 frames: bytes a frame", "(report)",
                 f"{mine / 1000:.1f} kB against chafa -f kitty {theirs / 1000:.0f} kB ({mine / theirs:.3f})", None))


def pixels_in_terminal(build, rows):
    sixel_against_mpv(build, rows)
    sixel_slow_reader(build, rows)
    kitty_against_chafa(build, rows)
