/*
 * Paints a disc with a centred glyph and runs the given action on each click. The glyph's colour
 * follows the enabled state, which the owner sets.
 */
#include "focus/StepperButton.h"

#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QPainter>

StepperButton::StepperButton(QString symbol, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol))
{
    setFixedSize(kSide, kSide);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Calling an empty std::function throws, so without an action the click stays unconnected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QColor StepperButton::glyphColor() const
{
    return isEnabled() ? Theme::text() : Theme::faint();
}

void StepperButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::raised());
    painter.drawEllipse(QRectF(rect()));
    const int side = Icon::side(m_symbol, kGlyph);
    // Rendered for the screen's pixel ratio to stay sharp when scaled; a null result leaves the
    // bare disc.
    const QPixmap glyph = Icon::render(m_symbol, side, glyphColor(), devicePixelRatioF());
    if (!glyph.isNull())
        painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), glyph);
}
