#!/usr/bin/python3
"""Writes the SVG sources for Morv (five poses), the van and the icon.

Morv is built from the same parts in every pose (head, torso, hips, limbs,
hands, shoes); a pose only says where the joints are.  The torso and head
never move between poses, so the angry frames play on the spot without the
body jumping around.

Light comes from the upper right: every part gets its shadow on the lower
left and a highlight on the upper right.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "svg")

# Palette
LINE = "#2b1c15"
SKIN, SKIN_SH, SKIN_HI = "#f2c29c", "#d2916d", "#ffe2c8"
NOSE, NOSE_SH = "#f0a98a", "#cc7d63"
HAIR, HAIR_HI = "#2d221e", "#5e4a40"
SW, SW_SH, SW_HI, SW_RIB = "#cf3529", "#8e1f1a", "#f06a4f", "#a82820"
JE, JE_SH, JE_HI = "#3e63a9", "#273f78", "#6f95d6"
SH, SH_SH, SH_HI, SOLE = "#7b4a25", "#4b2a13", "#b07a45", "#3a2416"
OUTW = 1.8  # outline width in sprite pixels

W, H = 120, 220


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def pts(points):
    return " ".join("%s %s" % (f(x), f(y)) for x, y in points)


def poly(points):
    return "M " + " L ".join("%s %s" % (f(x), f(y)) for x, y in points)


class Doc:
    """Collects defs (gradients, masks, filters) and body of one SVG."""

    def __init__(self, w, h, vw=None, vh=None):
        self.w, self.h = w, h
        self.vw, self.vh = vw or w, vh or h
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, stem):
        self.n += 1
        return "%s%d" % (stem, self.n)

    def add(self, s):
        self.body.append(s)

    def text(self):
        return (
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %s %s">\n<defs>\n%s\n</defs>\n%s\n</svg>\n'
            % (self.w, self.h, f(self.vw), f(self.vh), "\n".join(self.defs), "\n".join(self.body))
        )

    # A soft blur used for shading bands inside a part
    def blur(self, sd):
        key = "blur%s" % f(sd).replace(".", "_")
        if not any(key in d for d in self.defs):
            self.defs.append(
                '<filter id="%s" filterUnits="userSpaceOnUse" x="-50" y="-50" '
                'width="%s" height="%s"><feGaussianBlur stdDeviation="%s"/></filter>'
                % (key, f(self.vw + 100), f(self.vh + 100), f(sd))
            )
        return key

    def lin(self, stops, x1=1, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        s = "".join('<stop offset="%s" stop-color="%s"/>' % (f(o), c) for o, c in stops)
        self.defs.append(
            '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (gid, f(x1), f(y1), f(x2), f(y2), s)
        )
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.65, cy=0.3, r=0.8):
        gid = self.uid("g")
        s = "".join('<stop offset="%s" stop-color="%s"/>' % (f(o), c) for o, c in stops)
        self.defs.append(
            '<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>'
            % (gid, f(cx), f(cy), f(r), s)
        )
        return "url(#%s)" % gid

    def shaded_shape(self, d, base, shade, hi, depth, outline=True, sw=OUTW):
        """A filled shape with a soft shadow band along its lower left edge and
        a highlight band along its upper right edge, clipped to the shape."""
        cid, mid = self.uid("c"), self.uid("m")
        self.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, d))
        k = depth * 0.8
        # the highlight band: the part of the shape that is not covered when
        # the shape slides a little down-left
        self.defs.append(
            '<mask id="%s" maskUnits="userSpaceOnUse" x="-300" y="-300" width="700" height="800">'
            '<path d="%s" fill="#fff"/><path d="%s" fill="#000" transform="translate(%s %s)"/></mask>'
            % (mid, d, d, f(-k), f(k)))
        b = self.blur(max(0.6, depth * 0.35))
        s = ['<g clip-path="url(#%s)"><g filter="url(#%s)">' % (cid, b)]
        s.append('<path d="%s" fill="%s"/>' % (d, shade))
        s.append('<path d="%s" fill="%s" transform="translate(%s %s)"/>' % (d, base, f(depth), f(-depth)))
        s.append('<path d="%s" fill="%s" opacity="0.8" mask="url(#%s)"/>' % (d, hi, mid))
        s.append("</g></g>")
        if outline:
            s.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (d, LINE, f(sw)))
        return "\n".join(s)

    def limb(self, points, width, base, shade, hi):
        """A sleeve or trouser leg: a thick round stroke along the joints, with
        its own outline and shading that follows the light whatever way the
        limb points."""
        d = poly(points)
        mid = self.uid("m")
        self.defs.append(
            '<mask id="%s" maskUnits="userSpaceOnUse" x="0" y="0" width="%s" height="%s">'
            '<path d="%s" fill="none" stroke="#fff" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/></mask>'
            % (mid, f(self.vw), f(self.vh), d, f(width))
        )
        b = self.blur(max(0.7, width * 0.09))
        st = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
        o = width * 0.26
        return "\n".join([
            '<path d="%s" %s stroke="%s" stroke-width="%s"/>' % (d, st, LINE, f(width + 2 * OUTW)),
            '<g mask="url(#%s)"><g filter="url(#%s)">' % (mid, b),
            '<path d="%s" %s stroke="%s" stroke-width="%s"/>' % (d, st, shade, f(width + 2)),
            '<path d="%s" %s stroke="%s" stroke-width="%s" transform="translate(%s %s)"/>' % (d, st, base, f(width), f(o), f(-o)),
            '<path d="%s" %s stroke="%s" stroke-width="%s" opacity="0.9" transform="translate(%s %s)"/>'
            % (d, st, hi, f(width * 0.28), f(width * 0.34), f(-width * 0.34)),
            "</g></g>",
        ])


# ---------------------------------------------------------------- parts

def shoe(doc, ax, ay, tilt=0.0):
    """A brown shoe whose ankle sits at (ax, ay), toe to the right.  The sole
    is 14 px below the ankle when the foot is flat."""
    d = ("M -8 -3 C -9 4 -9 9 -8 12 L 19 12 C 22 12 23 9 22 6 C 21 2 15 0 8 -1 "
         "L 6 -5 C 1 -6 -5 -6 -8 -3 Z")
    g = ['<g transform="translate(%s %s) rotate(%s)">' % (f(ax), f(ay), f(tilt))]
    g.append(doc.shaded_shape(d, SH, SH_SH, SH_HI, 1.6))
    # sole and laces
    g.append('<path d="M -8.6 10 L 21.6 10 C 22 11 21 12.8 19 12.8 L -8 12.8 Z" fill="%s"/>' % SOLE)
    g.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s"/>'
             % ("M -8 -3 C -9 4 -9 9 -8 12 L 19 12 C 22 12 23 9 22 6 C 21 2 15 0 8 -1 L 6 -5 C 1 -6 -5 -6 -8 -3 Z", LINE, f(OUTW)))
    g.append('<path d="M 4 0.5 L 9 -0.5 M 5 3 L 10.5 2" stroke="#e9d6b8" stroke-width="1" stroke-linecap="round"/>')
    g.append("</g>")
    return "\n".join(g)


def open_hand(doc, x, y, flip=False, rot=0):
    """An open hand, palm up, fingers curling up at the front: cups an item."""
    sx = -1 if flip else 1
    d = ("M -6 -1 C -6 -5 -1 -5 3 -4 L 8 -6 C 10 -7 11 -5 10 -3 L 8 -1 C 10 0 10 3 8 4 "
         "C 4 7 -4 7 -6 4 C -7 3 -7 1 -6 -1 Z")
    g = ['<g transform="translate(%s %s) rotate(%s) scale(%s 1.1)">' % (f(x), f(y), f(rot), f(1.1 * sx))]
    g.append(doc.shaded_shape(d, SKIN, SKIN_SH, SKIN_HI, 1.3, sw=OUTW / 1.1))
    g.append('<path d="M 1 2.5 C 4 3 6 2 7.5 0.5" fill="none" stroke="%s" stroke-width="0.9" stroke-linecap="round"/>' % LINE)
    g.append("</g>")
    return "\n".join(g)


def fist(doc, x, y, rot=0, r=6.8):
    d = ("M %s 0 C %s %s %s %s 0 %s C %s %s %s %s %s 0 C %s %s %s %s 0 %s C %s %s %s %s %s 0 Z"
         % (f(-r), f(-r), f(-r * 0.6), f(-r * 0.6), f(-r), f(-r),
            f(r * 0.6), f(-r), f(r), f(-r * 0.6), f(r),
            f(r), f(r * 0.6), f(r * 0.6), f(r * 0.9), f(r * 0.9),
            f(-r * 0.6), f(r * 0.9), f(-r), f(r * 0.6), f(-r)))
    g = ['<g transform="translate(%s %s) rotate(%s)">' % (f(x), f(y), f(rot))]
    g.append(doc.shaded_shape(d, SKIN, SKIN_SH, SKIN_HI, 1.4))
    # knuckle creases and the thumb across the front
    g.append('<path d="M %s %s L %s %s M %s %s L %s %s M %s %s C %s %s %s %s %s %s" fill="none" stroke="%s" '
             'stroke-width="0.9" stroke-linecap="round"/>'
             % (f(r * 0.1), f(-r * 0.95), f(r * 0.25), f(-r * 0.35),
                f(r * 0.55), f(-r * 0.75), f(r * 0.6), f(-r * 0.2),
                f(-r * 0.7), f(r * 0.1), f(-r * 0.1), f(r * 0.05), f(r * 0.3), f(r * 0.25), f(r * 0.45), f(r * 0.6), LINE))
    g.append("</g>")
    return "\n".join(g)


TORSO = ("M 28 71 C 33 63 58 62 64 69 C 69 86 71 110 67 139 "
         "C 56 142 38 142 25 139 C 22 116 22 88 28 71 Z")
HEM = "M 25.5 133 C 38 136 56 136 67.5 133 L 67 139 C 56 142 38 142 25 139 Z"
HIPS = "M 27 128 L 66 128 C 67 136 66 144 63 149 L 30 149 C 27 144 26 136 27 128 Z"


def torso(doc):
    g = [doc.shaded_shape(TORSO, SW, SW_SH, SW_HI, 4.6)]
    # knitted hem band and a couple of folds
    g.append('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (HEM, SW_RIB, LINE, f(OUTW)))
    ribs = " ".join("M %s 135.2 L %s 139.6" % (f(x), f(x - 0.2)) for x in range(29, 66, 3))
    g.append('<path d="%s" stroke="%s" stroke-width="0.8" opacity="0.7"/>' % (ribs, SW_SH))
    g.append('<path d="M 36 100 C 40 104 44 106 50 106 M 54 118 C 58 120 61 120 63 118" fill="none" stroke="%s" '
             'stroke-width="1.1" stroke-linecap="round" opacity="0.75"/>' % SW_SH)
    return "\n".join(g)


def hips(doc):
    return doc.shaded_shape(HIPS, JE, JE_SH, JE_HI, 2.2)


def neck(doc):
    g = [doc.shaded_shape("M 40 52 L 54 52 L 55 69 L 39 69 Z", SKIN, SKIN_SH, SKIN_HI, 1.5)]
    # shadow of the chin on the neck
    g.append('<path d="M 40 55 C 45 60 51 60 54 55 L 54 58 C 50 62 44 62 40 58 Z" fill="%s" opacity="0.55"/>' % SKIN_SH)
    return "\n".join(g)


def collar(doc):
    # crew neck ribbing: a crescent round the base of the neck
    d = "M 35 64.5 C 41 69 53 69 59 64.5 C 61 66 60.5 70 57.5 71.5 C 51 74.5 43 74.5 36.5 71.5 C 33.5 70 33 66 35 64.5 Z"
    return doc.shaded_shape(d, SW_RIB, SW_SH, SW, 1.2)


def head(doc, mood="calm", detail=2):
    """Morv's head, three-quarter view towards the right: big nose, glasses,
    dark hair.  detail 1 is the simplified version for small icons."""
    g = []
    lw = OUTW if detail > 1 else 2.4
    # ear first so the hair and face overlap it
    face = "M 29 32 C 29 18 39 11 50 11 C 61 11 68 19 68 31 C 68 43 64 53 56 57 C 50 60 40 59 35 54 C 30 48 29 40 29 32 Z"
    g.append(doc.shaded_shape(face, SKIN, SKIN_SH, SKIN_HI, 3.6, sw=lw))
    if mood == "angry":
        # red in the face; under the hair so only the skin flushes
        g.append('<path d="%s" fill="#e2483a" opacity="0.22"/>' % face)
    # hair: round mop over the top and back with a fringe sweeping right
    hair = ("M 27 44 C 23 34 24 18 33 11 C 41 5 55 4 63 9 C 68 12 71 17 70 22 "
            "C 66 19 62 18 58 20 C 54 17 48 18 44 21 C 41 23 37 23 35 26 "
            "C 34 31 34 37 33 44 C 31 46 29 46 27 44 Z")
    g.append(doc.shaded_shape(hair, HAIR, "#17110f", HAIR_HI, 1.8, sw=lw))
    if detail > 1:
        g.append('<path d="M 40 9 C 48 7 56 8 62 11 M 30 22 C 32 16 36 12 42 10" fill="none" stroke="%s" '
                 'stroke-width="1" stroke-linecap="round" opacity="0.8"/>' % HAIR_HI)
    # ear
    ear = "M 33 33 C 27 30 24 35 26 40 C 27 44 30 46 34 45 Z"
    g.append(doc.shaded_shape(ear, SKIN, SKIN_SH, SKIN_HI, 1.2, sw=lw))
    if detail > 1:
        g.append('<path d="M 31 36 C 28 36 28 41 31 42" fill="none" stroke="%s" stroke-width="0.9"/>' % SKIN_SH)
    # cheek flush; brighter when he is angry
    if mood == "angry":
        g.append('<ellipse cx="58" cy="46" rx="6" ry="4" fill="#e5533d" opacity="0.55"/>')
        g.append('<ellipse cx="39" cy="44" rx="4.5" ry="3.5" fill="#e5533d" opacity="0.45"/>')
    elif detail > 1:
        g.append('<ellipse cx="57" cy="46" rx="5" ry="3.2" fill="#ec8a72" opacity="0.45"/>')
    # eyes (behind the lenses): whites, then pupils looking ahead
    if detail > 1:
        g.append('<ellipse cx="54.3" cy="32" rx="3" ry="3.5" fill="#fffdf8"/><ellipse cx="66.4" cy="31.6" rx="2" ry="3.3" fill="#fffdf8"/>')
    if detail == 1:
        # at 32 px only bold dots read as eyes
        g.append('<circle cx="54.6" cy="32.4" r="2.4" fill="%s"/><circle cx="66.8" cy="32" r="2" fill="%s"/>' % (LINE, LINE))
    elif mood == "angry":
        g.append('<circle cx="55.2" cy="33" r="1.9" fill="%s"/><circle cx="67" cy="32.6" r="1.5" fill="%s"/>' % (LINE, LINE))
        # heavy lids pressed down by the frown
        g.append('<path d="M 50.5 29.6 L 58 31.6 L 58 28 L 50.5 28 Z M 64.2 31.2 L 68.8 28.8 L 68.8 27.8 L 64.2 27.8 Z" fill="%s"/>' % SKIN)
    else:
        g.append('<ellipse cx="55.2" cy="32.2" rx="1.8" ry="2.2" fill="%s"/><ellipse cx="67" cy="31.8" rx="1.4" ry="2" fill="%s"/>' % (LINE, LINE))
    if detail > 1:
        g.append('<circle cx="55.8" cy="31.3" r="0.7" fill="#fff"/><circle cx="67.4" cy="31" r="0.6" fill="#fff"/>')
    # mouth
    if mood == "angry":
        mouth = "M 52 50 C 55 47 62 46 65 48 C 66 52 62 56 57 56 C 54 56 52 53 52 50 Z"
        g.append('<path d="%s" fill="#5b1a16" stroke="%s" stroke-width="1.3" stroke-linejoin="round"/>' % (mouth, LINE))
        g.append('<path d="M 53 49.6 C 56 48 61 47.5 64.6 48.6 L 64.4 50 C 61 49.3 56 49.6 53.2 51 Z" fill="#fff8ee"/>')
        g.append('<path d="M 55 54.6 C 57 53.2 60 53.2 62 54.4 C 60 55.8 57 56 55 54.6 Z" fill="#d9564a"/>')
    else:
        g.append('<path d="M 52 49 C 55 53 61 53 64.5 49.5" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                 % (LINE, "1.4" if detail > 1 else "2.4"))
    # big nose, over the face, under the glasses
    nose = "M 61 37 C 64 37 67 36.5 70 36.5 C 76 37 79 41 78 45 C 77 49 72 50 68 48 C 65 49 61 47 61 44 C 60.5 42 60.5 39 61 37 Z"
    g.append(doc.shaded_shape(nose, NOSE, NOSE_SH, "#ffd2bc", 1.8, sw=lw))
    if detail > 1:
        g.append('<path d="M 66 45 C 67 47 69 47.5 70 46.5" fill="none" stroke="%s" stroke-width="1" stroke-linecap="round"/>' % LINE)
        g.append('<ellipse cx="74" cy="40.5" rx="1.8" ry="1.1" fill="#fff" opacity="0.7"/>')
    # eyebrows
    if mood == "angry":
        g.append('<path d="M 47 25 L 58 29 M 62 28.5 L 70 24.5" fill="none" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>' % HAIR)
    elif detail > 1:
        g.append('<path d="M 48 25.5 C 51 23.5 55 23.5 58 25 M 63 24.5 C 65 23.5 68 23.5 70 25" fill="none" stroke="%s" '
                 'stroke-width="2" stroke-linecap="round"/>' % HAIR)
    # glasses: near lens round, far lens foreshortened, arm back to the ear
    gw = 1.6 if detail > 1 else 2.6
    g.append('<path d="M 47 31 L 32 33" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (LINE, f(gw)))
    lens = "0.12" if detail > 1 else "0"
    g.append('<circle cx="54" cy="32" r="6.3" fill="#dff3ff" fill-opacity="%s" stroke="%s" stroke-width="%s"/>' % (lens, LINE, f(gw)))
    g.append('<ellipse cx="66.4" cy="31.5" rx="4.3" ry="5.9" fill="#dff3ff" fill-opacity="%s" stroke="%s" stroke-width="%s"/>' % (lens, LINE, f(gw)))
    g.append('<path d="M 60.2 31.5 C 61 30.4 61.6 30.4 62.2 31" fill="none" stroke="%s" stroke-width="%s"/>' % (LINE, f(gw)))
    if detail > 1:
        g.append('<path d="M 56.5 27.6 C 58 28.6 59 30 59.2 31.6" fill="none" stroke="#fff" stroke-width="1" opacity="0.85" stroke-linecap="round"/>')
        g.append('<path d="M 68 27.5 C 69 28.5 69.6 30 69.6 31.4" fill="none" stroke="#fff" stroke-width="0.9" opacity="0.8" stroke-linecap="round"/>')
    if mood == "angry" and detail > 1:
        # a throbbing vein mark on the back of the head
        g.append('<g transform="translate(32 15) rotate(-15)" stroke="#e0302a" stroke-width="1.8" fill="none" stroke-linecap="round">'
                 '<path d="M -4 -1 C -2 -1 -1 -2 -1 -4 M 1 -4 C 1 -2 2 -1 4 -1 M 4 1 C 2 1 1 2 1 4 M -1 4 C -1 2 -2 1 -4 1"/></g>')
    return "\n".join(g)


# ---------------------------------------------------------------- poses

SHOULDER_NEAR = (32, 76)
SHOULDER_FAR = (60, 76)
HIP_NEAR = (38, 140)
HIP_FAR = (55, 140)
ARM_W = 11.5
LEG_W = 15.5

POSES = {
    # hands spread under the item the game paints at x 53..113, y 72..132
    "grib": dict(
        mood="calm", shadow=(51, 30),
        near_arm=[SHOULDER_NEAR, (35, 109), (48, 132)], near_hand=("open", 52, 134, False, -4),
        far_arm=[SHOULDER_FAR, (80, 104), (102, 131)], far_hand=("open", 106, 133, False, -8),
        far_arm_front=False,
        near_leg=[HIP_NEAR, (37, 172), (36, 201)], near_shoe=(36, 202, 0),
        far_leg=[HIP_FAR, (56, 172), (57, 201)], far_shoe=(57, 202, 0),
    ),
    "objekt": dict(
        mood="calm", shadow=(51, 30),
        near_arm=[SHOULDER_NEAR, (35, 108), (56, 122)], near_hand=("fistloose", 60, 123, 0, 0),
        far_arm=[SHOULDER_FAR, (66, 104), (49, 121)], far_hand=("fistloose", 45, 123, 0, 0),
        far_arm_front=True,
        near_leg=[HIP_NEAR, (37, 172), (36, 201)], near_shoe=(36, 202, 0),
        far_leg=[HIP_FAR, (56, 172), (57, 201)], far_shoe=(57, 202, 0),
    ),
    "vred1": dict(
        mood="angry", shadow=(54, 26),
        near_arm=[SHOULDER_NEAR, (23, 102), (25, 124)], near_hand=("fist", 26, 128, 10, 0),
        far_arm=[SHOULDER_FAR, (80, 62), (86, 30)], far_hand=("fist", 87, 23, -10, 0),
        far_arm_front=False,
        near_leg=[HIP_NEAR, (61, 151), (60, 178)], near_shoe=(60, 180, -6),
        far_leg=[HIP_FAR, (56, 172), (57, 201)], far_shoe=(57, 202, 0),
    ),
    "vred2": dict(
        mood="angry", shadow=(42, 24),
        near_arm=[SHOULDER_NEAR, (12, 60), (14, 28)], near_hand=("fist", 14, 21, 10, 0),
        far_arm=[SHOULDER_FAR, (69, 103), (67, 124)], far_hand=("fist", 66, 128, -10, 0),
        far_arm_front=False,
        near_leg=[HIP_NEAR, (37, 172), (36, 201)], near_shoe=(36, 202, 0),
        far_leg=[HIP_FAR, (77, 152), (76, 178)], far_shoe=(76, 180, -6),
    ),
    "vred3": dict(
        mood="angry", shadow=(54, 45),
        near_arm=[SHOULDER_NEAR, (17, 96), (11, 111)], near_hand=("fist", 10, 116, 20, 0),
        far_arm=[SHOULDER_FAR, (80, 94), (97, 104)], far_hand=("fist", 101, 108, -20, 0),
        far_arm_front=False,
        near_leg=[HIP_NEAR, (28, 172), (21, 201)], near_shoe=(21, 202, 0),
        far_leg=[HIP_FAR, (66, 172), (74, 201)], far_shoe=(74, 202, 0),
    ),
}


def ground_shadow(doc, cx, rx, cy=216.5, ry=3.4):
    """A flat oval under the feet.  The game's mask has no half tones, so the
    shadow is opaque, dark in the middle and close to the asphalt at its rim."""
    fill = doc.rad([(0, "#3c3b3c"), (0.7, "#4f4e4f"), (1, "#6b6a6a")], cx=0.5, cy=0.5, r=0.5)
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(cx), f(cy), f(rx), f(ry), fill)


def hand(doc, how):
    kind, x, y, a, b = how
    if kind == "open":
        return open_hand(doc, x, y, a, b)
    if kind == "fistloose":
        return fist(doc, x, y, 0, r=6.0)
    return fist(doc, x, y, a)


def morv(name):
    p = POSES[name]
    doc = Doc(W, H)
    arm = lambda pts_: doc.limb(pts_, ARM_W, SW, SW_SH, SW_HI)
    leg = lambda pts_: doc.limb(pts_, LEG_W, JE, JE_SH, JE_HI)
    doc.add(ground_shadow(doc, *p["shadow"]))
    if not p["far_arm_front"]:
        doc.add(arm(p["far_arm"]))
        doc.add(hand(doc, p["far_hand"]))
    doc.add(leg(p["far_leg"]))
    doc.add(shoe(doc, *p["far_shoe"]))
    doc.add(hips(doc))
    doc.add(leg(p["near_leg"]))
    doc.add(shoe(doc, *p["near_shoe"]))
    doc.add(neck(doc))
    doc.add(torso(doc))
    doc.add(collar(doc))
    doc.add(head(doc, p["mood"]))
    if p["far_arm_front"]:
        doc.add(arm(p["far_arm"]))
        doc.add(hand(doc, p["far_hand"]))
    doc.add(arm(p["near_arm"]))
    doc.add(hand(doc, p["near_hand"]))
    return doc.text()


# ---------------------------------------------------------------- van

def van():
    doc = Doc(100, 280)
    body = ("M 20 14 C 30 10 60 9 100 9 L 100 252 L 92 252 "
            "C 92 232 80 220 68 220 C 54 220 42 232 42 252 L 8 252 "
            "C 4 252 2 249 2 245 L 2 130 C 2 122 4 114 6 106 L 13 26 C 14 19 16 16 20 14 Z")
    shadow = doc.rad([(0, "#333234"), (0.75, "#454446"), (1, "#5f5e5e")], cx=0.55, cy=0.5, r=0.5)
    doc.add('<ellipse cx="58" cy="274.5" rx="62" ry="5" fill="%s"/>' % shadow)
    red = doc.lin([(0, "#f26a52"), (0.35, "#d92f23"), (1, "#8f1812")], x1=1, y1=0, x2=0, y2=1)
    doc.add('<path d="%s" fill="%s"/>' % (body, red))
    # wheel arch darkness inside, then the tyre
    doc.add('<path d="M 40 254 C 40 230 54 216 68 216 C 84 216 96 230 96 254 Z" fill="#1c1414"/>')
    tyre = doc.rad([(0, "#4a4a4e"), (0.7, "#2a2a2e"), (1, "#141416")], cx=0.6, cy=0.4, r=0.6)
    doc.add('<circle cx="68" cy="250" r="25.5" fill="%s" stroke="%s" stroke-width="1.8"/>' % (tyre, LINE))
    rim = doc.rad([(0, "#f4f4f6"), (0.6, "#b9bcc4"), (1, "#6e717a")], cx=0.7, cy=0.3, r=0.8)
    doc.add('<circle cx="68" cy="250" r="13" fill="%s" stroke="#2a2a2e" stroke-width="1.4"/>' % rim)
    doc.add('<circle cx="68" cy="250" r="5" fill="#8a8d95" stroke="#2a2a2e" stroke-width="1.2"/>')
    bolts = "".join('<circle cx="%s" cy="%s" r="1.1" fill="#3a3a3e"/>' % (f(68 + 8.5 * math.cos(a)), f(250 + 8.5 * math.sin(a)))
                    for a in [i * 2 * math.pi / 5 - 0.3 for i in range(5)])
    doc.add(bolts)
    doc.add('<path d="M 50 236 C 54 230 60 227 66 226" fill="none" stroke="#6a6a70" stroke-width="1.6" stroke-linecap="round" opacity="0.8"/>')
    # wheel arch lip
    doc.add('<path d="M 42 252 C 42 232 54 220 68 220 C 80 220 92 232 92 252" fill="none" stroke="#7c140f" stroke-width="3.5"/>')
    # windscreen edge along the front and the side window high up
    doc.add('<path d="M 13.5 27 C 14.5 20 17 17 22 16 L 24 16 L 16 106 L 7.5 106 Z" fill="#2d3a4a"/>')
    doc.add('<path d="M 17 24 L 11 96" stroke="#7d97b3" stroke-width="1.4" stroke-linecap="round" opacity="0.8"/>')
    win = "M 30 26 C 30 22 32 20 36 20 L 88 20 C 91 20 92 22 92 25 L 92 100 C 92 103 90 104 88 104 L 26 104 C 23 104 22 102 22.5 99 Z"
    glass = doc.lin([(0, "#5a6f88"), (0.45, "#2a3646"), (1, "#161d27")], x1=1, y1=0, x2=0.2, y2=1)
    doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="2"/>' % (win, glass, LINE))
    # reflections across the window
    doc.add('<path d="M 60 21 L 74 21 L 44 103 L 30 103 Z" fill="#ffffff" opacity="0.16"/>')
    doc.add('<path d="M 78 21 L 83 21 L 53 103 L 48 103 Z" fill="#ffffff" opacity="0.12"/>')
    doc.add('<path d="M 84 24 L 89 24 L 89 40" fill="none" stroke="#dbe8f5" stroke-width="1.3" stroke-linecap="round" opacity="0.7"/>')
    # door seam, handle, step
    doc.add('<path d="M 96 12 L 96 214 M 19 108 L 16 214 M 16 214 L 40 214" fill="none" stroke="#6e120d" stroke-width="1.3"/>')
    doc.add('<path d="M 17 110 L 94 110" stroke="#7c140f" stroke-width="1.2" opacity="0.7"/>')
    doc.add('<rect x="74" y="120" width="15" height="5" rx="2.5" fill="#2a2a2e"/><rect x="75" y="120.6" width="13" height="1.6" rx="0.8" fill="#8d9098"/>')
    # a cream stripe along the side for the company livery
    doc.add('<path d="M 3 150 L 100 150 L 100 162 L 3 162 Z" fill="#f3e3b8"/>')
    doc.add('<path d="M 3 165 L 100 165 L 100 168 L 3 168 Z" fill="#f3e3b8"/>')
    doc.add('<path d="M 3 150 L 100 150" stroke="#fff6dc" stroke-width="1" opacity="0.9"/>')
    # side mirror on its arm
    doc.add('<path d="M 14 100 L 6 96" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % "#2a2a2e")
    doc.add('<rect x="-1" y="74" width="9" height="26" rx="3" fill="#2a2a2e" stroke="%s" stroke-width="1.5"/>' % LINE)
    doc.add('<rect x="4.5" y="77" width="2" height="19" rx="1" fill="#8d9aa8"/>')
    # glossy highlights from the upper right sun
    doc.add('<path d="M 24 13.5 C 40 11 70 10.6 100 10.6 L 100 14.5 C 70 14.5 40 15 24 17 Z" fill="#ffb7a4" opacity="0.7"/>')
    doc.add('<path d="M 96 110 L 99 110 L 99 214 L 96 214 Z" fill="#ff8a70" opacity="0.5"/>')
    doc.add('<path d="M 22 114 C 50 112 80 112 94 113 L 94 117 C 80 116 50 116 22 118 Z" fill="#ff9d86" opacity="0.45"/>')
    # the front face turns away from the sun: a darker strip along the nose,
    # and a broad soft sheen across the door
    doc.add('<path d="M 2 130 C 2 122 4 114 6 106 L 9 106 C 7 114 6 122 6 130 L 6 250 L 2 250 Z" fill="#6e130e" opacity="0.55"/>')
    doc.add('<path d="M 70 112 L 86 112 L 60 214 L 44 214 Z" fill="#ffffff" opacity="0.07"/>')
    # front: headlamp, indicator, grille slot and bumper
    lamp = doc.rad([(0, "#ffffff"), (0.5, "#fff2b8"), (1, "#d8a640")], cx=0.6, cy=0.35, r=0.7)
    doc.add('<path d="M 2 184 L 14 184 C 16 184 17 186 17 188 L 17 202 C 17 204 16 206 14 206 L 2 206 Z" fill="%s" stroke="%s" stroke-width="1.6"/>' % (lamp, LINE))
    doc.add('<path d="M 2 208 L 12 208 L 12 214 L 2 214 Z" fill="#f59a1f" stroke="%s" stroke-width="1.3"/>' % LINE)
    doc.add('<path d="M 2 128 L 7 128 M 2 136 L 7 136 M 2 144 L 7 144" stroke="#5a0f0b" stroke-width="2" stroke-linecap="round"/>')
    bumper = doc.lin([(0, "#6b6e76"), (0.4, "#3a3c42"), (1, "#1c1d21")], x1=0.5, y1=0, x2=0.5, y2=1)
    doc.add('<path d="M 0 226 C 0 222 2 220 6 220 L 34 220 C 37 220 38 222 38 225 L 38 250 L 4 250 C 1 250 0 248 0 245 Z" fill="%s" stroke="%s" stroke-width="1.6"/>' % (bumper, LINE))
    doc.add('<path d="M 3 223 L 34 223" stroke="#a9acb4" stroke-width="1.2" stroke-linecap="round"/>')
    # number plate edge seen from the side and the step below the door
    doc.add('<rect x="0" y="231" width="3" height="10" fill="#f0f0ea" stroke="%s" stroke-width="0.8"/>' % LINE)
    # underbody shadow strip between bumper and wheel
    doc.add('<path d="M 38 244 L 43 244 L 42 252 L 38 252 Z" fill="#1c1414"/>')
    doc.add('<path d="M 92 244 L 100 244 L 100 252 L 93 252 Z" fill="#1c1414"/>')
    # outline of the body over everything
    doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (body, LINE))
    return doc.text()


# ---------------------------------------------------------------- icon

def icon(detail):
    """Morv's head on a soft rounded tile.  The tile is drawn on a dark
    square so the icon is opaque everywhere and still looks rounded."""
    doc = Doc(64, 64)
    tile = doc.lin([(0, "#fff1c9"), (1, "#f6c98a")], x1=1, y1=0, x2=0, y2=1)
    doc.add('<rect x="0" y="0" width="64" height="64" fill="#34404f"/>')
    doc.add('<rect x="2" y="2" width="60" height="60" rx="13" fill="%s"/>' % tile)
    doc.add('<rect x="2" y="2" width="60" height="60" rx="13" fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.5"/>')
    # head and collar, scaled to fill the tile; the sweater shoulders run into the bottom edge
    cid = doc.uid("c")
    doc.defs.append('<clipPath id="%s"><rect x="2" y="2" width="60" height="60" rx="13"/></clipPath>' % cid)
    # the small icon gets the head a little larger, its details are bolder
    place = "translate(-11.5 -0.5) scale(0.86)" if detail > 1 else "translate(-11.5 -1.5) scale(0.88)"
    doc.add('<g clip-path="url(#%s)"><g transform="%s">' % (cid, place))
    doc.add(doc.shaded_shape("M 6 96 C 8 72 27 61 47 61 C 67 61 86 72 88 96 Z", SW, SW_SH, SW_HI, 3))
    doc.add(neck(doc))
    doc.add(collar(doc))
    doc.add(head(doc, "calm", detail))
    doc.add("</g></g>")
    return doc.text()


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    outs = {"morv_%s.svg" % n: morv(n) for n in POSES}
    outs["van.svg"] = van()
    outs["icon_small.svg"] = icon(1)
    for name, text in outs.items():
        with open(os.path.join(OUT_DIR, name), "w") as fh:
            fh.write(text)
    # the scalable icon lives next to this script for the packaging step
    with open(os.path.join(HERE, "icon.svg"), "w") as fh:
        fh.write(icon(2))


if __name__ == "__main__":
    sys.exit(main())
