#!/usr/bin/env python3
"""Builds the two hole jobs of the building site:

  scenes/prefabs/construction/hole_digging.json   the digger digs a hole in three bites
  scenes/prefabs/construction/hole_filling.json   the tipper fills it with mud, then with rock

Both jobs happen at the same spot of the site (SPOT), so the hole dug in one sub-level is the hole
filled in the next. The trucks are the generated site trucks (tools/site_trucks/hole_digger.json and
hole_tipper.json, built by make_site_trucks.py); here they get their animation states, which move
their parts only: the scripts' tweens move the trucks themselves.

The tipper's loads are children of the truck, not of its bed, so while the bed tips they are keyed
to follow it round the bed's hinge.

Run it again whenever a layout or an animation changes.
"""
import math
import os
from generated import write_json

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "scenes", "prefabs", "construction")

SPOT = [-10, -420]  # the centre of the hole, on the site


def at(offset):
    return [SPOT[0] + offset[0], SPOT[1] + offset[1], 0]


def image(sprite):
    return {"type": "Image", "sprite": sprite, "raycast": False}


def truck_sound():
    return {"type": "AudioSource", "clip": "truckIdle", "loop": True, "volume": 0.6, "playOnAwake": True}


def track(target, prop, keys):
    """An animation track; an empty target keys the animated object itself."""
    t = {"target": target} if target else {}
    t.update({"prop": prop, "keys": keys})
    return t


def clods(spots):
    """Bits of earth that fly off and fade, over and over while their object is shown."""
    children = []
    for i, (x, y, bx, by, dur, delay, sprite) in enumerate(spots):
        children.append({
            "name": "Bit",
            "position": [x, y, 0],
            "components": [
                image(sprite),
                {"type": "TweenAnimation", "kind": "localMove", "by": [bx, by], "duration": dur, "delay": delay,
                 "loops": -1, "loopType": "restart", "ease": "outQuad", "autoplay": True},
                {"type": "TweenAnimation", "kind": "fade", "to": 0, "duration": dur, "delay": delay,
                 "loops": -1, "loopType": "restart", "ease": "inQuad", "autoplay": True},
            ],
        })
    return children


def controls(script, lever):
    return {
        "name": "Controls",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "children": [
            {"name": "Handle", "rect": {"pos": [740, -395], "size": [240, 240]},
             "components": [{"type": "Image", "sprite": lever},
                            {"type": "Button", "enabled": False, "click": script + ".onClickHandle"}]},
            {"name": "Hint", "tag": "hint", "active": False, "rect": {"pos": [815, -440], "size": [128, 144]},
             "components": [
                 image("ui/hand"),
                 {"type": "TweenAnimation", "kind": "scale", "to": [1.15, 1.15, 1], "duration": 0.45, "loops": -1,
                  "loopType": "yoyo", "ease": "inOutSine", "autoplay": True},
                 {"type": "TweenAnimation", "kind": "localMove", "by": [-14, 14, 0], "duration": 0.45,
                  "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True}]},
        ],
    }


def loading():
    return {"instance": "prefabs/loading.json", "name": "Loading", "active": False,
            "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "WashingScene"}}]}


def panel(script, fields, children):
    return {"object": {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                       "components": [{"type": script, "fields": fields}], "children": children}}


# ---- Hole digging -------------------------------------------------------------------------------

# The digger's lane: parked at DIG_PARKED in it, the bucket reaches down to SPOT; it drives on
# to the right when the hole is dug.
DIG_LANE = [230, -205]
DIG_START = [-2000, -8]
DIG_PARKED = [-540, -8]
DIG_GONE = [1637, -8]


def digging_state():
    """One bite: the arm reaches out and down, the bucket bites at 0.8 s and curls full of earth,
    lifts it and tips it onto the heap beside the hole, and the arm comes back to rest."""
    return {
        "duration": 2.8,
        "loop": False,
        "tracks": [
            track("Boom", "rotation", [[0, 0], [0.35, 7], [0.8, -13], [1.3, -11], [1.9, 26], [2.4, 26], [2.8, 0]]),
            track("Boom/Wrist", "rotation",
                  [[0, 0], [0.35, 14], [0.8, 22], [1.3, 72], [1.9, 76], [2.2, -30], [2.45, -30], [2.8, 0]]),
            track("Boom/Wrist/Dirt", "active", [[0, False], [1.05, True], [2.25, False]]),
            track("Clods", "active", [[0, False], [0.8, True], [1.35, False]]),
            track("Spill", "active", [[0, False], [2.2, True], [2.7, False]]),
            track("cab", "position", [[0, [11, 55]], [0.8, [11, 51]], [1.0, [11, 56]], [1.3, [11, 53]],
                                      [1.9, [11, 55]]]),
        ],
    }


def hole_digging():
    hole = {
        "name": "Hole",
        "position": [SPOT[0], SPOT[1], 0],
        "children": [
            # The first bite; the wide hole of the second bite opens over it.
            {"name": "Small", "active": False, "position": [40, 21, 0], "components": [image("site/hole_small")]},
            {"name": "Wide", "active": False, "position": [50, 21, 0],
             "components": [image("site/hole_wide"),
                            {"type": "AnimationController", "states": {"hole2": {
                                "duration": 0.8, "loop": False, "tracks": [
                                    track("", "sprite", [[0, "site/hole_wide"], [0.15, "site/hole_deep"]]),
                                    track("", "scale", [[0, [1, 1]], [0.15, [1.08, 1.12]], [0.45, [0.97, 0.96]],
                                                        [0.8, [1, 1]]])]}}}]},
        ],
    }
    digger = {
        "instance": "prefabs/site_trucks/hole_digger.json",
        "name": "Digger",
        "position": [DIG_START[0], DIG_START[1], 0],
        "components": [{"type": "AnimationController", "states": {"digging": digging_state()}}, truck_sound()],
        # Earth tipped from the raised bucket onto the heap: child 7, after the wheels.
        "children": [{"name": "Spill", "active": False, "position": [330, 30, 0],
                      "children": clods([(0, 0, 110, -190, 0.5, 0, "fx/dirt_clod"),
                                         (20, -10, 150, -170, 0.45, 0.1, "fx/dirt_clod"),
                                         (-10, 4, 90, -200, 0.5, 0.2, "fx/dirt_clod")])}],
    }
    return panel("holeMaking2",
                 {"truck": "Lane/Digger", "handle": "Controls/Handle", "Indicator": "Controls/Hint",
                  "loading": "Loading", "hole": ["Hole/Small", "Hole/Wide"], "parked": [*DIG_PARKED, 0],
                  "gone": [*DIG_GONE, 0]},
                 [hole,
                  {"name": "Lane", "position": [DIG_LANE[0], DIG_LANE[1], 0], "children": [digger]},
                  controls("holeMaking2", "site/dig_lever"),
                  loading()])


# ---- Hole filling -------------------------------------------------------------------------------

# The tipper's lane: parked at FILL_PARKED in it, the back of its bed hangs over SPOT. It goes back
# off to the left where it came from, to fetch the rock and at the end.
FILL_LANE = [215, -170]
FILL_START = [-1680, -45]
FILL_PARKED = [-540, -45]
# As the truck faces (left), in the truck's units: the bed's hinge at its back, and the loads'
# centre in the bed, with their height.
HINGE = [300, -50]
LOAD = [95, 100]
LOAD_HEIGHT = 110


def load_pose(angle, fullness):
    """Where a load sits when the bed is tipped by `angle` (degrees, clockwise lifts the front) and
    the load has shrunk to `fullness` of its height, sinking into the bed as it goes."""
    rx, ry = LOAD[0] - HINGE[0], LOAD[1] - HINGE[1] - (1 - fullness) * LOAD_HEIGHT / 2
    a = math.radians(angle)
    x = HINGE[0] + rx * math.cos(a) - ry * math.sin(a)
    y = HINGE[1] + rx * math.sin(a) + ry * math.cos(a)
    return [round(x, 2), round(y, 2)]


def tipping_state(load, stream, angle, full, empty, hold):
    """One tip of the bed: it rises to `angle`, the load runs out of its back from 0.4 s while it
    shrinks from `full` to `empty`, the bed holds until `hold` and comes down by 2.3 s."""
    times = [0, 0.4, hold, 2.3]
    angles = [0, angle, angle, 0]
    fills = [full, full, empty, empty]
    # The bed swings along an arc; keys every tenth of a second keep the load on it.
    keys = []
    t = 0.0
    while t <= 2.3 + 1e-9:
        i = max(k for k in range(len(times)) if times[k] <= t + 1e-9)
        if i == len(times) - 1:
            a, f = angles[i], fills[i]
        else:
            u = (t - times[i]) / (times[i + 1] - times[i])
            a = angles[i] + (angles[i + 1] - angles[i]) * u
            f = fills[i] + (fills[i + 1] - fills[i]) * u
        keys.append((round(t, 2), a, f))
        t += 0.1
    return {
        "duration": 2.5,
        "loop": False,
        "tracks": [
            track("Bed", "rotation", [[t, round(a, 2)] for t, a, _ in keys]),
            track(load, "rotation", [[t, round(a, 2)] for t, a, _ in keys]),
            track(load, "position", [[t, load_pose(a, f)] for t, a, f in keys]),
            track(load, "scale", [[t, [-1, round(f, 3)]] for t, _, f in keys]),
            track("Pour/" + stream, "active", [[0, False], [0.4, True], [hold, False]]),
        ],
    }


def settling_state(heap, flat):
    """The material in the hole slumps and settles flat. The heap and the flat picture share one
    canvas, with the hole's opening at the same place in both."""
    return {"mudhole": {
        "duration": 1.2, "loop": False, "tracks": [
            track("", "sprite", [[0, heap], [0.6, flat]]),
            track("", "scale", [[0, [1, 1]], [0.3, [1.08, 0.8]], [0.6, [1.06, 0.9]], [0.85, [0.98, 1.04]],
                                [1.2, [1, 1]]])]}}


def pour(name, bit):
    return {"name": name, "active": False,
            "children": clods([(0, 0, 10, -140, 0.4, 0, bit), (-14, 10, -6, -150, 0.45, 0.12, bit),
                               (10, -6, 16, -130, 0.35, 0.24, bit), (-4, 4, 0, -145, 0.42, 0.06, bit)])}


def hole_filling():
    hole = {"name": "Hole", "position": [SPOT[0] + 50, SPOT[1] + 21, 0], "components": [image("site/hole_deep")]}
    mud = {"name": "Mud", "active": False, "position": at([0, 45]),
           "components": [image("site/mud_heap"),
                          {"type": "AnimationController", "states": settling_state("site/mud_heap", "site/mud_flat")}]}
    rock = {"name": "Rock", "active": False, "position": at([0, 47]),
            "components": [image("site/rock_heap"),
                           {"type": "AnimationController",
                            "states": settling_state("site/rock_heap", "site/rock_flat")}]}
    tipper = {
        "instance": "prefabs/site_trucks/hole_tipper.json",
        "name": "Tipper",
        "position": [FILL_START[0], FILL_START[1], 0],
        "components": [{"type": "AnimationController", "states": {
            "fillingmud": tipping_state("MudLoad", "Mud", -24, 1, 0.65, 1.7),
            "fillingmud1": tipping_state("MudLoad", "Mud", -34, 0.65, 0.15, 2.0),
            "fillingRock": tipping_state("RockLoad", "Rock", -24, 1, 0.65, 1.7),
            "fillingRock1": tipping_state("RockLoad", "Rock", -34, 0.65, 0.15, 2.0),
        }}, truck_sound()],
        # The material running out of the back of the bed: child 8, after the cab.
        "children": [{"name": "Pour", "position": [HINGE[0] + 20, -70, 0],
                      "children": [pour("Mud", "site/mud_bit"), pour("Rock", "site/rock_bit")]}],
    }
    return panel("fillinghole2",
                         {"truck": "Lane/Tipper", "handle": "Controls/Handle", "Indicator": "Controls/Hint",
                          "loading": "Loading", "mud": "Mud", "rock": "Rock", "parked": [*FILL_PARKED, 0],
                          "gone": [*FILL_START, 0]},
                         [hole, mud, rock,
                          {"name": "Lane", "position": [FILL_LANE[0], FILL_LANE[1], 0], "children": [tipper]},
                          controls("fillinghole2", "site/tip_lever"),
                          loading()])


def main():
    for name, prefab in (("hole_digging", hole_digging()), ("hole_filling", hole_filling())):
        write_json(os.path.join(OUT, name + ".json"), prefab, __file__)
    print("hole prefabs: hole_digging hole_filling")


if __name__ == "__main__":
    main()
