#!/usr/bin/env python3
"""Writes the loader's song, an HSC module of one 64-row pattern.

    python3 music/song/compose_song.py [loader/assets/song.hsc]

The tune is kept here as readable data: the nine instruments (one per
channel: the player gives channel k instrument k when it starts) and one
line of notes per bar and channel. Each row is a sixteenth note; at the
player's default speed of two ticks a row and 18.2 ticks a second that is
136.5 beats a minute, four bars, 7.03 s a pass, looping from the last row
straight back to the first.

Note names are like "A-4" or "C#5" (octave numbers as on a piano, A-4 is
440 Hz), "^^^" keys the note off, "..." leaves the channel alone. A note may
carry a volume as "A-4:8" (0 loudest .. 15 quietest, in steps of 3 dB).
"""

import sys
from pathlib import Path

ROWS = 64
CHANNELS = 9
INSTRUMENTS = 128
ORDERS = 51

# ---------------------------------------------------------------- instruments
#
# One dict per operator (modulator "m", carrier "c"):
#   mult  frequency multiple (register value 0..15; 0 is one half)
#   tl    attenuation, 0 loudest .. 63 (0.75 dB a step)
#   ksl   key scale level 0..3
#   ar dr attack and decay rate, 0..15 (15 fastest)
#   sl    sustain level 0..15 (3 dB a step below the peak)
#   rr    release rate 0..15
#   hold  the level holds at sl while the key is down (else it decays on)
#   vib am ksr   vibrato, tremolo, key scale rate
#   wave  0 sine, 1 half sine, 2 rectified sine, 3 quarter pulses
# and per channel: fb (modulator feedback 0..7), add (the two operators
# mixed instead of frequency modulation).


def op(mult=1, tl=0, ksl=0, ar=15, dr=0, sl=0, rr=0, hold=False, vib=False,
       am=False, ksr=False, wave=0):
    return dict(mult=mult, tl=tl, ksl=ksl, ar=ar, dr=dr, sl=sl, rr=rr,
                hold=hold, vib=vib, am=am, ksr=ksr, wave=wave)


INSTRUMENT_SET = [
    # 0 bass: a round carrier plucked by a modulator whose brightness decays
    dict(name="bass",
         m=op(mult=1, tl=22, ar=15, dr=5, sl=6, rr=6, hold=True),
         c=op(mult=1, tl=2, ar=15, dr=3, sl=4, rr=7, hold=False),
         fb=5, add=False),
    # 1 arpeggio: a short glassy pluck high above the chords
    dict(name="arp",
         m=op(mult=4, tl=30, ar=15, dr=6, sl=8, rr=6, hold=False),
         c=op(mult=1, tl=10, ar=15, dr=5, sl=9, rr=6, hold=False),
         fb=3, add=False),
    # 2, 3 pad: a soft swelling chord voice with vibrato
    dict(name="pad low",
         m=op(mult=1, tl=34, ar=8, dr=2, sl=3, rr=5, hold=True),
         c=op(mult=1, tl=8, ar=7, dr=1, sl=2, rr=5, hold=True, vib=True),
         fb=4, add=False),
    dict(name="pad high",
         m=op(mult=1, tl=34, ar=8, dr=2, sl=3, rr=5, hold=True),
         c=op(mult=1, tl=9, ar=7, dr=1, sl=2, rr=5, hold=True, vib=True),
         fb=4, add=False),
    # 4 lead: bright and singing, half-sine modulator, vibrato on the carrier
    dict(name="lead",
         m=op(mult=2, tl=26, ar=15, dr=3, sl=4, rr=5, hold=True, wave=1),
         c=op(mult=1, tl=3, ar=14, dr=2, sl=2, rr=6, hold=True, vib=True),
         fb=6, add=False),
    # 5 echo: the lead again, quieter and duller, three rows behind it
    dict(name="echo",
         m=op(mult=2, tl=30, ar=15, dr=3, sl=4, rr=5, hold=True, wave=1),
         c=op(mult=1, tl=12, ar=14, dr=2, sl=2, rr=6, hold=True, vib=True),
         fb=5, add=False),
    # 6 kick: a low sine, its first few milliseconds bent by a strong
    # modulator that dies away fast, which the ear takes for a falling pitch
    dict(name="kick",
         m=op(mult=1, tl=4, ar=15, dr=10, sl=15, rr=15),
         c=op(mult=1, tl=0, ar=15, dr=7, sl=15, rr=12),
         fb=4, add=False),
    # 7 snare: a self-modulating operator gives steady noise; the carrier's
    # envelope shapes it into the crack
    dict(name="snare",
         m=op(mult=15, tl=0, ar=15, dr=0, sl=0, rr=15, hold=True),
         c=op(mult=2, tl=0, ar=15, dr=7, sl=15, rr=9),
         fb=7, add=False),
    # 8 hi-hat: the same noise much higher, over in a moment
    dict(name="hihat",
         m=op(mult=15, tl=0, ar=15, dr=0, sl=0, rr=15, hold=True),
         c=op(mult=15, tl=0, ar=15, dr=10, sl=15, rr=12),
         fb=7, add=False),
]


def ksl_tl(o):
    # The HSC loader swaps the two key-scale bits when the lower one is set;
    # store them so that the register gets what is meant.
    value = (o["ksl"] << 6) | o["tl"]
    return value ^ ((value & 0x40) << 1)


def char_byte(o):
    return ((o["am"] << 7) | (o["vib"] << 6) | (o["hold"] << 5)
            | (o["ksr"] << 4) | o["mult"])


def instrument_bytes(ins):
    m, c = ins["m"], ins["c"]
    return bytes([
        char_byte(c), char_byte(m),
        ksl_tl(c), ksl_tl(m),
        (c["ar"] << 4) | c["dr"], (m["ar"] << 4) | m["dr"],
        (c["sl"] << 4) | c["rr"], (m["sl"] << 4) | m["rr"],
        (ins["fb"] << 1) | int(ins["add"]),
        c["wave"], m["wave"],
        0,  # fine tune (high nibble)
    ])


# ---------------------------------------------------------------- the notes
#
# Am | F | C | G, one bar each. Every line below is one bar of one channel,
# sixteen rows.

BASS = [
    "A-1 ... A-2 ... A-1 ... A-2 A-1 ... A-1 A-2 ... A-1 ... A-2 ...",
    "F-1 ... F-2 ... F-1 ... F-2 F-1 ... F-1 F-2 ... F-1 ... F-2 ...",
    "C-2 ... C-3 ... C-2 ... C-3 C-2 ... C-2 C-3 ... C-2 ... C-3 ...",
    "G-1 ... G-2 ... G-1 ... G-2 G-1 ... G-1 G-2 ... E-2 ... D-2 ...",
]

# A broken chord going up and back down in eights over the sixteen rows.
def arpeggio(tones):
    order = [0, 1, 2, 3, 4, 3, 2, 1]
    return " ".join(tones[order[row % 8]] for row in range(16))


ARP = [
    arpeggio(["A-5", "C-6", "E-6", "A-6", "C-7"]),
    arpeggio(["A-5", "C-6", "F-6", "A-6", "C-7"]),
    arpeggio(["G-5", "C-6", "E-6", "G-6", "C-7"]),
    arpeggio(["G-5", "B-5", "D-6", "G-6", "B-6"]),
]

# Chord stabs in the 3 + 3 + 2 rhythm of the hook.
def stabs(note):
    return f"{note} ... ... ... ... ... {note} ... ... ... ... ... {note} ... ... ..."


PAD_LOW = [stabs("C-4"), stabs("C-4"), stabs("C-4"), stabs("B-3")]
PAD_HIGH = [stabs("E-4"), stabs("F-4"), stabs("G-4"), stabs("D-4")]

# The hook: a repeated note pushed along in 3 + 3 + 2 sixteenths, answered
# by a falling line; bars 3 and 4 say it again a step higher.
LEAD = [
    "E-5 ... ^^^ E-5 ... ^^^ D-5 ... E-5 ... ... ... G-5 ... A-5 ...",
    "A-5 ... ... ... ... ^^^ G-5 ... F-5 ... E-5 ... C-5 ... ... ^^^",
    "E-5 ... ^^^ E-5 ... ^^^ D-5 ... E-5 ... ... ... G-5 ... C-6 ...",
    "B-5 ... ... ... ... ^^^ A-5 ... G-5 ... D-5 ... E-5 ... ... ^^^",
]

ECHO_DELAY = 3  # rows

KICK = [
    "C-2 ... ... ... ... ... ... ... C-2 ... ... ... ... ... ... ...",
    "C-2 ... ... ... ... ... ... ... C-2 ... C-2 ... ... ... ... ...",
    "C-2 ... ... ... ... ... ... ... C-2 ... ... ... ... ... ... ...",
    "C-2 ... ... ... ... ... ... ... C-2 ... C-2 ... ... ... ... C-2",
]

# A volume stays with the channel, so every snare carries its own.
SNARE = [
    "... ... ... ... G-3:1 ... ... ... ... ... ... ... G-3:1 ... ... ...",
    "... ... ... ... G-3:1 ... ... ... ... ... ... ... G-3:1 ... ... ...",
    "... ... ... ... G-3:1 ... ... ... ... ... ... ... G-3:1 ... ... ...",
    "... ... ... ... G-3:1 ... ... ... ... ... ... ... G-3:1 ... G-3:4 G-3:2",
]

# Sixteenths, the off-beat eighths loudest.
HAT_BAR = " ".join(f"A-6:{[2, 4, 0, 3][row % 4]}" for row in range(16))
HAT = [HAT_BAR] * 4


def bars(lines):
    for line in lines:
        assert len(line.split()) == 16, line
    cells = " ".join(lines).split()
    assert len(cells) == ROWS, (len(cells), lines)
    return cells


def delayed(cells, rows):
    return cells[-rows:] + cells[:-rows]


TRACKS = [
    bars(BASS),
    bars(ARP),
    bars(PAD_LOW),
    bars(PAD_HIGH),
    bars(LEAD),
    delayed(bars(LEAD), ECHO_DELAY),
    bars(KICK),
    bars(SNARE),
    bars(HAT),
]

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def cell_bytes(cell):
    """(note byte, effect byte) of one cell."""
    if cell == "...":
        return 0, 0
    if cell == "^^^":
        return 0x7F, 0
    effect = 0
    if ":" in cell:
        cell, volume = cell.split(":")
        effect = 0xC0 | int(volume)
    name, accidental, octave = cell[0], cell[1], int(cell[2])
    midi = 12 * (octave + 1) + NAMES[name] + (1 if accidental == "#" else 0)
    # The player's note 1 is C#0 (MIDI 13): a note byte is MIDI - 12.
    note = midi - 12
    assert 1 <= note <= 96, cell
    return note, effect


def song_bytes():
    out = bytearray()
    for k in range(INSTRUMENTS):
        out += instrument_bytes(INSTRUMENT_SET[k]) if k < len(INSTRUMENT_SET) else bytes(12)
    # The order list: pattern 0, then the end mark, which loops to order 0.
    out += bytes([0x00] + [0xFF] * (ORDERS - 1))
    for row in range(ROWS):
        for ch in range(CHANNELS):
            out += bytes(cell_bytes(TRACKS[ch][row]))
    out += b"\x00"
    assert len(out) == 2740
    return bytes(out)


def main():
    target = Path(sys.argv[1] if len(sys.argv) > 1 else "loader/assets/song.hsc")
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(song_bytes())
    print(f"{target}: {target.stat().st_size} bytes")


if __name__ == "__main__":
    main()
