#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A label in one of the panes' fonts and colours.
QLabel* textLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// Sets the colour that `widget` draws its text in.
void setTextColour(QWidget& widget, const QColor& colour);
