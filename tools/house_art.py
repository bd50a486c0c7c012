"""Draws the houses' building parts and paint parts as flat, rounded SVG, from short descriptions.

A part is a list of shapes, each a dict with "k" (its kind) and its geometry in card units: the
640 x 600 frame of the house cards (assets/sprites/houses/houseN.svg), y down, so that a house is
described with the numbers of its card. Kinds:

  slab    {"box": [x, y, w, h]}                     a concrete foundation slab
  stone   {"box": [...]}                            a block of stone wall with its joints
  hole    {"box": [...], "arch": bool}              a wall opening (a bare window or doorway)
  round   {"c": [x, y], "r": r, "glass": bool}      a round opening, or a round window
  beam    {"line": [x1, y1, x2, y2], "w": 14}        a timber beam
  wall    {"box": [...], "fill": c, "stroke": c}    a painted wall
  band    {"box": [...], "fill": c, "stroke": c}    a trim, a sill, a ledge
  window  {"box": [...], "arch": bool}              a window with its frame, panes and sill
  door    {"box": [...], "fill": c, "stroke": c}    an arched door with panels and a knob
  garage  {"box": [...]}                            a garage door with its slats
  rail    {"box": [...], "fill": c}                 a balcony railing
  roof    {"pts": [[x, y], ...], "fill": c, "stroke": c, "tiles": "scallop" | "rows" | none,
           "open": [edge, ...]}                     a convex roof with rows of tiles; the edges
                                                    listed (edge i runs from point i to the next)
                                                    have no outline, where it meets its other half
  chimney {"box": [...], "fill": c, "stroke": c}    a brick chimney with its cap
  crate   {"box": [...], "fill": c, "stroke": c, "lines": n}
                                                    a stack on a truck (bricks, beams, tiles)
  bucket  {"box": [...], "fill": c}                 a paint bucket
  disc    {"c": [x, y], "r": r, "fill": c, "stroke": c}
  icon    {"c": [x, y], "r": r, "what": "brick" | "roller"}
                                                    a round tap button with its picture
"""
STONE, STONE_EDGE, JOINT = "#d8d2c6", "#a39b8c", "#bdb5a6"
SLAB, SLAB_EDGE = "#c4bdb0", "#8f877a"
HOLE = "#756c60"
TIMBER, TIMBER_DARK = "#dcaa6e", "#a9743d"
GLASS, FRAME, FRAME_EDGE = "#bfe8ff", "#ffffff", "#8fa7c0"
SW = 7


def _box(s):
    x, y, w, h = s["box"]
    return x, y, x + w, y + h


def bounds(shape):
    """The shape's extent in card units, strokes included: (x0, y0, x1, y1)."""
    k = shape["k"]
    m = SW
    if k in ("round", "disc", "icon"):
        (cx, cy), r = shape["c"], shape["r"]
        return cx - r - m, cy - r - m, cx + r + m, cy + r + m
    if k == "beam":
        x1, y1, x2, y2 = shape["line"]
        w = shape.get("w", 14) / 2 + 2
        return min(x1, x2) - w, min(y1, y2) - w, max(x1, x2) + w, max(y1, y2) + w
    if k == "roof":
        xs = [p[0] for p in shape["pts"]]
        ys = [p[1] for p in shape["pts"]]
        return min(xs) - m, min(ys) - m, max(xs) + m, max(ys) + m
    x0, y0, x1, y1 = _box(shape)
    if k == "chimney":
        return x0 - 12 - m, y0 - 14 - m, x1 + 12 + m, y1 + m
    if k == "window":
        return x0 - 14 - m, y0 - m, x1 + 14 + m, y1 + 16 + m
    return x0 - m, y0 - m, x1 + m, y1 + m


def union(shapes):
    bs = [bounds(s) for s in shapes]
    return min(b[0] for b in bs), min(b[1] for b in bs), max(b[2] for b in bs), max(b[3] for b in bs)


def _rect(x, y, w, h, rx, fill, stroke=None, sw=SW, extra=""):
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ""
    return f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{rx}" fill="{fill}"{st}{extra}/>'


def _arch(x, y, w, h):
    r = w / 2
    return f"M{x:.1f},{y + h:.1f} L{x:.1f},{y + r:.1f} A{r:.1f},{r:.1f} 0 0 1 {x + w:.1f},{y + r:.1f} L{x + w:.1f},{y + h:.1f} Z"


def _joints(x0, y0, x1, y1, row=36, brick=80):
    d, yy, n = [], y0 + row, 0
    while yy < y1 - 6:
        d.append(f"M{x0 + 8:.1f},{yy:.1f} L{x1 - 8:.1f},{yy:.1f}")
        yy += row
    yy, n = y0, 0
    while yy < y1 - 10:
        xx = x0 + (brick / 2 if n % 2 else brick)
        top, bottom = yy + 4, min(yy + row, y1) - 4
        while xx < x1 - 12:
            d.append(f"M{xx:.1f},{top:.1f} L{xx:.1f},{bottom:.1f}")
            xx += brick
        yy += row
        n += 1
    return f'<path d="{" ".join(d)}" stroke="{JOINT}" stroke-width="4" stroke-linecap="round" fill="none"/>'


def _row_span(pts, y):
    """Where a horizontal line crosses a convex polygon: (x_left, x_right) or None."""
    xs = []
    for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
        if (ay - y) * (by - y) <= 0 and ay != by:
            xs.append(ax + (y - ay) * (bx - ax) / (by - ay))
    return (min(xs), max(xs)) if len(xs) >= 2 else None


def _roof(s):
    pts, fill, stroke = s["pts"], s["fill"], s["stroke"]
    shape = f'M{" L".join(f"{x:.1f},{y:.1f}" for x, y in pts)} Z'
    open_edges = s.get("open", [])
    if not open_edges:
        out = [f'<path d="{shape}" fill="{fill}" stroke="{stroke}" stroke-width="10" stroke-linejoin="round"/>']
    else:
        # Where two halves of one roof meet, neither draws its edge: the roof reads as one.
        out = [f'<path d="{shape}" fill="{fill}" stroke="{fill}" stroke-width="2"/>']
        n = len(pts)
        edges = [(pts[i], pts[(i + 1) % n]) for i in range(n) if i not in open_edges]
        d = " ".join(f"M{a[0]:.1f},{a[1]:.1f} L{b[0]:.1f},{b[1]:.1f}" for a, b in edges)
        out.append(f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="10" stroke-linecap="round" '
                   f'stroke-linejoin="round"/>')
    tiles = s.get("tiles")
    if tiles:
        top, bottom = min(p[1] for p in pts), max(p[1] for p in pts)
        d, y, n = [], top + 44, 0
        while y < bottom - 8:
            span = _row_span(pts, y)
            if span and span[1] - span[0] > 50:
                x0, x1 = span[0] + 18, span[1] - 18
                if tiles == "scallop":
                    x = x0 + (22 if n % 2 else 0)
                    while x + 44 <= x1:
                        d.append(f"M{x:.1f},{y:.1f} a22,22 0 0 0 44,0")
                        x += 44
                else:
                    d.append(f"M{x0:.1f},{y:.1f} L{x1:.1f},{y:.1f}")
            y += 48
            n += 1
        out.append(f'<path d="{" ".join(d)}" fill="none" stroke="{stroke}" stroke-width="5" '
                   f'stroke-linecap="round" opacity="0.55"/>')
    return "".join(out)


def _window(s):
    x0, y0, x1, y1 = _box(s)
    w, h = x1 - x0, y1 - y0
    cx = (x0 + x1) / 2
    out = []
    if s.get("arch"):
        out.append(f'<path d="{_arch(x0, y0, w, h)}" fill="{GLASS}" stroke="{FRAME}" stroke-width="12" '
                   f'stroke-linejoin="round"/>')
        out.append(f'<path d="{_arch(x0 - 6, y0 - 6, w + 12, h + 12)}" fill="none" stroke="{FRAME_EDGE}" '
                   f'stroke-width="4"/>')
        out.append(f'<path d="M{cx:.1f},{y0 + 4:.1f} L{cx:.1f},{y1:.1f} M{x0:.1f},{y0 + w / 2 + 10:.1f} '
                   f'L{x1:.1f},{y0 + w / 2 + 10:.1f}" stroke="{FRAME}" stroke-width="8"/>')
    else:
        out.append(_rect(x0, y0, w, h, 10, GLASS, FRAME, 12))
        out.append(_rect(x0 - 6, y0 - 6, w + 12, h + 12, 14, "none", FRAME_EDGE, 4))
        cy = (y0 + y1) / 2
        out.append(f'<path d="M{cx:.1f},{y0:.1f} L{cx:.1f},{y1:.1f} M{x0:.1f},{cy:.1f} L{x1:.1f},{cy:.1f}" '
                   f'stroke="{FRAME}" stroke-width="8"/>')
    out.append(f'<path d="M{x0 + 12:.1f},{y0 + h * 0.42:.1f} L{x0 + w * 0.36:.1f},{y0 + 14:.1f}" stroke="#ffffff" '
               f'stroke-width="8" stroke-linecap="round" opacity="0.8"/>')
    out.append(_rect(x0 - 12, y1, w + 24, 14, 7, FRAME, FRAME_EDGE, 4))
    return "".join(out)


def _door(s):
    x0, y0, x1, y1 = _box(s)
    w, h = x1 - x0, y1 - y0
    fill, stroke = s.get("fill", "#5fcf5f"), s.get("stroke", "#379a37")
    ph = (h - w / 2 - 24) / 2
    return (f'<path d="{_arch(x0, y0, w, h)}" fill="{fill}" stroke="{stroke}" stroke-width="{SW}" '
            f'stroke-linejoin="round"/>'
            + _rect(x0 + w * 0.22, y0 + w / 2 - 6, w * 0.56, ph, 12, "none", stroke, 5, ' opacity="0.6"')
            + _rect(x0 + w * 0.22, y0 + w / 2 + ph + 2, w * 0.56, ph, 12, "none", stroke, 5, ' opacity="0.6"')
            + f'<circle cx="{x1 - w * 0.2:.1f}" cy="{y0 + h * 0.62:.1f}" r="8" fill="#ffd23f" stroke="#c98a00" '
            f'stroke-width="3"/>'
            + _rect(x0 - 14, y1 - 6, w + 28, 12, 6, "#cfd4dc", "#8e97a6", 4))


def _icon(s):
    (cx, cy), r = s["c"], s["r"]
    out = [f'<circle cx="{cx}" cy="{cy + 8}" r="{r}" fill="#000000" opacity="0.15"/>',
           f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffb020" stroke="#c77800" stroke-width="10"/>',
           f'<circle cx="{cx}" cy="{cy}" r="{r - 18}" fill="#ffd23f"/>']
    if s["what"] == "brick":
        for i, (dx, dy) in enumerate([(-40, 14), (40, 14), (0, -30)]):
            out.append(_rect(cx + dx - 38, cy + dy - 20, 76, 40, 8, "#e2674f", "#a8412f", 6))
    else:
        out.append(_rect(cx - 52, cy - 50, 104, 40, 14, "#4d9bff", "#2a62b8", 7))
        out.append(f'<path d="M{cx + 52},{cy - 30} L{cx + 64},{cy - 30} L{cx + 64},{cy} L{cx},{cy} '
                   f'L{cx},{cy + 56}" fill="none" stroke="#5b6170" stroke-width="10" stroke-linejoin="round"/>')
        out.append(_rect(cx - 10, cy + 36, 20, 34, 8, "#8a4a3a", "#5e3025", 5))
    return "".join(out)


def draw(shape):
    """The shape as SVG elements in card units."""
    k = shape["k"]
    if k in ("round", "disc", "icon"):
        (cx, cy), r = shape["c"], shape["r"]
        if k == "icon":
            return _icon(shape)
        if k == "disc":
            return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{shape["fill"]}" stroke="{shape["stroke"]}" '
                    f'stroke-width="{SW}"/>')
        if shape.get("glass"):
            return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{GLASS}" stroke="{FRAME}" stroke-width="12"/>'
                    f'<path d="M{cx},{cy - r} L{cx},{cy + r} M{cx - r},{cy} L{cx + r},{cy}" stroke="{FRAME}" '
                    f'stroke-width="8"/><circle cx="{cx}" cy="{cy}" r="{r + 8}" fill="none" '
                    f'stroke="{shape.get("edge", FRAME_EDGE)}" stroke-width="5"/>')
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{HOLE}" stroke="{STONE_EDGE}" stroke-width="6"/>'
    if k == "beam":
        x1, y1, x2, y2 = shape["line"]
        w = shape.get("w", 14)
        return (f'<path d="M{x1},{y1} L{x2},{y2}" stroke="{TIMBER_DARK}" stroke-width="{w + 4}" '
                f'stroke-linecap="round"/><path d="M{x1},{y1} L{x2},{y2}" stroke="{TIMBER}" '
                f'stroke-width="{w - 4}" stroke-linecap="round"/>')
    if k == "roof":
        return _roof(shape)
    if k == "window":
        return _window(shape)
    if k == "door":
        return _door(shape)
    x0, y0, x1, y1 = _box(shape)
    w, h = x1 - x0, y1 - y0
    if k == "slab":
        return (_rect(x0, y0, w, h, 10, SLAB, SLAB_EDGE)
                + f'<path d="M{x0 + 12:.1f},{y0 + 9:.1f} L{x1 - 12:.1f},{y0 + 9:.1f}" stroke="#ffffff" '
                f'stroke-width="5" stroke-linecap="round" opacity="0.5"/>')
    if k == "stone":
        return _rect(x0, y0, w, h, 14, STONE, STONE_EDGE) + _joints(x0, y0, x1, y1)
    if k == "hole":
        if shape.get("arch"):
            return (f'<path d="{_arch(x0, y0, w, h)}" fill="{HOLE}" stroke="{STONE_EDGE}" stroke-width="6" '
                    f'stroke-linejoin="round"/>')
        return _rect(x0, y0, w, h, 8, HOLE, STONE_EDGE, 6)
    if k == "wall":
        sides = shape.get("sides", "ltrb")
        if sides == "ltrb":
            out = _rect(x0, y0, w, h, 18, shape["fill"], shape["stroke"])
        else:
            # Pieces overlap a little so that no seam shows between them.
            out = _rect(x0 - 2, y0 - 2, w + 4, h + 4, 0, shape["fill"])
            edges = {"l": (x0, y0, x0, y1), "t": (x0, y0, x1, y0), "r": (x1, y0, x1, y1), "b": (x0, y1, x1, y1)}
            d = " ".join(f"M{a:.1f},{b:.1f} L{c:.1f},{e:.1f}" for side, (a, b, c, e) in edges.items() if side in sides)
            if d:
                out += f'<path d="{d}" stroke="{shape["stroke"]}" stroke-width="{SW}" stroke-linecap="round"/>'
        if "l" in sides:
            out += (f'<path d="M{x0 + 20:.1f},{y0 + 16:.1f} L{x0 + 20:.1f},{y1 - 24:.1f}" stroke="#ffffff" '
                    f'stroke-width="10" stroke-linecap="round" opacity="0.45"/>')
        return out
    if k == "band":
        return _rect(x0, y0, w, h, min(10, h / 2), shape["fill"], shape["stroke"], 5)
    if k == "garage":
        d = " ".join(f"M{x0 + 10:.1f},{y:.1f} L{x1 - 10:.1f},{y:.1f}" for y in
                     [y0 + h * i / 6 for i in range(1, 6)])
        return (_rect(x0, y0, w, h, 10, "#ffffff", "#8e97a6")
                + f'<path d="{d}" stroke="#b8c2cf" stroke-width="6" stroke-linecap="round"/>'
                + _rect((x0 + x1) / 2 - 26, y0 + h * 0.72, 52, 10, 5, "#8e97a6"))
    if k == "rail":
        fill = shape.get("fill", "#ffffff")
        bars = " ".join(f"M{x:.1f},{y0 + 10:.1f} L{x:.1f},{y1:.1f}" for x in
                        [x0 + 14 + i * 26 for i in range(int((w - 20) / 26) + 1)])
        return (f'<path d="{bars}" stroke="{fill}" stroke-width="7" stroke-linecap="round"/>'
                + _rect(x0, y0, w, 14, 7, fill, FRAME_EDGE, 4)
                + _rect(x0, y1 - 8, w, 14, 7, fill, FRAME_EDGE, 4))
    if k == "chimney":
        fill, stroke = shape.get("fill", "#e2674f"), shape.get("stroke", "#a8412f")
        return (_rect(x0, y0, w, h, 8, fill, stroke, 6)
                + f'<path d="M{x0 + 4},{y0 + 40} L{x1 - 4},{y0 + 40} M{x0 + 4},{y0 + 80} L{x1 - 4},{y0 + 80} '
                f'M{x0 + w / 2},{y0} L{x0 + w / 2},{y0 + 40} M{x0 + w * 0.3},{y0 + 40} L{x0 + w * 0.3},{y0 + 80}" '
                f'stroke="{stroke}" stroke-width="4" opacity="0.6"/>'
                + _rect(x0 - 12, y0 - 14, w + 24, 26, 10, shape.get("cap", "#8a4a3a"), shape.get("capEdge", "#5e3025"), 6))
    if k == "crate":
        fill, stroke = shape["fill"], shape["stroke"]
        n = shape.get("lines", 2)
        d = " ".join(f"M{x0 + 4:.1f},{y0 + h * i / (n + 1):.1f} L{x1 - 4:.1f},{y0 + h * i / (n + 1):.1f}"
                     for i in range(1, n + 1))
        return (_rect(x0, y0, w, h, 6, fill, stroke, 5)
                + f'<path d="{d}" stroke="{stroke}" stroke-width="4" opacity="0.7"/>')
    if k == "bucket":
        fill = shape["fill"]
        return (f'<path d="M{x0:.1f},{y0 + 8:.1f} L{x1:.1f},{y0 + 8:.1f} L{x1 - 5:.1f},{y1:.1f} L{x0 + 5:.1f},{y1:.1f} Z" '
                f'fill="#c9d2dc" stroke="#7c8796" stroke-width="5" stroke-linejoin="round"/>'
                + _rect(x0 - 3, y0, w + 6, 16, 8, fill, "#00000055", 4)
                + _rect(x0 + 4, y0 + h * 0.45, w - 8, h * 0.3, 5, fill))
    raise ValueError(f"unknown shape kind {k}")


def svg(shapes, width, height, transform):
    """An SVG of the given size in layout units, the shapes drawn through the transform."""
    body = "".join(draw(s) for s in shapes)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n<g transform="{transform}">{body}</g>\n</svg>\n')
