#!/usr/bin/env python3
"""Frame times of a drawn multi-day run, as a player at the fastest clock
would see them: the autoplay player (`--bot`, which sets speed 4) plays the
first station for `--days` days in a 1280 x 720 window, and the game writes
each frame's wall time (`--frame-times`). Printed: the median, the 99th
percentile, the worst frame and how many frames went over the 16.7 ms of a
60 Hz screen, beside the machine's load average (other work lengthens the
frames), and the ten worst frames with their place in the run.

Several builds may be given (`--games a,b`): their runs are interleaved,
`--runs` times each, so that the load falls on all alike.

    bench/day_frames.py [--games build/game] [--days 5] [--bot sensible] [--seed 1] [--runs 1]

Run it under a display (xvfb-run -a -s "-screen 0 1920x1080x24" ...), with
LIBGL_ALWAYS_SOFTWARE=1 for the software renderer.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

BUDGET_MS = 1000.0 / 60.0


def make_folder(game):
    folder = tempfile.mkdtemp(prefix="tunnelrush-days-")
    shutil.copytree(os.path.join(game, "Data"), os.path.join(folder, "Data"))
    os.symlink(os.path.abspath(os.path.join(game, "Assets")), os.path.join(folder, "Assets"))
    os.makedirs(os.path.join(folder, "Log"))
    path = os.path.join(folder, "Data", "Engine", "Config.json")
    with open(path) as f:
        config = json.load(f)
    config["Config"].update({"displayConsole_": False, "fullScreen_": False, "screenWidth_": 1280,
                             "screenHeight_": 720})
    with open(path, "w") as f:
        json.dump(config, f)
    return folder


def run_once(game, args):
    folder = make_folder(game)
    try:
        user = os.path.join(folder, "user")
        env = dict(os.environ, XDG_CONFIG_HOME=user, XDG_DATA_HOME=user, XDG_STATE_HOME=user, HOME=user)
        stats = os.path.join(folder, "stats.json")
        exe = os.path.abspath(os.path.join(game, "tunnelrush"))
        done = subprocess.run([exe, "--level", "L1", "--fixed-dt", "0.0166667", "--seed", str(args.seed), "--bot",
                               args.bot, "--bot-days", str(args.days), "--frames", "2000000", "--frame-times",
                               "--stats", stats], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            sys.exit("day_frames: %s ended with %d" % (exe, done.returncode))
        with open(stats) as f:
            return json.load(f)["frameMs"]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def percentile(sorted_values, p):
    return sorted_values[min(len(sorted_values) - 1, int(p / 100.0 * len(sorted_values)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--games", default="build/game")
    parser.add_argument("--days", type=int, default=5)
    parser.add_argument("--bot", default="sensible")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    games = args.games.split(",")
    for run in range(args.runs):
        for game in games:
            before = os.getloadavg()
            frames = run_once(game, args)
            after = os.getloadavg()
            ordered = sorted(frames)
            over = sum(1 for ms in frames if ms > BUDGET_MS)
            print("%s run %d: %d frames, load %.1f-%.1f" % (game, run + 1, len(frames), before[0], after[0]))
            print("  p50 %.2f ms  p99 %.2f ms  max %.2f ms  over %.1f ms: %d" %
                  (statistics.median(frames), percentile(ordered, 99), ordered[-1], BUDGET_MS, over))
            worst = sorted(range(len(frames)), key=lambda i: -frames[i])[:10]
            print("  worst: " + ", ".join("#%d %.1f" % (i, frames[i]) for i in sorted(worst)))


if __name__ == "__main__":
    main()
