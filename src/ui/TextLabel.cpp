/*
 * Colours text through the palette's WindowText role, which QLabel uses for plain text.
 */
#include "ui/TextLabel.h"

#include <QLabel>

QLabel* textLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setTextColour(*label, colour);
    return label;
}

void setTextColour(QWidget& widget, const QColor& colour)
{
    // Works on a copy, so the other roles keep their colours.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}
