#!/usr/bin/env python3
"""Draws the scenery past the design frame for every full-screen picture, and the prefab that lays it
around the picture.

A screen of another shape than 16:9 shows more than the 1920 x 1080 frame: the frame's own picture
goes on to the screen's edges. Each background's edges are reflected outwards (320 units at the
sides, 180 above and below), without the things that must stay one of a kind (the sun, a crane, a
window, the brushes), and above and below the reflection fades into the colour the picture ends in,
which goes on as far as any screen held upright reaches. Each reflection starts a few units inside the
frame, so the frame picture's own edge strokes are covered and no seam shows, and neighbouring
pieces overlap a little, so no pixel between them is left bare.

Writes assets/sprites/surround/NAME_PIECE.svg and scenes/prefabs/surrounds/NAME.json; a scene puts
{"instance": "prefabs/surrounds/NAME.json"} as the first child of the object that draws the picture.
Run it again whenever a background changes.
"""
import os
import re
from generated import write_json, write_svg

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
OUT_ART = os.path.join(SPRITES, "surround")
OUT_PREFABS = os.path.join(ROOT, "scenes", "prefabs", "surrounds")

SIDE = 320  # past the frame at the left and the right: a 21:9 screen shows 300
DEPTH = 180  # above and below: a 4:3 screen shows 180
OVERLAP = 8  # into the frame, over its picture's edge strokes, unless a picture says otherwise
# Neighbouring pieces overlap too: a sprite may come out a pixel short of where it is placed.
SEAM = 4
FAR = 6000  # the plain colour beyond the reflection, for screens held upright

# A cloud is a group moved into place and faded a little; upside down it would look wrong.
CLOUD = ')" opacity="'

# Per picture: which of its sides go on (a strip of ground has no sky above it), the lines of its SVG
# left out of the side reflections and out of those above and below, and the colours it fades into
# above and below, with how far from the frame the fade starts and ends.
PICTURES = {
    "menu": {
        "sprite": "bg/menu",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": ["<circle cx=\"190\"", "M0,0 L0,-330"],
        "no_vertical": ["<circle cx=\"190\"", "M0,0 L0,-330", CLOUD],
        "top": ("#49b9f2", 40, 170),
        "bottom": ("#56ab3a", 40, 170),
    },
    "selection": {
        "sprite": "bg/selection",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": [],
        "no_vertical": [CLOUD, "q14,-14"],
        "top": ("#7fd0f7", 40, 170),
        "bottom": ("#7fcb5c", 40, 170),
    },
    "sky": {
        "sprite": "bg/sky",
        "sides": ["left", "right", "top"],
        "no_side": ["<circle cx=\"1620\""],
        "no_vertical": ["<circle cx=\"1620\"", CLOUD],
        "top": ("#3fb2ee", 40, 170),
    },
    "site_ground": {
        "sprite": "bg/site_ground",
        "sides": ["left", "right", "bottom"],
        "no_side": [],
        "no_vertical": [],
        "bottom": ("#94592b", 40, 170),
    },
    "washbay": {
        "sprite": "bg/washbay",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": ["<rect x=\"180\" y=\"70\"", "<rect x=\"1700\" y=\"70\"", "<circle cx=\"1460\"",
                    "M1460,410"],
        "no_vertical": ["<rect x=\"520\" y=\"60\"", "M560,90", "<rect x=\"626\"", "<rect x=\"180\" y=\"70\"",
                        "<rect x=\"1700\" y=\"70\"", "<rect x=\"340\" y=\"80\"", "<ellipse cx=\"960\""],
        "top": ("#3f9bd0", 60, 120),
        "bottom": ("#7f9bb2", 40, 170),
    },
    "workshop": {
        "sprite": "bg/workshop",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": ["<rect x=\"1500\" y=\"150\"", "M1650,155", "M1530,240", "<rect x=\"1460\" y=\"470\"",
                    "<rect x=\"1500\" y=\"400\"", "<circle cx=\"540\""],
        "no_vertical": ["<rect x=\"580\" y=\"130\"", "<rect x=\"620\" y=\"170\"", "M628,245", "<rect x=\"660\"",
                        "<rect x=\"910\"", "M660,272", "<rect x=\"1500\" y=\"150\"", "M1650,155", "M1530,240",
                        "<rect x=\"1460\" y=\"470\"", "<rect x=\"1500\" y=\"400\"", "<circle cx=\"540\""],
        "top": ("#e59a55", 60, 120),
        "bottom": ("#9ea3b3", 40, 170),
    },
    # The workshop's bench, under the parts to build with, goes on at the sides; its rounded ends
    # reach 10 units in, so its reflections start further in.
    "parts_bar": {
        "sprite": "workshop/parts_bar",
        "sides": ["left", "right"],
        "overlap": 12,
        "no_side": [],
        "no_vertical": [],
    },
    "road": {
        "sprite": "loading/road",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": ["<circle cx=\"1650\""],
        "no_vertical": ["<circle cx=\"1650\"", CLOUD],
        "top": ("#3fb2ee", 40, 170),
        "bottom": ("#6cbf4f", 20, 80),
    },
}


def covering_the_screen():
    """The rectangle of a shade laid over everything, in a parent that fills the frame: the frame
    and, as far as any screen shows, the scenery past it."""
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [FAR, FAR]}


def read_picture(sprite):
    with open(os.path.join(SPRITES, sprite + ".svg")) as f:
        lines = f.read().splitlines()
    w, h = (int(v) for v in re.search(r'width="(\d+)" height="(\d+)"', lines[0]).groups())
    start, end = lines.index("<defs>"), lines.index("</defs>")
    defs = lines[start:end + 1]
    shapes = [l for l in lines[end + 1:] if l.strip() and l.strip() != "</svg>"]
    return w, h, defs, shapes


def keep(shapes, leave_out):
    return [s for s in shapes if not any(mark in s for mark in leave_out)]


def piece_svg(box, defs, shapes, mirror, fade=None):
    """One piece: the picture's shapes reflected by `mirror` (an SVG matrix), seen through `box`
    (x, y, w, h in the picture's units), and a fade into a plain colour over it."""
    x, y, w, h = box
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{x} {y} {w} {h}">']
    out += defs[:-1]
    if fade:
        colour, y0, y1 = fade
        out.append(f'<linearGradient id="fadeOut" gradientUnits="userSpaceOnUse" x1="0" y1="{y0}" x2="0" y2="{y1}">'
                   f'<stop offset="0" stop-color="{colour}" stop-opacity="0"/>'
                   f'<stop offset="1" stop-color="{colour}" stop-opacity="1"/></linearGradient>')
    out.append(defs[-1])
    out.append(f'<g transform="matrix({mirror})">')
    out += shapes
    out.append("</g>")
    if fade:
        out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#fadeOut)"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def pieces(name, picture):
    """The pieces of one picture: (piece name, SVG text, rect in the picture's own layout)."""
    w, h, defs, shapes = read_picture(picture["sprite"])
    side, vertical = keep(shapes, picture["no_side"]), keep(shapes, picture["no_vertical"])
    o, s, d = picture.get("overlap", OVERLAP), SIDE, DEPTH
    # Reflections about a line `o` inside each edge: x -> 2o - x at the left, 2(w - o) - x at the right.
    left, right = f"-1 0 0 1 {2 * o} 0", f"-1 0 0 1 {2 * (w - o)} 0"
    out = []

    def add(piece, box, mirror, shapes_used, fade=None):
        x, y, bw, bh = box
        # Laid out in the picture's rectangle (y up, origin at its centre) from the SVG box (y down).
        centre = [x + bw / 2 - w / 2, h / 2 - (y + bh / 2)]
        out.append((piece, piece_svg(box, defs, shapes_used, mirror, fade), centre, [bw, bh]))

    if "left" in picture["sides"]:
        add("left", (-s, 0, s + o, h), left, side)
    if "right" in picture["sides"]:
        add("right", (w - o, 0, s + o, h), right, side)
    for edge in ("top", "bottom"):
        if edge not in picture["sides"]:
            continue
        colour, near, far = picture[edge]
        if edge == "top":
            y, flip, fade = -d, f"{2 * o}", (colour, -near, -far)
        else:
            y, flip, fade = h - o, f"{2 * (h - o)}", (colour, h + near, h + far)
        # Three pieces, each one reflection: a corner is reflected both ways.
        # The corners reach over the middle's ends, where the reflections still agree.
        add(f"{edge}_left", (-s, y, s + o + SEAM, d + o), f"-1 0 0 -1 {2 * o} {flip}", vertical, fade)
        add(edge, (o, y, w - 2 * o, d + o), f"1 0 0 -1 0 {flip}", vertical, fade)
        add(f"{edge}_right", (w - o - SEAM, y, s + o + SEAM, d + o), f"-1 0 0 -1 {2 * (w - o)} {flip}", vertical,
            fade)
    return w, h, out


def image(sprite=None, colour=None):
    c = {"type": "Image", "raycast": False, "beyondFrame": True}
    if sprite:
        c["sprite"] = sprite
    if colour:
        c["color"] = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    return c


def prefab(name, picture, w, h, made):
    children = []
    for piece, _, centre, size in made:
        children.append({"name": piece.title().replace("_", ""),
                         "rect": {"pos": centre, "size": size},
                         "components": [image(f"surround/{name}_{piece}")]})
    # The plain colour past the fades reaches as far as any screen held upright shows.
    for edge, sign in (("top", 1), ("bottom", -1)):
        if edge not in picture["sides"]:
            continue
        reach = h / 2 + DEPTH - SEAM
        children.append({"name": "Beyond" + edge.title(),
                         "rect": {"pos": [0, sign * (reach + FAR / 2)], "size": [FAR, FAR]},
                         "components": [image(colour=picture[edge][0])]})
    return {"object": {"name": "Surround", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                       "children": children}}


def main():
    os.makedirs(OUT_ART, exist_ok=True)
    os.makedirs(OUT_PREFABS, exist_ok=True)
    for name, picture in PICTURES.items():
        w, h, made = pieces(name, picture)
        for piece, svg, _, _ in made:
            write_svg(os.path.join(OUT_ART, f"{name}_{piece}.svg"), svg, __file__)
        write_json(os.path.join(OUT_PREFABS, f"{name}.json"), prefab(name, picture, w, h, made), __file__)


if __name__ == "__main__":
    main()
