"""Pip reaching up, wide-eyed, for a falling sheet of paper."""

from pipkit import *

W = 747
ASPECT = 1.5529
INK = (0.125, 0.133, 0.251)
CREAM = (0.984, 0.906, 0.851)
RIM = 17


def B(*box):
    return tuple(v * W for v in box)


def shapes():
    torso = superellipse(373, 730, 322, 358, 2.3)
    armL = capsule((112, 720), (80, 450), 50)
    armR = capsule((634, 720), (666, 450), 50)
    fistL = ellipse(75, 420, 75, 72, -6)
    fistR = ellipse(671, 422, 75, 72, 6)
    footL = soften(Polygon([(226, 1060), (352, 1060), (348, 1159.5), (232, 1159.5)]), 30)
    footR = soften(Polygon([(394, 1060), (520, 1060), (514, 1159.5), (398, 1159.5)]), 30)
    sheet = blob([(222, 40), (300, 20), (400, 6), (470, 2), (500, 60), (506, 160), (498, 260), (480, 318),
                  (380, 322), (280, 316), (228, 300), (218, 200), (216, 110)])
    return dict(torso=torso, armL=armL, armR=armR, fistL=fistL, fistR=fistR, footL=footL, footR=footR, sheet=sheet)


def build():
    s = shapes()
    fig = Figure("catching", W, ASPECT)
    arms = union(s["armL"], s["armR"], s["fistL"], s["fistR"])
    body = largest(fillet(union(s["torso"], arms, s["footL"], s["footR"]), 16))
    fig.add("body", INK, subpaths(body, [36], [B(0, 0.467, 0.999, min(ASPECT, 1.552 + 0.00045))], lines=[14]), body)

    skin = inset(body, RIM)
    cuts = [
        union(s["armL"], s["fistL"]).boundary.buffer(5, RES).intersection(s["torso"].buffer(14, RES)).intersection(
            Polygon([(112, 0), (400, 0), (400, 700), (112, 700)])),
        union(s["armR"], s["fistR"]).boundary.buffer(5, RES).intersection(s["torso"].buffer(14, RES)).intersection(
            Polygon([(346, 0), (634, 0), (634, 700), (346, 700)])),
        capsule((373, 1070), (373, 1170), 7),
    ]
    eyeR = ellipse(462, 592, 94, 104, 4)
    channel = capsule((540, 578), (604, 560), 5)
    skin = largest(skin.difference(union(*cuts)).difference(eyeR).difference(channel))
    eyeL = ellipse(261.8, 578.9, 89.2, 95.6, -4)
    creases = [stroke([(80, 444), (86, 420), (100, 414)], 5.5), stroke([(650, 418), (664, 420), (672, 448)], 5.5)]
    skin_h = skin.difference(eyeL)
    for c in creases:
        skin_h = skin_h.difference(c)
    fig.add("layer0", (0.988, 0.922, 0.875),
            subpaths(skin_h, [69, 5, 5, 5], [B(0.023, 0.490, 0.977, 1.530), B(0.103, 0.552, 0.137, 0.601),
                                              B(0.867, 0.555, 0.903, 0.606), B(0.231, 0.647, 0.470, 0.903)],
                     lines=[12, 0, 0, 0], order=[(90, 428), (662, 430), (262, 579)]), skin_h)

    sb = B(0.626, 0.523, 0.766, 0.735)
    stripe = largest(soften(skin.intersection(rect(sb, 1)).intersection(s["armR"].buffer(125, RES)).difference(
        s["armR"].buffer(6, RES)).difference(eyeR.buffer(12, RES)), 5))
    armLs = largest(soften(s["armL"].intersection(skin).intersection(rect(B(0.060, 0.669, 0.208, 0.892), 1)).difference(
        s["fistL"].buffer(10, RES)), 5))
    right = band(union(s["armR"], inset(s["torso"], RIM)).intersection(skin), (-46, -46), B(0.278, 0.679, 0.919, 1.431),
                 s["fistR"].buffer(12, RES), soft=6)
    fig.add("layer1", (0.976, 0.859, 0.776),
            fit_rings([(rings(p)[0][0], False) for p in (stripe, armLs, right)], [26, 60, 163],
                      [B(0.626, 0.523, 0.766, 0.735), B(0.060, 0.669, 0.208, 0.892), B(0.278, 0.679, 0.919, 1.431)],
                      lines=[0, 0, 2]))

    whiteR = inset(eyeR, 10).difference(ellipse(462, 566, 62, 72)).difference(rect((0, 0, 800, 510)))
    whiteR = largest(soften(whiteR, 5))
    fig.add("layer2", (0.992, 0.988, 0.992), subpaths(whiteR, [10], [B(0.505, 0.683, 0.730, 0.918)], lines=[2]), whiteR)
    whiteL = inset(eyeL, 9).difference(ellipse(262, 556, 56, 64)).difference(rect((0, 0, 800, 492)))
    whiteL = largest(soften(whiteL, 5))
    fig.add("layer3", (0.992, 0.988, 0.992), subpaths(whiteL, [13], [B(0.243, 0.659, 0.458, 0.889)]), whiteL)
    for pid, box, col in (("layer4", B(0.383, 0.677, 0.434, 0.726), (0.988, 0.984, 0.988)),
                          ("layer5", B(0.551, 0.695, 0.599, 0.741), (0.984, 0.98, 0.984))):
        shine = ellipse((box[0] + box[2]) / 2, (box[1] + box[3]) / 2, (box[2] - box[0]) / 2, (box[3] - box[1]) / 2)
        fig.add(pid, col, subpaths(shine, [3], [box]), shine)

    strokes = [
        (capsule((160, 240), (196, 224), 10), (0.204, 0.290, 0.274, 0.330), (0.2377, 0.3093)),
        (capsule((168, 146), (210, 180), 10), (0.211, 0.184, 0.296, 0.253), (0.2523, 0.2169)),
        None,
        (capsule((550, 164), (594, 130), 10), (0.724, 0.161, 0.808, 0.232), (0.7655, 0.1955)),
        (stroke([(556, 224), (576, 211), (596, 206)], 10), (0.733, 0.268, 0.808, 0.306), (0.7703, 0.2855)),
    ]
    for i, entry in enumerate(strokes):
        if entry is None:
            sheet = s["sheet"]
            sub = fit_piece(sheet, 17, B(0.288, 0.000, 0.681, 0.434), B(0.4937, 0.2264))
            fig.add("piece2", INK, sub, sheet)
            face = inset(sheet, 18)
            fig.add("piece2Layer0", (0.996, 0.992, 0.992), subpaths(face, [18], [B(0.313, 0.027, 0.658, 0.411)]), face)
            corner = Polygon([(426, 26), (478, 26), (478, 78)]).buffer(0)
            corner = soften(corner, 4)
            fig.add("piece2Layer1", (0.957, 0.945, 0.949), subpaths(corner, [5], [B(0.570, 0.034, 0.642, 0.104)]), corner)
            continue
        shape, box, center = entry
        fig.add(f"piece{i}", CREAM, fit_piece(shape, 6, B(*box), B(*center)), shape)
    return fig
