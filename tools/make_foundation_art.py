#!/usr/bin/env python3
"""Draws the foundation's art: the trench, the rods and their bundles, the rebar mat, the cement.

The rebar mat that the cement covers is drawn from the rod filling's own step table (read from its
prefab), so the mat under the cement is the one the child laid, rod for rod.
Writes assets/sprites/site/*.svg and assets/sprites/fx/cement_blob.svg.
"""
import json
import os
from generated import write_svg

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SITE = os.path.join(ROOT, "assets", "sprites", "site")
FX = os.path.join(ROOT, "assets", "sprites", "fx")
ROD_PREFAB = os.path.join(ROOT, "scenes", "prefabs", "construction", "rod_filling.json")

# The trench, in the rods' parent's units: its centre and size.
TRENCH_CENTRE = (145, -242)
TRENCH_SIZE = (900, 290)

STEEL, STEEL_DARK, CAP, CAP_DARK = "#9aa4b4", "#5f6979", "#ff7a2a", "#c9550f"
ROD_LONG, ROD_SHORT, ROD_CROSS = 820, 230, 216


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}</svg>\n')


def rod_h(x, y, length):
    """A rebar lying along x, centred on (x, y), with a safety cap on each end."""
    x0, x1 = x - length / 2, x + length / 2
    ridges = " ".join(f"M{rx:.0f},{y - 6} L{rx + 8:.0f},{y + 6}"
                      for rx in range(int(x0 + 22), int(x1 - 22), 18))
    return (f'<rect x="{x0 + 8}" y="{y - 8}" width="{length - 16}" height="16" rx="8" fill="{STEEL}" '
            f'stroke="{STEEL_DARK}" stroke-width="4"/>'
            f'<path d="{ridges}" stroke="{STEEL_DARK}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M{x0 + 20},{y - 3} L{x1 - 20},{y - 3}" stroke="#ffffff" stroke-width="3" '
            f'stroke-linecap="round" opacity="0.55"/>'
            f'<rect x="{x0 + 2}" y="{y - 12}" width="20" height="24" rx="9" fill="{CAP}" stroke="{CAP_DARK}" stroke-width="4"/>'
            f'<rect x="{x1 - 22}" y="{y - 12}" width="20" height="24" rx="9" fill="{CAP}" stroke="{CAP_DARK}" stroke-width="4"/>\n')


def rod_v(x, y, length):
    """A rebar running across the trench, centred on (x, y)."""
    y0, y1 = y - length / 2, y + length / 2
    ridges = " ".join(f"M{x - 6},{ry:.0f} L{x + 6},{ry + 8:.0f}"
                      for ry in range(int(y0 + 22), int(y1 - 22), 18))
    return (f'<rect x="{x - 8}" y="{y0 + 8}" width="16" height="{length - 16}" rx="8" fill="{STEEL}" '
            f'stroke="{STEEL_DARK}" stroke-width="4"/>'
            f'<path d="{ridges}" stroke="{STEEL_DARK}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M{x - 3},{y0 + 20} L{x - 3},{y1 - 20}" stroke="#ffffff" stroke-width="3" '
            f'stroke-linecap="round" opacity="0.55"/>'
            f'<rect x="{x - 12}" y="{y0 + 2}" width="24" height="20" rx="9" fill="{CAP}" stroke="{CAP_DARK}" stroke-width="4"/>'
            f'<rect x="{x - 12}" y="{y1 - 22}" width="24" height="20" rx="9" fill="{CAP}" stroke="{CAP_DARK}" stroke-width="4"/>\n')


def trench():
    w, h = TRENCH_SIZE
    boards = "".join(f'<path d="M{bx},14 L{bx},30" stroke="#8a5a2b" stroke-width="4" stroke-linecap="round"/>'
                     for bx in range(90, w - 40, 120))
    return svg(w, h,
               f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="26" fill="#e0a55f" stroke="#8a5a2b" stroke-width="8"/>\n'
               f'<path d="M16,20 L{w - 16},20" stroke="#f6c98a" stroke-width="6" stroke-linecap="round"/>\n{boards}\n'
               f'<rect x="26" y="36" width="{w - 52}" height="{h - 62}" rx="18" fill="#7a4a2e" stroke="#5c3520" stroke-width="6"/>\n'
               f'<rect x="34" y="70" width="{w - 68}" height="{h - 104}" rx="16" fill="#9b6440"/>\n'
               f'<ellipse cx="{w * 0.3:.0f}" cy="{h * 0.62:.0f}" rx="60" ry="14" fill="#b07650" opacity="0.8"/>\n'
               f'<ellipse cx="{w * 0.72:.0f}" cy="{h * 0.7:.0f}" rx="80" ry="16" fill="#b07650" opacity="0.8"/>\n'
               + "".join(f'<circle cx="{cx}" cy="{cy}" r="11" fill="#c98a4b" stroke="#8a5a2b" stroke-width="4"/>'
                         for cx, cy in ((22, 22), (w - 22, 22), (22, h - 22), (w - 22, h - 22))) + "\n")


def to_trench(x, y):
    """A point of the rods' parent in the trench sprite's own units."""
    w, h = TRENCH_SIZE
    return x - TRENCH_CENTRE[0] + w / 2, -(y - TRENCH_CENTRE[1]) + h / 2


def rebar_mat(steps, looks):
    w, h = TRENCH_SIZE
    body = ""
    for step in steps:
        for part, x, y, _ in step["throws"]:
            sx, sy = to_trench(x, y)
            kind = looks[part]
            if kind == "cross":
                body += rod_v(sx, sy, ROD_CROSS)
            else:
                body += rod_h(sx, sy, ROD_LONG if kind == "long" else ROD_SHORT)
    return svg(w, h, body)


def cement_pool():
    return svg(460, 240,
               '<path d="M30,40 C90,10 250,18 330,40 C420,60 440,120 420,170 C400,220 300,228 180,222 '
               'C80,218 20,200 14,140 C10,90 10,56 30,40 Z" fill="#b9c0cc" stroke="#7c8596" stroke-width="6" stroke-linejoin="round"/>\n'
               '<path d="M70,70 Q180,44 300,70" fill="none" stroke="#e2e6ec" stroke-width="10" stroke-linecap="round"/>\n'
               '<path d="M90,150 Q200,128 330,156" fill="none" stroke="#a3abb8" stroke-width="8" stroke-linecap="round"/>\n'
               '<circle cx="360" cy="110" r="14" fill="#cfd4dc" stroke="#7c8596" stroke-width="4"/>'
               '<circle cx="120" cy="190" r="10" fill="#cfd4dc" stroke="#7c8596" stroke-width="4"/>\n')


def cement_slab():
    w, h = TRENCH_SIZE[0] - 52, TRENCH_SIZE[1] - 62
    arcs = "".join(f'<path d="M{ax},{h - 40} Q{ax + 60},{h - 90} {ax + 120},{h - 40}" fill="none" '
                   f'stroke="#aeb5c1" stroke-width="6" stroke-linecap="round"/>' for ax in range(60, w - 160, 190))
    return svg(w, h,
               f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="18" fill="#c3c9d3" stroke="#7c8596" stroke-width="6"/>\n'
               f'<path d="M30,30 L{w - 30},30" stroke="#eef1f5" stroke-width="10" stroke-linecap="round"/>\n{arcs}\n'
               f'<ellipse cx="{w * 0.7:.0f}" cy="{h * 0.42:.0f}" rx="90" ry="18" fill="#ffffff" opacity="0.45"/>\n')


def rod_bundle():
    body = "".join(rod_h(60, y, 116) for y in (12, 26, 40))
    body += ('<rect x="50" y="2" width="20" height="48" rx="6" fill="#ffd23f" stroke="#c79a16" stroke-width="4"/>\n')
    return svg(120, 52, body)


def rod_button():
    return svg(220, 220,
               '<circle cx="110" cy="116" r="100" fill="#c9550f"/>\n'
               '<circle cx="110" cy="108" r="100" fill="#ff9a3c" stroke="#c9550f" stroke-width="8"/>\n'
               '<circle cx="110" cy="108" r="76" fill="#ffd23f" stroke="#e0a11a" stroke-width="6"/>\n'
               '<path d="M52,66 Q110,20 168,66" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" opacity="0.6"/>\n'
               + rod_h(110, 88, 120) + rod_h(110, 112, 120) + rod_h(110, 136, 120)
               + '<path d="M60,168 Q110,188 160,168" fill="none" stroke="#2f8cf0" stroke-width="10" stroke-linecap="round"/>'
               '<path d="M148,154 L164,168 L146,180" fill="none" stroke="#2f8cf0" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>\n')


def cement_blob():
    return svg(40, 40,
               '<path d="M20,4 C31,4 36,14 35,22 C34,32 27,36 19,36 C10,36 4,30 5,21 C6,12 10,4 20,4 Z" '
               'fill="#b9c0cc" stroke="#7c8596" stroke-width="4"/>'
               '<circle cx="15" cy="14" r="5" fill="#ffffff" opacity="0.6"/>\n')


def main():
    with open(ROD_PREFAB) as f:
        prefab = json.load(f)
    script = next(c for c in prefab["object"]["components"] if c["type"] == "RodFilling2")
    steps = script["fields"]["steps"]
    rods = {o["name"]: o for o in next(c for c in prefab["object"]["children"] if c["name"] == "Rods")["children"]}
    looks = []
    for path in script["fields"]["rod"]:
        sprite = next(c for c in rods[path.split("/")[-1]]["components"] if c["type"] == "Image")["sprite"]
        looks.append(sprite.split("_")[-1])
    files = {
        os.path.join(SITE, "trench.svg"): trench(),
        os.path.join(SITE, "rebar_mat.svg"): rebar_mat(steps, looks),
        os.path.join(SITE, "rod_long.svg"): svg(ROD_LONG, 28, rod_h(ROD_LONG / 2, 14, ROD_LONG)),
        os.path.join(SITE, "rod_short.svg"): svg(ROD_SHORT, 28, rod_h(ROD_SHORT / 2, 14, ROD_SHORT)),
        os.path.join(SITE, "rod_cross.svg"): svg(28, ROD_CROSS, rod_v(14, ROD_CROSS / 2, ROD_CROSS)),
        os.path.join(SITE, "rod_bundle.svg"): rod_bundle(),
        os.path.join(SITE, "rod_button.svg"): rod_button(),
        os.path.join(SITE, "cement_pool.svg"): cement_pool(),
        os.path.join(SITE, "cement_slab.svg"): cement_slab(),
        os.path.join(FX, "cement_blob.svg"): cement_blob(),
    }
    for path, text in files.items():
        write_svg(path, text, __file__)
    print("foundation art:", " ".join(os.path.basename(p) for p in files))


if __name__ == "__main__":
    main()
