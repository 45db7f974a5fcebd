#!/usr/bin/env python3
"""Draws the group's logo, a chrome "M" over a red plate with "vT" set in it.

The logo is laid out as it appears on the screen (30 x 30). The stems and
the diagonals are chrome: the grey ramp in one run from white at the head
to dark at the foot, so that no seam crosses the middle, lit from the top
left. The plate between the stems is drawn in the title scene's moving reds (the upper gradient above the middle row, the lower one below),
so it shimmers with the backdrop. A dark seam outlines every part. The only
transparent area inside the square is the notch above the "V", which points
at the centre, so the smaller drawings of the zoom stay hidden behind the
larger ones.

Writes logo.txt, the grid the build converts. This script is the logo's
source: change it and run it again; the build's checks fail while logo.txt
is not what it writes.

usage: logo-shapes.py [OUTPUT]   (default: logo.txt beside this script)
"""
import os
import sys
N = 30
C = 14.5            # centre line
APEX = 13           # the notch's point
T = 9               # vertical thickness of the diagonals
HALF = 8.5          # half opening of the notch at row 1


def hw(y):
    return HALF * (APEX - y) / (APEX - 1) if y < APEX else 0.0


def part(x, y):
    if x < 1 or x > 28 or y < 1 or y > 28:
        return "."
    # chamfered outer corners
    for cx, cy in ((1, 1), (28, 1), (1, 28), (28, 28)):
        if abs(x - cx) + abs(y - cy) < 2:
            return "."
    dx = abs(x - C)
    if y < APEX and dx < hw(y):
        return "."
    if x <= 6 or x >= 23:
        return "S"
    if dx < hw(y - T):
        return "D"
    return "P"


m = [[part(x, y) for x in range(N)] for y in range(N)]

# small letters "vT" on the plate
v_rows = ["##..##", "##..##", "##..##", ".####.", ".####.", "..##.."]
t_rows = ["######", "######", "..##..", "..##..", "..##..", "..##.."]
VT_TOP, VX, TX = 22, 8, 16
for r in range(6):
    for c in range(6):
        if v_rows[r][c] == "#":
            m[VT_TOP + r][VX + c] = "L"
        if t_rows[r][c] == "#":
            m[VT_TOP + r][TX + c] = "L"


def kind(x, y):
    return m[y][x] if 0 <= x < N and 0 <= y < N else "."


out = [[0] * N for _ in range(N)]
for y in range(N):
    for x in range(N):
        k = m[y][x]
        if k == ".":
            continue
        if k in "SD":
            # One ramp from the head to the foot, so that no seam runs
            # across the middle.
            base = 30 - (y - 1) * 12 // 27                 # 30 .. 18
            same = lambda xx, yy: kind(xx, yy) == k
            up, left = not same(x, y - 1), not same(x - 1, y)
            down, right = not same(x, y + 1), not same(x + 1, y)
            if up or left:
                v = min(31, base + 3)
            elif down or right:
                v = 17
            else:
                v = base
            out[y][x] = v
        elif k == "P":
            # the plate: lower moving red, a gradient from row to row
            # the plate: moving red of its half, a gradient from row to row
            out[y][x] = 0xB4 + 5 * (y - 15) if y >= 15 else 0x50 - 5 * (15 - y)
        elif k == "L":
            out[y][x] = 31 if y < VT_TOP + 2 else 29 - (y - VT_TOP)
# dark seams: empty next to anything, plate next to the chrome
for y in range(N):
    for x in range(N):
        k = m[y][x]
        nb = [kind(x + dx, y + dy) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))]
        if k == "." and any(n != "." for n in nb + [kind(x + dx, y + dy) for dx in (-1, 1) for dy in (-1, 1)]):
            out[y][x] = 16
        elif k == "P" and any(n in "SD" for n in nb):
            out[y][x] = 16
        elif k == "P" and kind(x - 1, y) == "L" or k == "P" and kind(x, y - 1) == "L":
            out[y][x] = 17  # the letters' cast shadow on the plate

lines = ["# The group's logo as it appears on the screen (the converter transposes it).",
         "# Two hex digits per pixel: a palette index of the title scene; '..' transparent.",
         "# 10..1F grey ramp and white, 33..95 the upper moving red, 97..F9 the lower one."]
for row in out:
    lines.append(" ".join(".." if v == 0 else "%02X" % v for v in row))
open(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "logo.txt"), "w").write("\n".join(lines) + "\n")
