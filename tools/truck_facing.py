"""Which way each truck faces as it stands in the game, from its art manifest.

A truck that works its job facing left on the building site (its manifest says "faces": "left") faces
left in the workshop and the wash too, so that the child meets one machine in all three. The art is
drawn facing right; a left-facing truck is that art turned around, and its whole picture (the win
panel's, the level buttons') is a mirrored copy, trucks/<id>/full_left.svg. A truck with a load (a
piece marked "load" in its manifest) also has a picture of itself back from its job, the load
delivered (trucks/<id>/empty.svg, or empty_left.svg), and one with a job's load (with_<site truck>).
"""
import json
import os
import re

from generated import write_svg

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
TRUCKS = os.path.join(SPRITES, "trucks")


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


def picture(tid, delivered=False, load=None):
    """The sprite of the truck's whole picture, facing the way the truck stands; `delivered`: as it
    comes back from its job, without the load it took there; `load`: carrying that job's load."""
    name = f"with_{load}" if load else "empty" if delivered and load_part(tid) else "full"
    return f"trucks/{tid}/{name}_left" if faces_left(tid) else f"trucks/{tid}/{name}"


def drawing(sprite):
    """An SVG's opening tag, its size and what it draws."""
    with open(os.path.join(SPRITES, sprite + ".svg")) as f:
        art = f.read()
    head = art.index(">", art.index("<svg")) + 1
    w, h = (float(re.search(f'{k}="([0-9.]+)"', art[:head]).group(1)) for k in ("width", "height"))
    return art[:head], (w, h), art[head:art.rindex("</svg>")]


def write_turned(tid, name, head, width, art, generator):
    """For a truck that faces left, its picture `name` turned round, as trucks/<id>/<name>_left."""
    if faces_left(tid):
        write_svg(os.path.join(TRUCKS, tid, name + "_left.svg"),
                  f'{head}<g transform="translate({width:g},0) scale(-1,1)">{art}</g></svg>\n', generator)


def write_composed(tid, name, load, generator):
    """The truck's whole picture as it stands (trucks/<id>/<name>, or <name>_left), put together from
    its pieces where they stand, its load part drawn as the sprite `load` in the part's place, or
    left out (None)."""
    head, (w, h), _ = drawing(f"trucks/{tid}/full")
    pieces = manifest(tid)["pieces"]
    body = []
    for p in [p for role in ("chassis", "part", "wheel") for p in pieces if p["role"] == role]:
        if p.get("load") and not load:
            continue
        _, (pw, ph), art = drawing(load if p.get("load") else p["sprite"])
        x, y = w / 2 + p["pos"][0] - pw / 2, h / 2 - p["pos"][1] - ph / 2
        body.append(f'<g transform="translate({x:g},{y:g})">{art}</g>')
    art = "".join(body)
    if faces_left(tid):
        write_turned(tid, name, head, w, art, generator)
    else:
        write_svg(os.path.join(TRUCKS, tid, name + ".svg"), f"{head}{art}</svg>\n", generator)
