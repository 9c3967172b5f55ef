#!/usr/bin/python3
"""Turns the rendered SVGs into the game's sprite + mask pairs and the icons.

The game ORs the mask onto the screen and then ANDs the sprite, so the two
files must agree pixel for pixel: a pixel belongs to the figure when its
alpha is at least half, and then the sprite holds the figure's colour and the
mask is white; everywhere else the sprite is white and the mask black.
"""
import io
import os
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SVG = os.path.join(HERE, "svg")
DESIGN = os.path.normpath(os.path.join(HERE, "..", "..", "design"))
# The web page's icons, for a phone's home screen: not design pictures, so the game does not
# carry them.
WEB = os.path.normpath(os.path.join(HERE, "..", "..", "web"))

# Edge pixels are blended over this instead of white, so the figure keeps a
# dark rim rather than a pale fringe against the yard.
MID = (104, 98, 94)
WHITE = (255, 255, 255)
NEAR_WHITE = (254, 254, 254)

SPRITES = [
    ("morv_grib", 120, 220),
    ("morv_objekt", 120, 220),
    ("morv_vred1", 120, 220),
    ("morv_vred2", 120, 220),
    ("morv_vred3", 120, 220),
    ("van", 100, 280),
]


def render(svg_path, w, h):
    png = subprocess.run(
        ["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", svg_path],
        check=True, stdout=subprocess.PIPE).stdout
    im = Image.open(io.BytesIO(png)).convert("RGBA")
    if im.size != (w, h):
        raise SystemExit("%s rendered at %s, wanted %dx%d" % (svg_path, im.size, w, h))
    return im


def sprite_and_mask(rgba):
    w, h = rgba.size
    src = rgba.load()
    sprite = Image.new("RGB", (w, h), WHITE)
    mask = Image.new("RGB", (w, h), (0, 0, 0))
    sp, mk = sprite.load(), mask.load()
    for y in range(h):
        for x in range(w):
            r, g, b, a = src[x, y]
            if a < 128:
                continue
            c = tuple((v * a + m * (255 - a) + 127) // 255 for v, m in zip((r, g, b), MID))
            sp[x, y] = NEAR_WHITE if c == WHITE else c
            mk[x, y] = WHITE
    return sprite, mask


def save(im, path):
    # no pnginfo, so the bytes only depend on the pixels
    im.save(path, format="PNG", optimize=False, compress_level=9)


def main():
    for name, w, h in SPRITES:
        sprite, mask = sprite_and_mask(render(os.path.join(SVG, name + ".svg"), w, h))
        save(sprite, os.path.join(DESIGN, name + ".png"))
        save(mask, os.path.join(DESIGN, name + "_mask.png"))
    # icons: the tile is opaque everywhere; flatten just in case
    for size, src in ((512, os.path.join(HERE, "icon.svg")), (192, os.path.join(HERE, "icon.svg")),
                      (64, os.path.join(HERE, "icon.svg")), (32, os.path.join(SVG, "icon_small.svg"))):
        im = render(src, size, size)
        flat = Image.new("RGB", im.size, (52, 64, 79))
        flat.paste(im, mask=im.getchannel("A"))
        if size >= 192:
            # the page's download has a budget: in 256 colours these are a third of the size,
            # and the tile's gradient shows no bands at that many
            flat = flat.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
            os.makedirs(WEB, exist_ok=True)
            save(flat, os.path.join(WEB, "icon%d.png" % size))
        else:
            save(flat, os.path.join(DESIGN, "icon%d.png" % size))


if __name__ == "__main__":
    sys.exit(main())
