#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QCheckBox;
class QLabel;
class QWidget;

// The settings form's look, on the desktop's own palette: captions at about 10/13 of the body
// text, secondary text in the palette's placeholder colour, errors in red.
namespace Form {

QFont captionFont(const QFont& body);
QColor secondary(const QWidget& widget);
QColor tertiary(const QWidget& widget);
QColor error();
QColor allowed();
QColor refused();

// Colours a widget's text (and glyphs) for good.
void setForeground(QWidget& widget, const QColor& color);

// A wrapping caption in the secondary style.
QLabel* caption(const QString& text, QWidget* parent = nullptr);
// A caption in red, hidden until it has a text.
QLabel* errorCaption(QWidget* parent = nullptr);
// Sets an error caption's text and shows it, or hides it for none.
void showError(QLabel& label, const QString& text);

// A row: `leading` on the left, `trailing` on the right, both vertically centred.
QWidget* row(QWidget* leading, QWidget* trailing, QWidget* parent = nullptr);
// A title over a secondary caption, 2 points apart. `subtitle` receives the caption.
QWidget* titled(const QString& title, const QString& caption, QLabel** subtitle = nullptr);
// A checkbox on the right of its title; a click on the title ticks it too.
QWidget* toggleRow(const QString& title, QCheckBox* box);

} // namespace Form
