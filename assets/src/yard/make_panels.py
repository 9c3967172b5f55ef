#!/usr/bin/env python3
"""Draws the four message panels (470 x 270) shown over the yard, in Danish and in English.

Usage: make_panels.py <fonts dir> <design dir>
The board pattern comes from a seeded generator and is the same on all four
panels; shapes are drawn at 2x and scaled down, text is set at 1x so it stays
crisp. The board is square to its rectangle: the game draws the panel whole
over whatever stands under it (the van, the boxes, Morv), so any yard painted
into rounded corners would cut notches into them.
"""
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONTS, DESIGN = sys.argv[1], sys.argv[2]
PW, PH = 470, 270
S = 2                     # supersampling for shapes
INSET = 22                # width of the board frame around the text area

# where the game writes the earnings on the closing panel: keep it plain
SUM_GAP = (263, 78, 320, 103)

SUBSTRATE = (30, 110, 56)
TRACE = (72, 160, 88)
TRACE_DARK = (22, 84, 42)
PAD = (222, 182, 84)
PAD_DARK = (120, 92, 36)
INNER = (246, 244, 226)   # pale cream over the board
INNER_ALPHA = 0.86

INK = (34, 38, 34)
RED = (206, 34, 26)
RED_OUT = (60, 14, 10)
BLUE = (28, 84, 186)

LS = os.path.join(FONTS, "LeagueSpartan-Bold.otf")
DV = os.path.join(FONTS, "DejaVuSans-Bold.ttf")

L = 44                    # left margin of the text
HEAD_Y = 34               # top of the heading caps
LINE2_Y = 90              # centre line of the first body line
KEYS_Y = 110              # top of the arrow-key cluster


def font(path, size):
    return ImageFont.truetype(path, size)


# ------------------------------------------------------------------ board
def make_board():
    """Green circuit board at 2x: substrate, traces routed on a grid, pads, chips."""
    rng = random.Random(4711)
    W, H = PW * S, PH * S
    img = Image.new("RGB", (W, H), SUBSTRATE)
    d = ImageDraw.Draw(img)

    G = 5                                   # routing pitch at 1x
    cols, rows = PW // G, PH // G
    used = [[False] * rows for _ in range(cols)]

    def block(x0, y0, x1, y1):
        for cx in range(max(0, x0 // G), min(cols, x1 // G + 1)):
            for cy in range(max(0, y0 // G), min(rows, y1 // G + 1)):
                used[cx][cy] = True

    # the outer rim and the sum gap stay free of copper
    for cx in range(cols):
        used[cx][0] = used[cx][rows - 1] = True
    for cy in range(rows):
        used[0][cy] = used[cols - 1][cy] = True
    gx0, gy0, gx1, gy1 = SUM_GAP
    block(gx0 - 6, gy0 - 6, gx1 + 6, gy1 + 6)

    def p(cx, cy):
        return (cx * G + G / 2) * S, (cy * G + G / 2) * S

    def pad(cx, cy, r=2.3):
        x, y = p(cx, cy)
        d.ellipse([x - r * S, y - r * S, x + r * S, y + r * S], fill=PAD, outline=PAD_DARK, width=1)
        d.ellipse([x - 0.9 * S, y - 0.9 * S, x + 0.9 * S, y + 0.9 * S], fill=(40, 52, 40))

    chips = []

    def chip(x, y, w, h, pins_on="tb"):
        """Black IC at 1x coordinates with silver legs; returns leg grid cells."""
        block(x - 3, y - 4, x + w + 3, y + h + 4)
        legs = []
        n = max(2, (w - 4) // G)
        for i in range(n):
            lx = x + 4 + i * G
            if "t" in pins_on:
                legs.append(((lx) // G, (y - 5) // G, "t", lx))
            if "b" in pins_on:
                legs.append(((lx) // G, (y + h + 5) // G, "b", lx))
        chips.append((x, y, w, h, n, pins_on))
        return legs

    starts = []
    # chips sit in the frame band
    for (x, y, w, h) in [(60, 5, 34, 12), (250, 5, 44, 12), (372, 253, 40, 12),
                         (150, 253, 30, 12)]:
        for cx, cy, side, lx in chip(x, y, w, h):
            if 0 < cx < cols and 0 < cy < rows:
                starts.append((cx, cy, 0 if side == "t" else 0, 1 if side == "t" else -1))

    dirs = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]

    def route(cx, cy, di, length):
        path = [(cx, cy)]
        used[cx][cy] = True
        straight = 0
        for _ in range(length):
            if straight > 2 and rng.random() < 0.22:
                di = (di + rng.choice([1, -1])) % 8
                straight = 0
            dx, dy = dirs[di]
            nx, ny = cx + dx, cy + dy
            if not (0 <= nx < cols and 0 <= ny < rows) or used[nx][ny]:
                # try bending once before giving up
                ok = False
                for alt in (1, -1, 2, -2):
                    a = (di + alt) % 8
                    dx, dy = dirs[a]
                    nx, ny = cx + dx, cy + dy
                    if 0 <= nx < cols and 0 <= ny < rows and not used[nx][ny] and \
                            (dx == 0 or dy == 0 or not (used[cx + dx][cy] and used[cx][cy + dy])):
                        di, ok = a, True
                        break
                if not ok:
                    break
            elif dx and dy and used[cx + dx][cy] and used[cx][cy + dy]:
                break
            cx, cy = nx, ny
            used[cx][cy] = True
            path.append((cx, cy))
            straight += 1
        return path

    paths = []
    # buses from the chips
    for cx, cy, _, dy in starts:
        di = 2 if dy > 0 else 6
        paths.append(route(cx, cy, di, rng.randint(6, 30)))
    # free traces all over
    for _ in range(900):
        cx, cy = rng.randrange(1, cols - 1), rng.randrange(1, rows - 1)
        if used[cx][cy]:
            continue
        paths.append(route(cx, cy, rng.choice([0, 2, 4, 6]), rng.randint(4, 28)))

    for path in paths:
        if len(path) < 3:
            continue
        pts = [p(*c) for c in path]
        d.line(pts, fill=TRACE_DARK, width=int(2.6 * S), joint="curve")
        d.line(pts, fill=TRACE, width=int(1.6 * S), joint="curve")
        pad(*path[0])
        pad(*path[-1])

    # chip bodies and legs
    for x, y, w, h, n, pins_on in chips:
        for i in range(n):
            lx = (x + 4 + i * G) * S
            if "t" in pins_on:
                d.rectangle([lx - 1.2 * S, (y - 3) * S, lx + 1.2 * S, y * S], fill=(196, 198, 200))
            if "b" in pins_on:
                d.rectangle([lx - 1.2 * S, (y + h) * S, lx + 1.2 * S, (y + h + 3) * S], fill=(196, 198, 200))
        d.rounded_rectangle([x * S, y * S, (x + w) * S, (y + h) * S], radius=1.5 * S, fill=(28, 28, 30))
        d.rounded_rectangle([x * S + 2, y * S + 2, (x + w) * S - 2, (y + h) * S - 2], radius=1.5 * S,
                            outline=(62, 62, 66), width=2)
        d.ellipse([(x + 2) * S, (y + 2) * S, (x + 4.5) * S, (y + 4.5) * S], fill=(70, 70, 74))

    # a few small parts in the side bands: resistors and capacitors
    for (x, y, kind) in [(8, 60, "r"), (8, 150, "c"), (8, 205, "r"), (453, 48, "c"), (453, 120, "r"),
                         (453, 190, "c"), (120, 8, "c"), (330, 8, "r"), (60, 256, "r"), (280, 256, "c")]:
        if kind == "r":
            vertical = x < 20 or x > 440
            w, h = (8, 16) if vertical else (16, 8)
            d.rounded_rectangle([x * S, y * S, (x + w) * S, (y + h) * S], radius=2 * S,
                                fill=(214, 190, 140), outline=(90, 70, 40), width=2)
            for k, col in enumerate([(160, 40, 30), (40, 40, 40), (200, 120, 30)]):
                if vertical:
                    yy = (y + 4 + k * 3) * S
                    d.rectangle([x * S + 2, yy, (x + w) * S - 2, yy + S * 1.4], fill=col)
                else:
                    xx = (x + 4 + k * 3) * S
                    d.rectangle([xx, y * S + 2, xx + S * 1.4, (y + h) * S - 2], fill=col)
        else:
            d.ellipse([x * S, y * S, (x + 10) * S, (y + 10) * S], fill=(40, 70, 150), outline=(16, 30, 70), width=2)
            d.ellipse([(x + 2) * S, (y + 2) * S, (x + 8) * S, (y + 8) * S], outline=(150, 170, 210), width=2)
    return img


def base_panel():
    board = make_board().resize((PW, PH), Image.LANCZOS)

    # light from the upper right on the frame band only (the text area stays even)
    light = Image.linear_gradient("L").rotate(-45, expand=False).resize((PW, PH))
    light = light.point(lambda v: int(v * 0.22))
    band = Image.new("L", (PW, PH), 255)
    ImageDraw.Draw(band).rectangle([INSET, INSET, PW - INSET - 1, PH - INSET - 1], fill=0)
    warm = Image.new("RGB", (PW, PH), (255, 250, 220))
    board = Image.composite(warm, board, ImageChops.multiply(light, band))

    # pale text area over the board
    inner = Image.new("RGB", (PW, PH), INNER)
    inner_mask = Image.new("L", (PW, PH), 0)
    ImageDraw.Draw(inner_mask).rounded_rectangle([INSET, INSET, PW - INSET - 1, PH - INSET - 1],
                                                 radius=5, fill=int(255 * INNER_ALPHA))
    panel = Image.composite(inner, board, inner_mask)

    # recessed edge of the text area: dark line, soft inner shadow from the top left
    d = ImageDraw.Draw(panel)
    shadow = Image.new("L", (PW, PH), 0)
    ImageDraw.Draw(shadow).rounded_rectangle([INSET - 2, INSET - 2, PW - INSET + 1, PH - INSET + 1], radius=6,
                                             outline=255, width=5)
    shadow = shadow.filter(ImageFilter.GaussianBlur(2.5))
    clip = Image.new("L", (PW, PH), 0)
    ImageDraw.Draw(clip).rounded_rectangle([INSET, INSET, PW - INSET - 1, PH - INSET - 1], radius=5, fill=255)
    shadow = ImageChops.multiply(shadow, clip).point(lambda v: int(v * 0.35))
    panel = Image.composite(Image.new("RGB", (PW, PH), (20, 50, 30)), panel, shadow)
    d = ImageDraw.Draw(panel)
    d.rounded_rectangle([INSET - 1, INSET - 1, PW - INSET, PH - INSET], radius=6, outline=(16, 60, 32), width=2)
    d.rounded_rectangle([INSET - 3, INSET - 3, PW - INSET + 2, PH - INSET + 2], radius=8,
                        outline=(150, 200, 150), width=1)

    # plain spot for the earnings (exactly one colour)
    plain = tuple(round(INNER[i] * INNER_ALPHA + SUBSTRATE[i] * (1 - INNER_ALPHA)) for i in range(3))
    d.rectangle([SUM_GAP[0] - 3, SUM_GAP[1] - 3, SUM_GAP[2] + 3, SUM_GAP[3] + 3], fill=plain)

    # a mounting hole in each corner, as boards have: copper cleared round a plated ring
    k = 4
    holes = Image.new("RGBA", (PW * k, PH * k), (0, 0, 0, 0))
    hd = ImageDraw.Draw(holes)
    for cx, cy in [(11, 11), (PW - 11, 11), (11, PH - 11), (PW - 11, PH - 11)]:
        def disc(r, fill):
            hd.ellipse([(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k], fill=fill)
        disc(7.5, SUBSTRATE + (255,))
        disc(5.5, PAD_DARK + (255,))
        disc(5, PAD + (255,))
        disc(3, (18, 22, 18, 255))
    holes = holes.resize((PW, PH), Image.LANCZOS)
    panel.paste(holes, (0, 0), holes)

    # outer rim: dark edge plus a thin highlight just inside it
    rim = Image.new("L", (PW * 4, PH * 4), 0)
    ImageDraw.Draw(rim).rectangle([0, 0, PW * 4 - 1, PH * 4 - 1], outline=255, width=9)
    rim = rim.resize((PW, PH), Image.LANCZOS)
    panel = Image.composite(Image.new("RGB", (PW, PH), (10, 40, 20)), panel, rim)
    hl = Image.new("L", (PW * 4, PH * 4), 0)
    ImageDraw.Draw(hl).rectangle([10, 10, PW * 4 - 11, PH * 4 - 11], outline=150, width=5)
    hl = hl.resize((PW, PH), Image.LANCZOS)
    panel = Image.composite(Image.new("RGB", (PW, PH), (170, 230, 170)), panel, hl)

    return panel


# ------------------------------------------------------------------ keys
def draw_key(img, x, y, w, h, lit, label=None, arrow=None, radius=5, face_radius=3, arrow_size=7.5):
    """A key cap at 1x coordinates; a round one (the page's touch buttons) has radius w / 2."""
    layer = Image.new("RGBA", (img.width * S, img.height * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    X, Y, Wd, Hd = x * S, y * S, w * S, h * S
    face_top, face_bot, side = ((255, 216, 96), (246, 164, 36), (190, 108, 20)) if lit else \
        ((252, 252, 248), (218, 218, 214), (150, 150, 146))
    # soft shadow to the lower left (sun upper right)
    d.rounded_rectangle([X - 2 * S, Y + 2 * S, X + Wd - 2 * S, Y + Hd + 2 * S], radius=radius * S, fill=(0, 0, 0, 60))
    layer = layer.filter(ImageFilter.GaussianBlur(1.5 * S))
    d = ImageDraw.Draw(layer)
    d.rounded_rectangle([X, Y, X + Wd, Y + Hd], radius=radius * S, fill=side + (255,), outline=(40, 38, 34, 255),
                        width=int(1.5 * S))
    fx0, fy0, fx1, fy1 = X + 3 * S, Y + 2 * S, X + Wd - 3 * S, Y + Hd - 5 * S
    face = Image.new("RGBA", (fx1 - fx0, fy1 - fy0))
    fd = ImageDraw.Draw(face)
    for yy in range(face.height):
        t = yy / max(1, face.height - 1)
        fd.line([(0, yy), (face.width, yy)],
                fill=tuple(round(face_top[k] * (1 - t) + face_bot[k] * t) for k in range(3)) + (255,))
    fm = Image.new("L", face.size, 0)
    ImageDraw.Draw(fm).rounded_rectangle([0, 0, face.width - 1, face.height - 1], radius=face_radius * S, fill=255)
    layer.paste(face, (fx0, fy0), fm)
    d = ImageDraw.Draw(layer)
    cx, cy = (fx0 + fx1) / 2, (fy0 + fy1) / 2
    ink = (44, 40, 34, 255)
    if arrow:
        a = arrow_size * S
        if arrow == "up":
            tri = [(cx, cy - a), (cx - a * 0.8, cy + a * 0.05), (cx + a * 0.8, cy + a * 0.05)]
            bar = [cx - a * 0.3, cy, cx + a * 0.3, cy + a]
        elif arrow == "down":
            tri = [(cx, cy + a), (cx - a * 0.8, cy - a * 0.05), (cx + a * 0.8, cy - a * 0.05)]
            bar = [cx - a * 0.3, cy - a, cx + a * 0.3, cy]
        elif arrow == "left":
            tri = [(cx - a, cy), (cx + a * 0.05, cy - a * 0.8), (cx + a * 0.05, cy + a * 0.8)]
            bar = [cx, cy - a * 0.3, cx + a, cy + a * 0.3]
        else:
            tri = [(cx + a, cy), (cx - a * 0.05, cy - a * 0.8), (cx - a * 0.05, cy + a * 0.8)]
            bar = [cx - a, cy - a * 0.3, cx, cy + a * 0.3]
        d.polygon(tri, fill=ink)
        d.rectangle(bar, fill=ink)
    small = layer.resize((img.width, img.height), Image.LANCZOS)
    img.paste(small, (0, 0), small)
    if label:
        f = font(DV, 12)
        dd = ImageDraw.Draw(img)
        dd.text(((x + w / 2), (y + (h - 3) / 2)), label, font=f, fill=(44, 40, 34), anchor="mm")


KW, KH, KG = 28, 25, 3   # arrow key size and gap


def arrow_cluster(img, x, y, lit):
    """Inverted T: Up above Left/Down/Right. Returns the right edge and vertical centre."""
    draw_key(img, x + KW + KG, y, KW, KH, "up" in lit, arrow="up")
    for i, name in enumerate(["left", "down", "right"]):
        draw_key(img, x + i * (KW + KG), y + KH + KG, KW, KH, name in lit, arrow=name)
    return x + 3 * KW + 2 * KG, y + KH + KG + KH / 2


# ------------------------------------------------------------------ text
def text(img, xy, s, f, fill, anchor="ls", shadow=True):
    d = ImageDraw.Draw(img)
    if shadow:
        # a faint light edge below right lifts the letters off the board pattern
        d.text((xy[0] + 1, xy[1] + 1), s, font=f, fill=(255, 255, 250), anchor=anchor)
    d.text(xy, s, font=f, fill=fill, anchor=anchor)
    return d.textbbox(xy, s, font=f, anchor=anchor)


def mid_y(f, s="H"):
    """Offset that puts the caps of f centred on a line (used with anchor 'ls')."""
    b = f.getbbox(s, anchor="ls")
    return -(b[1] + b[3]) / 2


def heading(img, s):
    f = font(LS, 34)
    b = f.getbbox("H", anchor="ls")
    return text(img, (L, HEAD_Y - b[1]), s, f, INK)


BODY = 21


def body(img, x, cy, s, fill=INK):
    f = font(DV, BODY)
    return text(img, (x, cy + mid_y(f)), s, f, fill)


def prompt_bottom_right(img, s):
    f = font(DV, BODY)
    return text(img, (PW - L, 228), s, f, BLUE, anchor="rs")


def save(img, name):
    img.convert("RGB").save(os.path.join(DESIGN, name), optimize=False)


def title_panel(panel):
    """The title panel without its prompt: PLONTRIK in glossy red over the board."""
    p = panel.copy()
    f = font(LS, 92)
    title = "PLONTRIK"
    cx = PW / 2
    b = f.getbbox(title, anchor="ls")
    base = 132 - (b[1] + b[3]) / 2
    # soft shadow cast down-left
    sh = Image.new("L", (PW, PH), 0)
    ImageDraw.Draw(sh).text((cx - 3, base + 4), title, font=f, fill=110, anchor="ms", stroke_width=4)
    sh = sh.filter(ImageFilter.GaussianBlur(3))
    p = Image.composite(Image.new("RGB", (PW, PH), (30, 30, 20)), p, sh)
    d = ImageDraw.Draw(p)
    d.text((cx, base), title, font=f, fill=RED, anchor="ms", stroke_width=3, stroke_fill=RED_OUT)
    # a lighter top half on the letters: glossy, lit from above
    gloss = Image.new("L", (PW, PH), 0)
    ImageDraw.Draw(gloss).text((cx, base), title, font=f, fill=255, anchor="ms")
    band = Image.linear_gradient("L").resize((PW, PH))
    top = int(base + b[1])
    hgt = int(b[3] - b[1])
    gl = Image.new("L", (PW, PH), 0)
    gl.paste(band.resize((PW, hgt)).point(lambda v: max(0, 90 - v)), (0, top))
    gloss = ImageChops.multiply(gloss, gl)
    return Image.composite(Image.new("RGB", (PW, PH), (255, 190, 170)), p, gloss)


def main():
    panel = base_panel()
    p = title_panel(panel)
    for words in (DANISH, ENGLISH):
        draw_panels(panel, p, words)


def fits(bb):
    """The words keep the panel's margins: L on either side."""
    assert L - 2 <= bb[0] and bb[2] <= PW - L + 2, bb
    return bb


def draw_panels(panel, title_panel, w):
    """The four panels in one language; `title_panel` is the title without its prompt."""
    sfx = w["suffix"]
    cx = PW / 2
    p = title_panel.copy()
    fp = font(DV, BODY + 1)
    fits(text(p, (cx, 205), w["press_space"], fp, BLUE, anchor="ms"))
    save(p, "startbox" + sfx + ".png")

    # -- shift length
    p = panel.copy()
    fits(heading(p, w["before"]))
    fits(body(p, L, LINE2_Y, w["how_long"]))
    right, cy = arrow_cluster(p, L, KEYS_Y + 6, {"up", "down"})
    fits(body(p, right + 10, cy, w["more_less"], RED))
    fits(prompt_bottom_right(p, w["press_enter"]))
    save(p, "startbox2" + sfx + ".png")

    # -- controls
    p = panel.copy()
    fits(heading(p, w["in_game"]))
    fits(body(p, L, LINE2_Y, w["how_move"]))
    right, cy = arrow_cluster(p, L, KEYS_Y, {"left", "right"})
    fits(body(p, right + 10, cy, w["left_right"]))
    sy = KEYS_Y + 2 * KH + KG + 8
    draw_key(p, L, sy, 3 * KW + 2 * KG + 40, KH, True, label=w["space_key"])
    fits(body(p, L + 3 * KW + 2 * KG + 40 + 10, sy + KH / 2, w["drop"]))
    fits(prompt_bottom_right(p, w["press_space"]))
    save(p, "startbox3" + sfx + ".png")

    # -- closing
    p = panel.copy()
    fits(heading(p, w["congrats"]))
    bb = body(p, L, LINE2_Y, w["earned"])
    assert bb[2] < SUM_GAP[0], bb
    bb = fits(body(p, SUM_GAP[2] + 8, LINE2_Y, "kroner"))
    assert bb[0] > SUM_GAP[2], bb
    f = font(LS, 34)
    hb = f.getbbox("H", anchor="ls")
    fits(text(p, (L, 142 - (hb[1] + hb[3]) / 2), w["well_done"], f, RED))
    lead = w["again"]
    body(p, L, 190, lead)
    fits(body(p, L + font(DV, BODY).getlength(lead), 190, w["keys"], BLUE))
    save(p, "afslutbox" + sfx + ".png")


# The words of each set. The Danish panels are the game's own; the English ones stand in the
# same places, and their files are named with _en.
DANISH = {
    "suffix": "",
    "press_space": "TRYK MELLEMRUM",
    "before": "Inden du begynder:",
    "how_long": "Hvor lang tid vil du spille?",
    "more_less": ": Mere/Mindre tid",
    "press_enter": "TRYK ENTER",
    "in_game": "I spillet:",
    "how_move": "Sådan styrer du Morv:",
    "left_right": ": Venstre/Højre",
    "space_key": "MELLEMRUM",
    "drop": ": Smid hardware",
    "congrats": "Tillykke...",
    "earned": "Du tjente i alt:",
    "well_done": "GODT KLARET!",
    "again": "Vil du prøve igen? ",
    "keys": "(J/N)",
}
ENGLISH = {
    "suffix": "_en",
    "press_space": "PRESS SPACE",
    "before": "Before you start:",
    "how_long": "How long do you want to play?",
    "more_less": ": More/Less time",
    "press_enter": "PRESS ENTER",
    "in_game": "In the game:",
    "how_move": "How to move Morv:",
    "left_right": ": Left/Right",
    "space_key": "SPACE",
    "drop": ": Drop the hardware",
    "congrats": "Congratulations...",
    "earned": "Total earnings:",
    "well_done": "WELL DONE!",
    "again": "Try again? ",
    "keys": "(Y/N)",
}

if __name__ == "__main__":
    main()
