"""Prints counts and boxes of a figure's fitted paths, in units."""
from pipkit import sub_box, union_box, signed_area
import numpy as np


def report(fig):
    W = fig.width
    for pid, colour, subs in fig.paths:
        per = []
        for sub in subs:
            lines = sum(1 for s in sub[1] if s[0] == "L")
            curves = sum(1 for s in sub[1] if s[0] == "C")
            b = sub_box(sub)
            per.append((lines, curves, tuple(round(v / W, 4) for v in b)))
        L = sum(p[0] for p in per)
        C = sum(p[1] for p in per)
        box = union_box([sub_box(s) for s in subs])
        print(f"{pid:12s} {len(subs)} sub, {L} lines, {C} curves {[p[1] for p in per]}  box {tuple(round(v / W, 4) for v in box)}")
        if len(subs) > 1:
            for p in per:
                print(f"{'':14s}{p}")
