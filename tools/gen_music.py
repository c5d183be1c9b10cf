#!/usr/bin/env python3
"""Synthesises the game's gentle looping tune with the standard library only.

    python3 tools/gen_music.py

Eight bars at 96 beats a minute (20 s) in C major: a music-box melody, a soft
round bass and a quiet arpeggio.  Notes that ring past the end are wrapped to
the start, so the loop joins without a click.  Writes
content/audio/music_loop.ogg when oggenc (Debian vorbis-tools) is present,
otherwise content/audio/music_loop.wav (22050 Hz mono 16-bit).
Deterministic: same notes, same samples every run.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
BPM = 96.0
BEAT = 60.0 / BPM
BARS = 8
LOOP = int(round(BARS * 4 * BEAT * RATE))

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, 'content', 'audio')

# melody: (midi note or None for a rest, length in beats), two bars a line
MELODY = [
    (76, 1), (79, 1), (81, .5), (79, .5), (76, 1),      (84, 1), (81, 1), (79, 2),
    (77, 1), (81, 1), (84, .5), (81, .5), (77, 1),      (79, 1.5), (77, .5), (76, 1), (74, 1),
    (76, 1), (79, 1), (84, 1), (79, 1),                 (81, .5), (79, .5), (76, 1), (72, 1), (76, 1),
    (77, 1), (76, 1), (74, 1), (77, 1),                 (74, 1), (67, .5), (71, .5), (74, 2),
]
# chord per bar: root for the bass and the arpeggio notes
CHORDS = [
    (48, (60, 64, 67, 72)), (45, (57, 60, 64, 69)), (41, (57, 60, 65, 69)), (43, (59, 62, 67, 71)),
    (48, (60, 64, 67, 72)), (45, (57, 60, 64, 69)), (50, (57, 62, 65, 69)), (43, (59, 62, 67, 71)),
]


def freq(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def add_note(buf, start_s, dur_s, f, amp, voice):
    """Render one note into buf (wrapping around the loop end)."""
    n0 = int(start_s * RATE)
    if voice == 'bell':
        tail = 1.2
    elif voice == 'bass':
        tail = 0.25
    else:
        tail = 0.35
    total = int((dur_s + tail) * RATE)
    attack = int(0.006 * RATE) if voice != 'bass' else int(0.02 * RATE)
    rel_at = int(dur_s * RATE)
    w = 2 * math.pi * f / RATE
    for i in range(total):
        if i < attack:
            env = i / float(attack)
        elif voice == 'bell':
            env = math.exp(-(i - attack) / (0.45 * RATE))
        elif voice == 'bass':
            env = 0.85 + 0.15 * math.exp(-(i - attack) / (0.1 * RATE))
        else:
            env = math.exp(-(i - attack) / (0.22 * RATE))
        if i > rel_at:
            env *= math.exp(-(i - rel_at) / (0.06 * RATE)) if voice != 'bell' else 1.0
        if i > total - int(0.015 * RATE):
            env *= (total - i) / (0.015 * RATE)
        ph = w * i
        if voice == 'bell':
            s = math.sin(ph) + 0.25 * math.sin(2 * ph) * math.exp(-i / (0.08 * RATE)) + 0.08 * math.sin(3 * ph)
        elif voice == 'bass':
            s = math.sin(ph) + 0.18 * math.sin(2 * ph)
        else:
            s = math.sin(ph) + 0.12 * math.sin(3 * ph)
        buf[(n0 + i) % LOOP] += amp * env * s


def render():
    buf = [0.0] * LOOP
    t = 0.0
    for note, beats in MELODY:
        if note is not None:
            add_note(buf, t * BEAT, beats * BEAT * 0.9, freq(note), 0.32, 'bell')
            # a soft octave-up sparkle on long notes
            if beats >= 2:
                add_note(buf, t * BEAT + 0.02, beats * BEAT * 0.5, freq(note + 12), 0.06, 'bell')
        t += beats
    assert abs(t - BARS * 4) < 1e-9, t
    for bar, (root, arp) in enumerate(CHORDS):
        b0 = bar * 4
        for (beat, dur, n) in ((0, 1.4, root), (1.5, 0.45, root + 7), (2, 1.0, root), (3, 0.9, root + 7)):
            add_note(buf, (b0 + beat) * BEAT, dur * BEAT, freq(n), 0.26, 'bass')
        for k in range(8):
            n = arp[(0, 1, 2, 3, 2, 1, 2, 1)[k]]
            add_note(buf, (b0 + k * 0.5) * BEAT, 0.4 * BEAT, freq(n), 0.07, 'soft')
    # a very light shaker on the off-beats
    rng = random.Random(4)
    for k in range(BARS * 4):
        n0 = int((k + 0.5) * BEAT * RATE)
        for i in range(int(0.05 * RATE)):
            buf[(n0 + i) % LOOP] += 0.018 * math.exp(-i / (0.012 * RATE)) * (rng.random() * 2 - 1)
    peak = max(abs(v) for v in buf) or 1.0
    g = 0.8 / peak
    return [v * g for v in buf]


def write_wav(path, samples):
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    samples = render()
    oggenc = shutil.which('oggenc')
    if oggenc:
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, 'music_loop.wav')
            write_wav(wav, samples)
            out = os.path.join(OUT_DIR, 'music_loop.ogg')
            subprocess.check_call([oggenc, '-Q', '-q', '5', '-s', '20240601', '-o', out, wav])
    else:
        out = os.path.join(OUT_DIR, 'music_loop.wav')
        write_wav(out, samples)
    print('gen_music: wrote %s (%.1f s, %d bytes)' % (os.path.relpath(out, ROOT), LOOP / float(RATE), os.path.getsize(out)))


if __name__ == '__main__':
    sys.exit(main())
