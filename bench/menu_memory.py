#!/usr/bin/env python3
"""What the game holds from its start to the main menu, as a player starts
it: a scratch game folder (the built Data/ copied, Assets/ linked) set to a
1280 x 720 window without the console, and a user folder of its own, so no
saved settings change the run. Each run reads the kernel's peak and current
resident set and the game's own figures (`--stats`, "memory") at the end.

Two runs are measured, `--runs` times each, interleaved, with the median of
each figure printed:
  splash  600 frames as they come (no fixed step): on the software renderer,
          the studio's logo is still on the splash screen;
  menu    1100 frames of 1/60 s: the splash ends after some 500 and the menu
          stays for the rest.

    bench/menu_memory.py [--game build/game] [--runs 3]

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

RUNS = {"splash": ["--frames", "600"], "menu": ["--frames", "1100", "--fixed-dt", "0.0166667"]}
MIB = 1024.0 * 1024.0


def make_folder(game):
    folder = tempfile.mkdtemp(prefix="tunnelrush-memory-")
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


def run_once(game, folder, flags):
    user = tempfile.mkdtemp(prefix="tunnelrush-user-")
    env = dict(os.environ, XDG_CONFIG_HOME=user, XDG_DATA_HOME=user, XDG_STATE_HOME=user)
    stats = os.path.join(folder, "stats.json")
    exe = os.path.abspath(os.path.join(game, "tunnelrush"))
    done = subprocess.run([exe] + flags + ["--stats", stats], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    shutil.rmtree(user, ignore_errors=True)
    if done.returncode != 0:
        sys.exit("menu_memory: the game ended with %d" % done.returncode)
    with open(stats) as f:
        s = json.load(f)
    return s["currentLevel"], s["memory"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default="build/game")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    folder = make_folder(args.game)
    results = {name: [] for name in RUNS}
    levels = {}
    try:
        for _ in range(args.runs):
            for name, flags in RUNS.items():
                level, memory = run_once(args.game, folder, flags)
                levels[name] = level
                results[name].append(memory)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("load average %.2f %.2f %.2f" % os.getloadavg())
    for name, runs in results.items():
        print("%s (%s at the end), median of %d runs, MiB:" % (name, levels[name], len(runs)))
        for key in sorted(runs[0]):
            print("  %-20s %8.1f" % (key, statistics.median(r.get(key, 0) for r in runs) / MIB))


if __name__ == "__main__":
    main()
