"""Reloads the rendered props and checks what the game and the build rely on.

Run after render.sh; exits non-zero and lists every failure.
"""
import os
import struct
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGN = os.path.join(HERE, "..", "..", "design")
HARDWARE = os.path.join(HERE, "..", "..", "img", "hardware")
WHITE = (255, 255, 255)

# name: (design size, gif size)
ITEMS = {"cpu": ((60, 60), (60, 60)), "ram": ((80, 25), (80, 25)), "gfx": ((70, 40), (70, 40))}
BOXES = {"cpu": (48, 328), "ram": (208, 328), "gfx": (368, 328)}
BOX_SIZE = (146, 123)

failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL", msg)


def png_chunks(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, types = 8, []
    while pos < len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        types.append(ctype.decode("ascii"))
        pos += 12 + length
    return types


def check_png_file(path, size):
    im = Image.open(path)
    if im.size != size:
        fail(f"{path}: size {im.size}, want {size}")
    if im.mode != "RGB":
        fail(f"{path}: mode {im.mode}, want 8-bit RGB")
    extra = [c for c in png_chunks(path) if c not in ("IHDR", "IDAT", "IEND")]
    if extra:
        fail(f"{path}: extra chunks {extra} (bytes would change run to run)")
    return im.convert("RGB")


def isolated_near_white(rgb):
    """Near-white pixels sitting alone in pure white: quantisation speckle."""
    w, h = rgb.size
    px = rgb.load()
    spots = []
    for y in range(h):
        for x in range(w):
            c = px[x, y]
            if c != WHITE and min(c) >= 235:
                around = [px[x + dx, y + dy] for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                          if (dx or dy) and 0 <= x + dx < w and 0 <= y + dy < h]
                if all(a == WHITE for a in around):
                    spots.append((x, y))
    return spots


for kind, (dsize, gsize) in ITEMS.items():
    png_path = os.path.join(DESIGN, kind + ".png")
    gif_path = os.path.join(HARDWARE, "obj_" + kind + ".gif")
    png = check_png_file(png_path, dsize)
    gif_raw = Image.open(gif_path)
    if gif_raw.format != "GIF":
        fail(f"{gif_path}: format {gif_raw.format}")
    if gif_raw.size != gsize:
        fail(f"{gif_path}: size {gif_raw.size}, want {gsize}")
    if gif_raw.size[1] > 60:
        fail(f"{gif_path}: {gif_raw.size[1]} px high, items must stay under 60")
    gif = gif_raw.convert("RGB")
    ncol = len(gif.getcolors(1 << 16))
    if ncol > 256:
        fail(f"{gif_path}: {ncol} colours")
    if gif.size == png.size:
        diff = sum(1 for a, b in zip(gif.getdata(), png.getdata()) if a != b)
        if diff:
            fail(f"{kind}: GIF and PNG differ in {diff} pixels")
    else:
        diff = None
    for name, im in (("png", png), ("gif", gif)):
        w, h = im.size
        corners = [im.getpixel(p) for p in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1))]
        if any(c != WHITE for c in corners):
            fail(f"{kind} {name}: corners {corners} not pure white")
        spots = isolated_near_white(im)
        if spots:
            fail(f"{kind} {name}: near-white speckle at {spots[:5]}")
    # the object should fill most of its picture
    nonwhite = sum(1 for c in png.getdata() if c != WHITE)
    share = nonwhite / (png.width * png.height)
    if share < 0.6:
        fail(f"{kind}: object covers only {share:.0%} of the picture")
    print(f"{kind}: png {png.size} gif {gif.size} colours {ncol} "
          f"differing pixels {diff}, object {share:.0%}")

yard = Image.open(os.path.join(DESIGN, "yard.png")).convert("RGB")
for kind, (x, y) in BOXES.items():
    path = os.path.join(DESIGN, "kasse_" + kind + ".png")
    box = check_png_file(path, BOX_SIZE)
    ground = yard.crop((x, y, x + BOX_SIZE[0], y + BOX_SIZE[1]))
    # the surround must be the yard itself, so the box looks cut out
    for p in ((0, 0), (BOX_SIZE[0] - 1, 0), (1, 40), (BOX_SIZE[0] - 2, 40)):
        if box.getpixel(p) != ground.getpixel(p):
            fail(f"{path}: pixel {p} is {box.getpixel(p)}, yard has {ground.getpixel(p)}")
    # the open flaps must reach near the top so nothing behind peeks over
    top = next((r for r in range(BOX_SIZE[1])
                if any(box.getpixel((c, r)) != ground.getpixel((c, r)) for c in range(BOX_SIZE[0]))),
               None)
    if top is None or top > 10:
        fail(f"{path}: box starts at row {top}, want 10 or less")
    # across the middle the box must cover the full width bar a few pixels
    row = 80
    covered = sum(1 for c in range(BOX_SIZE[0]) if box.getpixel((c, row)) != ground.getpixel((c, row)))
    if covered < BOX_SIZE[0] - 20:
        fail(f"{path}: only {covered} px of row {row} are box")
    print(f"kasse_{kind}: {box.size} top row {top}, row {row} box width {covered}")

if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("all props checks passed")
