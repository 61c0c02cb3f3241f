"""Pip in headphones, eyes closed, fists up, notes floating."""

from pipkit import *

W = 932
ASPECT = 1.0064
INK = (0.09, 0.102, 0.224)
CREAM = (0.976, 0.902, 0.851)
RIM = 15.5


def B(*box):
    return tuple(v * W for v in box)


def mirror(half, cx):
    return [(2 * cx - x, y) for (x, y) in reversed(half)]


def shapes():
    cx = 466
    half = [(600, 100), (702, 150), (764, 240), (792, 360), (800, 500), (794, 640), (768, 760), (716, 848), (616, 894)]
    torso = blob([(cx, 90)] + half + [(cx, 904)] + mirror(half, cx))
    fistL = ellipse(128, 588, 74, 80, -10)
    fistR = ellipse(758, 592, 64, 70, 10)
    footL = soften(Polygon([(300, 820), (446, 820), (440, 937.6), (308, 937.6)]), 30)
    footR = soften(Polygon([(486, 820), (632, 820), (624, 937.6), (492, 937.6)]), 30)
    band = stroke([(152, 250), (226, 118), (466, 62), (700, 126), (768, 256)], 48, samples=40)
    cupL = ellipse(78, 357, 55, 95, 4)
    cupR = ellipse(812, 358, 63, 97, -4)
    cushL = blob([(150, 240), (186, 280), (200, 354), (182, 430), (132, 467), (98, 460), (80, 442), (80, 424), (86, 350), (108, 268)])
    cushR = ellipse(728, 360, 42, 117, -6)
    return dict(torso=torso, fistL=fistL, fistR=fistR, footL=footL, footR=footR, band=band, cupL=cupL, cupR=cupR,
                cushL=cushL, cushR=cushR)


def closed_eye_up(x0, x1, y, height, thick):
    mid = (x0 + x1) / 2
    return stroke([(x0, y), (mid - (x1 - x0) * 0.27, y - height * 0.8), (mid, y - height),
                   (mid + (x1 - x0) * 0.27, y - height * 0.8), (x1, y)], thick)


def note_single():
    head = ellipse(38, 192, 36, 27, -20)
    stem = Polygon([(60, 188), (74, 188), (74, 96), (60, 96)])
    flag = stroke([(67, 100), (88, 116), (100, 138), (95, 160)], 8)
    return smooth(union(head, stem, flag), 4)


def note_double():
    h1 = ellipse(826, 146, 28, 21, -20)
    h2 = ellipse(896, 128, 28, 21, -20)
    s1 = Polygon([(843, 142), (855, 142), (855, 28), (843, 28)])
    s2 = Polygon([(913, 124), (925, 124), (925, 10), (913, 10)])
    beam = Polygon([(843, 20), (925, 0), (925, 26), (843, 46)])
    return smooth(union(h1, h2, s1, s2, beam), 3)


def build():
    s = shapes()
    fig = Figure("music", W, ASPECT)
    head = union(s["torso"], s["fistL"], s["fistR"], s["footL"], s["footR"])
    phones = union(s["band"], s["cupL"], s["cupR"], s["cushL"], s["cushR"])
    body = largest(fillet(union(head, phones.buffer(RIM, RES)), 18))
    fig.add("body", INK, subpaths(body, [38], [B(0.008, 0.008, 0.955, ASPECT)], lines=[6]), body)

    skin = inset(head, RIM).difference(s["band"].buffer(RIM, RES))
    slits = []
    for fist, side in ((s["fistL"], 1), (s["fistR"], -1)):
        c = fist.centroid
        band = fist.exterior.buffer(5, RES).intersection(inset(s["torso"], 8))
        band = band.intersection(Polygon([(c.x - 200, c.y - 10), (c.x + 200, c.y - 10), (c.x + 200, 1000), (c.x - 200, 1000)]))
        slits.append(band)
    skin = largest(skin.difference(union(*slits)))
    eyes = [closed_eye_up(214, 388, 426, 70, 7), closed_eye_up(460, 634, 436, 66, 7)]
    knuckles = [stroke([(103, 553), (112, 538), (129, 533)], 4.5), stroke([(740, 580), (752, 566), (766, 564)], 4.5)]
    skin_h = skin
    for h in eyes + knuckles:
        skin_h = skin_h.difference(h)
    fig.add("layer0", (0.984, 0.914, 0.871),
            subpaths(skin_h, [61, 10, 11, 5, 4],
                     [B(0.060, 0.132, 0.866, 0.989), B(0.221, 0.369, 0.424, 0.463), B(0.486, 0.385, 0.688, 0.474),
                      B(0.107, 0.569, 0.143, 0.600), B(0.790, 0.602, 0.825, 0.627)], lines=[6, 0, 0, 0, 0],
                     order=[(300, 400), (547, 410), (116, 545), (753, 572)]), skin_h)

    # shading
    headR = skin.difference(affinity.translate(skin, -44, 20)).intersection(
        Polygon([(560, 100), (700, 100), (700, 350), (560, 350)]))
    headR = largest(soften(headR, 4))
    wedge = skin.intersection(ellipse(745, 470, 30, 38)).difference(s["cushR"].buffer(RIM + 2, RES))
    wedge = largest(soften(wedge, 3))
    fistU = s["fistL"].intersection(skin).difference(affinity.translate(s["fistL"], -6, -28))
    fistU = largest(soften(fistU, 4))
    belly = skin.difference(affinity.translate(skin, -52, -40)).intersection(
        Polygon([(250, 600), (780, 600), (780, 940), (250, 940)]))
    belly = largest(soften(belly.difference(s["fistR"].buffer(12, RES)), 5))
    fig.add("layer1", (0.957, 0.831, 0.741),
            fit_rings([(rings(p)[0][0], False) for p in (headR, wedge, fistU, belly)], [22, 16, 13, 52],
                      [B(0.615, 0.159, 0.739, 0.367), B(0.734, 0.471, 0.776, 0.531), B(0.089, 0.613, 0.237, 0.706),
                       B(0.271, 0.645, 0.802, 0.932)]))

    band = s["band"]
    fig.add("layer2", (0.482, 0.525, 0.733), subpaths(band, [28], [B(0.143, 0.025, 0.830, 0.250)], lines=[4]), band)
    streak = band.difference(affinity.translate(band, 7, 18)).intersection(
        Polygon([(190, 0), (440, 0), (440, 300), (190, 300)]))
    streak = soften(streak, 3)
    dark = largest(band.difference(streak))
    sb = largest(streak).bounds
    specks = []
    for f in (0.1, 0.2, 0.3):
        x = sb[0] + (sb[2] - sb[0]) * f
        col = largest(streak).intersection(LineString([(x, 0), (x, 400)]))
        y = (col.bounds[1] + col.bounds[3]) / 2
        specks.append(circle(x, y, 2.4))
    dark_rings = [(rings(dark)[0][0], False)] + [(rings(p)[0][0], False) for p in specks]
    sp = [None, None, None]
    fig.add("layer3", (0.196, 0.227, 0.404),
            fit_rings(dark_rings, [41, 4, 4, 4], [B(0.146, 0.025, 0.823, 0.248)] + sp, lines=[4, 0, 0, 0]))

    cupR = s["cupR"]
    cupR_subs = subpaths(cupR, [9], [B(0.804, 0.280, 0.939, 0.489)])
    fig.add("layer4", (0.486, 0.529, 0.737), cupR_subs, cupR)
    streakR = stroke([(805, 287), (830, 289), (847, 309), (851, 359)], 5.5)
    midR = cupR.difference(streakR)
    fig.add("layer5", (0.231, 0.271, 0.478),
            cupR_subs + subpaths(midR, [9, 7], [B(0.804, 0.280, 0.939, 0.489), B(0.857, 0.302, 0.919, 0.391)])[1:], midR)
    fig.add("layer6", (0.176, 0.204, 0.365), subpaths(s["cushR"], [27], [B(0.738, 0.258, 0.827, 0.505)]), s["cushR"])
    cushL = s["cushL"].difference(circle(83, 433, 1.8))
    fig.add("layer7", (0.176, 0.204, 0.365),
            subpaths(cushL, [51, 4], [B(0.086, 0.257, 0.215, 0.501), B(0.087, 0.463, 0.090, 0.467)], lines=[2, 0]), cushL)
    cupL = s["cupL"]
    cupL_subs = subpaths(cupL, [8], [B(0.024, 0.278, 0.141, 0.468)])
    fig.add("layer8", (0.494, 0.533, 0.741), cupL_subs, cupL)
    streakL = stroke([(54, 335), (58, 304), (74, 287), (97, 281)], 5.5)
    midL = cupL.difference(streakL)
    fig.add("layer9", (0.231, 0.271, 0.475),
            subpaths(midL, [8, 5], [B(0.024, 0.278, 0.139, 0.468), B(0.053, 0.297, 0.107, 0.365)]), midL)

    n0 = note_single()
    n1 = note_double()
    fig.add("piece0", CREAM, subpaths(n0, [16], [B(0.000, 0.091, 0.113, 0.230)]), n0)
    fig.add("piece1", CREAM, subpaths(n1, [21], [B(0.856, 0.000, 1.000, 0.172)]), n1)
    return fig
