#!/usr/bin/env python3
"""Runs the headless example commands of README.md exactly as they stand.

Each command found in the README's sh blocks that starts with
PC_BACKEND=headless runs through bash in a fresh folder that holds only a
link build/ to the built programs. It must end with exit 0, say nothing on
standard error beyond the note that ffmpeg is missing, and make what its
own settings ask for: the snapshots of PC_SNAPSHOT_DIR (final, every <snap
NAME> of the key script, every PC_SNAPSHOT_FRAMES frame), a WAV file whose
header counts its sound, the video or its frames folder.

Usage: readme_examples.py README.md BUILD_DIR
"""
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile


def examples(readme):
    commands, block, pending = [], False, ""
    for line in readme.splitlines():
        if line.startswith("```"):
            block = line.strip() == "```sh"
            continue
        if not block:
            continue
        pending += line.rstrip()
        if pending.endswith("\\"):
            pending = pending[:-1] + " "
            continue
        if pending.startswith("PC_BACKEND=headless"):
            commands.append(pending)
        pending = ""
    return commands


def settings_of(command):
    found = {}
    for word in shlex.split(command):
        name, equals, value = word.partition("=")
        if not equals or not re.fullmatch(r"[A-Z_]+", name):
            break
        found[name] = value
    return found


def check_wav(path, problems):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) <= 44 or data[:4] != b"RIFF" or data[36:40] != b"data":
        problems.append(f"{path} is not a WAV file with sound")
        return
    (riff,) = struct.unpack_from("<I", data, 4)
    (size,) = struct.unpack_from("<I", data, 40)
    if size != len(data) - 44 or riff != len(data) - 8:
        problems.append(f"{path}: the header counts {size} bytes of sound, the file holds {len(data) - 44}")


def check_outputs(work, settings, stderr, problems):
    snapshots = settings.get("PC_SNAPSHOT_DIR")
    if snapshots:
        names = ["final"] + re.findall(r"<snap ([^>]+)>", settings.get("PC_KEYS", ""), re.IGNORECASE)
        names += [f"frame-{int(n):06d}" for n in settings.get("PC_SNAPSHOT_FRAMES", "").split(",") if n]
        for name in names:
            if not os.path.isfile(os.path.join(work, snapshots, name + ".png")):
                problems.append(f"no snapshot {name}.png in {snapshots}/")
    if settings.get("PC_WAV"):
        check_wav(os.path.join(work, settings["PC_WAV"]), problems)
    video = settings.get("PC_VIDEO")
    if video:
        frames = os.path.join(work, os.path.splitext(video)[0] + "-frames")
        if "ffmpeg is not installed" in stderr:
            if not os.path.isfile(os.path.join(frames, "frame-000000.png")):
                problems.append(f"no frames in {frames}")
            if not settings.get("PC_WAV"):
                check_wav(os.path.join(frames, "sound.wav"), problems)
        elif not os.path.getsize(os.path.join(work, video)):
            problems.append(f"{video} is empty")
    if settings.get("PC_TRACE") and not os.path.getsize(os.path.join(work, settings["PC_TRACE"])):
        problems.append(f"{settings['PC_TRACE']} is empty")


def main():
    readme_path, build = sys.argv[1], os.path.abspath(sys.argv[2])
    with open(readme_path, encoding="utf-8") as f:
        commands = examples(f.read())
    if not commands:
        print(f"no headless examples found in {readme_path}")
        return 1
    env = {k: v for k, v in os.environ.items() if not k.startswith("PC_")}
    failed = 0
    for command in commands:
        work = tempfile.mkdtemp(prefix="readme-example-")
        try:
            os.symlink(build, os.path.join(work, "build"))
            run = subprocess.run(["bash", "-c", command], cwd=work, env=env, capture_output=True, text=True,
                                 timeout=600)
            problems = []
            if run.returncode != 0:
                problems.append(f"exit code {run.returncode}")
            said = [l for l in run.stderr.splitlines() if "ffmpeg is not installed" not in l]
            problems += [f"said: {l}" for l in said]
            if run.returncode == 0:
                check_outputs(work, settings_of(command), run.stderr, problems)
            print(("FAIL " if problems else "ok   ") + command)
            for p in problems:
                print("     " + p)
            failed += bool(problems)
        finally:
            shutil.rmtree(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
