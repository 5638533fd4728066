"""Vector emblems of the game's pictures, each drawn in a 100 x 100 box centred on 0, 0.

Every emblem is a function of a Doc (which hands out gradient ids unique inside one SVG) and
its colours, returning SVG markup. The generators in draw.py place and scale them.
"""

import math


def hex3(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c)))) for c in rgb)


def shade(rgb, f):
    """Darker below 1, towards white above 1."""
    if f <= 1:
        return tuple(c * f for c in rgb)
    t = min(1.0, f - 1)
    return tuple(c + (255 - c) * t for c in rgb)


def parse(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


class Doc:
    """One SVG document: its defs and the next free id."""

    def __init__(self, prefix="g"):
        self.defs = []
        self.prefix = prefix
        self.count = 0

    def _id(self):
        self.count += 1
        return "%s%d" % (self.prefix, self.count)

    def _gradient(self, tag, attrs, stops):
        # One gradient definition: stops are (offset, colour, extra attributes) in order.
        gid = self._id()
        body = "".join('<stop offset="%s" stop-color="%s"%s/>' % (o, hex3(c), extra) for o, c, extra in stops)
        self.defs.append('<%s id="%s"%s>%s</%s>' % (tag, gid, attrs, body, tag))
        return "url(#%s)" % gid

    @staticmethod
    def _axis(vertical):
        x2, y2 = ("0", "1") if vertical else ("1", "0")
        return ' x1="0" y1="0" x2="%s" y2="%s"' % (x2, y2)

    def linear(self, rgb, light=1.35, dark=0.6, vertical=True):
        return self._gradient("linearGradient", self._axis(vertical),
                              [("0", shade(rgb, light), ""), ("0.55", rgb, ""), ("1", shade(rgb, dark), "")])

    def stops(self, colours, vertical=True):
        n = len(colours) - 1
        return self._gradient("linearGradient", self._axis(vertical),
                              [("%.3f" % (i / n), c, "") for i, c in enumerate(colours)])

    def radial(self, rgb, light=1.5, dark=0.55, cx=0.38, cy=0.32):
        return self._gradient("radialGradient", ' cx="%.2f" cy="%.2f" r="0.75"' % (cx, cy),
                              [("0", shade(rgb, light), ""), ("0.6", rgb, ""), ("1", shade(rgb, dark), "")])

    def glow(self, rgb, opacity=0.85):
        return self._gradient("radialGradient", "",
                              [("0", rgb, ' stop-opacity="%.2f"' % opacity), ("1", rgb, ' stop-opacity="0"')])

    def svg(self, width, height, body):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s</defs>%s</svg>\n' % (width, height, width, height, "".join(self.defs), body))


OUTLINE = "#2a1606"


def stroke(w=2.5, colour=OUTLINE):
    return 'stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (colour, w)


def poly(points):
    return " ".join("%.1f,%.1f" % p for p in points)


def star_points(n, r_out, r_in, rot=-90):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * k / n)
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


def shine(rx=22, ry=9, x=-10, y=-24, opacity=0.45):
    return '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#fff" opacity="%.2f"/>' % (x, y, rx, ry, opacity)


# --- the emblems -----------------------------------------------------------------------

def flower(d, c, petals=8, centre=(250, 200, 40), pointed=False, r=44):
    out = []
    fill = d.radial(c, 1.4, 0.7, 0.5, 0.2)
    for k in range(petals):
        a = 360.0 * k / petals
        if pointed:
            out.append('<path d="M0,0 C%.1f,%.1f %.1f,%.1f 0,%.1f C%.1f,%.1f %.1f,%.1f 0,0Z" fill="%s" %s '
                       'transform="rotate(%.1f)"/>' % (r * 0.35, -r * 0.3, r * 0.25, -r * 0.85, -r,
                                                       -r * 0.25, -r * 0.85, -r * 0.35, -r * 0.3, fill,
                                                       stroke(2), a))
        else:
            out.append('<ellipse cx="0" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" %s transform="rotate(%.1f)"/>'
                       % (-r * 0.55, r * 0.3, r * 0.48, fill, stroke(2), a))
    out.append('<circle r="%.1f" fill="%s" %s/>' % (r * 0.3, d.radial(centre), stroke(2)))
    return "".join(out)


def rose(d, c):
    out = ['<path d="M-8,30 Q-30,44 -38,30 Q-24,22 -8,30Z M8,30 Q30,44 38,30 Q24,22 8,30Z" fill="#3c9a3c" %s/>'
           % stroke(2)]
    for r, f in ((40, 0.8), (31, 1.0), (22, 1.15), (13, 1.3)):
        out.append('<path d="M0,%d C%d,%d %d,%d 0,%d C%d,%d %d,%d 0,%dZ" fill="%s" %s/>'
                   % (-r, r * 1.3, -r, r * 1.1, r, r * 0.8, -r * 1.1, r, -r * 1.3, -r, -r, d.radial(shade(c, f)),
                      stroke(2)))
    return "".join(out)


def tulip(d, c):
    return ('<path d="M0,48 L0,8" stroke="#2e8b3a" stroke-width="6"/>'
            '<path d="M0,40 Q-30,30 -26,6 Q-8,20 0,40Z" fill="#3fae4a" %s/>'
            '<path d="M-28,-36 L-14,-20 L0,-42 L14,-20 L28,-36 Q34,10 0,14 Q-34,10 -28,-36Z" fill="%s" %s/>'
            % (stroke(2), d.radial(c, 1.5, 0.7, 0.4, 0.3), stroke(2.5)))


def star(d, c, n=5, inner=0.45):
    return ('<polygon points="%s" fill="%s" %s/>' % (poly(star_points(n, 46, 46 * inner)), d.radial(c), stroke(3))
            + '<polygon points="%s" fill="#fff" opacity="0.35"/>' % poly(star_points(n, 22, 10)))


def gem(d, c, cut=6):
    """A cut stone: a crown of facets over a pointed pavilion."""
    top, mid, bottom = -30, -8, 44
    w = 46
    out = ['<polygon points="%s" fill="%s" %s/>' % (poly([(-w * 0.6, top), (w * 0.6, top), (w, mid), (0, bottom),
                                                         (-w, mid)]), d.linear(c, 1.5, 0.55), stroke(3))]
    for k in range(cut + 1):
        x = -w + 2 * w * k / cut
        out.append('<line x1="%.1f" y1="%d" x2="0" y2="%d" stroke="#fff" stroke-opacity="0.35" stroke-width="1.5"/>'
                   % (x, mid, bottom))
    out.append('<polygon points="%s" fill="#fff" opacity="0.3"/>' % poly([(-w * 0.6, top), (w * 0.6, top),
                                                                        (w * 0.35, mid), (-w * 0.35, mid)]))
    out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="2"/>' % (-w, mid, w, mid, OUTLINE))
    return "".join(out)


def heart(d, c):
    return ('<path d="M0,40 C-60,0 -40,-46 0,-18 C40,-46 60,0 0,40Z" fill="%s" %s/>' % (d.radial(c), stroke(3))
            + shine(10, 6, -22, -20))


def seven(d, c, font="Lobster Two"):
    return ('<text x="0" y="38" font-family="%s" font-weight="bold" font-size="110" text-anchor="middle" '
            'fill="%s" stroke="%s" stroke-width="4" paint-order="stroke">7</text>' % (font, d.linear(c, 1.6, 0.6),
                                                                                 OUTLINE))


def bars(d, c, n):
    out = []
    h = 22
    total = n * h + (n - 1) * 6
    y0 = -total / 2
    for k in range(n):
        y = y0 + k * (h + 6)
        out.append('<rect x="-44" y="%.1f" width="88" height="%d" rx="6" fill="%s" %s/>' % (y, h, d.linear(c), stroke(2.5)))
        out.append('<text x="0" y="%.1f" font-family="Bebas Neue" font-size="21" text-anchor="middle" fill="#fff">BAR</text>'
                   % (y + 18.5))
    return "".join(out)


def bell(d, c):
    return ('<path d="M-6,-40 Q0,-48 6,-40 Q34,-34 34,8 L42,26 L-42,26 L-34,8 Q-34,-34 -6,-40Z" fill="%s" %s/>'
            '<circle cy="34" r="9" fill="%s" %s/>' % (d.linear(c, 1.5, 0.55, False), stroke(3), d.radial(c), stroke(2))
            + shine(6, 16, -16, -10, 0.4))


def cherry(d, c):
    return ('<path d="M-18,10 Q-6,-30 14,-42 M18,14 Q16,-20 14,-42" fill="none" stroke="#3b7a2a" stroke-width="5"/>'
            '<path d="M14,-42 Q34,-46 40,-30 Q22,-28 14,-42Z" fill="#4cae3c" %s/>'
            '<circle cx="-18" cy="22" r="22" fill="%s" %s/><circle cx="20" cy="26" r="22" fill="%s" %s/>'
            % (stroke(2), d.radial(c), stroke(3), d.radial(c), stroke(3)) + shine(6, 4, -26, 12) + shine(6, 4, 12, 16))


def lemon(d, c):
    return ('<path d="M-46,0 Q-40,-36 0,-36 Q40,-36 46,0 Q40,36 0,36 Q-40,36 -46,0Z" fill="%s" %s/>'
            % (d.radial(c), stroke(3)) + shine(16, 6, -8, -20))


def coin(d, c, mark="$"):
    return ('<circle r="44" fill="%s" %s/><circle r="33" fill="none" stroke="%s" stroke-width="3"/>'
            '<text y="17" font-family="Bebas Neue" font-size="52" text-anchor="middle" fill="%s">%s</text>'
            % (d.radial(c), stroke(3), hex3(shade(c, 0.6)), hex3(shade(c, 0.55)), mark))


def coins(d, c):
    out = []
    for k, (x, y) in enumerate(((-18, 20), (18, 20), (0, 8), (-10, -6), (12, -10))):
        out.append('<ellipse cx="%d" cy="%d" rx="26" ry="11" fill="%s" %s/>' % (x, y + 6, hex3(shade(c, 0.6)), stroke(2)))
        out.append('<ellipse cx="%d" cy="%d" rx="26" ry="11" fill="%s" %s/>' % (x, y, d.radial(c), stroke(2)))
    out.append('<circle cy="-24" r="20" fill="%s" %s/>' % (d.radial(c), stroke(2.5)))
    return "".join(out)


def chest(d, c, gold=(250, 200, 50)):
    return ('<path d="M-44,-6 L-44,-20 Q-44,-42 0,-42 Q44,-42 44,-20 L44,-6Z" fill="%s" %s/>'
            '<rect x="-44" y="-6" width="88" height="46" rx="4" fill="%s" %s/>'
            '<rect x="-48" y="-10" width="96" height="8" fill="%s" %s/>'
            '<rect x="-8" y="-14" width="16" height="20" rx="3" fill="%s" %s/>'
            '<line x1="-24" y1="-42" x2="-24" y2="40" stroke="%s" stroke-width="5"/>'
            '<line x1="24" y1="-42" x2="24" y2="40" stroke="%s" stroke-width="5"/>'
            % (d.linear(c, 1.3, 0.6), stroke(3), d.linear(shade(c, 0.85)), stroke(3), d.linear(gold), stroke(2),
               d.radial(gold), stroke(2), hex3(gold), hex3(gold)))


def barrel(d, c):
    return ('<path d="M-30,-44 Q-44,0 -30,44 L30,44 Q44,0 30,-44Z" fill="%s" %s/>' % (d.linear(c, 1.3, 0.55, False), stroke(3))
            + "".join('<path d="M%d,%d Q0,%d %d,%d" fill="none" stroke="#5a5a60" stroke-width="5"/>'
                      % (-36 if abs(y) < 30 else -32, y, y + 4, 36 if abs(y) < 30 else 32, y) for y in (-30, -8, 14, 34))
            + '<line x1="0" y1="-44" x2="0" y2="44" stroke="%s" stroke-width="1.5" opacity="0.5"/>' % OUTLINE)


def grapes(d, c):
    out = ['<path d="M0,-36 Q10,-50 26,-46 Q14,-34 0,-36Z" fill="#4caf50" %s/>' % stroke(2)]
    for row, n in enumerate((4, 3, 3, 2, 1)):
        for k in range(n):
            x = (k - (n - 1) / 2) * 18
            y = -26 + row * 16
            out.append('<circle cx="%.1f" cy="%d" r="10" fill="%s" %s/>' % (x, y, d.radial(c, 1.6), stroke(1.5)))
    return "".join(out)


def leaf(d, c):
    return ('<path d="M-40,40 Q-44,-30 40,-40 Q36,30 -40,40Z" fill="%s" %s/>'
            '<path d="M-36,36 Q0,0 34,-34" fill="none" stroke="%s" stroke-width="3"/>'
            % (d.linear(c, 1.4, 0.6), stroke(3), hex3(shade(c, 0.55))))


def palm(d, c):
    out = ['<path d="M-4,46 Q-10,10 2,-22 L8,-22 Q0,10 6,46Z" fill="#9a6a3a" %s/>' % stroke(2)]
    for a in (-160, -120, -60, -20, -90):
        out.append('<path d="M4,-24 Q20,-46 46,-30 Q20,-34 4,-24Z" fill="%s" %s transform="rotate(%d 4 -24) '
                   'rotate(90 4 -24)"/>' % (d.linear(c), stroke(2), a))
    out.append('<circle cx="0" cy="-18" r="6" fill="#6b3e1a"/><circle cx="10" cy="-16" r="6" fill="#6b3e1a"/>')
    return "".join(out)


def shield(d, c, gold=(240, 190, 60)):
    return ('<path d="M0,-44 L38,-32 Q38,20 0,46 Q-38,20 -38,-32Z" fill="%s" %s/>'
            '<path d="M0,-32 L26,-24 Q26,14 0,32 Q-26,14 -26,-24Z" fill="%s" %s/>'
            '<path d="M0,-28 L0,28 M-22,-4 L22,-4" stroke="%s" stroke-width="5"/>'
            % (d.linear(gold), stroke(3), d.linear(c), stroke(2), hex3(gold)))


def sword(d, c, gold=(240, 190, 60)):
    return ('<polygon points="-7,16 -7,-36 0,-48 7,-36 7,16" fill="%s" %s/>'
            '<rect x="-26" y="16" width="52" height="9" rx="4" fill="%s" %s/>'
            '<rect x="-5" y="25" width="10" height="16" fill="#6b3e1a" %s/><circle cy="45" r="6" fill="%s" %s/>'
            '<line x1="0" y1="-40" x2="0" y2="12" stroke="#fff" stroke-opacity="0.6" stroke-width="2"/>'
            % (d.linear(c, 1.5, 0.7, False), stroke(2.5), d.linear(gold), stroke(2), stroke(2), d.radial(gold),
               stroke(2)))


def scroll(d, c, ink=(140, 70, 30)):
    lines = "".join('<line x1="-22" y1="%d" x2="22" y2="%d" stroke="%s" stroke-width="3" opacity="0.6"/>'
                    % (y, y, hex3(ink)) for y in (-18, -6, 6, 18))
    return ('<rect x="-32" y="-34" width="64" height="68" fill="%s" %s/>' % (d.linear(c, 1.2, 0.8), stroke(2.5))
            + '<rect x="-40" y="-42" width="80" height="12" rx="6" fill="%s" %s/>' % (d.linear(shade(c, 0.75)), stroke(2.5))
            + '<rect x="-40" y="30" width="80" height="12" rx="6" fill="%s" %s/>' % (d.linear(shade(c, 0.75)), stroke(2.5))
            + lines)


def lamp(d, c):
    return ('<path d="M-40,10 Q-20,30 16,14 L40,-6 L44,0 L22,20 Q0,40 -30,30 Q-48,24 -40,10Z" fill="%s" %s/>'
            '<ellipse cx="-10" cy="6" rx="22" ry="8" fill="%s" %s/><path d="M-12,-2 Q-10,-24 -4,-30 Q4,-20 -4,-2Z" '
            'fill="#ffcf40" opacity="0.9"/><rect x="-24" y="30" width="28" height="8" rx="3" fill="%s" %s/>'
            % (d.linear(c, 1.5, 0.55), stroke(3), d.radial(c), stroke(2), d.linear(c), stroke(2)))


def lantern(d, c):
    return ('<rect x="-22" y="-30" width="44" height="60" rx="8" fill="%s" %s/>' % (d.radial((255, 210, 90), 1.4), stroke(3))
            + '<rect x="-28" y="-40" width="56" height="12" rx="4" fill="%s" %s/>' % (d.linear(c), stroke(2.5))
            + '<rect x="-28" y="28" width="56" height="12" rx="4" fill="%s" %s/>' % (d.linear(c), stroke(2.5))
            + '<path d="M-10,-40 Q0,-56 10,-40" fill="none" stroke="%s" stroke-width="4"/>' % OUTLINE
            + '<path d="M0,-14 Q10,2 0,14 Q-10,2 0,-14Z" fill="#fff6c0"/>')


def eye(d, c):
    return ('<path d="M-46,0 Q0,-40 46,0 Q0,40 -46,0Z" fill="#fffbe8" %s/><circle r="18" fill="%s" %s/>'
            '<circle r="8" fill="#111"/><circle cx="-5" cy="-6" r="4" fill="#fff"/>'
            '<path d="M-20,20 Q-24,40 -12,46 M-46,0 L-54,-6" fill="none" stroke="%s" stroke-width="5"/>'
            % (stroke(3), d.radial(c), stroke(2), OUTLINE))


def ankh(d, c):
    return ('<path d="M-8,46 L-8,-2 L-36,-2 L-36,-14 L-10,-14 Q-30,-30 -16,-44 Q0,-56 16,-44 Q30,-30 10,-14 L36,-14 '
            'L36,-2 L8,-2 L8,46Z M0,-18 Q14,-30 6,-40 Q0,-44 -6,-40 Q-14,-30 0,-18Z" fill="%s" fill-rule="evenodd" %s/>'
            % (d.linear(c, 1.5, 0.55, False), stroke(3)))


def sun(d, c):
    rays = "".join('<polygon points="-7,-30 7,-30 0,-48" fill="%s" %s transform="rotate(%d)"/>'
                   % (d.linear(c), stroke(2), a) for a in range(0, 360, 30))
    return rays + '<circle r="30" fill="%s" %s/>' % (d.radial(c), stroke(3)) + shine(12, 6, -8, -12)


def snowflake(d, c):
    arm = ('<path d="M0,0 L0,-44 M0,-30 L-12,-40 M0,-30 L12,-40 M0,-16 L-10,-24 M0,-16 L10,-24" fill="none" '
           'stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>')
    out = []
    for a in range(0, 360, 60):
        out.append('<g transform="rotate(%d)">%s%s</g>' % (a, arm % (hex3(shade(c, 0.45)), 9), arm % (hex3(c), 5)))
    return "".join(out)


def crystal(d, c):
    out = []
    for x, h, w in ((-22, 56, 14), (22, 50, 14), (0, 80, 18)):
        out.append('<polygon points="%s" fill="%s" %s/>' % (poly([(x - w, 40), (x - w, 40 - h + w), (x, 40 - h),
                                                                 (x + w, 40 - h + w), (x + w, 40)]),
                                                           d.linear(c, 1.6, 0.6, False), stroke(2.5)))
    return "".join(out)


def sled(d, c):
    return ('<path d="M-44,22 L40,22 Q50,22 48,12" fill="none" stroke="#c9ccd6" stroke-width="6"/>'
            + '<path d="M-30,22 L-30,10 M20,22 L20,10" stroke="#9aa" stroke-width="5"/>'
            + '<path d="M-40,10 L30,10 L38,-14 L-34,-14Z" fill="%s" %s/>' % (d.linear(c), stroke(3)))


def owl(d, c):
    return ('<ellipse cy="6" rx="34" ry="40" fill="%s" %s/>' % (d.radial(c, 1.3), stroke(3))
            + '<polygon points="-30,-26 -20,-46 -10,-30" fill="%s" %s/><polygon points="30,-26 20,-46 10,-30" fill="%s" %s/>'
            % (hex3(c), stroke(2), hex3(c), stroke(2))
            + '<circle cx="-14" cy="-12" r="12" fill="#fff" %s/><circle cx="14" cy="-12" r="12" fill="#fff" %s/>' % (stroke(2), stroke(2))
            + '<circle cx="-14" cy="-12" r="6" fill="#f0a020"/><circle cx="14" cy="-12" r="6" fill="#f0a020"/>'
            + '<circle cx="-14" cy="-12" r="3" fill="#111"/><circle cx="14" cy="-12" r="3" fill="#111"/>'
            + '<polygon points="-5,0 5,0 0,10" fill="#f0a020" %s/>' % stroke(1.5)
            + '<path d="M-18,20 Q-14,26 -10,20 M-4,26 Q0,32 4,26 M10,20 Q14,26 18,20" fill="none" stroke="%s" stroke-width="2"/>'
            % hex3(shade(c, 0.55)))


def bird(d, c, beak=(250, 170, 30), big_beak=False):
    bk = ('<path d="M10,-22 Q52,-30 50,-4 Q40,-14 12,-8Z" fill="%s" %s/>' if big_beak else
          '<path d="M14,-20 L34,-12 L14,-6Z" fill="%s" %s/>') % (d.linear(beak), stroke(2))
    return ('<path d="M-30,40 Q-40,0 -10,-30 Q10,-40 18,-20 Q20,10 0,30 L-10,46Z" fill="%s" %s/>' % (d.radial(c), stroke(3))
            + '<path d="M-22,4 Q-4,-4 6,22 Q-10,30 -22,4Z" fill="%s" %s/>' % (hex3(shade(c, 0.7)), stroke(2))
            + bk + '<circle cx="4" cy="-20" r="5" fill="#fff" %s/><circle cx="5" cy="-20" r="2.5" fill="#111"/>' % stroke(1))


def butterfly(d, c, spots=(255, 255, 255)):
    wing = ('<path d="M0,0 Q-20,-56 -46,-36 Q-50,-6 -4,4Z" fill="%s" %s/>'
            '<path d="M0,4 Q-40,10 -36,36 Q-16,44 -2,10Z" fill="%s" %s/>'
            '<circle cx="-30" cy="-28" r="5" fill="%s"/><circle cx="-22" cy="24" r="4" fill="%s"/>')
    w = wing % (d.linear(c, 1.4, 0.6), stroke(2.5), d.linear(shade(c, 0.8)), stroke(2.5), hex3(spots), hex3(spots))
    return ('<g>%s</g><g transform="scale(-1,1)">%s</g>' % (w, w)
            + '<ellipse rx="5" ry="26" cy="4" fill="#2a1a10"/><path d="M-2,-20 Q-10,-38 -16,-40 M2,-20 Q10,-38 16,-40" '
              'fill="none" stroke="#2a1a10" stroke-width="2.5"/>')


def beetle(d, c, stripes=False, spots=False, wings=False):
    out = []
    if wings:
        out.append('<ellipse cx="-22" cy="-24" rx="20" ry="12" fill="#e8f6ff" opacity="0.85" %s transform="rotate(-30 -22 -24)"/>'
                   '<ellipse cx="22" cy="-24" rx="20" ry="12" fill="#e8f6ff" opacity="0.85" %s transform="rotate(30 22 -24)"/>'
                   % (stroke(2), stroke(2)))
    for sgn in (-1, 1):
        for y in (-4, 10, 24):
            out.append('<line x1="0" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="4"/>' % (y, sgn * 42, y + 8, OUTLINE))
    out.append('<ellipse cy="10" rx="30" ry="36" fill="%s" %s/>' % (d.radial(c), stroke(3)))
    if stripes:
        for y in (-4, 12, 28):
            out.append('<rect x="-30" y="%d" width="60" height="8" fill="#201810" opacity="0.85"/>' % y)
    if spots:
        out.append('<line x1="0" y1="-20" x2="0" y2="44" stroke="%s" stroke-width="2.5"/>' % OUTLINE)
        for x, y in ((-14, 0), (14, 0), (-16, 24), (16, 24), (-6, 36), (6, 36)):
            out.append('<circle cx="%d" cy="%d" r="6" fill="#201810"/>' % (x, y))
    out.append('<circle cy="-28" r="14" fill="#2a2018" %s/>' % stroke(2))
    out.append('<circle cx="-6" cy="-32" r="3" fill="#fff"/><circle cx="6" cy="-32" r="3" fill="#fff"/>')
    return "".join(out)


def dragonfly(d, c):
    return ('<ellipse cx="-24" cy="-14" rx="24" ry="9" fill="#dff3ff" opacity="0.9" %s/>' % stroke(2)
            + '<ellipse cx="24" cy="-14" rx="24" ry="9" fill="#dff3ff" opacity="0.9" %s/>' % stroke(2)
            + '<ellipse cx="-22" cy="4" rx="20" ry="8" fill="#dff3ff" opacity="0.9" %s/>' % stroke(2)
            + '<ellipse cx="22" cy="4" rx="20" ry="8" fill="#dff3ff" opacity="0.9" %s/>' % stroke(2)
            + '<rect x="-5" y="-10" width="10" height="56" rx="5" fill="%s" %s/>' % (d.linear(c, 1.4, 0.6, False), stroke(2))
            + '<circle cy="-20" r="10" fill="%s" %s/>' % (d.radial(c), stroke(2)))


def crab(d, c):
    return ('<path d="M-26,4 L-44,20 M26,4 L44,20 M-24,14 L-40,32 M24,14 L40,32" stroke="%s" stroke-width="5"/>' % hex3(shade(c, 0.6))
            + '<path d="M-20,-6 L-34,-30 M20,-6 L34,-30" stroke="%s" stroke-width="6"/>' % hex3(shade(c, 0.6))
            + '<path d="M-34,-30 Q-50,-44 -38,-50 L-30,-40 L-24,-50 Q-18,-36 -34,-30Z" fill="%s" %s/>' % (d.radial(c), stroke(2))
            + '<path d="M34,-30 Q50,-44 38,-50 L30,-40 L24,-50 Q18,-36 34,-30Z" fill="%s" %s/>' % (d.radial(c), stroke(2))
            + '<ellipse cy="8" rx="34" ry="22" fill="%s" %s/>' % (d.radial(c), stroke(3))
            + '<circle cx="-10" cy="-12" r="6" fill="#fff" %s/><circle cx="10" cy="-12" r="6" fill="#fff" %s/>'
            % (stroke(1.5), stroke(1.5)) + '<circle cx="-10" cy="-12" r="3" fill="#111"/><circle cx="10" cy="-12" r="3" fill="#111"/>')


def frog(d, c):
    return ('<ellipse cy="14" rx="42" ry="28" fill="%s" %s/>' % (d.radial(c), stroke(3))
            + '<circle cx="-20" cy="-16" r="14" fill="%s" %s/><circle cx="20" cy="-16" r="14" fill="%s" %s/>'
            % (d.radial(c), stroke(3), d.radial(c), stroke(3))
            + '<circle cx="-20" cy="-16" r="8" fill="#ffe14a"/><circle cx="20" cy="-16" r="8" fill="#ffe14a"/>'
            + '<ellipse cx="-20" cy="-16" rx="2.5" ry="7" fill="#111"/><ellipse cx="20" cy="-16" rx="2.5" ry="7" fill="#111"/>'
            + '<path d="M-22,18 Q0,32 22,18" fill="none" stroke="%s" stroke-width="3"/>' % OUTLINE)


def turtle(d, c):
    return ('<ellipse cx="-36" cy="-18" rx="12" ry="7" fill="#8fcf7a" %s transform="rotate(-30 -36 -18)"/>' % stroke(2)
            + '<ellipse cx="36" cy="-18" rx="12" ry="7" fill="#8fcf7a" %s transform="rotate(30 36 -18)"/>' % stroke(2)
            + '<ellipse cx="-34" cy="28" rx="12" ry="7" fill="#8fcf7a" %s transform="rotate(30 -34 28)"/>' % stroke(2)
            + '<ellipse cx="34" cy="28" rx="12" ry="7" fill="#8fcf7a" %s transform="rotate(-30 34 28)"/>' % stroke(2)
            + '<circle cy="-36" r="12" fill="#8fcf7a" %s/>' % stroke(2)
            + '<ellipse cy="6" rx="34" ry="36" fill="%s" %s/>' % (d.radial(c), stroke(3))
            + '<polygon points="0,-14 14,-4 10,14 -10,14 -14,-4" fill="none" stroke="%s" stroke-width="2.5"/>' % hex3(shade(c, 0.5))
            + '<path d="M0,-14 L0,-30 M14,-4 L30,-10 M10,14 L22,28 M-10,14 L-22,28 M-14,-4 L-30,-10" stroke="%s" stroke-width="2.5"/>'
            % hex3(shade(c, 0.5)))


def seahorse(d, c):
    return ('<path d="M-4,-44 Q22,-46 20,-26 L36,-24 L34,-16 L18,-14 Q30,4 14,20 Q0,34 10,42 Q-6,50 -12,36 Q-20,18 -4,4 '
            'Q-20,-6 -16,-28 Q-14,-40 -4,-44Z" fill="%s" %s/>' % (d.linear(c, 1.4, 0.6), stroke(3))
            + '<circle cx="4" cy="-30" r="4" fill="#111"/><path d="M-16,-28 L-26,-32 M-14,-16 L-24,-16 M-10,-4 L-20,0" '
              'stroke="%s" stroke-width="4"/>' % hex3(shade(c, 0.7)))


def starfish(d, c):
    return '<polygon points="%s" fill="%s" %s/>' % (poly(star_points(5, 46, 18)), d.radial(c), stroke(3)) + "".join(
        '<circle cx="%.1f" cy="%.1f" r="2.5" fill="#fff" opacity="0.7"/>' % (r * math.cos(math.radians(a)), r * math.sin(math.radians(a)))
        for a in range(-90, 270, 72) for r in (12, 22, 32))


def coral(d, c):
    out = ['<path d="M0,46 L0,-4" stroke="%s" stroke-width="9" stroke-linecap="round"/>' % hex3(shade(c, 0.8))]
    for a in (-60, -30, 0, 30, 60):
        out.append('<path d="M0,10 L0,-40" stroke="%s" stroke-width="7" stroke-linecap="round" transform="rotate(%d 0 10)"/>'
                   % (hex3(c), a))
        out.append('<circle cy="-40" r="7" fill="%s" transform="rotate(%d 0 10)" %s/>' % (d.radial(c), a, stroke(1.5)))
    return "".join(out)


def shell(d, c):
    out = ['<path d="M-46,14 Q-40,-40 0,-44 Q40,-40 46,14 Q0,30 -46,14Z" fill="%s" %s/>' % (d.radial(c, 1.4), stroke(3))]
    for x in (-30, -15, 0, 15, 30):
        out.append('<path d="M0,26 L%d,-38" stroke="%s" stroke-width="2.5"/>' % (x, hex3(shade(c, 0.6))))
    out.append('<rect x="-16" y="18" width="32" height="16" rx="4" fill="%s" %s/>' % (d.linear(c), stroke(2)))
    return "".join(out)


def pearl(d, c):
    return shell(d, (250, 170, 190)) + '<circle cy="-6" r="22" fill="%s" %s/>' % (d.radial(c, 1.6, 0.75), stroke(2)) + shine(8, 5, -8, -16, 0.8)


def wave(d, c):
    return ('<path d="M-46,40 L-46,0 Q-30,-48 10,-40 Q40,-34 30,-10 Q20,4 6,-8 Q14,-20 2,-22 Q-20,-16 -12,14 Q0,30 46,20 L46,40Z" '
            'fill="%s" %s/>' % (d.linear(c, 1.5, 0.6), stroke(3)))


def compass(d, c):
    return ('<circle r="44" fill="%s" %s/><circle r="34" fill="#f4ecd0" %s/>' % (d.radial(c), stroke(3), stroke(2))
            + '<polygon points="0,-30 8,0 0,30 -8,0" fill="#c03020" %s/>' % stroke(1.5)
            + '<polygon points="-30,0 0,-8 30,0 0,8" fill="#304060" %s/>' % stroke(1.5) + '<circle r="4" fill="%s"/>' % OUTLINE)


def wheel(d, c):
    spokes = "".join('<line x1="0" y1="0" x2="0" y2="-46" stroke="%s" stroke-width="7" stroke-linecap="round" transform="rotate(%d)"/>'
                     % (hex3(shade(c, 0.8)), a) for a in range(0, 360, 45))
    return (spokes + '<circle r="32" fill="none" stroke="%s" stroke-width="9"/>' % hex3(c)
            + '<circle r="32" fill="none" stroke="%s" stroke-width="2" opacity="0.5"/>' % OUTLINE
            + '<circle r="10" fill="%s" %s/>' % (d.radial(c), stroke(2)))


def skull_flag(d, c):
    return ('<path d="M-40,-36 Q0,-46 40,-36 L40,30 Q0,20 -40,30Z" fill="#1c1c24" %s/>' % stroke(2)
            + '<circle cy="-12" r="16" fill="#f4f4f0"/><rect x="-8" y="0" width="16" height="10" fill="#f4f4f0"/>'
            + '<circle cx="-6" cy="-12" r="4" fill="#1c1c24"/><circle cx="6" cy="-12" r="4" fill="#1c1c24"/>'
            + '<path d="M-24,8 L24,24 M24,8 L-24,24" stroke="#f4f4f0" stroke-width="6" stroke-linecap="round"/>')


def crown(d, c, jewel=(220, 40, 60)):
    return ('<path d="M-40,28 L-44,-24 L-20,0 L0,-34 L20,0 L44,-24 L40,28Z" fill="%s" %s/>' % (d.linear(c, 1.5, 0.55), stroke(3))
            + '<rect x="-42" y="24" width="84" height="14" rx="3" fill="%s" %s/>' % (d.linear(c), stroke(2.5))
            + '<circle cx="0" cy="10" r="8" fill="%s" %s/>' % (d.radial(jewel), stroke(2))
            + "".join('<circle cx="%d" cy="%d" r="5" fill="%s" %s/>' % (x, y, d.radial(c), stroke(1.5))
                      for x, y in ((-44, -24), (0, -34), (44, -24))))


def portrait(d, c, skin=(250, 210, 170), hat="crown", hair=(90, 50, 20), hat_colour=(250, 200, 50)):
    """A head and shoulders: what sets the character apart is its hat and colours."""
    out = ['<path d="M-44,50 Q-40,14 0,12 Q40,14 44,50Z" fill="%s" %s/>' % (d.linear(c), stroke(3)),
           '<path d="M-26,-10 Q-30,-44 0,-44 Q30,-44 26,-10 Q30,10 20,16 L-20,16 Q-30,10 -26,-10Z" fill="%s" %s/>'
           % (hex3(hair), stroke(2.5)),
           '<ellipse cy="-8" rx="20" ry="24" fill="%s" %s/>' % (d.radial(skin, 1.2, 0.85), stroke(2.5)),
           '<circle cx="-8" cy="-10" r="3" fill="#222"/><circle cx="8" cy="-10" r="3" fill="#222"/>',
           '<path d="M-7,4 Q0,9 7,4" fill="none" stroke="#a03030" stroke-width="2.5"/>']
    if hat == "crown":
        out.append('<g transform="translate(0,-40) scale(0.5)">%s</g>' % crown(d, hat_colour))
    elif hat == "tricorn":
        out.append('<path d="M-40,-26 Q0,-70 40,-26 Q0,-38 -40,-26Z" fill="#1c1c24" %s/>' % stroke(2.5)
                   + '<circle cy="-40" r="6" fill="#f4f4f0"/>')
    elif hat == "turban":
        out.append('<ellipse cy="-36" rx="30" ry="18" fill="%s" %s/>' % (d.radial(hat_colour), stroke(2.5))
                   + '<circle cy="-36" r="6" fill="%s" %s/>' % (d.radial((220, 40, 60)), stroke(1.5)))
    elif hat == "helmet":
        out.append('<path d="M-26,-20 Q-28,-56 0,-56 Q28,-56 26,-20 L18,-20 L18,-30 L-18,-30 L-18,-20Z" fill="%s" %s/>'
                   % (d.linear(hat_colour, 1.5, 0.55), stroke(2.5)) + '<path d="M0,-56 Q10,-70 22,-66" fill="none" stroke="#c02020" stroke-width="6"/>')
    elif hat == "top":
        out.append('<rect x="-18" y="-70" width="36" height="34" fill="#1c1c24" %s/>' % stroke(2)
                   + '<rect x="-30" y="-40" width="60" height="8" rx="3" fill="#1c1c24" %s/>' % stroke(2)
                   + '<rect x="-18" y="-46" width="36" height="6" fill="%s"/>' % hex3(hat_colour))
    elif hat == "hood":
        out.append('<path d="M-32,10 Q-40,-56 0,-58 Q40,-56 32,10 L24,10 Q26,-36 0,-38 Q-26,-36 -24,10Z" fill="%s" %s/>'
                   % (d.linear(hat_colour), stroke(2.5)))
    elif hat == "wings":
        out.append('<path d="M-20,16 Q-60,-20 -44,-50 Q-24,-30 -16,0Z M20,16 Q60,-20 44,-50 Q24,-30 16,0Z" fill="%s" opacity="0.85" %s/>'
                   % (d.linear(hat_colour, 1.6, 0.8), stroke(2)) + '<g transform="translate(0,-40) scale(0.4)">%s</g>' % crown(d, (250, 200, 50)))
    elif hat == "beret":
        out.append('<ellipse cy="-38" rx="30" ry="11" fill="%s" %s/>' % (d.radial(hat_colour), stroke(2.5)))
    elif hat == "headdress":
        out.append('<path d="M-24,-26 L-32,20 L-20,20 L-16,-20 M24,-26 L32,20 L20,20 L16,-20" fill="%s" %s/>'
                   % (hex3(hat_colour), stroke(2)) + '<path d="M-26,-24 Q0,-60 26,-24Z" fill="%s" %s/>'
                   % (d.linear(hat_colour), stroke(2.5)) + '<circle cy="-32" r="7" fill="%s" %s/>' % (d.radial((240, 60, 40)), stroke(1.5)))
    return "".join(out)


def cat_head(d, c, mane=None, spots=False):
    out = []
    if mane:
        out.append('<polygon points="%s" fill="%s" %s/>' % (poly(star_points(14, 50, 38)), d.radial(mane, 1.2), stroke(2.5)))
    out.append('<polygon points="-34,-20 -26,-48 -8,-30" fill="%s" %s/><polygon points="34,-20 26,-48 8,-30" fill="%s" %s/>'
               % (hex3(c), stroke(2.5), hex3(c), stroke(2.5)))
    out.append('<ellipse cy="0" rx="36" ry="34" fill="%s" %s/>' % (d.radial(c, 1.3), stroke(3)))
    if spots:
        for x, y in ((-22, -12), (20, -16), (-14, 18), (24, 10), (0, -24)):
            out.append('<circle cx="%d" cy="%d" r="4" fill="#3a2410"/>' % (x, y))
    out.append('<ellipse cx="-13" cy="-6" rx="7" ry="8" fill="#ffe060" %s/><ellipse cx="13" cy="-6" rx="7" ry="8" fill="#ffe060" %s/>'
               % (stroke(1.5), stroke(1.5)))
    out.append('<ellipse cx="-13" cy="-6" rx="2.5" ry="6" fill="#111"/><ellipse cx="13" cy="-6" rx="2.5" ry="6" fill="#111"/>')
    out.append('<ellipse cy="16" rx="14" ry="10" fill="#fff2dc"/><polygon points="-6,8 6,8 0,15" fill="#3a1a10"/>')
    return "".join(out)


def bull_head(d, c, horns=(250, 230, 180)):
    return ('<path d="M-24,-20 Q-54,-20 -50,-50 Q-40,-30 -20,-32Z M24,-20 Q54,-20 50,-50 Q40,-30 20,-32Z" fill="%s" %s/>'
            % (d.linear(horns), stroke(2.5))
            + '<path d="M-30,-30 Q0,-44 30,-30 Q34,10 22,30 Q0,44 -22,30 Q-34,10 -30,-30Z" fill="%s" %s/>' % (d.radial(c, 1.4), stroke(3))
            + '<ellipse cy="26" rx="22" ry="14" fill="%s" %s/>' % (hex3(shade(c, 1.4)), stroke(2))
            + '<circle cx="-8" cy="26" r="3.5" fill="#3a1a10"/><circle cx="8" cy="26" r="3.5" fill="#3a1a10"/>'
            + '<circle cx="-14" cy="-8" r="5" fill="#111"/><circle cx="14" cy="-8" r="5" fill="#111"/>'
            + '<path d="M-6,36 Q0,46 6,36" fill="none" stroke="%s" stroke-width="3.5"/>' % hex3((250, 200, 60)))


def dragon_head(d, c):
    return ('<path d="M-40,20 Q-44,-30 0,-40 L10,-52 L16,-38 L30,-46 L30,-30 Q46,-20 46,0 L30,6 L44,22 Q20,40 -10,36 Q-36,36 -40,20Z" '
            'fill="%s" %s/>' % (d.linear(c, 1.4, 0.6), stroke(3))
            + '<ellipse cx="6" cy="-16" rx="9" ry="6" fill="#ffe040" %s/><ellipse cx="6" cy="-16" rx="2" ry="5" fill="#111"/>' % stroke(1.5)
            + '<path d="M30,6 L14,14 L28,18" fill="#fff" %s/>' % stroke(1.5)
            + '<path d="M-30,0 Q-18,10 -24,24" fill="none" stroke="%s" stroke-width="3"/>' % hex3(shade(c, 0.6)))


def egg(d, c):
    return ('<path d="M0,-46 Q36,-40 36,8 Q34,44 0,44 Q-34,44 -36,8 Q-36,-40 0,-46Z" fill="%s" %s/>' % (d.radial(c, 1.5), stroke(3))
            + "".join('<path d="M%d,%d l8,-8 l8,8" fill="none" stroke="%s" stroke-width="3"/>' % (x, y, hex3(shade(c, 0.6)))
                      for x, y in ((-24, 0), (-8, 0), (8, 0), (-16, 20), (0, 20))) + shine(8, 12, -14, -20, 0.5))


def fireball(d, c):
    return ('<path d="M-26,40 Q-50,10 -20,-10 Q-24,-30 -4,-46 Q0,-20 14,-28 Q10,-10 30,-14 Q50,20 20,42Z" fill="%s" %s/>'
            % (d.linear((255, 90, 20), 1.4, 0.7), stroke(3)) + '<circle cy="18" r="20" fill="%s"/>' % d.radial((255, 230, 90), 1.3))


def rainbow(d, c):
    out = []
    for k, col in enumerate(((230, 40, 40), (250, 140, 20), (250, 220, 40), (60, 180, 60), (40, 120, 230), (130, 60, 200))):
        r = 46 - k * 6
        out.append('<path d="M%d,20 A%d,%d 0 0 1 %d,20" fill="none" stroke="%s" stroke-width="6.5"/>' % (-r, r, r, r, hex3(col)))
    out.append('<ellipse cx="-36" cy="24" rx="16" ry="10" fill="#fff" %s/><ellipse cx="36" cy="24" rx="16" ry="10" fill="#fff" %s/>'
               % (stroke(2), stroke(2)))
    return "".join(out)


def waterfall(d, c):
    return ('<path d="M-46,-40 L-20,-40 L-20,40 L-46,40Z M20,-40 L46,-40 L46,40 L20,40Z" fill="#6a8a5a" %s/>' % stroke(2)
            + '<rect x="-22" y="-44" width="44" height="84" fill="%s" %s/>' % (d.stops([(200, 240, 255), c, (255, 255, 255)]), stroke(2))
            + "".join('<line x1="%d" y1="-40" x2="%d" y2="36" stroke="#fff" stroke-width="2" opacity="0.7"/>' % (x, x)
                      for x in (-12, -2, 8, 16)) + '<ellipse cy="40" rx="40" ry="8" fill="#e8f8ff" %s/>' % stroke(2))


def drum(d, c):
    return ('<path d="M-36,-24 L-36,28 Q0,44 36,28 L36,-24Z" fill="%s" %s/>' % (d.linear(c, 1.3, 0.6, False), stroke(3))
            + '<path d="M-36,-20 L-18,28 L0,-20 L18,28 L36,-20" fill="none" stroke="#f4e0b0" stroke-width="3"/>'
            + '<ellipse cy="-24" rx="36" ry="12" fill="#f4e8cc" %s/>' % stroke(3)
            + '<line x1="-30" y1="-44" x2="-6" y2="-26" stroke="#6b3e1a" stroke-width="5" stroke-linecap="round"/>')


def urn(d, c):
    return ('<path d="M-16,-40 L16,-40 L12,-28 Q40,-14 34,14 Q28,40 0,44 Q-28,40 -34,14 Q-40,-14 -12,-28Z" fill="%s" %s/>'
            % (d.linear(c, 1.5, 0.55, False), stroke(3))
            + '<path d="M-32,0 L32,0 M-30,14 L30,14" stroke="%s" stroke-width="4"/>' % hex3((40, 110, 170)))


def globe(d, c):
    return ('<rect x="-30" y="30" width="60" height="14" rx="4" fill="#8a5a30" %s/>' % stroke(2)
            + '<circle cy="-4" r="38" fill="%s" %s/>' % (d.radial(c, 1.6, 0.8), stroke(3))
            + '<path d="M-20,20 L-10,8 L0,20 L10,6 L20,20Z" fill="#fff"/>'
            + "".join('<circle cx="%d" cy="%d" r="2.5" fill="#fff"/>' % p for p in ((-14, -20), (10, -26), (20, -8), (-22, -4), (2, -10))))


def basket(d, c):
    return grapes_on(d, c) + ('<path d="M-42,0 L42,0 L32,42 L-32,42Z" fill="%s" %s/>' % (d.linear((200, 150, 80)), stroke(3))
                              + "".join('<line x1="-40" y1="%d" x2="40" y2="%d" stroke="#8a5a20" stroke-width="2.5"/>' % (y, y)
                                        for y in (12, 24, 36)))


def grapes_on(d, c):
    return "".join('<circle cx="%d" cy="%d" r="11" fill="%s" %s/>' % (x, y, d.radial(c, 1.6), stroke(1.5))
                   for x, y in ((-20, -8), (0, -14), (20, -8), (-10, -24), (10, -24)))


def press(d, c):
    return ('<rect x="-40" y="-44" width="80" height="12" rx="3" fill="#8a5a30" %s/>' % stroke(2)
            + '<rect x="-4" y="-44" width="8" height="40" fill="#555" %s/>' % stroke(1.5)
            + '<rect x="-28" y="-8" width="56" height="10" fill="#8a5a30" %s/>' % stroke(2)
            + '<path d="M-34,2 L34,2 L30,40 L-30,40Z" fill="%s" %s/>' % (d.linear((170, 110, 60)), stroke(3))
            + grapes_on(d, c).replace('cy="-', 'cy="1'))


def cheese(d, c):
    return ('<path d="M-44,10 L30,-30 L44,-4 L44,30 L-44,30Z" fill="%s" %s/>' % (d.linear(c, 1.3, 0.7), stroke(3))
            + '<path d="M-44,10 L44,-4" stroke="%s" stroke-width="2"/>' % OUTLINE
            + "".join('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y, r, hex3(shade(c, 0.75)))
                      for x, y, r in ((-20, 20, 5), (6, 14, 7), (28, 22, 4), (30, 6, 3))))


def dagger(d, c):
    return '<g transform="rotate(35)">%s</g>' % sword(d, c)


def carpet(d, c):
    return ('<path d="M-46,-20 Q-20,-34 0,-20 Q20,-6 46,-20 L46,20 Q20,34 0,20 Q-20,6 -46,20Z" fill="%s" %s/>' % (d.linear(c), stroke(3))
            + '<path d="M-36,-12 Q-20,-22 0,-12 Q20,-2 36,-12 L36,12 Q20,22 0,12 Q-20,2 -36,12Z" fill="none" stroke="#ffd050" stroke-width="3"/>'
            + '<polygon points="0,-8 10,0 0,8 -10,0" fill="#ffd050"/>')


def ingot(d, c):
    return ('<polygon points="-44,24 -30,-14 30,-14 44,24" fill="%s" %s/>' % (d.linear(c, 1.5, 0.6), stroke(3))
            + '<polygon points="-30,-14 30,-14 20,-30 -20,-30" fill="%s" %s/>' % (hex3(shade(c, 1.3)), stroke(2.5)))


def chip(d, c):
    out = ['<circle r="44" fill="%s" %s/>' % (d.radial(c), stroke(3))]
    for a in range(0, 360, 45):
        out.append('<rect x="-6" y="-44" width="12" height="14" fill="#fff" transform="rotate(%d)"/>' % a)
    out.append('<circle r="28" fill="%s" stroke="#fff" stroke-width="3" stroke-dasharray="6 4"/>' % d.radial(c, 1.2))
    out.append('<polygon points="%s" fill="#fff"/>' % poly(star_points(5, 16, 7)))
    return "".join(out)


def roulette(d, c):
    out = ['<circle r="44" fill="#6b3e1a" %s/>' % stroke(3)]
    for k in range(12):
        col = "#c02030" if k % 2 else "#1c1c24"
        a0, a1 = math.radians(k * 30), math.radians(k * 30 + 30)
        out.append('<path d="M0,0 L%.1f,%.1f A36,36 0 0 1 %.1f,%.1fZ" fill="%s"/>' % (36 * math.cos(a0), 36 * math.sin(a0),
                                                                                   36 * math.cos(a1), 36 * math.sin(a1), col))
    out.append('<circle r="16" fill="%s" %s/><circle cx="20" cy="-20" r="5" fill="#fff" %s/>' % (d.radial(c), stroke(2), stroke(1)))
    return "".join(out)


def horseshoe(d, c):
    return ('<path d="M-30,40 Q-50,-40 0,-44 Q50,-40 30,40 L16,40 Q32,-28 0,-28 Q-32,-28 -16,40Z" fill="%s" %s/>' % (d.linear(c, 1.5, 0.6), stroke(3))
            + "".join('<circle cx="%d" cy="%d" r="3" fill="%s"/>' % (x, y, OUTLINE) for x, y in ((-34, 20), (-36, -6), (-24, -30), (34, 20), (36, -6), (24, -30))))


def clover(d, c):
    leaf_ = '<path d="M0,0 C-30,-10 -30,-44 0,-30 C30,-44 30,-10 0,0Z" fill="%s" %s transform="rotate(%d)"/>'
    return ('<path d="M0,0 Q8,30 20,46" fill="none" stroke="%s" stroke-width="6"/>' % hex3(shade(c, 0.6))
            + "".join(leaf_ % (d.radial(c), stroke(2.5), a) for a in (0, 90, 180, 270)))


def carousel_horse(d, c):
    return ('<line x1="0" y1="-48" x2="0" y2="48" stroke="#e8c040" stroke-width="5"/>'
            + '<path d="M-36,10 Q-30,-14 0,-12 L18,-30 Q30,-36 34,-24 L26,-14 Q20,10 6,14 L14,36 L6,38 L-2,16 L-20,16 L-28,36 L-36,34 L-30,12Z" '
              'fill="%s" %s/>' % (d.radial(c, 1.3), stroke(3))
            + '<path d="M14,-30 Q4,-24 -4,-12" fill="none" stroke="#e85090" stroke-width="6"/><circle cx="26" cy="-26" r="2.5" fill="#111"/>')


def strongman(d, c):
    return ('<rect x="-46" y="-26" width="92" height="7" fill="#555" %s/>' % stroke(1.5)
            + '<circle cx="-40" cy="-22" r="13" fill="%s" %s/><circle cx="40" cy="-22" r="13" fill="%s" %s/>'
            % (d.radial((60, 60, 70)), stroke(2), d.radial((60, 60, 70)), stroke(2))
            + '<path d="M-28,-20 Q-30,6 -14,10 L14,10 Q30,6 28,-20" fill="none" stroke="%s" stroke-width="9"/>' % hex3((240, 190, 150))
            + '<path d="M-16,8 L16,8 L12,46 L-12,46Z" fill="%s" %s/>' % (d.linear(c), stroke(2.5))
            + '<circle cy="-6" r="13" fill="%s" %s/>' % (d.radial((240, 190, 150)), stroke(2))
            + '<path d="M-8,0 Q0,-4 8,0" fill="none" stroke="#222" stroke-width="3"/>')


def candy(d, c):
    return ('<line x1="0" y1="10" x2="0" y2="48" stroke="#f4e8d0" stroke-width="6"/>'
            + "".join('<circle cx="%d" cy="%d" r="%d" fill="%s" %s/>' % (x, y, r, d.radial(c, 1.5), stroke(2))
                      for x, y, r in ((-18, -4, 20), (18, -4, 20), (0, -22, 24), (0, 6, 18))))


def ticket(d, c):
    return ('<path d="M-46,-26 L46,-26 L46,-8 Q36,0 46,8 L46,26 L-46,26 L-46,8 Q-36,0 -46,-8Z" fill="%s" %s/>' % (d.linear(c), stroke(3))
            + '<rect x="-34" y="-16" width="68" height="32" fill="none" stroke="#fff" stroke-width="2" stroke-dasharray="4 3"/>'
            + '<polygon points="%s" fill="#fff"/>' % poly(star_points(5, 12, 5)))


def tent(d, c):
    return ('<path d="M-44,40 L-40,-6 L0,-40 L40,-6 L44,40Z" fill="#fff" %s/>' % stroke(3)
            + "".join('<path d="M0,-40 L%d,40 L%d,40Z" fill="%s"/>' % (x, x + 12, hex3(c)) for x in (-40, -16, 8, 30))
            + '<path d="M-12,40 Q0,10 12,40Z" fill="#301810"/><path d="M0,-40 L0,-54 L16,-48 L0,-44" fill="%s" %s/>' % (hex3(c), stroke(1.5)))


def fireworks(d, c):
    out = []
    for cx, cy, r, col in ((-14, -10, 30, c), (22, 14, 22, (250, 220, 60)), (-20, 26, 16, (120, 200, 250))):
        for a in range(0, 360, 30):
            out.append('<line x1="%d" y1="%d" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                       % (cx, cy, cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)), hex3(col)))
        out.append('<circle cx="%d" cy="%d" r="5" fill="#fff"/>' % (cx, cy))
    return "".join(out)


def map_(d, c):
    return (scroll(d, c) + '<path d="M-16,-14 Q0,0 -6,12 Q4,20 16,10" fill="none" stroke="#a03020" stroke-width="3" stroke-dasharray="4 3"/>'
            + '<path d="M10,4 L22,16 M22,4 L10,16" stroke="#c02020" stroke-width="4"/>')


def rank(d, c, letter, font, accent):
    """A card rank: the letter in the theme's face, its colour and a little ornament of the theme."""
    size = 96 if len(letter) == 1 else 70
    return ('<circle r="40" fill="%s" opacity="0.0"/>' % hex3(c)
            + '<text x="0" y="%d" font-family="%s" font-weight="bold" font-size="%d" text-anchor="middle" fill="%s" '
              'stroke="%s" stroke-width="5" paint-order="stroke">%s</text>' % (size * 0.36, font, size, d.linear(c, 1.6, 0.55),
                                                                                hex3(shade(c, 0.3)), letter)
            + '<g transform="translate(30,-34) scale(0.22)">%s</g>' % accent)


EMBLEMS = {
    "flower": flower, "rose": rose, "tulip": tulip, "star": star, "gem": gem, "heart": heart, "seven": seven,
    "bars": bars, "bell": bell, "cherry": cherry, "lemon": lemon, "coin": coin, "coins": coins, "chest": chest,
    "barrel": barrel, "grapes": grapes, "leaf": leaf, "palm": palm, "shield": shield, "sword": sword,
    "scroll": scroll, "lamp": lamp, "lantern": lantern, "eye": eye, "ankh": ankh, "sun": sun,
    "snowflake": snowflake, "crystal": crystal, "sled": sled, "owl": owl, "bird": bird, "butterfly": butterfly,
    "beetle": beetle, "dragonfly": dragonfly, "crab": crab, "frog": frog, "turtle": turtle, "seahorse": seahorse,
    "starfish": starfish, "coral": coral, "shell": shell, "pearl": pearl, "wave": wave, "compass": compass,
    "wheel": wheel, "skull_flag": skull_flag, "crown": crown, "portrait": portrait, "cat_head": cat_head,
    "bull_head": bull_head, "dragon_head": dragon_head, "egg": egg, "fireball": fireball, "rainbow": rainbow,
    "waterfall": waterfall, "drum": drum, "urn": urn, "globe": globe, "basket": basket, "press": press,
    "cheese": cheese, "dagger": dagger, "carpet": carpet, "ingot": ingot, "chip": chip, "roulette": roulette,
    "horseshoe": horseshoe, "clover": clover, "carousel_horse": carousel_horse, "strongman": strongman,
    "candy": candy, "ticket": ticket, "tent": tent, "fireworks": fireworks, "map": map_,
}


def emblem(d, kind, colour, **params):
    return EMBLEMS[kind](d, colour, **params)
