#pragma once

#include <QPainterPath>
#include <QSizeF>

// The notch's outline: straight sides that flare out into ears at the top, where they meet
// the screen's edge, and two rounded bottom corners.
struct NotchShape
{
    double ear = 10;
    double bottomRadius = 8;

    // The ear and corner radius actually used in a rectangle of `size`: both shrink to fit.
    double effectiveEar(QSizeF size) const;
    double effectiveRadius(QSizeF size) const;
    // The outline in a rectangle of `size` with its origin at the top left.
    QPainterPath path(QSizeF size) const;
};
