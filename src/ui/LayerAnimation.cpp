/*
 * Draws a small animated mark whose every frame is computed from the time since the mark was
 * built, not stepped from the frame before. A new spec, a resize or a show leads to build(), which
 * restarts the motion only when the key of kind, colour, paused flag and size has changed.
 * updateTicking() then joins or leaves the clock's shared MarkTicker, whose ticks request
 * repaints. paintEvent() takes the drawing for the current phase from shapes() and paints it in
 * list order. The clock is held by reference and may be used even in the destructor, so it must
 * outlive the widget.
 */
#include "ui/LayerAnimation.h"

#include "ui/MarkTicker.h"

#include <QEasingCurve>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

// The system's ease-in-ease-out timing curve.
double easeInOut(double x)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(x);
}

// A value going from `from` to `to` in `duration` seconds and back again, forever.
double autoreversing(double from, double to, double duration, double t)
{
    // Folds time into a triangle wave before easing. Going from 1 to 1.35 with a duration of 0.6,
    // t = 0.9 gives p = 1.5, folded to 0.5, and so 1.175 on the way back.
    double p = std::fmod(t, 2 * duration) / duration;
    if (p > 1)
        p = 2 - p;
    return from + (to - from) * easeInOut(p);
}

LayerAnimation::Shape dot(QPointF centre, double diameter, double glow, double scale = 1, double opacity = 1)
{
    LayerAnimation::Shape shape;
    shape.centre = centre;
    shape.diameter = diameter * scale;
    shape.glow = glow * scale;
    shape.opacity = opacity;
    return shape;
}

QString kindName(LayerAnimation::Kind kind)
{
    switch (kind) {
    case LayerAnimation::Kind::orb: return QStringLiteral("orb");
    case LayerAnimation::Kind::orbAsking: return QStringLiteral("orbAsking");
    case LayerAnimation::Kind::breath: return QStringLiteral("breath");
    }
    return {};
}

} // namespace

LayerAnimation::LayerAnimation(Kind kind, const QColor& color, bool paused, Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_kind(kind), m_color(color), m_paused(paused)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

LayerAnimation::~LayerAnimation()
{
    // By the time QWidget's destructor runs, this class's hideEvent() is no longer reached. A
    // ticking mark must therefore leave here, or the ticker would go on updating a deleted widget.
    if (m_ticking)
        MarkTicker::of(m_clock).remove(this);
}

QString LayerAnimation::key(Kind kind, const QColor& color, bool paused, QSizeF size)
{
    return QStringLiteral("%1|%2|%3|(%4, %5)")
        .arg(kindName(kind), color.name(QColor::HexArgb), paused ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(size.width(), 0, 'f', 1)
        .arg(size.height(), 0, 'f', 1);
}

void LayerAnimation::setSpec(Kind kind, const QColor& color, bool paused)
{
    m_kind = kind;
    m_color = color;
    m_paused = paused;
    build();
}

void LayerAnimation::setScale(double scale)
{
    // Zero and below are refused because paintEvent() divides by the scale. The scale is not part
    // of the key, so changing it needs a repaint but no rebuild.
    if (scale == m_scale || scale <= 0)
        return;
    m_scale = scale;
    update();
}

void LayerAnimation::build()
{
    // Without a width there is nothing to build yet; the first size with one builds.
    if (width() <= 0)
        return;
    const QString built = key(m_kind, m_color, m_paused, size());
    if (built == m_key)
        return; // the drawing is right: its motion goes on undisturbed
    m_key = built;
    m_builtAt = m_clock.elapsed();
    // Must come after m_key is set, since an empty key counts as nothing to animate.
    updateTicking();
    update();
}

std::chrono::milliseconds LayerAnimation::phase() const
{
    return m_clock.elapsed() - m_builtAt;
}

bool LayerAnimation::moves() const
{
    return m_kind != Kind::breath || !m_paused;
}

void LayerAnimation::updateTicking()
{
    const bool ticking = isVisible() && !m_key.isEmpty() && moves();
    // Pairs each add() with one remove(), which matters because removing the last mark deletes the
    // ticker.
    if (ticking == m_ticking)
        return;
    m_ticking = ticking;
    if (ticking)
        MarkTicker::of(m_clock).add(this);
    else
        MarkTicker::of(m_clock).remove(this);
}

void LayerAnimation::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    build();
}

void LayerAnimation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    build();
    // build() returns early when the key is unchanged, as after a plain hide and show, so ticking
    // has to be resumed separately.
    updateTicking();
}

void LayerAnimation::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTicking();
}

QList<LayerAnimation::Shape> LayerAnimation::shapes() const
{
    if (m_key.isEmpty())
        return {};
    return shapes(m_kind, m_paused, size(), std::chrono::duration<double>(phase()).count());
}

QList<LayerAnimation::Shape> LayerAnimation::shapes(Kind kind, bool paused, QSizeF size, double t)
{
    const double w = size.width();
    const double h = size.height();
    if (w <= 0)
        return {};
    const QPointF centre(w * 0.5, h * 0.5);
    switch (kind) {
    case Kind::orb: {
        // The satellite starts straight above the centre and circles it clockwise.
        const double angle = 2 * std::numbers::pi * std::fmod(t, kSpinSeconds) / kSpinSeconds;
        // The y axis points down, hence the minus. At t = 0.275, a quarter turn, the offset is
        // (6.5, 0), to the right. In a 16-wide view the satellite just reaches the border: 6.5 +
        // 1.5 = 8.
        const QPointF satellite = centre + QPointF(6.5 * std::sin(angle), -6.5 * std::cos(angle));
        return {dot(centre, 6, 3), dot(satellite, 3, 0)};
    }
    case Kind::orbAsking: return {dot(centre, 6, 3, autoreversing(1, 1.35, kPulseSeconds, t))};
    case Kind::breath: {
        Shape ring;
        ring.ring = true;
        ring.centre = centre;
        ring.lineWidth = 1.5;
        if (paused) {
            // A smaller, dimmer, glowless dot; the ring is gone.
            ring.diameter = w - 1.5;
            ring.opacity = 0;
            return {ring, dot(centre, w * 0.5, 0, 0.8, 0.6)};
        }
        // The stroke straddles the ring's outline, so at full scale a 10-wide view gets a diameter
        // of 8.5 plus 1.5 of line, exactly its width.
        const double ringScale = autoreversing(0.5, 1, kBreathSeconds, t);
        ring.diameter = (w - 1.5) * ringScale;
        ring.lineWidth = 1.5 * ringScale;
        ring.opacity = autoreversing(0, 0.5, kBreathSeconds, t);
        return {ring, dot(centre, w * 0.5, 4, autoreversing(0.55, 1.15, kBreathSeconds, t))};
    }
    }
    return {};
}

void LayerAnimation::paintEvent(QPaintEvent*)
{
    const QList<Shape> drawing = shapes();
    if (drawing.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF middle(width() * 0.5, height() * 0.5);
    painter.translate(middle);
    painter.scale(m_scale, m_scale);
    painter.translate(-middle);
    for (const Shape& shape : drawing) {
        if (shape.opacity <= 0)
            continue;
        painter.setOpacity(shape.opacity);
        const double r = shape.diameter / 2;
        if (shape.ring) {
            QColor stroke = m_color;
            painter.setPen(QPen(stroke, shape.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(shape.centre, r, r);
            continue;
        }
        painter.setPen(Qt::NoPen);
        // A dot of diameter 6 with glow 3 gets an outer radius of 3 + 4.5 = 7.5, under the limit
        // of 8 in a 16-wide view. The limit is divided by m_scale because the painter is already
        // scaled.
        if (shape.glow > 0) {
            // The glow: the colour fading out over about one and a half glow radii past the
            // edge, and always within the view, so that its square never shows.
            const double outer = std::min(r + 1.5 * shape.glow, std::min(width(), height()) / 2.0 / m_scale);
            QRadialGradient glow(shape.centre, outer);
            QColor inner = m_color;
            QColor edge = m_color;
            edge.setAlphaF(0.55f);
            QColor clear = m_color;
            clear.setAlpha(0);
            glow.setColorAt(0, inner);
            // With r = 3 and outer = 7.5 this stop sits at 0.4. The cap keeps it below the last
            // stop when the limit leaves no room past the dot's edge.
            glow.setColorAt(std::min(r / outer, 0.99), edge);
            glow.setColorAt(1, clear);
            painter.setBrush(glow);
            painter.drawEllipse(shape.centre, outer, outer);
        }
        painter.setBrush(m_color);
        painter.drawEllipse(shape.centre, r, r);
    }
}
