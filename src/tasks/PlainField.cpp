/*
 * Sets up a line edit that shows little but its text, with no frame, focus ring or margins and a
 * see-through base.
 */
#include "tasks/PlainField.h"

#include "ui/Theme.h"

PlainField::PlainField(const QString& placeholder, double fontSize, QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setFont(Theme::font(fontSize));
    setPlaceholderText(placeholder);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setTextMargins(0, 0, 0, 0);
    // A copy of the widget's own palette, so roles not set here keep their values; the changes
    // count only after setPalette().
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::faint());
    palette.setColor(QPalette::Highlight, Theme::grey(0.3));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    setPalette(palette);
}
