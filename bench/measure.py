#!/usr/bin/env python3
"""Runs the benchmarks and the measurements that need real processes, and
prints every figure next to its budget.

  bench/measure.py [--build DIR] [--frames-seconds S] [--skip-bench] [--web-only] [--windows-only] [--peers-only]

appgen runs in a pseudo-terminal of 80 x 25 that this script reads as a
terminal emulator would (24-bit colour), and so does the loader without a
display (at 80 x 25 and 160 x 50, and once read at only 50 kB/s, its frame
period taken from its PC_TRACE), and in pixels at 110 x 40 cells of 6 x 13
(PC_PICTURE=sixel beside mpv --vo=sixel playing the kit's own video of the
same scene, and read at only 100 kB/s; PC_PICTURE=kitty beside chafa -f
kitty on the same frames); the loader and the timing driver also run in a
window on a private Xvfb display with SDL's dummy sound device,
which pulls the music at its real rate; against DOSBox (running bench/dos,
built here with nasm) the loader plays through a private sound server as
DOSBox does, the two run one after the other, round after round, and the
budgets are ratios of their medians (see docs/performance.md); appgen's start
is held against dialog's the same way; for the equaliser's lag the timing
driver plays through a private sound server (pulseaudio) whose null sink's
monitor parec records. The 16-colour picture's error in linear light
is held against nearest colours and chafa's symbols of the same frames. CPU is the processes' own time
(every thread) over a stretch of real time; peak memory is the resident
high-water mark of the process (VmHWM) just before it is ended. Where the
web build exists (./dev web), bench/web.py measures the site in headless
Chromium (Debian's python3 and selenium), against the window's CPU of the
same run; where the Windows kit exists (./dev windows), bench/measuring/
windows.py measures it under Wine against the native loader."""

import argparse
import os
import sys

from measuring.basic_colours import sixteen_colour_error
from measuring.benchmarks import benchmarks, music_benchmarks, sound_thread_against_music
from measuring.lag import equaliser_lag
from measuring.music import music_loudness
from measuring.pixels import pixels_in_terminal
from measuring.peers import appgen_against_dialog, loader_against_dosbox, loader_terminal_against_mpv
from measuring.processes import ROOT
from measuring.servers import SoundServer, Xvfb
from measuring.terminal import appgen_in_terminal, loader_in_terminal
from measuring.window import delays_and_retraces, loader_in_window, timing, web_figures
from measuring.windows import windows_figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--frames-seconds", type=float, default=60)
    parser.add_argument("--skip-bench", action="store_true", help="only the measurements of real processes")
    parser.add_argument("--web-only", action="store_true", help="only the web build's figures")
    parser.add_argument("--windows-only", action="store_true", help="only the Windows kit's figures under Wine")
    parser.add_argument("--peers-only", action="store_true",
                        help="only the loader in a window against DOSBox, and its music's benchmarks")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)

    rows = []
    if args.windows_only:
        with Xvfb() as x:
            print("the Windows kit under Wine (about 60 s) ...", file=sys.stderr)
            windows_figures(args.build, x, rows)
    elif args.peers_only:
        print("the music's benchmarks ...", file=sys.stderr)
        music = music_benchmarks(args.build)
        with Xvfb() as x, SoundServer() as sound:
            print("loader in a window with sound against DOSBox (about 6 minutes) ...", file=sys.stderr)
            sounds = loader_against_dosbox(args.build, x, sound, rows)
        sound_thread_against_music(sounds, music, rows)
    elif args.web_only:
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
    music_loudness(args.build, rows)
    print("appgen in a terminal, and against dialog ...", file=sys.stderr)
    appgen_in_terminal(args.build, rows)
    appgen_against_dialog(args.build, rows)
    print("loader in a terminal ...", file=sys.stderr)
    loader_in_terminal(args.build, rows)
    loader_terminal_against_mpv(args.build, rows)
    print("loader in pixels, beside mpv and chafa (about 90 s) ...", file=sys.stderr)
    pixels_in_terminal(args.build, rows)
    print("the 16-colour picture against the frames, beside chafa ...", file=sys.stderr)
    sixteen_colour_error(args.build, rows)
    with Xvfb() as x:
        print("loader in a window with sound against DOSBox (about 6 minutes) ...", file=sys.stderr)
        with SoundServer() as sound:
            sounds = loader_against_dosbox(args.build, x, sound, rows)
        print("loader in a window ...", file=sys.stderr)
        loader_in_window(args.build, x, rows)
        print("the equaliser's lag behind the sound (about 50 s) ...", file=sys.stderr)
        equaliser_lag(args.build, x.display, rows)
        print("delays and retrace waits ...", file=sys.stderr)
        delays_and_retraces(args.build, x.display, rows)
        print(f"timing (about {args.frames_seconds + 40:.0f} s) ...", file=sys.stderr)
        timing(args.build, x.display, args.frames_seconds, rows)
        print("the web page in headless Chromium (about 90 s) ...", file=sys.stderr)
        web_figures(args.build, x, args.frames_seconds, rows)
        print("the Windows kit under Wine (about 60 s) ...", file=sys.stderr)
        windows_figures(args.build, x, rows)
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
