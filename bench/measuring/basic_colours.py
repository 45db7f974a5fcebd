"""The loader's picture in the 16 basic colours held against the frames it
shows: the mean error in linear light of the shaded cells, of nearest colours
(each half of a half block the nearest basic colour, as the backend drew 16
colours before it shaded them) and of chafa's symbols of the same frames, all
drawn as the terminal is taken to show them (bench/terminal_error.cpp)."""

import os
import shutil
import subprocess
import tempfile

# Frames of both scenes: the scroller and its bars, the logo on its gradients.
FRAMES = (300, 730, 1040, 1200)
KEYS = "<@12s>x<@22s>x"
# chafa's 16-colour symbols: with the characters the backend draws, and with
# all its block elements (eighths, quadrants), its own colour preprocessing
# off (it raises contrast and saturation, which no frame asks for) and on
# (its default in 16 colours).
CHAFA = (("chafa, the same characters", ["--symbols", "space+solid+stipple+half", "-p", "off"]),
         ("chafa, all block elements", ["--symbols", "block+space", "-p", "off"]),
         ("chafa, all block elements, preprocessed", ["--symbols", "block+space", "-p", "on"]))


def errors(tool, columns, rows, name, extra=()):
    out = subprocess.run([tool, str(columns), str(rows), name + ".frame", name + ".dac", *extra],
                         capture_output=True, text=True, check=True).stdout.split("\n")
    area = tuple(int(v) for v in out[0].split()[1:])
    figures = {}
    for line in out[1:]:
        if line:
            label, half, block = line.rsplit(" ", 2)
            figures[label] = (float(half), float(block))
    return area, figures


def sixteen_colour_error(build, rows):
    tool = os.path.join(build, "bench", "mvt_terminal_error")
    if not shutil.which("chafa") or not os.path.exists(tool):
        rows.append(("16 colours: mean error in linear light against the frame", "(report)",
                     "n/a (no chafa or no terminal backend)", None))
        return
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, PC_BACKEND="headless", PC_KEYS=KEYS, PC_SNAPSHOT_DIR=work,
                   PC_SNAPSHOT_FRAMES=",".join(str(f) for f in FRAMES))
        subprocess.run([os.path.join(build, "loader", "loader")], env=env, cwd=work, check=True,
                       stdout=subprocess.DEVNULL)
        for columns, size_rows in ((80, 25), (160, 50)):
            sums = {}
            for frame in FRAMES:
                name = os.path.join(work, f"frame-{frame:06d}")
                subprocess.run([os.path.join(build, "bench", "mvt_frame_picture"), "1", name + ".frame",
                                name + ".dac", name + ".png"], check=True)
                (width, height), _ = errors(tool, columns, size_rows, name)
                extra = []
                for k, (label, options) in enumerate(CHAFA):
                    ans = f"{name}-{columns}-{k}.ans"
                    with open(ans, "wb") as f:
                        subprocess.run(["chafa", "-f", "symbols", "-c", "16", *options, "--stretch", "-s",
                                        f"{width}x{height}", name + ".png"], stdout=f, check=True)
                    extra.append(f"{label}={ans}")
                _, figures = errors(tool, columns, size_rows, name, extra)
                for label, (half, block) in figures.items():
                    s = sums.setdefault(label, [0.0, 0.0])
                    s[0] += half / len(FRAMES)
                    s[1] += block / len(FRAMES)
            others = [label for label, _ in CHAFA] + ["nearest"]
            for k, what in ((1, "over 2x2 cells (the shade the eye takes)"), (0, "per half cell")):
                shaded = sums["shaded"][k]
                best_other = min(sums[label][k] for label in others)
                detail = ", ".join(f"{label} {sums[label][k]:.4f}" for label in others)
                rows.append((f"16 colours at {columns}x{size_rows}, mean error in linear light {what}",
                             "below nearest colours and chafa" if k == 1 else "(report)",
                             f"shaded {shaded:.4f}; {detail}", shaded < best_other if k == 1 else None))
