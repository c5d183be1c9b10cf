#!/usr/bin/env python3
"""Monkey soak: random taps, drags, key presses and screen changes on the shipped game for a fixed time,
checking that no error line is logged, nothing crashes, and memory stays flat: the least memory of the
first stretch after warming up and of the end within 5 %, and the most never over PEAK_KB.

The game keeps the pictures it drew lately, so a face framed close up holds more than the wardrobe
at rest and each stretch's peak depends on what the camera showed then. What it holds at rest is the
same all session long, unless something leaks: that is the least memory of a stretch.

Usage: monkey.py BINARY [--seconds S] [--seed N]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# Screenshots the run takes go to a folder of its own, not the player's pictures.
PICTURES = tempfile.mkdtemp(prefix="dressup-soak-pictures-")
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true",
           XDG_PICTURES_DIR=PICTURES)
W, H = 1280, 720
PEAK_KB = 100 * 1024  # the headless game's memory target


def actions(rng, count, escape=False):
    """Random input; with escape, the back key too (which on the main screen quits the game)."""
    lines = []
    for _ in range(count):
        roll = rng.random()
        x, y = rng.randrange(0, W), rng.randrange(0, H)
        if roll < 0.55:
            lines.append("tap %d %d" % (x, y))
        elif roll < 0.8:  # a drag
            lines.append("press %d %d" % (x, y))
            for _ in range(rng.randrange(1, 6)):
                x = min(W - 1, max(0, x + rng.randrange(-120, 121)))
                y = min(H - 1, max(0, y + rng.randrange(-120, 121)))
                lines.append("move %d %d" % (x, y))
            lines.append("release %d %d" % (x, y))
        elif roll < 0.88:
            lines.append("key %s" % rng.choice(["escape", "down"] if escape else ["down"]))
        elif roll < 0.9:
            lines.append("touch begin %d %d" % (x, y))
            lines.append("touch2 begin %d %d" % (W - x, H - y))
            lines.append("touch end %d %d" % (x, y))
            lines.append("touch2 end %d %d" % (W - x, H - y))
        else:
            lines.append("frames %d" % rng.randrange(1, 120))
        lines.append("frames %d" % rng.randrange(1, 4))
    return lines


def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def session(binary, content, data, script):
    """Runs one game process; returns (exit code, stderr, [(seconds, rss kB)])."""
    proc = subprocess.Popen([binary, "--content", content, "--data-dir", data, "--script", "-"],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=ENV, text=True)
    samples, err = [], []
    reader = threading.Thread(target=lambda: err.append(proc.stderr.read()))
    reader.start()
    start = time.time()
    proc.stdin.write(script)
    proc.stdin.close()
    while proc.poll() is None:
        kb = rss_kb(proc.pid)
        if kb:
            samples.append((time.time() - start, kb))
        time.sleep(0.25)
    reader.join()
    return proc.returncode, "".join(err), samples


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "..", "content"))
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--seed", type=int, default=13)
    a = ap.parse_args()
    content = os.path.abspath(a.content)
    rng = random.Random(a.seed)
    head = ["size %d %d" % (W, H), "seconds 6.5"]

    with tempfile.TemporaryDirectory() as data:
        # How many actions fill the time: measured on a first stretch.
        t = time.time()
        code, err, _ = session(a.binary, content, data, "\n".join(head + actions(rng, 300) + ["quit"]) + "\n")
        per_action = max((time.time() - t) / 300, 1e-4)
        # Short sessions with the back key, which closes dialogs and quits from the main screen.
        for _ in range(5):
            c, e, _ = session(a.binary, content, data, "\n".join(head + actions(rng, 200, True) + ["quit"]) + "\n")
            if c != 0 or "[error]" in e:
                code, err = c, e
        failures = []
        if code != 0 or "[error]" in err:
            failures.append("warm-up: exit %d\n%s" % (code, err[-3000:]))
        deadline = time.time() + a.seconds
        sessions = 0
        while time.time() < deadline and not failures:
            left = deadline - time.time()
            script = "\n".join(head + actions(rng, max(100, int(left / per_action))) + ["quit"]) + "\n"
            code, err, samples = session(a.binary, content, data, script)
            sessions += 1
            errors = [l for l in err.splitlines() if "[error]" in l or "runtime error" in l or "Sanitizer" in l]
            if code != 0:
                failures.append("session %d: exit %d\n%s" % (sessions, code, err[-3000:]))
            elif errors:
                failures.append("session %d: error lines:\n%s" % (sessions, "\n".join(errors[:20])))
            # Memory: the first stretch after warming up against the end, in a session long enough to tell.
            total = samples[-1][0] if samples else 0
            if total >= 30:
                early = [kb for s, kb in samples if 0.2 * total <= s <= 0.3 * total]
                late = [kb for s, kb in samples if s >= 0.9 * total]
                peak = max(kb for s, kb in samples)
                print("monkey: session %d ran %.0f s, memory at rest %d kB -> %d kB (%+.1f %%), "
                      "most %d kB -> %d kB, peak %d kB" %
                      (sessions, total, min(early), min(late), 100.0 * (min(late) - min(early)) / min(early),
                       max(early), max(late), peak))
                if min(late) > min(early) * 1.05:
                    failures.append("session %d: memory at rest grew from %d kB to %d kB" %
                                    (sessions, min(early), min(late)))
                if peak > PEAK_KB:
                    failures.append("session %d: memory reached %d kB, over %d kB" % (sessions, peak, PEAK_KB))
            else:
                print("monkey: session %d ended after %.0f s (the game quit)" % (sessions, total))
    for f in failures:
        print("monkey: " + f)
    print("monkey: %s" % ("failed" if failures else "%d s of random play, no error, no crash, memory flat" % a.seconds))
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(PICTURES, ignore_errors=True)
