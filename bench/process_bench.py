#!/usr/bin/env python3
"""The game against the peer game in ../shared/peers/love-dressup, as whole processes, and the
headless frame figures of bench_dressup, printed as one table of the goals with their ratios.

Every per-frame figure is per frame actually shown: bench/present_counter.cpp is preloaded into
the game and the peer, counts their presents (SDL renderer presents, GL swaps) and notes each
one's wall clock, presenting-thread CPU and process CPU. Window figures are taken while the item
panel is dragged with a real mouse (xdotool on the Xvfb display), so that every frame of ours
changes; the peer redraws every frame anyway and gets the same drag. The start figure is the same
screen for both: our dress-up screen (`--scene GameDressUp`, with its ads) against the peer's one
screen, first frame shown, then quit. Runs are interleaved (us in software, us on GL, the peer, and
again), each figure the median of RUNS. Beside the GL drag, bench/gl_floor.cpp shows what bare SDL
costs on the same GL path for a frame of as many draws in the same box: the floor under our figure.

    bench/process_bench.py BUILD_DIR        (make bench runs it)
"""
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEER = os.path.normpath(os.path.join(ROOT, "..", "..", "shared", "peers", "love-dressup"))
if not os.path.isdir(PEER):
    PEER = "/work/shared/peers/love-dressup"
RUNS = int(os.environ.get("PROCESS_BENCH_RUNS", "5"))  # fewer for a quick look
DISPLAY = ":108"
TICK = os.sysconf("SC_CLK_TCK")
# The item panel on a 1280x720 window, in X's pixels from the top left: the drag runs up and down it.
DRAG_X, DRAG_TOP, DRAG_BOTTOM = 1185, 300, 500
DRAG_MOVES = 240
SETTLE = 3.0  # seconds from the first frame before a drag: the screen has settled, the banner is up
# The empty album's button, in X's pixels.
ALBUM_BUTTON = (60, 175)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def cpu_seconds(stat_path):
    """utime + stime of a process or thread, from /proc."""
    try:
        with open(stat_path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK
    except (OSError, IndexError, ValueError):
        return None


def read_presents(path):
    """The presents a preloaded present_counter wrote: (wall, thread CPU, process CPU) each."""
    try:
        with open(path) as f:
            lines = f.read().split("\n")
    except OSError:
        return []
    return [tuple(map(float, line.split())) for line in lines[1:] if line]


def headless_env():
    return dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true")


def window_env(log=None, gl=False):
    env = dict(os.environ, DISPLAY=DISPLAY, SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true",
               ALSOFT_DRIVERS="null")
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("SDL_RENDER_DRIVER", None)
    if gl:
        # The GL path by name: without a GPU device the game itself picks software.
        env["SDL_RENDER_DRIVER"] = "opengl"
    if log:
        env["PRESENT_LOG"] = log
        env["LD_PRELOAD"] = COUNTER
    return env


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], env=dict(os.environ, DISPLAY=DISPLAY),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def drag_args():
    args = ["mousemove", DRAG_X, DRAG_TOP, "mousedown", 1]
    span = DRAG_BOTTOM - DRAG_TOP
    step = 4
    per_leg = span // step
    for i in range(DRAG_MOVES):
        leg, k = divmod(i, per_leg)
        y = DRAG_TOP + step * k if leg % 2 == 0 else DRAG_BOTTOM - step * k
        args += ["mousemove", DRAG_X, y, "sleep", "0.016"]
    return args + ["mouseup", 1]


def stop(p, timeout=10):
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def dragged_run(cmd, env, log):
    """Starts, settles, drags the item panel, stops; returns per drawn frame in the drag: main-thread
    CPU ms, process CPU ms, wall ms, the frames shown in it, and the peak RSS in MiB."""
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(SETTLE)
    t0 = time.monotonic()
    xdotool(*drag_args())
    t1 = time.monotonic()
    stop(p)
    peak = peak_of(p)
    marks = [m for m in read_presents(log) if t0 + 0.2 <= m[0] <= t1]
    if len(marks) < 2:
        return None
    a, b = marks[0], marks[-1]
    n = len(marks) - 1
    return ((b[1] - a[1]) * 1000 / n, (b[2] - a[2]) * 1000 / n, (b[0] - a[0]) * 1000 / n, n, peak)


PEAKS = {}


def peak_of(p):
    return PEAKS.pop(p.pid, None)


class Popen(subprocess.Popen):
    """Keeps the peak RSS of the child, which wait() alone throws away."""

    def _try_wait(self, wait_flags):
        try:
            pid, status, usage = os.wait4(self.pid, wait_flags)
        except ChildProcessError:
            return (self.pid, 0)
        if pid:
            PEAKS[pid] = usage.ru_maxrss / 1024.0
        return (pid, status)


subprocess.Popen = Popen


def start_run(cmd, env, log):
    """Start -> first frame shown -> quit: wall seconds to the end, and to the first present."""
    t0 = time.monotonic()
    p = Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # A blocking wait: one with a timeout polls at up to 50 ms intervals, which the end would be
    # counted late by. A run that hangs is killed after a minute.
    guard = threading.Timer(60, p.kill)
    guard.start()
    p.wait()
    guard.cancel()
    total = time.monotonic() - t0
    marks = read_presents(log)
    first = marks[0][0] - t0 if marks else None
    return total, first, peak_of(p)


FLOOR_FRAMES = 300


def floor_run(build, log):
    """Main-thread CPU ms per frame shown of bare SDL on the GL path (bench/gl_floor.cpp), the first
    second left out as the drag's settling is."""
    p = subprocess.run([os.path.join(build, "bin", "gl_floor"), str(FLOOR_FRAMES)], env=window_env(log, True),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    marks = read_presents(log)[60:]
    if p.returncode != 0 or len(marks) < 2:
        return None
    return (marks[-1][1] - marks[0][1]) * 1000 / (len(marks) - 1)


def idle_album(cmd, env, settle=SETTLE, seconds=1.0):
    """Share of one core the whole process uses with the empty album open, five one-second samples."""
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples = []
    try:
        time.sleep(settle)
        xdotool("mousemove", *ALBUM_BUTTON, "click", 1)
        time.sleep(2.0)  # the album's opening animation
        stat = f"/proc/{p.pid}/stat"
        for _ in range(RUNS):
            a, t0 = cpu_seconds(stat), time.perf_counter()
            time.sleep(seconds)
            b, t1 = cpu_seconds(stat), time.perf_counter()
            if a is None or b is None:
                break
            samples.append(100.0 * (b - a) / (t1 - t0))
    finally:
        stop(p)
    return median(samples)


def google_bench(build):
    exe = os.path.join(build, "bin", "bench_dressup")
    out = subprocess.run([exe, f"--benchmark_repetitions={RUNS}", "--benchmark_report_aggregates_only=true",
                          "--benchmark_format=json"], env=headless_env(), capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("bench_dressup failed:\n" + out.stderr)
    result = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        # One repetition reports no aggregates: its one run stands for the median.
        if b.get("aggregate_name") == "median" or (RUNS == 1 and b.get("run_type") == "iteration"):
            unit = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
            # CPU time: the frame is drawn on this thread only (pictures are made ahead).
            name = b["run_name"].split("/iterations:")[0]
            result[name] = dict(b, ms=b["real_time"] * unit, cpu_ms=b["cpu_time"] * unit)
    return result


def tour_script(memory_path):
    lines = ["size 2960 1440", "seconds 6.5"]
    for i in range(7):
        lines += [f"click BtnItemGroup{i}", "seconds 1.5"]
    lines += ["click BtnGroupsRight", "seconds 1", "click BtnGroupsRight", "seconds 1"]
    for i in range(7, 12):
        lines += [f"click BtnItemGroup{i}", "seconds 1.5"]
    lines += ["dump memory " + memory_path, "quit"]
    return "\n".join(lines) + "\n"


def tour_peak(game, data):
    """Peak memory of a tour of every group on a 2960x1440 screen, headless."""
    memory = os.path.join(data, "tour-memory.json")
    p = subprocess.run([game, "--data-dir", os.path.join(data, "tour"), "--script", "-"],
                       input=tour_script(memory), text=True, env=headless_env(), capture_output=True)
    if p.returncode != 0:
        print("(the tour at 2960x1440 failed: " + p.stderr.strip().splitlines()[-1] + ")")
        return None
    with open(memory) as f:
        return json.load(f)["peakRssKb"] / 1024.0


def main():
    global COUNTER
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    game = os.path.join(build, "bin", "dressup")
    COUNTER = os.path.abspath(os.path.join(build, "lib", "libpresent_counter.so"))
    data = tempfile.mkdtemp(prefix="dressup-bench-")

    print("== Google Benchmark: bench_dressup (medians of %d)" % RUNS, flush=True)
    g = google_bench(build)

    print("== headless: tour of every group at 2960x1440 (medians of 3)", flush=True)
    tour = median([tour_peak(game, data) for _ in range(3)])

    have_window = shutil.which("Xvfb") is not None and shutil.which("xdotool") is not None
    have_peer = have_window and shutil.which("love") is not None and os.path.isdir(PEER)
    if not os.path.exists(COUNTER):
        sys.exit("process_bench: " + COUNTER + " is missing (built with -DDRESSUP_BENCH=ON)")
    variants = [("sw", False), ("gl", True)]
    drag = {"sw": [], "gl": [], "peer": []}
    start = {"sw": [], "gl": [], "peer": []}
    album = {"sw": [], "gl": []}
    floor = []
    xvfb = None
    if have_window:
        print("== window under Xvfb %s, interleaved: us in software, us on GL, the peer (x%d)" % (DISPLAY, RUNS),
              flush=True)
        xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-nolock", "-nolisten", "tcp", "-screen", "0", "1280x720x24"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    try:
        for run in range(RUNS if have_window else 0):
            log = os.path.join(data, "presents.txt")
            for name, gl in variants:
                folder = os.path.join(data, f"{name}{run}")
                drag[name].append(dragged_run([game, "--data-dir", folder, "--scene", "GameDressUp"],
                                              window_env(log, gl), log))
                start[name].append(start_run([game, "--data-dir", folder + "s", "--scene", "GameDressUp",
                                              "--frames", "1"], window_env(log, gl), log))
                album[name].append(idle_album([game, "--data-dir", folder + "a", "--scene", "GameDressUp"],
                                              window_env(None, gl)))
                if gl:
                    floor.append(floor_run(build, log))
            if have_peer:
                # It quits at the end of the drag, as ours does (SIGTERM reaches both as a closed window).
                drag["peer"].append(dragged_run(["love", PEER, "--frames", "1000000"], window_env(log), log))
                start["peer"].append(start_run(["love", PEER, "--frames", "1"], window_env(log), log))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(data, ignore_errors=True)

    def col(runs, i):
        return median([r[i] for r in runs if r])

    m = {k: {"main": col(v, 0), "proc": col(v, 1), "wall": col(v, 2), "frames": col(v, 3), "peak": col(v, 4)}
         for k, v in drag.items()}
    s = {k: {"total": col(v, 0), "first": col(v, 1), "peak": col(v, 2)} for k, v in start.items()}
    idle = {k: median(v) for k, v in album.items()}

    def f(v, fmt="{:.2f}"):
        return "n/a" if v is None else fmt.format(v)

    def ratio(a, b):
        return "n/a" if a is None or b is None or b == 0 else f"{a / b:.2f}x"

    def bench(name, key="cpu_ms"):
        b = g.get(name)
        return None if b is None else b[key]

    full720 = bench("BM_DressUpFrameChanged/1280/720")
    full1440 = bench("BM_DressUpFrameChanged/2960/1440")
    scroll = bench("BM_PanelScrollFrame")
    bare = bench("BM_BareSdlBlitsOfTheDressUpFrame")
    peer = m["peer"]

    print()
    print("Goals (window: Xvfb 1280x720, Mesa; per frame = per frame shown, during a drag of the item panel)")
    print()
    print("| measure | measured | against the peer / reference | goal |")
    print("|---|---|---|---|")
    rows = [
        ("main-thread CPU per drawn frame, window, software, panel drag", f(m["sw"]["main"]) + " ms",
         "peer " + f(peer["main"]) + " ms: " + ratio(m["sw"]["main"], peer["main"]), "<= 1.2 ms (<= 1.0x peer)"),
        ("same, GL forced", f(m["gl"]["main"]) + " ms", ratio(m["gl"]["main"], peer["main"]), "<= 0.6 ms (<= 0.5x)"),
        ("bare SDL on the same GL path: nine draws in the panel's box, that box shown (bench/gl_floor.cpp)",
         f(median(floor)) + " ms", "the game: " + ratio(m["gl"]["main"], median(floor)) + "; the peer: "
         + ratio(median(floor), peer["main"]), ""),
        ("whole-process CPU per drawn frame, software / GL", f(m["sw"]["proc"]) + " / " + f(m["gl"]["proc"]) + " ms",
         "peer " + f(peer["proc"]) + " ms: " + ratio(m["sw"]["proc"], peer["proc"]) + " / "
         + ratio(m["gl"]["proc"], peer["proc"]), ""),
        ("wall per drawn frame in the drag (paced at 60 a second; the peer runs uncapped)",
         f(m["sw"]["wall"]) + " / " + f(m["gl"]["wall"]) + " ms", "peer " + f(peer["wall"]) + " ms", ""),
        ("frames shown during the drag, software / GL / peer",
         f(m["sw"]["frames"], "{:.0f}") + " / " + f(m["gl"]["frames"], "{:.0f}") + " / "
         + f(peer["frames"], "{:.0f}"), "", "every frame of the drag drawn"),
        ("headless full change at 1280x720 / 2960x1440 (CPU)", f(full720) + " / " + f(full1440) + " ms",
         "", "<= 2.5 / <= 8 ms"),
        ("headless panel scroll frame at 1280x720 (CPU)", f(scroll) + " ms", "", "<= 1.0 ms"),
        ("start -> dress-up screen -> quit, same screen as the peer, software / GL",
         f(s["sw"]["total"], "{:.3f}") + " / " + f(s["gl"]["total"], "{:.3f}") + " s",
         "peer " + f(s["peer"]["total"], "{:.3f}") + " s: " + ratio(s["sw"]["total"], s["peer"]["total"]) + " / "
         + ratio(s["gl"]["total"], s["peer"]["total"]), "<= 0.4x / <= 0.8x"),
        ("start -> first frame shown, software / GL",
         f(s["sw"]["first"], "{:.3f}") + " / " + f(s["gl"]["first"], "{:.3f}") + " s",
         "peer " + f(s["peer"]["first"], "{:.3f}") + " s: " + ratio(s["sw"]["first"], s["peer"]["first"]) + " / "
         + ratio(s["gl"]["first"], s["peer"]["first"]), ""),
        ("peak memory, tour of every group at 2960x1440, headless", f(tour, "{:.0f}") + " MiB", "", "<= 150 MiB"),
        ("peak memory in the drag, software / GL", f(m["sw"]["peak"], "{:.0f}") + " / " + f(m["gl"]["peak"], "{:.0f}")
         + " MiB", "peer " + f(peer["peak"], "{:.0f}") + " MiB: " + ratio(m["sw"]["peak"], peer["peak"]) + " / "
         + ratio(m["gl"]["peak"], peer["peak"]), ""),
        ("empty album open, share of a core in the window, software / GL",
         f(idle["sw"], "{:.1f}") + " / " + f(idle["gl"], "{:.1f}") + " %", "", "<= 5 %"),
        ("the changed frame against bare SDL copies of the same visible pictures (headless, 1280x720)",
         f(full720) + " ms", "bare " + f(bare) + " ms: " + ratio(full720, bare), "<= 1.2x"),
    ]
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print()
    print("Other headless figures (medians of %d)" % RUNS)
    print()
    print("| measure | measured | note |")
    print("|---|---|---|")
    extra = [
        ("dress-up frame, nothing changed", f(bench("BM_DressUpFrameUnchanged"), "{:.3f}") + " ms",
         f(g.get("BM_DressUpFrameUnchanged", {}).get("frames_drawn"), "{:.0f}") + " frames drawn"),
        ("draw calls of a full dress-up frame", f(g.get("BM_DressUpFrameChanged/1280/720", {}).get("draw_calls"), "{:.0f}"),
         f(g.get("BM_DressUpFrameChanged/1280/720", {}).get("triangles"), "{:.0f}") + " triangle draws"),
        ("dress-up scene load + first frame (in process)", f(bench("BM_DressUpSceneLoad", "ms")) + " ms",
         f(g.get("BM_DressUpSceneLoad", {}).get("decoded_MiB"), "{:.1f}") + " MiB decoded"),
        ("longest loading-screen frame", f(g.get("BM_LoadingScreenLongestFrame", {}).get("longest_frame_ms")) + " ms", ""),
        ("1000 buttons in a masked list, frame", f(bench("BM_LongMaskedListFrame")) + " ms",
         f(g.get("BM_LongMaskedListFrame", {}).get("draw_calls"), "{:.0f}") + " draw calls"),
        ("panel fill of a 1000-item group", f(bench("BM_ItemPanelFill1000", "ms"), "{:.3f}") + " ms", ""),
        ("item toggle with its save", f(bench("BM_ItemToggleWithSave", "ms"), "{:.3f}") + " ms", ""),
    ]
    for r in extra:
        print("| " + " | ".join(r) + " |")
    if not have_window:
        print("(Xvfb or xdotool is not installed: no window measures; scripts/install-deps --bench installs them)")
    elif not have_peer:
        print("(love is not installed: no peer ratios; scripts/install-deps --bench installs it)")


COUNTER = ""

if __name__ == "__main__":
    main()
