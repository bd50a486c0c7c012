#!/usr/bin/env python3
"""Builds scenes/prefabs/trucks/<id>.json, the drivable truck, from each truck's art manifest.

A truck that stands facing left also gets its whole picture turned around (truck_facing.py).

Every truck has the same child order, which the scripts address by index:
  0 chassis, 1 parts (one child per detachable part, named after it), 2 dirt (mud, hidden),
  3 exhaust (smoke puffs), 4 cargo (what the truck carries, empty),
  5 wheel_back and 6 wheel_front (each spinning with a Rotator), 7 nozzle (the fuel nozzle, hidden).
"""
import json
import os
import sys
from generated import write_json
from truck_facing import drawing, load_part, write_composed, write_turned

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites", "trucks")
OUT = os.path.join(ROOT, "scenes", "prefabs", "trucks")


def exhaust(pos):
    """Smoke puffs from the truck's pipe, left behind where they rise."""
    return {"name": "exhaust", "position": [pos[0], pos[1], 0], "components": [
        {"type": "ParticleEffect", "sprites": ["fx/smoke"], "burst": 0, "rate": 3, "duration": 1,
         "loop": True, "life": [0.8, 1.2], "speed": [40, 90], "angle": 100, "spread": 30,
         "gravity": 30, "size": [30, 90], "spin": 40,
         "colors": [[255, 255, 255, 150]], "fadeOut": 0.6, "followEmitter": False}]}


def piece(name, sprite, pos, extra=None):
    o = {"name": name, "position": [pos[0], pos[1], 0],
         "components": [{"type": "Image", "sprite": sprite, "raycast": False}]}
    if extra:
        o["components"] += extra
    return o


def truck(manifest):
    tid = manifest["id"]
    w, h = manifest["size"]
    chassis = [p for p in manifest["pieces"] if p["role"] == "chassis"][0]
    parts = [p for p in manifest["pieces"] if p["role"] == "part"]
    wheels = [p for p in manifest["pieces"] if p["role"] == "wheel"]
    if len(wheels) != 2:
        sys.exit(f"{tid}: expected two wheels")
    spin = [{"type": "Rotator", "fields": {"_speed": 360}}]
    children = [
        piece("chassis", chassis["sprite"], chassis["pos"]),
        {"name": "parts", "children": [
            piece(os.path.basename(p["sprite"]), p["sprite"], p["pos"]) for p in parts]},
        dict(piece("dirt", f"trucks/{tid}/dirty", [0, 0]), active=False),
        exhaust([w * 0.1, h * 0.45]),
        {"name": "cargo"},
        piece("wheel_back", wheels[0]["sprite"], wheels[0]["pos"], spin),
        piece("wheel_front", wheels[1]["sprite"], wheels[1]["pos"], spin),
        dict(piece("nozzle", "workshop/pump_nozzle", [-w * 0.18, -h * 0.05]), active=False),
    ]
    return {"object": {"name": tid, "size": [w, h], "children": children}}


def pictures(tid):
    """The truck's whole pictures as it stands in the game: turned round for a truck that faces
    left (full_left), and for a truck that carries a load, the truck back from its job with the load
    delivered (empty, empty_left)."""
    head, (w, _), art = drawing(f"trucks/{tid}/full")
    write_turned(tid, "full", head, w, art, __file__)
    if load_part(tid):
        write_composed(tid, "empty", None, __file__)


def main():
    os.makedirs(OUT, exist_ok=True)
    made = []
    for tid in sorted(os.listdir(SPRITES)):
        mf = os.path.join(SPRITES, tid, "manifest.json")
        if not os.path.exists(mf):
            continue
        with open(mf) as f:
            manifest = json.load(f)
        write_json(os.path.join(OUT, tid + ".json"), truck(manifest), __file__)
        pictures(tid)
        made.append(tid)
    print("trucks:", " ".join(made))


if __name__ == "__main__":
    main()
