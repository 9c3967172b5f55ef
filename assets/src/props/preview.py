"""Throwaway look at the props: enlarged sheets and the yard with everything in place.

Writes into /tmp/props_preview; nothing here is part of the game's files.
"""
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGN = os.path.join(HERE, "..", "..", "design")
HARDWARE = os.path.join(HERE, "..", "..", "img", "hardware")
OUT = "/tmp/props_preview"
os.makedirs(OUT, exist_ok=True)


def load(name):
    return Image.open(os.path.join(DESIGN, name)).convert("RGB")


yard = load("yard.png")
scene = yard.copy()
for kind, x in (("cpu", 48), ("ram", 208), ("gfx", 368)):
    scene.paste(load(f"kasse_{kind}.png"), (x, 328))
scene.paste(Image.open(os.path.join(HARDWARE, "obj_cpu.gif")).convert("RGB"), (300, 250))
scene.paste(Image.open(os.path.join(HARDWARE, "obj_gfx.gif")).convert("RGB"), (420, 200))
scene.paste(Image.open(os.path.join(HARDWARE, "obj_ram.gif")).convert("RGB"), (180, 230))
scene.save(os.path.join(OUT, "scene.png"))
scene.crop((0, 240, 640, 480)).resize((1280, 480), Image.NEAREST).save(os.path.join(OUT, "scene_bottom_2x.png"))

boxes = Image.new("RGB", (3 * 150, 127), (255, 0, 255))
for i, kind in enumerate(("cpu", "ram", "gfx")):
    boxes.paste(load(f"kasse_{kind}.png"), (2 + i * 150, 2))
boxes.resize((boxes.width * 3, boxes.height * 3), Image.NEAREST).save(os.path.join(OUT, "boxes_3x.png"))

items = Image.new("RGB", (230, 64), (60, 60, 60))
x = 2
for kind in ("cpu", "ram", "gfx"):
    im = Image.open(os.path.join(HARDWARE, f"obj_{kind}.gif")).convert("RGB")
    items.paste(im, (x, 2))
    x += im.width + 6
items.save(os.path.join(OUT, "items_1x.png"))
items.resize((items.width * 5, items.height * 5), Image.NEAREST).save(os.path.join(OUT, "items_5x.png"))
