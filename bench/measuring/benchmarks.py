"""The Google Benchmark figures (mvt_bench), and the sound thread of a window
run held against the music benchmark of the same run."""

import json
import os
import subprocess

from measuring.figures import benchmark_us


def run_benchmarks(build, only=None):
    """mvt_bench's results by name: the median of five repetitions (the
    machine is shared); `only` a filter of their names."""
    out = subprocess.run([os.path.join(build, "bench", "mvt_bench"), "--benchmark_format=json",
                          "--benchmark_min_time=0.2", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"] +
                         ([f"--benchmark_filter={only}"] if only else []),
                         capture_output=True, text=True, check=True).stdout
    return {b["run_name"]: b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"}


def music_seconds(results):
    """ms for one second of music, back to back and rendered a frame's worth
    once a frame, by emulation."""
    music = {}
    for emulation in ("ym3812", "nuked"):
        music[emulation] = benchmark_us(results[f"MusicSecond/{emulation}"]) / 1e3
        music[f"{emulation} in frames"] = benchmark_us(
            results[f"MusicSecondInFrames/{emulation}/1/iterations:2/manual_time"]) / 1e3
    return music


def music_benchmarks(build):
    """The music benchmarks alone (for a run of the peers alone)."""
    return music_seconds(run_benchmarks(build, "^MusicSecond"))


def benchmarks(build, rows):
    """Returns the music benchmark's figures: ms for one second of music, by emulation."""
    results = run_benchmarks(build)

    def us(name):
        return benchmark_us(results[name])

    for scene, name in (("first", "SceneOneFrame"), ("second", "TitleSceneFrame")):
        for arg, what in (("0", "320x200 pixels"), ("640", "pixels in a 640x480 window"),
                          ("960", "pixels in a 960x720 window")):
            t = us(f"{name}/{arg}")
            rows.append((f"loader {scene}-scene frame + its changed rows as {what}, back to back", "(report)",
                         f"{t:.1f} us", None))
    back = us("SceneOneFrame/640")
    loop = us("SceneOneFrameInLoop/640/iterations:140/manual_time")
    rows.append(("  the first scene's 640x480 frame once a frame, as in the loop, against back to back", "(report)",
                 f"{loop:.1f} us against {back:.1f} us: {loop / back:.1f} times", None))
    music = music_seconds(results)
    rows.append(("one second of music (player + OPL emulation at 49,716 Hz), back to back", "(report)",
                 f"{music['ym3812']:.2f} ms ({music['ym3812'] / 10:.2f} % of a core)", None))
    rows.append(("  the same on Nuked OPL3 (PC_OPL=nuked)", "(report)",
                 f"{music['nuked']:.2f} ms ({music['nuked'] / 10:.2f} %)", None))
    for emulation in ("ym3812", "nuked"):
        bursts = []
        for frames in (1, 3, 6):
            t = us(f"MusicSecondInFrames/{emulation}/{frames}/iterations:2/manual_time") / 1e3
            bursts.append(f"{t:.2f} ms every {frames}")
        rows.append((f"  the same ({emulation}) rendered in bursts, after a pause as long, every 1 / 3 / 6 frames",
                     "(report)", ", ".join(bursts), None))
    reads = []
    for kb in (16, 256, 1024):
        back = us(f"TableReadAfterSleep/{kb}/0/iterations:10/manual_time")
        slept = us(f"TableReadAfterSleep/{kb}/1/iterations:10/manual_time")
        reads.append(f"{kb} KB {slept:.0f} against {back:.0f} us")
    rows.append(("this machine: a scattered read of a table right after a 93 ms sleep, against back to back",
                 "(report)", ", ".join(reads), None))
    t = results["TerminalRefreshBytes/iterations:1"]
    rows.append(("terminal refresh after one marquee step (title, 24-bit)", "(report)",
                 f"mean {t['marquee_step_bytes_mean']:.0f}, max {t['marquee_step_bytes_max']:.0f} bytes", None))
    rows.append(("terminal refresh after one fade step over the title, 24-bit", "report",
                 f"mean {t['fade_step_bytes_mean']:.0f}, max {t['fade_step_bytes_max']:.0f} bytes", None))
    rows.append(("  a full redraw of the title screen, 24-bit", "report", f"{t['full_redraw_bytes']:.0f} bytes", None))
    run = us("AppgenEveryRole") / 1e3
    rows.append(("whole scripted headless appgen run through every role", "(report)", f"{run:.2f} ms", None))
    return music


def sound_thread_against_music(sounds, music, rows):
    """The loader's whole CPU in a window against the benchmark's cost of its
    music (ms a second, so tenths of a per cent), both of this run: what of
    the run is the music's (rendered on the program's thread now); and that
    cost against DOSBox's CPU of the same run: the part of the ratio to
    DOSBox that the OPL emulation alone takes, which no other work of the
    loader can make smaller."""
    for (size, emulation), (share, peer) in sounds.items():
        if emulation not in music:
            continue
        bench = music[emulation] / 10
        frames = music[f"{emulation} in frames"] / 10
        rows.append((f"loader in a {size} window ({emulation}): its music, back to back and as in the loop",
                     "(report)", f"{bench:.2f} % and {frames:.2f} % of the run's {share:.2f} %", None))
        rows.append(("  the music alone, back to back, against DOSBox's CPU of the same run", "(report)",
                     f"{bench / peer:.2f} of the ratio {share / peer:.2f} ({bench:.2f} % against {peer:.2f} %)", None))
