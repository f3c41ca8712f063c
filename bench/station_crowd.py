#!/usr/bin/env python3
"""Frame time of the living stations with a crowd: three station scenes, all
active, each spawning a passenger every frame until it holds over a thousand,
measured by the real game itself at 1280 x 720. As in the game, one station is
on view and drawn (`--drawn 1`, the default); `--drawn 3` draws all three on top
of each other, a bound no player ever sees.

A scratch game folder gets the level "LCrowd" (the three stations of L1 with
their stairs, spawning every frame, trains held back so that nobody leaves);
the game runs it with --frames, a fixed step of 0.0625 s (the game step of
speed 4 at 64 frames a second) and --frame-times, which writes each frame's
wall time into its stats. The frames after every station holds `--crowd`
passengers are the ones measured: their median, 95th percentile and worst.
The machine's load average is printed beside them, as other work on the
machine lengthens the frames.

    bench/station_crowd.py [--game build/game] [--crowd 1000] [--frames 200] [--drawn 1] [--no-draw]

`--no-draw` runs the same crowd without a window or a picture: the
simulation's own cost a frame.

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


def make_folder(game, drawn):
    folder = tempfile.mkdtemp(prefix="tunnelrush-crowd-")
    shutil.copytree(os.path.join(game, "Data"), os.path.join(folder, "Data"))
    os.symlink(os.path.abspath(os.path.join(game, "Assets")), os.path.join(folder, "Assets"))
    os.makedirs(os.path.join(folder, "Log"))
    with open(os.path.join(folder, "Data", "Engine", "Config.json")) as f:
        config = json.load(f)
    config["Config"].update({"displayConsole_": False, "fullScreen_": False, "screenWidth_": 1280,
                             "screenHeight_": 720, "defaultLevel_": "LCrowd"})
    with open(os.path.join(folder, "Data", "Engine", "Config.json"), "w") as f:
        json.dump(config, f)
    level = os.path.join(folder, "Data", "Level")
    for n, scene in enumerate(("Sce1", "Sce2", "Sce3")):
        with open(os.path.join(level, "L1_" + scene + ".json")) as f:
            doc = json.load(f)
        entities = doc["Level"]
        entities[0].update({"levelname": "LCrowd", "isactive": True, "draw_": n < drawn})
        for e in entities:
            for c in e["componentlist"]:
                if c["componentname"] == "StationBehaviour":
                    c.update({"humanInterval_": 0.01, "trainInterval_": 1e6, "vehicleInterval_": 1e6})
        with open(os.path.join(level, "LCrowd_" + scene + ".json"), "w") as f:
            json.dump(doc, f)
    return folder


def run(exe, folder, frames, blind):
    # The player's folders inside the scratch folder: a settings file of
    # whoever runs the bench (full screen, say) must not change the figures.
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "user", "config"),
               XDG_DATA_HOME=os.path.join(folder, "user", "data"), XDG_STATE_HOME=os.path.join(folder, "user", "state"))
    result = subprocess.run([exe, "--frames", str(frames), "--fixed-dt", "0.0625", "--seed", "5", "--frame-times",
                             "--stats", "stats.json"] + (["--no-draw"] if blind else []), cwd=folder, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.exit("game failed:\n" + result.stdout[-2000:])
    with open(os.path.join(folder, "stats.json")) as f:
        return json.load(f)


def percentile(values, p):
    ordered = sorted(values)
    k = (len(ordered) - 1) * p
    lo, hi = int(k), min(int(k) + 1, len(ordered) - 1)
    return ordered[lo] + (ordered[hi] - ordered[lo]) * (k - lo)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "game"))
    parser.add_argument("--crowd", type=int, default=1000)
    parser.add_argument("--frames", type=int, default=200, help="frames measured once the crowd is there")
    parser.add_argument("--drawn", type=int, default=1, choices=(1, 2, 3), help="station scenes drawn")
    parser.add_argument("--no-draw", action="store_true", help="the simulation alone: the game's --no-draw")
    args = parser.parse_args()
    exe = os.path.join(args.game, "tunnelrush")
    folder = make_folder(args.game, args.drawn)
    try:
        # One passenger a frame per station, after the level's loading frames.
        crowd_frames = args.crowd + 20
        stats = run(exe, folder, crowd_frames + args.frames, args.no_draw)
        measured = stats["frameMs"][crowd_frames:]
        if not measured:
            sys.exit("no frames measured")
        crowd = [st["population"] for st in stats.get("stations", [])]
        load = os.getloadavg()
        drawn = 0 if args.no_draw else args.drawn
        print(f"passengers per station at the end: {crowd}; station scenes drawn: {drawn}")
        print(f"frames measured: {len(measured)} (frames {crowd_frames}..{crowd_frames + len(measured) - 1})")
        print(f"ms/frame: median {statistics.median(measured):.2f}, 95th percentile {percentile(measured, 0.95):.2f}, "
              f"worst {max(measured):.2f}")
        print(f"load average: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f} on {os.cpu_count()} cores")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
