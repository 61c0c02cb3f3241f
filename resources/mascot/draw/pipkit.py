"""Drawing kit for Pip's figures.

Shapes are designed as shapely polygons in the figure's pixel space (the SVG's viewBox), then
each outline is fitted with exactly the number of lines and cubic curves it is meant to carry,
fitted to its box, oriented (outlines counter-clockwise on screen, holes clockwise) and written
as SVG path data made only of M, L, C and Z.
"""

import math

import numpy as np
from shapely import affinity
from shapely.geometry import LineString, MultiPolygon, Point, Polygon
from shapely.ops import unary_union

RES = 64  # quarter-circle resolution of buffers


# ----------------------------------------------------------------------------- shapes

def ellipse(cx, cy, rx, ry, rot=0.0):
    e = Point(0, 0).buffer(1.0, RES)
    e = affinity.scale(e, rx, ry, origin=(0, 0))
    e = affinity.rotate(e, rot, origin=(0, 0))
    return affinity.translate(e, cx, cy)


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def capsule(p0, p1, r):
    return LineString([p0, p1]).buffer(r, RES)


def stroke(points, r, closed=False, samples=24):
    """A round-capped thick line along a smooth curve through the points."""
    pts = catmull(points, closed=closed, samples=samples)
    return LineString(pts).buffer(r, RES)


def catmull(points, closed=True, samples=24, alpha=0.5):
    """Centripetal Catmull-Rom through the points, as a dense list of points."""
    p = [np.asarray(q, float) for q in points]
    n = len(p)
    out = []
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = p[(i - 1) % n] if closed or i > 0 else 2 * p[0] - p[1]
        p1 = p[i]
        p2 = p[(i + 1) % n]
        p3 = p[(i + 2) % n] if closed or i + 2 < n else 2 * p[-1] - p[-2]

        def tj(ti, a, b):
            return ti + max(np.linalg.norm(b - a), 1e-9) ** alpha

        t0 = 0.0
        t1 = tj(t0, p0, p1)
        t2 = tj(t1, p1, p2)
        t3 = tj(t2, p2, p3)
        for k in range(samples):
            t = t1 + (t2 - t1) * k / samples
            a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1
            a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2
            a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3
            b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2
            b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3
            out.append((t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2)
    if not closed:
        out.append(p[-1])
    return [tuple(q) for q in out]


def blob(points, samples=32):
    """A smooth closed shape through the points."""
    return Polygon(catmull(points, True, samples)).buffer(0)


def union(*shapes):
    return unary_union(list(shapes))


def fillet(shape, r):
    """Rounds the inner corners of a shape (a closing)."""
    return shape.buffer(r, RES).buffer(-r, RES)


def soften(shape, r):
    """Rounds the outer corners of a shape (an opening)."""
    return shape.buffer(-r, RES).buffer(r, RES)


def smooth(shape, r):
    return soften(fillet(shape, r), r)


def inset(shape, d):
    return shape.buffer(-d, RES)


def largest(shape):
    if isinstance(shape, MultiPolygon):
        return max(shape.geoms, key=lambda g: g.area)
    return shape


def parts(shape):
    if isinstance(shape, MultiPolygon):
        return list(shape.geoms)
    if shape.is_empty:
        return []
    return [shape]


# ----------------------------------------------------------------------------- fitting

def _resample(ring, step):
    ring = np.asarray(ring, float)
    if np.allclose(ring[0], ring[-1]):
        ring = ring[:-1]
    closed = np.vstack([ring, ring[:1]])
    seg = np.linalg.norm(np.diff(closed, axis=0), axis=1)
    keep = seg > 1e-9
    closed = np.vstack([closed[:-1][keep], closed[:1]])
    seg = np.linalg.norm(np.diff(closed, axis=0), axis=1)
    s = np.concatenate([[0], np.cumsum(seg)])
    total = s[-1]
    m = max(64, int(total / step))
    t = np.linspace(0, total, m, endpoint=False)
    x = np.interp(t, s, closed[:, 0])
    y = np.interp(t, s, closed[:, 1])
    return np.stack([x, y], axis=1), total / m


def signed_area(pts):
    x, y = pts[:, 0], pts[:, 1]
    return 0.5 * np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y)


def _unit(v):
    n = np.linalg.norm(v)
    return v / n if n > 1e-12 else v


def _bezier(p, t):
    t = np.asarray(t)[:, None]
    mt = 1 - t
    return mt ** 3 * p[0] + 3 * mt * mt * t * p[1] + 3 * mt * t * t * p[2] + t ** 3 * p[3]


def _fit_cubic(pts, t0, t1):
    """Schneider's least-squares handle lengths for fixed end tangents."""
    p0, p3 = pts[0], pts[-1]
    chord = np.linalg.norm(p3 - p0)
    if len(pts) < 3 or chord < 1e-9:
        return [p0, p0 + t0 * chord / 3, p3 - t1 * chord / 3, p3]
    d = np.concatenate([[0], np.cumsum(np.linalg.norm(np.diff(pts, axis=0), axis=1))])
    u = d / d[-1]
    best = None
    for _ in range(6):
        b0 = (1 - u) ** 3
        b1 = 3 * u * (1 - u) ** 2
        b2 = 3 * u * u * (1 - u)
        b3 = u ** 3
        a0 = t0[None, :] * b1[:, None]
        a1 = -t1[None, :] * b2[:, None]
        c00 = np.sum(a0 * a0)
        c01 = np.sum(a0 * a1)
        c11 = np.sum(a1 * a1)
        tmp = pts - (p0 * (b0 + b1)[:, None] + p3 * (b2 + b3)[:, None])
        x0 = np.sum(a0 * tmp)
        x1 = np.sum(a1 * tmp)
        det = c00 * c11 - c01 * c01
        if abs(det) > 1e-12:
            al = (x0 * c11 - x1 * c01) / det
            ar = (c00 * x1 - c01 * x0) / det
        else:
            al = ar = chord / 3
        if al < chord * 0.05 or ar < chord * 0.05 or al > chord * 1.5 or ar > chord * 1.5:
            al = ar = chord / 3
        ctrl = [p0, p0 + t0 * al, p3 - t1 * ar, p3]
        # Newton step on the parameters
        q = _bezier(ctrl, u)
        dq = 3 * ((1 - u)[:, None] ** 2 * (ctrl[1] - ctrl[0]) + 2 * ((1 - u) * u)[:, None] * (ctrl[2] - ctrl[1])
                  + (u * u)[:, None] * (ctrl[3] - ctrl[2]))
        ddq = 6 * ((1 - u)[:, None] * (ctrl[2] - 2 * ctrl[1] + ctrl[0]) + u[:, None] * (ctrl[3] - 2 * ctrl[2] + ctrl[1]))
        num = np.sum((q - pts) * dq, axis=1)
        den = np.sum(dq * dq, axis=1) + np.sum((q - pts) * ddq, axis=1)
        err = np.max(np.linalg.norm(q - pts, axis=1))
        if best is None or err < best[0]:
            best = (err, ctrl)
        with np.errstate(divide="ignore", invalid="ignore"):
            step = np.where(np.abs(den) > 1e-12, num / den, 0)
        u = np.clip(u - step, 0, 1)
        u[0], u[-1] = 0, 1
        u = np.maximum.accumulate(u)
    return best[1]


def fit_ring(ring, curves, lines=0, hole=False, step=0.5, corner_deg=40, turn_weight=40.0, line_len=12.0):
    """Fits a closed outline with exactly `lines` straight and `curves` cubic segments.

    Returns (start, segments), segments being ('L', p) or ('C', c1, c2, p); the last segment
    ends on the start point."""
    pts, h = _resample(ring, step)
    area = signed_area(pts)
    # outlines counter-clockwise on screen (negative shoelace with y down), holes clockwise
    if (area > 0) != hole:
        pts = pts[::-1].copy()
    n = len(pts)
    k = max(2, int(3.0 / h))
    fwd = np.roll(pts, -k, axis=0) - pts
    back = pts - np.roll(pts, k, axis=0)
    ang = np.array([math.degrees(math.acos(np.clip(np.dot(_unit(a), _unit(b)), -1, 1))) for a, b in zip(back, fwd)])
    corners = []
    for i in range(n):
        if ang[i] > corner_deg and ang[i] >= ang[(i - 1) % n] and ang[i] > ang[(i + 1) % n]:
            if all(min((i - c) % n, (c - i) % n) > 3 * k for c in corners):
                corners.append(i)
    tang = np.array([_unit(pts[(i + 1) % n] - pts[(i - 1) % n]) for i in range(n)])
    # tangent smoothing for noise of the polygon source
    w = max(1, int(1.5 / h))
    sm = np.zeros_like(tang)
    for d in range(-w, w + 1):
        sm += np.roll(tang, d, axis=0)
    tang = np.array([_unit(v) for v in sm])

    # straight runs for the lines
    line_spans = []
    if lines:
        straight = np.zeros(n, bool)
        for i in range(n):
            straight[i] = ang[i] < 0.6
        runs = []
        i0 = None
        # find runs on the circular array, starting where not straight
        start = int(np.argmin(straight)) if not straight.all() else 0
        for j in range(n + 1):
            i = (start + j) % n
            if j < n and straight[i]:
                if i0 is None:
                    i0 = j
            else:
                if i0 is not None:
                    runs.append(((start + i0) % n, j - i0))
                    i0 = None
        runs.sort(key=lambda r: -r[1])
        def chord_dev(i, length):
            p0, p1 = pts[i], pts[(i + length - 1) % n]
            d = _unit(p1 - p0)
            seg = pts[[(i + q) % n for q in range(length)]] - p0
            return np.max(np.abs(seg[:, 0] * d[1] - seg[:, 1] * d[0]))

        runs = [r for r in runs if r[1] * h >= line_len and chord_dev(*r) < 0.2]
        for (i, length) in runs[:lines]:
            a = (i + k) % n
            b = (i + length - 1 - k + n) % n
            if length - 2 * k < 3:
                a, b = i, (i + length - 1) % n
            line_spans.append((a, b))
        # then the flattest short stretches, away from corners
        m = max(4, int(line_len / h))
        dev = np.full(n, np.inf)
        for i in range(n):
            p0, p1 = pts[i], pts[(i + m) % n]
            d = _unit(p1 - p0)
            seg = pts[[(i + q) % n for q in range(m + 1)]] - p0
            dev[i] = np.max(np.abs(seg[:, 0] * d[1] - seg[:, 1] * d[0]))
            if any(min((i - c) % n, (c - i) % n) < 2 * m for c in corners):
                dev[i] = np.inf
        taken = [(a, (b - a) % n) for a, b in line_spans]
        # a candidate must lie clear of every span taken, on either side
        def clear(i):
            for a, length in taken:
                if (i - a) % n <= length + m or (a - i) % n <= 2 * m:
                    return False
            return True
        for i in np.argsort(dev):
            if len(line_spans) >= lines:
                break
            if not np.isfinite(dev[i]):
                break
            if clear(i):
                line_spans.append((int(i), int((i + m) % n)))
                taken.append((int(i), m))
        if len(line_spans) < lines:
            raise ValueError(f"found {len(line_spans)} places for {lines} lines ({len(corners)} corners, {int(np.isfinite(dev).sum())} of {n} free)")
        line_spans.sort()

    def in_line(i):
        for a, b in line_spans:
            if (i - a) % n <= (b - a) % n:
                return True
        return False

    fixed = {}
    for i in corners:
        fixed[i] = "corner"
    xs, ys = pts[:, 0], pts[:, 1]
    for i, axis in ((int(np.argmin(xs)), "v"), (int(np.argmax(xs)), "v"), (int(np.argmin(ys)), "h"), (int(np.argmax(ys)), "h")):
        if i not in fixed and not in_line(i):
            if all(min((i - c) % n, (c - i) % n) > 2 * k for c in fixed):
                fixed[i] = axis
    for a, b in line_spans:
        fixed[a] = "lineStart"
        fixed[b] = "lineEnd"
    order = sorted(fixed)
    # stretches between consecutive fixed anchors that are not lines
    stretches = []
    for j, a in enumerate(order):
        b = order[(j + 1) % len(order)]
        if fixed[a] == "lineStart" and fixed[b] == "lineEnd" and any(la == a and lb == b for la, lb in line_spans):
            stretches.append((a, b, "line"))
        else:
            stretches.append((a, b, "curve"))
    curve_stretches = [s for s in stretches if s[2] == "curve"]
    if len(curve_stretches) > curves:
        # drop extreme anchors (not corners, not line ends) until it fits
        extra = [i for i in order if fixed[i] in ("h", "v")]
        while len(curve_stretches) > curves and extra:
            fixed.pop(extra.pop())
            order = sorted(fixed)
            stretches = []
            for j, a in enumerate(order):
                b = order[(j + 1) % len(order)]
                kind = "line" if any(la == a and lb == b for la, lb in line_spans) else "curve"
                stretches.append((a, b, kind))
            curve_stretches = [s for s in stretches if s[2] == "curve"]
        if len(curve_stretches) > curves:
            raise ValueError(f"{len(curve_stretches)} stretches for {curves} curves")
    if not order:
        order = [int(np.argmin(xs))]
        fixed[order[0]] = "v"
        stretches = [(order[0], order[0], "curve")]
        curve_stretches = stretches

    turn = np.abs(np.array([math.atan2(np.cross(tang[i], tang[(i + 1) % n]), np.dot(tang[i], tang[(i + 1) % n])) for i in range(n)]))

    def weight(a, b):
        idx = [(a + j) % n for j in range(((b - a) % n) or n)]
        return np.array([h + turn_weight * turn[i] for i in idx]), idx

    def tangent_at(i, kind, side):
        if kind == "v":
            return np.array([0.0, math.copysign(1, tang[i][1])])
        if kind == "h":
            return np.array([math.copysign(1, tang[i][0]), 0.0])
        if kind == "corner" or kind in ("lineStart", "lineEnd"):
            if side == "in":
                return _unit(pts[i] - pts[(i - k) % n])
            return _unit(pts[(i + k) % n] - pts[i])
        return tang[i]

    def out_tangent(i, kind):
        if kind == "lineEnd":
            a = [la for la, lb in line_spans if lb == i][0]
            return _unit(pts[i] - pts[a])
        return tangent_at(i, kind, "out")

    def in_tangent(i, kind):
        if kind == "lineStart":
            b = [lb for la, lb in line_spans if la == i][0]
            return _unit(pts[b] - pts[i])
        return tangent_at(i, kind, "in")

    def fit_seg(i, kind, i2, kind2):
        count = ((i2 - i) % n) or n
        sample = pts[[(i + q) % n for q in range(count + 1)]]
        ctrl = _fit_cubic(sample, out_tangent(i, kind), in_tangent(i2, kind2))
        u = np.linspace(0, 1, 4 * len(sample))
        curve = _bezier(ctrl, u)
        # distance of each sample to the curve
        d = np.min(np.linalg.norm(sample[:, None, :] - curve[None, ::2, :], axis=2), axis=1) if len(sample) < 1500 else \
            np.array([np.min(np.linalg.norm(curve - p, axis=1)) for p in sample])
        return ctrl, float(np.max(d)), count

    # Anchors: each curve stretch starts with one curve; the worst-fitting curve is split until
    # the count is reached.
    chains = []  # per stretch: list of (index, kind) anchors from its start to its end
    for (a, b2, kind) in stretches:
        chains.append([(a, fixed[a]), (b2, fixed[b2])])
    cache = {}

    def seg(p, q):
        key = (p[0], q[0], p[1], q[1])
        if key not in cache:
            cache[key] = fit_seg(p[0], p[1], q[0], q[1])
        return cache[key]

    total = len(curve_stretches)
    while total < curves:
        worst = None
        for ci, (st, chain) in enumerate(zip(stretches, chains)):
            if st[2] != "curve":
                continue
            for j in range(len(chain) - 1):
                ctrl, err, count = seg(chain[j], chain[j + 1])
                if count < 4:
                    continue
                score = err + 1e-3 * count
                if worst is None or score > worst[0]:
                    worst = (score, ci, j)
        if worst is None:
            raise ValueError("no segment left to split")
        _, ci, j = worst
        p, q = chains[ci][j], chains[ci][j + 1]
        wts, idx = weight(p[0], q[0])
        cum = np.cumsum(wts)
        mid = idx[min(len(idx) - 1, int(np.searchsorted(cum, cum[-1] / 2)))]
        chains[ci].insert(j + 1, (mid, "smooth"))
        total += 1

    line_pairs = {(a, b) for a, b in line_spans}
    segs = []
    start = pts[stretches[0][0]]
    for st, chain in zip(stretches, chains):
        if st[2] == "line":
            segs.append(("L", pts[st[1]]))
            continue
        for j in range(len(chain) - 1):
            ctrl = seg(chain[j], chain[j + 1])[0]
            segs.append(("C", ctrl[1], ctrl[2], ctrl[3]))
    return start, segs


# ----------------------------------------------------------------------------- boxes

def _cubic_extrema(p0, p1, p2, p3):
    vals = [p0, p3]
    a = -p0 + 3 * p1 - 3 * p2 + p3
    b = 2 * (p0 - 2 * p1 + p2)
    c = p1 - p0
    ts = []
    if abs(a) < 1e-12:
        if abs(b) > 1e-12:
            ts.append(-c / b)
    else:
        disc = b * b - 4 * a * c
        if disc >= 0:
            r = math.sqrt(disc)
            ts += [(-b + r) / (2 * a), (-b - r) / (2 * a)]
    for t in ts:
        if 0 < t < 1:
            mt = 1 - t
            vals.append(mt ** 3 * p0 + 3 * mt * mt * t * p1 + 3 * mt * t * t * p2 + t ** 3 * p3)
    return min(vals), max(vals)


def sub_box(sub):
    start, segs = sub
    x0 = x1 = start[0]
    y0 = y1 = start[1]
    cur = np.asarray(start)
    for s in segs:
        if s[0] == "L":
            p = s[1]
            x0, x1, y0, y1 = min(x0, p[0]), max(x1, p[0]), min(y0, p[1]), max(y1, p[1])
        else:
            ax = _cubic_extrema(cur[0], s[1][0], s[2][0], s[3][0])
            ay = _cubic_extrema(cur[1], s[1][1], s[2][1], s[3][1])
            x0, x1, y0, y1 = min(x0, ax[0]), max(x1, ax[1]), min(y0, ay[0]), max(y1, ay[1])
            p = s[3]
        cur = np.asarray(p)
    return (x0, y0, x1, y1)


def union_box(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def map_sub(sub, f):
    start, segs = sub
    out = []
    for s in segs:
        out.append((s[0],) + tuple(f(np.asarray(p, float)) for p in s[1:]))
    return f(np.asarray(start, float)), out


def fit_box(subs, box):
    """Scales and moves the subpaths so that their tight box is `box` (x0, y0, x1, y1)."""
    b = union_box([sub_box(s) for s in subs])
    sx = (box[2] - box[0]) / (b[2] - b[0])
    sy = (box[3] - box[1]) / (b[3] - b[1])

    def f(p):
        return np.array([box[0] + (p[0] - b[0]) * sx, box[1] + (p[1] - b[1]) * sy])

    return [map_sub(s, f) for s in subs], (sx, sy)


# ----------------------------------------------------------------------------- figures

class Figure:
    """One SVG: paths in painting order, each a list of fitted subpaths in pixel space."""

    def __init__(self, name, width, aspect):
        self.name = name
        self.width = width
        self.aspect = aspect
        self.height = width * aspect
        self.paths = []  # (id, colour, subs)
        self.shapes = {}  # id -> shapely shape before fitting (for checks)

    def u(self, v):
        return v * self.width

    def add(self, pid, colour, subs, shape=None):
        self.paths.append((pid, colour, subs))
        if shape is not None:
            self.shapes[pid] = shape

    def svg(self):
        W = self.width

        def fmt(v):
            # stored as unit coordinates with four decimals: write the pixel value that divides back exactly
            q = round(v / W, 4)
            s = f"{q * W:.4f}".rstrip("0").rstrip(".")
            return s if s != "-0" else "0"

        lines = [
            '<?xml version="1.0" encoding="UTF-8"?>',
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{fmt(self.height)}" '
            f'viewBox="0 0 {W} {fmt(self.height)}">',
        ]
        for pid, colour, subs in self.paths:
            d = []
            for start, segs in subs:
                d.append(f"M{fmt(start[0])} {fmt(start[1])}")
                for s in segs[:-1]:
                    d.append(_seg(s, fmt))
                # the last segment ends exactly on the start
                last = segs[-1]
                last = last[:-1] + (np.asarray(start),)
                d.append(_seg(last, fmt))
                d.append("Z")
            lines.append(f'  <path id="{pid}" fill="{hexcolour(colour)}" fill-rule="evenodd" d="{" ".join(d)}"/>')
        lines.append("</svg>")
        return "\n".join(lines) + "\n"


def _seg(s, fmt):
    if s[0] == "L":
        return f"L{fmt(s[1][0])} {fmt(s[1][1])}"
    return "C" + " ".join(f"{fmt(p[0])} {fmt(p[1])}" for p in s[1:])


def hexcolour(c):
    return "#" + "".join(f"{round(v * 255):02x}" for v in c)


def rings(shape):
    """(outline, [holes]) for each polygon of a shape."""
    out = []
    for p in parts(shape):
        out.append((np.asarray(p.exterior.coords), [np.asarray(r.coords) for r in p.interiors]))
    return out


def subpaths(shape, counts, boxes=None, lines=None, order=None, **kw):
    """Fits every ring of a single polygon: counts = [outline curves, hole curves...] in ring
    order (exterior, then interiors sorted by x then y); boxes likewise (optional, each ring
    fitted to its own box); lines likewise."""
    (ext, holes), = rings(shape) if len(parts(shape)) == 1 else [(None, None)]
    if ext is None:
        raise ValueError("expected one polygon")
    holes = sorted(holes, key=lambda r: (np.min(r[:, 0]), np.min(r[:, 1])))
    if len(holes) + 1 != len(counts):
        raise ValueError(f"{len(holes) + 1} rings for {len(counts)} counts: holes at "
                         f"{[tuple(np.round(np.mean(h, axis=0))) for h in holes]}")
    if order:
        # holes in the given order, each the one nearest its point
        picked = [min(holes, key=lambda r: np.hypot(*(np.mean(r, axis=0) - np.asarray(p)))) for p in order]
        if len({id(h) for h in picked}) != len(holes):
            raise ValueError("the order does not name every hole once")
        holes = picked
    return fit_rings([(ext, False)] + [(h, True) for h in holes], counts, boxes, lines, **kw)


def fit_rings(ring_list, counts, boxes=None, lines=None, **kw):
    subs = []
    for j, (ring, hole) in enumerate(ring_list):
        ln = lines[j] if lines else 0
        sub = fit_ring(ring, counts[j] - 0, ln, hole=hole, **kw)
        if boxes and boxes[j] is not None:
            natural = sub_box(sub)
            off = max(abs(a - b) for a, b in zip(natural, boxes[j]))
            if off > 6:
                import sys
                print(f"    ring {j}: drawn {tuple(round(v) for v in natural)}, box {tuple(round(v) for v in boxes[j])}",
                      file=sys.stderr)
            sub = fit_box([sub], boxes[j])[0][0]
        subs.append(sub)
    return subs


def box_px(fig, box):
    return tuple(v * fig.width for v in box)


# ----------------------------------------------------------------------------- preview

def render(fig, png, scale=1.0, bg=(1, 1, 1), pad=0.1, only=None):
    """Renders the fitted figure with cairo (even-odd fills) for a look."""
    import cairo

    W = int(fig.width * scale * (1 + 2 * pad))
    H = int(fig.height * scale + 2 * pad * fig.width * scale)
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    cr = cairo.Context(surf)
    cr.set_source_rgb(*bg)
    cr.paint()
    cr.translate(pad * fig.width * scale, pad * fig.width * scale)
    cr.scale(scale, scale)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    for pid, colour, subs in fig.paths:
        if only and pid not in only:
            continue
        cr.new_path()
        for start, segs in subs:
            cr.move_to(*start)
            for s in segs:
                if s[0] == "L":
                    cr.line_to(*s[1])
                else:
                    cr.curve_to(*s[1], *s[2], *s[3])
            cr.close_path()
        cr.set_source_rgb(*colour)
        cr.fill()
    surf.write_to_png(png)


def show(items, png, width, height, scale=0.5):
    """Debug view of raw shapes: items = [(shape, (r, g, b)), ...]."""
    import cairo

    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(width * scale), int(height * scale))
    cr = cairo.Context(surf)
    cr.set_source_rgb(1, 1, 1)
    cr.paint()
    cr.scale(scale, scale)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    for shape, colour in items:
        for p in parts(shape):
            for ring in [p.exterior] + list(p.interiors):
                c = list(ring.coords)
                cr.move_to(*c[0])
                for q in c[1:]:
                    cr.line_to(*q)
                cr.close_path()
        cr.set_source_rgb(*colour)
        cr.fill()
    surf.write_to_png(png)


def superellipse(cx, cy, rx, ry, n=2.0, samples=720):
    """|x/rx|^n + |y/ry|^n = 1: n 2 is an ellipse, larger n squarer."""
    t = np.linspace(0, 2 * np.pi, samples, endpoint=False)
    c, s = np.cos(t), np.sin(t)
    x = cx + rx * np.sign(c) * np.abs(c) ** (2 / n)
    y = cy + ry * np.sign(s) * np.abs(s) ** (2 / n)
    return Polygon(np.stack([x, y], axis=1)).buffer(0)


# ----------------------------------------------------------------------------- pieces

def centroid_of(subs, samples=60):
    """Area centroid of fitted subpaths (even-odd, holes subtract)."""
    total_a = 0.0
    cx = cy = 0.0
    for start, segs in subs:
        pts = [np.asarray(start, float)]
        cur = np.asarray(start, float)
        for s in segs:
            if s[0] == "L":
                pts.append(np.asarray(s[1], float))
            else:
                ctrl = [cur, np.asarray(s[1]), np.asarray(s[2]), np.asarray(s[3])]
                for q in _bezier(ctrl, np.linspace(0, 1, samples)[1:]):
                    pts.append(q)
            cur = np.asarray(s[-1], float)
        p = np.asarray(pts)
        x, y = p[:, 0], p[:, 1]
        xn, yn = np.roll(x, -1), np.roll(y, -1)
        cross = x * yn - xn * y
        a = cross.sum() / 2
        total_a += a
        cx += ((x + xn) * cross).sum() / 6
        cy += ((y + yn) * cross).sum() / 6
    return cx / total_a, cy / total_a


def warp(shape, box, ax, ay):
    """Shifts a shape's mass inside its box, keeping the box: x' = x + ax*u(1-u)*w, likewise y."""
    x0, y0, x1, y1 = shape.bounds

    def f(x, y, z=None):
        u = (np.asarray(x) - x0) / (x1 - x0)
        v = (np.asarray(y) - y0) / (y1 - y0)
        return (np.asarray(x) + ax * u * (1 - u) * (x1 - x0), np.asarray(y) + ay * v * (1 - v) * (y1 - y0))

    from shapely.ops import transform
    return transform(f, shape).buffer(0)


def fit_piece(shape, curves, box, center, lines=0, tries=10):
    """Fits a one-subpath piece to its box with its area centroid on `center` (both in pixels)."""

    def attempt(ax, ay):
        w = warp(shape, box, ax, ay)
        sub = fit_box([fit_ring(rings(largest(w))[0][0], curves, lines)], box)[0]
        return sub, np.asarray(centroid_of(sub))

    target = np.asarray(center, float)
    p = np.zeros(2)
    sub, c = attempt(*p)
    best = (np.linalg.norm(target - c), sub)
    for _ in range(tries):
        if best[0] < 0.05:
            break
        h = 0.05
        _, cx = attempt(p[0] + h, p[1])
        _, cy = attempt(p[0], p[1] + h)
        J = np.stack([(cx - c) / h, (cy - c) / h], axis=1)
        try:
            step = np.linalg.solve(J, target - c)
        except np.linalg.LinAlgError:
            break
        step = np.clip(step, -0.5, 0.5)
        p = np.clip(p + step, -0.9, 0.9)
        sub, c = attempt(*p)
        err = np.linalg.norm(target - c)
        if err < best[0]:
            best = (err, sub)
    return best[1]


def rect(box, grow=0):
    return Polygon([(box[0] - grow, box[1] - grow), (box[2] + grow, box[1] - grow), (box[2] + grow, box[3] + grow),
                    (box[0] - grow, box[3] + grow)])


def band(region, shift, box, minus=None, soft=4, grow=1):
    """Shading along the edge of a region away from the light: the region less itself moved by
    `shift`, kept to the box it is meant to fill."""
    b = region.difference(affinity.translate(region, *shift)).intersection(rect(box, grow))
    if minus is not None:
        b = b.difference(minus)
    return largest(soften(b, soft))
