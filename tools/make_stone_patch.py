#!/usr/bin/env python3
"""Draws the stone patch of the stone-removing job in its three looks: assets/sprites/site/
stones_whole.svg, stones_half.svg and stones_cleared.svg. All three share one patch of soil, so the
looks swap in place; the stones are the site's rounded stone (site/stone.svg), placed and tinted."""
import os
from generated import write_svg

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "sprites", "site")

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="420" height="220" viewBox="0 0 420 220">'
SHADOW = '<ellipse cx="210" cy="206" rx="200" ry="12" fill="#2d4a1e" opacity="0.2"/>'
SOIL = ('<path d="M22,200 C10,170 40,140 90,136 L330,132 C380,134 412,160 400,196 C396,208 380,212 360,212 '
        'L60,212 C40,212 26,208 22,200 Z" fill="#c08a55" stroke="#97663a" stroke-width="6" '
        'stroke-linejoin="round"/>')


def stone(x, y, scale, fill):
    return (f'<g transform="translate({x},{y}) scale({scale})"><path d="M-66,40 C-74,6 -50,-36 -10,-42 '
            f'C30,-48 66,-20 70,14 C74,40 56,48 0,48 C-44,48 -62,50 -66,40 Z" fill="{fill}" stroke="#7c8596" '
            'stroke-width="7" stroke-linejoin="round"/><path d="M-40,-10 C-30,-26 -14,-32 4,-32" fill="none" '
            'stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.6"/></g>')


WHOLE = [stone(210, 96, "1.0", "#b9c0cc"), stone(120, 150, "1.1", "#a9b1be"), stone(300, 150, "1.2", "#c3c9d3"),
         stone(60, 180, "0.6", "#cfd4dc"), stone(370, 184, "0.55", "#aab2bf"), stone(210, 184, "0.5", "#cfd4dc")]

HALF = ['<path d="M80,176 q30,-12 60,0 M230,184 q30,-12 60,0" fill="none" stroke="#97663a" stroke-width="5" '
        'stroke-linecap="round" opacity="0.7"/>',
        stone(300, 156, "1.15", "#c3c9d3"), stone(150, 170, "0.7", "#b9c0cc"), stone(370, 186, "0.5", "#aab2bf"),
        stone(70, 190, "0.4", "#cfd4dc")]

# Raked smooth, two pebbles left, a sparkle and tufts of grass at the edges.
CLEARED = [
    '<path d="M60,170 q40,-14 80,0 q40,14 80,0 q40,-14 80,0 q30,10 60,0 M70,194 q40,-12 80,0 q40,12 80,0 '
    'q40,-12 80,0" fill="none" stroke="#97663a" stroke-width="5" stroke-linecap="round" opacity="0.6"/>',
    '<circle cx="120" cy="156" r="6" fill="#b9c0cc" stroke="#7c8596" stroke-width="3"/><circle cx="290" '
    'cy="186" r="5" fill="#cfd4dc" stroke="#7c8596" stroke-width="3"/>',
    '<g fill="#ffffff"><path d="M330,120 l6,14 l14,6 l-14,6 l-6,14 l-6,-14 l-14,-6 l14,-6 Z"/><path '
    'd="M84,118 l4,9 l9,4 l-9,4 l-4,9 l-4,-9 l-9,-4 l9,-4 Z" opacity="0.8"/></g>',
    '<g stroke="#4fb848" stroke-width="6" stroke-linecap="round" fill="none"><path d="M30,206 l-6,-18 M36,206 '
    'l2,-20 M42,206 l8,-16"/><path d="M384,206 l-6,-18 M390,206 l2,-20 M396,206 l8,-16"/></g>']


def main():
    for name, shapes in (("stones_whole", WHOLE), ("stones_half", HALF), ("stones_cleared", CLEARED)):
        write_svg(os.path.join(OUT, name + ".svg"), "\n".join([HEAD, SHADOW, SOIL] + shapes + ["</svg>"]) + "\n", __file__)
    print("stone patch: stones_whole stones_half stones_cleared")


if __name__ == "__main__":
    main()
