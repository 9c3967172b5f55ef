#!/usr/bin/env bash
# Renders the three cardboard boxes and the three hardware items (design PNGs
# and the run-time GIFs) from art.py.  Needs the yard rendered first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Only the project's fonts, also when this script is run on its own.
export FONTCONFIG_FILE="${FONTCONFIG_FILE:-$here/../../fonts/fonts.conf}"
# keep the source folder free of byte-code caches
export PYTHONDONTWRITEBYTECODE=1
# fontconfig puts its relative cache dir under the working directory, so work
# from the fonts folder, where that cache already lives and is ignored by git.
cd "$here/../../fonts"
/usr/bin/python3 "$here/build.py"
