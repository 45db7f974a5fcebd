"""Drawing kit for the generator's 80 x 25 text screens.

A Canvas holds cells of (code page 437 byte, attribute). Shapes are drawn at
half-block resolution (one column by half a row, so the dots are square) as
dots that carry a brightness, and turned into cells by paint_levels(): a cell
wholly inside takes a step of a colour ramp (shading blocks B0h-B2h between
two colours), a cell half inside takes a half block. save_ans() writes the
canvas as ANSI with a SAUCE record.
"""

import struct

B0, B1, B2, DB, DC, DD, DE, DF = 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF
BLANK = 0x20

# Ramps from dark to light: (glyph, foreground, background). A background is
# always one of the dark colours 0-7, so every step can be stored without blink.
RAMP_ICE = [(BLANK, 7, 0), (B0, 1, 0), (B1, 1, 0), (B2, 1, 0), (DB, 1, 0),
            (B0, 3, 1), (B1, 3, 1), (B2, 3, 1), (DB, 3, 0),
            (B0, 11, 3), (B1, 11, 3), (B2, 11, 3), (DB, 11, 0), (DB, 15, 0)]
RAMP_STEEL = [(BLANK, 7, 0), (B0, 8, 0), (B1, 8, 0), (B2, 8, 0), (DB, 8, 0),
              (B2, 8, 7), (B1, 8, 7), (B0, 8, 7), (DB, 7, 0),
              (B0, 15, 7), (B1, 15, 7), (B2, 15, 7), (DB, 15, 0)]
RAMP_NIGHT = [(BLANK, 7, 0), (B0, 1, 0), (B1, 1, 0), (B2, 1, 0), (DB, 1, 0),
              (B0, 9, 1), (B1, 9, 1), (B2, 9, 1), (DB, 9, 0),
              (B2, 9, 7), (B1, 9, 7), (B0, 9, 7), (DB, 7, 0), (B1, 15, 7), (DB, 15, 0)]


def solid(step):
    """The one colour that best stands for a ramp step (for half blocks)."""
    glyph, fore, back = step
    if glyph == BLANK:
        return back
    if glyph == B0:
        return back
    return fore


def attr(fore, back):
    return (back << 4) | fore


class Canvas:
    def __init__(self, fill=(BLANK, 0x07)):
        self.cells = [[list(fill) for _ in range(80)] for _ in range(25)]

    # Positions are 1-based (column, row), as the programs count them.
    def put(self, x, y, glyph, fore, back=0):
        if 1 <= x <= 80 and 1 <= y <= 25:
            self.cells[y - 1][x - 1] = [glyph, attr(fore, back)]

    def get(self, x, y):
        return self.cells[y - 1][x - 1]

    def back_at(self, x, y):
        return (self.cells[y - 1][x - 1][1] >> 4) & 7

    def text(self, x, y, s, fore, back=0):
        for i, b in enumerate(s.encode('cp437')):
            self.put(x + i, y, b, fore, back)

    def fill(self, x1, y1, x2, y2, glyph, fore, back=0):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, glyph, fore, back)

    def step(self, x, y, ramp, level):
        level = max(0, min(len(ramp) - 1, level))
        glyph, fore, back = ramp[level]
        self.put(x, y, glyph, fore, back)

    def half(self, x, y, top, bottom):
        """Sets the upper and/or lower half of a cell to a colour (None keeps it)."""
        if not (1 <= x <= 80 and 1 <= y <= 25):
            return
        glyph, a = self.get(x, y)
        old_fore, old_back = a & 15, (a >> 4) & 7
        # What the cell shows now, half by half.
        if glyph == DB:
            cur = [old_fore, old_fore]
        elif glyph == DF:
            cur = [old_fore, old_back]
        elif glyph == DC:
            cur = [old_back, old_fore]
        else:
            cur = [old_back, old_back]
        if top is not None:
            cur[0] = top
        if bottom is not None:
            cur[1] = bottom
        t, b = cur
        if t != b and t == 0:
            self.put(x, y, DC, b, 0)
        elif t != b and b == 0:
            self.put(x, y, DF, t, 0)
        elif t == b:
            if t < 8:
                self.put(x, y, BLANK, 7, t)
            else:
                self.put(x, y, DB, t, 0)
        elif b < 8:
            self.put(x, y, DF, t, b)
        elif t < 8:
            self.put(x, y, DC, b, t)
        elif bottom is not None:
            # Two bright halves cannot share a cell: the half just set wins.
            self.put(x, y, DC, b, 0)
        else:
            self.put(x, y, DF, t, 0)

    def frame(self, x1, y1, x2, y2, light, dark, back=0, double=True):
        """A box of line characters lit from the upper left."""
        h, v = ('\u2550', '\u2551') if double else ('\u2500', '\u2502')
        tl, tr, bl, br = ('\u2554', '\u2557', '\u255a', '\u255d') if double else ('\u250c', '\u2510', '\u2514', '\u2518')
        for x in range(x1 + 1, x2):
            self.text(x, y1, h, light, back)
            self.text(x, y2, h, dark, back)
        for y in range(y1 + 1, y2):
            self.text(x1, y, v, light, back)
            self.text(x2, y, v, dark, back)
        self.text(x1, y1, tl, light, back)
        self.text(x2, y1, tr, light, back)
        self.text(x1, y2, bl, dark, back)
        self.text(x2, y2, br, dark, back)


def sgr(fore, back, state):
    """The shortest ANSI colour change from state (fore, back) to (fore, back)."""
    old_fore, old_back = state
    params = []
    if old_fore is None or (old_fore >= 8 and fore < 8):
        params.append(0)
        old_fore, old_back = 7, 0
    if fore >= 8 and not (old_fore >= 8):
        params.append(1)
    ansi = [0, 4, 2, 6, 1, 5, 3, 7]  # text colour -> ANSI colour number
    if (fore & 7) != (old_fore & 7):
        params.append(30 + ansi[fore & 7])
    if back != old_back:
        params.append(40 + ansi[back])
    if not params:
        return b''
    return b'\x1b[' + ';'.join(map(str, params)).encode() + b'm'


def sauce(title, size, author='Ashtil', group='Morvantine', date='19950601'):
    def field(s, n):
        return s.encode('cp437')[:n].ljust(n, b' ')
    record = (b'SAUCE00' + field(title, 35) + field(author, 20) + field(group, 20) + date.encode()
              + struct.pack('<IBBHHHHBB', size, 1, 1, 80, 25, 0, 0, 0, 0) + b'\0' * 22)
    assert len(record) == 128
    return record


def encode(canvas):
    """The canvas as ANSI bytes: full rows wrap at column 80, shorter rows end in CR LF."""
    out = bytearray(b'\x1b[0m')
    state = (7, 0)
    for y, row in enumerate(canvas.cells):
        end = 80
        while end > 0 and row[end - 1] == [BLANK, 0x07]:
            end -= 1
        for glyph, a in row[:end]:
            fore, back = a & 15, (a >> 4) & 7
            assert a < 0x80, 'no blinking cells'
            out += sgr(fore, back, state)
            state = (fore, back)
            out.append(glyph)
        if end < 80 and y < 24:
            if state != (7, 0):
                out += b'\x1b[0m'
                state = (7, 0)
            out += b'\r\n'
    out += b'\x1b[0m'
    return bytes(out)


def save_ans(canvas, path, title):
    body = encode(canvas)
    with open(path, 'wb') as f:
        f.write(body + b'\x1a' + sauce(title, len(body)))


def paint_levels(canvas, levels, ramp):
    """Paints dots that carry a brightness from 0 to 1 with a colour ramp.

    levels maps (column, half row) to a brightness; half row 2y is the upper
    half of row y, 2y + 1 its lower half. A cell wholly covered takes the ramp
    step of its mean brightness, a cell half covered a half block in the
    colour that stands for its step, over what the cell held before."""
    top_step = len(ramp) - 1
    def index(v):
        return max(1, min(top_step, round(v * (top_step - 1)) + 1))
    cells = {}
    for (x, py), v in levels.items():
        cells.setdefault((x, py // 2), [None, None])[py % 2] = v
    for (x, y), (t, b) in cells.items():
        if t is not None and b is not None:
            canvas.step(x, y, ramp, index((t + b) / 2))
        else:
            colour = solid(ramp[index(t if t is not None else b)])
            canvas.half(x, y, colour if t is not None else None, colour if b is not None else None)


def mono(canvas, y1=1, y2=25, x1=1, x2=80):
    """The canvas rows as plain text, as a text viewer shows them."""
    return '\n'.join(bytes(canvas.get(x, y)[0] for x in range(x1, x2 + 1)).decode('cp437')
                     for y in range(y1, y2 + 1))
