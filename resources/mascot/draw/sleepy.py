"""Pip asleep, sitting, Zs drifting up to the right."""

from pipkit import *

W = 845
ASPECT = 1.2473
INK = (0.125, 0.129, 0.235)
CREAM = (0.976, 0.894, 0.843)
RIM = 19.5


def B(*box):
    return tuple(v * W for v in box)


def shapes():
    torso = superellipse(331, 631, 329, 397, 2.15)
    from shapely.ops import transform
    torso = transform(lambda x, y, z=None: (331 + (np.asarray(x) - 331) * (0.8 + 0.2 * np.clip((np.asarray(y) - 234) / 380, 0, 1)),
                                            y), torso).buffer(0)
    soleL = ellipse(150.3, 946.6, 89, 96.5, 8)
    soleR = ellipse(521, 947, 87.5, 96.5, -8)
    handL = ellipse(236, 800, 64, 54)
    handR = ellipse(462, 800, 64, 54)
    return dict(torso=torso, soleL=soleL, soleR=soleR, handL=handL, handR=handR)


def closed_eye(x0, x1, y, depth, thick):
    mid = (x0 + x1) / 2
    return stroke([(x0, y), (mid - (x1 - x0) * 0.25, y + depth * 0.8), (mid, y + depth),
                   (mid + (x1 - x0) * 0.25, y + depth * 0.8), (x1, y)], thick)


def letter_z(x0, y0, x1, y1, t):
    """A Z with rounded corners, stroke thickness t."""
    return soften(Polygon([(x0, y0), (x1, y0), (x1, y0 + t), (x0 + t * 1.6, y1 - t), (x1, y1 - t), (x1, y1),
                           (x0, y1), (x0, y1 - t), (x1 - t * 1.6, y0 + t), (x0, y0 + t)]).buffer(0), t * 0.4)


def build():
    s = shapes()
    fig = Figure("sleepy", W, ASPECT)
    feet = union(s["soleL"].buffer(RIM, RES), s["soleR"].buffer(RIM, RES))
    body = largest(fillet(union(s["torso"], feet), 18))
    fig.add("body", INK, subpaths(body, [31], [B(0.001, 0.277, 0.782, ASPECT)], lines=[6]), body)

    skin = inset(body, RIM).difference(feet)
    cuts = []
    for hand in (s["handL"], s["handR"]):
        cuts.append(hand.boundary.buffer(5, RES).intersection(Polygon([(0, 790), (845, 790), (845, 1100), (0, 1100)])))
    skin = largest(soften(skin, 5).difference(union(*cuts)))
    eyes = [closed_eye(380, 521, 520, 76, 10), closed_eye(170, 318, 562, 66, 10)]
    creases = [stroke([(226, 790), (234, 808), (246, 812)], 5), stroke([(454, 790), (462, 808), (472, 814)], 5)]
    skin_h = skin
    for h in eyes + creases:
        skin_h = skin_h.difference(h)
    fig.add("layer0", (0.98, 0.91, 0.863),
            subpaths(skin_h, [65, 10, 9, 5, 5],
                     [B(0.024, 0.301, 0.759, 1.194), B(0.440, 0.603, 0.626, 0.717), B(0.190, 0.656, 0.387, 0.754),
                      B(0.262, 0.927, 0.296, 0.964), B(0.532, 0.927, 0.563, 0.966)],
                     lines=[2, 0, 0, 0, 0], order=[(450, 550), (244, 590), (236, 800), (463, 800)]), skin_h)

    stripe = skin.difference(affinity.translate(skin, -52, 26)).intersection(
        Polygon([(380, 250), (700, 250), (700, 720), (380, 720)]))
    stripe = largest(soften(stripe, 4))
    flankR = band(inset(body, RIM), (-34, 0), B(0.672, 0.875, 0.747, 1.063), s["handR"].buffer(12, RES))
    whole = inset(body, RIM)
    flankL = band(whole, (40, 0), B(0.029, 0.910, 0.114, 1.098))
    lap = skin.intersection(Polygon([(240, 930), (430, 930), (430, 1010), (240, 1010)])).difference(
        affinity.translate(skin, 0, -26))
    lap = largest(soften(lap, 3))
    fig.add("layer1", (0.957, 0.824, 0.745),
            fit_rings([(rings(p)[0][0], False) for p in (stripe, flankR, flankL, lap)], [104, 51, 52, 44],
                      [B(0.465, 0.312, 0.759, 0.837), B(0.672, 0.875, 0.747, 1.063), B(0.029, 0.910, 0.114, 1.098),
                       B(0.295, 1.113, 0.495, 1.194)], lines=[2, 0, 0, 0]))
    fig.add("layer2", (0.984, 0.91, 0.863), subpaths(s["soleL"], [5], [B(0.072, 0.996, 0.283, 1.225)]), s["soleL"])
    fig.add("layer3", (0.984, 0.91, 0.863), subpaths(s["soleR"], [6], [B(0.512, 0.997, 0.719, 1.225)]), s["soleR"])

    for i, (box, n, center, t) in enumerate((
        ((0.621, 0.273, 0.710, 0.369), 15, (0.6645, 0.3203), 16),
        ((0.704, 0.154, 0.829, 0.293), 16, (0.7656, 0.2233), 21),
        ((0.827, 0.000, 0.999, 0.192), 16, (0.9117, 0.0958), 28),
    )):
        b = B(*box)
        z = letter_z(b[0], b[1], b[2], b[3], t)
        fig.add(f"piece{i}", CREAM, fit_piece(z, n, b, B(*center)), z)
    return fig
