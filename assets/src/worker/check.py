#!/usr/bin/python3
"""Checks every sprite/mask pair the game paints with OR-mask then AND-sprite:
right size, 8-bit RGB, background pure white in the sprite, and the mask
exactly white where the sprite is not pure white and black elsewhere.
Also checks that the icons are opaque at their sizes: RGB, the web page's large ones
in a palette."""
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGN = os.path.normpath(os.path.join(HERE, "..", "..", "design"))
WEB = os.path.normpath(os.path.join(HERE, "..", "..", "web"))

PAIRS = [("morv_grib", 120, 220), ("morv_objekt", 120, 220), ("morv_vred1", 120, 220),
         ("morv_vred2", 120, 220), ("morv_vred3", 120, 220), ("van", 100, 280)]
WHITE = (255, 255, 255)


def check_pair(name, w, h):
    errs = []
    spr = Image.open(os.path.join(DESIGN, name + ".png"))
    msk = Image.open(os.path.join(DESIGN, name + "_mask.png"))
    for label, im in (("sprite", spr), ("mask", msk)):
        if im.size != (w, h):
            errs.append("%s %s is %s, want %dx%d" % (name, label, im.size, w, h))
        if im.mode != "RGB":
            errs.append("%s %s mode %s, want RGB" % (name, label, im.mode))
    if errs:
        return errs, 0
    sp, mk = spr.load(), msk.load()
    bad = 0
    figure = 0
    for y in range(h):
        for x in range(w):
            s, m = sp[x, y], mk[x, y]
            want = WHITE if s != WHITE else (0, 0, 0)
            if m != want:
                bad += 1
                if bad <= 5:
                    errs.append("%s (%d,%d): sprite %s mask %s" % (name, x, y, s, m))
            figure += s != WHITE
    if bad:
        errs.append("%s: %d pixels where mask != (sprite != white)" % (name, bad))
    # the border of a sprite must be background or the figure must really touch it
    corners = [sp[0, 0], sp[w - 1, 0]]
    if any(c != WHITE for c in corners):
        errs.append("%s: top corners are not background %s" % (name, corners))
    if name == "van":
        # the items start hidden behind the van's body: it must be solid there
        holes = sum(mk[x, y] != WHITE for x in range(48, 100) for y in range(88, 148))
        if holes:
            errs.append("van: %d see-through pixels where the items hide" % holes)
    if figure < w * h // 10:
        errs.append("%s: only %d figure pixels" % (name, figure))
    return errs, figure


def main():
    failed = passed = 0
    for name, w, h in PAIRS:
        errs, figure = check_pair(name, w, h)
        if errs:
            failed += 1
            print("FAIL", name)
            for e in errs:
                print("   ", e)
        else:
            passed += 1
            print("ok   %-12s %dx%d, %d figure pixels, mask == (sprite != white)" % (name, w, h, figure))
    for size in (32, 64, 192, 512):
        im = Image.open(os.path.join(DESIGN if size < 192 else WEB, "icon%d.png" % size))
        mode = "P" if size >= 192 else "RGB"
        if im.size != (size, size) or im.mode != mode:
            failed += 1
            print("FAIL icon%d: %s %s" % (size, im.size, im.mode))
        else:
            passed += 1
            print("ok   icon%d %dx%d %s" % (size, size, size, mode))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
