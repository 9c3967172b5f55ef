#!/usr/bin/env python3
"""Finishes the rendered yard: a gentle vignette like a camera lens, plain RGB out.

Usage: post_yard.py <rsvg output> <yard.png>
"""
import sys

from PIL import Image, ImageChops

src, dst = sys.argv[1], sys.argv[2]
im = Image.open(src).convert("RGB")
W, H = im.size
# radial falloff centred a little up and right, towards the sun
v = Image.radial_gradient("L").resize((W * 2, H * 2))
v = v.crop((W // 2 - 60, H // 2 - 40, W // 2 - 60 + W, H // 2 - 40 + H))
v = v.point(lambda a: 255 - max(0, a - 150) * 45 // 105)
im = ImageChops.multiply(im, Image.merge("RGB", (v, v, v)))
im.save(dst, optimize=False)
