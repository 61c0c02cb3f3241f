/*
 * Holds a table from symbol names to an optional theme icon name and a function that paints the
 * glyph. Most painters go through inUnit(), which maps the unit square onto the box and hands over
 * a pen in the painter's brush colour, so coordinates and line widths are fractions of the box.
 * checkmarkCircleFill() instead works at the box's size. The caller must set the brush to the
 * wanted colour before painting.
 */
#include "ui/SymbolMap.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// Glyphs are drawn in a unit square, then scaled into the box.
void inUnit(QPainter& painter, const QRectF& box, const std::function<void(QPainter&, QPen&)>& draw)
{
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width(), box.height());
    // The colour has to be read before the brush is cleared below. The width scales with the box:
    // 0.1 is 1.6 pixels in a box of 16. Antialiasing is not switched on here, so it follows the
    // caller's painter.
    QPen pen(painter.brush().color(), 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw(painter, pen);
    painter.restore();
}

void minus(QPainter& p, const QRectF& box)
{
    inUnit(p, box, [](QPainter& p, QPen&) { p.drawLine(QPointF(0.18, 0.5), QPointF(0.82, 0.5)); });
}

void minusCircle(QPainter& p, const QRectF& box)
{
    inUnit(p, box, [](QPainter& p, QPen& pen) {
        pen.setWidthF(0.08);
        // The painter holds its own copy of the pen, so a changed width counts only once the pen
        // is set again.
        p.setPen(pen);
        p.drawEllipse(QPointF(0.5, 0.5), 0.42, 0.42);
        p.drawLine(QPointF(0.3, 0.5), QPointF(0.7, 0.5));
    });
}

void checkmarkCircleFill(QPainter& p, const QRectF& box)
{
    // Built at the box's size: a boolean of paths is flattened in its own units.
    const QTransform toBox = QTransform::fromTranslate(box.left(), box.top()).scale(box.width(), box.height());
    QPainterPath disc;
    disc.addEllipse(QPointF(0.5, 0.5), 0.46, 0.46);
    QPainterPath tick;
    tick.moveTo(0.29, 0.52);
    tick.lineTo(0.44, 0.67);
    tick.lineTo(0.72, 0.36);
    QPainterPathStroker stroker;
    // The tick is mapped to the box before it is stroked, so the width must be scaled by hand.
    stroker.setWidth(0.1 * box.width());
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The tick is cut out of the disc, not painted over it, so whatever lies behind shows through.
    // A point (0.5, 0.5) in a box of 16 at (10, 20) maps to (18, 28).
    p.fillPath(toBox.map(disc).subtracted(stroker.createStroke(toBox.map(tick))), p.brush().color());
    p.restore();
}

void exclamationCircle(QPainter& p, const QRectF& box)
{
    inUnit(p, box, [](QPainter& p, QPen& pen) {
        pen.setWidthF(0.08);
        p.setPen(pen);
        p.drawEllipse(QPointF(0.5, 0.5), 0.42, 0.42);
        p.drawLine(QPointF(0.5, 0.28), QPointF(0.5, 0.55));
        // inUnit() leaves no brush set, so the dot needs one of its own, and no pen that would
        // fatten it.
        p.setBrush(pen.color());
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(0.5, 0.7), 0.055, 0.055);
    });
}

void appDashed(QPainter& p, const QRectF& box)
{
    inUnit(p, box, [](QPainter& p, QPen& pen) {
        pen.setWidthF(0.07);
        pen.setCapStyle(Qt::FlatCap);
        // Dash lengths count in pen widths: 1.6 × 0.07 = 0.112 drawn, 1.2 × 0.07 = 0.084 open.
        // Round caps would add 0.07 to each dash and nearly close the gaps, hence the flat ones.
        pen.setDashPattern({1.6, 1.2});
        p.setPen(pen);
        p.drawRoundedRect(QRectF(0.1, 0.1, 0.8, 0.8), 0.2, 0.2);
    });
}

void bell(QPainter& p, const QRectF& box)
{
    inUnit(p, box, [](QPainter& p, QPen& pen) {
        pen.setWidthF(0.08);
        p.setPen(pen);
        QPainterPath body;
        body.moveTo(0.18, 0.72);
        body.lineTo(0.82, 0.72);
        body.cubicTo(0.72, 0.62, 0.74, 0.5, 0.74, 0.42);
        body.cubicTo(0.74, 0.27, 0.63, 0.17, 0.5, 0.17);
        body.cubicTo(0.37, 0.17, 0.26, 0.27, 0.26, 0.42);
        body.cubicTo(0.26, 0.5, 0.28, 0.62, 0.18, 0.72);
        body.closeSubpath();
        p.drawPath(body);
        p.drawLine(QPointF(0.5, 0.1), QPointF(0.5, 0.17));
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting at
        // 180 and spanning 180 draws the lower half of the ellipse, from y = 0.80 down to 0.88,
        // just below the bell's rim.
        p.drawArc(QRectF(0.41, 0.72, 0.18, 0.16), 180 * 16, 180 * 16);
    });
}

void handRaised(QPainter& p, const QRectF& box)
{
    inUnit(p, box, [](QPainter& p, QPen& pen) {
        pen.setWidthF(0.075);
        p.setPen(pen);
        // Four fingers up, the thumb to the side, the palm below.
        const double tops[] = {0.22, 0.12, 0.14, 0.24};
        for (int i = 0; i < 4; ++i) {
            // The fingers stand at 0.34, 0.46, 0.58 and 0.70, inside the palm's sides at 0.28 and
            // 0.74.
            const double x = 0.34 + i * 0.12;
            p.drawLine(QPointF(x, tops[i]), QPointF(x, 0.52));
        }
        QPainterPath palm;
        palm.moveTo(0.28, 0.5);
        palm.lineTo(0.28, 0.66);
        palm.cubicTo(0.28, 0.8, 0.38, 0.9, 0.52, 0.9);
        palm.cubicTo(0.66, 0.9, 0.74, 0.8, 0.74, 0.66);
        palm.lineTo(0.74, 0.5);
        p.drawPath(palm);
        p.drawLine(QPointF(0.28, 0.62), QPointF(0.16, 0.46));
    });
}

void textBubble(QPainter& p, const QRectF& box)
{
    inUnit(p, box, [](QPainter& p, QPen& pen) {
        pen.setWidthF(0.075);
        p.setPen(pen);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(0.1, 0.14, 0.8, 0.58), 0.16, 0.16);
        QPainterPath tail;
        // The tail starts and ends just above the bubble's lower edge at 0.72, so the strokes join
        // without a gap.
        tail.moveTo(0.26, 0.7);
        tail.lineTo(0.22, 0.88);
        tail.lineTo(0.44, 0.71);
        p.drawPath(bubble);
        p.drawPath(tail);
        p.drawLine(QPointF(0.28, 0.35), QPointF(0.72, 0.35));
        p.drawLine(QPointF(0.28, 0.51), QPointF(0.6, 0.51));
    });
}

void codeBrackets(QPainter& p, const QRectF& box)
{
    inUnit(p, box, [](QPainter& p, QPen& pen) {
        pen.setWidthF(0.08);
        p.setPen(pen);
        p.drawPolyline(QPolygonF{{0.3, 0.28}, {0.08, 0.5}, {0.3, 0.72}});
        p.drawPolyline(QPolygonF{{0.7, 0.28}, {0.92, 0.5}, {0.7, 0.72}});
        p.drawLine(QPointF(0.58, 0.2), QPointF(0.42, 0.8));
    });
}

} // namespace

namespace SymbolMap {

// Built on first use and then shared. Each entry has a painter, but only "minus" and "bell" name a
// theme icon, so code using the table must cope with an empty themeName.
const QHash<QString, Symbol>& table()
{
    static const QHash<QString, Symbol> symbols{
        {QStringLiteral("minus"), {QStringLiteral("list-remove-symbolic"), minus}},
        {QStringLiteral("minus.circle"), {{}, minusCircle}},
        {QStringLiteral("checkmark.circle.fill"), {{}, checkmarkCircleFill}},
        {QStringLiteral("exclamationmark.circle"), {{}, exclamationCircle}},
        {QStringLiteral("app.dashed"), {{}, appDashed}},
        {QStringLiteral("bell"), {QStringLiteral("preferences-system-notifications-symbolic"), bell}},
        {QStringLiteral("hand.raised"), {{}, handRaised}},
        {QStringLiteral("text.bubble"), {{}, textBubble}},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), {{}, codeBrackets}},
    };
    return symbols;
}

} // namespace SymbolMap
