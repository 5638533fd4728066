#!/usr/bin/env python3
"""Writes the lobby's content into content/: the three lobby page layouts, the exit,
settings, new-machine and rating popups, the background particle files, and the few
pictures that read better drawn than as labelled placeholders (the page backgrounds, the
path points and their glow, the info boards, the star of the video button, the particle
spark).

One description, many files: the pages differ only in their machines, their path steps and
their backgrounds. Run it from anywhere after changing it, and commit what it writes:
    python3 tools/layouts/lobby_content.py
The pictures the layouts name but this script does not draw are listed in
content/placeholders.txt, so the build generates them.
"""

import json
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LOBBY = os.path.join(ROOT, "content", "common", "lobby")
PARTICLES = os.path.join(ROOT, "content", "common", "newparticle", "select")

WIDTH, HEIGHT = 1136, 640
MAP_WIDTH = 3550          # the level map; (MAP_WIDTH - WIDTH) / MAP_WIDTH is about 0.68,
                          # which the background's parallax assumes at the first jump
BG_WIDTH = 1936           # the background moves about a third as far as the map
TILE_X = [330, 1130, 1930, 2730]
TILE_Y = [380, 300, 380, 300]
TILE_SIZE = (220, 260)
FORWARD_X, BACKWARD_X, ARROW_Y = 3450, 90, 340
POINT_SIZE = 22
INFO_BOARD = (250, 130)   # the level and gem boards of the unlock popup

PAGES = [
    # page, first machine, points per stretch, unlock level of the first machine, title, colours
    dict(page=1, first=0, points=9, first_level=0, levels_per_step=10,
         sky=((255, 196, 140), (96, 160, 220)), sea=((40, 150, 190), (10, 60, 120)), land=(236, 206, 150)),
    dict(page=2, first=4, points=14, first_level=40, levels_per_step=15,
         sky=((255, 222, 160), (230, 150, 80)), sea=((60, 130, 170), (20, 70, 110)), land=(214, 170, 100)),
    dict(page=3, first=8, points=14, first_level=100, levels_per_step=15,
         sky=((40, 40, 100), (10, 12, 40)), sea=((20, 50, 110), (5, 15, 50)), land=(70, 80, 120)),
]

DARK = "#0B1630"
BOARD_TOP = "#2B3C74"
BOARD_BOTTOM = "#101830"


# ---------------------------------------------------------------- pictures (PNG, RGBA)

class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.rows = [bytearray(bytes(fill) * w) for _ in range(h)]

    def blend(self, x, y, rgba):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = rgba
        if a <= 0:
            return
        row = self.rows[y]
        i = x * 4
        if a >= 255:
            row[i:i + 4] = bytes((r, g, b, 255))
            return
        dr, dg, db, da = row[i], row[i + 1], row[i + 2], row[i + 3]
        fa = a / 255.0
        out_a = fa + da / 255.0 * (1 - fa)
        if out_a <= 0:
            return
        mix = lambda s, d: int((s * fa + d * (da / 255.0) * (1 - fa)) / out_a + 0.5)
        row[i:i + 4] = bytes((mix(r, dr), mix(g, dg), mix(b, db), int(out_a * 255 + 0.5)))

    def span(self, y, x0, x1, rgba):
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        if x0 >= x1 or not (0 <= y < self.h):
            return
        if rgba[3] >= 255:
            self.rows[y][x0 * 4:x1 * 4] = bytes((rgba[0], rgba[1], rgba[2], 255)) * (x1 - x0)
        else:
            for x in range(x0, x1):
                self.blend(x, y, rgba)

    def vertical_gradient(self, y0, y1, top, bottom):
        for y in range(max(0, y0), min(self.h, y1)):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3)) + (255,)
            self.span(y, 0, self.w, c)

    def disc(self, cx, cy, radius, rgba, soft=1.0):
        """A filled circle; `soft` pixels of edge fade out."""
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= radius:
                    edge = min(1.0, (radius - d) / soft) if soft > 0 else 1.0
                    self.blend(x, y, rgba[:3] + (int(rgba[3] * edge),))

    def glow(self, cx, cy, radius, rgb):
        for y in range(int(cy - radius), int(cy + radius + 1)):
            for x in range(int(cx - radius), int(cx + radius + 1)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / radius
                if d < 1.0:
                    self.blend(x, y, rgb + (int(255 * (1 - d) ** 2),))

    def polygon(self, points, rgba):
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 <= yc < y2) or (y2 <= yc < y1):
                    xs.append(x1 + (yc - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                self.span(y, round(a), round(b), rgba)

    def rounded_rect(self, x0, y0, x1, y1, radius, rgba):
        for y in range(y0, y1):
            inset = 0.0
            if y < y0 + radius:
                dy = y0 + radius - y - 0.5
                inset = radius - math.sqrt(max(0.0, radius * radius - dy * dy))
            elif y >= y1 - radius:
                dy = y - (y1 - radius) + 0.5
                inset = radius - math.sqrt(max(0.0, radius * radius - dy * dy))
            self.span(y, x0 + inset, x1 - inset, rgba)

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(row) for row in self.rows)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)


def page_background(spec):
    """A seaside at dusk for each page: sky, sun or moon, far islands, the sea with bands of
    waves, and a sandy shore at the bottom where the bar sits. Drawn top row first."""
    c = Canvas(BG_WIDTH, HEIGHT)
    horizon = 300
    c.vertical_gradient(0, horizon, spec["sky"][1], spec["sky"][0])
    page = spec["page"]
    if page == 3:
        c.glow(1500, 110, 90, (230, 230, 255))
        c.disc(1500, 110, 38, (245, 245, 255, 255))
        seed = 12345  # stars from a fixed generator, so the picture never changes
        for i in range(90):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            x = seed % BG_WIDTH
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            y = seed % (horizon - 40)
            c.disc(x, y, 1.4 + (i % 3) * 0.6, (255, 255, 230, 200))
    else:
        c.glow(600 if page == 1 else 1300, horizon - 30, 160, (255, 240, 200))
        c.disc(600 if page == 1 else 1300, horizon - 30, 60, (255, 236, 170, 255))
    # The sea goes over the lower half of the sun.
    c.vertical_gradient(horizon, HEIGHT, spec["sea"][0], spec["sea"][1])
    # Far islands (page two: pyramids on the far bank).
    land = spec["land"]
    far = tuple(int(v * 0.7) for v in land) + (255,)
    for k, x in enumerate(range(120, BG_WIDTH, 420)):
        if page == 2:
            c.polygon([(x, horizon), (x + 110, horizon - 120 - (k % 2) * 30), (x + 220, horizon)], far)
        else:
            w = 180 + (k % 3) * 60
            c.polygon([(x, horizon), (x + w * 0.3, horizon - 50 - (k % 2) * 25), (x + w * 0.7, horizon - 40),
                       (x + w, horizon)], far)
    # Waves: lighter bands that repeat along the sea.
    for band in range(6):
        y0 = horizon + 30 + band * 45
        light = tuple(min(255, int(v * 1.25) + 20) for v in spec["sea"][0]) + (90,)
        for x in range(-40 + band * 37, BG_WIDTH, 160):
            for dy in range(4):
                c.span(y0 + dy + int(4 * math.sin(x / 50.0)), x, x + 90 - dy * 10, light)
    # The shore under the bottom bar.
    for y in range(HEIGHT - 120, HEIGHT):
        t = (y - (HEIGHT - 120)) / 120.0
        shore = tuple(int(v * (0.9 + 0.1 * t)) for v in land) + (255,)
        for x0 in range(0, BG_WIDTH, 8):
            # A wavy waterline: each strip of 8 pixels starts a little higher or lower.
            if y > HEIGHT - 100 + 14 * math.sin(x0 / 60.0):
                c.span(y, x0, x0 + 8, shore)
    return c


def point_picture(lit):
    c = Canvas(POINT_SIZE, POINT_SIZE)
    r = POINT_SIZE / 2.0
    if lit:
        c.disc(r, r, r - 0.5, (120, 60, 0, 255))
        c.disc(r, r, r - 3, (255, 200, 40, 255))
        c.disc(r - 2, r - 2, 3, (255, 250, 210, 230))
    else:
        c.disc(r, r, r - 0.5, (20, 30, 60, 200))
        c.disc(r, r, r - 3, (150, 160, 190, 200))
    return c


def glow_picture():
    c = Canvas(48, 48)
    c.glow(24, 24, 24, (255, 230, 120))
    return c


def spark_picture():
    c = Canvas(24, 24)
    c.glow(12, 12, 12, (255, 255, 255))
    return c


def star_picture():
    c = Canvas(28, 28)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rad = 13 if i % 2 == 0 else 5.5
        pts.append((14 + rad * math.cos(a), 14 + rad * math.sin(a)))
    c.polygon(pts, (255, 214, 40, 255))
    return c


def info_board_picture():
    w, h = INFO_BOARD
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, 18, (8, 14, 40, 235))
    c.rounded_rect(4, 4, w - 4, h - 4, 15, (40, 58, 110, 235))
    return c


def wheel_board_picture():
    c = Canvas(110, 100)
    c.disc(55, 50, 49, (120, 40, 10, 255))
    c.disc(55, 50, 45, (240, 190, 60, 255))
    for i in range(12):
        a = i * math.pi / 6
        c.disc(55 + 47 * math.cos(a), 50 + 47 * math.sin(a), 3, (255, 255, 220, 255))
    return c


# ---------------------------------------------------------------- widgets

def panel(name, position, size, children=(), **extra):
    w = {"type": "Panel", "name": name, "position": list(position), "size": list(size)}
    w.update(extra)
    if children:
        w["children"] = list(children)
    return w


def image(name, picture, position, **extra):
    w = {"type": "ImageView", "name": name, "anchor": [0.5, 0.5], "position": list(position)}
    if picture:
        w["image"] = picture
    w.update(extra)
    return w


def button(name, picture, position, **extra):
    w = {"type": "Button", "name": name, "normal": picture, "anchor": [0.5, 0.5], "position": list(position),
         "pressedAction": True}
    w.update(extra)
    return w


def label(name, font, text, position, **extra):
    w = {"type": "TextBMFont", "name": name, "font": font, "text": text, "anchor": [0.5, 0.5],
         "position": list(position)}
    w.update(extra)
    return w


def board(name, position, size, children, **extra):
    """A popup board: a gradient panel centred on `position`."""
    return panel(name, position, size, children, anchor=[0.5, 0.5], backgroundColor=BOARD_TOP,
                 backgroundColorEnd=BOARD_BOTTOM, **extra)


def dimmed(name, children, **extra):
    return panel(name, (0, 0), (WIDTH, HEIGHT), children, backgroundColor="#000000", backgroundOpacity=160, **extra)


def document(root, comment, sheets=None):
    doc = {"version": 1}
    if sheets:
        doc["spriteSheets"] = sheets
    root = dict(root)
    root["comment"] = comment
    doc["root"] = root
    return doc


# ---------------------------------------------------------------- the lobby pages

def path_points(x0, y0, x1, y1, count, bulge):
    """`count` points from (x0, y0) to (x1, y1) along a gentle arc."""
    pts = []
    for k in range(count):
        t = (k + 0.5) / count
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t + bulge * math.sin(math.pi * t)
        pts.append((round(x), round(y)))
    return pts


def path_panel(j, points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    left, bottom = min(xs) - POINT_SIZE, min(ys) - POINT_SIZE
    right, top = max(xs) + POINT_SIZE, max(ys) + POINT_SIZE
    children = []
    for k, (x, y) in enumerate(points):
        half = POINT_SIZE / 2
        children.append(panel("Panel_point_%d" % k, (x - left, y - bottom), (POINT_SIZE, POINT_SIZE), [
            image("Image_point_off", "levelpoint_off.png", (half, half)),
            image("Image_point", "levelpoint_on.png", (half, half), visible=False),
        ], anchor=[0.5, 0.5]))
    return panel("Panel_path_%d" % j, (left, bottom), (right - left, top - bottom), children)


def tile(j, machine, unlock_level):
    w, h = TILE_SIZE
    return panel("Panel_level_%d" % j, (TILE_X[j], TILE_Y[j]), (w, h), [
        image("Image_thumb", "slot_%d/thumb.png" % machine, (w / 2, h / 2), resourceType="frame", scale=0.8),
        image("Image_lock", "select_lock_icon.png", (w / 2, h / 2 + 45), scale=0.8),
        label("BitmapLabel_unlock_level", "lobbyFont_22.fnt", "LEVEL %d" % unlock_level, (w / 2, 26)),
    ], anchor=[0.5, 0.5])


def unlock_level(machine):
    if machine <= 4:
        return machine * 10
    if machine <= 8:
        return (machine - 4) * 15 + 40
    return (machine - 8) * 15 + 100


def lobby_page(spec):
    n = spec["page"]
    paths = []
    for j in range(4):
        x0, y0 = TILE_X[j] + TILE_SIZE[0] / 2 + 10, TILE_Y[j]
        if j < 3:
            x1, y1 = TILE_X[j + 1] - TILE_SIZE[0] / 2 - 10, TILE_Y[j + 1]
        else:
            x1, y1 = FORWARD_X - 70, ARROW_Y
        bulge = -70 if j % 2 == 0 else 70
        paths.append(path_panel(j, path_points(x0, y0, x1, y1, spec["points"], bulge)))
    tiles = [tile(j, spec["first"] + j, unlock_level(spec["first"] + j)) for j in range(4)]
    arrows = [
        panel("Panel_forward", (FORWARD_X, ARROW_Y), (110, 110),
              [button("Button_forward", "select_arrow_next_btn.png", (55, 55))], anchor=[0.5, 0.5]),
        panel("Panel_backward", (BACKWARD_X, ARROW_Y), (110, 110),
              [button("Button_backward", "select_arrow_back_btn.png", (55, 55))], anchor=[0.5, 0.5]),
    ]
    # The map's children, in this order: the paths (one panel, drawn under the tiles), the
    # tiles, the arrows. The page opens on child c div s + 1: the machine last reached, or the
    # forward arrow once the page's last machine is passed.
    level_map = {
        "type": "ScrollView", "name": "ScrollView_level_layer", "position": [0, 0], "size": [WIDTH, HEIGHT],
        "direction": "horizontal", "innerSize": [MAP_WIDTH, HEIGHT], "bounce": True, "touchEnabled": True,
        "children": [panel("Panel_paths", (0, 0), (MAP_WIDTH, HEIGHT), paths)] + tiles + arrows,
    }
    background = {
        "type": "ScrollView", "name": "ScrollView_bg_layer", "position": [0, 0], "size": [WIDTH, HEIGHT],
        "direction": "horizontal", "innerSize": [BG_WIDTH, HEIGHT], "touchEnabled": False,
        "children": [image("Image_main_bg", "select_bg_%d.png" % n, (0, 0), anchor=[0, 0])],
    }
    top = panel("Panel_top", (0, HEIGHT - 70), (WIDTH, 70), [
        button("Button_home", "select_quit_btn.png", (50, 35)),
        panel("Panel_coin", (100, 7), (400, 56), [
            image("Image_coin", "icon_coin.png", (30, 28), scale=0.75),
            label("BitmapLabel_coin_num", "coinFont_30.fnt", "20,000,000", (185, 28)),
            button("Button_buy", "select_buy_btn.png", (358, 28)),
        ], backgroundColor="#000000", backgroundOpacity=120),
        panel("Panel_gem", (520, 7), (260, 56), [
            image("Image_gem", "icon_gem.png", (30, 28), scale=0.75),
            label("BitmapLabel_gem_num", "gemFont_30.fnt", "50", (120, 28)),
            button("Button_buy", "select_buy_btn.png", (218, 28)),
        ], backgroundColor="#000000", backgroundOpacity=120),
        button("Button_mission", "select_mission_btn.png", (880, 35)),
        button("Button_setting", "select_setting_btn.png", (1050, 35)),
    ], backgroundColor=DARK, backgroundOpacity=210)
    # Placed by the code at 5 % and 85 % of the visible size; the same place here.
    watch_x, watch_y = round(0.05 * WIDTH), round(0.85 * HEIGHT)
    watch = button("Button_watchtv", "select_watchtv_btn.png", (watch_x, watch_y), children=[
        image("Image_start", "select_watch_star.png", (14, 50)),
        image("Image_getfree", "select_getfree_tag.png", (55, -6)),
        image("Image_watch", "select_watch_tag.png", (55, -6), visible=False),
    ])
    first_pay = button("Button_firstpay", "select_firstpay_btn.png", (round(watch_x + 1.3 * 110), watch_y))
    bottom = panel("Panel_bottom", (0, 0), (WIDTH, 110), [
        panel("Panel_left", (0, 0), (300, 110), [
            label("BitmapLabel_level_caption", "lobbyFont_22.fnt", "LEVEL", (70, 82)),
            label("level_num", "levelFont_big_1.fnt", "1", (70, 42)),
            button("Button_facebook_login", "select_facebook_btn.png", (215, 55)),
        ]),
        panel("Panel_center", (300, 0), (536, 110), [
            button("Button_casino", "select_casino_btn.png", (95, 55)),
            button("Button_JacksOrBetter", "select_poker_btn.png", (265, 55)),
            image("Image_luckywheel_bg", "select_luckywheel_board.png", (450, 55), children=[
                button("Button_luckywheel", "select_luckywheel_btn.png", (55, 50)),
            ]),
        ]),
        panel("Panel_right", (836, 0), (300, 110)),
    ], backgroundColor=DARK, backgroundOpacity=210)
    unlock = dimmed("Panel_unlock_menu", [
        panel("Panel_unlock_option", (0, 0), (WIDTH, HEIGHT), [
            board("Panel_unlock", (WIDTH / 2, 0.53 * HEIGHT), (560, 340), [
                label("BitmapLabel_unlock_title", "lobbyFont_28.fnt", "LOCKED MACHINE", (280, 308)),
                image("Image_level", "select_info_board.png", (145, 190), children=[
                    label("BitmapLabel_unlock_stars", "levelFont_big_2.fnt", "10", (INFO_BOARD[0] / 2, 82)),
                    label("BitmapLabel_unlock_stars_tips", "lobbyFont_18.fnt", "Unlock at LEVEL 10",
                          (INFO_BOARD[0] / 2, 26)),
                ]),
                image("Image_gem", "select_info_board.png", (415, 190), children=[
                    label("BitmapLabel_unlock_gems", "gemFont_40.fnt", "100", (INFO_BOARD[0] / 2, 82)),
                    label("BitmapLabel_unlock_gems_tips", "lobbyFont_18.fnt", "100 Gems to Unlock",
                          (INFO_BOARD[0] / 2, 26)),
                ]),
                button("Button_unlock", "select_unlock_btn.png", (280, 62)),
                button("Button_unlock_close", "slots_close_btn.png", (530, 310)),
            ]),
        ]),
    ], visible=False, zOrder=50)
    root = panel("Panel_select", (0, 0), (WIDTH, HEIGHT), [background, level_map, top, watch, first_pay, bottom, unlock])
    return document(root, "Lobby page %d: machines %d to %d. Written by tools/layouts/lobby_content.py." %
                    (n, spec["first"], spec["first"] + 3), sheets=["slot_thumb.plist"])


# ---------------------------------------------------------------- popups

def exit_menu():
    root = dimmed("Panel_close_menu", [
        board("Panel_ExitGame", (WIDTH / 2, 0.53 * HEIGHT), (540, 300), [
            label("BitmapLabel_exit_title", "lobbyFont_28.fnt", "LEAVE THE GAME?", (270, 240)),
            label("BitmapLabel_exit_tips", "lobbyFont_22.fnt", "Your coins and machines are kept.", (270, 180)),
            button("yesbutton", "slots_yes_btn.png", (150, 70)),
            button("nobutton", "slots_no_btn.png", (390, 70)),
        ]),
    ])
    return document(root, "The lobby's exit question (back key, quit button). Written by "
                    "tools/layouts/lobby_content.py.")


def switch_row(index, caption, switch_name, y):
    return panel("Panel_button%d" % index, (30, y), (500, 70), [
        label("BitmapLabel_caption", "lobbyFont_28.fnt", caption, (30, 35), anchor=[0, 0.5]),
        image(switch_name, None, (420, 35), size=[120, 50], children=[
            image("Image_on", "slots_switch_on.png", (60, 25)),
            image("Image_off", "slots_switch_off.png", (60, 25), visible=False),
        ]),
    ], backgroundColor="#000000", backgroundOpacity=90)


def settings_menu():
    root = dimmed("Panel_menu", [
        board("Panel_menu_item", (WIDTH / 2, 0.53 * HEIGHT), (560, 440), [
            label("BitmapLabel_menu_title", "lobbyFont_28.fnt", "SETTINGS", (280, 405)),
            switch_row(1, "MUSIC", "Image_music_switch", 290),
            switch_row(2, "SOUND EFFECTS", "Image_sound_switch", 205),
            switch_row(3, "FAST SPIN", "Image_fast_switch", 120),
            panel("Panel_button4", (30, 20), (500, 84), [
                button("Button_rate", "slots_rate_btn.png", (250, 42)),
            ]),
            button("Button_menu_close", "slots_close_btn.png", (530, 410)),
            # The desktop build's keys; empty (hidden) elsewhere.
            {"type": "Text", "name": "Label_keys", "text": "", "fontSize": 12, "anchor": [0.5, 0.5],
             "position": [280, 14], "areaSize": [540, 20], "hAlign": "center", "vAlign": "center",
             "textColor": "#C8D2F0FF"},
        ]),
    ])
    return document(root, "The settings menu. Written by tools/layouts/lobby_content.py.")


def new_slot():
    root = dimmed("Panel_new_slot", [
        board("Panel_new_slot_board", (WIDTH / 2, HEIGHT / 2), (640, 470), [
            label("BitmapLabel_new_title", "lobbyFont_28.fnt", "NEW MACHINE UNLOCKED!", (320, 435)),
            image("Image_preview", "slot_0/thumb.png", (165, 225), resourceType="frame", scale=0.9),
            {"type": "Text", "name": "Label_slot_name", "text": "", "fontSize": 30, "anchor": [0.5, 0.5],
             "position": [470, 330], "textColor": "#FFE9A0FF"},
            {"type": "Text", "name": "Label_des_1", "text": "", "fontSize": 20, "anchor": [0.5, 0.5],
             "position": [470, 235], "areaSize": [280, 120], "hAlign": "center", "vAlign": "center"},
            button("Button_play", "slots_play_btn.png", (470, 100)),
            button("Button_close", "slots_close_btn.png", (610, 440)),
        ]),
    ])
    return document(root, "The new-machine popup after a level-up. Written by tools/layouts/lobby_content.py.",
                    sheets=["slot_thumb.plist"])


def rate_prompt():
    root = dimmed("Panel_rate_menu", [
        board("Panel_rate_board", (WIDTH / 2, HEIGHT / 2), (520, 300), [
            label("BitmapLabel_rate_title", "lobbyFont_28.fnt", "ENJOYING THE GAME?", (260, 245)),
            label("BitmapLabel_rate_tips", "lobbyFont_22.fnt", "Tell others with a rating!", (260, 185)),
            button("Button_yes", "slots_rate_yes_btn.png", (140, 70)),
            button("Button_no", "slots_rate_later_btn.png", (380, 70)),
            button("Button_close", "slots_close_btn.png", (495, 275)),
        ]),
    ])
    return document(root, "The rating prompt. Written by tools/layouts/lobby_content.py.")


# ---------------------------------------------------------------- particles

def particle(**settings):
    base = {"texture": "particle_spark.png", "duration": -1, "positionType": "grouped",
            "startColorVariance": [0, 0, 0, 40], "endColorVariance": [0, 0, 0, 0]}
    base.update(settings)
    return base


PARTICLE_FILES = {
    # Bubbles rising from the river on page two.
    "astro_select_2_water.plist": particle(
        maxParticles=60, life=2.5, lifeVariance=0.8, emissionRate=20, angle=90, angleVariance=15, speed=45,
        speedVariance=15, gravity=[0, 5], sourcePositionVariance=[260, 10], startSize=14, startSizeVariance=6,
        endSize=4, startColor=[200, 235, 255, 200], endColor=[255, 255, 255, 0]),
    # Spray along the far waves on page three.
    "astra_select_sea_wave_small.plist": particle(
        maxParticles=40, life=1.8, lifeVariance=0.5, emissionRate=18, angle=20, angleVariance=10, speed=60,
        speedVariance=20, gravity=[0, -20], sourcePositionVariance=[320, 6], startSize=10, startSizeVariance=4,
        endSize=2, startColor=[220, 240, 255, 180], endColor=[220, 240, 255, 0]),
    # The near waves breaking on page three.
    "astra_select_sea_wave.plist": particle(
        maxParticles=80, life=2.2, lifeVariance=0.6, emissionRate=34, angle=160, angleVariance=15, speed=70,
        speedVariance=25, gravity=[0, -30], sourcePositionVariance=[420, 8], startSize=18, startSizeVariance=8,
        endSize=4, startColor=[255, 255, 255, 210], endColor=[200, 230, 255, 0]),
}


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    for spec in PAGES:
        write_json(os.path.join(LOBBY, "select_scene_%d.json" % spec["page"]), lobby_page(spec))
        page_background(spec).save(os.path.join(LOBBY, "select_bg_%d.png" % spec["page"]))
    write_json(os.path.join(LOBBY, "slots_close_menu.json"), exit_menu())
    write_json(os.path.join(LOBBY, "slots_menu.json"), settings_menu())
    write_json(os.path.join(LOBBY, "slots_new_slot.json"), new_slot())
    write_json(os.path.join(LOBBY, "slots_rate.json"), rate_prompt())
    for name, settings in PARTICLE_FILES.items():
        write_json(os.path.join(PARTICLES, name), settings)
    point_picture(False).save(os.path.join(LOBBY, "levelpoint_off.png"))
    point_picture(True).save(os.path.join(LOBBY, "levelpoint_on.png"))
    glow_picture().save(os.path.join(LOBBY, "levelpoint_choosed.png"))
    star_picture().save(os.path.join(LOBBY, "select_watch_star.png"))
    info_board_picture().save(os.path.join(LOBBY, "select_info_board.png"))
    wheel_board_picture().save(os.path.join(LOBBY, "select_luckywheel_board.png"))
    spark_picture().save(os.path.join(PARTICLES, "particle_spark.png"))


if __name__ == "__main__":
    main()
