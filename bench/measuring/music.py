"""The music as the headless loader records it (PC_WAV): its loudness on each
emulation, and the song's samples for the equaliser's lag."""

import array
import os
import subprocess
import tempfile
import wave

from measuring import figures


def music_loudness(build, rows):
    """The music as the headless loader records it, on each emulation: RMS over
    one pass of the song; peak, samples at full scale and mean over ten."""
    pass_frames = round(128 * 49716 / 18.2)
    rms = {}
    for emulation in ("ym3812", "nuked"):
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "music.wav")
            env = dict(os.environ, PC_BACKEND="headless", PC_OPL=emulation, PC_KEYS="<@72s>x<@80s>y", PC_WAV=wav)
            subprocess.run([os.path.join(build, "loader", "loader")], env=env, timeout=120,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            with wave.open(wav) as w:
                samples = array.array("h", w.readframes(w.getnframes()))
        rms[emulation], peak, trough, full, mean = figures.loudness(samples, pass_frames)
        rows.append((f"music on {emulation}, ten passes: peak, samples at full scale, mean", "0 at full scale, mean 0",
                     f"{peak} / {trough}, {full}, {mean:+.1f}", full == 0 and abs(mean) < 10))
    rows.append(("music, RMS over a pass: ym3812 / nuked", "within 1 dB",
                 f"{rms['ym3812']:.2f} / {rms['nuked']:.2f} dBFS", abs(rms["ym3812"] - rms["nuked"]) <= 1))


def headless_song(build, seconds):
    """The music as the headless loader records it (PC_WAV): the frames as bytes."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        env = dict(os.environ, PC_BACKEND="headless", PC_OPL="ym3812",
                   PC_KEYS=f"<@{seconds:.0f}s>x<@{seconds + 8:.0f}s>y", PC_WAV=wav)
        subprocess.run([os.path.join(build, "loader", "loader")], env=env, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with wave.open(wav) as w:
            return w.readframes(w.getnframes())
