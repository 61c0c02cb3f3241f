/*
 * Measures, shortens and paints a single line of text in the widget's own font. Painting asks
 * shownText for the line each time, so the ellipsis follows the current contents width and no
 * shortened copy has to be kept in step.
 */
#include "ui/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

ElidedLabel::ElidedLabel(const QFont& font, Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent), m_color(Qt::white), m_mode(mode)
{
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // A new text changes the size hint, so the layout is told as well; a new colour only needs a
    // repaint.
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QString ElidedLabel::shownText() const
{
    return QFontMetricsF(font()).elidedText(m_text, m_mode, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // Rounded up, so a text 40.2 wide asks for 41 and is not elided at its own hint.
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + margins.left() + margins.right(),
            int(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color);
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}
