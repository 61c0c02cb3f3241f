"""Pip waving hi: one hand up beside its head, the other on its hip."""

from pipkit import *

W = 867
ASPECT = 1.0161
INK = (0.118, 0.118, 0.22)
RIM = 16.5


def B(*box):
    return tuple(v * W for v in box)


def shapes():
    torso = superellipse(462, 430, 405, 402, 2.5)
    hand = ellipse(90, 130, 90, 128, -4)
    armL = capsule((146, 470), (118, 236), 50)
    armR = union(capsule((760, 590), (820, 664), 38), capsule((820, 664), (750, 740), 36))
    footL = soften(Polygon([(290, 790), (426, 790), (420, 881), (296, 881)]), 28)
    footR = soften(Polygon([(480, 790), (616, 790), (608, 881), (486, 881)]), 28)
    return dict(torso=torso, hand=hand, armL=armL, armR=armR, footL=footL, footR=footR)


def build():
    s = shapes()
    fig = Figure("hi", W, ASPECT)
    body = largest(fillet(union(s["torso"], s["hand"], s["armL"], s["armR"], s["footL"], s["footR"]), 16))
    fig.add("body", INK, subpaths(body, [47], [B(0.001, 0, 1, ASPECT)], lines=[8]), body)

    skin = inset(body, RIM)
    cuts = [
        union(s["armL"], s["hand"]).boundary.buffer(5, RES).intersection(
            Polygon([(104, 100), (400, 100), (400, 560), (104, 560)])),
        capsule((453, 800), (453, 890), 7),
    ]
    skin = largest(skin.difference(union(*cuts)))
    eyeL = ellipse(373.7, 288.3, 104, 114, -4)
    eyeR = ellipse(617.3, 326.5, 105, 113, 4)
    crease = stroke([(66, 216), (72, 200), (88, 194)], 5)
    skin_h = skin.difference(eyeL).difference(eyeR).difference(crease)
    fig.add("layer0", (0.984, 0.918, 0.871),
            subpaths(skin_h, [63, 6, 5, 7], [B(0.018, 0.021, 0.981, 0.996), B(0.311, 0.201, 0.551, 0.464),
                                              B(0.072, 0.219, 0.107, 0.255), B(0.591, 0.246, 0.833, 0.507)],
                     lines=[8, 0, 0, 0], order=[(373, 288), (77, 205), (617, 326)]), skin_h)

    whole = inset(body, RIM)
    stripe = band(skin, (-40, 22), B(0.769, 0.077, 0.976, 0.603), s["armR"].buffer(14, RES), soft=8)
    pin = circle(166.4, 307.1, 2.5)
    speck = circle(196.4, 327.3, 2.2)
    band_ = union(s["armL"], s["hand"]).intersection(whole).intersection(rect(B(0.085, 0.302, 0.217, 0.403), 1)).difference(
        speck.buffer(2, RES))
    band_ = largest(soften(band_, 4))
    A = ellipse(495, 610, 236, 190)
    belly = largest(soften(A.difference(affinity.translate(A, -30, -44)).intersection(
        rect(B(0.300, 0.668, 0.842, 0.921), 1)).intersection(inset(skin, 2)), 5))
    fig.add("layer1", (0.953, 0.835, 0.749),
            fit_rings([(rings(stripe)[0][0], False), (rings(band_)[0][0], False), (rings(pin)[0][0], True),
                       (rings(speck)[0][0], False), (rings(belly)[0][0], False)], [80, 54, 4, 4, 45],
                      [B(0.769, 0.077, 0.976, 0.603), B(0.085, 0.302, 0.217, 0.403), B(0.189, 0.351, 0.195, 0.358),
                       B(0.224, 0.375, 0.229, 0.380), B(0.300, 0.668, 0.842, 0.921)]))

    whiteR = inset(eyeR, 10).difference(ellipse(618, 324.5, 69, 79))
    fig.add("layer2", (0.984, 0.965, 0.957),
            subpaths(whiteR, [4, 6], [B(0.601, 0.256, 0.822, 0.498), B(0.633, 0.282, 0.793, 0.466)]), whiteR)
    whiteL = inset(eyeL, 10).difference(ellipse(400, 292, 78, 88))
    whiteL = largest(soften(whiteL, 5))
    fig.add("layer3", (0.984, 0.965, 0.961), subpaths(whiteL, [14], [B(0.322, 0.211, 0.521, 0.454)]), whiteL)
    for pid, box, n in (("layer4", B(0.457, 0.248, 0.514, 0.305), 4), ("layer5", B(0.707, 0.296, 0.762, 0.351), 3)):
        shine = ellipse((box[0] + box[2]) / 2, (box[1] + box[3]) / 2, (box[2] - box[0]) / 2, (box[3] - box[1]) / 2)
        fig.add(pid, (0.984, 0.984, 0.988), subpaths(shine, [n], [box]), shine)
    return fig
