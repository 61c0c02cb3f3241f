"""Pip sad: looking down, lids drooping, a blue tear."""

from pipkit import *

W = 727
ASPECT = 1.348
INK = (0.122, 0.122, 0.231)
RIM = 21.5


def B(*box):
    return tuple(v * W for v in box)


def shapes():
    torso = superellipse(364, 470, 324, 470, 2.25)
    armL = capsule((64, 560), (46, 800), 44)
    armR = capsule((664, 560), (682, 800), 44)
    footL = soften(Polygon([(200, 900), (340, 900), (334, 980), (206, 980)]), 26)
    footR = soften(Polygon([(388, 900), (528, 900), (520, 980), (394, 980)]), 26)
    return dict(torso=torso, armL=armL, armR=armR, footL=footL, footR=footR)


def droopy_eye(x0, x1, top_in, top_out, bottom, inner_left):
    """An eye whose upper edge slants down towards the outside."""
    cx = (x0 + x1) / 2
    e = ellipse(cx, (min(top_in, top_out) + bottom) / 2 + 6, (x1 - x0) / 2, (bottom - min(top_in, top_out)) / 2 + 10)
    if inner_left:
        cut = Polygon([(x0 - 50, top_in - 2), (x1 + 50, top_out + 12), (x1 + 50, 2000), (x0 - 50, 2000)])
    else:
        cut = Polygon([(x0 - 50, top_out + 12), (x1 + 50, top_in - 2), (x1 + 50, 2000), (x0 - 50, 2000)])
    return soften(e.intersection(cut), 14)


def tear(cx, top, bottom, half):
    return blob([(cx, top), (cx + half * 0.55, top + (bottom - top) * 0.45), (cx + half, bottom - half * 0.9),
                 (cx, bottom), (cx - half, bottom - half * 0.9), (cx - half * 0.55, top + (bottom - top) * 0.45)])


def build():
    s = shapes()
    fig = Figure("sad", W, ASPECT)
    body_src = union(s["torso"], s["armL"], s["armR"], s["footL"], s["footR"])
    eyeR = droopy_eye(358.4, 582.3, 319.2, 372, 488, inner_left=True)
    tr = tear(505, 494, 568.5, 23.5)
    body = largest(fillet(union(body_src, tr.buffer(RIM, RES)), 16))
    fig.add("body", INK, subpaths(body, [30], [B(0.001, 0, 1, ASPECT)], lines=[10]), body)

    skin = inset(body, RIM)
    cuts = [capsule((364, 910), (364, 990), 7)]
    skin = largest(skin.difference(union(*cuts)))
    eyeL = droopy_eye(106, 329.3, 318.4, 372, 490, inner_left=False)
    eyeRT = union(eyeR, tr.buffer(10, RES))
    skin_h = skin.difference(eyeL).difference(eyeRT)
    fig.add("layer0", (0.984, 0.914, 0.863),
            subpaths(skin_h, [63, 6, 10], [B(0.030, 0.030, 0.970, 1.319), B(0.146, 0.438, 0.453, 0.686),
                                            B(0.493, 0.439, 0.801, 0.795)], lines=[6, 4, 8],
                     order=[(218, 410), (470, 440)]), skin_h)

    speck = circle(426.2, 29.3, 1.9)
    stripe = band(inset(body, RIM), (-58, 26), B(0.591, 0.040, 0.970, 1.063), eyeRT.buffer(12, RES), soft=8)
    A = ellipse(381, 760, 214, 125)
    belly = largest(soften(A.difference(affinity.translate(A, 0, -34)).intersection(
        rect(B(0.230, 1.034, 0.818, 1.217), 1)).intersection(inset(skin, 2)), 5))
    fig.add("layer1", (0.957, 0.827, 0.745),
            fit_rings([(rings(p)[0][0], False) for p in (speck, stripe, belly)], [4, 137, 29],
                      [B(0.584, 0.038, 0.589, 0.043), B(0.591, 0.040, 0.970, 1.063), B(0.230, 1.034, 0.818, 1.217)]))

    for pid, eye, box, pupil in (("layer2", eyeR, B(0.507, 0.461, 0.787, 0.663), (470, 470, 66, 60)),
                                 ("layer3", eyeL, B(0.160, 0.460, 0.439, 0.665), (224, 470, 66, 60))):
        white = largest(soften(inset(eye, 10).difference(ellipse(*pupil)), 4))
        fig.add(pid, (0.984, 0.965, 0.961), subpaths(white, [9], [box], lines=[4]), white)
    pale_box = B(0.663, 0.678, 0.727, 0.782)
    pale_subs = subpaths(tr, [5], [pale_box])
    fig.add("layer4", (0.949, 0.973, 0.992), pale_subs, tr)
    blue = tr.difference(ellipse(494, 546, 8, 10))
    fig.add("layer5", (0.439, 0.757, 0.976),
            subpaths(blue, [8, 3], [B(0.663, 0.679, 0.727, 0.782), B(0.670, 0.739, 0.693, 0.766)]), blue)
    for pid, box, n, col in (("layer6", B(0.347, 0.567, 0.400, 0.615), 3, (0.984, 0.98, 0.984)),
                             ("layer7", B(0.600, 0.580, 0.652, 0.626), 4, (0.984, 0.984, 0.984))):
        shine = ellipse((box[0] + box[2]) / 2, (box[1] + box[3]) / 2, (box[2] - box[0]) / 2, (box[3] - box[1]) / 2)
        fig.add(pid, col, subpaths(shine, [n], [box]), shine)
    return fig
