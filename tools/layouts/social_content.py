#!/usr/bin/env python3
"""Writes the social popups' layouts into content/common/lobby: "facebook_connect.json" (the
connect popup) and "facebook_invite.json" (the invite popup). Both share one shape: a dimmed
panel over the lobby, and the popup's panel ("Panel_connect", "Panel_invite": a touch on it
closes the popup) with a title, a short pitch, the advertised reward and two buttons.

Run it from anywhere after changing it, and commit what it writes:
    python3 tools/layouts/social_content.py
The button pictures are listed in content/placeholders.txt.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_content import (HEIGHT, LOBBY, WIDTH, board, button, document, image, label,  # noqa: E402
                           panel, write_json)

BOARD = (600, 360)


def social_popup(panel_name, title, pitch, reward, action_name, action_picture, comment):
    w, h = BOARD
    root = panel(panel_name + "_root", (0, 0), (WIDTH, HEIGHT), [
        board(panel_name, (WIDTH / 2, HEIGHT / 2), BOARD, [
            image("Image_social_icon", "slots_social_icon.png", (70, h - 56)),
            label("BitmapLabel_title", "lobbyFont_28.fnt", title, (w / 2 + 30, h - 56)),
            label("BitmapLabel_tips_1", "lobbyFont_22.fnt", pitch, (w / 2, h - 130)),
            label("BitmapLabel_tips_2", "lobbyFont_22.fnt", "and get", (w / 2 - 90, h - 190)),
            image("Image_coin", "slots_social_coin.png", (w / 2 - 10, h - 190)),
            label("BitmapLabel_tips_3", "lobbyFont_28.fnt", reward, (w / 2 + 90, h - 190)),
            button(action_name, action_picture, (w / 2, 70)),
            button("Button_close", "slots_close_btn.png", (w - 26, h - 26)),
        ]),
    ], backgroundColor="#000000", backgroundOpacity=160)
    return document(root, comment + " Written by tools/layouts/social_content.py.")


def main():
    write_json(os.path.join(LOBBY, "facebook_connect.json"), social_popup(
        "Panel_connect", "CONNECT WITH FRIENDS", "Connect to keep your level on every device",
        "50,000", "Button_connect", "slots_social_connect_btn.png",
        "The connect popup of the lobby's social button."))
    write_json(os.path.join(LOBBY, "facebook_invite.json"), social_popup(
        "Panel_invite", "INVITE YOUR FRIENDS", "Invite your friends to play with you",
        "20,000", "Button_invite", "slots_social_invite_btn.png",
        "The invite popup of the lobby's social button, once connected."))


if __name__ == "__main__":
    main()
