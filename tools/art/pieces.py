"""The shared screens' pictures: the bonus games' pieces and scenes, the cards and their backs.

Names and sizes are those content/placeholders.txt gives them, so layouts and code find them
unchanged. Scenes named ".jpg" are written as PNG data: the game's decoder reads a picture by
its content, not its name.
"""

import math
import os

import shapes
from shapes import hex3, shade, emblem, stroke, poly
from draw import single, sheet, winframe, GOLD, DISPLAY, NUMBERS

L = "common/lobby/"


def backdrop(top, bottom, motif=None, motif_colour=(255, 255, 255)):
    def draw(d, w, h):
        out = ['<rect width="%d" height="%d" fill="%s"/>' % (w, h, d.stops([top, shade(bottom, 1.1), bottom]))]
        out.append('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (w // 2, h // 2, w // 2, h // 2,
                                                                            d.glow(shade(top, 1.4), 0.5)))
        if motif:
            k = 0
            for y in range(40, h, 120):
                for x in range(40 + (60 if (y // 120) % 2 else 0), w, 150):
                    k += 1
                    out.append('<g transform="translate(%d,%d) scale(0.42) rotate(%d)" opacity="0.16">%s</g>'
                               % (x, y, (k * 37) % 60 - 30, emblem(d, motif, motif_colour)))
        out.append('<rect x="6" y="6" width="%d" height="%d" rx="18" fill="none" stroke="%s" stroke-width="6" opacity="0.8"/>'
                   % (w - 12, h - 12, d.linear(GOLD, 1.5, 0.6)))
        return "".join(out)
    return draw


def board(colour, radius=14, border=GOLD):
    def draw(d, w, h):
        return ('<rect x="3" y="3" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="5"/>'
                '<rect x="9" y="9" width="%d" height="%d" rx="%d" fill="none" stroke="#fff" stroke-opacity="0.25" stroke-width="2"/>'
                % (w - 6, h - 6, radius, d.linear(colour, 1.25, 0.7), d.linear(border, 1.5, 0.6), w - 18, h - 18,
                   max(2, radius - 5)))
    return draw


def on_board(colour, kind, ecolour, scale=1.0, params=None, dim=False):
    def draw(d, w, h):
        s = min(w, h) / 100.0 * 0.78 * scale
        return (board(colour)(d, w, h) + '<g transform="translate(%.1f,%.1f) scale(%.3f)"%s>%s</g>'
                % (w / 2, h / 2, s, ' opacity="0.55"' if dim else "", emblem(d, kind, ecolour, **(params or {}))))
    return draw


def loose(kind, colour, scale=1.0, params=None, glow=None):
    def draw(d, w, h):
        s = min(w, h) / 100.0 * 0.9 * scale
        g = ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (w / 2, h / 2, w / 2, h / 2, d.glow(glow, 0.8))
             if glow else "")
        return g + '<g transform="translate(%.1f,%.1f) scale(%.3f)">%s</g>' % (w / 2, h / 2, s, emblem(d, kind, colour, **(params or {})))
    return draw


# --- cards ------------------------------------------------------------------------------------

SUITS = {
    "heart": ("M0,36 C-50,0 -34,-40 0,-16 C34,-40 50,0 0,36Z", (210, 20, 40)),
    "diamond": ("M0,-44 L32,0 L0,44 L-32,0Z", (210, 20, 40)),
    "spade": ("M0,-42 C34,-14 52,14 20,22 Q8,22 4,14 L12,40 L-12,40 L-4,14 Q-8,22 -20,22 C-52,14 -34,-14 0,-42Z",
              (25, 25, 35)),
    "clubs": ("M0,-42 A16,16 0 1 1 -0.1,-42Z M-22,-6 A16,16 0 1 1 -22.1,-6Z M22,-6 A16,16 0 1 1 21.9,-6Z "
              "M-5,2 L5,2 L12,40 L-12,40Z", (25, 25, 35)),
}


def suit(d, name, x, y, s):
    path, colour = SUITS[name]
    if name == "clubs":
        body = ('<circle cx="0" cy="-24" r="17"/><circle cx="-20" cy="4" r="17"/><circle cx="20" cy="4" r="17"/>'
                '<path d="M-5,0 L5,0 L12,40 L-12,40Z"/>')
        return '<g transform="translate(%.1f,%.1f) scale(%.3f)" fill="%s">%s</g>' % (x, y, s, d.linear(colour, 1.6, 0.7), body)
    return '<path d="%s" fill="%s" transform="translate(%.1f,%.1f) scale(%.3f)"/>' % (path, d.linear(colour, 1.6, 0.7), x, y, s)


def card_face(name):
    """A face of the suit: a pip under each corner and a large pip in the middle; the rank is
    the screen's own number label, drawn in the corners above the pips."""
    def draw(d, w, h):
        k = w / 200.0
        return ('<rect x="2" y="2" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="#888" stroke-width="2"/>'
                % (w - 4, h - 4, 16 * k, d.stops([(255, 255, 255), (246, 244, 236)]))
                + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
                % (10 * k, 10 * k, w - 20 * k, h - 20 * k, 10 * k, hex3(shade(SUITS[name][1], 1.5)), 2 * k)
                + suit(d, name, 30 * k, 80 * k, 0.3 * k) + suit(d, name, w - 30 * k, h - 80 * k, 0.3 * k)
                + suit(d, name, w / 2, h * 0.56, 1.2 * k))
    return draw


def card_back(colour=(30, 70, 170), mark=None):
    def draw(d, w, h):
        k = min(w / 200.0, h / 280.0)
        lattice = "".join('<path d="M%d,0 L%d,%d M%d,0 L%d,%d" stroke="#fff" stroke-opacity="0.18" stroke-width="%.1f"/>'
                          % (x, x + h, h, x, x - h, h, 2 * k) for x in range(-h, w + h, int(max(8, 18 * k))))
        centre = mark(d, w, h) if mark else (
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (w / 2, h / 2, 34 * k, d.radial(colour), hex3(GOLD), 4 * k)
            + '<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" text-anchor="middle" fill="%s">S</text>'
            % (w / 2, h / 2 + 16 * k, DISPLAY, 48 * k, hex3(GOLD)))
        return ('<rect x="2" y="2" width="%.1f" height="%.1f" rx="%.1f" fill="#fff" stroke="#777" stroke-width="2"/>'
                % (w - 4, h - 4, 16 * k)
                + '<clipPath id="clip%dx%d"><rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f"/></clipPath>'
                % (w, h, 10 * k, 10 * k, w - 20 * k, h - 20 * k, 10 * k)
                + '<g clip-path="url(#clip%dx%d)"><rect width="%d" height="%d" fill="%s"/>%s</g>'
                % (w, h, w, h, d.linear(colour, 1.2, 0.6), lattice)
                + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
                % (16 * k, 16 * k, w - 32 * k, h - 32 * k, 8 * k, hex3(GOLD), 2.5 * k) + centre)
    return draw


def question_back(colour):
    def mark(d, w, h):
        return ('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" text-anchor="middle" fill="%s" stroke="%s" '
                'stroke-width="4" paint-order="stroke">?</text>' % (w / 2, h / 2 + h * 0.17, DISPLAY, h * 0.5,
                                                                  d.linear(GOLD, 1.6, 0.7), hex3(shade(colour, 0.4))))
    return card_back(colour, mark)


# --- the bonus games' pieces -------------------------------------------------------------------

def pharaoh_box(open_=False):
    def draw(d, w, h):
        wood, gold = (150, 90, 40), GOLD
        body = ('<rect x="20" y="70" width="160" height="100" rx="8" fill="%s" %s/>' % (d.linear(wood, 1.3, 0.6), stroke(3))
                + '<rect x="20" y="70" width="160" height="14" fill="%s" %s/>' % (d.linear(gold), stroke(2))
                + '<rect x="20" y="150" width="160" height="12" fill="%s" %s/>' % (d.linear(gold), stroke(2))
                + "".join('<path d="M%d,96 l10,16 l-10,16 l-10,-16Z" fill="%s" stroke="#6a4008" stroke-width="1.5"/>'
                          % (x, d.radial((60, 150, 220))) for x in (60, 100, 140)))
        if open_:
            return ('<ellipse cx="100" cy="74" rx="76" ry="14" fill="#301808"/>'
                    '<ellipse cx="100" cy="70" rx="60" ry="22" fill="%s"/>' % d.glow((255, 230, 120), 0.9) + body)
        lid = ('<path d="M16,72 L16,44 Q100,6 184,44 L184,72Z" fill="%s" %s/>' % (d.linear(wood, 1.4, 0.7), stroke(3))
               + '<path d="M16,52 Q100,16 184,52" fill="none" stroke="%s" stroke-width="6"/>' % hex3(gold)
               + '<rect x="88" y="56" width="24" height="28" rx="4" fill="%s" %s/>' % (d.radial(gold), stroke(2)))
        return body + lid
    return draw


def pharaoh_lid(d, w, h):
    wood = (150, 90, 40)
    return ('<path d="M16,%d L16,%d Q100,2 184,%d L184,%dZ" fill="%s" %s/>' % (h - 4, h - 22, h - 22, h - 4,
                                                                          d.linear(wood, 1.4, 0.7), stroke(3))
            + '<path d="M16,%d Q100,8 184,%d" fill="none" stroke="%s" stroke-width="5"/>' % (h - 14, h - 14, hex3(GOLD)))


def snake(d, w, h):
    c = (60, 170, 60)
    return ('<g transform="translate(%d,%d) scale(%.2f)">' % (w // 2, h // 2, min(w, h) / 110.0)
            + '<path d="M-50,40 Q-60,10 -20,16 Q20,22 20,0 Q20,-16 0,-16 Q-14,-16 -14,-4" fill="none" stroke="%s" stroke-width="16" '
              'stroke-linecap="round"/>' % hex3(shade(c, 0.5))
            + '<path d="M-50,40 Q-60,10 -20,16 Q20,22 20,0 Q20,-16 0,-16 Q-14,-16 -14,-4" fill="none" stroke="%s" stroke-width="11" '
              'stroke-linecap="round"/>' % hex3(c)
            + '<path d="M-20,-10 Q-24,-40 4,-40 Q30,-40 28,-22 Q26,-8 0,-10Z" fill="%s" %s/>' % (d.radial(c), stroke(2.5))
            + '<circle cx="2" cy="-30" r="4" fill="#ffe040"/><circle cx="14" cy="-30" r="4" fill="#ffe040"/>'
            + '<path d="M28,-20 L40,-18 M40,-18 L46,-22 M40,-18 L46,-14" stroke="#d02020" stroke-width="2.5"/></g>')


def treasure(d, w, h):
    return ('<g transform="translate(%d,%d) scale(%.2f)">%s</g>' % (w // 2, h // 2 + 6, min(w, h) / 100.0, emblem(d, "coins", GOLD))
            + '<g transform="translate(%d,%d) scale(0.25)">%s</g>' % (w // 2 + 34, h // 2 - 24, emblem(d, "gem", (220, 40, 80)))
            + '<g transform="translate(%d,%d) scale(0.22)">%s</g>' % (w // 2 - 38, h // 2 - 20, emblem(d, "gem", (40, 170, 250))))


def camel(d, w, h):
    c = (210, 160, 90)
    return ('<g transform="translate(%d,%d) scale(%.2f)">' % (w // 2, h // 2 + 10, w / 110.0)
            + '<path d="M-40,40 L-36,6 M-24,40 L-22,8 M18,40 L16,8 M32,40 L30,6" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
            % hex3(shade(c, 0.7))
            + '<path d="M-44,10 Q-46,-14 -30,-18 Q-24,-40 -10,-20 Q0,-42 14,-20 Q30,-14 34,2 L40,-30 Q44,-44 54,-40 L56,-30 L46,-26 '
              'L40,10 Q0,20 -44,10Z" fill="%s" %s/>' % (d.radial(c, 1.3), stroke(3))
            + '<circle cx="50" cy="-36" r="2.5" fill="#111"/></g>')


def rabbit(d, w, h):
    c = (235, 225, 215)
    return ('<g transform="translate(%d,%d) scale(%.2f)">' % (w // 2, h // 2 + 10, w / 110.0)
            + '<ellipse cx="-12" cy="-44" rx="8" ry="24" fill="%s" %s/><ellipse cx="12" cy="-44" rx="8" ry="24" fill="%s" %s/>'
            % (d.radial(c), stroke(2.5), d.radial(c), stroke(2.5))
            + '<ellipse cy="22" rx="30" ry="26" fill="%s" %s/>' % (d.radial(c), stroke(3))
            + '<circle cy="-14" r="22" fill="%s" %s/>' % (d.radial(c), stroke(3))
            + '<circle cx="-8" cy="-18" r="3.5" fill="#222"/><circle cx="8" cy="-18" r="3.5" fill="#222"/>'
            + '<path d="M-4,-8 L4,-8 L0,-4Z" fill="#e87090"/></g>')


def rock(d, w, h):
    c = (150, 130, 110)
    return ('<g transform="translate(%d,%d) scale(%.2f)">' % (w // 2, h // 2 + 14, w / 110.0)
            + '<path d="M-48,34 L-40,-6 L-18,-30 L10,-34 L36,-14 L48,34Z" fill="%s" %s/>' % (d.linear(c, 1.3, 0.6), stroke(3))
            + '<path d="M-18,-30 L-6,4 L36,-14 M-6,4 L-20,34" fill="none" stroke="%s" stroke-width="2.5"/></g>' % hex3(shade(c, 0.6)))


def door(d, w, h):
    wood = (140, 80, 40)
    return ('<rect x="4" y="4" width="%d" height="%d" fill="#6a5a4a" %s/>' % (w - 8, h - 8, stroke(2))
            + '<path d="M20,%d L20,60 Q%d,8 %d,60 L%d,%dZ" fill="%s" %s/>' % (h - 8, w // 2, w - 20, w - 20, h - 8,
                                                                          d.linear(wood, 1.3, 0.6, False), stroke(3))
            + "".join('<line x1="%d" y1="50" x2="%d" y2="%d" stroke="%s" stroke-width="2"/>' % (x, x, h - 8, hex3(shade(wood, 0.6)))
                      for x in range(44, w - 20, 24))
            + '<rect x="16" y="100" width="%d" height="12" fill="#555" %s/><rect x="16" y="%d" width="%d" height="12" fill="#555" %s/>'
            % (w - 32, stroke(1.5), h - 60, w - 32, stroke(1.5))
            + '<circle cx="%d" cy="%d" r="8" fill="%s" %s/>' % (w - 40, h // 2 + 20, d.radial(GOLD), stroke(2)))


def wall(inside=None):
    def draw(d, w, h):
        stone = (120, 105, 90)
        bricks = "".join('<rect x="%d" y="%d" width="44" height="22" rx="3" fill="%s" stroke="#4a3a2a" stroke-width="2"/>'
                         % (x + (22 if (y // 24) % 2 else 0) - 22, y, hex3(shade(stone, 0.85 + 0.1 * ((x * 7 + y) % 3))))
                         for y in range(0, h, 24) for x in range(0, w + 22, 46))
        out = '<rect width="%d" height="%d" fill="#4a3a2a"/>%s' % (w, h, bricks)
        if inside is not None:
            out += ('<path d="M24,%d L24,70 Q%d,20 %d,70 L%d,%dZ" fill="#1a1208" %s/>'
                    % (h - 10, w // 2, w - 24, w - 24, h - 10, stroke(3, "#2a1a0a")))
            if inside:
                out += ('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (w // 2, h - 70, w // 2 - 20, 60, d.glow((255, 220, 90), 0.9))
                        + treasure(d, w, h + 40))
            else:
                out += '<path d="M50,%d Q%d,%d %d,%d" fill="none" stroke="#ddd" stroke-width="1.5" opacity="0.5"/>' % (
                    h - 60, w // 2, h - 120, w - 50, h - 60)
        return out
    return draw


def wintable_line(colour, lit):
    def draw(d, w, h):
        return ('<rect x="2" y="2" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="3"/>'
                % (w - 4, h - 4, (h - 4) // 2, d.linear(shade(colour, 1.2) if lit else shade(colour, 0.55)),
                   d.linear(GOLD) if lit else "#6a5a4a")
                + ('<rect x="2" y="2" width="%d" height="%d" rx="%d" fill="#fff" opacity="0.18"/>' % (w - 4, (h - 4) // 2, (h - 4) // 4)))
    return draw


ANIMALS = {
    "deer": (180, 120, 70), "elephant": (150, 150, 165), "orangutan": (200, 100, 40),
    "rhino": (130, 130, 140), "tiger": (245, 150, 40),
}


def animal(name, head_only=False, chosen=False):
    c = ANIMALS[name]

    def head(d):
        out = []
        if name == "deer":
            out.append('<path d="M-16,-30 L-30,-60 M-24,-46 L-40,-52 M16,-30 L30,-60 M24,-46 L40,-52" stroke="#7a4a20" '
                       'stroke-width="6" stroke-linecap="round"/>')
        if name == "elephant":
            out.append('<ellipse cx="-36" cy="-4" rx="24" ry="30" fill="%s" %s/><ellipse cx="36" cy="-4" rx="24" ry="30" fill="%s" %s/>'
                       % (d.radial(shade(c, 1.1)), stroke(2.5), d.radial(shade(c, 1.1)), stroke(2.5)))
        if name in ("tiger", "orangutan"):
            out.append('<circle cx="-28" cy="-28" r="11" fill="%s" %s/><circle cx="28" cy="-28" r="11" fill="%s" %s/>'
                       % (hex3(c), stroke(2.5), hex3(c), stroke(2.5)))
        if name == "deer":
            out.append('<ellipse cx="-30" cy="-20" rx="14" ry="7" fill="%s" %s transform="rotate(-30 -30 -20)"/>'
                       '<ellipse cx="30" cy="-20" rx="14" ry="7" fill="%s" %s transform="rotate(30 30 -20)"/>'
                       % (hex3(c), stroke(2), hex3(c), stroke(2)))
        out.append('<ellipse cy="0" rx="30" ry="34" fill="%s" %s/>' % (d.radial(c, 1.3), stroke(3)))
        if name == "tiger":
            for a in (-1, 1):
                out.append('<path d="M%d,-20 L%d,-14 M%d,-4 L%d,-2 M%d,12 L%d,10" stroke="#2a1a10" stroke-width="4"/>'
                           % (a * 30, a * 16, a * 30, a * 18, a * 28, a * 18))
            out.append('<ellipse cy="16" rx="14" ry="10" fill="#fff4e0"/>')
        if name == "orangutan":
            out.append('<ellipse cy="6" rx="20" ry="18" fill="#f0c090" %s/>' % stroke(2))
        if name == "rhino":
            out.append('<path d="M-8,8 L0,-30 L8,8Z" fill="#e8e0d0" %s/>' % stroke(2))
        if name == "elephant":
            out.append('<path d="M-8,10 Q-10,40 4,52 Q12,54 10,46 Q2,36 8,10Z" fill="%s" %s/>' % (hex3(c), stroke(2.5)))
        if name == "deer":
            out.append('<ellipse cy="22" rx="12" ry="9" fill="#f0d8b8"/>')
        out.append('<circle cx="-11" cy="-8" r="4.5" fill="#111"/><circle cx="11" cy="-8" r="4.5" fill="#111"/>'
                   '<circle cx="-10" cy="-10" r="1.5" fill="#fff"/><circle cx="12" cy="-10" r="1.5" fill="#fff"/>')
        out.append('<ellipse cy="14" rx="5" ry="3.5" fill="#2a1a10"/>')
        return "".join(out)

    def draw(d, w, h):
        s = min(w, h) / 100.0
        ring = ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                % (w / 2, h / 2, min(w, h) / 2 - 4, d.radial((255, 240, 200) if chosen else (90, 140, 80), 1.2, 0.7),
                   d.linear(GOLD if chosen else (200, 190, 170)), 6 if chosen else 4))
        if head_only:
            return ring + '<g transform="translate(%.1f,%.1f) scale(%.3f)">%s</g>' % (w / 2, h / 2 + 4 * s, 0.7 * s, head(d))
        bodyc = shade(c, 0.9)
        body = ('<ellipse cx="0" cy="40" rx="38" ry="22" fill="%s" %s/>' % (d.radial(bodyc), stroke(3))
                + '<rect x="-30" y="48" width="12" height="22" rx="5" fill="%s" %s/><rect x="18" y="48" width="12" height="22" rx="5" fill="%s" %s/>'
                % (hex3(bodyc), stroke(2), hex3(bodyc), stroke(2)))
        return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000" opacity="0.25"/>' % (w / 2, h * 0.88, w * 0.36, h * 0.06)
                + '<g transform="translate(%.1f,%.1f) scale(%.3f)">%s<g transform="translate(0,-12)">%s</g></g>'
                % (w / 2, h * 0.42, 0.72 * s, body, head(d)))
    return draw


def book(d, w, h):
    return ('<path d="M10,40 Q60,20 %d,40 L%d,%d Q60,%d 10,%dZ" fill="%s" %s/>' % (w // 2, w // 2, h - 20, h - 40, h - 20,
                                                                                d.linear((250, 240, 210)), stroke(3))
            + '<path d="M%d,40 Q%d,20 %d,40 L%d,%d Q%d,%d %d,%dZ" fill="%s" %s/>' % (w // 2, w - 60, w - 10, w - 10, h - 20,
                                                                                 w - 60, h - 40, w // 2, h - 20,
                                                                                 d.linear((245, 232, 200)), stroke(3))
            + '<text x="%d" y="%d" font-family="%s" font-size="60" text-anchor="middle" fill="#8a5a20">?</text>'
            % (w // 2, h // 2 + 20, DISPLAY))


def bug(d, w, h):
    return '<g transform="translate(%d,%d) scale(%.2f)">%s</g>' % (w // 2, h // 2, min(w, h) / 110.0,
                                                                   emblem(d, "beetle", (90, 160, 60), stripes=True))


def bunch(d, w, h):
    return ('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (w // 2, h // 2, w // 2, h // 2, d.glow((255, 240, 200), 0.4))
            + '<g transform="translate(%d,%d) scale(%.2f)">%s</g>' % (w // 2, h // 2 + 4, min(w, h) / 95.0,
                                                                      emblem(d, "grapes", (140, 50, 170))))


def listed(path):
    """The pictures content/placeholders.txt names, as (path, w, h, label)."""
    out = []
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        name = line.split()[0]
        if not name.lower().endswith((".png", ".jpg", ".jpeg")):
            continue
        rest = line[len(name):].strip()
        size = rest.split()[0] if rest and "x" in rest.split()[0] and rest.split()[0][0].isdigit() else None
        label = None
        if '"' in rest:
            label = rest[rest.index('"') + 1:rest.rindex('"')]
        w, h = (int(v) for v in size.split("x")) if size else (200, 70)
        out.append((name, w, h, label))
    return out


def jobs(placeholder_list=None):
    J = []
    add = lambda name, w, h, draw: J.append(single(L + name, w, h, draw))  # noqa: E731
    # the casino's felt and gold
    J.append(single("casino/scene_bg.png", 1136, 640, casino_felt))
    # the daily bonus's tiles
    add("dailybonus_board_red.png", 150, 170, day_board(False))
    add("dailybonus_board_today.png", 150, 170, day_board(True))
    # the double-up's deck
    for s in ("clubs", "diamond", "heart", "spade"):
        add("doublewin_card_%s.png" % s, 200, 280, card_face(s))
        add("doublewin_card_%s_small.png" % s, 121, 170, card_face(s))
    add("doublewin_backcard_big.png", 200, 280, card_back())
    # find two of a kind and its twin
    for prefix, colour in (("cardbonus_", (40, 90, 170)), ("bonus_two_same_", (150, 40, 150))):
        add(prefix + "card_back.png", 140, 170, question_back(colour))
    add("cardbonus_card1_win.png", 140, 170, on_board((250, 215, 90), "star", GOLD, 0.9))
    add("cardbonus_card2_board.png", 140, 170, board((60, 110, 190)))
    add("cardbonus_card3_board.png", 140, 170, board((60, 110, 190)))
    add("bonus_two_same_card2_win.png", 140, 170, on_board((250, 215, 90), "heart", (230, 50, 120), 0.9))
    add("bonus_two_same_card1_board.png", 140, 170, board((160, 60, 160)))
    add("bonus_two_same_card3_board.png", 140, 170, board((160, 60, 160)))
    add("bonus_2_of_kind_bg.jpg", 1136, 640, backdrop((70, 120, 210), (15, 25, 80), "star", (255, 255, 255)))
    add("bonus_two_same_bg.jpg", 1136, 640, backdrop((220, 120, 220), (60, 15, 80), "heart", (255, 255, 255)))
    # the pharaoh's treasure
    add("bonus_pharaoh_bg.jpg", 1136, 640, backdrop((250, 210, 120), (120, 60, 20), "ankh", (120, 60, 20)))
    add("bonus_pharaoh_win_board.png", 520, 110, board((120, 60, 20), 24))
    add("bonus_pharaoh_box_closed.png", 200, 180, pharaoh_box())
    add("bonus_pharaoh_box_open.png", 200, 180, pharaoh_box(open_=True))
    add("bonus_pharaoh_box_lid.png", 200, 50, pharaoh_lid)
    add("bonus_pharaoh_treasure.png", 150, 110, treasure)
    add("bonus_pharaoh_snake.png", 150, 110, snake)
    # the missing camel
    add("bonus_missingcamel_bg.jpg", 1136, 640, backdrop((250, 220, 150), (170, 100, 40), "palm", (90, 60, 20)))
    add("bonus_missingcamel_top_board.png", 1000, 70, board((150, 80, 30), 24))
    add("bonus_missingcamel_place.png", 120, 150, board((220, 170, 100)))
    add("bonus_missingcamel_board.png", 120, 150, board((190, 130, 60)))
    add("bonus_missingcamel_rabbit.png", 120, 150, rabbit)
    add("bonus_missingcamel_camel.png", 120, 150, camel)
    add("bonus_missingcamel_rock.png", 120, 150, rock)
    # the grapes
    add("bonus_pickgrape_bg.jpg", 1136, 640, backdrop((200, 220, 130), (70, 40, 60), "leaf", (40, 90, 30)))
    add("pickgrape_top_board.png", 1000, 64, board((110, 40, 90), 24))
    add("pickgrape_bunch.png", 140, 150, bunch)
    add("pickgrape_wincard.png", 140, 150, board((250, 215, 90)))
    add("pickgrape_bug.png", 80, 80, bug)
    # the sleeping treasure
    add("bonus_treasure_bg.jpg", 1136, 640, backdrop((120, 100, 80), (30, 20, 15), "sword", (200, 200, 210)))
    add("bonus_treasure_wall.jpg", 400, 380, wall())
    add("bonus_treasure_door.png", 180, 240, door)
    add("bonus_treasure_wall_empty.jpg", 180, 240, wall(False))
    add("bonus_treasure_wall_treasure.jpg", 180, 240, wall(True))
    add("bonus_treasure_wintable_line.png", 300, 44, wintable_line((120, 80, 40), False))
    add("bonus_treasure_wintable_line_choosed.png", 300, 44, wintable_line((220, 150, 40), True))
    # guess the animal
    add("bonus_animal_bg.jpg", 1136, 640, backdrop((150, 210, 110), (20, 70, 30), "leaf", (20, 60, 20)))
    add("bonus_animal_book.png", 220, 220, book)
    add("bonus_animal_wintable_line_off.png", 300, 44, wintable_line((60, 110, 50), False))
    add("bonus_animal_wintable_line.jpg", 300, 44, wintable_line((120, 190, 60), True))
    for a in ANIMALS:
        add("bonus_animal_%s.png" % a, 220, 220, animal(a))
        add("bonus_animal_%s_head.png" % a, 130, 130, animal(a, head_only=True))
        add("bonus_animal_%s_head_choosed.png" % a, 130, 130, animal(a, head_only=True, chosen=True))
    J.append(sheet("common/slots_icon.plist", ["icon_coin.png", "icon_gem.png", "icon_exp.png"], 64, 64,
                   lambda d, i, n: icon_of(("coin", "gem", "exp")[i])(d, 64, 64)))
    if placeholder_list:
        # A picture authored under content/ (beside the list) is the one that ships.
        content = os.path.dirname(os.path.abspath(placeholder_list))
        have = {j.rel for j in J}
        for name, w, h, label in listed(placeholder_list):
            if name in have or os.path.exists(os.path.join(content, name)):
                continue
            draw = listed_picture(name, w, h, label)
            if draw is not None:
                have.add(name)
                J.append(single(name, w, h, draw))
    return J


def day_board(today):
    """The daily bonus's tile: red, and today's in gold with a glow, so the player sees which
    one the collect pays."""
    def draw(d, w, h):
        face, rim = ((250, 200, 60), (255, 240, 160)) if today else ((210, 40, 50), (110, 10, 20))
        glow = ('<rect x="0" y="0" width="%d" height="%d" rx="16" fill="%s"/>' % (w, h, d.glow((255, 250, 200), 1.0))
                if today else "")
        return (glow + '<rect x="3" y="3" width="%d" height="%d" rx="13" fill="%s" stroke="%s" stroke-width="%d"/>'
                % (w - 6, h - 6, d.linear(face, 1.3, 0.7), d.linear(rim, 1.2, 0.6), 6 if today else 4)
                + '<rect x="10" y="30" width="%d" height="%d" rx="8" fill="%s"/>'
                % (w - 20, h - 40, hex3(shade(face, 0.62 if today else 0.7))))
    return draw


# --- every other listed picture, drawn from its name, size and words -----------------------

def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


# Button colours by what the button does: go and buy green and gold, back and close red, the
# rest the lobby's purple.
BUTTON_COLOURS = [
    (("spin", "deal", "draw", "go", "play", "collect", "ok", "yes", "rate_yes", "unlock", "buynow", "buy_button"),
     (60, 180, 70)),
    (("buy", "firstpay", "offer", "coin"), (240, 170, 30)),
    (("close", "no", "back", "quit", "home", "later", "off", "stop"), (210, 50, 60)),
    (("casino", "paytable", "mission", "double", "payout", "connect", "invite", "facebook", "social"), (110, 70, 210)),
    (("poker", "setting", "on", "watch", "video", "getfree", "wheel", "next", "before", "plus", "minus", "up", "down"),
     (40, 150, 200)),
]


def button_colour(name):
    base = name.rsplit("/", 1)[-1].lower()
    words = base.replace(".png", "").replace(".jpg", "").split("_")
    for keys, colour in BUTTON_COLOURS:
        if any(k in words for k in keys):
            return colour
    return (150, 80, 200)


def fitted_text(d, label, x, y, w, h, face, colour=(255, 255, 255), outline=(40, 20, 10), size=None):
    """One line of text centred on (x, y), its size chosen so it fits w x h."""
    if not label.strip():
        return ""
    # Bebas is narrow (about 0.42 em a letter), Lobster wider (0.55).
    per = 0.42 if face == NUMBERS else 0.55
    s = size or min(h * 0.72, w * 0.9 / max(1, len(label)) / per)
    return ('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" text-anchor="middle" fill="%s" stroke="%s" '
            'stroke-width="%.1f" paint-order="stroke">%s</text>'
            % (x, y + s * 0.36, face, s, colour if isinstance(colour, str) else hex3(colour), hex3(outline),
               max(2.0, s / 9), esc(label)))


def glossy_button(label, pressed=False, disabled=False):
    def draw(d, w, h):
        c = (150, 150, 160) if disabled else None
        return draw_with(d, w, h, c)

    def draw_with(d, w, h, grey):
        colour = grey or button_colour(draw.name)
        if pressed:
            colour = shade(colour, 0.8)
        r = min(h / 2.0 - 3, 22)
        round_ = abs(w - h) <= 4
        shape = ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="3"/>'
                 % (w / 2, h / 2, min(w, h) / 2 - 3, d.linear(colour, 1.45, 0.6), hex3(shade(colour, 0.4))) if round_ else
                 '<rect x="3" y="3" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="3"/>'
                 % (w - 6, h - 6, r, d.linear(colour, 1.45, 0.6), hex3(shade(colour, 0.4))))
        gloss = ('<rect x="%.1f" y="6" width="%.1f" height="%.1f" rx="%.1f" fill="#fff" opacity="0.28"/>'
                 % (w * 0.12, w * 0.76, h * 0.32, min(r, h * 0.16)) if not round_ else
                 '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#fff" opacity="0.28"/>'
                 % (w / 2, h * 0.3, w * 0.3, h * 0.14))
        text = fitted_text(d, label, w / 2, h / 2 + (1 if pressed else 0), w - 2 * r, h - 10, NUMBERS, (255, 255, 255),
                           shade(colour, 0.35))
        return shape + gloss + text
    draw.name = ""
    return draw


def title_ribbon(label, colour):
    """A title in the display face on a gold-edged ribbon: the win titles and the badges."""
    def draw(d, w, h):
        return ('<path d="M10,%.1f L30,8 L%.1f,8 L%.1f,%.1f L%.1f,%.1f L30,%.1f Z" fill="%s" stroke="%s" stroke-width="4"/>'
                % (h / 2, w - 30, w - 10, h / 2, w - 30, h - 8, h - 8, d.linear(colour, 1.4, 0.6), d.linear(GOLD, 1.5, 0.6))
                + fitted_text(d, label, w / 2, h / 2, w - 70, h - 14, DISPLAY, "url(#" + gold_id(d) + ")", shade(colour, 0.3)))
    return draw


def gold_id(d):
    ref = d.linear(GOLD, 1.7, 0.75)
    return ref[5:-1]


def caption_plate(label):
    def draw(d, w, h):
        return ('<rect x="2" y="2" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="2"/>'
                % (w - 4, h - 4, (h - 4) // 2, d.linear((60, 30, 90), 1.3, 0.7), hex3(GOLD))
                + fitted_text(d, label, w / 2, h / 2, w - 20, h - 8, NUMBERS, (255, 230, 140), (40, 20, 10)))
    return draw


def lock_icon(d, w, h):
    s = min(w, h) / 100.0
    return ('<g transform="translate(%.1f,%.1f) scale(%.3f)">' % (w / 2, h / 2, s)
            + '<path d="M-24,-6 L-24,-22 Q-24,-46 0,-46 Q24,-46 24,-22 L24,-6" fill="none" stroke="%s" stroke-width="10"/>'
            % hex3((190, 195, 205))
            + '<rect x="-34" y="-8" width="68" height="52" rx="10" fill="%s" stroke="%s" stroke-width="3"/>'
            % (d.linear(GOLD, 1.4, 0.55), hex3((110, 70, 10)))
            + '<circle cy="12" r="8" fill="#3a2408"/><rect x="-3" y="14" width="6" height="16" fill="#3a2408"/></g>')


def icon_of(kind):
    def draw(d, w, h):
        s = min(w, h) / 100.0 * 0.92
        if kind == "coin":
            body = shapes.coin(d, GOLD)
        elif kind == "gem":
            body = shapes.gem(d, (40, 200, 110), 6)
        elif kind == "exp":
            body = shapes.star(d, (70, 160, 250))
        elif kind == "window":
            body = shapes.seven(d, (230, 40, 50))
        else:
            body = shapes.star(d, GOLD)
        return '<g transform="translate(%.1f,%.1f) scale(%.3f)">%s</g>' % (w / 2, h / 2, s, body)
    return draw


def light(colour, lit=True):
    def draw(d, w, h):
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (w / 2, h / 2, w / 2, d.glow(colour, 0.9 if lit else 0.3))
                + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="1.5"/>'
                % (w / 2, h / 2, w * 0.28, d.radial(colour if lit else shade(colour, 0.5), 1.6), hex3(shade(colour, 0.4))))
    return draw


def particle(colour, soft=True):
    def draw(d, w, h):
        return '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (w / 2, h / 2, w / 2, h / 2, d.glow(colour, 1.0))
    return draw


def progress_bar(d, w, h):
    return ('<rect x="1" y="1" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="1.5"/>'
            % (w - 2, h - 2, (h - 2) // 2, d.linear((80, 200, 90), 1.5, 0.6), hex3((20, 70, 30)))
            + '<rect x="6" y="3" width="%d" height="%d" rx="%d" fill="#fff" opacity="0.3"/>' % (w - 12, h // 3, h // 6))


def board_plain(colour):
    def draw(d, w, h):
        r = min(24, h // 4)
        return ('<rect x="3" y="3" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="4"/>'
                % (w - 6, h - 6, r, d.linear(colour, 1.25, 0.7), d.linear(GOLD, 1.5, 0.6))
                + '<rect x="10" y="10" width="%d" height="%d" rx="%d" fill="none" stroke="#fff" stroke-opacity="0.2" stroke-width="2"/>'
                % (w - 20, h - 20, max(2, r - 6)))
    return draw


def frame_picture(glow=False):
    def draw(d, w, h):
        if glow:
            return ('<rect x="0" y="0" width="%d" height="%d" rx="%d" fill="none" stroke="%s" stroke-width="%d" opacity="0.8"/>'
                    % (w, h, min(w, h) // 8, d.glow((255, 230, 120), 1.0), min(w, h) // 8))
        return winframe(d, w, h)
    return draw


def halo(d, w, h):
    return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
            % (w / 2, h / 2, w / 2 - 10, h / 2 - 10, d.glow((255, 240, 160), 0.9), min(w, h) / 8)
            + '<rect x="8" y="8" width="%d" height="%d" rx="18" fill="none" stroke="#ffe680" stroke-width="3" opacity="0.7"/>'
            % (w - 16, h - 16))


def switch(on):
    def draw(d, w, h):
        colour = (60, 180, 70) if on else (120, 120, 130)
        knob_x = w - h / 2 if on else h / 2
        return ('<rect x="2" y="2" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="2.5"/>'
                % (w - 4, h - 4, (h - 4) // 2, d.linear(colour, 1.3, 0.65), hex3(shade(colour, 0.4)))
                + fitted_text(d, "ON" if on else "OFF", (w - h) / 2 + (0 if on else h), h / 2, w - h - 8, h - 14, NUMBERS)
                + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="#555" stroke-width="2"/>'
                % (knob_x, h / 2, h / 2 - 5, d.radial((245, 245, 250), 1.1, 0.8)))
    return draw


def friends(d, w, h):
    s = min(w, h) / 100.0
    return ('<g transform="translate(%.1f,%.1f) scale(%.3f)">' % (w / 2, h / 2, s)
            + '<circle r="46" fill="%s" stroke="#1a2a60" stroke-width="3"/>' % d.linear((60, 100, 210), 1.3, 0.6)
            + '<circle cx="-14" cy="-10" r="12" fill="#fff"/><path d="M-34,26 Q-32,2 -14,2 Q4,2 6,26Z" fill="#fff"/>'
            + '<circle cx="16" cy="-14" r="10" fill="#dfe8ff"/><path d="M0,20 Q2,-2 16,-2 Q32,-2 34,20Z" fill="#dfe8ff"/></g>')


def loading_backdrop(d, w, h):
    return (backdrop((40, 60, 130), (10, 15, 40), "star", (255, 220, 120))(d, w, h)
            + "".join('<g transform="translate(%.1f,%.1f) scale(1.6)">%s</g>' % (w / 2 + dx, h * 0.4, emblem(d, kind, colour))
                      for dx, kind, colour in ((-200, "cherry", (220, 20, 40)), (0, "seven", (230, 30, 40)),
                                               (200, "bell", GOLD))))


def listed_picture(name, w, h, label):
    """The drawing for a listed picture, chosen by the words of its name; None to leave it to
    the placeholder generator."""
    base = name.rsplit("/", 1)[-1].lower()
    stem = base.rsplit(".", 1)[0]
    label = label if label is not None else ""
    if "lock_icon" in base:
        return lock_icon
    if stem == "slots_loading_bg":
        return loading_backdrop
    if "glow" in stem and "frame" in stem or stem == "winframe_glow":
        return frame_picture(glow=True)
    if stem.startswith("drummode_frame"):
        return frame_picture()
    if stem == "anim_halo_frame":
        return halo
    if stem.startswith("slots_switch_"):
        return switch(stem.endswith("_on"))
    if stem == "slots_social_icon":
        return friends
    if stem.endswith("_tag") or "higher_win" in stem:
        return caption_plate(label or stem.split("_")[1].upper())
    if stem in ("icon_coin", "icon_coin_4", "slots_social_coin"):
        return icon_of("coin")
    if stem in ("icon_gem", "icon_gem_3"):
        return icon_of("gem")
    if stem == "icon_exp":
        return icon_of("exp")
    if stem == "slots_window_icon":
        return icon_of("window")
    if stem.startswith("title_") or stem.startswith("badge_") or stem == "ui_font_youarehere":
        colour = {"title_megawin": (150, 40, 190), "title_fiveofkind": (30, 120, 200), "title_levelup": (40, 150, 70),
                  "badge_freespins": (40, 120, 220), "badge_bonus": (150, 50, 200)}.get(stem, (200, 40, 50))
        return title_ribbon(label or stem.split("_", 1)[1].upper(), colour)
    if stem.startswith("caption_"):
        return caption_plate(label)
    if "light" in stem or "levelpoint" in stem:
        return light((255, 220, 90))
    if stem.startswith("particle_"):
        return particle((255, 240, 200))
    if stem == "progress":
        return progress_bar
    if "board" in stem or "wintable" in stem or stem in ("ui_discount_black",):
        colour = (40, 120, 60) if "coin" in stem else (30, 110, 140) if "gem" in stem else (70, 40, 110)
        if "choosed" in stem:
            colour = shade(colour, 1.25)
        return board_plain(colour)
    if "tab" in stem:
        on = "_on" in stem or "label" in stem
        return glossy_button(label, disabled=not on) if "label" not in stem else caption_plate(label)
    if "price" in stem:
        return caption_plate(label)
    if stem.startswith("bonus_") and base.endswith(".jpg"):
        return backdrop((120, 90, 160), (30, 20, 50), "star")
    if "btn" in stem or "button" in stem or stem.startswith("jacks_") or "mission_got" in stem:
        draw = glossy_button(label, pressed="pressed" in stem, disabled="disable" in stem or stem.endswith("_off"))
        draw.name = stem
        return draw
    return None


def casino_felt(d, w, h):
    """The casino's table: green felt under a gold rim, gold diamonds in its weave."""
    felt = (20, 110, 55)
    out = ['<rect width="%d" height="%d" fill="%s"/>' % (w, h, d.stops([shade(felt, 1.15), felt, shade(felt, 0.55)])),
           '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (w // 2, h // 2, w // 2, h // 2, d.glow((120, 220, 140), 0.35))]
    for y in range(20, h, 60):
        for x in range(20 + (30 if (y // 60) % 2 else 0), w, 60):
            out.append('<polygon points="%d,%d %d,%d %d,%d %d,%d" fill="%s" opacity="0.18"/>'
                       % (x, y - 8, x + 6, y, x, y + 8, x - 6, y, hex3(GOLD)))
    for k, (inset, width) in enumerate(((8, 14), (26, 3))):
        out.append('<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="none" stroke="%s" stroke-width="%d"/>'
                   % (inset, inset, w - 2 * inset, h - 2 * inset, 30 - 6 * k, d.linear(GOLD, 1.6, 0.55), width))
    for x, y, kind, colour in ((110, 150, "chip", (200, 30, 40)), (w - 110, 150, "crown", GOLD),
                               (110, h - 150, "roulette", GOLD), (w - 110, h - 150, "ingot", GOLD)):
        out.append('<g transform="translate(%d,%d) scale(0.9)" opacity="0.9">%s</g>' % (x, y, emblem(d, kind, colour)))
    return "".join(out)
