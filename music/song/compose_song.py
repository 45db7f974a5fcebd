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
    # 0 bass: a round carrier plucked by a modulator whose brightness decays;
    # it dies away within the beat, so that the kick has the low end to itself
    dict(name="bass",
         m=op(mult=1, tl=24, ar=15, dr=5, sl=6, rr=6, hold=True),
         c=op(mult=1, tl=3, ar=15, dr=4, sl=5, rr=8, hold=False),
         fb=5, add=False),
    # 1 arpeggio: a short glassy pluck high above the chords
    dict(name="arp",
         m=op(mult=4, tl=30, ar=15, dr=6, sl=8, rr=6, hold=False),
         c=op(mult=1, tl=12, ar=15, dr=5, sl=9, rr=6, hold=False),
         fb=3, add=False),
    # 2, 3, 5 pad: three voices of one soft chord that swells in and holds,
    # with vibrato, and lets go slowly when the next chord comes
    dict(name="pad low",
         m=op(mult=1, tl=36, ar=7, dr=2, sl=3, rr=5, hold=True),
         c=op(mult=1, tl=9, ar=6, dr=1, sl=2, rr=5, hold=True, vib=True),
         fb=3, add=False),
    dict(name="pad mid",
         m=op(mult=1, tl=36, ar=7, dr=2, sl=3, rr=5, hold=True),
         c=op(mult=1, tl=10, ar=6, dr=1, sl=2, rr=5, hold=True, vib=True),
         fb=3, add=False),
    # 4 lead: bright and singing, half-sine modulator, vibrato on the carrier
    dict(name="lead",
         m=op(mult=2, tl=26, ar=15, dr=3, sl=4, rr=5, hold=True, wave=1),
         c=op(mult=1, tl=3, ar=14, dr=2, sl=2, rr=6, hold=True, vib=True),
         fb=6, add=False),
    dict(name="pad high",
         m=op(mult=1, tl=36, ar=7, dr=2, sl=3, rr=5, hold=True),
         c=op(mult=1, tl=11, ar=6, dr=1, sl=2, rr=5, hold=True, vib=True),
         fb=3, add=False),
    # 6 kick: a low sine that rings for a good part of a beat; an octave
    # above it, a strong modulator that dies within a few milliseconds bends
    # its start, which the ear hears as the pitch dropping into the thump.
    # Higher notes make it a tom.
    dict(name="kick",
         m=op(mult=2, tl=8, ar=15, dr=11, sl=15, rr=15),
         c=op(mult=1, tl=0, ar=15, dr=6, sl=15, rr=9),
         fb=2, add=False),
    # 7 snare: the two operators mixed: a self-modulating one gives the noise,
    # the other a short tone, the drum's body under it
    dict(name="snare",
         m=op(mult=7, tl=0, ar=15, dr=9, sl=15, rr=10),
         c=op(mult=1, tl=0, ar=15, dr=8, sl=15, rr=9),
         fb=7, add=True),
    # 8 hi-hat: noise much higher, over in a moment
    dict(name="hihat",
         m=op(mult=15, tl=0, ar=15, dr=0, sl=0, rr=15, hold=True),
         c=op(mult=15, tl=2, ar=15, dr=10, sl=15, rr=12),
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
# Am | F | C | G  E, one bar each: the last bar turns on E, which leads back
# into the Am at the start. Every line below is one bar of one channel,
# sixteen rows.

BASS = [
    "A-1 ... A-2 ... A-1 ... A-2 A-1 ... A-1 A-2 ... A-1 ... A-2 G-2",
    "F-1 ... F-2 ... F-1 ... F-2 F-1 ... F-1 F-2 ... F-1 ... C-2 F-2",
    "C-2 ... C-3 ... C-2 ... C-3 C-2 ... C-2 C-3 ... G-1 ... C-2 ...",
    "G-1 ... G-2 ... G-1 ... G-2 ... E-1 ... E-2 ... G#1 ... B-1 ...",
]


# A broken chord going up and back down in sixteenths, the first note of
# every beat leaning a little harder; tones may change in the middle.
def arpeggio(tones, second=None):
    order = [0, 1, 2, 3, 4, 3, 2, 1]
    accent = [1, 4, 3, 4]
    cells = []
    for row in range(16):
        t = second if second and row >= 8 else tones
        cells.append(f"{t[order[row % 8]]}:{accent[row % 4]}")
    return " ".join(cells)


ARP = [
    arpeggio(["A-5", "C-6", "E-6", "A-6", "C-7"]),
    arpeggio(["A-5", "C-6", "F-6", "A-6", "C-7"]),
    arpeggio(["G-5", "C-6", "E-6", "G-6", "C-7"]),
    arpeggio(["G-5", "B-5", "D-6", "G-6", "B-6"], ["G#5", "B-5", "E-6", "G#6", "B-6"]),
]


# A chord held for the bar, or for half of it when it changes.
def held(note, second=None):
    if second:
        return f"{note} " + "... " * 7 + f"{second} " + " ".join(["..."] * 7)
    return f"{note} " + " ".join(["..."] * 15)


PAD_LOW = [held("A-3"), held("A-3"), held("G-3"), held("G-3", "G#3")]
PAD_MID = [held("C-4"), held("C-4"), held("C-4"), held("B-3")]
PAD_HIGH = [held("E-4"), held("F-4"), held("E-4"), held("D-4", "E-4")]

# The hook: a repeated note pushed along in 3 + 3 + 2 sixteenths, answered
# by a falling line; bar 3 says it again and climbs higher, bar 4 comes down
# through the E chord to the leading note that opens the next pass.
LEAD = [
    "E-5 ... ^^^ E-5 ... ^^^ D-5 ... E-5 ... ... ... G-5 ... A-5 ...",
    "A-5 ... ... ... ... ^^^ G-5 ... F-5 ... E-5 ... C-5 ... ... ^^^",
    "E-5 ... ^^^ E-5 ... ^^^ D-5 ... E-5 ... G-5 ... C-6 ... D-6 ...",
    "E-6 ... ... ... D-6 ... C-6 ... B-5 ... ... ^^^ G#5 ... B-5 ...",
]

# Four on the floor is too plain for a loop of four bars: each bar pushes
# the kick somewhere else, and the last one ends in a run of toms.
KICK = [
    "C-2 ... ... ... ... ... ... ... C-2 ... C-2 ... ... ... ... ...",
    "C-2 ... ... ... ... ... C-2 ... C-2 ... ... ... ... ... ... ...",
    "C-2 ... ... ... ... ... ... ... C-2 ... C-2 ... ... ... C-2 ...",
    "C-2 ... ... ... ... ... ... ... C-2 ... ... ... G-3 E-3 C-3 A-2",
]

# A volume stays with the channel, so every snare carries its own; the
# quiet ones are ghost notes, and bar 4 rolls into the next pass.
SNARE = [
    "... ... ... ... G-3:0 ... ... ... ... ... ... ... G-3:0 ... ... ...",
    "... ... ... ... G-3:0 ... ... G-3:9 ... ... ... ... G-3:0 ... ... G-3:9",
    "... ... ... ... G-3:0 ... ... ... ... ... ... ... G-3:0 ... ... G-3:9",
    "... ... ... ... G-3:0 ... ... G-3:9 ... ... G-3:7 ... G-3:4 G-3:3 G-3:1 G-3:0",
]


# Sixteenths, the off-beat eighths loudest, the ones between them ghosted;
# the first beat of the pass is hit hardest, and the hats drop out under
# the fill at its end.
def hats(rows=16, downbeat=2):
    volume = [downbeat] + [[2, 7, 0, 6][row % 4] for row in range(1, 16)]
    return " ".join(f"A-6:{volume[row]}" if row < rows else "..." for row in range(16))


HAT = [hats(downbeat=0), hats(), hats(), hats(12)]


def bars(lines):
    for line in lines:
        assert len(line.split()) == 16, line
    cells = " ".join(lines).split()
    assert len(cells) == ROWS, (len(cells), lines)
    return cells


TRACKS = [
    bars(BASS),
    bars(ARP),
    bars(PAD_LOW),
    bars(PAD_MID),
    bars(LEAD),
    bars(PAD_HIGH),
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
