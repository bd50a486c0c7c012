#!/usr/bin/env python3
"""Draws the old house that the wrecking truck knocks down, and what is left of it.

Writes, under assets/sprites/site/:
  old_house.svg            the house as it stands, old but cheerful
  old_house_crack1..5.svg  the damage each strike adds, drawn over the house in the same frame
                           (each holds only what that strike breaks; the stages build on each other)
  rubble.svg               the heap the house falls into, in the house's own colours
  wrecking_button.svg      the handle the child presses to swing the ball

The ball comes from the right, so the damage starts at the right wall and spreads left.
"""
import os
from generated import write_svg

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "sprites", "site")

W, H = 640, 560

WALL, WALL_LINE, WALL_LIGHT = "#f6d47e", "#b98a45", "#fff0b8"
BRICK, BRICK_LINE = "#e0785a", "#a4452f"
ROOF, ROOF_LINE, ROOF_LIGHT = "#d9604a", "#8f3626", "#f08a6e"
WOOD, WOOD_LINE = "#b97a45", "#7a4a22"
GLASS, GLASS_LINE = "#9fd8f5", "#4f8fb8"
CRACK, CRACK_EDGE = "#5a3420", "#fff4d0"
HOLE, HOLE_LINE = "#5b3a28", "#7a4a22"
GRASS, GRASS_LINE = "#7cc84a", "#4f9a2e"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + "\n".join(body) + "\n</svg>\n")


def pts(points):
    return " ".join(f"{x},{y}" for x, y in points)


def brick(x, y, w=44, h=22, angle=0):
    cx, cy = x + w / 2, y + h / 2
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="5" fill="{BRICK}" stroke="{BRICK_LINE}" '
            f'stroke-width="4" transform="rotate({angle} {cx} {cy})"/>')


def crack(points, width=9):
    """A crack: a dark jagged line with a pale lip along it, so it reads on the yellow wall."""
    p = pts(points)
    return (f'<polyline points="{p}" fill="none" stroke="{CRACK_EDGE}" stroke-width="{width + 5}" '
            f'stroke-linecap="round" stroke-linejoin="round" opacity="0.7"/>'
            f'<polyline points="{p}" fill="none" stroke="{CRACK}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def patch(x, y, rows, cols):
    """Plaster that has fallen off, showing the bricks behind it."""
    w, h = cols * 40 + 16, rows * 24 + 14
    out = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="14" fill="#f2c6a0" stroke="{WALL_LINE}" '
           f'stroke-width="4"/>']
    for r in range(rows):
        off = 0 if r % 2 == 0 else 20
        for c in range(cols if r % 2 == 0 else cols - 1):
            out.append(brick(x + 8 + off + c * 40, y + 8 + r * 24, 36, 18))
    return "".join(out)


def hole(points):
    p = pts(points)
    return (f'<polygon points="{p}" fill="{HOLE}" stroke="{HOLE_LINE}" stroke-width="6" stroke-linejoin="round"/>'
            f'<polygon points="{p}" fill="none" stroke="{CRACK_EDGE}" stroke-width="3" stroke-linejoin="round" '
            f'opacity="0.5" transform="translate(-3,-3)"/>')


def house():
    b = [f'<ellipse cx="320" cy="548" rx="290" ry="12" fill="#2d4a1e" opacity="0.2"/>']
    # Chimney first, so the roof covers its foot; it leans a little, as old chimneys do.
    b.append(f'<g transform="rotate(4 440 150)"><rect x="416" y="96" width="52" height="110" rx="6" fill="{BRICK}" '
             f'stroke="{BRICK_LINE}" stroke-width="6"/><rect x="408" y="86" width="68" height="22" rx="6" '
             f'fill="#c85f45" stroke="{BRICK_LINE}" stroke-width="6"/>'
             f'<path d="M420,130 L464,130 M420,160 L464,160 M442,108 L442,130 M432,130 L432,160 M454,160 L454,190" '
             f'stroke="{BRICK_LINE}" stroke-width="3" opacity="0.7"/></g>')
    # The walls.
    b.append(f'<path d="M96,548 L100,262 Q100,250 112,250 L528,250 Q540,250 540,262 L546,548 Z" fill="{WALL}" '
             f'stroke="{WALL_LINE}" stroke-width="8" stroke-linejoin="round"/>')
    b.append(f'<path d="M118,276 L118,520" stroke="{WALL_LIGHT}" stroke-width="12" stroke-linecap="round" opacity="0.8"/>')
    # Old plaster stains and a few bare bricks: the house has stood a long time.
    b.append(f'<ellipse cx="210" cy="300" rx="40" ry="14" fill="#e6bd66" opacity="0.7"/>')
    b.append(f'<ellipse cx="470" cy="500" rx="46" ry="16" fill="#e6bd66" opacity="0.7"/>')
    b.append(brick(300, 300, 40, 20) + brick(322, 322, 40, 20) + brick(296, 344, 40, 20))
    b.append(brick(150, 500, 40, 20, -4) + brick(176, 478, 40, 20, 3))
    # The roof, with rows of tiles and one slipped tile.
    b.append(f'<path d="M54,268 Q48,256 60,248 L304,82 Q320,72 336,82 L580,248 Q592,256 586,268 Z" fill="{ROOF}" '
             f'stroke="{ROOF_LINE}" stroke-width="8" stroke-linejoin="round"/>')
    for i, y in enumerate((130, 175, 220)):
        half = (y - 82) * 244 / 166
        x0, x1 = 320 - half + 12, 320 + half - 12
        b.append(f'<path d="M{x0:.0f},{y} L{x1:.0f},{y}" stroke="{ROOF_LINE}" stroke-width="4" opacity="0.6"/>')
        for k in range(int((x1 - x0) // 44)):
            x = x0 + 22 + k * 44 + (22 if i % 2 else 0)
            if x < x1 - 10:
                b.append(f'<path d="M{x:.0f},{y} q0,-14 -10,-22" fill="none" stroke="{ROOF_LINE}" stroke-width="3" '
                         f'opacity="0.45"/>')
    b.append(f'<path d="M250,112 L300,92" stroke="{ROOF_LIGHT}" stroke-width="10" stroke-linecap="round" opacity="0.8"/>')
    b.append(f'<rect x="200" y="190" width="40" height="22" rx="5" fill="#b8503c" stroke="{ROOF_LINE}" '
             f'stroke-width="4" transform="rotate(18 220 201)"/>')
    # Round attic window.
    b.append(f'<circle cx="320" cy="170" r="30" fill="{GLASS}" stroke="{WOOD_LINE}" stroke-width="8"/>'
             f'<path d="M320,142 L320,198 M292,170 L348,170" stroke="{WOOD_LINE}" stroke-width="5"/>'
             f'<path d="M304,156 L312,150" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>')
    # Left window, with shutters and one plank nailed across a broken pane.
    b.append(f'<rect x="106" y="318" width="34" height="104" rx="6" fill="#6fb3d9" stroke="{GLASS_LINE}" stroke-width="5" '
             f'transform="rotate(-6 123 370)"/>')
    b.append(f'<rect x="150" y="318" width="120" height="104" rx="8" fill="{GLASS}" stroke="{WOOD_LINE}" stroke-width="8"/>'
             f'<path d="M210,322 L210,418 M154,370 L266,370" stroke="{WOOD_LINE}" stroke-width="6"/>'
             f'<path d="M166,336 L186,330 M226,336 L240,332" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>')
    b.append(f'<rect x="276" y="318" width="34" height="104" rx="6" fill="#6fb3d9" stroke="{GLASS_LINE}" stroke-width="5"/>')
    b.append(f'<rect x="140" y="396" width="140" height="22" rx="6" fill="{WOOD}" stroke="{WOOD_LINE}" stroke-width="5" '
             f'transform="rotate(-10 210 407)"/><circle cx="156" cy="414" r="3" fill="{WOOD_LINE}"/>'
             f'<circle cx="262" cy="392" r="3" fill="{WOOD_LINE}"/>')
    b.append(f'<rect x="140" y="424" width="140" height="16" rx="6" fill="#ffffff" stroke="{WOOD_LINE}" stroke-width="5"/>')
    # The door, with a step and a knob.
    b.append(f'<path d="M372,548 L372,366 Q372,336 418,336 Q464,336 464,366 L464,548 Z" fill="{WOOD}" '
             f'stroke="{WOOD_LINE}" stroke-width="7" stroke-linejoin="round"/>'
             f'<path d="M400,350 L400,540 M436,350 L436,540" stroke="{WOOD_LINE}" stroke-width="4" opacity="0.6"/>'
             f'<circle cx="450" cy="452" r="8" fill="#ffd24a" stroke="{WOOD_LINE}" stroke-width="3"/>'
             f'<rect x="360" y="538" width="116" height="14" rx="5" fill="#c9c1b0" stroke="#8a8272" stroke-width="4"/>')
    # A lamp and an ivy climbing the left corner.
    b.append(f'<path d="M488,372 l18,0 l0,-10" fill="none" stroke="#5a5a66" stroke-width="5" stroke-linecap="round"/>'
             f'<circle cx="506" cy="384" r="11" fill="#ffe27a" stroke="#b89a2a" stroke-width="4"/>')
    b.append(f'<path d="M100,548 C110,500 92,470 112,430 C126,404 108,380 120,352" fill="none" stroke="{GRASS_LINE}" '
             f'stroke-width="6" stroke-linecap="round"/>')
    for x, y in ((106, 520), (116, 486), (104, 452), (122, 420), (112, 388), (124, 360)):
        b.append(f'<ellipse cx="{x}" cy="{y}" rx="12" ry="8" fill="{GRASS}" stroke="{GRASS_LINE}" stroke-width="3" '
                 f'transform="rotate(-30 {x} {y})"/>')
    b.append(f'<path d="M84,548 C90,520 120,520 134,548 Z M522,548 C532,516 566,520 576,548 Z" fill="{GRASS}" '
             f'stroke="{GRASS_LINE}" stroke-width="4"/>')
    return svg(W, H, b)


# The damage of each strike, in order. The ball hits the right wall at about (540, 400).
STAGES = [
    [crack([(544, 392), (516, 406), (500, 386), (476, 398), (456, 384)]),
     crack([(516, 406), (508, 432), (490, 444)], 7),
     crack([(500, 386), (494, 360)], 7)],
    [patch(478, 280, 2, 1),
     crack([(480, 396), (468, 360), (476, 330), (460, 300), (468, 262)]),
     crack([(510, 426), (520, 460), (506, 492), (514, 540)], 7)],
    [crack([(468, 262), (480, 236), (462, 212), (474, 186), (456, 160)]),
     crack([(474, 186), (500, 196)], 7),
     crack([(162, 328), (186, 352), (178, 374), (200, 398)], 7),
     crack([(186, 352), (206, 344)], 7),
     hole([(528, 372), (546, 360), (548, 420), (530, 430), (520, 410), (534, 396)])],
    [hole([(470, 380), (500, 356), (548, 364), (548, 448), (512, 462), (486, 444), (496, 420), (474, 406)]),
     crack([(470, 380), (430, 372), (412, 388), (372, 382)]),
     crack([(300, 250), (312, 230), (298, 206), (318, 176)], 7),
     crack([(430, 116), (452, 136), (444, 158)], 7),
     brick(420, 470, 40, 20, 14)],
    [hole([(540, 252), (548, 252), (552, 330), (520, 318), (506, 292), (518, 270)]),
     crack([(372, 382), (330, 400), (300, 384), (262, 398), (226, 388)]),
     crack([(300, 384), (306, 430), (290, 470), (300, 548)], 7),
     crack([(418, 340), (428, 390), (416, 430)], 7),
     crack([(90, 262), (130, 244), (160, 226), (200, 232), (240, 208)], 7),
     crack([(150, 460), (176, 480), (168, 520)], 7),
     brick(360, 500, 40, 20, -12) + brick(250, 520, 40, 20, 20)],
]


def rubble():
    w, h = 640, 240
    b = [f'<ellipse cx="320" cy="226" rx="300" ry="12" fill="#2d4a1e" opacity="0.2"/>']
    # The heap of broken wall.
    b.append(f'<path d="M22,226 C40,170 90,128 160,112 C210,100 250,70 310,74 C380,78 420,110 480,124 '
             f'C550,140 600,186 618,226 Z" fill="{WALL}" stroke="{WALL_LINE}" stroke-width="7" stroke-linejoin="round"/>')
    b.append(f'<path d="M90,170 C140,130 220,120 290,104" fill="none" stroke="{WALL_LIGHT}" stroke-width="10" '
             f'stroke-linecap="round"/>')
    # Roof tiles, the door, a shutter and planks lying on top.
    b.append(f'<path d="M200,96 L330,40 L380,92 Z" fill="{ROOF}" stroke="{ROOF_LINE}" stroke-width="6" '
             f'stroke-linejoin="round"/><path d="M240,84 L326,50" stroke="{ROOF_LIGHT}" stroke-width="7" '
             f'stroke-linecap="round"/>')
    b.append(f'<g transform="rotate(-68 470 150)"><path d="M430,200 L430,120 Q430,96 470,96 Q510,96 510,120 L510,200 Z" '
             f'fill="{WOOD}" stroke="{WOOD_LINE}" stroke-width="6" stroke-linejoin="round"/>'
             f'<circle cx="498" cy="150" r="7" fill="#ffd24a" stroke="{WOOD_LINE}" stroke-width="3"/></g>')
    b.append(f'<rect x="120" y="120" width="150" height="22" rx="6" fill="{WOOD}" stroke="{WOOD_LINE}" stroke-width="5" '
             f'transform="rotate(16 195 131)"/>')
    b.append(f'<rect x="360" y="60" width="30" height="90" rx="6" fill="#6fb3d9" stroke="{GLASS_LINE}" stroke-width="5" '
             f'transform="rotate(40 375 105)"/>')
    # The chimney, fallen on its side, and bricks all round.
    b.append(f'<rect x="70" y="150" width="100" height="48" rx="6" fill="{BRICK}" stroke="{BRICK_LINE}" stroke-width="6" '
             f'transform="rotate(-12 120 174)"/>')
    for x, y, a in ((190, 178, 8), (250, 196, -10), (300, 150, 20), (340, 190, -4), (400, 176, 14),
                    (520, 196, -18), (560, 206, 7), (30, 206, -8), (440, 206, 7), (150, 206, 12)):
        b.append(brick(x, y, 44, 22, a))
    for x, y, r in ((230, 130, 20), (420, 130, -14), (280, 110, 30), (540, 170, 24)):
        b.append(f'<rect x="{x}" y="{y}" width="40" height="22" rx="5" fill="#c85f45" stroke="{ROOF_LINE}" '
                 f'stroke-width="4" transform="rotate({r} {x + 20} {y + 11})"/>')
    b.append(f'<path d="M24,226 C30,206 52,206 60,226 Z M584,226 C592,204 614,206 620,226 Z" fill="{GRASS}" '
             f'stroke="{GRASS_LINE}" stroke-width="4"/>')
    return svg(w, h, b)


def wrecking_button():
    s = 240
    b = ['<defs><radialGradient id="wbDome" cx="38%" cy="28%" r="75%"><stop offset="0" stop-color="#ffe59a"/>'
         '<stop offset="0.5" stop-color="#ffb21e"/><stop offset="1" stop-color="#e07000"/></radialGradient>'
         '<radialGradient id="wbBall" cx="35%" cy="32%" r="70%"><stop offset="0" stop-color="#8a92a3"/>'
         '<stop offset="1" stop-color="#2f333d"/></radialGradient></defs>']
    b.append('<ellipse cx="120" cy="214" rx="100" ry="20" fill="#000000" opacity="0.18"/>')
    # A base striped like the truck's warning paint, and a big round button standing on it.
    b.append('<rect x="22" y="160" width="196" height="52" rx="26" fill="#3a3f4b" stroke="#22252c" stroke-width="6"/>')
    for x in range(36, 212, 32):
        b.append(f'<polygon points="{x},166 {x + 15},166 {x + 3},206 {x - 12},206" fill="#ffc928"/>')
    b.append('<rect x="22" y="160" width="196" height="52" rx="26" fill="none" stroke="#22252c" stroke-width="6"/>')
    b.append('<ellipse cx="120" cy="162" rx="86" ry="24" fill="#b85800" stroke="#7a3a00" stroke-width="6"/>')
    b.append('<circle cx="120" cy="102" r="80" fill="url(#wbDome)" stroke="#a85000" stroke-width="7"/>')
    b.append('<path d="M66,72 C80,46 108,34 134,36" fill="none" stroke="#ffffff" stroke-width="11" '
             'stroke-linecap="round" opacity="0.75"/>')
    # The wrecking ball on its chain, caught mid-swing, painted on the button.
    for i, (x, y) in enumerate(((96, 52), (106, 68), (116, 84))):
        b.append(f'<ellipse cx="{x}" cy="{y}" rx="6" ry="10" fill="none" stroke="#3a3f4b" stroke-width="5" '
                 f'transform="rotate(-32 {x} {y})"/>')
    b.append('<circle cx="136" cy="118" r="30" fill="url(#wbBall)" stroke="#22252c" stroke-width="6"/>'
             '<ellipse cx="126" cy="106" rx="9" ry="6" fill="#ffffff" opacity="0.45"/>')
    b.append('<path d="M70,112 q-8,12 -2,26 M56,100 q-14,18 -6,44" fill="none" stroke="#8a4200" stroke-width="6" '
             'stroke-linecap="round" opacity="0.7"/>')
    return svg(s, s, b)


def main():
    files = {"old_house": house(), "rubble": rubble(), "wrecking_button": wrecking_button()}
    for i, stage in enumerate(STAGES, 1):
        files[f"old_house_crack{i}"] = svg(W, H, stage)
    for name, text in files.items():
        write_svg(os.path.join(OUT, name + ".svg"), text, __file__)
    print("old house:", " ".join(files))


if __name__ == "__main__":
    main()
