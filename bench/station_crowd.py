#!/usr/bin/env python3
"""Frame time of the living stations with a crowd: three station scenes, all
active and drawn at once at 1280 x 720, each spawning a passenger every frame
until it holds over a thousand, measured on the real game from outside.

A scratch game folder gets the level "LCrowd" (the three stations of L1 with
their stairs, spawning every frame, trains held back so that nobody leaves);
the game runs it twice with --frames and a fixed step of 0.0625 s (the game
step of speed 4 at 64 frames a second), once to the frame where every
station holds `--crowd` passengers and once `--extra` frames further. The
difference of the two wall times over the difference of the frame counts is
the time of a frame with start-up, shut-down and the growing crowd's first
frames taken out.

    bench/station_crowd.py [--game build/game] [--crowd 1000] [--extra 200]

Run it under a display (xvfb-run -a -s "-screen 0 1920x1080x24" ...).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


def make_folder(game):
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
    for scene in ("Sce1", "Sce2", "Sce3"):
        with open(os.path.join(level, "L1_" + scene + ".json")) as f:
            doc = json.load(f)
        entities = doc["Level"]
        entities[0].update({"levelname": "LCrowd", "isactive": True, "draw_": True})
        for e in entities:
            for c in e["componentlist"]:
                if c["componentname"] == "StationBehaviour":
                    c.update({"humanInterval_": 0.01, "trainInterval_": 1e9, "vehicleInterval_": 1e9})
        with open(os.path.join(level, "LCrowd_" + scene + ".json"), "w") as f:
            json.dump(doc, f)
    return folder


def run(exe, folder, frames):
    start = time.perf_counter()
    result = subprocess.run([exe, "--frames", str(frames), "--fixed-dt", "0.0625", "--seed", "5", "--stats",
                             "stats.json"], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit("game failed:\n" + result.stdout[-2000:])
    with open(os.path.join(folder, "stats.json")) as f:
        return elapsed, json.load(f)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "game"))
    parser.add_argument("--crowd", type=int, default=1000)
    parser.add_argument("--extra", type=int, default=200)
    args = parser.parse_args()
    exe = os.path.join(args.game, "tunnelrush")
    folder = make_folder(args.game)
    try:
        # One passenger a frame per station, after the level's loading frames.
        short_frames = args.crowd + 20
        long_frames = short_frames + args.extra
        t_short, s_short = run(exe, folder, short_frames)
        t_long, s_long = run(exe, folder, long_frames)
        per_frame = (t_long - t_short) / (long_frames - short_frames)
        crowd = lambda s: [st["population"] for st in s.get("stations", [])]
        print(f"passengers per station: {crowd(s_short)} .. {crowd(s_long)}")
        print(f"sprites drawn in the last frame: {s_long.get('spritesDrawn', -1)}")
        print(f"ms/frame (mean over frames {short_frames}..{long_frames}): {per_frame * 1000:.2f}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
