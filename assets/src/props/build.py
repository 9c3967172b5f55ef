"""Renders the boxes and the item pictures from art.py.

Items: one rsvg render on white, one palette reduction without dithering, the
background put back to exact white, and both the design PNG and the run-time
GIF written from that single image so they cannot drift apart.

Boxes: rendered with a transparent surround, then laid over the matching crop
of the current yard picture, because the game draws them as opaque
rectangles on top of the yard.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

import art

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
DESIGN = os.path.join(ASSETS, "design")
HARDWARE = os.path.join(ASSETS, "img", "hardware")

# Top-left corners of the boxes on the 640 x 480 screen.
BOX_PLACES = {"cpu": (48, 328), "ram": (208, 328), "gfx": (368, 328)}
BOX_LABELS = {"cpu": "CPU", "ram": "RAM", "gfx": "GFX"}
WHITE = (255, 255, 255)


def rsvg(svg_text, w, h, tmp, name):
    src = os.path.join(tmp, name + ".svg")
    png = os.path.join(tmp, name + ".png")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png, src], check=True)
    im = Image.open(png)
    im.load()
    if im.size != (w, h):
        sys.exit(f"{name}: rsvg gave {im.size}, wanted {(w, h)}")
    return im.convert("RGBA")


def on_white(rgba):
    base = Image.new("RGBA", rgba.size, WHITE + (255,))
    return Image.alpha_composite(base, rgba).convert("RGB")


def reduce_palette(rgb):
    """At most 255 colours without dithering, with the white background exact.

    Median cut maps every pixel to its nearest palette entry, so nothing is
    dithered.  Pixels that were pure white before are forced back to pure
    white afterwards, which leaves no near-white speckle on the background and
    needs the one palette slot held back.
    """
    q = rgb.quantize(colors=255, method=Image.Quantize.MEDIANCUT,
                     dither=Image.Dither.NONE).convert("RGB")
    src = rgb.load()
    dst = q.load()
    w, h = rgb.size
    for y in range(h):
        for x in range(w):
            if src[x, y] == WHITE:
                dst[x, y] = WHITE
    return q


def exact_palette(rgb):
    """A palette image holding exactly the colours of rgb (256 at most)."""
    colours = sorted({c for _, c in rgb.getcolors(1 << 16)})
    if len(colours) > 256:
        sys.exit(f"{len(colours)} colours do not fit a GIF palette")
    index = {c: i for i, c in enumerate(colours)}
    p = Image.new("P", rgb.size)
    p.putdata([index[c] for c in rgb.getdata()])
    flat = [v for c in colours for v in c]
    p.putpalette(flat + [0] * (768 - len(flat)))
    return p


def build_items(tmp):
    for kind, (_, w, h) in art.ITEMS.items():
        img = reduce_palette(on_white(rsvg(art.item_svg(kind), w, h, tmp, "item_" + kind)))
        img.save(os.path.join(DESIGN, kind + ".png"), optimize=False)
        exact_palette(img).save(os.path.join(HARDWARE, "obj_" + kind + ".gif"))


def build_boxes(tmp):
    yard = Image.open(os.path.join(DESIGN, "yard.png")).convert("RGBA")
    if yard.size != (640, 480):
        sys.exit(f"yard.png is {yard.size}, expected 640 x 480")
    for kind, (x, y) in BOX_PLACES.items():
        box = rsvg(art.box_svg(kind, BOX_LABELS[kind]), art.BOX_W, art.BOX_H, tmp, "box_" + kind)
        ground = yard.crop((x, y, x + art.BOX_W, y + art.BOX_H))
        out = Image.alpha_composite(ground, box).convert("RGB")
        out.save(os.path.join(DESIGN, "kasse_" + kind + ".png"), optimize=False)


def main():
    with tempfile.TemporaryDirectory(prefix="props-") as tmp:
        build_items(tmp)
        build_boxes(tmp)


if __name__ == "__main__":
    main()
