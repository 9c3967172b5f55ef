#!/usr/bin/env python3
"""Throwaway check: the yard with each panel at its game position, plus an
enlarged copy. Writes into /tmp/yard_preview/."""
import os

from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))
design = os.path.join(here, "..", "..", "design")
out = "/tmp/yard_preview"
os.makedirs(out, exist_ok=True)
yard = Image.open(os.path.join(design, "yard.png")).convert("RGB")
for name in ["startbox", "startbox2", "startbox3", "afslutbox"]:
    im = yard.copy()
    im.paste(Image.open(os.path.join(design, name + ".png")).convert("RGB"), (96, 104))
    im.save(f"{out}/{name}_on_yard.png")
    im.crop((80, 90, 580, 390)).resize((1000, 600), Image.NEAREST).save(f"{out}/{name}_x2.png")
# the scene with the other parts at their places, as far as they exist
scene = yard.copy()
def put(name, xy, mask=None):
    p = os.path.join(design, name)
    if os.path.exists(p):
        img = Image.open(p).convert("RGB")
        m = os.path.join(design, mask) if mask else None
        if m and os.path.exists(m):
            scene.paste(img, xy, Image.open(m).convert("L"))
        else:
            scene.paste(img, xy)
put("morv_grib.png", (200, 168), "morv_grib_mask.png")
put("van.png", (552, 136), "van_mask.png")
for i, n in enumerate(["kasse_cpu.png", "kasse_ram.png", "kasse_gfx.png"]):
    put(n, (48 + 160 * i, 328))
scene.save(f"{out}/scene.png")
