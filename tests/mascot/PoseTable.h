#pragma once

#include "mascot/PipPath.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// What each path of Pip's figures must be, and the measures taken of a drawn path.
struct PathRow
{
    QString name;
    const PipPath* path;
    int subpaths;
    int lines;
    int curves;
    QList<int> perSubpath; // segment counts by subpath; empty when not listed
    QRectF box;            // the tight box, from (x0, y0, x1, y1)
    QList<QRectF> boxes;   // boxes of listed subpaths, by index; null rects are not listed
    qreal aspect;
    enum Kind
    {
        body,
        layer,
        inside, // a piece on the body
        outside,
        standing,   // part of the standing figure, on its body
        pieceLayer, // a layer of a piece, inside the piece's own shape
    } kind;
    const PipPath* bodyPath;
};

inline QRectF box(qreal x0, qreal y0, qreal x1, qreal y1)
{
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Splits a path's operations into one painter path per subpath.
inline QList<QPainterPath> subpathsOf(const PipPath& path)
{
    QList<QPainterPath> out;
    for (const PipPath::Op& op : path.ops()) {
        const auto& p = op.points;
        switch (op.verb) {
        case PipPath::Verb::move:
            out.append(QPainterPath());
            out.last().moveTo(p[0], p[1]);
            break;
        case PipPath::Verb::line:
            out.last().lineTo(p[0], p[1]);
            break;
        case PipPath::Verb::curve:
            out.last().cubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        case PipPath::Verb::close:
            out.last().closeSubpath();
            break;
        }
    }
    return out;
}
