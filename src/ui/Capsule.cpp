/*
 * Helpers for painting and measuring capsules; fill() restores the painter's state.
 */
#include "ui/Capsule.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

void Capsule::fill(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Half the shorter side rounds the ends fully: 60 by 18 gives a radius of 9.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

QColor Capsule::withOpacity(QColor colour, double opacity)
{
    // Scales the alpha already there: 0.5 at 0.16 gives 0.08.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

int Capsule::textWidth(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}
