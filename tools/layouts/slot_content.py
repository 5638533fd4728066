#!/usr/bin/env python3
"""Writes the slot scenes' content into content/: one layout per machine of the catalogue
(content/resources.txt names it, "slot_<id>/scene.json" and "casino/scene.json"), each
machine's background, the popup armatures "PopupAnim.ExportJson" (big win, mega win, five of
a kind, level-up) and "FreeSpinAnim.ExportJson" (free-spin and bonus announcements) with
their boards, and the experience bar "progress.png".

Every machine layout has the same bars; the reel window follows the machine's shape
(reels x rows, cell size, border) so the reels show exactly their rows. Run it after
changing it, and commit what it writes:
    python3 tools/layouts/slot_content.py
Pictures with a caption (buttons, titles) are placeholders listed in content/placeholders.txt.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_content import Canvas, button, document, image, label, panel, write_json  # noqa: E402
import theme_content  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
WIDTH, HEIGHT = 1136, 640
TOP_H, BOTTOM_H = 64, 100
REMIND_Y = 113          # the remind line between the bottom bar and the reels
REELS_Y0, REELS_Y1 = 126, HEIGHT - TOP_H
MACHINE_AT = (87, 80)   # where the scene puts the reel layer inside "Panel_roll_sym"

# A colour pair per machine: the background's top and bottom.
THEMES = {
    0: ((250, 170, 200), (120, 40, 90)),
    1: ((250, 210, 120), (140, 80, 20)),
    2: ((200, 230, 255), (50, 90, 160)),
    3: ((255, 120, 120), (110, 10, 30)),
    4: ((120, 200, 140), (20, 70, 50)),
    5: ((120, 180, 230), (20, 40, 90)),
    6: ((220, 200, 120), (100, 60, 30)),
    7: ((190, 240, 150), (50, 110, 50)),
    8: ((250, 200, 140), (150, 90, 40)),
    9: ((120, 230, 230), (10, 90, 120)),
    10: ((230, 120, 90), (70, 20, 20)),
    11: ((200, 150, 250), (50, 20, 100)),
    2001: ((250, 220, 110), (90, 20, 40)),
}

UI = "slot_common/"


def folder(machine_id):
    return "casino" if machine_id == 2001 else "slot_%d" % machine_id


def window(m):
    """The reel window of a machine, in the reel layer's space: (x0, y0, width, height)."""
    reels, rows = m["lineCount"], m["lineDisplayCount"]
    border, frame_w = m.get("borderWidth", 0), m["framewidth"]
    w, h = m["spriteWidth"], m["spriteHeight"]
    pitch = (frame_w - 2 * border) / reels
    x0 = border - w / 2
    x1 = border + pitch * (reels - 1) + w / 2
    return x0, -h / 2, x1 - x0, rows * h


def background(m):
    top, bottom = THEMES[m["levelid"]]
    c = Canvas(WIDTH, HEIGHT)
    c.vertical_gradient(0, HEIGHT, top, bottom)
    # A themed machine draws its own scene; the others get soft diagonal bands, so the
    # machines differ in more than colour.
    if theme_content.decorate(m["levelid"], c):
        return c
    light = tuple(min(255, v + 40) for v in top) + (40,)
    for k in range(-HEIGHT, WIDTH, 90):
        for y in range(HEIGHT):
            x = k + y // 2
            c.span(y, x, x + 30, light)
    return c


def board_picture(w, h, edge, fill):
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, 28, edge + (255,))
    c.rounded_rect(8, 8, w - 8, h - 8, 22, fill + (240,))
    return c


def bar_picture(w, h, top, bottom):
    c = Canvas(w, h)
    for y in range(h):
        t = y / max(1, h - 1)
        col = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3)) + (255,)
        c.span(y, 0, w, col)
    return c


def star_picture(size):
    import math
    c = Canvas(size, size)
    r0, r1 = size / 2 - 1, size / 5
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = r0 if i % 2 == 0 else r1
        pts.append((size / 2 + r * math.cos(a), size / 2 - r * math.sin(a)))
    c.polygon(pts, (255, 235, 120, 255))
    return c


def caption(name, text, position, font="levelFont_remind_15.fnt"):
    return label(name, font, text, position)


def scene_layout(m):
    fid = folder(m["levelid"])
    bar, frame_outer, frame_inner = theme_content.look(m["levelid"])
    # The casino raises the bet with "Button_add", the other machines with "Button_minus".
    casino = m["levelid"] == 2001
    add_picture = UI + ("btn_bet_up.png" if casino else "btn_bet_down.png")
    minus_picture = UI + ("btn_bet_down.png" if casino else "btn_bet_up.png")
    x0, y0, ww, wh = window(m)
    # The window on screen, centred between the bars.
    sx = round((WIDTH - ww) / 2)
    sy = round(REELS_Y0 + (REELS_Y1 - REELS_Y0 - wh) / 2)
    roll = panel("Panel_roll", (0, 0), (WIDTH, HEIGHT), [
        panel("Panel_roll_frame", (sx - 10, sy - 6), (ww + 20, wh + 12), backgroundColor=frame_outer,
              backgroundColorEnd=frame_inner),
        panel("Panel_roll_window", (sx, sy), (ww, wh), [
            panel("Panel_roll_sym", (-(MACHINE_AT[0] + x0), -(MACHINE_AT[1] + y0)),
                  (MACHINE_AT[0] + x0 + ww, MACHINE_AT[1] + y0 + wh)),
        ], clipping=True, backgroundColor="#0A0A14", backgroundOpacity=230),
    ])
    top = panel("Panel_top", (0, HEIGHT - TOP_H), (WIDTH, TOP_H), [
        button("Button_home", "select_quit_btn.png", (50, 32)),
        panel("Panel_coin", (100, 5), (400, 54), [
            image("Image_coin", "icon_coin.png", (30, 27), scale=0.75),
            label("BitmapLabel_coin_num", "coinFont_30.fnt", "0", (185, 27)),
            button("Button_buy", "select_buy_btn.png", (358, 27)),
        ], backgroundColor="#000000", backgroundOpacity=120),
        panel("Panel_gem", (520, 5), (260, 54), [
            image("Image_gem", "icon_gem.png", (30, 27), scale=0.75),
            label("BitmapLabel_gem_num", "gemFont_30.fnt", "0", (115, 27)),
            button("Button_buy", "select_buy_btn.png", (218, 27)),
        ], backgroundColor="#000000", backgroundOpacity=120),
        # Between the gem box (780) and the settings button (1000), even for long names.
        {"type": "Text", "name": "Label_slot_name", "text": m["name"].upper(), "fontSize": 17, "anchor": [0.5, 0.5],
         "position": [888, 32], "textColor": "#FFE9A0FF"},
        button("Button_setting", "select_setting_btn.png", (1062, 32)),
    ], backgroundColor=bar, backgroundOpacity=220)
    bottom = panel("Panel_Bottom", (0, 0), (WIDTH, BOTTOM_H), [
        panel("Panel_star", (0, 0), (300, BOTTOM_H), [
            # The bar background sits at its own centre plus (2, 2), so the bar the code places
            # at its position minus (2, 2) inside it is centred.
            panel("Panel_exp_bg", (12, 52), (276, 36), [
                image("Image_exp_bg", UI + "exp_bg.png", (112, 16), children=[
                    image("Image_exp_start", UI + "exp_mark.png", (14, 14), opacity=0),
                    image("Image_exp_end", UI + "exp_mark.png", (206, 14), opacity=0),
                    image("Image_exp_star", UI + "exp_star.png", (14, 14)),
                ]),
                image("Image_level_badge", UI + "level_badge.png", (252, 18)),
                label("level_num", "levelFont_remind_18.fnt", "1", (252, 18)),
            ]),
            button("Button_paytable", UI + "btn_paytable.png", (150, 24)),
        ]),
        panel("Panel_center", (300, 0), (560, BOTTOM_H), [
            caption("Label_win_caption", "WIN", (70, 80)),
            label("BitmapLabel_win_num", "coinFont_30.fnt", "0", (70, 42)),
            caption("Label_totalbet_caption", "TOTAL BET", (405, 80)),
            # The casino's bets run to 10 digits: its buttons stand further apart.
            button("Button_add", add_picture, (278 if casino else 290, 42)),
            label("BitmapLabel_totalbet_num", "coinFont_30.fnt", "0", (405, 42)),
            button("Button_minus", minus_picture, (532 if casino else 520, 42)),
        ]),
        button("Button_doubleWin", UI + "btn_double.png", (498, 42), visible=False),
        panel("Panel_right", (860, 0), (276, BOTTOM_H), [
            button("Button_buy", UI + "btn_buy_coins.png", (48, 50)),
            button("Button_spin", UI + "btn_spin.png", (180, 50), disabled=UI + "btn_spin_off.png"),
            button("Button_auto", UI + "btn_auto_stop.png", (180, 50), visible=False),
        ]),
    ], backgroundColor=bar, backgroundOpacity=230)
    root = panel("Panel_root", (0, 0), (WIDTH, HEIGHT), [
        image("Image_bg", fid + "/scene_bg.png", (WIDTH / 2, HEIGHT / 2)),
        roll,
        label("BitmapLabel_remind", "levelFont_remind_18.fnt", "", (WIDTH / 2, REMIND_Y), zOrder=2),
        bottom,
        top,
    ])
    return document(root, "The %s machine (%d x %d). Written by tools/layouts/slot_content.py." %
                    (m["name"], m["lineCount"], m["lineDisplayCount"]))


# ---------------------------------------------------------------- armatures

FPS = 30


def entrance(duration, grow=8, settle=12, leave=8):
    """A board that grows in, stays and fades out."""
    return [{"frame": 0, "scale": 0.2, "opacity": 0}, {"frame": grow, "scale": 1.1, "opacity": 255},
            {"frame": settle, "scale": 1.0}, {"frame": duration - leave, "scale": 1.0, "opacity": 255},
            {"frame": duration, "scale": 0.9, "opacity": 0}]


def popup_anim():
    bones = [
        # The root at the middle of the armature's box, so the board is centred where the
        # scene puts the armature.
        {"name": "root", "position": [310, 190], "displayIndex": -1},
        {"name": "board", "parent": "root", "displays": [{"image": UI + "popup_board.png"}]},
        {"name": "title", "parent": "board", "position": [0, 110], "zOrder": 2,
         "displays": [{"image": UI + "title_bigwin.png"}, {"image": UI + "title_megawin.png"},
                      {"image": UI + "title_fiveofkind.png"}, {"image": UI + "title_levelup.png"}]},
        {"name": "caption_level", "parent": "board", "position": [-130, 40], "zOrder": 2,
         "displays": [{"image": UI + "caption_new_level.png"}], "displayIndex": -1},
        {"name": "caption_max_bet", "parent": "board", "position": [-130, -20], "zOrder": 2,
         "displays": [{"image": UI + "caption_max_bet.png"}], "displayIndex": -1},
        {"name": "caption_award", "parent": "board", "position": [-130, -80], "zOrder": 2,
         "displays": [{"image": UI + "caption_reward.png"}], "displayIndex": -1},
        {"name": "effect_level_font_num", "parent": "board", "position": [120, 40], "zOrder": 3,
         "displays": [{}], "displayIndex": -1},
        {"name": "effect_level_higher_max_bet", "parent": "board", "position": [120, -20], "zOrder": 3,
         "displays": [{}], "displayIndex": -1},
        {"name": "effect_level_award_credits", "parent": "board", "position": [120, -80], "zOrder": 3,
         "displays": [{}], "displayIndex": -1},
        {"name": "glow", "parent": "root", "zOrder": -1, "opacity": 150,
         "displays": [{"image": UI + "popup_glow.png"}]},
    ]

    def win_movement(name, title, duration):
        return {"name": name, "duration": duration, "loop": False, "timelines": {
            "board": entrance(duration),
            "title": [{"frame": 0, "display": title, "scale": 0.6}, {"frame": 14, "scale": 1.15},
                      {"frame": 20, "scale": 1.0}, {"frame": duration - 20, "scale": 1.0},
                      {"frame": duration - 10, "scale": 1.1}],
            "glow": [{"frame": 0, "rotation": 0, "opacity": 0}, {"frame": 10, "opacity": 150},
                     {"frame": duration - 8, "opacity": 150},
                     {"frame": duration, "rotation": 240, "opacity": 0}],
            "caption_level": [{"frame": 0, "display": -1}],
            "caption_max_bet": [{"frame": 0, "display": -1}],
            "caption_award": [{"frame": 0, "display": -1}],
        }}

    level_duration = 105
    level_up = {"name": "LevelUp_Anim", "duration": level_duration, "loop": False, "timelines": {
        "board": entrance(level_duration),
        "title": [{"frame": 0, "display": 3}],
        "glow": [{"frame": 0, "rotation": 0, "opacity": 0}, {"frame": 10, "opacity": 150},
                 {"frame": level_duration - 8, "opacity": 150},
                 {"frame": level_duration, "rotation": 300, "opacity": 0}],
        "caption_level": [{"frame": 0, "display": -1}, {"frame": 14, "display": 0},
                          {"frame": level_duration - 12, "display": -1}],
        "caption_max_bet": [{"frame": 0, "display": -1}, {"frame": 14, "display": 0},
                            {"frame": level_duration - 12, "display": -1}],
        "caption_award": [{"frame": 0, "display": -1}, {"frame": 14, "display": 0},
                          {"frame": level_duration - 12, "display": -1}],
    }, "events": [{"frame": 14, "bone": "effect_level_font_num", "name": "showLevelDataEvent"},
                  {"frame": level_duration - 12, "bone": "effect_level_font_num", "name": "disLevelDataEvent"}]}
    return {"version": 1, "frameRate": FPS, "armatures": [{
        "name": "PopupAnim", "size": [620, 380], "anchor": [0.5, 0.5], "bones": bones,
        "movements": [win_movement("BigWin_Anim", 0, 75), win_movement("MegaWin_Anim", 1, 100),
                      win_movement("FiveOfKind_Anim", 2, 75), level_up]}]}


def feature_anim():
    bones = [
        {"name": "root", "position": [320, 200], "displayIndex": -1},
        {"name": "board", "parent": "root", "displays": [{"image": UI + "feature_board.png"}]},
        {"name": "badge", "parent": "board", "position": [0, 175], "zOrder": 2,
         "displays": [{"image": UI + "badge_freespins.png"}, {"image": UI + "badge_bonus.png"}]},
        {"name": "effect_freespin_con", "parent": "board", "position": [0, 95], "zOrder": 3, "displays": [{}], "displayIndex": -1},
        {"name": "effect_freespin_times", "parent": "board", "position": [0, 0], "zOrder": 3, "displays": [{}], "displayIndex": -1},
        {"name": "effect_freespin_result_youwin", "parent": "board", "position": [0, 30], "zOrder": 3,
         "displays": [{}], "displayIndex": -1},
        {"name": "effect_freespin_result_win_num", "parent": "board", "position": [0, -25], "zOrder": 3,
         "displays": [{}], "displayIndex": -1},
        {"name": "effect_freespin_result_credits", "parent": "board", "position": [0, -80], "zOrder": 3,
         "displays": [{}], "displayIndex": -1},
    ]

    def movement(name, badge, show, hide, duration=90):
        return {"name": name, "duration": duration, "loop": False, "timelines": {
            "board": entrance(duration),
            "badge": [{"frame": 0, "display": badge, "scale": 0.5}, {"frame": 12, "scale": 1.1},
                      {"frame": 18, "scale": 1.0}],
        }, "events": [{"frame": 14, "bone": "effect_freespin_con", "name": show},
                      {"frame": duration - 10, "bone": "effect_freespin_con", "name": hide}]}

    return {"version": 1, "frameRate": FPS, "armatures": [{
        "name": "FreeSpinAnim", "size": [640, 400], "anchor": [0.5, 0.5], "bones": bones,
        "movements": [movement("freespin_start_anim", 0, "showTimesEvent", "disTimesEvent"),
                      movement("freespin_end_anim", 0, "ShowWinNumEvent", "disWinNumEvent"),
                      movement("bonus_start_anim", 1, "showTimesEvent", "disTimesEvent", 80),
                      movement("bonus_end_anim", 1, "ShowWinNumEvent", "disWinNumEvent")]}]}


def main():
    with open(os.path.join(CONTENT, "resources.txt")) as f:
        machines = json.load(f)["levels"]
    for m in machines:
        fid = folder(m["levelid"])
        write_json(os.path.join(CONTENT, m["uiname"]), scene_layout(m))
        if m["levelid"] != 2001:  # the casino's felt is drawn by tools/art
            background(m).save(os.path.join(CONTENT, fid, "scene_bg.png"))
    theme_content.main()
    write_json(os.path.join(CONTENT, "PopupAnim.ExportJson"), popup_anim())
    write_json(os.path.join(CONTENT, "FreeSpinAnim.ExportJson"), feature_anim())
    common = os.path.join(CONTENT, UI)
    board_picture(600, 340, (240, 190, 60), (60, 20, 90)).save(os.path.join(common, "popup_board.png"))
    board_picture(620, 330, (120, 220, 255), (20, 40, 100)).save(os.path.join(common, "feature_board.png"))
    glow = Canvas(720, 720)
    glow.glow(360, 360, 360, (255, 230, 140))
    glow.save(os.path.join(common, "popup_glow.png"))
    bar_picture(204, 20, (150, 255, 120), (40, 160, 40)).save(os.path.join(CONTENT, "common", "lobby", "progress.png"))
    bar_picture(220, 28, (20, 30, 60), (50, 60, 100)).save(os.path.join(common, "exp_bg.png"))
    star_picture(34).save(os.path.join(common, "exp_star.png"))
    star_picture(44).save(os.path.join(common, "level_badge.png"))
    Canvas(4, 4).save(os.path.join(common, "exp_mark.png"))


if __name__ == "__main__":
    main()
