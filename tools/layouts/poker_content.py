#!/usr/bin/env python3
"""Writes the video-poker table's content into content/common/lobby/: the layout
"JacksOrBetter.json" and the card highlight picture, which reads better drawn than as a
labelled placeholder. The card faces are the four suit pictures with the number drawn in
the two number labels by the code; the backs, buttons and fonts are placeholders listed in
content/placeholders.txt. Run it after changing it, and commit what it writes:
    python3 tools/layouts/poker_content.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_content import (Canvas, LOBBY, WIDTH, HEIGHT, button, document, image, label, panel,  # noqa: E402
                           write_json)

CARD = (140, 190)
CARD_PITCH = 176
CARD_Y = 318
ROW_FONT = "common/newfonts/pokerRows_22.fnt"
TIP_FONT = "common/newfonts/pokerTips_gold_30.fnt"
CAPTION_FONT = "common/newfonts/pokerRows_22.fnt"
HOLD_FONT = "common/newfonts/pokerHold_red_30.fnt"
TITLE_FONT = "common/newfonts/pokerTips_gold_30.fnt"

RANKS = [("ROYAL FLUSH", 250), ("STRAIGHT FLUSH", 50), ("FOUR OF A KIND", 20), ("FULL HOUSE", 10),
         ("FLUSH", 8), ("STRAIGHT", 5), ("THREE OF A KIND", 3), ("TWO PAIR", 2), ("JACKS OR BETTER", 1)]


def highlight_picture():
    """A gold ring with a soft glow, a little larger than a card."""
    w, h = CARD[0] + 16, CARD[1] + 16
    c = Canvas(w, h)
    radius = 14
    for y in range(h):
        for x in range(w):
            # Distance outside the card's rounded rectangle (negative inside).
            dx = max(8 + radius - x - 0.5, 0, x + 0.5 - (w - 8 - radius))
            dy = max(8 + radius - y - 0.5, 0, y + 0.5 - (h - 8 - radius))
            d = math.hypot(dx, dy) - radius
            if -4 <= d <= 0:
                c.blend(x, y, (255, 214, 64, 255))
            elif 0 < d <= 8:
                c.blend(x, y, (255, 200, 40, int(200 * (1 - d / 8) ** 2)))
            elif -10 <= d < -4:
                c.blend(x, y, (255, 230, 120, int(120 * (1 - (-4 - d) / 6))))
    return c


def back_picture():
    """The card back: a white border round a red lattice."""
    w, h = CARD
    c = Canvas(w, h)
    c.rounded_rect(1, 1, w - 1, h - 1, 12, (245, 245, 240, 255))
    c.rounded_rect(8, 8, w - 8, h - 8, 8, (170, 24, 40, 255))
    for y in range(10, h - 10):
        for x in range(10, w - 10):
            if (x + y) % 14 < 2 or (x - y) % 14 < 2:
                c.blend(x, y, (230, 120, 120, 160))
    c.rounded_rect(w // 2 - 26, h // 2 - 26, w // 2 + 26, h // 2 + 26, 26, (245, 245, 240, 255))
    c.rounded_rect(w // 2 - 20, h // 2 - 20, w // 2 + 20, h // 2 + 20, 20, (170, 24, 40, 255))
    return c


def card_slot(i):
    """Slot i (1 to 5): back, face with the two number labels, highlight and hold label."""
    w, h = CARD
    face = image("Image_poker_face", "doublewin_card_spade.png", (w / 2, h / 2), visible=False, children=[
        label("BitmapLabel_num1", "common/newfonts/poker_black.fnt", "A", (22, h - 26), scale=0.7),
        label("BitmapLabel_num2", "common/newfonts/poker_black.fnt", "A", (w - 22, 26), scale=0.7, rotation=180),
    ])
    return panel("Panel_poker_%d" % i, (WIDTH / 2 + (i - 3) * CARD_PITCH, CARD_Y), CARD, [
        image("Image_poker_select", "poker_card_select.png", (w / 2, h / 2), visible=False),
        image("Image_poker_bg", "poker_card_back.png", (w / 2, h / 2)),
        face,
        label("BitmapLabel_hold", HOLD_FONT, "HELD", (w / 2, -24), visible=False),
    ], anchor=[0.5, 0.5], touchEnabled=False)


def payout_rows():
    rows = []
    for n, (name, pays) in enumerate(RANKS, start=1):
        column, line = (0, n - 1) if n <= 5 else (1, n - 6)
        x = 300 + column * 540
        y = 146 - line * 32
        rows.append(label("BitmapLabel_payout_%d" % n, ROW_FONT, "%s   x%d" % (name, pays), (x, y), children=[
            panel("Panel_payout_chosen", (-10, -4), (10, 10), backgroundColor="#FFD040", backgroundOpacity=90,
                  visible=False, zOrder=-1, comment="stretched over its row by the code"),
        ]))
    return panel("Panel_payout_tips", (0, 420), (WIDTH, 190), rows, visible=False)


def tips():
    return panel("Panel_double_win", (0, 420), (WIDTH, 190), [
        label("BitmapLabel_tips_deal", TIP_FONT, "PRESS DEAL TO PLAY", (WIDTH / 2, 100)),
        label("BitmapLabel_tips_lose", TIP_FONT, "NO WIN THIS TIME - PRESS DEAL", (WIDTH / 2, 100), visible=False),
        label("BitmapLabel_tips_chose", TIP_FONT, "TAP THE CARDS TO HOLD, THEN DRAW", (WIDTH / 2, 100),
              visible=False),
        label("BitmapLabel_tips_pick", TIP_FONT, "PICK A CARD HIGHER THAN THE DEALER'S", (WIDTH / 2, 100),
              visible=False),
        label("BitmapLabel_tips_doublewin", TIP_FONT, "DOUBLE YOUR WIN? BEAT THE DEALER'S CARD", (WIDTH / 2, 140),
              visible=False, children=[
                  button("Button_double_win", "jacks_btn_double.png", (0, 0), comment="placed under its tip by the code"),
              ]),
    ])


def figure(name, caption, label_name, position, width, font, extra=()):
    return panel(name, position, (width, 96), [
        label("Label_caption", CAPTION_FONT, caption, (width / 2, 74)),
        label(label_name, font, "0", (width / 2, 34)),
    ] + list(extra), backgroundColor="#06140C", backgroundOpacity=150)


def bottom():
    bet_width = 260
    return panel("Panel_bottom", (0, 0), (WIDTH, 112), [
        button("Button_home", "jacks_btn_home.png", (50, 56)),
        button("Button_payout", "jacks_btn_payout.png", (150, 56)),
        figure("Panel_coin", "COINS", "BitmapLabel_coin_num", (208, 8), 230, "common/newfonts/coinFont_30.fnt"),
        button("Button_buy", "jacks_btn_buy.png", (482, 56)),
        figure("Panel_totalbet", "TOTAL BET", "BitmapLabel_totalbet_num", (530, 8), bet_width,
               "common/newfonts/coinFont_30.fnt", [
                   button("Button_totalbet_minus", "jacks_btn_minus.png", (28, 34)),
                   button("Button_totalbet_plus", "jacks_btn_plus.png", (bet_width - 28, 34)),
               ]),
        figure("Panel_win", "WIN", "BitmapLabel_win_num", (796, 8), 164, "common/newfonts/coinFont_30.fnt"),
        button("Button_deal", "jacks_btn_deal.png", (1050, 56)),
        button("Button_change", "jacks_btn_draw.png", (1050, 56), visible=False),
    ], backgroundColor="#10241A", backgroundColorEnd="#040C08")


def keep_win_offer():
    board = panel("Panel_keepwin_board", (WIDTH / 2, HEIGHT / 2), (560, 300), [
        label("Label_keepwin_title", TIP_FONT, "YOU LOST THE DOUBLE-UP", (280, 252)),
        label("BitmapLabel_tips_keepgem", CAPTION_FONT, "Keep your WIN with 1 gems?", (280, 196)),
        label("BitmapLabel_win_num", "common/newfonts/coinFont_40.fnt", "0", (280, 140)),
        button("Button_yes", "jacks_btn_yes.png", (150, 56)),
        button("Button_no", "jacks_btn_no.png", (410, 56)),
    ], anchor=[0.5, 0.5], backgroundColor="#2B3C74", backgroundColorEnd="#101830")
    return panel("Panel_lose_win", (0, 0), (WIDTH, HEIGHT), [board], backgroundColor="#000000",
                 backgroundOpacity=150, touchEnabled=True, visible=False, zOrder=10)


def table_layout():
    dealer = label("BitmapLabel_dealer", HOLD_FONT, "DEALER", (WIDTH / 2 - 2 * CARD_PITCH, CARD_Y + CARD[1] / 2 + 22),
                   visible=False)
    pool = panel("Panel_poker_pool", (0, 0), (WIDTH, HEIGHT), [card_slot(i) for i in range(1, 6)] + [dealer])
    root = panel("Panel_root", (0, 0), (WIDTH, HEIGHT), [
        label("Label_title", TITLE_FONT, "JACKS OR BETTER", (WIDTH / 2, 612)),
        payout_rows(),
        tips(),
        pool,
        bottom(),
        keep_win_offer(),
    ], backgroundColor="#0E6B3A", backgroundColorEnd="#032412")
    return document(root, "The Jacks or Better table (JacksOrBetterScene); written by tools/layouts/poker_content.py")


def main():
    write_json(os.path.join(LOBBY, "JacksOrBetter.json"), table_layout())
    highlight_picture().save(os.path.join(LOBBY, "poker_card_select.png"))
    back_picture().save(os.path.join(LOBBY, "poker_card_back.png"))


if __name__ == "__main__":
    main()
