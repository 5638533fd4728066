#!/usr/bin/env python3
"""The themed machines' own looks, shared by tools/layouts/slot_content.py (backgrounds, reel
frames and bar colours per machine) and written here for the theme effects:
- the background particles under common/newparticle/slots/ (morva's fireflies, cancer's rain
  and its ripples, gemini's snow, taurus's glitter) with their pictures;
- the butterfly armature "morva/reels/effect/buttlefly/buttlefly.ExportJson" ("buttlefly" with
  the movements "fast" and "slow"; its head points up, the scene turns it along its way);
- the sheet "common/newparticle/common_particle.plist" with the leo cloud "particle_cloud.png".
Run it after changing it, and commit what it writes (slot_content.py runs it too):
    python3 tools/layouts/theme_content.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_content import Canvas, write_json  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
PARTICLES = os.path.join(CONTENT, "common", "newparticle", "slots")
WIDTH, HEIGHT = 1136, 640

# The bars and the reel frame of each themed machine: (bar colour, frame outer, frame inner).
# The machines without a theme keep the common look.
LOOKS = {
    0: ("#4A1036", "#F2A6C8", "#7A2456"),     # pelora: flowers, pink
    1: ("#3A2208", "#F6D060", "#8A5A10"),     # virgo: the sun temple, gold
    2: ("#0E2248", "#E8F4FF", "#5A86C0"),     # gemini: snow, ice
    4: ("#0A2A1A", "#6AB07A", "#1E4A2A"),     # cancer: rainforest, leaves
    6: ("#2E1030", "#B07AC8", "#4A2050"),     # taurus: vineyard, grapes
    7: ("#183A12", "#F0E070", "#3A7030"),     # morva: meadow, buttercup
    8: ("#4A2A08", "#F0B060", "#8A4A10"),     # leo: dunes, sand
    2001: ("#3A060E", "#F4D26A", "#7A0E1E"),  # casino: red felt, gold
}
COMMON_LOOK = ("#0B1630", "#2A1A08", "#5A3A10")


def look(machine_id):
    return LOOKS.get(machine_id, COMMON_LOOK)


# ---------------------------------------------------------------- background motifs
# Each draws over the machine's gradient (y grows downwards in the canvas).

def _flowers(c, colours, seed, count, y0, y1, size):
    rnd = _random(seed)
    for _ in range(count):
        x, y = rnd() * WIDTH, y0 + rnd() * (y1 - y0)
        r = size * (0.6 + 0.6 * rnd())
        petal = colours[int(rnd() * len(colours)) % len(colours)]
        for k in range(5):
            a = k * 2 * math.pi / 5
            c.disc(x + math.cos(a) * r * 0.6, y + math.sin(a) * r * 0.6, r * 0.5, petal + (220,))
        c.disc(x, y, r * 0.3, (255, 220, 90, 255))


def _random(seed):
    state = [seed]

    def draw():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x7FFFFFFF
    return draw


def _hills(c, base, amplitude, period, phase, colour):
    for x in range(WIDTH):
        top = base - amplitude * math.sin(x / period + phase)
        for y in range(int(top), HEIGHT):
            c.blend(x, y, colour)


def motif_pelora(c):
    _hills(c, 560, 25, 140, 0.3, (90, 30, 70, 200))
    _flowers(c, [(255, 150, 200), (255, 240, 250), (230, 90, 160)], 7, 70, 470, 640, 20)
    _flowers(c, [(255, 200, 230)], 11, 25, 90, 420, 9)
    # Climbing roses on each side of the reels.
    for x0 in _side_xs(60):
        for y in range(80, 540):
            x = x0 + 30 + 12 * math.sin(y / 40)
            c.span(y, x - 3, x + 3, (70, 120, 50, 255))
        rnd = _random(x0 + 1)
        for k in range(9):
            y = 100 + k * 50
            x = x0 + 30 + 12 * math.sin(y / 40)
            c.disc(x + (rnd() - 0.5) * 30, y + 10, 10, (80, 150, 60, 240))
        for k in range(8):
            y = 120 + k * 55
            x = x0 + 30 + 12 * math.sin(y / 40) + (rnd() - 0.5) * 20
            petal = (255, 120, 180) if k % 2 else (255, 225, 240)
            for n in range(5):
                a = n * 2 * math.pi / 5
                c.disc(x + math.cos(a) * 11, y + math.sin(a) * 11, 9, petal + (235,))
            c.disc(x, y, 6, (255, 220, 90, 255))


def _side_xs(width):
    """Left edges of one thing on each side of the reel window, which covers the middle."""
    return (70 - width // 2, WIDTH - 70 - width // 2)


def motif_virgo(c):
    # The sun over the temple, and a column on each side of the reels.
    c.glow(WIDTH // 2, 40, 300, (255, 240, 170))
    for x0 in _side_xs(80):
        for y in range(120, 530):
            shade = 150 + int(40 * math.sin((y % 20) / 20 * math.pi))
            c.span(y, x0 + 8, x0 + 72, (shade, shade - 50, 40, 255))
            for k in range(4):  # flutes
                c.span(y, x0 + 18 + k * 14, x0 + 21 + k * 14, (120, 70, 20, 200))
        for y in range(96, 120):
            c.span(y, x0, x0 + 80, (200, 140, 50, 255))
        for y in range(530, 550):
            c.span(y, x0 - 6, x0 + 86, (200, 140, 50, 255))
        c.disc(x0 + 40, 80, 16, (255, 220, 110, 255))
    for y in range(540, HEIGHT):
        c.span(y, 0, WIDTH, (120, 70, 25, 255))


def motif_gemini(c):
    _hills(c, 520, 40, 170, 1.0, (235, 245, 255, 255))
    _hills(c, 580, 30, 110, 2.2, (205, 225, 250, 255))
    rnd = _random(3)
    for _ in range(90):
        x, y, r = rnd() * WIDTH, rnd() * 480, 2 + rnd() * 4
        c.disc(x, y, r, (255, 255, 255, 200))


def motif_cancer(c):
    rnd = _random(5)
    for k in range(11):
        x = k * 110 + rnd() * 40
        h = 300 + rnd() * 200
        for y in range(int(HEIGHT - h), HEIGHT):
            c.span(y, x - 9, x + 9, (40, 30, 20, 230))
        for j in range(5):
            c.disc(x + (rnd() - 0.5) * 120, HEIGHT - h + (rnd() - 0.5) * 70, 50 + rnd() * 30,
                   (20 + int(rnd() * 30), 90 + int(rnd() * 50), 40, 235))
    for y in range(600, HEIGHT):
        c.span(y, 0, WIDTH, (20, 50, 35, 255))


def motif_taurus(c):
    _hills(c, 470, 30, 200, 0.5, (120, 150, 60, 255))
    # A trellis of vines on each side of the reels, heavy with grapes.
    rnd = _random(17)
    for x0 in _side_xs(100):
        for x in (x0 + 10, x0 + 86):
            for y in range(90, 560):
                c.span(y, x, x + 6, (110, 70, 35, 255))
        for y in range(90, 560, 70):
            for y2 in range(y, y + 5):
                c.span(y2, x0, x0 + 100, (110, 70, 35, 255))
        for _ in range(26):
            c.disc(x0 + rnd() * 100, 100 + rnd() * 440, 14 + rnd() * 8, (60, 120 + int(rnd() * 40), 40, 240))
        for k in range(6):
            gx, gy = x0 + 20 + (k % 2) * 50, 150 + k * 65
            for n in range(9):
                row = 0 if n < 4 else (1 if n < 7 else 2)
                col = n if n < 4 else (n - 4 if n < 7 else 0)
                c.disc(gx + col * 9 + row * 4, gy + row * 9, 6, (110, 40, 130, 255))


def motif_morva(c):
    _hills(c, 520, 30, 160, 2.0, (80, 150, 60, 255))
    rnd = _random(9)
    for _ in range(260):
        x, y = rnd() * WIDTH, 500 + rnd() * 140
        h = 20 + rnd() * 30
        c.polygon([(x - 3, y), (x + 3, y), (x + 1 + (rnd() - 0.5) * 12, y - h)], (40, 110, 40, 230))
    _flowers(c, [(255, 235, 90), (255, 255, 255), (250, 160, 60)], 13, 45, 520, 640, 11)


def motif_leo(c):
    c.glow(880, 150, 180, (255, 245, 200))
    c.disc(880, 150, 60, (255, 250, 220, 255))
    _hills(c, 470, 45, 230, 0.0, (225, 165, 90, 255))
    _hills(c, 540, 35, 150, 1.7, (205, 135, 60, 255))
    _hills(c, 600, 20, 90, 3.1, (180, 110, 45, 255))


def motif_casino(c):
    # Felt with a lozenge pattern and card suits.
    for y in range(HEIGHT):
        for x0 in range(-HEIGHT, WIDTH, 80):
            x = x0 + (y % 80 if (y // 80) % 2 == 0 else 80 - y % 80)
            c.span(y, x, x + 3, (255, 210, 120, 40))
    suits = [(200, 200), (936, 200), (200, 520), (936, 520)]
    for k, (x, y) in enumerate(suits):
        colour = (30, 10, 10, 200) if k % 2 else (230, 40, 60, 200)
        c.disc(x - 18, y - 10, 22, colour)
        c.disc(x + 18, y - 10, 22, colour)
        c.polygon([(x - 40, y), (x + 40, y), (x, y + 50)], colour)


MOTIFS = {0: motif_pelora, 1: motif_virgo, 2: motif_gemini, 4: motif_cancer, 6: motif_taurus,
          7: motif_morva, 8: motif_leo, 2001: motif_casino}


def decorate(machine_id, canvas):
    """Draws the machine's motif; False for a machine without a theme (it keeps its bands)."""
    draw = MOTIFS.get(machine_id)
    if not draw:
        return False
    draw(canvas)
    return True


# ---------------------------------------------------------------- particles

def particle(texture, **settings):
    base = {"texture": texture, "duration": -1, "positionType": "relative",
            "startColorVariance": [0, 0, 0, 30], "endColorVariance": [0, 0, 0, 0]}
    base.update(settings)
    return base


PARTICLE_FILES = {
    # Fireflies drifting over the meadow.
    "morva_bg_yht.plist": particle(
        "slots_firefly.png", maxParticles=40, life=4.0, lifeVariance=1.5, emissionRate=9, angle=90,
        angleVariance=180, speed=18, speedVariance=10, sourcePosition=[568, 330], sourcePositionVariance=[560, 200],
        startSize=22, startSizeVariance=8, endSize=10, startColor=[230, 255, 120, 230],
        endColor=[255, 255, 160, 0]),
    # Ripples where the drops land, bright and dark.
    "cancer_bg_rain_circle.plist": particle(
        "slots_ripple.png", maxParticles=40, life=0.9, lifeVariance=0.3, emissionRate=40, speed=0,
        sourcePosition=[568, 60], sourcePositionVariance=[560, 50], startSize=6, endSize=46,
        startColor=[220, 240, 255, 210], endColor=[220, 240, 255, 0]),
    "cancer_bg_rain_circle_black.plist": particle(
        "slots_ripple.png", maxParticles=20, life=1.1, lifeVariance=0.3, emissionRate=16, speed=0,
        sourcePosition=[568, 110], sourcePositionVariance=[560, 80], startSize=8, endSize=40,
        startColor=[10, 30, 20, 200], endColor=[10, 30, 20, 0]),
    # The rain, from a line above the screen (the scene puts the system at (500, 700)).
    "cancer_bg_rain.plist": particle(
        "slots_raindrop.png", maxParticles=160, life=1.3, lifeVariance=0.2, emissionRate=120, angle=265,
        angleVariance=2, speed=620, speedVariance=80, sourcePosition=[68, 0], sourcePositionVariance=[680, 10],
        startSize=34, startSizeVariance=8, endSize=-1, startSpin=-5, endSpin=-5,
        startColor=[210, 230, 255, 190], endColor=[210, 230, 255, 120]),
    # Snow from the top edge (the scene puts the system at half the visible width up).
    "gemini_bg_snow2.plist": particle(
        "slots_snowflake.png", maxParticles=120, life=11.0, lifeVariance=2.0, emissionRate=11, angle=270,
        angleVariance=25, speed=55, speedVariance=20, gravity=[6, -2], sourcePosition=[568, 90],
        sourcePositionVariance=[620, 10], startSize=14, startSizeVariance=7, endSize=-1, startSpin=0,
        endSpin=180, endSpinVariance=90, startColor=[255, 255, 255, 235], endColor=[255, 255, 255, 160]),
    # Golden glitter rising over the vineyard.
    "taurus_bg_yhc.plist": particle(
        "slots_sparkle.png", maxParticles=50, life=2.6, lifeVariance=0.8, emissionRate=18, angle=90,
        angleVariance=20, speed=28, speedVariance=12, sourcePosition=[568, 260], sourcePositionVariance=[560, 200],
        startSize=20, startSizeVariance=8, endSize=4, startSpin=0, endSpin=180,
        startColor=[255, 230, 140, 240], endColor=[255, 200, 80, 0]),
}


def particle_pictures():
    firefly = Canvas(32, 32)
    firefly.glow(16, 16, 16, (255, 255, 200))
    firefly.disc(16, 16, 4, (255, 255, 230, 255))
    hole = Canvas(48, 48)  # a ring
    for y in range(48):
        for x in range(48):
            d = math.hypot(x + 0.5 - 24, y + 0.5 - 24)
            if 18 <= d <= 23:
                hole.blend(x, y, (255, 255, 255, int(255 * min(1.0, (23 - d), (d - 18)) if d < 23 else 0)))
    drop = Canvas(36, 36)
    for y in range(36):
        drop.span(y, 17, 19, (255, 255, 255, int(60 + 195 * y / 35)))
    flake = Canvas(24, 24)
    flake.glow(12, 12, 12, (255, 255, 255))
    flake.disc(12, 12, 5, (255, 255, 255, 255))
    sparkle = Canvas(32, 32)
    sparkle.polygon([(16, 0), (19, 13), (32, 16), (19, 19), (16, 32), (13, 19), (0, 16), (13, 13)],
                    (255, 255, 255, 255))
    return {"slots_firefly.png": firefly, "slots_ripple.png": hole, "slots_raindrop.png": drop,
            "slots_snowflake.png": flake, "slots_sparkle.png": sparkle}


# ---------------------------------------------------------------- the butterfly

BUTTERFLY = os.path.join(CONTENT, "morva", "reels", "effect", "buttlefly")


def wing_picture(upper):
    c = Canvas(60, 70)
    # A rounded wing with a darker edge and an eye spot; drawn white-ish so the scene's
    # random tint shows.
    if upper:
        pts = [(2, 66), (8, 20), (30, 2), (56, 8), (58, 40), (30, 62)]
    else:
        pts = [(2, 4), (20, 2), (48, 20), (50, 50), (28, 66), (6, 50)]
    c.polygon(pts, (60, 40, 40, 255))
    inner = [(p[0] * 0.8 + 6, p[1] * 0.8 + 7) for p in pts]
    c.polygon(inner, (250, 245, 235, 255))
    c.disc(32, 30 if upper else 36, 8, (80, 60, 60, 255))
    c.disc(32, 30 if upper else 36, 4, (255, 230, 120, 255))
    return c


def body_picture():
    c = Canvas(16, 100)
    c.disc(8, 14, 7, (50, 30, 30, 255))
    for y in range(18, 92):
        w = 5 if y < 70 else 5 - (y - 70) / 6
        c.span(y, 8 - w, 8 + w, (60, 40, 35, 255))
    # Antennae.
    c.polygon([(7, 10), (8, 10), (2, 0), (1, 0)], (50, 30, 30, 255))
    c.polygon([(8, 10), (9, 10), (15, 0), (14, 0)], (50, 30, 30, 255))
    return c


def butterfly_armature():
    # Wings in pairs at the body; they flap by squeezing along x. Head up (+y).
    bones = [{"name": "root"}]
    for side, sx in (("l", -1), ("r", 1)):
        bones.append({"name": "upper_" + side, "parent": "root", "position": [sx * 30, 30],
                      "scale": [sx * 1.0, 1.0] if sx < 0 else 1.0,
                      "displays": [{"image": "wing_upper.png"}]})
        bones.append({"name": "lower_" + side, "parent": "root", "position": [sx * 26, -26],
                      "scale": [sx * 1.0, 1.0] if sx < 0 else 1.0,
                      "displays": [{"image": "wing_lower.png"}]})
    bones.append({"name": "body", "parent": "root", "zOrder": 2, "displays": [{"image": "body.png"}]})

    def flap(name, frames):
        half = frames // 2
        timelines = {}
        for side, sx in (("l", -1), ("r", 1)):
            for part, x, y in (("upper", 30, 30), ("lower", 26, -26)):
                timelines["%s_%s" % (part, side)] = [
                    {"frame": 0, "scale": [sx * 1.0, 1.0], "position": [sx * x, y]},
                    {"frame": half, "scale": [sx * 0.25, 1.0], "position": [sx * x * 0.3, y]},
                    {"frame": frames, "scale": [sx * 1.0, 1.0], "position": [sx * x, y]}]
        return {"name": name, "duration": frames, "loop": True, "timelines": timelines}

    return {"version": 1, "frameRate": 30, "armatures": [{
        "name": "buttlefly", "size": [120, 130], "anchor": [0.5, 0.5], "bones": bones,
        "movements": [flap("fast", 8), flap("slow", 20)]}]}


# ---------------------------------------------------------------- the cloud sheet

def cloud_sheet():
    w, h = 320, 160
    sheet = Canvas(w + 120, h)
    for x, y, r in ((80, 100, 50), (140, 70, 62), (210, 80, 55), (260, 105, 42), (160, 112, 48),
                    (110, 115, 40), (215, 115, 40)):
        sheet.disc(x, y, r, (255, 255, 255, 235), soft=3)
    for x, y, r in ((120, 118, 34), (200, 122, 34)):
        sheet.disc(x, y, r, (230, 236, 245, 235), soft=3)
    # A meteor frame kept beside it (120 x 120).
    sheet.glow(w + 60, 60, 60, (255, 220, 160))
    frames = {"texture": "common_particle.png", "frames": [
        {"name": "particle_cloud.png", "rect": [0, 0, w, h]},
        {"name": "particle_bigmeteor.png", "rect": [w, 0, 120, 120]}]}
    return sheet, frames


def main():
    os.makedirs(PARTICLES, exist_ok=True)
    for name, settings in PARTICLE_FILES.items():
        write_json(os.path.join(PARTICLES, name), settings)
    for name, picture in particle_pictures().items():
        picture.save(os.path.join(PARTICLES, name))
    os.makedirs(BUTTERFLY, exist_ok=True)
    write_json(os.path.join(BUTTERFLY, "buttlefly.ExportJson"), butterfly_armature())
    wing_picture(True).save(os.path.join(BUTTERFLY, "wing_upper.png"))
    wing_picture(False).save(os.path.join(BUTTERFLY, "wing_lower.png"))
    body_picture().save(os.path.join(BUTTERFLY, "body.png"))
    sheet, frames = cloud_sheet()
    common = os.path.join(CONTENT, "common", "newparticle")
    sheet.save(os.path.join(common, "common_particle.png"))
    write_json(os.path.join(common, "common_particle.plist"), frames)


if __name__ == "__main__":
    main()
