#!/usr/bin/env python3
"""Writes the double-up gamble's content into content/common/lobby: the layout
"slots_doublewin.json" and the pictures that read better drawn than as labelled
placeholders (the felt background, the colour, suit and collect buttons).

Run it from anywhere after changing it, and commit what it writes:
    python3 tools/layouts/doublewin_content.py
The card faces, the back and the fonts are listed in content/placeholders.txt, so the build
generates them.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_content import (HEIGHT, LOBBY, WIDTH, Canvas, board, button, dimmed, document,  # noqa: E402
                           image, label, panel, write_json)

CARD = (200, 280)             # a full card; the history shows it at 0.6055556
SMALL_SCALE = 0.6055556
CARD_ROW_Y = 200              # card centres in the card panel
FACE_DOWN_X = 300
DECK_X = 95
HISTORY_X = [1040, 910, 780, 650, 520]  # card1 (oldest) .. card5 (newest): the row slides right
CARDS_PANEL = (0, 150, WIDTH, 400)      # x, y, w, h
BUTTON_Y = 62
COLOR_BUTTON = (130, 70)
SUIT_BUTTON = (110, 80)
COLLECT_BUTTON = (220, 80)

RED = (206, 30, 40)
BLACK = (30, 30, 36)


# ---------------------------------------------------------------- pictures

def felt_background():
    c = Canvas(WIDTH, HEIGHT)
    c.vertical_gradient(0, HEIGHT, (22, 110, 62), (6, 46, 26))
    # A lighter table oval behind the cards.
    cx, cy, rx, ry = WIDTH / 2, HEIGHT * 0.42, WIDTH * 0.47, HEIGHT * 0.36
    for y in range(int(cy - ry), int(cy + ry) + 1):
        t = 1 - ((y + 0.5 - cy) / ry) ** 2
        if t <= 0:
            continue
        half = rx * t ** 0.5
        c.span(y, cx - half, cx + half, (255, 255, 255, 18))
    # A gold rim along the edge.
    for y in list(range(0, 6)) + list(range(HEIGHT - 6, HEIGHT)):
        c.span(y, 0, WIDTH, (214, 170, 60, 255))
    for y in range(HEIGHT):
        c.span(y, 0, 6, (214, 170, 60, 255))
        c.span(y, WIDTH - 6, WIDTH, (214, 170, 60, 255))
    return c


def shade(rgb, f):
    return tuple(max(0, min(255, int(v * f))) for v in rgb)


def rounded_gradient(c, x0, y0, x1, y1, radius, top, bottom):
    """A rounded rectangle filled with a vertical gradient (rows as rounded_rect insets them)."""
    for y in range(y0, y1):
        inset = 0.0
        if y < y0 + radius:
            dy = y0 + radius - y - 0.5
            inset = radius - max(0.0, radius * radius - dy * dy) ** 0.5
        elif y >= y1 - radius:
            dy = y - (y1 - radius) + 0.5
            inset = radius - max(0.0, radius * radius - dy * dy) ** 0.5
        t = (y - y0) / max(1, y1 - y0 - 1)
        col = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3)) + (255,)
        c.span(y, x0 + inset, x1 - inset, col)


def plain_button(size, rgb, pressed=False):
    w, h = size
    c = Canvas(w, h)
    base = shade(rgb, 0.8) if pressed else rgb
    c.rounded_rect(0, 3, w, h, 16, (0, 0, 0, 110))                   # shadow
    c.rounded_rect(0, 0, w, h - 3, 16, shade(base, 0.5) + (255,))    # rim
    rounded_gradient(c, 3, 3, w - 3, h - 6, 13, shade(base, 1.35), shade(base, 0.8))
    if not pressed:
        c.rounded_rect(10, 6, w - 10, h // 3, 8, (255, 255, 255, 50))  # gloss
    return c


def suit_shape(c, suit, cx, cy, s, rgba):
    """A suit symbol of height about s centred on (cx, cy); y grows downwards."""
    if suit == "diamond":
        c.polygon([(cx, cy - s / 2), (cx + s * 0.36, cy), (cx, cy + s / 2), (cx - s * 0.36, cy)], rgba)
    elif suit == "heart":
        r = s * 0.26
        c.disc(cx - r * 0.95, cy - s * 0.18, r, rgba)
        c.disc(cx + r * 0.95, cy - s * 0.18, r, rgba)
        c.polygon([(cx - r * 1.9, cy - s * 0.1), (cx + r * 1.9, cy - s * 0.1), (cx, cy + s / 2)], rgba)
    elif suit == "spade":
        r = s * 0.24
        c.disc(cx - r * 0.95, cy + s * 0.08, r, rgba)
        c.disc(cx + r * 0.95, cy + s * 0.08, r, rgba)
        c.polygon([(cx - r * 1.9, cy + s * 0.02), (cx + r * 1.9, cy + s * 0.02), (cx, cy - s / 2)], rgba)
        c.polygon([(cx - s * 0.05, cy + s * 0.15), (cx + s * 0.05, cy + s * 0.15), (cx + s * 0.16, cy + s / 2),
                   (cx - s * 0.16, cy + s / 2)], rgba)
    elif suit == "clubs":
        r = s * 0.22
        c.disc(cx, cy - s * 0.24, r, rgba)
        c.disc(cx - r * 1.15, cy + s * 0.06, r, rgba)
        c.disc(cx + r * 1.15, cy + s * 0.06, r, rgba)
        c.polygon([(cx - s * 0.05, cy), (cx + s * 0.05, cy), (cx + s * 0.16, cy + s / 2),
                   (cx - s * 0.16, cy + s / 2)], rgba)


def suit_button(suit, pressed=False):
    w, h = SUIT_BUTTON
    c = plain_button(SUIT_BUTTON, (236, 232, 220), pressed)
    colour = RED if suit in ("diamond", "heart") else BLACK
    suit_shape(c, suit, w / 2, h / 2 - 1, h * 0.62, colour + (255,))
    return c


# ---------------------------------------------------------------- the layout

def titled(name, picture, pressed, position, title):
    return button(name, picture, position, pressed=pressed, title=title, titleFont="lobbyFont_28.fnt")


def doublewin_layout():
    cx, cy, cw, ch = CARDS_PANEL
    small_w, small_h = round(CARD[0] * SMALL_SCALE), round(CARD[1] * SMALL_SCALE)
    history = [image("card%d" % (n + 1), "doublewin_card_spade_small.png", (x, CARD_ROW_Y),
                     comment="history slot %d (%s); the code puts the card's small face here" %
                     (n + 1, "oldest" if n == 0 else "newest" if n == 4 else "older to the right"))
               for n, x in enumerate(HISTORY_X)]
    history_mid = (HISTORY_X[0] + HISTORY_X[-1]) / 2
    cards = panel("Panel_cards_display", (cx, cy), (cw, ch), [
        image("cards", "doublewin_backcard_big.png", (DECK_X, CARD_ROW_Y), scale=SMALL_SCALE,
              comment="the deck: new face-down cards come from here"),
        image("card", "doublewin_backcard_big.png", (FACE_DOWN_X, CARD_ROW_Y), zOrder=2),
        label("Label_history", "lobbyFont_22.fnt", "LAST 5 CARDS", (history_mid, CARD_ROW_Y + small_h / 2 + 24)),
        label("Label_guess", "lobbyFont_22.fnt", "GUESS THE CARD", (FACE_DOWN_X, CARD_ROW_Y + CARD[1] / 2 + 20)),
    ] + history)

    colour_x = [118, 258]
    suit_x = [400, 522, 644, 766]
    collect_x = 966
    buttons = panel("Panel_buttons", (0, 0), (WIDTH, 150), [
        label("Label_colour", "lobbyFont_22.fnt", "COLOUR  x2", ((colour_x[0] + colour_x[1]) / 2, 124)),
        label("Label_suit", "lobbyFont_22.fnt", "SUIT  x4", ((suit_x[0] + suit_x[-1]) / 2, 124)),
        titled("redbutton", "doublewin_btn_red.png", "doublewin_btn_red_pressed.png", (colour_x[0], BUTTON_Y), "RED"),
        titled("blackbutton", "doublewin_btn_black.png", "doublewin_btn_black_pressed.png", (colour_x[1], BUTTON_Y),
               "BLACK"),
        button("diamondbutton", "doublewin_btn_diamond.png", (suit_x[0], BUTTON_Y),
               pressed="doublewin_btn_diamond_pressed.png"),
        button("spadebutton", "doublewin_btn_spade.png", (suit_x[1], BUTTON_Y), pressed="doublewin_btn_spade_pressed.png"),
        button("heartsbutton", "doublewin_btn_heart.png", (suit_x[2], BUTTON_Y), pressed="doublewin_btn_heart_pressed.png"),
        button("clubsbutton", "doublewin_btn_clubs.png", (suit_x[3], BUTTON_Y), pressed="doublewin_btn_clubs_pressed.png"),
        titled("takewinbutton", "doublewin_btn_collect.png", "doublewin_btn_collect_pressed.png", (collect_x, BUTTON_Y),
               "COLLECT"),
    ])

    main = panel("doublewin", (0, 0), (WIDTH, HEIGHT), [
        label("youwinlabel", "popFont_45.fnt", "You Win 0 Credits", (WIDTH / 2, 596)),
        cards,
        buttons,
    ])

    lost = dimmed("doublewinlost", [
        # Right of the turned card, so the player still sees the card that lost.
        board("Panel_lost_board", (FACE_DOWN_X + CARD[0] / 2 + 30 + 300, CARDS_PANEL[1] + CARD_ROW_Y), (600, 300), [
            label("Label_lost_title", "popFont_45.fnt", "WRONG GUESS!", (300, 240)),
            label("Label_remind", "lobbyFont_28.fnt", "Keep your credits with 1 gems?", (300, 160)),
            button("yesbutton", "slots_yes_btn.png", (160, 64)),
            button("nobutton", "slots_no_btn.png", (440, 64)),
        ]),
    ], visible=False, zOrder=10)

    root = panel("Panel_root", (0, 0), (WIDTH, HEIGHT), [
        image("bg", "doublewin_bg.png", (WIDTH / 2, HEIGHT / 2)),
        main,
        lost,
    ])
    return document(root, "The double-up gamble. Written by tools/layouts/doublewin_content.py.")


def main():
    write_json(os.path.join(LOBBY, "slots_doublewin.json"), doublewin_layout())
    felt_background().save(os.path.join(LOBBY, "doublewin_bg.png"))
    for name, rgb in (("red", RED), ("black", (70, 70, 80)), ("collect", (222, 160, 30))):
        size = COLLECT_BUTTON if name == "collect" else COLOR_BUTTON
        plain_button(size, rgb).save(os.path.join(LOBBY, "doublewin_btn_%s.png" % name))
        plain_button(size, rgb, True).save(os.path.join(LOBBY, "doublewin_btn_%s_pressed.png" % name))
    for suit in ("diamond", "spade", "heart", "clubs"):
        suit_button(suit).save(os.path.join(LOBBY, "doublewin_btn_%s.png" % suit))
        suit_button(suit, True).save(os.path.join(LOBBY, "doublewin_btn_%s_pressed.png" % suit))


if __name__ == "__main__":
    main()
