#!/usr/bin/env python3
"""Cuts the loader's bevelled font from its letter shapes.

Each letter is drawn below as a silhouette ('#') on a 14 x 17 body, with
diagonals given as strokes. The script narrows every silhouette by two
columns, so that a dark outline fits around it, one pixel wide on the lit
side and two on the side turned away where the cell has room, and shades it
the same way, with the light coming from the top left:

  7  the lit edge (top and left), two rows deep along every top edge
  6..5  the body, chrome: bright at the head, a soft horizon below the
        middle, lighter again at the foot
  4  the edge turned away, halfway down the ramp: in the title lines the
     shades are a moving window of the red gradient, and the edges in 7 and
     in 4 stand out from the outline at different moments of its cycle
  1  the outline all round

and writes font.txt, the grids the build converts. This script is the
font's source: change a shape here and run it again; the build's checks fail
while font.txt is not what it writes.

usage: font-shapes.py [OUTPUT]   (default: font.txt beside this script)
"""
import os
import sys

BODY_W, BODY_H = 14, 17
GLYPH_W, GLYPH_H = 15, 19
FONT_NAME = "MVTSTEEL"

# Building blocks of the silhouettes.
FULL = "##############"
STEMS = "####......####"
LEFT = "####.........."
RIGHT = "..........####"
MID = ".....####....."
TOP_ROUND = ["...########...", "..##########..", ".############."]
BOTTOM_ROUND = TOP_ROUND[::-1]
EMPTY = ".............."


def rows(*parts):
    """Joins row strings and (row, count) repeats into one silhouette."""
    out = []
    for p in parts:
        if isinstance(p, tuple):
            out += [p[0]] * p[1]
        elif isinstance(p, list):
            out += p
        else:
            out.append(p)
    return out


def blank():
    return [EMPTY] * BODY_H


def stroke(grid, x0, y0, x1, y1, width):
    """A slanted stroke of constant horizontal width between two row centres."""
    g = [list(r) for r in grid]
    for y in range(min(y0, y1), max(y0, y1) + 1):
        t = 0 if y1 == y0 else (y - y0) / (y1 - y0)
        xc = x0 + (x1 - x0) * t
        left = int(round(xc - width / 2 + 0.001))
        for x in range(left, left + width):
            if 0 <= x < len(g[y]):
                g[y][x] = "#"
    return ["".join(r) for r in g]


def box(grid, x0, y0, x1, y1):
    g = [list(r) for r in grid]
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            g[y][x] = "#"
    return ["".join(r) for r in g]


def shapes():
    s = {}
    s[" "] = blank()
    s["A"] = rows(TOP_ROUND, (STEMS, 4), (FULL, 3), (STEMS, 7))
    s["B"] = rows("###########...", "############..", "#############.",
                  ("####.....####.", 3), "####....#####.",
                  "############..", "#############.", FULL,
                  (STEMS, 4), "#############.", "############..", "###########...")
    s["C"] = rows("...###########", "..############", ".#############",
                  (LEFT, 11),
                  ".#############", "..############", "...###########")
    s["D"] = rows("###########...", "############..", "#############.",
                  (STEMS, 11),
                  "#############.", "############..", "###########...")
    s["E"] = rows((FULL, 3), (LEFT, 4), ("###########...", 3), (LEFT, 4), (FULL, 3))
    s["F"] = rows((FULL, 3), (LEFT, 4), ("###########...", 3), (LEFT, 7))
    s["G"] = rows("...###########", "..############", ".#############",
                  (LEFT, 4), ("####...#######", 3), (STEMS, 4), BOTTOM_ROUND)
    s["H"] = rows((STEMS, 7), (FULL, 3), (STEMS, 7))
    s["I"] = rows(("..##########..", 3), (MID, 11), ("..##########..", 3))
    s["J"] = rows(("....##########", 3), (RIGHT, 7), (STEMS, 4), BOTTOM_ROUND)
    k = box(blank(), 0, 0, 3, 16)
    k = stroke(k, 11.0, 0, 5.0, 8, 5)
    k = stroke(k, 5.0, 8, 11.0, 16, 5)
    s["K"] = k
    s["L"] = rows((LEFT, 14), (FULL, 3))
    s["M"] = rows(STEMS, "#####....#####", "######..######", FULL,
                  ("####.####.####", 2), "####..##..####", (STEMS, 10))
    s["W"] = s["M"][::-1]
    n = box(blank(), 0, 0, 3, 16)
    n = box(n, 10, 0, 13, 16)
    n = stroke(n, 2.5, 0, 11.0, 16, 4)
    s["N"] = n
    s["O"] = rows(TOP_ROUND, (STEMS, 11), BOTTOM_ROUND)
    s["P"] = rows("############..", "#############.", FULL, (STEMS, 4),
                  FULL, "#############.", "############..", (LEFT, 7))
    q = rows(TOP_ROUND, (STEMS, 11), ".############.", "..############", "...###########")
    q = stroke(q, 8.0, 10, 12.5, 16, 3)
    s["Q"] = q
    s["R"] = rows("############..", "#############.", FULL, (STEMS, 4),
                  FULL, "#############.", "############..",
                  "####...####...", "####....####..", "####.....####.", (STEMS, 4))
    s["S"] = rows("...###########", "..############", ".#############",
                  (LEFT, 4), "#############.", FULL, ".#############",
                  (RIGHT, 4), "#############.", "############..", "###########...")
    s["T"] = rows((FULL, 3), (MID, 14))
    s["U"] = rows((STEMS, 14), BOTTOM_ROUND)
    v = box(blank(), 0, 0, 3, 6)
    v = box(v, 10, 0, 13, 6)
    v = stroke(v, 2.0, 6, 6.5, 16, 4)
    v = stroke(v, 11.0, 6, 6.5, 16, 4)
    s["V"] = v
    x = box(blank(), 0, 0, 3, 2)
    x = box(x, 10, 0, 13, 2)
    x = box(x, 0, 14, 3, 16)
    x = box(x, 10, 14, 13, 16)
    x = stroke(x, 2.0, 2, 6.5, 8, 4)
    x = stroke(x, 11.0, 2, 6.5, 8, 4)
    x = stroke(x, 6.5, 8, 2.0, 14, 4)
    x = stroke(x, 6.5, 8, 11.0, 14, 4)
    s["X"] = x
    y = box(blank(), 0, 0, 3, 3)
    y = box(y, 10, 0, 13, 3)
    y = stroke(y, 2.0, 3, 6.5, 9, 4)
    y = stroke(y, 11.0, 3, 6.5, 9, 4)
    y = box(y, 5, 9, 8, 16)
    s["Y"] = y
    z = rows((FULL, 3), (EMPTY, 11), (FULL, 3))
    z = stroke(z, 11.0, 3, 2.0, 13, 5)
    s["Z"] = z

    s["0"] = rows(TOP_ROUND, (STEMS, 2), "####.....#####", "####....######",
                  "####...###.###", "####..###..###", "####.###...###",
                  "######....####", "#####.....####", (STEMS, 2), BOTTOM_ROUND)
    s["1"] = rows("....#####.....", "...######.....", "..#######.....",
                  (MID, 11), ("..##########..", 3))
    s["2"] = rows("###########...", "############..", "#############.",
                  (RIGHT, 4), ".#############", FULL, "#############.",
                  (LEFT, 4), (FULL, 3))
    s["3"] = rows("###########...", "############..", "#############.",
                  (RIGHT, 4), ("....##########", 3),
                  (RIGHT, 4), "#############.", "############..", "###########...")
    s["4"] = rows((STEMS, 7), (FULL, 3), (RIGHT, 7))
    s["5"] = rows((FULL, 3), (LEFT, 4), "#############.", FULL, FULL,
                  (RIGHT, 4), "#############.", "############..", "###########...")
    s["6"] = rows("...###########", "..############", ".#############",
                  (LEFT, 4), "#############.", FULL, FULL, (STEMS, 4), BOTTOM_ROUND)
    seven = rows((FULL, 3), (EMPTY, 14))
    seven = stroke(seven, 11.5, 3, 6.5, 16, 4)
    s["7"] = seven
    s["8"] = rows(TOP_ROUND, (STEMS, 4), (".############.", 3), (STEMS, 4), BOTTOM_ROUND)
    s["9"] = rows(TOP_ROUND, (STEMS, 4), FULL, FULL, ".#############",
                  (RIGHT, 4), "#############.", "############..", "###########...")

    s["!"] = rows((MID, 11), (EMPTY, 2), (MID, 3), EMPTY)[:BODY_H]
    s["#"] = rows(EMPTY, ("...###..###...", 3), (FULL, 3), ("...###..###...", 3),
                  (FULL, 3), ("...###..###...", 3), EMPTY)
    s["$"] = rows((MID, 2), "..###########.", ".############.", "#############.",
                  ("####.####.....", 2), ".############.", FULL, ".############.",
                  (".....####.####", 2), ".#############", ".############.",
                  ".###########..", (MID, 2))
    pct = box(blank(), 0, 0, 3, 3)
    pct = box(pct, 10, 13, 13, 16)
    pct = stroke(pct, 11.5, 0, 2.0, 16, 4)
    s["%"] = pct
    s["&"] = rows("...#####......", "..#######.....", ".###...###....", ".###...###....",
                  ".###...###....", "..###.###.....", "...#####......", "..#######..###",
                  ".###..###..###", "###....###.###", "###.....#####.", "###......###..",
                  "###.....#####.", "####...###.###", ".#########..##", "..#######....#",
                  "...#####......")
    s["*"] = rows(EMPTY, EMPTY, MID, "#....####....#", "###..####..###",
                  ".############.", "...########...", ".....####.....",
                  "...########...", ".############.", "###..####..###",
                  "#....####....#", MID, EMPTY, EMPTY, EMPTY, EMPTY)
    s["+"] = rows(EMPTY, EMPTY, EMPTY, (MID, 4), (".############.", 3), (MID, 4),
                  EMPTY, EMPTY, EMPTY)
    # The comma's tail hangs from the baseline.
    s[","] = rows((EMPTY, 12), (MID, 3), ".....###......", "....###.......")
    s["-"] = rows((EMPTY, 7), ("..##########..", 3), (EMPTY, 7))
    s["."] = rows((EMPTY, 13), (MID, 3), EMPTY)
    s[":"] = rows((EMPTY, 3), (MID, 3), (EMPTY, 7), (MID, 3), EMPTY)
    s["="] = rows((EMPTY, 4), (".############.", 3), (EMPTY, 3),
                  (".############.", 3), (EMPTY, 4))
    s["?"] = rows("###########...", "############..", "#############.",
                  (RIGHT, 3), ".....########.", ".....#######..",
                  (MID, 3), (EMPTY, 2), (MID, 3), EMPTY)
    s["@"] = rows("...########...", "..##########..", ".###......###.", "###........###",
                  "###..#####..##", "###.######..##", "###.##..##..##", "###.##..##..##",
                  "###.##..##..##", "###.#########.", "###..###.###..", "###...........",
                  "###...........", ".###..........", ".############.", "..###########.",
                  "...##########.")
    s["["] = rows(("...########...", 3), ("...####.......", 11), ("...########...", 3))
    s["]"] = rows(("...########...", 3), (".......####...", 11), ("...########...", 3))
    return s


def quote_shape():
    """The double quote has a body two columns wider than the others."""
    tick = "..####....####.."
    return [tick] * 5 + ["...###.....###.."] + ["." * 16] * (BODY_H - 6)


def narrow(mask):
    """The silhouette one column narrower, so that the outline fits around it.

    The column left out is the one most like its left neighbour (the middle
    of a bowl, one of the twin middle columns of a symmetric letter)."""
    w = len(mask[0])

    def unlike(c):
        return sum(r[c] != r[c - 1] for r in mask), abs(c - w / 2)

    c = min(range(1, w - 1), key=unlike)
    return [r[:c] + r[c + 1:] for r in mask]


# The chrome of the face from the head down: bright sky, a soft horizon
# below the middle, the ground's light rising towards the foot. It keeps to
# the upper half of the ramp, far from the outline: in the title lines a
# deeper horizon would cut the strokes in two wherever the moving reds give
# it the outline's colour.
CHROME = [7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 5, 6, 6, 6, 7, 7, 7]


def shade(mask, glyph_w, glyph_h):
    """Bevels a silhouette set one pixel in from the top left of the glyph.

    Around it runs a dark outline (1), two pixels wide below and to the right
    (one at the glyph's foot, where the cell ends), which keeps the letter apart from any
    backdrop: the black band of the scroller and the moving reds of the
    title alike. The rim takes its shade from the way it faces, the light
    coming from the top left (7 lit, 4 turned away); the outward direction is
    estimated from the empty pixels around it (a 5 x 5 window, so that the
    steps of a diagonal do not flicker between lit and dark). Inside, the
    body is chrome.
    """
    h, w = len(mask), len(mask[0])

    def filled(x, y):
        return 0 <= y < h and 0 <= x < w and mask[y][x] == "#"

    out = [[0] * glyph_w for _ in range(glyph_h)]
    for y in range(-1, glyph_h - 1):
        for x in range(-1, glyph_w - 1):
            if not filled(x, y) and any(filled(x - dx, y - dy) for dx in (-1, 0, 1, 2) for dy in (-1, 0, 1, 2)):
                out[y + 1][x + 1] = 1
    for y in range(h):
        for x in range(w):
            if not filled(x, y):
                continue
            rim = any(not filled(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if not rim:
                # The row under a lit top edge catches the light too.
                lit_row = not filled(x, y - 2) and filled(x + 1, y) and filled(x - 1, y)
                out[y + 1][x + 1] = 7 if lit_row else CHROME[y * len(CHROME) // h]
                continue
            nx = ny = 0.0
            for dy in range(-2, 3):
                for dx in range(-2, 3):
                    if (dx or dy) and not filled(x + dx, y + dy):
                        d2 = dx * dx + dy * dy
                        nx += dx / d2
                        ny += dy / d2
            length = (nx * nx + ny * ny) ** 0.5 or 1.0
            facing = (-nx - ny) / (length * 2 ** 0.5)  # 1 towards the light
            if facing > 0.3:
                v = 7
            elif facing < -0.3:
                v = 4
            else:
                v = 7 if ny <= 0 else 4
            out[y + 1][x + 1] = v
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "font.txt")
    s = shapes()
    codes = list(range(32, 39)) + list(range(42, 47)) + list(range(48, 59)) + [61] \
        + list(range(63, 92)) + [93]
    lines = [
        "# The loader's font: one grid per glyph, '.' background, 1..7 shades",
        "# (7 the lit top/left edge, 6..5 the chrome body, 4 the shadow-side",
        "# edge, 1 the outline). Every glyph is 15 x 19 except the double quote,",
        "# 17 x 19. Written by font-shapes.py, its source; tools/font2bin turns",
        "# it into the loader's font block.",
        "",
        "name " + FONT_NAME,
        "",
    ]
    for c in codes:
        ch = chr(c)
        if ch == '"':
            mask, gw = quote_shape(), GLYPH_W + 2
        else:
            mask, gw = s[ch], GLYPH_W
        for r in mask:
            assert len(r) == gw - 1, (ch, r)
        assert len(mask) == BODY_H, ch
        grid = shade(narrow(narrow(mask)), gw, GLYPH_H)
        lines.append("glyph %d %s" % (c, "space" if ch == " " else ch))
        for r in grid:
            lines.append("".join("." if v == 0 else str(v) for v in r))
        lines.append("")
    with open(target, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
