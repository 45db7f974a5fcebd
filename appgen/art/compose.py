"""Composes the generator's five text screens and writes them as .ans files.

Run from this folder: python3 compose.py. The .ans files it writes are the
editable pictures; the build converts them with tools/ans2bin.
"""

from ansikit import *
from letters import layout


def block_word(c, word, x0, y0, ramp, levels, split=None, shadow=None):
    """A word in block letters, top row y0, lit from above and from the left.

    levels[r] is the ramp step of letter row r; the left edges of strokes catch
    the light one step brighter, the right edges fall one step darker. split
    cuts a thin dark line through the letters at that dot row. Returns the dots
    and the width."""
    dots, width = layout(word)
    if split is not None:
        dots = {(dx, dy) for (dx, dy) in dots if dy != split}
    def inside(px, py):
        return (px - x0, py - 2 * y0) in dots
    def level(x, y):
        dx, dy = x - x0, 2 * (y - y0)
        lv = levels[min(y - y0, len(levels) - 1)]
        if (dx - 1, dy) not in dots:
            lv += 1
        elif (dx + 1, dy) not in dots:
            lv -= 1
        return lv
    if shadow is not None:
        rim = {(dx + 1, dy + 1) for (dx, dy) in dots} - dots
        for (dx, dy) in sorted(rim):
            x, py = x0 + dx, 2 * y0 + dy
            c.half(x, py // 2, shadow if py % 2 == 0 else None, shadow if py % 2 == 1 else None)
    c.shape(x0, y0, x0 + width - 1, y0 + 5, inside, level, ramp)
    return dots, width


def reflection(c, dots, width, x0, y, ramp, levels):
    """Mirror image of a word's lower rows below it, fading with distance."""
    for i, lv in enumerate(levels):
        for dx in range(width):
            if (dx, 11 - 2 * i) in dots and (dx, 10 - 2 * i) in dots:
                c.step(x0 + dx, y + i, ramp, lv)


def title_screen():
    c = Canvas()
    c.fill(1, 15, 80, 25, BLANK, 15, 0)
    # A bar of light across the top; the light source sits above the logo's left half.
    dots, width = block_word(c, 'MORVANTINE', 3, 5, RAMP_ICE, [12, 13, 11, 9, 8, 6], shadow=8)
    reflection(c, dots, width, 3, 12, RAMP_ICE, [3, 2, 1])
    for x in range(2, 80):
        d = abs(x - 30) / 50
        colour = 15 if d < 0.12 else 11 if d < 0.3 else 3 if d < 0.55 else 1
        c.half(x, 11, None, colour)
        c.half(x, 4, colour, None)
    c.text(77, 3, 'ash', 8)
    return c


def sphere(c, cx, cy, r, ramp, x1=1, x2=80, y1=1, y2=25, light=(-0.55, -0.6, 0.58), bands=None):
    """A ball lit from the upper left; cx, cy and r in dots (columns, half rows)."""
    lx, ly, lz = light
    def inside(px, py):
        return (px + 0.5 - cx) ** 2 + (py + 0.5 - cy) ** 2 < r * r
    def level(x, y):
        nx, ny = (x + 0.5 - cx) / r, (2 * y + 1 - cy) / r
        nz = max(0.0, 1 - nx * nx - ny * ny) ** 0.5
        lum = max(0.0, nx * lx + ny * ly + nz * lz)
        if bands:
            lum = bands(x, y, lum)
        return 1 + round(lum * (len(ramp) - 2))
    c.shape(x1, y1, x2, y2, inside, level, ramp)


def stars(c, x1, y1, x2, y2, seed, count):
    """A few faint stars, the same every time."""
    state = seed
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = x1 + state % (x2 - x1 + 1)
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        y = y1 + state % (y2 - y1 + 1)
        if c.get(x, y)[0] == BLANK and c.get(x, y)[1] & 0x70 == 0:
            kind = state % 7
            glyph, fore = [(0xFA, 8), (0xFA, 7), (0xF9, 8), (0x2E, 8), (0xFA, 8), (0x2B, 8), (0xF9, 7)][kind]
            c.put(x, y, glyph, fore)


def shaded_frame(c, x1, y1, x2, y2, back=0):
    """Double-line frame lit from the upper left, with a dithered shadow outside."""
    c.frame(x1, y1, x2, y2, 7, 8, back)
    for x in range(x1, x1 + 6):
        c.text(x, y1, '\u2550', 15, back)
    c.text(x1, y1, '\u2554', 15, back)
    for y in range(y1 + 1, y1 + 4):
        c.text(x1, y, '\u2551', 15, back)
    for y in range(y1 + 1, y2 + 2):
        c.put(x2 + 1, y, B0, 8, 0)
    for x in range(x1 + 1, x2 + 2):
        c.put(x, y2 + 1, B0, 8, 0)


def applicant_screen():
    c = Canvas()
    # Left: the keep of Morvantine under a low moon, which lights the whole picture from the upper left.
    stars(c, 1, 1, 37, 16, 7, 38)
    sphere(c, 12, 10, 8.5, RAMP_STEEL)
    # Towers, dark against the sky, their left faces catching the moonlight.
    towers = [(4, 8, 33), (9, 15, 24), (16, 22, 30), (23, 27, 20), (28, 34, 28)]
    for tx1, tx2, top in towers:
        for x in range(tx1, tx2 + 1):
            for py in range(top, 50):
                lit = x == tx1
                c.half(x, py // 2, (8 if lit else 1) if py % 2 == 0 else None, (8 if lit else 1) if py % 2 == 1 else None)
        # Crenels on top.
        for x in range(tx1, tx2 + 1, 2):
            c.half(x, (top - 1) // 2, None if (top - 1) % 2 == 0 else 1, None) if False else None
            py = top - 1
            c.half(x, py // 2, 1 if py % 2 == 0 else None, 1 if py % 2 == 1 else None)
        # A lit window or two.
        wx = (tx1 + tx2) // 2
        c.put(wx, (top + 6) // 2, DC, 14, 1)
    c.fill(1, 25, 37, 25, B2, 0, 1)
    # Right: the form.
    shaded_frame(c, 38, 1, 77, 23)
    c.text(41, 1, '\u2561', 7)
    c.text(42, 1, ' Applicant ', 11)
    c.text(53, 1, '\u255e', 7)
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
    c.text(71, 24, 'ash', 8)
    return c


def rolemenu_screen():
    c = Canvas()
    # Left: a raised light grey panel.
    c.fill(2, 3, 35, 18, BLANK, 0, 7)
    c.frame(2, 3, 35, 18, 15, 8, 7, double=False)
    for y in range(4, 20):
        c.put(36, y, B1, 8, 0)
    for x in range(3, 37):
        c.put(x, 19, B1, 8, 0)
    c.text(12, 6, 'Apply to us as:', 0, 7)
    items = ["    ANSi Artist      ", "   VGA/RIP Artist    ", "     Programmer      ", "      Musician       ",
             "       Writer        ", "       Courier       ", "  Distribution Site  ", "   Exit Generator    "]
    for i, item in enumerate(items):
        c.text(8, 8 + i, item, 0, 7)
    # Right: a ringed world, lit from the upper left.
    stars(c, 37, 1, 80, 25, 3, 60)
    sphere(c, 60, 24, 14, RAMP_ICE, x1=37)
    c.text(73, 25, 'ash', 8)
    return c


def notes_screen():
    c = Canvas()
    dots, width = layout('NOTES')
    block_word(c, 'NOTES', 41 - width // 2, 2, RAMP_ICE, [12, 13, 11, 9, 8, 6], shadow=8)
    shaded_frame(c, 17, 9, 64, 17)
    c.text(21, 10, 'Anything else you want us to know?', 11)
    for k in range(1, 5):
        c.text(21, 11 + k, f'{k}:', 8)
        c.fill(24, 11 + k, 60, 11 + k, BLANK, 15, 0)
    dots, width = layout('MvT')
    block_word(c, 'MvT', 41 - width // 2, 19, RAMP_EMBER, [10, 11, 9, 7, 6, 5], shadow=8)
    c.text(77, 25, 'ash', 8)
    return c


def closing_screen():
    c = Canvas()
    dots, width = block_word(c, 'MORVANTINE', 3, 2, RAMP_ICE, [12, 13, 11, 9, 8, 6], shadow=8)
    for x in range(2, 80):
        d = abs(x - 30) / 50
        colour = 15 if d < 0.12 else 11 if d < 0.3 else 3 if d < 0.55 else 1
        c.half(x, 8, None, colour)
    c.text(28, 10, 'Application Generator v2.0', 15)
    credits = [('coded by', 'Quorvel'), ("ANSi's by", 'Ashtil'), ('advised by', 'Ferran')]
    for i, (what, who) in enumerate(credits):
        c.text(26, 12 + i, what.rjust(12, ' '), 3)
        c.text(39, 12 + i, '\u00b7' * 3, 8)
        c.text(43, 12 + i, who, 11)
    shaded_frame(c, 10, 16, 70, 23)
    c.text(13, 16, '\u2561 greetings fly out to \u255e', 7)
    groups = ['Nightfold', 'Vellichor', 'Umbrae', 'Sable Nine', 'Quillfire', 'Harrowgate',
              'Cindermoth', 'Lumen Ark', 'Oxide', 'Tessellate', 'Grey Orchid', 'Polyhymnia']
    for i, g in enumerate(groups):
        c.text(14 + (i % 3) * 19, 18 + i // 3, g, 7)
    c.text(77, 25, 'ash', 8)
    return c


SCREENS = [
    ('title', title_screen, 'Morvantine application title'),
    ('applicant', applicant_screen, 'Morvantine applicant form'),
    ('rolemenu', rolemenu_screen, 'Morvantine role menu'),
    ('notes', notes_screen, 'Morvantine notes'),
    ('closing', closing_screen, 'Morvantine closing credits'),
]


def main():
    for name, make, title in SCREENS:
        save_ans(make(), name + '.ans', title)


if __name__ == '__main__':
    main()
