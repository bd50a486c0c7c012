#!/usr/bin/env python3
"""Writes scenes/HouseSelectionScene.json: the house carousel, the levels panels with their locks,
the home and back controls and the loading screen into the workshop.

Run from anywhere: python3 tools/make_selection_scene.py
"""

import os

from make_surrounds import covering_the_screen
from generated import write_json
from make_workshop_scene import LOADS, site_truck
from truck_facing import picture, write_composed

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "scenes", "HouseSelectionScene.json")

CANVAS = "Canvas"
HOUSES = 4

# The sub-level each levels panel opens with: three ways to start a house, all going on with 2.
OPENING = {1: 1, 2: 10, 3: 11, 4: 1}

# The machine a sub-level's job needs, shown small on its button; the last three show the house
# growing instead.
JOB_TRUCK = {1: "plough", 10: "cutter", 11: "demolition", 2: "loader", 3: "digger", 4: "tipper",
             5: "carrier", 6: "mixer"}


def full_rect():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1]}


def corner_rect(ax, ay, pos, size):
    return {"anchorMin": [ax, ay], "anchorMax": [ax, ay], "pivot": [ax, ay], "pos": pos, "size": size}


def image(sprite, raycast=True, **extra):
    c = {"type": "Image", "sprite": sprite}
    if not raycast:
        c["raycast"] = False
    c.update(extra)
    return c


def safe_area_panel():
    return {"type": "SafeAreaPanel"}


def record_key(house, after_sub):
    """The unlock record written when sub-level `after_sub` (1 to 8) of house `house` is finished."""
    index = 8 * (house - 1) + (after_sub - 1)
    return "AdButton" if index == 0 else "AdButton (%d)" % index


def lock(name, path, sprite, size, ring):
    """A lock overlay: a child of the button it locks, taking the touch while that button can't.

    A video opens it, and only a grown-up asks for one: the finger has to stay on the lock while
    the ring fills, as on the links out of the game. Its children are pictures only and its script
    comes last: an open lock hides itself in the very moment it is shown, after its picture and
    button have been told they are on."""
    at = path + "/" + name
    return {
        "name": name,
        "rect": {"size": size},
        "components": [
            image(sprite),
            {"type": "Button", "press": {"call": "GrownUpHold.OnPress", "on": at},
             "release": {"call": "GrownUpHold.OnRelease", "on": at}},
            {"type": "GrownUpHold", "fields": {"ring": at + "/Ring", "holdTime": 2,
                                               "onPassed": [{"call": "RewardedVideoAdCaller.WatchRewardedVideo", "on": at}]}},
            {"type": "RewardedVideoAdCaller", "fields": {"isAdShow": False}},
        ],
        "children": [
            {"name": "RingTrack", "rect": {"size": [ring, ring]},
             "components": [image("ui/hold_ring", raycast=False, color=[255, 255, 255, 90])]},
            {"name": "Ring", "rect": {"size": [ring, ring]},
             "components": [image("ui/hold_ring", raycast=False, fill=0, fillMethod="radial")]},
        ],
    }


def house_card(k):
    path = "%s/Carousel/House%d" % (CANVAS, k)
    children = [{
        "name": "House",
        "position": [0, -8, 0],
        "scale": 0.9,
        "components": [
            image("houses/house%d" % k, raycast=False),
            # The house breathes gently while its card is on show, and bobs a little out of step with
            # its breath, so it never looks the same twice.
            {"type": "TweenAnimation", "kind": "scale", "by": [0.025, 0.025, 0], "duration": 1.4,
             "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True},
            {"type": "TweenAnimation", "kind": "localMove", "by": [0, 12, 0], "duration": 0.9,
             "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True},
        ],
    }]
    if k > 1:
        children.append(lock("house%dButton (1)" % k, path, "ui/lock_card", [760, 700], 320))
    children.append(page_dots(k))
    return {
        "name": "House%d" % k,
        "active": k == 1,
        "rect": {"pos": [0, -40], "size": [760, 700]},
        "scale": 0.92,
        "components": [
            image("ui/card"),
            {"type": "Button", "click": {"call": "SelectionManager2.OnLevels", "arg": k - 1}},
            # Shown by an arrow, the card pops up to say hello.
            {"type": "TweenAnimation", "kind": "scale", "by": [0.08, 0.08, 0], "duration": 0.16, "loops": 1,
             "loopType": "yoyo", "ease": "outQuad"},
        ],
        "children": children,
    }


def page_dots(k):
    """Four dots under the card, the card's own one big and bright: where in the row of houses we are."""
    dots = []
    for i in range(1, HOUSES + 1):
        here = i == k
        dot = {"name": "Dot%d" % i, "position": [(i - 2.5) * 70, 0, 0], "scale": 1.5 if here else 0.9,
               "components": [image("loading/dot", raycast=False,
                                    **({} if here else {"color": [255, 255, 255, 140]}))]}
        dots.append(dot)
    return {"name": "Dots", "position": [0, -420, 0], "children": dots}


def job_picture(house, sub):
    if sub in JOB_TRUCK:
        tid = JOB_TRUCK[sub]
        if sub in LOADS.get(tid, {}):
            # A truck with a load is shown with the load of this job, as the workshop builds it.
            job = site_truck(LOADS[tid][sub].format(n=house), tid)
            write_composed(tid, f"with_{job}", f"trucks/{tid}/load_{job}", __file__)
            return picture(tid, load=job), 0.19
        return picture(tid), 0.19
    stage = {7: "_structure", 8: "_painted", 9: ""}[sub]
    return "houses/house%d%s" % (house, stage), 0.2


def level_button(house, place, x, y, panel_path):
    """The button in place `place` (1 to 9) of a house's panel."""
    sub = OPENING[house] if place == 1 else place
    name = "Level%d" % place
    path = panel_path + "/Levels/" + name
    sprite, scale = job_picture(house, sub)
    children = [{
        "name": "Picture",
        "position": [0, 2, 0],
        "scale": scale,
        "components": [image(sprite, raycast=False)],
    }]
    if place > 1:
        # The record written after the sub-level before this one opens this button.
        children.append(lock(record_key(house, place - 1), path, "ui/lock", [220, 220], 220))
    children.append({
        "name": "Number",
        "rect": {"pos": [76, 76], "size": [84, 84]},
        "components": [
            image("ui/level_badge", raycast=False),
            {"type": "Text", "text": str(place), "size": 52, "color": [255, 255, 255], "bold": True},
        ],
    })
    components = [
        image("ui/level_button"),
        {"type": "Button", "click": {"call": "SelectionManager2.OnSelection", "arg": sub}},
    ]
    if place == 1:
        # The way in is always open: it beckons with a slow pulse.
        components.append({"type": "TweenAnimation", "kind": "scale", "by": [0.07, 0.07, 0], "duration": 0.8,
                           "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True})
    return {"name": name, "rect": {"pos": [x, y], "size": [220, 220]}, "components": components,
            "children": children}


def levels_panel(house):
    # The buttons sit clear of the middle, where the house card was: a second quick tap on the card
    # lands on the board and asks for nothing.
    path = "%s/LevelSelectionPanel/Frame/House%dLevels" % (CANVAS, house)
    buttons = []
    for place in range(1, 10):
        row, col = divmod(place - 1, 3)
        buttons.append(level_button(house, place, (col - 1) * 240, (1 - row) * 255, path))
    return {
        "name": "House%dLevels" % house,
        "active": False,
        "rect": {"pos": [0, -30], "size": [1600, 900]},
        "components": [image("ui/panel")],
        "children": [
            {"name": "House", "position": [-400, -20, 0], "scale": 0.68,
             "components": [image("houses/house%d" % house, raycast=False),
                            {"type": "TweenAnimation", "kind": "rotate", "by": [0, 0, 2.5], "duration": 1.6,
                             "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True}]},
            {"name": "Levels", "rect": {"pos": [390, 0], "size": [720, 780]}, "children": buttons},
        ],
    }


def arrow(name, sprite, method, x, active):
    return {
        "name": name,
        "active": active,
        "rect": {"pos": [x, -40], "size": [160, 200]},
        "scale": 1.15,
        "components": [
            image(sprite),
            {"type": "Button", "click": "SelectionManager2." + method},
            # A small nudge in the arrow's own direction invites the next tap.
            {"type": "TweenAnimation", "kind": "localMove", "by": [18 if x > 0 else -18, 0, 0], "duration": 0.7,
             "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True},
        ],
    }


def scene():
    hud = {
        "name": "HUD",
        "rect": full_rect(),
        "components": [safe_area_panel()],
        "children": [
            {"name": "Home", "rect": corner_rect(0, 1, [40, -40], [160, 160]),
             "components": [image("ui/btn_home"), {"type": "Button", "click": "SelectionManager2.HomeClick"}]},
            arrow("Prev", "ui/arrow_left", "OnPrev", -640, False),
            arrow("Fwd", "ui/arrow_right", "OnNext", 640, True),
        ],
    }
    levels = {
        "name": "LevelSelectionPanel",
        "active": False,
        "rect": full_rect(),
        "children": [
            # Dims the carousel and keeps its cards from taking taps while a panel is open.
            {"name": "Backdrop", "rect": covering_the_screen(), "components": [{"type": "Image", "color": [24, 40, 80, 150]}]},
            {"name": "Frame", "rect": full_rect(), "components": [safe_area_panel()],
             "children": [levels_panel(h) for h in range(1, HOUSES + 1)] + [
                 # On the panel's corner, away from home: a second quick tap finds nothing below it.
                 {"name": "Back", "rect": {"pos": [770, 400], "size": [150, 150]},
                  "components": [image("ui/btn_close"), {"type": "Button", "click": "SelectionManager2.BackClick"}]}]},
        ],
    }
    manager = {
        "name": "Manager",
        "components": [{
            "type": "SelectionManager2",
            "fields": {
                "home": CANVAS + "/HUD/Home",
                "selection": ["%s/Carousel/House%d" % (CANVAS, k) for k in range(1, HOUSES + 1)],
                "levels": ["%s/LevelSelectionPanel/Frame/House%dLevels" % (CANVAS, k) for k in range(1, HOUSES + 1)],
                "LevelSelectionPanel": CANVAS + "/LevelSelectionPanel",
                "LoadingPanel": CANVAS + "/LoadingPanel",
                "fwd": CANVAS + "/HUD/Fwd",
                "prev": CANVAS + "/HUD/Prev",
            },
        }],
    }
    canvas = {
        "name": CANVAS,
        "rect": full_rect(),
        "children": [
            {"name": "Background", "rect": full_rect(), "components": [image("bg/selection", raycast=False)],
         "children": [{"instance": "prefabs/surrounds/selection.json"}]},
            {"name": "Carousel", "rect": full_rect(), "components": [safe_area_panel()],
             "children": [house_card(k) for k in range(1, HOUSES + 1)]},
            hud,
            levels,
            {"instance": "prefabs/loading.json", "name": "LoadingPanel", "active": False,
             "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "AssemblingScene"}}]},
            {"name": "SafeArea", "components": [{"type": "SafeAreaDetection"}]},
        ],
    }
    return {"objects": [{"instance": "prefabs/services.json"}, canvas, manager]}


def main():
    write_json(OUT, scene(), __file__)


if __name__ == "__main__":
    main()
