/*
 * Turns any text into a single line and measures, shortens and draws it through that same
 * oneLine() step, so a width measured here matches what draw() puts down.
 */
#include "agents/RowText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace RowText {

QString oneLine(const QString& text)
{
    // Only this copy is changed, and each break becomes one space, so the length stays the same:
    // "a\r\nb" becomes "a", two spaces and "b".
    QString line = text;
    for (QChar& c : line) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return line;
}

QString elided(const QString& text, const QFont& font, double width)
{
    return QFontMetricsF(font).elidedText(oneLine(text), Qt::ElideRight, std::max(0.0, width));
}

double width(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(oneLine(text));
}

void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
          Qt::Alignment horizontal)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, elided(text, font, rect.width()));
}

} // namespace RowText
