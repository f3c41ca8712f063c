#!/usr/bin/env python3
"""The draw pass with N textured, tinted sprites in one layer at 1280 x 720,
measured on the real game from outside, beside a reference in the same
process tree: bench_sdl_sprites, a bare SDL_Renderer window drawing the same
number of tinted 32 x 32 sprites.

For each N a scratch game folder gets a level of N sprites (32 x 32 pixel
quads, random places, depths and tints, one texture); the game runs it twice
with --frames (a short and a long run) and --fixed-dt, and the difference of
the two runs over the difference of the frame counts gives the cost of a
frame with start-up and shut-down taken out. The reference runs the same way.
Both are measured in CPU time (user and system, every thread of the child:
the software renderer draws on threads of its own) and in wall time; the
runs of the game and of the reference are interleaved, `--runs` times, and
the medians printed with the game's CPU time as a share of the reference's.
SDL's renderer filters its textures nearest by default, where the game
filters linearly; `--reference-filter linear` makes the reference do the
same work as the game.

    bench/draw_pass.py [--game build/game] [--reference build/bench/bench_sdl_sprites]
                       [--counts 500,2000,10000] [--runs 3] [--reference-filter nearest|linear]
    bench/draw_pass.py --layers 10 [--game build/game]

With --layers N the level is N copies of a station background filling the
view (each drawn from its copy at the window's size, untinted), and the CPU
time of one such layer is printed.

Run it under a display (xvfb-run -a -s "-screen 0 1920x1080x24" ...), with
LIBGL_ALWAYS_SOFTWARE=1 for the software renderer.
"""
import argparse
import json
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time


def tga(width, height):
    # Uncompressed 32-bit true colour: a light disc on a transparent square.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            dx, dy = x - width / 2 + 0.5, y - height / 2 + 0.5
            inside = dx * dx + dy * dy <= (width / 2) ** 2
            pixels += bytes((230, 230, 230, 255 if inside else 0))
    return header + bytes(pixels)


def make_folder(game, count, seed):
    folder = tempfile.mkdtemp(prefix="tunnelrush-bench-")
    shutil.copytree(os.path.join(game, "Data"), os.path.join(folder, "Data"))
    os.makedirs(os.path.join(folder, "Assets"))
    os.makedirs(os.path.join(folder, "Log"))
    with open(os.path.join(folder, "Assets", "BenchQuad.tga"), "wb") as f:
        f.write(tga(32, 32))
    with open(os.path.join(folder, "Data", "Engine", "Config.json"), "w") as f:
        json.dump({"Config": {"displayConsole_": False, "fullScreen_": False, "screenWidth_": 1280,
                              "screenHeight_": 720, "defaultLevel_": "LBench"}}, f)
    os.makedirs(os.path.join(folder, "Data", "Archetypes"), exist_ok=True)
    with open(os.path.join(folder, "Data", "Archetypes", "BenchQuad.json"), "w") as f:
        json.dump({"Archetype": [
            {"componentname": "EntityInfo", "archetypename": "BenchQuad"},
            {"componentname": "Transform", "sca": {"x": 1.84, "y": 1.84, "z": 0, "w": 0}},
            {"componentname": "Sprite", "currAnimation": "BenchQuad", "layer_name_": "Objects"}]}, f)
    rng = random.Random(seed)
    entities = []
    for i in range(count):
        entity = {"componentlist": [
            {"componentname": "EntityInfo", "archetypename": "BenchQuad"},
            {"componentname": "Transform",
             "trans": {"x": rng.uniform(-72, 72), "y": rng.uniform(-40, 40), "z": float(rng.randrange(4)), "w": 0},
             "sca": {"x": 1.84, "y": 1.84, "z": 0, "w": 0}},
            {"componentname": "Sprite",
             "color": {"r": rng.uniform(0.3, 1), "g": rng.uniform(0.3, 1), "b": rng.uniform(0.3, 1),
                       "a": rng.uniform(0.5, 1)}}]}
        if i == 0:
            entity.update({"levelname": "LBench", "scenename": "Sce1", "isactive": True, "draw_": True})
        entities.append(entity)
    os.makedirs(os.path.join(folder, "Data", "Level"), exist_ok=True)
    with open(os.path.join(folder, "Data", "Level", "LBench_Sce1.json"), "w") as f:
        json.dump({"Level": entities}, f)
    return folder


def timed(command, cwd, env):
    # Wall time, and the CPU time of the child and all its threads.
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    output = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    elapsed = time.perf_counter() - start
    if child.returncode != 0:
        sys.exit("%s failed:\n%s" % (command[0], output[-2000:]))
    return elapsed, usage.ru_utime + usage.ru_stime


def make_layers_folder(game, layers):
    # The same scratch folder with `layers` copies of a station background
    # filling the view instead of the sprites: the game draws each from its
    # copy at the window's size, untinted.
    folder = make_folder(game, 0, seed=0)
    shutil.copy(os.path.join(game, "Assets", "LevelBG.tga"), os.path.join(folder, "Assets", "LevelBG.tga"))
    entities = []
    for i in range(layers):
        entity = {"componentlist": [
            {"componentname": "EntityInfo", "archetypename": "BenchQuad"},
            {"componentname": "Transform", "trans": {"x": 0, "y": 0, "z": 0, "w": 0},
             "sca": {"x": 73.64, "y": 41.42, "z": 0, "w": 0}},
            {"componentname": "Sprite", "currAnimation": "LevelBG"}]}
        if i == 0:
            entity.update({"levelname": "LBench", "scenename": "Sce1", "isactive": True, "draw_": True})
        entities.append(entity)
    with open(os.path.join(folder, "Data", "Level", "LBench_Sce1.json"), "w") as f:
        json.dump({"Level": entities}, f)
    return folder


def run(exe, folder, frames):
    # The player's folders inside the scratch folder: a settings file of
    # whoever runs the bench (full screen, say) must not change the figures.
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "user", "config"),
               XDG_DATA_HOME=os.path.join(folder, "user", "data"), XDG_STATE_HOME=os.path.join(folder, "user", "state"))
    elapsed, cpu = timed([exe, "--frames", str(frames), "--fixed-dt", "0.016", "--stats", "stats.json"], folder, env)
    with open(os.path.join(folder, "stats.json")) as f:
        stats = json.load(f)
    return elapsed, cpu, stats


def run_reference(exe, folder, count, frames, quality):
    env = dict(os.environ, SDL_RENDER_SCALE_QUALITY=quality)
    elapsed, cpu = timed([exe, str(count), str(frames)], folder, env)
    return elapsed, cpu, {}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "game"))
    parser.add_argument("--reference", default=os.path.join(here, "..", "build", "bench", "bench_sdl_sprites"))
    parser.add_argument("--counts", default="500,2000,10000")
    parser.add_argument("--frames", type=int, default=0, help="frames of the long run (default: by count)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--layers", type=int, default=0,
                        help="instead of sprites, this many full-view backgrounds: the time of one")
    parser.add_argument("--reference-filter", choices=("nearest", "linear"), default="nearest",
                        help="the reference's texture filter: SDL's default, nearest, or linear as the game's")
    args = parser.parse_args()
    exe = os.path.join(args.game, "tunnelrush")
    reference = os.path.abspath(args.reference)
    print("load average %.2f %.2f %.2f, reference filter %s" % (os.getloadavg() + (args.reference_filter,)))
    if args.layers:
        # One full-view layer: the game alone, its CPU time per layer.
        folder = make_layers_folder(args.game, args.layers)
        try:
            long_frames = args.frames or 250
            short_frames = long_frames // 5
            per_layer = []
            for _ in range(args.runs):
                short = run(exe, folder, short_frames)
                long = run(exe, folder, long_frames)
                per_layer.append((long[1] - short[1]) / (long_frames - short_frames) / args.layers * 1000)
            print("one 1280 x 720 layer (of %d), CPU ms: %.2f (runs: %s)" %
                  (args.layers, statistics.median(per_layer), ", ".join("%.2f" % v for v in per_layer)))
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        return
    print("sprites  reference CPU ms  wall ms   game CPU ms  wall ms   game/reference (CPU)  drawn")
    for count in [int(c) for c in args.counts.split(",")]:
        folder = make_folder(args.game, count, seed=count)
        try:
            long_frames = args.frames or max(100, 200000 // count)
            short_frames = long_frames // 5
            figures = {"game": ([], []), "reference": ([], [])}
            drawn = -1
            for _ in range(args.runs):
                for name in ("reference", "game"):
                    if name == "game":
                        short = run(exe, folder, short_frames)
                        long = run(exe, folder, long_frames)
                        drawn = long[2].get("spritesDrawn", -1)
                    else:
                        short = run_reference(reference, folder, count, short_frames, args.reference_filter)
                        long = run_reference(reference, folder, count, long_frames, args.reference_filter)
                    frames = long_frames - short_frames
                    figures[name][0].append((long[1] - short[1]) / frames * 1000)
                    figures[name][1].append((long[0] - short[0]) / frames * 1000)
            ref_cpu, ref_wall = (statistics.median(v) for v in figures["reference"])
            cpu, wall = (statistics.median(v) for v in figures["game"])
            print(f"{count:7d}  {ref_cpu:14.2f}  {ref_wall:7.2f}   {cpu:11.2f}  {wall:7.2f}   "
                  f"{cpu / ref_cpu:20.2f}  {drawn}")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
