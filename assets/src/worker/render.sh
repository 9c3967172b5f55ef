#!/usr/bin/env bash
# Draws Morv, the van and the icon as SVG, renders them with rsvg-convert and
# writes the sprite/mask pairs and icons into assets/design.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 "$here/draw.py"
/usr/bin/python3 "$here/compose.py"
/usr/bin/python3 "$here/check.py"
