"""Pip sitting with a coffee, eyes closed, steam rising."""

from pipkit import *

W = 788
ASPECT = 1.1459
INK = (0.125, 0.129, 0.235)
RIM = 16.5


def B(*box):
    return tuple(v * W for v in box)


def shapes():
    half = [(520, 18), (630, 66), (708, 140), (756, 250), (780, 385), (786, 530), (778, 670), (742, 765), (662, 806)]
    pts = [(394, 2)] + half + [(394, 812)] + [(788 - x, y) for (x, y) in reversed(half)]
    torso = blob(pts)
    soleL = ellipse(184.8, 775.8, 96.5, 111.5, 8)
    soleR = ellipse(556, 776.6, 96.5, 111.5, -8)
    feet = union(soleL.buffer(RIM, RES), soleR.buffer(RIM, RES))
    lap = blob([(300, 640), (372, 630), (446, 640), (500, 700), (504, 790), (450, 850), (372, 858), (290, 850),
                (240, 790), (246, 700)])
    body = largest(fillet(union(torso, feet, lap.buffer(RIM, RES)), 20))
    armL = union(capsule((110, 540), (236, 594), 36), circle(240, 598, 46))
    armR = union(capsule((678, 546), (532, 596), 36), circle(532, 600, 46))
    cup = blob([(277, 470), (377, 462), (477, 470), (470, 540), (450, 610), (420, 640), (377, 642), (334, 640),
                (303, 610), (284, 540)])
    mouth = ellipse(377, 496, 86, 16.2)
    return dict(torso=torso, soleL=soleL, soleR=soleR, body=body, lap=lap, armL=armL, armR=armR, cup=cup,
                mouth=mouth)


def below_line(p, q):
    d = (q[0] - p[0], q[1] - p[1])
    a = (p[0] - 3 * d[0], p[1] - 3 * d[1])
    b = (q[0] + 3 * d[0], q[1] + 3 * d[1])
    return Polygon([a, b, (b[0], b[1] + 3000), (a[0], a[1] + 3000)]).buffer(0)


def closed_eye(x0, x1, y, depth, thick):
    """A thick arc bowed downward."""
    mid = (x0 + x1) / 2
    return stroke([(x0, y), (mid - (x1 - x0) * 0.25, y + depth * 0.8), (mid, y + depth),
                   (mid + (x1 - x0) * 0.25, y + depth * 0.8), (x1, y)], thick)


def build():
    s = shapes()
    fig = Figure("coffee", W, ASPECT)
    body = s["body"]
    bottom = min(1.145 + 0.00045, ASPECT)
    fig.add("body", INK, subpaths(body, [29], [B(0, 0, 1, bottom)], lines=[4]), body)

    skin = inset(body, RIM)
    cutout = union(s["soleL"].buffer(RIM, RES), s["soleR"].buffer(RIM, RES), s["lap"].buffer(RIM, RES),
                   s["cup"].buffer(13, RES))
    slits = []
    for arm, shoulder in ((s["armL"], (96, 520)), (s["armR"], (692, 526))):
        edge = arm.exterior.buffer(5, RES).intersection(inset(s["torso"], 10))
        band = edge.difference(circle(shoulder[0], shoulder[1], 62)).difference(s["cup"].buffer(8, RES))
        slits.append(band)
    skin = largest(soften(skin.difference(cutout), 6).difference(union(*slits)))
    skin = largest(skin)
    eyeL = closed_eye(186, 334, 280, 48, 11)
    eyeR = closed_eye(433, 580, 294, 46, 11)
    skin_eyes = skin.difference(eyeL).difference(eyeR)
    fig.add("layer0", (0.984, 0.914, 0.867),
            subpaths(skin_eyes, [60, 9, 8], [B(0.023, 0.023, 0.976, 0.998), B(0.222, 0.341, 0.439, 0.444),
                                              B(0.535, 0.358, 0.750, 0.457)], lines=[8, 0, 0]), skin_eyes)

    stripe = skin.difference(affinity.translate(skin, -58, 30)).intersection(
        Polygon([(470, 60), (800, 60), (800, 800), (470, 800)]))
    stripe = largest(soften(stripe, 5))
    under = s["armL"].intersection(skin).difference(affinity.translate(s["armL"], 10, -26))
    under = largest(soften(under, 4))
    fig.add("layer1", (0.957, 0.835, 0.749),
            fit_rings([(rings(stripe)[0][0], False), (rings(under)[0][0], False)], [165, 27],
                      [B(0.604, 0.091, 0.976, 0.994), B(0.148, 0.753, 0.347, 0.832)], lines=[2, 0]))

    lap = s["lap"]
    fig.add("layer2", (0.984, 0.914, 0.863),
            subpaths(lap, [18], [B(0.299, 0.792, 0.649, 1.083)], lines=[4]), lap)
    band = lap.intersection(affinity.translate(s["cup"], 0, 28)).difference(affinity.translate(s["cup"], 6, 12))
    band = largest(soften(band, 3))
    patch = lap.difference(affinity.translate(lap, -16, -40))
    patch = largest(soften(patch.intersection(Polygon([(250, 760), (520, 760), (520, 900), (250, 900)])), 4))
    fig.add("layer3", (0.957, 0.831, 0.749),
            fit_rings([(rings(band)[0][0], False), (rings(patch)[0][0], False)], [35, 50],
                      [B(0.307, 0.793, 0.589, 0.854), B(0.364, 0.973, 0.575, 1.083)], lines=[2, 2]))

    for i, (sole, pad_n, sb, pb) in enumerate((
        (s["soleL"], 5, B(0.112, 0.843, 0.357, 1.126), B(0.140, 0.893, 0.327, 1.110)),
        (s["soleR"], 7, B(0.583, 0.844, 0.828, 1.127), B(0.612, 0.892, 0.797, 1.111)),
    )):
        fig.add(f"layer{4 + 2 * i}", (0.984, 0.914, 0.867), subpaths(sole, [5], [sb]), sole)
        c = sole.centroid
        pad = ellipse(c.x, c.y + 14, 78, 92, 8 if i == 0 else -8)
        fig.add(f"layer{5 + 2 * i}", (0.965, 0.847, 0.769), subpaths(pad, [pad_n], [pb]), pad)

    cup = s["cup"].difference(s["mouth"])
    fig.add("layer8", (0.988, 0.984, 0.984),
            subpaths(cup, [18, 6], [B(0.349, 0.592, 0.608, 0.813), B(0.369, 0.609, 0.587, 0.650)]), cup)
    coffee = ellipse(377, 495.6, 86.6, 17.3)
    fig.add("layer9", (0.361, 0.235, 0.169), subpaths(coffee, [5], [B(0.368, 0.607, 0.588, 0.651)]), coffee)

    wispL = stroke([(350, 446), (337, 428), (355, 410), (342, 392), (352, 378)], 5.5)
    wispR = stroke([(398, 442), (385, 420), (405, 398), (388, 374), (400, 352)], 5.5)
    fig.add("piece0", INK, subpaths(wispL, [7], [B(0.422, 0.477, 0.460, 0.569)]), wispL)
    fig.add("piece1", INK, subpaths(wispR, [10], [B(0.484, 0.443, 0.521, 0.564)]), wispR)
    return fig
