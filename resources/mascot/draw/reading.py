"""Pip sitting with an open book, looking down at it."""

from pipkit import *

W = 729
ASPECT = 1.2442
INK = (0.141, 0.149, 0.306)
RIM = 18.5


def B(*box):
    return tuple(v * W for v in box)


def mirror(half, cx):
    return [(2 * cx - x, y) for (x, y) in reversed(half)]


def shapes():
    cx = 364.5
    torso = superellipse(cx, 416, 364, 415, 2.35)
    footL = ellipse(190, 790, 88, 98, 6)
    footR = ellipse(538, 791, 88, 98, -6)
    lap = blob([(290, 760), (364, 748), (440, 760), (446, 820), (410, 862), (364, 866), (318, 862), (284, 820)])
    book = blob([(100, 458), (200, 443), (300, 454), (364, 484), (430, 454), (530, 443), (628, 458), (634, 560),
                 (626, 664), (364, 672), (102, 664), (96, 560)], samples=40)
    pages = Polygon(catmull([(104, 452), (200, 434), (300, 450), (364, 482), (430, 450), (530, 434), (624, 452)],
                            closed=False) + catmull([(624, 549), (530, 530), (430, 540), (364, 560), (300, 540), (200, 530), (104, 549)],
                                                    closed=False)).buffer(0)
    pages = smooth(pages, 3)
    hipL = ellipse(84, 740, 34, 62, 8)
    hipR = ellipse(646, 742, 36, 66, -8)
    return dict(torso=torso, footL=footL, footR=footR, lap=lap, book=book, pages=pages, hipL=hipL, hipR=hipR)


def build():
    s = shapes()
    fig = Figure("reading", W, ASPECT)
    body = largest(fillet(union(s["torso"], s["footL"].buffer(RIM, RES), s["footR"].buffer(RIM, RES),
                                s["lap"].buffer(RIM, RES), s["hipL"].buffer(RIM, RES), s["hipR"].buffer(RIM, RES)), 20))
    fig.add("body", INK, subpaths(body, [36], [B(0.001, 0.001, 0.999, ASPECT)], lines=[4]), body)

    below = union(s["footL"], s["footR"], s["lap"], s["hipL"], s["hipR"]).buffer(RIM, RES)
    hands = union(circle(114, 588, 50), circle(615, 588, 50))
    cover = union(s["book"].buffer(5, RES).difference(hands), hands.boundary.buffer(5, RES).intersection(s["book"].buffer(5, RES)))
    skin = largest(soften(inset(body, RIM).difference(cover).difference(below), 4))
    sockets = [ellipse(242.4, 325.2, 101, 103.5, -4), ellipse(483.4, 329.2, 101.3, 105.3, 4)]
    skin_eyes = skin.difference(sockets[0]).difference(sockets[1])
    fig.add("layer0", (0.984, 0.914, 0.859),
            subpaths(skin_eyes, [57, 7, 5], [B(0.026, 0.028, 0.975, 0.921), B(0.194, 0.304, 0.471, 0.588),
                                             B(0.524, 0.307, 0.802, 0.596)], lines=[6, 0, 0]), skin_eyes)

    stripe = skin.difference(affinity.translate(skin, -54, 24)).intersection(
        Polygon([(470, 30), (760, 30), (760, 520), (470, 520)]))
    stripe = largest(soften(stripe.difference(s["book"].buffer(30, RES)), 5))
    fig.add("layer1", (0.949, 0.824, 0.737), subpaths(stripe, [85], [B(0.661, 0.060, 0.972, 0.684)]), stripe)

    fig.add("layer2", (0.984, 0.918, 0.863), subpaths(s["footR"], [8], [B(0.617, 0.950, 0.860, 1.220)]), s["footR"])
    fig.add("layer3", (0.984, 0.914, 0.859), subpaths(s["footL"], [7], [B(0.143, 0.949, 0.382, 1.218)]), s["footL"])
    fig.add("layer4", (0.984, 0.976, 0.976), subpaths(s["pages"], [28], [B(0.143, 0.617, 0.857, 0.753)], lines=[4]),
            s["pages"])

    whites = []
    for sock, box, n, ln, pid in ((sockets[1], B(0.538, 0.321, 0.788, 0.582), 7, 4, "layer5"),
                                  (sockets[0], B(0.208, 0.317, 0.458, 0.571), 11, 0, "layer6")):
        c = sock.centroid
        white = inset(sock, 10.5).difference(ellipse(c.x + 6, c.y + 34, 70, 68))
        white = largest(soften(white, 7))
        fig.add(pid, (0.98, 0.957, 0.949), subpaths(white, [n], [box], lines=[ln]), white)

    fig.add("layer7", (0.984, 0.914, 0.859), subpaths(s["lap"], [13], [B(0.390, 1.029, 0.613, 1.187)]), s["lap"])
    lapShade = s["lap"].difference(affinity.translate(s["lap"], 0, -26))
    lapShade = largest(soften(lapShade, 3))
    fig.add("layer8", (0.945, 0.82, 0.733), subpaths(lapShade, [37], [B(0.394, 1.112, 0.601, 1.188)]), lapShade)
    fig.add("layer9", (0.941, 0.808, 0.71), subpaths(s["hipR"], [9], [B(0.840, 0.931, 0.933, 1.106)], lines=[2]),
            s["hipR"])
    fig.add("layer10", (0.949, 0.827, 0.737), subpaths(s["hipL"], [9], [B(0.076, 0.935, 0.157, 1.097)], lines=[2]),
            s["hipL"])
    for pid, box, n in (("layer11", B(0.376, 0.442, 0.433, 0.497), 3), ("layer12", B(0.567, 0.446, 0.622, 0.499), 4)):
        cxs, cys = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        shine = ellipse(cxs, cys, (box[2] - box[0]) / 2, (box[3] - box[1]) / 2)
        fig.add(pid, (0.984, 0.976, 0.976), subpaths(shine, [n], [box]), shine)
    return fig
