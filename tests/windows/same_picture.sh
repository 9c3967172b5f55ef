# shellcheck shell=bash disable=SC2154  # im and work are the sourcing script's
# The Windows build's picture of a moment against plontrik-sim's on Linux: equal pixel for pixel
# outside the clock's, the earnings' and the closing panel's label boxes, and nearly inside them
# (Windows draws the label text with GDI, Linux with its own text library: a glyph may sit a
# pixel to the side). Used by play_shift.sh (the window) and sim_shots.sh (plontrik-sim.exe).
#
# Source it; the sourcing script sets im (ImageMagick's folder) and work (a scratch folder).

# shellcheck disable=SC2034  # the clock's box is read by the sourcing scripts too
clock_box="100x28+523+395"
# The labels GDI draws: the clock, the earnings, and the closing panel's final earnings.
label_boxes=("$clock_box" "104x34+521+432" "57x25+358+182")

# The number of differing pixels in one rectangle (WxH+X+Y) of two pictures; with a fuzz, the
# pixels that differ by more than it. compare exits with 1 when the pictures differ and 2 when it
# could not compare them: a count it did not give fails the script (from the subshell of $(...),
# which set -e carries out), never reads as a difference.
diff_pixels() { # a b rect [fuzz%]
  local out rc=0
  out=$("$im/compare" -metric AE ${4:+-fuzz "$4%"} "$1[$3]" "$2[$3]" null: 2>&1) || rc=$?
  if ((rc > 1)) || ! [[ ${out%% *} =~ ^[0-9]+$ ]]; then
    fail "compare could not compare $1 and $2: $out"
  fi
  echo "${out%% *}"
}

# The fewest differing pixels (with the fuzz) between a rectangle of the reference and the same
# rectangle of the shot moved by up to a pixel each way: where a glyph sits a pixel to the side,
# a wide label (three digits in the closing panel's big type) would otherwise differ along every
# edge of its strokes.
shifted_diff_pixels() { # shot reference rect fuzz%
  local w h x y dx dy n best=""
  IFS='x+' read -r w h x y <<<"$3"
  "$im/convert" "$2[$3]" +repage "$work/box_ref.png"
  for dx in -1 0 1; do
    for dy in -1 0 1; do
      "$im/convert" "$1[${w}x${h}+$((x + dx))+$((y + dy))]" +repage "$work/box_shot.png"
      n=$(diff_pixels "$work/box_shot.png" "$work/box_ref.png" "${w}x${h}+0+0" "$4") || return 1
      [[ -z $best ]] || ((n < best)) && best=$n
    done
  done
  echo "$best"
}

# The pixels of one rectangle of a picture that are nearly black: the label text's ink.
ink_pixels() { # picture rect
  "$im/convert" "$1[$2]" -colorspace gray -threshold 15% -negate -format '%[fx:round(mean*w*h)]' \
    info:
}

# Succeeds when the two pictures are the same moment: nothing differs outside the label boxes,
# and inside each at most one pixel in ten is ink in one picture and background in the other
# (differs by more than half the scale), with the shot's box moved by up to a pixel each way
# as fits best: the two text libraries shape and space large glyphs a little differently (the
# closing panel's big sum in three digits differs by 120-170 pixels of 1425 at a quarter of
# the scale, by 40-70 at half). Between half and twice the reference's ink: a label left empty,
# or drawn in another size, is no glyph a pixel to the side. What the labels say is the
# recording's to check. Otherwise prints where they differ.
same_picture() { # shot reference
  local masks=() box w h x y n ink want
  for box in "${label_boxes[@]}"; do
    IFS='x+' read -r w h x y <<<"$box"
    masks+=(-draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
  done
  "$im/convert" "$1" -fill black "${masks[@]}" "$work/masked_a.png"
  "$im/convert" "$2" -fill black "${masks[@]}" "$work/masked_b.png"
  # Called where set -e does not act (in a condition): a failed count returns at once.
  n=$(diff_pixels "$work/masked_a.png" "$work/masked_b.png" 640x480+0+0) || return 1
  [[ $n == 0 ]] || {
    echo "$n pixels outside the label boxes"
    return 1
  }
  for box in "${label_boxes[@]}"; do
    IFS='x+' read -r w h x y <<<"$box"
    ink=$(ink_pixels "$1" "$box")
    want=$(ink_pixels "$2" "$box")
    ((2 * ink >= want && ink <= 2 * want)) || {
      echo "$ink pixels of text in the label box $box, $want in the reference"
      return 1
    }
    n=$(shifted_diff_pixels "$1" "$2" "$box" 50) || return 1
    ((n * 10 <= w * h)) || {
      echo "$n pixels in the label box $box"
      return 1
    }
  done
}
