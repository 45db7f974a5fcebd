"""Composes the generator's five text screens and writes them as .ans files.

Run from this folder: python3 compose.py. The .ans files it writes are the
editable pictures; the build converts them with tools/ans2bin. With --mono it
prints the title's logo lines as the application file shows them, as plain text.
"""

import math
import sys

from ansikit import *
from letters import HEIGHT, layout


# Chrome in bands from the head to the foot, one band a row: (lit edge, body),
# each a (character, foreground, background) step. Ice: a white head, light
# cyan into cyan, a dark blue horizon just below the middle, the ground's
# lighter reflection under it and a cyan foot.
CHROME_ICE = [((DB, 15, 0), (DB, 15, 0)), ((DB, 15, 0), (DB, 11, 0)), ((DB, 11, 0), (B2, 11, 3)),
              ((DB, 11, 0), (DB, 3, 0)), ((DB, 11, 0), (DB, 3, 0)), ((DB, 9, 0), (DB, 1, 0)),
              ((DB, 11, 0), (DB, 9, 0)), ((DB, 11, 0), (B2, 11, 3)), ((DB, 11, 0), (DB, 3, 0))]
# Embers: a yellow head through orange to a red foot.
CHROME_EMBER = [((DB, 14, 0), (DB, 14, 0)), ((DB, 14, 0), (DB, 14, 0)), ((DB, 14, 0), (B2, 14, 4)),
                ((DB, 14, 0), (B1, 14, 4)), ((B2, 14, 4), (DB, 12, 0)), ((DB, 12, 0), (DB, 12, 0)),
                ((DB, 12, 0), (B2, 12, 4)), ((DB, 12, 0), (B1, 12, 4)), ((B2, 12, 4), (DB, 4, 0))]


def logo_word(c, word, x0, y0, chrome, height=HEIGHT, rim=8, shadow=8, glint=15):
    """A word in the group's block letters, top row y0, lit from the upper left.

    The body is polished metal in bands, one a row and the same across every
    letter, so that the bands run through the word as one ramp. The first cell
    of every stroke faces the light and takes the band's lit edge; the top
    left cell of each letter carries its one glint. A thin dark rim stands on
    the side turned away from the light, beside every stroke and under every
    foot, and the shadow falls one cell down and right in light shade, so that
    the word reads as plain text too."""
    cells, width = layout(word, height)
    bands = [chrome[round(r * (len(chrome) - 1) / max(1, height - 1))] for r in range(height)]
    def inside(dx, dy):
        return (dx, dy) in cells and cells[(dx, dy)][0] == '#'
    def fills(dx, dy, sides):
        return (dx, dy) in cells and cells[(dx, dy)][0] in sides
    for (dx, dy) in {(dx + ox, dy + oy) for (dx, dy) in cells for ox, oy in ((1, 0), (0, 1), (1, 1))}:
        if (dx, dy) in cells:
            continue
        x, y = x0 + dx, y0 + dy
        if fills(dx - 1, dy, '#]_^'):
            c.put(x, y, DD, rim, 0)
        elif fills(dx, dy - 1, '#_[]'):
            c.put(x, y, DF, rim, 0)
        elif shadow is not None and inside(dx - 1, dy - 1):
            c.put(x, y, B0, shadow, 0)
    glinted = set()
    for (dx, dy), (mark, n) in sorted(cells.items(), key=lambda item: (item[0][1], item[0][0])):
        lit, body = bands[dy]
        x, y = x0 + dx, y0 + dy
        if mark == '#':
            if n not in glinted and glint is not None:
                glinted.add(n)
                c.put(x, y, DB, glint, 0)
            elif not inside(dx - 1, dy) and not fills(dx - 1, dy, ']'):
                c.put(x, y, *lit)
            else:
                c.put(x, y, *body)
        else:
            glyph = {'^': DF, '_': DC, '[': DD, ']': DE}[mark]
            c.put(x, y, glyph, solid(lit if mark in '^]' else body), 0)
    return cells, width


# The dark colour that carries a bright one where a half block needs it as background.
UNDERTONE = {15: 7, 14: 6, 13: 5, 12: 4, 11: 3, 10: 2, 9: 1, 8: 0, 7: 7, 3: 3, 1: 1}


def fading_rule(c, y, x1, x2, glyph, ramp_colours, centre):
    """A thin line of half blocks, brightest at centre, that breaks into
    dashes towards its ends. A lower half passes under the upper half of a
    rim or shadow standing in the same cell, in the dark tone of its colour."""
    for x in range(x1, x2 + 1):
        d = abs(x - centre) / max(centre - x1, x2 - centre)
        if d > 0.78 and (x % 2 == 0 or (d > 0.9 and x % 3)):
            continue
        colour = ramp_colours[min(len(ramp_colours) - 1, int(d * len(ramp_colours)))]
        held, a = c.get(x, y)
        if glyph == DC and held in (DF, B0):
            c.put(x, y, DF, a & 15, UNDERTONE[colour])
        else:
            c.put(x, y, glyph, colour)


def title_screen():
    c = Canvas()
    c.fill(1, 15, 80, 25, BLANK, 15, 0)
    # The light comes from the upper left, so the rules are brightest above the M.
    logo_word(c, 'MORVANTINE', 2, 5, CHROME_ICE)
    # Thin rules frame the letters: one over their heads with half a row of
    # air, one the letters stand on, under their rims and shadows.
    fading_rule(c, 4, 2, 79, DF, [11, 3, 3, 1, 1, 1], 18)
    fading_rule(c, 14, 2, 79, DC, [3, 3, 1, 1, 1, 1], 18)
    # Above the logo: the group presents its generator.
    words = 'Morvantine presents the Application Generator'
    x0 = 41 - len(words) // 2
    c.text(x0, 2, words, 3)
    c.text(x0, 2, 'Morvantine', 11)
    c.text(x0 + 24, 2, 'Application Generator', 15)
    for x in range(3, x0 - 2):
        c.put(x, 2, 0xC4 if x > x0 - 14 else 0xFA, 8 if x < x0 - 8 else 7)
    for x in range(x0 + len(words) + 2, 79):
        c.put(x, 2, 0xC4 if x < x0 + len(words) + 14 else 0xFA, 8 if x > x0 + len(words) + 8 else 7)
    stars(c, 1, 1, 80, 3, 5, 14)
    c.text(73, 3, 'ash/MvT', 8)
    return c


def stars(c, x1, y1, x2, y2, seed, count, avoid=None):
    """A few faint stars, the same every time, none within the box avoid."""
    state = seed
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = x1 + state % (x2 - x1 + 1)
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        y = y1 + state % (y2 - y1 + 1)
        if avoid and avoid[0] <= x <= avoid[2] and avoid[1] <= y <= avoid[3]:
            continue
        if c.get(x, y)[0] == BLANK and c.get(x, y)[1] & 0x70 == 0:
            kind = state % 7
            glyph, fore = [(0xFA, 8), (0xFA, 7), (0xF9, 8), (0x2E, 8), (0xFA, 8), (0x2B, 8), (0xF9, 7)][kind]
            c.put(x, y, glyph, fore)


def moon(c, cx, cy, r, craters):
    """A full moon lit from the upper left, with darker seas; cx, cy, r in dots."""
    levels = {}
    for py in range(int(cy - r) - 1, int(cy + r) + 2):
        for px in range(int(cx - r) - 1, int(cx + r) + 2):
            nx, ny = (px + 0.5 - cx) / r, (py + 0.5 - cy) / r
            d = nx * nx + ny * ny
            if d >= 1:
                continue
            nz = (1 - d) ** 0.5
            v = 0.15 + 0.85 * max(0.0, -0.62 * nx - 0.5 * ny + 0.6 * nz)
            for (kx, ky, kr) in craters:
                if (px + 0.5 - kx) ** 2 + (py + 0.5 - ky) ** 2 < kr * kr:
                    v *= 0.72
            levels[(px, py)] = min(1.0, v)
    paint_levels(c, levels, RAMP_STEEL)


def city(c):
    """The spires of Morvantine by night on the left side, their reflection in the water below."""
    # A glow low over the horizon, then the stars and the moon, high on the
    # right clear of the spires.
    for y in range(16, 22):
        for x in range(1, 38):
            c.put(x, y, B0, 1, 0)
    mx, my, mr = 29, 9, 6.4
    stars(c, 1, 1, 37, 14, 7, 30, avoid=(21, 1, 36, 8))
    moon(c, mx, my, mr, [(mx - 2.5, my - 2.5, 1.9), (mx + 1.7, my + 1.7, 2.2), (mx - 1.7, my + 2.6, 1.2),
                         (mx + 2.6, my - 3.4, 1.0)])
    # The far quarter: low blocks and domes, barely lit.
    far = [(1, 3, 34), (4, 7, 36), (8, 10, 31), (11, 15, 35), (16, 18, 30), (19, 24, 37), (25, 27, 32),
           (28, 31, 35), (32, 34, 29), (35, 37, 34)]
    for x1, x2, top in far:
        c.fill(x1, top // 2 + 1, x2, 21, B1, 1, 0)
        if top % 2:
            for x in range(x1, x2 + 1):
                c.put(x, top // 2, DC, 1, 0)
    # The near spires: (left, right, apex dot row, eaves dot row).
    spires = [(20, 25, 21, 29), (3, 8, 22, 31), (27, 34, 24, 31), (10, 17, 8, 20), (34, 37, 28, 34)]
    for x1, x2, apex, eaves in spires:
        mid = (x1 + x2) / 2
        half = (x2 - x1) / 2 + 1
        levels = {}
        for py in range(apex - 2, 43):
            for px in range(x1, x2 + 1):
                if py >= eaves:
                    inside = True
                elif py >= apex:
                    # Half a column of slack, so that the roof comes to a
                    # point under its needle.
                    inside = abs(px - mid) <= half * (py - apex) / (eaves - apex) + 0.5
                else:
                    # A needle on the apex.
                    inside = px == int(mid + 0.5)
                if not inside or px > 37:
                    continue
                # Faces towards the moon are lit, the far faces sink into the dark;
                # the roofs catch more light than the walls.
                fall = (py - apex) / (42 - apex)
                if px < mid:
                    v = 0.78 if px == x1 or py < eaves else 0.62 - 0.25 * fall
                else:
                    v = 0.28 - 0.15 * fall if py < eaves else 0.2 - 0.12 * fall
                # Cornices every few storeys.
                if py > eaves and (py - eaves) % 6 == 0:
                    v -= 0.12
                if py < apex:
                    v = 0.62 if py >= apex - 2 else 0.9
                levels[(px, py)] = v
        paint_levels(c, levels, RAMP_NIGHT)
        # Windows scattered as people keep them lit: warm and many on the dark
        # side, few and dim on the side the moon lights.
        for wy in range(eaves // 2 + 2, 21):
            for wx in range(x1 + 1, min(37, x2 - 1) + 1):
                h = (wx * 73 + wy * 151 + x1 * 17) % 29
                dark_side = wx > mid
                if h < (7 if dark_side else 2) and (wy - eaves // 2) % 3 != 1:
                    colour = 6 if not dark_side else [14, 14, 12, 6][h % 4]
                    # The pane sits in the wall's own colour, not in a black hole.
                    glyph, a = c.get(wx, wy)
                    wall = (a >> 4) & 7 or a & 7
                    c.put(wx, wy, DC if h % 2 else DF, colour, wall)
    # The quay.
    for x in range(1, 38):
        c.put(x, 21, DC, 8 if x % 5 else 7, c.back_at(x, 21))
    # The water: ripples in the dark, the moon's road broken into dashes,
    # and the lit windows trembling under their spires.
    for y in range(22, 26):
        for x in range(1, 38):
            k = (x * 7 + y * 13) % 17
            if k < 5:
                c.put(x, y, 0xC4, 1)
            elif k < 7:
                c.put(x, y, 0xFA, 1)
    for y, (x1, x2) in zip(range(22, 26), [(6, 16), (7, 15), (8, 14), (9, 13)]):
        for x in range(x1, x2 + 1):
            k = (x * 5 + y * 3) % 7
            if k < 5:
                near = abs(x - 11) < 2 + (y - 22)
                c.put(x, y, 0xC4 if k else 0xFA, 15 if near and y < 24 else 7 if near else 8)
    for x, y in [(14, 22), (22, 23), (31, 22), (6, 24), (23, 22), (31, 24), (15, 23), (7, 22)]:
        c.put(x, y, 0xC4, 6 if (x + y) % 2 else 14)


def applicant_screen():
    c = Canvas()
    city(c)
    # Right: the form.
    plate_frame(c, 38, 1, 77, 23, 'Applicant', accent=4, inner=False)
    labels = [('Alias:', 2, 47), ('Real Name:', 3, 51), ('Voice Number:', 4, 54), ('Data Number:', 5, 53), ('Location:', 6, 50)]
    for label, row, field in labels:
        c.text(41, row, label, 3)
        width = 12 if 'Number' in label else 76 - field
        c.fill(field, row, field + width - 1, row, BLANK, 15, 0)
    for heading, row in [('Personal References', 8), ('Board References ( With Area Codes)', 13), ('Affiliations', 18)]:
        c.text(41, row, heading, 11)
        for k in range(1, 4):
            c.text(41, row + k, f'{k}:', 8)
            c.fill(43, row + k, 75, row + k, BLANK, 15, 0)
    c.text(72, 25, 'ash/MvT', 8)
    return c


def ringed_world(c, cx, cy, r, a, b, tilt, x1):
    """A banded planet in a tilted ring, lit from the upper left; sizes in dots.

    The ring is three thin ellipses traced dot by dot as half blocks, so that
    it stays one unbroken line however flat it is seen; the near half passes
    in front of the world, the far half behind it."""
    ca, sa = math.cos(tilt), math.sin(tilt)
    world = {}
    for py in range(0, 50):
        for px in range(x1, 81):
            dx, dy = px + 0.5 - cx, py + 0.5 - cy
            d = (dx * dx + dy * dy) / (r * r)
            if d < 1:
                nx, ny = dx / r, dy / r
                nz = (1 - d) ** 0.5
                lum = 0.06 + 0.94 * max(0.0, -0.55 * nx - 0.5 * ny + 0.67 * nz)
                lum *= 1 - 0.16 * (0.5 + 0.5 * math.sin(ny * 9 + 0.8))
                # The ring's shadow: a dark band just below it on the lit face.
                sv = -(dx + 2.5) * sa + (dy - 3.5) * ca
                if abs(sv) < 1.2 and abs(dx * ca + dy * sa) < a:
                    lum *= 0.45
                world[(px, py)] = lum
    paint_levels(c, world, RAMP_ICE)
    dots = {}
    for scale, colours in ((1.0, (14, 6, 8)), (0.93, (15, 14, 6)), (0.8, (6, 6, 8))):
        for k in range(1600):
            theta = 2 * math.pi * k / 1600
            u, v = a * scale * math.cos(theta), b * scale * math.sin(theta)
            dx, dy = u * ca - v * sa, u * sa + v * ca
            px, py = math.floor(cx + dx), math.floor(cy + dy)
            if not x1 <= px <= 80 or (px, py) in dots:
                continue
            behind = v < 0
            if behind and (px + 0.5 - cx) ** 2 + (py + 0.5 - cy) ** 2 < r * r:
                continue
            # Lit on the left, dimmer to the right, in the world's shadow behind it on the right.
            side = (u / (a * scale) + 1) / 2
            colour = colours[0] if side < 0.45 else colours[1] if side < 0.85 or not behind else colours[2]
            dots[(px, py)] = colour
    for (px, py), colour in dots.items():
        c.half(px, py // 2, colour if py % 2 == 0 else None, colour if py % 2 else None)


def rolemenu_screen():
    c = Canvas()
    # Right: a ringed world in a field of stars, its small moon higher up.
    stars(c, 37, 1, 80, 25, 3, 60)
    ringed_world(c, 59, 27, 12, 20, 5, -0.12, 37)
    moon(c, 74, 7, 3.2, [(73, 6, 1)])
    # Left: a raised light grey panel with a shaded spine.
    c.fill(2, 3, 35, 18, BLANK, 0, 7)
    c.frame(2, 3, 35, 18, 15, 8, 7, double=False)
    for y in range(4, 18):
        c.put(3, y, B2, 15, 7)
        c.put(4, y, B0, 15, 7)
        c.put(34, y, B0, 8, 7)
    for y in range(4, 20):
        c.put(36, y, B1, 8, 0)
    for x in range(3, 37):
        c.put(x, 19, B1, 8, 0)
    c.put(5, 3, 0xB4, 15, 7)
    c.text(6, 3, ' roles ', 15, 4)
    c.put(13, 3, 0xC3, 8, 7)
    c.text(12, 6, 'Apply to us as:', 0, 7)
    c.text(12, 6, 'A', 4, 7)
    # Rules on either side of the heading, on its own row: the questionnaires
    # clear columns 8 to 30 of rows 7 to 17, and nothing drawn there would come back.
    for x in list(range(6, 11)) + list(range(28, 33)):
        c.put(x, 6, 0xC4, 8, 7)
    items = ["    ANSi Artist      ", "   VGA/RIP Artist    ", "     Programmer      ", "      Musician       ",
             "       Writer        ", "       Courier       ", "  Distribution Site  ", "   Exit Generator    "]
    for i, item in enumerate(items):
        c.text(8, 8 + i, item, 0, 7)
        c.put(6, 8 + i, 0xFA, 8, 7)
    c.text(31, 17, 'MvT', 8, 7)
    c.text(72, 25, 'ash/MvT', 8)
    return c


def notes_screen():
    c = Canvas()
    # The heading and the initials each keep a row of air and a row for their shadow.
    cells, width = layout('NOTES', 7)
    x0 = 41 - width // 2
    logo_word(c, 'NOTES', x0, 2, CHROME_ICE, height=7)
    stars(c, 1, 1, 80, 9, 11, 26, avoid=(x0 - 1, 1, x0 + width + 1, 9))
    plate_frame(c, 17, 10, 64, 16, 'last words', accent=4, inner=False)
    c.text(21, 11, 'Anything else you want us to know?', 11)
    c.text(21, 11, 'A', 15)
    for k in range(1, 5):
        c.text(21, 11 + k, f'{k}:', 8)
        c.fill(24, 11 + k, 60, 11 + k, BLANK, 15, 0)
    for y, line in enumerate(['an empty', 'line ends', 'your notes.']):
        c.text(4, 12 + y, line.rjust(11), 8)
    for y, line in enumerate(['we read', 'every', 'word.']):
        c.text(68, 12 + y, line, 8)
    cells, width = layout('MvT', 6)
    logo_word(c, 'MvT', 41 - width // 2, 18, CHROME_EMBER, height=6)
    for x in range(3, 28):
        c.put(x, 21, 0xC4 if x > 10 else 0xFA, 8 if x < 18 else 4)
    for x in range(55, 79):
        c.put(x, 21, 0xC4 if x < 70 else 0xFA, 4 if x < 63 else 8)
    c.text(72, 25, 'ash/MvT', 8)
    return c


def plate_frame(c, x1, y1, x2, y2, title=None, lit=(15, 7, 7, 8), dark=8, accent=None, inner=True):
    """A frame of half blocks lit from the upper left, a thin inner line of box
    drawing, a dithered shadow outside and, when given, a title on a plate."""
    def tone(t):
        return lit[min(len(lit) - 1, int(t * len(lit)))]
    for x in range(x1, x2 + 1):
        c.put(x, y1, DC, tone((x - x1) / (x2 - x1 + 1)))
        c.put(x, y2, DF, dark)
    for y in range(y1 + 1, y2):
        c.put(x1, y, DE, tone(0.5 * (y - y1) / (y2 - y1)))
        c.put(x2, y, DD, dark)
    # A thin inner line one cell inside the half blocks, lit like the frame.
    if inner and y2 - y1 > 3 and x2 - x1 > 8:
        for x in range(x1 + 2, x2 - 1):
            c.put(x, y1 + 1, 0xC4, 7)
            c.put(x, y2 - 1, 0xC4, 8)
        for y in range(y1 + 2, y2 - 1):
            c.put(x1 + 1, y, 0xB3, 7)
            c.put(x2 - 1, y, 0xB3, 8)
        c.put(x1 + 1, y1 + 1, 0xDA, 7)
        c.put(x2 - 1, y1 + 1, 0xBF, 7)
        c.put(x1 + 1, y2 - 1, 0xC0, 7)
        c.put(x2 - 1, y2 - 1, 0xD9, 8)
    for y in range(y1 + 1, y2 + 2):
        c.put(x2 + 1, y, B0, 8, 0)
    for x in range(x1 + 1, x2 + 2):
        c.put(x, y2 + 1, B0, 8, 0)
    if title:
        tx = x1 + 3
        c.put(tx, y1, DE, 7)
        c.text(tx + 1, y1, ' ' + title + ' ', 0, 7)
        if accent:
            c.text(tx + 2, y1, title[0], accent, 7)
        c.put(tx + len(title) + 3, y1, DD, 7)


def closing_screen():
    c = Canvas()
    logo_word(c, 'MORVANTINE', 2, 1, CHROME_ICE, height=8)
    fading_rule(c, 10, 2, 79, DF, [15, 11, 3, 3, 1, 1], 18)
    # The release's line stands in the rule under the logo.
    c.text(5, 10, ' a Morvantine release ', 3)
    c.text(8, 10, 'Morvantine', 11)
    name = ' Application Generator v2.0 '
    c.put(3, 11, DE, 3)
    c.text(4, 11, name, 15, 3)
    c.put(4 + len(name), 11, DD, 3)
    for i, g in enumerate([B2, B1, B0]):
        c.put(5 + len(name) + i, 11, g, 3)
    # Who made it, on a plate of its own.
    plate_frame(c, 3, 12, 44, 18, 'credits', accent=4)
    credits = [('code', 'Quorvel'), ("ANSi's", 'Ashtil'), ('advice', 'Ferran')]
    for i, (what, who) in enumerate(credits):
        c.text(6, 14 + i, what.rjust(7), 7)
        c.text(14, 14 + i, '\u00b7' * 9, 8)
        c.text(24, 14 + i, who, 15)
        c.text(24, 14 + i, who[0], 11)
    c.text(33, 14, 'of MvT', 3)
    c.text(33, 16, 'thank you', 3)
    # The greetings.
    plate_frame(c, 3, 20, 76, 24, 'greetings fly out to', accent=4, inner=False)
    groups = ['Nightfold', 'Vellichor', 'Umbrae', 'Sable Nine', 'Quillfire', 'Harrowgate',
              'Cindermoth', 'Lumen Ark', 'Oxide', 'Tessellate', 'Grey Orchid', 'Polyhymnia']
    for i, g in enumerate(groups):
        gx, gy = 6 + (i % 4) * 18, 21 + i // 4
        c.put(gx, gy, 0xFE, [4, 12, 14][i % 3])
        c.text(gx + 2, gy, g, 7)
        c.text(gx + 2, gy, g[0], 15)
    # The group's initials, warm, on the right.
    logo_word(c, 'MvT', 52, 11, CHROME_EMBER, height=8)
    c.text(72, 25, 'ash/MvT', 8)
    return c


SCREENS = [
    ('title', title_screen, 'Morvantine application title'),
    ('applicant', applicant_screen, 'Morvantine applicant form'),
    ('rolemenu', rolemenu_screen, 'Morvantine role menu'),
    ('notes', notes_screen, 'Morvantine notes'),
    ('closing', closing_screen, 'Morvantine closing credits'),
]


def main():
    if '--mono' in sys.argv:
        print(mono(title_screen(), 4, 14, 2, 79))
        return
    for name, make, title in SCREENS:
        save_ans(make(), name + '.ans', title)


if __name__ == '__main__':
    main()
