#!/usr/bin/env python3
"""Writes the bonus games' content into content/: the six layouts (the card, box, rock,
bunch, key and head counts the games rely on), the two armatures (the pharaoh's opening box
and the sleeping treasure's door), the particle files and their spark.

Run it from anywhere after changing it, and commit what it writes:
    python3 tools/layouts/bonus_content.py
The pictures the layouts name but this script does not draw are listed in
content/placeholders.txt (bonus games section), so the build generates them.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_content import Canvas  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
LOBBY = os.path.join(CONTENT, "common", "lobby")
SLOT_PARTICLES = os.path.join(CONTENT, "common", "newparticle", "slots")

W, H = 1136, 640
TITLE_FONT = "common/newfonts/popFont_40.fnt"
LABEL_FONT = "common/newfonts/levelFont_remind_18.fnt"
CREDITS_FONT = "common/newfonts/coinFont_25.fnt"


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def image(name, picture, x, y, **extra):
    return dict(type="ImageView", name=name, image=picture, position=[x, y], **extra)


def label(name, text, font, x, y, **extra):
    return dict(type="TextBMFont", name=name, text=text, font=font, position=[x, y], **extra)


def panel(name, x, y, w, h, children, **extra):
    return dict(type="Panel", name=name, position=[x, y], size=[w, h], children=children, **extra)


def screen(bg, layout_children, extra_root_children=()):
    """A full-screen root: the background and the centred "Panel_layout"."""
    return {"version": 1, "root": panel("Panel_root", 0, 0, W, H, [
        image("Image_bg", bg, W / 2, H / 2),
        *extra_root_children,
        panel("Panel_layout", W / 2, H / 2, W, H, layout_children, anchor=[0.5, 0.5]),
    ])}


def grid(count, columns, pitch_x, pitch_y, centre_x, centre_y):
    """Places of `count` cells in rows of `columns`, first row at the top."""
    rows = (count + columns - 1) // columns
    cells = []
    for i in range(count):
        r, c = divmod(i, columns)
        in_row = min(columns, count - r * columns)
        x = centre_x + (c - (in_row - 1) / 2) * pitch_x
        y = centre_y + ((rows - 1) / 2 - r) * pitch_y
        cells.append((round(x), round(y)))
    return cells


# ---------------------------------------------------------------- find two of a kind

def two_of_kind(layout, bg, back):
    levels = []
    for level, (count, columns) in enumerate([(12, 6), (15, 5), (18, 6)], start=1):
        cards = [image("card_%d" % i, back, x, y) for i, (x, y) in
                 enumerate(grid(count, columns, 160, 185, W / 2, 270))]
        levels.append(panel("Panel_level_%d" % level, 0, 0, W, H, cards, visible=False))
    title = panel("Panel_title", 0, 540, W, 100, [
        label("Text_tips", "Find two of a kind!", TITLE_FONT, W / 2, 50, visible=False)])
    write_json(os.path.join(LOBBY, layout), screen(bg, [title, *levels]))


# ---------------------------------------------------------------- pharaoh

def pharaoh():
    boxes = []
    for i, x in enumerate([W / 2 - 300, W / 2, W / 2 + 300]):
        boxes.append(dict(type="Panel", name="box_%d" % i, position=[x, 250], size=[220, 200], anchor=[0.5, 0.5],
                          children=[image("Image_closed", "bonus_pharaoh_box_closed.png", 110, 100)]))
    title = panel("Panel_title", W / 2 - 260, 500, 520, 110, [
        image("Image_board", "bonus_pharaoh_win_board.png", 260, 55),
        label("Label_title", "TREASURE WIN", LABEL_FONT, 260, 84),
        label("BitmapLabel_win_num", "0", "common/newfonts/coinFont_40.fnt", 260, 42),
    ])
    hint = label("Label_hint", "Open a box: a treasure doubles the win, the snake ends the game",
                 LABEL_FONT, W / 2, 90)
    level = panel("Panel_level", 0, 0, W, H, boxes)
    write_json(os.path.join(LOBBY, "bonus_pharaoh_treasure.json"),
               screen("bonus_pharaoh_bg.jpg", [title, level, hint]))

    def movement(side, treasure):
        prize = 0 if treasure else 1
        timelines = {
            "lid": [{"frame": 0, "position": [0, 40], "rotation": 0},
                    {"frame": 10, "position": [{"left": -40, "center": 0, "right": 40}[side], 110],
                     "rotation": {"left": -30, "center": 0, "right": 30}[side]}],
            "prize": [{"frame": 0, "display": -1}, {"frame": 8, "display": prize, "scale": 0.3},
                      {"frame": 18, "scale": 1.0}],
        }
        events = [{"frame": 14, "bone": "prize", "name": "showWinNum" if treasure else "snake_game_over"}]
        return {"name": "%s_open_%s" % (side, "treasure" if treasure else "snake"), "duration": 36, "loop": False,
                "timelines": timelines, "events": events}

    armature = {"version": 1, "frameRate": 30, "armatures": [{
        "name": "OpenBoxAnim", "size": [220, 200], "anchor": [0.5, 0.5],
        "bones": [
            {"name": "root", "position": [110, 100], "displayIndex": -1},
            {"name": "box", "parent": "root", "displays": [{"image": "bonus_pharaoh_box_open.png"}]},
            {"name": "prize", "parent": "root", "position": [0, 30], "zOrder": 2,
             "displays": [{"image": "bonus_pharaoh_treasure.png"}, {"image": "bonus_pharaoh_snake.png"}],
             "displayIndex": -1},
            {"name": "lid", "parent": "root", "position": [0, 40], "zOrder": 3,
             "displays": [{"image": "bonus_pharaoh_box_lid.png"}]},
        ],
        "movements": [movement(side, t) for side in ("left", "center", "right") for t in (True, False)],
    }]}
    write_json(os.path.join(CONTENT, "virgo", "bonus", "OpenBoxAnim.ExportJson"), armature)


# ---------------------------------------------------------------- missing camel

def missing_camel():
    levels = []
    for level, (count, columns) in enumerate([(12, 6), (15, 5), (18, 6)], start=1):
        places = [image("card_%d" % i, "bonus_missingcamel_place.png", x, y) for i, (x, y) in
                  enumerate(grid(count, columns, 140, 160, W / 2, 240))]
        levels.append(panel("Panel_level_%d" % level, 0, 0, W, H, places, visible=False))
    top = [
        image("Image_board", "bonus_missingcamel_top_board.png", W / 2, 588),
        label("round", "Round:0/3", LABEL_FONT, 170, 588),
        label("wincoin", "0", "common/newfonts/coinFont_40.fnt", W / 2, 588),
        label("Label_win", "WIN", LABEL_FONT, W / 2 - 160, 588),
        label("remind", "", LABEL_FONT, W / 2, 518),
    ]
    write_json(os.path.join(LOBBY, "bonus_missing_camel.json"),
               screen("bonus_missingcamel_bg.jpg", [*top, *levels]))


# ---------------------------------------------------------------- pick grape

def pick_grape():
    levels = []
    for level, (count, columns) in enumerate([(12, 6), (15, 5), (18, 6)], start=1):
        bunches = [image("card_%d" % i, "pickgrape_bunch.png", x, y) for i, (x, y) in
                   enumerate(grid(count, columns, 150, 160, 450, 240))]
        levels.append(panel("Panel_level_%d" % level, 0, 0, 900, 480, bunches, visible=False))
    board = panel("Panel_board", 0, 560, W, 80, [
        image("Image_board", "pickgrape_top_board.png", W / 2, 40),
        label("round", "Round:0/3", LABEL_FONT, 170, 40),
        label("Label_win", "WIN", LABEL_FONT, W / 2 - 160, 40),
        label("wincoin", "0", "common/newfonts/coinFont_30.fnt", W / 2, 40),
        label("Label_hint", "Pick 5 - two bugs end it", LABEL_FONT, W - 250, 40),
    ])
    doc = {"version": 1, "root": panel("Panel_root", 0, 0, W, H, [
        image("Image_bg", "bonus_pickgrape_bg.jpg", W / 2, H / 2), board, *levels])}
    write_json(os.path.join(LOBBY, "bonus_pick_grape.json"), doc)


# ---------------------------------------------------------------- win tables and pickers

def win_table(line):
    rows = [image("Image_%d" % i, line, 160, 30 + i * 50,
                  children=[label("BitmapLabel_credits", "0", CREDITS_FONT, 150, 20)]) for i in range(8)]
    return panel("Panel_winTable", W - 380, 150, 320, 420, rows)


KEY_COLOURS = {"red": (214, 48, 49), "green": (46, 170, 80), "blue": (52, 110, 220), "purple": (142, 68, 200)}


def key_picture(colour, chosen):
    """A round button of the key's own colour with a golden key on it; the chosen look is
    brighter with a white ring."""
    c = Canvas(110, 110)
    r, g, b = colour
    if chosen:
        c.disc(55, 55, 54, (255, 255, 255, 255), soft=1.5)
        r, g, b = (min(255, v + 50) for v in (r, g, b))
    c.disc(55, 55, 50, (max(0, r - 60), max(0, g - 60), max(0, b - 60), 255), soft=1.5)
    c.disc(55, 55, 45, (r, g, b, 255), soft=1.5)
    gold, dark = (250, 210, 80, 255), (150, 110, 20, 255)
    c.disc(34, 55, 15, gold, soft=1.0)
    c.disc(34, 55, 6, (r, g, b, 255), soft=1.0)
    c.rounded_rect(46, 50, 86, 60, 3, gold)
    c.rounded_rect(70, 60, 76, 70, 1, gold)
    c.rounded_rect(79, 60, 85, 74, 1, gold)
    c.rounded_rect(46, 58, 86, 60, 0, dark)
    return c


def sleeping_treasure():
    for name, colour in KEY_COLOURS.items():
        key_picture(colour, False).save(os.path.join(LOBBY, "bonus_treasure_key_%s.png" % name))
        key_picture(colour, True).save(os.path.join(LOBBY, "bonus_treasure_key_%s_choosed.png" % name))

    wall = panel("Panel_wall", 150, 170, 400, 380, [
        image("Image_wall", "bonus_treasure_wall.jpg", 200, 190),
        image("Image_bechind_door", "bonus_treasure_wall_empty.jpg", 200, 170, zOrder=1),
        image("Image_door", "bonus_treasure_door.png", 200, 170, zOrder=2),
    ])
    children = [
        label("Label_title", "Choose the key that opens the door", LABEL_FONT, 350, 600),
        wall,
        win_table("bonus_treasure_wintable_line.png"),
        dict(type="Button", name="Button_select_left", normal="bonus_treasure_key_red.png", position=[270, 90]),
        dict(type="Button", name="Button_select_right", normal="bonus_treasure_key_green.png", position=[430, 90]),
    ]
    write_json(os.path.join(LOBBY, "bonus_sleeping_treasure.json"), screen("bonus_treasure_bg.jpg", children))

    door = {"version": 1, "frameRate": 30, "armatures": [{
        "name": "bonus_missing_treasure", "size": [180, 240], "anchor": [0.5, 0.5],
        "bones": [{"name": "root", "position": [90, 120], "displayIndex": -1},
                  {"name": "door", "parent": "root", "displays": [{"image": "bonus_treasure_door.png"}]}],
        "movements": [
            {"name": "open", "duration": 24, "loop": False,
             "timelines": {"door": [{"frame": 0, "scale": [1, 1], "position": [0, 0]},
                                    {"frame": 20, "scale": [0.08, 1], "position": [-84, 0]}]},
             "events": [{"frame": 22, "bone": "door", "name": "doorOpenCompleted"}]},
            {"name": "close", "duration": 24, "loop": False,
             "timelines": {"door": [{"frame": 0, "scale": [0.08, 1], "position": [-84, 0]},
                                    {"frame": 20, "scale": [1, 1], "position": [0, 0]}]},
             "events": [{"frame": 22, "bone": "door", "name": "doorCloseCompleted"}]},
        ]}]}
    write_json(os.path.join(LOBBY, "bonus_missing_treasure.ExportJson"), door)


def guess_animal():
    table = win_table("bonus_animal_wintable_line_off.png")
    table["position"] = [W - 340, 150]
    children = [
        label("Label_title", "Which animal hides in the fog?", TITLE_FONT, W / 2, 600),
        image("Image_book", "bonus_animal_book.png", W / 2, 330),
        image("Image_fog", "bonus_animal_fog.png", W / 2, 330, zOrder=2),
        table,
        dict(type="Button", name="Button_select_left", normal="bonus_animal_deer_head.png",
             position=[W / 2 - 130, 95], zOrder=3),
        dict(type="Button", name="Button_select_right", normal="bonus_animal_tiger_head.png",
             position=[W / 2 + 130, 95], zOrder=3),
    ]
    write_json(os.path.join(LOBBY, "bonus_guess_animal.json"), screen("bonus_animal_bg.jpg", children))

    # The fog: a soft cloud, opaque in its middle so the animal stays hidden until it clears.
    fog = Canvas(150, 130)
    for cx, cy, r in [(75, 65, 52), (40, 70, 34), (110, 70, 34), (60, 40, 30), (95, 42, 30), (75, 95, 32)]:
        fog.disc(cx, cy, r, (235, 238, 242, 255), soft=10)
    fog.save(os.path.join(LOBBY, "bonus_animal_fog.png"))


# ---------------------------------------------------------------- particles

def particles():
    spark = Canvas(32, 32)
    spark.glow(16, 16, 16, (255, 255, 255))
    spark.save(os.path.join(CONTENT, "common", "newparticle", "bonus_spark.png"))

    def effect(path, colour, *, rate, life, speed, angle=90, spread=180, gravity=(0, 0), area=(10, 10),
               size=(14, 4), total=80):
        write_json(path, {
            "texture": "bonus_spark.png", "duration": -1, "positionType": "grouped",
            "maxParticles": total, "life": life, "lifeVariance": life / 3, "emissionRate": rate,
            "angle": angle, "angleVariance": spread, "speed": speed, "speedVariance": speed / 3,
            "gravity": list(gravity), "sourcePositionVariance": list(area),
            "startSize": size[0], "startSizeVariance": size[0] / 3, "endSize": size[1],
            "startColor": list(colour) + [220], "endColor": list(colour) + [0],
            "startColorVariance": [0, 0, 0, 30], "endColorVariance": [0, 0, 0, 0],
        })

    gold, white, grey = (255, 220, 120), (230, 240, 255), (150, 150, 160)
    effect(os.path.join(CONTENT, "morva", "bonus", "effect", "star_r_l.plist"), gold,
           rate=20, life=2.0, speed=30, area=(500, 280))
    effect(os.path.join(CONTENT, "pelora", "bonus", "effect", "star_r_l.plist"), (255, 160, 220),
           rate=20, life=2.0, speed=30, area=(500, 280))
    effect(os.path.join(SLOT_PARTICLES, "leo_bonus_sky_star.plist"), white,
           rate=12, life=3.0, speed=5, area=(560, 200), size=(10, 2))
    # "taurus_bg_yhc.plist", which the grape game shares with the taurus scene, is the
    # theme's (tools/layouts/theme_content.py).
    effect(os.path.join(SLOT_PARTICLES, "gemini_bg_snow.plist"), white,
           rate=25, life=6.0, speed=40, angle=270, spread=15, area=(600, 10), size=(10, 6), total=150)
    effect(os.path.join(SLOT_PARTICLES, "bonus_treasure_twinkle.plist"), gold,
           rate=25, life=1.0, speed=20, area=(70, 90))
    effect(os.path.join(SLOT_PARTICLES, "bonus_treasure_smoke.plist"), grey,
           rate=20, life=1.5, speed=25, area=(60, 60), size=(40, 60))
    effect(os.path.join(SLOT_PARTICLES, "bonus_treasure_money_rain.plist"), gold,
           rate=40, life=1.5, speed=120, angle=270, spread=20, area=(80, 5), gravity=(0, -100))


def main():
    two_of_kind("bonus_2_of_kind.json", "bonus_2_of_kind_bg.jpg", "cardbonus_card_back.png")
    two_of_kind("bonus_two_same.json", "bonus_two_same_bg.jpg", "bonus_two_same_card_back.png")
    pharaoh()
    missing_camel()
    pick_grape()
    sleeping_treasure()
    guess_animal()
    particles()


if __name__ == "__main__":
    main()
