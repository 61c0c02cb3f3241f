#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QRectF;

// Text drawn on one line of a painted list row: whatever the text holds (a folder name or a
// command with line breaks), it is laid out as a single line and ends with an ellipsis where
// it does not fit.
namespace RowText {

// Line and paragraph breaks as spaces.
QString oneLine(const QString& text);
// `text` on one line in `font`, shortened to `width` at its end.
QString elided(const QString& text, const QFont& font, double width);
// Its width in `font`.
double width(const QString& text, const QFont& font);
// Draws `text` in `rect`, vertically centred, aligned left or right, shortened to fit.
void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
          Qt::Alignment horizontal = Qt::AlignLeft);

} // namespace RowText
