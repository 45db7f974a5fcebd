"""The Windows kit (./dev windows: build-windows/) under Wine, beside the
native loader of the benchmarks' build in the same run: the zip's size,
start to the first screen (the window mapped on the private X server), and
the loader's CPU in its first scene in a 640 x 480 window with its sound on
a private sound server (WASAPI through Wine's PulseAudio driver; SDL's
PulseAudio output natively). Reported without a budget: Wine is not Windows."""

import glob
import os
import shutil
import statistics
import subprocess
import time

from measuring.processes import ROOT, cpu_seconds, cpu_share
from measuring.servers import SoundServer

WINDOWS_BUILD = os.path.join(ROOT, "build-windows")


def wine_env(base, prefix):
    env = {k: v for k, v in base.items() if not k.startswith("PC_")}
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


def mapped(display, title, seconds=30):
    """Waits until a window of that name is mapped; False when none is."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True, text=True)
        if f'"{title}":' in tree.stdout:
            return True
        time.sleep(0.01)
    return False


def started(argv, env, display, title):
    """Seconds from the start of a program to its window on the display;
    the program is then ended."""
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = mapped(display, title)
    seconds = time.monotonic() - start
    proc.terminate()
    proc.wait()
    return seconds if shown else float("nan")


def first_scene_cpu(argv, env):
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(5.0)  # the fade, the white flash, into the first scene
    share = cpu_share(proc.pid, 10)
    proc.terminate()
    proc.wait()
    return share


def windows_figures(build, x, rows):
    zips = sorted(glob.glob(os.path.join(WINDOWS_BUILD, "mvt-kit-*-win64.zip")))
    exe = os.path.join(WINDOWS_BUILD, "loader", "mvt-loader.exe")
    if not zips or not os.path.exists(exe) or shutil.which("wine") is None:
        rows.append(("the Windows kit under Wine", "(report)", "not measured: no build-windows/ (./dev windows) or no Wine",
                     None))
        return
    rows.append(("the Windows kit's zip", "(report)", f"{os.path.getsize(zips[-1]) / 1e6:.2f} MB", None))
    native = os.path.join(build, "loader", "loader")
    prefix = os.path.join(build, "wine-prefix")
    with SoundServer() as sound:
        base = dict(sound.env, DISPLAY=x.display)
        wine = wine_env(base, prefix)
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            subprocess.run(["wineboot", "-i"], env=wine, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Its server (and its desktop) of this display and sound server.
        subprocess.run(["wineserver", "-k"], env=wine, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=wine)
        native_env = {k: v for k, v in base.items() if not k.startswith("PC_")}
        native_env.update(SDL_AUDIODRIVER="pulseaudio", PC_SCALE="2")
        wine.update(PC_SCALE="2")
        started(["wine", exe], wine, x.display, "mvt-loader")  # the prefix's first start, not counted
        wine_start = statistics.median(started(["wine", exe], wine, x.display, "mvt-loader") for _ in range(3))
        native_start = statistics.median(started([native], native_env, x.display, "loader") for _ in range(3))
        rows.append(("loader, start to its window: under Wine / native", "(report)",
                     f"{wine_start * 1000:.0f} ms / {native_start * 1000:.0f} ms", None))
        server = subprocess.Popen(["wineserver", "-p"], env=wine)
        server.wait()
        wine_cpu = first_scene_cpu(["wine", exe], wine)
        native_cpu = first_scene_cpu([native], native_env)
        rows.append(("loader, first scene in a 640x480 window with sound: CPU under Wine / native", "(report)",
                     f"{wine_cpu:.2f} % / {native_cpu:.2f} %", None))
        subprocess.run(["wineserver", "-k"], env=wine, stderr=subprocess.DEVNULL)
