/*
 * Sets up a wrapping plain-text QLabel and caps the width its height is measured for.
 */
#include "ui/WrappedLabel.h"

#include <algorithm>

WrappedLabel::WrappedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColor(color);
}

void WrappedLabel::setColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

int WrappedLabel::heightForWidth(int width) const
{
    // With a maximum width of 200, an offer of 500 is measured at 200.
    return QLabel::heightForWidth(std::min(width, maximumWidth()));
}
