#!/usr/bin/env python3
"""Monkey soak: random taps, drags, key presses and screen changes on the shipped game for a fixed time,
checking that no error line is logged, nothing crashes, and memory stays flat: within 5 % between the
rests after warming up and those at the end, and never over PEAK_KB.

Every CHECK_EVERY actions the play rests for REST_FRAMES frames (longer than the game keeps a picture
it no longer draws) and the game dumps its memory. The pictures it holds then are those of whatever
screen the play left it on (a face framed close up holds more than the wardrobe), so what is compared
is the memory apart from them: what the game has allocated and not freed, less the picture cache's
bytes. Resident memory is a poorer measure of a leak: the C library keeps freed heap pages, more or
fewer as the play frees them, and the system drops the pages of the program and its libraries and
reads them back as it likes. The picture cache is bounded by its budget and frees what is not drawn;
PEAK_KB holds all the resident memory together.

Usage: monkey.py BINARY [--seconds S] [--seed N]
"""
import argparse
import json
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
# All of it together: the picture cache's budget (96 MiB) and 64 MiB for the rest of the game (it
# takes about 45 at rest).
PEAK_KB = (96 + 64) * 1024
CHECK_EVERY = 200
REST_FRAMES = 700
# A quarter of the rests must be enough for its lowest to be a screen at rest, not one dialog.
MIN_RESTS = 16
# The game holds a whole script from its start (about 120 bytes a line): a session plans at most this
# many stretches, some 11 MB, however fast the first ones were measured (an ad left open plays fast).
MAX_STRETCHES = 150
# The long sessions play as on a phone, where no button quits the game: a random tap on the
# desktop's quit button would end a session before its rests can be compared.
PHONE = ["--platform", "android"]
# Before the random play, each long session shows every screen, dialog and look the random play can
# reach, and many outfits, once: what a screen, a text size or a sound first used sets up stays, and the
# random play alone would find some of it only late in the session, where it would look like growth.
# A click names the node it taps and stops the run when the tap would not reach it, so a tour that no
# longer finds a dialog fails instead of leaving it out.
# A photo: the camera opens the studio, a pose and a frame, the shutter's countdown, then its popup.
PHOTO = ["click Canvas/SafeArea/BtnCamera", "frames 2", "click Canvas/Studio/SafeArea/Choices/BtnPose1_twirl",
         "click Canvas/Studio/SafeArea/Choices/BtnSticker_stars", "click Canvas/Studio/SafeArea/Choices/BtnShutter",
         "seconds 4"]
LEAVE_STUDIO = ["click Canvas/Studio/SafeArea/BtnBack", "frames 2"]
GATE = "GateCanvas/DialogParentGate/Panel/"
UNLOCK = "Canvas/DialogUnlock/Panel/"


def tour(gate_answer):
    """The warm-up tour; gate_answer is the digits that answer the session's first gate question."""
    # On a phone, closing the picture's popup more than 30 s after the last full-screen ad shows the
    # next one: three of them show each house ad once. The first one's "get it" brings the gate over
    # it, and the ad plays on once the gate is closed.
    ads = []
    for i in range(3):
        ads += ["seconds 31"] + PHOTO + ["click Canvas/PopupScreenshot/Panel/BtnClose", "seconds 1"]
        if i == 0:
            ads += ["ad tap", "frames 30", "click " + GATE + "BtnClose", "frames 30"]
        ads += ["ad close"] + LEAVE_STUDIO
    return (
        # The parents' panel behind the gate (the first question of a session is always the same one),
        # its sound switch off and on again.
        ["click Canvas/SafeArea/BtnParents", "frames 3"] +
        ["click %sBtnDigit%s" % (GATE, d) for d in gate_answer] +
        ["click " + GATE + "BtnSubmit", "frames 30", "click Canvas/PanelParents/Panel/BtnSounds", "frames 3",
         "click Canvas/PanelParents/Panel/BtnSounds", "frames 3", "click Canvas/PanelParents/Panel/BtnClose",
         # The empty album, its save button beckoning a whole round.
         "click BtnAlbum", "seconds 3", "click Canvas/PopupAlbum/Panel/BtnClose", "frames 3"] +
        ads +
        PHOTO + ["click Canvas/PopupScreenshot/Panel/BtnAlbum", "frames 30",
                 "click Canvas/PopupAlbum/Panel/BtnClose", "frames 3"] + LEAVE_STUDIO +
        [
         "click BtnSaveLook", "frames 3", "click BtnAlbum", "frames 3",
         # A look's bin asks first; "no" keeps it.
         "click Canvas/PopupAlbum/Panel/ScrollPaneLooks/PanelLooks/BtnLook0/Bin", "seconds 1",
         "click Canvas/PopupAlbum/PopupDeleteLook/Panel/BtnNo", "frames 3", "click Canvas/PopupAlbum/Panel/BtnClose",
         # The parents' gear asks the gate first; a wrong answer shakes it.
         "click Canvas/SafeArea/BtnParents", "frames 3", "click " + GATE + "BtnDigit1",
         "click " + GATE + "BtnSubmit", "frames 30", "click " + GATE + "BtnClose",
         "click BtnMusic", "frames 3", "click BtnMusic",
         # The reset question, its dolls turning round, answered "no".
         "click BtnReset", "seconds 2", "click Canvas/PopupResetQ/Panel/BtnNo", "frames 3",
         # A locked hair: its dialog; the wait with its countdown, given up; the wait again and its
         # video closed before the reward, which brings the item back still locked (its lock
         # wobbling); then the wait once more and the whole video, its countdown swelling at a tap
         # beside the picture, closed once its reward is earned.
         "click BtnItemGroup3", "frames 30", "click BtnItemsDown", "seconds 1", "click Lock2", "seconds 2",
         "click " + UNLOCK + "BtnYes", "frames 50", "click " + UNLOCK + "BtnNo", "frames 3",
         "click Lock2", "frames 2", "click " + UNLOCK + "BtnYes", "seconds 1.5", "ad close", "seconds 2",
         "click " + UNLOCK + "BtnYes", "seconds 2", "tap 100 300", "seconds 5", "ad close", "seconds 1"] +
        ["click BtnSurprise", "frames 3"] * 30 +
        # A tap on the dressed doll asks before taking her top off; "no" keeps it. Then the other doll
        # is chosen and the first one back, and the last change undone.
        ["click BtnItemGroup0", "seconds 1", "equip Tops1/top2", "frames 3", "tap 432 314", "frames 3",
         "click Canvas/PopupUnequipQ/Panel/BtnNo", "frames 3", "tap 792 300", "seconds 1", "tap 422 100",
         "seconds 1", "click BtnUndo", "frames 3", "click BtnCycleList", "frames 3"] +
        ["click BtnSurprise", "frames 3"] * 30 + ["click BtnCycleList", "frames 3"])


def gate_answer(binary, content, head):
    """The digits that answer the first gate question of a session that starts with head, read from
    the question a session so started asks (its green number words), or None."""
    digits = {"one": "1", "two": "2", "three": "3"}
    with tempfile.TemporaryDirectory() as data:
        tree_file = os.path.join(data, "gate.json")
        script = head + ["click Canvas/SafeArea/BtnParents", "frames 3", "dump tree " + tree_file, "quit"]
        code, err, _ = session(binary, content, data, "\n".join(script) + "\n", PHONE)
        if code != 0 or not os.path.exists(tree_file):
            return None
        with open(tree_file) as f:
            tree = json.load(f)
    stack = [n for scene in tree["scenes"] for n in scene["roots"]]
    while stack:
        node = stack.pop()
        stack += node.get("children", [])
        if node.get("name") != "Message":
            continue
        for c in node.get("components", []):
            text = c.get("fields", {}).get("text", "") if c.get("type") == "Text" else ""
            if "<color=green>" in text and "</color>" in text:
                words = text.split("<color=green>", 1)[1].split("</color>", 1)[0].split()
                answer = "".join(digits[w] for w in words if w in digits)
                return answer or None
    return None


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


def stretches(rng, count, rests=None):
    """count stretches of CHECK_EVERY random actions, each followed by a rest (and with rests, a
    memory dump into that folder), then quit."""
    lines = []
    for i in range(count):
        lines += actions(rng, CHECK_EVERY) + ["frames %d" % REST_FRAMES]
        if rests:
            lines.append("dump memory %s/rest%05d.json" % (rests, i))
    return lines + ["quit"]


def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def session(binary, content, data, script, more=(), until=None):
    """Runs one game process, told to quit (SIGTERM, as when its window is closed) if it still plays
    at the time `until`; returns (exit code, stderr, [(seconds, rss kB)])."""
    proc = subprocess.Popen([binary, "--content", content, "--data-dir", data, "--script", "-", *more],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=ENV, text=True)
    samples, err = [], []
    reader = threading.Thread(target=lambda: err.append(proc.stderr.read()))
    reader.start()
    start = time.time()
    proc.stdin.write(script)
    proc.stdin.close()
    while proc.poll() is None:
        if until is not None and time.time() > until:
            proc.terminate()
            until = None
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
    # The game's own chances are seeded too, so the gate asks each long session the same first question.
    head = ["size %d %d" % (W, H), "seed %d" % a.seed, "wait scene GameDressUp"]

    with tempfile.TemporaryDirectory() as data:
        # How many stretches of play fill the time: measured on two, played as the long sessions are.
        # Stretches differ a lot (a face framed close up draws slowly, an open ad hardly at all), so a
        # session plans twice as many and is told to quit when the time is up.
        t = time.time()
        code, err, _ = session(a.binary, content, data, "\n".join(head + stretches(rng, 2)) + "\n", PHONE)
        per_stretch = max((time.time() - t) / 2, 1e-3)
        # Short sessions with the back key, which closes dialogs and quits from the main screen.
        for _ in range(5):
            c, e, _ = session(a.binary, content, data, "\n".join(head + actions(rng, 200, True) + ["quit"]) + "\n")
            if c != 0 or "[error]" in e:
                code, err = c, e
        failures = []
        if code != 0 or "[error]" in err:
            failures.append("warm-up: exit %d\n%s" % (code, err[-3000:]))
        answer = gate_answer(a.binary, content, head)
        if not answer:
            failures.append("warm-up: the parents' gate asked no question the tour could answer")
        deadline = time.time() + a.seconds
        sessions = compared = 0
        while deadline - time.time() > per_stretch and not failures:
            rests = tempfile.mkdtemp(prefix="dressup-soak-rests-")
            planned = min(MAX_STRETCHES, max(1, round(2 * (deadline - time.time()) / per_stretch)))
            lines = head + tour(answer) + stretches(rng, planned, rests)
            # Each long session starts as a new player's game, so the tour finds its lock locked.
            with tempfile.TemporaryDirectory() as fresh:
                code, err, samples = session(a.binary, content, fresh, "\n".join(lines) + "\n", PHONE, deadline)
            sessions += 1
            errors = [l for l in err.splitlines() if "[error]" in l or "runtime error" in l or "Sanitizer" in l]
            if code != 0:
                failures.append("session %d: exit %d\n%s" % (sessions, code, err[-3000:]))
            elif errors:
                failures.append("session %d: error lines:\n%s" % (sessions, "\n".join(errors[:20])))
            dumps = []
            for name in sorted(os.listdir(rests)):
                with open(os.path.join(rests, name)) as f:
                    dumps.append(json.load(f))
            total = samples[-1][0] if samples else 0
            peak = max([kb for _, kb in samples] + [d["peakRssKb"] for d in dumps])
            if peak > PEAK_KB:
                failures.append("session %d: memory reached %d kB, over %d kB" % (sessions, peak, PEAK_KB))
            # The first quarter of the rests is the warm-up: a screen, dialog or text size first shown
            # keeps what it set up. After it, the lowest rest of the second quarter is compared with
            # the lowest of the last: a rest on a screen that holds more (the parents' panel, the
            # album open) raises that rest alone, where a leak raises every rest after it.
            if len(dumps) >= MIN_RESTS:
                compared += 1
                q = len(dumps) // 4
                rest = lambda d: d["heapInUseKb"] + d["mappedKb"] - d["madeBytes"] // 1024
                first, last = min(dumps[q:2 * q], key=rest), min(dumps[-q:], key=rest)
                print("monkey: session %d ran %.0f s, %d rests: memory apart from the pictures, at the first "
                      "rest %d kB, lowest after warming up %d kB, lowest at the end %d kB (%+.1f %%); pictures %d kB "
                      "-> %d kB, resident own memory %d kB -> %d kB, program and libraries %d kB -> %d kB, fonts open "
                      "%d -> %d, peak %d kB" %
                      (sessions, total, len(dumps), rest(dumps[0]), rest(first), rest(last),
                       100.0 * (rest(last) - rest(first)) / rest(first), first["madeBytes"] // 1024,
                       last["madeBytes"] // 1024, first["anonKb"], last["anonKb"], first["fileKb"],
                       last["fileKb"], first["fonts"], last["fonts"], peak))
                if rest(last) > rest(first) * 1.05:
                    failures.append("session %d: memory apart from the pictures grew from %d kB to %d kB" %
                                    (sessions, rest(first), rest(last)))
            else:
                print("monkey: session %d ended after %.0f s and %d rests (too short to compare), peak %d kB" %
                      (sessions, total, len(dumps), peak))
            if failures:
                print("monkey: the memory dumps at each rest are kept in " + rests)
            else:
                shutil.rmtree(rests, ignore_errors=True)
    if not failures and not compared:
        failures.append("no session had the %d rests needed to compare its memory: play longer" % MIN_RESTS)
    for f in failures:
        print("monkey: " + f)
    print("monkey: %s" % ("failed" if failures else "%d s of random play, no error, no crash, memory flat" % a.seconds))
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(PICTURES, ignore_errors=True)
