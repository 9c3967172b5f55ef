#!/usr/bin/env python3
"""Writes the yard background as SVG (to the path given as argv[1]).

Everything random comes from one seeded generator, so the SVG text (and
therefore rsvg-convert's picture) is the same on every run.
The sun stands upper right; lit faces are on the right, shadows fall left.
"""
import random
import sys

W, H = 640, 480
rng = random.Random(1977)

out = []
add = out.append


def f(v):
    return f"{v:.1f}"


add(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">')

# ---------------------------------------------------------------- defs
add("""<defs>
  <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#2f7fd6"/>
    <stop offset="0.55" stop-color="#6fb0ea"/>
    <stop offset="1" stop-color="#cfe8f6"/>
  </linearGradient>
  <radialGradient id="sunglow" cx="0.5" cy="0.5" r="0.5">
    <stop offset="0" stop-color="#fffbe0" stop-opacity="0.95"/>
    <stop offset="0.25" stop-color="#fff3b8" stop-opacity="0.55"/>
    <stop offset="1" stop-color="#fff3b8" stop-opacity="0"/>
  </radialGradient>
  <radialGradient id="sundisc" cx="0.42" cy="0.4" r="0.6">
    <stop offset="0" stop-color="#fffef2"/>
    <stop offset="0.7" stop-color="#fff2a0"/>
    <stop offset="1" stop-color="#ffd95a"/>
  </radialGradient>
  <linearGradient id="asph" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#8a8c8f"/>
    <stop offset="0.25" stop-color="#808285"/>
    <stop offset="1" stop-color="#68696c"/>
  </linearGradient>
  <linearGradient id="asphside" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#000" stop-opacity="0.10"/>
    <stop offset="0.35" stop-color="#000" stop-opacity="0"/>
    <stop offset="0.75" stop-color="#fff3d0" stop-opacity="0.05"/>
    <stop offset="1" stop-color="#fff3d0" stop-opacity="0.10"/>
  </linearGradient>
  <linearGradient id="fenceshade" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#fff8e0" stop-opacity="0.20"/>
    <stop offset="0.5" stop-color="#000" stop-opacity="0"/>
    <stop offset="1" stop-color="#3a2a10" stop-opacity="0.22"/>
  </linearGradient>
  <linearGradient id="haze" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#cfe3f2" stop-opacity="0.10"/>
    <stop offset="1" stop-color="#d8ecf7" stop-opacity="0.45"/>
  </linearGradient>
  <linearGradient id="contact" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#1c1a16" stop-opacity="0.55"/>
    <stop offset="1" stop-color="#1c1a16" stop-opacity="0"/>
  </linearGradient>

  <!-- fine grain of the asphalt: small stones, low contrast -->
  <filter id="grain" x="0" y="0" width="1" height="1" filterUnits="objectBoundingBox">
    <feTurbulence type="fractalNoise" baseFrequency="0.85" numOctaves="2" seed="7" result="n"/>
    <feColorMatrix in="n" type="matrix"
      values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  -1.6 0 0 0 0.85" result="dark"/>
    <feFlood flood-color="#2a2b2d"/>
    <feComposite in2="dark" operator="in"/>
  </filter>
  <filter id="grainlight" x="0" y="0" width="1" height="1" filterUnits="objectBoundingBox">
    <feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="1" seed="11" result="n"/>
    <feColorMatrix in="n" type="matrix"
      values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  2.2 0 0 0 -1.25" result="light"/>
    <feFlood flood-color="#e8e6df"/>
    <feComposite in2="light" operator="in"/>
  </filter>
  <!-- large soft blotches: worn and patched spots -->
  <filter id="blotch" x="0" y="0" width="1" height="1" filterUnits="objectBoundingBox">
    <feTurbulence type="fractalNoise" baseFrequency="0.008 0.035" numOctaves="3" seed="3" result="n"/>
    <feColorMatrix in="n" type="matrix"
      values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  2.4 0 0 0 -1.05" result="a"/>
    <feFlood flood-color="#3b3c3e"/>
    <feComposite in2="a" operator="in"/>
  </filter>
  <!-- wood grain: stretched noise, long along the plank -->
  <filter id="grainwood" x="0" y="0" width="1" height="1" filterUnits="objectBoundingBox">
    <feTurbulence type="fractalNoise" baseFrequency="0.35 0.018" numOctaves="3" seed="5" result="n"/>
    <feColorMatrix in="n" type="matrix"
      values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  2.0 0 0 0 -0.78" result="a"/>
    <feFlood flood-color="#8a6a3c"/>
    <feComposite in2="a" operator="in" result="g"/>
    <feComposite in="g" in2="SourceGraphic" operator="in"/>
  </filter>
  <filter id="leafy" x="-20%" y="-20%" width="140%" height="140%">
    <feTurbulence type="fractalNoise" baseFrequency="0.11" numOctaves="2" seed="21" result="n"/>
    <feDisplacementMap in="SourceGraphic" in2="n" scale="9" xChannelSelector="R" yChannelSelector="G"/>
  </filter>
  <filter id="leafy2" x="-20%" y="-20%" width="140%" height="140%">
    <feTurbulence type="fractalNoise" baseFrequency="0.16" numOctaves="2" seed="23" result="n"/>
    <feDisplacementMap in="SourceGraphic" in2="n" scale="7" xChannelSelector="R" yChannelSelector="G"/>
  </filter>
  <filter id="leaftex" x="-10%" y="-10%" width="120%" height="120%">
    <feTurbulence type="fractalNoise" baseFrequency="0.35" numOctaves="2" seed="29" result="n"/>
    <feColorMatrix in="n" type="matrix"
      values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  3.2 0 0 0 -1.45" result="a"/>
    <feFlood flood-color="#12380f"/>
    <feComposite in2="a" operator="in" result="dk"/>
    <feComposite in="dk" in2="SourceGraphic" operator="in" result="dk2"/>
    <feColorMatrix in="n" type="matrix"
      values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 -3.2 0 0 1.45" result="b"/>
    <feFlood flood-color="#b9e07a"/>
    <feComposite in2="b" operator="in" result="lt"/>
    <feComposite in="lt" in2="SourceGraphic" operator="in" result="lt2"/>
    <feComponentTransfer in="lt2" result="lt3"><feFuncA type="linear" slope="0.35"/></feComponentTransfer>
    <feMerge><feMergeNode in="SourceGraphic"/><feMergeNode in="dk2"/><feMergeNode in="lt3"/></feMerge>
  </filter>
  <filter id="bushtex" x="-10%" y="-10%" width="120%" height="120%">
    <feTurbulence type="fractalNoise" baseFrequency="0.4" numOctaves="2" seed="37" result="n"/>
    <feColorMatrix in="n" type="matrix"
      values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  3.0 0 0 0 -1.4" result="a"/>
    <feFlood flood-color="#6e2a08"/>
    <feComposite in2="a" operator="in" result="dk"/>
    <feComposite in="dk" in2="SourceGraphic" operator="in" result="dk2"/>
    <feMerge><feMergeNode in="SourceGraphic"/><feMergeNode in="dk2"/></feMerge>
  </filter>
  <filter id="grainfar" x="0" y="0" width="1" height="1" filterUnits="objectBoundingBox">
    <feTurbulence type="fractalNoise" baseFrequency="0.45 0.9" numOctaves="2" seed="13" result="n"/>
    <feColorMatrix in="n" type="matrix"
      values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  -2.0 0 0 0 1.05" result="dark"/>
    <feFlood flood-color="#2a2b2d"/>
    <feComposite in2="dark" operator="in"/>
  </filter>
  <linearGradient id="nearmask" x1="0" y1="192" x2="0" y2="480" gradientUnits="userSpaceOnUse">
    <stop offset="0" stop-color="#fff" stop-opacity="0"/>
    <stop offset="1" stop-color="#fff" stop-opacity="1"/>
  </linearGradient>
  <mask id="near" maskUnits="userSpaceOnUse" x="0" y="192" width="640" height="288">
    <rect x="0" y="192" width="640" height="288" fill="url(#nearmask)"/>
  </mask>
  <filter id="soft2"><feGaussianBlur stdDeviation="2"/></filter>
  <filter id="soft3" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="3"/></filter>
  <filter id="soft6" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="6"/></filter>
  <filter id="soft1"><feGaussianBlur stdDeviation="1"/></filter>
  <filter id="cloud" x="-30%" y="-50%" width="160%" height="200%">
    <feTurbulence type="fractalNoise" baseFrequency="0.04" numOctaves="3" seed="31" result="n"/>
    <feDisplacementMap in="SourceGraphic" in2="n" scale="18" xChannelSelector="R" yChannelSelector="G" result="d"/>
    <feGaussianBlur in="d" stdDeviation="3"/>
  </filter>
  <clipPath id="asphclip"><rect x="0" y="192" width="640" height="288"/></clipPath>
</defs>""")

# ---------------------------------------------------------------- sky
add('<rect width="640" height="200" fill="url(#sky)"/>')
# a few thin clouds, kept away from the sun
add('<g filter="url(#cloud)" fill="#ffffff" opacity="0.75">')
add('<ellipse cx="120" cy="30" rx="60" ry="9"/><ellipse cx="160" cy="24" rx="34" ry="9"/>')
add('<ellipse cx="330" cy="16" rx="48" ry="7"/><ellipse cx="360" cy="20" rx="30" ry="6"/>')
add('</g>')
# sun
add('<circle cx="560" cy="46" r="110" fill="url(#sunglow)"/>')
add('<circle cx="560" cy="46" r="24" fill="url(#sundisc)"/>')

# ---------------------------------------------------------------- tower blocks
def tower(x, y, w, h, side, body, cols, rows, winw, winh):
    """A flat-roofed block seen nearly head-on; its sunny side face on the right."""
    add(f'<g>')
    # sunlit side face
    add(f'<polygon points="{x+w},{y} {x+w+side},{y+side*0.6} {x+w+side},{y+h} {x+w},{y+h}" fill="#d7dade"/>')
    add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{body}"/>')
    # roof edge
    add(f'<rect x="{x-1}" y="{y-3}" width="{w+2}" height="4" fill="#6f757d"/>')
    add(f'<polygon points="{x+w+1},{y-3} {x+w+side+1},{y+side*0.6-3} {x+w+side+1},{y+side*0.6+1} {x+w+1},{y+1}" fill="#8c929a"/>')
    # windows, row by row
    gx = (w - cols * winw) / (cols + 1)
    gy = 5
    for r in range(rows):
        wy = y + 7 + r * (winh + gy)
        if wy + winh > y + h:
            break
        for c in range(cols):
            wx = x + gx + c * (winw + gx)
            lit = rng.random()
            col = "#3d5269" if lit < 0.65 else ("#6c88a6" if lit < 0.9 else "#c9dced")
            add(f'<rect x="{f(wx)}" y="{f(wy)}" width="{winw}" height="{winh}" fill="{col}"/>')
            add(f'<rect x="{f(wx)}" y="{f(wy+winh)}" width="{winw}" height="1" fill="#e5e7ea" opacity="0.7"/>')
    # side-face windows, foreshortened
    for r in range(rows):
        wy = y + 7 + r * (winh + gy) + side * 0.3
        if wy + winh > y + h:
            break
        add(f'<rect x="{f(x+w+side*0.3)}" y="{f(wy)}" width="{f(side*0.45)}" height="{winh}" fill="#7f95ad"/>')
    # floor slabs catch the light between the window rows
    for r in range(rows):
        sy = y + 7 + r * (winh + gy) + winh + 2
        if sy > y + h:
            break
        add(f'<rect x="{x}" y="{f(sy)}" width="{w}" height="1.2" fill="#c3c8ce" opacity="0.8"/>')
    # lift housing on the roof
    if h > 110:
        add(f'<rect x="{x+w*0.55}" y="{y-11}" width="{w*0.22}" height="9" fill="#8d949c"/>')
        add(f'<rect x="{x+w*0.77}" y="{y-11}" width="3" height="9" fill="#c9ced3"/>')
    # soft left shadow line
    add(f'<rect x="{x}" y="{y}" width="3" height="{h}" fill="#000" opacity="0.12"/>')
    add('</g>')


tower(22, 64, 70, 80, 10, "#a4abb3", 4, 10, 9, 7)
tower(168, 22, 92, 130, 14, "#9aa2ab", 5, 14, 10, 7)
tower(300, 52, 64, 100, 9, "#abb1b8", 3, 12, 10, 7)
tower(404, 14, 86, 140, 13, "#9ea5ad", 5, 14, 9, 7)
# aerial haze over the far town
add('<rect x="0" y="0" width="640" height="160" fill="url(#haze)"/>')

# ---------------------------------------------------------------- trees
def blob_cluster(cx, cy, rx, ry, n, colours, filt, r_lo, r_hi):
    add(f'<g filter="url(#{filt})">')
    for _ in range(n):
        a = rng.uniform(-1, 1)
        b = rng.uniform(-1, 1)
        if a * a + b * b > 1:
            continue
        r = rng.uniform(r_lo, r_hi)
        add(f'<circle cx="{f(cx+a*rx)}" cy="{f(cy+b*ry)}" r="{f(r)}" fill="{rng.choice(colours)}"/>')
    add('</g>')


def tree(cx, top, w, trunk_h=40):
    """Deciduous tree crown: dark core, mid greens, sunlit dabs upper right."""
    cy = top + w * 0.45
    add(f'<rect x="{f(cx-4)}" y="{f(cy)}" width="8" height="{trunk_h}" fill="#5a4028"/>')
    add(f'<rect x="{f(cx)}" y="{f(cy)}" width="4" height="{trunk_h}" fill="#7a5a3a"/>')
    add(f'<g filter="url(#leaftex)">')
    blob_cluster(cx - w * 0.05, cy + w * 0.04, w * 0.42, w * 0.36, 38, ["#2c5e22", "#2f6a25", "#255419"], "leafy", w * 0.16, w * 0.26)
    blob_cluster(cx + w * 0.06, cy - w * 0.05, w * 0.36, w * 0.28, 34, ["#3f8a2e", "#4a9832", "#3a7f2a"], "leafy", w * 0.10, w * 0.18)
    blob_cluster(cx + w * 0.16, cy - w * 0.14, w * 0.2, w * 0.14, 20, ["#74b948", "#89c957", "#63a83f"], "leafy2", w * 0.05, w * 0.10)
    add('</g>')


# back row (hazier)
add('<g opacity="0.92">')
for cx, top, w in [(110, 72, 72), (300, 82, 66), (520, 78, 76), (610, 66, 70)]:
    tree(cx, top, w)
add('</g>')
for cx, top, w in [(30, 58, 84), (200, 62, 90), (395, 56, 96), (470, 84, 66), (585, 90, 64)]:
    tree(cx, top, w)

# orange bushes sit in front of the trees
# (hugging the fence top)
for cx, w in [(78, 70), (245, 84), (352, 60), (440, 76), (560, 70)]:
    cy = 118
    add('<g filter="url(#bushtex)">')
    blob_cluster(cx, cy, w * 0.5, 12, 30, ["#b8561a", "#c4621e", "#a94a16"], "leafy2", 7, 12)
    blob_cluster(cx + 6, cy - 4, w * 0.42, 9, 26, ["#e07a26", "#ec8a2e", "#d86e20"], "leafy2", 5, 9)
    blob_cluster(cx + 12, cy - 8, w * 0.25, 5, 14, ["#f6a94a", "#ffbe5e", "#f29a3a"], "leafy2", 3, 6)
    add('</g>')

# ---------------------------------------------------------------- asphalt
add('<g clip-path="url(#asphclip)">')
add('<rect x="0" y="192" width="640" height="288" fill="url(#asph)"/>')
add('<rect x="0" y="192" width="640" height="288" filter="url(#blotch)" opacity="0.22"/>')
# coarser stones near the viewer, fading out towards the fence
add('<g mask="url(#near)"><rect x="0" y="192" width="640" height="288" filter="url(#grainfar)" opacity="0.35"/></g>')
add('<rect x="0" y="192" width="640" height="288" filter="url(#grain)" opacity="0.55"/>')
add('<rect x="0" y="192" width="640" height="288" filter="url(#grainlight)" opacity="0.45"/>')
add('<rect x="0" y="192" width="640" height="288" fill="url(#asphside)"/>')


def crack(points, width, opacity):
    d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points)
    # light lip below-right of the crack (sun from upper right), dark groove on top
    add(f'<path d="{d}" fill="none" stroke="#b5b4ae" stroke-width="{width+0.6}" '
        f'stroke-linecap="round" stroke-linejoin="round" opacity="{opacity*0.5}" transform="translate(0.8,0.8)"/>')
    add(f'<path d="{d}" fill="none" stroke="#2a2a2b" stroke-width="{width}" '
        f'stroke-linecap="round" stroke-linejoin="round" opacity="{opacity}"/>')


def wander(x, y, steps, dx, dy, jitter):
    pts = [(x, y)]
    for _ in range(steps):
        x += dx + rng.uniform(-jitter, jitter)
        y += dy + rng.uniform(-jitter, jitter)
        pts.append((x, y))
    return pts


# clear cracks only where nobody walks: the bottom strip and the right side
crack(wander(548, 405, 9, 9, 7, 4), 1.4, 0.8)
crack(wander(600, 468, 6, -7, -10, 3), 1.1, 0.7)
crack(wander(10, 474, 10, 11, -2, 4), 1.3, 0.75)
crack(wander(250, 478, 7, 10, -3, 3), 1.0, 0.6)
crack(wander(560, 300, 6, 8, 5, 3), 1.0, 0.6)
crack(wander(600, 220, 5, 6, 6, 3), 0.9, 0.55)
# faint hairlines in the walking area: just enough to feel real
crack(wander(150, 226, 8, 10, 3, 3), 0.7, 0.22)
crack(wander(330, 300, 7, -9, 6, 3), 0.7, 0.18)
crack(wander(420, 210, 6, 8, 4, 2), 0.7, 0.25)
# an old tar patch near the bottom left
add('<path d="M88,440 C110,428 150,431 178,434 C190,446 186,462 170,470 C140,476 104,474 92,466 C82,458 80,448 88,440 Z" fill="#4a4b4d" opacity="0.28" filter="url(#soft1)"/>')
# soft shadow of the fence on the ground
add('<rect x="0" y="192" width="640" height="22" fill="url(#contact)"/>')
add('</g>')

# ---------------------------------------------------------------- fence
FT, FB = 120, 198
planks = []
x = -6
while x < 640:
    w = 24 + rng.choice([0, 0, 1, -1])
    planks.append((x, w))
    x += w + 3
# the gaps: dark shadowy slits with a glimpse of green
add(f'<rect x="0" y="{FT+6}" width="640" height="{FB-FT-6}" fill="#2b2a20"/>')
add('<g>')
for i, (px, pw) in enumerate(planks):
    top = FT + rng.choice([0, 1, 2, 3, -1])
    base = rng.choice(["#e6d3aa", "#e9d8b2", "#e1cc9f", "#ecdcb8", "#dcc696"])
    add(f'<polygon points="{px},{top+4} {px+4},{top} {px+pw-4},{top} {px+pw},{top+4} {px+pw},{FB} {px},{FB}" fill="{base}"/>')
add('</g>')
# grain over every plank in one go
add('<g filter="url(#grainwood)" opacity="0.55">')
for px, pw in planks:
    add(f'<polygon points="{px},{FT+4} {px+4},{FT-1} {px+pw-4},{FT-1} {px+pw},{FT+4} {px+pw},{FB} {px},{FB}" fill="#000"/>')
add('</g>')
for i, (px, pw) in enumerate(planks):
    # shaded left edge, sunlit right edge, a knot now and then, two nails
    add(f'<rect x="{px}" y="{FT+4}" width="2" height="{FB-FT-4}" fill="#6d5330" opacity="0.35"/>')
    add(f'<rect x="{px+pw-2}" y="{FT+4}" width="2" height="{FB-FT-4}" fill="#fffaf0" opacity="0.55"/>')
    if rng.random() < 0.3:
        kx = px + rng.uniform(6, pw - 6)
        ky = rng.uniform(FT + 15, FB - 15)
        add(f'<ellipse cx="{f(kx)}" cy="{f(ky)}" rx="2.2" ry="3.4" fill="#8a6436" opacity="0.7"/>')
        add(f'<ellipse cx="{f(kx)}" cy="{f(ky)}" rx="4" ry="7" fill="none" stroke="#8a6436" stroke-width="0.8" opacity="0.35"/>')
    for ny in (FT + 14, FB - 16):
        nx = px + pw / 2
        add(f'<circle cx="{f(nx)}" cy="{ny}" r="1.5" fill="#4a4a48"/>')
        add(f'<circle cx="{f(nx+0.5)}" cy="{ny-0.5}" r="0.6" fill="#c9c9c4"/>')
    # dark top cut of the plank
add(f'<rect x="0" y="{FT+6}" width="640" height="{FB-FT-6}" fill="url(#fenceshade)"/>')
# foot of the fence: grime where wood meets the ground
add(f'<rect x="0" y="{FB-4}" width="640" height="4" fill="#3a3024" opacity="0.35"/>')


# ---------------------------------------------------------------- loose planks
def loose_plank(bx, by, tx, ty, w, colour):
    """A board leaning on the fence; corners from its foot (bx,by) to its top (tx,ty)."""
    import math
    dx, dy = tx - bx, ty - by
    ln = math.hypot(dx, dy)
    nx, ny = -dy / ln * w / 2, dx / ln * w / 2
    pts = [(bx - nx, by - ny), (bx + nx, by + ny), (tx + nx, ty + ny), (tx - nx, ty - ny)]
    poly = " ".join(f"{f(a)},{f(b)}" for a, b in pts)
    # shadow on the fence: thrown left, soft
    sh = " ".join(f"{f(a-9)},{f(b+3)}" for a, b in pts)
    add(f'<polygon points="{sh}" fill="#2a1e0e" opacity="0.35" filter="url(#soft3)"/>')
    add(f'<polygon points="{poly}" fill="{colour}" stroke="#5c4324" stroke-width="1.5" stroke-linejoin="round"/>')
    # grain lines along the board
    for k in (-0.5, -0.15, 0.25, 0.55):
        ax, ay = bx + nx * k * 1.6, by + ny * k * 1.6
        add(f'<line x1="{f(ax+dx*0.05)}" y1="{f(ay+dy*0.05)}" x2="{f(ax+dx*0.93)}" y2="{f(ay+dy*0.93)}" '
            f'stroke="#9b7b4c" stroke-width="0.8" opacity="0.5"/>')
    # lit right edge
    add(f'<line x1="{f(pts[1][0])}" y1="{f(pts[1][1])}" x2="{f(pts[2][0])}" y2="{f(pts[2][1])}" '
        f'stroke="#fff6e2" stroke-width="1.6" opacity="0.7"/>')
    # foot shadow on the asphalt
    add(f'<ellipse cx="{f(bx-6)}" cy="{f(by+2)}" rx="{w}" ry="3.5" fill="#151413" opacity="0.45" filter="url(#soft2)"/>')


loose_plank(20, 222, 42, 118, 22, "#d9c08f")
loose_plank(60, 226, 66, 124, 21, "#cfb27f")

# ---------------------------------------------------------------- light
# warm wash from the upper right over the whole scene
add('''<radialGradient id="warm" cx="560" cy="46" r="620" gradientUnits="userSpaceOnUse">
  <stop offset="0" stop-color="#fff2c8" stop-opacity="0.16"/>
  <stop offset="1" stop-color="#fff2c8" stop-opacity="0"/>
</radialGradient>''')
add('<rect width="640" height="480" fill="url(#warm)"/>')

add("</svg>")
open(sys.argv[1], "w").write("\n".join(out) + "\n")
