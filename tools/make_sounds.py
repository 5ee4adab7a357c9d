#!/usr/bin/env python3
"""Writes the organiser's own sounds, 22.05 kHz mono 16-bit WAV:
  bigben.wav   the hour chime: one deep bell strike, about 3.4 s
  chimes.wav   the half-hour chime: two tones, high then low, about 0.4 s
  alarm.wav    the default alarm sound: three short bright beeps, about 1 s (loops well)
  fanfare.wav  the countdown's sound (from make_fanfare.py)

Usage: make_sounds.py OUTPUT_FOLDER [NAME ...]   (all four when no name is given)
"""
import math
import os
import struct
import sys
import wave

import make_fanfare

RATE = 22050


def bell(frequency, length, volume):
    """A struck bell: inharmonic partials that die away, the higher ones sooner."""
    partials = [(0.5, 1.0, 1.2), (1.0, 0.8, 1.6), (1.19, 0.5, 2.2), (1.56, 0.35, 3.0),
                (2.0, 0.3, 3.6), (2.51, 0.2, 4.5), (3.01, 0.12, 5.5)]
    count = int(RATE * length)
    total = sum(p[1] for p in partials)
    for i in range(count):
        t = i / RATE
        value = 0.0
        for ratio, amplitude, decay in partials:
            value += amplitude * math.exp(-decay * t) * math.sin(2 * math.pi * frequency * ratio * t)
        attack = min(1.0, i / (0.004 * RATE))
        yield volume * attack * value / total


def tone(frequency, length, volume):
    count = int(RATE * length)
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, i / (0.005 * RATE)) * math.exp(-6.0 * t)
        value = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(4 * math.pi * frequency * t)
        yield volume * envelope * value / 1.3


def silence(length):
    for _ in range(int(RATE * length)):
        yield 0.0


def bigben():
    yield from bell(196.0, 3.4, 0.9)


def chimes():
    yield from tone(659.25, 0.2, 0.8)
    yield from tone(523.25, 0.2, 0.8)


def alarm():
    for _ in range(3):
        count = int(RATE * 0.18)
        for i in range(count):
            t = i / RATE
            envelope = min(1.0, i / (0.003 * RATE)) * min(1.0, (count - i) / (0.01 * RATE))
            # A bright square-ish beep: odd harmonics of 1.2 kHz.
            value = sum(math.sin(2 * math.pi * 1200 * k * t) / k for k in (1, 3, 5))
            yield 0.7 * envelope * value / 1.53
        yield from silence(0.12)
    yield from silence(0.1)


def fanfare():
    for sample in make_fanfare.samples():
        yield sample / 32767.0


SOUNDS = {"bigben.wav": bigben, "chimes.wav": chimes, "alarm.wav": alarm, "fanfare.wav": fanfare}


def write(path, generator):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(32767 * s)))) for s in generator())
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    names = argv[2:] or list(SOUNDS)
    for name in names:
        if name not in SOUNDS:
            print("unknown sound: " + name, file=sys.stderr)
            return 2
        write(os.path.join(argv[1], name), SOUNDS[name])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
