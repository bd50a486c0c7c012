#!/usr/bin/env python3
"""Builds scenes/AssemblingScene.json, the workshop, from the trucks' art manifests.

The workshop has two panels over one garage background:
  AssemblingPanel: per truck (hidden until the workshop director shows it) the finished truck
    ("Truck", child 0 the drivable truck, hidden), the body to build on ("truckbody": chassis,
    wheels, a tilted, shrunk, invisible slot per part, and a ghost hint per part) and the parts list
    ("bar" -> Viewport (masked) -> Content -> parts). Only the shown truck's objects are active, so
    the assembly director's name lookups find exactly its own.
  FuelingPanel: per truck a lane (child 0 the truck, off screen left; child 1 its stopping point),
    the pump with its nozzle, counter, gauge and press control, and the hands that show what to do.
Run it again whenever a truck's manifest changes.
"""
import json
import os
import re
import sys
from generated import write_json, write_svg
from truck_facing import drawing, flip, load_part

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
OUT = os.path.join(ROOT, "scenes", "AssemblingScene.json")

# Plan index -> truck art id; the order the workshop director's lists are read in.
TRUCKS = ["loader", "tipper", "mixer", "digger", "cutter", "carrier", "paint", "plough", "demolition"]

# The building-site jobs a truck with a load (truck_facing.load_part) carries it to: for each
# sub-level, the job's panel (with the house's number for the houses' own jobs). In the workshop the
# load is drawn as the job's truck arrives with it, fitted into the load part's place.
LOADS = {"carrier": {5: "rod_filling", 7: "house{n}_structure", 9: "house{n}_decoration"}}
HOUSES = [1, 2, 3, 4]

# Assembly panel.
BODY_POS = [0, 20, 0]
BODY_SCALE = 1.25
SLOT_TILTS = [22, -18, 20, -22, 16, -20]
SLOT_SCALE = 0.6
BAR_POS = [0, -410]
LIST_SIZE = [1840, 210]
LIST_POS = [0, -18]
LIST_GAP = 90  # between two parts, in the list's own units

# Fueling panel. The gauge's jump target (-669, 304) is fixed by the fueling script: the pump
# stands under it. The truck waits far enough off the side that no screen shape up to 21:9 shows it
# before it sets off.
TRUCK_START = [-1800, -103, 0]
TRUCK_STOP = [-40, -103, 0]
TRUCK_SCALE = 1.1
PUMP_POS = [-669, -30]
NOZZLE_POS = [-548, -62]
CONTROL_POS = [640, -330]
CONTROL_SCALE = 1.3
GAUGE_START = [640, -95]
COUNTDOWN = 50

WS = "Workshop"
ASM = WS + "/AssemblingPanel"
FUEL = WS + "/FuelingPanel"
FX = WS + "/Effects"


def stretch():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1]}


def image(sprite, **extra):
    c = {"type": "Image", "sprite": sprite}
    c.update(extra)
    return c


def svg_size(sprite):
    with open(os.path.join(SPRITES, sprite + ".svg")) as f:
        head = f.read(400)
    m = re.search(r'width="([0-9.]+)"\s+height="([0-9.]+)"', head)
    if not m:
        sys.exit(f"{sprite}: no width and height")
    return float(m.group(1)), float(m.group(2))


def manifest(tid):
    with open(os.path.join(SPRITES, "trucks", tid, "manifest.json")) as f:
        return json.load(f)


def pulse(to=1.08, duration=0.45):
    return {"type": "TweenAnimation", "kind": "scale", "to": [to, to, 1], "duration": duration, "loops": -1,
            "loopType": "yoyo", "ease": "inOutSine", "autoplay": True}


def bob(by, duration=0.5):
    return {"type": "TweenAnimation", "kind": "localMove", "by": [by[0], by[1], 0], "duration": duration,
            "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True}


def hand(name, at, active=False):
    # The fingertip is the top-left corner of the hand: the hand sits below and right of its target.
    # Tagged, so that whoever looks for the shown hint finds the control right beside it.
    return {"name": name, "tag": "hint", "active": active, "rect": {"pos": [at[0] + 62, at[1] - 78]},
            "components": [image("ui/hand", raycast=False), bob([-18, 22])]}


def pump_hint():
    # The ring pulses round the pump's control together with the hand: only once the nozzle is in the
    # truck, when holding the control fills it. The hand bobs, the ring stays round the control.
    h = hand("PumpHint", CONTROL_POS)
    fingertip = h["rect"]["pos"]
    ring = {"name": "PumpRing", "rect": {"pos": [CONTROL_POS[0] - fingertip[0], CONTROL_POS[1] - fingertip[1]]},
            "scale": CONTROL_SCALE * 1.05, "components": [image("ui/hold_ring", raycast=False), pulse(1.06, 0.6)]}
    pointing = {"name": "Hand", "rect": {"pos": [0, 0]}, "components": h.pop("components")}
    h["children"] = [ring, pointing]
    return h


# --- assembly ------------------------------------------------------------------------------------

def assembly_truck(tid, m):
    base = f"{ASM}/Trucks/{tid}"
    chassis = [p for p in m["pieces"] if p["role"] == "chassis"][0]
    parts = [p for p in m["pieces"] if p["role"] == "part"]
    wheels = [p for p in m["pieces"] if p["role"] == "wheel"]
    if not 3 <= len(parts) <= 6 or len(wheels) != 2:
        sys.exit(f"{tid}: expected three to six parts and two wheels")
    name = lambda p: os.path.basename(p["sprite"])

    body = [{"name": "chassis", "position": chassis["pos"] + [0],
             "components": [image(chassis["sprite"], raycast=False)]}]
    for i, p in enumerate(parts):
        # Invisible, crooked and small until its part lands: the placement tweens set it right.
        body.append({"name": "slot_" + name(p), "tag": "parts", "position": p["pos"] + [0],
                     "rotation": SLOT_TILTS[i % len(SLOT_TILTS)], "scale": SLOT_SCALE,
                     "components": [image(p["sprite"], enabled=False, raycast=False), {"type": "Collider"}]})
    for w in wheels:
        body.append({"name": name(w), "position": w["pos"] + [0],
                     "components": [image(w["sprite"], raycast=False)]})
    for p in parts:
        # A faint, breathing copy of the part where it belongs, shown while the part is dragged.
        body.append({"name": "hint_" + name(p), "active": False, "position": p["pos"] + [0],
                     "components": [image(p["sprite"], color=[255, 255, 255, 120], raycast=False), pulse()]})

    sizes = [svg_size(p["sprite"]) for p in parts]
    total = sum(w for w, _ in sizes) + LIST_GAP * (len(parts) - 1)
    scale = min(1.0, (LIST_SIZE[0] - 60) / total, (LIST_SIZE[1] - 20) / max(h for _, h in sizes))
    x = -total / 2
    items = []
    for p, (w, _) in zip(parts, sizes):
        items.append({"name": name(p), "tag": "parts", "rect": {"pos": [round(x + w / 2, 1), 0]},
                      "components": [image(p["sprite"]), {"type": "Collider"},
                                     {"type": "ApplicatorListener",
                                      "fields": {"hint": f"{base}/truckbody/hint_{name(p)}"}}]})
        x += w + LIST_GAP

    # The guide: a hand that carries the next part still in the list to its place on the truck as
    # the workshop opens, and again whenever nobody has touched the screen for a while.
    guide = {"name": "Guide", "rect": {"pos": [0, 0]},
             "components": [image("ui/hand", raycast=False),
                            {"type": "PartsGuide",
                             "fields": {"parts": [f"{base}/bar/Viewport/Content/{name(p)}" for p in parts]}}]}

    # A truck that works facing left is built facing left: its body, the parts in the list and the
    # finished truck are turned round together, so it drives off the way it faces.
    f = flip(tid)
    return {"name": tid, "active": False, "children": [
        {"name": "Truck", "position": BODY_POS, "scale": [f * BODY_SCALE, BODY_SCALE, 1], "children": [
            {"instance": f"prefabs/trucks/{tid}.json", "name": tid, "active": False}]},
        {"name": "truckbody", "position": BODY_POS, "scale": [f * BODY_SCALE, BODY_SCALE, 1], "children": body},
        {"name": "bar", "rect": {"pos": BAR_POS}, "components": [image("workshop/parts_bar", raycast=False)],
         "children": [
             {"instance": "prefabs/surrounds/parts_bar.json"},
             {"name": "Viewport", "rect": {"pos": LIST_POS, "size": LIST_SIZE}, "components": [{"type": "Mask"}], "children": [
                 {"name": "Content", "rect": {"size": LIST_SIZE}, "scale": [f * round(scale, 3), round(scale, 3), 1],
                  "children": items}]}]},
        guide,
    ]}


# --- the loads ------------------------------------------------------------------------------------

def site_truck(panel, art):
    """The name of the site truck of this art that the job's panel drives in."""
    with open(os.path.join(ROOT, "scenes", "prefabs", "construction", panel + ".json")) as f:
        text = f.read()
    for name in re.findall(r'"prefabs/site_trucks/([a-z0-9_]+)\.json"', text):
        with open(os.path.join(ROOT, "tools", "site_trucks", name + ".json")) as f:
            if json.load(f)["art"] == art:
                return name
    sys.exit(f"{panel}: no {art} drives in")


def load_picture(tid, part, name):
    """The load the site truck `name` arrives with, as one picture the size of the truck's `part`:
    its pieces as the job lays them on the truck (as the art is drawn), scaled to fit, standing on
    the part's bottom edge."""
    with open(os.path.join(ROOT, "tools", "site_trucks", name + ".json")) as f:
        desc = json.load(f)
    pieces = []
    for e in desc["children"]:
        if "sprite" not in e or not e.get("active", True):
            continue
        w, h = svg_size(e["sprite"])
        k = e.get("scale", 1)
        kx, ky = (k, k) if not isinstance(k, list) else k[:2]
        x, y = e["pos"]
        pieces.append((e["sprite"], x - kx * w / 2, -y - ky * h / 2, kx, ky, w, h))
    x0 = min(p[1] for p in pieces)
    y0 = min(p[2] for p in pieces)
    x1 = max(p[1] + p[3] * p[5] for p in pieces)
    y1 = max(p[2] + p[4] * p[6] for p in pieces)
    W, H = svg_size(f"trucks/{tid}/{part}")
    fit = min(W / (x1 - x0), H / (y1 - y0))
    tx, ty = W / 2 - fit * (x0 + x1) / 2, H - fit * y1
    body = []
    for sprite, x, y, kx, ky, _, _ in pieces:
        body.append(f'<g transform="translate({x:.1f},{y:.1f}) scale({kx:g},{ky:g})">{drawing(sprite)[2]}</g>')
    sprite = f"trucks/{tid}/load_{name}"
    write_svg(os.path.join(SPRITES, sprite + ".svg"),
              f'<svg xmlns="http://www.w3.org/2000/svg" width="{W:g}" height="{H:g}" viewBox="0 0 {W:g} {H:g}">\n'
              f'<g transform="translate({tx:.2f},{ty:.2f}) scale({fit:.4f})">{"".join(body)}</g>\n</svg>\n', __file__)
    return sprite


def loads():
    """For each truck with a load, one JobLoad per job it carries to, on the sub-level (and the
    house, where the houses' jobs differ) of that job."""
    out = []
    for tid, jobs in LOADS.items():
        part = load_part(tid)
        pictures = [f"{ASM}/Trucks/{tid}/bar/Viewport/Content/{part}", f"{ASM}/Trucks/{tid}/truckbody/slot_{part}",
                    f"{ASM}/Trucks/{tid}/truckbody/hint_{part}", f"{ASM}/Trucks/{tid}/Truck/{tid}/parts/{part}",
                    f"{FUEL}/Lanes/{tid}Lane/{tid}/parts/{part}"]
        for sub, panel in jobs.items():
            names = {n: site_truck(panel.format(n=n), tid) for n in HOUSES}
            houses = [0] if len(set(names.values())) == 1 else HOUSES
            for n in houses:
                name = names[n or HOUSES[0]]
                out.append({"name": name, "components": [{"type": "JobLoad", "fields": {
                    "subLevel": sub, "house": n, "sprite": load_picture(tid, part, name), "pictures": pictures}}]})
    return {"name": "Loads", "children": out}


# The panels with controls keep inside the screen's safe area (notches, rounded corners), and follow
# it when it changes; the backdrop stays full screen.
SAFE_AREA_PANEL = {"type": "SafeAreaPanel"}
SAFE_AREA_WATCH = {"name": "SafeArea", "components": [{"type": "SafeAreaDetection"}]}


def assembling_panel():
    return {"name": "AssemblingPanel", "rect": stretch(), "components": [SAFE_AREA_PANEL], "children": [
        # The tool board and the tyres belong to the assembly bench; the fueling view keeps its wall
        # clear behind the pump.
        {"name": "ToolBoard", "position": [-670, 255, 0], "components": [image("workshop/tool_board", raycast=False)]},
        {"name": "Tyres", "position": [-580, -115, 0], "components": [image("workshop/tyres", raycast=False)]},
        {"name": "Trucks", "rect": stretch(), "children": [assembly_truck(t, manifest(t)) for t in TRUCKS]},
        {"name": "Next", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pos": [-120, -120]},
         "components": [image("ui/btn_next"), {"type": "Button", "click": "Assembling2.nextClick"}]},
    ]}


# --- fueling -------------------------------------------------------------------------------------

def lane(tid):
    # A truck that faces left comes along a lane turned round: in from the right, and off to the left,
    # to a stop and a nozzle at the same places on the screen.
    f = flip(tid)
    truck = {"instance": f"prefabs/trucks/{tid}.json", "name": tid, "active": False, "position": TRUCK_START,
             "scale": TRUCK_SCALE}
    if f < 0:
        # The truck prefab holds its nozzle at (-0.18 w, -0.05 h); turned round, it would be at the back.
        w, h = manifest(tid)["size"]
        truck["overrides"] = [{"path": "nozzle", "position": [0.18 * w, -0.05 * h, 0]}]
    return {"name": tid + "Lane", "scale": [f, 1, 1], "children": [
        truck, {"name": "StopPoint", "position": [f * TRUCK_STOP[0], TRUCK_STOP[1], TRUCK_STOP[2]]}]}


def flow_between(a, b):
    """The flowing fuel, a vertical picture, turned and stretched to run from a to b."""
    import math
    w, h = svg_size("workshop/fuel_flow")
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    # A picture's up turned by r degrees (anticlockwise) points at (-sin r, cos r).
    r = math.degrees(math.atan2(dx, -dy))
    return {"name": "FuelFlow", "active": False, "rect": {"pos": [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2]},
            "rotation": round(r, 1), "scale": [0.8, round(length / h, 3), 1],
            "components": [image("workshop/fuel_flow", raycast=False)]}


def pump():
    # While fuel flows the pump breathes and bubbles rise in its window.
    bubbles = [{"name": f"Bubble{i}", "rect": {"pos": [x, -100]},
                "components": [image("fx/bubble_small", raycast=False, color=[255, 255, 255, 200])]}
               for i, x in enumerate([-28, 24])]
    tracks = [{"prop": "scale", "keys": [[0, [1, 1, 1]], [0.25, [1.025, 0.975, 1]], [0.5, [1, 1, 1]]]}]
    for i, b in enumerate(bubbles):
        # Each bubble rises from the bottom of the window to its top in 0.5 s; the second starts halfway.
        x = b["rect"]["pos"][0]
        low, high = [x, -110, 0], [x, 10, 0]
        if i == 0:
            keys = [[0, low], [0.5, high]]
        else:
            mid = [x, -50, 0]
            keys = [[0, mid], [0.25, high], [0.25, low], [0.5, mid]]
        tracks.append({"target": b["name"], "prop": "position", "keys": keys})
    return {"name": "Pump", "rect": {"pos": PUMP_POS},
            "components": [image("workshop/pump", raycast=False),
                           {"type": "AnimationController", "enabled": False, "default": "pumping",
                            "states": {"pumping": {"duration": 0.5, "loop": True, "tracks": tracks}}}],
            "children": bubbles}


def fueling_panel():
    m0 = manifest(TRUCKS[0])
    # The nozzle at the truck sits where the truck prefab puts it: (-0.18 w, -0.05 h).
    w, h = m0["size"]
    at_truck = [TRUCK_STOP[0] - 0.18 * w * TRUCK_SCALE, TRUCK_STOP[1] - 0.05 * h * TRUCK_SCALE]
    lanes = {"name": "Lanes", "children": [lane(t) for t in TRUCKS]}
    children = [
        lanes,
        pump(),
        {"name": "PumpNozzle", "rect": {"pos": NOZZLE_POS},
         "components": [image("workshop/pump_nozzle"),
                        {"type": "Button", "enabled": False, "click": "fueling2.OnClickNozel"}]},
        {"name": "CountText", "rect": {"pos": [PUMP_POS[0], PUMP_POS[1] + 115], "size": [150, 100]},
         "components": [{"type": "Text", "text": "0", "size": 84, "color": [255, 255, 255], "bold": True}]},
        flow_between([NOZZLE_POS[0] + 20, NOZZLE_POS[1] - 40], at_truck),
        # Seen while the control is held: the control's own picture turns clear over it.
        {"name": "PumpButtonDown", "rect": {"pos": CONTROL_POS}, "scale": CONTROL_SCALE,
         "components": [image("workshop/pump_button_down", raycast=False)]},
        {"name": "PumpButton", "rect": {"pos": CONTROL_POS}, "scale": CONTROL_SCALE,
         "components": [image("workshop/pump_button"),
                        {"type": "Button", "press": "fueling2.OnPressPump", "release": "fueling2.OnReleasePump"}]},
        {"name": "Gauge", "rect": {"pos": GAUGE_START}, "components": [image("workshop/gauge_bg", raycast=False)],
         "children": [
             {"name": "Drop", "rect": {"pos": [-240, 4]}, "scale": 1.4,
              "components": [image("fx/drop", raycast=False)]},
             {"name": "Fill", "components": [image("workshop/gauge_fill", fill=0, fillMethod="horizontal",
                                                   raycast=False)], "rect": {}}]},
        hand("NozzleHint", NOZZLE_POS),
        pump_hint(),
    ]
    fields = {
        "truck": [f"{FUEL}/Lanes/{t}Lane/{t}" for t in TRUCKS],
        "pumpNozel": f"{FUEL}/PumpNozzle",
        "nozelIndicator": f"{FUEL}/NozzleHint",
        "pumpIndicator": f"{FUEL}/PumpHint",
        "machine": f"{FUEL}/Pump",
        "countText": f"{FUEL}/CountText",
        "countdownValue": COUNTDOWN,
        "activeTruckExactPoint": [0, 0, 0],
        "loading": f"{WS}/Loading",
        "pump": [f"{FUEL}/PumpButton", f"{FUEL}/FuelFlow"],
        "progressbar": f"{FUEL}/Gauge",
    }
    return {"name": "FuelingPanel", "active": False, "rect": stretch(),
            "components": [{"type": "fueling2", "fields": fields}, SAFE_AREA_PANEL], "children": children}


# --- effects and the whole -------------------------------------------------------------------------

def effects():
    burst = {"type": "ParticleEffect", "burst": 28, "duration": 0.2, "life": [0.6, 1.1], "speed": [250, 650],
             "angle": 90, "spread": 360, "gravity": -700, "size": [64, 16], "spin": 300}
    stars = dict(burst, sprites=["fx/star", "fx/sparkle"])
    hearts = dict(burst, sprites=["fx/heart", "fx/confetti_yellow", "fx/confetti_blue"])
    return {"name": "Effects", "rect": stretch(), "children": [
        {"name": "Stars", "components": [stars]},
        {"name": "Hearts", "components": [hearts]},
        {"name": "taskComplete", "position": [0, 380, 0], "components": [
            {"type": "ParticleEffect", "sprites": ["fx/sparkle", "fx/star"], "burst": 24, "duration": 0.2,
             "life": [0.8, 1.4], "speed": [60, 200], "angle": -90, "spread": 60, "gravity": -300,
             "size": [46, 12], "spin": 200, "area": [1400, 40]}]},
        {"name": "levelComplete", "position": [0, 560, 0], "components": [
            {"type": "ParticleEffect",
             "sprites": ["fx/confetti_red", "fx/confetti_blue", "fx/confetti_yellow", "fx/confetti_green",
                         "fx/star"],
             "burst": 90, "rate": 60, "duration": 1.5, "life": [2.2, 3.2], "speed": [80, 300], "angle": -90,
             "spread": 50, "gravity": -500, "size": [38, 30], "spin": 360, "area": [1900, 0]}]},
    ]}


def scene():
    directors = [
        {"type": "AssemblingManager2", "fields": {
            "truck": [f"{ASM}/Trucks/{t}" for t in TRUCKS],
            "Fueltruck": [f"{FUEL}/Lanes/{t}Lane/{t}" for t in TRUCKS]}},
        {"type": "Assembling2", "fields": {
            "fuelingPanel": FUEL, "assemblingPanel": ASM,
            "toolComplete": [f"{FX}/Stars", f"{FX}/Hearts"],
            "taskComplete": f"{FX}/taskComplete", "levelComplete": f"{FX}/levelComplete"}},
    ]
    workshop = {"name": WS, "rect": stretch(), "components": directors, "children": [
        {"name": "Background", "rect": stretch(), "components": [image("bg/workshop", raycast=False)],
         "children": [{"instance": "prefabs/surrounds/workshop.json"}]},
        assembling_panel(),
        fueling_panel(),
        effects(),
        loads(),
        {"instance": "prefabs/loading.json", "name": "Loading", "active": False,
         "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "ConstructionScene"}}]},
    ]}
    return {"objects": [{"instance": "prefabs/services.json"}, workshop, SAFE_AREA_WATCH]}


def main():
    for t in TRUCKS:
        if not os.path.exists(os.path.join(SPRITES, "trucks", t, "manifest.json")):
            sys.exit(f"{t}: no manifest")
    write_json(OUT, scene(), __file__)
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
