#!/usr/bin/env python3
"""The balance report from the autoplay player's runs.

balance_report.py RUNS DOCS: RUNS holds one folder per run, named
STRATEGY-SEED, each with the bot's bot.csv and the run's stats.json. Writes
DOCS/balance.csv (every line of every run), DOCS/balance.json (the curves and
the targets), DOCS/balance-*.png (the curves) and the section of
DOCS/balance.md between its figure markers, and prints that section.
Only the standard library: the pictures are written with zlib.
"""

import csv
import json
import os
import re
import struct
import sys
import zlib

STRATEGIES = ["passive", "sensible", "greedy"]
# The station the bot plays on: the others open later and it never goes there.
STATION = "Sce1"
COLOURS = {"passive": (120, 120, 130), "sensible": (40, 150, 70), "greedy": (210, 70, 50)}
START = "<!-- figures: written by scripts/balance -->"
END = "<!-- end of figures -->"


# ---------------------------------------------------------------- pictures

# Digits and a minus sign, 3 x 5 pixels each, for the axis labels.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", "-": "000000111000000", ".": "000000000000010",
}


class Picture:
    def __init__(self, width, height, background=(250, 248, 240)):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(background) * (width * height))

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = 3 * (y * self.width + x)
            self.pixels[i:i + 3] = bytes(colour)

    def line(self, x0, y0, x1, y1, colour, thick=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for s in range(steps + 1):
            x = round(x0 + (x1 - x0) * s / steps)
            y = round(y0 + (y1 - y0) * s / steps)
            for dx in range(-(thick // 2), thick - thick // 2):
                for dy in range(-(thick // 2), thick - thick // 2):
                    self.put(x + dx, y + dy, colour)

    def text(self, x, y, words, colour=(60, 60, 60), scale=2):
        for ch in words:
            glyph = GLYPHS.get(ch)
            if glyph:
                for i, bit in enumerate(glyph):
                    if bit == "1":
                        for sx in range(scale):
                            for sy in range(scale):
                                self.put(x + (i % 3) * scale + sx, y + (i // 3) * scale + sy, colour)
            x += 4 * scale

    def save(self, path):
        rows = b"".join(b"\x00" + bytes(self.pixels[3 * y * self.width:3 * (y + 1) * self.width])
                        for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                      chunk(b"IEND", b""))


def label(value):
    return str(int(value)) if abs(value) >= 10 or value == int(value) else "%g" % round(value, 2)


def chart(path, curves, days, low, high, band=None):
    """curves: list of (colour, [value per day]). A band (y0, y1) is shaded."""
    width, height, left, right, top, bottom = 720, 360, 70, 20, 20, 40
    pic = Picture(width, height)
    plot_w, plot_h = width - left - right, height - top - bottom

    def px(day):
        return left + round((day - 1) * plot_w / max(days - 1, 1))

    def py(v):
        v = min(max(v, low), high)
        return top + round((high - v) * plot_h / (high - low))

    if band:
        for y in range(py(band[1]), py(band[0]) + 1):
            for x in range(left, left + plot_w + 1):
                pic.put(x, y, (228, 240, 226))
    for i in range(5):
        v = low + (high - low) * i / 4
        pic.line(left, py(v), left + plot_w, py(v), (215, 212, 204))
        pic.text(4, py(v) - 5, label(v))
    if low < 0 < high:
        pic.line(left, py(0), left + plot_w, py(0), (150, 150, 150))
    for day in range(1, days + 1):
        pic.line(px(day), top + plot_h, px(day), top + plot_h + 4, (120, 120, 120))
        pic.text(px(day) - 4, top + plot_h + 10, str(day))
    pic.line(left, top, left, top + plot_h, (90, 90, 90))
    pic.line(left, top + plot_h, left + plot_w, top + plot_h, (90, 90, 90))
    for colour, values in curves:
        points = [(px(d + 1), py(v)) for d, v in enumerate(values) if v is not None]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            pic.line(x0, y0, x1, y1, colour, thick=2)
        for x, y in points:
            for dx in range(-2, 3):
                for dy in range(-2, 3):
                    pic.put(x + dx, y + dy, colour)
    pic.save(path)


# ---------------------------------------------------------------- figures

def read_runs(folder):
    runs = {}
    for name in sorted(os.listdir(folder)):
        m = re.fullmatch(r"(passive|sensible|greedy)-(\d+)", name)
        if not m:
            continue
        rows = []
        with open(os.path.join(folder, name, "bot.csv"), newline="") as f:
            rows = list(csv.DictReader(f))
        stats = {}
        stats_path = os.path.join(folder, name, "stats.json")
        if os.path.exists(stats_path):
            with open(stats_path) as f:
                stats = json.load(f)
        runs[(m.group(1), int(m.group(2)))] = {"rows": rows, "stats": stats}
    return runs


def station_days(rows):
    days = []
    for r in rows:
        if r["station"] != STATION:
            continue
        day = {k: (float(v) if k == "happiness" else int(v)) for k, v in r.items()
               if k not in ("strategy", "run", "station")}
        day["profit"] = day["income"] - day["expenses"]
        days.append(day)
    return days


def main(runs_folder, docs):
    runs = read_runs(runs_folder)
    if not runs:
        sys.exit("balance: no runs in " + runs_folder)
    seeds = sorted({seed for _, seed in runs})
    curves = {s: {seed: station_days(runs[(s, seed)]["rows"]) for seed in seeds if (s, seed) in runs}
              for s in STRATEGIES}
    days = max(len(d) for by_seed in curves.values() for d in by_seed.values())

    with open(os.path.join(docs, "balance.csv"), "w", newline="") as out:
        writer = None
        for key in sorted(runs):
            for r in runs[key]["rows"]:
                if writer is None:
                    writer = csv.DictWriter(out, fieldnames=list(r.keys()))
                    writer.writeheader()
                writer.writerow(r)

    def series(strategy, field):
        return [(COLOURS[strategy], [d[field] for d in curves[strategy][seed]]) for seed in curves[strategy]]

    def all_values(field):
        return [d[field] for s in STRATEGIES for seed in curves[s] for d in curves[s][seed]]

    money = all_values("money")
    chart(os.path.join(docs, "balance-money.png"), sum((series(s, "money") for s in STRATEGIES), []), days, 0,
          max(500, (max(money) // 500 + 1) * 500))
    chart(os.path.join(docs, "balance-happiness.png"), sum((series(s, "happiness") for s in STRATEGIES), []), days,
          0, 1, band=(0.5, 1))
    profit = all_values("profit")
    bound = max(100, (max(abs(p) for p in profit) // 100 + 1) * 100)
    chart(os.path.join(docs, "balance-profit.png"), sum((series(s, "profit") for s in STRATEGIES), []), days, -bound,
          bound, band=(0, bound))
    stranded = all_values("strandedAtPeak")
    chart(os.path.join(docs, "balance-stranded.png"), sum((series(s, "strandedAtPeak") for s in STRATEGIES), []),
          days, 0, max(40, (max(stranded) // 10 + 1) * 10), band=(0, 30))

    # ---- the targets, seed by seed
    def each_seed(strategy, test):
        return {seed: test(curves[strategy][seed]) for seed in curves[strategy]}

    targets = []

    def target(name, measure, results):
        met = all(ok for ok, _ in results.values())
        targets.append({"target": name, "measure": measure, "met": met,
                        "bySeed": {str(k): v[1] for k, v in results.items()}})

    def most(values):
        return sum(values) * 2 > len(values)

    target("The sensible player ends most days in profit",
           "days with income above expenses, more than half of the days",
           each_seed("sensible", lambda d: (most([x["profit"] > 0 for x in d]),
                                            "%d of %d" % (sum(x["profit"] > 0 for x in d), len(d)))))
    target("... and keeps happiness in the upper half",
           "happiness at midnight 0.5 or more on more than half of the days",
           each_seed("sensible", lambda d: (most([x["happiness"] >= 0.5 for x in d]),
                                            "%d of %d, lowest %.2f" % (sum(x["happiness"] >= 0.5 for x in d), len(d),
                                                                       min(x["happiness"] for x in d)))))
    week = min(7, days)
    target("The passive player does not go broke in the first week",
           "money above 0 at the end of each of days 1-%d" % week,
           each_seed("passive", lambda d: (all(x["money"] > 0 for x in d[:week]),
                                           "lowest %d" % min(x["money"] for x in d[:week]))))
    target("... but declines slowly",
           "happiness at midnight lower on day 3 than on day 1, and still above the floor (0.02) on day 2",
           each_seed("passive", lambda d: (len(d) >= 3 and d[2]["happiness"] < d[0]["happiness"] and
                                           d[1]["happiness"] > 0.021,
                                           " > ".join("%.2f" % x["happiness"] for x in d[:3]))))

    def early(strategy, seed):
        return sum(x["income"] for x in curves[strategy][seed][:3])

    # One grant (300) or one breakdown decides a single seed's first days, so
    # the tendency is judged on the mean of the seeds; each seed is shown.
    greedy_early = sum(early("greedy", seed) for seed in seeds) / len(seeds)
    sensible_early = sum(early("sensible", seed) for seed in seeds) / len(seeds)
    results = {seed: (greedy_early > sensible_early, "%d against %d" % (early("greedy", seed), early("sensible", seed)))
               for seed in seeds}
    results["mean"] = (greedy_early > sensible_early, "%d against %d" % (greedy_early, sensible_early))
    target("The greedy player earns more money early",
           "income of days 1-3 above the sensible player's, mean of the seeds", results)

    def late(seed):
        g, s = curves["greedy"][seed][-1], curves["sensible"][seed][-1]
        return (g["money"] < s["money"] or g["happiness"] <= 0.05,
                "money %d against %d, happiness %.2f" % (g["money"], s["money"], g["happiness"]))

    target("... but ends the fortnight behind the sensible player or with happiness at the floor",
           "money on the last day below the sensible player's, or happiness 0.05 or less", {s: late(s) for s in seeds})
    target("No day strands more than 30 passengers at the peak for the sensible player",
           "most stranded passengers seen in a peak hour, every day",
           each_seed("sensible", lambda d: (all(x["strandedAtPeak"] <= 30 for x in d),
                                            "at most %d" % max(x["strandedAtPeak"] for x in d))))

    def first_shop(d):
        built = [x["day"] for x in d if x["shops"] > 0]
        return (bool(built) and built[0] <= 2, "day %d" % built[0] if built else "never")

    target("A player can afford the first shop by day 2",
           "the sensible player's first shop stands at the end of day 2 or earlier", each_seed("sensible", first_shop))

    invariants = {}
    for (strategy, seed), run in sorted(runs.items()):
        inv = run["stats"].get("invariants", {})
        invariants["%s-%d" % (strategy, seed)] = {"checks": inv.get("checks", 0), "broken": inv.get("broken", "?"),
                                                  "frames": run["stats"].get("frames", 0)}

    with open(os.path.join(docs, "balance.json"), "w") as out:
        json.dump({"station": STATION, "days": days, "seeds": seeds, "curves": curves, "targets": targets,
                   "invariants": invariants}, out, indent=1, sort_keys=True)

    # ---- the section of balance.md
    lines = [START, "", "Station %s, %d days, seeds %s; one line per strategy and seed (mean over the days):" %
             (STATION, days, ", ".join(map(str, seeds))), "",
             "| strategy | seed | money on the last day | mean income | mean expenses | days in profit | "
             "mean happiness | last happiness | most stranded at a peak | shops at the end | trains a day | "
             "riders a day | shop visits a day |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for s in STRATEGIES:
        for seed in curves[s]:
            d = curves[s][seed]
            n = len(d)
            lines.append("| %s | %d | %d | %d | %d | %d of %d | %.2f | %.2f | %d | %d | %.1f | %.1f | %.1f |" % (
                s, seed, d[-1]["money"], sum(x["income"] for x in d) / n, sum(x["expenses"] for x in d) / n,
                sum(x["profit"] > 0 for x in d), n, sum(x["happiness"] for x in d) / n, d[-1]["happiness"],
                max(x["strandedAtPeak"] for x in d), d[-1]["shops"], sum(x["trains"] for x in d) / n,
                sum(x["riders"] for x in d) / n, sum(x["visits"] for x in d) / n))
    lines += ["", "| target | measured as | met | by seed |", "|---|---|---|---|"]
    for t in targets:
        lines.append("| %s | %s | %s | %s |" % (t["target"], t["measure"], "yes" if t["met"] else "**no**",
                                                 "; ".join("%s: %s" % kv for kv in t["bySeed"].items())))
    checks = sum(v["checks"] for v in invariants.values())
    broken = [k for k, v in invariants.items() if v["broken"]]
    lines += ["", "Invariants checked after every frame of every run: %d checks, %s." %
              (checks, "none broken" if not broken else "broken in " + ", ".join(broken)), "",
              "![money at the day's end](balance-money.png)", "",
              "![happiness at midnight](balance-happiness.png)", "",
              "![the day's profit](balance-profit.png)", "",
              "![most stranded at a peak](balance-stranded.png)", "", END]
    section = "\n".join(lines)
    print(section)

    md_path = os.path.join(docs, "balance.md")
    text = open(md_path).read() if os.path.exists(md_path) else "# Balance\n\n" + START + "\n" + END + "\n"
    if START in text and END in text:
        text = text[:text.index(START)] + section + text[text.index(END) + len(END):]
    else:
        text += "\n" + section + "\n"
    with open(md_path, "w") as out:
        out.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
