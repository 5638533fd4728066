#!/usr/bin/env python3
"""Writes the paytable popup's layout, content/common/lobby/slots_paytable.json: a backdrop
that closes it, the popup body with its close and page buttons, the first page (wild, bonus,
free spins), the symbol page (nine symbols with their pays for 5, 4 and 3 of a kind) and the
line page (sixteen payline pictures with their numbers).

Run it from anywhere after changing it, and commit what it writes:
    python3 tools/layouts/paytable_content.py
The payline pictures come from tools/paylines; the buttons are listed in
content/placeholders.txt.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_content import (HEIGHT, LOBBY, WIDTH, board, button, document, image, label,  # noqa: E402
                           panel, write_json)

BODY = (1040, 590)
FONT = "lobbyFont_22.fnt"
TITLE_FONT = "lobbyFont_28.fnt"


def pays(position, size, vertical=True):
    """The "Panel_num" of a symbol: "5x" and its pay, then 4 and 3, one count a row."""
    w, h = size
    children = []
    for k, count in enumerate((5, 4, 3)):
        y = h - (k + 0.5) * h / 3
        children.append(label("_%dx" % count, FONT, "%d" % count, (w * 0.18, y)))
        children.append(label("_%dxpay" % count, FONT, "0", (w * 0.62, y)))
    return panel("Panel_num", position, size, children)


def symbol_panel(index, position, size, picture_at, picture_scale, title_at, num_at, num_size):
    return panel("Panel_symbol_%d" % index, position, size, [
        label("title", FONT, "", title_at),
        image("symbol", "", picture_at, scale=picture_scale),
        pays(num_at, num_size),
    ], backgroundColor="#1B2752", backgroundOpacity=200)


def first_page():
    w, h = 300, 380
    panels = [symbol_panel(i + 1, (40 + i * 330, 60), (w, h), (w / 2, 250), 0.9, (w / 2, h - 24),
                           (60, 10), (200, 120)) for i in range(3)]
    return panel("Panel_First", (0, 0), BODY, panels)


def symbol_page():
    w, h = 320, 140
    panels = []
    for i in range(9):
        col, row = i % 3, i // 3
        panels.append(symbol_panel(i + 1, (30 + col * 335, 370 - row * 155), (w, h), (62, 70), 0.55,
                                   (215, h - 20), (130, 4), (180, 108)))
    return panel("Panel_symbol", (0, 0), BODY, panels)


def line_page():
    w, h = 235, 112
    panels = []
    for i in range(16):
        col, row = i % 4, i // 4
        panels.append(panel("Panel_symbol_%d" % (i + 1), (32 + col * 247, 420 - row * 118), (w, h), [
            label("title", TITLE_FONT, "", (30, h / 2)),
            image("symbol", "", (140, h / 2), scale=0.78),
        ], backgroundColor="#1B2752", backgroundOpacity=200))
    return panel("Panel_Line", (0, 0), BODY, panels)


def paytable():
    w, h = BODY
    body = board("Panel_root", (WIDTH / 2, HEIGHT / 2), BODY, [
        label("BitmapLabel_paytable_title", TITLE_FONT, "PAYTABLE", (w / 2, h - 28)),
        first_page(),
        symbol_page(),
        line_page(),
        button("Button_before", "slots_paytable_before_btn.png", (70, 32)),
        button("Button_next", "slots_paytable_next_btn.png", (w - 70, 32)),
        button("Button_close", "slots_close_btn.png", (w - 26, h - 26)),
    ], touchEnabled=True)
    root = panel("Panel_popup", (0, 0), (WIDTH, HEIGHT), [body], backgroundColor="#000000",
                 backgroundOpacity=170)
    return document(root, "The paytable popup over a slot scene. Written by tools/layouts/paytable_content.py.")


def main():
    write_json(os.path.join(LOBBY, "slots_paytable.json"), paytable())


if __name__ == "__main__":
    main()
