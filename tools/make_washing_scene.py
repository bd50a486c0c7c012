#!/usr/bin/env python3
"""Builds scenes/WashingScene.json, the wash bay where the truck of the sub-level is cleaned.

The nine trucks stand parked, dirty, in the plan's order (0 loader, 1 tipper, 2 mixer, 3 digger,
4 cutter, 5 carrier, 6 paint, 7 plough, 8 demolition), all hidden until washing2 shows one, each
facing the way it faced on the site. Each
carries what the tools clean off it, placed from its own art so it sits on the truck:
  leaves on its roof line (the blower), branches caught on top (the cutting tool), dust and a
  double row of soap spots on the line the brush scrubs, at world height 0 (the sponge soaps
  them, the brush rinses them), mud sprinkles on its body (the splash remover).
The tools wait off screen on the right; washing2 hops them in one at a time to (706, -17).

Run it again whenever a truck's art or prefab changes.
"""
import json
import os
import re
import struct
import subprocess
import sys
import zlib

from make_surrounds import covering_the_screen
from generated import write_json
from truck_facing import flip, load_part, picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
TRUCKS = ["loader", "tipper", "mixer", "digger", "cutter", "carrier", "paint", "plough", "demolition"]

TRUCK_X = -240        # where the parked truck stands, its centre
TRUCK_SCALE = 1.3
FLOOR_Y = -300        # the lowest wheel touches the floor here
TOOL_HOME = [706, -17]  # where washing2 brings every tool
# Waiting tools stand far enough to the right that no screen shape shows them in its side bars.
OFF_SCREEN = [2200, 260]

LEAVES, BRANCHES, SPRINKLES, DUST = 4, 3, 4, 3
BUBBLES_PER_ROW = 8   # two rows: a few more than the sponge's 13, so no hidden spot is needed


def svg_size(sprite):
    with open(os.path.join(SPRITES, sprite + ".svg")) as f:
        head = f.read(400)
    m = re.search(r'width="([\d.]+)"\s+height="([\d.]+)"', head)
    return float(m.group(1)), float(m.group(2))


def full_rect():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1]}


def image(sprite, raycast=False, **extra):
    c = {"type": "Image", "sprite": sprite, "raycast": raycast}
    c.update(extra)
    return c


def pulse(by=0.06, duration=0.7, delay=0.0):
    return {"type": "TweenAnimation", "kind": "scale", "by": [by, by, 0], "duration": duration, "delay": delay,
            "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True}


def r1(v):
    return round(v, 1)


# --- the trucks and what is on them ----------------------------------------------------------------

def truck_boxes(tid):
    """The solid pieces of a truck as boxes in its own units: chassis and parts."""
    with open(os.path.join(ROOT, "scenes", "prefabs", "trucks", tid + ".json")) as f:
        obj = json.load(f)["object"]
    boxes, wheels = [], []

    def box(o):
        sprite = [c["sprite"] for c in o.get("components", []) if c["type"] == "Image"][0]
        w, h = svg_size(sprite)
        x, y = o["position"][0], o["position"][1]
        return (x - w / 2, y - h / 2, x + w / 2, y + h / 2)

    for c in obj["children"]:
        if c["name"] == "chassis":
            boxes.append(box(c))
        elif c["name"] == "parts":
            boxes += [box(p) for p in c["children"]]
        elif c["name"].startswith("wheel"):
            wheels.append(box(c))
    return obj["size"], boxes, wheels


class Outline:
    """Where a truck's picture is solid, read from its whole picture as it stands (trucks/<id>/full.svg,
    or its turned-round copy, drawn in the truck's own frame) rasterised by rsvg-convert: so what the
    tools clean off sits on the truck's own outline, not on the boxes its parts are cut from. Truck
    units, y up."""

    def __init__(self, tid):
        png = subprocess.run(["rsvg-convert", os.path.join(SPRITES, picture(tid, delivered=True) + ".svg")],
                             check=True, capture_output=True).stdout
        self.w, self.h, self.alpha = read_alpha(png)

    def solid(self, x, y):
        px, py = int(x + self.w / 2), int(self.h / 2 - y)
        return 0 <= px < self.w and 0 <= py < self.h and self.alpha[py][px] > 128

    def top(self, x):
        """The height of the truck's top edge over x, or None where nothing is drawn."""
        px = int(x + self.w / 2)
        for py in range(self.h):
            if 0 <= px < self.w and self.alpha[py][px] > 128:
                return self.h / 2 - py
        return None


def read_alpha(png):
    """The alpha channel of an 8-bit RGBA PNG, row by row."""
    pos, idat = 8, b""
    while pos < len(png):
        n, kind = struct.unpack(">I4s", png[pos:pos + 8])
        chunk = png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour != 6:
                sys.exit("expected an 8-bit RGBA picture from rsvg-convert")
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line[3::4])
        prev = line
    return w, h, rows


def skyline(outline, x):
    """The truck's top edge over x, taken as the lowest within a little of x, so that nothing laid
    there hangs over a dip."""
    tops = [t for t in (outline.top(x + dx) for dx in (-18, 0, 18)) if t is not None]
    return min(tops) if tops else None


def covered(outline, x, y):
    return all(outline.solid(x + dx, y + dy) for dx, dy in ((0, 0), (-20, 0), (20, 0), (0, -20), (0, 20)))


def spread(n, lo, hi):
    return [lo + (hi - lo) * (i + 0.5) / n for i in range(n)]


def target(name, sprite, pos, rotation=0, scale=1.0, extra=None, image_extra=None):
    o = {"name": name, "position": [r1(pos[0]), r1(pos[1]), 0], "rotation": rotation, "scale": scale,
         "components": [image(sprite, **(image_extra or {})), {"type": "Collider"}]}
    if extra:
        o["components"] += extra
    return o


def dressing(tid, size, outline, row_y):
    w, _ = size
    kids = []
    # Mud on the body, low down, over the dirty paint.
    for i, x in enumerate(spread(SPRINKLES, -w / 2 + 90, w / 2 - 90)):
        y = -40 + (25 if i % 2 else -15)
        if not covered(outline, x, y):
            y = (skyline(outline, x) or 60) - 70
        kids.append(target("sprinkle", "wash/sprinkle", (x, y), rotation=(i * 47) % 40 - 20, scale=0.85))
    # Dust on the brush's line.
    for i, x in enumerate(spread(DUST, -w / 2 + 110, w / 2 - 110)):
        kids.append(target("dust", "wash/dust", (x + 25, row_y + (18 if i % 2 else -22)), scale=0.7))
    # Branches caught on the roof line, between the leaves.
    for i, x in enumerate(spread(BRANCHES, -w / 2 + 120, w / 2 - 120)):
        top = skyline(outline, x) or 80
        kids.append(target("branch", "wash/branch", (x, top - 18), rotation=(-12, 9, -6)[i % 3], scale=0.85))
    # Leaves on the roof line; they spin away when blown.
    spin = {"type": "TweenAnimation", "kind": "rotate", "by": [0, 0, 540], "duration": 4, "loops": 0,
            "ease": "linear"}
    for i, x in enumerate(spread(LEAVES, -w / 2 + 70, w / 2 - 70)):
        top = skyline(outline, x) or 80
        kids.append(target("leaves", "wash/leaves", (x, top - 8), rotation=(i * 37) % 50 - 25, scale=0.9,
                           extra=[spin]))
    # Soap spots: clear until the sponge soaps them, on two rows around world height 0.
    for row, dy in enumerate((-26, 26)):
        for i, x in enumerate(spread(BUBBLES_PER_ROW, -w / 2 + 60, w / 2 - 60)):
            x += 22 if row else -22
            sprite = "wash/bubble" if (i + row) % 4 == 0 else "wash/foam"
            kids.append(target("bubble", sprite, (x, row_y + dy), scale=0.75,
                               image_extra={"enabled": False, "color": [255, 255, 255, 0]}))
    return kids


def truck(tid):
    size, _, wheels = truck_boxes(tid)
    lowest = min(b[1] for b in wheels)
    y = FLOOR_Y - lowest * TRUCK_SCALE
    row_y = (0 - y) / TRUCK_SCALE  # world height 0 in the truck's own units
    still = [{"path": p, "script": "Rotator", "fields": {"_speed": 0}} for p in ("wheel_back", "wheel_front")]
    # The truck stands as it left the site: turned round if it faces left, and with the load it took
    # there delivered. What the tools clean off sits on it as it stands, and flies off the same way
    # whichever way it faces.
    delivered = [{"path": "parts/" + load_part(tid), "active": False}] if load_part(tid) else []
    art = {"instance": "prefabs/trucks/%s.json" % tid, "name": "art", "scale": [flip(tid), 1, 1],
           "overrides": [{"path": "dirt", "active": True}] + still + delivered}
    return {"name": tid, "active": False, "position": [TRUCK_X, r1(y), 0], "scale": TRUCK_SCALE,
            "children": [art] + dressing(tid, size, Outline(tid), row_y)}


# --- the tools --------------------------------------------------------------------------------------

def tool(name, sprite, effect=None, extra=None, active=True, at=OFF_SCREEN, rotation=40):
    w, h = svg_size(sprite)
    comps = [image(sprite, raycast=True), {"type": "Collider"}, {"type": "ApplicatorListener"}, pulse()]
    if extra:
        comps += extra
    o = {"name": name, "active": active, "rect": {"pos": at, "size": [w, h]}, "rotation": rotation,
         "components": comps}
    o["children"] = [effect] if effect else []
    return o


def puff(name, pos, sprites, **settings):
    ps = {"type": "ParticleEffect", "sprites": sprites}
    ps.update(settings)
    return {"name": name, "position": pos, "components": [ps]}


def snip():
    # Rotation only: the idle bobbing owns the scale, and a finished state keeps writing its last pose.
    return {"type": "AnimationController", "states": {"cuttingtool": {"duration": 0.4, "tracks": [
        {"prop": "rotation", "keys": [[0, [0, 0, 0]], [0.07, [0, 0, -28]], [0.16, [0, 0, 12]], [0.26, [0, 0, -10]],
                                       [0.4, [0, 0, 0]]]}]}}}


def scrub():
    return {"type": "AnimationController", "states": {"brush": {"duration": 0.5, "tracks": [
        {"prop": "rotation", "keys": [[0, [0, 0, 0]], [0.12, [0, 0, 9]], [0.25, [0, 0, -7]], [0.38, [0, 0, 6]],
                                       [0.5, [0, 0, 0]]]},
        {"prop": "scale", "keys": [[0, [1, 1, 1]], [0.12, [1.06, 0.94, 1]], [0.25, [0.96, 1.05, 1]],
                                    [0.38, [1.05, 0.95, 1]], [0.5, [1, 1, 1]]]}]}}}


def tools():
    air = puff("air", [-190, -8, 0], ["fx/smoke", "fx/leaf_bit", "fx/smoke", "fx/smoke"], burst=16, duration=0.1,
               life=[0.3, 0.45], speed=[600, 1000], angle=180, spread=34, gravity=0, size=[40, 120], spin=300,
               colors=[[255, 255, 255, 235], [215, 245, 255, 225]], fadeOut=0.5, area=[20, 50])
    suds = puff("suds", [0, -20, 0], ["fx/bubble_small"], burst=10, duration=0.1, life=[0.35, 0.55],
                speed=[90, 240], angle=90, spread=170, gravity=260, size=[26, 48], spin=60, fadeOut=0.4,
                area=[200, 60])
    jet = {"name": "jet", "active": False, "position": [-300, 5, 0],
           "components": [image("wash/water_jet_left")]}
    # Off until the splash remover is picked up; it reaches along the jet, where the water hits.
    collider_off = {"type": "Collider", "enabled": False, "size": [560, 200], "offset": [-130, 0]}
    splash = tool("splashRemover", "wash/splash_remover_left", jet)
    splash["components"][1] = collider_off
    return {"name": "Tools", "rect": full_rect(), "children": [
        tool("blower", "wash/blower_left", air, rotation=35),
        tool("cuttingTool", "wash/cutter", None, [snip()]),
        tool("sponge", "wash/sponge", suds),
        tool("brushObject", "wash/brush", None, [scrub()], active=False, at=TOOL_HOME, rotation=0),
        splash,
    ]}


# --- the hint frame ---------------------------------------------------------------------------------

def hint(name, tool_sprite, tool_scale, item_sprite, item_scale, items=3, vertical=False):
    """A little picture of the motion: the tool, with a finger on it, sweeping over what it cleans."""
    children = []
    for x in spread(items, -190, 190):
        children.append({"name": "item", "position": [r1(x), -40, 0], "scale": item_scale,
                         "components": [image(item_sprite)]})
    sweep = {"type": "TweenAnimation", "kind": "localMove", "by": [-360, 0, 0], "duration": 1.3, "loops": -1,
             "loopType": "yoyo", "ease": "inOutSine", "autoplay": True}
    children.append({"name": "motion", "position": [180, 10, 0], "components": [sweep], "children": [
        {"name": "tool", "scale": tool_scale, "components": [image(tool_sprite)]},
        {"name": "hand", "position": [46, -64, 0], "scale": 0.75, "components": [image("ui/hand")]}]})
    return {"name": name, "active": False, "children": children}


def popup():
    return {"name": "PopUp", "active": False, "rect": {"pos": [560, 330], "size": [600, 420]}, "scale": 0.62,
            "components": [image("wash/popup_frame")], "children": [
                hint("blowerTut", "wash/blower_left", 0.7, "wash/leaves", 1.1),
                hint("cuttingTut", "wash/cutter", 0.65, "wash/branch", 0.85, items=2),
                hint("spongeTut", "wash/sponge", 0.65, "wash/foam", 0.9, items=4),
                hint("brushTut", "wash/brush", 0.65, "wash/foam", 0.9, items=4),
                hint("splashTut", "wash/splash_remover_left", 0.65, "wash/sprinkle", 1.0)]}


# --- celebrations -----------------------------------------------------------------------------------

def effects():
    return {"name": "Effects", "rect": full_rect(), "children": [
        puff("toolParticle", [0, 0, 0], ["fx/sparkle", "fx/bubble_small", "fx/star", "fx/bubble_small"],
             burst=18, duration=0.1, life=[0.45, 0.85], speed=[160, 420], angle=90, spread=360, gravity=-250,
             size=[50, 12], spin=240),
        puff("taskParticle", [TRUCK_X, 20, 0], ["fx/star", "fx/sparkle", "fx/heart", "fx/bubble_small"],
             burst=46, duration=0.2, life=[0.9, 1.6], speed=[380, 850], angle=90, spread=360, gravity=-500,
             size=[74, 20], spin=240, area=[500, 200]),
        puff("levelParticle", [0, -580, 0],
             ["fx/confetti_red", "fx/confetti_blue", "fx/confetti_yellow", "fx/confetti_green", "fx/star",
              "fx/bubble_small"],
             burst=100, rate=60, duration=1.6, life=[1.7, 2.7], speed=[750, 1350], angle=90, spread=70,
             gravity=-900, size=[38, 30], spin=360, area=[1700, 0]),
    ]}


def win_panel():
    stars = []
    for i, (x, y, s) in enumerate([(-470, 300, 1.6), (470, 300, 1.6), (-600, 30, 1.2), (600, 30, 1.2),
                                   (-360, -380, 1.0), (360, -380, 1.0), (0, 450, 1.3)]):
        stars.append({"name": "star", "position": [x, y, 0], "scale": s,
                      "components": [image("fx/star"), pulse(0.25, 0.5, delay=0.07 * i)]})
    # The rays breathe rather than turn: a turned sprite this big is more than the software renderer draws.
    rays_glow = pulse(0.08, 1.2)
    pop = {"type": "TweenAnimation", "kind": "scale", "to": [0.66, 0.66, 1], "duration": 0.6, "loops": 0,
           "ease": "outBack", "autoplay": True}
    truck_pop = {"type": "TweenAnimation", "kind": "scale", "to": [0.8, 0.8, 1], "duration": 0.7, "delay": 0.25,
                 "loops": 0, "ease": "outBack", "autoplay": True}
    sparkles = puff("sparkles", [0, 60, 0], ["fx/sparkle", "fx/star", "fx/confetti_yellow"], burst=30, rate=14,
                    duration=1, loop=True, life=[0.8, 1.4], speed=[120, 360], angle=90, spread=360, gravity=-150,
                    size=[46, 10], spin=200, area=[1000, 500], playOnAwake=True)
    return {"name": "WinPanel", "active": False, "rect": full_rect(), "children": [
        # The shade takes the taps while the player is cheered: nothing behind it moves now.
        {"name": "shade", "rect": covering_the_screen(), "components": [{"type": "Image", "color": [18, 52, 96, 120]}]},
        {"name": "rays", "position": [0, 60, 0], "components": [image("wash/win_rays"), rays_glow]},
        {"name": "panel", "position": [0, 190, 0], "scale": 0.2, "components": [image("wash/win_panel"), pop]},
        # The picture of the truck, shiny and clean: washing2 sets the sprite of the truck just washed.
        {"name": "Truck", "rect": {"pos": [0, -270], "size": [700, 400]}, "scale": 0.1,
         "components": [image("trucks/loader/full"), truck_pop]},
        sparkles] + stars}


# --- the scene --------------------------------------------------------------------------------------

def scene():
    washing = {"type": "washing2", "fields": {
        "myloading": "Loading",
        "winPanel": "Canvas/WinPanel",
        "blower": "Canvas/Tools/blower",
        "splashRemover": "Canvas/Tools/splashRemover",
        "cuttingTool": "Canvas/Tools/cuttingTool",
        "sponge": "Canvas/Tools/sponge",
        "brushObject": "Canvas/Tools/brushObject",
        "loading": "Loading",
        "popUpTruck": "Canvas/WinPanel/Truck",
        "popUp": "Canvas/PopUp",
        "blowerTut": "Canvas/PopUp/blowerTut",
        "spongeTut": "Canvas/PopUp/spongeTut",
        "cuttingTut": "Canvas/PopUp/cuttingTut",
        "brushTut": "Canvas/PopUp/brushTut",
        "splashTut": "Canvas/PopUp/splashTut",
        "toolParticle": "Canvas/Effects/toolParticle",
        "taskParticle": "Canvas/Effects/taskParticle",
        "levelParticle": "Canvas/Effects/levelParticle",
        "truckSprite": [picture(t, delivered=True) for t in TRUCKS],
        "truck": ["Canvas/Trucks/%s" % t for t in TRUCKS],
        "dirt": ["Canvas/Trucks/%s/art/dirt" % t for t in TRUCKS],
    }}
    home = {"name": "Home", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [30, -30],
                                     "size": [160, 160]},
            "components": [image("ui/btn_home", raycast=True), {"type": "Button", "click": "washing2.homeClick"}]}
    canvas = {"name": "Canvas", "rect": full_rect(), "components": [washing], "children": [
        {"name": "Background", "rect": full_rect(), "components": [image("bg/washbay")],
         "children": [{"instance": "prefabs/surrounds/washbay.json"}]},
        {"name": "Trucks", "rect": full_rect(), "children": [truck(t) for t in TRUCKS]},
        tools(),
        effects(),
        popup(),
        # The home control keeps inside the screen's safe area (notches, rounded corners).
        {"name": "UI", "rect": full_rect(), "components": [{"type": "SafeAreaPanel"}], "children": [home]},
        win_panel(),
    ]}
    loading = {"instance": "prefabs/loading.json", "name": "Loading", "active": False,
               "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "AssemblingScene"}}]}
    safe_area = {"name": "SafeArea", "components": [{"type": "SafeAreaDetection"}]}
    return {"objects": [{"instance": "prefabs/services.json"}, canvas, loading, safe_area]}


def main():
    out = os.path.join(ROOT, "scenes", "WashingScene.json")
    write_json(out, scene(), __file__)
    print("wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
