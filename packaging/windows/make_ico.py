#!/usr/bin/env python3
"""Wraps PNG pictures into one Windows icon file, each kept as PNG inside it.

Usage: make_ico.py OUT.ico PICTURE.png...
"""

import struct
import sys


def size_of(png):
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        raise ValueError("not a PNG picture")
    return struct.unpack(">II", png[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    pictures = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            png = f.read()
        try:
            w, h = size_of(png)
        except ValueError as e:
            sys.exit(f"{name}: {e}")
        if w > 256 or h > 256:
            sys.exit(f"{name}: an icon is at most 256 x 256")
        pictures.append((w, h, png))
    head = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(head) + 16 * len(pictures)
    entries, data = b"", b""
    for w, h, png in pictures:
        # 256 is written as 0.
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(png), offset)
        data += png
        offset += len(png)
    with open(sys.argv[1], "wb") as f:
        f.write(head + entries + data)


if __name__ == "__main__":
    main()
