/*
 * Fills a pose's paths from back to front through one painter, calling the motion callback just
 * before each piece so that its changes cover the piece's own shape and layers alike.
 */
#include "mascot/PipPose.h"

#include <QPainter>

namespace {

void fill(QPainter& painter, const PipPath& path, const QColor& color)
{
    painter.fillPath(path.painterPath(), color);
}

} // namespace

QColor PipPose::pieceColor(const Piece& piece) const
{
    // The sleepy pose's Zs are outside and have no layers, so they come out cream.
    return piece.outside && piece.layers.isEmpty() ? cream : ink;
}

void PipPose::paint(QPainter& painter, const PieceMotion& motion) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    fill(painter, body, ink);
    for (const Layer& layer : layers)
        fill(painter, layer.path, layer.color);
    const int count = int(pieces.size());
    for (int i = 0; i < count; ++i) {
        const Piece& piece = pieces.at(i);
        // Whatever a piece does to the painter stays with that piece.
        painter.save();
        // With an empty callback the piece stays at rest.
        if (motion)
            motion(painter, i, count, piece);
        fill(painter, piece.ink, pieceColor(piece));
        for (const Layer& layer : piece.layers)
            fill(painter, layer.path, layer.color);
        painter.restore();
    }
}
