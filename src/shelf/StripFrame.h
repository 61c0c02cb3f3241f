#pragma once

#include <QPointF>
#include <QSizeF>

// Where the shelf's strip lies, measured when a mouse event arrives: the visible part of the
// strip in its window, and the scrolling row of tiles in that visible part. Points, y down.
struct StripFrame
{
    QPointF viewportOrigin; // the visible strip's top-left, in window points
    QSizeF viewportSize;
    QPointF contentOrigin;    // the row's top-left, in viewport points (left of 0 once scrolled)
    double contentHeight = 0; // the row's height, which every tile spans

    QPointF toViewport(QPointF window) const { return window - viewportOrigin; }
    QPointF toContent(QPointF window) const { return window - viewportOrigin - contentOrigin; }
};
