#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/sounds/*.wav (mono, 16 bit, 22050 Hz).

    tools/sounds/synth.py          write the clips
    tools/sounds/synth.py --check  exit 1 when a committed clip differs from what this gives

Standard library only; every clip is a few oscillators with an envelope, so each sound type
is told apart by pitch, length and shape. The noise uses a fixed seed: the output is the same
on every machine.
"""

import io
import math
import os
import random
import struct
import sys
import wave

sys.dont_write_bytecode = True  # the test runs this from the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from generated import write_or_check  # noqa: E402

RATE = 22050
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def samples(seconds):
    return range(int(seconds * RATE))


def env(t, length, attack=0.005, release=None):
    """A linear attack and an exponential-looking release to silence at the end."""
    release = release if release is not None else length * 0.6
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, max(0.0, (length - t) / release)) if release > 0 else 1.0
    return a * r * r


def tone(freq, length, shape="sine", vol=0.6, slide=0.0, attack=0.005, release=None):
    out = []
    phase = 0.0
    for i in samples(length):
        t = i / RATE
        f = freq + slide * t / length
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            s = math.sin(phase)
        elif shape == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
        elif shape == "saw":
            s = 2 * ((phase / (2 * math.pi)) % 1.0) - 1
        else:  # triangle
            s = 2 * abs(2 * ((phase / (2 * math.pi)) % 1.0) - 1) - 1
        out.append(s * vol * env(t, length, attack, release))
    return out


def noise(length, vol=0.6, seed=1, lowpass=0.5, attack=0.002, release=None):
    rnd = random.Random(seed)
    out, last = [], 0.0
    for i in samples(length):
        t = i / RATE
        last = last + lowpass * (rnd.uniform(-1, 1) - last)
        out.append(last * vol * env(t, length, attack, release))
    return out


def mix(*tracks, at=None):
    at = at or [0.0] * len(tracks)
    n = max(int(o * RATE) + len(tr) for tr, o in zip(tracks, at))
    out = [0.0] * n
    for tr, o in zip(tracks, at):
        start = int(o * RATE)
        for i, s in enumerate(tr):
            out[start + i] += s
    return out


def seq(*parts):
    out = []
    for p in parts:
        out += p
    return out


def silence(length):
    return [0.0] * int(length * RATE)


def clips():
    return {
        # The alarm's own looping siren: a rising and falling wail, seamless at its ends.
        "siren": [0.5 * math.sin(2 * math.pi * (600 * i / RATE + 150 / math.pi *
                                               math.sin(2 * math.pi * i / RATE)))
                  for i in samples(1.0)],
        # The alarm sound type: two-tone klaxon bursts.
        "alarm": seq(tone(880, 0.18, "square", 0.35, release=0.02),
                     tone(660, 0.18, "square", 0.35, release=0.02),
                     tone(880, 0.18, "square", 0.35, release=0.02)),
        "bat": mix(noise(0.12, 0.8, seed=2, lowpass=0.2), tone(110, 0.15, "sine", 0.7)),
        "cash": seq(tone(1318, 0.07, "triangle", 0.5, release=0.03),
                    tone(1760, 0.18, "triangle", 0.5)),
        "panel": seq(tone(1200, 0.05, "square", 0.25, release=0.01), silence(0.03),
                     tone(1500, 0.05, "square", 0.25, release=0.01), silence(0.03),
                     tone(1800, 0.09, "square", 0.25)),
        "caught": seq(tone(440, 0.2, "saw", 0.4, release=0.05),
                      tone(330, 0.2, "saw", 0.4, release=0.05),
                      tone(220, 0.45, "saw", 0.4)),
        "unlock": mix(noise(0.04, 0.6, seed=3, lowpass=0.9),
                      tone(700, 0.12, "triangle", 0.4, slide=500), at=[0, 0.05]),
        "gun": mix(noise(0.18, 0.9, seed=4, lowpass=0.7, release=0.16),
                   tone(90, 0.12, "sine", 0.6)),
        "knife": noise(0.16, 0.5, seed=5, lowpass=0.95, attack=0.06, release=0.08),
        "place": mix(tone(140, 0.12, "sine", 0.7, slide=-60), noise(0.05, 0.3, seed=6,
                                                                  lowpass=0.3)),
        "shift": tone(300, 0.4, "sine", 0.5, slide=900, attack=0.02),
        "sniper": mix(noise(0.35, 1.0, seed=7, lowpass=0.5, release=0.3),
                      tone(60, 0.3, "sine", 0.8), tone(2400, 0.05, "square", 0.2)),
        # A short four-bar bass line that loops.
        "soundtrack": seq(*[tone(f, 0.25, "triangle", 0.3, release=0.1)
                            for f in (110, 110, 165, 147, 110, 110, 131, 123)]),
        "switch": seq(tone(2000, 0.02, "square", 0.3, release=0.005), silence(0.04),
                      tone(1400, 0.03, "square", 0.3, release=0.01)),
        "upgrade": seq(*[tone(f, 0.08, "triangle", 0.45, release=0.03)
                         for f in (523, 659, 784, 1047)]),
        "step1": noise(0.07, 0.35, seed=8, lowpass=0.15),
        "step2": noise(0.07, 0.35, seed=9, lowpass=0.12),
    }


def encode(data):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000))
                               for s in data))
    return buf.getvalue()


def main(argv):
    files = {os.path.join("assets", "sounds", name + ".wav"): encode(data) for name, data in clips().items()}
    return write_or_check(ROOT, files, "--check" in argv, "tools/sounds/synth.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
