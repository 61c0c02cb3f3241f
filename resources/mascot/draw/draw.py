"""Draws every figure of Pip: writes resources/mascot/<figure>.svg and previews.

    python3 draw.py [figure...]      (needs python3-numpy, python3-shapely, python3-cairo)
"""
import importlib
import os
import sys

import check
from pipkit import render

FIGURES = ["standing", "coffee", "music", "reading", "alert", "catching", "happy", "hi", "sad", "sleepy"]

here = os.path.dirname(os.path.abspath(__file__))
names = sys.argv[1:] or FIGURES
preview = os.environ.get("PIP_PREVIEW", "/tmp")
for name in names:
    fig = importlib.import_module(name).build()
    with open(os.path.join(here, "..", f"{name}.svg"), "w") as out:
        out.write(fig.svg())
    render(fig, os.path.join(preview, f"{name}.png"), 0.5)
    check.report(fig)
    check.validate(fig)
