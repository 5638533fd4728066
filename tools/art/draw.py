#!/usr/bin/env python3
"""Draws the game's pictures as SVG and rasterises them with librsvg's rsvg-convert.

One description per machine (THEMES) gives its colours, its card-rank face and the emblem of
each symbol; the generators below turn it into the symbol pictures or sheet, the lobby poster,
the win frame and the paytable backdrop, and draw the bonus games' pieces, the cards and the
buttons from the same emblems. Every picture is written at 1x under its own name and at 2x as
"<name>@2x.png" (a sheet's 2x page sits beside it, its frames at twice the coordinates), so a
window scaled above 1 draws from the 2x pixels.

    tools/art/draw.py --catalogue content/resources.txt --out build/art [--svg DIR] [--jobs N]

Only what changed is redrawn: each SVG is kept (in --svg, by default OUT/.svg/) and a picture is rasterised again
only when its SVG text differs from the kept one or a picture file is missing.
Standard library only; rsvg-convert (Debian librsvg2-bin) does the drawing, fontconfig finds
the faces (Debian fonts-lobster, fonts-bebas-neue).
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402
from shapes import Doc, hex3, shade, emblem  # noqa: E402

DISPLAY = "Lobster Two"   # titles
NUMBERS = "Bebas Neue"    # big numbers and button words

# --- one description per theme ------------------------------------------------------------
# bg: the scene's two colours; plate: the glow behind a symbol; rank: (face, colour) of the
# card ranks and the emblem they carry as their ornament; symbols: ids 0 to 3 (bonus, wild,
# free spins, experience gem) then the paying ones from the highest, as (emblem, colour, params).
GEM = ("gem", (60, 170, 255), {"cut": 8})
RANKS = ("Ace", "King", "Queen", "Jack")

THEMES = {
    0: dict(title="Flower Fairy", bg=((250, 170, 200), (120, 40, 90)), rank=(DISPLAY, (230, 80, 150), "flower"),
            symbols=[("portrait", (190, 120, 230), {"hat": "wings", "hat_colour": (200, 240, 255), "hair": (240, 200, 90)}),
                     ("rose", (230, 40, 80), {}), ("bell", (250, 200, 60), {}), GEM,
                     ("portrait", (230, 110, 180), {"hat": "crown", "hair": (250, 210, 100)}),
                     ("flower", (250, 200, 60), {"petals": 8, "pointed": True, "centre": (250, 150, 40)}),
                     ("rose", (220, 30, 50), {}),
                     ("flower", (255, 210, 30), {"petals": 16, "centre": (120, 70, 20)}),
                     ("tulip", (250, 110, 170), {})]),
    1: dict(title="Temple of the Sun", bg=((250, 210, 120), (140, 80, 20)), rank=(NUMBERS, (60, 140, 210), "ankh"),
            symbols=[("urn", (240, 180, 60), {}), ("sun", (255, 190, 30), {}), ("cat_head", (220, 180, 100), {}), GEM,
                     ("portrait", (40, 120, 190), {"hat": "headdress", "hat_colour": (240, 190, 50), "hair": (30, 30, 40),
                                                   "skin": (210, 160, 110)}),
                     ("beetle", (40, 170, 140), {}), ("eye", (40, 110, 200), {}), ("ankh", (250, 200, 60), {}),
                     ("scroll", (235, 215, 160), {})]),
    2: dict(title="Snow Twins", bg=((200, 230, 255), (50, 90, 160)), rank=(NUMBERS, (80, 150, 230), "snowflake"),
            symbols=[("globe", (170, 220, 255), {}), ("snowflake", (120, 200, 255), {}), ("snowflake", (200, 240, 255), {}), GEM,
                     ("portrait", (120, 170, 240), {"hat": "crown", "hat_colour": (210, 230, 255), "hair": (240, 245, 255)}),
                     ("owl", (235, 235, 240), {}), ("crystal", (130, 210, 250), {}), ("sled", (210, 50, 60), {}),
                     ("lantern", (60, 130, 90), {})]),
    3: dict(title="Cherry Sevens", bg=((255, 120, 120), (110, 10, 30)), rank=None,
            symbols=[("star", (250, 200, 40), {}), ("horseshoe", (220, 220, 230), {}), ("clover", (60, 190, 70), {}), GEM,
                     ("seven", (230, 30, 40), {}), ("bars", (60, 90, 200), {"n": 3}), ("bars", (40, 160, 80), {"n": 2}),
                     ("bars", (200, 120, 30), {"n": 1}), ("bell", (250, 200, 40), {}), ("cherry", (220, 20, 40), {}),
                     ("lemon", (250, 225, 40), {})]),
    4: dict(title="Rainforest Crab", bg=((120, 200, 140), (20, 70, 50)), rank=(NUMBERS, (250, 150, 40), "leaf"),
            symbols=[("drum", (180, 90, 40), {}), ("crab", (220, 30, 50), {}), ("waterfall", (90, 180, 240), {}), GEM,
                     ("cat_head", (240, 170, 50), {"spots": True}), ("frog", (60, 200, 60), {}),
                     ("bird", (30, 30, 40), {"big_beak": True, "beak": (250, 150, 20)}),
                     ("flower", (220, 110, 230), {"petals": 5, "pointed": True, "centre": (255, 240, 120)}),
                     ("lemon", (250, 225, 60), {})]),
    5: dict(title="Pirate Harbor", bg=((120, 180, 230), (20, 40, 90)), rank=(NUMBERS, (210, 170, 90), "compass"),
            symbols=[("map", (235, 215, 160), {}), ("skull_flag", (30, 30, 40), {}), ("compass", (200, 160, 80), {}), GEM,
                     ("portrait", (170, 30, 40), {"hat": "tricorn", "hair": (40, 30, 20)}), ("chest", (150, 90, 40), {}),
                     ("bird", (220, 40, 40), {"beak": (250, 220, 80)}), ("wheel", (160, 100, 50), {}),
                     ("barrel", (170, 110, 50), {})]),
    6: dict(title="Bull's Vineyard", bg=((220, 200, 120), (100, 60, 30)), rank=(DISPLAY, (150, 50, 120), "grapes"),
            symbols=[("basket", (140, 60, 170), {}), ("bull_head", (240, 190, 50), {}), ("press", (140, 60, 170), {}), GEM,
                     ("portrait", (120, 40, 80), {"hat": "beret", "hat_colour": (130, 30, 60), "hair": (60, 40, 30)}),
                     ("barrel", (180, 110, 50), {}), ("grapes", (130, 50, 170), {}), ("leaf", (90, 170, 60), {}),
                     ("cheese", (250, 210, 80), {})]),
    7: dict(title="Butterfly Meadow", bg=((190, 240, 150), (50, 110, 50)), rank=(DISPLAY, (240, 130, 40), "flower"),
            symbols=[("flower", (240, 120, 60), {"petals": 6}), ("butterfly", (250, 140, 20), {"spots": (255, 255, 255)}),
                     ("rainbow", (0, 0, 0), {}), GEM,
                     ("butterfly", (40, 110, 240), {"spots": (180, 230, 255)}), ("beetle", (250, 200, 30), {"stripes": True, "wings": True}),
                     ("dragonfly", (40, 190, 180), {}), ("flower", (255, 255, 255), {"petals": 12, "centre": (250, 200, 40)}),
                     ("beetle", (230, 30, 30), {"spots": True})]),
    8: dict(title="Lion of the Dunes", bg=((250, 220, 150), (150, 90, 40)), rank=(NUMBERS, (200, 120, 40), "sun"),
            symbols=[("tent", (200, 60, 40), {}), ("cat_head", (230, 170, 80), {"mane": (170, 90, 30)}), ("palm", (60, 170, 80), {}), GEM,
                     ("portrait", (60, 60, 160), {"hat": "turban", "hat_colour": (250, 250, 245), "hair": (40, 30, 20),
                                                  "skin": (210, 160, 110)}),
                     ("lamp", (240, 190, 50), {}), ("palm", (40, 150, 70), {}), ("dagger", (210, 215, 225), {}),
                     ("carpet", (180, 40, 60), {})]),
    9: dict(title="Pearl Lagoon", bg=((120, 220, 230), (10, 70, 120)), rank=(DISPLAY, (40, 170, 200), "shell"),
            symbols=[("shell", (250, 170, 190), {}), ("portrait", (40, 170, 160), {"hat": "crown", "hair": (230, 90, 60)}),
                     ("wave", (40, 140, 230), {}), GEM,
                     ("pearl", (250, 245, 240), {}), ("turtle", (80, 170, 90), {}), ("seahorse", (250, 170, 40), {}),
                     ("starfish", (250, 110, 70), {}), ("coral", (250, 100, 140), {})]),
    10: dict(title="Dragon Hoard", bg=((230, 120, 80), (60, 10, 20)), rank=(NUMBERS, (220, 60, 40), "fireball"),
             symbols=[("egg", (90, 180, 90), {}), ("dragon_head", (210, 40, 40), {}), ("fireball", (250, 120, 20), {}), GEM,
                      ("portrait", (90, 90, 110), {"hat": "helmet", "hat_colour": (190, 195, 210)}), ("coins", (250, 200, 40), {}),
                      ("sword", (80, 200, 130), {}), ("scroll", (240, 140, 60), {}), ("shield", (110, 110, 130), {})]),
    11: dict(title="Star Carnival", bg=((250, 150, 220), (70, 20, 110)), rank=(DISPLAY, (220, 50, 160), "star"),
             symbols=[("tent", (220, 30, 50), {}), ("portrait", (200, 30, 40), {"hat": "top", "hat_colour": (250, 200, 50)}),
                      ("fireworks", (240, 60, 160), {}), GEM,
                      ("portrait", (60, 160, 230), {"hat": "hood", "hat_colour": (250, 200, 60), "hair": (200, 60, 40)}),
                      ("carousel_horse", (250, 245, 240), {}), ("strongman", (200, 40, 40), {}), ("candy", (250, 150, 200), {}),
                      ("ticket", (240, 80, 60), {})]),
    2001: dict(title="Royal Casino", bg=((30, 120, 60), (10, 50, 25)), rank=None,
               symbols=[("chip", (200, 30, 40), {}), ("crown", (250, 200, 40), {}), ("roulette", (250, 200, 40), {}), GEM,
                        ("seven", (60, 160, 250), {}), ("ingot", (250, 200, 40), {}), ("bars", (200, 30, 40), {"n": 3}),
                        ("bars", (60, 90, 200), {"n": 2}), ("bars", (40, 160, 80), {"n": 1}), ("bell", (250, 200, 40), {}),
                        ("cherry", (220, 20, 40), {})]),
}

BANNERS = {0: "BONUS", 1: "WILD", 2: "FREE SPINS"}
GOLD = (250, 200, 50)


def folder_of(levelid):
    return "casino" if levelid == 2001 else "slot_%d" % levelid


def symbol_body(d, theme, sid, name, w, h):
    """One symbol in a w x h cell: a soft plate of its colour, the emblem, and for the three
    special symbols their word on a ribbon, as reels print them."""
    ranks = [n for n in RANKS]
    if theme["rank"] and name in ranks:
        face, colour, accent = theme["rank"]
        letter = {"Ace": "A", "King": "K", "Queen": "Q", "Jack": "J"}[name]
        kind_colour = shade(colour, 1.0 + 0.12 * ranks.index(name)) if ranks.index(name) % 2 == 0 else shade(colour, 0.8)
        inner = shapes.rank(d, kind_colour, letter, face, emblem(d, accent, GOLD))
        colour = kind_colour
    else:
        if sid >= len(theme["symbols"]):
            raise SystemExit("draw.py: machine %s has no picture for symbol %d (%s)" % (theme["title"], sid, name))
        pay = theme["symbols"][sid]
        kind, colour, params = pay
        inner = emblem(d, kind, colour, **params)
        if kind == "rainbow":
            colour = (250, 220, 80)
    s = min(w, h) / 100.0 * 0.86
    cx, cy = w / 2.0, h / 2.0 - (6 if sid in BANNERS else 0)
    plate = ('<rect x="3" y="3" width="%d" height="%d" rx="%d" fill="%s" opacity="0.9"/>'
             % (w - 6, h - 6, min(w, h) // 6, d.glow(shade(colour, 1.5), 0.75)))
    body = plate + '<g transform="translate(%.1f,%.1f) scale(%.3f)">%s</g>' % (cx, cy, s * (0.8 if sid in BANNERS else 1), inner)
    if sid in BANNERS:
        word = BANNERS[sid]
        bw = min(w - 10, 30 + 13 * len(word))
        ribbon = (220, 30, 50) if sid == 1 else (40, 120, 220) if sid == 2 else (150, 50, 200)
        body += ('<rect x="%.1f" y="%.1f" width="%d" height="30" rx="8" fill="%s" stroke="%s" stroke-width="2.5"/>'
                 '<text x="%.1f" y="%.1f" font-family="%s" font-size="27" text-anchor="middle" fill="#fff" '
                 'stroke="%s" stroke-width="3" paint-order="stroke">%s</text>'
                 % ((w - bw) / 2.0, h - 38, bw, d.linear(ribbon), hex3(GOLD), w / 2.0, h - 14.5, NUMBERS,
                    hex3(shade(ribbon, 0.4)), word))
    return body


class Job:
    """A picture to write: its SVG, its file at 1x and the sheet description it carries."""

    def __init__(self, rel, svg, sheet=None):
        self.rel, self.svg, self.sheet = rel, svg, sheet


def single(rel, w, h, draw):
    d = Doc()
    return Job(rel, d.svg(w, h, draw(d, w, h)))


def sheet(rel, frames, cell_w, cell_h, draw, per_row=None, texture=None):
    """frames: names; draw(doc, index, name) gives each frame's body at 0,0."""
    per_row = per_row or max(1, 2048 // (cell_w + 2))
    rows = (len(frames) + per_row - 1) // per_row
    cols = min(per_row, len(frames))
    W, H = cols * (cell_w + 2) - 2, rows * (cell_h + 2) - 2
    d = Doc()
    body, rects = [], []
    for i, name in enumerate(frames):
        x, y = (i % per_row) * (cell_w + 2), (i // per_row) * (cell_h + 2)
        rects.append((name, x, y))
        body.append('<g transform="translate(%d,%d)">%s</g>' % (x, y, draw(d, i, name)))
    page = texture or os.path.basename(rel)[:-len(".plist")] + ".png"
    return Job(os.path.join(os.path.dirname(rel), page), d.svg(W, H, "".join(body)),
               sheet=(rel, page, rects, cell_w, cell_h))


def plist_text(page, rects, w, h, scale):
    frames = [{"name": n, "rect": [x * scale, y * scale, w * scale, h * scale], "rotated": False,
               "offset": [0, 0], "originalSize": [w * scale, h * scale]} for n, x, y in rects]
    return json.dumps({"texture": page, "frames": frames}, indent=2) + "\n"


# --- posters, frames and backdrops --------------------------------------------------------

def poster(theme, hero, bonus=False):
    def draw(d, w, h):
        top, bottom = theme["bg"]
        kind, colour, params = hero
        title = theme["title"]
        size = 40 if len(title) <= 12 else 34 if len(title) <= 16 else 30
        words = title.split(" ")
        lines = [title] if len(title) <= 12 else [" ".join(words[:(len(words) + 1) // 2]), " ".join(words[(len(words) + 1) // 2:])]
        text = "".join('<text x="%d" y="%d" font-family="%s" font-size="%d" text-anchor="middle" fill="%s" stroke="%s" '
                       'stroke-width="5" paint-order="stroke">%s</text>'
                       % (w // 2, 205 + k * (size + 2) - (len(lines) - 1) * 14, DISPLAY, size, d.linear(GOLD, 1.6, 0.7),
                          hex3(shade(bottom, 0.35)), line.replace("&", "&amp;").replace("'", "&#39;"))
                       for k, line in enumerate(lines))
        rays = "".join('<polygon points="%d,%d %d,%d %d,%d" fill="#fff" opacity="0.12" transform="rotate(%d %d %d)"/>'
                       % (w // 2, 110, w // 2 - 24, -200, w // 2 + 24, -200, a, w // 2, 110) for a in range(0, 360, 30))
        return ('<rect x="4" y="4" width="%d" height="%d" rx="26" fill="%s" stroke="%s" stroke-width="8"/>'
                % (w - 8, h - 8, d.stops([shade(top, 1.1), top, bottom]), d.linear(GOLD, 1.5, 0.6))
                + '<g clip-path="none">%s</g>' % rays
                + '<circle cx="%d" cy="100" r="80" fill="%s"/>' % (w // 2, d.glow((255, 250, 220), 0.9))
                + '<g transform="translate(%d,100) scale(1.4)">%s</g>' % (w // 2, emblem(d, kind, colour, **params))
                + ('<rect x="%d" y="14" width="120" height="30" rx="10" fill="%s" stroke="%s" stroke-width="2"/>'
                   '<text x="%d" y="37" font-family="%s" font-size="26" text-anchor="middle" fill="#fff">BONUS</text>'
                   % (w // 2 - 60, d.linear((150, 50, 200)), hex3(GOLD), w // 2, NUMBERS) if bonus else "")
                + text)
    return draw


def winframe(d, w, h):
    return ('<rect x="4" y="4" width="%d" height="%d" rx="14" fill="none" stroke="%s" stroke-width="8"/>'
            '<rect x="4" y="4" width="%d" height="%d" rx="14" fill="none" stroke="#fff" stroke-width="2" opacity="0.7"/>'
            % (w - 8, h - 8, d.linear(GOLD, 1.6, 0.6), w - 8, h - 8)
            + "".join('<circle cx="%d" cy="%d" r="6" fill="%s" stroke="#6a4008" stroke-width="1.5"/>' % (x, y, d.radial(GOLD))
                      for x in (8, w - 8) for y in (8, h - 8)))


def paytable_backdrop(theme):
    def draw(d, w, h):
        top, bottom = theme["bg"]
        return ('<rect width="%d" height="%d" fill="%s"/>' % (w, h, d.stops([shade(bottom, 0.6), bottom, shade(bottom, 0.5)]))
                + '<rect x="20" y="20" width="%d" height="%d" rx="30" fill="none" stroke="%s" stroke-width="10"/>'
                % (w - 40, h - 40, d.linear(GOLD, 1.5, 0.6))
                + '<rect x="34" y="34" width="%d" height="%d" rx="22" fill="%s" opacity="0.35"/>' % (w - 68, h - 68, hex3(top)))
    return draw


# --- the machines ---------------------------------------------------------------------------

def machine_jobs(level):
    lid = level["levelid"]
    theme = THEMES.get(lid)
    if theme is None:
        print("draw.py: no description for machine %d; its pictures stay placeholders" % lid, file=sys.stderr)
        return []
    folder = folder_of(lid)
    w, h = level["spriteWidth"], level["spriteHeight"]
    pics = sorted(level["slotpics"], key=lambda p: p["id"])
    jobs = []

    def body(pic):
        return lambda d, *_: symbol_body(d, theme, pic["id"], pic.get("name", ""), w, h)

    if level.get("symbolfiletype") == 1:
        frames = [p["img"] for p in pics]
        jobs.append(sheet(level["symbolfilename"], frames, w, h, lambda d, i, n: body(pics[i])(d)))
    else:
        for p in pics:
            jobs.append(single(p["img"], w, h, body(p)))
    hero = theme["symbols"][1]
    jobs.append(single(level["thumb"], 260, 300, poster(theme, hero)))
    if level.get("bonusthumb"):
        jobs.append(single(level["bonusthumb"], 260, 300, poster(theme, theme["symbols"][0], bonus=True)))
    if level.get("winframetype") == 1 and level.get("winframe", "").endswith(".png"):
        jobs.append(single(level["winframe"], w, h, winframe))
    if level.get("paytableimage"):
        jobs.append(single(level["paytableimage"], 1136, 640, paytable_backdrop(theme)))
    return jobs


def lobby_thumbs(levels):
    """The lobby's sheet of posters (common/lobby/slot_thumb.plist), frames named like the files."""
    by_thumb = [(lv["thumb"], lv) for lv in levels if lv["levelid"] in THEMES]
    return sheet("common/lobby/slot_thumb.plist", [t for t, _ in by_thumb], 260, 300,
                 lambda d, i, n: poster(THEMES[by_thumb[i][1]["levelid"]], THEMES[by_thumb[i][1]["levelid"]]["symbols"][1])(d, 260, 300))


# --- rasterising ------------------------------------------------------------------------------

def rasterise(job, out, kept):
    """Writes job's pictures if its SVG changed or a picture is missing; True when redrawn."""
    svg_path = os.path.join(kept, job.rel + ".svg")
    png = os.path.join(out, job.rel)
    stem, ext = os.path.splitext(png)
    png2 = stem + "@2x" + ext
    targets = [png, png2]
    if job.sheet:
        rel, page, rects, cw, ch = job.sheet
        plist = os.path.join(out, rel)
        plist2 = plist[:-len(".plist")] + "@2x.plist"
        targets += [plist, plist2]
    try:
        with open(svg_path, encoding="utf-8") as f:
            same = f.read() == job.svg
    except OSError:
        same = False
    if same and all(os.path.exists(t) for t in targets):
        return False
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    os.makedirs(os.path.dirname(png), exist_ok=True)
    tmp = svg_path + ".new"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(job.svg)
    for zoom, target in ((1, png), (2, png2)):
        r = subprocess.run(["rsvg-convert", "--zoom", str(zoom), "--format", "png", "--output", target, tmp],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("rsvg-convert failed on %s: %s" % (job.rel, r.stderr.strip()))
    if job.sheet:
        with open(plist, "w", encoding="utf-8") as f:
            f.write(plist_text(page, rects, cw, ch, 1))
        with open(plist2, "w", encoding="utf-8") as f:
            f.write(plist_text(os.path.splitext(page)[0] + "@2x.png", rects, cw, ch, 2))
    os.replace(tmp, svg_path)  # kept last: a run cut short redraws this picture next time
    return True


def outputs(job, out):
    """The files a job writes under OUT."""
    png = os.path.join(out, job.rel)
    stem, ext = os.path.splitext(png)
    files = [png, stem + "@2x" + ext]
    if job.sheet:
        plist = os.path.join(out, job.sheet[0])
        files += [plist, plist[:-len(".plist")] + "@2x.plist"]
    return files


def remove_stale(jobs, out, kept):
    """Takes out what an earlier run drew and this one does not (a picture now authored under
    content/, or no longer drawn), so it cannot hide the file that ships."""
    wanted = {os.path.normpath(f) for j in jobs for f in outputs(j, out)}
    wanted_svg = {os.path.normpath(os.path.join(kept, j.rel + ".svg")) for j in jobs}
    removed = 0
    for root, _dirs, files in os.walk(out):
        for name in files:
            path = os.path.normpath(os.path.join(root, name))
            if path.startswith(os.path.normpath(kept) + os.sep):
                if path not in wanted_svg:
                    os.remove(path)
            elif path not in wanted:
                os.remove(path)
                removed += 1
    if os.path.isdir(kept):
        for root, _dirs, files in os.walk(kept):
            for name in files:
                path = os.path.normpath(os.path.join(root, name))
                if path not in wanted_svg:
                    os.remove(path)
    return removed


def all_jobs(catalogue, placeholder_list):
    import pieces  # noqa: E402  (the shared screens' pictures)
    levels = catalogue["levels"]
    jobs = []
    for level in levels:
        jobs += machine_jobs(level)
    jobs.append(lobby_thumbs(levels))
    jobs += pieces.jobs(placeholder_list)
    return jobs


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--catalogue", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--list-of", dest="placeholder_list",
                    help="content/placeholders.txt: its pictures are drawn too, each from its name's words")
    ap.add_argument("--svg", help="folder keeping the SVG of each picture (default OUT/.svg)")
    ap.add_argument("--jobs", type=int, default=max(1, min(6, os.cpu_count() or 1)))
    ap.add_argument("--list", action="store_true", help="print the files it writes and end")
    args = ap.parse_args()
    if shutil.which("rsvg-convert") is None and not args.list:
        print("draw.py: rsvg-convert is needed (Debian package librsvg2-bin; tools/setup.sh installs it)", file=sys.stderr)
        return 1
    with open(args.catalogue, encoding="utf-8") as f:
        catalogue = json.load(f)
    jobs = all_jobs(catalogue, args.placeholder_list)
    names = [j.rel for j in jobs]
    if len(set(names)) != len(names):
        print("draw.py: two pictures share a name", file=sys.stderr)
        return 1
    if args.list:
        for j in jobs:
            print(j.sheet[0] if j.sheet else j.rel)
        return 0
    kept = args.svg or os.path.join(args.out, ".svg")
    redrawn = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(rasterise, j, args.out, kept) for j in jobs]
        for fut in futures:
            try:
                redrawn += 1 if fut.result() else 0
            except RuntimeError as e:
                print("draw.py: %s" % e, file=sys.stderr)
                return 1
    removed = remove_stale(jobs, args.out, kept)
    print("draw.py: %d pictures, %d redrawn, %d no longer drawn removed" % (len(jobs), redrawn, removed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
