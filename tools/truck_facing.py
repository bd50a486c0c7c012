"""Which way each truck faces as it stands in the game, from its art manifest.

A truck that works its job facing left on the building site (its manifest says "faces": "left") faces
left in the workshop and the wash too, so that the child meets one machine in all three. The art is
drawn facing right; a left-facing truck is that art turned around, and its whole picture (the win
panel's, the level buttons') is a mirrored copy, trucks/<id>/full_left.svg. A truck with a load (a
piece marked "load" in its manifest) also has a picture of itself back from its job, the load
delivered: trucks/<id>/empty.svg, or empty_left.svg.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TRUCKS = os.path.join(ROOT, "assets", "sprites", "trucks")


def manifest(tid):
    with open(os.path.join(TRUCKS, tid, "manifest.json")) as f:
        return json.load(f)


def faces_left(tid):
    return manifest(tid).get("faces", "right") == "left"


def load_part(tid):
    """The name of the part that is the truck's load, or None for a truck that carries none."""
    loads = [os.path.basename(p["sprite"]) for p in manifest(tid)["pieces"] if p.get("load")]
    return loads[0] if loads else None


def flip(tid):
    """-1 for a truck that faces left, 1 for one that faces right: the x scale of its frame."""
    return -1 if faces_left(tid) else 1


def picture(tid, delivered=False):
    """The sprite of the truck's whole picture, facing the way the truck stands; `delivered`: as it
    comes back from its job, without the load it took there."""
    name = "empty" if delivered and load_part(tid) else "full"
    return f"trucks/{tid}/{name}_left" if faces_left(tid) else f"trucks/{tid}/{name}"
