#pragma once

#include "mascot/PipPath.h"

#include <QColor>
#include <QSizeF>

#include <array>

class QPainter;

// Pip standing, for the still mood: four colours and eleven paths in the figure's unit space
// (x 0 to 1, y 0 to `aspect`, the bottom of the feet).
namespace PipArt {

constexpr qreal aspect = 0.9326;

QColor ink();        // the outline, the eye rings, the pupils and the eyelid's edge
QColor creamColor(); // the skin and the eyelids
QColor shadeColor(); // the peach shading down the right side
QColor whiteColor(); // the eye whites and the highlights

const PipPath& body();
const PipPath& cream(); // the skin, with two crease holes on the fists
const PipPath& shade();
const PipPath& leftEye();
const PipPath& leftWhite();
const PipPath& leftPupil();
const PipPath& leftShine();
const PipPath& rightEye();
const PipPath& rightWhite();
const PipPath& rightPupil();
const PipPath& rightShine();

struct Eye
{
    const PipPath& ring;
    const PipPath& white;
    const PipPath& pupil;
    const PipPath& shine;
};
// Left first, each as ring, white, pupil, highlight.
std::array<Eye, 2> eyes();

// Paints the figure into a painter already in its units. `blink` closes the lids from 0 (open)
// to 1 (closed); `gaze` moves both pupils, in figure units, inside their whites.
void paint(QPainter& painter, qreal blink, QSizeF gaze);

} // namespace PipArt
