#!/usr/bin/env bash
# Renders every picture and sound of the game from the sources under assets/src.
# Each part owns one folder with its own render.sh; the yard goes first because
# the boxes are cut out of it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export FONTCONFIG_FILE="$here/fonts/fonts.conf"
for part in yard worker props sounds; do
  if [ -x "$here/src/$part/render.sh" ]; then
    "$here/src/$part/render.sh"
  fi
done
