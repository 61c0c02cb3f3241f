"""Pip standing: the still figure."""

from pipkit import *

INK = (0.118, 0.126, 0.23)
CREAM = (0.987, 0.929, 0.879)
SHADE = (0.957, 0.846, 0.756)
WHITE = (0.981, 0.962, 0.951)

W = 950
ASPECT = 0.9326


def B(*box):
    return tuple(v * W for v in box)


def torso():
    half = [(620, 20), (752, 92), (848, 210), (902, 362), (922, 525), (912, 680), (860, 792), (742, 850), (606, 866)]
    pts = [(478, 2)] + half + [(478, 869)] + [(956 - x, y) for (x, y) in reversed(half)]
    return blob(pts)


def feet():
    # rounded blocks with straight sides and soles
    left = soften(Polygon([(225, 760), (420, 760), (414, 886), (238, 886)]), 34)
    right = soften(Polygon([(530, 760), (725, 760), (712, 886), (536, 886)]), 34)
    return left, right


def fists():
    left = ellipse(96, 455, 96, 104, -8)
    right = ellipse(860, 510, 90, 96, 6)
    return left, right


def build():
    fig = Figure("standing", W, ASPECT)
    lf, rf = fists()
    lfoot, rfoot = feet()
    body = fillet(union(torso(), lf, rf, lfoot, rfoot), 14)
    body = largest(body)
    fig.add("body", INK, subpaths(body, [39], [B(0, 0, 1, ASPECT)], lines=[6]), body)

    # skin: the silhouette inset, with slits where the fists meet the body
    skin = inset(body, 17.5)
    slits = []
    for fist, cut in ((lf, 395), (rf, 455)):
        band = fist.exterior.buffer(5.5, RES).intersection(inset(torso(), 8))
        band = band.intersection(Polygon([(-50, cut), (1000, cut), (1000, 1000), (-50, 1000)]))
        slits.append(band)
    skin = skin.difference(union(*slits))
    skin = largest(skin)
    creases = [
        stroke([(74, 418), (80, 402), (92, 396)], 5.5),
        stroke([(855, 467), (868, 469), (881, 487)], 5.5),
    ]
    skin_with = skin
    for c in creases:
        skin_with = skin_with.difference(c)
    cream_subs = subpaths(skin_with, [64, 6, 6],
                          [B(0.017, 0.019, 0.983, 0.916), B(0.073, 0.413, 0.100, 0.445), B(0.895, 0.487, 0.933, 0.518)],
                          lines=[6, 0, 0])
    fig.add("cream", CREAM, cream_subs, skin_with)

    # shading down the right side
    head_stripe = skin.difference(affinity.translate(skin, -46, 26)).intersection(
        Polygon([(690, 0), (950, 0), (950, 410), (690, 410)]))
    head_stripe = largest(soften(head_stripe, 4))
    fist_under = lf.intersection(skin).difference(affinity.translate(lf, -8, -30))
    fist_under = largest(soften(fist_under, 4))
    belly = ellipse(560, 690, 300, 170)
    crescent = belly.intersection(skin).difference(ellipse(520, 640, 330, 190))
    crescent = largest(soften(crescent, 5))
    speck1 = circle(718, 79, 2.5)
    speck2 = circle(900, 605, 2.5)
    shade_rings = []
    for shp in (speck1, head_stripe, fist_under, crescent, speck2):
        (ext, _), = rings(shp)
        shade_rings.append((ext, False))
    shade_subs = fit_rings(shade_rings, [4, 48, 10, 63, 4],
                           [B(0.716, 0.077, 0.721, 0.082), B(0.721, 0.082, 0.934, 0.429), B(0.093, 0.491, 0.205, 0.570),
                            B(0.264, 0.552, 0.895, 0.859), B(0.898, 0.603, 0.903, 0.608)])
    fig.add("shade", SHADE, shade_subs)

    for side, ring_box, white_box, pupil_box, shine_box, counts, tilt in (
        ("left", (0.254, 0.206, 0.476, 0.441), (0.264, 0.216, 0.466, 0.431), (0.263, 0.217, 0.392, 0.385),
         (0.306, 0.232, 0.352, 0.276), (8, 7, 7, 3), -6),
        ("right", (0.532, 0.245, 0.754, 0.479), (0.542, 0.255, 0.743, 0.468), (0.542, 0.256, 0.670, 0.425),
         (0.584, 0.269, 0.629, 0.312), (5, 6, 6, 3), 5),
    ):
        rb = B(*ring_box)
        cx, cy = (rb[0] + rb[2]) / 2, (rb[1] + rb[3]) / 2
        ring = ellipse(cx, cy, (rb[2] - rb[0]) / 2, (rb[3] - rb[1]) / 2, tilt)
        white = inset(ring, 9.5)
        pb = B(*pupil_box)
        pupil = ellipse((pb[0] + pb[2]) / 2, (pb[1] + pb[3]) / 2, (pb[2] - pb[0]) / 2, (pb[3] - pb[1]) / 2, tilt)
        sb = B(*shine_box)
        shine = blob([(sb[0], sb[3] - 6), (sb[0] + 8, sb[1] + 4), (sb[2] - 4, sb[1]), (sb[2], sb[1] + 14),
                      (sb[0] + 22, sb[3])])
        for pid, shp, n, box, colour in (("Eye", ring, counts[0], rb, INK), ("White", white, counts[1], B(*white_box), WHITE),
                                          ("Pupil", pupil, counts[2], pb, INK), ("Shine", shine, counts[3], sb, WHITE)):
            fig.add(side + pid, colour, subpaths(shp, [n], [box]), shp)
    return fig


if __name__ == "__main__":
    import sys
    fig = build()
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp"
    render(fig, f"{out}/standing.png", 0.5)
    render(fig, f"{out}/standing-small.png", 34 / 950)
