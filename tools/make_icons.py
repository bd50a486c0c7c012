#!/usr/bin/env python3
"""Draws the game's icons into packaging/icons/ from its own art: the digger under a sunny sky.

    python3 tools/make_icons.py      (needs rsvg-convert, from librsvg2-bin, for the PNGs)

- dig-and-build.svg: the icon as a desktop shows it, a rounded square; the menus' scalable icon.
- dig-and-build-maskable.svg: the same picture to the edges, the digger inside the middle circle
  that a tablet's launcher keeps whatever shape it cuts the icon to.
- dig-and-build-N.png: the rounded icon at the sizes of the desktop's icon theme and the web app's
  192 and 512 px; dig-and-build-maskable-512.png for the web app's launcher.
"""
import os
import re
import subprocess
from generated import write_svg

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "packaging", "icons")
TRUCK = os.path.join(ROOT, "assets", "sprites", "trucks", "digger", "full.svg")
SIZES = [16, 24, 32, 48, 64, 128, 192, 256, 512]
S = 512  # the icons' own units

SKY_TOP, SKY_LOW = "#8fd3ff", "#e6f7ff"
GRASS, GRASS_EDGE, EARTH = "#7ccf52", "#5aa83a", "#c98a4b"
SUN, SUN_EDGE = "#ffd84a", "#f2b51d"


def truck():
    """The digger's drawing without its <svg> wrapper, and its width and height."""
    text = open(TRUCK, encoding="utf-8").read()
    head = re.search(r"<svg[^>]*>", text)
    w = float(re.search(r'width="([\d.]+)"', head.group(0)).group(1))
    h = float(re.search(r'height="([\d.]+)"', head.group(0)).group(1))
    body = text[head.end():text.rindex("</svg>")].strip()
    return body, w, h


def picture(truck_width, ground_y, corner):
    """The whole icon: sky, sun, ground and the digger standing on it, truck_width units wide."""
    body, w, h = truck()
    scale = truck_width / w
    # The digger's wheels rest 372 of its 420 units down; the ground line meets them there.
    x = (S - truck_width) / 2
    y = ground_y - 372 * scale
    clip = (f'<clipPath id="frame"><rect width="{S}" height="{S}" rx="{corner}" ry="{corner}"/></clipPath>'
            if corner else "")
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{S}" height="{S}" viewBox="0 0 {S} {S}">
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{SKY_TOP}"/><stop offset="1" stop-color="{SKY_LOW}"/></linearGradient>{clip}</defs>
<g{' clip-path="url(#frame)"' if corner else ''}>
<rect width="{S}" height="{S}" fill="url(#sky)"/>
<circle cx="{S * 0.78:.0f}" cy="{S * 0.2:.0f}" r="{S * 0.09:.0f}" fill="{SUN}" stroke="{SUN_EDGE}" stroke-width="8"/>
<rect x="0" y="{ground_y}" width="{S}" height="{S - ground_y}" fill="{EARTH}"/>
<rect x="0" y="{ground_y - 10}" width="{S}" height="26" rx="13" fill="{GRASS}" stroke="{GRASS_EDGE}" stroke-width="6"/>
<g transform="translate({x:.1f},{y:.1f}) scale({scale:.4f})">
{body}
</g>
</g>
</svg>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    rounded = os.path.join(OUT, "dig-and-build.svg")
    maskable = os.path.join(OUT, "dig-and-build-maskable.svg")
    write_svg(rounded, picture(truck_width=460, ground_y=400, corner=96), __file__)
    # A launcher may keep only the circle of 80 % of the width: the digger fits inside it.
    write_svg(maskable, picture(truck_width=340, ground_y=350, corner=0), __file__)
    for size in SIZES:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), rounded, "-o",
                        os.path.join(OUT, f"dig-and-build-{size}.png")], check=True)
    subprocess.run(["rsvg-convert", "-w", "512", "-h", "512", maskable, "-o",
                    os.path.join(OUT, "dig-and-build-maskable-512.png")], check=True)
    print(f"make_icons: wrote {len(SIZES) + 3} icons to packaging/icons")


if __name__ == "__main__":
    main()
