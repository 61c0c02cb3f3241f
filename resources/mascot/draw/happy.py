"""Pip jumping for joy: fists up, eyes shut tight, feet apart."""

from pipkit import *

W = 940
ASPECT = 0.9947
INK = (0.114, 0.118, 0.227)
RIM = 17.5


def B(*box):
    return tuple(v * W for v in box)


def shapes():
    torso = superellipse(470, 420, 372, 420, 2.25)
    from shapely.ops import transform
    torso = transform(lambda x, y, z=None: (470 + (np.asarray(x) - 470) * (0.84 + 0.16 * np.clip(np.asarray(y) / 480, 0, 1)),
                                            y), torso).buffer(0)
    fistL = ellipse(76, 300, 76, 70, -8)
    fistR = ellipse(864, 292, 76, 70, 8)
    armL = capsule((160, 470), (90, 330), 46)
    armR = capsule((780, 470), (850, 322), 46)
    footL = ellipse(332, 852, 74, 82, 10)
    footR = ellipse(608, 852, 74, 82, -10)
    return dict(torso=torso, fistL=fistL, fistR=fistR, armL=armL, armR=armR, footL=footL, footR=footR)


def arc_up(x0, x1, y, height, thick):
    mid = (x0 + x1) / 2
    return stroke([(x0, y), (mid - (x1 - x0) * 0.27, y - height * 0.82), (mid, y - height),
                   (mid + (x1 - x0) * 0.27, y - height * 0.82), (x1, y)], thick)


def build():
    s = shapes()
    fig = Figure("happy", W, ASPECT)
    limbs = union(s["fistL"], s["fistR"], s["armL"], s["armR"])
    body = largest(fillet(union(s["torso"], limbs, s["footL"], s["footR"]), 16))
    fig.add("body", INK, subpaths(body, [45], [B(0, 0, 1, min(ASPECT, 0.994 + 0.00045))], lines=[10]), body)

    skin = inset(body, RIM)
    cuts = []
    for arm, fist, keep in ((s["armL"], s["fistL"], Polygon([(112, 330), (300, 330), (300, 640), (112, 640)])),
                            (s["armR"], s["fistR"], Polygon([(640, 330), (828, 330), (828, 640), (640, 640)]))):
        cuts.append(union(arm, fist).boundary.buffer(5, RES).intersection(s["torso"].buffer(14, RES)).intersection(keep))
    skin = largest(skin.difference(union(*cuts)))
    eyes = [arc_up(270, 427, 326, 80, 11), arc_up(507, 666, 328, 80, 11)]
    creases = [stroke([(846, 300), (856, 282), (870, 278)], 5), stroke([(74, 304), (84, 288), (100, 286)], 5)]
    skin_h = skin
    for h in eyes + creases:
        skin_h = skin_h.difference(h)
    fig.add("layer0", (0.98, 0.914, 0.871),
            subpaths(skin_h, [70, 11, 11, 5, 6],
                     [B(0.017, 0.020, 0.983, 0.977), B(0.272, 0.248, 0.469, 0.354), B(0.525, 0.254, 0.723, 0.356),
                      B(0.894, 0.292, 0.930, 0.325), B(0.073, 0.301, 0.111, 0.331)],
                     lines=[12, 0, 0, 0, 0], order=[(348, 290), (586, 292), (858, 290), (87, 297)]), skin_h)

    whole = inset(body, RIM)
    head = band(skin, (-40, 20), B(0.614, 0.038, 0.800, 0.371), s["armR"].buffer(20, RES), soft=8)
    side = band(union(s["armR"], s["torso"]).intersection(whole), (-24, -52), B(0.252, 0.342, 0.905, 0.877),
                s["fistR"].buffer(14, RES), soft=6)
    side = largest(union(side, ellipse(768, 432, 56, 70).intersection(inset(body, RIM + 4))).difference(
        rect((0, 0, 770, 400))))
    pins = [circle(760, 372.2, 3.3), circle(732.6, 447, 1.6)]
    wrist = s["armL"].intersection(whole).intersection(rect(B(0.090, 0.364, 0.195, 0.465), 1)).difference(
        s["fistL"].buffer(8, RES)).difference(circle(130.6, 425.8, 8))
    wrist = largest(soften(wrist, 4))
    specks = [circle(686, 386, 2.4), circle(696, 402, 2.2), circle(684, 420, 2.3), circle(130.6, 425.8, 1.9),
              circle(695, 433, 1.8), circle(687, 443, 2.1)]
    ring_list = [(rings(head)[0][0], False), (rings(side)[0][0], False), (rings(pins[0])[0][0], True),
                 (rings(pins[1])[0][0], True), (rings(wrist)[0][0], False)] + [(rings(p)[0][0], False) for p in specks]
    boxes = [B(0.614, 0.038, 0.800, 0.371), B(0.252, 0.342, 0.905, 0.877), B(0.805, 0.393, 0.812, 0.399),
             B(0.778, 0.474, 0.781, 0.477), B(0.090, 0.364, 0.195, 0.465), None, None, None,
             B(0.137, 0.451, 0.141, 0.455), None, None]
    fig.add("layer1", (0.953, 0.831, 0.749), fit_rings(ring_list, [50, 164, 4, 3, 54, 4, 4, 4, 4, 3, 4], boxes))
    return fig
