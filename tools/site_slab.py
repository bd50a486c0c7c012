"""The foundation as the cement filling leaves it: the trench, the rebar mat and the set slab.

The house jobs after the cement filling (structure, painting, decoration) stand their house on it,
so each of their panels carries this as scenery, back-most. It is read from the cement filling's
own panel, the slab in the pose its pour ends in, so the site looks as the child left it.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CEMENT = os.path.join(ROOT, "scenes", "prefabs", "construction", "cement_filling.json")


def _child(obj, name):
    return [c for c in obj.get("children", []) if c.get("name") == name][0]


def _still(obj, position=None):
    """A copy of a scene object with its pictures only: no scripts, animations or hidden flag."""
    o = {"name": obj["name"], "position": list(position or obj.get("position", [0, 0, 0]))}
    pictures = [c for c in obj.get("components", []) if c["type"] == "Image"]
    if pictures:
        o["components"] = pictures
    return o


def poured_slab():
    with open(CEMENT) as f:
        panel = json.load(f)["object"]
    cement = _child(panel, "Cement")
    end = cement["components"][0]["states"]["cement1"]["tracks"]
    slab_at = [t for t in end if t["target"] == "Slab" and t["prop"] == "position"][0]["keys"][-1][1]
    slab = _still(_child(cement, "Slab"), [*slab_at, 0])
    set_slab = dict(_still(cement), children=[slab])
    return {"name": "PouredSlab", "children": [_still(_child(panel, "Trench")), _still(_child(panel, "Mat")), set_slab]}
