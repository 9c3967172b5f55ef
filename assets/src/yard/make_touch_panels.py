#!/usr/bin/env python3
"""Draws the web page's touch-screen drawings of the title, shift-length and controls panels,
in Danish and in English, into assets/web.

Usage: make_touch_panels.py <fonts dir> <web dir>
The same board, headings and places as the game's own panels (make_panels.py), with the
keys replaced by what the page shows on a touch screen: its orange buttons for Up and Down,
the Left and Right zones, the round drop button, and "tap" where the panels say "press". The
page swaps them in for the game's drawings only while it shows its touch controls.
"""
import sys

sys.dont_write_bytecode = True  # nothing left beside the sources

from make_panels import (BLUE, BODY, DANISH, DV, ENGLISH, KEYS_Y, KG, KH, KW, L, LINE2_Y, PW, RED,
                         base_panel, body, draw_key, fits, font, heading, prompt_bottom_right, save,
                         text, title_panel)  # noqa: E402

# Every word stands where the game's own drawing has it, and the keys the page has no button
# for are left out: what differs from the game's drawing is then only the keys and the prompt,
# which keeps the page's download small (each is stored against the game's drawing).
CLUSTER_W = 3 * KW + 2 * KG
SPACE_W = CLUSTER_W + 40
DROP = 30                # the round drop button, at the right end of where Space was


def draw_touch_panels(panel, title, w):
    sfx = w["suffix"]

    # -- title: the picture is its key
    p = title.copy()
    fits(text(p, (PW / 2, 205), w["tap_picture"], font(DV, BODY + 1), BLUE, anchor="ms"))
    save(p, "startbox_touch" + sfx + ".png")

    # -- shift length: the page's Up and Down, OK to go on
    p = panel.copy()
    fits(heading(p, w["before"]))
    fits(body(p, L, LINE2_Y, w["how_long"]))
    y = KEYS_Y + 6
    # one above the other as in the game's cluster, next to the words they go with
    draw_key(p, L + CLUSTER_W - KW, y, KW, KH, True, arrow="up")
    draw_key(p, L + CLUSTER_W - KW, y + KH + KG, KW, KH, True, arrow="down")
    fits(body(p, L + CLUSTER_W + 10, y + KH + KG + KH / 2, w["more_less"], RED))
    fits(prompt_bottom_right(p, w["tap_ok"]))
    save(p, "startbox2_touch" + sfx + ".png")

    # -- controls: the Left and Right zones side by side, held to walk; the round drop button
    p = panel.copy()
    fits(heading(p, w["in_game"]))
    fits(body(p, L, LINE2_Y, w["how_move"]))
    y = KEYS_Y + KH + KG
    zone = (CLUSTER_W - KG) // 2
    draw_key(p, L, y, zone, KH, True, arrow="left")
    draw_key(p, L + CLUSTER_W - zone, y, zone, KH, True, arrow="right")
    fits(body(p, L + CLUSTER_W + 10, y + KH / 2, w["left_right"]))
    sy = KEYS_Y + 2 * KH + KG + 8
    draw_key(p, L + SPACE_W - DROP, sy + (KH - DROP) // 2, DROP, DROP, True, arrow="down",
             radius=DROP // 2, face_radius=DROP // 2 - 3, arrow_size=6.5)
    fits(body(p, L + SPACE_W + 10, sy + KH / 2, w["drop"]))
    fits(prompt_bottom_right(p, w["tap_picture"]))
    save(p, "startbox3_touch" + sfx + ".png")


# What a touch screen says in place of the keys; the rest are the panels' own words.
TOUCH = {
    "": {"tap_picture": "TRYK PÅ BILLEDET", "tap_ok": "TRYK PÅ OK"},
    "_en": {"tap_picture": "TAP THE PICTURE", "tap_ok": "TAP OK"},
}


def main():
    panel = base_panel()
    title = title_panel(panel)
    for words in (DANISH, ENGLISH):
        draw_touch_panels(panel, title, {**words, **TOUCH[words["suffix"]]})


main()
