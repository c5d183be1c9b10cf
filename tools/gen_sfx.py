#!/usr/bin/env python3
"""Synthesises the short sound effects (standard library only).

    python3 tools/gen_sfx.py

content/audio/pop.wav      a soft bubble "pop" for taps (0.12 s)
content/audio/sparkle.wav  a rising twinkle for unlocking an item (0.9 s)
content/audio/shutter.wav  a camera's two-click shutter for a saved picture (0.25 s)
content/audio/buzz.wav     a soft low "uh-uh" for a wrong answer at the parental gate (0.32 s)
content/audio/giggle.wav   a doll's little "hee-hee-hee" when she is tapped (0.6 s)
content/audio/count3.wav, count2.wav, count1.wav
                           the photo studio's countdown: three soft bells, each higher (0.3 s)
All 22050 Hz mono 16-bit, deterministic.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, 'content', 'audio')


def write_wav(name, samples):
    path = os.path.join(OUT_DIR, name)
    peak = max(abs(v) for v in samples) or 1.0
    g = 0.7 / peak
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(v * g * 32767)) for v in samples))
    print('gen_sfx: wrote %s (%d bytes)' % (os.path.relpath(path, ROOT), os.path.getsize(path)))


def pop():
    n = int(0.12 * RATE)
    out = []
    ph = 0.0
    rng = random.Random(1)
    for i in range(n):
        t = i / float(RATE)
        f = 420 + 900 * (1 - math.exp(-t / 0.02))
        ph += 2 * math.pi * f / RATE
        env = min(1.0, i / (0.002 * RATE)) * math.exp(-t / 0.03)
        out.append(env * (math.sin(ph) + 0.05 * (rng.random() * 2 - 1)))
    return out


def sparkle():
    n = int(0.9 * RATE)
    out = [0.0] * n
    notes = [84, 88, 91, 96, 100, 103]          # C6 E6 G6 C7 E7 G7
    for k, m in enumerate(notes):
        f = 440.0 * 2 ** ((m - 69) / 12.0)
        start = int(k * 0.07 * RATE)
        for i in range(n - start):
            t = i / float(RATE)
            env = min(1.0, i / (0.003 * RATE)) * math.exp(-t / 0.18)
            s = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * f * 2.01 * t) * math.exp(-t / 0.05)
            out[start + i] += env * s * (0.8 if k < 4 else 0.6)
    # shimmer: tiny random high chimes
    rng = random.Random(2)
    for j in range(10):
        f = rng.uniform(3000, 5000)
        start = int(rng.uniform(0.1, 0.6) * RATE)
        for i in range(min(int(0.12 * RATE), n - start)):
            t = i / float(RATE)
            out[start + i] += 0.15 * math.exp(-t / 0.03) * math.sin(2 * math.pi * f * t)
    fade = int(0.1 * RATE)
    for i in range(fade):
        out[n - fade + i] *= 1 - i / float(fade)
    return out


def shutter():
    """Two short bursts of filtered noise, the mirror going up and coming down."""
    n = int(0.25 * RATE)
    out = [0.0] * n
    rng = random.Random(3)
    for start, length, tone in ((0.0, 0.05, 1800), (0.11, 0.07, 1200)):
        s0 = int(start * RATE)
        low = 0.0
        for i in range(int(length * RATE)):
            t = i / float(RATE)
            low += 0.35 * ((rng.random() * 2 - 1) - low)
            env = min(1.0, i / (0.001 * RATE)) * math.exp(-t / (length / 4))
            out[s0 + i] += env * (low + 0.4 * math.sin(2 * math.pi * tone * t))
    return out


def buzz():
    """Two soft, low, falling hums: kind, not alarming."""
    n = int(0.32 * RATE)
    out = [0.0] * n
    for start, length, f0 in ((0.0, 0.13, 220), (0.16, 0.16, 185)):
        s0 = int(start * RATE)
        ph = 0.0
        m = int(length * RATE)
        for i in range(m):
            t = i / float(RATE)
            f = f0 * (1 - 0.08 * t / length)
            ph += 2 * math.pi * f / RATE
            env = min(1.0, i / (0.01 * RATE)) * min(1.0, (m - i) / (0.04 * RATE))
            # A little of the third harmonic gives the hum its buzz; no sharp edge.
            out[s0 + i] += env * (math.sin(ph) + 0.25 * math.sin(3 * ph) + 0.1 * math.sin(5 * ph))
    return out


def giggle():
    """Three quick falling syllables of a bright voice: a fundamental with two vowel-like
    formants, each syllable a little lower and softer, with a tremble."""
    n = int(0.6 * RATE)
    out = [0.0] * n
    for k, (start, length, f0) in enumerate(((0.0, 0.13, 620), (0.17, 0.13, 560), (0.34, 0.17, 500))):
        s0 = int(start * RATE)
        ph = 0.0
        for i in range(int(length * RATE)):
            t = i / float(RATE)
            f = f0 * (1 + 0.12 * (1 - t / length)) * (1 + 0.03 * math.sin(2 * math.pi * 28 * t))
            ph += 2 * math.pi * f / RATE
            env = min(1.0, i / (0.008 * RATE)) * math.sin(math.pi * min(1.0, t / length)) ** 0.6
            v = math.sin(ph) + 0.5 * math.sin(2 * ph) + 0.35 * math.sin(3 * ph)
            out[s0 + i] += env * v * (1.0 - 0.15 * k)
    return out


def count_bell(midi):
    """One soft bell of the countdown: a sine with a quiet octave, struck and left to ring."""
    n = int(0.3 * RATE)
    f = 440.0 * 2 ** ((midi - 69) / 12.0)
    out = []
    for i in range(n):
        t = i / float(RATE)
        env = min(1.0, i / (0.004 * RATE)) * math.exp(-t / 0.09)
        out.append(env * (math.sin(2 * math.pi * f * t) + 0.25 * math.sin(4 * math.pi * f * t) * math.exp(-t / 0.04)))
    return out


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    write_wav('pop.wav', pop())
    write_wav('sparkle.wav', sparkle())
    write_wav('shutter.wav', shutter())
    write_wav('buzz.wav', buzz())
    write_wav('giggle.wav', giggle())
    # 3, 2, 1: C5, E5, G5, and then the shutter.
    for number, midi in ((3, 72), (2, 76), (1, 79)):
        write_wav('count%d.wav' % number, count_bell(midi))


if __name__ == '__main__':
    main()
