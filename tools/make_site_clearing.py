#!/usr/bin/env python3
"""Builds the two clearing jobs of the building site: scenes/prefabs/construction/tree_cutting.json
and stone_removing.json.

Tree cutting: a grove of four trees on the horizon, each with its stump behind it; the cutter comes
in from the left, the loader from the right (facing the grove, its bucket held out for the logs).
Each of the cutter's four cut states reaches the felling head out to the tree that cut fells, saws
(chips flying), pulls the trunk back as a log and saws it to length until the log goes to the
loader. A cut's times follow the script's cut table: the tree goes at FIRST, the log at FIRST+SECOND.

Stone removing: a patch of stones in three looks (whole, half cleared, cleared) in front of the
loader's bucket; one "stoneRemoving" state digs the bucket in, lifts a scoop of stones and tips it
out; a burst of dust and pebbles flies where the bucket bites.

Positions are local positions in the panel's units (1920 x 1080, origin at the centre, y up). Run it
again whenever the layout changes; the site trucks come from tools/make_site_trucks.py.
"""
import json
import math
import os
from generated import write_json

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "scenes", "prefabs", "construction")

CUTTER_Y = -110
CUTTER_START = [-1350, CUTTER_Y]
LOADER_START = [1400, -138]
# Where each stands once it has driven in: the cutter at its first tree (CUTS), the loader to the
# right of the grove.
LOADER_PARKED = [640, -138]
# Where both drive off to the right when the last tree is down, the loader with less far to go.
CUTTER_GONE = [2312, CUTTER_Y]
LOADER_GONE = [2312, -138]
TREE_SCALE = 0.7
STUMP_SCALE = 0.5
BACK_ROW, FRONT_ROW = -170, -215   # where the trunks meet the ground
# The grove, by tree entry: x and the row it stands in.
TREES = {0: (130, FRONT_ROW), 1: (210, BACK_ROW), 2: (-30, FRONT_ROW), 3: (50, BACK_ROW)}
SAW_REST = [106, 125]
CRANE_REST = [-55, 100]
# The crane's beam as drawn: from its foot on the turret to its tip, relative to its centre; the
# saw hangs just past the tip. Reaching out, the beam telescopes and tilts down.
BEAM_FOOT, BEAM_TIP = (-124, -58), (121, 34)
SAW_PAST_TIP = (40, -9)
# The four cuts as the script plays them: state, the cutter's x while it cuts, the tree it fells,
# the first and second waits of the script's cut table.
CUTS = [("cutTree1", -478, 2, 0.5, 1.3), ("cutTree2", -423, 3, 0.7, 1.4),
        ("cutTree3", -375, 0, 0.7, 1.4), ("cutTree4", -346, 1, 1.3, 1.0)]
REACH_TIME = 0.35
RETURN_TIME = 0.6


def image(sprite, **extra):
    return dict({"type": "Image", "sprite": sprite, "raycast": False}, **extra)


def obj(name, pos=None, comps=None, children=None, **extra):
    o = {"name": name}
    if pos is not None:
        o["position"] = [pos[0], pos[1], 0]
    o.update(extra)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def track(target, prop, keys):
    return {"target": target, "prop": prop, "keys": keys}


def wobble(start, end, amount, step=0.1):
    keys, t, sign = [], start, 1
    while t < end - 1e-6:
        keys.append([round(t, 2), 0 if t == start else amount * sign])
        sign, t = -sign, t + step
    keys.append([round(end, 2), 0])
    return keys


def prompt(method, handle_sprite="site/plow_lever"):
    return obj("Controls", rect={"anchorMin": [0, 0], "anchorMax": [1, 1]}, children=[
        {"name": "Handle", "rect": {"pos": [740, -395], "size": [240, 240]},
         "components": [image(handle_sprite, raycast=True),
                        {"type": "Button", "enabled": False, "click": method}]},
        {"name": "Hint", "tag": "hint", "active": False, "rect": {"pos": [815, -440], "size": [128, 144]},
         "components": [image("ui/hand"),
                        {"type": "TweenAnimation", "kind": "scale", "to": [1.15, 1.15, 1], "duration": 0.45,
                         "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True},
                        {"type": "TweenAnimation", "kind": "localMove", "by": [-14, 14, 0], "duration": 0.45,
                         "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True}]}])


def loading():
    return {"instance": "prefabs/loading.json", "name": "Loading", "active": False,
            "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "WashingScene"}}]}


def idle_engine():
    return {"type": "AudioSource", "clip": "truckIdle", "loop": True, "volume": 0.6, "playOnAwake": True}


def crane_reaching(saw):
    """The crane's position, rotation and stretch that put its tip at the saw."""
    foot = (CRANE_REST[0] + BEAM_FOOT[0], CRANE_REST[1] + BEAM_FOOT[1])
    beam = (BEAM_TIP[0] - BEAM_FOOT[0], BEAM_TIP[1] - BEAM_FOOT[1])
    v = (saw[0] - SAW_PAST_TIP[0] - foot[0], saw[1] - SAW_PAST_TIP[1] - foot[1])
    stretch = math.sqrt(max(v[0] ** 2 + v[1] ** 2 - beam[1] ** 2, 1)) / beam[0]
    turn = math.atan2(v[1], v[0]) - math.atan2(beam[1], beam[0] * stretch)
    half = (-BEAM_FOOT[0] * stretch, -BEAM_FOOT[1])
    centre = (foot[0] + half[0] * math.cos(turn) - half[1] * math.sin(turn),
              foot[1] + half[0] * math.sin(turn) + half[1] * math.cos(turn))
    return [round(centre[0], 1), round(centre[1], 1)], round(math.degrees(turn), 1), round(stretch, 3)


def cut_state(cutter_x, tree, first, second):
    tx, base = TREES[tree]
    bite = [tx - cutter_x - 18, base + 50 - CUTTER_Y + 15]
    out, turn, stretch = crane_reaching(bite)
    end = first + second
    back = first + RETURN_TIME
    return {"duration": end, "loop": False, "tracks": [
        track("saw", "position", [[0, SAW_REST], [REACH_TIME, bite], [first, bite], [back, SAW_REST],
                                  [end, SAW_REST]]),
        track("saw", "rotation", wobble(REACH_TIME, first, 7) + wobble(back, end, 5)[1:]),
        track("crane", "position", [[0, CRANE_REST], [REACH_TIME, out], [first, out], [back, CRANE_REST]]),
        track("crane", "rotation", [[0, 0], [REACH_TIME, turn], [first, turn], [back, 0]]),
        track("crane", "scale", [[0, [1, 1]], [REACH_TIME, [stretch, 1]], [first, [stretch, 1]], [back, [1, 1]]]),
        track("saw/Chips", "active", [[0, False], [REACH_TIME, True], [first, False], [back, True],
                                      [end, False]]),
        track("saw/Felled", "active", [[0, False], [first, True], [end, False]]),
    ]}


def tree_cutting():
    grove = []
    # The back row is drawn first, so the front row's crowns overlap it.
    for row in (BACK_ROW, FRONT_ROW):
        for i, (x, base) in sorted(TREES.items()):
            if base != row:
                continue
            grove.append(obj(f"Stump{i}", [x, base + 19], [image("site/tree_stump")], scale=STUMP_SCALE))
            grove.append(obj(f"Tree{i}", [x, base + 163], [image("site/tree")], scale=TREE_SCALE))
    states = {name: cut_state(x, tree, first, second) for name, x, tree, first, second in CUTS}
    cutter = {"instance": "prefabs/site_trucks/tree_cutter.json", "name": "Cutter",
              "position": [CUTTER_START[0], CUTTER_START[1], 0],
              "components": [{"type": "AnimationController", "states": states}, idle_engine()]}
    loader = {"instance": "prefabs/site_trucks/tree_loader.json", "name": "Loader",
              "position": [LOADER_START[0], LOADER_START[1], 0]}
    script = {"type": "TreeCutting2", "fields": {
        "loader": "Road/Loader", "truck": "Road/Cutter", "handle": "Controls/Handle",
        "Indicator": "Controls/Hint", "tree": [f"Grove/Tree{i}" for i in range(4)],
        "loadertree": [f"Road/Loader/Log{i}" for i in range(4)], "loading": "Loading",
        "parked": [CUTS[0][1], CUTTER_Y, 0], "loaderParked": [*LOADER_PARKED, 0],
        "gone": [*CUTTER_GONE, 0], "loaderGone": [*LOADER_GONE, 0]}}
    return obj("Panel", rect={"anchorMin": [0, 0], "anchorMax": [1, 1]}, comps=[script], children=[
        obj("Bush", [-760, -170], [image("site/bush")], scale=0.8),
        obj("Grove", children=grove),
        obj("Road", children=[cutter, loader]),
        prompt("TreeCutting2.onClickHandle"),
        loading()])


STONE_TRUCK_Y = -30
STONE_START = [-1400, STONE_TRUCK_Y]
STONE_PARKED = [-370, STONE_TRUCK_Y]
STONE_GONE = [1707, -93]
ARM_REST, BUCKET_REST = [215, -29], [271, -110]
PATCH = [70, -232]
LOOKS = [("Whole", "site/stones_whole"), ("Half", "site/stones_half"), ("Cleared", "site/stones_cleared")]


def scoop_state():
    dig, lift = [335, -168], [300, 40]
    return {"duration": 2.2, "loop": False, "tracks": [
        track("arm", "position", [[0, ARM_REST], [0.2, [245, -55]], [1.0, [245, -55]], [1.5, [235, 10]],
                                  [1.9, [235, 10]], [2.2, ARM_REST]]),
        track("arm", "rotation", [[0, 0], [0.2, -8], [1.0, -8], [1.5, 14], [1.9, 14], [2.2, 0]]),
        track("bucket", "position", [[0, BUCKET_REST], [0.2, dig], [1.0, dig], [1.5, lift], [1.9, lift],
                                     [2.2, BUCKET_REST]]),
        track("bucket", "rotation", [[0, 0], [0.2, 18]] + wobble(0.3, 1.0, 5)[1:-1] +
              [[1.0, 18], [1.5, -28], [1.7, -28], [1.9, 55], [2.2, 0]]),
        track("bucket/Scoop", "active", [[0, False], [0.9, True], [2.1, False]]),
        track("bucket/Scoop", "alpha", [[0, 1], [1.9, 1], [2.1, 0]]),
    ]}


def stone_removing():
    loader = {"instance": "prefabs/site_trucks/stone_loader.json", "name": "Loader",
              "position": [STONE_START[0], STONE_START[1], 0],
              "components": [{"type": "AnimationController", "states": {"stoneRemoving": scoop_state()}},
                             idle_engine()]}
    burst = obj("Burst", [-30, -200], [{
        "type": "ParticleEffect", "sprites": ["fx/dust_puff", "fx/pebble", "fx/pebble", "fx/dirt_clod"],
        "burst": 14, "rate": 22, "duration": 3, "loop": True, "life": [0.5, 1.0], "speed": [240, 560],
        "angle": 75, "spread": 80, "gravity": -1100, "size": [44, 18], "spin": 300, "fadeOut": 0.4,
        "area": [160, 20], "followEmitter": False}])
    looks = [obj(name, comps=[image(sprite)], **({} if i == 0 else {"active": False}))
             for i, (name, sprite) in enumerate(LOOKS)]
    script = {"type": "stoneRemoving2", "fields": {
        "truck": "Road/Loader", "handle": "Controls/Handle", "Indicator": "Controls/Hint",
        "loading": "Loading", "stoneParticle": "Burst", "stone": [f"Patch/{n}" for n, _ in LOOKS],
        "parked": [*STONE_PARKED, 0], "gone": [*STONE_GONE, 0]}}
    return obj("Panel", rect={"anchorMin": [0, 0], "anchorMax": [1, 1]}, comps=[script], children=[
        obj("Bush", [-820, -190], [image("site/bush")], scale=0.7),
        obj("Rock", [620, -175], [image("site/stone")], scale=0.6),
        obj("Patch", PATCH, children=looks),
        obj("Road", children=[loader]),
        burst,
        prompt("stoneRemoving2.onClickHandle"),
        loading()])


def main():
    for name, build in (("tree_cutting", tree_cutting), ("stone_removing", stone_removing)):
        write_json(os.path.join(OUT, name + ".json"), {"object": build()}, __file__)
    print("site clearing: tree_cutting stone_removing")


if __name__ == "__main__":
    main()
