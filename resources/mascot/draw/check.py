"""Prints counts and boxes of a figure's fitted paths, in units."""
from pipkit import sub_box, union_box, signed_area
import numpy as np


def report(fig):
    W = fig.width
    for pid, colour, subs in fig.paths:
        per = []
        for sub in subs:
            lines = sum(1 for s in sub[1] if s[0] == "L")
            curves = sum(1 for s in sub[1] if s[0] == "C")
            b = sub_box(sub)
            per.append((lines, curves, tuple(round(v / W, 4) for v in b)))
        L = sum(p[0] for p in per)
        C = sum(p[1] for p in per)
        box = union_box([sub_box(s) for s in subs])
        print(f"{pid:12s} {len(subs)} sub, {L} lines, {C} curves {[p[1] for p in per]}  box {tuple(round(v / W, 4) for v in box)}")
        if len(subs) > 1:
            for p in per:
                print(f"{'':14s}{p}")


def polygon_of(sub, samples=24):
    from pipkit import _bezier
    from shapely.geometry import Polygon
    start, segs = sub
    pts = [np.asarray(start, float)]
    cur = np.asarray(start, float)
    for s in segs:
        if s[0] == "L":
            pts.append(np.asarray(s[1], float))
        else:
            for q in _bezier([cur, np.asarray(s[1]), np.asarray(s[2]), np.asarray(s[3])], np.linspace(0, 1, samples)[1:]):
                pts.append(q)
        cur = np.asarray(s[-1], float)
    return Polygon(pts).buffer(0)


def validate(fig):
    """Layers and pieces against the body, holes against their outline, outlines not overlapping."""
    from shapely.ops import unary_union
    paths = {pid: subs for pid, _, subs in fig.paths}
    body = polygon_of(paths["body"][0])
    for pid, _, subs in fig.paths:
        polys = [polygon_of(s) for s in subs]
        outline = polys[0]
        for i, p in enumerate(polys[1:], 1):
            if p.intersects(outline) and not outline.buffer(-0.01).contains(p):
                if p.intersection(outline).area > 0.0001 * p.area and p.difference(outline).area > 0.01:
                    print(f"  {pid}: subpath {i} crosses the outline by {p.difference(outline).area:.2f}")
        for i, p in enumerate(polys):
            for j, q in enumerate(polys):
                if j > i and p.intersects(q) and not p.contains(q) and not q.contains(p) and p.intersection(q).area > 0.01:
                    print(f"  {pid}: subpaths {i} and {j} overlap by {p.intersection(q).area:.2f}")
        if pid == "body":
            continue
        shape = unary_union(polys)
        outside = pid.startswith("piece") and "Layer" not in pid and fig.name not in ("coffee",)
        if outside:
            if shape.intersection(body).area > 0.01:
                print(f"  {pid}: overlaps the body by {shape.intersection(body).area:.2f}")
        elif "Layer" not in pid:
            for i, p in enumerate(polys):
                d = p.difference(body).area
                if d > 0.01:
                    print(f"  {pid}: subpath {i} beyond the body by {d:.2f}")
