#!/usr/bin/python3
"""Throwaway look-see: pastes the worker poses and the van onto the yard with
the game's OR-mask / AND-sprite painting, and writes enlarged copies to /tmp."""
import os
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
D = os.path.normpath(os.path.join(HERE, "..", "..", "design"))
OUT = "/tmp/worker_preview"
os.makedirs(OUT, exist_ok=True)


def load(n):
    return Image.open(os.path.join(D, n + ".png")).convert("RGB")


def blit(screen, name, x, y):
    """Paints like the game: screen |= mask, then screen &= sprite, per byte."""
    spr, msk = load(name), load(name + "_mask")
    w, h = spr.size
    sp, mk, sc = spr.load(), msk.load(), screen.load()
    for j in range(h):
        for i in range(w):
            X, Y = x + i, y + j
            if 0 <= X < screen.width and 0 <= Y < screen.height:
                sc[X, Y] = tuple((a | m) & s for a, m, s in zip(sc[X, Y], mk[i, j], sp[i, j]))


def main():
    yard = load("yard")
    poses = ["morv_grib", "morv_objekt", "morv_vred1", "morv_vred2", "morv_vred3"]
    s = yard.copy()
    blit(s, "van", 552, 136)
    for i, p in enumerate(poses):
        blit(s, p, -13 + i * 85, 168)
    # an item in the hands of the first pose, as the game paints it
    item = load("cpu")
    s.paste(item, (-13 + 53, 168 + 72 + (60 - item.size[1]) // 2))
    s.save(os.path.join(OUT, "scene.png"))
    s.resize((1280, 960), Image.NEAREST).save(os.path.join(OUT, "scene2x.png"))
    # right part enlarged: worker in front of the van
    t = yard.copy()
    blit(t, "van", 552, 136)
    blit(t, "morv_grib", 413, 168)
    t.crop((400, 120, 640, 420)).resize((960, 1200), Image.NEAREST).save(os.path.join(OUT, "van4x.png"))
    for p in poses:
        im = load(p)
        im.resize((480, 880), Image.NEAREST).save(os.path.join(OUT, p + "_4x.png"))
    strip = Image.new("RGB", (600, 220), (255, 255, 255))
    for i, p in enumerate(poses):
        strip.paste(load(p), (i * 120, 0))
    strip.save(os.path.join(OUT, "strip1x.png"))
    strip.resize((2400, 880), Image.NEAREST).save(os.path.join(OUT, "strip4x.png"))
    for n in ("icon32", "icon64"):
        im = load(n)
        im.resize((256, 256), Image.NEAREST).save(os.path.join(OUT, n + "_big.png"))


if __name__ == "__main__":
    main()
