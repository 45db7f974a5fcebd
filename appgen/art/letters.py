"""The group's block letters, drawn cell by cell.

Each letter is nine rows of cells in a small notation, so that the drawing
below is the letter as it will stand on the screen:

    #  a full block        ^  the upper half      _  the lower half
    [  the left half       ]  the right half      .  nothing

Stems are two cells wide, hairlines one or a half; bowls and diagonals are
stepped in half cells. The rows listed in STRETCH are the plain stretches of
stem that a shorter setting of the same letter leaves out, one by one from
the first listed.
"""

GLYPHS = {
    'M': [
        '##_....._##',
        '###_..._###',
        '##]#_._#[##',
        '##.^###^.##',
        '##..^#^..##',
        '##.......##',
        '##.......##',
        '##.......##',
        '##_.....###',
    ],
    'O': [
        '._###_.',
        '##^.^##',
        '##...##',
        '##...##',
        '##...##',
        '##...##',
        '##...##',
        '##_._##',
        '.^###^.',
    ],
    'R': [
        '#####_.',
        '##..^##',
        '##...##',
        '##.._##',
        '#####^.',
        '##]#[..',
        '##.##..',
        '##.]#[.',
        '##..###',
    ],
    'V': [
        '##....##',
        '##....##',
        ']#[..]#[',
        '.##..##.',
        '.##..##.',
        '.]#[]#[.',
        '..####..',
        '..]##[..',
        '...##...',
    ],
    'A': [
        '..]##[..',
        '..####..',
        '.]#[]#[.',
        '.##..##.',
        ']#[..]#[',
        '########',
        '##^^^^##',
        '##....##',
        '##....##',
    ],
    'N': [
        '##_..##',
        '###..##',
        '##]#.##',
        '##.#[##',
        '##.]###',
        '##..###',
        '##..]##',
        '##...##',
        '###..##',
    ],
    'T': [
        '######',
        '^^##^^',
        '..##..',
        '..##..',
        '..##..',
        '..##..',
        '..##..',
        '..##..',
        '.]##[.',
    ],
    'I': [
        '##',
        '##',
        '##',
        '##',
        '##',
        '##',
        '##',
        '##',
        '##',
    ],
    'E': [
        '######',
        '##^^^^',
        '##....',
        '##....',
        '####..',
        '##^^..',
        '##....',
        '##___.',
        '######',
    ],
    'S': [
        '._#####',
        '##^^^^^',
        '##.....',
        '^##___.',
        '.^^^^##',
        '.....##',
        '.....##',
        '_____##',
        '######^',
    ],
    'v': [
        '.......',
        '.......',
        '.......',
        '##...##',
        ']#[.]#[',
        '.##.##.',
        '.]###[.',
        '..###..',
        '..]#[..',
    ],
}

STRETCH = {
    'M': [6, 7, 5], 'O': [4, 3, 5], 'R': [2, 6, 1], 'V': [1, 4, 3], 'A': [8, 7, 3], 'N': [7, 0, 3],
    'T': [4, 5, 3], 'I': [4, 5, 3], 'E': [6, 2, 3], 'S': [6, 2, 5], 'v': [0, 1, 5],
}

HEIGHT = 9

# Letter pairs that interlock: the second starts this many cells early.
KERN = {('V', 'A'): 1}


def glyph(ch, height=HEIGHT):
    """The rows of a letter, shortened to height by leaving out stem rows."""
    rows = list(GLYPHS[ch])
    for r in sorted(STRETCH[ch][:HEIGHT - height], reverse=True):
        del rows[r]
    return rows


def layout(word, height=HEIGHT, gap=1):
    """The cells of a word: a dict (dx, dy) -> (notation, letter index), and its width."""
    cells = {}
    x = 0
    previous = None
    for n, ch in enumerate(word):
        if ch == ' ':
            x += 3
            previous = None
            continue
        x -= KERN.get((previous, ch), 0)
        rows = glyph(ch, height)
        for dy, row in enumerate(rows):
            for dx, mark in enumerate(row):
                if mark != '.':
                    cells[(x + dx, dy)] = (mark, n)
        x += len(rows[0]) + gap
        previous = ch
    return cells, x - gap
