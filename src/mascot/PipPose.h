#pragma once

#include "mascot/PipPath.h"

#include <QColor>
#include <QList>
#include <QPointF>

#include <functional>

class QPainter;

// One of Pip's full-body poses, in its own unit space (x 0 to 1, y 0 to `aspect`). Painted as
// the body in ink, then the layers in order, then each piece in a painter state of its own.
struct PipPose
{
    struct Layer
    {
        PipPath path;
        QColor color;
    };
    struct Piece
    {
        PipPath ink;          // the piece's own shape, painted first
        QList<Layer> layers;  // painted over it, in order
        QPointF center;       // pivot for pulsing, in pose units
        bool outside = false; // stands over the background rather than on the body
    };

    qreal aspect = 1;       // height in widths
    qreal pixelWidth = 950; // the drawing's width; one unit is drawn pixelWidth/950 of the view's width
    QColor ink;
    QColor cream; // fills an outside piece that has no layers, nothing else
    PipPath body;
    QList<Layer> layers;
    QList<Piece> pieces;

    // Moves one piece (translation, scale, opacity) in the painter state kept for it.
    using PieceMotion = std::function<void(QPainter& painter, int index, int count, const Piece& piece)>;

    // Paints into a painter already in the pose's units (with the body's motion applied).
    void paint(QPainter& painter, const PieceMotion& motion = {}) const;
    // The colour of a piece's own shape.
    QColor pieceColor(const Piece& piece) const;

    static const PipPose& coffee();
    static const PipPose& music();
    static const PipPose& reading();
    static const PipPose& alert();
    static const PipPose& catching();
    static const PipPose& happy();
    static const PipPose& hi();
    static const PipPose& sad();
    static const PipPose& sleepy();
};
