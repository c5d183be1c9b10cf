#!/usr/bin/env python3
"""Whole-process measures of the game, each the median of five runs, with ratios taken in
the same run against bare SDL copies (the frame) and against the peer game in
../shared/peers/love-dressup (start, main-thread CPU per frame, memory) when `love` and
Xvfb are installed. Prints one table.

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
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEER = os.path.normpath(os.path.join(ROOT, "..", "..", "shared", "peers", "love-dressup"))
if not os.path.isdir(PEER):
    PEER = "/work/shared/peers/love-dressup"
RUNS = 5
DISPLAY = ":108"
TICK = os.sysconf("SC_CLK_TCK")


def median(values):
    return statistics.median(values) if values else float("nan")


def cpu_seconds(stat_path):
    """utime + stime of a process or thread, from /proc."""
    try:
        with open(stat_path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK
    except (OSError, IndexError, ValueError):
        return None


def run(cmd, env=None, sample_thread=False):
    """Runs to the end; returns wall seconds, peak RSS in MiB and the main thread's CPU seconds."""
    start = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    main_cpu = 0.0
    stat = f"/proc/{p.pid}/task/{p.pid}/stat"
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG if sample_thread else 0)
        if pid:
            break
        v = cpu_seconds(stat)
        if v is not None:
            main_cpu = v
        time.sleep(0.01)
    p.returncode = os.waitstatus_to_exitcode(status)
    wall = time.perf_counter() - start
    return wall, usage.ru_maxrss / 1024.0, main_cpu, p.returncode


def idle_cpu_percent(cmd, env, settle=3.0, seconds=1.0):
    """Share of one core the whole process uses while nothing happens, five one-second samples."""
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples = []
    try:
        time.sleep(settle)
        stat = f"/proc/{p.pid}/stat"
        for _ in range(RUNS):
            a, t0 = cpu_seconds(stat), time.perf_counter()
            time.sleep(seconds)
            b, t1 = cpu_seconds(stat), time.perf_counter()
            if a is None or b is None:
                break
            samples.append(100.0 * (b - a) / (t1 - t0))
    finally:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    return median(samples)


def google_bench(build):
    exe = os.path.join(build, "bin", "bench_dressup")
    out = subprocess.run([exe, f"--benchmark_repetitions={RUNS}", "--benchmark_report_aggregates_only=true",
                          "--benchmark_format=json"], env=headless_env(), capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("bench_dressup failed:\n" + out.stderr)
    result = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            name = b["run_name"].split("/")[0]
            unit = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
            result[name] = dict(b, ms=b["real_time"] * unit)
    return result


def headless_env():
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true")
    return env


def window_env():
    env = dict(os.environ, DISPLAY=DISPLAY, SDL_AUDIODRIVER="dummy", MESA_SHADER_CACHE_DISABLE="true",
               ALSOFT_DRIVERS="null")
    env.pop("SDL_VIDEODRIVER", None)
    return env


def toggle_script(toggles):
    lines = ["seconds 6.5", "click BtnItemGroup5"]
    lines += ["click BtnItem1"] * toggles
    lines += ["quit"]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    game = os.path.join(build, "bin", "dressup")
    data = tempfile.mkdtemp(prefix="dressup-bench-")
    rows = []

    def game_cmd(*args):
        return [game, "--data-dir", data, *args]

    print("== Google Benchmark: bench_dressup (medians of 5)", flush=True)
    g = google_bench(build)
    changed = g["BM_DressUpFrameChanged"]
    unchanged = g["BM_DressUpFrameUnchanged"]
    bare = g["BM_BareSdlBlitsOfTheDressUpFrame"]
    load = g["BM_DressUpSceneLoad"]
    longest = g["BM_LoadingScreenLongestFrame"]
    toggle = g["BM_ItemToggleWithSave"]
    listing = g["BM_LongMaskedListFrame"]
    fill = g["BM_ItemPanelFill1000"]

    print("== whole process, headless (medians of 5)", flush=True)
    henv = headless_env()
    start_h = median([run(game_cmd("--headless", "--frames", "1"), henv)[0] for _ in range(RUNS)])
    to_dress = median([run(game_cmd("--headless", "--scene", "GameDressUp", "--frames", "1"), henv)[0]
                       for _ in range(RUNS)])
    script_path = os.path.join(data, "toggles.txt")

    def peak_after(toggles, runs):
        with open(script_path, "w") as f:
            f.write(toggle_script(toggles))
        return median([run(game_cmd("--script", script_path), henv)[1] for _ in range(runs)])

    peak_h = peak_after(20, RUNS)
    peak_many = peak_after(10000, 1)

    have_window = shutil.which("Xvfb") is not None
    have_peer = have_window and shutil.which("love") is not None and os.path.isdir(PEER)
    xvfb = None
    start_w = peak_w = cpu_frame_w = cpu_frame_w_drawn = idle_w = None
    start_s = peak_s = cpu_frame_s = cpu_frame_s_drawn = idle_s = None
    start_p = peak_p = cpu_frame_p = None
    if have_window:
        print("== whole process, window under Xvfb " + DISPLAY + " (medians of 5)", flush=True)
        xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-nolock", "-nolisten", "tcp", "-screen", "0", "1280x720x24"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    try:
        if have_window:
            # The GL path by name: without a GPU device the game itself picks software.
            wenv = dict(window_env(), SDL_RENDER_DRIVER="opengl")
            frames = 300
            start_w = median([run(game_cmd("--frames", "1"), wenv)[0] for _ in range(RUNS)])
            runs = [run(game_cmd("--scene", "GameDressUp", "--frames", str(frames)), wenv, True)
                    for _ in range(RUNS)]
            peak_w = median([r[1] for r in runs])
            cpu_frame_w = median([r[2] for r in runs]) * 1000 / frames
            drawn_env = dict(wenv, DRESSUP_DRAW_EVERY_FRAME="1")
            runs = [run(game_cmd("--scene", "GameDressUp", "--frames", str(frames)), drawn_env, True)
                    for _ in range(RUNS)]
            cpu_frame_w_drawn = median([r[2] for r in runs]) * 1000 / frames
            idle_w = idle_cpu_percent(game_cmd("--scene", "GameDressUp"), wenv)
            # The window as shipped where there is no GPU device (this machine): SDL's software renderer.
            senv = window_env()
            start_s = median([run(game_cmd("--frames", "1"), senv)[0] for _ in range(RUNS)])
            runs = [run(game_cmd("--scene", "GameDressUp", "--frames", str(frames)), senv, True)
                    for _ in range(RUNS)]
            peak_s = median([r[1] for r in runs])
            cpu_frame_s = median([r[2] for r in runs]) * 1000 / frames
            runs = [run(game_cmd("--scene", "GameDressUp", "--frames", str(frames)),
                        dict(senv, DRESSUP_DRAW_EVERY_FRAME="1"), True) for _ in range(RUNS)]
            cpu_frame_s_drawn = median([r[2] for r in runs]) * 1000 / frames
            idle_s = idle_cpu_percent(game_cmd("--scene", "GameDressUp"), senv)
        if have_peer:
            print("== peer: love " + PEER + " (medians of 5)", flush=True)
            penv = window_env()
            start_p = median([run(["love", PEER, "--frames", "1"], penv)[0] for _ in range(RUNS)])
            runs = [run(["love", PEER, "--frames", "300"], penv, True) for _ in range(RUNS)]
            peak_p = median([r[1] for r in runs])
            cpu_frame_p = median([r[2] for r in runs]) * 1000 / 300
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(data, ignore_errors=True)

    def f(v, fmt="{:.2f}"):
        return "n/a" if v is None else fmt.format(v)

    def ratio(a, b):
        return "n/a" if a is None or b is None or b == 0 else f"{a / b:.2f}"

    rows = [
        ("headless dress-up frame that changed, CPU", f(changed["ms"]) + " ms",
         f"{changed['ms'] / bare['ms']:.2f}x bare SDL copies ({bare['ms']:.2f} ms)", "<= 3 ms"),
        ("headless dress-up frame, nothing changed", f(unchanged["ms"], "{:.3f}") + " ms",
         f"{int(unchanged.get('frames_drawn', 0))} frames drawn", "<= 0.1 ms, not drawn"),
        ("draw calls per dress-up frame", f(changed.get("draw_calls"), "{:.0f}"),
         f(changed.get("scaled_copies"), "{:.0f}") + " scaled copies", ""),
        ("GPU window (Mesa GL under Xvfb): main-thread CPU per frame, as run", f(cpu_frame_w) + " ms",
         "peer " + f(cpu_frame_p) + " ms, ratio " + ratio(cpu_frame_w, cpu_frame_p), "<= 1 ms, <= 0.5 of peer"),
        ("GPU window: main-thread CPU per frame, every frame drawn", f(cpu_frame_w_drawn) + " ms",
         "ratio to peer " + ratio(cpu_frame_w_drawn, cpu_frame_p), ""),
        ("GPU window: idle dress-up screen, share of one core", f(idle_w, "{:.1f}") + " %", "", "<= 5 %"),
        ("GPU window: process start -> first frame -> quit", f(start_w, "{:.3f}") + " s",
         "peer " + f(start_p, "{:.3f}") + " s, ratio " + ratio(start_w, start_p), "<= 0.5 of peer"),
        ("process start -> first frame -> quit, headless", f(start_h, "{:.3f}") + " s", "", "<= 150 ms"),
        ("dress-up scene load + first frame (in process)", f(load["ms"]) + " ms",
         f(load.get("decoded_MiB"), "{:.1f}") + " MiB decoded", "<= 300 ms"),
        ("process start -> dress-up screen drawn -> quit, headless", f(to_dress, "{:.3f}") + " s", "", ""),
        ("longest loading-screen frame", f(longest.get("longest_frame_ms")) + " ms", "", "<= 50 ms"),
        ("peak memory, headless", f(peak_h, "{:.0f}") + " MiB", "", "<= 100 MiB"),
        ("peak memory, headless, after 10 000 toggles", f(peak_many, "{:.0f}") + " MiB", "", "flat"),
        ("GPU window: peak memory", f(peak_w, "{:.0f}") + " MiB",
         "peer " + f(peak_p, "{:.0f}") + " MiB, ratio " + ratio(peak_w, peak_p), "<= 150 MiB, <= 0.6 of peer"),
        ("window, no GPU device (software, the default here): main-thread CPU per frame, as run / every frame drawn",
         f(cpu_frame_s) + " / " + f(cpu_frame_s_drawn) + " ms",
         "ratio to peer " + ratio(cpu_frame_s, cpu_frame_p) + " / " + ratio(cpu_frame_s_drawn, cpu_frame_p), ""),
        ("window, no GPU device (software, the default here): idle share of one core", f(idle_s, "{:.1f}") + " %", "", ""),
        ("window, no GPU device (software, the default here): start -> first frame -> quit", f(start_s, "{:.3f}") + " s",
         "ratio to peer " + ratio(start_s, start_p), ""),
        ("window, no GPU device (software, the default here): peak memory", f(peak_s, "{:.0f}") + " MiB", "ratio to peer " + ratio(peak_s, peak_p), ""),
        ("1000 buttons in a masked list, frame", f(listing["ms"]) + " ms",
         f(listing.get("draw_calls"), "{:.0f}") + " draw calls", "draw calls bounded by what shows"),
        ("panel fill of a 1000-item group", f(fill["ms"], "{:.3f}") + " ms",
         f(fill.get("item_buttons"), "{:.0f}") + " buttons made, " + f(fill.get("draw_calls"), "{:.0f}")
         + " draw calls", "<= 2 ms"),
        ("item toggle with its save", f(toggle["ms"], "{:.3f}") + " ms", "", "<= 0.25 ms"),
    ]
    if not have_window:
        print("(Xvfb is not installed: no window measures; scripts/install-deps --bench installs it)")
    elif not have_peer:
        print("(love is not installed: no peer ratios; scripts/install-deps --bench installs it)")
    print()
    print("| measure | measured | against | goal |")
    print("|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


if __name__ == "__main__":
    main()
