#!/usr/bin/env python3
"""Writes the rewards' content into content/: the lucky wheel (its disc with twelve wedges,
rim, pointer, lamps, spin button, cycle dots and the special-bonus box), the daily and
welcome-back bonus popups with their day tiles, the daily missions board with one row per
mission, the roller of the lobby's bottom bar with its speed-up popup, the video-reward
popup, and the money-rain particle files.

The wheel's prizes are not painted: the screen writes each segment's icon and amount from
the prize tables at run time, so the art only gives the twelve wedges they sit on.

Run it from anywhere after changing it, and commit what it writes:
    python3 tools/layouts/rewards_content.py
Pictures the layouts name but this script does not draw are listed in content/placeholders.txt.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_content import (Canvas, HEIGHT, WIDTH, board, button, dimmed, document, image, label,  # noqa: E402
                           panel, particle, write_json)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LOBBY = os.path.join(ROOT, "content", "common", "lobby")
PARTICLES = os.path.join(ROOT, "content", "common", "newparticle")

# The wheel: the disc's centre in "Panel_wheel" and its radius.
WHEEL_PANEL = (700, 640)
WHEEL_CENTRE = (330, 280)
DISC = 400
RIM = 470
LAMP_RADIUS = 217
ICON_RADIUS = 118
# The amount sits further out, where a wedge is wide enough for "500K".
AMOUNT_RADIUS = 168
SEGMENT_SCALE = 0.55
SEGMENTS = 12
LAMPS = 36
DOTS = 9
WEDGE_COLOURS = [(200, 36, 56), (120, 50, 180), (36, 110, 210), (40, 40, 110)]

# The eight missions, in id order (the titles are the layout's own).
MISSION_TITLES = [
    "Finish Spin 200 Times",
    "Finish Free Spin 3 Times",
    "Finish Double Win 10 Times",
    "Finish Luck Wheel Game 5 Times",
    "Finish Big Win 5 Times",
    "Finish Mega Win 5 Times",
    "Finish Bonus Game 3 Times",
    "Finish Roller Game 5 Times",
]


# ---------------------------------------------------------------- pictures

def wheel_background():
    c = Canvas(WIDTH, HEIGHT)
    c.vertical_gradient(0, HEIGHT, (70, 20, 110), (20, 6, 40))
    # Soft rays behind the wheel.
    cx, cy = WHEEL_CENTRE[0] + 30, HEIGHT - WHEEL_CENTRE[1]
    for k in range(16):
        a0 = k * math.pi / 8
        a1 = a0 + math.pi / 20
        pts = [(cx, cy), (cx + 900 * math.cos(a0), cy + 900 * math.sin(a0)),
               (cx + 900 * math.cos(a1), cy + 900 * math.sin(a1))]
        c.polygon(pts, (255, 220, 255, 18))
    c.glow(cx, cy, 330, (255, 180, 255))
    return c


def wedge_points(i, radius, cx, cy, steps=12):
    """Wedge i centred on 90 + 30 i degrees (anticlockwise from the right), in picture
    coordinates (y down)."""
    centre = math.radians(90 + 30 * i)
    half = math.radians(15)
    pts = [(cx, cy)]
    for s in range(steps + 1):
        a = centre - half + 2 * half * s / steps
        pts.append((cx + radius * math.cos(a), cy - radius * math.sin(a)))
    return pts


def disc_picture():
    c = Canvas(DISC, DISC)
    r = DISC / 2.0
    c.disc(r, r, r - 1, (90, 30, 10, 255))
    for i in range(SEGMENTS):
        colour = WEDGE_COLOURS[i % len(WEDGE_COLOURS)]
        c.polygon(wedge_points(i, r - 8, r, r), colour + (255,))
        # A lighter band near the rim of each wedge.
        inner = tuple(min(255, v + 50) for v in colour)
        c.polygon(wedge_points(i, r - 14, r, r), inner + (90,))
        c.polygon(wedge_points(i, r - 70, r, r), colour + (255,))
    # Spokes between wedges.
    for i in range(SEGMENTS):
        a = math.radians(105 + 30 * i)
        for t in range(0, int(r - 8), 2):
            c.disc(r + t * math.cos(a), r - t * math.sin(a), 1.6, (255, 240, 200, 230))
    c.disc(r, r, 70, (90, 30, 10, 255))
    c.disc(r, r, 64, (255, 214, 90, 255))
    return c


def rim_picture():
    c = Canvas(RIM, RIM)
    r = RIM / 2.0
    for y in range(RIM):
        for x in range(RIM):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            if DISC / 2.0 - 6 <= d <= r - 1:
                t = (d - (DISC / 2.0 - 6)) / (r - 1 - (DISC / 2.0 - 6))
                shade = int(150 + 100 * math.sin(t * math.pi))
                c.blend(x, y, (shade, int(shade * 0.7), 30, 255))
    return c


def pointer_picture():
    c = Canvas(60, 80)
    c.polygon([(4, 6), (56, 6), (30, 76)], (120, 20, 20, 255))
    c.polygon([(10, 10), (50, 10), (30, 66)], (240, 60, 60, 255))
    c.disc(30, 22, 8, (255, 230, 120, 255))
    return c


def lamp_picture(on):
    c = Canvas(24, 24)
    if on:
        c.glow(12, 12, 12, (255, 250, 200))
        c.disc(12, 12, 6, (255, 255, 230, 255))
    else:
        c.disc(12, 12, 7, (110, 80, 40, 255))
        c.disc(11, 11, 4, (160, 130, 80, 255))
    return c


def spin_button(enabled):
    c = Canvas(120, 120)
    c.disc(60, 60, 58, (90, 20, 10, 255) if enabled else (60, 60, 60, 255))
    c.disc(60, 60, 52, (240, 60, 50, 255) if enabled else (130, 130, 130, 255))
    c.disc(54, 52, 34, (255, 120, 100, 120) if enabled else (170, 170, 170, 120))
    return c


def round_board_picture():
    c = Canvas(40, 40)
    c.disc(20, 20, 19, (30, 10, 50, 255))
    c.disc(20, 20, 16, (90, 50, 130, 255))
    return c


def diamond_picture():
    c = Canvas(24, 24)
    c.polygon([(12, 1), (23, 10), (12, 23), (1, 10)], (40, 200, 255, 255))
    c.polygon([(12, 4), (19, 10), (12, 12), (5, 10)], (200, 245, 255, 255))
    return c


def box_picture(lid):
    w, h = (150, 40) if lid else (150, 90)
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, 8, (120, 20, 40, 255))
    c.rounded_rect(4, 4, w - 4, h - 4, 6, (220, 50, 80, 255))
    c.span(h // 2, 0, w, (255, 214, 60, 255))
    for x in range(w // 2 - 10, w // 2 + 10):
        for y in range(h):
            c.blend(x, y, (255, 214, 60, 255))
    return c


def special_plate_picture():
    return framed(170, 74, 10, (20, 6, 30, 225))


def money_particle(gem):
    c = Canvas(24, 24)
    if gem:
        c.polygon([(12, 1), (23, 10), (12, 23), (1, 10)], (60, 210, 255, 255))
        c.polygon([(12, 4), (19, 10), (12, 12), (5, 10)], (220, 250, 255, 255))
    else:
        c.disc(12, 12, 11, (150, 100, 10, 255))
        c.disc(12, 12, 9, (255, 210, 50, 255))
        c.disc(10, 10, 4, (255, 245, 170, 255))
    return c


def check_picture():
    c = Canvas(60, 60)
    c.disc(30, 30, 28, (20, 120, 30, 230))
    pts = [(14, 30), (26, 42), (48, 18), (52, 24), (26, 50), (10, 36)]
    c.polygon(pts, (240, 255, 240, 255))
    return c


def framed(w, h, radius, edge, fill=None, inset=4):
    """A rounded board in its edge colour, filled inside when `fill` is given."""
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, radius, edge)
    if fill:
        c.rounded_rect(inset, inset, w - inset, h - inset, max(2, radius - 2), fill)
    return c


def mission_card_picture():
    return framed(70, 70, 10, (140, 90, 10, 255), (255, 200, 60, 255))


def mission_row_picture():
    return framed(800, 44, 10, (10, 16, 44, 235), (40, 58, 110, 235), inset=3)


def roller_board_picture():
    return framed(296, 104, 16, (60, 20, 10, 255), (170, 80, 20, 255))


def roller_window_picture():
    return framed(168, 60, 8, (30, 10, 5, 255))


def roller_reel_picture():
    c = Canvas(50, 52)
    for y in range(52):
        t = abs(y - 26) / 26.0
        v = int(255 - 90 * t * t)
        c.span(y, 0, 50, (v, v, int(v * 0.95), 255))
    return c


def progress_bg_picture():
    return framed(168, 14, 7, (30, 10, 5, 255))


def progress_bar_picture():
    return framed(164, 10, 5, (80, 220, 90, 255))


# ---------------------------------------------------------------- the lucky wheel

def wheel_segment(i):
    a = math.radians(90 + 30 * i)
    x = DISC / 2.0 + ICON_RADIUS * math.cos(a)
    y = DISC / 2.0 + ICON_RADIUS * math.sin(a)
    # Rotated so that its top points out of the wheel; the amount sits under the icon.
    out = (AMOUNT_RADIUS - ICON_RADIUS) / SEGMENT_SCALE
    return image("win_%d" % i, "icon_coin.png", (round(x, 1), round(y, 1)), rotation=-30 * i,
                 scale=SEGMENT_SCALE, children=[label("winnum", "coinFont_40.fnt", "0", (32, round(32 + out, 1)))])


def lucky_wheel():
    cx, cy = WHEEL_CENTRE
    lamps = []
    for k in range(LAMPS):
        a = math.radians(90 - 10 * k)
        lamps.append(image("light%d" % (k + 1), "luckywheel_light_1.png",
                           (round(cx + LAMP_RADIUS * math.cos(a), 1), round(cy + LAMP_RADIUS * math.sin(a), 1))))
    wheel = panel("Panel_wheel", (0, 0), WHEEL_PANEL, [
        image("wheel_line", "luckywheel_disc.png", (cx, cy), children=[
            panel("Panel_win", (0, 0), (DISC, DISC), [wheel_segment(i) for i in range(SEGMENTS)]),
        ]),
        image("wheel_front", "luckywheel_rim.png", (cx, cy)),
        panel("Panel_light", (0, 0), WHEEL_PANEL, lamps),
        image("pointer", "luckywheel_pointer.png", (cx, cy + RIM / 2 - 14), anchor=[0.5, 0.1]),
        button("wheel_spin", "luckywheel_button_spin1.png", (cx, cy), zOrder=2, children=[
            label("Label_spin", "popFont_40.fnt", "SPIN", (60, 66)),
            label("Label_price", "lobbyFont_18.fnt", "2 GEMS", (60, 34)),
        ]),
    ])
    dots = [image("luckywheel_round_board_%d" % i, "luckywheel_round_board.png", (30 + (i - 1) * 42, 30),
                  children=[image("diamand", "luckywheel_diamond.png", (20, 20))]) for i in range(1, DOTS + 1)]
    ui = panel("Panel_ui", (0, 0), (WIDTH, HEIGHT), [
        button("Button_back", "luckywheel_back_btn.png", (70, 600)),
        button("Button_buy", "luckywheel_buy_btn.png", (185, 540)),
        panel("Panel_coin", (680, 575), (270, 50), [
            image("Image_coin", "icon_coin.png", (26, 25), scale=0.7),
            label("BitmapLabel_coin_num", "coinFont_30.fnt", "0", (150, 25)),
        ], backgroundColor="#000000", backgroundOpacity=110),
        panel("Panel_gem", (960, 575), (160, 50), [
            image("Image_gem", "icon_gem.png", (26, 25), scale=0.7),
            label("BitmapLabel_gem_num", "gemFont_30.fnt", "0", (95, 25)),
        ], backgroundColor="#000000", backgroundOpacity=110),
    ])
    side = panel("Panel_board", (720, 40), (400, 480), [
        label("Label_title", "popFont_45.fnt", "LUCKY WHEEL", (200, 440)),
        label("Label_price", "lobbyFont_22.fnt", "2 GEMS A SPIN", (200, 385)),
        label("Label_cycle", "lobbyFont_18.fnt", "EVERY 10TH SPIN WINS THE BOX:", (200, 300)),
        panel("Panel_box", (75, 140), (250, 150), [
            image("bottom_box", "luckywheel_box_bottom.png", (125, 50)),
            image("up_box", "luckywheel_box_lid.png", (125, 112)),
            image("special_box", "luckywheel_special_plate.png", (125, 50), children=[
                label("Label_special_coins", "coinFont_25.fnt", "1,000,000", (85, 52)),
                label("Label_special_gems", "gemFont_25.fnt", "+ 5 GEMS", (85, 22)),
            ]),
        ]),
        label("Label_dots", "lobbyFont_18.fnt", "SPINS OF THIS CYCLE", (200, 100)),
        panel("Panel_board_num", (2, 20), (396, 60), dots),
    ])
    root = panel("Panel_luckywheel", (0, 0), (WIDTH, HEIGHT), [
        image("Image_bg", "luckywheel_bg.png", (WIDTH / 2, HEIGHT / 2)),
        wheel, side, ui,
    ])
    return document(root, "The lucky wheel (scene 2003). The disc \"wheel_line\" turns; its segments "
                    "\"win_0\" to \"win_11\" sit 30 degrees apart anticlockwise from the top, where the "
                    "pointer is. Written by tools/layouts/rewards_content.py.")


# ---------------------------------------------------------------- daily and welcome-back bonus

def day_tile(i):
    col = (i - 1) % 5
    row = (i - 1) // 5
    x = 90 + col * 165
    y = 270 - row * 178
    return image("Day_%d" % i, "dailybonus_board_red.png", (x, y), children=[
        label("day", "lobbyFont_22.fnt", "DAY %d" % i, (75, 150), color="#FFE680"),
        image("Image_icon", "icon_coin_4.png", (75, 88), scale=0.75, children=[
            label("win_num", "coinFont_30.fnt", "0", (48, -18)),
        ]),
        image("Image_right", "dailybonus_check.png", (122, 104), scale=0.75, visible=False),
    ])


def daily_bonus():
    popup = panel("Panel_popup", (WIDTH / 2, HEIGHT / 2), (900, 560), [
        panel("Panel_daily", (0, 0), (900, 560), [
            label("Label_title", "popFont_45.fnt", "DAILY BONUS", (450, 515)),
            {"type": "Text", "name": "remind", "text": "", "fontSize": 20, "anchor": [0.5, 0.5],
             "position": [450, 465], "areaSize": [820, 30], "hAlign": "center", "vAlign": "center",
             "textColor": "#FFFFFFFF"},
            panel("Panel_day", (40, 88), (820, 360), [day_tile(i) for i in range(1, 11)]),
            button("Button_collect", "dailybonus_collect_btn.png", (450, 44)),
        ], backgroundColor="#2B3C74", backgroundColorEnd="#101830"),
    ], anchor=[0.5, 0.5])
    # The dimmed backdrop is the root itself: a dimmed panel below the root draws nothing.
    root = panel("Panel_root", (0, 0), (WIDTH, HEIGHT), [
        panel("Panel_bg", (0, 0), (WIDTH, HEIGHT)),
        popup,
    ], backgroundColor="#000000", backgroundOpacity=160)
    return document(root, "The daily bonus: ten day tiles of the cycle. Written by "
                    "tools/layouts/rewards_content.py.")


def welcome_back():
    root = dimmed("Panel_welcome_root", [
        board("Panel_come_back", (WIDTH / 2, HEIGHT / 2), (600, 380), [
            label("Label_title", "popFont_45.fnt", "WELCOME BACK!", (300, 330)),
            label("Label_tips", "lobbyFont_22.fnt", "We missed you. Here is a gift:", (300, 270)),
            image("Image_coin", "icon_coin_4.png", (150, 190)),
            label("BitmapLabel_award_num", "coinFont_40.fnt", "1,000,000", (340, 190)),
            button("Button_collect", "dailybonus_collect_btn.png", (300, 70)),
            button("Button_close", "slots_close_btn.png", (570, 350)),
        ]),
    ], touchEnabled=True)
    return document(root, "The welcome-back bonus after three or more days away. Written by "
                    "tools/layouts/rewards_content.py.")


# ---------------------------------------------------------------- daily missions

def mission_panel(i, title):
    y = 356 - i * 48
    return panel("Panel_mission_%d" % i, (10, y), (800, 44), [
        image("Image_task_board", "mission_row.png", (400, 22), children=[
            image("Image_cbg", "mission_card.png", (30, 22), scale=0.55, children=[
                image("Image_reward_icon", "icon_gem.png" if i in (3, 7) else "icon_coin.png", (35, 35),
                      scale=0.8),
            ]),
        ]),
        label("Label_title", "lobbyFont_18.fnt", title, (64, 22), anchor=[0, 0.5]),
        label("BitmapLabel_num", "lobbyFont_22.fnt", "0 / 0", (530, 22)),
        label("BitmapLabel_bonus_num", "coinFont_25.fnt", "0", (680, 22)),
        image("Image_got", "mission_got.png", (530, 22), visible=False),
    ])


def daily_missions():
    bg = panel("Panel_bg", (WIDTH / 2, HEIGHT / 2), (840, 520), [
        label("Label_title", "popFont_45.fnt", "DAILY MISSIONS", (420, 478)),
        label("Label_tips", "lobbyFont_18.fnt", "Missions start afresh every day. Tap a finished one to collect.",
              (420, 432)),
        panel("Panel_board", (10, 20), (820, 400), [mission_panel(i, t) for i, t in enumerate(MISSION_TITLES)]),
        button("Button_close", "slots_close_btn.png", (810, 490)),
    ], anchor=[0.5, 0.5], backgroundColor="#2B3C74", backgroundColorEnd="#101830", touchEnabled=True)
    root = panel("Panel_popup", (0, 0), (WIDTH, HEIGHT), [
        panel("Panel_layout", (0, 0), (WIDTH, HEIGHT), [bg]),
    ], backgroundColor="#000000", backgroundOpacity=160)
    return document(root, "The daily missions board; its rows are the missions in id order. Written by "
                    "tools/layouts/rewards_content.py.")


# ---------------------------------------------------------------- roller and video reward

def roller():
    reels = [image("Image_roller_%d" % k, "roller_reel.png", (30 + (k - 1) * 54, 30), children=[
        label("num", "coolFont_roller.fnt", "0", (25, 26), color="#502010"),
    ]) for k in range(1, 4)]
    bg = image("Image_bg", "roller_board.png", (150, 55), children=[
        image("Image_border_bg", "roller_window.png", (96, 42), children=reels),
        button("Button_go", "roller_go_btn.png", (244, 52)),
    ])
    root = panel("Panel_root", (0, 0), (300, 110), [
        bg,
        image("Image_process", "roller_progress_bg.png", (98, 12), children=[
            {"type": "LoadingBar", "name": "ProgressBar_process", "image": "roller_progress_bar.png",
             "percent": 0, "anchor": [0.5, 0.5], "position": [84, 7]},
        ]),
        panel("Panel_head", (12, 78), (170, 28), [
            label("Label_lefttime", "lobbyFont_18.fnt", "00:00:00", (85, 14)),
            label("Label_ready", "lobbyFont_18.fnt", "FREE ROLL READY!", (85, 14), visible=False,
                  color="#A0FF90"),
        ]),
    ])
    return document(root, "The roller of the lobby's bottom bar. Written by tools/layouts/rewards_content.py.")


def roller_speedup():
    root = dimmed("Panel_speedup", [
        board("Panel_speedup_board", (WIDTH / 2, HEIGHT / 2), (560, 300), [
            label("Label_title", "lobbyFont_28.fnt", "ROLL NOW?", (280, 250)),
            label("Label_tips", "lobbyFont_22.fnt", "2 gems for a roll at DOUBLE prize", (280, 190)),
            button("yesbutton", "slots_yes_btn.png", (150, 70)),
            button("nobutton", "slots_no_btn.png", (410, 70)),
        ], touchEnabled=True),
    ], touchEnabled=True)
    return document(root, "The roller's speed-up question while it cools down. Written by "
                    "tools/layouts/rewards_content.py.")


def random_tips():
    root = dimmed("Panel_random", [
        board("Panel_random_board", (WIDTH / 2, HEIGHT / 2), (560, 340), [
            label("Label_title", "lobbyFont_28.fnt", "FREE BONUS!", (280, 300)),
            label("Label_tips", "lobbyFont_22.fnt", "Watch a short video to collect:", (280, 250)),
            image("Image_bonus", "icon_gem.png", (210, 175), children=[
                label("Label_num", "coinFont_40.fnt", "0", (130, 32), anchor=[0, 0.5]),
            ]),
            button("yesbutton", "slots_yes_btn.png", (150, 70)),
            button("nobutton", "slots_no_btn.png", (410, 70)),
        ], touchEnabled=True),
    ], touchEnabled=True)
    return document(root, "The video reward offered by a machine's random bonus button. Written by "
                    "tools/layouts/rewards_content.py.")


# ---------------------------------------------------------------- particles

def rain(texture, duration, count, spread, size):
    return particle(texture=texture, duration=duration, maxParticles=count, life=1.4, lifeVariance=0.4,
                    emissionRate=count / max(duration, 0.5), angle=90, angleVariance=50, speed=260,
                    speedVariance=80, gravity=[0, -420], sourcePositionVariance=[spread, 10], startSize=size,
                    startSizeVariance=6, endSize=size * 0.6, startColor=[255, 255, 255, 255],
                    endColor=[255, 255, 255, 0], startColorVariance=[0, 0, 0, 0])


PARTICLE_FILES = {
    "luckywheel_money_rain_wheel_coin.plist": rain("luckywheel_particle_coin.png", 1.2, 60, 40, 24),
    "luckywheel_money_rain_wheel_gem.plist": rain("luckywheel_particle_gem.png", 1.2, 40, 40, 24),
    "luckywheel_money_rain_special_coin.plist": rain("luckywheel_particle_coin.png", 4.0, 160, 120, 28),
    "luckywheel_money_rain_special_gem.plist": rain("luckywheel_particle_gem.png", 4.0, 90, 120, 28),
}


def main():
    write_json(os.path.join(LOBBY, "slots_luckywheel.json"), lucky_wheel())
    write_json(os.path.join(LOBBY, "slots_dailybonus.json"), daily_bonus())
    write_json(os.path.join(LOBBY, "LayerWelcomebackAwards.json"), welcome_back())
    write_json(os.path.join(LOBBY, "Daily_Additional_Bonus.json"), daily_missions())
    write_json(os.path.join(LOBBY, "slots_roller.json"), roller())
    write_json(os.path.join(LOBBY, "slots_roller_speedup.json"), roller_speedup())
    write_json(os.path.join(LOBBY, "slots_random_tips.json"), random_tips())
    for name, settings in PARTICLE_FILES.items():
        write_json(os.path.join(PARTICLES, name), settings)
    pictures = {
        "luckywheel_bg.png": wheel_background(),
        "luckywheel_disc.png": disc_picture(),
        "luckywheel_rim.png": rim_picture(),
        "luckywheel_pointer.png": pointer_picture(),
        "luckywheel_light_1.png": lamp_picture(False),
        "luckywheel_light_2.png": lamp_picture(True),
        "luckywheel_button_spin1.png": spin_button(True),
        "luckywheel_button_spin3.png": spin_button(False),
        "luckywheel_round_board.png": round_board_picture(),
        "luckywheel_diamond.png": diamond_picture(),
        "luckywheel_box_lid.png": box_picture(True),
        "luckywheel_box_bottom.png": box_picture(False),
        "luckywheel_special_plate.png": special_plate_picture(),
        "dailybonus_check.png": check_picture(),
        "mission_card.png": mission_card_picture(),
        "mission_row.png": mission_row_picture(),
        "roller_board.png": roller_board_picture(),
        "roller_window.png": roller_window_picture(),
        "roller_reel.png": roller_reel_picture(),
        "roller_progress_bg.png": progress_bg_picture(),
        "roller_progress_bar.png": progress_bar_picture(),
    }
    for name, picture in pictures.items():
        picture.save(os.path.join(LOBBY, name))
    money_particle(False).save(os.path.join(PARTICLES, "luckywheel_particle_coin.png"))
    money_particle(True).save(os.path.join(PARTICLES, "luckywheel_particle_gem.png"))


if __name__ == "__main__":
    main()
