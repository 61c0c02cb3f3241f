"""Pip startled: eyes wide, a finger up, an exclamation mark overhead."""

from pipkit import *

W = 804
ASPECT = 1.3868
INK = (0.125, 0.125, 0.231)
CREAM = (0.973, 0.89, 0.843)
RIM = 19.5


def B(*box):
    return tuple(v * W for v in box)


def shapes():
    torso = superellipse(432, 640, 372, 436, 2.3)
    armL = capsule((140, 760), (104, 580), 52)
    hand = ellipse(78, 526, 64, 60, -10)
    finger = capsule((62, 480), (50, 392), 24)
    armR = union(capsule((700, 650), (764, 770), 40), capsule((764, 770), (700, 880), 38))
    footL = soften(Polygon([(250, 1010), (380, 1010), (376, 1115), (256, 1115)]), 30)
    footR = soften(Polygon([(424, 1010), (554, 1010), (548, 1115), (428, 1115)]), 30)
    return dict(torso=torso, armL=armL, hand=hand, finger=finger, armR=armR, footL=footL, footR=footR)


def build():
    s = shapes()
    fig = Figure("alert", W, ASPECT)
    limbs = union(s["armL"], s["hand"], s["finger"], s["armR"])
    body = largest(fillet(union(s["torso"], limbs, s["footL"], s["footR"]), 18))
    fig.add("body", INK, subpaths(body, [42], [B(0, 0.254, 1, ASPECT)], lines=[6]), body)

    skin = inset(body, RIM)
    cuts = []
    # the raised arm in front of the body, the akimbo arm's inner edge, the feet apart
    cuts.append(union(s["armL"], s["hand"]).boundary.buffer(5, RES).intersection(inset(s["torso"], 10)).intersection(
        Polygon([(0, 560), (400, 560), (400, 900), (0, 900)])))
    cuts.append(capsule((402, 1030), (402, 1120), 7))
    skin = largest(skin.difference(union(*cuts)))
    eyeL = ellipse(298.7, 471.5, 101, 111.4, -4)
    eyeR = ellipse(527.5, 503.7, 108.6, 119.4, 4)
    crease = stroke([(60, 548), (72, 508), (96, 500), (110, 520)], 6)
    skin_h = skin.difference(eyeL).difference(eyeR).difference(crease)
    fig.add("layer0", (0.976, 0.906, 0.859),
            subpaths(skin_h, [73, 6, 4, 8], [B(0.019, 0.278, 0.976, 1.365), B(0.246, 0.448, 0.497, 0.725),
                                              B(0.521, 0.478, 0.791, 0.775), B(0.066, 0.613, 0.147, 0.694)],
                     order=[(298, 471), (527, 503), (85, 525)]), skin_h)

    stripe = band(skin, (-46, 22), B(0.703, 0.311, 0.957, 0.898), soft=10)
    speck = circle(123.4, 645.2, 2.0)
    wrist = s["armL"].intersection(skin).intersection(rect(B(0.076, 0.679, 0.214, 0.817), 2)).difference(
        speck.buffer(5, RES)).difference(s["hand"].buffer(-6))
    wrist = largest(soften(wrist, 4))
    A = ellipse(453, 828, 216, 192)
    belly = largest(soften(A.difference(affinity.translate(A, -34, -44)).intersection(
        rect(B(0.297, 0.983, 0.830, 1.269), 1)).intersection(inset(skin, 2)), 5))
    fig.add("layer1", (0.949, 0.827, 0.749),
            fit_rings([(rings(p)[0][0], False) for p in (stripe, wrist, speck, belly)], [92, 49, 4, 43],
                      [B(0.703, 0.311, 0.957, 0.898), B(0.076, 0.679, 0.214, 0.817), B(0.151, 0.800, 0.156, 0.805),
                       B(0.297, 0.983, 0.830, 1.269)], lines=[2, 0, 0, 0]))

    whiteR = inset(eyeR, 10).difference(ellipse(508, 495, 56, 78))
    fig.add("layer2", (0.98, 0.953, 0.945),
            subpaths(whiteR, [8, 5], [B(0.533, 0.489, 0.780, 0.764), B(0.547, 0.516, 0.721, 0.711)]), whiteR)
    whiteL = inset(eyeL, 10).difference(ellipse(311, 466, 67, 76))
    fig.add("layer3", (0.98, 0.953, 0.945),
            subpaths(whiteL, [5, 5], [B(0.257, 0.459, 0.486, 0.714), B(0.304, 0.486, 0.472, 0.675)]), whiteL)
    for pid, box in (("layer4", B(0.585, 0.532, 0.640, 0.588)), ("layer5", B(0.393, 0.507, 0.449, 0.562))):
        shine = ellipse((box[0] + box[2]) / 2, (box[1] + box[3]) / 2, (box[2] - box[0]) / 2, (box[3] - box[1]) / 2)
        fig.add(pid, (0.976, 0.973, 0.976) if pid == "layer4" else (0.976, 0.976, 0.976), subpaths(shine, [3], [box]), shine)

    marks = [
        (capsule((312, 158), (344, 141), 11), 6, (0.384, 0.168, 0.432, 0.204), (0.4073, 0.1854)),
        (capsule((342, 122), (358, 96), 10), 5, (0.413, 0.108, 0.457, 0.162), (0.4338, 0.1346)),
        (circle(431.5, 169, 25), 4, (0.505, 0.181, 0.569, 0.240), (0.5367, 0.2099)),
        (Polygon([(394, 14), (408, 0), (458, 0), (472, 14), (452, 137), (414, 137)]).buffer(0), 10,
         (0.489, 0.000, 0.587, 0.170), (0.5372, 0.0771)),
        (capsule((506, 96), (524, 122), 10), 4, (0.619, 0.108, 0.663, 0.162), (0.6405, 0.1346)),
        (capsule((526, 141), (548, 158), 11), 5, (0.644, 0.168, 0.692, 0.204), (0.6672, 0.1853)),
    ]
    for i, (shape, n, box, center) in enumerate(marks):
        shape = soften(shape, 6) if i == 3 else shape
        fig.add(f"piece{i}", CREAM, fit_piece(shape, n, B(*box), B(*center)), shape)
    return fig
