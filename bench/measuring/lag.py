"""The equaliser's lag behind the sound: the loader's first scene in a window,
its sound through a private sound server, the server's output recorded and
found in the song."""

import os
import shutil
import statistics
import subprocess
import tempfile
import time
import wave

from measuring import figures
from measuring.music import headless_song
from measuring.processes import window_env
from measuring.servers import MonitorRecording, SoundServer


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
        rate = int(figures.read_figures(out)["rate"][0])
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
        return figures.handed_by(handed_at, t)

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
    bursts = figures.burst_starts(monitor.reads)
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
    spread = figures.percentile(offsets, 0.9) - figures.percentile(offsets, 0.1)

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
