"""The Google Benchmark figures (mvt_bench), and the sound thread of a window
run held against the music benchmark of the same run."""

import json
import os
import subprocess

from measuring.figures import benchmark_us


def benchmarks(build, rows):
    """Returns the music benchmark's figures: ms for one second of music, by emulation."""
    out = subprocess.run([os.path.join(build, "bench", "mvt_bench"), "--benchmark_format=json",
                          "--benchmark_min_time=0.2", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"], capture_output=True, text=True, check=True).stdout
    # The median of five repetitions: the machine is shared.
    results = {b["run_name"]: b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"}

    def us(name):
        return benchmark_us(results[name])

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
