#!/usr/bin/env python3
"""Peak memory of a session that visits one background against one that visits every
background (medians of 3): the pictures of backgrounds taken off are let go, so the
second may be no higher than the first. Prints a table; exits 1 when it is.

    bench/memory_backgrounds.py BUILD_DIR        (make bench runs it)
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

RUNS = 3
TOLERANCE = 1.03  # the allocator's own rounding between runs

# The backgrounds' panel shows three buttons at a time: the first three at first, the last
# three (BtnItem5 to BtnItem7) once scrolled to the end. The locked ones are left out.
START = ["size 1280 720", "seconds 6.5", "click BtnCycleList", "frames 2", "click BtnCycleList", "frames 30"]
ONE = ["click BtnItem1", "seconds 1.5"]
DOWN = ["click BtnItemsDown", "frames 2", "click BtnItemsDown", "frames 2", "click BtnItemsDown", "seconds 2"]
UP = ["click BtnItemsUp", "frames 2", "click BtnItemsUp", "frames 2", "click BtnItemsUp", "seconds 2"]
EVERY = ONE + ["click BtnItem0", "seconds 1.5"] + DOWN + ["click BtnItem5", "seconds 1.5", "click BtnItem6",
                                                          "seconds 1.5", "click BtnItem7", "seconds 1.5"] + UP + ONE


def session(game, steps):
    data = tempfile.mkdtemp(prefix="dressup-membench-")
    memory = os.path.join(data, "memory.json")
    script = "\n".join(START + steps + ["dump memory " + memory, "quit"]) + "\n"
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true")
    p = subprocess.run([game, "--data-dir", data, "--ads", "never", "--script", "-"], input=script, text=True, env=env,
                       capture_output=True)
    if p.returncode != 0:
        sys.exit("memory_backgrounds: the session failed:\n" + p.stderr)
    with open(memory) as f:
        return json.load(f)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    game = os.path.join(sys.argv[1], "bin", "dressup")
    one = [session(game, ONE) for _ in range(RUNS)]
    every = [session(game, EVERY) for _ in range(RUNS)]

    def med(runs, key):
        return statistics.median(r[key] for r in runs)

    rows = [("peak memory (MiB)", med(one, "peakRssKb") / 1024, med(every, "peakRssKb") / 1024),
            ("live pictures", med(one, "textures"), med(every, "textures")),
            ("their pixels (MiB)", med(one, "textureBytes") / 2**20, med(every, "textureBytes") / 2**20)]
    print("== memory: one background against every background (medians of %d)" % RUNS)
    print("%-22s %14s %18s" % ("", "one background", "every background"))
    for name, a, b in rows:
        print("%-22s %14.1f %18.1f" % (name, a, b))
    if med(every, "peakRssKb") > med(one, "peakRssKb") * TOLERANCE:
        sys.exit("memory_backgrounds: visiting every background costs more memory than visiting one")


if __name__ == "__main__":
    main()
