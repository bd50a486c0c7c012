#!/usr/bin/env python3
"""Builds the structure and painting panels of the four houses, their parts' art, and the two
houses the next sub-levels start from.

Input, per house, tools/houses/houseN.json:

  {"card": {"scale": k, "origin": [x, y]},   the house is described in its card's units (640 x 600,
                                             y down); card point `origin` is the house container's
                                             origin, and one card unit is k container units
   "structure": {"class": "StructureHouse1",
                 "steps": [{"throws": [[part, x, y, seconds], ...], "hide": [child, ...]}, ...],
                 "parts": [PART, ...]},
   "painting":  {"class": "PaintingHouse", "truck": "paint_house1", "parked": [x, y],
                 "offset": [x, y], "lane": [x, y] (optional),
                 "steps": [...], "parts": [PART, ...]},
   "decorations": [[x, y], ...]}             where the decoration puts its pieces on the house
                                             (assets/sprites/houses/houseN_decoK.svg): each
                                             piece's top-left corner, in card units

`lane` moves the painting truck's lane (its parent) in the panel, for a parking spot that would put
its cab off the screen's edge. `steps` is the job's step table: which part lands where (in the container's units; the paint
parts' in their own container, placed at `offset` in the house's) and which load pieces go from the
truck. `parts` says what the house is made of, in building order (foundation and walls first, the
roof last): PART is {"name": ..., "shapes": [SHAPE, ...], "layer": n} with shapes as
tools/house_art.py draws them, drawn by layer, then in this order. Each part is given a throw of
the table so that it lands after everything it stands on or is fixed to (the foundation first, then
the walls row by row, the roof last), and among parts of one height the spot nearest its place; its
picture, cut close around its drawing, hangs from the spot where the part belongs, so the tables
stay as the job plays them. Under the house lies the slab the cement filling poured (site_slab.py).

tools/houses/placement.json gives each house container's position in the panel and its scale.

Output: the house's cards for the house screen, drawn from the same parts as the house the jobs
build (assets/sprites/houses/houseN.svg the finished house with its decorations, houseN_painted.svg
and houseN_structure.svg as painting and structure leave it), scenes/prefabs/construction/houseN_structure.json and houseN_painting.json (the panels),
scenes/prefabs/houses/houseN_built.json (the bare structure as the structure leaves it, which the
painting starts from) and houseN_painted.json (the painted house as the painting leaves it, which
the decoration starts from), both in the house container's units, the parts' art under
assets/sprites/houses/houseN_parts/ and houseN_paint/, and the trucks' load pieces under assets/sprites/houses/loads/.
"""
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated import write_json, write_svg  # noqa: E402
import house_art  # noqa: E402
import site_slab  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOUSES = os.path.join(ROOT, "tools", "houses")
TRUCKS = os.path.join(ROOT, "tools", "site_trucks")
SPRITES = os.path.join(ROOT, "assets", "sprites")
PANELS = os.path.join(ROOT, "scenes", "prefabs", "construction")
SHARED = os.path.join(ROOT, "scenes", "prefabs", "houses")

# Where the trucks come from and go to, in the panel's units; they back up to the house and drive
# off forwards.
TRUCK_START = [-1657, -171, 0]
CARRIER = "structure_carrier"
CARRIER_PARKED = [-471, -171]
# How far (card units) two parts' drawings must overlap for one to carry the other.
FOOTING = 6
# How deep a part's foot may sit in what carries it (a door's sill in the slab).
FOOT_DEPTH = 20
TAP = {"pos": [760, -390], "size": [230, 230]}
HINT = {"pos": [840, -445], "size": [128, 144]}


def load(path):
    with open(path) as f:
        return json.load(f)


def image(sprite):
    return {"type": "Image", "sprite": sprite, "raycast": False}


class Card:
    """The map from a house card's units (y down) to the house container's units (y up)."""

    def __init__(self, desc):
        self.k = desc["scale"]
        self.ox, self.oy = desc["origin"]

    def to_card(self, x, y):
        return self.ox + x / self.k, self.oy - y / self.k


def sprite_for(card, shapes, spot):
    """The part's sprite, cut close around its drawing, when the part lands on `spot` (container
    units): its size, transform, and where its drawing's middle lies from the spot (the picture
    hangs there, so the part lands in its place whichever spot of the table it is thrown to)."""
    px, py = card.to_card(*spot)
    x0, y0, x1, y1 = house_art.union(shapes)
    w, h = math.ceil((x1 - x0) * card.k), math.ceil((y1 - y0) * card.k)
    transform = f"translate({-x0 * card.k:.2f},{-y0 * card.k:.2f}) scale({card.k})"
    middle = (round(((x0 + x1) / 2 - px) * card.k, 1), round(-((y0 + y1) / 2 - py) * card.k, 1))
    return w, h, transform, middle


def hungarian(cost):
    """The assignment of rows to columns of a square cost matrix with the least total: col[row]."""
    n = len(cost)
    inf = float("inf")
    u, v, p, way = [0.0] * (n + 1), [0.0] * (n + 1), [0] * (n + 1), [0] * (n + 1)
    for i in range(1, n + 1):
        p[0], j0 = i, 0
        minv, used = [inf] * (n + 1), [False] * (n + 1)
        while True:
            used[j0] = True
            i0, delta, j1 = p[j0], inf, 0
            for j in range(1, n + 1):
                if not used[j]:
                    cur = cost[i0 - 1][j - 1] - u[i0] - v[j]
                    if cur < minv[j]:
                        minv[j], way[j] = cur, j0
                    if minv[j] < delta:
                        delta, j1 = minv[j], j
            for j in range(n + 1):
                if used[j]:
                    u[p[j]] += delta
                    v[j] -= delta
                else:
                    minv[j] -= delta
            j0 = j1
            if p[j0] == 0:
                break
        while j0:
            j1 = way[j0]
            p[j0] = p[j1]
            j0 = j1
    col = [0] * n
    for j in range(1, n + 1):
        col[p[j] - 1] = j - 1
    return col


def carriers(parts):
    """What each part rests on, from the drawings (strokes left out, card units, y down): a part
    stands on one whose top its foot is on (a wall on the wall or the beam below, a post on the
    plate, the ridge on the posts); it is held by one it overlaps that reaches clearly lower (a
    window in the wall row below it), or by one drawn under it that reaches about as low (a door in
    its walls). A part that none of these carries, up in the air, hangs among everything under it
    (a round window in the gable's beams)."""
    inner = []
    for part in parts:
        x0, y0, x1, y1 = house_art.union(part["shapes"])
        mx, my = min(house_art.SW, (x1 - x0) / 4), min(house_art.SW, (y1 - y0) / 4)
        inner.append((x0 + mx, y0 + my, x1 - mx, y1 - my))
    ground = max(b[3] for b in inner)
    out = []
    for i, a in enumerate(inner):
        li = parts[i].get("layer", 0)
        below, under = [], []
        for j, b in enumerate(inner):
            if j == i or min(a[2], b[2]) - max(a[0], b[0]) <= FOOTING or b[3] <= a[3]:
                continue
            under.append(j)
            overlap = min(a[3], b[3]) - max(a[1], b[1])
            stands = b[1] - FOOTING <= a[3] <= b[1] + FOOT_DEPTH
            held = overlap > FOOTING and (b[3] > a[3] + FOOT_DEPTH or parts[j].get("layer", 0) < li)
            if stands or held:
                below.append(j)
        for j, b in enumerate(inner):
            if j != i and parts[j].get("layer", 0) < li and b[3] <= a[3] and b[3] >= a[3] - FOOT_DEPTH \
                    and min(a[2], b[2]) - max(a[0], b[0]) > FOOTING and min(a[3], b[3]) - max(a[1], b[1]) > FOOTING:
                below.append(j)
        if not below and a[3] < ground - FOOT_DEPTH:
            below = [j for j, b in enumerate(inner) if j != i and b[3] > a[3] + FOOT_DEPTH]
        out.append(below)
    return out


def tiers(parts):
    """How many parts stand under each one, counted along its tallest stack: 0 on the slab."""
    under = carriers(parts)
    tier = {}

    def of(i, seen=()):
        if i in seen:
            return -1  # two pieces fixed to each other: whichever the walk reached first goes first
        if i not in tier:
            tier[i] = 1 + max((of(j, seen + (i,)) for j in under[i]), default=-1)
        return tier[i]

    return [of(i) for i in range(len(parts))], under


LANDS_WITH_WHAT_IT_CARRIES = 1e9  # more than any distance


def assign(card, parts, throws, frame):
    """Gives each part a throw of the table: throws land in the order of their taps and, within a
    tap, of their jump times; parts are thrown in the order they stand on one another, so that
    every part lands after all that carry it; among parts of one height, each takes the spot
    nearest its place. Returns the throw of each part."""
    tier, under = tiers(parts)
    by_landing = sorted(range(len(throws)), key=lambda k: throws[k][0])
    col = [0] * len(parts)
    taken = 0
    for level in sorted(set(tier)):
        group = [i for i in range(len(parts)) if tier[i] == level]
        band = by_landing[taken:taken + len(group)]
        taken += len(group)
        # Where the table gives the last throws of this height the time of the first of the next,
        # they go to parts that carry nothing above, which can land in the same frame as those.
        later = throws[by_landing[taken]][0] if taken < len(throws) else None
        carries = {j for k, below in enumerate(under) if tier[k] > level for j in below}
        cost = []
        for i in group:
            row = []
            for k in band:
                t = throws[k][1]
                _, _, _, middle = sprite_for(card, parts[i]["shapes"], (t[1] + frame[0], t[2] + frame[1]))
                tied = i in carries and throws[k][0] == later
                row.append(middle[0] ** 2 + middle[1] ** 2 + (LANDS_WITH_WHAT_IT_CARRIES if tied else 0))
            cost.append(row)
        for g, b in enumerate(hungarian(cost)):
            col[group[g]] = band[b]
    return col


def truck_loads(name):
    """The truck's load children: index -> position in the truck's units, as laid out."""
    desc = load(os.path.join(TRUCKS, name + ".json"))
    mirror = -1 if desc.get("faces", "right") == "left" else 1
    return {i: (mirror * e["pos"][0], e["pos"][1]) for i, e in enumerate(desc["children"])
            if e.get("name", "").startswith("load")}


def lay_out(card, job, frame, place, parked, loads, sprite_dir, lane=(0, 0)):
    """The job's parts, each with its sprite, landing spot and start on the truck, by part index."""
    steps, parts = job["steps"], job["parts"]
    throws = [((n, t[3]), t, step) for n, step in enumerate(steps) for t in step["throws"]]
    if len(throws) != len(parts):
        sys.exit(f"{sprite_dir}: the table throws {len(throws)} parts but the house has {len(parts)}")
    spot_of = assign(card, parts, [(tap, t) for tap, t, _ in throws], frame)
    out = {}
    for i, part in enumerate(parts):
        _, t, step = throws[spot_of[i]]
        spot = (t[1], t[2])
        w, h, transform, middle = sprite_for(card, part["shapes"], (spot[0] + frame[0], spot[1] + frame[1]))
        name = part["name"]
        write_svg(os.path.join(SPRITES, sprite_dir, name + ".svg"), house_art.svg(part["shapes"], w, h, transform), __file__)
        hidden = [loads[c] for c in step.get("hide", []) if c in loads] or list(loads.values())[:1]
        lx, ly = hidden[step["throws"].index(t) % len(hidden)]
        # The part waits on the truck where its load piece stands, its drawing's middle there.
        bed_panel = (lane[0] + parked[0] + lx, lane[1] + parked[1] + ly)
        bed = ((bed_panel[0] - place["position"][0]) / place["scale"] - frame[0] - middle[0],
               (bed_panel[1] - place["position"][1]) / place["scale"] - frame[1] - middle[1])
        out[t[0]] = {"name": name, "sprite": f"{sprite_dir}/{name}", "spot": spot,
                     "start": [round(bed[0], 1), round(bed[1], 1)], "layer": part.get("layer", 0),
                     "order": i, "size": (w, h), "middle": middle}
    return out


def ordered(parts):
    """Part indices in drawing order: by layer, then in building order."""
    return sorted(parts, key=lambda i: (parts[i]["layer"], parts[i]["order"]))


def part_objects(parts, landed):
    objs = []
    for i in ordered(parts):
        p = parts[i]
        o = {"name": p["name"], "position": [*(p["spot"] if landed else p["start"]), 0],
             "children": [{"name": "art", "position": [*p["middle"], 0], "components": [image(p["sprite"])]}]}
        if not landed:
            o["active"] = False
        objs.append(o)
    return objs


def steps_field(job):
    return [{"throws": s["throws"], "hide": s.get("hide", [])} for s in job["steps"]]


def controls(tap_sprite, cls):
    return {"name": "Controls", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
            "children": [
                {"name": "Tap", "active": False, "rect": dict(TAP),
                 "components": [image(tap_sprite) | {"raycast": True},
                                {"type": "Button", "click": f"{cls}.OnClick"}]},
                {"name": "Hint", "tag": "hint", "active": False, "rect": dict(HINT),
                 "components": [image("ui/hand"),
                                {"type": "TweenAnimation", "kind": "scale", "to": [1.15, 1.15, 1], "duration": 0.45,
                                 "loops": -1, "loopType": "yoyo", "ease": "inOutSine", "autoplay": True},
                                {"type": "TweenAnimation", "kind": "localMove", "by": [-14, 14, 0],
                                 "duration": 0.45, "loops": -1, "loopType": "yoyo", "ease": "inOutSine",
                                 "autoplay": True}]}]}


def truck(name, instance_name):
    return {"instance": f"prefabs/site_trucks/{name}.json", "name": instance_name, "position": TRUCK_START,
            "components": [{"type": "AudioSource", "clip": "truckIdle", "loop": True, "volume": 0.6,
                            "playOnAwake": True}]}


LOADING = {"instance": "prefabs/loading.json", "name": "Loading", "active": False,
           "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "WashingScene"}}]}


def paths(parts, prefix):
    return [f"{prefix}/{parts[i]['name']}" for i in sorted(parts)]


def panel(components, children):
    return {"object": {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                       "components": components, "children": children}}


def house_container(place, children):
    return {"name": "House", "position": [*place["position"], 0], "scale": place["scale"], "children": children}


def build(n, place):
    desc = load(os.path.join(HOUSES, f"house{n}.json"))
    card = Card(desc["card"])
    s, p = desc["structure"], desc["painting"]

    structure = lay_out(card, s, (0, 0), place, CARRIER_PARKED, truck_loads(CARRIER), f"houses/house{n}_parts")
    structure_panel = panel(
        [{"type": s["class"], "fields": {
            "tap": "Controls/Tap", "truck": "Carrier", "Indicator": "Controls/Hint", "loading": "Loading",
            "structure": paths(structure, "House/Structure"), "steps": steps_field(s),
            "parked": [*CARRIER_PARKED, 0], "gone": TRUCK_START}}],
        [site_slab.poured_slab(), truck(CARRIER, "Carrier"),
         house_container(place, [{"name": "Structure", "children": part_objects(structure, False)}]),
         controls("site/tap_build", s["class"]), LOADING])
    write_json(os.path.join(PANELS, f"house{n}_structure.json"), structure_panel, __file__)
    write_json(os.path.join(SHARED, f"house{n}_built.json"),
               {"object": {"name": "Structure", "children": part_objects(structure, True)}}, __file__)

    offset = p["offset"]
    # The foundation is no paint's to cover: the painted house goes on standing on it after the bare
    # structure around it has gone. It is drawn once, under the structure, so its edges look the same.
    slabs = {i: part for i, part in structure.items()
             if all(shape["k"] == "slab" for shape in s["parts"][part["order"]]["shapes"])}
    base = {"name": "Base", "children": part_objects(slabs, True)}
    # A truck whose parking spot would leave its cab off the screen's edge stands in a lane moved in.
    lane = p.get("lane", [0, 0])
    paint = lay_out(card, p, offset, place, p["parked"], truck_loads(p["truck"]), f"houses/house{n}_paint", lane)
    paint_panel = panel(
        [{"type": p["class"], "fields": {
            "tap": "Controls/Tap", "truck": "Lane/Truck", "Indicator": "Controls/Hint", "structure": "House/Structure",
            "loading": "Loading", "paintParts": paths(paint, "House/Paint"), "steps": steps_field(p),
            "parked": [*p["parked"], 0], "gone": TRUCK_START}}],
        [site_slab.poured_slab(), {"name": "Lane", "position": [*lane, 0], "children": [truck(p["truck"], "Truck")]},
         house_container(place, [
             base, {"instance": f"prefabs/houses/house{n}_built.json", "name": "Structure", "overrides": [
                 {"path": slab["name"], "active": False} for slab in slabs.values()]},
             {"name": "Paint", "position": [*offset, 0], "children": part_objects(paint, False)}]),
         controls("site/tap_paint", p["class"]), LOADING])
    write_json(os.path.join(PANELS, f"house{n}_painting.json"), paint_panel, __file__)
    write_json(os.path.join(SHARED, f"house{n}_painted.json"),
               {"object": {"name": "Painted", "children": [
                   base, {"name": "Paint", "position": [*offset, 0], "children": part_objects(paint, True)}]}}, __file__)
    cards(n, desc, slabs)
    return structure, paint


CARD_SIZE = (640, 600)
CARD_MARGIN = 16


def card_svg(layers):
    """A house card: the drawings (SVG bodies in card units, with their extents), back to front,
    fitted into the card and standing on its bottom edge, on a soft shadow."""
    x0 = min(b[0] for _, b in layers)
    y0 = min(b[1] for _, b in layers)
    x1 = max(b[2] for _, b in layers)
    y1 = max(b[3] for _, b in layers)
    w, h = CARD_SIZE
    k = min((w - 2 * CARD_MARGIN) / (x1 - x0), (h - 2 * CARD_MARGIN) / (y1 - y0))
    tx, ty = w / 2 - k * (x0 + x1) / 2, h - CARD_MARGIN - k * y1
    shadow = (f'<ellipse cx="{w / 2:.1f}" cy="{h - CARD_MARGIN - 2:.1f}" rx="{k * (x1 - x0) * 0.42:.1f}" ry="12" '
              f'fill="#2d4a1e" opacity="0.18"/>')
    body = "".join(b for b, _ in layers)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'{shadow}\n<g transform="translate({tx:.2f},{ty:.2f}) scale({k:.4f})">{body}</g>\n</svg>\n')


def drawn(parts):
    """The parts' drawings in drawing order (by layer, then building order), with their extents."""
    order = sorted(range(len(parts)), key=lambda i: (parts[i].get("layer", 0), i))
    return [("".join(house_art.draw(sh) for sh in parts[i]["shapes"]), house_art.union(parts[i]["shapes"]))
            for i in order]


def decoration_drawings(n, corners):
    out = []
    for k, (x, y) in enumerate(corners):
        with open(os.path.join(SPRITES, "houses", f"house{n}_deco{k + 1}.svg")) as f:
            art = f.read()
        w, h = (float(v) for v in re.search(r'width="([\d.]+)"\s+height="([\d.]+)"', art).groups())
        inner = art[art.index(">") + 1:art.rindex("</svg>")]
        out.append((f'<g transform="translate({x},{y})">{inner}</g>', (x, y, x + w, y + h)))
    return out


def cards(n, desc, slabs):
    """The three cards of a house, each the house as a job leaves it, from the parts it is built of."""
    base = drawn([desc["structure"]["parts"][p["order"]] for p in slabs.values()])
    painted = base + drawn(desc["painting"]["parts"])
    folder = os.path.join(SPRITES, "houses")
    write_svg(os.path.join(folder, f"house{n}_structure.svg"), card_svg(drawn(desc["structure"]["parts"])), __file__)
    write_svg(os.path.join(folder, f"house{n}_painted.svg"), card_svg(painted), __file__)
    write_svg(os.path.join(folder, f"house{n}.svg"), card_svg(painted + decoration_drawings(n, desc["decorations"])), __file__)


def loads_art():
    """The trucks' load pieces and the two tap buttons."""
    pieces = {
        "bricks": [{"k": "crate", "box": [4, 4, 52, 56], "fill": "#e2674f", "stroke": "#a8412f", "lines": 3}],
        "stones": [{"k": "crate", "box": [4, 4, 52, 56], "fill": "#d8d2c6", "stroke": "#a39b8c", "lines": 3}],
        "beams": [{"k": "crate", "box": [4, 4, 52, 56], "fill": "#dcaa6e", "stroke": "#a9743d", "lines": 2}],
        "tiles": [{"k": "crate", "box": [4, 4, 52, 56], "fill": "#ff5a4e", "stroke": "#c73a30", "lines": 4}],
    }
    for name, shapes in pieces.items():
        write_svg(os.path.join(SPRITES, "houses", "loads", name + ".svg"), house_art.svg(shapes, 56, 60, "scale(1)"), __file__)
    for colour, fill in {"cream": "#ffe7c2", "red": "#ff5a4e", "green": "#5fcf5f", "blue": "#4d9bff",
                         "white": "#ffffff", "yellow": "#ffd23f", "orange": "#ff9a3c", "brown": "#8a5a3a",
                         "grey": "#cfd4dc"}.items():
        write_svg(os.path.join(SPRITES, "houses", "loads", f"paint_{colour}.svg"),
                  house_art.svg([{"k": "bucket", "box": [6, 6, 44, 48], "fill": fill}], 56, 60, "scale(1)"), __file__)
    for name, what in {"tap_build": "brick", "tap_paint": "roller"}.items():
        write_svg(os.path.join(SPRITES, "site", name + ".svg"),
                  house_art.svg([{"k": "icon", "c": [115, 110], "r": 100, "what": what}], 230, 230, "scale(1)"), __file__)


def main():
    placement = load(os.path.join(HOUSES, "placement.json"))
    loads_art()
    wanted = [int(a) for a in sys.argv[1:]] or [1, 2, 3, 4]
    for n in wanted:
        structure, paint = build(n, placement[f"house{n}"])
        big = max(p["size"][0] * p["size"][1] for p in list(structure.values()) + list(paint.values()))
        print(f"house {n}: {len(structure)} building parts, {len(paint)} paint parts, largest sprite {big} units²")


if __name__ == "__main__":
    main()
