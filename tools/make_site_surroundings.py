#!/usr/bin/env python3
"""Draws each house's own place: the sky, hills, trees, fences and neighbours around its building site,
and the ground the jobs are done on, at its own time of day (house 1 a morning, house 2 a bright noon,
house 3 an afternoon, house 4 a warm evening).

Every picture is drawn past the 1920 x 1080 frame as far as any screen shows (tools/make_surrounds.py
cuts the pieces past the frame from the same drawing), so a hill or a fence goes on at a wide screen's
sides rather than being reflected.

Writes assets/sprites/surroundings/houseN_sky.svg and houseN_ground.svg, and
scenes/prefabs/surroundings/houseN.json: the place of one house, hidden until the building site's
director shows the place of the house being built.
"""
import math
import os
from generated import write_json, write_svg

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_ART = os.path.join(ROOT, "assets", "sprites", "surroundings")
OUT_PREFABS = os.path.join(ROOT, "scenes", "prefabs", "surroundings")

W, H = 1920, 1080
GROUND_H = 420
# How far past the frame the drawing goes: a little more than make_surrounds.py's pieces reach.
PAST_X, PAST_Y = 340, 200
LEFT, RIGHT, TOP = -PAST_X, W + PAST_X, -PAST_Y

CLOUD = ("M-150,40 a50,50 0 0 1 30,-78 a70,70 0 0 1 120,-30 a60,60 0 0 1 105,25 a45,45 0 0 1 45,83 z")

# Each house's light and what stands around its site. Hills are given as the heights of their crests
# across the drawing (y down, in frame units), smoothed into rolling curves.
PLACES = {
    1: {  # a morning in the fields: mist on the hills, a windmill, a farmhouse, sheep behind a rail fence
        "sky": ["#8fd0f5", "#c9ecfb", "#ffdcdc"],
        "sun": {"at": (430, 250), "r": 78, "disc": "#fff3a6", "edge": "#ffd35c", "glow": "#fff8d8", "rays": 0},
        "birds": [(1120, 250, 1.0), (1180, 220, 0.8), (1210, 265, 0.7)],
        "clouds": [(330, 170, 0.9), (1180, 110, 0.7), (1620, 260, 0.6), (-140, 330, 0.6), (2120, 150, 0.7)],
        "cloud": ("#ffffff", "#f7d9e3", "#ffe6ee"),
        "far": {"crest": [590, 540, 575, 600, 560, 585, 605, 570, 545, 580, 600, 570], "fill": ("#cfe9c6", "#b7dcae"),
                "edge": "#a8cf9e"},
        "near": {"crest": [640, 615, 630, 650, 628, 612, 636, 652, 630, 618, 640, 630], "fill": ("#a6de86", "#84cc64"),
                 "edge": "#6cb44e"},
        "mist": "#ffffff",
        "far_things": [("windmill", 1380, 552, 1.0), ("round_tree", 420, 560, 0.45), ("round_tree", 470, 565, 0.35),
                       ("round_tree", 1730, 572, 0.4), ("round_tree", -180, 570, 0.4), ("round_tree", 2140, 575, 0.45)],
        "near_things": [("farmhouse", 1780, 640, 0.95), ("fence_rail", -340, 665, 2600), ("round_tree", 220, 650, 0.9),
                        ("round_tree", 1040, 655, 0.75), ("sheep", 600, 650, 0.9), ("sheep", 690, 655, 0.75),
                        ("sheep", 1560, 652, 0.8), ("round_tree", 2080, 652, 0.85), ("round_tree", -120, 650, 0.8)],
        "ground": {"earth": ("#d9a465", "#a8703e"), "grass": ("#78d04e", "#519f34", "#9be67a"), "tuft": "#63c043",
                   "flowers": ("#ffffff", "#ffe14d")},
    },
    2: {  # a bright noon in the village: neighbours' houses in a row behind white pickets, round trees
        "sky": ["#2fa8f2", "#86d3ff", "#d6f2ff"],
        "sun": {"at": (1330, 170), "r": 100, "disc": "#ffd93b", "edge": "#f5a623", "glow": "#ffffff", "rays": 12},
        "balloon": (230, 330),
        "clouds": [(360, 190, 1.0), (860, 110, 0.7), (1760, 300, 0.55), (-160, 220, 0.7), (2160, 110, 0.65)],
        "cloud": ("#ffffff", "#cfe9f7", "#d9eef9"),
        "far": {"crest": [575, 590, 560, 548, 585, 600, 570, 552, 580, 596, 566, 580], "fill": ("#b7e6a4", "#98d485"),
                "edge": "#88c67a"},
        "near": {"crest": [636, 622, 640, 628, 614, 630, 646, 626, 616, 634, 628, 640], "fill": ("#8fdc66", "#6cc64a"),
                 "edge": "#55ad3a"},
        "far_things": [("tower", 930, 560, 0.9), ("round_tree", 560, 580, 0.4), ("round_tree", 1240, 570, 0.4),
                       ("round_tree", -200, 585, 0.4), ("round_tree", 2050, 575, 0.4)],
        "near_things": [("cottage_blue", 380, 640, 0.8), ("cottage_yellow", 1210, 636, 0.75),
                        ("cottage_pink", 1720, 640, 0.85), ("cottage_yellow", -160, 640, 0.8),
                        ("cottage_blue", 2110, 638, 0.8), ("lollipop", 140, 650, 0.9), ("lollipop", 640, 652, 0.8),
                        ("lollipop", 1000, 650, 0.7), ("lollipop", 1480, 652, 0.85), ("fence_picket", -340, 668, 2600)],
        "ground": {"earth": ("#c98a4b", "#94592b"), "grass": ("#6cc644", "#4a9a2e", "#93dd67"), "tuft": "#5cb83a",
                   "flowers": ("#ff6f91", "#ffd23f")},
    },
    3: {  # an afternoon by the woods: blue mountains, a lake, firs, a log cabin and a split-rail fence
        "sky": ["#6cb4e4", "#dcefe8", "#ffe08f"],
        "sun": {"at": (1590, 300), "r": 92, "disc": "#ffcb45", "edge": "#f29a1f", "glow": "#fff3c4", "rays": 8,
                "ray": "#ffb23a", "ray_length": 26},
        "birds": [(960, 170, 1.0), (1010, 140, 0.8)],
        "clouds": [(420, 150, 0.85), (1060, 230, 0.6), (1980, 120, 0.6), (-120, 120, 0.6)],
        "cloud": ("#fffaf0", "#f3dcb4", "#fbe9c8"),
        "mountains": {"peaks": [(-250, 470, 260), (150, 430, 300), (560, 500, 240), (1210, 450, 300),
                                (1700, 490, 260), (2150, 440, 290)], "fill": "#9fb9dc", "shade": "#88a4cc",
                      "snow": "#ffffff"},
        "far": {"crest": [600, 575, 590, 610, 585, 570, 600, 615, 590, 575, 600, 590], "fill": ("#c3d98a", "#a6c970"),
                "edge": "#94b862"},
        "lake": (820, 614, 300, 22),
        "near": {"crest": [642, 626, 638, 650, 632, 620, 640, 652, 634, 622, 642, 634], "fill": ("#a5cf5e", "#86bb46"),
                 "edge": "#6d9f36"},
        "far_things": [("fir", 300, 600, 0.45), ("fir", 340, 604, 0.38), ("fir", 1320, 594, 0.45),
                       ("fir", 1360, 598, 0.36), ("fir", 1400, 596, 0.42), ("fir", -140, 600, 0.42),
                       ("fir", 2080, 598, 0.44)],
        "near_things": [("cabin", 1760, 642, 0.95), ("fir", 120, 652, 0.95), ("fir", 200, 656, 0.75),
                        ("autumn_tree", 620, 652, 0.8), ("fir", 1140, 652, 0.8), ("autumn_tree", 1500, 654, 0.75),
                        ("fir", 2080, 652, 0.9), ("fir", -160, 652, 0.85), ("stone_wall", -340, 666, 2600),
                        ("hay", 960, 660, 0.8)],
        "ground": {"earth": ("#d8804c", "#9c4c2c"), "grass": ("#98c948", "#6a9a2e", "#bfe07a"), "tuft": "#86b83a",
                   "flowers": ("#ff9f2e", "#e8553a")},
    },
    4: {  # a warm evening on the hill: a setting sun, the moon and first stars, lit windows and lamps
        "sky": ["#6f74d2", "#f2a0b0", "#ffc772"],
        "sun": {"at": (1470, 560), "r": 120, "disc": "#ffb347", "edge": "#f27c2a", "glow": "#ffe1a6", "rays": 0},
        "moon": (520, 150, 46),
        "stars": [(200, 90), (330, 250), (700, 70), (860, 200), (1060, 110), (1240, 60), (-150, 160), (2060, 90),
                  (1780, 140), (60, 330)],
        "clouds": [(880, 300, 0.7), (1890, 220, 0.6), (-90, 420, 0.55), (300, 460, 0.5)],
        "cloud": ("#ffd0c2", "#e890a8", "#ffb9b0"),
        "far": {"crest": [585, 560, 590, 605, 575, 555, 585, 610, 590, 565, 590, 600], "fill": ("#d6a6b8", "#c291ac"),
                "edge": "#b2839f"},
        "near": {"crest": [640, 624, 636, 648, 628, 616, 638, 650, 632, 620, 640, 632], "fill": ("#8fbd6a", "#6da256"),
                 "edge": "#567f47"},
        "glow": "#ffcf7a",
        "far_things": [("round_tree", 460, 588, 0.4), ("round_tree", 1060, 572, 0.38), ("round_tree", -200, 590, 0.4),
                       ("round_tree", 2140, 592, 0.4)],
        "near_things": [("evening_house", 280, 640, 0.85), ("evening_house_tall", 1740, 640, 0.9),
                        ("evening_house", 2160, 640, 0.8), ("evening_house_tall", -200, 640, 0.8),
                        ("hedge", -340, 664, 2600), ("lamp", 620, 662, 0.9), ("lamp", 1080, 662, 0.9),
                        ("lamp", 2010, 662, 0.9), ("lamp", 20, 662, 0.9), ("evening_tree", 860, 654, 0.8),
                        ("evening_tree", 1230, 656, 0.7)],
        "ground": {"earth": ("#b9775a", "#7a4434"), "grass": ("#62ad52", "#3e7f3c", "#9ccf6a"), "tuft": "#54a046",
                   "flowers": ("#ffe08a", "#ff9bb0")},
    },
}


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def smooth(points):
    """A closed-at-the-bottom path through the crest points, as Catmull-Rom curves turned to Béziers."""
    d = f"M{f(points[0][0])},{f(points[0][1])}"
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}"
    return d


def crest_points(crest):
    step = (RIGHT - LEFT) / (len(crest) - 1)
    return [(LEFT + i * step, y) for i, y in enumerate(crest)]


def hill(name, hill, bottom):
    pts = crest_points(hill["crest"])
    d = smooth(pts) + f" L{RIGHT},{bottom} L{LEFT},{bottom} Z"
    return (f'<path d="{d}" fill="url(#{name})" stroke="{hill["edge"]}" stroke-width="6" '
            f'stroke-linejoin="round"/>')


def gradient(gid, stops, y0, y1):
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}"/>' for o, c in stops)
    return (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="0" y1="{y0}" x2="0" y2="{y1}">'
            f'{s}</linearGradient>')


def radial(gid, colour):
    return (f'<radialGradient id="{gid}"><stop offset="0" stop-color="{colour}" stop-opacity="0.9"/>'
            f'<stop offset="0.55" stop-color="{colour}" stop-opacity="0.35"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient>')


def g(x, y, s, body):
    return f'<g transform="translate({f(x)},{f(y)}) scale({f(s)})">{body}</g>'


# Things that stand around a site, each drawn with its foot at (0, 0), y down.

def round_tree(leaf="#4fb848", edge="#3a8f34"):
    return ('<rect x="-9" y="-46" width="18" height="50" rx="6" fill="#a86a3a" stroke="#7d4c26" stroke-width="4"/>'
            f'<circle cx="0" cy="-84" r="46" fill="{leaf}" stroke="{edge}" stroke-width="5"/>'
            f'<circle cx="-26" cy="-62" r="26" fill="{leaf}" stroke="{edge}" stroke-width="5"/>'
            f'<circle cx="26" cy="-60" r="24" fill="{leaf}" stroke="{edge}" stroke-width="5"/>'
            f'<path d="M-48,-62 a26,26 0 0 0 96,0" fill="{leaf}"/>'
            '<circle cx="-16" cy="-100" r="13" fill="#ffffff" opacity="0.3"/>')


def lollipop():
    return ('<rect x="-7" y="-60" width="14" height="62" rx="5" fill="#a86a3a" stroke="#7d4c26" stroke-width="4"/>'
            '<circle cx="0" cy="-92" r="40" fill="#5cc24a" stroke="#3a8f34" stroke-width="5"/>'
            '<circle cx="-13" cy="-106" r="12" fill="#ffffff" opacity="0.3"/>'
            '<circle cx="14" cy="-80" r="6" fill="#ff5a6e" stroke="#b8283c" stroke-width="2"/>'
            '<circle cx="-16" cy="-78" r="6" fill="#ff5a6e" stroke="#b8283c" stroke-width="2"/>')


def fir():
    tiers = "".join(f'<path d="M0,{-70 - 38 * i} L{44 - 8 * i},{-14 - 38 * i} L{-44 + 8 * i},{-14 - 38 * i} Z" '
                    f'fill="#3f9d5a" stroke="#2b7442" stroke-width="5" stroke-linejoin="round"/>' for i in range(3))
    return ('<rect x="-8" y="-22" width="16" height="24" rx="4" fill="#8e5a30" stroke="#6b4020" stroke-width="4"/>'
            + tiers + '<path d="M-6,-132 L-20,-104" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.3"/>')


def autumn_tree():
    return round_tree("#f2a23a", "#c7751e")


def evening_tree():
    return round_tree("#4d9a5a", "#356f44")


def windmill():
    blades = "".join(f'<g transform="rotate({a})"><path d="M0,0 L-9,-96 L9,-96 Z" fill="#fff7ea" stroke="#b98f6a" '
                     f'stroke-width="4" stroke-linejoin="round"/></g>' for a in (15, 105, 195, 285))
    return ('<path d="M-26,0 L-16,-120 L16,-120 L26,0 Z" fill="#f4ede2" stroke="#b98f6a" stroke-width="5" '
            'stroke-linejoin="round"/>'
            '<path d="M-22,-120 L0,-146 L22,-120 Z" fill="#d9534f" stroke="#a33a36" stroke-width="5" '
            'stroke-linejoin="round"/>'
            '<rect x="-8" y="-36" width="16" height="36" rx="7" fill="#8e5a30"/>'
            f'<g transform="translate(0,-122)">{blades}<circle r="10" fill="#d9534f" stroke="#a33a36" '
            'stroke-width="4"/></g>')


def house(wall, wall_edge, roof, roof_edge, w=150, h=90, windows="#bfe8ff", door="#8e5a30", lit=False, tall=False):
    """A small neighbour's house: walls, a pitched roof, two windows and a door."""
    top = -h - (40 if tall else 0)
    half = w / 2
    out = [f'<rect x="{f(-half)}" y="{f(top)}" width="{f(w)}" height="{f(-top)}" rx="6" fill="{wall}" '
           f'stroke="{wall_edge}" stroke-width="5"/>',
           f'<path d="M{f(-half - 18)},{f(top + 4)} L0,{f(top - h * 0.7)} L{f(half + 18)},{f(top + 4)} Z" '
           f'fill="{roof}" stroke="{roof_edge}" stroke-width="5" stroke-linejoin="round"/>',
           f'<rect x="{f(half * 0.4)}" y="{f(top - h * 0.62)}" width="16" height="34" rx="3" fill="{roof_edge}"/>',
           f'<rect x="-12" y="-46" width="24" height="46" rx="10" fill="{door}" stroke="{wall_edge}" stroke-width="4"/>']
    rows = [top + 18] + ([top + 58] if tall else [])
    for wy in rows:
        for wx in (-half + 16, half - 46):
            if lit:  # a window lit from inside shines a little past its frame
                out.append(f'<rect x="{f(wx - 10)}" y="{f(wy - 10)}" width="50" height="48" rx="14" fill="{windows}" '
                           'opacity="0.35"/>')
            out.append(f'<rect x="{f(wx)}" y="{f(wy)}" width="30" height="28" rx="5" fill="{windows}" '
                       'stroke="#ffffff" stroke-width="4"/>')
    return "".join(out)


def farmhouse():
    return (house("#fff8ec", "#c9b08a", "#4f8fd6", "#336aa8", w=170, h=96)
            + '<rect x="96" y="-120" width="44" height="120" rx="20" fill="#e9e2d6" stroke="#b5a78e" stroke-width="5"/>'
            + '<path d="M96,-112 a22,22 0 0 1 44,0" fill="#c0c9d6" stroke="#8e99aa" stroke-width="5"/>')


def cottage(colour):
    wall, edge, roof, redge = {"blue": ("#9fd3ff", "#5b9ad0", "#ef6f5a", "#b9473a"),
                               "yellow": ("#ffe58a", "#d8b040", "#8f6bd8", "#6447a8"),
                               "pink": ("#ffc0d2", "#d9829c", "#3fae8f", "#2b7f67")}[colour]
    return house(wall, edge, roof, redge)


def cabin():
    logs = "".join(f'<path d="M-78,{-12 - 20 * i} L78,{-12 - 20 * i}" stroke="#8a5428" stroke-width="4" '
                   f'stroke-linecap="round"/>' for i in range(4))
    return (house("#c98a4e", "#8a5428", "#6b4a3a", "#4a3126", w=156, h=88, door="#6b4020") + logs
            + '<path d="M40,-148 q10,-20 0,-40 q-10,-20 0,-40" fill="none" stroke="#ffffff" stroke-width="10" '
              'stroke-linecap="round" opacity="0.5"/>')


def evening_house(tall=False):
    wall, edge = ("#f3c89a", "#b88458") if tall else ("#d9b3e6", "#9c75b0")
    roof, redge = ("#c8553d", "#8e3526") if tall else ("#5e6fb8", "#3e4d8e")
    return house(wall, edge, roof, redge, windows="#ffe27a", door="#7a4a30", lit=True, tall=tall)


def tower():
    return ('<rect x="-30" y="-130" width="60" height="130" rx="6" fill="#fff3e0" stroke="#c9a27a" stroke-width="5"/>'
            '<path d="M-40,-126 L0,-200 L40,-126 Z" fill="#ef6f5a" stroke="#b9473a" stroke-width="5" '
            'stroke-linejoin="round"/>'
            '<circle cx="0" cy="-96" r="16" fill="#ffffff" stroke="#c9a27a" stroke-width="4"/>'
            '<path d="M0,-96 L0,-106 M0,-96 L8,-96" stroke="#5a4a3a" stroke-width="3" stroke-linecap="round"/>'
            '<rect x="-12" y="-46" width="24" height="46" rx="10" fill="#8e5a30"/>')


def sheep():
    wool = "".join(f'<circle cx="{x}" cy="{y}" r="17" fill="#ffffff" stroke="#d6d0c4" stroke-width="4"/>'
                   for x, y in ((-22, -40), (0, -48), (22, -40), (-10, -30), (12, -30)))
    return ('<rect x="-22" y="-22" width="8" height="22" rx="3" fill="#4a4a52"/>'
            '<rect x="14" y="-22" width="8" height="22" rx="3" fill="#4a4a52"/>' + wool
            + '<ellipse cx="40" cy="-44" rx="13" ry="16" fill="#4a4a52"/>'
              '<circle cx="44" cy="-48" r="3" fill="#ffffff"/>')


def hay():
    return ('<ellipse cx="0" cy="-38" rx="48" ry="38" fill="#f2cf5b" stroke="#c9a236" stroke-width="5"/>'
            '<path d="M-30,-38 a30,26 0 0 1 60,0 M-16,-38 a16,14 0 0 1 32,0" fill="none" stroke="#d8b23e" '
            'stroke-width="4"/>')


def lamp():
    return ('<circle cx="0" cy="-150" r="46" fill="url(#lampGlow)"/>'
            '<rect x="-5" y="-140" width="10" height="140" rx="4" fill="#4b4f6a"/>'
            '<path d="M-16,-140 L16,-140 L10,-162 L-10,-162 Z" fill="#fff0a8" stroke="#4b4f6a" stroke-width="4" '
            'stroke-linejoin="round"/>'
            '<rect x="-12" y="-170" width="24" height="8" rx="3" fill="#4b4f6a"/>')


def fence_rail(x, y, length):
    out = [f'<path d="M{x},{y - 46} L{x + length},{y - 46} M{x},{y - 22} L{x + length},{y - 22}" '
           f'stroke="#b57a45" stroke-width="10" stroke-linecap="round"/>']
    for px in range(int(x) + 20, int(x + length), 120):
        out.append(f'<rect x="{px - 7}" y="{y - 64}" width="14" height="64" rx="4" fill="#c98a52" '
                   f'stroke="#8e5a30" stroke-width="4"/>')
    return "".join(out)


def fence_picket(x, y, length):
    out = [f'<path d="M{x},{y - 40} L{x + length},{y - 40} M{x},{y - 18} L{x + length},{y - 18}" '
           f'stroke="#e4ecf2" stroke-width="8" stroke-linecap="round"/>']
    pickets = " ".join(f"M{px - 8},0 L{px - 8},-52 L{px},-62 L{px + 8},-52 L{px + 8},0 Z"
                       for px in range(int(x) + 10, int(x + length), 40))
    out.append(f'<path transform="translate(0,{y})" d="{pickets}" fill="#ffffff" stroke="#b9c7d4" stroke-width="4" '
               f'stroke-linejoin="round"/>')
    return "".join(out)


def stone_wall(x, y, length):
    stones = "".join(f'<ellipse cx="{px + (14 if row else 0)}" cy="{y - 12 - 22 * row}" rx="{16 + (px // 28) % 3 * 3}" '
                     f'ry="12" fill="{("#d8d2c6", "#c9c1b2", "#e2dccf")[(px // 28 + row) % 3]}" stroke="#8f877a" '
                     'stroke-width="4"/>'
                     for row in (0, 1) for px in range(int(x), int(x + length), 28))
    return stones


def hedge(x, y, length):
    bumps = " ".join("a26,26 0 0 1 52,0" for _ in range(int(length // 52) + 1))
    return (f'<path d="M{x},{y} L{x},{y - 26} {bumps} L{x + length + 52},{y} Z" fill="#66a85c" stroke="#467d46" '
            f'stroke-width="5" stroke-linejoin="round"/>'
            + "".join(f'<circle cx="{px}" cy="{y - 28}" r="5" fill="#ffd1dc" stroke="#e58aa0" stroke-width="2"/>'
                      for px in range(int(x) + 40, int(x + length), 156)))


THINGS = {
    "round_tree": round_tree, "lollipop": lollipop, "fir": fir, "autumn_tree": autumn_tree,
    "evening_tree": evening_tree, "windmill": windmill, "farmhouse": farmhouse,
    "cottage_blue": lambda: cottage("blue"), "cottage_yellow": lambda: cottage("yellow"),
    "cottage_pink": lambda: cottage("pink"), "cabin": cabin, "evening_house": evening_house,
    "evening_house_tall": lambda: evening_house(True), "tower": tower, "sheep": sheep, "hay": hay, "lamp": lamp,
}
FENCES = {"fence_rail": fence_rail, "fence_picket": fence_picket, "stone_wall": stone_wall, "hedge": hedge}


def things(list_):
    out = []
    for kind, x, y, size in list_:
        if kind in FENCES:
            out.append(FENCES[kind](x, y, size))
        else:
            out.append(g(x, y, size, THINGS[kind]()))
    return out


def sun(s):
    (x, y), r = s["at"], s["r"]
    out = [f'<circle cx="{x}" cy="{y}" r="{r * 2.2}" fill="url(#sunGlow)"/>']
    if s["rays"]:
        rays, length = [], s.get("ray_length", 36)
        for i in range(s["rays"]):
            a = 2 * math.pi * (i + 0.5) / s["rays"]
            rays.append(f"M{f(x + math.cos(a) * (r + 30))},{f(y + math.sin(a) * (r + 30))} "
                        f"L{f(x + math.cos(a) * (r + 30 + length))},{f(y + math.sin(a) * (r + 30 + length))}")
        out.append(f'<path d="{" ".join(rays)}" stroke="{s.get("ray", "#ffc83a")}" stroke-width="18" '
                   'stroke-linecap="round" fill="none"/>')
    out.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{s["disc"]}" stroke="{s["edge"]}" stroke-width="8"/>')
    out.append(f'<circle cx="{f(x - r * 0.3)}" cy="{f(y - r * 0.3)}" r="{f(r * 0.35)}" fill="#ffffff" opacity="0.45"/>')
    return out


def cloud(x, y, s, colours):
    """A cloud in the place's own colours, as a group that tools/make_surrounds.py knows for a cloud and
    scatters in the sky above the frame."""
    fill, edge, belly = colours
    return (f'<g transform="translate({f(x)},{f(y)}) scale({f(s)})" opacity="1">'
            f'<path d="{CLOUD}" fill="{fill}" stroke="{edge}" stroke-width="6" stroke-linejoin="round"/>'
            '<path d="M-110,-40 a60,60 0 0 1 95,-25" fill="none" stroke="#ffffff" stroke-width="10" '
            'stroke-linecap="round" opacity="0.9"/>'
            f'<rect x="-130" y="22" width="270" height="14" rx="7" fill="{belly}" opacity="0.7"/></g>')


def bird(x, y, s):
    return g(x, y, s, '<path d="M-22,0 q11,-14 22,0 q11,-14 22,0" fill="none" stroke="#3d5a80" stroke-width="6" '
                      'stroke-linecap="round" stroke-linejoin="round"/>')


def balloon(x, y):
    stripes = "".join(f'<path d="M0,-110 C{f(-60 + 30 * i)},-100 {f(-60 + 30 * i)},-10 0,30 Z" fill="{c}"/>'
                      for i, c in enumerate(("#ff6b6b", "#ffd93b", "#4fc3f7", "#ffd93b")))
    return g(x, y, 0.8, '<path d="M0,-110 C-64,-110 -70,-30 0,30 C70,-30 64,-110 0,-110 Z" fill="#ff6b6b"/>'
             + stripes + '<path d="M0,-110 C-64,-110 -70,-30 0,30 C70,-30 64,-110 0,-110 Z" fill="none" '
             'stroke="#c8454a" stroke-width="6" stroke-linejoin="round"/>'
             '<path d="M-14,30 L-14,58 M14,30 L14,58" stroke="#8e5a30" stroke-width="4"/>'
             '<rect x="-20" y="56" width="40" height="30" rx="6" fill="#c98a52" stroke="#8e5a30" stroke-width="5"/>'
             '<path d="M-40,-80 C-44,-60 -40,-40 -30,-24" fill="none" stroke="#ffffff" stroke-width="8" '
             'stroke-linecap="round" opacity="0.5"/>')


def star(x, y, r=12):
    return (f'<path d="M{x},{y - r} Q{x},{y} {x + r},{y} Q{x},{y} {x},{y + r} Q{x},{y} {x - r},{y} '
            f'Q{x},{y} {x},{y - r} Z" fill="#fff6c8"/>')


def mountains(m):
    out = []
    for x, y, half in m["peaks"]:
        out.append(f'<path d="M{x - half},700 L{x},{y} L{x + half},700 Z" fill="{m["fill"]}" stroke="{m["shade"]}" '
                   f'stroke-width="5" stroke-linejoin="round"/>')
        out.append(f'<path d="M{x},{y} L{x + half},700 L{x + half * 0.35},700 Z" fill="{m["shade"]}" opacity="0.6"/>')
        cap = 0.28
        out.append(f'<path d="M{x},{y} L{f(x + half * cap)},{f(y + (700 - y) * cap)} L{f(x + half * 0.1)},'
                   f'{f(y + (700 - y) * cap * 0.8)} L{f(x - half * 0.08)},{f(y + (700 - y) * cap)} '
                   f'L{f(x - half * cap)},{f(y + (700 - y) * cap)} Z" fill="{m["snow"]}" stroke="#dfe9f5" '
                   f'stroke-width="4" stroke-linejoin="round"/>')
    return out


def sky_svg(p):
    sky = p["sky"]
    defs = [gradient("skyG", [(0, sky[0]), (0.62, sky[1]), (1, sky[2])], 0, 700),
            gradient("hillFar", [(0, p["far"]["fill"][0]), (1, p["far"]["fill"][1])], 520, 720),
            gradient("hillNear", [(0, p["near"]["fill"][0]), (1, p["near"]["fill"][1])], 600, 720),
            radial("sunGlow", p["sun"]["glow"]), radial("lampGlow", p.get("glow", "#ffffff"))]
    shapes = [f'<rect x="{LEFT}" y="{TOP}" width="{RIGHT - LEFT}" height="{H - TOP}" fill="url(#skyG)"/>']
    shapes += [star(x, y) for x, y in p.get("stars", [])]
    if "moon" in p:
        x, y, r = p["moon"]
        shapes.append(f'<path d="M{x},{y - r} a{r},{r} 0 1 0 {r * 0.9},{r * 1.56} a{r * 0.8},{r * 0.8} 0 1 1 '
                      f'{-r * 0.9},{-r * 1.56} Z" fill="#fff3c0" stroke="#f2d68a" stroke-width="4"/>')
    shapes += sun(p["sun"])
    shapes += [cloud(x, y, s, p["cloud"]) for x, y, s in p["clouds"]]
    shapes += [bird(x, y, s) for x, y, s in p.get("birds", [])]
    if "balloon" in p:
        shapes.append(balloon(*p["balloon"]))
    if "mountains" in p:
        shapes += mountains(p["mountains"])
    shapes.append(hill("hillFar", p["far"], H))
    if "lake" in p:
        x, y, rx, ry = p["lake"]
        shapes.append(f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="#8fd0f0" stroke="#5fa8d0" '
                      f'stroke-width="5"/>')
        shapes.append(f'<path d="M{x - rx * 0.6},{y - 4} L{x - rx * 0.1},{y - 4} M{x + rx * 0.2},{y + 6} '
                      f'L{x + rx * 0.6},{y + 6}" stroke="#ffffff" stroke-width="5" stroke-linecap="round" '
                      f'opacity="0.7"/>')
    shapes += things(p["far_things"])
    if "mist" in p:
        shapes.append(f'<rect x="{LEFT}" y="586" width="{RIGHT - LEFT}" height="34" rx="17" fill="{p["mist"]}" '
                      'opacity="0.45"/>')
    shapes.append(hill("hillNear", p["near"], H))
    shapes += things(p["near_things"])
    return picture(W, H, defs, shapes)


def ground_svg(n, p):
    gr = p["ground"]
    earth, (grass, grass_edge, shine), tuft, flowers = gr["earth"], gr["grass"], gr["tuft"], gr["flowers"]
    bottom = GROUND_H + PAST_Y
    defs = [gradient("earthG", [(0, earth[0]), (1, earth[1])], 50, GROUND_H)]
    x0, x1 = LEFT, RIGHT
    crest = " ".join(f"Q{x + 20},{8 if (x // 40) % 2 else -2} {x + 40},40" for x in range(x0, x1, 40))
    belly = " ".join(f"Q{x - 20},{100 if (x // 40) % 2 else 64} {x - 40},{80 if (x // 40) % 2 else 78}"
                     for x in range(x1, x0, -40))
    shapes = [f'<path d="M{x0},50 L{x1},50 L{x1},{bottom} L{x0},{bottom} Z" fill="url(#earthG)"/>',
              f'<path d="M{x0},190 ' + " ".join(f"C{x + 100},{160 + (x // 200) % 3 * 20} {x + 220},{215} {x + 320},190"
                                                for x in range(x0, x1, 320))
              + f' L{x1 + 320},240 L{x0},240 Z" fill="{earth[0]}" opacity="0.5"/>',
              f'<path d="M{x0},320 ' + " ".join(f"C{x + 130},300 {x + 250},345 {x + 380},322" for x in range(x0, x1, 380))
              + f' L{x1 + 380},{bottom} L{x0},{bottom} Z" fill="{earth[1]}" opacity="0.55"/>',
              f'<path d="M{x0},40 {crest} L{x1},78 {belly} Z" fill="{grass}" stroke="{grass_edge}" stroke-width="6" '
              'stroke-linejoin="round"/>',
              f'<path d="M{x0},52 L{x1},52" stroke="{shine}" stroke-width="8" stroke-linecap="round" opacity="0.8"/>']
    tufts = " ".join(f"M{x},36 L{x + 8},8 L{x + 16},34 L{x + 22},0 L{x + 30},34 L{x + 38},10 L{x + 44},36 Z"
                     for x in range(x0 + 58, x1, 300))
    shapes.append(f'<path d="{tufts}" fill="{tuft}" stroke="{grass_edge}" stroke-width="4" stroke-linejoin="round"/>')
    for i, x in enumerate(range(x0 + 170, x1, 260)):
        c = flowers[i % 2]
        shapes.append(g(x, 30, 1, f'<path d="M0,0 L0,24" stroke="{grass_edge}" stroke-width="4"/>'
                                  + "".join(f'<circle cx="{f(9 * math.cos(a))}" cy="{f(9 * math.sin(a))}" r="7" '
                                            f'fill="{c}" stroke="#ffffff" stroke-width="2"/>'
                                            for a in (0, 1.26, 2.51, 3.77, 5.03))
                                  + '<circle r="5" fill="#ffb02e"/>'))
    pebbles = [(150, 140, 26), (520, 280, 34), (860, 150, 20), (1180, 300, 30), (1460, 140, 24), (1720, 270, 36),
               (330, 360, 22), (1000, 380, 26), (1600, 385, 20), (720, 230, 14), (1850, 150, 18), (60, 280, 18),
               (-180, 200, 26), (-260, 340, 20), (2060, 230, 28), (2180, 360, 22), (400, 470, 26), (1300, 500, 30)]
    for x, y, r in pebbles:
        # Each house's ground has its pebbles in places of its own.
        x = LEFT + (x - LEFT + 410 * (n - 1)) % (RIGHT - LEFT)
        shapes.append(f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{f(r * 0.58)}" fill="#d6c4aa" stroke="#8a6c4c" '
                      'stroke-width="4"/>'
                      f'<ellipse cx="{f(x - r * 0.3)}" cy="{f(y - r * 0.2)}" rx="{f(r * 0.35)}" ry="{f(r * 0.17)}" '
                      'fill="#ffffff" opacity="0.5"/>')
    return picture(W, GROUND_H, defs, shapes)


def picture(w, h, defs, shapes):
    """In the layout tools/make_surrounds.py reads: the <svg> line, the <defs> block, a shape a line."""
    return "\n".join([f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
                      "<defs>", *defs, "</defs>", *shapes, "</svg>"]) + "\n"


def place_prefab(n):
    sky, ground = f"surroundings/house{n}_sky", f"surroundings/house{n}_ground"
    image = {"type": "Image", "raycast": False}
    return {"object": {
        "name": f"House{n}", "active": False, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "children": [
            {"name": "Sky", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
             "components": [{**image, "sprite": sky}],
             "children": [{"instance": f"prefabs/surrounds/house{n}_sky.json"}]},
            {"name": "Ground", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                        "size": [0, GROUND_H]},
             "components": [{**image, "sprite": ground}],
             "children": [{"instance": f"prefabs/surrounds/house{n}_ground.json"}]}]}}


def main():
    for n, p in PLACES.items():
        write_svg(os.path.join(OUT_ART, f"house{n}_sky.svg"), sky_svg(p), __file__)
        write_svg(os.path.join(OUT_ART, f"house{n}_ground.svg"), ground_svg(n, p), __file__)
        write_json(os.path.join(OUT_PREFABS, f"house{n}.json"), place_prefab(n), __file__)


if __name__ == "__main__":
    main()
