"""The scenes behind the reels of the machines without a painted motif of their own
(tools/layouts/theme_content.py paints the others): each its theme's place, drawn where the
player sees it, on the two sides of the reel window and in the strips above and below it.
1136 x 640, the name the machine's layout gives ("slot_<id>/scene_bg.png").
"""

import math
import random

from shapes import hex3, shade, emblem

W, H = 1136, 640
GOLD = (250, 200, 50)
# The reel window's sides: what lies between them is covered by the reels.
SIDES = ((0, 188), (948, 1136))


def sky(d, colours):
    return '<rect width="%d" height="%d" fill="%s"/>' % (W, H, d.stops(colours))


def scattered(d, seed, count, kind, colour, scale=(0.3, 0.6), opacity=(0.5, 0.9), params=None, ys=(70, 540)):
    """COUNT emblems on the two sides, at random places, sizes and tilts of SEED."""
    rnd = random.Random(seed)
    out = []
    for i in range(count):
        x0, x1 = SIDES[i % 2]
        x, y = rnd.uniform(x0 + 20, x1 - 20), rnd.uniform(*ys)
        out.append('<g transform="translate(%.0f,%.0f) scale(%.2f) rotate(%.0f)" opacity="%.2f">%s</g>'
                   % (x, y, rnd.uniform(*scale), rnd.uniform(-25, 25), rnd.uniform(*opacity),
                      emblem(d, kind, colour, **(params or {}))))
    return "".join(out)


def marquee(d, y0, y1, colour):
    """Bulbs down both outer edges, as a cabinet's lights."""
    out = []
    for x in (22, W - 22):
        out.append('<rect x="%d" y="%d" width="28" height="%d" rx="14" fill="%s"/>'
                   % (x - 14, y0 - 14, y1 - y0 + 28, d.linear((60, 20, 20), 1.4, 0.5, False)))
        for y in range(y0, y1 + 1, 38):
            out.append('<circle cx="%d" cy="%d" r="15" fill="%s"/><circle cx="%d" cy="%d" r="7" fill="%s"/>'
                       % (x, y, d.glow(colour, 0.8), x, y, d.radial(colour, 1.6)))
    return "".join(out)


def cherry_sevens(d):
    """Red velvet under gold, lucky sevens and cherries, the cabinet's bulbs."""
    out = [sky(d, [(120, 10, 30), (190, 30, 50), (90, 5, 20)])]
    for x in range(0, W, 36):  # the velvet's folds
        out.append('<rect x="%d" y="0" width="18" height="%d" fill="#000" opacity="0.12"/>' % (x, H))
    out.append('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (W // 2, H // 2, W // 2, H // 2,
                                                                        d.glow((255, 120, 120), 0.45)))
    out.append(scattered(d, 3, 10, "seven", (230, 30, 40), (0.5, 0.8), (0.8, 1.0)))
    out.append(scattered(d, 33, 8, "cherry", (220, 20, 40), (0.4, 0.6), (0.8, 1.0)))
    out.append(scattered(d, 333, 12, "star", GOLD, (0.15, 0.3), (0.6, 0.9)))
    out.append(marquee(d, 90, 540, (255, 230, 120)))
    return "".join(out)


def pirate_harbor(d):
    """Evening sky over the harbour: a ship on each side, gulls, the sea in front."""
    out = [sky(d, [(40, 60, 120), (120, 160, 210), (250, 200, 140)])]
    out.append('<circle cx="1040" cy="120" r="46" fill="%s"/>' % d.radial((255, 230, 160), 1.2))
    for cx, flip in ((96, 1), (1040, -1)):
        hull = ('<path d="M-80,0 L80,0 L60,40 L-64,40Z" fill="%s" stroke="#2a1606" stroke-width="3"/>'
                % d.linear((120, 70, 30), 1.3, 0.6))
        masts = ''.join('<line x1="%d" y1="0" x2="%d" y2="-150" stroke="#3a2410" stroke-width="6"/>'
                        '<path d="M%d,-140 Q%d,-100 %d,-60 L%d,-60Z" fill="#f4ecd8" stroke="#8a7a60" stroke-width="2"/>'
                        % (mx, mx, mx, mx + 50 * flip, mx, mx) for mx in (-30, 30))
        flag = ('<path d="M30,-150 L30,-170 L0,-162Z" fill="#111"/>')
        out.append('<g transform="translate(%d,420)">%s%s%s</g>' % (cx, masts, flag, hull))
    for k, (x, y) in enumerate(((60, 200), (140, 160), (990, 240), (1090, 190), (120, 260))):
        out.append('<path d="M%d,%d q10,-10 20,0 q10,-10 20,0" fill="none" stroke="#fff" stroke-width="3"/>' % (x, y))
    for k in range(5):  # the waves, darker to the front
        y = 440 + k * 42
        c = shade((40, 110, 170), 1.1 - 0.12 * k)
        path = "M0,%d " % y + " ".join("q35,-18 70,0 t70,0" for _ in range(9)) + " L%d,%d L0,%dZ" % (W + 200, H, H)
        out.append('<path d="%s" fill="%s" transform="translate(%d,0)"/>' % (path, hex3(c), -35 * (k % 2)))
        out.append('<path d="M0,%d %s" fill="none" stroke="#fff" stroke-opacity="0.35" stroke-width="3" transform="translate(%d,0)"/>'
                   % (y, " ".join("q35,-18 70,0 t70,0" for _ in range(9)), -35 * (k % 2)))
    return "".join(out)


def pearl_lagoon(d):
    """Under the lagoon: light falling from the surface, bubbles, sand with coral and shells."""
    out = [sky(d, [(120, 220, 230), (30, 140, 180), (10, 60, 110)])]
    for k in range(9):
        x = 40 + k * 130
        out.append('<polygon points="%d,0 %d,0 %d,%d %d,%d" fill="#fff" opacity="0.08"/>'
                   % (x, x + 50, x + 160, H, x + 60, H))
    rnd = random.Random(9)
    for i in range(40):
        x0, x1 = SIDES[i % 2]
        x, y, r = rnd.uniform(x0 + 10, x1 - 10), rnd.uniform(40, 520), rnd.uniform(3, 11)
        out.append('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="none" stroke="#e8fbff" stroke-opacity="0.7" stroke-width="2"/>'
                   % (x, y, r))
    out.append('<path d="M0,520 Q200,480 400,515 T800,510 T%d,500 L%d,%d L0,%dZ" fill="%s"/>'
               % (W, W, H, H, d.linear((240, 210, 150), 1.1, 0.7)))
    for x, kind, colour, s in ((50, "coral", (250, 100, 140), 0.9), (150, "coral", (250, 150, 80), 0.7),
                               (1000, "coral", (230, 80, 160), 0.9), (1090, "coral", (250, 120, 100), 0.7),
                               (100, "shell", (250, 170, 190), 0.4), (1045, "starfish", (250, 110, 70), 0.4),
                               (170, "pearl", (250, 245, 240), 0.25)):
        out.append('<g transform="translate(%d,%d) scale(%.2f)">%s</g>' % (x, 540 if kind == "coral" else 580, s,
                                                                          emblem(d, kind, colour)))
    out.append(scattered(d, 99, 4, "seahorse", (250, 170, 40), (0.4, 0.5), (0.85, 1.0), ys=(150, 400)))
    return "".join(out)


def dragon_hoard(d):
    """The dragon's cave: rock walls lit by fire, stalactites, the hoard's gold, embers."""
    out = [sky(d, [(30, 10, 15), (90, 25, 20), (40, 10, 10)])]
    out.append('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (W // 2, H, W * 0.7, H * 0.7,
                                                                        d.glow((255, 110, 30), 0.55)))
    rnd = random.Random(10)
    for i in range(22):  # the walls' rocks
        x0, x1 = SIDES[i % 2]
        x, y, r = rnd.uniform(x0, x1), rnd.uniform(60, 600), rnd.uniform(30, 70)
        pts = " ".join("%.0f,%.0f" % (x + r * math.cos(a) * rnd.uniform(0.7, 1.1), y + r * math.sin(a) * rnd.uniform(0.6, 1.0))
                       for a in [k * math.pi / 3 for k in range(6)])
        out.append('<polygon points="%s" fill="%s" stroke="#1a0808" stroke-width="2" opacity="0.9"/>'
                   % (pts, hex3(shade((95, 45, 35), rnd.uniform(0.7, 1.2)))))
    for x in range(10, W, 70):  # stalactites from the roof
        h = 40 + (x * 37) % 70
        out.append('<polygon points="%d,0 %d,0 %d,%d" fill="%s"/>' % (x - 26, x + 26, x, h, d.linear((70, 30, 25), 1.3, 0.6)))
    for cx in (90, 1046):  # the hoard on each side
        out.append('<ellipse cx="%d" cy="610" rx="150" ry="70" fill="%s"/>' % (cx, d.radial(GOLD, 1.4, 0.5)))
        for k, (dx, dy) in enumerate(((-60, 560), (0, 540), (60, 565), (-20, 590), (40, 600))):
            out.append('<g transform="translate(%d,%d) scale(0.55)">%s</g>' % (cx + dx, dy, emblem(d, "coins", GOLD)))
        out.append('<g transform="translate(%d,520) scale(0.35)">%s</g>' % (cx + 50, emblem(d, "gem", (220, 40, 80))))
    out.append(scattered(d, 1010, 5, "shield", (110, 110, 130), (0.45, 0.55), (0.9, 1.0), ys=(170, 420)))
    out.append(scattered(d, 101, 4, "sword", (200, 200, 215), (0.45, 0.55), (0.9, 1.0), ys=(200, 440)))
    for i in range(30):  # embers
        x0, x1 = SIDES[i % 2]
        x, y = rnd.uniform(x0, x1), rnd.uniform(60, 560)
        out.append('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="%s"/>' % (x, y, rnd.uniform(3, 7), d.glow((255, 180, 60), 1.0)))
    return "".join(out)


def star_carnival(d):
    """A carnival night: stars, the big top's stripes on both sides, bunting and lights."""
    out = [sky(d, [(20, 10, 60), (70, 20, 110), (140, 40, 130)])]
    rnd = random.Random(11)
    for i in range(50):
        x, y = rnd.uniform(0, W), rnd.uniform(0, 420)
        out.append('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#fff" opacity="%.2f"/>' % (x, y, rnd.uniform(1, 2.6), rnd.uniform(0.4, 1)))
    for cx in (94, 1042):  # a striped tent
        stripes = "".join('<path d="M%d,230 L%d,600 L%d,600 Z" fill="%s"/>'
                          % (cx, cx - 150 + k * 50, cx - 100 + k * 50, "#e0303c" if k % 2 == 0 else "#f8f0e0")
                          for k in range(6))
        out.append(stripes + '<path d="M%d,180 L%d,230" stroke="#ffd040" stroke-width="5"/>' % (cx, cx)
                   + '<path d="M%d,180 L%d,190 L%d,200Z" fill="#ffd040"/>' % (cx, cx + 26, cx))
    for row, y in enumerate((120, 470)):  # bunting across the sides
        for x0, x1 in SIDES:
            out.append('<path d="M%d,%d Q%d,%d %d,%d" fill="none" stroke="#ffe"/>' % (x0, y, (x0 + x1) // 2, y + 30, x1, y))
            for k, x in enumerate(range(x0 + 12, x1 - 10, 26)):
                t = (x - x0) / float(x1 - x0)
                yy = y + 60 * t * (1 - t)
                c = ((230, 50, 60), (250, 200, 50), (60, 160, 230), (80, 200, 90))[(k + row) % 4]
                out.append('<path d="M%d,%.0f l10,0 l-5,16Z" fill="%s"/>' % (x - 5, yy, hex3(c)))
    out.append(scattered(d, 1111, 6, "star", GOLD, (0.2, 0.35), (0.7, 1.0), ys=(150, 420)))
    out.append(scattered(d, 111, 3, "candy", (250, 150, 200), (0.35, 0.45), (0.9, 1.0), ys=(250, 420)))
    out.append('<rect y="600" width="%d" height="40" fill="%s"/>' % (W, d.linear((80, 40, 30), 1.2, 0.6)))
    return "".join(out)


SCENES = {3: cherry_sevens, 5: pirate_harbor, 9: pearl_lagoon, 10: dragon_hoard, 11: star_carnival}


def scene_of(levelid):
    """The drawing of the machine's scene (d, w, h) -> SVG body, or None when its layout's own
    painted scene stays."""
    scene = SCENES.get(levelid)
    return (lambda d, w, h: scene(d)) if scene else None
