"""Which way each truck faces as it stands in the game, from its art manifest.

A truck that works its job facing left on the building site (its manifest says "faces": "left") faces
left in the workshop and the wash too, so that the child meets one machine in all three. The art is
drawn facing right; a left-facing truck is that art turned around, and its whole picture (the win
panel's, the level buttons') is a mirrored copy, trucks/<id>/full_left.svg.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TRUCKS = os.path.join(ROOT, "assets", "sprites", "trucks")


def faces_left(tid):
    with open(os.path.join(TRUCKS, tid, "manifest.json")) as f:
        return json.load(f).get("faces", "right") == "left"


def flip(tid):
    """-1 for a truck that faces left, 1 for one that faces right: the x scale of its frame."""
    return -1 if faces_left(tid) else 1


def picture(tid):
    """The sprite of the truck's whole picture, facing the way the truck stands."""
    return f"trucks/{tid}/full_left" if faces_left(tid) else f"trucks/{tid}/full"
