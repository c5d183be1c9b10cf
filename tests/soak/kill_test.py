#!/usr/bin/env python3
"""Whole-game kill test: SIGKILL the real binary at random moments of an automation run that changes the
outfit, and check after each kill that the store passes `pragma integrity_check`, the game starts again,
and the outfit it restores is one the player had. Then the same run on a full disk and in a read-only
data folder: the game plays on, says once that it cannot save, and loses nothing already saved.

Then kills during album saves and deletes and photos: after the next start the album is whole (every
look's picture there, no picture without its look) and no temporary of the game is left, neither in the
album's folder nor in the pictures folder.

Usage: kill_test.py BINARY [--kills N] [--album-kills N] [--jobs J] [--seed S]
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Screenshots the run takes go to a folder of its own, not the player's pictures.
PICTURES = tempfile.mkdtemp(prefix="dressup-soak-pictures-")
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true",
           XDG_PICTURES_DIR=PICTURES)
OUTFIT = "alst_EquippedItemsList_"


def outfit_script(seed, steps, dump_folder=None):
    """Past the loading screen, then taps on group and item buttons, one frame at a time."""
    rng = random.Random(seed)
    lines = ["size 1280 720", "wait scene GameDressUp"]
    n = 0

    def step(line):
        nonlocal n
        lines.append(line)
        if dump_folder:
            lines.append("dump prefs %s/%05d.json" % (dump_folder, n))
        n += 1

    if dump_folder:
        step("frames 1")
    for _ in range(steps):
        step("click BtnItemGroup%d" % rng.randrange(0, 6))
        step("frames 2")
        # The first two items of the first groups are free: a locked one would open its unlock dialog.
        step("click BtnItem%d" % rng.randrange(0, 2))
        step("frames 2")
    lines.append("quit")
    return "\n".join(lines) + "\n"


ALBUM = "Canvas/PopupAlbum"
LOOK0 = ALBUM + "/Panel/ScrollPaneLooks/PanelLooks/BtnLook0"


def album_script(seed, steps):
    """Past the loading screen, then outfit changes, looks saved and deleted, and photos, mixed."""
    rng = random.Random(seed)
    lines = ["size 1280 720", "seconds 6.5"]
    looks = 0
    for _ in range(steps):
        what = rng.randrange(4)
        if what == 2 and looks == 0:
            what = 1  # nothing to delete yet
        if what == 1:
            looks += 1
        elif what == 2:
            looks -= 1
        if what == 0:
            lines += ["click BtnItemGroup%d" % rng.randrange(0, 6), "frames 2", "click BtnItem%d" % rng.randrange(0, 2),
                      "frames 2"]
        elif what == 1:
            lines += ["click BtnSaveLook", "frames 3"]
        elif what == 2:
            lines += ["click BtnAlbum", "frames 2", "click %s/Bin" % LOOK0, "frames 2",
                      "click %s/PopupDeleteLook/Panel/BtnYes" % ALBUM, "frames 2", "click %s/Panel/BtnClose" % ALBUM,
                      "frames 2"]
        else:
            lines += ["click Canvas/SafeArea/BtnCamera", "frames 2", "click Canvas/Studio/SafeArea/Choices/BtnShutter",
                      "seconds 4", "click Canvas/PopupScreenshot/Panel/BtnClose", "frames 2",
                      "click Canvas/Studio/SafeArea/BtnBack", "frames 2"]
    lines.append("quit")
    return "\n".join(lines) + "\n"


LOOK_TEMPORARY = re.compile(r"look-[0-9]+\.png(\.tmp)?(\.tmp-[A-Za-z0-9]{6})?$")
PHOTO_TEMPORARY = re.compile(r"\..*\.png\.([0-9]+\.)?[A-Za-z0-9]{6}")


def album_problems(data, pictures):
    """What is wrong with the album and the pictures folder after a start: a list of texts."""
    problems = []
    path = os.path.join(data, "prefs.sqlite")
    named = set()
    if os.path.exists(path):
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        try:
            for look_id, picture in db.execute("select id, picture from album_looks"):
                if picture:
                    named.add(picture)
                    if not os.path.isfile(os.path.join(data, "looks", picture)):
                        problems.append("look %d has lost its picture %s" % (look_id, picture))
        except sqlite3.OperationalError:
            pass  # no album yet
        db.close()
    looks = os.path.join(data, "looks")
    for name in sorted(os.listdir(looks)) if os.path.isdir(looks) else []:
        if name.endswith(".png") and name not in named:
            problems.append("the picture %s belongs to no look" % name)
        elif LOOK_TEMPORARY.match(name) and not name.endswith(".png"):
            problems.append("a temporary is left in the album: %s" % name)
    for name in sorted(os.listdir(pictures)):
        if PHOTO_TEMPORARY.match(name):
            problems.append("a temporary is left in the pictures folder: %s" % name)
    return problems


def album_kill(i, binary, content, script, duration, seed):
    rng = random.Random(seed * 7919 + i)
    with tempfile.TemporaryDirectory() as data, tempfile.TemporaryDirectory() as out, \
            tempfile.TemporaryDirectory() as pictures:
        env = dict(ENV, XDG_PICTURES_DIR=pictures)
        proc = subprocess.Popen([binary, "--content", content, "--data-dir", data, "--ads", "never", "--script", "-"],
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                                text=True)
        proc.stdin.write(script)
        proc.stdin.close()
        time.sleep(rng.uniform(0.05, duration))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        check, _ = read_store(data)
        if check != "ok":
            return "album kill %d: integrity_check says %s" % (i, check)
        r = subprocess.run([binary, "--content", content, "--data-dir", data, "--ads", "never", "--script", "-"],
                           input="size 1280 720\nseconds 6.5\nquit\n", capture_output=True, text=True, env=env,
                           timeout=120)
        if r.returncode != 0:
            return "album kill %d: the game did not start again (%d): %s" % (i, r.returncode, r.stderr[-2000:])
        problems = album_problems(data, pictures)
        if problems:
            return "album kill %d: %s" % (i, "; ".join(problems))
    return None


def outfit_of(prefs):
    """The stored outfit as a list, from a prefs dict; None when nothing is stored."""
    count = prefs.get(OUTFIT + "cnt")
    if count is None:
        return None
    return [prefs.get(OUTFIT + str(i)) for i in range(int(count))] if isinstance(count, int) else ["?"]


def read_store(folder):
    """integrity_check result and the stored prefs, read from a copy so that nothing is changed."""
    path = os.path.join(folder, "prefs.sqlite")
    if not os.path.exists(path):
        return "ok", {}
    with tempfile.TemporaryDirectory() as tmp:
        for suffix in ("", "-wal"):
            if os.path.exists(path + suffix):
                shutil.copy(path + suffix, os.path.join(tmp, "prefs.sqlite" + suffix))
        db = sqlite3.connect(os.path.join(tmp, "prefs.sqlite"))
        check = db.execute("pragma integrity_check").fetchone()[0]
        prefs = {}
        try:
            for key, is_int, value in db.execute("select key, isInt, value from prefs"):
                prefs[key] = int(value) if is_int else value
        except sqlite3.OperationalError:
            pass  # killed before the table was made
        db.close()
        return check, prefs


def run(binary, content, data, script, timeout=120):
    return subprocess.run([binary, "--content", content, "--data-dir", data, "--script", "-"], input=script,
                          capture_output=True, text=True, env=ENV, timeout=timeout)


def restart(binary, content, data, out):
    """Starts the game again past the loading screen and returns (exit code, stderr, restored outfit)."""
    dump = os.path.join(out, "restart.json")
    r = run(binary, content, data, "size 1280 720\nwait scene GameDressUp\ndump prefs %s\nquit\n" % dump)
    prefs = json.load(open(dump)) if r.returncode == 0 else {}
    return r.returncode, r.stderr, outfit_of(prefs)


def one_kill(i, binary, content, script, duration, allowed, seed):
    rng = random.Random(seed * 1000 + i)
    with tempfile.TemporaryDirectory() as data, tempfile.TemporaryDirectory() as out:
        proc = subprocess.Popen([binary, "--content", content, "--data-dir", data, "--script", "-"],
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=ENV, text=True)
        proc.stdin.write(script)
        proc.stdin.close()
        time.sleep(rng.uniform(0.05, duration))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        check, prefs = read_store(data)
        if check != "ok":
            return "kill %d: integrity_check says %s" % (i, check)
        stored = outfit_of(prefs)
        if stored is not None and json.dumps(stored) not in allowed:
            return "kill %d: the store holds an outfit the game never showed: %s" % (i, stored)
        code, err, restored = restart(binary, content, data, out)
        if code != 0:
            return "kill %d: the game did not start again (%d): %s" % (i, code, err[-2000:])
        if stored and restored != stored:
            return "kill %d: stored %s but the game restored %s" % (i, stored, restored)
        if not stored and json.dumps(restored) not in allowed:
            return "kill %d: restored an outfit the game never showed: %s" % (i, restored)
    return None


def unwritable(binary, content, script, saved_from, how):
    """Runs the outfit script where nothing can be written; returns an error text or None."""
    with tempfile.TemporaryDirectory() as data:
        mounted = False
        try:
            if how == "full":
                if os.geteuid() != 0 or subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", data]).returncode:
                    return "skipped (needs root to mount a small tmpfs)"
                mounted = True
            for name in os.listdir(saved_from):
                if name.startswith("prefs.sqlite"):
                    shutil.copy(os.path.join(saved_from, name), data)
            if how == "full":
                fd = os.open(os.path.join(data, "filler"), os.O_WRONLY | os.O_CREAT)
                try:
                    while True:
                        os.write(fd, b"\0" * 4096)
                except OSError:
                    pass
                os.close(fd)
            else:
                if os.geteuid() == 0:
                    if subprocess.run(["mount", "--bind", data, data]).returncode:
                        return "skipped (cannot bind-mount)"
                    mounted = True
                    subprocess.run(["mount", "-o", "remount,bind,ro", data], check=True)
                else:
                    os.chmod(data, 0o555)
            _, before = read_store(data)
            r = run(binary, content, data, script)
            _, after = read_store(data)
            if r.returncode != 0:
                return "%s: the game stopped (%d): %s" % (how, r.returncode, r.stderr[-2000:])
            if r.stderr.count("will not be saved") != 1:
                return "%s: expected one line saying nothing will be saved:\n%s" % (how, r.stderr[-3000:])
            if before != after:
                return "%s: the saved game changed: %s -> %s" % (how, before, after)
            return None
        finally:
            if mounted:
                subprocess.run(["umount", "-l", data])
            else:
                os.chmod(data, 0o755)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "..", "content"))
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=13)
    ap.add_argument("--steps", type=int, default=40)
    ap.add_argument("--album-kills", type=int, default=None, help="kills during album saves, deletes and photos")
    a = ap.parse_args()
    content = os.path.abspath(a.content)

    # The reference run: every state of the store the game went through, one dump a frame step.
    with tempfile.TemporaryDirectory() as data, tempfile.TemporaryDirectory() as dumps:
        start = time.time()
        r = run(a.binary, content, data, outfit_script(a.seed, a.steps, dumps))
        if r.returncode != 0:
            print("kill test: the reference run failed:\n" + r.stderr[-3000:])
            return 1
        allowed = set()
        for name in sorted(os.listdir(dumps)):
            allowed.add(json.dumps(outfit_of(json.load(open(os.path.join(dumps, name))))))
        allowed.discard("null")
        saved = tempfile.mkdtemp()
        for name in os.listdir(data):
            if name.startswith("prefs.sqlite"):
                shutil.copy(os.path.join(data, name), saved)
    script = outfit_script(a.seed, a.steps)
    with tempfile.TemporaryDirectory() as data:
        start = time.time()
        run(a.binary, content, data, script)
        duration = time.time() - start
    print("kill test: %d outfits in the reference run, %.2f s a run; %d kills" % (len(allowed), duration, a.kills))

    failures = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for result in pool.map(lambda i: one_kill(i, a.binary, content, script, duration, allowed, a.seed),
                               range(a.kills)):
            if result:
                failures.append(result)
                print(result)
    for how in ("full", "read-only"):
        result = unwritable(a.binary, content, script, saved, how)
        print("kill test: %s disk: %s" % (how, result or "plays on, says once, keeps the saved game"))
        if result and not result.startswith("skipped"):
            failures.append(result)
    shutil.rmtree(saved)

    album_kills = a.kills if a.album_kills is None else a.album_kills
    script = album_script(a.seed, a.steps)
    with tempfile.TemporaryDirectory() as data, tempfile.TemporaryDirectory() as pictures:
        start = time.time()
        subprocess.run([a.binary, "--content", content, "--data-dir", data, "--ads", "never", "--script", "-"],
                       input=script, capture_output=True, text=True, env=dict(ENV, XDG_PICTURES_DIR=pictures))
        duration = time.time() - start
        looks = len(os.listdir(os.path.join(data, "looks"))) if os.path.isdir(os.path.join(data, "looks")) else 0
        photos = len([n for n in os.listdir(pictures) if n.endswith(".png")])
    print("kill test: album run of %.2f s (%d looks kept, %d photos); %d kills" % (duration, looks, photos,
                                                                                  album_kills))
    album_failures = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for result in pool.map(lambda i: album_kill(i, a.binary, content, script, duration, a.seed),
                               range(album_kills)):
            if result:
                album_failures.append(result)
                print(result)
    print("kill test: %d of %d album kills failed" % (len(album_failures), album_kills) if album_failures else
          "kill test: %d album kills, every store and album whole and no temporary left after the next start" %
          album_kills)
    failures += album_failures
    print("kill test: %d of %d kills failed" % (len(failures), a.kills + album_kills) if failures else
          "kill test: %d kills, every store whole and every outfit one the player had" % a.kills)
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(PICTURES, ignore_errors=True)
