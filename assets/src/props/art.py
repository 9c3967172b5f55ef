"""SVG drawings of the three hardware items and the three cardboard boxes.

Every drawing is a function returning SVG markup, so the box fronts can reuse
the very same item pictures the player catches.  Light comes from the upper
right, like the sun in the yard: highlights sit top-right, shade bottom-left.
"""

OUTLINE = "#3a2414"      # warm dark brown, the outline colour of the whole set
METAL_LINE = "#3b3f46"

# Shared gradients for the items.  Ids carry a prefix so several items can
# live in one document (the box fronts) without clashing.
def item_defs(p):
    return f"""
  <linearGradient id="{p}gold" x1="1" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffe9a0"/><stop offset="0.45" stop-color="#f0c04a"/>
    <stop offset="1" stop-color="#a8761e"/>
  </linearGradient>
  <linearGradient id="{p}goldv" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffe38a"/><stop offset="0.6" stop-color="#e2ac36"/>
    <stop offset="1" stop-color="#9c6c18"/>
  </linearGradient>
  <linearGradient id="{p}steel" x1="1" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#fafbfc"/><stop offset="0.35" stop-color="#dfe3e8"/>
    <stop offset="1" stop-color="#8e97a3"/>
  </linearGradient>
  <linearGradient id="{p}steelv" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#8d96a1"/><stop offset="0.6" stop-color="#d9dde3"/>
    <stop offset="1" stop-color="#f4f6f8"/>
  </linearGradient>
  <linearGradient id="{p}subst" x1="1" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#4f8f5a"/><stop offset="1" stop-color="#22502c"/>
  </linearGradient>
  <linearGradient id="{p}pcb" x1="1" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#5cc46a"/><stop offset="0.5" stop-color="#2f9a44"/>
    <stop offset="1" stop-color="#1d6b2e"/>
  </linearGradient>
  <linearGradient id="{p}chip" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#4a4c55"/><stop offset="0.25" stop-color="#24252b"/>
    <stop offset="1" stop-color="#141418"/>
  </linearGradient>
  <linearGradient id="{p}red" x1="1" y1="0" x2="0.2" y2="1">
    <stop offset="0" stop-color="#ff6a4f"/><stop offset="0.45" stop-color="#dd2f22"/>
    <stop offset="1" stop-color="#8e1710"/>
  </linearGradient>
  <linearGradient id="{p}redpcb" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#a3221a"/><stop offset="1" stop-color="#6a120c"/>
  </linearGradient>
  <radialGradient id="{p}fan" cx="0.62" cy="0.35" r="0.75">
    <stop offset="0" stop-color="#5a5d66"/><stop offset="1" stop-color="#1b1c21"/>
  </radialGradient>
  <radialGradient id="{p}hub" cx="0.65" cy="0.3" r="0.8">
    <stop offset="0" stop-color="#f5f6f8"/><stop offset="0.5" stop-color="#c9ced6"/>
    <stop offset="1" stop-color="#737b87"/>
  </radialGradient>
"""


def cpu(p):
    """Processor seen from above, 60 x 60 units."""
    out = []
    out.append(f'<rect x="2" y="2" width="56" height="56" rx="3.5" fill="url(#{p}subst)" '
               f'stroke="{OUTLINE}" stroke-width="1.7"/>')
    # gold contact pads in a ring around the heat spreader
    pads = []
    for i in range(10):
        c = 8.5 + i * 4.3
        pads.append(f'<rect x="{c - 1.1:.2f}" y="4.2" width="2.2" height="3.6" rx="0.5"/>')
        pads.append(f'<rect x="{c - 1.1:.2f}" y="52.2" width="2.2" height="3.6" rx="0.5"/>')
        pads.append(f'<rect x="4.2" y="{c - 1.1:.2f}" width="3.6" height="2.2" rx="0.5"/>')
        pads.append(f'<rect x="52.2" y="{c - 1.1:.2f}" width="3.6" height="2.2" rx="0.5"/>')
    out.append(f'<g fill="url(#{p}gold)" stroke="#7a5410" stroke-width="0.35">{"".join(pads)}</g>')
    # pin-1 triangle
    out.append(f'<path d="M9.5 50.5 L9.5 47 L13 50.5 Z" fill="#f0c04a"/>')
    # heat spreader, a raised metal lid: drop edge first, then the lid
    out.append(f'<rect x="10" y="11" width="40" height="40" rx="3" fill="#5d6570"/>')
    out.append(f'<rect x="10.5" y="9.5" width="40" height="40" rx="3" fill="url(#{p}steel)" '
               f'stroke="{METAL_LINE}" stroke-width="1.3"/>')
    out.append(f'<path d="M13.5 12.8 H47.2 V45" fill="none" stroke="#f6f8fa" '
               f'stroke-width="1" opacity="0.9"/>')
    # die marking: a small logo square and a few engraved lines of type
    out.append(f'<rect x="16" y="16" width="9" height="9" rx="1.6" fill="none" '
               f'stroke="#5b6470" stroke-width="1.3"/>')
    out.append(f'<path d="M18.6 22.4 V18.6 H22.4" fill="none" stroke="#5b6470" stroke-width="1.3"/>')
    out.append(f'<g stroke="#6b7480" stroke-width="1.2" stroke-linecap="round">'
               f'<path d="M28 18 H44"/><path d="M28 22.5 H39"/>'
               f'<path d="M16 33 H44"/><path d="M16 37.5 H36"/><path d="M16 42 H40"/></g>')
    return "\n".join(out)


def ram(p):
    """Memory module seen from the front, 80 x 25 units."""
    out = []
    # PCB with the two side latch notches
    out.append(f'<path d="M2 1.5 H78 V8.5 A2 2 0 0 0 78 12.5 V20.5 H2 V12.5 A2 2 0 0 0 2 8.5 Z" '
               f'fill="url(#{p}pcb)" stroke="{OUTLINE}" stroke-width="1.5" stroke-linejoin="round"/>')
    # gold contact fingers along the bottom edge, with the key notch
    fingers = []
    x = 4.0
    while x < 76.5:
        if not (44.0 <= x <= 47.5):
            fingers.append(f'<rect x="{x:.2f}" y="19.6" width="1.25" height="4.2"/>')
        x += 2.05
    out.append(f'<path d="M3.2 19 H76.8 V24.2 H47.6 V21.2 H44 V24.2 H3.2 Z" fill="#1d6b2e" '
               f'stroke="{OUTLINE}" stroke-width="0.9" stroke-linejoin="round"/>')
    out.append(f'<g fill="url(#{p}goldv)">{"".join(fingers)}</g>')
    # black memory chips
    for cx in (6.5, 20.5, 49, 63):
        out.append(f'<rect x="{cx}" y="5" width="11" height="10" rx="0.8" fill="url(#{p}chip)" '
                   f'stroke="#0b0b0e" stroke-width="0.8"/>')
        out.append(f'<path d="M{cx + 2} 9 H{cx + 9} M{cx + 2} 11.5 H{cx + 6.5}" '
                   f'stroke="#6a6d78" stroke-width="0.8"/>')
    # small label sticker between the chips and a row of tiny parts
    out.append(f'<rect x="35.5" y="4.5" width="9" height="7.5" rx="0.6" fill="#f2f0e6" '
               f'stroke="#3c5a40" stroke-width="0.6"/>')
    out.append(f'<path d="M37.2 7 H42.8 M37.2 9.3 H41.2" stroke="#7c8a80" stroke-width="0.7"/>')
    out.append(f'<g fill="#c9a15a">' + "".join(
        f'<rect x="{6 + i * 7.2:.1f}" y="16.2" width="2.6" height="1.4"/>' for i in range(10)
    ) + '</g>')
    # highlight along the top edge of the board, where the sun falls
    out.append(f'<path d="M3.2 3 H76.8" stroke="#9be39f" stroke-width="0.9" opacity="0.8"/>')
    return "\n".join(out)


def _fan(p, cx, cy, r):
    blades = []
    for i in range(7):
        blades.append(
            f'<path transform="rotate({i * 360 / 7:.3f} {cx} {cy})" '
            f'd="M{cx} {cy - r * 0.28} C{cx + r * 0.35} {cy - r * 0.55} {cx + r * 0.3} '
            f'{cy - r * 0.85} {cx + r * 0.05} {cy - r * 0.92} '
            f'C{cx - r * 0.25} {cy - r * 0.75} {cx - r * 0.2} {cy - r * 0.45} {cx} {cy - r * 0.28} Z"/>')
    return (f'<circle cx="{cx}" cy="{cy}" r="{r + 1.2}" fill="#2a2b31" stroke="{OUTLINE}" stroke-width="1.1"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{p}fan)"/>'
            f'<g fill="#4c4f58" stroke="#111216" stroke-width="0.5">{"".join(blades)}</g>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.3}" fill="url(#{p}hub)" stroke="#2a2b31" stroke-width="0.6"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.12}" fill="#d9281c"/>')


def gfx(p):
    """Graphics card seen from the fan side, 70 x 40 units."""
    out = []
    # PCB strip below the shroud and the gold PCIe fingers
    out.append(f'<rect x="7" y="28" width="60" height="5.5" fill="url(#{p}redpcb)" '
               f'stroke="{OUTLINE}" stroke-width="1.2"/>')
    out.append(f'<path d="M17 33 H29.5 V38.2 H17 Z M31.8 33 H60 V38.2 H31.8 Z" fill="#6a120c" '
               f'stroke="{OUTLINE}" stroke-width="1"/>')
    fingers = []
    x = 18.2
    while x < 59:
        if not (29.0 <= x <= 31.6):
            fingers.append(f'<rect x="{x:.2f}" y="33.6" width="1" height="4"/>')
        x += 1.75
    out.append(f'<g fill="url(#{p}goldv)">{"".join(fingers)}</g>')
    # shroud
    out.append(f'<path d="M8 3.5 H64 Q68 3.5 68 7.5 V27 Q68 30.5 64.5 30.5 H8 Z" fill="url(#{p}red)" '
               f'stroke="{OUTLINE}" stroke-width="1.6" stroke-linejoin="round"/>')
    out.append(f'<path d="M10 5.6 H63.5 Q66 5.6 66 8" fill="none" stroke="#ffb09a" '
               f'stroke-width="1" opacity="0.9"/>')
    # dark stripe accents between the fans
    out.append(f'<path d="M36.2 6 L40.2 6 L38.8 28.5 L34.8 28.5 Z" fill="#2a1512" opacity="0.85"/>')
    out.append(_fan(p, 23.2, 17, 10.2))
    out.append(_fan(p, 52.6, 17, 10.2))
    # metal slot bracket on the left, with its screw tab and vents
    out.append(f'<path d="M1.5 1.5 H11 V4.6 H6.6 V39 H3.2 Q1.5 39 1.5 37.2 Z" fill="url(#{p}steelv)" '
               f'stroke="{METAL_LINE}" stroke-width="1.2" stroke-linejoin="round"/>')
    out.append(f'<g fill="#4a515b">'
               + "".join(f'<rect x="3" y="{9 + i * 4.2:.1f}" width="2.4" height="2.6" rx="0.6"/>'
                         for i in range(6)) + '</g>')
    return "\n".join(out)


ITEMS = {"cpu": (cpu, 60, 60), "ram": (ram, 80, 25), "gfx": (gfx, 70, 40)}


def item_svg(kind):
    draw, w, h = ITEMS[kind]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>{item_defs("i")}</defs>\n'
            f'<rect width="{w}" height="{h}" fill="#ffffff"/>\n{draw("i")}\n</svg>\n')


# ---------------------------------------------------------------------------
# Boxes, 146 x 123.  Transparent outside the box outline; the build pastes the
# yard behind it.

BOX_W, BOX_H = 146, 123

# Where each item picture sits on the box front: scale and top-left.
FRONT_PICTURE = {
    "cpu": (0.60, 55.0, 51.0),
    "ram": (0.70, 45.0, 57.0),
    "gfx": (0.78, 45.7, 52.0),
}


def _corrugated_edge(x0, x1, y, step=3.2):
    """The cut edge of corrugated board: a thin light band with its wavy flute."""
    d = [f"M{x0} {y}"]
    x = x0
    up = True
    while x + step / 2 <= x1 + 0.01:
        d.append(f"Q{x + step / 4:.2f} {y - 1.3 if up else y + 1.3} {x + step / 2:.2f} {y}")
        x += step / 2
        up = not up
    return " ".join(d)


BACK_FLAP = "M19 30 L127 30 L123 4 L23 4 Z"
LEFT_FLAP = "M10 44 L19 30 L9 5 L1.5 22 Z"
RIGHT_FLAP = "M136 44 L127 30 L137 5 L144.5 22 Z"
OPENING = "M10 44 L19 30 L127 30 L136 44 Z"
FRONT = "M9.5 43 H136.5 L135.5 116 Q135.5 117.5 134 117.5 H12 Q10.5 117.5 10.5 116 Z"


def box_svg(kind, label):
    draw, _, _ = ITEMS[kind]
    s, px, py = FRONT_PICTURE[kind]
    o = OUTLINE
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{BOX_W}" height="{BOX_H}" viewBox="0 0 {BOX_W} {BOX_H}">
<defs>
  {item_defs("b")}
  <linearGradient id="front" x1="1" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#e2b072"/><stop offset="0.55" stop-color="#c98f4f"/>
    <stop offset="1" stop-color="#a5703a"/>
  </linearGradient>
  <linearGradient id="inside" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#6e4624"/><stop offset="0.55" stop-color="#3a2211"/>
    <stop offset="1" stop-color="#24140a"/>
  </linearGradient>
  <linearGradient id="insideSide" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#8a5a2e" stop-opacity="0.9"/><stop offset="1" stop-color="#8a5a2e" stop-opacity="0"/>
  </linearGradient>
  <linearGradient id="backflap" x1="1" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#dcaa6a"/><stop offset="1" stop-color="#a06c38"/>
  </linearGradient>
  <linearGradient id="leftflap" x1="1" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#c48a4c"/><stop offset="1" stop-color="#8e5d2e"/>
  </linearGradient>
  <linearGradient id="rightflap" x1="1" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#f0c384"/><stop offset="1" stop-color="#c58c4e"/>
  </linearGradient>
  <linearGradient id="tape" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#caa56a"/><stop offset="0.5" stop-color="#e9cf98"/>
    <stop offset="1" stop-color="#f6e2b4"/>
  </linearGradient>
  <filter id="grain" filterUnits="userSpaceOnUse" x="0" y="0" width="{BOX_W}" height="{BOX_H}">
    <feTurbulence type="fractalNoise" baseFrequency="0.55 0.035" numOctaves="2" seed="7" result="n"/>
    <feColorMatrix in="n" type="matrix" result="streaks"
      values="0 0 0 0 0.30  0 0 0 0 0.17  0 0 0 0 0.06  0.8 0 0 0 -0.36"/>
    <feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="1" seed="11" result="g"/>
    <feColorMatrix in="g" type="matrix" result="specks"
      values="0 0 0 0 0.95  0 0 0 0 0.82  0 0 0 0 0.6  0 0.6 0 0 -0.36"/>
    <feMerge result="tex"><feMergeNode in="streaks"/><feMergeNode in="specks"/></feMerge>
    <feComposite in="tex" in2="SourceAlpha" operator="in" result="texIn"/>
    <feMerge><feMergeNode in="SourceGraphic"/><feMergeNode in="texIn"/></feMerge>
  </filter>
  <filter id="printShadow" x="-0.2" y="-0.2" width="1.4" height="1.4">
    <feGaussianBlur in="SourceAlpha" stdDeviation="1.4" result="b"/>
    <feOffset in="b" dx="-1.2" dy="1.4" result="o"/>
    <feFlood flood-color="#4a2a10" flood-opacity="0.45"/>
    <feComposite in2="o" operator="in" result="s"/>
    <feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge>
  </filter>
  <filter id="soft" x="-0.2" y="-1" width="1.4" height="3"><feGaussianBlur stdDeviation="2.2"/></filter>
  <filter id="textShadow" x="-0.2" y="-0.2" width="1.4" height="1.4"><feGaussianBlur stdDeviation="0.8"/></filter>
</defs>

<!-- shadow on the asphalt, thrown down-left by the sun -->
<ellipse cx="70" cy="118.5" rx="68" ry="4.2" fill="#000" opacity="0.45" filter="url(#soft)"/>

<!-- board fills carry the grain; outlines go on top so they stay crisp -->
<g filter="url(#grain)">
  <path d="{BACK_FLAP}" fill="url(#backflap)"/>
  <path d="{LEFT_FLAP}" fill="url(#leftflap)"/>
  <path d="{RIGHT_FLAP}" fill="url(#rightflap)"/>
  <path d="{FRONT}" fill="url(#front)"/>
</g>
<!-- dark inside of the open box; the left inner wall catches a little sun -->
<path d="{OPENING}" fill="url(#inside)"/>
<path d="M11.5 43 L19.5 31 L30 31 L24 43 Z" fill="url(#insideSide)"/>
<path d="M20 31.2 H126" stroke="#2a170b" stroke-width="1.2" opacity="0.6"/>
<g fill="none" stroke="{o}" stroke-width="1.8" stroke-linejoin="round">
  <path d="{BACK_FLAP}"/><path d="{LEFT_FLAP}"/><path d="{RIGHT_FLAP}"/><path d="{OPENING}"/>
  <path d="{FRONT}" stroke-width="1.9"/>
</g>
<!-- cut edges of the board showing the flute, catching the light -->
<path d="M11 44.6 H135" stroke="#f3cf97" stroke-width="2.2"/>
<path d="{_corrugated_edge(12, 134, 44.8)}" fill="none" stroke="#a8743e" stroke-width="0.7"/>
<path d="M24 5.6 H122" stroke="#f6d8a8" stroke-width="1.6"/>
<path d="M10.5 7.5 L3.2 22" stroke="#d9a468" stroke-width="1.2"/>
<path d="M136 7.5 L143 22" stroke="#fbe1b4" stroke-width="1.2"/>
<!-- shading: lit right edge, shaded left edge and a darker foot -->
<path d="M134.3 46 L133.6 115.5" stroke="#f3cf97" stroke-width="1.4" opacity="0.9"/>
<path d="M12.3 46 L12.8 115.5" stroke="#7d5026" stroke-width="2" opacity="0.55"/>
<path d="M12 113.8 H134" stroke="#6e4420" stroke-width="3" opacity="0.35"/>
<!-- torn packing tape: a stub over the front edge, its other half on the back flap -->
<path d="M65 42.2 H81 V51.5 L79 50.3 L77 52.2 L75 50.6 L73 52.4 L71 50.5 L69 52.2 L67 50.4 L65 51.6 Z"
      fill="url(#tape)" stroke="#8a6430" stroke-width="0.8" opacity="0.92"/>
<path d="M65 4.5 H81 V12.5 L79 11.4 L77 13.2 L75 11.6 L73 13.4 L71 11.5 L69 13.2 L67 11.4 L65 12.7 Z"
      fill="url(#tape)" stroke="#8a6430" stroke-width="0.8" opacity="0.85"/>
<path d="M66 44.5 H80" stroke="#fff7df" stroke-width="0.8" opacity="0.9"/>
<!-- printed picture of what belongs in the box -->
<g filter="url(#printShadow)"><g transform="translate({px} {py}) scale({s})">{draw("b")}</g></g>
<!-- the name, big and white with a dark outline -->
<text x="74" y="112.5" text-anchor="middle" font-family="League Spartan" font-weight="bold"
      font-size="33" fill="#1e1008" opacity="0.55" filter="url(#textShadow)"
      stroke="#1e1008" stroke-width="4.5" stroke-linejoin="round">{label}</text>
<text x="73" y="111" text-anchor="middle" font-family="League Spartan" font-weight="bold"
      font-size="33" fill="#ffffff" stroke="{o}" stroke-width="4.2" stroke-linejoin="round"
      paint-order="stroke">{label}</text>
</svg>
"""
