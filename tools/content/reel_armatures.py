#!/usr/bin/env python3
"""Writes the reel layer's authored armatures and particle into content/ from the catalogue.

  tools/content/reel_armatures.py            (run from the worktree root)

- drummode.ExportJson: armature "drummode", movements "effect1" (3-reel machines) and
  "effect2" (5-reel machines): a glowing column over the reel still spinning.
- <machine>/winframe.ExportJson for every armature win frame: a pulsing frame, movement 0.
- <machine>/symbol_anim.ExportJson: the kind-4 symbol animations ("bonus", "wild",
  "freespin"), the special symbol's own picture growing and turning over a halo.
- common/newparticle/exp_fly.plist: the experience particle of a gem, drawn with icon_exp.png.
The pictures they name are placeholders listed in content/placeholders.txt.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def write(path, doc):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def drummode():
    pulse = [{"frame": 0, "opacity": 255}, {"frame": 9, "opacity": 120}, {"frame": 18, "opacity": 255}]
    return {
        "version": 1,
        "frameRate": 30,
        "armatures": [{
            "name": "drummode",
            "bones": [
                {"name": "glow", "displays": [{"image": "drummode_glow_frame_1.png"},
                                               {"image": "drummode_glow_frame_2.png"}]},
                {"name": "column", "zOrder": 1, "displays": [{"image": "drummode_frame_1.png"},
                                                              {"image": "drummode_frame_2.png"}]},
            ],
            "movements": [
                {"name": name, "duration": 18, "loop": True,
                 "timelines": {
                     "column": [dict(k, display=index) for k in pulse],
                     # The inner frame breathes against the outer one: a thick border within
                     # the column pitch of every shape.
                     "glow": [{"frame": 0, "display": index, "opacity": 80},
                              {"frame": 9, "opacity": 255},
                              {"frame": 18, "opacity": 80}],
                 }}
                for index, name in enumerate(["effect1", "effect2"])
            ],
        }],
    }


def winframe(name):
    return {
        "version": 1,
        "frameRate": 30,
        "armatures": [{
            "name": name,
            "bones": [{"name": "frame", "displays": [{"image": "winframe_glow.png"}]}],
            "movements": [{"name": "play", "duration": 15, "loop": True,
                           "timelines": {"frame": [{"frame": 0, "opacity": 255, "scale": 1.0},
                                                   {"frame": 7, "opacity": 150, "scale": 1.04},
                                                   {"frame": 15, "opacity": 255, "scale": 1.0}]}}],
        }],
    }


def symbol_anim(level):
    name = level["symbolanimatname"]
    sheet = level.get("symbolfiletype") == 1
    kinds = [p for p in level["slotpics"] if p.get("animat") == 4]
    displays = [{"frame": p["img"]} if sheet else {"image": p["img"]} for p in kinds]
    armature = {
        "name": name,
        "bones": [
            {"name": "halo", "displays": [{"image": "anim_halo_frame.png"}]},
            {"name": "symbol", "zOrder": 1, "displays": displays},
        ],
        "movements": [],
    }
    for index, p in enumerate(kinds):
        armature["movements"].append({
            "name": p["animatname"], "duration": 15, "loop": True,
            "timelines": {
                "symbol": [{"frame": 0, "display": index, "scale": 1.0, "rotation": 0},
                           {"frame": 4, "scale": 1.15, "rotation": -6},
                           {"frame": 11, "scale": 1.15, "rotation": 6},
                           {"frame": 15, "scale": 1.0, "rotation": 0}],
                "halo": [{"frame": 0, "opacity": 60, "scale": 0.95},
                         {"frame": 7, "opacity": 255, "scale": 1.08},
                         {"frame": 15, "opacity": 60, "scale": 0.95}],
            }})
    doc = {"version": 1, "frameRate": 30, "armatures": [armature]}
    if sheet:
        doc["spriteSheets"] = [level["symbolfilename"]]
    return doc


def exp_fly():
    return {
        "texture": "icon_exp.png",
        "duration": 0.8,
        "positionType": "free",
        "maxParticles": 30,
        "life": 0.9, "lifeVariance": 0.3,
        "emissionRate": 36,
        "angle": 90, "angleVariance": 40,
        "speed": 160, "speedVariance": 50,
        "gravity": [0, -60],
        "sourcePositionVariance": [30, 20],
        "startSize": 36, "startSizeVariance": 8, "endSize": 10,
        "startColor": [255, 255, 255, 255], "startColorVariance": [0, 0, 0, 0],
        "endColor": [120, 255, 160, 0], "endColorVariance": [0, 0, 0, 0],
    }


def main():
    catalogue = json.load(open(os.path.join(ROOT, "resources.txt")))
    write("drummode.ExportJson", drummode())
    write("common/newparticle/exp_fly.plist", exp_fly())
    for level in catalogue["levels"]:
        folder = os.path.dirname(level["winframe"])
        os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
        if level["winframetype"] == 2:
            write(level["winframe"], winframe(level["winframename"]))
        if level.get("symbolanimatfilename"):
            write(level["symbolanimatfilename"], symbol_anim(level))


if __name__ == "__main__":
    main()
