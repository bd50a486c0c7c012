#!/usr/bin/env python3
"""Draws the scenery past the design frame for every full-screen picture, and the prefab that lays it
around the picture.

A screen of another shape than 16:9 shows more than the 1920 x 1080 frame: the frame's own picture
goes on to the screen's edges. Each background's edges are reflected outwards (320 units at the
sides, 180 above and below), without the things that must stay one of a kind (the sun, a crane, a
window, the brushes) and without those a reflection would show twice or the wrong way round (clouds,
puddles, flowers, hazard stripes, the floor's tiles running to the far wall): those are drawn for the
extension instead, at places of its own, the stripes and tiles in step with the frame's. Above and
below, the reflection fades into the colour the picture ends in, and past it a long piece drawn for the
purpose goes on as far as a phone held upright shows (more sky and clouds, fields, earth, ceiling
boards, floor tiles). Each reflection starts a few units inside the frame, and neighbouring pieces
overlap a little, so no pixel between them is left bare.

A picture drawn past the frame already (each house's place around its building site) is not
reflected: its pieces show the drawing itself, and only what lies past even that is drawn for it.

Writes assets/sprites/surround/NAME_PIECE.svg and scenes/prefabs/surrounds/NAME.json; a scene puts
{"instance": "prefabs/surrounds/NAME.json"} as the first child of the object that draws the picture.
Run it again whenever a background changes.
"""
import os
import random
import re
from generated import write_json, write_svg
from make_site_surroundings import PLACES

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
OUT_ART = os.path.join(SPRITES, "surround")
OUT_PREFABS = os.path.join(ROOT, "scenes", "prefabs", "surrounds")

SIDE = 320  # past the frame at the left and the right: a 21:9 screen shows 300
DEPTH = 180  # above and below: a 4:3 screen shows 180
OVERLAP = 8  # into the frame, so no gap is left where a reflection meets it, unless a picture says otherwise
# Neighbouring pieces overlap too: a sprite may come out a pixel short of where it is placed.
SEAM = 4
REACH = 1800  # above and below: a phone held upright (9:21) shows 1700
FAR = 6000  # the plain colour past even that, should a screen be stranger still

# A cloud is a group moved into place and faded a little; upside down it would look wrong.
CLOUD = ')" opacity="'

# The house screen's birds, two arcs each; reflected at a side they would sit where a wide screen ends.
BIRDS = "q14,-14"

# Where the extension goes, in the picture's units (y down): the strips at the sides, and above and
# below the frame as far as any screen reaches.
LEFT, RIGHT = (-SIDE - SEAM, 0), (1920, 1920 + SIDE + SEAM)
ABOVE, BELOW = (-REACH, 0), (1080, 1080 + REACH)


def scattered(seed, xs, ys, step):
    """Points spread evenly but not in rows: about one in each step x step cell of the area, none
    outside it, the same every run."""
    rng = random.Random(seed)
    out = []
    y = ys[0]
    while y < ys[1]:
        x = xs[0] + rng.uniform(0, step)
        while x < xs[1]:
            px, py = x + rng.uniform(-step / 4, step / 4), y + rng.uniform(step / 8, step * 7 / 8)
            if xs[0] <= px <= xs[1] and py <= ys[1]:
                out.append((px, py, rng))
            x += step
        y += step
    return out


def clouds(picture_cloud, seed, xs, ys, step=330, scale=(0.4, 0.85)):
    """The picture's own cloud, at places of the extension's own, some of them facing the other way."""
    out = []
    for x, y, rng in scattered(seed, xs, ys, step):
        k = rng.uniform(*scale)
        facing = rng.choice((1, -1))
        out.append(f'<g transform="translate({x:.0f},{y:.0f}) scale({facing * k:.2f},{k:.2f})" '
                   f'opacity="{rng.uniform(0.8, 1):.2f}">{picture_cloud}</g>')
    return out


def birds(spots, stroke):
    """Birds of the picture's own shape (x, y of the left wing's tip, the width of a wing) at places of
    the extension's own, near enough to the frame that a screen showing a side at all shows them whole."""
    return [f'<path d="M{x},{y} q{k / 2:g},-{k / 2:g} {k},0 q{k / 2:g},-{k / 2:g} {k},0" fill="none" '
            f'stroke="{stroke}" stroke-width="5" stroke-linecap="round"/>' for x, y, k in spots]


def flowers(seed, xs, ys, style, step=230):
    colours = ["#ff5a4e", "#ffd23f", "#ffffff", "#ff8ad0"]
    out = []
    for x, y, rng in scattered(seed, xs, ys, step):
        c = rng.choice(colours)
        if style == "stem":
            out.append(f'<path d="M{x:.0f},{y + 8:.0f} L{x:.0f},{y + 40:.0f}" stroke="#4a9a2e" stroke-width="5" '
                       f'stroke-linecap="round"/><circle cx="{x:.0f}" cy="{y:.0f}" r="15" fill="{c}" '
                       f'stroke="#d9a300" stroke-width="4"/><circle cx="{x:.0f}" cy="{y:.0f}" r="5" fill="#ffb020"/>')
        else:
            out.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="14" fill="{c}" stroke="#e09a1a" stroke-width="3"/>')
    return out


def tufts(seed, xs, ys, colour, step=190):
    return [f'<path d="M{x - 14:.0f},{y:.0f} L{x - 8:.0f},{y - 24:.0f} L{x - 2:.0f},{y - 2:.0f} L{x + 4:.0f},'
            f'{y - 30:.0f} L{x + 8:.0f},{y - 2:.0f} L{x + 14:.0f},{y - 20:.0f} L{x + 16:.0f},{y:.0f} Z" '
            f'fill="{colour}"/>' for x, y, _ in scattered(seed, xs, ys, step)]


def fields(seed, ys, fills, stroke):
    """Rolling fields, one behind the other, running on towards the viewer."""
    rng = random.Random(seed)
    out = []
    y, i = ys[0], 0
    while y < ys[1]:
        a, b, c = (y + rng.uniform(-40, 40) for _ in range(3))
        out.append(f'<path d="M-360,{y:.0f} C200,{a:.0f} 700,{b:.0f} 1100,{y:.0f} '
                   f'C1500,{c:.0f} 1900,{a:.0f} 2280,{y:.0f} '
                   f'L2280,{ys[1] + 10} L-360,{ys[1] + 10} Z" fill="{fills[i % len(fills)]}" stroke="{stroke}" '
                   f'stroke-width="6" stroke-linejoin="round"/>')
        y += rng.uniform(260, 380)
        i += 1
    return out


def earth(seed, ys):
    """Layers of earth with stones in them, deeper and deeper."""
    rng = random.Random(seed)
    out = []
    y = ys[0]
    while y < ys[1]:
        a, b = y + rng.uniform(-30, 30), y + rng.uniform(-30, 30)
        out.append(f'<path d="M-360,{y:.0f} C300,{a:.0f} 900,{b:.0f} 1400,{y:.0f} '
                   f'C1800,{a:.0f} 2100,{b:.0f} 2280,{y:.0f} '
                   f'L2280,{y + 60:.0f} C2100,{b + 60:.0f} 1800,{a + 60:.0f} 1400,{y + 60:.0f} C900,{b + 60:.0f} 300,'
                   f'{a + 60:.0f} -360,{y + 60:.0f} Z" fill="#86501f" opacity="0.35"/>')
        y += rng.uniform(220, 320)
    for x, y, r in scattered(seed + 1, (-340, 2260), ys, 210):
        rx = r.uniform(14, 34)
        out.append(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{rx:.0f}" ry="{rx * 0.6:.0f}" fill="#d2c0a6" '
                   f'stroke="#8a6c4c" stroke-width="4"/><ellipse cx="{x - rx / 3:.0f}" cy="{y - rx / 5:.0f}" '
                   f'rx="{rx / 3:.0f}" ry="{rx / 6:.0f}" fill="#ffffff" opacity="0.5"/>')
    return out


def floor_tiles(stroke, rows, top=775, bottom=1080):
    """The frame's floor tiles drawn on towards the viewer: the lines that run to the far wall keep
    their slant, and each row of tiles is a little deeper than the one behind it. `rows`: the
    frame's own two nearest rows."""
    # The frame's tile lines run from (300 + 132 k, top) to (-240 + 240 k, bottom), k = 0..10.
    d = []
    far = BELOW[1] + 20
    for k in range(11):
        x0, x1 = 300 + 132 * k, -240 + 240 * k
        d.append(f"M{x0},{top} L{x0 + (x1 - x0) * (far - top) / (bottom - top):.0f},{far}")
    y, gap = rows[-1], rows[-1] - rows[-2]
    ys = list(rows)
    while y < BELOW[1]:
        gap *= 1.16
        y += gap
        ys.append(round(y))
    d += [f"M{LEFT[0] - 10},{y} L{RIGHT[1] + 10},{y}" for y in ys]
    return [f'<path d="{" ".join(d)}" stroke="{stroke}" stroke-width="5" fill="none"/>']


def puddles(spots):
    return [f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{round(rx / 5)}" fill="#8fd6ff" fill-opacity="0.8" '
            f'stroke="#5fb6e8" stroke-width="5"/><ellipse cx="{x - rx * 0.3:.0f}" cy="{y - rx / 17:.0f}" '
            f'rx="{rx * 0.3:.0f}" ry="{rx / 25:.0f}" fill="#ffffff" opacity="0.7"/>' for x, y, rx in spots]


def boards(ys, stroke, light, step=90):
    """A ceiling of boards, their joints staggered."""
    out = []
    y, row = ys[1] - step, 0
    while y > ys[0]:
        out.append(f'<path d="M{LEFT[0] - 10},{y} L{RIGHT[1] + 10},{y}" stroke="{stroke}" stroke-width="6"/>'
                   f'<path d="M{LEFT[0] - 10},{y + 7} L{RIGHT[1] + 10},{y + 7}" stroke="{light}" stroke-width="4"/>')
        joints = " ".join(f"M{x},{y + 10} L{x},{y + step - 4}" for x in range(-300 + 240 * (row % 2), 2260, 480))
        out.append(f'<path d="{joints}" stroke="{stroke}" stroke-width="5"/>')
        y -= step
        row += 1
    return out


def panels(ys, stroke, step=110):
    """A ceiling of square panels."""
    d = [f"M{LEFT[0] - 10},{y} L{RIGHT[1] + 10},{y}" for y in range(ys[1] - 40, ys[0], -step)]
    d += [f"M{x},{ys[0]} L{x},{ys[1] - 40}" for x in range(0, 1921, 240)]
    return [f'<path d="{" ".join(d)}" stroke="{stroke}" stroke-width="6" fill="none"/>']


def stripes(y0, y1, period, xs):
    """The bench's hazard stripes, in step with the frame's (which start at x = 0)."""
    d = " ".join(f"M{x},{y0} L{x + period // 2},{y1} L{x + period},{y1} L{x + period // 2},{y0} Z"
                 for x in range(xs[0] // period * period, xs[1], period))
    return [f'<path d="{d}" fill="#ffd23f" opacity="0.9"/>']


def bolts(xs, y):
    return [f'<circle cx="{x}" cy="{y}" r="12" fill="#b9c2d0" stroke="#5c6679" stroke-width="4"/>' for x in xs]


def sky_extension(seed, cloud):
    """Clouds in the sky above the frame and at its sides; those above stay clear of the frame's top
    edge (a cloud reaches 45 units below its centre), so that none is cut off where the frame begins."""
    return (clouds(cloud, seed, (40, 1880), (ABOVE[0], -70), step=430, scale=(0.5, 0.9)) +
            clouds(cloud, seed + 1, (LEFT[0] + 80, -80), (40, 420), step=240, scale=(0.45, 0.7)) +
            clouds(cloud, seed + 2, (2000, RIGHT[1] - 80), (40, 420), step=240, scale=(0.45, 0.7)))


def field_extension(seed, fills, stroke, tuft, style, flower_rows):
    """Flowers in the grass at the frame's sides, and fields of them below it."""
    below = (BELOW[0] + 40, BELOW[1])
    return (flowers(seed, (LEFT[0], -20), flower_rows, style, step=110) +
            flowers(seed + 1, (1940, RIGHT[1]), flower_rows, style, step=110) +
            fields(seed + 2, (BELOW[0] + 260, BELOW[1]), fills, stroke) +
            tufts(seed + 3, (0, 1920), below, tuft) + flowers(seed + 4, (0, 1920), below, style))


# Per picture: which of its sides go on (a strip of ground has no sky above it), the lines of its SVG
# left out of the side reflections and out of those above and below, the colours it fades into
# above and below, with how far from the frame the fade starts and ends, and what is drawn for the
# extension itself (`extension`: a function of the picture's cloud, should it have one).
PICTURES = {
    "menu": {
        "sprite": "bg/menu",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": ["<circle cx=\"190\"", "M0,0 L0,-330", CLOUD, "<circle cx=\"120\" cy=\"990\""],
        "no_vertical": ["<circle cx=\"190\"", "M0,0 L0,-330", CLOUD, "<circle cx=\"120\" cy=\"990\""],
        "top": ("#49b9f2", 40, 170),
        "bottom": ("#56ab3a", 40, 170),
        "extension": lambda cloud: sky_extension(11, cloud) + field_extension(
            12, ["#74c94f", "#63b845"], "#4a9a2e", "#4a9a2e", "dot", (950, 1070)),
    },
    "selection": {
        "sprite": "bg/selection",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": [CLOUD, BIRDS, "M90,988"],
        "no_vertical": [CLOUD, BIRDS, "M90,988"],
        "top": ("#7fd0f7", 40, 170),
        "bottom": ("#7fcb5c", 40, 170),
        "extension": lambda cloud: sky_extension(21, cloud) + birds([(-110, 280, 24), (1990, 330, 24)], "#4d6a85") +
        field_extension(22, ["#9edd7a", "#8ad268"], "#68b54a", "#68b54a", "stem", (950, 1050)),
    },
    "sky": {
        "sprite": "bg/sky",
        "sides": ["left", "right", "top"],
        "no_side": ["<circle cx=\"1620\"", CLOUD],
        "no_vertical": ["<circle cx=\"1620\"", CLOUD],
        "top": ("#3fb2ee", 40, 170),
        "extension": lambda cloud: sky_extension(31, cloud),
    },
    "site_ground": {
        "sprite": "bg/site_ground",
        "sides": ["left", "right", "bottom"],
        "no_side": [],
        "no_vertical": [],
        "bottom": ("#94592b", 40, 170),
        "extension": lambda cloud: earth(41, (420 + 120, 420 + REACH)),
    },
    "washbay": {
        "sprite": "bg/washbay",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": ["<rect x=\"180\" y=\"70\"", "<rect x=\"1700\" y=\"70\"", "<circle cx=\"1460\"",
                    "M1460,410", "M0,880 L1920,880", "<ellipse cx=\"330\""],
        "no_vertical": ["<rect x=\"520\" y=\"60\"", "M560,90", "<rect x=\"626\"", "<rect x=\"180\" y=\"70\"",
                        "<rect x=\"1700\" y=\"70\"", "<rect x=\"340\" y=\"80\"", "<ellipse cx=\"960\"",
                        "M0,880 L1920,880", "<ellipse cx=\"330\""],
        "top": ("#3f9bd0", 60, 120),
        "bottom": ("#7f9bb2", 40, 170),
        "extension": lambda cloud: (
            panels(ABOVE, "#2f7fb0") + floor_tiles("#94b0c5", (880, 1000)) +
            puddles([(-180, 950, 120), (2080, 900, 90), (2160, 1040, 70), (-60, 1050, 60),
                     (420, 1240, 160), (1350, 1330, 200), (760, 1620, 130), (1650, 1900, 180), (300, 2100, 220),
                     (1100, 2450, 240), (1700, 2700, 150)])),
    },
    "workshop": {
        "sprite": "bg/workshop",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": ["<rect x=\"1500\" y=\"150\"", "M1650,155", "M1530,240", "<rect x=\"1460\" y=\"470\"",
                    "<rect x=\"1500\" y=\"400\"", "<circle cx=\"540\"", "M0,860 L1920,860",
                    "<ellipse cx=\"1560\""],
        "no_vertical": ["<rect x=\"580\" y=\"130\"", "<rect x=\"620\" y=\"170\"", "M628,245", "<rect x=\"660\"",
                        "<rect x=\"910\"", "M660,272", "<rect x=\"1500\" y=\"150\"", "M1650,155", "M1530,240",
                        "<rect x=\"1460\" y=\"470\"", "<rect x=\"1500\" y=\"400\"", "<circle cx=\"540\"",
                        "M0,860 L1920,860", "<ellipse cx=\"1560\""],
        "top": ("#e59a55", 60, 120),
        "bottom": ("#9ea3b3", 40, 170),
        "extension": lambda cloud: boards((ABOVE[0], -60), "#c27a3a", "#f7b676") + floor_tiles("#aeb3c2", (860, 980)),
    },
    # The workshop's bench, under the parts to build with, goes on at the sides; its rounded ends
    # reach 10 units in, so its reflections start further in.
    "parts_bar": {
        "sprite": "workshop/parts_bar",
        "sides": ["left", "right"],
        "overlap": 12,
        "no_side": ["M0,220 L30,248", "M0,220 L1920,220", "<circle cx=\"40\""],
        "no_vertical": [],
        "extension": lambda cloud: stripes(220, 248, 60, (LEFT[0], RIGHT[1])) + bolts((-200, 2120), 150) + [
            f'<path d="M{LEFT[0] - 10},220 L{RIGHT[1] + 10},220" stroke="#2f7fb0" stroke-width="5"/>'],
    },
    "road": {
        "sprite": "loading/road",
        "sides": ["left", "right", "top", "bottom"],
        "no_side": ["<circle cx=\"1650\"", CLOUD, "<circle cx=\"150\" cy=\"1036\""],
        "no_vertical": ["<circle cx=\"1650\"", CLOUD, "<circle cx=\"150\" cy=\"1036\""],
        "top": ("#3fb2ee", 40, 170),
        "bottom": ("#6cbf4f", 20, 80),
        "extension": lambda cloud: sky_extension(81, cloud) + field_extension(
            82, ["#6cbf4f", "#5fb445"], "#4a9a2e", "#4a9a2e", "dot", (1020, 1060)),
    },
}

# Each house's own place around its building site (tools/make_site_surroundings.py) is drawn past the
# frame already; above it go on the sky with the place's own clouds, below it the earth.
for _n, _place in PLACES.items():
    PICTURES[f"house{_n}_sky"] = {
        "sprite": f"surroundings/house{_n}_sky", "sides": ["left", "right", "top"], "drawn_past": True,
        "top": (_place["sky"][0], 40, 170),
        "extension": lambda cloud, seed=50 + _n: clouds(cloud, seed, (LEFT[0] + 80, RIGHT[1] - 80),
                                                        (ABOVE[0], -70), step=430, scale=(0.5, 0.9))}
    PICTURES[f"house{_n}_ground"] = {
        "sprite": f"surroundings/house{_n}_ground", "sides": ["left", "right", "bottom"], "drawn_past": True,
        "bottom": (_place["ground"]["earth"][1], 40, 170),
        "extension": lambda cloud, seed=60 + _n: earth(seed, (420 + 120, 420 + REACH))}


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


def piece_svg(box, defs, shapes, mirror, fade=None, extension=()):
    """One piece: the picture's shapes reflected by `mirror` (an SVG matrix; None: a plain colour,
    the fade's), seen through `box` (x, y, w, h in the picture's units), a fade into a plain colour
    over it, and over all of that what is drawn for the extension itself, in the picture's own place."""
    x, y, w, h = box
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{x} {y} {w} {h}">']
    if not mirror:
        out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fade[0]}"/>')
        fade = None
    out += defs[:-1]
    if fade:
        colour, y0, y1 = fade
        out.append(f'<linearGradient id="fadeOut" gradientUnits="userSpaceOnUse" x1="0" y1="{y0}" x2="0" y2="{y1}">'
                   f'<stop offset="0" stop-color="{colour}" stop-opacity="0"/>'
                   f'<stop offset="1" stop-color="{colour}" stop-opacity="1"/></linearGradient>')
    out.append(defs[-1])
    if mirror:
        out.append(f'<g transform="matrix({mirror})">')
        out += shapes
        out.append("</g>")
    if fade:
        out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#fadeOut)"/>')
    # Only what reaches into the piece: the rest would cost the rasteriser and show nothing.
    out += [e for e in extension if reaches(e, box)]
    out.append("</svg>")
    return "\n".join(out) + "\n"


def reaches(shape, box):
    """Whether a drawn shape may show in `box`: a shape placed by a transform (a cloud) or by its
    centre (a stone, a flower) is judged by that point with room for its size; a path by its points."""
    x, y, w, h = box
    at = (re.search(r'translate\(([-\d.]+),([-\d.]+)\)', shape) or
          re.search(r'c[xy]="([-\d.]+)" c[xy]="([-\d.]+)"', shape))
    if at and not shape.startswith("<path"):
        px, py, room = float(at[1]), float(at[2]), 260
        return x - room < px < x + w + room and y - room < py < y + h + room
    points = [(float(a), float(b)) for a, b in re.findall(r'[ML]([-\d.]+),([-\d.]+)', shape)]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return bool(points) and min(xs) - 60 < x + w and max(xs) + 60 > x and min(ys) - 60 < y + h and max(ys) + 60 > y


def cloud_of(shapes):
    """The inside of the picture's first cloud, to draw more of it; None for a picture without sky."""
    for s in shapes:
        m = re.match(r'<g transform="translate\([^)]*\) scale\([^)]*\)" opacity="[^"]*">(.*)</g>$', s)
        if m and CLOUD in s:
            return m[1]
    return None


def pieces(name, picture):
    """The pieces of one picture: (piece name, SVG text, rect in the picture's own layout)."""
    w, h, defs, shapes = read_picture(picture["sprite"])
    drawn_past = picture.get("drawn_past", False)
    side = shapes if drawn_past else keep(shapes, picture["no_side"])
    vertical = shapes if drawn_past else keep(shapes, picture["no_vertical"])
    extension = picture["extension"](cloud_of(shapes))
    # The reflections above and below reach a little past what a 4:3 screen shows, and the long
    # pieces past them start past it too: a tablet never draws one of those for a sliver of it.
    o, s, d = picture.get("overlap", OVERLAP), SIDE, DEPTH + 2 * SEAM
    bw, bh = w + 2 * SEAM, REACH - DEPTH - SEAM
    # Reflections about a line `o` inside each edge: x -> 2o - x at the left, 2(w - o) - x at the right.
    left, right = f"-1 0 0 1 {2 * o} 0", f"-1 0 0 1 {2 * (w - o)} 0"
    out = []

    def add(piece, box, mirror, shapes_used, fade=None):
        if drawn_past and mirror:
            mirror = "1 0 0 1 0 0"
        x, y, bw, bh = box
        # Laid out in the picture's rectangle (y up, origin at its centre) from the SVG box (y down).
        centre = [x + bw / 2 - w / 2, h / 2 - (y + bh / 2)]
        out.append((piece, piece_svg(box, defs, shapes_used, mirror, fade, extension), centre, [bw, bh]))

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
            beyond = -REACH
        else:
            y, flip, fade = h - o, f"{2 * (h - o)}", (colour, h + near, h + far)
            beyond = h + DEPTH + SEAM
        # Three pieces, each one reflection: a corner is reflected both ways.
        # The corners reach over the middle's ends, where the reflections still agree.
        add(f"{edge}_left", (-s, y, s + o + SEAM, d + o), f"-1 0 0 -1 {2 * o} {flip}", vertical, fade)
        add(edge, (o, y, w - 2 * o, d + o), f"1 0 0 -1 0 {flip}", vertical, fade)
        add(f"{edge}_right", (w - o - SEAM, y, s + o + SEAM, d + o), f"-1 0 0 -1 {2 * (w - o)} {flip}", vertical,
            fade)
        # Past the reflection, the plain colour with the extension's own scenery on it. A screen
        # that shows this is taller than the frame, so it never shows past the frame's sides.
        add(f"{edge}_beyond", (-SEAM, beyond, bw, bh), None, [], picture[edge])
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
    # The plain colour past the extension's scenery, for a screen stranger than any phone.
    for edge, sign in (("top", 1), ("bottom", -1)):
        if edge not in picture["sides"]:
            continue
        reach = h / 2 + REACH - SEAM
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
