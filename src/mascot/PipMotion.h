#pragma once

#include "mascot/PipMood.h"

#include <QPointF>
#include <QTransform>

// How each mood moves a pose at time t (seconds since 2001-01-01 00:00 UTC). Every value is a
// function of the mood and the clock alone, so two views of one mood move in step.
namespace PipMotion {

struct Body
{
    qreal scale = 1;    // S, vertical; the horizontal scale is 2 - S
    qreal rotation = 0; // R, degrees, clockwise on screen
    qreal lift = 0;     // L, pose units
};

struct Piece
{
    QTransform transform;
    qreal opacity = 1;
};

// The still mood and the moods without motion give the identity.
Body body(PipMood mood, double t);
// About the middle of the pose's bottom edge, raised by the lift.
QTransform bodyTransform(const Body& body, qreal aspect);
Piece piece(PipMood mood, int index, int count, QPointF center, double t);

// The fractional part of a positive phase, by truncating division.
double phase(double x);

} // namespace PipMotion
