#!/usr/bin/env python3
"""Writes the guide's speech bubble, art/tutorial/SpeechBubble.svg.

The bubble is one animation of 32 frames: frame k+1 carries what the guide
says at tutorial step k. The words are the voice lines of
sound/voice/lines.txt, so a line changed there changes the bubble too when
this script runs again; a step with no line of its own has its words here.
The lines are broken by measuring the game's font (data/Font/ROCKEB.ttf),
so the text always fits the bubble; a text too long for it stops the script.

    python3 art/tutorial/make_bubble.py            (from anywhere)
    python3 art/tutorial/make_bubble.py --out F    (writes F instead)

The build bakes the committed SVG and never runs this script.
"""
import os
import struct
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LINES = os.path.join(ROOT, "sound", "voice", "lines.txt")
FONT = os.path.join(ROOT, "data", "Font", "ROCKEB.ttf")
OUT = os.path.join(HERE, "SpeechBubble.svg")

# What the guide says at each step, in step order: the name of a voice line,
# several names (their words joined), or words of the bubble's own ("=...").
STEPS = [
    "Tutorial_1",
    "Tutorial_2",
    "Tutorial_3",
    "Tutorial_4",
    "Tutorial_5",
    "Tutorial_6",
    "Tutorial_7",
    "Tutorial_7_1",
    "Tutorial_8",
    "Tutorial_9",
    "Tutorial_9_1",
    "Tutorial_NEW_1",
    "Tutorial_NEW_2",
    "Tutorial_11",
    "Tutorial_12",
    "Tutorial_13",
    # the station's information is open: the player waits for a train
    "=Good! Now wait for the next train to pull in.",
    # the train is in; the build menu opens on this step as well
    ["Tutorial_NEW_3", "=Open the build menu and pick a shop."],
    "Tutorial_15",
    "Tutorial_16",
    "Tutorial_18",
    "Tutorial_19",
    "Tutorial_20",
    "Tutorial_21",
    "Tutorial_22",
    # the bubble hides while the train is repaired
    "=Click the spanner over the broken train to repair it.",
    ["Tutorial_24", "Tutorial_25"],
    "=Pick an event from the menu and watch the crowd arrive.",
    "Tutorial_26",
    "Tutorial_27",
    "Tutorial_28",
    "=Off you go! Click me to start your first day at Eastmere.",
]

# The frame: 52 x 18 world units at 13 px a unit. The body leaves the left
# edge to the tail, which points down and left to the guide's portrait.
WIDTH, HEIGHT = 676, 234
BODY = (34, 6, 636, 222)  # x, y, width, height
TEXT_LEFT, TEXT_RIGHT = 62, 644
FONT_SIZES = (28, 26, 24, 22)  # tried in turn until the text fits
MAX_LINES = 4
LINE_GAP = 1.25  # line height in font sizes


def read_lines(path):
    lines = {}
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#") or line.startswith("voice "):
                continue
            name, _, rest = line.partition(" ")
            speaker, colon, words = rest.partition(":")
            if not colon:
                sys.exit(f"{path}:{n}: no ':' after the speaker")
            lines[name] = words.strip()
    return lines


class Font:
    """Advance widths of a TrueType font, from its cmap and hmtx tables."""

    def __init__(self, path):
        data = open(path, "rb").read()
        tables = {}
        count = struct.unpack(">H", data[4:6])[0]
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode("latin-1")] = (offset, length)
        head = tables["head"][0]
        self.units = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
        self.glyphs = self._cmap(data, tables["cmap"][0])

    def _cmap(self, data, base):
        count = struct.unpack(">H", data[base + 2:base + 4])[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
            sub = base + offset
            if struct.unpack(">H", data[sub:sub + 2])[0] == 4 and (platform, encoding) in ((3, 1), (0, 3)):
                return self._format4(data, sub)
        sys.exit(f"{FONT}: no Unicode character map of format 4")

    @staticmethod
    def _format4(data, sub):
        segments = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
        ends = struct.unpack(f">{segments}H", data[sub + 14:sub + 14 + 2 * segments])
        at = sub + 16 + 2 * segments
        starts = struct.unpack(f">{segments}H", data[at:at + 2 * segments])
        deltas = struct.unpack(f">{segments}h", data[at + 2 * segments:at + 4 * segments])
        ranges_at = at + 4 * segments
        ranges = struct.unpack(f">{segments}H", data[ranges_at:ranges_at + 2 * segments])
        glyphs = {}
        for s in range(segments):
            for code in range(starts[s], ends[s] + 1):
                if code == 0xFFFF or code > 0x7E:
                    continue
                if ranges[s] == 0:
                    glyph = (code + deltas[s]) & 0xFFFF
                else:
                    where = ranges_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                    glyph = struct.unpack(">H", data[where:where + 2])[0]
                    if glyph:
                        glyph = (glyph + deltas[s]) & 0xFFFF
                glyphs[chr(code)] = glyph
        return glyphs

    def width(self, text, size):
        total = 0
        for c in text:
            glyph = self.glyphs.get(c, 0)
            total += self.advances[min(glyph, len(self.advances) - 1)]
        return total * size / self.units


def words_of(entry, lines):
    parts = entry if isinstance(entry, list) else [entry]
    out = []
    for p in parts:
        if p.startswith("="):
            out.append(p[1:])
        elif p in lines:
            out.append(lines[p])
        else:
            sys.exit(f"{LINES}: no line \"{p}\", which the bubble's step table names")
    return " ".join(out)


def wrap(text, font, size, width):
    rows, row = [], ""
    for word in text.split():
        trial = word if not row else row + " " + word
        if font.width(trial, size) <= width:
            row = trial
        else:
            if row:
                rows.append(row)
            row = word
            if font.width(word, size) > width:
                return None
    if row:
        rows.append(row)
    return rows


def layout(text, font):
    for size in FONT_SIZES:
        width = TEXT_RIGHT - TEXT_LEFT
        rows = wrap(text, font, size, width)
        if rows and len(rows) <= MAX_LINES:
            # As narrow as the same number of lines allows: no word left
            # alone on the last line.
            narrow = width
            while narrow > 40:
                trial = wrap(text, font, size, narrow - 4)
                if not trial or len(trial) > len(rows):
                    break
                narrow -= 4
                rows = trial
            return size, rows
    sys.exit(f"make_bubble: \"{text}\" does not fit the bubble in {MAX_LINES} lines")


def outline():
    """The body and its tail in one outline: the tail takes the place of the
    body's lower left corner."""
    x, y, w, h = BODY
    r, x1, y1 = 26, x + w, y + h
    return (f"M{x + r},{y} H{x1 - r} A{r},{r} 0 0 1 {x1},{y + r} V{y1 - r} A{r},{r} 0 0 1 {x1 - r},{y1} "
            f"H{x + 56} L2,{HEIGHT - 3} L{x},{y1 - 64} V{y + r} A{r},{r} 0 0 1 {x + r},{y} Z")


def frame(index, size, rows, font):
    x, y, w, h = BODY
    out = [f'  <g id="frame{index}">']
    out.append(f'    <path d="{outline()}" fill="#FFFFFF" stroke="#23262F" stroke-width="3" stroke-linejoin="round"/>')
    step = size * LINE_GAP
    block = step * (len(rows) - 1) + size * 0.72
    first = y + (h - block) / 2 + size * 0.72
    # The block of lines stands in the middle of the bubble, each line from its left.
    widest = max(font.width(row, size) for row in rows)
    left = TEXT_LEFT + (TEXT_RIGHT - TEXT_LEFT - widest) / 2
    for i, row in enumerate(rows):
        out.append(f'    <text x="{left:.1f}" y="{first + i * step:.1f}" font-family="Comfortaa" font-weight="bold" '
                   f'font-size="{size}" fill="#23262F">{escape(row)}</text>')
    out.append("  </g>")
    return "\n".join(out)


def main():
    out_path = OUT
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        out_path = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit("usage: make_bubble.py [--out FILE]")
    lines = read_lines(LINES)
    font = Font(FONT)
    frames = []
    for k, entry in enumerate(STEPS):
        size, rows = layout(words_of(entry, lines), font)
        frames.append(f"  <!-- step {k} -->\n" + frame(k + 1, size, rows, font))
    svg = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        "<!-- The tutorial guide's speech bubble, 52 x 18 units: frame k+1 carries his words at step k.\n"
        "     Written by make_bubble.py from sound/voice/lines.txt; change the lines there and run it again. -->\n"
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
        f'viewBox="0 0 {WIDTH} {HEIGHT}">\n' + "\n".join(frames) + "\n</svg>\n")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(svg)
    print(f"make_bubble: {len(STEPS)} frames in {out_path}")


if __name__ == "__main__":
    main()
