/*
 * Sets up a line edit that blends into whatever lies behind it, with all of the work done once in
 * the constructor.
 */
#include "clipboard/ClipField.h"

#include "ui/Theme.h"

ClipField::ClipField(const QFont& font, const QString& prompt, QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(prompt);
    setFont(font);
    setFrame(false);
    // Not focused because the panel became active: Qt would otherwise focus the first field.
    setFocusPolicy(Qt::ClickFocus);
    // Starts from the field's current palette, so the roles not set here keep their colours.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Theme::text());
    colours.setColor(QPalette::PlaceholderText, Theme::faint());
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Highlight, Theme::grey(0.3));
    colours.setColor(QPalette::HighlightedText, Theme::text());
    setPalette(colours);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
}
