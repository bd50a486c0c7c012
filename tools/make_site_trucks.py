#!/usr/bin/env python3
"""Builds scenes/prefabs/site_trucks/<name>.json, a truck laid out for one building-site job.

Every job addresses its truck's children by index (load pieces, wheels with spinners), and those
indices differ from job to job; the art does not. So each job describes its truck's child order in
tools/site_trucks/<name>.json, and this script builds it from the truck's shared art manifest:

  {"art": "carrier",            the truck's art folder under assets/sprites/trucks
   "faces": "left",             optional: "right" (the art as drawn, the default) or "left"
   "children": [                in child order; each entry is one of
     {"piece": "chassis"},      the chassis, a part ("cab", "bed", ...) or "wheel_back"/"wheel_front"
                                from the manifest, at its drawn place; wheels spin (a Rotator)
     {"name": "load0", "sprite": "site/rod_bundle", "pos": [x, y]},
                                a piece of the job's own (a load, a placeholder); optional
                                "active": false, "scale", "rotation", "components", "children"
     {"name": "gap"}            an empty child that only keeps an index
     {"name": "body", "group": [ENTRY, ...]}
                                one child holding several pieces (entries as above), so that
                                pieces the job never addresses take a single index
   ]}

Any entry may also set "name" (the child's name), "active", "scale", "rotation" and add
"components" or "children". A truck that faces left is the same art turned around: the pieces are
mirrored in place, so positions in the description are always given as the art is drawn.

After the described children every truck gets its life while it waits (after them, so that no
index a job addresses moves): an amber beacon on the cab roof (unless the description has its own
"Beacon"), its exhaust, and the Springs that the job switches on as the truck stands, riding every
child but the wheels and rocking about the axles; and its wheels roll with the distance it drives.
"""
import json
import os
import re
import sys

from make_truck_prefabs import exhaust
from generated import write_json

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites", "trucks")
DESCRIPTIONS = os.path.join(ROOT, "tools", "site_trucks")
OUT = os.path.join(ROOT, "scenes", "prefabs", "site_trucks")
SPIN = {"type": "Rotator", "fields": {"_speed": 360}}
# How far below the top of its cab's art a truck's roof is, where the art holds more than the cab:
# the tipper's cab carries its tall exhaust stack, which stands above the roof.
ROOF_BELOW_TOP = {"tipper": 58}


def manifest_pieces(art):
    with open(os.path.join(SPRITES, art, "manifest.json")) as f:
        manifest = json.load(f)
    pieces = {}
    for p in manifest["pieces"]:
        key = "chassis" if p["role"] == "chassis" else os.path.basename(p["sprite"])
        pieces[key] = p
    return manifest, pieces


def child(entry, pieces, mirror, where):
    o = {}
    if "piece" in entry:
        key = entry["piece"]
        if key not in pieces:
            sys.exit(f"{where}: the art has no piece \"{key}\" (it has {', '.join(sorted(pieces))})")
        p = pieces[key]
        o["name"] = entry.get("name", key)
        pos, sprite = p["pos"], p["sprite"]
        comps = [{"type": "Image", "sprite": sprite, "raycast": False}]
        if p["role"] == "wheel":
            comps.append(dict(SPIN))
    elif "group" in entry:
        if "name" not in entry:
            sys.exit(f"{where}: a group needs a \"name\"")
        o["name"] = entry["name"]
        pos = [0, 0]
        comps = []
        o["children"] = [child(e, pieces, mirror, f"{where}: {entry['name']}[{i}]")
                         for i, e in enumerate(entry["group"])]
    else:
        if "name" not in entry:
            sys.exit(f"{where}: an entry needs a \"piece\" or a \"name\"")
        o["name"] = entry["name"]
        pos = entry.get("pos", [0, 0])
        comps = []
        if "sprite" in entry:
            comps.append({"type": "Image", "sprite": entry["sprite"], "raycast": False})
    pos = entry.get("pos", pos)
    o["position"] = [-pos[0] if mirror else pos[0], pos[1], 0]
    scale = entry.get("scale", 1)
    sx, sy = (scale, scale) if not isinstance(scale, list) else scale[:2]
    if mirror and "group" not in entry:
        sx = -sx
    if (sx, sy) != (1, 1):
        o["scale"] = [sx, sy, 1]
    if "rotation" in entry:
        o["rotation"] = -entry["rotation"] if mirror else entry["rotation"]
    if "active" in entry:
        o["active"] = entry["active"]
    comps += entry.get("components", [])
    if comps:
        o["components"] = comps
    if "children" in entry:
        o["children"] = entry["children"]
    return o


def sprite_size(sprite):
    with open(os.path.join(ROOT, "assets", "sprites", sprite + ".svg")) as f:
        m = re.search(r'width="([0-9.]+)" height="([0-9.]+)"', f.read())
    return float(m.group(1)), float(m.group(2))


def life(art, children, pieces, mirror):
    """The beacon, the exhaust and the springs, appended to the truck's children."""
    flip = -1 if mirror else 1
    names = [c["name"] for c in children]
    cab = pieces["cab"]
    cab_w, cab_h = sprite_size(cab["sprite"])
    roof = cab["pos"][1] + cab_h / 2
    if "Beacon" not in names:
        on_roof = roof - ROOF_BELOW_TOP.get(art, 0) + 12
        children.append({"name": "Beacon", "position": [flip * cab["pos"][0], on_roof, 0],
                         "components": [{"type": "Image", "sprite": "site/beacon", "color": [255, 255, 255, 150],
                                         "raycast": False}]})
    # The pipe stands behind the cab, so the puffs rise over its back edge.
    children.append(exhaust([flip * (cab["pos"][0] - cab_w / 2 - 6), roof - 10]))
    wheels = [p["pos"] for p in pieces.values() if p["role"] == "wheel"]
    pivot = [flip * sum(x for x, _ in wheels) / len(wheels), min(y for _, y in wheels)]

    def path(i):
        name = children[i]["name"]
        k = sum(1 for c in children[:i] if c["name"] == name)
        return name if k == 0 else f"{name}[{k}]"
    body = [path(i) for i, c in enumerate(children)
            if not c["name"].startswith("wheel_") and ("components" in c or "children" in c)]
    lights = [path(i) for i, c in enumerate(children) if c["name"] == "Beacon" and
              any(comp["type"] == "Image" and comp.get("color") for comp in c.get("components", []))]
    springs = {"type": "Springs", "enabled": False, "fields": {
        "body": body, "lights": lights, "exhaust": "exhaust", "pivot": pivot}}
    spinners = [path(i) for i, c in enumerate(children) if c["name"].startswith("wheel_")]
    rolling = {"type": "Rolling", "fields": {"wheels": spinners}}
    return [springs, rolling]


def build(name, desc):
    manifest, pieces = manifest_pieces(desc["art"])
    mirror = desc.get("faces", "right") == "left"
    children = [child(e, pieces, mirror, f"{name}: child {i}") for i, e in enumerate(desc["children"])]
    return {"object": {"name": name, "size": manifest["size"], "components": life(desc["art"], children, pieces, mirror),
                       "children": children}}


def main():
    os.makedirs(OUT, exist_ok=True)
    made = []
    for file in sorted(os.listdir(DESCRIPTIONS)):
        if not file.endswith(".json"):
            continue
        name = file[:-5]
        with open(os.path.join(DESCRIPTIONS, file)) as f:
            desc = json.load(f)
        write_json(os.path.join(OUT, file), build(name, desc), __file__)
        made.append(name)
    print("site trucks:", " ".join(made))


if __name__ == "__main__":
    main()
