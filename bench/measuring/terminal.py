"""appgen and the loader in a pseudo-terminal read as a terminal emulator
would: start, CPU, memory, bytes written, the frame period at a slow reader."""

import os
import signal
import statistics
import tempfile
import time

from measuring.figures import retrace_gaps
from measuring.processes import Pty, cpu_share, peak_kib, terminal_env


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
    rows.append(("appgen: start until its first screen is drawn (median of 20)", "(report)",
                 f"{1000 * statistics.median(starts):.1f} ms" if starts else "n/a", None))
    rows.append(("appgen in a terminal: CPU while it waits for a key", "(report)", f"{waiting:.3f} %", None))
    rows.append(("appgen in a terminal: CPU while its marquee runs", "(report)", f"{marquee:.3f} %", None))
    rows.append(("appgen in a terminal: peak memory", "(report)", f"{peak / 1024:.1f} MiB", None))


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
    with open(trace) as f:
        period, longest = retrace_gaps(f, 4.5e6, (4 + seconds) * 1e6)
    os.unlink(trace)
    return per_second, share, period, longest


def loader_in_terminal(build, rows):
    for size, colours, budget, limit in (((80, 25), None, "under 1 MB/s", 1e6),
                                         ((80, 25), "256", "about half of 24-bit", None),
                                         ((80, 25), "16", "(report)", None),
                                         ((160, 50), None, "(report)", None)):
        per_second, share, _, _ = loader_terminal_scene(build, size, colours)
        what = f"{colours} colours" if colours else "24-bit colour"
        rows.append((f"loader, first scene in a {size[0]}x{size[1]} terminal, {what}: bytes written", budget,
                     f"{per_second / 1000:.0f} kB/s", per_second < limit if limit else None))
        if size == (80, 25) and not colours:
            true_colour_share = share
        if colours == "16":
            # Shading each cell from the quarters of its area costs more
            # than an average a half: held against the 24-bit run above.
            rows.append(("  its CPU (no sound)", "within 1.5 times the 24-bit run's",
                         f"{share:.2f} % against {true_colour_share:.2f} %: {share / true_colour_share:.2f} times",
                         share < 1.5 * true_colour_share))
            continue
        rows.append(("  its CPU (no sound)", "(report)", f"{share:.2f} %", None))
    per_second, share, period, longest = loader_terminal_scene(build, (80, 25), rate=50000, seconds=20, traced=True)
    rows.append(("loader, 80x25 terminal read at 50 kB/s: frame period", "14.286 ms",
                 f"mean {period:.3f}, max {longest:.2f} ms", abs(period - 14.286) < 0.05))
    rows.append(("  bytes taken by the terminal meanwhile", "(report)", f"{per_second / 1000:.1f} kB/s", None))
