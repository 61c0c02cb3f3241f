/*
 * Widens the effect's bounds by margins asked for afresh on each call, and draws through a
 * callback with the painter's state saved around it.
 */
#include "mascot/PipBleed.h"

#include <QPainter>

PipBleed::PipBleed(std::function<QMarginsF()> margins, std::function<void(QPainter&)> paint, QObject* parent)
    : QGraphicsEffect(parent), m_margins(std::move(margins)), m_paint(std::move(paint))
{}

QRectF PipBleed::boundingRectFor(const QRectF& rect) const
{
    return rect.marginsAdded(m_margins());
}

void PipBleed::draw(QPainter* painter)
{
    painter->save();
    m_paint(*painter);
    painter->restore();
}
