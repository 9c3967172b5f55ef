#!/usr/bin/env bash
# Renders the yard background and the four message panels into assets/design, and the web
# page's touch-screen drawings of three of them into assets/web.
# The panels are drawn whole, square to their rectangles, and need nothing of the yard.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
design="$here/../../design"
web="$here/../../web"
fonts="$here/../../fonts"
py=/usr/bin/python3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$py" "$here/gen_yard.py" "$tmp/yard.svg"
rsvg-convert -w 640 -h 480 "$tmp/yard.svg" -o "$tmp/yard_raw.png"
"$py" "$here/post_yard.py" "$tmp/yard_raw.png" "$design/yard.png"
"$py" "$here/make_panels.py" "$fonts" "$design"
"$py" "$here/make_touch_panels.py" "$fonts" "$web"
