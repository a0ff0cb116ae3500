#!/usr/bin/env python3
"""Writes data/ir_end.wav, the sound a closing dialog plays: two soft falling notes, 0.2 s in all.

16-bit mono PCM at 22050 Hz, the form the program's sound player takes. Run it again only to change
the sound; the file it writes is kept in the repository.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
# (frequency in Hz, length in seconds): a fifth down, C6 then G5.
NOTES = [(1046.5, 0.09), (784.0, 0.11)]
PEAK = 0.35
ATTACK = 0.004


def note(freq, seconds):
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        t = i / RATE
        # A short rise and an even decay to silence, so neither end clicks.
        envelope = min(1.0, t / ATTACK) * (1.0 - i / count) ** 2
        # A little of the octave above makes it sound like a chime rather than a beep.
        value = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
        samples.append(int(32767 * PEAK * envelope * value / 1.3))
    return samples


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "ir_end.wav"
    samples = [s for freq, seconds in NOTES for s in note(freq, seconds)]
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))
    print(f"{out}: {len(samples) / RATE:.3f} s")


if __name__ == "__main__":
    main()
