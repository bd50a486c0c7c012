#!/usr/bin/env python3
"""Draws the garden of the decoration jobs into assets/sprites/garden/: the lawn, the turf rolls
that unroll into it, the garden pieces the truck brings, and the button a child taps.

  python3 tools/make_garden_art.py

Every sprite is flat, bright and outlined in a darker shade of its own colour, like the rest of
the site's art; width, height and viewBox are equal, so they give the size in layout units.
"""
import math
import os
from generated import write_svg

OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets", "sprites", "garden")

GRASS, GRASS_DARK, GRASS_LIGHT, GRASS_LINE = "#6cc644", "#5cb83a", "#8fe06a", "#3f8f2a"
SOIL, SOIL_LINE = "#a8703f", "#6f4220"
WOOD, WOOD_LINE = "#c97a3d", "#94532a"


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n'


def flower(x, y, r, petal, core="#ffb020", line="#d46a6a"):
    petals = "".join(
        f'<circle cx="{x + r * math.cos(a):.1f}" cy="{y + r * math.sin(a):.1f}" r="{r * 0.62:.1f}" fill="{petal}" '
        f'stroke="{line}" stroke-width="2.5"/>'
        for a in [i * math.pi * 2 / 5 - math.pi / 2 for i in range(5)])
    return petals + f'<circle cx="{x}" cy="{y}" r="{r * 0.55:.1f}" fill="{core}"/>'


def tuft(x, y, s=1, colour=GRASS_LINE):
    return (f'<path d="M{x - 8 * s:.1f},{y:.1f} q{2 * s:.1f},{-14 * s:.1f} {6 * s:.1f},{-18 * s:.1f} '
            f'M{x:.1f},{y:.1f} q0,{-16 * s:.1f} {2 * s:.1f},{-22 * s:.1f} M{x + 8 * s:.1f},{y:.1f} '
            f'q{-1 * s:.1f},{-12 * s:.1f} {-5 * s:.1f},{-17 * s:.1f}" fill="none" stroke="{colour}" '
            f'stroke-width="{3 * s:.1f}" stroke-linecap="round"/>')


def lawn():
    # Six strips of turf, one a roll, with the mown stripes a fresh lawn shows; the top edge is a
    # soft wave of blades where the lawn meets the meadow.
    w, h = 2040, 400
    bands = [0, 96, 178, 256, 334, 400]
    body = [f'<rect x="0" y="14" width="{w}" height="{h - 14}" fill="{GRASS}"/>']
    for i in range(len(bands) - 1):
        colour = "#74d04c" if i % 2 == 0 else "#62bd3f"
        body.append(f'<rect x="0" y="{max(bands[i], 14)}" width="{w}" height="{bands[i + 1] - max(bands[i], 14)}" fill="{colour}"/>')
        body.append(f'<path d="M0,{bands[i + 1] - 2} L{w},{bands[i + 1] - 2}" stroke="#58b038" stroke-width="4" opacity="0.6"/>')
    wave = "M0,22 " + " ".join(f"Q{x + 20},0 {x + 40},22" for x in range(0, w, 40)) + f" L{w},40 L0,40 Z"
    body.append(f'<path d="{wave}" fill="#74d04c" stroke="{GRASS_LINE}" stroke-width="5" stroke-linejoin="round"/>')
    body.append(f'<rect x="0" y="30" width="{w}" height="14" fill="#74d04c"/>')
    petals = ["#ff5a4e", "#ffd23f", "#ffffff", "#ff8ad0", "#7ab8ff"]
    k = 0
    for row, y in enumerate([70, 140, 218, 296, 368]):
        for x in range(60 + (row % 2) * 90, w, 180):
            k += 1
            dx = (k * 37) % 60 - 30
            body.append(tuft(x + dx, y, 1.2))
            if k % 3 == 0:
                body.append(flower(x + dx + 40, y - 10, 7, petals[k % len(petals)]))
    return svg(w, h, "\n".join(body))


def grass_roll():
    # A roll of turf seen end on: green outside, the soil spiralling inside.
    c, r = 50, 44
    spiral = []
    for i in range(0, 361 * 3, 12):
        a = math.radians(i)
        rr = 6 + (r - 10) * i / (360 * 3)
        spiral.append(f"{c + rr * math.cos(a):.1f},{c + rr * math.sin(a):.1f}")
    blades = "".join(
        f'<path d="M{c + r * math.cos(a):.1f},{c + r * math.sin(a):.1f} l{8 * math.cos(a - 0.5):.1f},{8 * math.sin(a - 0.5):.1f}" '
        f'stroke="{GRASS_LINE}" stroke-width="4" stroke-linecap="round"/>'
        for a in [i * math.pi / 8 for i in range(16)])
    body = (blades + f'<circle cx="{c}" cy="{c}" r="{r}" fill="{GRASS_DARK}" stroke="{GRASS_LINE}" stroke-width="6"/>'
            f'<circle cx="{c}" cy="{c}" r="{r - 9}" fill="#c98a55" stroke="{SOIL_LINE}" stroke-width="3"/>'
            f'<polyline points="{" ".join(spiral)}" fill="none" stroke="{GRASS_DARK}" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M{c - 26},{c - 30} A38,38 0 0 1 {c + 14},{c - 38}" fill="none" stroke="{GRASS_LIGHT}" stroke-width="6" '
            f'stroke-linecap="round" opacity="0.8"/>')
    return svg(100, 100, body)


def fence():
    # A white picket fence, five pickets on two rails.
    w, h = 250, 120
    rails = (f'<rect x="6" y="44" width="{w - 12}" height="16" rx="8" fill="#ffffff" stroke="#8fa7c0" stroke-width="5"/>'
             f'<rect x="6" y="84" width="{w - 12}" height="16" rx="8" fill="#ffffff" stroke="#8fa7c0" stroke-width="5"/>')
    pickets = "".join(
        f'<path d="M{x},{h - 6} L{x},30 L{x + 16},10 L{x + 32},30 L{x + 32},{h - 6} Z" fill="#ffffff" stroke="#8fa7c0" '
        f'stroke-width="5" stroke-linejoin="round"/><path d="M{x + 9},36 L{x + 9},{h - 16}" stroke="#e3ecf5" stroke-width="5" '
        f'stroke-linecap="round"/>'
        for x in range(14, w - 30, 48))
    grass = "".join(tuft(x, h - 2, 1.1) for x in range(20, w, 36))
    return svg(w, h, rails + pickets + grass)


def apple_tree():
    w, h = 240, 320
    body = (f'<ellipse cx="120" cy="{h - 8}" rx="70" ry="8" fill="#2d4a1e" opacity="0.2"/>'
            f'<path d="M104,{h - 8} C110,250 112,210 106,180 L134,180 C128,210 130,250 136,{h - 8} Z" fill="#a86a3a" '
            f'stroke="#7d4c26" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M44,190 A56,56 0 0 1 30,104 A66,66 0 0 1 96,30 A70,70 0 0 1 196,56 A60,60 0 0 1 212,150 '
            f'A56,56 0 0 1 150,208 A64,64 0 0 1 44,190 Z" fill="#4fb848" stroke="#3a8f34" stroke-width="7" stroke-linejoin="round"/>'
            f'<path d="M70,76 A56,56 0 0 1 134,50" fill="none" stroke="#8fe07a" stroke-width="12" stroke-linecap="round"/>')
    for x, y in [(74, 120), (150, 90), (176, 150), (110, 164), (120, 112)]:
        body += (f'<circle cx="{x}" cy="{y}" r="13" fill="#ff5a4e" stroke="#c73a30" stroke-width="4"/>'
                 f'<circle cx="{x - 4}" cy="{y - 4}" r="4" fill="#ffffff" opacity="0.6"/>'
                 f'<path d="M{x},{y - 12} q3,-7 8,-8" fill="none" stroke="#3a8f34" stroke-width="3" stroke-linecap="round"/>')
    return svg(w, h, body)


def swing():
    # A swing frame of wood with a red seat on two ropes.
    w, h = 240, 210
    body = (f'<ellipse cx="120" cy="{h - 8}" rx="100" ry="8" fill="#2d4a1e" opacity="0.2"/>'
            f'<path d="M20,{h - 10} L58,22 M100,{h - 10} L62,22 M140,{h - 10} L178,22 M220,{h - 10} L182,22" '
            f'stroke="{WOOD_LINE}" stroke-width="16" stroke-linecap="round"/>'
            f'<path d="M20,{h - 10} L58,22 M100,{h - 10} L62,22 M140,{h - 10} L178,22 M220,{h - 10} L182,22" '
            f'stroke="{WOOD}" stroke-width="9" stroke-linecap="round"/>'
            f'<rect x="40" y="12" width="160" height="22" rx="11" fill="{WOOD}" stroke="{WOOD_LINE}" stroke-width="6"/>'
            f'<path d="M96,34 L96,146 M144,34 L144,146" stroke="#6b5b4a" stroke-width="5" stroke-linecap="round"/>'
            f'<rect x="82" y="142" width="76" height="20" rx="8" fill="#ff5a4e" stroke="#c73a30" stroke-width="5"/>'
            f'<path d="M92,148 L146,148" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.5"/>')
    return svg(w, h, body)


def lamp_post():
    w, h = 90, 380
    body = (f'<ellipse cx="45" cy="{h - 6}" rx="34" ry="6" fill="#2d4a1e" opacity="0.2"/>'
            f'<rect x="27" y="{h - 30}" width="36" height="24" rx="8" fill="#4b5368" stroke="#2f3545" stroke-width="5"/>'
            f'<rect x="38" y="70" width="14" height="{h - 96}" rx="6" fill="#4b5368" stroke="#2f3545" stroke-width="4"/>'
            f'<circle cx="45" cy="54" r="40" fill="#fff3a0" opacity="0.45"/>'
            f'<path d="M22,34 L68,34 L60,80 L30,80 Z" fill="#fff6b8" stroke="#2f3545" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M14,36 L45,12 L76,36 Z" fill="#4b5368" stroke="#2f3545" stroke-width="5" stroke-linejoin="round"/>'
            f'<circle cx="45" cy="10" r="6" fill="#4b5368"/>'
            f'<rect x="26" y="80" width="38" height="10" rx="5" fill="#4b5368"/>')
    return svg(w, h, body)


def flower_bush():
    w, h = 130, 110
    body = (f'<ellipse cx="65" cy="{h - 6}" rx="56" ry="7" fill="#2d4a1e" opacity="0.2"/>'
            f'<path d="M12,{h - 8} C0,76 18,50 40,56 C42,24 84,18 94,46 C118,40 130,74 118,{h - 8} Z" fill="#4fb848" '
            f'stroke="#2f7a22" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M42,60 C48,44 64,40 74,46" fill="none" stroke="#c6f5a8" stroke-width="6" stroke-linecap="round" opacity="0.7"/>')
    for (x, y), p in zip([(36, 80), (66, 56), (96, 78), (70, 88), (48, 62)], ["#ff8ad0", "#ffd23f", "#ff5a4e", "#ffffff", "#7ab8ff"]):
        body += flower(x, y, 8, p)
    return svg(w, h, body)


def bench():
    w, h = 220, 120
    body = (f'<ellipse cx="110" cy="{h - 6}" rx="94" ry="7" fill="#2d4a1e" opacity="0.2"/>'
            f'<path d="M34,{h - 10} L40,70 M186,{h - 10} L180,70" stroke="#4b5368" stroke-width="10" stroke-linecap="round"/>'
            f'<rect x="14" y="14" width="192" height="20" rx="9" fill="{WOOD}" stroke="{WOOD_LINE}" stroke-width="5"/>'
            f'<rect x="14" y="40" width="192" height="20" rx="9" fill="{WOOD}" stroke="{WOOD_LINE}" stroke-width="5"/>'
            f'<rect x="6" y="64" width="208" height="20" rx="9" fill="#e08a48" stroke="{WOOD_LINE}" stroke-width="5"/>'
            f'<path d="M26,20 L120,20" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.35"/>')
    return svg(w, h, body)


def pond():
    # A little pond with a yellow duck.
    w, h = 290, 120
    body = (f'<ellipse cx="145" cy="66" rx="136" ry="46" fill="#8a8f9c" stroke="#5e6472" stroke-width="6"/>'
            f'<ellipse cx="145" cy="68" rx="120" ry="36" fill="#56b8f0" stroke="#2f86c4" stroke-width="4"/>'
            f'<path d="M70,62 q14,-6 28,0 M170,80 q14,-6 28,0 M120,86 q10,-5 20,0" fill="none" stroke="#ffffff" '
            f'stroke-width="4" stroke-linecap="round" opacity="0.7"/>'
            f'<path d="M176,56 C176,40 200,36 210,50 L226,46 L214,58 C214,70 190,76 176,66 Z" fill="#ffd23f" stroke="#c98a00" '
            f'stroke-width="4" stroke-linejoin="round"/><circle cx="204" cy="46" r="9" fill="#ffd23f" stroke="#c98a00" stroke-width="4"/>'
            f'<circle cx="207" cy="44" r="2.5" fill="#2f3545"/><path d="M212,47 L222,49 L212,52 Z" fill="#ff8a3d"/>'
            + flower(34, 30, 7, "#ff8ad0") + flower(256, 34, 7, "#ffffff") + tuft(20, 60, 1.2) + tuft(272, 62, 1.2))
    return svg(w, h, body)


def flower_bed():
    w, h = 220, 90
    body = (f'<path d="M8,{h - 8} C8,56 40,46 110,46 C180,46 212,56 212,{h - 8} Z" fill="{SOIL}" stroke="{SOIL_LINE}" '
            f'stroke-width="6" stroke-linejoin="round"/>')
    for i, p in enumerate(["#ff5a4e", "#ffd23f", "#ff8ad0", "#ffffff", "#7ab8ff", "#ff5a4e"]):
        x = 30 + i * 32
        y = 36 + (i % 2) * 10
        body += (f'<path d="M{x},{y + 8} L{x},{y + 34}" stroke="{GRASS_LINE}" stroke-width="4" stroke-linecap="round"/>'
                 f'<path d="M{x},{y + 26} q-10,-4 -12,-12 q10,2 12,10" fill="{GRASS_DARK}" stroke="{GRASS_LINE}" stroke-width="2"/>'
                 + flower(x, y, 10, p))
    return svg(w, h, body)


def stone_path():
    # Stepping stones that lead from the door to the front of the garden, wider as they come near.
    w, h = 200, 330
    body = ""
    for i in range(6):
        t = i / 5
        y = 24 + t * (h - 60)
        rx, ry = 34 + 30 * t, 12 + 10 * t
        x = 100 + (14 if i % 2 else -14) * (0.5 + t)
        body += (f'<ellipse cx="{x:.1f}" cy="{y + 4:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="#8e97a6"/>'
                 f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="#dfe3ea" stroke="#8e97a6" stroke-width="4"/>'
                 f'<path d="M{x - rx * 0.5:.1f},{y - ry * 0.3:.1f} q{rx * 0.3:.1f},{-ry * 0.4:.1f} {rx * 0.6:.1f},{-ry * 0.3:.1f}" '
                 f'fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
    return svg(w, h, body)


def tap_button():
    # The button a child taps: a big round seed packet of a button with a flower on it.
    w = h = 220
    body = (f'<defs><radialGradient id="gardenKnob" cx="36%" cy="30%" r="72%"><stop offset="0" stop-color="#b8f59a"/>'
            f'<stop offset="0.55" stop-color="#5cc83a"/><stop offset="1" stop-color="#2f8f22"/></radialGradient></defs>'
            f'<circle cx="110" cy="118" r="96" fill="#2f7a22"/>'
            f'<circle cx="110" cy="108" r="96" fill="url(#gardenKnob)" stroke="#2f7a22" stroke-width="8"/>'
            f'<path d="M60,58 A66,66 0 0 1 130,40" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" opacity="0.55"/>'
            f'<path d="M110,120 L110,170" stroke="#2f7a22" stroke-width="9" stroke-linecap="round"/>'
            f'<path d="M110,158 q-26,-4 -34,-26 q26,2 34,22 M110,150 q24,-6 30,-28 q-24,4 -30,24" fill="#8fe06a" stroke="#2f7a22" '
            f'stroke-width="4" stroke-linejoin="round"/>'
            + flower(110, 96, 24, "#ffd23f", "#ff8a3d", "#c98a00"))
    return svg(w, h, body)


SPRITES = {
    "lawn": lawn, "grass_roll": grass_roll, "fence": fence, "apple_tree": apple_tree, "swing": swing,
    "lamp_post": lamp_post, "flower_bush": flower_bush, "bench": bench, "pond": pond, "flower_bed": flower_bed,
    "stone_path": stone_path, "tap_button": tap_button,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in SPRITES.items():
        write_svg(os.path.join(OUT, name + ".svg"), draw(), __file__)
    print("garden sprites:", " ".join(SPRITES))


if __name__ == "__main__":
    main()
