#!/usr/bin/env python3
"""Writes fanfare.wav, the sound the countdown proposes on its first run: a short rising
fanfare of four notes, 22.05 kHz mono 16-bit.

Usage: make_fanfare.py OUTPUT
"""
import math
import struct
import sys
import wave

RATE = 22050
# (frequency in Hz, length in seconds): G4 C5 E5 G5, the last held.
NOTES = [(392.0, 0.16), (523.25, 0.16), (659.25, 0.16), (783.99, 0.6)]


def samples():
    for frequency, length in NOTES:
        count = int(RATE * length)
        for i in range(count):
            t = i / RATE
            # A brass-like tone: the fundamental with two overtones, quick attack, soft release.
            tone = (math.sin(2 * math.pi * frequency * t)
                    + 0.5 * math.sin(4 * math.pi * frequency * t)
                    + 0.25 * math.sin(6 * math.pi * frequency * t)) / 1.75
            envelope = min(1.0, i / (0.01 * RATE)) * min(1.0, (count - i) / (0.04 * RATE))
            yield int(12000 * tone * envelope)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with wave.open(argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
