#!/usr/bin/env python3
"""Builds the decoration panel of every house (scenes/prefabs/construction/houseN_decoration.json)
and the truck each one uses (tools/site_trucks/decorationN.json, then make_site_trucks.py).

  python3 tools/make_decoration_panels.py

A panel, back to front: the poured slab the house stands on (site_slab.py), the turf (six rolls, then the lawn they unroll into), the garden behind the
truck, the painted house with the pieces that go on it, the truck, the garden in front of it, the
prompt and the loading screen. The house stands where tools/houses/placement.json puts it, so the
painted house is exactly where painting left it; the pieces on the house sit where its card
(assets/sprites/houses/houseN.svg, drawn from the same description) draws them.

Per house below: the truck's load, the decorations (`decore`, in index order), the steps, and
(`brings`, optional) the order the load pieces appear on the truck as it comes back with the
garden. A thrown decoration starts on the truck, where the load piece it comes from lies.
"""
import json
import os
import re

import make_site_trucks
import site_slab
from generated import write_json

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
PANELS = os.path.join(ROOT, "scenes", "prefabs", "construction")
PAINTED = os.path.join(ROOT, "scenes", "prefabs", "houses")
TRUCKS = os.path.join(ROOT, "tools", "site_trucks")

# Where the truck stands while it unloads, where it comes in from, and where it drives off to, to
# fetch the garden and at the end.
PARKED = (-471, -171)
ARRIVES_FROM = (1500, -171)
GONE = (-1588, -171)

# The lawn: the rolls land in a column at the right of the site, one a row, then all unroll
# together to the left edge, laying the lawn behind them.
ROWS = [(-116, 0.3), (-203, 0.6), (-288, 1), (-366, 1.3), (-442, 1.6), (-526, 2)]
ROLL_X = 887
ROLL_RADIUS = 44
ROLL_END_X = -1000
ROLL_END_SCALE = 0.35
UNROLL_SECONDS = 4.5
LAWN_Y, LAWN_SIZE = -345, (2040, 400)
WINDOW = (2100, 420)

# The truck's grass load: rolls stacked three, two, one on the bed (positions as the art is drawn).
ROLLS_ON_TRUCK = [(-270, 30), (-206, 30), (-142, 30), (-238, 84), (-174, 84), (-206, 138)]
ROLL_ON_TRUCK_SCALE = 0.62

HOUSES = {
    1: {
        "load": {
            6: ("garden/fence", (-250, 50), 0.5),
            7: ("garden/apple_tree", (-150, 92), 0.45),
            8: ("houses/house1_deco1", (-40, 42), 0.75),
            9: ("garden/swing", (-255, 120), 0.45),
            10: ("houses/house1_deco2", (-318, 80), 0.9),
        },
        "decore": [
            {"name": "FlowerBox", "card": 0},
            {"name": "FenceRight", "sprite": "garden/fence", "layer": "back", "from": 6},
            {"name": "FenceLeft", "sprite": "garden/fence", "layer": "back", "from": 6},
            {"name": "AppleTree", "sprite": "garden/apple_tree", "layer": "back", "from": 7},
            {"name": "Swing", "sprite": "garden/swing", "layer": "front", "from": 9},
            {"name": "Lamp", "card": 1},
            {"name": "Wreath", "card": 2},
        ],
        "steps": [
            {"show": [0], "hide": [8], "pause": False},
            {"throws": [[1, 863, -112, 0.3], [2, -852, -112, 0.6], [3, -281, -132, 1]], "hide": [6, 7]},
            {"throws": [[4, -30, -271, 0.3]], "show": [5, 6], "hide": [9, 10]},
        ],
    },
    2: {
        "load": {
            6: ("garden/lamp_post", (-285, 80), 0.4),
            7: ("garden/flower_bush", (-215, 40), 0.75),
            8: ("garden/apple_tree", (-110, 92), 0.45),
            9: ("garden/bench", (-5, 38), 0.55),
            10: ("houses/house2_deco1", (-215, 108), 0.6),
            11: ("garden/flower_bed", (40, 90), 0.55),
        },
        "decore": [
            {"name": "AppleTree", "sprite": "garden/apple_tree", "layer": "back", "from": 8},
            {"name": "LampPost", "sprite": "garden/lamp_post", "layer": "back", "from": 6},
            {"name": "BushLeft", "sprite": "garden/flower_bush", "layer": "front", "from": 7},
            {"name": "BushRight", "sprite": "garden/flower_bush", "layer": "front", "from": 7},
            {"name": "Bench", "sprite": "garden/bench", "layer": "front", "from": 9},
            {"name": "FlowerPots", "card": 0},
            {"name": "Awning", "card": 1},
            {"name": "Pond", "sprite": "garden/pond", "layer": "front", "from": 10},
            {"name": "FlowerBed", "sprite": "garden/flower_bed", "layer": "front", "at": [95, -215]},
            {"name": "Path", "sprite": "garden/stone_path", "layer": "front", "at": [330, -330]},
            {"name": "Mailbox", "card": 2},
        ],
        "steps": [
            {"throws": [[0, -465, -133, 0.3]], "hide": [8], "pause": False},
            {"throws": [[1, -749, -132, 0.3], [2, -231, -303, 0.6], [3, -137, -303, 1]], "hide": [6, 7]},
            {"throws": [[4, 737, -303, 0.3], [7, -280.6204, -455, 0.3]], "show": [5, 6], "hide": [9, 10]},
            {"show": [10, 8, 9], "hide": [11]},
        ],
    },
}
# Houses 3 and 4 take the same steps; their three pieces are their cards' own.
for n, pieces in [(3, ["Flag", "FlowerBox", "Bunting"]), (4, ["FlowerBed", "HangingBasket", "GarageLamp"])]:
    HOUSES[n] = {
        "load": {
            5: (f"houses/house{n}_deco1", (-255, 70), 0.8),
            6: (f"houses/house{n}_deco2", (-140, 40), 0.75),
            7: (f"houses/house{n}_deco3", (-190, 135), 0.7),
        },
        "decore": [{"name": name, "card": k} for k, name in enumerate(pieces)],
        "steps": [{"show": [0, 1, 2], "hide": [6, 7, 5]}],
        "brings": [6, 7, 5],  # in the order the step takes them off
    }
ROLL_LOAD = {1: 6, 2: 6, 3: 5, 4: 5}
# The truck's children in order: the grass load, the garden load, the body, the two wheels.
WHEELS = {1: 12, 2: 13, 3: 9, 4: 9}


def sprite_size(sprite):
    with open(os.path.join(SPRITES, sprite + ".svg")) as f:
        head = f.read(400)
    w = re.search(r'width="([0-9.]+)"', head).group(1)
    h = re.search(r'height="([0-9.]+)"', head).group(1)
    return float(w), float(h)


def card_spots(n):
    """Where house n wears its three pieces, as its card draws them (tools/houses/houseN.json): each
    piece's centre in the house container's units (y up), and the scale that gives it the card's
    size against the house."""
    with open(os.path.join(ROOT, "tools", "houses", f"house{n}.json")) as f:
        desc = json.load(f)
    k = desc["card"]["scale"]
    ox, oy = desc["card"]["origin"]
    spots = []
    for i, (x, y) in enumerate(desc["decorations"]):
        w, h = sprite_size(f"houses/house{n}_deco{i + 1}")
        spots.append(([round((x + w / 2 - ox) * k, 2), round((oy - y - h / 2) * k, 2)], k))
    return spots


def image(sprite):
    return {"type": "Image", "sprite": sprite, "raycast": False}


def on_parked_truck(art_pos):
    # The truck faces left, so its art is mirrored about its centre.
    return [PARKED[0] - art_pos[0], PARKED[1] + art_pos[1], 0]


def load_name(sprite):
    return "Load" + os.path.basename(sprite).title().replace("_", "")


def truck_description(n, house):
    manifest, pieces = make_site_trucks.manifest_pieces("carrier")
    children = []
    for i in range(ROLL_LOAD[n]):
        children.append({"name": f"Roll{i}", "sprite": "garden/grass_roll", "pos": list(ROLLS_ON_TRUCK[i]),
                         "scale": ROLL_ON_TRUCK_SCALE})
    for i in sorted(house["load"]):
        sprite, pos, scale = house["load"][i]
        children.append({"name": load_name(sprite), "sprite": sprite, "pos": list(pos), "scale": scale,
                         "active": False})
    chassis = pieces["chassis"]["pos"]
    body = []
    for key in ["bed", "crane", "cab"]:
        p = pieces[key]
        body.append({"name": key, "position": [p["pos"][0] - chassis[0], p["pos"][1] - chassis[1], 0],
                     "components": [image(p["sprite"])]})
    children.append({"piece": "chassis", "name": "body", "children": body})
    assert len(children) == WHEELS[n], f"house {n}: the wheels must be children {WHEELS[n]} and {WHEELS[n] + 1}"
    children += [{"piece": "wheel_back"}, {"piece": "wheel_front"}]
    return {"about": "Written by tools/make_decoration_panels.py.", "art": "carrier", "faces": "left",
            "children": children}


def roll(i, start):
    y = ROWS[i][0]
    return {
        "name": f"Roll{i}", "active": False, "position": start,
        "components": [
            image("garden/grass_roll"),
            {"type": "TweenAnimation", "kind": "localMove", "to": [ROLL_END_X, y, 0], "duration": UNROLL_SECONDS,
             "ease": "linear"},
            {"type": "TweenAnimation", "kind": "rotate", "by": [0, 0, 3600], "duration": UNROLL_SECONDS,
             "ease": "linear"},
            {"type": "TweenAnimation", "kind": "scale", "to": [ROLL_END_SCALE, ROLL_END_SCALE, 1],
             "duration": UNROLL_SECONDS, "ease": "linear"},
            {"type": "TweenAnimation", "kind": "fade", "to": 0, "delay": UNROLL_SECONDS - 0.4, "duration": 0.4,
             "ease": "linear"},
        ],
    }


def turf(n):
    # The lawn shows through a window whose left edge follows the rolls' right edges; the lawn
    # itself stays put while the window slides over it.
    edge0 = ROLL_X + ROLL_RADIUS
    edge1 = ROLL_END_X + ROLL_RADIUS * ROLL_END_SCALE
    w0, w1 = edge0 + WINDOW[0] / 2, edge1 + WINDOW[0] / 2
    starts = [on_parked_truck(ROLLS_ON_TRUCK[min(i, ROLL_LOAD[n] - 1)]) for i in range(6)]
    unroll = {"duration": UNROLL_SECONDS, "loop": False, "tracks": [
        {"target": "Lawn/Window", "prop": "position", "keys": [[0, [w0, 0]], [UNROLL_SECONDS, [w1, 0]]]},
        {"target": "Lawn/Window/Turf", "prop": "position", "keys": [[0, [-w0, 0]], [UNROLL_SECONDS, [-w1, 0]]]},
    ]}
    lawn = {"name": "Lawn", "active": False, "position": [0, LAWN_Y, 0], "children": [
        {"name": "Window", "position": [w0, 0, 0], "size": list(WINDOW), "components": [{"type": "Mask"}],
         "children": [{"name": "Turf", "position": [-w0, 0, 0], "size": list(LAWN_SIZE),
                       "components": [image("garden/lawn")]}]}]}
    return {"name": "Turf", "components": [
        {"type": "AnimationController", "enabled": False, "default": "unroll", "states": {"unroll": unroll}}],
        "children": [roll(i, starts[i]) for i in range(6)] + [lawn]}


def painted_stand_in(n):
    path = os.path.join(PAINTED, f"house{n}_painted.json")
    if os.path.exists(path):
        return
    os.makedirs(PAINTED, exist_ok=True)
    write_json(path, {"object": {"name": "Painted", "children": [
        {"name": "House", "position": [0, 0, 0], "components": [image(f"houses/house{n}_painted")]}]}}, __file__)


def panel(n, house, placement):
    spots = card_spots(n)
    throws = {}
    for step in house["steps"]:
        for part, x, y, _ in step.get("throws", []):
            throws[part] = [x, y, 0]
    layers = {"back": [], "front": [], "house": []}
    paths = []
    for i, d in enumerate(house["decore"]):
        if "card" in d:
            at, scale = spots[d["card"]]
            o = {"name": d["name"], "active": False, "position": at + [0], "scale": scale,
                 "components": [image(f"houses/house{n}_deco{d['card'] + 1}")]}
            layer = "house"
        else:
            if i in throws:
                start = on_parked_truck(house["load"][d["from"]][1])
            else:
                start = d["at"] + [0]
            o = {"name": d["name"], "active": False, "position": start, "components": [image(d["sprite"])]}
            layer = d["layer"]
        layers[layer].append(o)
        folder = {"back": "BackGarden", "front": "FrontGarden", "house": "House"}[layer]
        paths.append(f"{folder}/{d['name']}")

    # The garden the truck comes back with, piece by piece as it appears on the truck: in the order
    # of the truck's children, unless the house says otherwise.
    brings = house.get("brings", sorted(house["load"]))
    lawn_step = {"throws": [[i, ROLL_X, y, s] for i, (y, s) in enumerate(ROWS)], "hide": list(range(ROLL_LOAD[n]))}
    place = placement[f"house{n}"]
    script = f"DecoreHouse{n}"
    fields = {"tap": "Controls/Tap", "truck": "Truck", "Indicator": "Controls/Hint", "loading": "Loading",
              "grassRoll": "Turf", "grass": "Turf/Lawn", "decore": paths, "steps": [lawn_step] + house["steps"],
              "parked": [*PARKED, 0], "gone": [*GONE, 0],
              "gardenLoad": [f"Truck/{load_name(house['load'][i][0])}" for i in brings]}
    hint = {"name": "Hint", "tag": "hint", "active": False, "rect": {"pos": [-145, 245], "size": [128, 144]},
            "components": [
                image("ui/hand"),
                {"type": "TweenAnimation", "kind": "scale", "to": [1.15, 1.15, 1], "duration": 0.45, "loops": -1,
                 "loopType": "yoyo", "ease": "inOutSine", "autoplay": True},
                {"type": "TweenAnimation", "kind": "localMove", "by": [-14, 14, 0], "duration": 0.45, "loops": -1,
                 "loopType": "yoyo", "ease": "inOutSine", "autoplay": True}]}
    tap = {"name": "Tap", "active": False, "rect": {"pos": [-220, 290], "size": [220, 220]},
           "components": [{"type": "Image", "sprite": "garden/tap_button"},
                          {"type": "Button", "click": f"{script}.onClick"}]}
    return {"object": {
        "name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "components": [{"type": script, "fields": fields}],
        "children": [
            site_slab.poured_slab(),
            turf(n),
            {"name": "BackGarden", "children": layers["back"]},
            {"name": "House", "position": place["position"] + [0], "scale": place["scale"],
             "children": [{"instance": f"prefabs/houses/house{n}_painted.json", "name": "Painted"}] + layers["house"]},
            {"instance": f"prefabs/site_trucks/decoration{n}.json", "name": "Truck",
             "position": list(ARRIVES_FROM) + [0],
             "components": [{"type": "AudioSource", "clip": "truckIdle", "loop": True, "volume": 0.6,
                             "playOnAwake": True}]},
            {"name": "FrontGarden", "children": layers["front"]},
            {"name": "Controls", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "children": [tap, hint]},
            {"instance": "prefabs/loading.json", "name": "Loading", "active": False,
             "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "WashingScene"}}]},
        ]}}


def main():
    with open(os.path.join(ROOT, "tools", "houses", "placement.json")) as f:
        placement = json.load(f)
    os.makedirs(TRUCKS, exist_ok=True)
    for n, house in HOUSES.items():
        painted_stand_in(n)
        write_json(os.path.join(TRUCKS, f"decoration{n}.json"), truck_description(n, house), __file__)
        write_json(os.path.join(PANELS, f"house{n}_decoration.json"), panel(n, house, placement), __file__)
    print("decoration panels: houses", " ".join(str(n) for n in HOUSES))
    make_site_trucks.main()


if __name__ == "__main__":
    main()
